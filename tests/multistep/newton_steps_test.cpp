// Newton corrections: the choice before each Euler step and the passes it
// adds; the report of the Newton error terms.
#include "multistep/newton_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runfiles/newt.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/stored_input_fixture.h"

namespace {

using test_support::run_captured;

// ChoiceAndCorrectionPasses changes nwtucd in the shared newt::vars() and does not put it back, so
// the tests depend on the fixture to start each one from fresh run state.
class NewtonStepsTest : public test_support::reset_around_each {};

TEST_F(NewtonStepsTest, ChoiceAndCorrectionPasses) {
  // The first eight fields are inputs to qgnewt; dostep, newtan, newtca and npassa_after are what
  // it must hand back. In each row npassa_after is npassa plus newtca. The first two rows differ
  // in kstepa alone: 5 equals npassa and gives 6 corrections, so 5 + 6 = 11, while 3 is an earlier
  // pass and gives 2, so 5 + 2 = 7.
  struct row {
    bool pgdsim, usenwt, prelim, isextp, doeq;
    std::int32_t kstepa, kmstsl, npassa;
    bool dostep;
    char newtan;
    std::int32_t newtca, npassa_after;
  };
  const std::vector<row> rows = {
      // The last pass planned so far adds the extra corrections at the end.
      {true, true, false, false, true, 5, 1, 5, true, 'c', 6, 11},
      {true, true, false, false, true, 3, 1, 5, true, 'c', 2, 7},
      // No simulation or no Newton: usual shocks, nothing added.
      {false, true, false, false, true, 5, 1, 5, true, 'u', 0, 5},
      {true, false, false, false, true, 5, 1, 5, true, 'u', 0, 5},
      {true, true, true, false, true, 5, 1, 5, true, 'u', 0, 5},
      // Extrapolating, past the calculations, or no equations: no step.
      {true, true, false, true, true, 5, 1, 5, false, 'n', 0, 5},
      {true, true, false, false, true, 5, 2, 5, false, 'n', 0, 5},
      {true, true, false, false, false, 5, 1, 5, false, 'n', 0, 5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("kstepa " + std::to_string(r.kstepa) + " npassa " + std::to_string(r.npassa) + " pgdsim " +
                 std::to_string(r.pgdsim) + " usenwt " + std::to_string(r.usenwt));
    // The outputs start at values that no row expects, so a call that leaves one of them unset
    // fails the checks below.
    bool dostep = !r.dostep;
    char newtan = '?';
    // npassa is both input and output of qgnewt, so each row works on its own copy.
    std::int32_t newtca = -9, npassa = r.npassa;
    std::string st(70, ' ');
    // The literal 1s after kmstsl stay fixed for all rows, which is what puts the row with kmstsl
    // = 2 past the calculations.
    newton_steps::qgnewt(r.isextp, r.doeq, dostep, r.usenwt, newtan, newtca, r.kstepa, npassa, "euler ", r.kmstsl, 1,
                         1, 1, r.prelim, r.pgdsim, st);
    EXPECT_EQ(dostep, r.dostep);
    EXPECT_EQ(newtan, r.newtan);
    EXPECT_EQ(newtca, r.newtca);
    EXPECT_EQ(npassa, r.npassa_after);
  }
  // The usual-shocks setting is passed on.
  newt::vars().nwtucd = 'u';
  // Here 'u' comes with 2 corrections, unlike the 'u' rows of the table, which get 0 because
  // pgdsim or usenwt is off or prelim is on. The shock choice and the number of corrections are
  // thus settled separately.
  bool dostep = false;
  char newtan = '?';
  std::int32_t newtca = 0, npassa = 4;
  std::string st(70, ' ');
  newton_steps::qgnewt(false, true, dostep, true, newtan, newtca, 1, npassa, "euler ", 1, 1, 1, 1, false, true, st);
  EXPECT_EQ(newtan, 'u');
  EXPECT_EQ(newtca, 2);
}

// The flags are those of the accepted call at the end of the previous test, so it is the method
// "gragg " that causes the stop.
TEST_F(NewtonStepsTest, NeedsEuler) {
  bool dostep = false;
  char newtan = ' ';
  std::int32_t newtca = 0, npassa = 1;
  std::string st(70, ' ');
  const auto r = run_captured([&] {
    newton_steps::qgnewt(false, true, dostep, true, newtan, newtca, 1, npassa, "gragg ", 1, 1, 1, 1, false, true, st);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("For Newton solution, you must select Newton's  method or Euler's method."), std::string::npos);
  EXPECT_NE(r.out.find("E - Newton solution needs Euler method"), std::string::npos) << r.out;
}

// Stands in for the equation labels of a real model: the label carries the row number, so the
// output shows which equation the report picked.
void label_rows(std::int32_t row, krrun::field_ref text, std::int32_t& length, termination::status_ref) {
  const std::string s = "E_row(" + std::to_string(row) + ")";
  text.set(s);
  length = static_cast<std::int32_t>(s.size());
}

struct error_terms {
  std::vector<fixed_text::text<15>> names{"x", "$DEL_NEWTON"};
  // x takes three components, so $DEL_NEWTON is the fourth; the report needs it to have exactly
  // one component.
  std::vector<std::int32_t> ncp{3, 1};
  std::vector<float> terms;
  // Call this again after changing names, ncp or terms, so that the report gets the present
  // contents.
  newton_steps::rele_args args(float threshold) const {
    newton_steps::rele_args a;
    a.cvcnam = names;
    a.cvcncp = ncp;
    a.newterr = terms;
    a.nwtres = threshold;
    a.equation_label = label_rows;
    return a;
  }
};

// Terms above the threshold are listed (one exactly at it is not), all count
// in the sums; the first of the largest terms is named.
TEST_F(NewtonStepsTest, ErrorTerms) {
  error_terms e;
  e.terms = {0.5f, -3.0f, 0.0f, 3.0f, 4.0f};
  std::string st(70, ' ');
  auto r = run_captured([&] { newton_steps::qgrele(e.args(0.5f), st); });
  const auto lines = test_support::lines_of(r.out);
  // Printed lines begin with one blank more than the messages.
  EXPECT_GE(test_support::find_line(lines, "  Newton error terms (based on initial data)."), 0) << r.out;
  // Row 1 holds 0.5, equal to the threshold, and is not the largest term either, so its label may
  // not appear anywhere.
  EXPECT_EQ(r.out.find("E_row(1)"), std::string::npos) << r.out;
  // Magnitude decides whether a term is listed, but the line keeps its sign: -3 passes a threshold
  // of 0.5.
  EXPECT_NE(r.out.find("Newton error = -3.000000 in equation"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E_row(4)."), std::string::npos) << r.out;
  // 0.5 + 3 + 0 + 3 + 4 = 10.5; the norm sqrt(0.25 + 9 + 9 + 16) = 5.85235...
  EXPECT_NE(r.out.find("terms is 10.50000."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("vector is 5.852350."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The $del_newton term in this is 4.000000."), std::string::npos) << r.out;
  // Row 5 is also in the list of terms above the threshold, so the search for its label must start
  // at this sentence to prove anything about the largest term.
  const auto largest = r.out.find("Largest $del_Newton term is in equation");
  ASSERT_NE(largest, std::string::npos);
  EXPECT_NE(r.out.find("E_row(5)", largest), std::string::npos) << r.out;

  // Equal largest terms: the first wins. All zero: no largest line.
  e.terms = {-2.0f, 2.0f};
  // A threshold of 5 keeps both terms out of the list, so a label can only come from the
  // largest-term line. Magnitudes are compared, which makes -2 and 2 a tie.
  r = run_captured([&] { newton_steps::qgrele(e.args(5.0f), st); });
  EXPECT_NE(r.out.find("E_row(1)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("E_row(2)"), std::string::npos) << r.out;
  e.terms = {0.0f, 0.0f};
  r = run_captured([&] { newton_steps::qgrele(e.args(0.0f), st); });
  EXPECT_NE(r.out.find("terms is 0.000000"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Largest"), std::string::npos) << r.out;
}

TEST_F(NewtonStepsTest, ErrorTermHeadingsAndAbsentVariable) {
  // The first row shows that postsim decides the heading before newtan, kstep and ksint are
  // considered. The last two rows share kstep 1 and differ in newtan and ksint.
  struct row {
    bool postsim;
    char newtan;
    std::int32_t kstep, ksint;
    std::string heading;
  };
  const std::vector<row> rows = {
      {true, 'n', 3, 2, " Final Newton error terms (based on updated data)."},
      {false, 'n', 1, 1, " Newton error terms (as at the start of this Newton correction step)."},
      {false, 'c', 2, 1, " Newton error terms (as at the start of this simulation step)."},
      {false, 'c', 1, 1, " Newton error terms (based on initial data)."},
      {false, 'u', 1, 3, " Newton error terms (at the start of this subinterval)."},
  };
  error_terms e;
  e.terms = {1.0f};
  for (const auto& r : rows) {
    auto a = e.args(0.0f);
    a.postsimjob = r.postsim;
    a.newtan = r.newtan;
    a.kstep = r.kstep;
    a.ksint = r.ksint;
    std::string st(70, ' ');
    const auto out = run_captured([&] { newton_steps::qgrele(a, st); });
    EXPECT_GE(test_support::find_line(test_support::lines_of(out.out), " " + r.heading), 0) << out.out;
  }
  // Two components: nothing at all; no such variable: one line.
  e.ncp = {1, 2};
  std::string st(70, ' ');
  auto out = run_captured([&] { newton_steps::qgrele(e.args(0.0f), st); });
  EXPECT_EQ(out.out, "");
  e.names = {"x", "y"};
  out = run_captured([&] { newton_steps::qgrele(e.args(0.0f), st); });
  // Comparing all the lines also proves that no heading or sums are printed along with the
  // message.
  EXPECT_EQ(test_support::lines_of(out.out), std::vector<std::string>{"  Variable $del_newton not found."});
}

// Asked for each step: the answers give the choice and the number of
// corrections; a negative number is taken as none.
class NewtonAskingTest : public test_support::stored_input_fixture {
 protected:
  NewtonAskingTest() : stored_input_fixture("answers") {}
};

TEST_F(NewtonAskingTest, AnswersGiveChoiceAndCorrections) {
  struct row {
    std::vector<std::string> answers;
    char newtan;
    std::int32_t newtca, npassa;
  };
  // Both rows use kstepa 5 and npassa 5, where the unasked choice gives 6 corrections. The answer
  // replaces that number: "2" leads to 5 + 2 = 7 passes, and "-3" counts as 0 and leaves 5.
  for (const auto& r : std::vector<row>{{{"u", "-3"}, 'u', 0, 5}, {{"c", "2"}, 'c', 2, 7}}) {
    // The reset comes before nwtask is set and the answers are supplied, so that the second row
    // starts without anything left from the first.
    reset_run_state();
    newt::vars().nwtask = true;
    use_lines(r.answers);
    bool dostep = false;
    char newtan = ' ';
    std::int32_t newtca = -1, npassa = 5;
    std::string st(70, ' ');
    const auto out = run_captured([&] {
      newton_steps::qgnewt(false, true, dostep, true, newtan, newtca, 5, npassa, "euler ", 1, 1, 1, 1, false, true, st);
    });
    ASSERT_FALSE(out.stopped) << out.out;
    // The number is asked for after either choice, 'u' as well as 'c'.
    EXPECT_NE(out.out.find("How many (if any) subsequent Newton corrections do you want?"), std::string::npos);
    EXPECT_EQ(newtan, r.newtan);
    EXPECT_EQ(newtca, r.newtca);
    EXPECT_EQ(npassa, r.npassa);
  }
}

}  // namespace
