// The status texts with which the step's stops report a left-hand side it
// cannot use: under the singular-step context each comes back to the main
// program (which redoes the subinterval or stops again as a user's error),
// because its text names the LHS. A text that no longer names it would end
// the run inside the step instead.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "lu/failure_reports.h"
#include "lu/lhs_check.h"
#include "lu/lu_file.h"
#include "lu/residual_check.h"
#include "lu/tearing.h"
#include "lu/tearing_output.h"
#include "simstep/own_lu_step.h"
#include "simstep/step_driver.h"
#include "support/stop_capture.h"

namespace {

class SingularStepTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    fio::close_all();
    reset_run_state();
  }
};

struct step_text {
  std::string_view text;
  int error_type;
};

const step_text step_texts[] = {
    {lu_failures::lhs_structurally_singular, termination::user_err_id},
    {lu_failures::lhs_numerically_singular, termination::user_err_id},
    {lu_check::lhs_pointers_out_of_range, termination::prog_err_id},
    {lu_check::lhs_row_or_column_empty, termination::user_err_id},
    {qgsim_kr::lhs_row_or_column_empty, termination::user_err_id},
    {qgsim_kr::lhs_store_sizes_wrong, termination::prog_err_id},
    {step_driver::lhs_row_or_column_empty, termination::user_err_id},
    {lu_tear::stored_outside_the_lhs, termination::prog_err_id},
    {lu_tear::lhs_file_not_opened, termination::prog_err_id},
    {lu_residual::lhs_work_entry_out_of_range, termination::prog_err_id},
    {lu_file::lhsnz_mismatch, termination::user_err_id},
};

// Each text is taken by the rule, and the stop made with it inside the
// context comes back after the common format under "QGSIM", with no class
// report (no internal-error banner for the program's own errors).
TEST_F(SingularStepTextsTest, EveryTextOfTheStepThatNamesTheLhsComesBack) {
  for (const auto& t : step_texts) {
    SCOPED_TRACE(std::string(t.text));
    EXPECT_TRUE(termination_types::names_the_lhs(t.text));
    reset_run_state();
    std::string status(termination::status_width, ' ');
    const auto r = test_support::run_captured([&] {
      termination_types::error_context singular(termination_types::context::singular_step);
      termination::status_stop("KRTEST", t.text, t.error_type, status);
    });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(r.out, " \n (ERROR RETURN FROM ROUTINE:QGSIM)\n (" + std::string(t.text) + ")\n");
    EXPECT_EQ(status.substr(0, t.text.size()), t.text);
  }
}

}  // namespace
