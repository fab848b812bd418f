// The full solution of a step for one right-hand side (qgpbu) on the tiny
// model: p exogenous with p("food") shocked by 10, x and t endogenous. The
// cumulative right-hand side puts the shocks, zeros and solved components in
// their columns and the condensed variables receive their parts; a subtotal
// counts only its own shocks; the copies of a complementarity step come back
// scaled when the step is redone.
#include "multistep/step_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "model/tiny_model.h"
#include "results/tiny_run.h"
#include "support/stop_capture.h"
#include "tables/sim_work_arrays.h"

namespace {

using test_support::run_captured;

class StepSolutionTest : public tiny_run::tiny_run_fixture {
 protected:
  void SetUp() override {
    tiny_run_fixture::SetUp();
    auto& m = mvinc1::sim();
    auto& m5 = mvinc5::vars();
    m.totrow = nrow;
    m5.mmsbt = 1;
    std::int32_t n = ncol + 1;
    mvinc5::all_sol1(n, st_);
    mvinc5::all_mstsol(n, st_);
    n = nrow;
    mvinc5::allmnr(n, st_);
    n = ncol;
    mvinc5::allmnc(n, st_);
    ASSERT_EQ(st_, test_support::blank70());
    // The solved endogenous components of the total and of the subtotal.
    const auto cum = mvinc5::cumcol_view();
    const auto endo = endogenous();
    for (std::int32_t r = 1; r <= nrow; ++r) {
      cum(r, 1) = endo[static_cast<std::size_t>(r - 1)];
      cum(r, 2) = 0.5f * endo[static_cast<std::size_t>(r - 1)];
    }
    for (std::int32_t v = 1; v <= 3; ++v) std::fill(tiny_model::variable(v).begin(), tiny_model::variable(v).end(), 0.0f);
  }
  std::vector<float> fulsol() const { return {mvinc5::vars().fulsol->begin(), mvinc5::vars().fulsol->begin() + ncol}; }
  test_support::run_result run(const step_solution::qgpbu_args& a) {
    return run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      step.totals_to_shares();  // the shock of the one-step fixture is its pass's share
      step_solution::qgpbu(a, step, st_);
    });
  }
};

TEST_F(StepSolutionTest, CumulativeSolutionIntoTheVariables) {
  step_solution::qgpbu_args a;
  a.cpdoap = true;
  const auto mst = mvinc5::mstsol_view();
  for (std::int32_t c = 1; c <= ncol; ++c) mst(c, 1, 1) = static_cast<float>(c);
  const auto r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(mvinc5::vars().qbcol, ncol);
  EXPECT_EQ(fulsol(), solution_);
  EXPECT_EQ(tiny_model::variable(1), (std::vector<float>{10.0f, 0.0f, 0.0f}));
  EXPECT_EQ(tiny_model::variable(2), std::vector<float>(solution_.begin() + 3, solution_.begin() + 9));
  EXPECT_EQ(tiny_model::variable(3), std::vector<float>(solution_.begin() + 9, solution_.end()));
  // The approximate run of a complementarity simulation keeps copies.
  const auto& m5 = mvinc5::vars();
  EXPECT_EQ(std::vector<float>(m5.cpfsol->begin(), m5.cpfsol->begin() + ncol), solution_);
  for (std::int32_t c = 1; c <= ncol; ++c) EXPECT_EQ((*m5.cpmsol)[static_cast<std::size_t>(c - 1)], c);
}

TEST_F(StepSolutionTest, RedoneStepTakesItsCopiesBack) {
  auto& m5 = mvinc5::vars();
  for (std::int32_t c = 0; c < ncol; ++c) {
    (*m5.cpfsol)[static_cast<std::size_t>(c)] = static_cast<float>(2 * c + 1);
    (*m5.cpmsol)[static_cast<std::size_t>(c)] = static_cast<float>(-c);
  }
  step_solution::qgpbu_args a;
  a.cprdos = true;
  a.cpslfr = 0.25;
  const auto r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto f = fulsol();
  const auto mst = mvinc5::mstsol_view();
  for (std::int32_t c = 0; c < ncol; ++c) {
    EXPECT_EQ(f[static_cast<std::size_t>(c)], static_cast<float>((2 * c + 1) * 0.25)) << c;
    EXPECT_EQ(mst(c + 1, 1, 1), static_cast<float>(-c));
  }
}

// A subtotal of the shock p("food"): its shocked component, zeros for the
// other exogenous ones, the solved components of its right-hand side. In
// the approximate run the step's copies go to the current-step subtotals
// work file; a redone step reads them back, and debug option 131 compares
// them with the copies of the cumulative solution.
TEST_F(StepSolutionTest, SubtotalAndItsStoredCopies) {
  const auto env = mvinc5::shenv_view();
  for (std::int32_t c = 1; c <= ncol; ++c) env(c, 1) = env(c, 2) = c <= 3 ? 'y' : 'n';
  env(1, 1) = env(1, 2) = 's';
  const auto mst = mvinc5::mstsol_view();
  for (std::int32_t c = 1; c <= ncol; ++c) mst(c, 2, 1) = static_cast<float>(100 + c);
  const std::int32_t cst = take_unit();
  fio::open_spec spec;
  spec.name = dir.file("tiny.cst");
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(cst, spec), 0);
  step_solution::qgpbu_args a;
  a.ksubto = 2;
  a.cpdoap = a.cprsar = true;
  a.cstsun = cst;
  a.cstsop = true;
  auto r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  std::vector<float> want = {10.0f, 0.0f, 0.0f};
  for (float v : endogenous()) want.push_back(0.5f * v);
  EXPECT_EQ(fulsol(), want);

  // Redone with half the step: the copies come back, the solution scaled.
  for (std::int32_t c = 1; c <= ncol; ++c) mst(c, 2, 1) = 0.0f;
  fio::rewind(cst);
  a.cprdos = true;
  a.cpslfr = 0.5;
  r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto f = fulsol();
  for (std::size_t k = 0; k < f.size(); ++k) EXPECT_EQ(f[k], static_cast<float>(0.5 * want[k])) << k;
  for (std::int32_t c = 1; c <= ncol; ++c) EXPECT_EQ(mst(c, 2, 1), static_cast<float>(100 + c));

  // Debug option 131: the stored subtotal differs from the copy of the total.
  fio::rewind(cst);
  qgdebg::set(qgdebg::compare_first_solutions, 1);
  r = run(a);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("FULSOL,CPFSOL differ at position 1."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-FULSOL (subtotal 1) and CPFSOL are different"), std::string::npos) << r.out;
  fio::close(cst);

  a.cstsop = false;
  r = run(a);
  EXPECT_NE(r.out.find("E-Expect Current step subtotals work file (CSTSUN) to be open"), std::string::npos) << r.out;
}

}  // namespace
