#include "base/qgdebg.h"

#include <gtest/gtest.h>

#include "base/run_state.h"
#include "support/run_state_fixture.h"

namespace {

class QgdebgTest : public test_support::reset_around_each {};

TEST_F(QgdebgTest, SwitchesAreNumberedFromOneAndStartOff) {
  auto& d = qgdebg::vars().debg;
  ASSERT_EQ(d.size(), 400u);
  for (std::int32_t n = 1; n <= qgdebg::mmdebg; ++n) EXPECT_FALSE(qgdebg::is_on(n)) << n;
  d[185 - 1] = 1;
  d[400 - 1] = 7;  // any non-zero value is on
  EXPECT_TRUE(qgdebg::is_on(185));
  EXPECT_FALSE(qgdebg::is_on(184));
  EXPECT_FALSE(qgdebg::is_on(186));
  EXPECT_TRUE(qgdebg::is_on(400));
  EXPECT_FALSE(qgdebg::is_on(0));  // numbers outside 1..400 are off
  EXPECT_FALSE(qgdebg::is_on(401));
  reset_run_state();
  EXPECT_FALSE(qgdebg::is_on(185));
  EXPECT_FALSE(qgdebg::is_on(400));
}

}  // namespace
