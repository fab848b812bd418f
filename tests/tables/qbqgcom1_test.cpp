/*
 * Checks that an optional table in the shared run state starts out absent, keeps what is stored
 * through vars(), and is dropped by reset_run_state().
 */
#include "tables/qbqgcom1.h"

#include <gtest/gtest.h>

#include "base/run_state.h"

namespace {

TEST(Qbqgcom1Test, SeedValuesAreAbsentUntilSetAndResetWithTheRun) {
  reset_run_state();
  EXPECT_FALSE(qbqgcom1::vars().origseedvalues.has_value());
  qbqgcom1::vars().origseedvalues = std::vector<std::int32_t>{11, 22, 33};
  ASSERT_TRUE(qbqgcom1::vars().origseedvalues.has_value());
  EXPECT_EQ(qbqgcom1::vars().origseedvalues->at(1), 22);
  reset_run_state();
  EXPECT_FALSE(qbqgcom1::vars().origseedvalues.has_value());
}

}  // namespace
