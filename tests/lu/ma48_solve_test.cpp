// Random unsymmetric systems through analysis, factorisation and solve,
// compared with a dense LAPACK solve; refactorisation, singular matrices,
// and independence of the number of threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>

#include "base/qgdebg.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu_test_support.h"
#include "support/run_state_fixture.h"

extern "C" void openblas_set_num_threads(int);

namespace {

using lu_test::dense_solve;
using lu_test::random_system;
using lu_test::rel_err;
using lu_test::solver;

class Ma48Solve : public test_support::reset_before_each {};

std::vector<float> rhs_for(std::int32_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  std::vector<float> b(n);
  for (auto& x : b) x = v(rng);
  return b;
}

struct case_row {
  std::int32_t n;
  double dens;
  std::int32_t nblk, ndup, noor;
};

TEST_F(Ma48Solve, RandomSystemsAgreeWithDenseSolveWithinTheErrorEstimate) {
  const case_row rows[] = {
      {1, 1.0, 1, 0, 0},     {2, 0.5, 1, 0, 0},    {5, 0.6, 1, 1, 0},    {12, 0.3, 3, 0, 0},
      {30, 0.1, 1, 2, 1},    {40, 0.05, 8, 0, 0},  {60, 0.5, 2, 3, 2},   {100, 0.03, 20, 0, 0},
      {150, 0.02, 1, 0, 0},  {200, 0.3, 1, 0, 0},  {300, 0.01, 60, 5, 3}, {400, 0.008, 4, 0, 0},
      {250, 0.9, 1, 0, 0},   {500, 0.004, 100, 0, 0},
  };
  std::uint32_t seed = 11;
  for (const auto& r : rows) {
    for (bool trans : {false, true}) {
      auto t = random_system(r.n, r.dens, r.nblk, r.ndup, r.noor, ++seed);
      solver s(t);
      s.analyse();
      ASSERT_GE(s.info_a[0], 0) << "n=" << r.n;
      EXPECT_EQ(s.info_a[10], r.ndup);
      EXPECT_EQ(s.info_a[11], r.noor);
      EXPECT_EQ(s.info_a[0], (r.ndup + r.noor) > 0 ? 1 : 0);
      s.factorise();
      ASSERT_EQ(s.info_b[0], 0) << "n=" << r.n;
      EXPECT_EQ(s.info_b[4], r.n);
      auto b = rhs_for(r.n, seed);
      float err[3] = {0, 0, 0};
      auto x = s.solve(b, 4, err, trans);
      ASSERT_EQ(s.info_c[0], 0);
      auto ref = dense_solve(t, b, trans);
      double e = rel_err(x, ref);
      // Backward errors at the level of single precision, and the forward
      // error within its estimate (with a margin for the estimate itself).
      EXPECT_LT(err[0] + err[1], 1e-5) << "n=" << r.n;
      EXPECT_LE(e, 3.0 * err[2] + 1e-6) << "n=" << r.n << " trans=" << trans << " est=" << err[2];
      EXPECT_LT(e, 1e-3) << "n=" << r.n;
      // One solve (JOB 2) gives the same solution, bit for bit, whether its
      // backward errors are asked for or not; they are those of a solution
      // that needs no refinement at this size.
      float err2[3] = {-1.0f, -1.0f, -1.0f};
      const auto x2 = s.solve(b, 2, err2, trans);
      ASSERT_EQ(s.info_c[0], 0);
      const auto x2bare = s.solve(b, 2, nullptr, trans);
      ASSERT_EQ(s.info_c[0], 0);
      EXPECT_EQ(std::memcmp(x2.data(), x2bare.data(), x2.size() * sizeof(float)), 0) << "n=" << r.n;
      EXPECT_GE(err2[0], 0.0f);
      EXPECT_LT(err2[0] + err2[1], 1e-3) << "n=" << r.n;
      EXPECT_LT(rel_err(x2bare, ref), 1e-3) << "n=" << r.n;
    }
  }
}

TEST_F(Ma48Solve, RefactorisationWithNewValuesMatchesAFreshAnalysis) {
  std::uint32_t seed = 500;
  for (std::int32_t n : {20, 120, 300}) {
    auto t = random_system(n, 0.04, n / 10, 2, 0, ++seed);
    solver s(t);
    s.analyse();
    s.factorise();
    ASSERT_EQ(s.info_b[0], 0);
    // New values, same pattern.
    auto t2 = t;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> f(0.5f, 1.5f);
    for (auto& v : t2.a) v *= f(rng);
    s.t = t2;
    s.factorise(2);
    ASSERT_EQ(s.info_b[0], 0);
    auto b = rhs_for(n, seed);
    float e1[3], e2[3];
    auto x1 = s.solve(b, 2, e1);
    solver fresh(t2);
    fresh.analyse();
    fresh.factorise();
    auto x2 = fresh.solve(b, 2, e2);
    auto ref = dense_solve(t2, b);
    EXPECT_LT(rel_err(x1, ref), 1e-4);
    EXPECT_LT(rel_err(x2, ref), 1e-4);
    // JOB = 3 refactorises with pivoting too.
    s.factorise(3);
    EXPECT_EQ(s.info_b[0], 0);
    auto x3 = s.solve(b, 2, e1);
    EXPECT_LT(rel_err(x3, ref), 1e-4);
  }
}

TEST_F(Ma48Solve, StructurallySingularMatrixGivesErrorOrRankWarning) {
  // Column 3 empty in a 4 by 4 matrix: structural rank 3.
  lu_test::triples t;
  t.m = t.n = 4;
  t.add(1, 1, 2.0f);
  t.add(2, 2, 3.0f);
  t.add(3, 1, 1.0f);
  t.add(4, 4, 4.0f);
  t.add(3, 2, 1.0f);
  solver s(t);
  s.analyse();
  EXPECT_EQ(s.info_a[0], -4);
  EXPECT_EQ(s.info_a[9], 3);
  s.icntl[6] = 0;
  s.analyse();
  EXPECT_EQ(s.info_a[0], 2);
  EXPECT_EQ(s.info_a[9], 3);
  EXPECT_EQ(s.info_a[4], 3);
  s.factorise();
  EXPECT_EQ(s.info_b[0], 2);
  EXPECT_EQ(s.info_b[4], 3);
}

TEST_F(Ma48Solve, NumericallySingularMatrixGivesRankAndJob2Failure) {
  // Two equal rows inside a general block: numerical rank N - 1.
  lu_test::triples t;
  t.m = t.n = 3;
  t.add(1, 1, 1.0f);
  t.add(1, 2, 2.0f);
  t.add(2, 1, 1.0f);
  t.add(2, 2, 2.0f);
  t.add(3, 3, 1.0f);
  t.add(1, 3, 1.0f);
  t.add(2, 3, 1.0f);
  t.add(3, 1, 1.0f);
  solver s(t);
  s.analyse();
  ASSERT_GE(s.info_a[0], 0);
  s.factorise();
  EXPECT_EQ(s.info_b[0], 2);
  EXPECT_EQ(s.info_b[4], 2);
  // A triangular matrix whose diagonal becomes zero: JOB = 2 reports -7.
  lu_test::triples u;
  u.m = u.n = 3;
  u.add(1, 1, 1.0f);
  u.add(2, 2, 1.0f);
  u.add(3, 3, 1.0f);
  u.add(1, 2, 1.0f);
  u.add(2, 3, 1.0f);
  solver v(u);
  v.analyse();
  v.factorise();
  ASSERT_EQ(v.info_b[0], 0);
  EXPECT_EQ(v.info_a[7], 0);  // no block handed to the block kernel
  v.t.a[1] = 0.0f;
  v.factorise(2);
  EXPECT_EQ(v.info_b[0], -7);
  v.analyse();
  v.factorise(1);
  EXPECT_EQ(v.info_b[0], 2);
  EXPECT_EQ(v.info_b[4], 2);
}

// The solve written for the trace of one column (debug option 24) and the
// solve without it make the same solution, bit for bit: triangular and
// sparse blocks, and blocks with a dense part.
TEST_F(Ma48Solve, TracedAndUntracedSolvesGiveTheSameSolution) {
  const case_row rows[] = {{60, 0.05, 1, 0, 0}, {300, 0.01, 60, 0, 0}, {400, 0.02, 4, 0, 0}, {120, 0.3, 1, 0, 0}};
  openblas_set_num_threads(1);
  std::uint32_t seed = 301;
  for (const auto& r : rows) {
    for (float dense_switch : {0.5f, 0.05f}) {
      auto t = random_system(r.n, r.dens, r.nblk, r.ndup, r.noor, ++seed);
      solver s(t);
      s.cntl[0] = dense_switch;
      s.analyse();
      s.factorise();
      ASSERT_EQ(s.info_b[0], 0) << "n=" << r.n;
      const auto b = rhs_for(r.n, seed);
      float err[3] = {0, 0, 0};
      qgdebg::set(qgdebg::trace_solve, 0);
      const auto plain = s.solve(b, 1, err);
      qgdebg::set(qgdebg::trace_solve, 1);
      const auto traced = s.solve(b, 1, err);
      qgdebg::set(qgdebg::trace_solve, 0);
      ASSERT_EQ(plain.size(), traced.size());
      EXPECT_EQ(0, std::memcmp(plain.data(), traced.data(), plain.size() * sizeof(float))) << "n=" << r.n;
      EXPECT_LT(rel_err(plain, dense_solve(t, b, false)), 1e-3) << "n=" << r.n;
    }
  }
}

TEST_F(Ma48Solve, ResultsAreBitwiseTheSameWithOneAndEightThreads) {
  auto t = random_system(1200, 0.01, 3, 0, 0, 77);
  auto b = rhs_for(1200, 78);
  std::vector<std::vector<float>> xs;
  for (int threads : {1, 8}) {
    openblas_set_num_threads(threads);
    omp_set_num_threads(threads);
    solver s(t);
    s.cntl[0] = 0.05f;  // switch to the dense kernels early, so that BLAS 3 runs
    s.analyse();
    s.factorise();
    ASSERT_EQ(s.info_b[0], 0);
    float err[3];
    auto x = s.solve(b, 4, err);
    auto xt = s.solve(b, 3, err, true);
    x.insert(x.end(), xt.begin(), xt.end());
    xs.push_back(x);
    xs.push_back(s.a);
  }
  openblas_set_num_threads(1);
  omp_set_num_threads(1);
  for (int q = 0; q < 2; ++q) {
    ASSERT_EQ(xs[q].size(), xs[q + 2].size());
    EXPECT_EQ(0, std::memcmp(xs[q].data(), xs[q + 2].data(), xs[q].size() * sizeof(float))) << q;
  }
}

}  // namespace

namespace {

TEST_F(Ma48Solve, RectangularSystemsAndTheThreeDenseKernels) {
  // M = N + 3 rows, consistent right-hand side: the particular solution is x.
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  const std::int32_t n = 40, m = 43;
  lu_test::triples t;
  t.m = m;
  t.n = n;
  std::vector<double> xt(n);
  for (auto& q : xt) q = v(rng);
  std::vector<double> bd(m, 0.0);
  for (std::int32_t j = 1; j <= n; ++j)
    for (std::int32_t i = 1; i <= m; ++i)
      if (i == j || v(rng) > 0.6f) {
        float a = i == j ? 4.0f : v(rng);
        t.add(i, j, a);
        bd[i - 1] += static_cast<double>(a) * xt[j - 1];
      }
  std::vector<float> b(bd.begin(), bd.end());
  for (std::int32_t kernel : {0, 1, 256}) {
    solver s(t);
    s.icntl[4] = kernel;
    s.analyse();
    ASSERT_GE(s.info_a[0], 0);
    s.factorise();
    ASSERT_EQ(s.info_b[0], 0) << kernel;
    EXPECT_EQ(s.info_b[4], n);
    float err[3];
    auto x = s.solve(b, 1, err);
    x.resize(n);
    EXPECT_LT(rel_err(x, xt), 1e-4) << kernel;
  }
}

TEST_F(Ma48Solve, NormEstimatorStages) {
  // Identity operator: the estimate is 1 and comes after the first stages.
  const std::int32_t n = 5;
  std::vector<float> x(n), w(n);
  std::vector<std::int32_t> iw(n);
  float est = 0.0f;
  std::int32_t kase = 0, products = 0;
  do {
    mc41a(n, kase, x.data(), est, w.data(), iw.data());
    if (kase != 0) ++products;  // the identity leaves X as it is
  } while (kase != 0 && products < 20);
  EXPECT_EQ(kase, 0);
  EXPECT_FLOAT_EQ(est, 1.0f);
  EXPECT_LE(products, 11);
  // N = 1: one product, EST = |B X|.
  float x1 = 0.0f, w1 = 0.0f;
  std::int32_t iw1 = 0;
  kase = 0;
  mc41a(1, kase, &x1, est, &w1, &iw1);
  EXPECT_EQ(kase, 1);
  x1 = -3.0f * x1;
  mc41a(1, kase, &x1, est, &w1, &iw1);
  EXPECT_EQ(kase, 0);
  EXPECT_FLOAT_EQ(est, 3.0f);
  kase = 0;
  mc41a(0, kase, &x1, est, &w1, &iw1);
  EXPECT_EQ(kase, -1);
}

}  // namespace

namespace {

TEST_F(Ma48Solve, ChangingColumnsArePivotedLastAndRefactorisedAlone) {
  auto t = random_system(60, 0.08, 1, 0, 0, 91);
  solver s(t);
  s.icntl[7] = 1;   // ICNTL(8): IW(1..N) marks the columns that may change
  s.icntl[5] = 60;  // ICNTL(6) = N: one block, no block triangular form
  const std::vector<std::int32_t> changing{3, 17, 40, 41, 59};
  for (std::int32_t j = 1; j <= t.n; ++j) s.iw[j - 1] = 1;
  for (std::int32_t j : changing) s.iw[j - 1] = 0;
  s.analyse();
  ASSERT_GE(s.info_a[0], 0);
  const std::int32_t m = t.m, n = t.n, lblock = m + 5 * n + 2 + 3 * 1;
  EXPECT_EQ(s.keep[lblock + 1 - 1], 5);  // KEEP(LBLOCK+1)
  for (std::int32_t p = n - 4; p <= n; ++p) {
    std::int32_t c = s.keep[m + p - 1];
    EXPECT_NE(std::find(changing.begin(), changing.end(), c), changing.end()) << p;
  }
  s.factorise(1);
  ASSERT_EQ(s.info_b[0], 0);
  for (std::int32_t k = 0; k < t.ne(); ++k)
    if (std::find(changing.begin(), changing.end(), t.jcn[k]) != changing.end()) s.t.a[k] *= 1.5f;
  s.factorise(3);
  ASSERT_EQ(s.info_b[0], 0);
  auto b = rhs_for(n, 92);
  float err[3];
  auto x = s.solve(b, 2, err);
  EXPECT_LT(rel_err(x, dense_solve(s.t, b)), 1e-4);
}

}  // namespace
