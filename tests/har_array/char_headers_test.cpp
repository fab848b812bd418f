// Character headers written from and read into regions of character arrays,
// their echo lines, and the refusals of arguments and of headers that do not
// fit the caller's array.
#include "har_array/char_headers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader_test_util.h"
#include "har_array/by_name_fixture.h"
#include "har_array/numeric_headers.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// The tests in this file share this one unit. The fixture leaves a new, empty file open on it
// before each test, so a test that wants its headers indexed from disk has to call reopen(), and
// one that has captured a stop calls restart() before it uses the unit again.
constexpr std::int32_t unit = 9131;

// dimarr strings of lenarr characters as one run, each string blank-padded
// or cut; missing strings are filled with `fill`.
std::string char_array(const std::vector<std::string>& strings, std::int32_t lenarr, std::int32_t dimarr,
                       char fill = '#') {
  // Strings sit end to end with no separators, so string k starts at offset (k - 1) * lenarr.
  // {"COM", "IND", "REG"} with lenarr 12 gives 36 characters, with "IND" at offset 12. Strings
  // beyond dimarr are ignored.
  std::string out;
  for (std::int32_t k = 0; k < dimarr; ++k) {
    out += k < static_cast<std::int32_t>(strings.size()) ? fixed_text::pad(strings[static_cast<std::size_t>(k)], lenarr)
                                                          : std::string(static_cast<std::size_t>(lenarr), fill);
  }
  return out;
}

// String k (from 1) of a character array.
std::string string_at(const std::string& arr, std::int32_t lenarr, std::int32_t k) {
  // Positions count from 1, as in the calls under test: k = 3 with lenarr 8 starts at offset 16. k
  // = 0 would give a negative offset, so callers must stay within 1 to the number of strings.
  return arr.substr(static_cast<std::size_t>((k - 1) * lenarr), static_cast<std::size_t>(lenarr));
}

// The terminal form of one message line.
std::string terminal(const std::string& line) { return " " + line + "\n"; }

class CharHeadersTest : public test_support::by_name_file_test {
 protected:
  CharHeadersTest() : by_name_file_test(unit, "c.har") {}

  // Writes the three set names of stored length 12 under "SETS".
  void write_sets() {
    const std::string arr = char_array({"COM", "IND", "REG"}, 12, 3);
    // The numbers are, in order, the length of each array string, the number of strings in the
    // array, the first string to write, how many to write and the length stored per string. Tests
    // that read "SETS" rely on exactly three strings and this long name.
    putcv(unit, "SETS", arr, 12, 3, 1, 3, 12, "Set names", st_);
  }
};

// Covers the copy in both directions, with source and target differing in string length, array
// size and start position. A mistake in any one offset shows up either as a wrong string or as a
// changed filler position.
TEST_F(CharHeadersTest, RegionsRoundTrip) {
  // Each case writes strings wfrom ... wfrom + nput - 1 of a source array,
  // cut to chl characters, and reads them back into a fresh array from rst.
  struct row {
    std::string header;
    std::int32_t wlen, wdim, wfrom, nput, chl;
    std::string read_as;
    std::int32_t rlen, rdim, rst;
  };
  const row rows[] = {
      {"WHOL", 8, 4, 1, 4, 8, "WHOL", 8, 4, 1},     // whole array, same shape
      {"MIDL", 8, 6, 3, 2, 8, "midl", 8, 6, 1},     // strings 3-4 of 6
      {"CUT5", 8, 4, 2, 3, 5, "Cut5", 8, 10, 5},    // cut to 5, read into positions 5-7
      {"LONG", 10, 3, 1, 3, 10, "LONG", 12, 3, 1},  // into longer strings
      {"ONE", 4, 1, 1, 1, 1, "one ", 4, 2, 2},      // one character
  };
  // Written in version 1 where it can be, and always in version 3.
  for (const char choice : {'y', 'a'}) {
    // Each pass starts from a newly created file, so the headers of the 'y' pass cannot be found
    // in place of those written in the 'a' pass under the same names.
    har_test::close_har(unit);
    har_test::open_har(unit, path_, true);
    krbas1::vars().writehav3char = choice;
    std::vector<std::string> sources;
    for (const row& r : rows) {
      std::vector<std::string> s;
      for (std::int32_t k = 1; k <= r.wdim; ++k) s.push_back(r.header + "_" + std::to_string(k) + "abcdefgh");
      // The strings are cut to the array's own length first: "MIDL_3abcdefgh" becomes "MIDL_3ab"
      // for wlen 8. The sources are kept because the comparison after reopening needs them.
      sources.push_back(char_array(s, r.wlen, r.wdim));
      putcv(unit, r.header, sources.back(), r.wlen, r.wdim, r.wfrom, r.nput, r.chl, "Long name of " + r.header, st_);
    }
    reopen();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      const row& r = rows[i];
      // Filled with '#', which occurs in none of the source strings, so a position that the read
      // must leave alone can be told from one it wrote, even if it wrote blanks.
      std::string arr(static_cast<std::size_t>(r.rlen * r.rdim), '#');
      std::int32_t nsread = -1;
      std::int32_t chl = -1;
      std::string lname(30, '?');
      getcvn(unit, r.read_as, arr, r.rlen, r.rdim, r.rst, nsread, chl, lname, st_);
      std::int32_t version = 0;
      kr_header_interface::get_header_info(unit, m_str::str(r.header), std::nullopt, {.version = &version});
      // The two passes must really produce different layouts on the file. Without this check the
      // round trip could succeed while both passes used the same version.
      EXPECT_EQ(version, choice == 'a' ? 3 : 1) << r.header;
      EXPECT_EQ(nsread, r.nput) << r.header;
      EXPECT_EQ(chl, r.chl) << r.header;
      EXPECT_EQ(lname, fixed_text::pad("Long name of " + r.header, 30)) << r.header;
      for (std::int32_t k = 1; k <= r.rdim; ++k) {
        const std::string got = string_at(arr, r.rlen, k);
        // Strings rst to rst + nput - 1 are the ones read. For "CUT5" that is 5 to 7 of 10, so
        // positions 1 to 4 and 8 to 10 must still hold the filler.
        if (k < r.rst || k >= r.rst + r.nput) {
          EXPECT_EQ(got, std::string(static_cast<std::size_t>(r.rlen), '#')) << r.header << " untouched " << k;
        } else {
          // Array position k holds source string wfrom + k - rst. For "MIDL", k = 2 gives 3 + 2 -
          // 1 = 4, the second string written. Only the first chl characters are compared, so this
          // says nothing about the rest of a longer array string, as in "LONG".
          const std::string want = string_at(sources[i], r.wlen, r.wfrom + k - r.rst).substr(0, r.chl);
          EXPECT_EQ(got.substr(0, static_cast<std::size_t>(r.chl)), want) << r.header << " string " << k;
        }
      }
    }
  }
  // The caller's status text went through every write and read above and must come back as the
  // same 70 blanks.
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(CharHeadersTest, NamesAreMatchedWithoutCaseAndTrailingBlanks) {
  const std::string ab = char_array({"xy"}, 2, 1);
  putcv(unit, "AB", ab, 2, 1, 1, 1, 2, "", st_);
  write_sets();
  reopen();
  const struct {
    std::string_view name;
    std::string first;
  } rows[] = {{"AB  ", "xy"}, {"ab", "xy"}, {"Sets", "COM"}, {"sets  ", "COM"}};
  for (const auto& r : rows) {
    // Room for three strings of 12 fits both headers: the single "xy" and the three set names.
    // Thus the only thing that varies between rows is how the name is spelled.
    std::string arr(36, '#');
    std::int32_t n = 0;
    std::int32_t chl = 0;
    std::string lname(4, '?');
    getcvn(unit, r.name, arr, 12, 3, 1, n, chl, lname, st_);
    EXPECT_EQ(arr.substr(0, r.first.size()), r.first) << r.name;
  }
}

TEST_F(CharHeadersTest, ReadEchoLines) {
  write_sets();
  reopen();
  // The count in the echo is what the header holds, 3, not the 7 the call passes. The length is
  // the call's 20, not the stored 12. The name is printed in the caller's spelling, which is why
  // the "local" row expects lower case.
  const std::string sets_line = terminal("  (3 character strings, each of length 20 read. Header \"SETS\")");
  struct row {
    std::string_view echo;
    std::string_view header;
    std::string expected;
  };
  const row rows[] = {
      {"on", "SETS", sets_line},
      {"local", "sets", terminal("  (3 character strings, each of length 20 read. Header \"sets\")")},
      {"off", "SETS", ""},
  };
  for (const row& r : rows) {
    set_echo(r.echo);
    std::string arr(60, '#');
    std::string lname(20, ' ');
    const auto out = run_captured([&] { getcvc(unit, r.header, arr, 12, 5, 1, 7, 20, lname, st_); });
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.out, r.expected) << r.echo;
    EXPECT_EQ(lname, fixed_text::pad("Set names", 20));
  }
}

TEST_F(CharHeadersTest, MetadataHeadersAreReadWithoutEcho) {
  const std::string arr = char_array({"abc"}, 3, 1);
  putcv(unit, "XXCD", arr, 3, 1, 1, 1, 3, "", st_);
  putcv(unit, "XXcc", arr, 3, 1, 1, 1, 3, "", st_);
  reopen();
  // With the echo on, silence can only come from the header names themselves. The lower-case
  // spellings show that the exception does not depend on case.
  set_echo("on");
  for (const std::string_view name : {"XXCD", "xxcd", "xXcc"}) {
    std::string got(3, '#');
    std::string lname;
    const auto out = run_captured([&] { getcvc(unit, name, got, 3, 1, 1, 1, 3, lname, st_); });
    EXPECT_EQ(out.out, "") << name;
    EXPECT_EQ(got, "abc") << name;
  }
}

TEST_F(CharHeadersTest, WriteEchoLines) {
  struct row {
    std::string_view echo;
    bool report;
    std::string header;
    std::string expected;
  };
  const row rows[] = {
      {"on", true, "SETS", terminal("3 character strings, each of length 12 written. Header \"SETS\".")},
      {"local", true, "XXAB", terminal("3 character strings, each of length 12 written. Header \"XXAB\".")},
      {"off", true, "OFF1", ""},
      {"on", false, "NORP", ""},
  };
  const std::string arr = char_array({"COM", "IND", "REG"}, 12, 3);
  for (const row& r : rows) {
    set_echo(r.echo);
    // A line appears only when the echo is not "off" and this flag is set: the "NORP" row has the
    // echo on and still prints nothing. The flag is set for each row because it would otherwise
    // carry over from the row before.
    krbas1::vars().putcv_write_log_report = r.report;
    // The two added blanks must not reach the message, which quotes the bare name. Turning the
    // report off must not suppress the write either, hence the check that the header exists in
    // every row.
    const auto out = run_captured([&] { putcv(unit, r.header + "  ", arr, 12, 3, 1, 3, 12, "", st_); });
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.out, r.expected) << r.header;
    EXPECT_TRUE(har_files::file_has_header(unit, r.header));
  }
}

TEST_F(CharHeadersTest, MissingHeaderStops) {
  write_sets();
  reopen();
  // Both read routines go through the same refusal, but the message has to name the one that was
  // called. The trailing blanks given to getcvc are gone from the quoted name.
  for (const bool echoing : {true, false}) {
    std::string arr(12, '#');
    std::string lname;
    std::int32_t n = 0;
    std::int32_t chl = 0;
    const auto out = run_captured([&] {
      if (echoing) {
        getcvc(unit, "ABCD  ", arr, 12, 1, 1, 1, 12, lname, st_);
      } else {
        getcvn(unit, "ABCD", arr, 12, 1, 1, n, chl, lname, st_);
      }
    });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.status, 1);
    const auto lines = test_support::lines_of(out.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ");  // the message starts on a new line
    EXPECT_EQ(lines[1], "  There is no header 'ABCD' on the file.");
    EXPECT_NE(out.out.find(echoing ? "GETCVC" : "GETCVN"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("E-HEADER NOT FOUND"), std::string::npos) << out.out;
    EXPECT_EQ(arr, std::string(12, '#'));
    // The stop leaves the run state used up, so the second pass needs a fresh one with the file
    // indexed again.
    restart();
  }
}

TEST_F(CharHeadersTest, StringLengthToWriteIsChecked) {
  const std::string arr = char_array({"COM", "IND"}, 12, 2);
  struct row {
    std::int32_t nput, chl;
    bool stops;
  };
  // With strings to write, the length must lie between 1 and the array's string length of 12, so
  // 0, 13 and -1 stop and 12 passes. With nothing to write the length is not checked, and 0 and 13
  // are both accepted.
  const row rows[] = {{2, 0, true}, {2, 13, true}, {2, -1, true}, {0, 0, false}, {0, 13, false}, {2, 12, false}};
  std::int32_t i = 0;
  for (const row& r : rows) {
    const std::string name = "H" + std::to_string(++i);
    std::string errmes = fixed_text::pad("Bad string length for " + name, 70);
    const auto out = run_captured([&] { putcv(unit, name, arr, 12, 2, 1, r.nput, r.chl, "", errmes); });
    EXPECT_EQ(out.stopped, r.stops) << name;
    // This must be asked before the file is recreated below, since afterwards the header would be
    // absent whatever the refused call had done.
    EXPECT_EQ(har_files::file_has_header(unit, name), !r.stops) << name;
    if (r.stops) {
      EXPECT_EQ(out.status, 1);
      EXPECT_NE(out.out.find("PUTCV"), std::string::npos) << out.out;
      EXPECT_NE(out.out.find("E-Bad string length for " + name), std::string::npos) << out.out;
      // The caller's text is only read.
      EXPECT_EQ(errmes, fixed_text::pad("Bad string length for " + name, 70));
      reset_run_state();
      har_test::close_har(unit);
      har_test::open_har(unit, path_, true);
      // The new file is empty, so numbering can start again. The three stopping rows and the first
      // accepted one all use "H1"; the last two rows use "H2" and "H3".
      i = 0;
    }
  }
}

TEST_F(CharHeadersTest, EmptyHeaderRoundTrip) {
  const std::string arr;
  putcv(unit, "EMPT", arr, 12, 0, 1, 0, 0, "nothing", st_);
  reopen();
  std::string got(24, '#');
  // Starting from -1 shows that the read itself sets both results to 0 rather than leaving them
  // alone.
  std::int32_t n = -1;
  std::int32_t chl = -1;
  std::string lname(7, ' ');
  getcvn(unit, "EMPT", got, 12, 2, 1, n, chl, lname, st_);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(chl, 0);
  EXPECT_EQ(lname, "nothing");
  EXPECT_EQ(got, std::string(24, '#'));
}

TEST_F(CharHeadersTest, WriteOutsideTheArrayIsRefused) {
  const std::string arr = char_array({"A", "B", "C"}, 4, 3);
  struct row {
    std::int32_t dimarr, arrst, nput;
  };
  // In turn: strings 2 to 4 of 3, a start before the first string, a start after the last, an
  // array declared as 5 strings though its 12 characters hold only 3, and a negative count. The
  // stored length 4 is valid throughout, so only the region can cause the stop.
  const row rows[] = {{3, 2, 3}, {3, 0, 1}, {3, 4, 1}, {5, 1, 4}, {3, 1, -1}};
  for (const row& r : rows) {
    const auto out = run_captured([&] { putcv(unit, "OUTS", arr, 4, r.dimarr, r.arrst, r.nput, 4, "", st_); });
    EXPECT_TRUE(out.stopped) << r.dimarr << " " << r.arrst << " " << r.nput;
    EXPECT_EQ(out.status, 4);
    EXPECT_FALSE(har_files::file_has_header(unit, "OUTS"));
    restart();
  }
}

TEST_F(CharHeadersTest, HeaderLargerThanTheArrayIsRefused) {
  const std::string five = char_array({"a1", "a2", "a3", "a4", "a5"}, 6, 5);
  putcv(unit, "FIVE", five, 6, 5, 1, 5, 6, "", st_);
  reopen();
  struct row {
    std::int32_t lenarr, dimarr, arrst;
    std::string sizes;  // what the message says of the header and the room
  };
  // Room is counted from the start position: 6 strings from position 3 leave 6 - 3 + 1 = 4, too
  // few for 5. In the third row the count is enough but the strings are one character short. In
  // the last, position 0 is refused although 9 strings would be plenty.
  const row rows[] = {
      {6, 4, 1, "holds 5 strings of length 6; the array has room for 4 strings of length 6 from position 1."},
      {6, 6, 3, "holds 5 strings of length 6; the array has room for 4 strings of length 6 from position 3."},
      {5, 9, 1, "holds 5 strings of length 6; the array has room for 9 strings of length 5 from position 1."},
      {6, 9, 0, "holds 5 strings of length 6; the array has room for 9 strings of length 6 from position 0."},
  };
  for (const row& r : rows) {
    // The array sits inside a larger buffer: nothing beyond it may change.
    const std::size_t n = static_cast<std::size_t>(r.lenarr * r.dimarr);
    std::string buffer(n + 40, '#');
    std::string lname;
    const auto out = run_captured([&] {
      getcvc(unit, "FIVE", std::span<char>(buffer.data(), n), r.lenarr, r.dimarr, r.arrst, 5, 6, lname, st_);
    });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.out.find("Header \"FIVE\" " + r.sizes), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("E-HEADER DOES NOT FIT ARRAY"), std::string::npos) << out.out;
    // The array's own part is compared too: a refused header leaves nothing behind, not even the
    // strings that would have fitted.
    EXPECT_EQ(buffer, std::string(n + 40, '#'));
    restart();
  }
}

TEST_F(CharHeadersTest, NumericHeaderIsNotReadAsStrings) {
  const std::vector<std::int32_t> v{1, 2, 3};
  putiv(unit, "INTS", v, 3, 1, 3, 1, "", st_);
  reopen();
  // Three strings of 10 give enough room for three values, so the refusal comes from the data type
  // and not from the size.
  std::string arr(30, '#');
  std::string lname;
  const auto out = run_captured([&] { getcvc(unit, "INTS", arr, 10, 3, 1, 3, 10, lname, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("incompatible data types on file and demanded by user"), std::string::npos) << out.out;
}

// ---------------------------------------------------------------- putcsha

TEST_F(CharHeadersTest, LongTextsAreCutIntoPieces) {
  std::string t300;
  for (int i = 0; i < 300; ++i) t300 += static_cast<char>('a' + i % 26);
  std::string t1280(1280, 'q');
  // Marks the very last character, so losing or shifting the end of a text that fills all ten
  // pieces would be noticed.
  t1280[1279] = 'z';
  struct row {
    std::string header;
    std::string text;
    std::int32_t maxlen;
    std::vector<std::string> pieces;  // each blank-padded to maxlen when read back
  };
  // Trailing blanks do not count: "T300" has 304 characters but splits into 128 + 128 + 44. A
  // blank or empty text still gives one blank piece. 128 characters stay one piece, while 129 need
  // a second that holds a single character.
  const row rows[] = {
      {"T300", t300 + "    ", 128, {t300.substr(0, 128), t300.substr(128, 128), t300.substr(256)}},
      {"BLNK", "     ", 128, {""}},
      {"EMPT", "", 5, {""}},
      {"ONEC", "x   ", 3, {"x"}},
      {"T128", t300.substr(0, 128), 128, {t300.substr(0, 128)}},
      {"T129", t300.substr(0, 129), 128, {t300.substr(0, 128), t300.substr(128, 1)}},
      {"T10P", t1280, 128, std::vector<std::string>(9, std::string(128, 'q'))},
      {"BIGM", "short text", 1024, {"short text"}},
  };
  for (const row& r : rows) putcsha(r.text, unit, r.header, "Text of " + r.header, r.maxlen, st_);
  reopen();
  for (const row& r : rows) {
    std::int32_t n = 0;
    std::int32_t chl = 0;
    std::string lname(40, ' ');
    std::string got(static_cast<std::size_t>(r.maxlen * 10), '#');
    getcvn(unit, r.header, got, r.maxlen, 10, 1, n, chl, lname, st_);
    std::vector<std::string> pieces = r.pieces;
    if (r.header == "T10P") pieces.push_back(std::string(127, 'q') + "z");
    // This has to end the test on a mismatch, because the loop below indexes pieces by n and would
    // run past the end if more came back than expected.
    ASSERT_EQ(n, static_cast<std::int32_t>(pieces.size())) << r.header;
    EXPECT_EQ(chl, r.maxlen) << r.header;
    EXPECT_EQ(lname, fixed_text::pad("Text of " + r.header, 40));
    for (std::int32_t k = 1; k <= n; ++k) {
      EXPECT_EQ(string_at(got, r.maxlen, k), fixed_text::pad(pieces[static_cast<std::size_t>(k - 1)], r.maxlen))
          << r.header << " piece " << k;
    }
  }
}

TEST_F(CharHeadersTest, TextsThatDoNotFitTheTableStop) {
  struct row {
    std::string text;
    std::int32_t maxlen;
    std::string status;
    int exit_status;
  };
  // The table takes 10 pieces of up to 1024 characters. 1281 characters at 128 need 11 pieces.
  // 1025 at 2000 make one piece that is a character too long. 30000 at 2000 break both limits,
  // with 15 pieces. "short" passes both, since the length test looks at the piece and not at
  // maxlen.
  const row rows[] = {
      {std::string(1281, 'q'), 128, "E-LocalMaxNumStrings is too small", 4},
      {std::string(1025, 'q'), 2000, "E-LocalMaxLen is too small", 4},
      // More than 10 pieces is tested first.
      {std::string(30000, 'q'), 2000, "E-LocalMaxNumStrings is too small", 4},
      {"ab", 0, "E-MAXLEN must be at least 1", 4},
      // A maxlen beyond the table's string length is refused by putcv.
      {"short", 1025, "(ERROR RETURN FROM ROUTINE:PUTCV)", 1},
  };
  for (const row& r : rows) {
    const auto out = run_captured([&] { putcsha(r.text, unit, "LONG", "", r.maxlen, st_); });
    EXPECT_TRUE(out.stopped) << r.status;
    EXPECT_EQ(out.status, r.exit_status) << r.status;
    EXPECT_NE(out.out.find(r.status), std::string::npos) << out.out;
    // Whichever routine refuses, it does so before a header of that name is on the file, so the
    // next row can use "LONG" again.
    EXPECT_FALSE(har_files::file_has_header(unit, "LONG"));
    restart();
  }
}

}  // namespace
