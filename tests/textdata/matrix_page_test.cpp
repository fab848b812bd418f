/*
 * Checks the printing of a matrix page by page: single rows of values, the choice of when to start
 * a new page, the page furniture around it and the expansion of heading templates. Tests of file
 * output write to one unit and compare its whole text, while the pause test reads stored answers
 * and looks at captured output. For chknpg the argument block is both input and result: curlin,
 * pgenum and newpge carry the state from one call to the next. Some tests leave newpge unset and
 * check the decision; others set it to force a page break or to close the page.
 */
#include "textdata/matrix_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/stop_capture.h"
#include "support/stored_input_fixture.h"
#include "textdata/printed_unit.h"

namespace {

using test_support::run_captured;

// Joins the expected lines in the form the file holds them, with a newline after the last one too,
// so an empty element stands for one blank line.
std::string lines(const std::vector<std::string>& l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

class Wr2d1rTest : public test_support::printed_unit {
 protected:
  std::string label_ = fixed_text::pad("   1 USA", 17);
};

TEST_F(Wr2d1rTest, FixedAndExponentFormsAndTheZeroMark) {
  // Width 12 with 4 decimals: fixed form from -999999.9 to below 9999999,
  // exponent form beyond and for magnitudes up to about 3.0E-6.
  const std::vector<float> v{1234.5f, 2.0e7f, -1.0e6f, 1.0e-6f, 0.00001f, 0.0f, 9999999.0f, 9999998.0f};
  // The type code picks which of the three value lists is read: reals first, then integers, then
  // doubles. The others are passed empty.
  wr2d1r("r", out_unit, 4, 12, label_, 8, v, {}, {}, 8, st_);
  const std::vector<double> d{-0.5, 0.0};
  wr2d1r("d", out_unit, 2, 8, label_, 2, {}, {}, d, 2, st_);
  const std::vector<std::int32_t> i{7, -12};
  wr2d1r("i", out_unit, 0, 12, label_, 2, {}, i, {}, 2, st_);
  wr2d1r("r", out_unit, 4, 12, label_, 8, v, {}, {}, 0, st_);
  // An exact zero is printed with a star, while 0.00001 merely rounds to 0.0000 and gets no star.
  // 9999999 already takes the exponent form and 9999998 is still fixed. Asking for 0 of the 8
  // values leaves a line with the label alone.
  EXPECT_EQ(written(), lines({
                           "   1 USA            1234.5000   0.2000E+08  -0.1000E+07   0.1000E-05       0.0000"
                           "    0.00*       0.1000E+08 9999998.0000",
                           "   1 USA            -0.50  0.*",
                           "   1 USA                   7          -12",
                           "   1 USA",
                       }));
}

TEST_F(Wr2d1rTest, Refusals) {
  const std::vector<float> v(15, 1.0f);
  const std::vector<std::int32_t> iv(2, 1);
  struct refusal {
    std::function<void()> call;
    const char* status;
  };
  // The calls are stored rather than made here, so that each one runs after fresh() has reset the
  // run state and the status text. Width 40 is one more than the widest accepted; the integer call
  // is refused at width 10, though 12 works in the test above.
  const std::vector<refusal> cases = {
      {[&] { wr2d1r("r", out_unit, 4, 40, label_, 15, v, {}, {}, 1, st_); }, "E-VALWID problem"},
      {[&] { wr2d1r("x", out_unit, 4, 12, label_, 15, v, {}, {}, 1, st_); }, "E-Unexpected DTYPE: x"},
      // The 14th value ends in column 198; a 15th does not fit the line.
      {[&] { wr2d1r("r", out_unit, 4, 12, label_, 15, v, {}, {}, 15, st_); }, "E-TMPLIN too short"},
      {[&] { wr2d1r("i", out_unit, 0, 10, label_, 2, {}, iv, {}, 1, st_); }, "E-INTERNAL WRITE ERROR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    fresh();
    const auto r = run_captured(c.call);
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), c.status);
  }
  // Width 39 is accepted; 14 values fill the line.
  fresh();
  // With a label of 17 columns and a blank between values of width 12, value n ends in column 17 +
  // 12 + 13 * (n - 1), which is 198 for n = 14 and would be 211 for n = 15.
  const auto r = run_captured([&] {
    wr2d1r("r", out_unit, 4, 39, label_, 15, v, {}, {}, 1, st_);
    wr2d1r("r", out_unit, 4, 12, label_, 15, v, {}, {}, 14, st_);
  });
  EXPECT_FALSE(r.stopped);
}

class ChknpgTest : public test_support::printed_unit {
 protected:
  std::vector<std::string> mhead_{"H1", "H2", "H3", "H4"};
  std::vector<std::string> pfoot_{"Foot %1 "};
  std::vector<std::string> phead_{"Page %1 of Display"};

  // Arguments shared by the file tests. The block holds pointers to the fixture's text vectors, so
  // those must outlive it and a change to them shows in later calls. Just three of the four matrix
  // head lines are in use unless a test raises nmhead.
  chknpg_args page() {
    chknpg_args a;
    a.luout = out_unit;
    a.pgelen = 58;
    a.pgewid = 80;
    a.minlin = 5;
    a.ffch = "\f";
    a.mhead = &mhead_;
    a.mmhead = 4;
    a.nmhead = 3;
    a.pfoot = &pfoot_;
    a.mpfoot = 1;
    a.phead = &phead_;
    a.mphead = 1;
    a.conten = 2;
    a.fclnt = "(2X,'COLUMN',9X,1(3X,I4,4X),/,2X,'ROW')";
    // The length is taken from the template itself, so the two stay in step when the template is
    // edited.
    a.lfclnt = static_cast<std::int32_t>(a.fclnt.size());
    a.lfpfm = true;
    return a;
  }
};

TEST_F(ChknpgTest, NewPageDecisions) {
  struct decision {
    std::int32_t row, e1, curlin, newpge, curlin_after;
  };
  for (const auto& c : {
           // First row: 3 header lines + 40 + 1 = 44 is below 58 - 5 = 53; 3 + 49 + 1 = 53 is not.
           decision{1, 20, 40, 0, 40 + 4 + 1 + 2},
           decision{1, 20, 49, 1, 0 + 4 + 1 + 2},
           // Later row at line 54: 6 more rows would leave fewer than 5 for the next page.
           decision{10, 16, 54, 1, 4 + 1 + 2},
           // 2 more rows fit in the 4 lines left.
           decision{10, 12, 54, 0, 54},
       }) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.e1 << " " << c.curlin);
    chknpg_args a = page();
    a.row = c.row;
    a.e1 = c.e1;
    a.curlin = c.curlin;
    chknpg(a, st_);
    EXPECT_EQ(a.newpge, c.newpge);
    EXPECT_EQ(a.curlin, c.curlin_after);
    // The page number goes up by one with a new page and stays put otherwise, so here it matches
    // newpge.
    EXPECT_EQ(a.pgenum, c.newpge);
  }
}

TEST_F(ChknpgTest, PageBreakAndMatrixHeadOnAFile) {
  chknpg_args a = page();
  a.nmhead = 4;
  a.nemhst = 2;
  a.nphead = 1;
  a.npfoot = 1;
  a.chkpft = 1;
  a.pgenum = 4;
  a.pgelen = 20;
  a.curlin = 16;
  a.newpge = 1;
  a.chhead = " No.";
  chknpg(a, st_);
  // The page is filled (20 - 16 + 1 lines and one more), the footer, the
  // form feed, the header of page 5 and the whole matrix head.
  EXPECT_EQ(written(), lines({"", "", "", "", "", "", "Foot 4", "\f", "Page 5 of Display", "", "H1", "H2", "H3", "H4",
                              "", "  COLUMN               1", "  ROW", " No."}));
  // Line count of the new page: the page header, a blank line with four head lines, a blank line,
  // two lines of column heading and the chhead line.
  EXPECT_EQ(a.curlin, 1 + 5 + 1 + 2 + 1);
  EXPECT_FALSE(a.lfpfm);
  // The next page leaves out the first nemhst header lines.
  const std::string before = written();
  a.newpge = 1;
  // Without a footer there are no fill lines either, so the text added by this call begins with
  // the form feed.
  a.npfoot = 0;
  chknpg(a, st_);
  EXPECT_EQ(written().substr(before.size()),
            lines({"\f", "Page 6 of Display", "", "H3", "H4", "", "  COLUMN               1", "  ROW", " No."}));
}

TEST_F(ChknpgTest, ClosingThePage) {
  chknpg_args a = page();
  a.newpge = 2;
  a.npfoot = 1;
  a.chkpft = 1;
  a.pgenum = 3;
  a.pgelen = 20;
  a.curlin = 17;
  chknpg(a, st_);
  EXPECT_EQ(written(), lines({"", "", "", "", "", "Foot 3"}));
  EXPECT_EQ(a.curlin, 20);
  EXPECT_EQ(a.pgenum, 3);
  // No footer owed: nothing is written.
  a.chkpft = 0;
  // Even when nothing is written, curlin moves from 5 to the page length.
  a.curlin = 5;
  chknpg(a, st_);
  EXPECT_EQ(written(), lines({"", "", "", "", "", "Foot 3"}));
  EXPECT_EQ(a.curlin, 20);
}

TEST_F(ChknpgTest, HeadingTemplateMustFitTheBlock) {
  struct mix {
    std::int32_t conten, lastcl, ncleft, sloop;
    const char* status;
  };
  // The template from page() is the same in all cases; the fields beside it make it unfit. Setting
  // lastcl and ncleft to 1 turns the same conten of 3 into the message about the last column.
  for (const auto& c : {mix{3, 0, 0, 0, "E-Invalid format mix"}, mix{2, 0, 0, 2, "E-Invalid format mix"},
                        mix{3, 1, 1, 0, "E-Invalid format mix with last column"}}) {
    SCOPED_TRACE(c.status);
    fresh();
    chknpg_args a = page();
    a.conten = c.conten;
    a.lastcl = c.lastcl;
    a.ncleft = c.ncleft;
    a.sloop = c.sloop;
    const auto r = run_captured([&] { chknpg(a, st_); });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), c.status);
  }
}

TEST(HeadingLinesTest, TemplatesOfTheMatrixPrinter) {
  const std::vector<std::int32_t> cols{9, 10, 1234};
  // X skips blanks, I4 takes the next number right-aligned in four columns and a slash starts a
  // new line. The 9 ends in column 2 + 6 + 9 + 3 + 4 = 24, and the blanks after the last number
  // are dropped.
  EXPECT_EQ(heading_lines("(2X,'COLUMN',9X,3(3X,I4,4X),/,2X,'ROW')", cols),
            (std::vector<std::string>{"  COLUMN               9         10       1234", "  ROW"}));
  // Output stops at the first number without an item: no second line.
  EXPECT_EQ(heading_lines("(2X,'COLUMN',9X,3(3X,I4,4X),/,2X,'ROW')", std::vector<std::int32_t>{5}),
            (std::vector<std::string>{"  COLUMN               5"}));
  // This template has no number field, so an empty list does not cut it short and both lines
  // appear.
  EXPECT_EQ(heading_lines("(17X,3X,'ROW',/,2X,'ROW',12X,3X,'TOTALS')", {}),
            (std::vector<std::string>{"                    ROW", "  ROW               TOTALS"}));
}

class ChknpgPauseTest : public test_support::stored_input_fixture {
 protected:
  ChknpgPauseTest() : stored_input_fixture("textdata") {}
  std::vector<std::string> phead_{"Page %1 "};
  std::vector<std::string> pfoot_{"Foot"};
};

TEST_F(ChknpgPauseTest, AnswersAtAPageBreakOnTheTerminal) {
  // The answers are used up in order, one for each pause, and intres keeps the first letter of the
  // latest one.
  use_lines({"no more pauses", "finish"});
  chknpg_args a;
  a.pgelen = 40;
  a.pgewid = 80;
  a.minlin = 2;
  a.phead = &phead_;
  a.nphead = a.mphead = 1;
  a.pfoot = &pfoot_;
  a.npfoot = a.mpfoot = 1;
  a.fclnt = "(2X,'COLUMN')";
  a.lfclnt = 13;
  a.intflg = true;
  a.newpge = 1;
  auto r = run_captured([&] { chknpg(a, st_); });
  ASSERT_FALSE(r.stopped);
  // "N": no more pauses and no more footers; the page goes on.
  EXPECT_EQ(a.intres, 'n');
  EXPECT_FALSE(a.intflg);
  EXPECT_EQ(a.npfoot, 0);
  EXPECT_TRUE(has(r.out, " Page 1\n"));
  // "F" ends the print at once, before the page header.
  a.intflg = true;
  // The first answer switched intflg off, so it is set again above; otherwise this break would not
  // ask.
  a.newpge = 1;
  r = run_captured([&] { chknpg(a, st_); });
  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(a.intres, 'f');
  // The page number has already gone up to 2 although the header of that page is never printed.
  EXPECT_EQ(a.pgenum, 2);
  EXPECT_FALSE(has(r.out, "Page 2"));
}

}  // namespace
