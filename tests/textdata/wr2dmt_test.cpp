/*
 * Prints small matrices through wr2dmt and row labels through wr2drs and compares the exact text,
 * blanks included. A test fills a wr2dmt_args, usually through real_matrix, adjusts the format
 * fields it is about, makes the call and reads the output back with written(). Calls that must
 * stop run inside run_captured, and their reason is then read from st_. Some tests also look at
 * the argument structure afterwards, because wr2dmt updates the page fields in it while the totals
 * code has to come back as it was given.
 */
#include "textdata/wr2dmt.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/stop_capture.h"
#include "textdata/printed_unit.h"

namespace {

using test_support::run_captured;
using texts = std::vector<std::string>;

// Joins the expected lines into one string with a line end after the last one too, because
// written() returns the output as a single string here.
std::string lines(const texts& l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

// A template line of the usual declared width.
std::string line80(const std::string& text) { return fixed_text::pad(text, 80); }

// Supplies two named sets of three elements and one template line each for the matrix header, page
// header and page footer. The templates are handed to wr2dmt_args by address, so they are members
// that outlive the call.
class Wr2dmtTest : public test_support::printed_unit {
 protected:
  // Sets REG (USA, EU, ROW) and COM (food, manufactures, svces).
  std::vector<char> stelst_{'k', 'k', 'u'};
  // Positions in stel_ counted from 1: REG starts at USA and COM at food, the fourth name. The
  // third entry goes with the 'u' set, which has no names.
  std::vector<std::int32_t> elad_{1, 4, 0};
  std::vector<fixed_text::text<12>> stel_{"USA", "EU", "ROW", "food", "manufactures", "svces"};
  texts mhead_{line80("Matrix %1 of X")};
  texts phead_{line80("Page %1 ")};
  texts pfoot_{line80("%R(end of page %1 %R)")};

  // Describes a real matrix that is printed whole, as the declared sizes d1, d2 equal the printed
  // sizes n1, n2. Values are stored column by column: with 2 rows, {1, 2, 3, 4} prints 1 and 3 in
  // the first row. Other fields keep their defaults, so a test sets just what it is about.
  wr2dmt_args real_matrix(const std::vector<float>& values, std::int32_t rows, std::int32_t cols) {
    wr2dmt_args m;
    m.rarray = values;
    m.d1 = m.n1 = rows;
    m.d2 = m.n2 = cols;
    m.lout = out_unit;
    return m;
  }
};

TEST_F(Wr2dmtTest, LabelledMatrixWithTotalsOverTwoPages) {
  // Column by column, so USA and EU both read 1, 2.5, 0 while ROW differs by 0.001 in its last
  // value. That gives one repeated row and, in the totals, 3.5000 against 3.5010.
  const std::vector<float> values{1, 1, 1, 2.5f, 2.5f, 2.5f, 0, 0, 0.001f};
  wr2dmt_args m = real_matrix(values, 3, 3);
  // Code 1 asks for row totals, column totals and the total of the matrix.
  m.cntfmt[0] = 1;
  // A single repeated row is enough to be replaced by the NEXT 1 ROWS line.
  m.valfmt[3] = 1;
  m.mhead = &mhead_;
  m.nmhead = m.mmhead = 1;
  m.phead = &phead_;
  m.nphead = m.mphead = 1;
  m.pfoot = &pfoot_;
  m.npfoot = m.mpfoot = 1;
  // Pages of 15 lines (11 usable), 60 wide: three columns a block; a new page
  // first and the footer after the matrix.
  m.pgefmt = {15, 60, 0, 3, 0, 2};
  m.usesei = true;
  m.stn1 = 1;
  m.stn2 = 2;
  m.stelst = stelst_;
  m.elad = elad_;
  m.stel = stel_;
  wr2dmt(m, st_);
  // The three columns fill the first block, so the row totals move to a second block on a page of
  // their own, where the sum of the matrix, 10.5010, stands under MATRIX TOTAL. An exact zero
  // prints as 0.00*, whereas 0.001 prints as 0.0010. The footer text with its trailing blank has
  // 14 characters, so right alignment in a width of 60 puts 46 blanks before it.
  const std::string expected = lines({
      "\f",
      "Page 1",
      "",
      "Matrix 1 of X",
      "",
      "  COLUMN               1          2          3",
      "  ROW",
      " No. Name           food    manufactu..   svces",
      "   1 USA             1.0000     2.5000  0.00*",
      "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.",
      "   3 ROW             1.0000     2.5000     0.0010",
      "   COLUMN",
      "   TOTALS            3.0000     7.5000     0.0010",
      "",
      std::string(46, ' ') + "end of page 1",
      "\f",
      "Page 2",
      "",
      "Matrix 2 of X",
      "",
      "                    ROW",
      "  ROW               TOTALS",
      "   1 USA             3.5000",
      "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.",
      "   3 ROW             3.5010",
      "   MATRIX",
      "   TOTAL            10.5010",
      "",
      std::string(46, ' ') + "end of page 2",
  });
  EXPECT_EQ(written(), expected);
  // The page number and the line reached run on; the totals code is the caller's.
  EXPECT_EQ(m.pgefmt[2], 2);
  EXPECT_EQ(m.pgefmt[4], 11);
  EXPECT_EQ(m.cntfmt[0], 1);
}

TEST_F(Wr2dmtTest, WideMatrixSplitIntoBlocksOfColumns) {
  const std::vector<float> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  wr2dmt_args m = real_matrix(values, 2, 5);
  m.cntfmt[0] = 1;
  // 40 characters wide: two columns of 11 a block; the fifth column shares
  // the last block with the row totals.
  m.pgefmt[1] = 40;
  wr2dmt(m, st_);
  // Column totals stand under the block that holds their columns, while row totals appear once, in
  // the last block, and sum over the blocks: 1 + 3 + 5 + 7 + 9 = 25 for row 1 and 30 for row 2.
  // Their own column total, 55, is the sum of the matrix.
  EXPECT_EQ(written(), lines({
                           "",
                           "  COLUMN               1          2",
                           "  ROW",
                           "         1           1.0000     3.0000",
                           "         2           2.0000     4.0000",
                           "   COLUMN",
                           "   TOTALS            3.0000     7.0000",
                           "",
                           "  COLUMN               3          4",
                           "  ROW",
                           "         1           5.0000     7.0000",
                           "         2           6.0000     8.0000",
                           "   COLUMN",
                           "   TOTALS           11.0000    15.0000",
                           "",
                           "  COLUMN               5       ROW",
                           "  ROW                          TOTALS",
                           "         1           9.0000    25.0000",
                           "         2          10.0000    30.0000",
                           "   COLUMN",
                           "   TOTALS           19.0000    55.0000",
                       }));
}

TEST_F(Wr2dmtTest, RunsOfIdenticalRows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct run_case {
    std::vector<float> rows;  // one value a row, shown in both columns
    std::int32_t shortest;    // valfmt(4)
    std::vector<std::string> printed;
  };
  // Row n with the value field v (10 characters) in both columns.
  const auto row = [](int n, const char* v) {
    // Eight blanks and a two-digit number make the ten characters of an unnamed row label, and
    // seven more blanks fill it to 17. The helper therefore suits row numbers 10 to 99 only.
    return "        " + std::to_string(n) + "       " + std::string(v) + " " + std::string(v);
  };
  // The limit counts the repeats after the first row of a run, not the rows of the run. Five equal
  // rows hold 4 repeats, so a limit of 2 folds them into one line and a limit of 5 prints them in
  // full. After a fold the numbering continues with the true row: 13 is followed by 18 when rows
  // 14 to 17 are folded.
  const std::vector<run_case> cases = {
      {{1, 2, 3, 3, 3, 3, 3, 4},
       2,
       {row(11, "    1.0000"), row(12, "    2.0000"), row(13, "    3.0000"),
        "                      NEXT 4 ROWS ARE IDENTICAL WITH ROW 13.", row(18, "    4.0000")}},
      {{1, 3, 3, 3, 3, 3},
       5,
       {row(11, "    1.0000"), row(12, "    3.0000"), row(13, "    3.0000"),
        row(14, "    3.0000"), row(15, "    3.0000"), row(16, "    3.0000")}},
      // Identical rows at the end of the matrix.
      {{1, 2, 2, 2, 2},
       2,
       {row(11, "    1.0000"), row(12, "    2.0000"),
        "                      NEXT 3 ROWS ARE IDENTICAL WITH ROW 12."}},
      {{1, 2, 2, 2},
       4,
       {row(11, "    1.0000"), row(12, "    2.0000"), row(13, "    2.0000"),
        row(14, "    2.0000")}},
      // Rows holding NaN are never identical; 0 never compares.
      {{nan, nan, 5, 5},
       1,
       {row(11, "       NaN"), row(12, "       NaN"), row(13, "    5.0000"),
        "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 13."}},
      {{5, 5}, 0, {row(11, "    5.0000"), row(12, "    5.0000")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortest);
    // The comparison takes the whole output, so nothing from the previous case may remain.
    fresh();
    std::vector<float> values(c.rows);
    // Appending the same values again makes the second column, since storage runs by column.
    values.insert(values.end(), c.rows.begin(), c.rows.end());
    const auto n = static_cast<std::int32_t>(c.rows.size());
    wr2dmt_args m = real_matrix(values, n, 2);
    m.valfmt[3] = c.shortest;
    // Numbering starts at 11, which shows that the repeat message names the printed row number and
    // not the position in the array.
    m.cntfmt[1] = 11;
    wr2dmt(m, st_);
    std::vector<std::string> expected{"", "  COLUMN               1          2", "  ROW"};
    expected.insert(expected.end(), c.printed.begin(), c.printed.end());
    EXPECT_EQ(written(), lines(expected));
  }
}

// Checks which totals are printed for a totals code and a shape. Totals along a dimension of size
// 1 would repeat the values and are left out, so code 1 prints none for 1x1, row totals only for
// 1x3 and column totals only for 3x1.
TEST_F(Wr2dmtTest, TotalsFollowTheShape) {
  struct shape_case {
    std::int32_t rows, cols, code;
    bool row_totals, column_totals, matrix_total;
  };
  for (const auto& c : {shape_case{1, 1, 1, false, false, false}, shape_case{1, 3, 1, true, false, false},
                        shape_case{3, 1, 1, false, true, false}, shape_case{2, 2, 7, true, true, false},
                        shape_case{2, 2, 4, false, true, false}, shape_case{2, 2, 3, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " code " << c.code);
    fresh();
    const std::vector<float> values(static_cast<std::size_t>(c.rows * c.cols), 1.0f);
    wr2dmt_args m = real_matrix(values, c.rows, c.cols);
    m.cntfmt[0] = c.code;
    wr2dmt(m, st_);
    const std::string out = written();
    // The row totals heading has ROW and TOTALS on two lines. "TOTALS" directly before a line end
    // occurs only there, as the column totals line goes on with numbers, and text after "  ROW"
    // tells the second heading line from one without totals.
    EXPECT_EQ(out.find("TOTALS\n") != std::string::npos && out.find("\n  ROW ") != std::string::npos, c.row_totals);
    // Three blanks and nothing after the word tell the totals line from the heading, which has two
    // blanks and goes on with column numbers.
    EXPECT_EQ(out.find("\n   COLUMN\n") != std::string::npos, c.column_totals);
    EXPECT_EQ(out.find("\n   MATRIX\n") != std::string::npos, c.matrix_total);
    // The code stays the caller's even where the shape suppressed the totals, as for 1x1.
    EXPECT_EQ(m.cntfmt[0], c.code);
  }
}

TEST_F(Wr2dmtTest, ZeroRowsAndRefusals) {
  const std::vector<float> values(6, 1.0f);
  wr2dmt_args m = real_matrix(values, 2, 3);
  // Zero rows are accepted and give a notice, unlike the negative count among the refusals below.
  m.n1 = 0;
  wr2dmt(m, st_);
  EXPECT_EQ(written(), lines({"", "", " This array has a zero dimension and hence contains no data.", " "}));

  // One change that makes a valid 2 x 3 matrix unacceptable, with the complete text expected in
  // st_ and the beginning of the captured output. An empty terminal checks nothing about that
  // output.
  struct refusal {
    std::function<void(wr2dmt_args&)> change;
    const char* status;
    const char* terminal;
  };
  const std::vector<double> doubles(6, 1.0);
  // End positions are start + count - 1, so s2 = 2 with 3 columns ends at 4, past the 3 declared.
  // Switching dtype to "i" makes the integer array's own sizes count, and real_matrix sets only
  // the real ones.
  const std::vector<refusal> cases = {
      {[](wr2dmt_args& a) { a.dtype = "x"; }, "E-Unexpected DTYPE: x", ""},
      {[](wr2dmt_args& a) { a.id2 = 0; }, "E - Array dimensions non positive", ""},
      {[](wr2dmt_args& a) { a.n2 = -1; }, "E - Sub array dimensions non positive", ""},
      {[](wr2dmt_args& a) { a.s1 = 0; }, "E - Start positions non positive", ""},
      {[](wr2dmt_args& a) { a.s2 = 2; }, "E - End positions outside real array bounds", ""},
      {[](wr2dmt_args& a) { a.dtype = "i"; }, "E - End positions outside integer array bounds", ""},
      {[&](wr2dmt_args& a) {
         // The array is declared 2 x 2 while the 2 x 3 section stays, so the end column E2 = 3
         // lies outside it.
         a.dtype = "d";
         a.doublearray = doubles;
         a.doubledim1 = 2;
         a.doubledim2 = 2;
       },
       "E - End positions outside double prec array bounds", " E1=2, E2=3\n DoubleDim1,2 = 2 2\n"},
      // A length of 10 is taken as 15: 13 lines for the matrix, fewer than 5 + 9 header lines.
      {[](wr2dmt_args& a) {
         a.pgefmt[0] = 10;
         a.nmhead = 9;
       },
       "E-Page length too small", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    fresh();
    wr2dmt_args a = real_matrix(values, 2, 3);
    c.change(a);
    const auto r = run_captured([&] { wr2dmt(a, st_); });
    // Without a stop st_ would say nothing about this case, so the test ends here.
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), c.status);
    EXPECT_EQ(r.out.substr(0, std::string(c.terminal).size()), c.terminal);
  }
  // m is the structure of the accepted zero-row call; the refusals worked on their own copies
  // named a.
  EXPECT_EQ(fixed_text::trim_right(m.result), "");
}

TEST_F(Wr2dmtTest, RowLabels) {
  std::vector<fixed_text::text<12>> names;
  for (int i = 1; i <= 1000; ++i) names.emplace_back("E" + std::to_string(i));
  // Element 1000 gets a name of the full 12 characters, to meet the longest number that still
  // allows a name.
  names[999] = "ABCDEFGHIJKL";
  const std::vector<char> stelst{'k', 'u'};
  const std::vector<std::int32_t> elad{1, 1};
  struct label_case {
    std::int32_t rowint, stn1, eln1;
    bool usesei;
    const char* label;
  };
  // A name needs usesei, a set number, a 'k' set and no held element (eln1 = 0); failing one of
  // these, the number alone is printed, right-aligned in 10 characters. For 1000 the label is one
  // blank, 4 digits, a blank, 9 characters of the name and two dots, which is exactly 17.
  for (const auto& c : {label_case{7, 1, 0, true, "   7 E7"},
                        // Four digits shift the name; a name that does not fit is cut.
                        label_case{1000, 1, 0, true, " 1000 ABCDEFGHI.."},
                        label_case{7, 1, 0, false, "         7"}, label_case{7, 2, 0, true, "         7"},
                        label_case{7, 1, 3, true, "         7"}, label_case{12345, 0, 0, true, "     12345"}}) {
    SCOPED_TRACE(c.label);
    // Filled with a visible character, so that a position wr2drs leaves unwritten shows up in the
    // comparison.
    std::string rowst(17, '?');
    wr2drs(rowst, c.rowint, c.stn1, c.eln1, c.usesei, 2, stelst, elad, 1000, names, st_);
    EXPECT_EQ(rowst, fixed_text::pad(c.label, 17));
  }
  std::string rowst(17, ' ');
  // Row numbers start at 1, so 0 is refused.
  const auto r = run_captured([&] { wr2drs(rowst, 0, 0, 0, false, 2, stelst, elad, 1000, names, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-ROWINT problem");
}

TEST_F(Wr2dmtTest, IntegerAndDoubleMatrices) {
  // Stored by column: the first row is 1 and 30, with total 31, and the second is -2 and 40, with
  // total 38.
  const std::vector<std::int32_t> ints{1, -2, 30, 40};
  wr2dmt_args m;
  m.dtype = "i";
  m.iarray = ints;
  m.id1 = m.id2 = m.n1 = m.n2 = 2;
  m.cntfmt[0] = 1;
  m.lout = out_unit;
  wr2dmt(m, st_);
  // The second column holds a very small and a large value, as both leave the fixed form: 1.0e-12
  // prints as 0.100000E-11 and 123456.123456 as 123456. with its decimals cut.
  const std::vector<double> doubles{0.1, 0.2, 1.0e-12, 123456.123456};
  wr2dmt_args d;
  d.dtype = "d";
  d.doublearray = doubles;
  d.doubledim1 = d.doubledim2 = d.n1 = d.n2 = 2;
  // Code 4 prints column totals only, so no totals column widens this matrix.
  d.cntfmt[0] = 4;
  d.valfmt[1] = 6;
  d.lout = out_unit;
  wr2dmt(d, st_);
  // Both calls wrote on the same unit, so the output is read once and holds the two matrices in
  // call order.
  EXPECT_EQ(written(), lines({
                           "",
                           "  COLUMN                1           2        ROW",
                           "  ROW                                        TOTALS",
                           "         1                 1          30          31",
                           "         2                -2          40          38",
                           "   COLUMN",
                           "   TOTALS                 -1          70          69",
                           "",
                           "  COLUMN                1            2",
                           "  ROW",
                           // Width 12 with 6 decimals: from 99999 on the general form,
                           // whose digits stop at the width.
                           "         1           0.100000 0.100000E-11",
                           "         2           0.200000  123456.",
                           "   COLUMN",
                           "   TOTALS            0.300000  123456.",
                       }));
}

}  // namespace
