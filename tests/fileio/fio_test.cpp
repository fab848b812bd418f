#include "fileio/fio.h"
#include "fileio/fio_discard.h"
#include "fileio/fio_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;

std::vector<std::byte> bytes_of(std::string_view s) {
  std::vector<std::byte> b(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) b[i] = static_cast<std::byte>(s[i]);
  return b;
}

// n bytes of a pattern that repeats nowhere near a read's size (byte k is
// (k * step + k / drift) mod 256), so that a misplaced byte shows.
std::string patterned(std::size_t n, std::size_t step, std::size_t drift) {
  std::string content(n, '\0');
  for (std::size_t k = 0; k < n; ++k) content[k] = static_cast<char>((k * step + k / drift) % 256);
  return content;
}

std::string text_of(const std::vector<std::byte>& b) {
  std::string s(b.size(), '\0');
  for (std::size_t i = 0; i < b.size(); ++i) s[i] = static_cast<char>(b[i]);
  return s;
}

class FioTest : public test_support::reset_around_each {
 protected:
  std::string path(const std::string& name) const { return (dir / name).string(); }
  int open_as(int unit, const std::string& name, fio::file_status status, fio::file_access access,
              fio::file_form form, fio::file_action action = fio::file_action::readwrite,
              std::int64_t recl = 0) {
    fio::open_spec s;
    s.name = path(name);
    s.status = status;
    s.access = access;
    s.form = form;
    s.action = action;
    s.recl = recl;
    return fio::open(unit, s);
  }
  test_support::temp_dir tmp;
  fs::path dir = tmp.path();
};

using fio::file_access;
using fio::file_action;
using fio::file_form;
using fio::file_status;

TEST_F(FioTest, UnformattedRecordsAreFramedByLittleEndianLengths) {
  ASSERT_EQ(open_as(51, "r.bin", file_status::replace, file_access::sequential, file_form::unformatted), 0);
  const std::vector<std::string> records = {"abc", "", std::string("\x01\x02\x03\x04\x05")};
  for (const auto& r : records) ASSERT_EQ(fio::write_record(51, bytes_of(r)), 0);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("r.bin")), hex_fixture("fileio/records.hex"));

  // Reading the fixture gives the records back, then the end of file.
  put_file(path("f.bin"), hex_fixture("fileio/records.hex"));
  ASSERT_EQ(open_as(52, "f.bin", file_status::old, file_access::sequential, file_form::unformatted, file_action::read), 0);
  std::vector<std::byte> payload;
  for (const auto& r : records) {
    ASSERT_EQ(fio::read_record(52, payload), 0);
    EXPECT_EQ(text_of(payload), r);
  }
  EXPECT_EQ(fio::read_record(52, payload), fio::iostat_end);
  EXPECT_EQ(fio::last_message(52), "End of file");
  // skip_record moves over whole records.
  ASSERT_EQ(fio::rewind(52), 0);
  EXPECT_EQ(fio::last_message(52), "");
  ASSERT_EQ(fio::skip_record(52), 0);
  ASSERT_EQ(fio::skip_record(52), 0);
  ASSERT_EQ(fio::read_record(52, payload), 0);
  EXPECT_EQ(text_of(payload), records[2]);
  EXPECT_EQ(fio::skip_record(52), fio::iostat_end);
}

TEST_F(FioTest, BrokenRecordFramingIsAnError) {
  struct broken_case {
    const char* what;
    std::string bytes;
  };
  const std::vector<broken_case> cases = {
      {"trailing length differs", std::string("\x03\0\0\0abc\x04\0\0\0", 11)},
      {"payload cut short", std::string("\x08\0\0\0abc", 7)},
      {"leading length cut short", std::string("\x03\0", 2)},
      {"trailing length missing", std::string("\x03\0\0\0abc", 7)},
  };
  int unit = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(path("bad.bin"), c.bytes);
    ASSERT_EQ(open_as(unit, "bad.bin", file_status::old, file_access::sequential, file_form::unformatted, file_action::read), 0);
    std::vector<std::byte> payload;
    EXPECT_EQ(fio::read_record(unit, payload), fio::err_corrupt_file);
    EXPECT_NE(fio::last_message(unit).find("bad.bin"), std::string::npos);
    EXPECT_EQ(fio::skip_record(unit), fio::err_corrupt_file);
    ASSERT_EQ(fio::close(unit), 0);
    ++unit;
  }
}

TEST_F(FioTest, BackspaceReplacesTheLastRecord) {
  ASSERT_EQ(open_as(51, "u.bin", file_status::new_file, file_access::sequential, file_form::unformatted), 0);
  ASSERT_EQ(fio::write_record(51, bytes_of("AA")), 0);
  ASSERT_EQ(fio::write_record(51, bytes_of("BB")), 0);
  ASSERT_EQ(fio::backspace(51), 0);
  ASSERT_EQ(fio::write_record(51, bytes_of("CCC")), 0);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("u.bin")), hex_fixture("fileio/backspace_unformatted.hex"));

  ASSERT_EQ(open_as(52, "t.txt", file_status::new_file, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(52, "one"), 0);
  ASSERT_EQ(fio::write_line(52, "two"), 0);
  ASSERT_EQ(fio::backspace(52), 0);
  ASSERT_EQ(fio::write_line(52, "TWO"), 0);
  ASSERT_EQ(fio::close(52), 0);
  EXPECT_EQ(file_bytes(path("t.txt")), hex_fixture("fileio/backspace_formatted.hex"));
}

TEST_F(FioTest, BackspaceRereadsRecordsAndStepsBackOverTheEndOfFile) {
  for (file_form form : {file_form::formatted, file_form::unformatted}) {
    SCOPED_TRACE(form == file_form::formatted ? "formatted" : "unformatted");
    const int unit = form == file_form::formatted ? 51 : 52;
    const std::string name = form == file_form::formatted ? "b.txt" : "b.bin";
    ASSERT_EQ(open_as(unit, name, file_status::replace, file_access::sequential, form), 0);
    auto write = [&](const std::string& s) {
      return form == file_form::formatted ? fio::write_line(unit, s) : fio::write_record(unit, bytes_of(s));
    };
    auto read = [&](std::string& s) {
      if (form == file_form::formatted) return fio::read_line(unit, s);
      std::vector<std::byte> p;
      int r = fio::read_record(unit, p);
      s = text_of(p);
      return r;
    };
    for (const char* s : {"first", "second", "third"}) ASSERT_EQ(write(s), 0);
    ASSERT_EQ(fio::backspace(unit), 0);
    ASSERT_EQ(fio::backspace(unit), 0);
    std::string got;
    ASSERT_EQ(read(got), 0);
    EXPECT_EQ(got, "second");
    ASSERT_EQ(read(got), 0);
    EXPECT_EQ(got, "third");
    EXPECT_EQ(read(got), fio::iostat_end);
    // After the end of file one backspace leaves the unit after the last
    // record, so a write appends instead of replacing "third".
    ASSERT_EQ(fio::backspace(unit), 0);
    ASSERT_EQ(write("fourth"), 0);
    ASSERT_EQ(fio::rewind(unit), 0);
    std::vector<std::string> all;
    while (read(got) == 0) all.push_back(got);
    EXPECT_EQ(all, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    // At the start of the file a backspace does nothing.
    ASSERT_EQ(fio::rewind(unit), 0);
    ASSERT_EQ(fio::backspace(unit), 0);
    ASSERT_EQ(read(got), 0);
    EXPECT_EQ(got, "first");
  }
}

TEST_F(FioTest, DirectRecordsPastTheEnd) {
  ASSERT_EQ(open_as(51, "d.bin", file_status::new_file, file_access::direct, file_form::unformatted,
                    file_action::readwrite, 4), 0);
  ASSERT_EQ(fio::write_direct(51, 3, bytes_of("wxyz")), 0);
  EXPECT_EQ(fio::file_size(51), 12);
  std::vector<std::byte> rec(4);
  EXPECT_EQ(fio::read_direct(51, 4, rec), fio::err_bad_option);
  EXPECT_NE(fio::last_message(51).find("Non-existing record number 4"), std::string::npos);
  ASSERT_EQ(fio::read_direct(51, 1, rec), 0);
  EXPECT_EQ(text_of(rec), std::string(4, '\0'));
  EXPECT_EQ(fio::last_message(51), "");
  ASSERT_EQ(fio::read_direct(51, 3, rec), 0);
  EXPECT_EQ(text_of(rec), "wxyz");
  // A record longer than the record length and record number 0 are refused.
  EXPECT_EQ(fio::write_direct(51, 1, bytes_of("12345")), fio::err_record_length);
  EXPECT_EQ(fio::write_direct(51, 0, bytes_of("1234")), fio::err_bad_option);
  EXPECT_EQ(fio::rewind(51), fio::err_option_conflict);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("d.bin")), hex_fixture("fileio/direct_past_end.hex"));

  // Formatted records are padded with blanks; a short read takes the record's start.
  ASSERT_EQ(open_as(52, "df.txt", file_status::replace, file_access::direct, file_form::formatted,
                    file_action::readwrite, 6), 0);
  ASSERT_EQ(fio::write_direct(52, 2, bytes_of("uvwxyz")), 0);
  ASSERT_EQ(fio::write_direct(52, 1, bytes_of("ab")), 0);
  std::vector<std::byte> head(3);
  ASSERT_EQ(fio::read_direct(52, 2, head), 0);
  EXPECT_EQ(text_of(head), "uvw");
  ASSERT_EQ(fio::close(52), 0);
  EXPECT_EQ(file_bytes(path("df.txt")), hex_fixture("fileio/direct_formatted.hex"));

  // Opening for direct access needs a record length.
  EXPECT_EQ(open_as(53, "x.bin", file_status::replace, file_access::direct, file_form::unformatted), fio::err_missing_option);
  EXPECT_FALSE(fio::is_open(53));
}

TEST_F(FioTest, StreamWritesAtPositions) {
  ASSERT_EQ(open_as(51, "s.bin", file_status::replace, file_access::stream, file_form::unformatted), 0);
  ASSERT_EQ(fio::write_stream(51, 1, bytes_of("HELLO")), 0);
  ASSERT_EQ(fio::write_stream(51, 4, bytes_of("xy")), 0);
  ASSERT_EQ(fio::write_stream(51, 10, bytes_of("Z")), 0);
  EXPECT_EQ(fio::file_size(51), 10);
  EXPECT_EQ(fio::position(51), 11);
  // Reads see the buffered writes; a read reaching the end gives iostat_end.
  std::vector<std::byte> b(3);
  ASSERT_EQ(fio::read_stream(51, 3, b), 0);
  EXPECT_EQ(text_of(b), "Lxy");
  EXPECT_EQ(fio::read_stream(51, 9, b), fio::iostat_end);
  EXPECT_EQ(text_of(b).substr(0, 2), std::string("\0Z", 2));
  EXPECT_EQ(fio::read_stream(51, 0, b), fio::err_bad_option);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("s.bin")), hex_fixture("fileio/stream_positions.hex"));

  // Transfers at the current position go on from the last one.
  ASSERT_EQ(open_as(52, "s.bin", file_status::old, file_access::stream, file_form::unformatted, file_action::read), 0);
  std::vector<std::byte> two(2);
  ASSERT_EQ(fio::read_stream(52, 2, two), 0);
  ASSERT_EQ(fio::read_stream(52, two), 0);
  EXPECT_EQ(text_of(two), "xy");
  EXPECT_EQ(fio::write_stream(52, 1, bytes_of("no")), fio::err_bad_action);
  EXPECT_EQ(fio::last_message(52), "Cannot write to file opened for READ");
}

// A stream file carries framed records among bytes written at positions: a
// record goes at the end of the file, wherever a read left the unit; records
// read back in either access, byte for byte the same framing; the end of the
// file leaves no condition behind on a stream unit.
TEST_F(FioTest, RecordsOnAStreamUnit) {
  ASSERT_EQ(open_as(51, "r.bin", file_status::replace, file_access::stream, file_form::unformatted), 0);
  // A framed record of 3 bytes written by hand, then two by the record writer.
  const std::string framed = std::string("\x03\0\0\0", 4) + "abc" + std::string("\x03\0\0\0", 4);
  ASSERT_EQ(fio::write_stream(51, 1, bytes_of(framed)), 0);
  ASSERT_EQ(fio::write_record(51, bytes_of("NAME")), 0);
  ASSERT_EQ(fio::write_record(51, bytes_of("")), 0);
  EXPECT_EQ(fio::file_size(51), 11 + 12 + 8);
  // A read moves the unit back; the next record still goes at the end.
  ASSERT_EQ(fio::read_stream(51, 1, std::span<std::byte>()), 0);
  ASSERT_EQ(fio::write_record(51, bytes_of("xyz")), 0);
  EXPECT_EQ(fio::file_size(51), 11 + 12 + 8 + 11);
  ASSERT_EQ(fio::rewind(51), 0);
  std::vector<std::byte> p;
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_EQ(text_of(p), "abc");
  ASSERT_EQ(fio::skip_record(51), 0);
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_TRUE(p.empty());
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_EQ(text_of(p), "xyz");
  EXPECT_EQ(fio::read_record(51, p), fio::iostat_end);
  // No end-of-file condition: a read at a position still reads.
  ASSERT_EQ(fio::read_stream(51, 12, std::span<std::byte>()), 0);
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_EQ(text_of(p), "NAME");
  ASSERT_EQ(fio::close(51), 0);

  // The same bytes are an unformatted sequential file.
  ASSERT_EQ(open_as(52, "r.bin", file_status::old, file_access::sequential, file_form::unformatted, file_action::read),
            0);
  std::vector<std::string> got;
  while (fio::read_record(52, p) == 0) got.push_back(text_of(p));
  EXPECT_EQ(got, (std::vector<std::string>{"abc", "NAME", "", "xyz"}));
  ASSERT_EQ(fio::close(52), 0);

  // A record cut short is reported as such on a stream unit too.
  put_file(path("cut.bin"), std::string("\x08\0\0\0abc", 7));
  ASSERT_EQ(open_as(53, "cut.bin", file_status::old, file_access::stream, file_form::unformatted, file_action::read), 0);
  EXPECT_EQ(fio::read_record(53, p), fio::err_corrupt_file);
  EXPECT_EQ(fio::skip_record(53), fio::err_corrupt_file);
}

TEST_F(FioTest, CrLfLinesAndALastLineWithoutNewline) {
  put_file(path("w.txt"), hex_fixture("fileio/crlf_lines.hex"));
  ASSERT_EQ(open_as(51, "w.txt", file_status::old, file_access::sequential, file_form::formatted, file_action::read), 0);
  std::vector<std::string> lines;
  std::string line;
  int r;
  while ((r = fio::read_line(51, line)) == 0) lines.push_back(line);
  EXPECT_EQ(r, fio::iostat_end);
  EXPECT_EQ(lines, (std::vector<std::string>{"alpha", "beta", "", "gamma"}));
  EXPECT_EQ(fio::read_line(51, line), fio::iostat_end);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("w.txt")), hex_fixture("fileio/crlf_lines.hex"));  // reading changed nothing

  // Appending to a file whose last line has no newline starts a new line.
  fio::open_spec s;
  s.name = path("w.txt");
  s.status = file_status::old;
  s.append = true;
  ASSERT_EQ(fio::open(52, s), 0);
  ASSERT_EQ(fio::write_line(52, "delta"), 0);
  ASSERT_EQ(fio::close(52), 0);
  EXPECT_EQ(file_bytes(path("w.txt")), hex_fixture("fileio/crlf_lines.hex") + "\ndelta\n");

  // The same for a unit that may only write, and no extra newline after a complete line.
  put_file(path("v.txt"), "no newline");
  s.name = path("v.txt");
  s.action = file_action::write;
  for (const char* line : {"one", "two"}) {
    ASSERT_EQ(fio::open(53, s), 0);
    ASSERT_EQ(fio::write_line(53, line), 0);
    ASSERT_EQ(fio::close(53), 0);
  }
  EXPECT_EQ(file_bytes(path("v.txt")), "no newline\none\ntwo\n");
}

TEST_F(FioTest, SequentialWriteCutsOffTheRestAndEndFileTruncates) {
  ASSERT_EQ(open_as(51, "t.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  for (const char* s : {"a", "b", "c"}) ASSERT_EQ(fio::write_line(51, s), 0);
  ASSERT_EQ(fio::rewind(51), 0);
  std::string line;
  ASSERT_EQ(fio::read_line(51, line), 0);
  ASSERT_EQ(fio::write_line(51, "X"), 0);
  EXPECT_EQ(fio::file_size(51), 4);
  ASSERT_EQ(fio::rewind(51), 0);
  ASSERT_EQ(fio::skip_record(51), 0);
  ASSERT_EQ(fio::end_file(51), 0);
  EXPECT_EQ(fio::read_line(51, line), fio::iostat_end);
  ASSERT_EQ(fio::seek_end(51), 0);
  ASSERT_EQ(fio::write_line(51, "e"), 0);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("t.txt")), "a\ne\n");
}

TEST_F(FioTest, OpenStatuses) {
  put_file(path("have.txt"), "old contents\n");
  struct status_case {
    const char* what;
    std::string name;
    file_status status;
    int expected;
    bool exists_after;
    std::string contents_after;
  };
  const std::vector<status_case> cases = {
      {"old, existing", "have.txt", file_status::old, 0, true, "old contents\n"},
      {"old, missing", "none.txt", file_status::old, ENOENT, false, ""},
      {"new, missing", "made.txt", file_status::new_file, 0, true, ""},
      {"new, existing", "have.txt", file_status::new_file, EEXIST, true, "old contents\n"},
      {"unknown, missing", "made2.txt", file_status::unknown, 0, true, ""},
      {"unknown, existing", "have.txt", file_status::unknown, 0, true, "old contents\n"},
      {"replace, existing", "have.txt", file_status::replace, 0, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open_as(70, c.name, c.status, file_access::sequential, file_form::formatted), c.expected);
    EXPECT_EQ(fio::is_open(70), c.expected == 0);
    if (c.expected != 0) {
      EXPECT_NE(fio::last_message(70).find("Cannot open file '" + path(c.name) + "': "), std::string::npos);
      EXPECT_EQ(fio::message_of(c.expected), std::error_code(c.expected, std::generic_category()).message());
    }
    ASSERT_EQ(fio::close(70), 0);
    EXPECT_EQ(fio::exists(path(c.name)), c.exists_after);
    if (c.exists_after) {
      EXPECT_EQ(file_bytes(path(c.name)), c.contents_after);
    }
  }
  // A directory is not a file.
  EXPECT_EQ(open_as(71, "", file_status::old, file_access::sequential, file_form::formatted), EISDIR);
  EXPECT_FALSE(fio::exists(dir.string()));
}

TEST_F(FioTest, ReplacingKeepsTheOldFileUntilTheNewOneIsClosed) {
  put_file(path("out.txt"), "old contents\n");
  ASSERT_EQ(open_as(51, "out.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "new line"), 0);
  // Until the close the old file is whole, and the unit answers to its name.
  EXPECT_EQ(file_bytes(path("out.txt")), "old contents\n");
  EXPECT_EQ(fio::unit_of(path("out.txt")), 51);
  ASSERT_EQ(fio::rewind(51), 0);
  std::string line;
  ASSERT_EQ(fio::read_line(51, line), 0);
  EXPECT_EQ(line, "new line");
  // Another unit may not write it meanwhile.
  EXPECT_EQ(open_as(52, "out.txt", file_status::replace, file_access::sequential, file_form::formatted),
            fio::err_already_open);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("out.txt")), "new line\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"out.txt"}) << "no temporary file left";
  EXPECT_EQ(fs::status(path("out.txt")).permissions() & fs::perms::owner_write, fs::perms::owner_write);

  // A trial write that is discarded leaves the old file as it was.
  ASSERT_EQ(open_as(51, "out.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "never kept"), 0);
  ASSERT_EQ(fio::discard(51), 0);
  EXPECT_EQ(file_bytes(path("out.txt")), "new line\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // An explicit flush gives the new file its name at once.
  ASSERT_EQ(open_as(51, "out.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "flushed"), 0);
  ASSERT_EQ(fio::flush(51), 0);
  EXPECT_EQ(file_bytes(path("out.txt")), "flushed\n");
  // Deleting at the close removes the file, old contents and all.
  ASSERT_EQ(fio::close(51, true), 0);
  EXPECT_FALSE(fs::exists(path("out.txt")));
  ASSERT_EQ(open_as(51, "out.txt", file_status::new_file, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::close(51), 0);
  ASSERT_EQ(open_as(51, "out.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::close(51, true), 0);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FioTest, ReplacedFileTakesItsNameWhateverBecameOfTheOldOne) {
  // A second link to the old file keeps the old contents; the name gets the
  // new ones, and no temporary is left.
  put_file(path("a.txt"), "old\n");
  fs::create_hard_link(path("a.txt"), path("link.txt"));
  ASSERT_EQ(open_as(51, "a.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "new"), 0);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("a.txt")), "new\n");
  EXPECT_EQ(file_bytes(path("link.txt")), "old\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  // The old file removed while the unit is open: the new one still takes the name.
  ASSERT_EQ(open_as(51, "a.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "newer"), 0);
  fs::remove(path("a.txt"));
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("a.txt")), "newer\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(FioTest, ReplacingNeverRemovesWhatIsNotARegularFile) {
  // A pipe: written as it is (its reader takes the lines, and meets the end
  // only when the unit is closed), and never deleted.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  auto reader = std::async(std::launch::async, [p = path("pipe")] {
    std::ifstream in(p);
    std::string all, line;
    while (std::getline(in, line)) all += line + "\n";
    return all;
  });
  ASSERT_EQ(open_as(51, "pipe", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "through the pipe"), 0);
  ASSERT_EQ(fio::flush(51), 0);
  ASSERT_EQ(fio::write_line(51, "and more"), 0);
  ASSERT_EQ(fio::close(51, true), 0);  // even a deleting close leaves it
  EXPECT_EQ(reader.get(), "through the pipe\nand more\n");
  EXPECT_TRUE(fs::is_fifo(path("pipe")));

  // Where writing a pipe makes no sense, and for a directory: refused.
  EXPECT_EQ(open_as(53, "pipe", file_status::replace, file_access::direct, file_form::unformatted,
                    file_action::readwrite, 8),
            fio::err_not_regular);
  EXPECT_NE(fio::last_message(53).find("Cannot open file '" + path("pipe") + "': Not a regular file"),
            std::string::npos)
      << fio::last_message(53);
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  fs::create_directory(path("folder"));
  EXPECT_EQ(open_as(54, "folder", file_status::replace, file_access::sequential, file_form::formatted), EISDIR);
  EXPECT_TRUE(fs::is_directory(path("folder")));

  // A device: /dev/null takes a LOG as it is.
  fio::open_spec null_log;
  null_log.name = "/dev/null";
  null_log.status = file_status::replace;
  ASSERT_EQ(fio::open(55, null_log), 0);
  ASSERT_EQ(fio::write_line(55, "discarded"), 0);
  ASSERT_EQ(fio::close(55, true), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FioTest, ReadOnlyFileIsRefusedNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  put_file(path("ro.txt"), "keep me\n");
  fs::permissions(path("ro.txt"), fs::perms::owner_read);
  EXPECT_EQ(open_as(51, "ro.txt", file_status::replace, file_access::sequential, file_form::formatted), EACCES);
  EXPECT_EQ(file_bytes(path("ro.txt")), "keep me\n");
}

TEST_F(FioTest, LineReadsAreBounded) {
  put_file(path("lines.txt"), "12345\n123456\r\n1234567\n" + std::string(3000, 'x'));
  ASSERT_EQ(open_as(51, "lines.txt", file_status::old, file_access::sequential, file_form::formatted,
                    file_action::read),
            0);
  std::string line;
  ASSERT_EQ(fio::read_line(51, line, 6), 0);
  EXPECT_EQ(line, "12345");
  ASSERT_EQ(fio::read_line(51, line, 6), 0);  // the carriage return does not count
  EXPECT_EQ(line, "123456");
  EXPECT_EQ(fio::read_line(51, line, 6), fio::err_line_too_long);
  EXPECT_EQ(line, "");
  EXPECT_EQ(fio::last_message(51), "Line longer than 6 characters in file '" + path("lines.txt") + "'");
  // The unit stays at the start of the long line: a wider reader takes it.
  ASSERT_EQ(fio::read_line(51, line, 7), 0);
  EXPECT_EQ(line, "1234567");
  // A last line without a newline is bounded too.
  EXPECT_EQ(fio::read_line(51, line, 2999), fio::err_line_too_long);
  ASSERT_EQ(fio::read_line(51, line, 3000), 0);
  EXPECT_EQ(line.size(), 3000u);
  EXPECT_EQ(fio::read_line(51, line, 3000), fio::iostat_end);
}

TEST_F(FioTest, EndlessLineEndsAtTheBound) {
  fio::open_spec zero;
  zero.name = "/dev/zero";
  zero.status = file_status::old;
  zero.action = file_action::read;
  ASSERT_EQ(fio::open(51, zero), 0);
  std::string line;
  EXPECT_EQ(fio::read_line(51, line, 4096), fio::err_line_too_long);
  EXPECT_EQ(fio::skip_record(51), fio::err_line_too_long);
  EXPECT_LE(line.capacity(), std::size_t{1} << 16);
}

TEST_F(FioTest, ScratchFilesLeaveNothingBehind) {
  fio::open_spec s;
  s.status = file_status::scratch;
  s.form = file_form::unformatted;
  ASSERT_EQ(fio::open(51, s), 0);
  EXPECT_EQ(fio::name_of(51), std::nullopt);
  std::string kept = "left from before";
  EXPECT_FALSE(fio::name_into(51, kept));
  EXPECT_EQ(kept, "");
  ASSERT_EQ(fio::write_record(51, bytes_of("tmp")), 0);
  ASSERT_EQ(fio::rewind(51), 0);
  std::vector<std::byte> p;
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_EQ(text_of(p), "tmp");
  ASSERT_EQ(fio::close(51), 0);
}

TEST_F(FioTest, ActionsAndOperationsThatDoNotFitTheUnit) {
  put_file(path("r.txt"), "line\n");
  ASSERT_EQ(open_as(51, "r.txt", file_status::old, file_access::sequential, file_form::formatted, file_action::read), 0);
  ASSERT_EQ(open_as(52, "w.txt", file_status::replace, file_access::sequential, file_form::formatted, file_action::write), 0);
  std::string line;
  std::vector<std::byte> p;
  struct op_case {
    const char* what;
    int result;
    int expected;
  };
  const std::vector<op_case> cases = {
      {"write on read-only", fio::write_line(51, "x"), fio::err_bad_action},
      {"read on write-only", fio::read_line(52, line), fio::err_bad_action},
      {"unformatted read of a formatted file", fio::read_record(51, p), fio::err_option_conflict},
      {"stream write on a sequential file", fio::write_stream(52, 1, bytes_of("x")), fio::err_option_conflict},
      {"direct read on a sequential file", fio::read_direct(51, 1, p), fio::err_option_conflict},
      {"read of a unit that is not open", fio::read_line(99, line), fio::err_bad_unit},
      {"rewind of a unit that is not open", fio::rewind(99), fio::err_bad_unit},
      {"backspace of a unit that is not open", fio::backspace(99), fio::err_bad_unit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
    EXPECT_FALSE(fio::message_of(c.expected).empty());
  }
  EXPECT_EQ(fio::last_message(99), "Unit 99 is not connected");
  // The message belongs to the failing operation: a later success clears it,
  // a later failure replaces it.
  EXPECT_EQ(fio::last_message(51), "Direct-access read not allowed on unit 51 (wrong access or form)");
  ASSERT_EQ(fio::read_line(51, line), 0);
  EXPECT_EQ(fio::last_message(51), "");
  EXPECT_EQ(fio::read_line(51, line), fio::iostat_end);
  EXPECT_EQ(fio::last_message(51), "End of file");
  // Closing or flushing a unit that is not open does nothing.
  EXPECT_EQ(fio::close(99), 0);
  EXPECT_EQ(fio::flush(99), 0);
  EXPECT_EQ(fio::last_message(99), "");
}

TEST_F(FioTest, FormattedRecordLengthLimitsLines) {
  fio::open_spec s;
  s.name = path("l.txt");
  s.status = file_status::replace;
  s.recl = 5;
  ASSERT_EQ(fio::open(51, s), 0);
  EXPECT_EQ(fio::write_line(51, "12345"), 0);
  EXPECT_EQ(fio::write_line(51, "123456"), fio::err_record_length);
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_EQ(file_bytes(path("l.txt")), "12345\n");
}

TEST_F(FioTest, InquireByNameUnderAnotherSpelling) {
  fs::create_directory(dir / "sub");
  ASSERT_EQ(open_as(51, "sub/x.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  fs::create_symlink(dir / "sub", dir / "link");
  const std::vector<std::string> spellings = {
      path("sub/x.txt"), path("sub/./x.txt"), path("sub/../sub/x.txt"), path("link/x.txt"), path("sub//x.txt")};
  for (const auto& name : spellings) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fio::unit_of(name), 51);
    EXPECT_TRUE(fio::exists(name));
  }
  EXPECT_EQ(fio::unit_of(path("sub/y.txt")), std::nullopt);
  EXPECT_EQ(fio::name_of(51), path("sub/x.txt"));
  std::string kept = "a longer text left from before, wider than the name";
  EXPECT_TRUE(fio::name_into(51, kept));
  EXPECT_EQ(kept, path("sub/x.txt"));
  EXPECT_FALSE(fio::name_into(52, kept));  // not open
  EXPECT_EQ(kept, "");
  ASSERT_TRUE(fio::spec_of(51).has_value());
  EXPECT_EQ(fio::spec_of(51)->access, file_access::sequential);
  EXPECT_EQ(fio::spec_of(52), std::nullopt);

  // A relative spelling from the current directory names the same file.
  {
    const test_support::current_dir in_dir(dir);
    EXPECT_EQ(fio::unit_of("sub/x.txt"), 51);
    EXPECT_EQ(fio::unit_of("./link/../sub/x.txt"), 51);
  }

  // The same file cannot be opened for writing on a second unit; two
  // read-only connections are allowed.
  fio::open_spec s;
  s.name = path("link/x.txt");
  s.status = file_status::old;
  EXPECT_EQ(fio::open(52, s), fio::err_already_open);
  EXPECT_NE(fio::last_message(52).find("(51)"), std::string::npos);
  ASSERT_EQ(fio::close(51), 0);
  s.action = file_action::read;
  ASSERT_EQ(fio::open(52, s), 0);
  ASSERT_EQ(fio::open(53, s), 0);
  EXPECT_EQ(fio::unit_of(path("sub/x.txt")), 52);
  // Closing with delete removes the file.
  ASSERT_EQ(fio::close(53), 0);
  ASSERT_EQ(fio::close(52, true), 0);
  EXPECT_FALSE(fio::exists(path("sub/x.txt")));
}

TEST_F(FioTest, ReopeningAUnitClosesTheFileItHad) {
  ASSERT_EQ(open_as(51, "a.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "kept"), 0);
  ASSERT_EQ(open_as(51, "b.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  EXPECT_EQ(file_bytes(path("a.txt")), "kept\n");
  EXPECT_EQ(fio::unit_of(path("a.txt")), std::nullopt);
  EXPECT_EQ(fio::unit_of(path("b.txt")), 51);
}

TEST_F(FioTest, ResetAndCloseAllFlushAndCloseEveryUnit) {
  ASSERT_EQ(open_as(51, "a.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(open_as(52, "b.bin", file_status::replace, file_access::stream, file_form::unformatted), 0);
  ASSERT_EQ(fio::write_line(51, "pending"), 0);
  ASSERT_EQ(fio::write_stream(52, 3, bytes_of("z")), 0);
  fio::close_all();
  EXPECT_FALSE(fio::is_open(51));
  EXPECT_FALSE(fio::is_open(52));
  EXPECT_EQ(file_bytes(path("a.txt")), "pending\n");
  EXPECT_EQ(file_bytes(path("b.bin")), std::string("\0\0z", 3));

  ASSERT_EQ(open_as(53, "c.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(53, "again"), 0);
  reset_run_state();
  EXPECT_FALSE(fio::is_open(53));
  EXPECT_EQ(file_bytes(path("c.txt")), "again\n");
}

TEST_F(FioTest, LargeFilesRoundTripThroughTheBuffers) {
  // Many records crossing buffer boundaries, and one record larger than a buffer.
  ASSERT_EQ(open_as(51, "big.bin", file_status::replace, file_access::sequential, file_form::unformatted), 0);
  std::vector<std::byte> big(1 << 20);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::byte>(i * 7 + 3);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(fio::write_record(51, bytes_of("record " + std::to_string(i))), 0);
  ASSERT_EQ(fio::write_record(51, big), 0);
  ASSERT_EQ(fio::write_record(51, bytes_of("last")), 0);
  ASSERT_EQ(fio::rewind(51), 0);
  std::vector<std::byte> p;
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(fio::read_record(51, p), 0);
    ASSERT_EQ(text_of(p), "record " + std::to_string(i));
  }
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_TRUE(p == big);
  ASSERT_EQ(fio::backspace(51), 0);
  ASSERT_EQ(fio::backspace(51), 0);
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_EQ(text_of(p), "record 4999");
  ASSERT_EQ(fio::skip_record(51), 0);
  ASSERT_EQ(fio::read_record(51, p), 0);
  EXPECT_EQ(text_of(p), "last");
  ASSERT_EQ(fio::close(51), 0);

  // A long formatted line and backspacing over it.
  ASSERT_EQ(open_as(52, "long.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  const std::string long_line(600000, 'q');
  ASSERT_EQ(fio::write_line(52, "head"), 0);
  ASSERT_EQ(fio::write_line(52, long_line), 0);
  ASSERT_EQ(fio::backspace(52), 0);
  std::string line;
  ASSERT_EQ(fio::read_line(52, line), 0);
  EXPECT_TRUE(line == long_line);
  ASSERT_EQ(fio::backspace(52), 0);
  ASSERT_EQ(fio::backspace(52), 0);
  ASSERT_EQ(fio::read_line(52, line), 0);
  EXPECT_EQ(line, "head");
}

}  // namespace

namespace {

// Operations on one unit after another, after a close, a reopening on the
// same number and a reset: each finds the file the unit has at that moment.
TEST_F(FioTest, EachOperationFindsTheFileTheUnitHasNow) {
  put_file(path("a.bin"), "AAAA");
  put_file(path("b.bin"), "BBBB");
  put_file(path("c.bin"), "CCCC");
  auto open_stream = [&](int unit, const std::string& name) {
    return open_as(unit, name, file_status::old, file_access::stream, file_form::unformatted, file_action::read);
  };
  auto first_byte = [](int unit) {
    std::vector<std::byte> one(1);
    const int status = fio::read_stream(unit, 1, one);
    return status == 0 ? static_cast<char>(one[0]) : '?';
  };
  ASSERT_EQ(open_stream(61, "a.bin"), 0);
  ASSERT_EQ(open_stream(62, "b.bin"), 0);
  EXPECT_EQ(first_byte(61), 'A');
  EXPECT_EQ(first_byte(62), 'B');
  EXPECT_EQ(first_byte(61), 'A');
  EXPECT_EQ(fio::file_size(61), 4);

  ASSERT_EQ(fio::close(61), 0);
  std::vector<std::byte> one(1);
  EXPECT_EQ(fio::read_stream(61, 1, one), fio::err_bad_unit);
  EXPECT_EQ(fio::last_message(61), "Unit 61 is not connected");
  EXPECT_EQ(fio::position(61), std::nullopt);
  EXPECT_EQ(fio::file_size(61), std::nullopt);
  EXPECT_EQ(first_byte(62), 'B');

  ASSERT_EQ(open_stream(61, "c.bin"), 0);
  EXPECT_EQ(first_byte(61), 'C');
  EXPECT_EQ(fio::last_message(61), "");
  ASSERT_EQ(open_stream(61, "a.bin"), 0);  // reopened while it was the last one used
  EXPECT_EQ(first_byte(61), 'A');

  reset_run_state();
  EXPECT_EQ(fio::read_stream(61, 1, one), fio::err_bad_unit);
  EXPECT_EQ(fio::file_size(62), std::nullopt);
}

}  // namespace

namespace {

// A stream read that jumps into a file and then goes on in small pieces
// crosses windows of growing size: every piece holds the file's bytes, and
// the piece that reaches past the end gives the bytes that are there.
TEST_F(FioTest, StreamReadsGoingOnAcrossGrowingWindows) {
  const std::string content = patterned(700000, 7, 251);
  put_file(path("big.bin"), content);
  ASSERT_EQ(open_as(61, "big.bin", file_status::old, file_access::stream, file_form::unformatted, file_action::read),
            0);
  for (std::size_t start : {std::size_t{0}, std::size_t{1000}, std::size_t{300001}}) {
    SCOPED_TRACE(start);
    std::vector<std::byte> piece(4093);
    std::size_t at = start;
    int status = 0;
    // The first read jumps (from the end of the last pass); the rest go on.
    while (status == 0) {
      status = fio::read_stream(61, static_cast<std::int64_t>(at) + 1, piece);
      const std::size_t got = std::min(piece.size(), content.size() - at);
      ASSERT_EQ(text_of(piece).substr(0, got), content.substr(at, got)) << at;
      at += got;
    }
    EXPECT_EQ(status, fio::iostat_end);
    EXPECT_EQ(at, content.size());
    EXPECT_EQ(fio::position(61), static_cast<std::int64_t>(content.size()) + 1);
  }
}

// A peek of a few bytes just past the buffered ones is the next step of a
// walk over records: it fills the buffer from there. Far or larger peeks read
// only their own bytes and leave the buffer. Either way the bytes (and the end
// of the file) are the file's.
// (The read buffer's windows are what this shows: the unit reads through it,
// not through a mapping.)
TEST_F(FioTest, PeeksJustPastTheBufferFillItFarPeeksDoNot) {
  fio::map_read_units(false);
  const std::string content = patterned(100000, 17, 83);
  put_file(path("w.bin"), content);
  ASSERT_EQ(open_as(61, "w.bin", file_status::old, file_access::stream, file_form::unformatted, file_action::read),
            0);
  struct row {
    const char* what;
    std::int64_t pos;
    std::size_t n;
    bool fills;  // the buffer then starts at pos
  };
  // Each row starts from a buffer of the first window: bytes 1 to 32768.
  const row rows[] = {
      {"right after the buffer", 32769, 4, true},
      {"a record further on", 32769 + 20000, 8, true},
      {"a window or more past it", 32769 + 32768, 4, false},
      {"more bytes than a length field", 32769 + 100, 100, false},
      {"before the buffer's end", 32000, 4, false},
  };
  std::vector<std::byte> head(4);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(fio::read_stream(61, 1, head), 0);
    std::vector<std::byte> got(r.n);
    ASSERT_EQ(fio::peek_stream(61, r.pos, got), 0);
    EXPECT_EQ(text_of(got), content.substr(static_cast<std::size_t>(r.pos - 1), r.n));
    EXPECT_EQ(fio::position(61), r.pos + static_cast<std::int64_t>(r.n));
    const std::byte* p = nullptr;
    ASSERT_EQ(fio::view_stream(61, r.pos, 1000, p), 0);
    EXPECT_EQ(p != nullptr, r.fills);
    ASSERT_EQ(fio::view_stream(61, 1, 4, p), 0);
    EXPECT_EQ(p != nullptr, !r.fills);
  }
  // A walk step that reaches past the end of the file gives what is there.
  ASSERT_EQ(fio::read_stream(61, 70001, head), 0);
  ASSERT_EQ(fio::read_stream(61, 60001, head), 0);
  std::vector<std::byte> tail(8);
  EXPECT_EQ(fio::peek_stream(61, 99997, tail), fio::iostat_end);
  EXPECT_EQ(text_of(tail).substr(0, 4), content.substr(99996));
  EXPECT_EQ(fio::position(61), 100001);
}

// A view into the read buffer is given only for bytes the buffer holds whole,
// moves the unit like a read, and is refused (nullptr, nothing moved) across
// the end of the buffer or while writes are pending.
TEST_F(FioTest, ViewStreamGivesOnlyBytesTheBufferHolds) {
  const std::string content = patterned(100000, 13, 97);
  put_file(path("v.bin"), content);
  ASSERT_EQ(open_as(61, "v.bin", file_status::old, file_access::stream, file_form::unformatted), 0);
  const std::byte* p = nullptr;
  // Nothing read yet: the buffer holds nothing.
  EXPECT_EQ(fio::view_stream(61, 1, 4, p), 0);
  EXPECT_EQ(p, nullptr);
  std::vector<std::byte> head(4);
  ASSERT_EQ(fio::read_stream(61, 1, head), 0);
  EXPECT_EQ(fio::view_stream(61, 5, 1000, p), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 1000), content.substr(4, 1000));
  EXPECT_EQ(fio::position(61), 1005);
  // Bytes reaching past the first window (a jump fills 32 KiB) are not given.
  EXPECT_EQ(fio::view_stream(61, 30001, 5000, p), 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(fio::position(61), 1005);
  // A pending write may change the bytes: no view until it is handed over.
  ASSERT_EQ(fio::write_stream(61, 2001, std::as_bytes(std::span("zz", 2))), 0);
  EXPECT_EQ(fio::view_stream(61, 5, 10, p), 0);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(fio::read_stream(61, 1, head), 0);
  EXPECT_EQ(fio::view_stream(61, 2001, 2, p), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 2), "zz");
  // The checks of a read stay.
  EXPECT_EQ(fio::view_stream(61, 0, 1, p), fio::err_bad_option);
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(fio::view_stream(62, 1, 1, p), 0);
  EXPECT_EQ(p, nullptr);
}

// A framed record is given only when the read buffer holds all of it, length
// fields included, and its length is not negative; the unit is then left
// after it. Otherwise nothing is given and nothing moves. The trailing length
// is the caller's to check.
TEST_F(FioTest, ViewFramedGivesOnlyWholeRecordsTheBufferHolds) {
  auto le = [](std::int32_t v) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
  };
  std::string big(40000, '\0');
  for (std::size_t k = 0; k < big.size(); ++k) big[k] = static_cast<char>((k * 7 + k / 31) % 256);
  const std::string content = le(10) + "abcdefghij" + le(10) +  // at 1
                              le(3) + "xyz" + le(4) +            // at 19: trailing length disagrees
                              le(-5) + std::string(8, 'n') +     // at 30: a negative length
                              le(40000) + big + le(40000) +      // at 42: reaches past the first fill
                              le(100) + std::string(50, 'c');    // at 40050: cut by the end of the file
  put_file(path("f.bin"), content);
  ASSERT_EQ(open_as(61, "f.bin", file_status::old, file_access::stream, file_form::unformatted), 0);
  std::int32_t length = -1;
  const std::byte* p = nullptr;
  // Nothing read yet: the buffer holds nothing.
  EXPECT_EQ(fio::view_framed(61, 1, length, p), 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(fio::position(61), 1);
  std::vector<std::byte> head(4);
  ASSERT_EQ(fio::read_stream(61, 1, head), 0);  // the first window from byte 1 on
  struct Case {
    std::int64_t pos;
    bool given;
    std::int32_t length;
    std::string payload;
    std::int32_t trailing;
  };
  const std::vector<Case> cases = {
      {1, true, 10, "abcdefghij", 10},
      {19, true, 3, "xyz", 4},
      {30, false, 0, "", 0},
      {42, false, 0, "", 0},
      {40050, false, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    ASSERT_EQ(fio::read_stream(61, 1, head), 0);  // the unit back at byte 5, the window kept
    EXPECT_EQ(fio::view_framed(61, c.pos, length, p), 0);
    if (c.given) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(length, c.length);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), c.payload.size()), c.payload);
      std::int32_t trailing = 0;
      std::memcpy(&trailing, p + length, 4);
      EXPECT_EQ(trailing, c.trailing);
      EXPECT_EQ(fio::position(61), c.pos + 8 + c.length);
    } else {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(fio::position(61), 5);
    }
  }
  // The big record once the buffer holds it whole (a read elsewhere first,
  // then its extent announced and its length field read).
  std::vector<std::byte> field(4);
  ASSERT_EQ(fio::read_stream(61, 40050, field), 0);
  ASSERT_EQ(fio::expect_read(61, 42, 40008), 0);
  ASSERT_EQ(fio::read_stream(61, 42, field), 0);
  EXPECT_EQ(fio::view_framed(61, 42, length, p), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(length, 40000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), big.size()), big);
  EXPECT_EQ(fio::position(61), 42 + 8 + 40000);
  // A pending write may change the bytes: no view until it is handed over.
  ASSERT_EQ(fio::read_stream(61, 1, head), 0);
  ASSERT_EQ(fio::write_stream(61, 40200, std::as_bytes(std::span("zz", 2))), 0);
  EXPECT_EQ(fio::view_framed(61, 1, length, p), 0);
  EXPECT_EQ(p, nullptr);
  // The checks of a read stay.
  EXPECT_EQ(fio::view_framed(61, 0, length, p), fio::err_bad_option);
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(fio::view_framed(62, 1, length, p), 0);
  EXPECT_EQ(p, nullptr);
}

// An announced read fills the read buffer with the bytes it said it wants
// (a peek among them fills them too), and then goes on as any read: the
// bytes are the file's whatever the announcement said. What the buffer holds
// afterwards shows the size of the fill.
// (Through the read buffer, whose fills are what this shows, not a mapping.)
TEST_F(FioTest, AnnouncedReadsFillWhatTheyAnnounce) {
  fio::map_read_units(false);
  const std::string content = patterned(300000, 11, 89);
  put_file(path("a.bin"), content);
  ASSERT_EQ(open_as(61, "a.bin", file_status::old, file_access::stream, file_form::unformatted, file_action::read),
            0);
  struct span_at {
    std::int64_t pos;
    std::size_t n;
  };
  struct row {
    const char* what;
    std::vector<std::pair<std::int64_t, std::int64_t>> hints;  // expect_read calls in turn
    bool peek;            // the first access peeks, else reads
    span_at first;        // the first access
    span_at held;         // bytes the buffer holds afterwards (n 0: none checked)
    span_at not_held;     // bytes it does not hold whole
  };
  const std::vector<row> rows = {
      {"exact extent", {{5001, 6000}}, false, {5001, 4}, {5001, 6000}, {10997, 8}},
      {"peek inside it fills it", {{5001, 6000}}, true, {5101, 4}, {5001, 6000}, {10997, 8}},
      {"peek across its end reads directly", {{5001, 6000}}, true, {10999, 4}, {0, 0}, {5001, 1}},
      {"elsewhere: the usual window", {{9001, 6000}}, false, {5001, 4}, {5001, 32768}, {5001, 32769}},
      {"withdrawn", {{5001, 6000}, {0, 0}}, false, {5001, 4}, {5001, 32768}, {5001, 32769}},
      {"too small: refills go on", {{5001, 8}}, false, {5001, 20000}, {5009, 32768}, {5001, 8}},
      {"larger than the buffer", {{1, 1 << 20}}, false, {1, 4}, {1, 256 * 1024}, {1, 256 * 1024 + 1}},
      {"past the end of the file", {{290001, 50000}}, false, {290001, 4}, {290001, 10000}, {290001, 10001}},
  };
  std::vector<std::byte> far(1);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The buffer starts far from every row's bytes.
    ASSERT_EQ(fio::read_stream(61, 60001, far), 0);
    for (const auto& [pos, n] : r.hints) ASSERT_EQ(fio::expect_read(61, pos, n), 0);
    std::vector<std::byte> got(r.first.n);
    ASSERT_EQ(r.peek ? fio::peek_stream(61, r.first.pos, got) : fio::read_stream(61, r.first.pos, got), 0);
    EXPECT_EQ(text_of(got), content.substr(static_cast<std::size_t>(r.first.pos - 1), r.first.n));
    EXPECT_EQ(fio::position(61), r.first.pos + static_cast<std::int64_t>(r.first.n));
    const std::byte* p = nullptr;
    if (r.held.n > 0) {
      ASSERT_EQ(fio::view_stream(61, r.held.pos, r.held.n, p), 0);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), r.held.n),
                content.substr(static_cast<std::size_t>(r.held.pos - 1), r.held.n));
    }
    EXPECT_EQ(fio::view_stream(61, r.not_held.pos, r.not_held.n, p), 0);
    EXPECT_EQ(p, nullptr);
  }
  // A read past the end of an announced extent gives the file's bytes, up to its end.
  ASSERT_EQ(fio::expect_read(61, 295001, 100), 0);
  std::vector<std::byte> tail(6000);
  EXPECT_EQ(fio::read_stream(61, 295001, tail), fio::iostat_end);
  EXPECT_EQ(text_of(tail).substr(0, 5000), content.substr(295000));
  // A unit that is not open: refused, with no message of an operation.
  EXPECT_EQ(fio::expect_read(62, 1, 10), fio::err_bad_unit);
  EXPECT_EQ(fio::last_message(62), "");
}

}  // namespace

namespace {

// Bytes laid out in a unit's write buffer (stream_room) and committed give
// the file that write_stream of the same bytes gives: over the buffer's
// boundary (the buffered bytes written and the staged ones moved to the
// buffer's start), at a position that does not follow the buffered bytes, in
// a commit of a whole buffer's size, and when other writes and reads of the
// unit come between the staging and the commit.
TEST_F(FioTest, StagedBytesWriteAsWriteStreamWould) {
  constexpr std::size_t buffer = 256 * 1024;
  const std::string content = patterned(3 * buffer, 13, 1031);
  // One step: n bytes of the content at pos, in pieces staged one after
  // another (each piece asks for the room again, with the bytes staged so
  // far), then committed; or a plain write of other bytes, or a read, that
  // comes between two pieces.
  struct step {
    std::int64_t pos;
    std::size_t n;
    std::size_t pieces;
    enum { none, write_between, read_between } between;
  };
  struct scenario {
    std::string name;
    std::vector<step> steps;
  };
  const std::vector<scenario> scenarios = {
      {"small commits filling the buffer and crossing it",
       {{1, 100000, 3, step::none}, {100001, 100000, 1, step::none}, {200001, 70000, 7, step::none},
        {270001, 5, 1, step::none}}},
      {"a commit elsewhere than after the buffered bytes", {{1, 5000, 2, step::none}, {20001, 3000, 3, step::none},
                                                           {9, 10, 1, step::none}}},
      {"a commit of a whole buffer after buffered bytes", {{1, 777, 1, step::none}, {778, buffer, 4, step::none}}},
      {"a write between the pieces", {{1, 250000, 2, step::write_between}, {250001, 20000, 2, step::write_between}}},
      {"a read between the pieces", {{1, 30000, 3, step::read_between}, {30001, 240000, 2, step::read_between}}},
  };
  const std::string other = "between";
  auto slice = [&](std::int64_t pos, std::size_t n) {
    return std::as_bytes(std::span(content.data() + (pos - 1) % 1000 * 7, n));
  };
  for (const scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    ASSERT_EQ(open_as(61, "plain.bin", file_status::replace, file_access::stream, file_form::unformatted), 0);
    ASSERT_EQ(open_as(62, "staged.bin", file_status::replace, file_access::stream, file_form::unformatted), 0);
    std::int64_t other_pos = 2 * static_cast<std::int64_t>(buffer);
    for (const step& s : sc.steps) {
      const std::span<const std::byte> bytes = slice(s.pos, s.n);
      std::size_t staged = 0;
      for (std::size_t k = 0; k < s.pieces; ++k) {
        const std::size_t piece = k + 1 == s.pieces ? s.n - staged : s.n / s.pieces;
        std::byte* room = fio::stream_room(62, staged + piece);
        ASSERT_NE(room, nullptr);
        std::memcpy(room + staged, bytes.data() + staged, piece);
        staged += piece;
        if (k + 1 == s.pieces) break;
        if (s.between == step::write_between) {
          other_pos += 100;
          for (int u : {61, 62}) ASSERT_EQ(fio::write_stream(u, other_pos, bytes_of(other)), 0);
        } else if (s.between == step::read_between) {
          // The staged bytes are not in the file yet: both units read the same.
          std::vector<std::byte> plain_got(10), staged_got(10);
          EXPECT_EQ(fio::read_stream(62, 1, staged_got), fio::read_stream(61, 1, plain_got));
          EXPECT_EQ(text_of(staged_got), text_of(plain_got));
        }
      }
      ASSERT_EQ(fio::write_stream(61, s.pos, bytes), 0);
      ASSERT_EQ(fio::commit_stream(62, s.pos, s.n), 0);
      EXPECT_EQ(fio::position(62), fio::position(61));
      EXPECT_EQ(fio::file_size(62), fio::file_size(61));
    }
    ASSERT_EQ(fio::close(61), 0);
    ASSERT_EQ(fio::close(62), 0);
    const std::string plain = file_bytes(path("plain.bin"));
    EXPECT_GT(plain.size(), 0u);
    EXPECT_TRUE(file_bytes(path("staged.bin")) == plain);
  }
}

// A commit makes write_stream's checks with its statuses and messages, and
// gives the room up whatever its status; a commit of nothing only gives the
// room up. No room is given on a unit that is not open or beyond a buffer.
TEST_F(FioTest, CommittedBytesAreCheckedAsStreamWrites) {
  ASSERT_EQ(open_as(51, "s.bin", file_status::replace, file_access::stream, file_form::unformatted), 0);
  ASSERT_EQ(fio::close(51), 0);
  ASSERT_EQ(open_as(51, "s.bin", file_status::old, file_access::stream, file_form::unformatted, file_action::read), 0);
  ASSERT_EQ(open_as(52, "q.bin", file_status::replace, file_access::sequential, file_form::unformatted), 0);
  ASSERT_EQ(open_as(53, "t.bin", file_status::replace, file_access::stream, file_form::unformatted), 0);
  struct refusal {
    int unit;
    std::int64_t pos;
    int status;
    std::string message;
  };
  const std::vector<refusal> refusals = {
      {51, 1, fio::err_bad_action, "Cannot write to file opened for READ"},
      {52, 1, fio::err_option_conflict, "Stream write not allowed on unit 52 (wrong access or form)"},
      {53, 0, fio::err_bad_option, "Bad stream position 0"},
  };
  for (const refusal& r : refusals) {
    SCOPED_TRACE(r.unit);
    std::byte* room = fio::stream_room(r.unit, 3);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, "abc", 3);
    EXPECT_EQ(fio::commit_stream(r.unit, r.pos, 3), r.status);
    EXPECT_EQ(fio::last_message(r.unit), r.message);
  }
  // The refused bytes are gone: a write then goes where it is put, alone.
  ASSERT_EQ(fio::write_stream(53, 1, bytes_of("xy")), 0);
  std::memcpy(fio::stream_room(53, 2), "zz", 2);
  EXPECT_EQ(fio::commit_stream(53, 5, 0), 0);  // gives the room up, position as it was
  EXPECT_EQ(fio::position(53), 3);
  ASSERT_EQ(fio::write_stream(53, bytes_of("w")), 0);
  ASSERT_EQ(fio::close(53), 0);
  EXPECT_EQ(file_bytes(path("t.bin")), "xyw");

  EXPECT_EQ(fio::stream_room(54, 1), nullptr);
  EXPECT_EQ(fio::commit_stream(54, 1, 1), fio::err_bad_unit);
  EXPECT_EQ(fio::last_message(54), "Unit 54 is not connected");
  EXPECT_EQ(fio::stream_room(52, 256 * 1024 + 1), nullptr);
  EXPECT_NE(fio::stream_room(52, 256 * 1024), nullptr);
}

// The permission bits of a file (the link itself is followed).
unsigned mode_of(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 01000000;
}

TEST_F(FioTest, ReplacedFileKeepsItsPermissionBits) {
  // Whatever the process's umask, the new file has the old file's bits:
  // a private file stays private, a shared one stays shared.
  const mode_t saved = ::umask(0);
  ::umask(saved);
  for (const mode_t umask_now : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    ::umask(umask_now);
    for (const unsigned mode : {0600u, 0640u, 0604u, 0660u, 0644u, 0666u, 0700u, 0755u}) {
      SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode << " umask " << umask_now);
      const std::string name = path("kept.txt");
      put_file(name, "old\n");
      ASSERT_EQ(::chmod(name.c_str(), mode), 0);
      ASSERT_EQ(open_as(51, "kept.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
      ASSERT_EQ(fio::write_line(51, "new"), 0);
      ASSERT_EQ(fio::close(51), 0);
      EXPECT_EQ(file_bytes(name), "new\n");
      EXPECT_EQ(mode_of(name), mode);
    }
  }
  ::umask(saved);
}

TEST_F(FioTest, SymbolicLinkIsReplacedThroughToItsTarget) {
  fs::create_directory(path("real"));
  put_file(path("real/target.txt"), "old\n");
  ASSERT_EQ(::chmod(path("real/target.txt").c_str(), 0600), 0);
  fs::create_symlink("real/target.txt", path("link.txt"));
  // A run that stops half-way leaves the target as it was.
  ASSERT_EQ(open_as(51, "link.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "new"), 0);
  EXPECT_EQ(file_bytes(path("real/target.txt")), "old\n");
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(fs::read_symlink(path("link.txt")), fs::path("real/target.txt"));
  EXPECT_EQ(file_bytes(path("real/target.txt")), "new\n");
  EXPECT_EQ(mode_of(path("real/target.txt")), 0600u);
  // Nothing is left beside the link or the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(path("real")), fs::directory_iterator()), 1);
}

TEST_F(FioTest, FilesTheRunReadsAreNeverWrittenOver) {
  put_file(path("input.txt"), "input\n");
  fio::note_input(path("input.txt"));
  fs::create_symlink("input.txt", path("alias.txt"));
  struct attempt {
    const char* what;
    std::string name;
    file_status status;
    file_action action;
  };
  const std::vector<attempt> refused = {
      {"replace", "input.txt", file_status::replace, file_action::readwrite},
      {"replace, other spelling", "./input.txt", file_status::replace, file_action::write},
      {"replace through a link", "alias.txt", file_status::replace, file_action::readwrite},
      {"unknown, for writing", "input.txt", file_status::unknown, file_action::readwrite},
      {"new", "input.txt", file_status::new_file, file_action::readwrite},
  };
  for (const attempt& a : refused) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(open_as(51, a.name, a.status, file_access::sequential, file_form::formatted, a.action),
              fio::err_run_input);
    EXPECT_FALSE(fio::is_open(51));
    EXPECT_NE(fio::last_message(51).find("Cannot open file '" + path(a.name) + "': This run reads the file"),
              std::string::npos)
        << fio::last_message(51);
  }
  EXPECT_TRUE(fio::is_input(path("alias.txt")));
  EXPECT_FALSE(fio::is_input(path("other.txt")));
  // Reading it is what it is for.
  ASSERT_EQ(open_as(52, "input.txt", file_status::old, file_access::sequential, file_form::formatted,
                    file_action::read),
            0);
  ASSERT_EQ(fio::close(52), 0);
  EXPECT_EQ(file_bytes(path("input.txt")), "input\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

  // A file the run made itself is its own: read back, then written again.
  ASSERT_EQ(open_as(53, "work.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(53, "first"), 0);
  ASSERT_EQ(fio::close(53), 0);
  fio::note_input(path("work.txt"));
  EXPECT_FALSE(fio::is_input(path("work.txt")));
  ASSERT_EQ(open_as(53, "work.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(53, "second"), 0);
  ASSERT_EQ(fio::close(53), 0);
  EXPECT_EQ(file_bytes(path("work.txt")), "second\n");

  // A fresh run state knows no inputs.
  fio::reset();
  EXPECT_FALSE(fio::is_input(path("input.txt")));
}

// Lowers the process's file size limit for one test, so that writing past it
// fails (EFBIG) as a full disk would, and restores it at the end.
class file_size_limit {
 public:
  explicit file_size_limit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~file_size_limit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  file_size_limit(const file_size_limit&) = delete;
  file_size_limit& operator=(const file_size_limit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = SIG_DFL;
};

TEST_F(FioTest, FailedWritingLeavesNoFileCutShortAndKeepsItsError) {
  const std::string big(64 * 1024, 'x');
  put_file(path("old.txt"), "the old file\n");
  struct write_case {
    const char* what;
    const char* name;
    file_status status;
    bool existed;
  };
  for (const write_case& c : {write_case{"new file", "made.txt", file_status::new_file, false},
                              write_case{"replace, missing", "made2.txt", file_status::replace, false},
                              write_case{"replace, existing", "old.txt", file_status::replace, true}}) {
    SCOPED_TRACE(c.what);
    {
      file_size_limit limit(100 * 1024);
      ASSERT_EQ(open_as(51, c.name, c.status, file_access::sequential, file_form::formatted), 0);
      int err = 0;
      // The buffer of 256 KiB fills and is written: the file would pass the limit.
      for (int i = 0; i < 8 && err == 0; ++i) err = fio::write_line(51, big);
      if (err == 0) err = fio::flush(51);
      EXPECT_EQ(err, EFBIG);
      EXPECT_TRUE(fio::write_failed(51));
      EXPECT_NE(fio::last_message(51).find("Cannot write to file"), std::string::npos) << fio::last_message(51);
      // The error stays: a later flush or close gives it again, whatever
      // was written meanwhile.
      EXPECT_EQ(fio::flush(51), EFBIG);
      fio::write_line(51, "more");
      EXPECT_EQ(fio::close(51), EFBIG);
    }
    EXPECT_FALSE(fio::is_open(51));
    if (c.existed) {
      EXPECT_EQ(file_bytes(path(c.name)), "the old file\n");
    } else {
      EXPECT_FALSE(fs::exists(path(c.name)));
    }
  }
  // Nothing else is left: no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // A read that must first write the unit's buffered bytes fails as a write.
  {
    file_size_limit limit(1024);
    ASSERT_EQ(open_as(52, "stream.bin", file_status::new_file, file_access::stream, file_form::unformatted), 0);
    const std::vector<std::byte> bytes = bytes_of(std::string(4096, 'y'));
    ASSERT_EQ(fio::write_stream(52, 1, bytes), 0);  // buffered
    std::vector<std::byte> back(16);
    EXPECT_EQ(fio::read_stream(52, 1, back), EFBIG);
    EXPECT_TRUE(fio::write_failed(52));
    EXPECT_NE(fio::last_message(52).find("Cannot write to file"), std::string::npos) << fio::last_message(52);
    EXPECT_EQ(fio::close(52), EFBIG);
  }
  EXPECT_FALSE(fs::exists(path("stream.bin")));
  EXPECT_FALSE(fio::write_failed(52));
}

// An existing file written in place whose writing fails is cut back to its
// old length: when the writes only added to it, it holds what it held; when
// they changed a byte before its old end, the close says it is damaged.
TEST_F(FioTest, AFileWrittenInPlaceIsLeftAsItWasWhenItsWritingFails) {
  const std::string old(1000, 'a');
  struct write_case {
    const char* what;
    std::int64_t changed_at;  // 0: nothing changed before the old end
    std::string left;         // the file's contents after the close
  };
  for (const write_case& c : {write_case{"only added", 0, old},
                              write_case{"changed before its end", 11, old.substr(0, 10) + "ZZZ" + old.substr(13)}}) {
    SCOPED_TRACE(c.what);
    put_file(path("data.bin"), old);
    {
      file_size_limit limit(2048);
      ASSERT_EQ(open_as(51, "data.bin", file_status::old, file_access::stream, file_form::unformatted), 0);
      if (c.changed_at > 0) {
        ASSERT_EQ(fio::write_stream(51, c.changed_at, bytes_of("ZZZ")), 0);
      }
      // Past the limit: a part is written, then the write fails.
      ASSERT_EQ(fio::write_stream(51, 1001, bytes_of(std::string(4096, 'y'))), 0);
      EXPECT_EQ(fio::flush(51), EFBIG);
      EXPECT_EQ(fio::close(51), EFBIG);
      const bool damaged = fio::last_message(51).find("the file is damaged") != std::string::npos;
      EXPECT_EQ(damaged, c.changed_at > 0) << fio::last_message(51);
      EXPECT_NE(fio::last_message(51).find(path("data.bin")), std::string::npos) << fio::last_message(51);
    }
    EXPECT_EQ(file_bytes(path("data.bin")), c.left);
  }
  // A file only read, or written without a failure, keeps what was written.
  put_file(path("data.bin"), old);
  ASSERT_EQ(open_as(52, "data.bin", file_status::old, file_access::stream, file_form::unformatted), 0);
  ASSERT_EQ(fio::write_stream(52, 1001, bytes_of("tail")), 0);
  ASSERT_EQ(fio::close(52), 0);
  EXPECT_EQ(file_bytes(path("data.bin")), old + "tail");
}

// Whether the thread TID of this process sleeps in an open of a pipe: where
// the system names the place a thread sleeps at, one of a pipe's; where it
// does not, the open system call.
bool asleep_in_open(pid_t tid) {
  const std::string task = "/proc/self/task/" + std::to_string(tid) + "/";
  std::ifstream stat_file(task + "stat");
  const std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  const auto end = stat.rfind(')');
  if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'S') return false;
  std::ifstream wchan(task + "wchan");
  std::string where;
  wchan >> where;
  if (!where.empty() && where != "0") {
    return where.find("fifo") != std::string::npos || where.find("pipe") != std::string::npos ||
           where.find("partner") != std::string::npos;
  }
  std::ifstream syscall_file(task + "syscall");
  long call = -1;
  syscall_file >> call;
  return call == SYS_openat || call == SYS_open;
}

TEST_F(FioTest, PipesNeverMakeAnOpenWait) {
  // Neither end of the pipe is open anywhere: each open answers at once.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::atomic<pid_t> opener{0};
  auto opened = std::async(std::launch::async, [&] {
    opener = static_cast<pid_t>(::syscall(SYS_gettid));
    std::vector<int> got;
    got.push_back(open_as(51, "pipe", file_status::old, file_access::sequential, file_form::formatted,
                          file_action::read));
    got.push_back(open_as(52, "pipe", file_status::old, file_access::stream, file_form::unformatted,
                          file_action::read));
    got.push_back(open_as(53, "pipe", file_status::replace, file_access::sequential, file_form::formatted));
    return got;
  });
  // The opens answered, or one sleeps in the pipe's open, however long a
  // busy machine makes either; then the pipe is opened at both ends here,
  // which lets that open go, and the test fails.
  while (opened.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    if (opener != 0 && asleep_in_open(opener)) {
      const int both = ::open(path("pipe").c_str(), O_RDWR);
      opened.wait();
      if (both >= 0) ::close(both);
      FAIL() << "an open waits on the pipe";
    }
  }
  const std::vector<int> got = opened.get();
  EXPECT_EQ(got, (std::vector<int>{fio::err_not_regular, fio::err_not_regular, ENXIO}));
  EXPECT_NE(fio::last_message(51).find("Cannot open file '" + path("pipe") + "': Not a regular file"),
            std::string::npos)
      << fio::last_message(51);
  EXPECT_NE(fio::last_message(53).find("no program reads from this pipe"), std::string::npos)
      << fio::last_message(53);
  for (int u : {51, 52, 53}) EXPECT_FALSE(fio::is_open(u));
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
}

}  // namespace

namespace {

// The names in a folder, sorted, hidden ones too.
std::vector<std::string> names_in(const fs::path& d) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The run's journal: every way a unit changes the files of a folder (a file
// replaced, made, written in place, deleted; replaced twice; a copy made by
// other means), then undone: the folder is as before, byte for byte; or
// committed: the run's files stay and nothing else is left. Until the end
// the names hold the earlier files, byte for byte, and no new file stands
// under its name (what a kill at that moment leaves), while every open and
// inquiry by name reaches the run's new contents. A report of the run stays
// after the undo, and a dangling link is never followed.
TEST_F(FioTest, TheJournalUndoesOrCommitsEveryChangeOfTheRun) {
  for (const bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo" : "commit");
    fs::remove_all(dir);
    fs::create_directory(dir);
    put_file(path("replaced.txt"), "old replaced\n");
    put_file(path("twice.txt"), "old twice\n");
    put_file(path("inplace.txt"), "old in place\n");
    put_file(path("deleted.txt"), "old deleted\n");
    put_file(path("copied.txt"), "old copied\n");
    put_file(path("log.txt"), "old log\n");
    const auto before = names_in(dir);
    fio::begin_run();
    auto write = [&](int unit, const char* name, file_status status, const char* line) {
      ASSERT_EQ(open_as(unit, name, status, file_access::sequential, file_form::formatted), 0);
      ASSERT_EQ(fio::seek_end(unit), 0);
      ASSERT_EQ(fio::write_line(unit, line), 0);
    };
    write(51, "replaced.txt", file_status::replace, "new");
    ASSERT_EQ(fio::close(51), 0);
    // Opened again by its name, the file is the run's.
    ASSERT_EQ(open_as(51, "replaced.txt", file_status::old, file_access::sequential, file_form::formatted), 0);
    std::string line;
    ASSERT_EQ(fio::read_line(51, line), 0);
    EXPECT_EQ(line, "new");
    ASSERT_EQ(fio::close(51), 0);
    EXPECT_EQ(file_bytes(fio::path_now(path("replaced.txt"))), "new\n");
    write(52, "made.txt", file_status::replace, "made");
    ASSERT_EQ(fio::close(52), 0);
    write(53, "twice.txt", file_status::replace, "first");
    ASSERT_EQ(fio::close(53), 0);
    write(53, "twice.txt", file_status::replace, "second");
    ASSERT_EQ(fio::close(53), 0);
    write(54, "inplace.txt", file_status::old, "added");
    ASSERT_EQ(fio::close(54), 0);
    ASSERT_EQ(open_as(55, "deleted.txt", file_status::old, file_access::sequential, file_form::formatted), 0);
    ASSERT_EQ(fio::close(55, true), 0);
    EXPECT_FALSE(fio::exists(path("deleted.txt")));
    EXPECT_NE(open_as(55, "deleted.txt", file_status::old, file_access::sequential, file_form::formatted), 0);
    for (const char* copy : {"copied.txt", "copy_made.txt"}) {
      std::string to;
      ASSERT_EQ(fio::stage_external(path(copy), to), 0);
      EXPECT_NE(to, path(copy));
      put_file(to, std::string(copy) == "copied.txt" ? "new copy\n" : "made copy\n");
      fio::external_written(path(copy), to, true);
      EXPECT_TRUE(fio::exists(path(copy)));
    }
    fs::create_directory(path("sub"));
    fio::note_made_directory(path("sub"));
    write(56, "sub/inner.txt", file_status::replace, "inner");
    ASSERT_EQ(fio::close(56), 0);
    // Still open at the end: a file being replaced, a new one, the LOG.
    write(57, "made.txt", file_status::replace, "open");
    write(58, "open_new.txt", file_status::replace, "open new");
    fio::open_spec log;
    log.name = path("log.txt");
    log.status = file_status::replace;
    log.report = true;
    ASSERT_EQ(fio::open(59, log), 0);
    ASSERT_EQ(fio::write_line(59, "new log"), 0);
    ASSERT_EQ(fio::flush(59), 0);
    // A dangling link is refused as a new file: nothing is made at its target.
    fs::create_symlink("nowhere.txt", path("dangling.txt"));
    EXPECT_EQ(open_as(60, "dangling.txt", file_status::replace, file_access::sequential, file_form::formatted),
              fio::err_dangling_link);
    fs::remove(path("dangling.txt"));
    EXPECT_FALSE(fs::exists(path("nowhere.txt")));
    // What a kill now would leave: the earlier files under their names, the
    // report as written, the run's new contents only beside the names.
    EXPECT_EQ(file_bytes(path("replaced.txt")), "old replaced\n");
    EXPECT_EQ(file_bytes(path("twice.txt")), "old twice\n");
    EXPECT_EQ(file_bytes(path("inplace.txt")), "old in place\n");
    EXPECT_EQ(file_bytes(path("deleted.txt")), "old deleted\n");
    EXPECT_EQ(file_bytes(path("copied.txt")), "old copied\n");
    EXPECT_EQ(file_bytes(path("log.txt")), "new log\n");
    for (const std::string& name : names_in(dir)) {
      const bool earlier = std::find(before.begin(), before.end(), name) != before.end();
      EXPECT_TRUE(earlier || name == "sub" || name.find(".trov-new-") != std::string::npos) << name;
    }
    // (The new file's contents wait with no name where the file system
    // allows, else beside its name.)
    EXPECT_LE(names_in(path("sub")).size(), 1U);
    for (const std::string& name : names_in(path("sub"))) EXPECT_TRUE(name.starts_with(".inner.txt.trov-new-")) << name;
    EXPECT_EQ(file_bytes(fio::path_now(path("inplace.txt"))), "old in place\nadded\n");
    EXPECT_TRUE(fio::exists(path("made.txt")));
    if (undo) {
      const std::vector<fio::undone_file> undone = fio::undo_run();
      ASSERT_EQ(fio::close(59), 0);
      EXPECT_EQ(names_in(dir), before);
      EXPECT_EQ(file_bytes(path("replaced.txt")), "old replaced\n");
      EXPECT_EQ(file_bytes(path("twice.txt")), "old twice\n");
      EXPECT_EQ(file_bytes(path("inplace.txt")), "old in place\n");
      EXPECT_EQ(file_bytes(path("deleted.txt")), "old deleted\n");
      EXPECT_EQ(file_bytes(path("copied.txt")), "old copied\n");
      EXPECT_EQ(file_bytes(path("log.txt")), "new log\n");
      std::vector<std::string> listed;
      for (const auto& f : undone) listed.push_back(fs::path(f.name).filename().string() + (f.kept_earlier ? "=" : "-"));
      std::sort(listed.begin(), listed.end());
      EXPECT_EQ(listed, (std::vector<std::string>{"copied.txt=", "copy_made.txt-", "deleted.txt=", "inner.txt-",
                                                  "inplace.txt=", "made.txt-", "open_new.txt-", "replaced.txt=",
                                                  "twice.txt="}));
    } else {
      fio::close_all();
      EXPECT_TRUE(fio::commit_run().not_named.empty());
      EXPECT_EQ(names_in(dir), (std::vector<std::string>{"copied.txt", "copy_made.txt", "inplace.txt", "log.txt",
                                                          "made.txt", "open_new.txt", "replaced.txt", "sub",
                                                          "twice.txt"}));
      EXPECT_EQ(file_bytes(path("replaced.txt")), "new\n");
      EXPECT_EQ(file_bytes(path("twice.txt")), "second\n");
      EXPECT_EQ(file_bytes(path("inplace.txt")), "old in place\nadded\n");
      EXPECT_EQ(file_bytes(path("made.txt")), "open\n");
      EXPECT_EQ(names_in(path("sub")), std::vector<std::string>{"inner.txt"});
    }
  }
}

// A run ending with an error keeps what is complete of it and no more. With
// the files closed as at a normal end (keep_closed_at_error_end), the files
// it closed and kept take their names, an earlier file it deleted goes, and
// a file still open (not complete) is undone with a work file it made and
// deleted. Kept one by one instead, a unit's file (with a note, which a
// later call replaces) and a closed file by its name stay; an earlier file
// the run deleted is then put back.
TEST_F(FioTest, AnErrorEndKeepsTheFilesMarkedComplete) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "the files closed" : "one by one");
    fs::remove_all(dir);
    fs::create_directory(dir);
    put_file(path("result.txt"), "old result\n");
    put_file(path("work_old.txt"), "old work\n");
    put_file(path("open_old.txt"), "old open\n");
    fio::begin_run();
    auto write = [&](int unit, const char* name, const char* line) {
      ASSERT_EQ(open_as(unit, name, file_status::replace, file_access::sequential, file_form::formatted), 0);
      ASSERT_EQ(fio::write_line(unit, line), 0);
    };
    write(51, "result.txt", "new result");
    ASSERT_EQ(fio::close(51), 0);
    write(52, "made.txt", "made");
    ASSERT_EQ(fio::close(52), 0);
    write(53, "work.txt", "work");
    ASSERT_EQ(fio::close(53, true), 0);
    write(54, "work_old.txt", "new work");
    ASSERT_EQ(fio::close(54, true), 0);
    write(55, "open_old.txt", "new open");
    write(56, "open_new.txt", "open new");
    if (closed) {
      fio::keep_closed_at_error_end();
    } else {
      fio::keep_at_error_end(56, "first note");
      fio::keep_at_error_end(56, "it lacks its end");
      fio::keep_file_at_error_end(path("made.txt"));
      // Nothing of the run's stands under these names: nothing to keep.
      fio::keep_file_at_error_end(path("work.txt"));
      fio::keep_file_at_error_end(path("nothing.txt"));
    }
    ASSERT_TRUE(fio::keeps_at_error_end());
    std::vector<fio::kept_file> kept;
    EXPECT_TRUE(fio::commit_kept(kept).not_named.empty());
    std::vector<std::string> listed;
    for (const fio::kept_file& f : kept) listed.push_back(fs::path(f.name).filename().string() + ":" + f.note);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> undone;
    for (const fio::undone_file& f : fio::undo_run()) {
      undone.push_back(fs::path(f.name).filename().string() + (f.kept_earlier ? "=" : "-"));
    }
    std::sort(undone.begin(), undone.end());
    fio::close_all();
    if (closed) {
      EXPECT_EQ(listed, (std::vector<std::string>{"made.txt:", "result.txt:"}));
      EXPECT_EQ(undone, (std::vector<std::string>{"open_new.txt-", "open_old.txt="}));
      EXPECT_EQ(names_in(dir), (std::vector<std::string>{"made.txt", "open_old.txt", "result.txt"}));
      EXPECT_EQ(file_bytes(path("result.txt")), "new result\n");
      EXPECT_EQ(file_bytes(path("open_old.txt")), "old open\n");
    } else {
      EXPECT_EQ(listed, (std::vector<std::string>{"made.txt:", "open_new.txt:it lacks its end"}));
      EXPECT_EQ(undone, (std::vector<std::string>{"open_old.txt=", "result.txt=", "work_old.txt="}));
      EXPECT_EQ(names_in(dir), (std::vector<std::string>{"made.txt", "open_new.txt", "open_old.txt", "result.txt",
                                                          "work_old.txt"}));
      EXPECT_EQ(file_bytes(path("open_new.txt")), "open new\n");
      EXPECT_EQ(file_bytes(path("result.txt")), "old result\n");
      EXPECT_EQ(file_bytes(path("work_old.txt")), "old work\n");
    }
    EXPECT_EQ(file_bytes(path("made.txt")), "made\n");
  }
}

// The LOG opened over an earlier one keeps it beside it as <name>.earlier
// until the run completes: the commit drops it, an undo leaves it and names
// it; one that a run before left there stays as it is (the LOG under the
// name, the stopped run's, goes), and goes at the commit also where no LOG
// stood under the name; a LOG that never took the earlier one's place names
// none and leaves no second name.
TEST_F(FioTest, TheEarlierLogStaysBesideTheLogUntilTheRunCompletes) {
  enum class end { commit, undo, left_before, left_alone, never_replaced };
  for (const end how : {end::commit, end::undo, end::left_before, end::left_alone, end::never_replaced}) {
    SCOPED_TRACE(static_cast<int>(how));
    fio::reset();
    fs::remove_all(dir);
    fs::create_directory(dir);
    if (how != end::left_alone) put_file(path("log.txt"), how == end::left_before ? "stopped log\n" : "results log\n");
    if (how == end::left_before || how == end::left_alone) put_file(path("log.txt.earlier"), "results log\n");
    fio::begin_run();
    fio::open_spec log;
    log.name = path("log.txt");
    log.status = file_status::replace;
    log.report = true;
    ASSERT_EQ(fio::open(59, log), 0);
    fio::keep_earlier_report(59);
    if (how == end::never_replaced) {
      EXPECT_EQ(fio::earlier_report(), "");
      EXPECT_FALSE(fs::exists(path("log.txt.earlier")));
      EXPECT_EQ(file_bytes(path("log.txt")), "results log\n");
      fio::close_all();
      continue;
    }
    ASSERT_EQ(fio::write_line(59, "run log"), 0);
    ASSERT_EQ(fio::flush(59), 0);
    // What a kill now leaves: the run's LOG under the name, the earlier beside it.
    EXPECT_EQ(file_bytes(path("log.txt")), "run log\n");
    EXPECT_EQ(file_bytes(path("log.txt.earlier")), "results log\n");
    EXPECT_EQ(fio::earlier_report(), path("log.txt.earlier"));
    if (how == end::commit || how == end::left_alone) {
      fio::close_all();
      EXPECT_TRUE(fio::commit_run().not_named.empty());
      EXPECT_EQ(names_in(dir), std::vector<std::string>{"log.txt"});
      EXPECT_EQ(fio::earlier_report(), "");
    } else {
      (void)fio::undo_run();
      fio::close_all();
      EXPECT_EQ(names_in(dir), (std::vector<std::string>{"log.txt", "log.txt.earlier"}));
      EXPECT_EQ(file_bytes(path("log.txt.earlier")), "results log\n");
      EXPECT_EQ(fio::earlier_report(), path("log.txt.earlier"));
    }
  }
}

// With a recogniser of the program's reports set, a regular file found
// under <name>.earlier that it does not recognise is not taken for the
// earlier report: the commit leaves it as it is, and it is named; one it
// recognises goes at the commit, as before.
TEST_F(FioTest, OnlyARecognisedReportIsTakenForTheEarlierOne) {
  for (const bool recognised : {false, true}) {
    SCOPED_TRACE(recognised);
    fio::reset();
    fs::remove_all(dir);
    fs::create_directory(dir);
    put_file(path("log.txt"), "LOG of the stopped run\n");
    put_file(path("log.txt.earlier"), recognised ? "LOG of the results\n" : "notes of the user\n");
    fio::set_report_recogniser([](std::string_view head) { return head.starts_with("LOG "); });
    fio::begin_run();
    fio::open_spec log;
    log.name = path("log.txt");
    log.status = file_status::replace;
    log.report = true;
    ASSERT_EQ(fio::open(59, log), 0);
    fio::keep_earlier_report(59);
    ASSERT_EQ(fio::write_line(59, "run log"), 0);
    fio::close_all();
    EXPECT_EQ(fio::earlier_report(), recognised ? path("log.txt.earlier") : "");
    EXPECT_EQ(fio::earlier_report_left(), recognised ? "" : path("log.txt.earlier"));
    EXPECT_TRUE(fio::commit_run().not_named.empty());
    if (recognised) {
      EXPECT_EQ(names_in(dir), std::vector<std::string>{"log.txt"});
    } else {
      EXPECT_EQ(names_in(dir), (std::vector<std::string>{"log.txt", "log.txt.earlier"}));
      EXPECT_EQ(file_bytes(path("log.txt.earlier")), "notes of the user\n");
    }
    EXPECT_EQ(file_bytes(path("log.txt")), "run log\n");
  }
}

// The run's record as it stands in the folder, or "" when there is none.
std::string record_in(const fs::path& d) {
  for (const std::string& name : names_in(d)) {
    if (name.starts_with(".trov-run-")) return file_bytes((d / name).string());
  }
  return std::string();
}

// Works in the folder while it lives (the run's record stands in the folder
// a run works in), and goes back.
class in_folder {
 public:
  explicit in_folder(const fs::path& d) : was_(fs::current_path()) { fs::current_path(d); }
  ~in_folder() { fs::current_path(was_); }
  in_folder(const in_folder&) = delete;
  in_folder& operator=(const in_folder&) = delete;

 private:
  fs::path was_;
};

// A test that leaves a run under way ends it as a run that does not
// complete ends: the reset puts the earlier file back and removes what the
// run made, its record with them.
TEST_F(FioTest, TheResetUndoesARunLeftUnderWay) {
  put_file(path("earlier.txt"), "earlier\n");
  {
    const in_folder here(dir);
    fio::begin_run();
    ASSERT_EQ(open_as(51, "earlier.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
    ASSERT_EQ(fio::write_line(51, "new"), 0);
    ASSERT_EQ(fio::close(51), 0);
    ASSERT_EQ(open_as(52, "made.txt", file_status::new_file, file_access::sequential, file_form::formatted), 0);
    ASSERT_EQ(fio::write_line(52, "made"), 0);
    fio::reset();
  }
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"earlier.txt"});
  EXPECT_EQ(file_bytes(path("earlier.txt")), "earlier\n");
}

// A trial open (a record written, then discarded) of a file being replaced
// and of a new one makes no temporary that has a name, so the record names
// none (while a real open's temporary is named there before it is made);
// the trial's file is reached by its name while it is open, and after the
// discard the earlier file is as it was and the new one is not there.
TEST_F(FioTest, ATrialLeavesTheRecordNothingToName) {
  put_file(path("kept.txt"), "earlier\n");
  const in_folder here(dir);
  fio::begin_run();
  for (const auto& [name, status] : {std::pair{"kept.txt", file_status::replace}, std::pair{"fresh.txt", file_status::new_file}}) {
    SCOPED_TRACE(name);
    fio::open_spec trial;
    trial.name = path(name);
    trial.status = status;
    trial.trial = true;
    ASSERT_EQ(fio::open(53, trial), 0);
    ASSERT_EQ(fio::write_line(53, "trial"), 0);
    ASSERT_EQ(fio::flush(53), 0);
    EXPECT_TRUE(fio::exists(path(name)));
    for (const std::string& n : names_in(dir)) EXPECT_EQ(n.find(".trov-new-"), std::string::npos) << n;
    ASSERT_EQ(fio::discard(53), 0);
    EXPECT_EQ(fio::exists(path(name)), std::string(name) == "kept.txt");
  }
  ASSERT_EQ(open_as(54, "real.txt", file_status::new_file, file_access::sequential, file_form::formatted), 0);
  const std::string record = record_in(dir);
  EXPECT_NE(record.find("real.txt"), std::string::npos) << record;
  EXPECT_EQ(record.find("kept.txt"), std::string::npos) << record;
  EXPECT_EQ(record.find("fresh.txt"), std::string::npos) << record;
  ASSERT_EQ(fio::close(54), 0);
  (void)fio::undo_run();
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"kept.txt"});
  EXPECT_EQ(file_bytes(path("kept.txt")), "earlier\n");
}

// The new contents of a run's files wait in temporaries that take their
// names only at the commit (not at the close of their units, nor when the
// run reads them again: it reaches them through their descriptors): until
// then none stands in the folder, though the record names each. A file
// deleted before that leaves nothing behind, and the commit gives every
// file its name, those still open too.
TEST_F(FioTest, TemporariesTakeTheirNamesWhenTheyAreNeeded) {
  const in_folder here(dir);
  fio::begin_run();
  const auto temporaries = [&] {
    std::vector<std::string> found;
    for (const std::string& n : names_in(dir)) {
      if (n.find(".trov-new-") != std::string::npos) found.push_back(n.substr(0, n.find(".trov-new-")));
    }
    return found;
  };
  for (const auto& [unit, name] : {std::pair{51, "a.txt"}, std::pair{52, "b.txt"}, std::pair{53, "c.txt"}}) {
    ASSERT_EQ(open_as(unit, name, file_status::replace, file_access::sequential, file_form::formatted), 0);
    ASSERT_EQ(fio::write_line(unit, name), 0);
  }
  EXPECT_TRUE(temporaries().empty());
  const std::string record = record_in(dir);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_NE(record.find(std::string(".") + name + ".trov-new-"), std::string::npos) << name;
  ASSERT_EQ(fio::close(53, true), 0);
  EXPECT_TRUE(temporaries().empty());
  ASSERT_EQ(fio::close(51), 0);
  EXPECT_TRUE(temporaries().empty());
  EXPECT_EQ(file_bytes(fio::path_now(path("a.txt"))), "a.txt\n");
  // Opened again by its name, the closed file is read through its descriptor.
  ASSERT_EQ(open_as(54, "a.txt", file_status::old, file_access::sequential, file_form::formatted), 0);
  std::string line;
  ASSERT_EQ(fio::read_line(54, line), 0);
  EXPECT_EQ(line, "a.txt");
  ASSERT_EQ(fio::close(54), 0);
  EXPECT_TRUE(temporaries().empty());
  EXPECT_FALSE(fio::exists(path("c.txt")));
  EXPECT_TRUE(fio::commit_run().not_named.empty());
  ASSERT_EQ(fio::close(52), 0);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(file_bytes(path("a.txt")), "a.txt\n");
  EXPECT_EQ(file_bytes(path("b.txt")), "b.txt\n");
}

// The limit of open files lowered to 48 for a test (room for three closed
// files to wait without names: one in sixteen of the limit), put back at
// its end; use_up takes every descriptor left, release gives them back.
class files_limit {
 public:
  files_limit() {
    ok_ = ::getrlimit(RLIMIT_NOFILE, &before_) == 0;
    rlimit low = before_;
    low.rlim_cur = 48;
    ok_ = ok_ && ::setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  ~files_limit() {
    release();
    if (ok_) ::setrlimit(RLIMIT_NOFILE, &before_);
  }
  files_limit(const files_limit&) = delete;
  files_limit& operator=(const files_limit&) = delete;
  bool ok() const { return ok_; }
  // False unless the next open fails for want of a descriptor.
  bool use_up() {
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
    return errno == EMFILE;
  }
  void release() {
    for (int fd : taken_) ::close(fd);
    taken_.clear();
  }

 private:
  rlimit before_ {};
  bool ok_ = false;
  std::vector<int> taken_;
};

// Too many closed files waiting for their names at a moment when the run
// has no descriptor left (the record's folder cannot be opened to make its
// name durable): they wait on, nothing of theirs is lost, and once the run
// has descriptors again every file reads back and takes its name at the
// commit.
TEST_F(FioTest, FilesWaitingForNamesKeepTheirContentsWhenNoDescriptorIsLeft) {
  const in_folder here(dir);
  files_limit limit;
  ASSERT_TRUE(limit.ok());
  fio::begin_run();
  const std::vector<std::string> names{"a.txt", "b.txt", "c.txt", "d.txt"};
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int unit = 51 + static_cast<int>(k);
    ASSERT_EQ(open_as(unit, names[k], file_status::replace, file_access::sequential, file_form::formatted), 0);
    ASSERT_EQ(fio::write_line(unit, names[k]), 0);
    if (k + 1 < names.size()) {
      ASSERT_EQ(fio::close(unit), 0);
    }
  }
  ASSERT_TRUE(limit.use_up());
  EXPECT_EQ(fio::close(54), 0) << fio::last_message(54);
  limit.release();
  for (const std::string& name : names) EXPECT_EQ(file_bytes(fio::path_now(path(name))), name + "\n") << name;
  EXPECT_TRUE(fio::commit_run().not_named.empty());
  EXPECT_EQ(names_in(dir), names);
  for (const std::string& name : names) EXPECT_EQ(file_bytes(path(name)), name + "\n") << name;
}

// A commit that cannot reach one of the run's new files (its temporary
// removed by another hand after it took its name) changes no name at all:
// the earlier set stays whole under the names, the run undone, never the
// others renamed beside a name left as it was.
TEST_F(FioTest, ACommitThatCannotReachOneNewFileChangesNoName) {
  const in_folder here(dir);
  put_file(path("b.txt"), "earlier\n");
  {
    // Four closed files: more than may wait without names, so all take
    // their temporaries' names.
    files_limit limit;
    ASSERT_TRUE(limit.ok());
    fio::begin_run();
    int unit = 51;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
      ASSERT_EQ(open_as(unit, name, file_status::replace, file_access::sequential, file_form::formatted), 0);
      ASSERT_EQ(fio::write_line(unit, name), 0);
      ASSERT_EQ(fio::close(unit), 0);
      ++unit;
    }
  }
  std::string gone;
  for (const std::string& n : names_in(dir)) {
    if (n.starts_with(".a.txt.trov-new-")) gone = n;
  }
  ASSERT_FALSE(gone.empty());
  ASSERT_TRUE(fs::remove(dir / gone));
  const fio::commit_outcome out = fio::commit_run();
  EXPECT_EQ(out.error, ENOENT);
  EXPECT_EQ(out.what, "open");
  EXPECT_EQ(out.file, path("a.txt"));
  EXPECT_TRUE(out.undone);
  EXPECT_TRUE(out.not_named.empty());
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"b.txt"}));
  EXPECT_EQ(file_bytes(path("b.txt")), "earlier\n");
}

// A record that a power cut brings back all the same (its removal's sync
// failed; here: kept under a second name before the commit, which wrote
// its block into it, and put back after) names a commit that stands whole,
// and the next run's tidy removes it without a word. The
// same record with one of its renames not made yet is finished, and said.
TEST_F(FioTest, ARecordThatNamesACommitThatStandsWholeGoesInSilence) {
  const in_folder here(dir);
  const auto record_name = [&] {
    for (const std::string& n : names_in(dir)) {
      if (n.starts_with(".trov-run-")) return n;
    }
    return std::string();
  };
  for (const bool one_undone : {false, true}) {
    put_file(path("a.txt"), "earlier a\n");
    put_file(path("b.txt"), "earlier b\n");
    fio::begin_run();
    for (const auto& [unit, name] : {std::pair{51, "a.txt"}, std::pair{52, "b.txt"}}) {
      ASSERT_EQ(open_as(unit, name, file_status::replace, file_access::sequential, file_form::formatted), 0);
      ASSERT_EQ(fio::write_line(unit, std::string("new ") + name), 0);
      ASSERT_EQ(fio::close(unit), 0);
    }
    const std::string record = record_name();
    ASSERT_FALSE(record.empty());
    fs::create_hard_link(path(record), path("kept"));
    ASSERT_TRUE(fio::commit_run().not_named.empty());
    ASSERT_FALSE(fs::exists(path(record)));
    // A rename that a cut took back: the new file under its hidden name
    // again, the name free.
    std::string hidden;
    if (one_undone) {
      for (const std::string& n : names_in(dir)) {
        if (n.starts_with(".b.txt.trov-new-")) hidden = n;
      }
      ASSERT_TRUE(hidden.empty());
      const std::string text = file_bytes(path("kept"));
      const std::size_t at = text.find(".b.txt.trov-new-");
      ASSERT_NE(at, std::string::npos);
      hidden = text.substr(at, std::string(".b.txt.trov-new-").size() + 6);
      fs::rename(path("b.txt"), path(hidden));
    }
    fs::rename(path("kept"), path(record));
    const std::vector<fio::tidied_file> done = fio::tidy_killed_runs({path("a.txt"), path("b.txt")}, {}, "");
    EXPECT_FALSE(fs::exists(path(record)));
    EXPECT_EQ(file_bytes(path("a.txt")), "new a.txt\n");
    EXPECT_EQ(file_bytes(path("b.txt")), "new b.txt\n");
    if (!one_undone) {
      EXPECT_TRUE(done.empty()) << done.size();
    } else {
      ASSERT_EQ(done.size(), 2U);
      for (const fio::tidied_file& t : done) EXPECT_EQ(t.what, fio::tidied_file::act::finished);
      EXPECT_FALSE(fs::exists(path(hidden)));
    }
  }
}

// Every name a commit writes into its block is one its tidy acts on: a
// commit cut after its block (here: the record and the earlier LOG kept
// under second names before the commit, a rename taken back after it, the
// earlier LOG put back) is finished by a run that writes none of its files
// (another Command file's), which drops the earlier LOG the commit names
// beside the LOG, says nothing of it and leaves no name of the run's.
TEST_F(FioTest, ACutCommitsTidyDropsTheEarlierLogItNames) {
  const in_folder here(dir);
  put_file(path("log.txt"), "results log\n");
  put_file(path("a.txt"), "earlier a\n");
  fio::begin_run();
  fio::open_spec log;
  log.name = path("log.txt");
  log.status = file_status::replace;
  log.report = true;
  ASSERT_EQ(fio::open(59, log), 0);
  fio::keep_earlier_report(59);
  ASSERT_EQ(fio::write_line(59, "run log"), 0);
  ASSERT_EQ(open_as(51, "a.txt", file_status::replace, file_access::sequential, file_form::formatted), 0);
  ASSERT_EQ(fio::write_line(51, "new a"), 0);
  ASSERT_EQ(fio::close(51), 0);
  std::string record;
  for (const std::string& n : names_in(dir)) {
    if (n.starts_with(".trov-run-")) record = n;
  }
  ASSERT_FALSE(record.empty());
  ASSERT_TRUE(fs::exists(path("log.txt.earlier")));
  fs::create_hard_link(path(record), path("kept"));
  fs::create_hard_link(path("log.txt.earlier"), path("kept_earlier"));
  fio::close_all();
  ASSERT_TRUE(fio::commit_run().not_named.empty());
  ASSERT_FALSE(fs::exists(path("log.txt.earlier")));
  const std::string text = file_bytes(path("kept"));
  const std::size_t at = text.find(".a.txt.trov-new-");
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(text.find("log.txt.earlier"), std::string::npos);
  fs::rename(path("a.txt"), path(text.substr(at, std::string(".a.txt.trov-new-").size() + 6)));
  fs::rename(path("kept_earlier"), path("log.txt.earlier"));
  fs::rename(path("kept"), path(record));
  fio::reset();
  const std::vector<fio::tidied_file> done = fio::tidy_killed_runs({path("other.txt")}, {}, "");
  ASSERT_EQ(done.size(), 1U);
  EXPECT_EQ(done[0].what, fio::tidied_file::act::finished);
  EXPECT_EQ(fs::weakly_canonical(done[0].file), fs::weakly_canonical(path("a.txt")));
  EXPECT_EQ(file_bytes(path("a.txt")), "new a\n");
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.txt", "log.txt"}));
}

}  // namespace
