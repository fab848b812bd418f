// The run's pivot threshold: the Command-file value moved into 0.01 .. 1
// with a warning, the default without the range step, and the terminal
// answer; the closure routines reach the same routine through their table.
#include "lu/pivot_threshold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "closure/closure_hooks.h"
#include "base/krrun.h"
#include "support/cmf_store_fixture.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"
#include "base/termination.h"

namespace pivot_threshold_test {

// Checks how lnusp settles the pivot threshold u from either source. The statements go into the
// command-file store, krscmf is called with true for that source or false for the terminal, and
// lnusp then sets u. Captured output, the warning count and the message in st_ must agree on
// whether the value was moved. The run state is global, hence the resets around each test.
class PivotThresholdTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(PivotThresholdTest, CommandFileValueKeptWithinRange) {
  struct tc {
    std::vector<std::string> statements;
    float u;
    bool warned;
  };
  // Both limits belong to the range: 0.01 and 1 pass without a warning, while 0.005 and 2 are
  // moved to the nearer limit.
  const tc cases[] = {
      {{"Harwell parameter = 0.005 ;"}, 0.01f, true},
      {{"Harwell parameter = 2 ;"}, 1.0f, true},
      {{"Harwell parameter = 1 ;"}, 1.0f, false},
      {{"Harwell parameter = 0.01 ;"}, 0.01f, false},
      {{"Harwell parameter = 0.4 ;"}, 0.4f, false},
      {{"method = euler ;"}, 0.1f, false},  // absent: the default, no range step
  };
  for (const auto& c : cases) {
    // Clears the warning count, so the second case expects 1 again and not 2.
    reset_run_state();
    test_support::fill_cmf_store(c.statements);
    krscmf(true, st_);
    // A start value outside the range shows up if lnusp leaves u unset.
    float u = -5.0f;
    const auto r = test_support::run_captured([&] { lu_threshold::lnusp(false, 0, u, krcm::store(), st_); });
    const std::string what = c.statements.front();
    ASSERT_FALSE(r.stopped) << what << r.out;
    EXPECT_EQ(u, c.u) << what;
    EXPECT_EQ(r.out.find("%%WARNING:  value of U must be between 0.01 and one.") != std::string::npos, c.warned)
        << what << r.out;
    EXPECT_EQ(termination::warning_count_of("general"), c.warned ? 1 : 0) << what;
    // The text is exactly 32 characters. st_ is not renewed between cases, so the blanks expected
    // in the third also show that the second's message is gone.
    EXPECT_EQ(st_.substr(0, 32), c.warned ? "W-U must be between 0.01 and one" : std::string(32, ' ')) << what;
    EXPECT_NE(r.out.find("(Value of Harwell parameter U to be used is"), std::string::npos) << what;
    EXPECT_EQ(r.out.find("Value of U from old LU file"), std::string::npos) << what;
  }
}

TEST_F(PivotThresholdTest, TerminalAnswerThroughTheClosureTable) {
  krscmf(false, st_);
  test_support::stdin_text in;
  // The answer must be waiting before the call reads it.
  in.set("7.5\n");
  float u = 0.0f;
  const auto r = test_support::run_captured(
      [&] { closure_hooks::call(closure_hooks::hooks().lnusp, "lnusp", false, 0, u, krcm::store(), st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  // A typed answer gets the same range step: 7.5 becomes 1.
  EXPECT_EQ(u, 1.0f);
  EXPECT_NE(r.out.find("Type in the value of the Harwell parameter"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("%%WARNING:  value of U must be between 0.01 and one."), std::string::npos) << r.out;
}

}  // namespace pivot_threshold_test
