// Statement loops split into files of their own, the loop table given the
// unit of each file, and the damaged Statement files the copy refuses.
#include "runfiles/axs_splitting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "tables/qbqgcom1.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::run_captured;

std::string le(std::int32_t v) {
  std::string s(4, '\0');
  const auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = static_cast<char>((u >> (8 * k)) & 0xff);
  return s;
}
std::string rec(const std::string& payload) {
  const auto n = static_cast<std::int32_t>(payload.size());
  return le(n) + payload + le(n);
}
std::string action(const std::string& kind, std::int32_t igno, char flag) {
  return rec("    " + kind + le(igno) + std::string(1, flag));
}
std::string data(const std::string& text) { return rec("    " + text); }

class AxsSplittingTest : public test_support::unit_pool_fixture {
 protected:
  AxsSplittingTest() : unit_pool_fixture("AXSUN ") {}
  void SetUp() override {
    unit_pool_fixture::SetUp();
    tmpdir_.emplace("TMPDIR");  // put back as it was (the test run's own folder)
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    tmpdir_.reset();
    unit_pool_fixture::TearDown();
  }
  std::optional<test_support::env_guard> tmpdir_;
  std::string make(const std::string& bytes) {
    const std::string p = dir_.file("m.axs");
    test_support::put_file(p, bytes);
    return p;
  }
  // The records of the file open on a loop file's unit, as bytes.
  static std::string contents(std::int32_t unit) {
    return test_support::file_bytes(fio::name_of(unit).value());
  }
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(AxsSplittingTest, NestedAndSuccessiveLoopsGetFilesOfTheirOwn) {
  const std::string outer_b = action("lp", 3, 'b');
  const std::string inner_b = action("lp", 4, 'b');
  const std::string inner_e = action("lp", 6, 'e');
  const std::string outer_e = action("lp", 8, 'e');
  const std::string second_b = action("lp", 9, 'b');
  const std::string second_e = action("lp", 11, 'e');
  const std::string file = data("HEAD") + action("fm", 1, 'y') + outer_b + data("in outer") + inner_b +
                           data("in inner") + inner_e + data("outer again") + outer_e + second_b +
                           action("ds", 10, 'y') + second_e + data("top");
  const std::string name = make(file);
  const std::int32_t axsun = take_unit();
  axs_splitting::split_axs_loops(axsun, name, st_);
  const auto& ul = axs_splitting::vars().unit_list;
  ASSERT_EQ(ul.size(), 4u);
  EXPECT_EQ(ul[0], axsun);
  EXPECT_FALSE(fio::is_open(axsun));
  // The outer loop's file holds its begin record, its statements, the inner
  // begin record, and the statements after the inner loop, with its end.
  EXPECT_EQ(contents(ul[1]), outer_b + data("in outer") + inner_b + data("outer again") + outer_e);
  EXPECT_EQ(contents(ul[2]), inner_b + data("in inner") + inner_e);
  EXPECT_EQ(contents(ul[3]), second_b + action("ds", 10, 'y') + second_e);
  // Only the Statement file and the three loop files remain: the top-level
  // copy is gone.
  EXPECT_EQ(dir_.entries().size(), 4u);

  // The loop table, in file order: each begin record names its loop's file,
  // each end record the file of the enclosing level.
  auto& lp = qbqgcom1::vars().loopigarray;
  const char* be = "bbeebe";
  for (int k = 0; k < 6; ++k) lp[static_cast<std::size_t>(k)].beginendtype = be[k];
  axs_splitting::assign_loop_axs_files(6, st_);
  std::vector<std::int32_t> got;
  for (int k = 0; k < 6; ++k) got.push_back(lp[static_cast<std::size_t>(k)].switch_axsun);
  EXPECT_EQ(got, (std::vector<std::int32_t>{ul[1], ul[2], ul[1], axsun, ul[3], axsun}));
}

TEST_F(AxsSplittingTest, WithoutLoopsOnlyTheStatementFileRemains) {
  const std::string name = make(data("HEAD") + action("lp", 2, 'x') + rec(std::string(11, 'z')));
  const std::int32_t axsun = take_unit();
  axs_splitting::split_axs_loops(axsun, name, st_);
  EXPECT_EQ(axs_splitting::vars().unit_list, (std::vector<std::int32_t>{axsun}));
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"m.axs"}));
}

TEST_F(AxsSplittingTest, UnbalancedLoopTableStopsWithStackNotDone) {
  axs_splitting::vars().unit_list = {60};
  qbqgcom1::vars().loopigarray[0].beginendtype = 'e';
  const auto r = run_captured([&] { axs_splitting::assign_loop_axs_files(1, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("Stack not done"), std::string::npos);
}

// Damaged files: each is refused with a line that says what is wrong, and the
// run ends with an error status.
TEST_F(AxsSplittingTest, DamagedFilesAreRefused) {
  struct damaged_case {
    std::string bytes;
    std::string says;
  };
  const std::vector<damaged_case> cases = {
      {data("HEAD") + le(5) + "abc", "the file ends inside a record"},
      {data("HEAD") + "\x05\x00", "the file ends inside a record length"},
      {data("HEAD") + le(-3) + le(-3), "a record length of -3 bytes is out of range"},
      {le(40001) + std::string(40001, 'x') + le(40001), "a record length of 40001 bytes is out of range"},
      {le(4) + "HEAD" + le(5), "a record's trailing length differs from its leading length"},
      {data("HEAD") + action("lp", 2, 'e'), "a loop ends that has not begun"},
      {data("HEAD") + action("lp", 2, 'b') + data("x"), "a loop has not ended at the end of the file"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    std::int32_t u = 0;
    krunit("begin", u, st_);
    const std::string name = make(c.bytes);
    const std::int32_t axsun = take_unit();
    std::string st(70, ' ');
    const auto r = run_captured([&] { axs_splitting::split_axs_loops(axsun, name, st); });
    EXPECT_TRUE(r.stopped) << c.says;
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.out.find("is damaged: " + c.says + "."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(E-Read error)"), std::string::npos) << c.says << r.out;
  }
}

TEST_F(AxsSplittingTest, MissingStatementFileIsUnableToOpen) {
  const std::int32_t axsun = take_unit();
  const auto r = run_captured([&] { axs_splitting::split_axs_loops(axsun, dir_.file("none.axs"), st_); });
  EXPECT_TRUE(r.stopped);
  // The status names the file as far as its 70 characters go (the length of
  // the test folder's path varies).
  const std::string status = ("E-Unable to open essential file " + dir_.file("none.axs")).substr(0, 70);
  EXPECT_NE(r.out.find("(" + status), std::string::npos) << r.out;
}

}  // namespace
