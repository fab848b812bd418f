#include "startup/startup_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/creation_info.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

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

// An old file opened as "unformatted" whose XXWT says "ha" is marked and
// indexed as a Header Array file; one without XXWT is reopened as a plain
// sequential unformatted file.
TEST_F(HarHooksTest, OldUnformattedFileIsMarkedByItsWriteType) {
  const std::string path = dir.file("typed.har");
  constexpr std::int32_t writer = 9122;
  har_test::open_har(writer, path, true);
  std::string st(70, ' ');
  fixed_text::text<2> wt = "ha";
  krflwt("wr", writer, wt, st);
  har_test::close_har(writer);

  std::int32_t unit = 0;
  krunit("begin", unit, st);
  for (const bool has_type : {true, false}) {
    if (!has_type) test_support::put_file(path, test_support::hex_fixture("fileio/records.hex"));
    krunit("new", unit, st);
    std::int32_t acrecl = 0;
    bool ok = false;
    opsfpn(unit, path, "old", "unformatted", 0, acrecl, ok, st);
    ASSERT_TRUE(ok) << st;
    bool marked = !has_type;
    krbas1_procedures::getkrishafile(unit, marked, st);
    EXPECT_EQ(marked, has_type);
    if (has_type) {
      EXPECT_TRUE(har_files::file_has_header(unit, "XXWT"));
    }
    clseq(unit, "keep", st);
    krunit("end", unit, st);
    EXPECT_EQ(st, std::string(70, ' '));
  }
}

// The opener of an old file shows its creation information and hands the
// file on at its first data: after the CREI block of a text file, rewound for
// a Header Array file.
TEST_F(HarHooksTest, OpenerShowsTheCreationInformation) {
  struct Case {
    const char* ftype;
    const char* shown_part;  // a piece only this kind of file shows
  };
  const Case cases[] = {{"formatted", "This file was created  by the program"},
                        {"header", "[The program which created this file was compiled with "}};
  std::string st(70, ' ');
  std::int32_t unit = 0;
  krunit("begin", unit, st);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ftype);
    const bool header = std::string_view(c.ftype) == "header";
    const std::string path = dir.file(std::string(c.ftype) + ".old");
    constexpr std::int32_t writer = 9123;
    if (header) {
      har_test::open_har(writer, path, true);
      wrcref(writer, "HOOKPROG", c.ftype, st);
      putcv(writer, "ABCD", "xy", 2, 1, 1, 1, 2, "data", st);
      har_test::close_har(writer);
    } else {
      fio::open_spec spec;
      spec.name = path;
      spec.status = fio::file_status::replace;
      ASSERT_EQ(fio::open(writer, spec), 0);
      wrcref(writer, "HOOKPROG", c.ftype, st);
      ASSERT_EQ(fio::write_line(writer, "DATA"), 0);
      fio::close(writer);
    }
    krunit("new", unit, st);
    std::int32_t acrecl = 0;
    bool ok = false;
    const test_support::run_result r =
        test_support::run_captured([&] { opsfpn(unit, path, "old", c.ftype, 0, acrecl, ok, st); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(ok) << st;
    EXPECT_NE(r.out.find("!    HOOKPROG"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.shown_part), std::string::npos) << r.out;
    if (header) {
      EXPECT_EQ(fio::position(unit), 1);
      EXPECT_TRUE(har_files::file_has_header(unit, "ABCD"));
    } else {
      std::string line;
      ASSERT_EQ(fio::read_line(unit, line), 0);
      EXPECT_EQ(line, "DATA");
    }
    clseq(unit, "keep", st);
    krunit("end", unit, st);
    EXPECT_EQ(st, std::string(70, ' '));
  }
}

}  // namespace
