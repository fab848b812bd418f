/*
 * Runs qgcmsf against a master-stop file in a temporary directory and reads the file back. The
 * fixture frees the unit pool, points thisslave_masterstopfile into that directory and closes the
 * units before the directory goes. The tests cover the reasons "fatal" and "outrange", an old
 * file, a failed open, which the run survives, and an unknown reason, which stops it.
 */
#include "startup/servant_stop.h"

#include "base/mslave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::run_captured;

class MasterStopFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::string st(70, ' ');
    std::int32_t unit = 0;
    // After "begin" the first unit handed out is 51, the number the "fatal" test asks fio about.
    krunit("begin", unit, st);
    dir_ = tmp_.emplace().path();
    mslave::vars().thisslave_masterstopfile = fixed_text::pad((dir_ / "ms.stop").string(), 512);
  }
  void TearDown() override {
    fio::close_all();
    reset_run_state();
    tmp_.reset();
  }
  std::string stop_file() const {
    std::ifstream in(dir_ / "ms.stop");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::optional<test_support::temp_dir> tmp_;
  fs::path dir_;
};

TEST_F(MasterStopFileTest, FatalWritesTheWholeStatusText) {
  // The padding reaches the file too: 11 characters of text, 59 blanks and the newline.
  const std::string status = fixed_text::pad("E-Bad shock", 70);
  qgcmsf("fatal", status);
  EXPECT_EQ(stop_file(), status + "\n");
  // The file is closed, unregistered, and nothing is left on the call stack.
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
  EXPECT_FALSE(fio::is_open(51));
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(MasterStopFileTest, OutrangeWritesTheReason) {
  // Only the reason is written here; the status text passed with it must not show up.
  qgcmsf("outrange", "E-ignored");
  EXPECT_EQ(stop_file(), "outrange\n");
}

TEST_F(MasterStopFileTest, AnExistingFileIsReplaced) {
  std::ofstream(dir_ / "ms.stop") << "first\n";
  qgcmsf("fatal", "E-second");
  EXPECT_EQ(stop_file(), "E-second\n");
}

TEST_F(MasterStopFileTest, AFileThatCannotBeOpenedIsSkipped) {
  // With no wait between tries, the open that must fail does not hold up the test.
  file_open::vars().retry_wait_ms = 0;
  mslave::vars().thisslave_masterstopfile = fixed_text::pad((dir_ / "no-such-dir" / "ms.stop").string(), 512);
  const auto r = run_captured([] { qgcmsf("fatal", "E-x"); });
  EXPECT_FALSE(r.stopped);
  EXPECT_FALSE(fs::exists(dir_ / "no-such-dir"));
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(MasterStopFileTest, UnexpectedReasonIsAnInternalError) {
  const auto r = run_captured([] { qgcmsf("other", "E-x"); });
  ASSERT_TRUE(r.stopped);
  // Exit status 4 is an internal error, raised before a file is made.
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find(" (E-Unexpected StopReason: other)"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir_ / "ms.stop"));
}

}  // namespace
