/*
 * Prints arrays of up to many dimensions through wrrimt, which splits them into two-dimensional
 * submatrices, and compares the exact text. The fixture's array() builds a request for a whole
 * array, and a test then narrows it to a section, adds set labels or breaks one field. The values
 * count up from 1 in storage order, so a printed number shows which position was read. Refused
 * requests run inside run_captured and leave their reason in st_, some of them in result as well.
 */
#include "textdata/wrrimt.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/stop_capture.h"
#include "textdata/printed_unit.h"

namespace {

using test_support::run_captured;

std::string lines(const std::vector<std::string>& l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

// Provides the set tables and 24 values. Reading a set's names starts at its elad_ position,
// counted from 1, so REG begins at the sixth name, USA, and the third set has no names.
class WrrimtTest : public test_support::printed_unit {
 protected:
  // Set 1 IND (A1 .. A5, named), set 2 REG (USA, EU, ROW, named), set 3 T (numbered).
  std::vector<fixed_text::text<12>> stnm_{"IND", "REG", "T"};
  std::vector<char> stelst_{'k', 'k', 'u'};
  std::vector<std::int64_t> elad_{1, 6, 0};
  std::vector<fixed_text::text<12>> stel_{"A1", "A2", "A3", "A4", "A5", "USA", "EU", "ROW"};
  // Entry n holds n. In a 4 x 3 x 2 array, position (i, j, k) therefore prints i + 4(j - 1) + 12(k
  // - 1), for example 13 for (1, 1, 2).
  std::vector<float> values_ = [] {
    std::vector<float> v(24);
    std::iota(v.begin(), v.end(), 1.0f);
    return v;
  }();

  // An array of the given sizes printed whole, one caller's header line.
  wrrimt_args array(std::initializer_list<std::int64_t> sizes) {
    // Dimensions beyond the given sizes keep their defaults, and an empty list describes a single
    // value.
    wrrimt_args a;
    std::size_t i = 0;
    for (const auto s : sizes) {
      a.dimarray[i] = s;
      // The declared size and the count to print are set alike, so the section covers the whole
      // dimension.
      a.hmtowritearray[i++] = s;
    }
    a.usesinglearray = true;
    a.sizesinglearray = static_cast<std::int64_t>(values_.size());
    a.singlearray = values_;
    // Room for three header lines of which the caller uses one; the others are needed for the one
    // or two lines that wrrimt adds to describe the submatrix.
    a.mmhead = 3;
    a.mhead = {fixed_text::pad("Display of V", 80), std::string(80, ' '), std::string(80, ' ')};
    a.nmhead = 1;
    a.cname = "V";
    a.lout = out_unit;
    a.stnm = stnm_;
    a.stelst = stelst_;
    a.elad = elad_;
    a.stel = stel_;
    return a;
  }
};

TEST_F(WrrimtTest, ThreeDimensionsGiveOneSubmatrixPerPosition) {
  wrrimt_args a = array({4, 3, 2});
  wrrimt(a, st_);
  const std::vector<std::string> heading{"", "  COLUMN               1          2          3", "  ROW"};
  // The third dimension varies slowest and gives one submatrix per position, each with the
  // caller's header line and its own description. The second starts at 13, after the 12 values of
  // the first.
  std::vector<std::string> expected{"", "Display of V", "Next submatrix contains numbers from (1-4, 1-3, 1)"};
  expected.insert(expected.end(), heading.begin(), heading.end());
  for (const char* row : {"         1           1.0000     5.0000     9.0000",
                          "         2           2.0000     6.0000    10.0000",
                          "         3           3.0000     7.0000    11.0000",
                          "         4           4.0000     8.0000    12.0000", "", "Display of V",
                          "Next submatrix contains numbers from (1-4, 1-3, 2)"}) {
    expected.emplace_back(row);
  }
  expected.insert(expected.end(), heading.begin(), heading.end());
  for (const char* row : {"         1          13.0000    17.0000    21.0000",
                          "         2          14.0000    18.0000    22.0000",
                          "         3          15.0000    19.0000    23.0000",
                          "         4          16.0000    20.0000    24.0000"}) {
    expected.emplace_back(row);
  }
  EXPECT_EQ(written(), lines(expected));
  // The caller's header count is restored; the first-matrix flag is used up.
  EXPECT_EQ(a.nmhead, 1);
  // A caller that uses the same structure for another array has to set this flag again if it wants
  // the effect of a first matrix.
  EXPECT_FALSE(a.fpfm);
}

TEST_F(WrrimtTest, OneDimensionAsAColumnOrARow) {
  struct one_dim_case {
    bool d1drow;
    std::int64_t first, count;
    std::vector<std::string> printed;
  };
  // With d1drow false the elements become rows and their names row labels; with true they become
  // columns, named on a line of their own, and the single row is just numbered 1.
  const std::vector<one_dim_case> cases = {
      {false, 1, 5,
       {"", "Display of V", " Next submatrix contains numbers from V(IND) part, which are",
        "  positions (1-5) of V(IND).", "", "  COLUMN               1", "  ROW", "   1 A1              1.0000",
        "   2 A2              2.0000", "   3 A3              3.0000", "   4 A4              4.0000",
        "   5 A5              5.0000"}},
      {true, 1, 5,
       {"", "Display of V", " Next submatrix contains numbers from V(IND) part, which are",
        "  positions (1-5) of V(IND).", "", "  COLUMN               1          2          3          4          5",
        "  ROW", " No.                 A1         A2         A3         A4         A5",
        "         1           1.0000     2.0000     3.0000     4.0000     5.0000"}},
      // From position 2 the rows (or columns) are numbered and named from 2.
      {false, 2, 4,
       {"", "Display of V", " Next submatrix contains numbers from V(IND) part, which are",
        "  positions (2-5) of V(IND).", "", "  COLUMN               1", "  ROW", "   2 A2              2.0000",
        "   3 A3              3.0000", "   4 A4              4.0000", "   5 A5              5.0000"}},
      {true, 2, 4,
       {"", "Display of V", " Next submatrix contains numbers from V(IND) part, which are",
        "  positions (2-5) of V(IND).", "", "  COLUMN               2          3          4          5", "  ROW",
        " No.                 A2         A3         A4         A5",
        "         1           2.0000     3.0000     4.0000     5.0000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d1drow << " " << c.first);
    // The cases share one output, so the text present before the call is cut off before comparing.
    const std::string before = written();
    wrrimt_args a = array({5});
    a.stposarray[0] = c.first;
    // First position and count must stay within the 5 declared: 2 and 4 end exactly at 5.
    a.hmtowritearray[0] = c.count;
    a.usesei = true;
    a.setnoarray[0] = 1;
    a.d1drow = c.d1drow;
    wrrimt(a, st_);
    EXPECT_EQ(written().substr(before.size()), lines(c.printed));
  }
}

// Checks that a held dimension between two varying ones is skipped correctly in storage. The value
// at (i, 2, k) is i + 5 + 15(k - 1), so row 1 shows 6 and 21 and row 2 shows 7 and 22.
TEST_F(WrrimtTest, SectionOfThreeDimensionsWithElementLabels) {
  // V(IND, REG, T) of 5 x 3 x 2: rows IND 1-2, REG held at EU (its
  // position 2), columns T 1-2.
  std::vector<float> v(30);
  std::iota(v.begin(), v.end(), 1.0f);
  wrrimt_args a = array({});
  a.dimarray = wrrimt_args::ones();
  a.hmtowritearray = wrrimt_args::ones();
  a.dimarray[0] = 5;
  a.dimarray[1] = 3;
  a.dimarray[2] = 2;
  a.hmtowritearray[0] = 2;
  // The count for REG stays 1, so starting at 2 holds this dimension at its second position.
  a.stposarray[1] = 2;
  a.hmtowritearray[2] = 2;
  a.singlearray = v;
  a.sizesinglearray = 30;
  a.usesei = true;
  a.setnoarray = {1, 2, 3};
  // Names the held element, which puts "EU" in place of REG in the first description line; the
  // start position above is what selects the data.
  a.eltnoarray[1] = 2;
  a.valfmt[3] = 0;
  wrrimt(a, st_);
  EXPECT_EQ(written(),
            lines({"", "Display of V", " Next submatrix contains numbers from V(IND,\"EU\",T) part, which are",
                   "  positions (1-2, 2, 1-2) of V(IND,REG,T).", "", "  COLUMN               1          2", "  ROW",
                   "   1 A1              6.0000    21.0000", "   2 A2              7.0000    22.0000"}));
}

TEST_F(WrrimtTest, ScalarAndEmptySections) {
  // No sizes means one value, printed as a 1 x 1 matrix without a description of the submatrix.
  wrrimt_args a = array({});
  wrrimt(a, st_);
  EXPECT_EQ(written(), lines({"", "Display of V", "", "  COLUMN               1", "  ROW", "         1           1.0000"}));
  const std::string before = written();
  a = array({4, 3});
  // A count of zero is valid and gives just the notice, without the caller's header line.
  a.hmtowritearray[1] = 0;
  wrrimt(a, st_);
  EXPECT_EQ(written().substr(before.size()),
            lines({"", "", " This array has a zero dimension and hence contains no data.", " "}));
}

TEST_F(WrrimtTest, Refusals) {
  struct refusal {
    std::function<void(wrrimt_args&)> change;
    const char* status;
    // True where the reason must also be left in the result field of the arguments.
    bool in_result;
  };
  // The base request is a valid 4 x 3 x 2 array and each entry spoils it in one respect. Setting
  // useintarray selects a second array beside the real one. Starting at 2 with a count of 4 would
  // end at 5 in a dimension of 4, and a declared size of 12 is too small for 24 values.
  const std::vector<refusal> cases = {
      {[](wrrimt_args& a) { a.useintarray = true; }, "E-NHERE problem", false},
      {[](wrrimt_args& a) { a.dimarray[5] = -1; }, "E-Expect DimArray to be at least 0", false},
      {[](wrrimt_args& a) { a.hmtowritearray[5] = -1; }, "E-Expect HMToWRiteArray to be at least 0", false},
      {[](wrrimt_args& a) { a.stposarray[0] = 0; }, "E-Expect StposArray to be at least 1", false},
      {[](wrrimt_args& a) { a.stposarray[0] = 2; }, "E-Endpos/DimArray problem", false},
      // A declared size beyond the values passed.
      {[](wrrimt_args& a) { a.sizesinglearray = 12; }, "E-Endpos/DimArray problem", false},
      {[](wrrimt_args& a) { a.mhead[2] = std::string(69, ' '); }, "E-Matrix headers too short", true},
      {[](wrrimt_args& a) {
         // With labels the description takes two lines, so two header lines already in use leave
         // too little of the three.
         a.usesei = true;
         a.setnoarray = {1, 2, 3};
         a.nmhead = 2;
       },
       "E-Too many matrix headers already defined", true},
      // A set number outside the set table.
      {[](wrrimt_args& a) { a.usesei = true; }, "E-Set number out of range", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    fresh();
    wrrimt_args a = array({4, 3, 2});
    c.change(a);
    const auto r = run_captured([&] { wrrimt(a, st_); });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), c.status);
    if (c.in_result) {
      EXPECT_EQ(fixed_text::trim_right(a.result), c.status);
    }
  }
  // Thirteen varying dimensions.
  fresh();
  // Thirteen dimensions of size 2 hold 2 to the power 13, or 8192, values, so the request is
  // consistent and only the number of varying dimensions is refused.
  std::vector<float> big(8192, 1.0f);
  wrrimt_args a = array({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
  a.singlearray = big;
  a.sizesinglearray = 8192;
  const auto r = run_captured([&] { wrrimt(a, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-Not implemented for ACTDIM>12");
}

TEST_F(WrrimtTest, PageModeSpreadOverTheSubmatrices) {
  // Mode 3 (new page first, footer after): the first submatrix starts the
  // page, the last one ends it, the middle one runs on.
  wrrimt_args a = array({2, 2, 3});
  a.pgefmt[3] = 3;
  a.phead = {"Page %1 "};
  a.nphead = a.mphead = 1;
  a.pfoot = {"End %1 "};
  a.npfoot = a.mpfoot = 1;
  wrrimt(a, st_);
  std::vector<std::string> expected{"\f", "Page 1"};
  for (int k = 0; k < 3; ++k) {
    // Expected value field, right-aligned in 11 characters. Submatrix k, counted from 0, holds the
    // values 4k + 1 to 4k + 4 by column, so its first row shows numbers 1 and 3: for k = 2 these
    // are 9 and 11.
    const auto value = [&](int v) {
      std::string f = std::to_string(4 * k + v) + ".0000";
      return std::string(11 - f.size(), ' ') + f;
    };
    for (const std::string& line :
         {std::string(), std::string("Display of V"),
          "Next submatrix contains numbers from (1-2, 1-2, " + std::to_string(k + 1) + ")", std::string(),
          std::string("  COLUMN               1          2"), std::string("  ROW"),
          "         1      " + value(1) + value(3), "         2      " + value(2) + value(4)}) {
      expected.push_back(line);
    }
  }
  // 54 usable lines, 25 used: 30 lines fill the page, then one more.
  expected.insert(expected.end(), 31, "");
  expected.emplace_back("End 1");
  EXPECT_EQ(written(), lines(expected));
  // Three submatrices went out on one page, so the page number moved from 0 to 1 only once.
  EXPECT_EQ(a.pgefmt[2], 1);
  EXPECT_EQ(a.pgefmt[4], 54);
}

}  // namespace
