// Compiled statements printed back as text, with the expected texts written
// out by hand.
#include "statements/token_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "statements/statement_model.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using statement_test::nul;
using statement_test::stream_of;
using test_support::run_captured;

class TokenTextTest : public test_support::reset_around_each {
 protected:
  // A fresh run state and status text.
  void fresh() {
    reset_run_state();
    st_.assign(70, ' ');
  }
  // The lines printed for the records (the terminal's and the printer's
  // leading blanks and the empty records after each line removed).
  std::vector<std::string> printed(const std::vector<std::string>& records, std::string_view actkind = "fm") {
    fresh();
    const auto arr = stream_of(records);
    const auto r = run_captured([&] {
      token_text::qbcndm2("qgmv", {0, arr}, 1, static_cast<std::int32_t>(arr.size()), "TER", 0, model_.view(),
                          actkind, st_);
    });
    EXPECT_FALSE(r.stopped) << r.out;
    raw_ = test_support::lines_of(r.out);
    std::vector<std::string> out;
    for (const auto& l : raw_) {
      const std::string t(fixed_text::trim(l));
      if (!t.empty()) out.push_back(t);
    }
    return out;
  }
  std::string text(const std::vector<std::string>& records, std::string_view actkind = "fm") {
    const auto lines = printed(records, actkind);
    EXPECT_EQ(lines.size(), 1U);
    return lines.empty() ? std::string() : lines[0];
  }
  statement_test::small_model model_;
  std::string st_ = std::string(70, ' ');
  std::vector<std::string> raw_;
};

TEST_F(TokenTextTest, StatementsReadAsTheModelWroteThem) {
  struct row {
    std::vector<std::string> records;
    std::string text;
  };
  const std::vector<row> rows = {
      // A formula over a set with a bracketed sum.
      {{"OBFM", "OALL", "I1  ", "S1  ", "C4  ", "I1  ", "O:= ", "C1  ", "I1  ", "O*  ", "O(  ", "C2  ", "I1  ", "OR+ ",
        "C3  ", "O)  ", "OEFM", "XEAL"},
       "(ALL,i,COM) X(i) = A(i) * {B(i) + C}"},
      // Brackets by depth, nested and one after the other.
      {{"O(  ", "O(  ", "O(  ", "O)  ", "O)  ", "O)  "}, "{[()]}"},
      {{"O(  ", "O)  ", "O(  ", "O)  "}, "{}{}"},
      // An index with an offset and an element; a mapping, with an offset.
      {{"C6  ", "J2  ", "o+1 ", "E1  ", "S1  "}, "AA(t+1,\"food\")"},
      {{"C1  ", "m5  ", "I1  "}, "A(MAP(i))"},
      {{"C1  ", "n5  ", "o-1 ", "I1  "}, "A(MAP(i)-1)"},
      {{"C1  ", "i3  "}, "A(*03)"},
      // $POS, a membership test, an index pointer's sum.
      {{"p " + nul + nul, "I1  ", "S2  "}, "$POS(i , SET )"},
      {{"I3  ", "OIN ", "S2  "}, "c IN SET"},
      {{"XRSU", "i2  ", "S1  ", "C3  ", "XESU"}, "SUM(*02,COM,C)"},
      // A sum with a condition; a conditional expression; an ALL with one.
      {{"XRSU", "I1  ", "S1  ", "XBCO", "I1  ", "OIN ", "S2  ", "XECO", "C1  ", "I1  ", "XESU"},
       "SUM(i,COM: i IN SET  , A(i))"},
      {{"OBCE", "XBCO", "C1  ", "I1  ", "OGT ", "R0" + nul + nul, "XECO", "C2  ", "I1  ", "OECE"},
       "IF( A(i) GT 0 , B(i))"},
      {{"OBFM", "OALL", "I1  ", "S1  ", "XBCO", "C1  ", "I1  ", "OGT ", "R0" + nul + nul, "XECO", "C4  ", "I1  ", "O:= ",
        "C1  ", "I1  ", "OEFM", "XEAL"},
       "(ALL,i,COM:  A(i) GT 0 ) X(i) = A(i)"},
      // Products, maxima; unary minus and plus; the word operators; powers.
      {{"XRPR", "I1  ", "S1  ", "C1  ", "I1  ", "XEPR", "O/  ", "XMAX", "I1  ", "S1  ", "C2  ", "I1  ", "XEMA"},
       "PROD(i,COM,A(i)) / MAXS(i,COM,B(i))"},
      {{"ORN ", "C3  ", "OR- ", "ORP ", "C3  ", "O^  ", "R2" + nul + nul}, "-C -  C^2"},
      {{"ONOT", "C3  ", "OLE ", "C3  ", "OAND", "C3  ", "OOR ", "C3  "}, "NOT C LE C AND C OR  C"},
      {{"flog", "*e" + nul + nul, "O(  ", "XBFA", "C3  ", "XEFA", "O,  ", "XBFA", "R1.5", "XEFA", "O)  "},
       "loge{C , 1.5}"},
      // Variables, and the zero variable past the last one.
      {{"OBEQ", "V1  ", "I1  ", "OV+ ", "C3  ", "OSM ", "V2  ", "OV- ", "V3  ", "OEEQ"}, "v(i) + C * w - Zero"},
  };
  for (const auto& r : rows) EXPECT_EQ(text(r.records), r.text) << r.text;
}

TEST_F(TokenTextTest, LinesWrapBeforeColumn75AndBeginAfterSixBlanks) {
  // Names of 12 characters joined by " + ": four fit on a line of 75
  // columns (text from column 6), the fifth would end in column 77.
  std::vector<std::string> rec;
  for (int k = 0; k < 5; ++k) {
    if (k > 0) rec.push_back("OR+ ");
    rec.push_back("C7  ");
  }
  const auto lines = printed(rec);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "ABCDEFGHIJKL + ABCDEFGHIJKL + ABCDEFGHIJKL + ABCDEFGHIJKL +");
  EXPECT_EQ(lines[1], "ABCDEFGHIJKL");
  // The terminal's blank, then the five blank columns and the blank of the
  // printed line.
  EXPECT_EQ(raw_[0].substr(0, 8), "       A") << raw_[0];
  EXPECT_TRUE(fixed_text::trim(raw_[1]).empty()) << "an empty record follows each line";
}

TEST_F(TokenTextTest, FrameOperatorsAndEmptyStretchesPrintNothing) {
  EXPECT_TRUE(printed({"OBFM", "OEFM"}).empty());
  EXPECT_TRUE(printed({"OBUD", "XEAL", "OEUD", "XBFA", "XEFA"}).empty());
  const auto arr = stream_of({"C3  "});
  const auto r = run_captured([&] { token_text::qbcndm2("qgmv", {0, arr}, 2, 1, "TER", 0, model_.view(), "fm", st_); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
}

TEST_F(TokenTextTest, AnUnexpectedTokenIsSkippedWithAWarning) {
  termination::krwrn("st", 0, "general");
  const auto lines = printed({"C1  ", "I1  ", "XBRE", "C2  ", "I1  "});
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "%%W Record number 3 ignored. TKTP is 'op'.  [TKOP=\"BREAD\"]");
  EXPECT_EQ(lines[1], "A(i)B(i)");
  EXPECT_EQ(termination::warning_count_of("general"), 1);
  EXPECT_EQ(fixed_text::trim_right(st_), "W-Unexpected token encountered in QBCNDM2");
}

TEST_F(TokenTextTest, PseudoCoefficientsAreNamedByTheActionsKind) {
  EXPECT_EQ(text({"C-1 ", "I1  "}, "as"), "Assertion(i)");
  EXPECT_EQ(text({"C0  "}, "st"), "Data dependent set");
  const auto arr = stream_of({"C-1 ", "I1  "});
  const auto r = run_captured([&] { token_text::qbcndm2("qgmv", {0, arr}, 1, 2, "TER", 0, model_.view(), "fm", st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E-unexpected currentIGTP with tkint<0)"), std::string::npos) << r.out;
}

TEST_F(TokenTextTest, Refusals) {
  struct row {
    std::vector<std::string> records;
    std::string caller, mode;
    const char* message;
  };
  const std::vector<row> rows = {
      {{"C3  "}, "zz", "TER", "(E-unexpected caller: zz)"},
      {{"C3  "}, "qgmv", "XXX", "(E-Invalid MODE value: XXX)"},
      {{"XBCO"}, "qgmv", "TER", "(E-Expect TPMOSK > 0)"},
      {{"XECO"}, "qgmv", "TER", "(E-MOSK problem)"},
      {{"C1  ", "E1  ", "S2  ", "OR+ ", "C1  ", "E9  ", "S1  "}, "qgmv", "TER", "(E-IEINT(INDREC) out of range)"},
      {{"C1  ", "E1  ", "S1  "}, "qorva", "FIL", "(E-Invalid MODE value for qorva: FIL)"},
      {{"C-1 ", "I1  "}, "qorva", "TER", "(E-Expecting tkint greater than 0)"},
  };
  for (const auto& r : rows) {
    fresh();
    const auto arr = stream_of(r.records);
    const auto out = run_captured([&] {
      token_text::qbcndm2(r.caller, {0, arr}, 1, static_cast<std::int32_t>(arr.size()), r.mode, 0, model_.view(), "fm",
                          st_);
    });
    ASSERT_TRUE(out.stopped) << r.message;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
  }
}

}  // namespace
