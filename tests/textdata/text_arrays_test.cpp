// One array block of a text data file written and read back: the written
// layout, reals of one to seven dimensions, a region of a larger array, the
// orders of values read, strings, the terminal prompts and the refusals.
#include "textdata/text_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "base/kr_callinfo.h"
#include "support/stop_capture.h"
#include "textdata/array_values.h"
#include "textdata_fixture.h"

namespace {

using test_support::run_captured;

std::array<std::int64_t, 15> dims(const std::vector<std::int64_t>& d) {
  auto a = textdata::text_array::ones();
  std::copy(d.begin(), d.end(), a.begin());
  return a;
}

class TextArrayBlocksTest : public textdata_test::TextDataFixture {
 protected:
  // A whole single-precision array.
  textdata::text_array reals(std::string_view act, std::int32_t unit, const std::vector<std::int64_t>& d,
                             std::vector<float>& v) {
    textdata::text_array a;
    a.acttp = std::string(act);
    a.actun = unit;
    a.csdim = static_cast<std::int32_t>(d.size());
    a.dimarray = dims(d);
    a.hmtoreadorwritearray = dims(d);
    a.usesinglearray = true;
    a.sizesinglearray = static_cast<std::int64_t>(v.size());
    a.singlearray = v;
    return a;
  }
  bool transfer(textdata::text_array& a, std::string* out = nullptr) {
    bool doneok = false;
    const auto r = run_captured([&] { rwrictxss(a, {}, doneok, st_); });
    EXPECT_FALSE(r.stopped) << r.out;
    if (out) *out = r.out;
    return doneok;
  }
};

TEST_F(TextArrayBlocksTest, SpreadsheetLayoutAsWritten) {
  std::vector<float> v{1, 4, 2, 5, 3, 6};  // rows 1 2 3 and 4 5 6
  auto a = reals("w", out_file(), {2, 3}, v);
  a.dftopt = "sso";
  a.wrhdln = true;
  a.wrhead = "ABCD";
  a.wrlnm = "Example";
  ASSERT_TRUE(transfer(a));
  EXPECT_EQ(written(), (std::vector<std::string>{"", " 2,3, real spreadsheet header \"ABCD\" longname",
                                                 " \"Example\" ;", " ", "1.0000000,2.0000000,3.0000000",
                                                 "4.0000000,5.0000000,6.0000000", " "}));
  // A longest line of 40 characters holds two values a line.
  auto b = reals("w", out_file(), {2, 3}, v);
  b.dftopt = "sso";
  b.mcprow = 40;
  ASSERT_TRUE(transfer(b));
  const auto lines = written();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"1.0000000,2.0000000", "3.0000000", "4.0000000,5.0000000", "6.0000000", " "}));
}

// Reals of one to seven dimensions written in the spreadsheet layout and read
// back into a second array give the same values.
TEST_F(TextArrayBlocksTest, RealsRoundTripInOneToSevenDimensions) {
  const std::vector<std::vector<std::int64_t>> shapes = {
      {7}, {1}, {3, 4}, {2, 3, 4}, {2, 1, 3, 2}, {1, 2, 2, 1, 3}, {2, 2, 1, 2, 1, 2}, {2, 1, 2, 3, 1, 1, 2}};
  for (const auto& d : shapes) {
    SCOPED_TRACE(d.size());
    const std::int64_t n = std::accumulate(d.begin(), d.end(), std::int64_t{1}, std::multiplies<>());
    std::vector<float> v(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = (k % 3 == 0 ? -1.25f : 0.5f) * static_cast<float>(k + 1);
    if (!v.empty()) v.back() = 1.0e-12f;
    auto w = reals("w", out_file(), d, v);
    w.dftopt = "sso";
    ASSERT_TRUE(transfer(w));
    std::vector<float> back(v.size(), 99.0f);
    auto r = reals("r", reopen_written(), d, back);
    ASSERT_TRUE(transfer(r));
    EXPECT_EQ(back, v);
    EXPECT_EQ(r.dftopt, "sso");
  }
  // Double precision and integers in the same layout.
  std::vector<double> dv{0.1, -2.5e-7, 123456.789012345, 4};
  textdata::text_array dw;
  dw.acttp = "w";
  dw.actun = out_file();
  dw.csdim = 2;
  dw.dimarray = dw.hmtoreadorwritearray = dims({2, 2});
  dw.usedoublearray = true;
  dw.sizedoublearray = 4;
  dw.doublearray = dv;
  dw.dftopt = "sso";
  ASSERT_TRUE(transfer(dw));

  std::vector<double> dback(4, 0.0);
  textdata::text_array dr = dw;
  dr.acttp = "r";
  dr.actun = reopen_written();
  dr.doublearray = dback;
  std::string dout;
  ASSERT_TRUE(transfer(dr, &dout)) << dout;
  EXPECT_EQ(dback, dv);
  std::vector<std::int32_t> iv{7, -12, 300, 0, 2147483647, -5};
  textdata::text_array iw;
  iw.acttp = "w";
  iw.actun = out_file();
  iw.csdim = 2;
  iw.dimarray = iw.hmtoreadorwritearray = dims({3, 2});
  iw.useintarray = true;
  iw.sizeintarray = 6;
  iw.intarray = iv;
  iw.dftopt = "sso";
  ASSERT_TRUE(transfer(iw));
  std::vector<std::int32_t> iback(6, 0);
  textdata::text_array ir = iw;
  ir.acttp = "r";
  ir.actun = reopen_written();
  ir.intarray = iback;
  ASSERT_TRUE(transfer(ir));
  EXPECT_EQ(iback, iv);
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

// The row and column layouts, with and without element labels in the
// listings, read back as written.
TEST_F(TextArrayBlocksTest, RowAndColumnLayoutsRoundTrip) {
  const std::vector<std::vector<std::int64_t>> shapes = {{7}, {3, 4}, {2, 3, 2}, {2, 1, 2, 1, 3}, {6, 2, 1, 1, 1, 1, 2}};
  for (const std::string order : {"row", "col"}) {
    for (const bool neltx : {false, true}) {
      for (const auto& d : shapes) {
        SCOPED_TRACE(order + std::to_string(d.size()) + (neltx ? " unlabelled" : " labelled"));
        const std::int64_t n = std::accumulate(d.begin(), d.end(), std::int64_t{1}, std::multiplies<>());
        std::vector<float> v(static_cast<std::size_t>(n));
        for (std::size_t k = 0; k < v.size(); ++k) v[k] = (k % 2 == 0 ? -0.75f : 1.0e6f) * static_cast<float>(k + 1);
        auto w = reals("w", out_file(), d, v);
        w.dftopt = order;
        w.neltx = neltx;
        ASSERT_TRUE(transfer(w));
        std::vector<float> back(v.size(), 99.0f);
        auto r = reals("r", reopen_written(), d, back);
        std::string out;
        ASSERT_TRUE(transfer(r, &out)) << out;
        EXPECT_EQ(back, v);
        EXPECT_EQ(r.dftopt, d.size() == 1 ? "row" : order);
      }
    }
  }
}

TEST_F(TextArrayBlocksTest, RegionOfALargerArray) {
  // Positions 2..3 of the first dimension and 2 of the second of a 3x2 array.
  std::vector<float> v{1, 2, 3, 4, 5, 6};
  auto w = reals("w", out_file(), {3, 2}, v);
  w.stposarray = dims({2, 2});
  w.hmtoreadorwritearray = dims({2, 1});
  w.dftopt = "sso";
  ASSERT_TRUE(transfer(w));
  const auto lines = written();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"5.0000000", "6.0000000", " "}));
  std::vector<float> back(6, 0.0f);
  auto r = reals("r", text_file(lines), {3, 2}, back);
  r.stposarray = dims({2, 2});
  r.hmtoreadorwritearray = dims({2, 1});
  ASSERT_TRUE(transfer(r));
  EXPECT_EQ(back, (std::vector<float>{0, 0, 0, 0, 5, 6}));
  // A region that runs beyond its dimension is not transferred.
  std::vector<float> none(6, 0.0f);
  auto over = reals("r", text_file({"3 real ;", "7 8 9"}), {3, 2}, none);
  over.stposarray = dims({2, 1});
  over.hmtoreadorwritearray = dims({3, 1});
  std::string out;
  EXPECT_FALSE(transfer(over, &out));
  EXPECT_NE(out.find("The array in subroutine 'RWRICTX' is not large"), std::string::npos) << out;
  EXPECT_EQ(none, std::vector<float>(6, 0.0f));
}

struct order_case {
  std::vector<std::string> lines;
  std::vector<std::int64_t> d;
  std::vector<float> expected;
};

TEST_F(TextArrayBlocksTest, OrdersOfValuesRead) {
  const std::vector<order_case> cases = {
      // Row order: each row on lines of its own, matrices with index 3 outermost.
      {{"2 2 2 real row_order ;", "1 3", "2 4", "5 7", "6 8"}, {2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{"2 3 real col_order ;", "1 2", "3 4 ! comment", "5,6"}, {2, 3}, {1, 2, 3, 4, 5, 6}},
      // Spreadsheet rows: values after a row's last one are skipped.
      {{"2 3 real spreadsheet ;", "1 2 3 9", "4,5,6"}, {2, 3}, {1, 4, 2, 5, 3, 6}},
      {{"4 real ;", "2*1.5 2.5", "3"}, {4}, {1.5f, 1.5f, 2.5f, 3}},
      // Sizes of 1 in the array need not be on the file.
      {{"3 real ;", "1 2 3"}, {1, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    std::vector<float> v(c.expected.size(), 0.0f);
    auto r = reals("r", text_file(c.lines), c.d, v);
    ASSERT_TRUE(transfer(r));
    EXPECT_EQ(v, c.expected);
  }
  // A row of four values for a group of three fails (recovery mode).
  std::vector<float> v(6, 0.0f);
  auto bad = reals("r", text_file({"2 3 real ;", "1 2 3 9", "4 5 6"}), {2, 3}, v);
  std::string out;
  EXPECT_FALSE(transfer(bad, &out));
  EXPECT_NE(out.find("Expecting 3 numbers but found (at least) 4."), std::string::npos) << out;
  // Sizes taken from the file.
  std::vector<float> any(10, 0.0f);
  auto fromfile = reals("r", text_file({"2 2 real ;", "1 2", "3 4"}), {10}, any);
  fromfile.knosz = false;
  fromfile.csdim = 2;
  fromfile.dimarray = dims({2, 2});
  ASSERT_TRUE(transfer(fromfile));
  EXPECT_EQ(fromfile.hmtoreadorwritearray[0], 2);
  EXPECT_EQ(fromfile.hmtoreadorwritearray[1], 2);
  EXPECT_EQ(std::vector<float>(any.begin(), any.begin() + 4), (std::vector<float>{1, 3, 2, 4}));
}

TEST_F(TextArrayBlocksTest, ValuesTypedAtTheTerminal) {
  use_lines({"c", "1 2 3", "4 5 6"}, false);
  std::vector<float> v(6, 0.0f);
  auto r = reals("r", 0, {3, 2}, v);
  std::string out;
  ASSERT_TRUE(transfer(r, &out));
  EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_NE(out.find("Expecting input of an array of size 3x2"), std::string::npos) << out;
  const auto p1 = out.find("Please input the (1-3, 1) entries.");
  const auto p2 = out.find("Please input the (1-3, 2) entries.");
  ASSERT_NE(p1, std::string::npos) << out;
  EXPECT_NE(p2, std::string::npos) << out;
  EXPECT_LT(p1, p2);
}

TEST_F(TextArrayBlocksTest, StringsWrittenWithLabelsAndReadBack) {
  // COM (c1 c2 c3) with element names.
  const std::vector<fixed_text::text<12>> stnm{"COM"};
  const std::vector<char> stelst{'k'};
  const std::vector<std::int64_t> elad{1};
  const std::vector<fixed_text::text<12>> stel{"c1", "c2", "c3"};
  std::string chars = "ab  cdefg   ";  // three strings of 4 characters
  textdata::text_array a;
  a.acttp = "w";
  a.actun = out_file();
  a.csdim = 1;
  a.dimarray = a.hmtoreadorwritearray = dims({3});
  a.usechararray = true;
  a.sizechararray = 12;
  a.chararray = std::span<char>(chars.data(), chars.size());
  a.lenstringsinmemory = a.lenstringstoreadorwrite = 4;
  a.dftopt = "col";
  a.setnoarray[0] = 1;
  a.sets = {stnm, stelst, elad, stel};
  ASSERT_TRUE(transfer(a));
  EXPECT_EQ(written(), (std::vector<std::string>{"", " ", " 3  strings length 4 ;", "! The entries in column 1 of this matrix",
                                                 "ab    !  c1", "cdef  !  c2", "g     !  c3"}));
  std::string back(12, '.');
  textdata::text_array r = a;
  r.acttp = "r";
  r.actun = reopen_written();
  r.chararray = std::span<char>(back.data(), back.size());
  ASSERT_TRUE(transfer(r));
  EXPECT_EQ(back, chars);
}

// The spreadsheet with element labels: the coefficient line, a heading line
// of the expression and the column names, rows starting with their names.
TEST_F(TextArrayBlocksTest, SpreadsheetWithElementLabels) {
  const std::vector<fixed_text::text<12>> stnm{"REG", "COM"};
  const std::vector<char> stelst{'k', 'k'};
  const std::vector<std::int64_t> elad{1, 3};
  const std::vector<fixed_text::text<12>> stel{"usa", "eu", "food", "mfg", "svc"};
  std::vector<float> v{1, 2, 3, 4, 5, 6};
  auto a = reals("w", out_file(), {2, 3}, v);
  a.dftopt = "sse";
  a.usesei = true;
  a.csname = "V";
  a.setnoarray[0] = 1;
  a.setnoarray[1] = 2;
  a.sets = {stnm, stelst, elad, stel};
  ASSERT_TRUE(transfer(a));
  EXPECT_EQ(written(), (std::vector<std::string>{"", "! Coefficient V(REG,COM)", "V(REG:COM),food        ,mfg         ,svc",
                                                 "usa         ,1.0000000,3.0000000,5.0000000",
                                                 "eu          ,2.0000000,4.0000000,6.0000000", " "}));
}

// A labelled array of one dimension over a set with named elements. By rows,
// each value stands on its own line with its row label and no column-label
// line, as its values run over no second set; by columns, the one column is
// headed by the names of its entries and has no row label.
TEST_F(TextArrayBlocksTest, OneDimensionWithElementLabels) {
  const std::vector<fixed_text::text<12>> stnm{"REG"};
  const std::vector<char> stelst{'k'};
  const std::vector<std::int64_t> elad{1};
  const std::vector<fixed_text::text<12>> stel{"north", "south"};
  std::vector<float> v{60, -2.5};
  struct tc {
    const char* order;
    std::vector<std::string> values;  // the lines after the how-much-data line
  };
  const tc cases[] = {
      {"row", {" ", "  60.000000    ! %1=north", " -2.5000000    ! %1=south", " "}},
      // The column-label line follows an empty line (its one blank removed).
      {"col", {" ", "", "!   north           south", "  60.000000      -2.5000000", " "}},
  };
  for (const auto& c : cases) {
    auto a = reals("w", out_file(), {2}, v);
    a.dftopt = c.order;
    a.usesei = true;
    a.setnoarray[0] = 1;
    a.sets = {stnm, stelst, elad, stel};
    ASSERT_TRUE(transfer(a));
    const auto lines = written();
    ASSERT_GE(lines.size(), c.values.size()) << c.order;
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.values.size()), lines.end()),
              c.values)
        << c.order;
    // Nothing but the values and their labels follows the how-much-data line.
    const auto hmd =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(';') != std::string::npos; });
    ASSERT_NE(hmd, lines.end()) << c.order;
    EXPECT_EQ(lines.end() - hmd - 1, static_cast<std::ptrdiff_t>(c.values.size())) << c.order;
  }
}

TEST_F(TextArrayBlocksTest, Refusals) {
  struct refusal {
    std::string name;
    std::function<void(textdata::text_array&)> change;
    std::string message;
  };
  std::vector<float> v(4, 0.0f);
  std::vector<std::int32_t> iv(4, 0);
  const std::vector<refusal> cases = {
      {"no array", [](textdata::text_array& a) { a.usesinglearray = false; }, "NHERE=0"},
      {"two arrays",
       [&](textdata::text_array& a) {
         a.useintarray = true;
         a.intarray = iv;
       },
       "NHERE=2"},
      {"sso to the terminal",
       [](textdata::text_array& a) {
         a.actun = 0;
         a.dftopt = "sso";
       },
       " Terminal writes (unit 0) are not allowed for DFTOPT=\"sso\""},
      {"unknown layout", [](textdata::text_array& a) { a.dftopt = "sho"; }, "Allowed values of DFTOPT are row, col, sse or sso"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = reals("w", out_file(), {2, 2}, v);
    a.dftopt = "sso";
    c.change(a);
    st_.assign(70, ' ');
    bool doneok = false;
    const auto r = run_captured([&] { rwrictxss(a, {}, doneok, st_); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST_F(TextArrayBlocksTest, SevenDimensionalReader) {
  // With the first value at position 11, a 2x2 array in "row" and in "col".
  std::vector<float> work(20, 0.0f);
  bool doneok = false;
  r7rvtx(text_file({"1 2", "3 4"}), "row", {2, 2, 1, 1, 1, 1, 1}, 2, work, 20, 11, doneok, st_);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(std::vector<float>(work.begin() + 10, work.begin() + 14), (std::vector<float>{1, 3, 2, 4}));
  r7rvtx(text_file({"1 2", "3 4"}), "col", {2, 2, 1, 1, 1, 1, 1}, 2, work, 20, 11, doneok, st_);
  EXPECT_EQ(std::vector<float>(work.begin() + 10, work.begin() + 14), (std::vector<float>{1, 2, 3, 4}));
  // An empty array reads nothing.
  const std::int32_t unit = text_file({"5"});
  r7rvtx(unit, "row", {4, 0, 3, 1, 1, 1, 1}, 3, work, 20, 1, doneok, st_);
  EXPECT_TRUE(doneok);
  std::string first;
  EXPECT_EQ(fio::read_line(unit, first), 0);
  EXPECT_EQ(first, "5");
  const auto bad = run_captured([&] { r7rvtx(unit, "sse", {2, 2, 1, 1, 1, 1, 1}, 2, work, 20, 1, doneok, st_); });
  EXPECT_TRUE(bad.stopped);
  EXPECT_NE(bad.out.find("E- Bad value of data format option DFTOPT on file"), std::string::npos);
  const auto one = run_captured([&] { r7rvtx(unit, "row", {2, 1, 2, 1, 1, 1, 1}, 1, work, 20, 1, doneok, st_); });
  EXPECT_TRUE(one.stopped);
  EXPECT_NE(one.out.find("E-Unexpected RDSZ(2..7)"), std::string::npos);
}

}  // namespace
