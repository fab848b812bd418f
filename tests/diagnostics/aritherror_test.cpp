#include "diagnostics/aritherror.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class AritherrorTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

TEST_F(AritherrorTest, RecordStartsZeroAndBlankAndIsResetWithTheRun) {
  auto& a = aritherror::vars();
  EXPECT_TRUE(a.currentaction.blank());
  EXPECT_EQ(a.numactiveind, 0);
  a.currentigno = 459;
  a.errorindval[10] = 3;
  reset_run_state();
  EXPECT_EQ(aritherror::vars().currentigno, 0);
  EXPECT_EQ(aritherror::vars().errorindval[10], 0);
}

TEST_F(AritherrorTest, ReportRefusesCodesItDoesNotKnow) {
  struct code_case {
    std::int32_t ier;
    const char* message;
  };
  for (const auto& c : {code_case{1, "E-Do not expect IER=1 here"},
                        code_case{-101, "E-Unexpected IER=-101"}}) {
    reset_run_state();
    const auto r = run_captured([&] { qgier(c.ier, 0, errmes); });
    ASSERT_TRUE(r.stopped) << c.ier;
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:QGIER)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST_F(AritherrorTest, ReportAfterACalculationNamesTheActionTwiceAndReturns) {
  auto& a = aritherror::vars();
  a.currentaction = std::string_view("submatrix for variable \"pfm\"");
  a.currentaction2 = std::string_view(" in equation \"DMNDIPRICES\"");
  const auto r = run_captured([&] { qgier(aritherror::ier_after_calculation, 77, errmes); });
  EXPECT_FALSE(r.stopped);
  const auto lines = lines_of(r.out);
  const int open = find_line(lines, "    This occurred doing submatrix for variable \"pfm\",");
  ASSERT_GE(open, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(open + 1)], "      in equation \"DMNDIPRICES\".");
  const int close =
      find_line(lines, "     This occurred doing submatrix for variable \"pfm\",", open + 1);
  ASSERT_GT(close, open) << r.out;
  const int end = find_line(lines, "     End of arithmetic error report", close);
  ASSERT_GT(end, close) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(end + 1)], "     ------------------------------");
  EXPECT_NE(r.out.find("search for \"Arithmetic error report\""), std::string::npos);
  EXPECT_EQ(errmes, std::string(70, ' '));
}

}  // namespace
