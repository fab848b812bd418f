// One right-hand-side column from the column-ordered left-hand side: the
// n-th shocked column takes the n-th shock, a shock outside a subtotal adds
// nothing to that subtotal's column, a column without records adds nothing,
// the target is cleared first, and the second calculation's column goes to
// its slice of the multi-step solutions.
#include "simstep/step_rhs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "tables/sim_work_arrays.h"

namespace step_rhs_test {

class StepRhsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    auto& mv = mvinc5::vars();
    mv.mmsbt = 1;
    mv.nsubto = 1;
    std::int32_t ncol = 4, nrow = 3;
    mvinc5::allmnc(ncol, st_);
    mvinc5::allmnr(nrow, st_);
    mvinc5::all_mstsol(nrow, st_);
    auto shenv = mvinc5::shenv_view();
    // Column 1 endogenous; 2 shocked in the subtotal; 3 shocked outside it;
    // 4 shocked in the subtotal but without records.
    const char slot1[] = "nsss", slot2[] = "nsxs";
    for (int j = 1; j <= 4; ++j) {
      shenv(j, 1) = slot1[j - 1];
      shenv(j, 2) = slot2[j - 1];
    }
    auto cum = mvinc5::cumcol_view();
    for (int i = 1; i <= 3; ++i) cum(i, 1) = cum(i, 2) = -99.0f;  // cleared before the sums
  }
  void TearDown() override { reset_run_state(); }
  // Records by column: 1: (1, 9); 2: (1, 1), (3, 2); 3: (2, 4); 4: none.
  const std::vector<float> eqcoef{9, 1, 2, 4};
  const std::vector<std::int32_t> eqrow{1, 1, 3, 2};
  const std::vector<std::int32_t> colptr{1, 2, 4, 5, 5};
  const std::vector<float> shock{2, 3, 5};
  std::string st_ = std::string(70, ' ');
};

TEST_F(StepRhsTest, ColumnsOfTheWholeSimulationAndOfASubtotal) {
  struct column_case {
    std::int32_t ksubto;
    std::vector<float> expect;
  };
  const std::vector<column_case> cases{{1, {2.0f, 12.0f, 4.0f}}, {2, {2.0f, 0.0f, 4.0f}}};
  for (const auto& c : cases) {
    step_rhs::qgstrh(shock, 3, 4, c.ksubto, 1, eqcoef, eqrow, colptr, st_);
    auto cum = mvinc5::cumcol_view();
    EXPECT_EQ((std::vector<float>{cum(1, c.ksubto), cum(2, c.ksubto), cum(3, c.ksubto)}), c.expect) << c.ksubto;
  }
}

TEST_F(StepRhsTest, SecondCalculationGoesToItsSlice) {
  step_rhs::qgstrh(shock, 3, 4, 1, 2, eqcoef, eqrow, colptr, st_);
  auto ms = mvinc5::mstsol_view();
  EXPECT_EQ((std::vector<float>{ms(1, 1, 2), ms(2, 1, 2), ms(3, 1, 2)}), (std::vector<float>{2.0f, 12.0f, 4.0f}));
  auto cum = mvinc5::cumcol_view();
  EXPECT_EQ(cum(1, 1), -99.0f);  // the current calculation's column is not touched
}

}  // namespace step_rhs_test
