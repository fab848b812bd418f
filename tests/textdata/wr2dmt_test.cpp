#include "textdata/wr2dmt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/stop_capture.h"
#include "textdata/printed_unit.h"

namespace {

using test_support::run_captured;
using texts = std::vector<std::string>;

std::string lines(const texts& l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

// A template line of the usual declared width.
std::string line80(const std::string& text) { return fixed_text::pad(text, 80); }

class Wr2dmtTest : public test_support::printed_unit {
 protected:
  // Sets REG (USA, EU, ROW) and COM (food, manufactures, svces).
  std::vector<char> stelst_{'k', 'k', 'u'};
  std::vector<std::int32_t> elad_{1, 4, 0};
  std::vector<fixed_text::text<12>> stel_{"USA", "EU", "ROW", "food", "manufactures", "svces"};
  texts mhead_{line80("Matrix %1 of X")};
  texts phead_{line80("Page %1 ")};
  texts pfoot_{line80("%R(end of page %1 %R)")};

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
  const std::vector<float> values{1, 1, 1, 2.5f, 2.5f, 2.5f, 0, 0, 0.001f};
  wr2dmt_args m = real_matrix(values, 3, 3);
  m.cntfmt[0] = 1;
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

}  // namespace
