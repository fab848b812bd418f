// Text files copied into headers of result files and back out.
#include "har_array/text_headers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/run_state.h"
#include "base/work_arrays.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "startup/direct_records.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::file_bytes;
using test_support::put_file;
using test_support::run_captured;

std::vector<std::byte> bytes_of(std::string_view s) {
  std::vector<std::byte> b(s.size());
  if (!s.empty()) std::memcpy(b.data(), s.data(), s.size());  // an empty vector's data() may be null
  return b;
}

std::string string_of(const std::vector<std::byte>& b) {
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Builds the bytes from the lowest up, independent of the machine's order: 513 becomes 01 02 00
// 00. The unsigned copy keeps the shifts well defined for negative values.
std::string le32(std::int32_t v) {
  std::string s(4, '\0');
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFFu);
  return s;
}

// The records of a group of the older layout, as written on a file.
std::vector<std::string> group_records(std::string_view header, const std::vector<std::string>& lines,
                                       std::int32_t width) {
  // A group is a header record, a size record (four blanks, line count, line width), then one
  // record per line of four blanks and the padded text. Three lines of width 3 make 5 records, the
  // last three 7 bytes long. The width is the caller's claim, so tests can state one that does not
  // suit the text.
  std::vector<std::string> recs = {std::string(header), "    " + le32(static_cast<std::int32_t>(lines.size())) + le32(width)};
  for (const auto& l : lines) recs.push_back("    " + fixed_text::pad(l, static_cast<std::size_t>(width)));
  return recs;
}

// The contents of a text file with these lines, each ended by a newline.
std::string text_of(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Units come from the pool, so that the stops of failed reads and writes
// can describe the file on the unit.
class TextHeadersTest : public test_support::unit_pool_fixture {
 protected:
  // The base class has to set up first because the units are taken from its pool. The stack depth
  // is noted here as the level that copy expects to find again after a successful call.
  void SetUp() override {
    unit_pool_fixture::SetUp();
    txtun = take_unit();
    resun = take_unit();
    othun = take_unit();
    depth_ = kr_callinfo::stack_depth();
  }
  // A fresh run state with the pool begun again.
  void restart() {
    // Unit numbers are taken anew, so a number saved before the call must not be used after it.
    // Files in the directory stay: the missing-header test writes its sources once and opens them
    // after several restarts.
    TearDown();
    SetUp();
  }

  std::string path(const std::string& name) const { return dir.file(name); }

  // Shared by the three wrappers below. The record length matters for direct access; the other
  // kinds pass 0. A failed open ends this helper, not the calling test.
  static void open_unit(std::int32_t unit, const std::string& p, fio::file_access access, fio::file_form form,
                        bool fresh, std::int64_t recl = 0) {
    fio::open_spec spec;
    spec.name = p;
    spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
    spec.access = access;
    spec.form = form;
    spec.recl = recl;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }
  static void open_text(std::int32_t unit, const std::string& p, bool fresh) {
    open_unit(unit, p, fio::file_access::sequential, fio::file_form::formatted, fresh);
  }
  static void open_seq(std::int32_t unit, const std::string& p, bool fresh) {
    open_unit(unit, p, fio::file_access::sequential, fio::file_form::unformatted, fresh);
  }
  static void open_direct(std::int32_t unit, const std::string& p, bool fresh, std::int32_t lldaf) {
    // Direct files are opened as formatted, with lldaf as the fixed record length, and the same
    // number has to be passed to krdt4b.
    open_unit(unit, p, fio::file_access::direct, fio::file_form::formatted, fresh, lldaf);
  }

  // All records of a file of the older layout.
  std::vector<std::string> records_of(const std::string& p) {
    // Borrows othun, so a test must have closed that unit before calling this or write_records;
    // both close it again on the way out.
    open_seq(othun, p, false);
    std::vector<std::string> out;
    std::vector<std::byte> rec;
    while (fio::read_record(othun, rec) == 0) out.push_back(string_of(rec));
    fio::close(othun);
    return out;
  }

  void write_records(const std::string& p, const std::vector<std::string>& recs) {
    // Replaces whatever the path held, so a test that wants to append has to open the file again
    // and seek to its end.
    open_seq(othun, p, true);
    for (const auto& r : recs) ASSERT_EQ(fio::write_record(othun, bytes_of(r)), 0);
    fio::close(othun);
  }

  // Runs krdt4b and checks that it leaves the call stack and the work lines
  // as it found them.
  void copy(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin) {
    // For calls that are expected to return. Tests that expect a stop call krdt4b directly under
    // run_captured, since a stop need not unwind the call stack or release the work lines.
    krdt4b(action, drtun, unfun, lldaf, header, headfd, totlin, st_);
    EXPECT_EQ(kr_callinfo::stack_depth(), depth_) << action;
    EXPECT_FALSE(krcwk::vars().cwork) << action;
  }

  // Copies the text file src into a result file under header (layout "4b"
  // or "ha") and back out into the text file dst; returns the line count of
  // both copies.
  std::pair<std::int32_t, std::int32_t> text_round_trip(const std::string& layout, const std::string& src,
                                                        const std::string& dst, std::string_view header) {
    // The layout name serves both as file suffix and as part of the action: "4b" gives "tto4b" on
    // the way in and "4btot" on the way out, source before "to" and destination after it.
    const std::string res = path("result." + layout);
    // Starting from -7 makes a count that was never stored visible to the caller.
    std::int32_t in_lines = -7, out_lines = -7;
    bool found = false;
    open_text(txtun, src, false);
    if (layout == "4b") {
      open_seq(resun, res, true);
    } else {
      har_test::open_har(resun, res, true);
    }
    copy("tto" + layout, txtun, resun, 0, header, found, in_lines);
    fio::close(txtun);
    if (layout == "4b") {
      // Closed and opened again so that the second copy works from the finished file, not from the
      // state the first one left on the unit.
      fio::close(resun);
      open_seq(resun, res, false);
    } else {
      har_test::close_har(resun);
      har_test::open_har(resun, res, false);
    }
    // The text unit is used twice, first for the source and now for the destination, which is why
    // the source was closed above.
    open_text(txtun, dst, true);
    copy(layout + "tot", txtun, resun, 0, header, found, out_lines);
    EXPECT_TRUE(found);
    fio::close(txtun);
    if (layout == "4b") {
      fio::close(resun);
    } else {
      har_test::close_har(resun);
    }
    return {in_lines, out_lines};
  }

  std::int32_t txtun = 0;  // text or direct-access side
  std::int32_t resun = 0;  // result file (older layout or Header Array)
  std::int32_t othun = 0;  // a second file of the older layout
  std::string st_ = std::string(70, ' ');
  std::int32_t depth_ = 0;
};

TEST_F(TextHeadersTest, CommandFileInTheOlderLayout) {
  put_file(path("run.cmf"), text_of({"a", "bb", "  c  "}));
  open_text(txtun, path("run.cmf"), false);
  open_seq(resun, path("run.sl4"), true);
  bool found = true;
  std::int32_t totlin = -1;
  copy("tto4b", txtun, resun, 0, "CMDF", found, totlin);
  fio::close(txtun);
  fio::close(resun);
  EXPECT_EQ(totlin, 3);
  // Trailing blanks go and leading ones stay, so "  c  " is stored as "  c". The width 3 is that
  // of the longest trimmed line, and the shorter lines are padded to it.
  EXPECT_EQ(records_of(path("run.sl4")), group_records("CMDF", {"a", "bb", "  c"}, 3));
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(TextHeadersTest, CommandFileAsACharacterHeaderWithItsLongName) {
  struct row {
    const char* header;
    const char* long_name;
  };
  // Three header names have a long name of their own; another name, here ABCD, gets the general
  // text.
  const row rows[] = {
      {"CMDF", "Lines of the Command file"},
      {"STFL", "Lines of the STI file used to run QORVA"},
      {"QBFL", "Lines of the QORVA Input file"},
      {"ABCD", "[Written by KRDT4B]"},
  };
  for (const row& r : rows) {
    restart();
    put_file(path("run.cmf"), text_of({"a", "bb", "  c  "}));
    open_text(txtun, path("run.cmf"), false);
    har_test::open_har(resun, path("run.sl4"), true);
    bool found = true;
    std::int32_t totlin = -1;
    copy("ttoha", txtun, resun, 0, r.header, found, totlin);
    fio::close(txtun);
    har_test::close_har(resun);
    EXPECT_EQ(totlin, 3);

    har_test::open_har(resun, path("run.sl4"), false);
    // Four elements of 10 characters for strings stored with 3, so the lines are found at offsets
    // 0, 10 and 20. The stored length returned in chl is that of the longest trimmed line.
    std::string strings(4 * 10, '?');
    std::int32_t nsread = 0, chl = 0;
    std::string lname(70, ' ');
    getcvn(resun, r.header, strings, 10, 4, 1, nsread, chl, lname, st_);
    har_test::close_har(resun);
    EXPECT_EQ(nsread, 3) << r.header;
    EXPECT_EQ(chl, 3) << r.header;
    EXPECT_EQ(fixed_text::trim_right(lname), r.long_name);
    EXPECT_EQ(strings.substr(0, 3), "a  ");
    EXPECT_EQ(strings.substr(10, 3), "bb ");
    EXPECT_EQ(strings.substr(20, 3), "  c");
  }
}

TEST_F(TextHeadersTest, TextComesBackByteIdenticalThroughEitherLayout) {
  // Lines without trailing blanks and with a final newline, the form that survives unchanged. They
  // include a tab, leading blanks and a line of exactly 512 characters, the longest that is kept
  // whole.
  const std::vector<std::vector<std::string>> files = {
      {"auxiliary files = trov ;", "file basedata = basedata.har ;", "! a comment",
       "shock tms(\"food\",\"usa\",\"eu\") = 10 ;", "\tsteps = 2 4 6 ;", "verbal description = trial run ;"},
      {"x"},
      {std::string(512, 'w'), "  indented", "last line"},
  };
  for (const std::string layout : {"4b", "ha"}) {
    for (std::size_t f = 0; f < files.size(); ++f) {
      restart();
      const std::string src = path("in.cmf"), dst = path("out.cmf");
      put_file(src, text_of(files[f]));
      const auto [in_lines, out_lines] = text_round_trip(layout, src, dst, "CMDF");
      EXPECT_EQ(in_lines, static_cast<std::int32_t>(files[f].size())) << layout << f;
      EXPECT_EQ(out_lines, in_lines) << layout << f;
      // Comparing whole files also covers the line ends, which the equal line counts alone would
      // not.
      EXPECT_EQ(file_bytes(dst), file_bytes(src)) << layout << " file " << f;
    }
  }
}

TEST_F(TextHeadersTest, LinesComeBackWithoutTrailingBlanksAndCutTo512) {
  struct row {
    const char* name;
    std::string in;
    std::string out;
  };
  const std::string long_line(600, 'L');
  // A line can't come back empty: both "" and three blanks return as a single blank. A file with
  // no lines at all stays empty, and a last line without a newline gains one.
  const row rows[] = {
      {"trailing blanks dropped", "a  \nb\n", "a\nb\n"},
      {"empty and blank lines become one blank", "\n   \nz\n", " \n \nz\n"},
      {"last line without a newline", "one\ntwo", "one\ntwo\n"},
      {"carriage returns of Windows lines", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"600 characters cut to 512", long_line + "\nend\n", long_line.substr(0, 512) + "\nend\n"},
      {"empty file", "", ""},
  };
  for (const std::string layout : {"4b", "ha"}) {
    for (const row& r : rows) {
      restart();
      put_file(path("in.txt"), r.in);
      // The copies' own counts are not looked at here; the comparison of the output is enough,
      // since a lost or added line would change it.
      text_round_trip(layout, path("in.txt"), path("out.txt"), "STFL");
      EXPECT_EQ(file_bytes(path("out.txt")), r.out) << layout << ": " << r.name;
    }
  }
}

TEST_F(TextHeadersTest, EmptySourcesGiveAGroupWithoutLines) {
  // An empty text file, and a direct-access source asked for no records or
  // for a negative number of them (taken as none).
  struct row {
    const char* action;
    std::int32_t totlin_in;
  };
  // For a direct-access source totlin is an input, the number of records to copy. For a text
  // source it is a result, so the -1 there must be replaced by 0.
  for (const row r : {row{"tto4b", -1}, row{"dto4b", 0}, row{"dto4b", -3}}) {
    restart();
    const bool text = r.action[0] == 't';
    if (text) {
      put_file(path("empty.txt"), "");
      open_text(txtun, path("empty.txt"), false);
    } else {
      open_direct(txtun, path("src.da"), true, 8);
      // The source does hold one record, so an empty group shows that the count was obeyed and not
      // the size of the file.
      qbptrc(txtun, 1, "not read", st_);
    }
    open_seq(resun, path("r.sl4"), true);
    bool found = false;
    std::int32_t totlin = r.totlin_in;
    copy(r.action, txtun, resun, 8, "QBFL", found, totlin);
    fio::close(txtun);
    fio::close(resun);
    EXPECT_EQ(totlin, 0) << r.action << r.totlin_in;
    // An empty group consists of the header and size records, and states width 1, not 0.
    EXPECT_EQ(records_of(path("r.sl4")), group_records("QBFL", {}, 1)) << r.action << r.totlin_in;
  }
}

TEST_F(TextHeadersTest, DirectAccessFilesComeBackByteIdentical) {
  // Records of 80 characters: the copy keeps their width on the way back.
  const std::int32_t lldaf = 80;
  const std::vector<std::string> lines = {"set REG # regions # read elements from file sets header \"H1\";",
                                          "", "   coefficient (all,r,REG) POP(r) # population #;", "x"};
  for (const std::string layout : {"4b", "ha"}) {
    restart();
    const std::string src = path("src.da"), dst = path("dst.da"), res = path("res." + layout);
    open_direct(txtun, src, true, lldaf);
    // Records are numbered from 1 and filled to the full 80 characters; the empty line becomes a
    // record of blanks.
    for (std::size_t i = 0; i < lines.size(); ++i) qbptrc(txtun, static_cast<std::int32_t>(i + 1), fixed_text::pad(lines[i], lldaf), st_);
    if (layout == "4b") {
      open_seq(resun, res, true);
    } else {
      har_test::open_har(resun, res, true);
    }
    bool found = false;
    // Tells the copy how many records to take, as the file itself is not asked where its lines
    // end.
    std::int32_t totlin = static_cast<std::int32_t>(lines.size());
    copy("dto" + layout, txtun, resun, lldaf, "QBFL", found, totlin);
    fio::close(txtun);
    if (layout == "4b") {
      fio::close(resun);
      // The line width is that of the longest line, not the record length.
      const auto recs = records_of(res);
      ASSERT_EQ(recs.size(), lines.size() + 2);
      // The first line is the longest of the four, so its length is the stored width and the 80 of
      // the record length does not appear.
      EXPECT_EQ(recs[1], "    " + le32(4) + le32(static_cast<std::int32_t>(lines[0].size())));
      open_seq(resun, res, false);
    } else {
      har_test::close_har(resun);
      har_test::open_har(resun, res, false);
    }

    // Back out into a direct-access file and into a text file.
    open_direct(txtun, dst, true, lldaf);
    // On the way out the count is a result, so the value of the first copy is wiped to make the
    // check below mean something.
    totlin = -1;
    copy(layout + "tod", txtun, resun, lldaf, "QBFL", found, totlin);
    EXPECT_TRUE(found);
    EXPECT_EQ(totlin, 4);
    fio::close(txtun);
    // Lines stored at the shorter width must be padded back to 80 characters, the blank record
    // included, for the files to agree.
    EXPECT_EQ(file_bytes(dst), file_bytes(src)) << layout;

    if (layout == "4b") fio::rewind(resun);
    open_text(txtun, path("dst.txt"), true);
    copy(layout + "tot", txtun, resun, 0, "QBFL", found, totlin);
    fio::close(txtun);
    // The same group written as text loses the padding, and the blank record becomes a line of one
    // blank, as for text sources.
    EXPECT_EQ(file_bytes(path("dst.txt")), text_of({lines[0], " ", lines[2], lines[3]})) << layout;
    if (layout == "4b") {
      fio::close(resun);
    } else {
      har_test::close_har(resun);
    }
  }
}

TEST_F(TextHeadersTest, GroupIsFoundAmongOthersAndCopiedToAnotherFile) {
  // A file with three groups; the file stands after the last one, so the
  // search goes round to the start.
  const auto a = group_records("CMDF", {"first", "cmd"}, 5);
  const auto b = group_records("STFL", {"s1", "", "s333"}, 4);
  const auto c = group_records("QBFL", {"q"}, 1);
  std::vector<std::string> all = a;
  all.insert(all.end(), b.begin(), b.end());
  all.insert(all.end(), c.begin(), c.end());
  write_records(path("three.sl4"), all);

  // 4btot from the end of the file.
  open_seq(resun, path("three.sl4"), false);
  // With the unit at the end, a search that only ran forward would find nothing.
  ASSERT_EQ(fio::seek_end(resun), 0);
  open_text(txtun, path("stfl.txt"), true);
  bool found = false;
  std::int32_t totlin = 0;
  copy("4btot", txtun, resun, 0, "STFL", found, totlin);
  fio::close(txtun);
  EXPECT_TRUE(found);
  EXPECT_EQ(totlin, 3);
  // The empty line is four blanks within the group and comes out as one blank.
  EXPECT_EQ(file_bytes(path("stfl.txt")), text_of({"s1", " ", "s333"}));

  // 4bto4b: the source is searched from its start; the group is appended to
  // what the destination holds already.
  write_records(path("copy.sl4"), {"XXXX"});
  open_seq(othun, path("copy.sl4"), false);
  // The copied group goes in at the current position, so the unit must stand behind the record
  // already there.
  ASSERT_EQ(fio::seek_end(othun), 0);
  // For this action the first unit is the source and the second the destination, the reverse of
  // 4btot, where the first unit receives the text.
  copy("4bto4b", resun, othun, 0, "STFL", found, totlin);
  fio::close(othun);
  fio::close(resun);
  EXPECT_TRUE(found);
  EXPECT_EQ(totlin, 3);
  std::vector<std::string> expect = {"XXXX"};
  // Expected record for record, so the copy must keep the size record and the padding of the lines
  // as they were.
  expect.insert(expect.end(), b.begin(), b.end());
  EXPECT_EQ(records_of(path("copy.sl4")), expect);
}

TEST_F(TextHeadersTest, MissingHeaderIsNoFailure) {
  write_records(path("g.sl4"), group_records("CMDF", {"x"}, 1));
  // Opened fresh and closed at once, giving a Header Array file without any headers, while g.sl4
  // does hold a group under another name.
  har_test::open_har(resun, path("g.har"), true);
  har_test::close_har(resun);
  // The actions here are those that look for a header in a source; the ones that start from text
  // or direct files have nothing to find.
  const char* actions[] = {"4btot", "4btod", "hatot", "hatod", "4bto4b"};
  for (const std::string action : actions) {
    restart();
    const bool har = action.substr(0, 2) == "ha";
    const bool to_direct = action.back() == 'd';
    const std::string out = path(to_direct ? "out.da" : "out.txt");
    std::int32_t drtun = txtun, unfun = resun;
    if (action == "4bto4b") {
      // In the group copy the text unit stands in as the source, because the first unit argument
      // is the one read from.
      open_seq(txtun, path("g.sl4"), false);
      open_seq(resun, path("out.sl4"), true);
    } else {
      if (har) {
        har_test::open_har(resun, path("g.har"), false);
      } else {
        open_seq(resun, path("g.sl4"), false);
      }
      if (to_direct) {
        open_direct(txtun, out, true, 10);
      } else {
        open_text(txtun, out, true);
      }
    }
    // Both start with values the routine must treat differently: found has to be cleared to false,
    // while the 42 has to survive because no line was counted.
    bool found = true;
    std::int32_t totlin = 42;
    copy(action, drtun, unfun, 10, "STFL", found, totlin);
    EXPECT_FALSE(found) << action;
    EXPECT_EQ(totlin, 42) << action;
    fio::close(txtun);
    if (har) {
      har_test::close_har(resun);
    } else {
      fio::close(resun);
    }
    // The destination was opened before the search, so it exists, but nothing may have been
    // written to it.
    EXPECT_EQ(file_bytes(action == "4bto4b" ? path("out.sl4") : out), "") << action;
  }
}

TEST_F(TextHeadersTest, WrongArgumentsStopBeforeAnythingIsRead) {
  struct row {
    const char* action;
    std::int32_t lldaf;
    const char* header;
    const char* message;
  };
  // The action is matched exactly, including case and length. The limit of 512 characters per line
  // applies to direct files on either side, so 513 is refused for both. A header name must have
  // exactly four characters.
  const row rows[] = {
      {"ttohA", 0, "CMDF", "E-Unexpected ACTION: ttohA"},
      {"tto4", 0, "CMDF", "E-Unexpected ACTION: tto4"},
      {"dtoha", 513, "CMDF", "E-MMLINE is too small"},
      {"4btod", 513, "CMDF", "E-MMLINE is too small"},
      {"tto4b", 0, "CMDFX", "E-HEADER problem"},
      {"tto4b", 0, "CMD", "E-HEADER problem"},
  };
  for (const row& r : rows) {
    restart();
    put_file(path("in.txt"), "line\n");
    // Every row gets the same text file, even those naming a direct-access action, since the
    // arguments are refused before the units are used.
    open_text(txtun, path("in.txt"), false);
    open_seq(resun, path("out.sl4"), true);
    bool found = false;
    std::int32_t totlin = 5;
    const auto out = run_captured([&] { krdt4b(r.action, txtun, resun, r.lldaf, r.header, found, totlin, st_); });
    EXPECT_TRUE(out.stopped) << r.action;
    EXPECT_EQ(out.status, 4) << r.action;  // internal program error
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.action << out.out;
    EXPECT_NE(out.out.find("KRDT4B"), std::string::npos) << out.out;
    EXPECT_EQ(totlin, 5);
    // Position 1 is the start of the file: the source was not read. Together with the empty output
    // and the unchanged count this shows that the checks come first.
    EXPECT_EQ(fio::position(txtun), 1);
    fio::close(txtun);
    fio::close(resun);
    EXPECT_EQ(file_bytes(path("out.sl4")), "") << r.action;
  }
  // A long record length is fine for actions without a direct-access side.
  restart();
  put_file(path("in.txt"), "line\n");
  open_text(txtun, path("in.txt"), false);
  open_seq(resun, path("out.sl4"), true);
  bool found = false;
  std::int32_t totlin = 0;
  // The length 9999 would be refused for a direct file, but a text source ignores it.
  copy("tto4b", txtun, resun, 9999, "CMDF", found, totlin);
  EXPECT_EQ(totlin, 1);
}

TEST_F(TextHeadersTest, StoredSizesThatDoNotFitStop) {
  struct row {
    const char* name;
    const char* action;
    std::int32_t lldaf;
    std::int32_t width;  // line width stated by the group
    const char* message;
  };
  // The text "abc" would fit in all rows; it is the width stated in the size record that is
  // tested. 513 is one above the line limit, and 21 is one above the record length 20.
  const row rows[] = {
      {"line width above 512, to text", "4btot", 0, 513, "E-MMLINE is too small"},
      {"line width above 512, group copy", "4bto4b", 0, 600, "E-MMLINE is too small"},
      {"line width above the record length", "4btod", 20, 21, "E-LLDAF,MAXL problem"},
  };
  for (const row& r : rows) {
    restart();
    write_records(path("g.sl4"), group_records("CMDF", {"abc"}, r.width));
    const bool group_copy = std::string(r.action) == "4bto4b";
    // The group copy reads from its first unit and the other actions from the second, so the
    // damaged file has to go on a different unit.
    open_seq(group_copy ? txtun : resun, path("g.sl4"), false);
    if (group_copy) {
      open_seq(resun, path("o.sl4"), true);
    } else if (r.lldaf > 0) {
      open_direct(txtun, path("o.da"), true, r.lldaf);
    } else {
      open_text(txtun, path("o.txt"), true);
    }
    bool found = false;
    std::int32_t totlin = 0;
    const auto out = run_captured([&] { krdt4b(r.action, txtun, resun, r.lldaf, "CMDF", found, totlin, st_); });
    EXPECT_TRUE(out.stopped) << r.name;
    EXPECT_EQ(out.status, 4) << r.name;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.name << out.out;
    fio::close(txtun);
    fio::close(resun);
  }

  // A character header whose strings are longer than the records.
  restart();
  har_test::open_har(resun, path("h.har"), true);
  // The first string fills all 21 characters, so one character would be lost in a record of 20.
  const std::string strings = fixed_text::pad("twenty-one characters", 21) + fixed_text::pad("b", 21);
  putcv(resun, "CMDF", strings, 21, 2, 1, 2, 21, "Lines of the Command file", st_);
  har_test::close_har(resun);
  har_test::open_har(resun, path("h.har"), false);
  open_direct(txtun, path("o.da"), true, 20);
  bool found = false;
  std::int32_t totlin = 0;
  const auto out = run_captured([&] { krdt4b("hatod", txtun, resun, 20, "CMDF", found, totlin, st_); });
  // Strings that do not fit in a direct record stop the copy instead of being cut.
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("E-ChLRead is too large"), std::string::npos) << out.out;
}

TEST_F(TextHeadersTest, LongStringsOfAHeaderAreCutTo512) {
  har_test::open_har(resun, path("h.har"), true);
  // The limit falls inside the tail: 511 letters and "b" make 512, and "cdefg" is dropped. The
  // distinct ending shows a cut that is off by one.
  const std::string first = std::string(511, 'a') + "bcdefg";  // 517 characters before the blanks
  const std::string strings = fixed_text::pad(first, 600) + fixed_text::pad("short", 600);
  putcv(resun, "QBFL", strings, 600, 2, 1, 2, 600, "Lines of the QORVA Input file", st_);
  har_test::close_har(resun);
  har_test::open_har(resun, path("h.har"), false);
  open_text(txtun, path("o.txt"), true);
  bool found = false;
  std::int32_t totlin = 0;
  // Character headers may hold strings wider than 512 and are cut, whereas a group of the older
  // layout stating such a width stops.
  copy("hatot", txtun, resun, 0, "QBFL", found, totlin);
  fio::close(txtun);
  har_test::close_har(resun);
  EXPECT_TRUE(found);
  EXPECT_EQ(totlin, 2);
  EXPECT_EQ(file_bytes(path("o.txt")), text_of({first.substr(0, 512), "short"}));
}

TEST_F(TextHeadersTest, DamagedGroupsStopAsReadFailures) {
  struct row {
    const char* name;
    std::vector<std::string> records;
    const char* report;  // text of the class report
  };
  const auto whole = group_records("CMDF", {"abc", "de"}, 3);
  // The whole group has 4 records. The first row leaves out the last line, the second has a size
  // record of 8 bytes without the width, and in the third the last line has 5 bytes where 4 + 3
  // are needed.
  const row rows[] = {
      {"file ends inside the group", {whole[0], whole[1], whole[2]}, "end of file reached"},
      {"size record too short", {whole[0], "    " + le32(2)}, "(IOSTAT value is 5017.)"},
      {"line record shorter than the width", {whole[0], whole[1], whole[2], "    d"}, "(IOSTAT value is 5017.)"},
  };
  for (const row& r : rows) {
    restart();
    write_records(path("g.sl4"), r.records);
    open_seq(resun, path("g.sl4"), false);
    open_text(txtun, path("o.txt"), true);
    bool found = false;
    std::int32_t totlin = 0;
    std::string st = "E-copying the Command file";
    const auto out = run_captured([&] { krdt4b("4btot", txtun, resun, 0, "CMDF", found, totlin, st); });
    EXPECT_TRUE(out.stopped) << r.name;
    EXPECT_NE(out.out.find("(ERROR RETURN FROM ROUTINE:KRDT4B)"), std::string::npos) << r.name << out.out;
    EXPECT_NE(out.out.find(r.report), std::string::npos) << r.name << out.out;
    // The report must name the unit that was being read, which here is the result file and not the
    // text destination.
    EXPECT_NE(out.out.find("unit number " + std::to_string(resun)), std::string::npos) << r.name << out.out;
    fio::close(txtun);
    fio::close(resun);
  }
}

TEST_F(TextHeadersTest, MissingDirectRecordStopsTheCopy) {
  open_direct(txtun, path("src.da"), true, 10);
  qbptrc(txtun, 1, "one", st_);
  open_seq(resun, path("r.sl4"), true);
  bool found = false;
  std::int32_t totlin = 2;  // one more record than the file holds
  const auto out = run_captured([&] { krdt4b("dto4b", txtun, resun, 10, "CMDF", found, totlin, st_); });
  EXPECT_TRUE(out.stopped);
  // The failure is reported under the name of the routine that reads a direct record, unlike the
  // damaged groups above, which are reported under KRDT4B.
  EXPECT_NE(out.out.find("(ERROR RETURN FROM ROUTINE:QBGTRC)"), std::string::npos) << out.out;
}

}  // namespace
