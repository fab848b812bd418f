// The closing steps of a simulation at the end of the run.
#include "model/run_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "closure/shock_check.h"
#include "lu/qgmnz.h"
#include "simstep/step_records.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

// Exercises the messages and stops at the end of a run. Each test writes figures straight into the
// shared state behind the vars() functions, calls the trov::run_end routines inside run_captured,
// and looks for fragments of text in the captured output. That state outlives a single call, so a
// second call in the same test starts from what the first left behind unless the test sets it
// again. A stop shows up as the captured stopped flag and exit status, with its message at the
// start of st_.
class RunEndTest : public test_support::reset_around_each {
 protected:
  static bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
  std::string st_ = std::string(70, ' ');
};

// A NaN among the calculations' figures gives way to the others, wherever it
// stands; only three NaNs give a NaN.
TEST_F(RunEndTest, LargestResidualRatioWithANaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float a, b, c, largest;
  } cases[] = {
      {1e-6f, 3e-6f, 2e-6f, 3e-6f}, {nan, 3e-6f, 2e-6f, 3e-6f}, {1e-6f, nan, 2e-6f, 2e-6f},
      {1e-6f, 3e-6f, nan, 3e-6f},   {nan, nan, 5e-7f, 5e-7f},   {4e-6f, nan, nan, 4e-6f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trov::run_end::largest_residual_ratio(c.a, c.b, c.c), c.largest) << c.a << " " << c.b << " " << c.c;
  }
  // A NaN compares unequal even to itself, so this case cannot be a row of the table above, where
  // EXPECT_EQ would fail on it.
  EXPECT_TRUE(std::isnan(trov::run_end::largest_residual_ratio(nan, nan, nan)));
}

TEST_F(RunEndTest, ResidualRatioLineKeepsTheLargest) {
  auto& b = qgbas1::vars();
  b.maxresidrat1wholesim = 2e-7f;
  // The NaN sits between two real figures; the larger of those, 2e-7, must reach
  // maxresidratwholesim.
  b.maxresidrat2wholesim = std::numeric_limits<float>::quiet_NaN();
  b.maxresidrat3wholesim = 1e-7f;
  const auto r = run_captured([&] { trov::run_end::residual_ratio_line(false, st_); });
  EXPECT_EQ(b.maxresidratwholesim, 2e-7f);
  EXPECT_TRUE(has(r.out, " Maximum residual ratio across whole simulation is ")) << r.out;
  // The first argument only has its wording checked: true speaks of this servant, false of the
  // whole simulation.
  const auto s = run_captured([&] { trov::run_end::residual_ratio_line(true, st_); });
  EXPECT_TRUE(has(s.out, " Maximum residual ratio from this servant is ")) << s.out;
}

TEST_F(RunEndTest, MinimumLuSizesAndTheAdviceAfterReallocations) {
  auto& mn = lnnz2::vars();
  mn.minnz = 120, mn.minnz1 = 150, mn.minnz2 = 90;
  // Without MA48 the smallest MMNZ2 is MMNZ1's.
  auto r = run_captured([&] { trov::run_end::lu_store_notes(true, false, st_); });
  // The stored minnz2 is 90, yet 150 is printed because the second argument is false.
  EXPECT_TRUE(has(r.out, "   MMNZ=120, MMNZ1=150, MMNZ2=150.)")) << r.out;
  EXPECT_FALSE(has(r.out, "ADVICE"));
  EXPECT_FALSE(has(r.out, "ideally set them a few percent higher"));  // compressions are off
  // Set again so that the second call starts from 90 whatever the first one left there.
  mn.minnz2 = 90;
  krbas1::vars().compressma48a = "yes";
  // The reallocation count brings in the advice; the first call, made before it was set, printed
  // none.
  qgmnz::vars().numnwalnz = 3;
  r = run_captured([&] { trov::run_end::lu_store_notes(true, true, st_); });
  EXPECT_TRUE(has(r.out, "   MMNZ=120, MMNZ1=150, MMNZ2=90.)")) << r.out;
  EXPECT_TRUE(has(r.out, "ideally set them a few percent higher."));
  EXPECT_TRUE(has(r.out, "      reallocated 3 times. This may have"));
  EXPECT_TRUE(has(r.out, R"(statement of the form "start with mmnz = <value> ;")"));
  EXPECT_FALSE(has(r.out, "These reallocations added about"));  // processor times unknown
  // A run that does not simulate gets none of these lines.
  r = run_captured([&] { trov::run_end::lu_store_notes(false, true, st_); });
  EXPECT_EQ(r.out, "");
}

// The note on a later LU decomposition of the own path that needed more than
// twice the first's storage, with both figures and the statements that
// change it; none at twice or below, for one decomposition, or off the path.
TEST_F(RunEndTest, NoteOnALaterLuFillingFarBeyondTheFirst) {
  // The limit is strict: with a first size of 1000, a later 2001 gives the note and 2000 does not.
  const struct {
    std::int32_t lus, first, largest, at;
    bool note;
  } cases[] = {
      {13, 1000, 2001, 4, true}, {13, 1000, 2000, 4, false}, {1, 1000, 0, 0, false},
      {0, 0, 0, 0, false},       {2, 23407796, 283906235, 2, true},
  };
  for (const auto& c : cases) {
    // The rows share one state, so each starts from a reset; otherwise figures of the previous row
    // could carry over.
    reset_run_state();
    auto& mn = lnnz2::vars();
    mn.minnz = mn.minnz1 = mn.minnz2 = std::max(c.first, c.largest);
    mn.own_lus = c.lus, mn.first_own_lu = c.first, mn.largest_later_lu = c.largest, mn.largest_later_at = c.at;
    const auto r = run_captured([&] { trov::run_end::lu_store_notes(true, true, st_); });
    SCOPED_TRACE(r.out);
    // The same text is built for every row, so a row without a note also proves that its own
    // wording is absent.
    EXPECT_EQ(has(r.out, "%% NOTE. LU decomposition " + std::to_string(c.at) + " of " + std::to_string(c.lus) +
                             " needed MMNZ=" + std::to_string(c.largest) + ","),
              c.note);
    EXPECT_EQ(has(r.out, "times the first LU decomposition's " + std::to_string(c.first) + "."), c.note);
    EXPECT_EQ(has(r.out, R"("KRLUSearchDepth = 512 ;")") && has(r.out, R"("KRLUHarwellReuseU = 0.001 ;")"), c.note);
  }
  // The ratio to one decimal.
  auto& mn = lnnz2::vars();
  // 283906235 / 23407796 is about 12.13, which prints as 12.1.
  mn.own_lus = 13, mn.first_own_lu = 23407796, mn.largest_later_lu = 283906235, mn.largest_later_at = 4;
  const auto r = run_captured([&] { trov::run_end::lu_store_notes(true, true, st_); });
  EXPECT_TRUE(has(r.out, "   12.1 times the first LU decomposition's 23407796.")) << r.out;
}

TEST_F(RunEndTest, ModifiedEquationsStopTheRun) {
  // Both calls share one capture, so the report's text and the stop's status can be checked
  // together.
  const auto r = run_captured([&] {
    trov::run_end::structurally_singular_report(st_);
    trov::run_end::structurally_singular_stop(st_);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "LHS Matrix was structurally singular and have")) << r.out;
  EXPECT_EQ(st_.substr(0, 27), "E-LHS Structurally Singular");
}

TEST_F(RunEndTest, ShockSolutionMismatchStopsUnlessSuppressed) {
  auto& c = shock_check::vars();
  c.shsolcheckfatalerror = true;
  c.shsolcheckerrorreal = 0.5f;
  c.numshsolfatalerrors = 2;
  // Entry 1 is left unset, and the expected output runs from entry 0 to entry 2 without an empty
  // line between. One blank is also put before each text, so the two leading blanks of entry 2
  // become three.
  c.shsolcheckmess[0] = "Shocked component 1 of variable p:";
  c.shsolcheckmess[2] = "  result 15.0, shock 10.0";
  auto r = run_captured([&] { trov::run_end::shock_solution_stop(st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(has(r.out, "Shocked component 1 of variable p:\n   result 15.0, shock 10.0\n")) << r.out;
  EXPECT_TRUE(has(r.out, "There were a total of 2 such errors during the run."));
  EXPECT_TRUE(has(r.out, "Sorry, the above probably indicates a bug in this program."));
  EXPECT_EQ(st_.substr(0, 30), "E-Shock/Solution check problem");
  // Debug option 30 suppresses the stop.
  qgdebg::set(qgdebg::go_on_after_internal_error, 1);
  // The stop left its message in st_, so the text is blanked before the next call.
  st_.assign(70, ' ');
  r = run_captured([&] { trov::run_end::shock_solution_stop(st_); });
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(has(r.out, " [Suppress the associated fatal error.]"));
}

}  // namespace
