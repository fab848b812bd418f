// The write-type header XXWT, written and read back in both forms, and the
// fill-length header XXNB.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "har_array/seq_layout.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;
using test_support::run_captured;

constexpr std::int32_t unit = 9121;

void open_plain(const std::string& path, fio::file_access access, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = access;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
}

std::vector<std::byte> text_bytes(std::string_view s) {
  std::vector<std::byte> b(s.size());
  if (!s.empty()) std::memcpy(b.data(), s.data(), s.size());  // an empty vector's data() may be null
  return b;
}

class XxwtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path_ = dir_.file("f.bin");
  }
  void TearDown() override { reset_run_state(); }

  // The write type that krflwt reads from the file, opened sequential or stream.
  std::string read_type(fio::file_access access) {
    fio::close(unit);
    open_plain(path_, access, false);
    fixed_text::text<2> wt = "??";
    krflwt("rd", unit, wt, st_);
    EXPECT_EQ(fio::position(unit), 1);  // rewound again
    fio::close(unit);
    return wt.str();
  }

  // An older-layout file: the given name records (each followed by one
  // record of blanks), then XXWT in the older form holding `value`.
  void older_file_with(const std::vector<std::string>& names, std::string_view value) {
    open_plain(path_, fio::file_access::sequential, true);
    for (const std::string& n : names) {
      ASSERT_EQ(fio::write_record(unit, text_bytes(n)), 0);
      ASSERT_EQ(fio::write_record(unit, text_bytes("        data")), 0);
    }
    ASSERT_EQ(fio::write_record(unit, text_bytes("XXWT")), 0);
    wr1c1b(unit, 1, value, 2, 1, 1, 30000, "    ", st_);
    fio::close(unit);
  }

  test_support::temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(XxwtTest, OlderFormIsWrittenAsNameAndOneCountedBlock) {
  open_plain(path_, fio::file_access::sequential, true);
  fixed_text::text<2> wt = "4b";
  krbas1::vars().putcv_write_log_report = true;
  krflwt("wr", unit, wt, st_);
  EXPECT_TRUE(krbas1::vars().putcv_write_log_report);
  fio::close(unit);
  EXPECT_EQ(file_bytes(path_), hex_fixture("har_array/xxwt_4b.hex"));
  EXPECT_EQ(read_type(fio::file_access::sequential), "4b");
  EXPECT_EQ(read_type(fio::file_access::stream), "4b");
}

TEST_F(XxwtTest, OlderFormIsReadOnBothKindsOfUnit) {
  // The older form holding "ha" shows that the value comes from the record,
  // not from the default for files without XXWT.
  older_file_with({"AAAA", "BBBB"}, "ha");
  EXPECT_EQ(read_type(fio::file_access::sequential), "ha");
  EXPECT_EQ(read_type(fio::file_access::stream), "ha");
}

TEST_F(XxwtTest, OnlyTheFirstSixNamedRecordsAreLookedAt) {
  older_file_with({"AAAA", "BBBB", "CCCC", "DDDD", "EEEE"}, "ha");  // XXWT is the sixth
  EXPECT_EQ(read_type(fio::file_access::sequential), "ha");
  older_file_with({"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF"}, "ha");  // the seventh
  EXPECT_EQ(read_type(fio::file_access::sequential), "4b");
  EXPECT_EQ(read_type(fio::file_access::stream), "4b");
}

TEST_F(XxwtTest, HeaderArrayFormRoundTrip) {
  // Version 1 whatever the writing choice, so that it can be read back.
  for (const char choice : {'y', 'a'}) {
    reset_run_state();
    krbas1::vars().writehav3char = choice;
    har_test::open_har(unit, path_, true);
    fixed_text::text<2> wt = "ha";
    krflwt("wr", unit, wt, st_);
    EXPECT_TRUE(har_files::file_has_header(unit, "XXWT"));
    EXPECT_TRUE(krbas1::vars().putcv_write_log_report);
    har_test::close_har(unit);
    EXPECT_EQ(read_type(fio::file_access::stream), "ha") << choice;
    EXPECT_EQ(read_type(fio::file_access::sequential), "ha") << choice;
    EXPECT_EQ(st_, std::string(70, ' '));
  }
}

TEST_F(XxwtTest, UnexpectedWriteTypeIsWrittenThenRefused) {
  har_test::open_har(unit, path_, true);
  fixed_text::text<2> wt = "hb";
  const auto out = run_captured([&] { krflwt("wr", unit, wt, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(out.status, 4);
  EXPECT_NE(out.out.find("E-Unexpected WriteType:hb"), std::string::npos) << out.out;
  har_test::close_har(unit);
  EXPECT_NE(file_bytes(path_).find("XXWT"), std::string::npos);

  // Read back, the value is refused the same way.
  reset_run_state();
  const auto back = run_captured([&] { read_type(fio::file_access::stream); });
  EXPECT_TRUE(back.stopped);
  EXPECT_NE(back.out.find("E-Unexpected WriteType:hb"), std::string::npos) << back.out;
}

TEST_F(XxwtTest, FilesWithoutXxwt) {
  put_file(path_, "");
  EXPECT_EQ(read_type(fio::file_access::sequential), "4b");
  EXPECT_EQ(read_type(fio::file_access::stream), "4b");
}

TEST_F(XxwtTest, RefusalsOfActionAndRecordLengths) {
  open_plain(path_, fio::file_access::stream, true);
  fixed_text::text<2> wt = "ha";
  auto out = run_captured([&] { krflwt("xx", unit, wt, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("E-Unexpected ACTION:xx"), std::string::npos) << out.out;
  fio::close(unit);

  // A record whose two lengths differ, and one whose length is negative
  // (which would never move on through the file).
  for (const std::string& file : {std::string("\x04\0\0\0ABCD\x05\0\0\0", 12), std::string("\xF8\xFF\xFF\xFF" "ABCD", 8)}) {
    reset_run_state();
    put_file(path_, file);
    out = run_captured([&] { read_type(fio::file_access::stream); });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.status, 1);  // a damaged file: a user error
    EXPECT_NE(out.out.find("Mismatch in records length"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find(" %% The file \"" + path_ + "\" is damaged."), std::string::npos) << out.out;
  }

  // The write type's data record (the older form after the name record)
  // with a negative count of strings: on either kind of unit a damaged file,
  // named before the status, never an internal program error.
  std::string file = std::string("\x04\0\0\0XXWT\x04\0\0\0", 12);
  const std::string data = std::string("    ") + std::string("\x01\0\0\0\x01\0\0\0\xFF\xFF\xFF\xFF", 12);
  file += std::string("\x10\0\0\0", 4) + data + std::string("\x10\0\0\0", 4);
  const struct {
    fio::file_access access;
    std::string status;
  } negative[] = {{fio::file_access::stream, "Header Corrupted: NHERE too small"},
                  {fio::file_access::sequential, "POSITION: 210"}};
  for (const auto& c : negative) {
    reset_run_state();
    put_file(path_, file);
    out = run_captured([&] { read_type(c.access); });
    EXPECT_TRUE(out.stopped) << c.status;
    EXPECT_EQ(out.status, 1) << out.out;
    EXPECT_NE(out.out.find(c.status), std::string::npos) << out.out;
    const std::string named = " %% The file \"" + path_ + "\" cannot be read as a Header Array file";
    const auto at = out.out.find(named);
    EXPECT_NE(at, std::string::npos) << out.out;
    EXPECT_LT(at, out.out.find(" (E-")) << out.out;
    EXPECT_EQ(out.out.find("Please notify the suppliers"), std::string::npos) << out.out;
  }
}

class XxnbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path_ = dir_.file("nb.har");
  }
  void TearDown() override { reset_run_state(); }

  test_support::temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(XxnbTest, WrittenValueIsReadBackWithoutEcho) {
  std::string eha_st(70, ' ');
  krseha("on", eha_st);
  for (const std::int32_t value : {7, 4, 0}) {
    har_test::open_har(unit, path_, true);
    std::int32_t blanks = value;
    const auto wr = run_captured([&] { krflnb("wr", unit, blanks, st_); });
    EXPECT_FALSE(wr.stopped);
    EXPECT_EQ(wr.out, "");  // a metadata header is not echoed
    har_test::close_har(unit);

    har_test::open_har(unit, path_, false);
    blanks = -5;
    const auto rd = run_captured([&] { krflnb("rd", unit, blanks, st_); });
    EXPECT_EQ(rd.out, "");
    EXPECT_EQ(blanks, value);
    har_test::close_har(unit);
  }
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(XxnbTest, FileWithoutXxnbHasFourBlanks) {
  har_test::open_har(unit, path_, true);
  fixed_text::text<2> wt = "ha";
  krflwt("wr", unit, wt, st_);
  har_test::close_har(unit);
  har_test::open_har(unit, path_, false);
  std::int32_t blanks = -5;
  krflnb("rd", unit, blanks, st_);
  EXPECT_EQ(blanks, 4);
  har_test::close_har(unit);
}

TEST_F(XxnbTest, UnexpectedActionStops) {
  har_test::open_har(unit, path_, true);
  std::int32_t blanks = 4;
  const auto out = run_captured([&] { krflnb("xx", unit, blanks, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(out.status, 4);
  EXPECT_NE(out.out.find("(ERROR RETURN FROM ROUTINE:KRFLNB)"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("E-Unexpected ACTION:xx"), std::string::npos) << out.out;
  EXPECT_FALSE(har_files::file_has_header(unit, "XXNB"));
  har_test::close_har(unit);
}

}  // namespace
