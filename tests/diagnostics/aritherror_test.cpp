/*
 * Runs the arithmetic error report qgier and its helpers qgierheader and qbedz over small model
 * tables built in memory. A test fills the shared record aritherror::vars() and, where an
 * expression is to be printed, puts compiled statements on unit 77. run_captured then makes the
 * call and gives back output, stop flag and exit status. Values the report would write are logged
 * in writes_ once log_writes has been called. Tables and record must be set before qgier, and
 * after reset_run_state in tests that loop with it, because the reset clears them.
 */
#include "diagnostics/aritherror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "base/run_state.h"
#include "diagnostics/assertions.h"
#include "diagnostics/diag_tables_fixture.h"
#include "support/hook_tables.h"
#include "support/stop_capture.h"
#include "tables/qgbas1.h"
#include "values/values_hooks.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// The value writer hook is a plain function pointer, so logged_write has to be static and reaches
// the running test through test_support::current. That pointer is set only between SetUp and
// TearDown; a logged write outside that span would find no test.
class AritherrorTest : public diag_test::diag_tables {
 protected:
  void SetUp() override {
    diag_tables::SetUp();
    test_support::current<AritherrorTest>::test = this;
  }
  void TearDown() override {
    // Withdrawn before the base class closes its table units, the reverse of the order in SetUp.
    test_support::current<AritherrorTest>::test = nullptr;
    diag_tables::TearDown();
  }
  // The Assert Fail file's writer, standing in for the value writer: it logs
  // what it is asked to write (the whole array as reals to a Header Array
  // file).
  static void logged_write(std::string_view kind, std::int32_t n, std::string_view writeto, std::int32_t unit,
                           std::string_view header, std::string_view longname, bool textheading, bool writereal,
                           termination::status_ref) {
    // Checked at each logged write, so any test that calls log_writes also checks these three
    // arguments without saying so.
    EXPECT_EQ(writeto, "har");
    EXPECT_FALSE(textheading);
    EXPECT_TRUE(writereal);
    // One entry per value, as kind, number, unit, header and long name: "cs 1 61 0001 Values of
    // VOUT" is coefficient 1 written to unit 61 under header 0001. The long name is trimmed so
    // that expected entries need no padding.
    test_support::current<AritherrorTest>::test->writes_.push_back(
        std::string(kind) + " " + std::to_string(n) + " " + std::to_string(unit) + " " + std::string(header) + " " +
        std::string(fixed_text::trim_right(longname)));
  }
  void log_writes() { values_hooks::hooks().qgwcuvv = &logged_write; }
  // Constructed with the fixture, so ahead of any log_writes in a test body, while the hook table
  // still has its earlier writer.
  test_support::keep_table<values_hooks::table> kept_{values_hooks::hooks()};
  std::vector<std::string> writes_;
};

TEST_F(AritherrorTest, RecordStartsZeroAndBlankAndIsResetWithTheRun) {
  auto& a = aritherror::vars();
  EXPECT_TRUE(a.currentaction.blank());
  EXPECT_EQ(a.numactiveind, 0);
  a.currentigno = 459;
  a.errorindval[10] = 3;
  reset_run_state();
  // The record is fetched again through vars() instead of the reference a, so the check is on what
  // a caller sees after the reset.
  EXPECT_EQ(aritherror::vars().currentigno, 0);
  EXPECT_EQ(aritherror::vars().errorindval[10], 0);
}

TEST_F(AritherrorTest, ReportRefusesCodesItDoesNotKnow) {
  struct code_case {
    std::int32_t ier;
    const char* message;
  };
  // Code 1 has a message of its own, while -101 and 5 share the general one with the number filled
  // in. All three end with exit status 4, unlike the arithmetic errors below, which end with 1.
  for (const auto& c : {code_case{1, "E-Do not expect IER=1 here"}, code_case{-101, "E-Unexpected IER=-101"},
                        code_case{5, "E-Unexpected IER=5"}}) {
    reset_run_state();
    // Unit 0 will do here: the refusal is expected with no table file open and nothing in the
    // record.
    const auto r = run_captured([&] { qgier(c.ier, 0, errmes); });
    ASSERT_TRUE(r.stopped) << c.ier;
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:QGIER)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// The compiled statement (ALL,c,COM)(ALL,r,REG) SHARE(c,r) = VOUT(c,r) / TOT(r)
// with SHARE, VOUT and TOT coefficients 3, 1 and 2, c and r indices 1 and 2.
const std::vector<std::string> share_formula = {"OBFM", "OALL", "I1  ", "S1  ", "OALL", "I2  ", "S2  ",
                                                "C3  ", "I1  ", "I2  ", "O:= ", "C1  ", "I1  ", "I2  ",
                                                "O/  ", "C2  ", "I2  ", "XEAL", "XEAL", "OEFM"};

TEST_F(AritherrorTest, ANonzeroDividedByZeroNamesTheFormulaItsOperandAndItsIndices) {
  log_writes();
  const auto com = add_set("COM", 3, {"food", "mfg", "svc"});
  const auto reg = add_set("REG", 2, {"north", "south"});
  // Numbers are given in order of adding, so VOUT, TOT and SHARE become 1, 2 and 3, the numbers in
  // tokens C1, C2 and C3. Adding them in another order would change the printed formula.
  add_coefficient("VOUT", 'r', {com, reg});
  add_coefficient("TOT", 'r', {reg});
  add_coefficient("SHARE", 'r', {com, reg});
  // The position in this list is the index number: I1 prints as c and I2 as r.
  set_indices({"c", "r"});
  // The header must be the one built from the record below: kind "fm" with currentactno1 = 2 gives
  // FM2.
  table_file(77, {{"FM2", share_formula}});
  auto& b = qgbas1::vars();
  b.assertfailunit = 61;
  b.assertfailfilename = std::string_view("sim-assert-arith-fail.har");
  auto& a = aritherror::vars();
  a.currentaction = std::string_view("formula for coefficient \"SHARE\"");
  a.currentaction2 = std::string_view("at line 15 in the QVT file");
  a.currentigtp = std::string_view("fm");
  a.currentactno1 = 2;
  // Ordinal of the failing division within the statement. The formula has one division, so 1 finds
  // VOUT(c,r) over TOT(r).
  a.errordivno = 1;
  a.errorrval1 = 5.0F;
  a.numactiveind = 2;
  // The index entries are used from subscript 1. A value is an element's position in its set: 1 in
  // COM is "food" and 2 in REG is "south".
  a.errorindname[1] = std::string_view("c");
  a.errorindsetno[1] = com;
  a.errorindval[1] = 1;
  a.errorindname[2] = std::string_view("r");
  a.errorindsetno[2] = reg;
  a.errorindval[2] = 2;
  const auto r = run_captured([&] { qgier(4, 77, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = diag_test::trimmed_lines(r.out);
  const int head = find_line(lines, "     Arithmetic error report");
  ASSERT_GE(head, 0) << r.out;
  const std::vector<std::string> expected = {
      "     Arithmetic error report",
      "     -----------------------",
      "",
      "  %% Error doing formula for coefficient \"SHARE\",",
      "     at line 15 in the QVT file.",
      "",
      "     Division of a nonzero by zero when this is not allowed.",
      "     This occurred first when:",
      "",
      "     nonzero numerator=5.000000",
      "     (There are 2 active indices)",
      "     index \"c\" from set \"COM\", value \"food\" (element 1)",
      "     index \"r\" from set \"REG\", value \"south\" (element 2)",
      "",
      "     Expression for numerator is:",
      "",
      "       VOUT(c,r)",
      "",
      "",
      "     Expression for the denominator is:",
      "",
      "       TOT(r)",
      "",
      "",
      "     Expression being evaluated is:",
      "",
      "       (ALL,c,COM) (ALL,r,REG) SHARE(c,r) = VOUT(c,r) / TOT(r)",
      "",
      "  [Have written Coefficient values to headers \"0001\" to \"0002\"",
      "   of file \"sim-assert-arith-fail.har\".]",
      "",
      "     This occurred doing formula for coefficient \"SHARE\",",
      "     at line 15 in the QVT file."};
  // Guards the slice below: a report cut short must fail here before iterators past the end are
  // formed.
  ASSERT_GE(lines.size(), head + expected.size());
  // Compared as one block, so a blank line missing, added or moved fails the test as much as a
  // wrong word does.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + head, lines.begin() + head + expected.size()), expected)
      << r.out;
  // Searched from head on, so that the closing line found belongs to the report just compared.
  const int end = find_line(lines, "     End of arithmetic error report", head);
  ASSERT_GT(end, head);
  EXPECT_NE(r.out.find("search for \"Arithmetic error report\""), std::string::npos);
  EXPECT_NE(r.out.find("(E-Unexpected division of nonzero by zero)"), std::string::npos) << r.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Unexpected division of nonzero by zero");
  // The right-hand side's coefficients, in increasing number.
  EXPECT_EQ(writes_, (std::vector<std::string>{"cs 1 61 0001 Values of VOUT", "cs 2 61 0002 Values of TOT"}));
}

TEST_F(AritherrorTest, EachCodePrintsItsKindItsOperandsAndStopsWithItsText) {
  struct code_case {
    std::int32_t ier;
    const char* kind;   // the line after "\n    "
    const char* value;  // the value line ("" for none)
    const char* status;
  };
  // The codes 11 and 21, and likewise 12 and 22, must give the same text and status. An empty
  // value means that the report has no operand value to show for that code.
  const std::vector<code_case> cases = {
      {2, "Division by zero when this is not allowed.", "    numerator=1.500000", "E-Division by zero"},
      {3, "Division of zero by zero when this is not allowed.", "", "E-Unexpected division of zero by zero"},
      {11, "Zero raised to the power zero.", "", "E-Zero raised to power zero"},
      {21, "Zero raised to the power zero.", "", "E-Zero raised to power zero"},
      {12, "Zero raised to a negative power.", "    power = -2.000000", "E-Zero raised to negative power"},
      {22, "Zero raised to a negative power.", "    power = -2.000000", "E-Zero raised to negative power"},
      {23, "Negative number raised to the power zero.", "    negative number = 1.500000",
       "E-Negative number raised to power zero"},
      {14, "Negative number raised to non-integer power.", "    negative = 1.500000, non-integer power= -2.000000",
       "E-Negative raised to non-integer power"},
      {24, "Integer raised to negative power in an integer expression.",
       "    integer = 1.500000, negative power = -2.000000", "E-integer raised to negative power in int expression"},
      {31, "Attempt to take square root of a negative number.", "    value of square root argument is 1.500000",
       "E-square root of a negative number"},
      {32, "Attempt to take LOGE of zero or of a negative number.", "    value of LOGE argument is 1.500000",
       "E-loge of zero or of a negative number"},
      {33, "Attempt to take LOG10 of zero or of a negative number.", "    value of LOG10 argument is 1.500000",
       "E-log10 of zero or of a negative number"},
      {34, "Attempt to take LOGNORMAL of zero or of a negative number.",
       "    value of LOGNORMAL argument is 1.500000", "E-LOGNORMAL of zero or of a negative number"},
      {35, "Attempt to take CUMLOGNORMAL of zero or of a negative number.",
       "    value of CUMLOGNORMAL argument is 1.500000", "E-CUMLOGNORMAL of zero or of a negative number"},
  };
  // x := a / b + c ^ d + SQRT(a) + LOGE(a) + LOG10(a) + LOGNORMAL(a) +
  // CUMLOGNORMAL(a): one operation of each kind, coefficients a to d and x
  // numbers 1 to 5.
  log_writes();
  std::vector<std::string> formula = {"OBFM", "C5  ", "O:= ", "C1  ", "O/  ", "C2  ", "OR+ ", "C3  ", "O^  ", "C4  "};
  // A string literal would end at its first NUL, so the NUL bytes that fill tokens such as "*T" up
  // to four characters are appended as strings of length one.
  const std::string nul(1, '\0');
  // A function name is cut into tokens with three letters each after the leading character: fLOG,
  // *NOR, *MAL spells LOGNORMAL. Three of the functions share fLOG and differ only in the tokens
  // after it.
  for (const auto& fn : std::vector<std::vector<std::string>>{{"fSQR", "*T" + nul + nul},
                                                              {"fLOG", "*E" + nul + nul},
                                                              {"fLOG", "*10" + nul},
                                                              {"fLOG", "*NOR", "*MAL"},
                                                              {"fCUM", "*LOG", "*NOR", "*MAL"}}) {
    formula.push_back("OR+ ");
    formula.insert(formula.end(), fn.begin(), fn.end());
    // Each function gets coefficient 1, a, as its argument, which is why the operand expected for
    // codes 31 to 35 is the same.
    for (const char* t : {"O(  ", "XBFA", "C1  ", "XEFA", "O)  "}) formula.push_back(t);
  }
  formula.push_back("OEFM");
  for (const auto& c : cases) {
    reset_run_state();
    // The reset has emptied the tables, so the coefficients are added again in the same order,
    // which makes x number 5 as token C5 expects.
    for (const char* cs : {"a", "b", "c", "d", "x"}) add_coefficient(cs, 'r', {});
    table_file(77, {{"FM1", formula}});
    auto& a = aritherror::vars();
    // The same two values serve all the codes, whatever the wording: code 23 prints "negative
    // number = 1.500000". The report shows the recorded operands and does not check them against
    // the error.
    a.errorrval1 = 1.5F;
    a.errorrval2 = -2.0F;
    a.currentigtp = std::string_view("fm");
    a.currentactno1 = 1;
    // Each kind of operation has its own ordinal. The statement has one operation of each kind, so
    // 1 fits them all and only the code passed to qgier decides which operation is looked up.
    a.errordivno = a.errorpowerno = a.errorsqrtno = a.errorlogeno = a.errorlog10no = a.errorlognormalno =
        a.errorcumlognormalno = 1;
    // A new blank status for each case, so that text left by the previous one cannot be taken for
    // this one's.
    std::string status(70, ' ');
    const auto r = run_captured([&] { qgier(c.ier, 77, status); });
    ASSERT_TRUE(r.stopped) << c.ier;
    const auto lines = lines_of(r.out);
    const int kind = find_line(lines, std::string("     ") + c.kind);
    ASSERT_GE(kind, 0) << c.ier << r.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(kind + 1)], "     This occurred first when:") << c.ier;
    // The value line is three below the kind: "This occurred first when:" and a blank line come
    // between them. For a code without a value, whatever stands there must contain no equals sign.
    const std::string after = lines[static_cast<std::size_t>(kind + 3)];
    if (*c.value) {
      // The table's text lacks the blank that the terminal puts before every line, so it is added
      // here.
      EXPECT_EQ(after, std::string(" ") + c.value) << c.ier;
    } else {
      EXPECT_EQ(after.find("="), std::string::npos) << c.ier << after;
    }
    // numactiveind is zero after the reset, and then not even the count of active indices may be
    // printed.
    EXPECT_EQ(r.out.find("active ind"), std::string::npos) << "no active index, no index line";
    EXPECT_NE(r.out.find(std::string("(") + c.status + ")"), std::string::npos) << c.ier << r.out;
    // The operands of the failing operation, then the whole statement.
    const auto text = diag_test::trimmed_lines(r.out);
    std::vector<std::string> operands;
    for (const auto& l : text) {
      // Keeps the "Expression" headings and the lines indented by seven blanks or more, which hold
      // the expressions. Blank lines drop out, so this list checks order and text but not spacing.
      if (l.starts_with("     Expression") || l.starts_with("       ")) operands.push_back(l);
    }
    std::vector<std::string> want;
    // Codes 2 to 4 are divisions, with operands a and b; 11 to 24 are powers, with c and d; 31 to
    // 35 are functions, with the argument a.
    if (c.ier <= 4) {
      want = {"     Expression for numerator is:", "       a", "     Expression for the denominator is:", "       b"};
    } else if (c.ier < 30) {
      want = {"     Expression for value being raised to power is:", "       c", "     Expression for the power is:",
              "       d"};
    } else {
      want = {"     Expression for the function argument is:", "       a"};
    }
    want.push_back("     Expression being evaluated is:");
    // Lines end before column 75.
    want.push_back("       x = a / b + c^d + SQRT{a} + LOGE{a} + LOG10{a} + LOGNORMAL{a} +");
    // The first line is 70 characters with its indent. The last term and a blank would make it 86,
    // so the break comes after the plus sign.
    want.push_back("       CUMLOGNORMAL{a}");
    EXPECT_EQ(operands, want) << c.ier << r.out;
  }
}

TEST_F(AritherrorTest, AFailedWalkIsAWarningAndTheReportGoesOn) {
  log_writes();
  // b takes number 2 so that x is number 3, as token C3 needs, though the statement does not use
  // b.
  for (const char* cs : {"a", "b", "x"}) add_coefficient(cs, 'r', {});
  add_variable("v", 'c', {});
  // x := a / v ... closed as an update: the walk fails at its end.
  table_file(77, {{"FM1", {"OBFM", "C3  ", "O:= ", "C1  ", "O*  ", "V1  ", "OEUD"}}});
  auto& a = aritherror::vars();
  a.currentigtp = std::string_view("st");  // a set formula is reported as a formula
  a.currentactno1 = 1;
  a.errordivno = 1;
  const auto r = run_captured([&] { qgier(4, 77, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = diag_test::trimmed_lines(r.out);
  EXPECT_GE(find_line(lines, "   %\\0INFORMATION. Suppressing the fatal error from QBRWOV2 so that this error report "
                             "can be completed."),
            0)
      << r.out;
  const int expr = find_line(lines, "     Expression being evaluated is:");
  ASSERT_GE(expr, 0) << r.out;
  // The two lines after the heading are a blank one and the expression. It is printed in full,
  // since the walk fails only at the closing token.
  EXPECT_EQ(lines[static_cast<std::size_t>(expr + 2)], "       x = a * v");
  EXPECT_EQ(r.out.find("Expression for numerator"), std::string::npos);
  EXPECT_NE(r.out.find("(E-Unexpected division of nonzero by zero)"), std::string::npos) << r.out;
  // Variables on the right-hand side are listed after the coefficients.
  EXPECT_EQ(writes_, (std::vector<std::string>{"cs 1 0 0001 Values of a", "vc 1 0 0002 Values of v"}));
}

TEST_F(AritherrorTest, AnOperationNotFoundIsSaidSoWithItsOrdinalUnderDebugOption45) {
  log_writes();
  add_coefficient("a", 'r', {});
  add_coefficient("x", 'r', {});
  // x := a / a, with the division recorded as the statement's second.
  table_file(77, {{"FM1", {"OBFM", "C2  ", "O:= ", "C1  ", "O/  ", "C1  ", "OEFM"}}});
  // There is no reset between the passes: both use the same tables and file, and only the debug
  // option differs, so it alone must account for the extra line.
  for (const bool debug : {false, true}) {
    auto& a = aritherror::vars();
    a.currentigtp = std::string_view("fm");
    a.currentactno1 = 1;
    // The statement has a single division, so the walk reaches its end without meeting a second.
    a.errordivno = 2;
    qgdebg::set(qgdebg::arithmetic_error_details, debug ? 1 : 0);
    std::string status(70, ' ');
    const auto r = run_captured([&] { qgier(2, 77, status); });
    ASSERT_TRUE(r.stopped);
    const auto lines = diag_test::trimmed_lines(r.out);
    const int note = find_line(lines, "  [Extra info about the error not found in QBRWOV2]");
    ASSERT_GE(note, 0) << r.out;
    // find_line gives -1 for a line that is absent, so one comparison covers both passes: with the
    // option off the result is false, with it on the ordinal must come after the note.
    EXPECT_EQ(find_line(lines, "  [ErrorDivNo=2]") > note, debug) << r.out;
    EXPECT_EQ(r.out.find("Expression for numerator"), std::string::npos);
    // Failing to find the operation costs only the operands; the whole expression still follows
    // the note.
    EXPECT_GT(find_line(lines, "       x = a / a"), note) << r.out;
  }
}

// An Auxiliary Table file without the action's compiled statement: the
// report says that the expression is not available, writes no values and
// ends with the status of the error it reports, for a full report, a
// submatrix and a continuation alike.
TEST_F(AritherrorTest, AMissingStatementHeaderLeavesTheErrorItsStatus) {
  struct row {
    std::int32_t ier;
    const char* igtp;
    std::int32_t no1, no2;
    const char* header;
    const char* status;
  };
  // The header in the message shows how it is built: "sm" with 55 and 14 gives SME55V14, while
  // "fm" and "ud" use the first number only. None of the four is FM1, the one header on the file.
  const std::vector<row> rows = {
      {4, "fm", 175, 0, "FM175", "(E-Unexpected division of nonzero by zero)"},
      {aritherror::ier_after_calculation, "sm", 55, 14, "SME55V14", "(E-Arithmetic error)"},
      {31, "bs", 3, 7, "BSE3V7", "(E-square root of a negative number)"},
      {aritherror::ier_after_calculation, "ud", 2, 0, "UD2", "(E-Arithmetic error)"},
  };
  for (const auto& c : rows) {
    reset_run_state();
    log_writes();
    // writes_ belongs to the fixture and not to the run state, so the reset leaves it alone and it
    // has to be emptied by hand.
    writes_.clear();
    add_coefficient("a", 'r', {});
    // The file holds another statement only.
    table_file(77, {{"FM1", {"OBFM", "C1  ", "O:= ", "C1  ", "OEFM"}}});
    auto& a = aritherror::vars();
    a.currentaction = std::string_view("formula for coefficient \"a\"");
    a.currentaction2 = std::string_view("at line 3 in the QVT file");
    a.currentigtp = std::string_view(c.igtp);
    a.currentactno1 = c.no1;
    a.currentactno2 = c.no2;
    // Code 4 goes by the division ordinal and code 31 by the square root's; both are set so that
    // the rows can share one setup.
    a.errordivno = 1;
    a.errorsqrtno = 1;
    std::string status(70, ' ');
    const auto r = run_captured([&] { qgier(c.ier, 77, status); });
    ASSERT_TRUE(r.stopped) << c.header;
    EXPECT_EQ(r.status, 1) << r.out;
    const auto lines = lines_of(r.out);
    const int note = find_line(lines, "     (The text of the expression is not available:");
    ASSERT_GE(note, 0) << r.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(note + 1)],
              std::string("      header \"") + c.header + "\" is not on the Auxiliary Table file.)")
        << r.out;
    EXPECT_GT(find_line(lines, "     End of arithmetic error report", note), note) << r.out;
    EXPECT_EQ(r.out.find("Expression being evaluated"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not on file"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.status), std::string::npos) << r.out;
    // The expected text is in brackets as printed, but the returned status is not. Dropping the
    // first and last characters turns the 20 of "(E-Arithmetic error)" into the 18 compared.
    EXPECT_EQ(std::string(fixed_text::trim_right(status)), std::string(c.status).substr(1, std::strlen(c.status) - 2));
    EXPECT_TRUE(writes_.empty()) << c.header;
  }
}

// An action of a kind the report does not know is the program's fault
// (exit status 4); a compiled statement that cannot be read (here: without
// its assignment) is the Auxiliary Table file's, and the report says that
// its text is not available and ends with the error being reported.
TEST_F(AritherrorTest, ExpressionStepRefusals) {
  struct row {
    const char* igtp;
    std::vector<std::string> formula;
    int status;
    const char* message;
  };
  // The first row's statement is readable and its kind "eq" is what stops the run; in the second
  // the kind is good and the statement has no "O:= ".
  const std::vector<row> rows = {
      {"eq", {"OBFM", "C1  ", "O:= ", "C1  ", "OEFM"}, 4, "(E-Unexpected currentIGTP:eq)"},
      {"fm", {"OBFM", "C1  ", "OEFM"}, 1,
       "     (The text of the expression is not available:\n"
       "      header \"FM1\" on the Auxiliary Table file cannot be read: it is damaged.)"},
  };
  for (const auto& c : rows) {
    reset_run_state();
    add_coefficient("a", 'r', {});
    table_file(77, {{"FM1", c.formula}});
    auto& a = aritherror::vars();
    a.currentigtp = std::string_view(c.igtp);
    a.currentactno1 = 1;
    std::string status(70, ' ');
    const auto r = run_captured([&] { qgier(aritherror::ier_after_calculation, 77, status); });
    ASSERT_TRUE(r.stopped) << c.message;
    EXPECT_EQ(r.status, c.status) << c.message;
    // The second message runs over a line end, so the raw output is searched and not the split
    // lines.
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // Only the damaged statement lets the report finish. The walk's own complaint must then stay
    // out of the output, as the note on the missing text replaces it.
    if (c.status == 1) {
      EXPECT_NE(r.out.find("     End of arithmetic error report"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Did not find assignment operator"), std::string::npos) << r.out;
    }
  }
}

TEST_F(AritherrorTest, ReportAfterACalculationNamesTheActionTwiceAndStops) {
  log_writes();
  for (const char* cs : {"a", "b", "x"}) add_coefficient(cs, 'r', {});
  table_file(77, {{"UD1", {"OBUD", "C3  ", "O:= ", "C1  ", "O/  ", "C2  ", "OEUD"}}});
  auto& a = aritherror::vars();
  a.currentaction = std::string_view("submatrix for variable \"pfm\"");
  a.currentaction2 = std::string_view(" in equation \"DMNDIPRICES\"");
  a.currentigtp = std::string_view("ud");
  a.currentactno1 = 1;
  // The statement does have a first division, so the absence of operands checked at the end is due
  // to the code passed and not to a failed search. In the same way one active index is recorded
  // but must not be reported.
  a.errordivno = 1;
  a.numactiveind = 1;
  const auto r = run_captured([&] { qgier(aritherror::ier_after_calculation, 77, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  EXPECT_EQ(find_line(lines, "     Arithmetic error report"), -1) << "the check printed the title";
  EXPECT_EQ(r.out.find("active ind"), std::string::npos);
  // The opening line is indented by four blanks and the closing one by five, and the closing
  // search starts after the opening, so the two cannot be mistaken for each other.
  const int open = find_line(lines, "    This occurred doing submatrix for variable \"pfm\",");
  ASSERT_GE(open, 0) << r.out;
  // currentaction2 begins with a blank here, which is kept: five blanks of indent and its own make
  // six.
  EXPECT_EQ(lines[static_cast<std::size_t>(open + 1)], "      in equation \"DMNDIPRICES\".");
  const int close = find_line(lines, "     This occurred doing submatrix for variable \"pfm\",", open + 1);
  ASSERT_GT(close, open) << r.out;
  const int end = find_line(lines, "     End of arithmetic error report", close);
  ASSERT_GT(end, close) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(end + 1)], "     ------------------------------");
  EXPECT_NE(r.out.find("(E-Arithmetic error)"), std::string::npos) << r.out;
  // The whole expression, without looking for the operands.
  const int expr = find_line(lines, "     Expression being evaluated is:");
  ASSERT_GE(expr, 0) << r.out;
  EXPECT_GT(expr, open);
  EXPECT_LT(expr, close);
  EXPECT_EQ(r.out.find("Expression for"), std::string::npos);
  EXPECT_EQ(r.out.find("[Extra info"), std::string::npos);
}

TEST_F(AritherrorTest, CompletingAnUpdateWritesTheValuesItsUpdatesInvolveOnce) {
  log_writes();
  add_set("REG", 2);
  // The numbers that the update tables refer to follow from this order: VGA 1, PGA 2, OTHER 3, and
  // for the variables pga 1, xga 2.
  add_coefficient("VGA", 'r', {});
  add_coefficient("PGA", 'r', {});
  add_coefficient("OTHER", 'r', {});
  add_variable("pga", 'c', {});
  add_variable("xga", 'c', {});
  auto& q = qbqgcom1::vars();
  // Updates of VGA (1) read PGA and pga, then pga and xga; update 2 of
  // another coefficient sits between them.
  q.numud = q.mmnud = 3;
  // The coefficient that each update changes: the first and third change VGA, the second OTHER.
  q.udlscn.emplace(std::vector<std::int32_t>{1, 3, 1});
  q.udncvi.emplace(std::vector<std::int32_t>{2, 1, 2});
  // One flat list for all updates, cut up by the counts in udncvi: {2,-1}, {1}, {-1,-2}. A
  // positive entry is a coefficient and a negative one a variable. The second update's entry must
  // be stepped over even though it is not wanted, or the third would be read from the wrong place.
  q.udcvi.emplace(std::vector<std::int32_t>{2, -1, 1, -1, -2});
  q.dimudcvi = 5;
  auto& b = qgbas1::vars();
  b.assertfailunit = 61;
  b.assertfailfilename = std::string_view("sim-assert-arith-fail.har");
  // Four headers count as written already, so the first value goes to 0005.
  b.numheadassertfailwritten = 4;
  aritherror::vars().currentaction = std::string_view("update of coefficient \"VGA\"");
  // With this code the second argument is the number of the updated coefficient, 1 for VGA, where
  // other calls pass the table file's unit.
  const auto r = run_captured([&] { qgier(aritherror::ier_completing_update, 1, errmes); });
  ASSERT_TRUE(r.stopped);
  // pga is read by both updates of VGA but written once. VGA itself occurs only in the update of
  // OTHER and is not written.
  EXPECT_EQ(writes_, (std::vector<std::string>{"cs 2 61 0005 Values of PGA", "vc 1 61 0006 Values of pga",
                                               "vc 2 61 0007 Values of xga"}));
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "    This occurred while completing update of coefficient \"VGA\"."), 0) << r.out;
  EXPECT_EQ(r.out.find("This occurred doing"), std::string::npos) << "no closing line";
  const int written = find_line(lines, "  [Have written Coeff/Variable values to headers \"0005\" to \"0007\"");
  ASSERT_GE(written, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(written + 1)], "   of file \"sim-assert-arith-fail.har\".]");
  EXPECT_GE(find_line(lines, "     End of arithmetic error report"), 0);
  EXPECT_NE(r.out.find("(E-Arithmetic error)"), std::string::npos);
}

TEST_F(AritherrorTest, AnUpdateEntryNamingNothingIsAnInternalError) {
  // The report stops before any value is written.
  log_writes();
  auto& q = qbqgcom1::vars();
  q.numud = 1;
  q.udlscn.emplace(std::vector<std::int32_t>{1});
  q.udncvi.emplace(std::vector<std::int32_t>{1});
  // Zero is neither a coefficient (positive) nor a variable (negative), so the entry cannot be
  // resolved and the run ends with exit status 4.
  q.udcvi.emplace(std::vector<std::int32_t>{0});
  q.dimudcvi = 1;
  const auto r = run_captured([&] { qgier(aritherror::ier_completing_update, 1, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("(E-Unexpected ThisCVNO=0)"), std::string::npos) << r.out;
  EXPECT_TRUE(writes_.empty());
}

TEST_F(AritherrorTest, HeaderOfTheCompiledStatementByKind) {
  struct header_case {
    const char* actp;
    std::int32_t no1, no2;
    const char* header;
  };
  // Formulas and updates are named by kind and first number; "sm" and "bs" put E before the first
  // number and V before the second, so 12 and 345 give BSE12V345.
  for (const auto& c : {header_case{"fm", 43, 0, "FM43"}, header_case{"sm", 3, 5, "SME3V5"},
                        header_case{"bs", 12, 345, "BSE12V345"}, header_case{"ud", 7, 0, "UD7"}}) {
    std::string header;
    std::int32_t len = 0;
    aritherror::qgierheader(c.actp, c.no1, c.no2, header, len, errmes);
    // The header comes back padded to 40 characters, and len counts only the part before the
    // padding: 9 for BSE12V345.
    EXPECT_EQ(header, fixed_text::pad(c.header, 40)) << c.actp;
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string(c.header).size())) << c.actp;
  }
  std::string header;
  std::int32_t len = 0;
  const auto r = run_captured([&] { aritherror::qgierheader("as", 1, 0, header, len, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E-Unexpected ACTP: as [Expect fm,sm,bs or ud])"), std::string::npos) << r.out;
}

TEST_F(AritherrorTest, AllowedDivisionsByZeroAreCountedWithTheirDefaults) {
  struct dz_case {
    std::int32_t nzdz, nndz;
    const char* kind;
    std::vector<std::string> lines;
  };
  // With both counts zero nothing at all is printed. Kind "fm" gets plain notes and "ud" warnings;
  // for "ud" the nonzero case names the replacement of the zero value and not the default of 1.0
  // passed in.
  const std::vector<dz_case> cases = {
      {0, 0, "fm", {}},
      {3, 0, "fm", {"  (Number of ZERO DIVIDED BY ZERO operations was 3.)", "    ( Default value used was 0.000000. )"}},
      {0, 2, "fm", {"   < Number of NONZERO DIVIDED BY ZERO operations was 2. >   < Default value used was 1.000000. >"}},
      {1, 4, "ud",
       {" %%WARNING. Number of ZERO DIVIDED BY ZERO operations was 1.", "    ( Default value used was 0.000000. )",
        " %%WARNING. Number of NONZERO DIVIDED BY ZERO operations was 4.", "    < Zero value replaced by 0.00001 >"}},
  };
  for (const auto& c : cases) {
    const auto r = run_captured([&] { qbedz(c.nzdz, 0.0F, c.nndz, 1.0F, c.kind, errmes); });
    EXPECT_EQ(diag_test::trimmed_lines(r.out), c.lines) << c.nzdz << " " << c.nndz << " " << c.kind;
  }
}

}  // namespace
