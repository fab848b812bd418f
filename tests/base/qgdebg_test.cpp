/*
 * Checks a table of 400 debug options in which option n is stored at index n - 1 and any non-zero
 * entry means on. The tests write entries directly or through set, then read them with is_on and
 * value; the table is shared state, which reset_run_state must return to all off.
 */
#include "base/qgdebg.h"

#include <gtest/gtest.h>

#include "base/run_state.h"
#include "support/run_state_fixture.h"

namespace {

class QgdebgTest : public test_support::reset_around_each {};

TEST_F(QgdebgTest, OptionsAreNumberedFromOneAndStartOff) {
  auto& d = qgdebg::vars().debg;
  ASSERT_EQ(d.size(), 400u);
  for (std::int32_t n = 1; n <= qgdebg::mmdebg; ++n) EXPECT_FALSE(qgdebg::is_on(qgdebg::option{n})) << n;
  // Index 184 belongs to option 185, which the checks below read through its name.
  d[185 - 1] = 1;
  d[400 - 1] = 7;  // any non-zero value is on
  EXPECT_TRUE(qgdebg::is_on(qgdebg::duplicate_scan_probes));
  EXPECT_FALSE(qgdebg::is_on(qgdebg::lu_file_binary));
  EXPECT_FALSE(qgdebg::is_on(qgdebg::option{186}));
  EXPECT_TRUE(qgdebg::is_on(qgdebg::option{400}));
  EXPECT_EQ(qgdebg::value(qgdebg::option{400}), 7);
  EXPECT_FALSE(qgdebg::is_on(qgdebg::option{0}));  // numbers outside 1..400 are off
  EXPECT_FALSE(qgdebg::is_on(qgdebg::option{401}));
  reset_run_state();
  EXPECT_FALSE(qgdebg::is_on(qgdebg::duplicate_scan_probes));
  EXPECT_FALSE(qgdebg::is_on(qgdebg::option{400}));
}

TEST_F(QgdebgTest, SetTurnsAnOptionOnAndOffByName) {
  qgdebg::set(qgdebg::keep_work_files);
  EXPECT_EQ(qgdebg::vars().debg[124 - 1], 1);
  EXPECT_TRUE(qgdebg::is_on(qgdebg::keep_work_files));
  // Without a second argument set stores 1; an explicit 0 switches the option off.
  qgdebg::set(qgdebg::keep_work_files, 0);
  EXPECT_FALSE(qgdebg::is_on(qgdebg::keep_work_files));
}

}  // namespace
