/*
 * Checks the two ends of a run's warning bookkeeping: qgirwa clears the counters and sets the
 * limits at the start, and qgerwa turns the counters into the closing summary. Both work on the
 * shared range-check and assertion tables, so the tests plant values there directly and no warning
 * has to be raised.
 */
#include "diagnostics/warning_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/diag_tables_fixture.h"
#include "support/stop_capture.h"
#include "tables/qgbas1.h"
#include "values/range_checks.h"

namespace {

using test_support::run_captured;

class WarningSummaryTest : public diag_test::diag_tables {};

TEST_F(WarningSummaryTest, StartOfRunClearsTheCountsAndSetsTheLimits) {
  auto& r = qgrcw1::vars();
  r.ninrw = 3;
  r.nudrw = 4;
  r.nexrw = 5;
  // Zeroed so that the limits of 5 read below can only come from the call.
  r.mxinrw = r.mxudrw = r.mxexrw = 0;
  r.autacc = true;
  auto& b = qgbas1::vars();
  b.naswn = 9;
  qgirwa(errmes);
  EXPECT_EQ(r.ninrw + r.nudrw + r.nexrw, 0);
  EXPECT_EQ(r.mxinrw, 5);
  EXPECT_EQ(r.mxudrw, 5);
  EXPECT_EQ(r.mxexrw, 5);
  EXPECT_TRUE(r.autacc) << "automatic accuracy is not touched";
  EXPECT_EQ(b.naswn, 0);
  EXPECT_EQ(b.mxaswn, 5);
  EXPECT_EQ(b.mxassfailpos, 20);
}

TEST_F(WarningSummaryTest, EndOfRunSummarisesRangeWarningsAndFailedAssertions) {
  // The counts are the input; the printed lines and the general warning count are what must follow
  // from them.
  struct summary_case {
    std::int32_t ninrw, nudrw, nexrw, naswn;
    std::vector<std::string> lines;
    std::int32_t general;  // general warnings counted
  };
  // The range-check total adds the three kinds, 2 + 0 + 1 = 3, and the last line names only kinds
  // with a nonzero count. However many there were, they add one general warning, while failed
  // assertions add none. With zero counts nothing is printed.
  const std::vector<summary_case> cases = {
      {0, 0, 0, 0, {}, 0},
      {0, 7, 0, 0,
       {"", "  %%WARNING. There have been 7 range-check warnings.", "   [Search for '%% Test that ' in your log",
        "     file to see the first few of each type of these warnings.]",
        "   These warnings relate to the following types of values:", "  Updated"},
       1},
      {2, 0, 1, 0,
       {"", "  %%WARNING. There have been 3 range-check warnings.", "   [Search for '%% Test that ' in your log",
        "     file to see the first few of each type of these warnings.]",
        "   These warnings relate to the following types of values:", "  Initial Extrapolated"},
       1},
      {0, 0, 0, 3,
       {"", "  %%WARNING. There have been 3 warnings that an assertion failed.",
        "   [Search for \"%% Assertion \" or \"%% This assertion\"",
        "  in your log file to see the first few of these warnings.]",
        "  The values of the Coefficients and Variables involved in  these assertion failures are in Header Array "
        "file",
        "   \"run-assert-arith-fail.har\"."},
       0},
  };
  for (const auto& c : cases) {
    // Clears the general warning count too, which would otherwise add up from case to case.
    reset_run_state();
    auto& r = qgrcw1::vars();
    r.ninrw = c.ninrw;
    r.nudrw = c.nudrw;
    r.nexrw = c.nexrw;
    auto& b = qgbas1::vars();
    b.naswn = c.naswn;
    // Set in every case, yet the expected lines show the file name only where assertions failed.
    b.assertfailfilename = std::string_view("run-assert-arith-fail.har");
    const auto out = run_captured([&] { qgerwa(errmes); });
    EXPECT_EQ(diag_test::trimmed_lines(out.out), c.lines) << out.out;
    EXPECT_EQ(termination::warning_count_of("general"), c.general) << out.out;
  }
}

}  // namespace
