/*
 * Tests the checks made after a calculation: they look at the floating-point exception flags and
 * at a flag for integer overflow, describe what was raised, and then warn, stop or only report.
 * The tests raise the floating-point flags directly with feraiseexcept instead of calculating.
 * kraprb looks, describes and can clear the flags; kraprw, kraprw2 and krapw2 add the location and
 * the decision; krapsc also names the component concerned. Whether a problem is fatal and how many
 * were found is kept in krbas1::vars(), so each test starts from reset_run_state.
 */
#include "startup/arith_checks.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "diagnostics/aritherror.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "textnum/fp_random.h"
#include "textnum/int_checks.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// Clears both kinds of state around each test: the run state and the floating-point flags, which
// belong to the thread and would otherwise carry a raised flag into the next test of the same
// process.
class ArithChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  void TearDown() override {
    std::feclearexcept(FE_ALL_EXCEPT);
    reset_run_state();
  }
  // Underflow and inexact are left out; inexact is raised by ordinary rounding and says nothing
  // about a problem.
  static bool any_flag_raised() {
    return std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) != 0;
  }
  static std::int32_t problems() { return krbas1::vars().numberarithmeticproblemsfound; }
  static std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
  std::string errmes = std::string(70, ' ');
};

TEST_F(ArithChecksTest, ProblemDescriptionNamesTheRaisedFlagsInOrder) {
  struct flag_case {
    int raise;
    const char* want;
  };
  const std::vector<flag_case> cases = {
      {FE_OVERFLOW, "arithmetic overflow"},
      {FE_DIVBYZERO, "division by zero"},
      {FE_INVALID | FE_OVERFLOW, "arithmetic overflow, invalid operation"},
      {FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO,
       "arithmetic overflow, division by zero, invalid operation"},
  };
  for (const auto& c : cases) {
    std::feraiseexcept(c.raise);
    fixed_text::text<128> prbdsc("old text");
    bool isprob = false;
    // The first argument tells whether to clear: false looks and keeps the flags, true clears them
    // afterwards. The old text in prbdsc shows that the description is replaced in full.
    kraprb(false, isprob, prbdsc, errmes);
    EXPECT_TRUE(isprob) << c.want;
    EXPECT_EQ(prbdsc.trimmed(), c.want);
    EXPECT_TRUE(any_flag_raised()) << "looking without reset keeps the flags";
    kraprb(true, isprob, prbdsc, errmes);
    EXPECT_FALSE(any_flag_raised()) << "reset clears the flags";
  }
  // Nothing raised: no problem and the description keeps its old contents.
  fixed_text::text<128> prbdsc("old text");
  bool isprob = true;
  kraprb(true, isprob, prbdsc, errmes);
  EXPECT_FALSE(isprob);
  EXPECT_EQ(prbdsc.trimmed(), "old text");
}

TEST_F(ArithChecksTest, NoProblemCostsNothingAndChangesNothing) {
  const auto r = run_captured([&] { kraprw(" before calculating x", "at line 3", errmes); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(problems(), 0);
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(ArithChecksTest, FatalProblemStopsAsAUserErrorSayingWhereItOccurred) {
  std::feraiseexcept(FE_OVERFLOW | FE_INVALID);
  const auto r = run_captured([&] {
    kraprw(" before calculating formula for coefficient \"SHRDM\"", "at line 3129 in the QVT file",
           errmes);
  });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(problems(), 1);
  EXPECT_FALSE(any_flag_raised());
  const auto lines = lines_of(r.out);
  const int head = find_line(lines, "  %% Have encountered the following arithmetic problem(s)");
  ASSERT_GE(head, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 1)],
            "    arithmetic overflow, invalid operation");
  const int where = find_line(
      lines, "  This problem occurred   before calculating formula for coefficient \"SHRDM\"", head);
  ASSERT_GT(where, head) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(where + 1)], "  at line 3129 in the QVT file");
  EXPECT_NE(r.out.find("krd9.7.4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:KRAPW3)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Arithmetic problem - arithmetic overflow, invalid operation)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("A fatal error has occurred"), std::string::npos) << "no internal-error banner";
  EXPECT_EQ(r.out.find("Arithmetic error report"), std::string::npos) << "no detailed report asked";
}

TEST_F(ArithChecksTest, WarningsArePrintedInFullForTheFirstTwentyProblemsOnly) {
  krbas1::vars().arithmeticproblemfatal = false;
  std::vector<std::string> outputs;
  for (int i = 1; i <= 22; ++i) {
    errmes = std::string(70, ' ');
    std::feraiseexcept(FE_DIVBYZERO);
    const auto r = run_captured([&] { kraprw(" after step", " ", errmes); });
    ASSERT_FALSE(r.stopped) << i;
    EXPECT_EQ(fixed_text::trim_right(errmes), "W-Arithmetic problem - division by zero") << i;
    EXPECT_FALSE(any_flag_raised()) << i;
    outputs.push_back(r.out);
  }
  EXPECT_EQ(problems(), 22);
  // Problems 21 and 22 print nothing but are still counted, so both totals are 22; outputs[0] to
  // outputs[19] are the twenty printed in full.
  EXPECT_EQ(termination::warning_count_of("arithmetic problem"), 22);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(count_of(outputs[static_cast<std::size_t>(i)],
                       "  %%WARNING. Have encountered the following arithmetic problem(s)"),
              1U)
        << i + 1;
    // A blank second location text prints no line of its own.
    EXPECT_NE(outputs[static_cast<std::size_t>(i)].find("  This problem occurred   after step\n"),
              std::string::npos)
        << outputs[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(outputs[20], "");
  EXPECT_EQ(outputs[21], "");
}

TEST_F(ArithChecksTest, FatalProblemWithoutStopOnlyReportsFound) {
  std::feraiseexcept(FE_DIVBYZERO);
  bool found = false;
  // The false argument forbids the stop, although problems are fatal after a reset. The caller
  // learns of the problem from found, as errmes stays blank.
  const auto r = run_captured([&] { krapw2(" while x", " ", false, found, errmes); });
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(found);
  EXPECT_EQ(errmes, std::string(70, ' '));
  EXPECT_EQ(problems(), 1);
  EXPECT_NE(r.out.find(" %% Have encountered the following arithmetic problem(s)"),
            std::string::npos);
  EXPECT_FALSE(any_flag_raised());
}

TEST_F(ArithChecksTest, IntegerOverflowIsReportedByEveryLaterCheck) {
  krbas1::vars().arithmeticproblemfatal = false;
  // 2147483647 is the largest 32-bit signed integer, so adding 1 overflows; krintop returns 1 and
  // the overflow is recorded in intarithproblem.
  ASSERT_EQ(krintop("+", 2147483647, 1), 1);
  for (int i = 0; i < 3; ++i) {
    errmes = std::string(70, ' ');
    // The floating-point flags are cleared by a check, but the integer flag is not, so a single
    // overflow is reported three times here and once more below, joined to the invalid operation:
    // 3 + 1 gives the 4 problems.
    kraprw(" after", " ", errmes);
    EXPECT_EQ(fixed_text::trim_right(errmes), "W-Arithmetic problem - integer overflow");
  }
  errmes = std::string(70, ' ');
  std::feraiseexcept(FE_INVALID);
  kraprw(" after", " ", errmes);
  EXPECT_EQ(fixed_text::trim_right(errmes),
            "W-Arithmetic problem - invalid operation, integer overflow");
  EXPECT_EQ(problems(), 4);
  EXPECT_TRUE(krbas1::vars().intarithproblem);
}

TEST_F(ArithChecksTest, DetailedReportAfterACalculationReplacesTheLocationLines) {
  // The report prints the formula from the Auxiliary Table file on unit 77:
  // formula 1, whose right-hand side is a constant.
  test_support::temp_dir dir;
  const std::string axt = dir.file("model.axt");
  // The file is written, closed and opened again for reading, as the report reads the formula back
  // from unit 77.
  har_test::open_har(77, axt, true);
  putcv(77, "FM1", "OBFMC1  O:= R1.0OEFM", 4, 5, 1, 5, 4, "", errmes);
  har_test::close_har(77);
  har_test::open_har(77, axt, false);
  // The report takes its wording from this shared record, so the record has to be filled before
  // the check; currentactno1 = 1 picks formula 1, stored under FM1.
  auto& a = aritherror::vars();
  a.currentaction = std::string_view("formula for coefficient \"SHRDM\"");
  a.currentaction2 = std::string_view("at line 3129 in the QVT file");
  a.currentigtp = std::string_view("fm");
  a.currentactno1 = 1;
  std::feraiseexcept(FE_OVERFLOW);
  const auto r = run_captured([&] {
    kraprw2(true, 77, false, 0, " while calculating formula for coefficient \"SHRDM\"",
            "at line 3129 in the QVT file", errmes);
  });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  const int title = find_line(lines, "     Arithmetic error report");
  ASSERT_GE(title, 0) << r.out;
  const int head = find_line(lines, "  %% Have encountered the following arithmetic problem(s)", title);
  ASSERT_GT(head, title) << r.out;
  const int body = find_line(lines, "    This occurred doing formula for coefficient \"SHRDM\",", head);
  ASSERT_GT(body, head) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(body + 1)], "     at line 3129 in the QVT file.");
  EXPECT_GT(find_line(lines, "     End of arithmetic error report", body), body) << r.out;
  EXPECT_EQ(r.out.find("This problem occurred"), std::string::npos) << r.out;
  // The report ends the run itself, with its own status text.
  EXPECT_NE(r.out.find("(E-Arithmetic error)"), std::string::npos);
  EXPECT_NE(r.out.find("     Expression being evaluated is:"), std::string::npos) << r.out;
  // The stop may have closed the unit already; if not, it is closed here, before the temporary
  // directory goes out of scope.
  if (fio::is_open(77)) har_test::close_har(77);
}

TEST_F(ArithChecksTest, CompletingAnUpdateHandsTheCoefficientToTheReport) {
  aritherror::vars().currentaction = std::string_view("update of coefficient \"VGA\"");
  std::feraiseexcept(FE_DIVBYZERO);
  const auto r = run_captured([&] {
    // With the third argument true the report speaks of completing an update and not of doing a
    // formula; unit 77 is not opened in this test.
    kraprw2(true, 77, true, 12, " while completing update", " ", errmes);
  });
  ASSERT_TRUE(r.stopped);
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "    This occurred while completing update of coefficient \"VGA\"."), 0)
      << r.out;
  EXPECT_EQ(r.out.find("This occurred doing"), std::string::npos) << r.out;
}

TEST_F(ArithChecksTest, ComponentCheckAddsTheLabelAndClearsTheFlags) {
  krbas1::vars().arithmeticproblemfatal = false;
  const std::vector<std::string> vcnam = {"xflow"};
  const std::vector<std::int32_t> vcnind = {2};
  const std::vector<std::int32_t> vcstn = {1, 2};
  const std::vector<std::string> stelst = {"k", "k"};
  const std::vector<std::int32_t> ssz = {2, 2};
  const std::vector<std::int32_t> elad = {1, 3};
  const std::vector<std::string> stel = {"usa", "eu", "food", "mnfc"};
  bool found = true;
  const auto check = [&] {
    // Component 3 of a 2 by 2 coefficient, with the first index running fastest: 1 is usa,food, 2
    // is eu,food, 3 is usa,mnfc. The sets start at positions 1 and 3 of stel, as elad says, so the
    // second element of the second set is at position 4, mnfc.
    krapsc(false, 1, 3, " while calculating", " in equation \"E_X\"", 1, 1, vcnam, vcnind, 2,
           vcstn, 2, stelst, ssz, elad, 4, stel, true, ";", false, found, errmes);
  };

  // No flag raised: nothing at all, not even for a pending integer overflow.
  krbas1::vars().intarithproblem = true;
  auto r = run_captured(check);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(found);
  EXPECT_EQ(problems(), 0);
  // Cleared again, or the next message would end in integer overflow as well.
  krbas1::vars().intarithproblem = false;

  std::feraiseexcept(FE_OVERFLOW);
  r = run_captured(check);
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(r.out.find(" in equation \"E_X\" xflow(\"usa\",\"mnfc\")."), std::string::npos) << r.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "W-Arithmetic problem - arithmetic overflow");
  EXPECT_FALSE(any_flag_raised());
  EXPECT_EQ(problems(), 1);
}

}  // namespace
