/*
 * Checks the text and array helpers of text_scan: comment and control-character removal, word
 * finding, case handling, look-ups, filling, name splitting and index positions. Ordinary answers
 * are pinned through tables of rows, often with outputs preset to a wrong value so that an
 * unwritten result shows. Misuse mostly goes through expect_stops, which runs a stop_case with its
 * output captured and compares the routine tag, the printed message, the exit status and the
 * caller's status text. Two tests enter the closure-step context, in which the fatal stop returns,
 * and pin what the routine then hands back.
 */
#include "textnum/text_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// A call that must end the run with the tag, status text and exit status given.
struct stop_case {
  std::string label;
  std::function<void(std::string& st)> call;
  // The routine named in the error line, which need not be the one called: gicfdi8 reports under
  // GICFD.
  std::string tag;
  std::string message;
  int exit_status;  // 4 for an internal program error, 1 for a user error
};

class TextScanTest : public test_support::reset_around_each {
 protected:
  static std::string blank_status() { return std::string(70, ' '); }

  // Starts a case from a fresh run state and a blank status, since the case before it ended in a
  // stop. The message has to stand on the line right after the error-return line, so it is looked
  // up by position and not just somewhere in the output.
  static void expect_stops(const std::vector<stop_case>& cases) {
    for (const auto& c : cases) {
      reset_run_state();
      std::string st = blank_status();
      const auto r = run_captured([&] { c.call(st); });
      EXPECT_TRUE(r.stopped) << c.label;
      EXPECT_EQ(r.status, c.exit_status) << c.label;
      const auto lines = lines_of(r.out);
      const int ret = find_line(lines, " (ERROR RETURN FROM ROUTINE:" + c.tag + ")");
      // ASSERT leaves expect_stops itself, not the calling test: the remaining cases are skipped,
      // and the test goes on after the call. Here it also keeps a failed search from being used as
      // an index below.
      ASSERT_GE(ret, 0) << c.label << "\n" << r.out;
      ASSERT_LT(ret + 1, static_cast<int>(lines.size())) << c.label;
      // The fatal stop puts "E-" in front of a status that does not begin with "E".
      const std::string printed = termination::is_error(c.message) ? c.message : "E-" + c.message;
      // "STPOS < 1" is printed as " (E-STPOS < 1)", while "E - Empty TYPE" already begins with E
      // and is printed as it is.
      EXPECT_EQ(lines[static_cast<std::size_t>(ret + 1)], " (" + printed + ")") << c.label;
      // The caller's status text holds the message, blank-padded to its length.
      EXPECT_EQ(st, fixed_text::pad(c.message, 70)) << c.label;
    }
  }
};

// ---- Comment removal ---------------------------------------------------------

TEST_F(TextScanTest, KrisexCutsCommentsAndKeepsDoubledExclamationMarks) {
  struct row {
    std::string line;
    std::string result;
    std::int32_t newlen;
  };
  // The line keeps its length and newlen counts what is left of the text. In "x!!y!z" the doubled
  // mark becomes one, the single mark after y starts the comment, and "x!y" plus three blanks
  // remains with newlen 3. Pairs are taken from the left, so "!!!" is one kept mark followed by an
  // empty comment.
  const std::vector<row> rows = {
      {"abc ! comment", "abc          ", 4},
      {"say !!hi", "say !hi ", 7},
      {"a!", "a ", 1},
      {"a!!", "a! ", 2},
      {"no comment", "no comment", 10},
      {"x!!y!z", "x!y   ", 3},
      {"!!!", "!  ", 1},
      {"a!! !! b", "a! ! b  ", 6},
      {"quote \"a!b\"", "quote \"a   ", 8},  // quotes do not protect
      {"", "", 0},
  };
  for (const auto& r : rows) {
    std::string line = r.line;
    std::int32_t newlen = -1;
    std::string st = blank_status();
    krisex(line, newlen, st);
    EXPECT_EQ(line, r.result) << r.line;
    EXPECT_EQ(newlen, r.newlen) << r.line;
    EXPECT_EQ(st, blank_status());
  }
  fixed_text::text<12> fixed("pi = 3 ! ok");
  std::int32_t newlen = 0;
  std::string st = blank_status();
  krisex(fixed, newlen, st);
  EXPECT_EQ(fixed.view(), "pi = 3      ");
  EXPECT_EQ(newlen, 7);  // the blank before the comment stays
}

// ---- Control characters -------------------------------------------------------

TEST_F(TextScanTest, KrrmccReplacesControlCharacters) {
  struct row {
    std::string label;
    std::string instr;
    // Become blanks and are not counted as control characters.
    std::string spstr;
    // Stay in the output as they are and are not counted.
    std::string igstr;
    char repchar;
    std::string out;
    bool anycc;
    // Position, from 1, of the first counted character; 0 when there is none.
    std::int32_t fstpos;
    std::int32_t numcc;
  };
  // Some literals are split because a hex escape takes in the hex digits that follow: "\x01c"
  // would be one character, not \x01 and c. The NUL row gives its length, as the NUL would
  // otherwise end the string at once. In the first row the tab at 2 turns into a blank and the
  // characters at 4 and 6 into #, hence first position 4 and count 2.
  const std::vector<row> rows = {
      {"tab is special",
       "a\tb\x01"
       "c\x7f",
       "\t", " ", '#', "a b#c#  ", true, 4, 2},
      {"clean line", "plain text", "\t", " ", '#', "plain text", false, 0, 0},
      {"ignored control",
       "a\x01"
       "b\x02",
       "", "\x01", '?',
       "a\x01"
       "b?    ",
       true, 4, 1},
      {"high codes are not control", "\xe9t\xe9", "\t", " ", '#', "\xe9t\xe9     ", false, 0, 0},
      {"NUL and DEL", std::string("\0x\x7f", 3), "\t", " ", ' ', " x       ", true, 1, 2},
  };
  for (const auto& r : rows) {
    std::string out(r.out.size(), '*');
    bool anycc = !r.anycc;
    std::int32_t fstpos = -1, numcc = -1;
    std::string st = blank_status();
    krrmcc2(r.instr, r.spstr, r.igstr, r.repchar, true, out, anycc, fstpos, numcc, st);
    EXPECT_EQ(out, r.out) << r.label;
    EXPECT_EQ(anycc, r.anycc) << r.label;
    EXPECT_EQ(fstpos, r.fstpos) << r.label;
    EXPECT_EQ(numcc, r.numcc) << r.label;

    // Counting only: the output text is not touched.
    std::string untouched = "unchanged";
    krrmcc2(r.instr, r.spstr, r.igstr, r.repchar, false, untouched, anycc, fstpos, numcc, st);
    EXPECT_EQ(untouched, "unchanged");
    EXPECT_EQ(numcc, r.numcc) << r.label;
    EXPECT_EQ(st, blank_status());
  }
  // The readers' form: tabs and every control character become blanks.
  std::string out(8, '*');
  bool anycc = false;
  std::int32_t fstpos = 0;
  std::string st = blank_status();
  krrmcc(
      "a\tb\x1b"
      "c",
      "\t", " ", out, anycc, fstpos, st);
  EXPECT_EQ(out, "a b c   ");
  EXPECT_TRUE(anycc);
  // The tab at 2 is special and does not count; the escape character at 4 does.
  EXPECT_EQ(fstpos, 4);
}

TEST_F(TextScanTest, KrrmccRefusesAnOutputTextShorterThanTheInput) {
  expect_stops({{"short outstr",
                 [](std::string& st) {
                   std::string out(3, ' ');
                   bool anycc = false;
                   std::int32_t fstpos = 0, numcc = 0;
                   krrmcc2("abcd", "", "", ' ', true, out, anycc, fstpos, numcc, st);
                 },
                 "KRRMCC2", "E-OUTSTR not long enough", 4}});
}

// ---- Words --------------------------------------------------------------------

TEST_F(TextScanTest, NextWordFindsWordsAndSpecialCharacters) {
  struct row {
    std::string label;
    std::string line;
    // Counts from 1, as do tstart and tend, and both ends belong to the word. A start of 0 is
    // taken as 1.
    std::int32_t startp;
    bool isspch;
    std::string spch;
    bool quotsp;
    bool found;
    std::int32_t tstart;
    std::int32_t tend;
  };
  // In the quoted-word row the word runs from 3 to 7, with the quotes and the blank inside them. A
  // quote counts as an opening one only where a word begins: in the row after it the quote at 3 is
  // ordinary, so the word is 1 to 4 and ends at the blank. A special character forms a word of its
  // own and also ends the word before it.
  const std::vector<row> rows = {
      {"first word", "  alpha beta", 1, false, " ", false, true, 3, 7},
      {"second word", "  alpha beta", 8, false, " ", false, true, 9, 12},
      {"past the end", "  alpha beta", 13, false, " ", false, false, 0, 0},
      {"only blanks left", "alpha    ", 6, false, " ", false, false, 0, 0},
      {"tab separates", "ab\tc", 1, false, " ", false, true, 1, 2},
      {"tab skipped", "ab\t\tcd", 3, false, " ", false, true, 5, 6},
      {"special first", "a=b;", 2, true, "=;", false, true, 2, 2},
      {"special ends word", "a=b;", 1, true, "=;", false, true, 1, 1},
      {"word before special", "a=bc;", 3, true, "=;", false, true, 3, 4},
      {"quoted word", "x \"a b\" y", 2, false, " ", true, true, 3, 7},
      {"quote inside a word", "ab\"c d\"", 1, false, " ", true, true, 1, 4},
      {"quote ordinary without quotsp", "\"a b\"", 1, false, " ", false, true, 1, 2},
      {"start before the line", "ab", 0, false, " ", false, true, 1, 2},
  };
  for (const auto& r : rows) {
    bool found = !r.found;
    std::int32_t tstart = 0, tend = 0;
    std::string st = blank_status();
    // krgnw3 takes quotes and special characters, krgnw2 special characters only, krgnwl neither,
    // so the simplest call that fits the row is tried.
    if (r.quotsp) {
      krgnw3(r.line, r.startp, r.isspch, r.spch, true, found, tstart, tend, st);
    } else if (r.isspch) {
      krgnw2(r.line, r.startp, true, r.spch, found, tstart, tend, st);
    } else {
      krgnwl(r.line, r.startp, found, tstart, tend, st);
    }
    EXPECT_EQ(found, r.found) << r.label;
    if (r.found) {
      EXPECT_EQ(tstart, r.tstart) << r.label;
      EXPECT_EQ(tend, r.tend) << r.label;
    }
    EXPECT_EQ(st, blank_status()) << r.label;
  }
}

TEST_F(TextScanTest, UnmatchedQuoteIsShownWithAMarker) {
  struct row {
    std::string line;
    std::int32_t startp;
    std::int32_t quote;
  };
  for (const auto& r : std::vector<row>{{"x \"ab   ", 2, 3}, {"abc \"", 5, 5}}) {
    bool found = true;
    std::int32_t tstart = 0, tend = 0;
    std::string st = blank_status();
    const auto res =
        run_captured([&] { krgnw3(r.line, r.startp, false, " ", true, found, tstart, tend, st); });
    // An unmatched quote is reported in the output but does not end the run; the caller sees only
    // found as false, with a blank status.
    EXPECT_FALSE(res.stopped);
    EXPECT_FALSE(found);
    const auto lines = lines_of(res.out);
    const std::string shown = " " + std::string(fixed_text::trim_right(r.line));
    const int at = find_line(lines, shown);
    ASSERT_GE(at, 0) << res.out;
    // The marker stands one column to the right of the quote.
    const std::string marker = " " + std::string(static_cast<std::size_t>(r.quote), ' ') + "?";
    ASSERT_LT(at + 1, static_cast<int>(lines.size()));
    // The line is printed one column in, so a quote at 3 appears in column 4. The marker is 1 + 3
    // blanks and then ?, which puts it in column 5.
    EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], marker);
    EXPECT_GE(find_line(lines, "  %% No matching quote for quote in position " +
                                   std::to_string(r.quote) + "."),
              at + 2)
        << res.out;
    EXPECT_EQ(st, blank_status());
  }
}

// ---- Case -------------------------------------------------------------------------

TEST_F(TextScanTest, CaseSwapAndTranslation) {
  std::string st = blank_status();
  std::string swapped(17, '.');
  chcs("Hello, World! 123", swapped, st);
  EXPECT_EQ(swapped, "hELLO, wORLD! 123");
  std::string longer(8, '.');
  chcs("aBc", longer, st);
  EXPECT_EQ(longer, "AbC.....");  // positions after orig keep their characters
  std::string shorter(2, '.');
  chcs("aBc", shorter, st);
  EXPECT_EQ(shorter, "Ab");
  char one = ' ';
  // '[' is no letter. A swap by the code distance of 32 alone would turn it into '{'.
  chcs1('[', one, st);
  EXPECT_EQ(one, '[');

  struct row {
    std::string text;
    std::string type;
    std::string result;
  };
  const std::vector<row> rows = {
      {"Hello, World 1", "UPPER", "HELLO, WORLD 1"},
      {"Hello, World 1", "upper   ", "HELLO, WORLD 1"},
      {"Hello, World 1", "LOWER", "hello, world 1"},
      {"Hello, World 1", "lower", "hello, world 1"},
      {"\xe9t\xc9", "upper", "\xe9T\xc9"},  // only ASCII letters have a case
  };
  for (const auto& r : rows) {
    std::string text = r.text;
    qbtrcs(text, r.type, st);
    EXPECT_EQ(text, r.result) << r.type;
  }
  std::string empty;
  qbtrcs(empty, "Upper", st);  // an empty text is left alone, whatever the type
  EXPECT_EQ(st, blank_status());

  expect_stops({
      {"mixed case type",
       [](std::string& s) {
         std::string t = "abc";
         qbtrcs(t, "Upper", s);
       },
       "QBTRCS", "E - Invalid TYPE of case translation", 1},
      {"empty type",
       [](std::string& s) {
         std::string t = "abc";
         qbtrcs(t, "", s);
       },
       "QBTRCS", "E - Empty TYPE", 1},
      {"blank type",
       [](std::string& s) {
         std::string t = "abc";
         qbtrcs(t, "  ", s);
       },
       "QBTRCS", "E - Invalid TYPE of case translation", 1},
  });
}

TEST_F(TextScanTest, CaseInsensitiveEquality) {
  struct row {
    std::string a;
    std::string b;
    bool iccheq_answer;
    bool icceq2_answer;
  };
  // iccheq wants equal lengths, icceq2 ignores blanks at the end: "Sector " and "SECTOR" differ
  // for the first and agree for the second. Neither skips blanks at the front.
  const std::vector<row> rows = {
      {"Sector ", "SECTOR", false, true},
      {" sector", "sector", false, false},  // leading blanks count
      {"Sector", "sECTOR", true, true},
      {"a1_@", "A1_@", true, true},
      {"[", "{", false, false},  // codes 32 apart but not letters
      {"ab", "ac", false, false},
      {"", "   ", false, true},  // both count as one blank
      {"", "a", false, false},
      {"", "", true, true},
  };
  for (const auto& r : rows) {
    std::string st = blank_status();
    bool answer = !r.iccheq_answer;
    iccheq(r.a, r.b, answer, st);
    EXPECT_EQ(answer, r.iccheq_answer) << "'" << r.a << "' '" << r.b << "'";
    answer = !r.icceq2_answer;
    icceq2(r.a, r.b, answer, st);
    EXPECT_EQ(answer, r.icceq2_answer) << "'" << r.a << "' '" << r.b << "'";
  }
}

// ---- Look-ups -------------------------------------------------------------------

TEST_F(TextScanTest, GicfdFindsNamesIgnoringCase) {
  const std::vector<std::string> names = {"ABC  ", "abcd ", "     ", "Abc  ", " abc "};
  struct row {
    std::string label;
    std::string name;
    std::int32_t stpos;
    std::int32_t number;
    bool found;
    std::int32_t pos;
  };
  // The range has number elements from stpos on, so 2, 4 covers elements 2 to 5 and finds Abc at
  // 4, passing over the match at 1. pos counts from the start of the array, not of the range. 3, 3
  // covers 3 to 5 and so misses abcd at 2.
  const std::vector<row> rows = {
      {"first match", "abc", 1, 5, true, 1},
      {"trailing blanks of name", "abc    ", 1, 5, true, 1},
      {"range starts later", "abc", 2, 4, true, 4},
      {"longer element name", "ABCD", 1, 5, true, 2},
      {"blank name finds blank element", "", 1, 5, true, 3},
      {"leading blank counts", " ABC", 1, 5, true, 5},
      {"longer than the elements", "abcdefg", 1, 5, false, -5},
      {"outside the range", "abcd", 3, 3, false, -5},
      {"no elements", "abc", 1, 0, false, -5},
  };
  for (const auto& r : rows) {
    std::string st = blank_status();
    bool found = !r.found;
    std::int32_t pos = -5;  // left alone when nothing is found
    gicfd(r.name, 5, names, r.stpos, r.number, found, pos, st);
    EXPECT_EQ(found, r.found) << r.label;
    EXPECT_EQ(pos, r.pos) << r.label;
    EXPECT_EQ(st, blank_status()) << r.label;
  }

  // The 8-byte form: a blank name is never found and pos is 0 then.
  std::string st = blank_status();
  bool found = true;
  std::int64_t pos = -5;
  // gicfd finds the blank element at 3 for the same arguments, so the two forms are not
  // interchangeable for blank names, nor in the pos they leave behind after a miss.
  gicfdi8("", 5, names, 1, 5, found, pos, st);
  EXPECT_FALSE(found);
  EXPECT_EQ(pos, 0);
  gicfdi8("abc", 5, names, 2, 4, found, pos, st);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 4);
}

TEST_F(TextScanTest, LookUpArgumentErrorsStop) {
  static const std::vector<std::string> names = {"a", "b", "c"};
  static const std::vector<std::int32_t> ints = {4, 5, 6};
  expect_stops({
      {"gicfd stpos 0",
       [](std::string& st) {
         bool f = false;
         std::int32_t p = 0;
         gicfd("a", 3, names, 0, 2, f, p, st);
       },
       "GICFD", "STPOS < 1", 1},
      {"gicfd beyond arrdim",
       [](std::string& st) {
         bool f = false;
         std::int32_t p = 0;
         gicfd("a", 3, names, 2, 3, f, p, st);
       },
       "GICFD", "ARRDIM < STPOS+NUMBER-1", 1},
      {"gicfdi8 stpos 0",
       [](std::string& st) {
         bool f = false;
         std::int64_t p = 0;
         gicfdi8("a", 3, names, 0, 2, f, p, st);
       },
       "GICFD", "E-Unexpected STPOS", 4},
      {"gicfdi8 beyond arrdim",
       [](std::string& st) {
         bool f = false;
         std::int64_t p = 0;
         gicfdi8("a", 3, names, 3, 2, f, p, st);
       },
       "GICFD", "E-Unexpected STPOS/ARRDIM", 4},
      {"iarfd beyond dim",
       [](std::string& st) {
         bool f = false;
         std::int32_t p = 0;
         iarfd(5, 3, ints, 2, 3, f, p, st);
       },
       "IARFD", "E-END too large", 4},
      {"iarfd beyond the array handed in",
       [](std::string& st) {
         // A dimension of 10 would allow elements 2 to 4, but the vector holds three, and its size
         // is a limit too.
         bool f = false;
         std::int32_t p = 0;
         iarfd(5, 10, ints, 2, 3, f, p, st);
       },
       "IARFD", "E-END too large", 4},
  });
}

TEST_F(TextScanTest, GicfdStopsForANameTooLongForItsWorkText) {
  const std::string long_name(201, 'n');
  // The stop needs elements wide enough to hold the long name. With the three-character element
  // further down no match is possible, and the search ends quietly with not found.
  const std::vector<std::string> names = {std::string(210, 'n')};
  std::string st = blank_status();
  bool found = true;
  std::int32_t pos = 0;
  const auto r = run_captured([&] { gicfd(long_name, 1, names, 1, 1, found, pos, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find(" Must increase parameter MMLEN declared locally in subroutine 'GICFD'."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("(E-Parameter value problem)"), std::string::npos) << r.out;

  // Elements narrower than the name: nothing to report, simply not found.
  reset_run_state();
  const std::vector<std::string> narrow = {"nnn"};
  found = true;
  const auto quiet = run_captured([&] { gicfd(long_name, 1, narrow, 1, 1, found, pos, st); });
  EXPECT_FALSE(quiet.stopped);
  EXPECT_FALSE(found);
  EXPECT_EQ(quiet.out, "");
}

TEST_F(TextScanTest, GicfdSearchesOnWhenTheStopReturns) {
  // Under the closure-step context the fatal stop returns; the search then
  // looks only at elements that exist.
  const std::vector<std::string> names = {"a", "b", "c"};
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  std::string st = blank_status();
  bool found = false;
  std::int32_t pos = 0;
  // The range asked for is -1 to 4, and it breaks both rules: it starts below 1 and passes arrdim
  // 2. The elements that exist in it are 1 to 3, and c is found at 3, beyond arrdim but within the
  // vector. The status keeps the message about the start.
  const auto r = run_captured([&] { gicfd("c", 2, names, -1, 6, found, pos, st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(fixed_text::trim_right(st), "STPOS < 1");
}

TEST_F(TextScanTest, IarfdFindsTheFirstEqualInteger) {
  const std::vector<std::int32_t> ints = {7, 3, 9, 3, 2};
  struct row {
    std::int32_t value;
    std::int32_t stpos;
    std::int32_t number;
    bool found;
    std::int32_t pos;
  };
  // Positions count from the start of the array: looking for 3 from element 3 on gives 4. Unlike
  // gicfd, a miss sets pos to 0, also when number is 0.
  const std::vector<row> rows = {
      {3, 1, 5, true, 2}, {3, 3, 3, true, 4},  {7, 2, 4, false, 0},
      {2, 5, 1, true, 5}, {9, 1, 0, false, 0},
  };
  for (const auto& r : rows) {
    std::string st = blank_status();
    bool found = !r.found;
    std::int32_t pos = -1;
    iarfd(r.value, 5, ints, r.stpos, r.number, found, pos, st);
    EXPECT_EQ(found, r.found) << r.value << " from " << r.stpos;
    EXPECT_EQ(pos, r.pos) << r.value << " from " << r.stpos;
  }
}

// ---- Fill, long names, positions ---------------------------------------------------

TEST_F(TextScanTest, InitchFillsWithOneCharacter) {
  std::string st = blank_status();
  std::string text = "abcde";
  initch(text, "x", st);
  EXPECT_EQ(text, "xxxxx");
  fixed_text::text<4> fixed("ab");
  initch(fixed, "-", st);
  EXPECT_EQ(fixed.view(), "----");
  expect_stops({
      {"empty ch",
       [](std::string& s) {
         std::string t = "abc";
         initch(t, "", s);
       },
       "INITCH", "E-LEN(CH) not 1", 1},
      {"two characters",
       [](std::string& s) {
         std::string t = "abc";
         initch(t, "xy", s);
       },
       "INITCH", "E-LEN(CH) not 1", 1},
  });
}

TEST_F(TextScanTest, LongElementNamesSplitIntoShortAndLongForms) {
  struct row {
    std::string text;
    std::string short_name;
    std::string long_name;
  };
  // ":::" separates a short and a long name, and the mark is dropped. With "::" the short name is
  // what stands before it, and the long name is the whole with one colon left, as in "agr:food".
  // With neither mark the text goes to both results, and the short one is cut at 12, giving
  // "agriculture_".
  const std::vector<row> rows = {
      {"agr:::Agriculture and food", "agr", "Agriculture and food"},
      {"agr::food", "agr", "agr:food"},
      {"agriculture_and_food", "agriculture_", "agriculture_and_food"},
      {"agr:::", "agr", ""},
      {"a::b:::c", "a::b", "c"},  // ":::" is looked for first
      {"short", "short", "short"},
  };
  for (const auto& r : rows) {
    std::string st = blank_status();
    // Old contents in both results show that the rest of the width is blanked, even where the long
    // name is empty.
    fixed_text::text<12> shortname("old");
    std::string longname(30, '*');
    mvhlngelt(r.text, shortname, longname, st);
    EXPECT_EQ(shortname.view(), fixed_text::pad(r.short_name, 12)) << r.text;
    EXPECT_EQ(longname, fixed_text::pad(r.long_name, 30)) << r.text;
  }
  // Each result is cut to its own length.
  std::string st = blank_status();
  std::string s(2, ' '), l(5, ' ');
  mvhlngelt("agr:::Agriculture", s, l, st);
  EXPECT_EQ(s, "ag");
  EXPECT_EQ(l, "Agric");
}

TEST_F(TextScanTest, LinearPositionByEitherIndexOrder) {
  struct row {
    char fastin;
    std::vector<std::int32_t> argsz;
    std::vector<std::int32_t> args;
    std::int32_t position;
  };
  // With 'f' the first index runs fastest: for sizes 3, 4 and indices 2, 3 the position is 2 + (3
  // - 1) * 3 = 8. With 'l' the last one does: 3 + (2 - 1) * 4 = 7. For sizes 2, 3, 4 and indices
  // 1, 2, 3 these give 1 + 1 * 2 + 2 * 6 = 15 and 3 + 1 * 4 + 0 * 12 = 7.
  const std::vector<row> rows = {
      {'f', {3, 4}, {2, 3}, 8},
      {'l', {3, 4}, {2, 3}, 7},
      {'f', {}, {}, 1},
      {'l', {}, {}, 1},
      {'x', {}, {}, 1},  // no indices: position 1 whatever the order
      {'f', {5}, {4}, 4},
      {'l', {5}, {4}, 4},
      {'f', {2, 3, 4}, {2, 3, 4}, 24},  // the last element
      {'l', {2, 3, 4}, {2, 3, 4}, 24},
      {'f', {2, 3, 4}, {1, 2, 3}, 15},
      {'l', {2, 3, 4}, {1, 2, 3}, 7},
      {'f', std::vector<std::int32_t>(10, 2), std::vector<std::int32_t>(10, 2), 1024},
      {'l', std::vector<std::int32_t>(7, 2), std::vector<std::int32_t>(7, 2), 128},
  };
  for (const auto& r : rows) {
    std::string st = blank_status();
    const auto narg = static_cast<std::int32_t>(r.args.size());
    EXPECT_EQ(krparg(r.fastin, 10, narg, r.argsz, r.args, st), r.position)
        << r.fastin << " narg " << narg;
    EXPECT_EQ(st, blank_status());
  }
}

TEST_F(TextScanTest, LinearPositionErrorsStop) {
  static const std::vector<std::int32_t> two = {3, 4};
  static const std::vector<std::int32_t> many(11, 1);
  // The claimed dimension is checked against narg and so is the real size of the vectors: 5 covers
  // three indices, but the vectors hold two. The orders differ in reach: 'f' works up to 10
  // indices and 'l' up to 7, so 11 and 8 are the first counts refused.
  expect_stops({
      {"mmarg too small", [](std::string& st) { krparg('f', 1, 2, two, two, st); }, "KRPARG",
       "E-MMARG is not large enough", 4},
      {"arrays shorter than narg", [](std::string& st) { krparg('f', 5, 3, two, two, st); },
       "KRPARG", "E-MMARG is not large enough", 4},
      {"f with 11 indices", [](std::string& st) { krparg('f', 11, 11, many, many, st); }, "KRPARG",
       "E-Not implemented", 4},
      {"l with 8 indices", [](std::string& st) { krparg('l', 11, 8, many, many, st); }, "KRPARG",
       "E-Not implemented", 4},
      {"unknown order", [](std::string& st) { krparg('c', 2, 2, two, two, st); }, "KRPARG",
       "E-Unexpected FASTIN", 4},
  });
  // When the stop returns the position is 0.
  reset_run_state();
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  std::string st = blank_status();
  std::int32_t position = -1;
  const auto r = run_captured([&] { position = krparg('c', 2, 2, two, two, st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(position, 0);
}

}  // namespace
