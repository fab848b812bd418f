/*
 * Checks that the general file opener and closer keep the Header Array index in step. A file
 * opened as a header file through opsfpn must have its headers findable by unit number, and clseq
 * must take that entry out again. The unit number comes from the pool first, because the opener,
 * the index lookups and the closer all use it.
 */
#include "modules/har/har_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/har/har_files.h"
#include "subs/base/run_state.h"
#include "subs/startup/file_close.h"
#include "subs/startup/file_open.h"
#include "subs/startup/unit_pool.h"
#include "support/file_fixtures.h"

namespace {

class HarHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  test_support::temp_dir dir;
};

// The opener indexes a Header Array file; the closer drops its entry.
TEST_F(HarHooksTest, OpenIndexesAndCloseDropsTheEntry) {
  const std::string path = dir.file("hooks.har");
  // Two hex fixtures are joined into one file, so the index has to reach the second header, ABCDE,
  // beyond the end of the first.
  test_support::put_file(path, test_support::hex_fixture("har/files/v1_2r_abcd.hex") +
                                   test_support::hex_fixture("har/files/v3_abcde.hex"));
  std::string st(70, ' ');
  std::int32_t unit = 0;
  krunit("begin", unit, st);
  krunit("new", unit, st);
  std::int32_t acrecl = 0;
  bool ok = false;
  opsfpn(unit, path, "old", "header", 0, acrecl, ok, st);
  ASSERT_TRUE(ok) << st;
  EXPECT_TRUE(har_files::file_has_header(unit, "ABCD"));
  EXPECT_TRUE(har_files::file_has_header(unit, "ABCDE"));
  clseq(unit, "keep", st);
  EXPECT_EQ(har_files::vars().index, nullptr);  // the last unit's entry gone, the index with it
}

}  // namespace
