/*
 * Checks the timing of single actions: the text for a time, the text for an action, the line
 * printed when an action ends, and the reports of the longest times. The fixture builds small
 * model tables, and a fixed wall clock makes elapsed times predictable. When an action ends,
 * qgcpu1act prints its line and stores the time in the table for its kind; a later call with
 * statement number -1 reports from that table. Kinds with more than one thread are timed by the
 * wall clock, those with one by the processor clock.
 */
#include "diagnostics/action_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "diagnostics/diag_tables_fixture.h"
#include "startup/clocks.h"
#include "support/stop_capture.h"
#include "tables/qgrun1.h"

namespace {

using diag_test::at;
using test_support::run_captured;

clocks::clock_reading fixed_moment() { return clocks::clock_reading{true, 2020, 3, 1, 12, 0, 0, 0}; }

class ActionTimesTest : public diag_test::diag_tables {
 protected:
  void SetUp() override {
    diag_tables::SetUp();
    // Coefficients TOT and SHARE, formulas 1 (TOT, statement 2, line 14),
    // 2 (SHARE, statement 3, line 15) and 3 (introduced in condensation,
    // statement 5); equation E_ONE (statement 4) and variables x and p.
    auto& q = qbqgcom1::vars();
    // Statements are numbered in the order they are added, so the update is statement 6. Its entry
    // in udlscn is 2, which makes it an update of SHARE.
    add_set("COM", 3);
    add_coefficient("TOT", 'r', {});
    add_coefficient("SHARE", 'r', {});
    add_variable("x", 'c', {});
    add_variable("p", 'b', {});
    add_equation("E_ONE", 'c', {});
    add_statement("rd", 1, 10);
    add_statement("fm", 1, 14);
    add_statement("fm", 2, 15);
    add_statement("eq", 1, 30);
    add_statement("fm", 3, 0);
    add_statement("ud", 1, 40);
    q.fmlscn.emplace(std::vector<std::int32_t>{1, 2, 2});
    q.fmtp.emplace(std::vector<char>{'u', 'u', 'e'});
    q.numfm = q.mmnfm = 3;
    q.fmcputime.emplace(3, 0.0F);
    q.vcbscputime.emplace(2, 0.0F);
    q.csudcputime.emplace(2, 0.0F);
    q.vcbseq = std::vector<std::int32_t>{0, 1};
    q.udlscn.emplace(std::vector<std::int32_t>{2});
    q.numud = q.mmnud = 1;
  }
  // The clock source is shared state; left in place, it would hold the time still for whatever
  // runs next.
  void TearDown() override {
    clocks::vars().source = nullptr;
    diag_tables::TearDown();
  }
  // The wall clock stands still, so that an action started at `now() - t`
  // took exactly t seconds.
  double fix_wall_clock(std::string_view kind) {
    auto& r = qgrun1::vars();
    if (kind == "fm") r.numthreadsforfm = 2;
    if (kind == "sm") r.numthreadsforsm = 2;
    if (kind == "bs") r.numthreadsforbs = 2;
    if (kind == "ud") r.numthreadsforud = 2;
    clocks::vars().source = &fixed_moment;
    return krwalltime();
  }
  // Ends an action that took t seconds and returns its line. If the output is not exactly one
  // line, all of it is returned, so that a failed comparison shows what was printed.
  std::string line_of(std::string_view kind, std::int32_t igno, std::int32_t vcno, double t) {
    const double now = fix_wall_clock(kind);
    const auto out = run_captured([&] { qgcpu1act(kind, now - t, igno, vcno, errmes); });
    EXPECT_FALSE(out.stopped) << out.out;
    const auto lines = diag_test::trimmed_lines(out.out);
    return lines.size() == 1 ? lines[0] : out.out;
  }
};

TEST_F(ActionTimesTest, TimesAsText) {
  struct time_case {
    float seconds;
    const char* text;
  };
  // Only positive times below 0.0001 get the words; -0.00001 is printed as a number and rounds to
  // -0.0000. With four decimals 1.0e12 is too wide for the number's width and turns into
  // asterisks.
  for (const auto& c : {time_case{0.0F, "zero"}, time_case{0.00004F, "less than 0.0001"},
                        time_case{0.125F, "0.1250"}, time_case{2.5F, "2.5000"}, time_case{1.0e12F, "**************"},
                        time_case{-0.00001F, "-0.0000"},
                        time_case{std::numeric_limits<float>::quiet_NaN(), "NaN"}}) {
    // Filled with question marks, so that the comparison also proves the rest of the field was
    // blanked.
    std::string field(20, '?');
    qgcpu1actcpustring(c.seconds, field, errmes);
    EXPECT_EQ(field, fixed_text::pad(c.text, 20)) << c.seconds;
  }
}

TEST_F(ActionTimesTest, ActionTextsByKind) {
  auto& q = qbqgcom1::vars();
  struct text_case {
    const char* kind;
    std::int32_t igno;
    const char* var;
    const char* text;  // "" : the field stays as it was
  };
  // For "fm", "sm" and "bs" the number is that of a statement, but for "ud" it is the coefficient
  // itself: 2 gives SHARE although statement 2 is the formula for TOT. Trailing blanks of a
  // variable name are dropped, and an all-blank name keeps one blank between the quotes.
  const std::vector<text_case> cases = {
      {"fm", 2, " ", "Formula for \"TOT\" at line number 14"},
      {"fm", 5, " ", "Formula for \"SHARE\" (introduced in condensation)"},
      {"sm", 4, "x", "Submat. Var \"x\" eq \"E_ONE\""},
      {"bs", 4, "p      ", "Bsolve. Var \"p\" eq \"E_ONE\""},
      {"sm", 4, "   ", "Submat. Var \" \" eq \"E_ONE\""},
      {"ud", 2, " ", "Update of Coefficient \"SHARE\""},
      {"xx", 2, " ", ""},
  };
  for (const auto& c : cases) {
    std::string field(60, '#');
    qgcpu1actstring(c.kind, c.igno, c.var, field, errmes);
    EXPECT_EQ(field, *c.text ? fixed_text::pad(c.text, 60) : std::string(60, '#')) << c.kind << c.igno;
  }
  // A formula of another kind leaves the field; one without a left-hand
  // coefficient names its line.
  at(q.fmtp, 1) = 'x';
  std::string field(40, '#');
  qgcpu1actstring("fm", 2, " ", field, errmes);
  EXPECT_EQ(field, std::string(40, '#'));
  // The kind is still 'x' here, so a missing left-hand coefficient has to be noticed before the
  // kind is looked at.
  at(q.fmlscn, 1) = 0;
  qgcpu1actstring("fm", 2, " ", field, errmes);
  EXPECT_EQ(field, fixed_text::pad("Formula at line number 14", 40));
  // A text longer than the field is cut.
  std::string short_field(10, '#');
  qgcpu1actstring("ud", 1, " ", short_field, errmes);
  EXPECT_EQ(short_field, "Update of ");
}

TEST_F(ActionTimesTest, EndOfAnActionPrintsItsLineAndKeepsItsTime) {
  auto& q = qbqgcom1::vars();
  EXPECT_EQ(line_of("fm", 2, 0, 0.125), "  [Elapsed 0.1250 sec. Formula for \"TOT\" at line number 14.]");
  // Statement 2 is formula 1, and the time is kept under the formula's number.
  EXPECT_EQ(at(q.fmcputime, 1), 0.125F);
  EXPECT_EQ(line_of("bs", 4, 2, 0.5), "  [Elapsed 0.5000 sec. Bsolve. Var \"p\" eq \"E_ONE\".]");
  EXPECT_EQ(at(q.vcbscputime, 2), 0.5F);
  // Updates of one coefficient share its entry: the last one counts.
  for (double t : {3.0, 1.0, 2.0}) line_of("ud", 6, 0, t);
  EXPECT_EQ(at(q.csudcputime, 2), 2.0F);
  EXPECT_EQ(line_of("ud", 6, 0, 0.0), "  [Elapsed zero sec. Update of Coefficient \"SHARE\".]");
  // The processor clock for a kind with one thread.
  const auto out = run_captured([&] {
    // The start has to come from qgicpu1act, since the processor clock is not fixed. For the same
    // reason only the text around the time is checked.
    double start = 0.0;
    qgicpu1act("sm", start, errmes);
    qgcpu1act("sm", start, 4, 1, errmes);
  });
  EXPECT_EQ(out.out.rfind("  [CPU ", 0), 0U) << out.out;
  EXPECT_NE(out.out.find(" sec. Submat. Var \"x\" eq \"E_ONE\".]"), std::string::npos) << out.out;
  // Statement number 0: nothing.
  const auto none = run_captured([&] { qgcpu1act("fm", 0.0, 0, 0, errmes); });
  EXPECT_EQ(none.out, "");
}

TEST_F(ActionTimesTest, UnknownKindsStop) {
  // The first pass tries the start of an action and the second its end; both have to refuse the
  // kind and name their own routine.
  for (int which = 0; which < 2; ++which) {
    // The first pass ends in a stop, so the run state and the status are renewed before the
    // second.
    reset_run_state();
    errmes.assign(70, ' ');
    double start = 0.0;
    const auto out = run_captured([&] {
      if (which == 0) qgicpu1act("eq", start, errmes);
      if (which == 1) qgcpu1act("eq", start, 0, 0, errmes);
    });
    ASSERT_TRUE(out.stopped);
    EXPECT_NE(out.out.find("(E-Unexpected ACTTP: eq)"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find(which == 0 ? "QGICPU1Act" : "QGCPU1Act"), std::string::npos);
  }
}

TEST_F(ActionTimesTest, ReportListsTheLongestLaterPositionsFirstOnTies) {
  // Formulas 1 and 3 tie at 0.5, and formula 3, the later position, has to come first. The times
  // are put in directly and no thread count is raised, so the lines say "CPU".
  auto& q = qbqgcom1::vars();
  *q.fmcputime = {0.5F, 0.25F, 0.5F};
  const auto out = run_captured([&] { qgcpu1act("fm", 0.0, -1, 0, errmes); });
  const std::vector<std::string> expected = {
      "",
      " Longest 3 Formula CPU times follow.",
      "  [CPU 0.5000 sec. Formula for \"SHARE\" (introduced in condensation).]",
      "  [CPU 0.5000 sec. Formula for \"TOT\" at line number 14.]",
      "  [CPU 0.2500 sec. Formula for \"SHARE\" at line number 15.]",
      " End of report of longest 3 CPU times.",
      ""};
  EXPECT_EQ(diag_test::trimmed_lines(out.out), expected) << out.out;
  // Negating a time once it is listed takes it out of the search for the next longest. It also
  // means that a report uses the times up, so a second one finds nothing to print.
  EXPECT_EQ(*q.fmcputime, (std::vector<float>{-0.5F, -0.25F, -0.5F})) << "listed times stay negated";
  // Nothing above zero: no header, no closing line.
  const auto again = run_captured([&] { qgcpu1act("fm", 0.0, -1, 0, errmes); });
  EXPECT_EQ(again.out, "");
}

TEST_F(ActionTimesTest, SubmatrixTableKeepsTheTenLongest) {
  auto& q = qbqgcom1::vars();
  const auto times = [&] {
    std::vector<float> t;
    for (const auto& rec : q.smtopcpuinfo) t.push_back(rec.cputime);
    return t;
  };
  // Ten submatrices fill the slots in order.
  for (int k = 1; k <= 10; ++k) line_of("sm", 4, 1, k == 4 ? 1.0 : k);
  EXPECT_EQ(times(), (std::vector<float>{1, 2, 3, 1, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(q.minsmtopcputime, 1.0F);
  EXPECT_EQ(q.minsmtopcpupos, 1) << "of two equal smallest times the lower slot";
  // A time equal to the smallest does not enter; a longer one replaces the
  // lower of the two smallest, then the other.
  line_of("sm", 4, 2, 1.0);
  EXPECT_EQ(times(), (std::vector<float>{1, 2, 3, 1, 5, 6, 7, 8, 9, 10}));
  // The 4.5 goes into slot 1, which leaves the 1.0 in slot 4 as the smallest, and the 11.0 then
  // takes that slot. The smallest is now the 2.0 in slot 2.
  line_of("sm", 4, 2, 4.5);
  line_of("sm", 4, 2, 11.0);
  EXPECT_EQ(times(), (std::vector<float>{4.5, 2, 3, 11, 5, 6, 7, 8, 9, 10}));
  // The vector counts from 0 and minsmtopcpupos from 1, so index 3 is slot 4. The equation is kept
  // by its own number, 1, and not as statement 4.
  EXPECT_EQ(q.smtopcpuinfo[3].vcno, 2);
  EXPECT_EQ(q.smtopcpuinfo[3].eqno, 1);
  EXPECT_EQ(q.minsmtopcpupos, 2);

  // The thread count set by line_of still holds, so the report says "Elapsed". The 11.0 was
  // entered for variable 2, p, and the 2.0 at the end of the list is still from the first ten, for
  // x.
  const auto out = run_captured([&] { qgcpu1act("sm", 0.0, -1, 0, errmes); });
  const auto lines = diag_test::trimmed_lines(out.out);
  ASSERT_GE(lines.size(), 3U) << out.out;
  EXPECT_EQ(lines[1], " Longest 10 Submatrix CPU times follow.");
  EXPECT_EQ(lines[2], "  [Elapsed 11.0000 sec. Submat. Var \"p\" eq \"E_ONE\".]");
  EXPECT_EQ(lines[11], "  [Elapsed 2.0000 sec. Submat. Var \"x\" eq \"E_ONE\".]");
}

TEST_F(ActionTimesTest, AnEmptyTableWithANonzeroSmallestTimeIsAnInternalError) {
  auto& q = qbqgcom1::vars();
  // An empty table has to go with a smallest time of zero. The action's 1.0 second is longer than
  // this 0.5, so it qualifies for entry, and the contradiction stops the run.
  q.minsmtopcputime = 0.5F;
  const double now = fix_wall_clock("sm");
  const auto out = run_captured([&] { qgcpu1act("sm", now - 1.0, 4, 1, errmes); });
  ASSERT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("(E-Expect MinSMTopCPUTime zero)"), std::string::npos) << out.out;
}

}  // namespace
