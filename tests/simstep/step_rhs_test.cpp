// One right-hand-side column from the column-ordered left-hand side: the
// n-th shocked column takes the n-th shock, a shock outside a subtotal adds
// nothing to that subtotal's column, a column without records adds nothing,
// the target is cleared first, and the second calculation's column goes to
// its slice of the multi-step solutions; the totals are not taken for the
// shares.
#include "simstep/step_rhs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "closure/step_data.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

namespace step_rhs_test {

class StepRhsTest : public ::testing::Test {
 protected:
  // The step's tables are the test's own, reached through the record alone.
  void SetUp() override {
    reset_run_state();
    m5_.nsubto = 1;
    m5_.nmstsl = 2;
    m5_.shock = std::vector<float>{2, 3, 5};
    m5_.tshock = 3;
    sim_.totrow = 3;
    sim_.totcol = 4;
    m5_.shenv = std::vector<char>(4 * 2, ' ');
    m5_.shenv_shape = {4, 2};
    m5_.cumcol = std::vector<float>(3 * 2, 0.0f);
    m5_.cumcol_shape = {3, 2};
    m5_.mstsol = std::vector<float>(3 * 2 * 3, 0.0f);
    m5_.mstsol_shape = {3, 2, 3};
    auto shenv = step_.shenv();
    // Column 1 endogenous; 2 shocked in the subtotal; 3 shocked outside it;
    // 4 shocked in the subtotal but without records.
    const char slot1[] = "nsss", slot2[] = "nsxs";
    for (int j = 1; j <= 4; ++j) {
      shenv(j, 1) = slot1[j - 1];
      shenv(j, 2) = slot2[j - 1];
    }
    auto cum = step_.cumcol();
    for (int i = 1; i <= 3; ++i) cum(i, 1) = cum(i, 2) = -99.0f;  // cleared before the sums
    // The shocks are the pass's shares (as the split of the totals leaves
    // them, here the same values).
    step_.totals_to_shares();
  }
  void TearDown() override { reset_run_state(); }
  // Records by column: 1: (1, 9); 2: (1, 1), (3, 2); 3: (2, 4); 4: none.
  const std::vector<float> eqcoef{9, 1, 2, 4};
  const std::vector<std::int32_t> eqrow{1, 1, 3, 2};
  const std::vector<std::int32_t> colptr{1, 2, 4, 5, 5};
  mvinc5::mvinc5_state m5_;
  mvinc1::sim_tables_state sim_;
  step_data::step_columns step_{m5_, sim_};
  std::string st_ = std::string(70, ' ');
};

TEST_F(StepRhsTest, ColumnsOfTheWholeSimulationAndOfASubtotal) {
  struct column_case {
    std::int32_t ksubto;
    std::vector<float> expect;
  };
  const std::vector<column_case> cases{{1, {2.0f, 12.0f, 4.0f}}, {2, {2.0f, 0.0f, 4.0f}}};
  for (const auto& c : cases) {
    step_rhs::qgstrh(step_, c.ksubto, 1, eqcoef, eqrow, colptr, st_);
    auto cum = step_.cumcol();
    EXPECT_EQ((std::vector<float>{cum(1, c.ksubto), cum(2, c.ksubto), cum(3, c.ksubto)}), c.expect) << c.ksubto;
  }
  EXPECT_FALSE(mvinc5::vars().cumcol.has_value());  // the run's tables are not reached
}

TEST_F(StepRhsTest, SecondCalculationGoesToItsSlice) {
  step_rhs::qgstrh(step_, 1, 2, eqcoef, eqrow, colptr, st_);
  auto ms = step_.mstsol();
  EXPECT_EQ((std::vector<float>{ms(1, 1, 2), ms(2, 1, 2), ms(3, 1, 2)}), (std::vector<float>{2.0f, 12.0f, 4.0f}));
  auto cum = step_.cumcol();
  EXPECT_EQ(cum(1, 1), -99.0f);  // the current calculation's column is not touched
}

// A column is formed from a pass's shares only: handed the totals (as the
// work file holds them, before the pass's split) it refuses, and leaves the
// column as it was.
TEST_F(StepRhsTest, TheTotalsAreNotTakenForAPassesShares) {
  step_.new_totals();
  EXPECT_THROW(step_rhs::qgstrh(step_, 1, 1, eqcoef, eqrow, colptr, st_), step_data::shock_state_error);
  EXPECT_EQ(step_.cumcol()(2, 1), -99.0f);
}

}  // namespace step_rhs_test
