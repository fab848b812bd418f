// After the solve: the variation between passes is reported only outside
// 0.5 to 2 times the previous sum of absolute values (both limits exact),
// always when the previous sum was 0, never for a Newton correction; the
// sum is kept for the next pass; the sums are formed in double precision.
#include "simstep/after_solve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/termination.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qgpf1.h"
#include "tables/sim_work_arrays.h"

namespace after_solve_test {

class AfterSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    qgpf1::vars().rupiv = false;
    mvinc1::sim().totrow = 3;
    std::int32_t n = 3;
    mvinc5::allmnr(n, st_);
    auto cum = mvinc5::cumcol_view();
    cum(1, 1) = 1.0f;
    cum(2, 1) = -2.0f;
    cum(3, 1) = 0.5f;  // sum of absolute values 3.5, norm sqrt(5.25)
  }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(AfterSolveTest, VariationWarningLimits) {
  struct variation_case {
    float prevas;
    char newtan;
    bool warned;
  };
  const std::vector<variation_case> cases{
      {7.0f, 'u', false},   // exactly 0.5 times the previous sum
      {1.75f, 'u', false},  // exactly 2 times
      {3.5f, 'u', false},
      {7.1f, 'u', true},    // below half
      {1.7f, 'u', true},    // above twice
      {0.0f, 'u', true},    // no previous sum
      {0.0f, 'n', false},   // a Newton correction is reported, not tested
  };
  for (const auto& c : cases) {
    st_.assign(70, ' ');
    const std::int32_t before = termination::warning_count_of("convergence");
    float prevas = c.prevas;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    after_solve::after_args a{.step = step};
    a.kstepa = 2;
    a.npassa = 4;
    a.newtan = c.newtan;
    a.newtcn = 1;
    a.prevas = &prevas;
    const auto r = test_support::run_captured([&] { after_solve::after_the_solve(a, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    const bool warned = r.out.find("%WARNING. Variation in endogenous values") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << c.prevas << " " << c.newtan;
    EXPECT_EQ(st_.rfind("W-Variation in solutions between passes", 0) == 0, c.warned) << c.prevas;
    EXPECT_EQ(termination::warning_count_of("convergence") - before, c.warned ? 1 : 0) << c.prevas;
    EXPECT_EQ(prevas, 3.5f) << c.prevas;  // kept for the next pass in every case
    if (c.newtan == 'n') {
      EXPECT_NE(r.out.find("Sum of absolute values of endogenous variables for Newton correction is"), std::string::npos);
    }
  }
}

TEST_F(AfterSolveTest, SumsInDoublePrecision) {
  // 1 + 2^-24 times four: in single precision each addition of 2^-24 to 1
  // would be lost; in double the sum keeps it.
  std::int32_t n = 5;
  mvinc1::sim().totrow = n;
  mvinc5::vars().cumcol.reset();
  mvinc5::allmnr(n, st_);
  auto cum = mvinc5::cumcol_view();
  cum(1, 1) = 1.0f;
  for (int i = 2; i <= 5; ++i) cum(i, 1) = 0x1p-24f;
  float curas = 0.0f, curnm = 0.0f;
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  after_solve::solution_size(step, curas, curnm);
  EXPECT_EQ(curas, 1.0f + 0x1p-22f);
  EXPECT_FLOAT_EQ(curnm, 1.0f);
}

}  // namespace after_solve_test
