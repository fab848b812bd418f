// The expression walker on small compiled statements: where it finds the
// operands of a failing division, power or function, and the statements it
// rebuilds, printed back as text (expected texts written out by hand).
#include "statements/expression_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "statements/statement_model.h"
#include "statements/token_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/parser_stacks.h"

namespace {

using statement_test::nul;
using statement_test::stream_of;
using test_support::run_captured;

// Coefficients a, b, c, x are numbers 8 to 11 of the small model.
const std::string a = "C8  ", b = "C9  ", c = "C10 ", x = "C11 ";

class WalkerTest : public test_support::reset_around_each {
 protected:
  // A fresh run state and status text.
  void fresh() {
    reset_run_state();
    st_.assign(70, ' ');
  }
  // Loads the statement into vesk(1 ..) and walks it.
  expression_walker::walk_results walk(const std::vector<std::string>& records, std::string_view kind = "fm",
                                       std::string_view errortype = "", std::int32_t ordinal = 1,
                                       std::string_view vkeep = "kk") {
    auto& k = qbstack::vars();
    const auto n = static_cast<std::int32_t>(records.size());
    qbstack::qbavek(k.vesk ? "d" : "p", 10 * n, 10 * n, st_);
    for (std::int32_t i = 0; i < n; ++i) (*k.vesk)[static_cast<std::size_t>(i)] = records[static_cast<std::size_t>(i)];
    expression_walker::walk_args w;
    w.igtype = kind;
    w.rdend = n;
    w.vkeep = vkeep;
    w.findaritherrorexp = !errortype.empty();
    if (w.findaritherrorexp) w.aritherrortype = errortype;
    w.errordivno = w.errorpowerno = w.errorlogeno = w.errorsqrtno = ordinal;
    expression_walker::walk_results r;
    expression_walker::qbrwov2(w, model_.view(), r, st_);
    return r;
  }
  // The text of vesk(from .. to).
  std::string text(std::int32_t from, std::int32_t to) {
    const auto& k = qbstack::vars();
    std::string out;
    const auto r = run_captured([&] {
      token_text::qbcndm2("qgmv", {0, *k.vesk}, from, to, "TER", 0, model_.view(), "fm", st_);
    });
    for (const auto& l : test_support::lines_of(r.out)) {
      const std::string t(fixed_text::trim(l));
      if (!t.empty()) out += (out.empty() ? "" : "|") + t;
    }
    return out;
  }
  // The rebuilt statement of a walk that went to its end.
  std::string rebuilt(const std::vector<std::string>& records, std::string_view kind = "fm",
                      std::string_view vkeep = "kk") {
    walk(records, kind, "", 1, vkeep);
    EXPECT_FALSE(termination::is_error(st_)) << st_;
    return text(2, qbstack::vars().tpvesk);
  }
  // The first and second operand of the failing operation.
  std::pair<std::string, std::string> operands(const expression_walker::walk_results& r) {
    const std::int32_t e = r.errorexpend, l1 = r.lenerrorexp1, l2 = r.lenerrorexp2;
    return {l1 > 0 ? text(e - l1 - l2 + 1, e - l2) : std::string(), text(e - l2 + 1, e)};
  }
  statement_test::small_model model_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(WalkerTest, PrecedenceNumbers) {
  struct row {
    const char* op;
    std::int32_t prec;
  };
  for (const auto& r : {row{"^", 5}, row{"*", 40}, row{"/", 40}, row{"R+", 70}, row{"-+", 70}, row{"EQ", 72},
                        row{"NOT", 74}, row{"OR", 78}, row{"EALL", 120}, row{"BUD", 150}, row{"VSU(", 90},
                        row{"RN", 10}, row{":=", 113}, row{"EFARG", 111}, row{"EPROD", 82}}) {
    EXPECT_EQ(expression_walker::qbprec(r.op, st_), r.prec) << r.op;
  }
  for (const auto& [op, message] : {std::pair{"ABC", "(E-Unknown operator: ABC)"},
                                    {" AB", "(E-Length error for ' AB   ')"},
                                    {"BCONDX", "(E-Length error for 'BCONDX')"}}) {
    fresh();
    const auto r = run_captured([&] { expression_walker::qbprec(op, st_); });
    ASSERT_TRUE(r.stopped) << op;
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
  }
}

TEST_F(WalkerTest, OperatorTokensPushedOntoTheirStack) {
  auto& k = qbstack::vars();
  qbstack::qbaopk("p", 4, 4, st_);
  qbstack::qbaoek("p", 10, 10, st_);
  k.tpopsk = 1;
  k.tpoesk = 8;
  ASSERT_EQ(k.mmoesk, 10);
  const std::vector<tokens::token> run = {"O*  ", "C8  ", "C9  ", "O/  "};
  // A run that does not fit: the stack grows to twice the need first.
  expression_walker::qbpsop({0, run}, 2, 5, st_);
  EXPECT_EQ(k.mmoesk, 22);
  EXPECT_EQ(k.tpoesk, 11);
  EXPECT_EQ(table_store::at(k.oelsk, 1), 3);
  EXPECT_EQ(std::string(table_store::at(k.oesk, 9).view()) + std::string(table_store::at(k.oesk, 11).view()),
            "C8  O/  ");
  // An empty run pushes nothing and records 0 for the top operator.
  expression_walker::qbpsop({0, run}, 3, 3, st_);
  EXPECT_EQ(k.tpoesk, 11);
  EXPECT_EQ(table_store::at(k.oelsk, 1), 0);
}

TEST_F(WalkerTest, ADivisionIsFoundBeforeTheAssignmentIsApplied) {
  // x := a / b.
  const std::vector<std::string> stmt = {"OBFM", x, "O:= ", a, "O/  ", b, "OEFM"};
  auto r = walk(stmt, "fm", "divz", 1);
  ASSERT_TRUE(r.errorfound) << st_;
  EXPECT_EQ(r.lenerrorexp1, 1);
  EXPECT_EQ(r.lenerrorexp2, 1);
  EXPECT_EQ(r.errorexpend, 4);  // vesk(2) x, vesk(3) a, vesk(4) b
  EXPECT_EQ(operands(r), (std::pair<std::string, std::string>{"a", "b"}));
  // There is no second division: the walk goes to its end.
  r = walk(stmt, "fm", "divz", 2);
  EXPECT_FALSE(r.errorfound);
  EXPECT_EQ(r.anxst, 2);
  EXPECT_EQ(r.anxend, 6);
  EXPECT_EQ(text(2, qbstack::vars().tpvesk), "x = a / b");
}

TEST_F(WalkerTest, OperandsOfTheNthOperationInTheOrderTheyAreApplied) {
  // x := (a + b) / c / (a * b): the second division has the first quotient
  // as numerator.
  const std::vector<std::string> stmt = {"OBFM", x,      "O:= ", "O(  ", a,      "OR+ ", b,     "O)  ",
                                         "O/  ", c,      "O/  ", "O(  ", a,      "O*  ", b,     "O)  ", "OEFM"};
  auto r = walk(stmt, "fm", "divz", 1);
  ASSERT_TRUE(r.errorfound);
  EXPECT_EQ(operands(r), (std::pair<std::string, std::string>{"a + b", "c"}));
  r = walk(stmt, "fm", "divz", 2);
  ASSERT_TRUE(r.errorfound);
  EXPECT_EQ(operands(r), (std::pair<std::string, std::string>{"{a + b} / c", "a * b"}));
  // Minus a to the power b: the power binds tighter and is counted first.
  r = walk({"OBFM", x, "O:= ", "ORN ", a, "O^  ", b, "OEFM"}, "fm", "power", 1);
  ASSERT_TRUE(r.errorfound);
  EXPECT_EQ(operands(r), (std::pair<std::string, std::string>{"a", "b"}));
  // The argument of a function: LOGE(a + b) * SQRT(c).
  const std::vector<std::string> fn = {"OBFM", x,    "O:= ", "fLOG", "*E" + nul + nul, "O(  ", "XBFA", a,
                                       "OR+ ", b,    "XEFA", "O)  ", "O*  ",           "fSQR", "*T" + nul + nul,
                                       "O(  ", "XBFA", c,    "XEFA", "O)  ",           "OEFM"};
  r = walk(fn, "fm", "loge", 1);
  ASSERT_TRUE(r.errorfound) << st_;
  EXPECT_EQ(r.lenerrorexp1, 0);
  EXPECT_EQ(r.lenerrorexp2, 5);  // BFARG a R+ b EFARG
  EXPECT_EQ(operands(r).second, "a + b");
  r = walk(fn, "fm", "sqrt", 1);
  ASSERT_TRUE(r.errorfound);
  EXPECT_EQ(operands(r).second, "c");
  r = walk(fn, "fm", "log10", 1);
  EXPECT_FALSE(r.errorfound);
}

TEST_F(WalkerTest, TheTinyModelsShareFormula) {
  // (ALL,c,COM)(ALL,r,SET) X(c) := AA(c,r) / A(r), with the tiny model's shape.
  const std::vector<std::string> stmt = {"OBFM", "OALL", "I3  ", "S1  ", "OALL", "I1  ", "S2  ", "C4  ", "I3  ", "O:= ",
                                         "C6  ", "I3  ", "I1  ", "O/  ", "C1  ", "I1  ", "XEAL", "XEAL", "OEFM"};
  const auto r = walk(stmt, "fm", "divz", 1);
  ASSERT_TRUE(r.errorfound) << st_;
  EXPECT_EQ(r.nquant, 2);
  EXPECT_EQ(operands(r), (std::pair<std::string, std::string>{"AA(c,i)", "A(i)"}));
  EXPECT_EQ(rebuilt(stmt), "(ALL,c,COM) (ALL,i,SET) X(c) = AA(c,i) / A(i)");
}

TEST_F(WalkerTest, RebuiltStatementsBracketOnlyWhereTheTextNeedsIt) {
  struct row {
    std::vector<std::string> body;  // after "x :="
    std::string text;
  };
  const std::vector<row> rows = {
      {{"O(  ", a, "OR+ ", b, "O)  ", "O*  ", c}, "x = {a + b} * c"},
      {{"O(  ", a, "O*  ", b, "O)  ", "OR+ ", c}, "x = a * b + c"},
      {{a, "OR- ", b, "OR- ", c}, "x = a - b - c"},
      {{a, "OR- ", "O(  ", b, "OR- ", c, "O)  "}, "x = a - {b - c}"},
      {{a, "O^  ", b}, "x = {a}^{b}"},
      {{a, "O/  ", "O(  ", b, "O*  ", c, "O)  "}, "x = a / {b * c}"},
      {{a, "O/  ", b, "O*  ", c}, "x = a / b * c"},
      {{a, "O*  ", "O(  ", b, "O/  ", c, "O)  "}, "x = a * b / c"},
      {{"ORN ", a, "O^  ", b}, "x = -{[a]^[b]}"},
      {{"ORN ", "O(  ", a, "OR+ ", b, "O)  "}, "x = -{a + b}"},
      {{"ORP ", a}, "x = a"},
      {{"OBCE", "XBCO", a, "OGT ", b, "XECO", c, "OECE"}, "x =  IF( a GT b , c)"},
      {{"XRSU", "I1  ", "S1  ", "XBCO", "C1  ", "I1  ", "OGT ", "R0" + nul + nul, "XECO", "C2  ", "I1  ", "XESU"},
       "x = SUM(i,COM: A(i) GT 0 , B(i))"},
      {{"OBCE", "XBCO", "I1  ", "OIN ", "S2  ", "XECO", a, "OECE"}, "x =  IF( i IN SET  , a)"},
  };
  for (const auto& r : rows) {
    fresh();
    std::vector<std::string> stmt = {"OBFM", x, "O:= "};
    stmt.insert(stmt.end(), r.body.begin(), r.body.end());
    stmt.push_back("OEFM");
    EXPECT_EQ(rebuilt(stmt), r.text) << r.text;
  }
}

TEST_F(WalkerTest, KnownZerosFold) {
  // With v(1) omitted from the model, x := a * w is x := 0, written as such;
  // x := a / w divides by a known zero and the walk ends at once.
  EXPECT_EQ(rebuilt({"OBFM", x, "O:= ", a, "O*  ", "V2  ", "OEFM"}, "fm", "ko"), "x = 0.00");
  EXPECT_EQ(rebuilt({"OBFM", x, "O:= ", a, "OR+ ", "V2  ", "OEFM"}, "fm", "ko"), "x = a");
  EXPECT_EQ(rebuilt({"OBFM", x, "O:= ", "V2  ", "OR- ", a, "OEFM"}, "fm", "ko"), "x = -a");
  const auto r = walk({"OBFM", x, "O:= ", a, "O/  ", "V2  ", "OEFM"}, "fm", "", 1, "ko");
  EXPECT_TRUE(r.isdvbz);
  // An update: a kept variable is a real value.
  EXPECT_EQ(rebuilt({"OBUD", "OALL", "I1  ", "S1  ", "C1  ", "I1  ", "O:= ", "V1  ", "I1  ", "O*  ", "C2  ", "I1  ",
                     "XEAL", "OEUD"},
                    "ud"),
            "(ALL,i,COM) A(i) = v(i) * B(i)");
}

TEST_F(WalkerTest, WalksThatFail) {
  struct row {
    std::vector<std::string> records;
    std::string kind;
    const char* message;
  };
  const std::vector<row> rows = {
      // The program's walker knows no equations of its own.
      {{"OBEQ", "V1  ", "I1  ", "OEEQ"}, "eq", "(E-Begin operator expected. TKOP=BEQ)"},
      {{x, "O:= ", a}, "fm", "(E-BEQ operator expected)"},
      {{"OBFM", x, "OR+ ", a, "OEFM"}, "fm", "(E-Expected :=)"},
      {{"OBFM", "O:= ", a, "OEFM"}, "fm", "(E-Expected LHS of update/formula)"},
      {{"OBFM", x, "O:= ", "O*  ", a, "OEFM"}, "fm", "(E-Invalid operator for state 1: *)"},
      {{"OBFM", x, "O:= ", a, b, "OEFM"}, "fm", "(E-Expected OP in state 2)"},
      {{"OBFM", x, "O:= ", a, "OEFM", "OEFM"}, "fm", "(E-problem at EEQ)"},
      {{"OBFM", x, "O:= ", a, "XESU", "OEFM"}, "fm", "(E-UNEXPECTED OPERATIONS)"},
      {{"OBFM", x, "O:= ", "XRSU", "I1  ", "S1  ", a, "XEPR", "OEFM"}, "fm", "(E-UNEXPECTED OPERATIONS)"},
      {{"OBFM", x, "O:= ", "XRSU", "I1  ", "S1  ", "XBCO", a, "XECO", b, "XESU", "OEFM"}, "fm",
       "(E-UNEXPECTED VALUE TYPE: r)"},
      {{"OBFM", x, "O:= ", "ONOT", a, "OEFM"}, "fm", "(E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:r)"},
      {{"OBEQ", "OALL", "I1  ", "S1  ", "XBCO", a, "OGT ", b, "XECO", "V1  ", "I1  ", "O:= ", a, "XEAL", "OEEQ"}, "bs",
       "(E-ALL condition not allowed in eq/bs)"},
      {{"OBFM", x, "O:= ", "XVSU", "I1  ", "S1  ", "XVSU", "I1  ", "S1  ", "V1  ", "I1  ", "XESU", "XESU", "OEFM"}, "fm",
       "(E-VSUM Index TKINDN is already on index stack)"},
      // An index-in-set test is a condition of a conditional expression only.
      {{"OBFM", x, "O:= ", "XRSU", "I1  ", "S1  ", "XBCO", "I1  ", "OIN ", "S2  ", "XECO", a, "XESU", "OEFM"}, "fm",
       "(E-IE not allowed here)"},
  };
  for (const auto& r : rows) {
    fresh();
    const auto out = run_captured([&] { walk(r.records, r.kind); });
    ASSERT_TRUE(out.stopped) << r.message;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.message << "\n" << out.out;
  }
}

TEST_F(WalkerTest, ARasMatrixFunctionEndsTheWalkWithTheStatementCopied) {
  const std::vector<std::string> stmt = {"OBFM", x, "O:= ", "fRAS", "*_MA", "*TRI", "*X" + nul + nul, "O(  ",
                                         "XBFA", a, "XEFA", "O)  ", "OEFM"};
  const auto r = walk(stmt, "fm", "divz", 1);
  EXPECT_FALSE(r.errorfound);
  EXPECT_EQ(r.anxend, 1 + 13);
  const auto& k = qbstack::vars();
  for (std::size_t i = 0; i < stmt.size(); ++i) EXPECT_EQ(std::string((*k.vesk)[i + 1].view()), stmt[i]) << i;
}

// The folding, bracketing and one-operand rules of the walker's stages, each
// on a statement x := <body> whose text the rules fix (z stands for the
// omitted variable w, a value known to be zero).
TEST_F(WalkerTest, StagesFoldAndBracketByTheirRules) {
  const std::string z = "V2  ";
  struct row {
    std::vector<std::string> body;
    std::string text;
  };
  const std::vector<row> rows = {
      // A sum as the second operand of a product is bracketed; a sum is never
      // bracketed as an operand of a sum.
      {{a, "O*  ", "O(  ", b, "OR+ ", c, "O)  "}, "x = a * {b + c}"},
      {{a, "OR+ ", "O(  ", b, "OR+ ", c, "O)  "}, "x = a + b + c"},
      {{"O(  ", a, "OR- ", b, "O)  ", "OR+ ", c}, "x = a - b + c"},
      // A known zero minus a product: the negation of the product, unbracketed.
      {{z, "OR- ", "O(  ", b, "O*  ", c, "O)  "}, "x = -b * c"},
      // Zero times anything and anything plus zero.
      {{z, "O*  ", b}, "x = 0.00"},
      {{a, "OR+ ", z}, "x = a"},
      // A power zero is the constant one, and one times b is b.
      {{a, "O^  ", z}, "x = 1.0"},
      {{"O(  ", a, "O^  ", z, "O)  ", "O*  ", b}, "x = b"},
      {{b, "O/  ", "O(  ", a, "O^  ", z, "O)  "}, "x = b"},
      // The negation of a bracketed product keeps the product's text.
      {{"ORN ", "O(  ", a, "O*  ", b, "O)  "}, "x = -a * b"},
      // A sum over a summand known to be zero is zero.
      {{"XRSU", "I1  ", "S1  ", z, "XESU"}, "x = 0.00"},
  };
  for (const auto& r : rows) {
    fresh();
    std::vector<std::string> stmt = {"OBFM", x, "O:= "};
    stmt.insert(stmt.end(), r.body.begin(), r.body.end());
    stmt.push_back("OEFM");
    EXPECT_EQ(rebuilt(stmt, "fm", "ko"), r.text) << r.text;
  }
}

TEST_F(WalkerTest, StagesThatStop) {
  const std::string z = "V2  ";
  struct row {
    std::vector<std::string> body;
    const char* message;
  };
  const std::vector<row> rows = {
      {{z, "O^  ", z}, "(E-Zero raised to the power zero is undefined)"},
      {{"fMAX", "O*  ", a}, "(E-Unexpected operator for this state)"},
  };
  for (const auto& r : rows) {
    fresh();
    std::vector<std::string> stmt = {"OBFM", x, "O:= "};
    stmt.insert(stmt.end(), r.body.begin(), r.body.end());
    stmt.push_back("OEFM");
    const auto out = run_captured([&] { walk(stmt, "fm", "", 1, "ko"); });
    ASSERT_TRUE(out.stopped) << r.message;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.message << "\n" << out.out;
  }
}

}  // namespace
