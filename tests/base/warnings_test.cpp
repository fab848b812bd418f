/*
 * Drives termination::krwrn through start-up, counting and an unknown action, reading the results
 * back with warning_categories() and warning_count_of(). The counts belong to the run rather than
 * to a test, so the fixture resets them before and after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/run_state.h"
#include "base/termination.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class WarningCountTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
};

TEST_F(WarningCountTest, StartUpSetsGeneralToZero) {
  // Before the first "st" the answer is -1, not 0.
  EXPECT_EQ(termination::warning_categories(), -1);
  termination::krwrn("st", 0, "general");
  EXPECT_EQ(termination::warning_categories(), 1);
  EXPECT_EQ(termination::warning_count_of("general"), 0);
  EXPECT_EQ(termination::vars().warning_count.dict_name.view(), "WARNINGS");
}

TEST_F(WarningCountTest, CategoriesIgnoreLetterCaseAndDefaultToGeneral) {
  termination::krwrn("in", 1, "Accuracy");
  termination::krwrn("in", 1, "accuracy");
  // With no category named the count goes to "general": 1 here and 2 below make 3.
  termination::krwrn("in", 1);
  termination::krwrn("in", 2);
  EXPECT_EQ(termination::warning_count_of("ACCURACY"), 2);
  EXPECT_EQ(termination::warning_count_of("general"), 3);
  EXPECT_EQ(termination::warning_categories(), 2);
  // "st" replaces the count: 2 becomes 7, not 9.
  termination::krwrn("st", 7, "accuracy");
  EXPECT_EQ(termination::warning_count_of("accuracy"), 7);
}

TEST_F(WarningCountTest, UnknownActionStopsWithFailure) {
  const auto r = run_captured([] { termination::krwrn("xx", 1); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Unknown argumnet in KRWRN for action: xx\n");
}

}  // namespace
