// Creation information, time-and-date records, the history header and the
// marking of Header Array files opened as plain unformatted files.
#include "har_array/creation_info.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/seq_layout.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "textnum/program_identity.h"

namespace {

using test_support::blank70;
using test_support::lines_of;
using test_support::run_captured;
using test_support::run_result;

// A message as it is written: every "\\n" starts a new record, an empty
// last record (after a closing "\\n") is written as one blank, trailing
// blanks go, and on the terminal every record starts with a blank.
std::vector<std::string> shown(const std::string& message, bool terminal = true) {
  // The text is cut at each marker and the pieces become the expected lines. For example, on the
  // terminal a marker, " !  X" and a closing marker give three lines: " ", "  !  X" and "  ". The
  // last is two blanks, one for the empty last record and one for the terminal.
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    // In a raw string the marker is three characters, two backslashes and an n, which is why the
    // next search starts at + 3.
    const std::size_t at = message.find(R"(\\n)", from);
    std::string record = message.substr(from, at == std::string::npos ? std::string::npos : at - from);
    while (!record.empty() && record.back() == ' ') record.pop_back();
    // This comes after the trimming, which would otherwise take the blank away again. The test on
    // from keeps a wholly empty message as an empty record, since no marker was passed.
    if (record.empty() && at == std::string::npos && from > 0) record = " ";
    out.push_back(terminal ? " " + record : record);
    if (at == std::string::npos) break;
    from = at + 3;
  }
  return out;
}

// The first list is taken by value, so the caller's copy stays as it was.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// The echo of a creation record; compiler empty: none known.
std::vector<std::string> echo_lines(const std::string& program, const std::string& release, const std::string& time,
                                    const std::string& compiler) {
  // The time may be empty, as it is for text files and older blocks. The sentence then reads
  // "created  by the program" with two blanks, because the blanks on both sides of the time are
  // fixed text.
  std::vector<std::string> lines =
      shown(R"(\\n !  This file was created )" + trimmed(time) + R"( by the program\\n !    )" + trimmed(program) +
            R"(\\n !  which accesses some of the routines in the KORAMEL software release\\n !    )" +
            trimmed(release));
  // The two endings differ. Without a compiler the echo closes with a line of one blank. With one,
  // the bracketed text ends in a marker, so shown adds a closing line of two blanks.
  if (compiler.empty()) return joined(lines, {" "});
  return joined(lines, shown(" !  [The program which created this file was compiled with " + trimmed(compiler) +
                             R"(.]\\n)"));
}

const std::vector<std::string> no_creation = shown(R"(\\n !  (There is no CREATION information on this file.)\\n)");

// The pattern is used with regex_match, which must cover the whole string, so the closing " *"
// takes up the padding. The text itself has 26 characters, while the fields that hold it are 40 or
// 70 wide.
const std::regex time_text("at \\d\\d:\\d\\d:\\d\\d on \\d\\d-[A-Za-z]{3}-\\d{4} *");

// The length test keeps memcpy from being called with the null pointer that an empty view or
// vector may return, which is undefined even for a size of zero.
std::vector<std::byte> bytes_of(std::string_view s) {
  std::vector<std::byte> b(s.size());
  if (!s.empty()) std::memcpy(b.data(), s.data(), s.size());
  return b;
}

// The reverse of bytes_of, used to compare records as text.
std::string text_of(const std::vector<std::byte>& b) {
  std::string s(b.size(), ' ');
  if (!b.empty()) std::memcpy(s.data(), b.data(), b.size());
  return s;
}

// Gives the text as a fixed-width field of n characters: cut if longer, filled with blanks if
// shorter. The 90 characters of program_ become its first 70, and "SHORTPROG" in 70 would gain 61
// blanks.
std::string padded(const std::string& s, std::size_t n) { return fixed_text::pad(s.substr(0, std::min(n, s.size())), n); }

// Shared ground for the tests: units come from the pool fixture, and the release and compiler
// texts are asked from the library at run time, so the expected output follows the build instead
// of a fixed text.
class CreationInfoTest : public test_support::unit_pool_fixture {
 protected:
  // The base set-up runs first, before any library call. Both strings get their full width before
  // they are filled, 70 and 6, the widths at which the tests later compare them with the strings
  // of XXCR and XXCP.
  void SetUp() override {
    unit_pool_fixture::SetUp();
    std::string st = blank70();
    release_ = std::string(70, ' ');
    relinf(release_, st);
    compiler_ = std::string(6, ' ');
    krccmp(compiler_, st);
  }

  // Returns the unit even if the open failed, because the assertion in reopen leaves only reopen.
  // The failure is recorded all the same.
  std::int32_t open_plain(const std::string& path, fio::file_form form, bool fresh,
                          fio::file_access access = fio::file_access::sequential) {
    const std::int32_t unit = take_unit();
    reopen(unit, path, form, fresh, access);
    return unit;
  }
  // This returns nothing because ASSERT_EQ leaves by a plain return, which a function with a
  // result can't contain. It also serves to open a unit again that the test already holds.
  static void reopen(std::int32_t unit, const std::string& path, fio::file_form form, bool fresh,
                     fio::file_access access = fio::file_access::sequential) {
    fio::open_spec spec;
    spec.name = path;
    // A fresh file replaces whatever stood under the name, while an old one has to exist, so a
    // wrong path fails here and not later in the test.
    spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
    spec.form = form;
    spec.access = access;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }

  // A Header Array file written with the header form of the creation
  // information and closed again.
  std::string header_file_with_creation(const std::string& name) {
    // The file is closed before the path is handed out, so the caller can open it on another unit
    // and in another form.
    const std::string path = dir.file(name);
    const std::int32_t unit = take_unit();
    har_test::open_har(unit, path, true);
    std::string st = blank70();
    wrcref(unit, program_, "header", st);
    har_test::close_har(unit);
    return path;
  }

  // A string of the character header read back without echo.
  static std::vector<std::string> strings_of(std::int32_t unit, const std::string& header, std::int32_t len,
                                             std::string& lname) {
    // There is room for five strings of len characters. The dots make any character that was not
    // stored stand out, where blanks would pass for padding.
    std::string room(static_cast<std::size_t>(len) * 5, '.');
    std::int32_t nsread = 0, chl = 0;
    std::string st = blank70();
    getcvn(unit, header, {room.data(), room.size()}, len, 5, 1, nsread, chl, lname, st);
    // EXPECT is used since a function with a result can't hold an ASSERT. The strings are then cut
    // by the expected len, not by chl, so string i starts at i * len, for example at 70 for the
    // second string of XXCR.
    EXPECT_EQ(chl, len) << header;
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < nsread; ++i) out.push_back(room.substr(static_cast<std::size_t>(i * len), len));
    return out;
  }

  // 90 characters: the record keeps the first 70.
  const std::string program_ = "TESTPROG Version 2.5 " + std::string(49, '-') + "these twenty are cut";
  // Both are filled in SetUp, and the constant above has 21 + 49 characters to keep and 20 to
  // lose.
  std::string release_;
  std::string compiler_;
};

// The header form: three metadata headers, never echoed, read back and shown
// by rcrepw with the compiler name.
TEST_F(CreationInfoTest, HeaderFormIsWrittenQuietlyAndEchoed) {
  // The kind is accepted in any mixture of capitals, so each spelling must give the same file and
  // the same echo.
  for (const char* ftype : {"header", "HEADER", "Header"}) {
    SCOPED_TRACE(ftype);
    const std::string path = dir.file(std::string(ftype) + ".har");
    const std::int32_t unit = take_unit();
    har_test::open_har(unit, path, true);
    std::string st = blank70();
    const run_result w = run_captured([&] { wrcref(unit, program_, ftype, st); });
    EXPECT_FALSE(w.stopped);
    EXPECT_EQ(w.out, "");
    // The flag sits in the shared krbas1 variables and would outlast this call, so a quiet write
    // has to leave it true for later writes.
    EXPECT_TRUE(krbas1::vars().putcv_write_log_report);
    har_test::close_har(unit);

    har_test::open_har(unit, path, false);
    std::vector<std::string> names;
    for (const auto& h : har_test::index_snapshot(unit)) names.push_back(h.name);
    // The comparison is exact: these three headers in this order and no others.
    EXPECT_EQ(names, (std::vector<std::string>{"XXCR", "XXCD", "XXCP"}));
    std::string lname(40, ' ');
    EXPECT_EQ(strings_of(unit, "XXCR", 70, lname), (std::vector<std::string>{padded(program_, 70), release_}));
    EXPECT_EQ(lname, padded("CREATION INFORMATION", 40));
    // The time of writing can't be known beforehand. It is read back, checked for its form only,
    // and then serves as the expected time in the echo below.
    const std::vector<std::string> time = strings_of(unit, "XXCD", 70, lname);
    ASSERT_EQ(time.size(), 1U);
    EXPECT_TRUE(std::regex_match(time[0], time_text)) << time[0];
    EXPECT_EQ(strings_of(unit, "XXCP", 6, lname), std::vector<std::string>{compiler_});
    EXPECT_FALSE(fixed_text::trim_right(lname).empty());

    const run_result r = run_captured([&] { rcrepw(unit, "header", true, 0, st); });
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(lines_of(r.out), echo_lines(padded(program_, 70), release_, time[0], compiler_));
    // After the echo the unit is back at the first record, and a status that is still blank means
    // no error was reported.
    EXPECT_EQ(fio::position(unit), 1);
    EXPECT_EQ(st, blank70());
    har_test::close_har(unit);
  }
}

// The CREI block of text and unformatted sequential files: its layout, the
// echo, and the file left positioned at the data after the block.
TEST_F(CreationInfoTest, CreiBlocksOfSequentialFiles) {
  for (const bool formatted : {true, false}) {
    const char* ftype = formatted ? "formatted" : "unformatted";
    SCOPED_TRACE(ftype);
    const fio::file_form form = formatted ? fio::file_form::formatted : fio::file_form::unformatted;
    const std::string path = dir.file(std::string(ftype) + ".dat");
    const std::int32_t unit = open_plain(path, form, true);
    std::string st = blank70();
    // The kinds are spelled differently here from the ftype given to rcrepw below, to show that
    // capitals do not matter for these forms either.
    wrcref(unit, program_, formatted ? "FORMATTED" : "UnFormatted", st);
    if (formatted) {
      // This record stands for the caller's own data. Reading it straight after rcrepw proves that
      // exactly the block was passed over.
      ASSERT_EQ(fio::write_line(unit, "DATA"), 0);
    } else {
      ASSERT_EQ(fio::write_record(unit, bytes_of("DATA")), 0);
    }
    fio::close(unit);

    std::string time;
    reopen(unit, path, form, false);
    if (formatted) {
      EXPECT_EQ(test_support::file_lines(path),
                (std::vector<std::string>{"CREI", padded(program_, 70), release_, "DATA"}));
    } else {
      std::vector<std::byte> rec;
      ASSERT_EQ(fio::read_record(unit, rec), 0);
      EXPECT_EQ(text_of(rec), "CREI");
      ASSERT_EQ(fio::read_record(unit, rec), 0);
      // The record is 4 blanks, the program in 70, the release in 70 and the time in 70, in all
      // 214 bytes. The time therefore starts at 4 + 70 + 70 = 144.
      ASSERT_EQ(rec.size(), 214U);
      const std::string second = text_of(rec);
      EXPECT_EQ(second.substr(0, 144), "    " + padded(program_, 70) + release_);
      time = second.substr(144);
      EXPECT_TRUE(std::regex_match(time, time_text)) << time;
    }

    // Neither pass begins at the top of an unformatted file: the first follows the two records
    // read above, the second follows "DATA". rcrepw has to find the block from wherever the unit
    // stands. With write false it skips the block without output.
    for (const bool write : {true, false}) {
      const run_result r = run_captured([&] { rcrepw(unit, ftype, write, 0, st); });
      EXPECT_FALSE(r.stopped);
      // A text file keeps no time: "created  by the program".
      EXPECT_EQ(lines_of(r.out), write ? echo_lines(padded(program_, 70), release_, time, "") : std::vector<std::string>{});
      if (write && formatted) {
        EXPECT_NE(r.out.find("This file was created  by the program"), std::string::npos);
      }
      std::string line;
      std::vector<std::byte> rec;
      if (formatted) {
        ASSERT_EQ(fio::read_line(unit, line), 0);
      } else {
        ASSERT_EQ(fio::read_record(unit, rec), 0);
        line = text_of(rec);
      }
      EXPECT_EQ(line, "DATA");
    }
    // tfilpb holds the four characters that open the second record of an unformatted block. They
    // are blank in a good block, and "FILL" in the damaged ones of a later test.
    EXPECT_EQ(krbas1::vars().tfilpb.view(), "    ");
    EXPECT_EQ(st, blank70());
    fio::close(unit);
  }
}

// The print form: comment lines at the top of the print file.
TEST_F(CreationInfoTest, PrintFormWritesCommentLines) {
  const std::string path = dir.file("print.txt");
  const std::int32_t unit = open_plain(path, fio::file_form::formatted, true);
  std::string st = blank70();
  wrcref(unit, "SHORTPROG", "print", st);
  fio::close(unit);
  const std::vector<std::string> lines = test_support::file_lines(path);
  // The message has five markers, one of them at its very end, and so makes six lines.
  ASSERT_EQ(lines.size(), 6U);
  const std::string lead = " ! This file was created ";
  ASSERT_TRUE(lines[1].starts_with(lead)) << lines[1];
  // The time is cut out of the line that was written: 15 is the length of " by the program", which
  // follows it.
  const std::string time = lines[1].substr(lead.size(), lines[1].size() - lead.size() - 15);
  EXPECT_TRUE(std::regex_match(time, time_text)) << time;
  const std::string message = R"(\\n ! This file was created )" + time + R"( by the program\\n !  SHORTPROG\\n )" +
                              R"(! which accesses some of the routines in the KORAMEL software release\\n !  )" +
                              trimmed(release_) + R"(\\n)";
  EXPECT_EQ(lines, shown(message, false));
}

// "head" and "headers" show that a kind must match as a whole, not by its beginning. The print
// form can be written but not read back, and has its own message.
TEST_F(CreationInfoTest, UnknownKindsStop) {
  const std::string path = dir.file("any.txt");
  const std::int32_t unit = open_plain(path, fio::file_form::formatted, true);
  struct Case {
    std::function<void(termination::status_ref)> call;
    std::string text;
    int status;
  };
  const Case cases[] = {
      {[&](termination::status_ref st) { wrcref(unit, "P", "head", st); }, "E-UNEXPECTED FILE TYPE", 4},
      {[&](termination::status_ref st) { wrcref(unit, "P", "headers", st); }, "E-UNEXPECTED FILE TYPE", 4},
      {[&](termination::status_ref st) { rcrepw(unit, "PRINT", true, 0, st); }, "E-Print file creation read error", 4},
      {[&](termination::status_ref st) { rcrepw(unit, "text", true, 0, st); }, "E-UNEXPECTED FILE TYPE text", 1},
  };
  for (const Case& c : cases) {
    // The case before ended in a stop, so each one starts from a reset run state.
    reset_run_state();
    std::string st = blank70();
    const run_result r = run_captured([&] { c.call(st); });
    EXPECT_TRUE(r.stopped) << c.text;
    EXPECT_EQ(r.status, c.status) << c.text;
    // The closing bracket is part of the search, so a longer message that merely begins with the
    // expected text doesn't pass.
    EXPECT_NE(r.out.find("(" + c.text + ")"), std::string::npos) << r.out;
  }
}

// Files without creation information: said so on request, left rewound.
TEST_F(CreationInfoTest, FilesWithoutCreationInformation) {
  struct Case {
    const char* ftype;
    std::vector<std::string> content;  // lines, or records
  };
  // "CREI" counts only as the first record, so finding it second is no creation information. The
  // other cases are first records shorter than or different from four matching characters, and
  // files with nothing in them.
  const Case cases[] = {
      {"formatted", {"1 2 3", "CREI"}},
      {"formatted", {"CRE", "x"}},
      {"formatted", {}},
      {"unformatted", {"ABCDEFGH", "CREI"}},
      {"unformatted", {"AB"}},
      {"unformatted", {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const bool formatted = std::string_view(c.ftype) == "formatted";
    const fio::file_form form = formatted ? fio::file_form::formatted : fio::file_form::unformatted;
    const std::string path = dir.file("none" + std::to_string(++n));
    const std::int32_t unit = open_plain(path, form, true);
    for (const std::string& l : c.content) {
      ASSERT_EQ(formatted ? fio::write_line(unit, l) : fio::write_record(unit, bytes_of(l)), 0);
    }
    // The unit stands at the end of what was written, or after the first record in the second
    // pass, so the rewinding is rcrepw's own work.
    for (const bool write : {true, false}) {
      std::string st = blank70();
      const run_result r = run_captured([&] { rcrepw(unit, c.ftype, write, 0, st); });
      EXPECT_FALSE(r.stopped);
      EXPECT_EQ(lines_of(r.out), write ? no_creation : std::vector<std::string>{}) << n;
      EXPECT_EQ(st, blank70());
      // Where no position is known it is taken as 1, and the check says nothing. The reading of
      // the first record below then carries the proof.
      EXPECT_EQ(fio::position(unit).value_or(1), 1) << n;
      if (!c.content.empty()) {
        std::string first;
        std::vector<std::byte> rec;
        if (formatted) {
          ASSERT_EQ(fio::read_line(unit, first), 0);
        } else {
          ASSERT_EQ(fio::read_record(unit, rec), 0);
          first = text_of(rec);
        }
        EXPECT_EQ(first, c.content.front()) << n;
      }
    }
    fio::close(unit);
  }

  // A Header Array file without XXCR.
  const std::string path = dir.file("plain.har");
  const std::int32_t unit = take_unit();
  har_test::open_har(unit, path, true);
  std::string st = blank70();
  // One ordinary header makes this a Header Array file with content, so what is tested is the
  // absence of XXCR and not an empty file.
  putcv(unit, "ABCD", "xy", 2, 1, 1, 1, 2, "one", st);
  har_test::close_har(unit);
  har_test::open_har(unit, path, false);
  const run_result r = run_captured([&] { rcrepw(unit, "header", true, 0, st); });
  EXPECT_EQ(lines_of(r.out), no_creation);
  EXPECT_EQ(fio::position(unit), 1);
}

// A CREI block that breaks off is a reading error that ends the run.
TEST_F(CreationInfoTest, BrokenCreiBlocksStop) {
  struct Case {
    const char* ftype;
    std::vector<std::string> content;
  };
  // In turn, the release line is absent, the second record is absent, and the second record is
  // there but has only 32 bytes, less than the 144 of the older form.
  const Case cases[] = {
      {"formatted", {"CREI", "program only"}},
      {"unformatted", {"CREI"}},
      {"unformatted", {"CREI", "    too short for the older form"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    reset_run_state();
    std::int32_t none = 0;
    std::string begin = blank70();
    // The order matters: the reset, then krunit with "begin", and only then open_plain, which
    // takes a new unit for this pass.
    krunit("begin", none, begin);
    const bool formatted = std::string_view(c.ftype) == "formatted";
    const std::string path = dir.file("broken" + std::to_string(++n));
    const std::int32_t unit = open_plain(path, formatted ? fio::file_form::formatted : fio::file_form::unformatted, true);
    for (const std::string& l : c.content) {
      ASSERT_EQ(formatted ? fio::write_line(unit, l) : fio::write_record(unit, bytes_of(l)), 0);
    }
    std::string st = blank70();
    // The echo is switched off, so the lines found below show that an error is reported even then.
    const run_result r = run_captured([&] { rcrepw(unit, c.ftype, false, 0, st); });
    EXPECT_TRUE(r.stopped) << n;
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.out);
    const int at = test_support::find_line(lines, "  **ERROR reading Creation Information from this file.");
    // This must come before the indexing below, where a negative position would turn into a huge
    // index. The IOSTAT number itself is left unchecked.
    ASSERT_GE(at, 1) << r.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], std::string("     (FILE TYPE IS '") + c.ftype + "'.)");
    EXPECT_TRUE(lines[static_cast<std::size_t>(at + 2)].starts_with("  (IOSTAT value is ")) << r.out;
    EXPECT_NE(r.out.find("E--ERROR READING CREATION INFORMATION"), std::string::npos);
  }
}

// The older second record of 144 bytes has no time; a block whose second
// record does not start with four blanks fails the internal check.
TEST_F(CreationInfoTest, OlderAndDamagedUnformattedBlocks) {
  const std::string path = dir.file("older.dat");
  const std::int32_t unit = open_plain(path, fio::file_form::unformatted, true);
  ASSERT_EQ(fio::write_record(unit, bytes_of("CREI")), 0);
  // 4 + 70 + 70 gives the 144 bytes of the older form. Time and compiler are both expected empty
  // in the echo.
  ASSERT_EQ(fio::write_record(unit, bytes_of("    " + padded("OLDPROG", 70) + padded("old release", 70))), 0);
  ASSERT_EQ(fio::write_record(unit, bytes_of("DATA")), 0);
  std::string st = blank70();
  const run_result r = run_captured([&] { rcrepw(unit, "unformatted", true, 0, st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(lines_of(r.out), echo_lines("OLDPROG", "old release", "", ""));
  std::vector<std::byte> rec;
  ASSERT_EQ(fio::read_record(unit, rec), 0);
  EXPECT_EQ(text_of(rec), "DATA");
  fio::close(unit);

  for (const std::size_t length : {144U, 214U}) {
    const std::string bad = dir.file("bad" + std::to_string(length));
    const std::int32_t u = open_plain(bad, fio::file_form::unformatted, true);
    ASSERT_EQ(fio::write_record(u, bytes_of("CREI")), 0);
    // Only the first four characters are wrong and both lengths are valid, so the stop comes from
    // the internal check. Its status is 4, where a reading error gives 1.
    ASSERT_EQ(fio::write_record(u, bytes_of("FILL" + std::string(length - 4, 'x'))), 0);
    const run_result d = run_captured([&] { rcrepw(u, "unformatted", false, 0, st); });
    EXPECT_TRUE(d.stopped) << length;
    EXPECT_EQ(d.status, 4);
    EXPECT_EQ(krbas1::vars().tfilpb.view(), "FILL");
  }
}

// An unformatted file whose first record is "XXCR" is a Header Array file:
// its creation headers are read; the unit stays a rewound sequential unit.
TEST_F(CreationInfoTest, HeaderArrayFileOpenedAsUnformatted) {
  const std::string path = header_file_with_creation("opened_plain.har");
  const std::int32_t unit = open_plain(path, fio::file_form::unformatted, false);
  std::string st = blank70();
  // The quiet call goes first, so the second call also shows that the unit can still be used after
  // the first one.
  const run_result quiet = run_captured([&] { rcrepw(unit, "unformatted", false, 0, st); });
  EXPECT_EQ(quiet.out, "");
  const run_result r = run_captured([&] { rcrepw(unit, "unformatted", true, 0, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  const std::vector<std::string> lines = lines_of(r.out);
  const std::vector<std::string> expected = echo_lines(padded(program_, 70), release_, "", compiler_);
  ASSERT_EQ(lines.size(), expected.size()) << r.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 1) continue;  // the line with the time
    EXPECT_EQ(lines[i], expected[i]);
  }
  EXPECT_NE(lines[1].find(" by the program"), std::string::npos);
  EXPECT_EQ(st, blank70());
  ASSERT_TRUE(fio::is_open(unit));
  // The headers have been read by now, yet the unit must still be open for sequential access and
  // give "XXCR" as its next record.
  EXPECT_EQ(fio::spec_of(unit)->access, fio::file_access::sequential);
  std::vector<std::byte> rec;
  ASSERT_EQ(fio::read_record(unit, rec), 0);
  EXPECT_EQ(text_of(rec), "XXCR");
  fio::close(unit);
}

// Time-and-date records in both kinds of file; only headers not beginning
// "XX" are echoed when written.
TEST_F(CreationInfoTest, TimeDateRecordsRoundTrip) {
  const std::string tmdate = padded("at 10:11:12 on 01-Feb-2024", 40);
  struct Case {
    const char* filtyp;
    const char* header;
    bool echoed;
  };
  // The header test ignores capitals, so "xxtt" is quiet too, and trailing blanks in the file type
  // are accepted. In a text file not even "DTXT" is echoed. Here "unformatted" means a Header
  // Array file.
  const Case cases[] = {{"unformatted", "XXTT", false}, {"unformatted", "xxtt", false},
                        {"unformatted", "DTXT", true},  {"formatted  ", "XXTT", false},
                        {"formatted", "DTXT", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filtyp) + c.header);
    const bool header_array = std::string_view(c.filtyp) == "unformatted";
    const std::string path = dir.file("tt" + std::to_string(++n));
    std::int32_t unit = 0;
    if (header_array) {
      unit = take_unit();
      har_test::open_har(unit, path, true);
    } else {
      unit = open_plain(path, fio::file_form::formatted, true);
      ASSERT_EQ(fio::write_line(unit, "first line"), 0);
    }
    std::string st = blank70();
    const run_result w = run_captured([&] { wrtmdt(unit, c.filtyp, tmdate, c.header, "Time of the tables", st); });
    EXPECT_FALSE(w.stopped);
    EXPECT_EQ(w.out.find(c.header) != std::string::npos, c.echoed) << w.out;
    EXPECT_TRUE(krbas1::vars().putcv_write_log_report);
    if (header_array) {
      har_test::close_har(unit);
      har_test::open_har(unit, path, false);
    } else {
      ASSERT_EQ(fio::write_line(unit, "last line"), 0);
      // The file is read by its path while the unit is still open, so the lines have to be on disk
      // first.
      ASSERT_EQ(fio::flush(unit), 0);
      EXPECT_EQ(test_support::file_lines(path),
                (std::vector<std::string>{"first line", c.header, tmdate, "last line"}));
    }
    bool found = false;
    fixed_text::text<40> read_back;
    fixed_text::text<30> lname;
    // The text file is standing after "last line" at this point, so the header can only be found
    // by a search from the top. A text file keeps no long name, hence the "?" expected below.
    rdtmdt(unit, c.filtyp, c.header, found, read_back, lname, st);
    EXPECT_TRUE(found);
    EXPECT_EQ(read_back.view(), tmdate);
    EXPECT_EQ(lname.trimmed(), header_array ? "Time of the tables" : "?");

    // A header that isn't there is no error: found is false, the status stays blank, and both
    // texts are filled to their full widths of 40 and 30.
    rdtmdt(unit, c.filtyp, "NOPE", found, read_back, lname, st);
    EXPECT_FALSE(found);
    EXPECT_EQ(read_back.view(), "??" + std::string(38, ' '));
    EXPECT_EQ(lname.view(), "?" + std::string(29, ' '));
    EXPECT_EQ(st, blank70());
    fio::close(unit);
  }
}

// The arguments that the time-and-date and history routines refuse, and a
// text file that ends right after the header's line.
TEST_F(CreationInfoTest, RefusedArguments) {
  const std::string path = dir.file("refused.txt");
  const std::int32_t unit = open_plain(path, fio::file_form::formatted, true);
  ASSERT_EQ(fio::write_line(unit, "XXTT"), 0);
  fixed_text::text<40> d40;
  fixed_text::text<39> d39;
  fixed_text::text<10> lname;
  bool found = false;
  std::string st = blank70();
  const run_result eof = run_captured([&] { rdtmdt(unit, "formatted", "XXTT", found, d40, lname, st); });
  EXPECT_TRUE(eof.stopped);
  EXPECT_NE(eof.status, 0);
  // The header's line was matched before the date line turned out to be absent, so found is
  // already true when the run stops.
  EXPECT_TRUE(found);

  const std::string t40(40, 't');
  struct Case {
    std::function<void(termination::status_ref)> call;
    std::string text;
    int status;
  };
  // Each call has one wrong argument. In the history case 2 strings of 50 do fill the 100
  // characters, so only the length 50 is refused. "FORMATTED" in capitals is refused here,
  // although wrcref accepts it.
  const Case cases[] = {
      {[&](termination::status_ref s) { wrtmdt(unit, "formatted", std::string(39, 't'), "XXTT", "", s); },
       "E-Unexpected TMDATE length", 4},
      {[&](termination::status_ref s) { wrtmdt(unit, "FORMATTED", t40, "XXTT", "", s); }, "E-Unexpected FILTYP", 4},
      {[&](termination::status_ref s) { rdtmdt(unit, "formatted", "XXTT", found, d39, lname, s); },
       "E-Unexpected TMDATE length", 4},
      {[&](termination::status_ref s) { rdtmdt(unit, "header", "XXTT", found, d40, lname, s); },
       "E-Unexpected FILTYP", 4},
      {[&](termination::status_ref s) { rdtmdt(unit, "formatted", std::string(80, 'h'), found, d40, lname, s); },
       "E-TEMPLN too short", 4},
      {[&](termination::status_ref s) { wrhist(unit, 2, std::string(100, 'h'), 50, 2, s); },
       "E-UNEXPECTED LENGTH OF HISTORY RECORDS", 1},
  };
  for (const Case& c : cases) {
    reset_run_state();
    std::int32_t none = 0;
    std::string begin = blank70();
    krunit("begin", none, begin);
    reopen(unit, path, fio::file_form::formatted, false);
    // Blanked again for each case, so the check of st below can't be met by the message of the
    // case before.
    st = blank70();
    const run_result r = run_captured([&] { c.call(st); });
    EXPECT_TRUE(r.stopped) << c.text;
    EXPECT_EQ(r.status, c.status) << c.text;
    EXPECT_NE(r.out.find("(" + c.text + ")"), std::string::npos) << r.out;
    EXPECT_EQ(fixed_text::trim_right(st), c.text);
  }
}

// The history header: nhist of the mmhist strings, with its long name, never
// echoed.
TEST_F(CreationInfoTest, HistoryHeader) {
  const std::string path = dir.file("hist.har");
  const std::int32_t unit = take_unit();
  har_test::open_har(unit, path, true);
  std::string hist;
  for (const char* line : {"first change", "second change", "third change", "unused", "unused"}) {
    hist += padded(line, 60);
  }
  std::string st = blank70();
  // hist holds 5 strings of 60, and 3 of them are to be written. strings_of has room for five, so
  // an "unused" one that got into the file would be seen.
  const run_result w = run_captured([&] { wrhist(unit, 5, hist, 60, 3, st); });
  EXPECT_FALSE(w.stopped);
  EXPECT_EQ(w.out, "");
  EXPECT_TRUE(krbas1::vars().putcv_write_log_report);
  har_test::close_har(unit);
  har_test::open_har(unit, path, false);
  std::string lname(40, ' ');
  EXPECT_EQ(strings_of(unit, "XXHS", 60, lname),
            (std::vector<std::string>{hist.substr(0, 60), hist.substr(60, 60), hist.substr(120, 60)}));
  EXPECT_EQ(lname, padded("HISTORY OF THIS HEADER ARRAY FILE", 40));
  har_test::close_har(unit);
}

// The write type decides: "ha" marks the unit; otherwise its mark stays.
TEST_F(CreationInfoTest, SetIsHaIfMaybeFollowsTheWriteType) {
  struct Case {
    const char* write_type;  // nullptr: no XXWT
    bool mark_before;
    bool mark_after;
  };
  const Case cases[] = {{"ha", false, true}, {"4b", false, false}, {"4b", true, true},
                        {nullptr, false, false}, {nullptr, true, true}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case writes its own file, with or without a write type, closes it, and opens it again
    // as plain unformatted before the mark is looked at.
    const std::string path = dir.file("wt" + std::to_string(++n));
    const std::int32_t writer = take_unit();
    std::string st = blank70();
    if (c.write_type && std::string_view(c.write_type) == "ha") {
      har_test::open_har(writer, path, true);
      fixed_text::text<2> wt = "ha";
      krflwt("wr", writer, wt, st);
      har_test::close_har(writer);
    } else {
      reopen(writer, path, fio::file_form::unformatted, true);
      ASSERT_EQ(fio::write_record(writer, bytes_of("ABCD")), 0);
      // Built record by record instead of through open_har, so that the write type can be
      // something other than "ha" or be left out altogether.
      wr1c1b(writer, 1, "xy", 2, 1, 1, 30000, "    ", st);
      if (c.write_type) {
        fixed_text::text<2> wt = c.write_type;
        krflwt("wr", writer, wt, st);
      }
      fio::close(writer);
    }
    const std::int32_t unit = open_plain(path, fio::file_form::unformatted, false);
    // The mark is set by hand after the open, so each case starts from a known value. The two
    // cases that stay true show that setishaifmaybe doesn't clear a mark.
    krbas1_procedures::setkrishafile(unit, c.mark_before, st);
    setishaifmaybe(unit, "whatever.sl4", st);
    // It starts as the opposite of what is expected, so the check would fail if getkrishafile
    // stored nothing.
    bool marked = !c.mark_after;
    krbas1_procedures::getkrishafile(unit, marked, st);
    EXPECT_EQ(marked, c.mark_after) << n;
    EXPECT_EQ(st, blank70());
    fio::close(unit);
  }
}

}  // namespace
