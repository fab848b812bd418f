// The "how much data" line: what it accepts, what it refuses and where the
// file stands afterwards; and the comments and line written before an array.
#include "textdata/how_much_data.h"

#include <gtest/gtest.h>

#include "base/kr_callinfo.h"
#include "base/krrun.h"
#include "support/stop_capture.h"
#include "textdata_fixture.h"

namespace {

using test_support::run_captured;

// What one reading gives back. The starting values differ from what a good line leaves, so a
// result that was never written shows up: isok is false and lengthstrings is -1, where a line
// without strings gives 0. The lengths of the texts matter too: a header of 4 characters and a
// long name of 10 are the limits the refusal messages name.
struct parsed {
  std::array<std::int32_t, 15> dimsz{};
  std::int32_t numdim = 0;
  char dattp = ' ';
  std::string dftopt = std::string(3, ' ');
  bool imeof = false, isok = false;
  std::int32_t lengthstrings = -1;
  bool hdfnd = false, lnfnd = false, cffnd = false;
  std::string header = std::string(4, ' ');
  std::string lname = std::string(10, ' ');
  std::string csname = std::string(12, ' ');
};

class HowMuchDataTest : public textdata_test::TextDataFixture {
 protected:
  // Reads one line with txhmdf2 without naming an expected type and without any known sets, and
  // gathers the results. The argument variables are needed for the call, but these tests do not
  // look at them.
  parsed read(std::int32_t unit) {
    parsed p;
    bool argfound = false, argok = false;
    std::int32_t narg = 0;
    std::array<std::int32_t, 15> arg{};
    std::array<std::string, 15> arge;
    std::string argstring(256, ' ');
    // Stand for "no sets": one blank name and one size of 0, next to a count of 0 in the call.
    const std::vector<std::string> nosets(1, std::string(12, ' '));
    const std::vector<std::int64_t> nosizes(1, 0);
    txhmdf2(unit, p.dimsz, p.numdim, false, p.dattp, p.dftopt, p.imeof, p.isok, p.lengthstrings, p.hdfnd, p.header,
            p.lnfnd, p.lname, false, p.cffnd, 1, 0, nosets, nosizes, p.csname, argfound, argok, narg, arg, arge,
            argstring, st_);
    return p;
  }
  // Only the first numdim entries are sizes read from the line; the rest of the 15 is left out of
  // the comparison.
  static std::vector<std::int32_t> sizes(const parsed& p) {
    return {p.dimsz.begin(), p.dimsz.begin() + p.numdim};
  }
};

// A line and what it must give. Header and long name are written with their padding to 4 and 10
// characters, and the length is 0 unless the data are strings.
struct good_case {
  std::vector<std::string> lines;
  std::vector<std::int32_t> sizes;
  char type;
  std::string order;
  std::int32_t length;
  std::string header, lname;
};

TEST_F(HowMuchDataTest, AcceptedLines) {
  // Without a type the data are real, and without an order they are by row, as "7 ;" shows. Commas
  // and tabulation characters separate words like blanks, upper and lower case are the same, and
  // the words may run over several lines, with empty lines and comments between them. Twelve sizes
  // are the most a line may have.
  const std::vector<good_case> cases = {
      {{"2 3 real ;"}, {2, 3}, 'r', "row", 0, "    ", "          "},
      {{"7 ;"}, {7}, 'r', "row", 0, "    ", "          "},
      {{"4 Real COL_ORDER;"}, {4}, 'r', "col", 0, "    ", "          "},
      {{"2,3, integer,row_order ;"}, {2, 3}, 'i', "row", 0, "    ", "          "},
      {{"3 4 ! sizes first", "", "\treal spreadsheet ;"}, {3, 4}, 'r', "sso", 0, "    ", "          "},
      {{"5 strings length 12 header \"AB\" longname \"a; b, c\" ;"}, {5}, 'c', "row", 12, "AB  ", "a; b, c   "},
      {{"2 String Length 3 ;"}, {2}, 'c', "row", 3, "    ", "          "},
      {{"1 2 3 4 5 6 7 8 9 10 11 12 real;"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 'r', "row", 0, "    ", "          "},
      // Trailing blanks inside the quotes may go beyond the long name's length.
      {{"6 real longname \"abcdefgh        \" ;"}, {6}, 'r', "row", 0, "    ", "abcdefgh  "},
      // "!!" is a literal "!" in a quoted text; a comment after it is dropped.
      {{"2 real header \"A!!B\" ; ! comment"}, {2}, 'r', "row", 0, "A!B ", "          "},
      // A record longer than 500 characters whose end is blank.
      {{"9 real ;" + std::string(600, ' ')}, {9}, 'r', "row", 0, "    ", "          "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const std::int32_t unit = text_file(c.lines);
    parsed p;
    const auto r = run_captured([&] { p = read(unit); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(p.isok) << r.out;
    EXPECT_FALSE(p.imeof);
    EXPECT_EQ(sizes(p), c.sizes);
    // The entry behind the last size is 1 and not 0, so unused dimensions do not turn a product of
    // sizes into 0. With twelve sizes this is index 12, still inside the 15 entries.
    EXPECT_EQ(p.dimsz[static_cast<std::size_t>(p.numdim)], 1);
    EXPECT_EQ(p.dattp, c.type);
    EXPECT_EQ(p.dftopt, c.order);
    EXPECT_EQ(p.lengthstrings, c.length);
    EXPECT_EQ(p.header, c.header);
    EXPECT_EQ(p.lname, c.lname);
    // No accepted case has a blank header in quotes, so a header that is not blank means one was
    // found.
    EXPECT_EQ(p.hdfnd, c.header != "    ");
  }
  // Every reading has to leave the call stack as it found it; a routine that returned without
  // taking its entry off would show here.
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(HowMuchDataTest, ReadingStopsAtTheSemicolonsLine) {
  // The number after ";" is never read; the file stands on the next line.
  const std::int32_t unit = text_file({"2 3 real ; 99", "1 2 3"});
  const parsed p = read(unit);
  EXPECT_TRUE(p.isok);
  EXPECT_EQ(sizes(p), (std::vector<std::int32_t>{2, 3}));
  std::string next;
  // Reading the next record directly shows where the file stands: the line with ";" is used up and
  // the data line is not.
  ASSERT_EQ(fio::read_line(unit, next), 0);
  EXPECT_EQ(next, "1 2 3");
  // A file that ends before any word: nothing found, nothing wrong.
  const std::int32_t empty = text_file({"", "! only a comment"});
  const parsed e = read(empty);
  // The end of the file is reported together with isok true, so a caller can tell missing
  // information from a bad line.
  EXPECT_TRUE(e.imeof);
  EXPECT_TRUE(e.isok);
}

struct bad_case {
  std::vector<std::string> lines;
  std::string problem;
};

TEST_F(HowMuchDataTest, RefusedLinesInRecoveryMode) {
  // Each line breaks one rule. A message names the problem found first while reading from left to
  // right, as in "real 2 ;", where the size after the type is refused before the ";" is reached.
  const std::vector<bad_case> cases = {
      {{"real 2 ;"}, "found an integer after one of order, type etc was specified"},
      {{"1 2 3 4 5 6 7 8 9 10 11 12 13 ;"}, "found more than 12 sizes"},
      {{"2 re ;"}, "encountered unexpected word 're'"},
      {{"2 real real ;"}, "type was specified twice"},
      {{"2 strings length 4 strings ;"}, "Type already specified in character case"},
      {{"real ;"}, "no sizes were specified"},
      {{"strings length 4 ;"}, "no sizes were specified"},
      {{"2 row_order col_order ;"}, "order found specified twice"},
      {{"2 strings 12 ;"}, "expecting 'length'"},
      {{"2 strings length x ;"}, "expecting integer to indicate length of each string"},
      {{"2 real header ABCD ;"}, "was expecting \""},
      {{"2 real header \"ABCD ;"}, "was expecting closing \""},
      {{"2 real header \"\" ;"}, "did not expect two adjacent \""},
      {{"2 real header \"ABCDE\" ;"}, "found header name with more than 4 characters"},
      {{"2 real longname \"abcdefghijk\" ;"}, "found a long name with more than 10 characters"},
      {{"2 real coefficient ;"}, "no coefficient name was specified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const std::int32_t unit = text_file(c.lines);
    parsed p;
    const auto r = run_captured([&] { p = read(unit); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(p.isok);
    // A refused line leaves codes that are no valid type or order, so they cannot be taken for a
    // result.
    EXPECT_EQ(p.dattp, 'x');
    EXPECT_EQ(p.dftopt, "xxx");
    EXPECT_NE(r.out.find("  " + c.problem + "."), std::string::npos) << r.out;
    // The message shows the record being read, which for these cases of one line is that line.
    EXPECT_NE(r.out.find("Line: " + c.lines.back()), std::string::npos) << r.out;
  }
  // Failures without the format explanation.
  const std::vector<bad_case> plain = {
      {{"2 real"}, "End of file reached unexpectedly while reading data from a text file."},
      {{"2 real ;" + std::string(495, ' ') + "x"}, "above line from the file has more than 500 characters."},
  };
  for (const auto& c : plain) {
    SCOPED_TRACE(c.problem);
    parsed p;
    const std::int32_t unit = text_file(c.lines);
    const auto r = run_captured([&] { p = read(unit); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(p.isok);
    EXPECT_NE(r.out.find(c.problem), std::string::npos) << r.out;
    // The explanation of the format would not help here, as the words on the line are not what is
    // wrong.
    EXPECT_EQ(r.out.find("the expected format"), std::string::npos) << r.out;
  }
  // A file that ends inside the line: the record shown is the last one read.
  {
    const std::int32_t unit = text_file({"3", "real"});
    const auto r = run_captured([&] { read(unit); });
    EXPECT_NE(r.out.find("Line: real"), std::string::npos) << r.out;
  }
  // The refusals return early, and they too must take their entries off the call stack.
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(HowMuchDataTest, BadLineStopsInNonRecoveryModeAndTypeIsChecked) {
  // With recovery switched off, a bad line ends the run instead of coming back with isok false.
  krsrec(false, st_);
  const std::int32_t unit = text_file({"2 re ;"});
  const auto r = run_captured([&] { read(unit); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("E-Unexpected input in non-recovery mode"), std::string::npos) << r.out;

  // An expected type: strings where reals are wanted fail; the type is kept.
  krsrec(true, st_);
  // Here the type goes in as the one expected, which the argument true in front of it announces.
  char dattp = 'r';
  std::array<std::int32_t, 15> dimsz{};
  std::int32_t numdim = 0;
  // The line itself is well formed; it can fail only because it has strings where reals are
  // expected.
  const std::int32_t strings = text_file({"3 strings length 5 ;"});
  const auto s = run_captured([&] {
    std::string dftopt(3, ' '), header(4, ' '), lname(70, ' '), csname(12, ' ');
    // Starts as true, so the false expected below has to come from the call.
    bool imeof = false, isok = true, hdfnd = false, lnfnd = false, cffnd = false;
    std::int32_t len = 0;
    std::array<std::int32_t, 15> arg{};
    std::array<std::string, 15> arge;
    const std::vector<std::string> none(1, "");
    txhmdf(strings, dimsz, numdim, true, dattp, dftopt, imeof, isok, len, hdfnd, header, lnfnd, lname, false, cffnd,
           1, 0, none, csname, arg, arge, st_);
    EXPECT_FALSE(isok);
  });
  EXPECT_FALSE(s.stopped) << s.out;
  // The caller's type survives this failure, whereas a line with bad words leaves an 'x' in the
  // tests above.
  EXPECT_EQ(dattp, 'r');
  // txhmd2 stops when the line is missing.
  const std::int32_t none = text_file({});
  // Recovery is still on, yet the missing line stops the run: this routine does not hand the
  // failure back.
  const auto m = run_captured([&] { txhmd2(none, false, dattp, numdim, dimsz, st_); });
  EXPECT_TRUE(m.stopped);
  EXPECT_NE(m.out.find("E-Error reading how much data is on text file"), std::string::npos) << m.out;
}

// The order and type codes, the sizes and two switches of one call, with the lines the file must
// then hold. wrhdln asks for the header and long name, and solnfl for the comment about solutions.
struct written_case {
  std::string order;
  char type;
  std::array<std::int32_t, 15> orsz;
  bool wrhdln;
  bool solnfl;
  std::vector<std::string> lines;
};

// Fills the entries that are not given with 1, so sz({3}) is 3 followed by fourteen ones. At most
// 15 sizes may be given, since the copy has no check of its own.
std::array<std::int32_t, 15> sz(std::initializer_list<std::int32_t> s) {
  std::array<std::int32_t, 15> a{};
  a.fill(1);
  std::size_t k = 0;
  for (auto v : s) a[k++] = v;
  return a;
}

TEST_F(HowMuchDataTest, WrittenCommentsAndLine) {
  // Sizes of 1 are left out of the line: 2, 1, 3 is written as "2 3". An array with one size left
  // has no order to state, so both the comment and the order word are missing. Three sizes in
  // spreadsheet form are described as matrices, here 4 of size 2x3. Strings state their length, 12
  // from the call, and lack the closing blank line. The order "sse" writes nothing and still
  // counts as done.
  const std::vector<written_case> cases = {
      {"row", 'r', sz({3, 4}), true, false,
       {"", " ! (Entries are written one \"row\" at a time - maximum of 5 per line.)", "",
        " 3 4  real row_order header \"ABCD\" longname", " \"Long name\" ;", " "}},
      {"row", 'r', sz({3}), false, false, {"", " ", " 3  real ;", " "}},
      {"col", 'i', sz({2, 1, 3}), false, false,
       {"", " ! (Entries are written one \"column\" at a time - maximum of 5 per line.)", "", " ",
        " 2 3  integer col_order;", " "}},
      {"col", 'r', sz({2, 3}), false, true,
       {"", " ! Solutions in rows, each column is a different component (max of 5/line),", "", " ",
        " 2 3  real col_order;", " "}},
      {"sso", 'r', sz({2, 3, 4}), false, false,
       {"", "! (The next array is shown as 4 matrices - each of size 2x3.)", "", " ", " 2,3,4, real spreadsheet;",
        " "}},
      {"row", 'c', sz({5}), false, false, {"", " ", " 5  strings length 12 ;"}},
      {"sse", 'r', sz({2, 3}), false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order + c.type);
    const std::int32_t unit = out_file();
    how_much_data::transfer_plan plan;
    bool doneok = false;
    std::string order = c.order;
    const auto r = run_captured([&] {
      txphmd2("w", unit, c.type, true, false, order, ",", c.solnfl, false, c.orsz, 12, false, plan, doneok, c.wrhdln,
              "ABCD", "Long name", st_);
    });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(doneok);
    EXPECT_EQ(written(), c.lines);
  }
  // Another order code is an internal error.
  const std::int32_t unit = out_file();
  how_much_data::transfer_plan plan;
  bool doneok = false;
  std::string order = "sho";
  const auto r = run_captured(
      [&] { txphmd2("w", unit, 'r', true, false, order, ",", false, false, sz({2}), 0, false, plan, doneok, false, "", "", st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected DFTOPT"), std::string::npos);
}

TEST_F(HowMuchDataTest, ReadingComparesTheSizesWithTheCallers) {
  struct size_case {
    std::string line;
    std::array<std::int32_t, 15> orsz;
    bool doneok, perfm;
  };
  // The sizes match if they agree once the ones are left out. A line with "3" fits a caller's 3 x
  // 1 and also a 1 x 3, but in the second case perfm is false because the size is not in the same
  // place. The sizes 2 3 against 3 2 fail, although both make 6 values.
  const std::vector<size_case> cases = {
      {"3 2 real ;", sz({3, 2}), true, true},
      {"3 real ;", sz({3, 1}), true, true},
      {"2 3 real ;", sz({3, 2}), false, false},
      {"3 real ;", sz({1, 3}), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::int32_t unit = text_file({c.line});
    how_much_data::transfer_plan plan;
    bool doneok = false;
    std::string order;
    const auto r = run_captured([&] {
      txphmd2("r", unit, 'r', true, false, order, ",", false, false, c.orsz, 0, false, plan, doneok, false, "", "", st_);
    });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(doneok, c.doneok) << r.out;
    // The plan is compared only after a successful reading; after a refusal its contents are not
    // part of what is tested.
    if (c.doneok) {
      EXPECT_EQ(plan.perfm, c.perfm);
    }
  }
  const std::int32_t empty = text_file({});
  how_much_data::transfer_plan plan;
  // Starts as true, so that the false below shows that the missing line was noticed.
  bool doneok = true;
  std::string order;
  const auto r = run_captured([&] {
    txphmd2("r", empty, 'r', true, false, order, ",", false, false, sz({3}), 0, false, plan, doneok, false, "", "", st_);
  });
  EXPECT_FALSE(doneok);
  EXPECT_NE(r.out.find("There is no \"how much data\" information on the file."), std::string::npos) << r.out;
}

}  // namespace
