/*
 * Checks what a run leaves behind when an exception escapes it: trov::end_after_exception must
 * report an internal error, return status 4 and finish the open files. The fixture gives each test
 * reset run state and a current directory of its own, and the test then opens a log and a results
 * file before the call. The result is judged from the returned status, the captured output and
 * what remains in the directory.
 */
#include "model/unexpected_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/log_files.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_bytes;
using test_support::put_file;
using test_support::run_captured;

class UnexpectedEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    // Set after the reset, so that the reset cannot put other waits back; at zero, a retried open
    // or close does not slow the test.
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    krunit("begin", unit_, st_);
  }
  void TearDown() override {
    fio::close_all();
    reset_run_state();
  }
  test_support::temp_dir tmp_;
  // Declared after tmp_ because it is built from tmp_.path(); members are destroyed in reverse
  // order, so this one goes before the directory object does.
  test_support::current_dir cwd_{tmp_.path()};
  std::string st_ = std::string(70, ' ');
  std::int32_t unit_ = 0;
};

TEST_F(UnexpectedEndTest, EscapingExceptionEndsAsInternalErrorWithFilesClosed) {
  // A run under way: its temporary LOG and a results file that replaces an
  // older one, written but not closed.
  ASSERT_FALSE(run_captured([&] { krtlog("<trov>", st_); }).stopped);
  put_file("results.txt", "older results\n");
  std::int32_t unit = 0;
  krunit("new", unit, st_);
  fio::open_spec spec;
  spec.name = "results.txt";
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(unit, spec), 0);
  ASSERT_EQ(fio::write_line(unit, "new results"), 0);

  // Starts at a value the test does not accept, so the 4 can only come from the call.
  int status = -1;
  const auto r = run_captured([&] { status = trov::end_after_exception("std::bad_alloc"); });
  EXPECT_EQ(status, 4);
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(r.out.find("A fatal error has occurred while running this program."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Unexpected program failure: std::bad_alloc)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(The program terminated with an error.)"), std::string::npos) << r.out;
  // Every file is closed: the results are whole; the temporary LOG goes,
  // the terminal having what it held.
  EXPECT_FALSE(fio::is_open(unit));
  EXPECT_EQ(file_bytes("results.txt"), "new results\n");
  EXPECT_EQ(r.out.find("Output has also been written to log file"), std::string::npos) << r.out;
  // The path "." is the fixture's directory. An empty directory would pass this loop; the contents
  // check above is what proves results.txt exists.
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "results.txt") << "left behind: " << name;
  }
}

}  // namespace
