// Block kernels: the worked pivot choice, the dense kernels, and the INFO
// codes of the errors and warnings of the MA48 and MA50 routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma50.h"
#include "lu_test_support.h"
#include "support/run_state_fixture.h"

namespace {

class Ma50 : public test_support::reset_before_each {};

// ma50a on a block given by columns (row, value) pairs.
struct block {
  std::int32_t m, n;
  std::vector<std::vector<std::pair<std::int32_t, float>>> cols;
  std::vector<float> a;
  std::vector<std::int32_t> irn, jcn, iq, ip, ifirst;
  std::int32_t np = -1;
  std::int32_t info[7] = {};
  float rinfo = 0;
  void run(const float* cntl, const std::int32_t* icntl, std::int32_t la = 0) {
    a.clear();
    irn.clear();
    iq.assign(n, 0);
    for (std::int32_t j = 0; j < n; ++j) {
      iq[j] = static_cast<std::int32_t>(a.size()) + 1;
      for (auto [r, v] : cols[j]) {
        a.push_back(v);
        irn.push_back(r);
      }
    }
    std::int32_t ne = static_cast<std::int32_t>(a.size());
    if (la == 0) la = 4 * ne + 20;
    a.resize(la);
    irn.resize(la);
    jcn.assign(la, 0);
    if (ip.empty()) ip.assign(m, 0);
    if (ifirst.empty()) ifirst.assign(n, 0);
    std::vector<std::int32_t> jfirst(m), lenr(m), lastr(m), nextr(m), iw(m), lenc(n), lastc(n), nextc(n);
    ma50a(m, n, ne, la, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np, jfirst.data(),
          lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(), nextc.data(),
          info, rinfo);
  }
};

TEST_F(Ma50, MarkowitzChoiceOnAnArrowMatrix) {
  // Full first row and column: pivoting there first would fill the matrix;
  // the search takes the diagonal entries of the short columns instead.
  block b{4, 4, {{{1, 4}, {2, 1}, {3, 1}, {4, 1}}, {{1, 1}, {2, 4}}, {{1, 1}, {3, 4}}, {{1, 1}, {4, 4}}}};
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  std::int32_t icntl[7] = {0, 0, 0, 3, 256, 0, 0};
  b.run(cntl, icntl);
  ASSERT_EQ(b.info[0], 0);
  EXPECT_EQ(b.np, 2);
  EXPECT_EQ(b.info[6], 2);  // rows of the full part
  EXPECT_EQ(b.iq[0], 2);
  EXPECT_EQ(b.iq[1], 3);
  EXPECT_EQ(b.ip[1], 1);  // row 2 pivoted first
  EXPECT_EQ(b.ip[2], 2);
  EXPECT_EQ(b.info[4], 4);
  // With the default density 0.4 the matrix is dense enough from the start.
  block c = b;
  c.ip.clear();
  cntl[0] = 0.4f;
  c.run(cntl, icntl);
  EXPECT_EQ(c.np, 0);
  EXPECT_EQ(c.info[6], 4);
}

TEST_F(Ma50, DiagonalPivotingWithoutAcceptableDiagonalWarns) {
  // Zero diagonal: no diagonal pivot, warning 2, the rest to the full part.
  block b{2, 2, {{{2, 1.0f}}, {{1, 1.0f}}}};
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  std::int32_t icntl[7] = {0, 0, 0, 3, 256, 0, 1};
  b.run(cntl, icntl);
  EXPECT_EQ(b.info[0], 2);
  EXPECT_EQ(b.info[6], 2);
  EXPECT_EQ(b.np, 0);
}

TEST_F(Ma50, ColumnsBelowTheZeroBoundAreEliminatedWithoutPivot) {
  block b{3, 3, {{{1, 2.0f}, {2, 1.0f}}, {{2, 1e-9f}, {3, 1e-9f}}, {{3, 5.0f}, {1, 1.0f}}}};
  float cntl[4] = {1.0f, 0.1f, 0.0f, 1e-6f};
  std::int32_t icntl[7] = {0, 0, 0, 3, 256, 0, 0};
  b.run(cntl, icntl);
  EXPECT_EQ(b.info[0] & 1, 1);
  EXPECT_LT(b.info[4], 3);
}

TEST_F(Ma50, ErrorCodesOfTheBlockKernels) {
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  std::int32_t icntl[7] = {0, 0, 0, 3, 256, 0, 0};
  block dup{2, 2, {{{1, 1.0f}, {1, 2.0f}}, {{2, 1.0f}}}};
  dup.run(cntl, icntl);
  EXPECT_EQ(dup.info[0], -4);
  block small{2, 2, {{{1, 1.0f}}, {{2, 1.0f}}}};
  small.run(cntl, icntl, 1);
  EXPECT_EQ(small.info[0], -3);
  EXPECT_EQ(small.info[2], 2);
  block given{3, 3, {{{1, 1.0f}}, {{2, 1.0f}}, {{3, 1.0f}}}};
  std::int32_t icntl2[7] = {0, 0, 0, 1, 256, 0, 2};
  given.ip = {1, 2, 3};
  given.ifirst = {1, 1, 2};
  given.run(cntl, icntl2);
  EXPECT_EQ(given.info[0], -5);
  given.ifirst = {1, 2, 3};
  icntl2[3] = 3;
  given.run(cntl, icntl2);
  EXPECT_EQ(given.info[0], -6);
  std::int32_t np = 0, info[7];
  float r;
  ma50a(0, 2, 1, 1, nullptr, nullptr, nullptr, nullptr, cntl, icntl, nullptr, np, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, info, r);
  EXPECT_EQ(info[0], -1);
  ma50a(2, 2, 0, 1, nullptr, nullptr, nullptr, nullptr, cntl, icntl, nullptr, np, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, info, r);
  EXPECT_EQ(info[0], -2);

  // ma50b argument errors, checked before anything is addressed.
  float c4[4] = {0.4f, 0.1f, 0.0f, 0.0f};
  std::int32_t i7[7] = {0, 0, 0, 3, 256, 0, 0};
  std::int32_t ib[7];
  struct {
    std::int32_t m, n, ne, job, np, lfact, info1;
  } rows[] = {{0, 2, 2, 1, 0, 10, -1}, {2, 2, 0, 1, 0, 10, -2}, {2, 2, 2, 1, 3, 10, -7},
              {2, 2, 2, 1, 0, 3, -3},  {2, 2, 2, 4, 0, 10, -5}};
  for (const auto& t : rows) {
    std::int32_t irnf[2] = {0, 0};
    ma50b(t.m, t.n, t.ne, t.job, nullptr, nullptr, nullptr, c4, i7, nullptr, nullptr, t.np, t.lfact, nullptr, irnf,
          nullptr, nullptr, nullptr, nullptr, ib, r);
    EXPECT_EQ(ib[0], t.info1) << t.m << " " << t.ne << " " << t.np << " " << t.lfact << " " << t.job;
  }
  std::int32_t irnf[2] = {1, 0};  // the JOB = 1 call dropped an entry
  ma50b(2, 2, 2, 2, nullptr, nullptr, nullptr, c4, i7, nullptr, nullptr, 0, 10, nullptr, irnf, nullptr, nullptr, nullptr,
        nullptr, ib, r);
  EXPECT_EQ(ib[0], -6);
}

TEST_F(Ma50, DenseKernelsAgreeAndRejectColumns) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  for (auto [m, n] : {std::pair{7, 7}, std::pair{9, 5}, std::pair{4, 9}, std::pair{300, 300}}) {
    std::vector<float> a(static_cast<std::size_t>(m) * n);
    for (auto& x : a) x = v(rng);
    if (n > 3) {
      for (std::int32_t i = 0; i < m; ++i) a[i + 2 * static_cast<std::size_t>(m)] = 0.0f;  // a zero column
    }
    std::vector<float> ae = a, af = a, ag = a, ag1 = a;
    std::vector<std::int32_t> pe(n), pf(n), pg(n), pg1(n);
    std::int32_t re = 0, rf = 0, rg = 0, rg1 = 0;
    ma50e(m, n, ae.data(), m, 0.0f, pe.data(), re);
    ma50f(m, n, af.data(), m, 0.0f, pf.data(), rf);
    ma50g(m, n, ag.data(), m, 3, 0.0f, pg.data(), rg);
    ma50g(m, n, ag1.data(), m, 1000, 0.0f, pg1.data(), rg1);
    const std::int32_t expect = std::min(m, n - (n > 3 ? 1 : 0));
    EXPECT_EQ(re, expect);
    EXPECT_EQ(rf, re);
    EXPECT_EQ(rg, re);
    EXPECT_EQ(rg1, re);
    EXPECT_EQ(pe, pf);
    EXPECT_EQ(pe, pg);
    EXPECT_EQ(pe, pg1);
    // The pivot columns' factors agree up to rounding.
    for (std::int32_t j = 0; j < re; ++j)
      for (std::int32_t i = 0; i < m; ++i) {
        std::size_t q = i + static_cast<std::size_t>(j) * m;
        EXPECT_NEAR(ae[q], ag[q], 2e-3f * (1.0f + std::fabs(ae[q])));
        EXPECT_NEAR(ae[q], af[q], 2e-3f * (1.0f + std::fabs(ae[q])));
      }
    if (m < n) {
      for (std::int32_t k = m + 1; k <= n; ++k) EXPECT_LT(pe[k - 1], 0);
    }
  }
  // All columns rejected.
  std::vector<float> z(6, 0.0f);
  std::vector<std::int32_t> p(3);
  std::int32_t rank = -1;
  ma50g(2, 3, z.data(), 2, 2, 0.0f, p.data(), rank);
  EXPECT_EQ(rank, 0);
  EXPECT_EQ(p, (std::vector<std::int32_t>{-1, -1, -1}));
}

// The solve with a dense part's factors in its three forms: the level-2
// BLAS (ICNTL(5) above 0), the level-1 BLAS (0) and no BLAS (below 0, for a
// solve on a thread beside the run's own), each against a dense solve in
// double precision of the matrix it factorised, both ways round; where
// columns are rejected, the forms without BLAS and with level-1 BLAS agree.
TEST_F(Ma50, DenseSolveInEachFormGivesTheSolution) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  for (const std::int32_t n : {1, 2, 7, 300}) {
    lu_test::triples t;
    t.m = t.n = n;
    std::vector<float> a(static_cast<std::size_t>(n) * n);
    for (std::int32_t j = 0; j < n; ++j)
      for (std::int32_t i = 0; i < n; ++i) {
        float e = v(rng);
        if (i == j) e += e < 0.0f ? -static_cast<float>(n) : static_cast<float>(n);  // well conditioned
        a[i + static_cast<std::size_t>(j) * n] = e;
        t.add(i + 1, j + 1, e);
      }
    std::vector<std::int32_t> piv(n);
    std::int32_t rank = 0;
    ma50e(n, n, a.data(), n, 0.0f, piv.data(), rank);
    ASSERT_EQ(rank, n);
    std::vector<float> b(n);
    for (auto& e : b) e = v(rng);
    for (const bool trans : {false, true}) {
      const std::vector<double> exact = lu_test::dense_solve(t, b, trans);
      double big = 0.0;
      for (const double e : exact) big = std::max(big, std::fabs(e));
      for (const std::int32_t form : {1, 0, -1}) {
        std::vector<float> x = b;
        ma50h(trans, n, n, a.data(), n, piv.data(), x.data(), form);
        for (std::int32_t i = 0; i < n; ++i)
          EXPECT_NEAR(x[i], exact[i], 1e-5 * big) << "n " << n << " trans " << trans << " form " << form;
      }
    }
  }
  // A rejected (zero) column: rank 4 of 5.
  std::vector<float> a(25);
  for (auto& e : a) e = v(rng);
  for (std::int32_t i = 0; i < 5; ++i) a[i + 2 * 5] = 0.0f;
  std::vector<std::int32_t> piv(5);
  std::int32_t rank = 0;
  ma50e(5, 5, a.data(), 5, 0.0f, piv.data(), rank);
  ASSERT_EQ(rank, 4);
  for (const bool trans : {false, true}) {
    std::vector<float> b(5);
    for (auto& e : b) e = v(rng);
    std::vector<float> level1 = b, plain = b;
    ma50h(trans, 5, 5, a.data(), 5, piv.data(), level1.data(), 0);
    ma50h(trans, 5, 5, a.data(), 5, piv.data(), plain.data(), -1);
    for (std::int32_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(plain[i], level1[i], 1e-5f * (1.0f + std::fabs(level1[i]))) << trans << " at " << i;
      EXPECT_EQ(plain[i] == 0.0f, level1[i] == 0.0f) << trans << " at " << i;
    }
  }
}

TEST_F(Ma50, BlockTableOfTheAnalysis) {
  // A 2 by 2 irreducible block and a 1 by 1 block: block upper triangular.
  lu_test::triples t;
  t.m = t.n = 3;
  t.add(1, 1, 4.0f);
  t.add(1, 2, 1.0f);
  t.add(2, 1, 1.0f);
  t.add(2, 2, 4.0f);
  t.add(1, 3, 1.0f);
  t.add(3, 3, 2.0f);
  lu_test::solver s(t);
  s.analyse();
  ASSERT_EQ(s.info_a[0], 0);
  const std::int32_t m = 3, n = 3, nblock = m + 5 * n;
  EXPECT_EQ(s.keep[nblock + 5 - 1], 2);  // KEEP(KBLOCK+3) = NB
  EXPECT_EQ(s.keep[nblock + 3 - 1], 2);           // order of block 1
  EXPECT_GE(s.keep[nblock + 1 + 3 - 1], 0);       // block 1 general
  EXPECT_EQ(s.keep[nblock + 6 - 1], 1);           // order of block 2
  EXPECT_EQ(s.keep[nblock + 1 + 6 - 1], -1);      // block 2 triangular
  EXPECT_EQ(s.info_a[6], 2);                      // largest block handed to the kernel
  EXPECT_EQ(qgma48a2_vars().totnztriangblocks, 1);
  EXPECT_EQ(qgma48a2_vars().totnzoffdiagonal, 1);
  // One block with JOB = 3 (no block form): KEEP(M+5N+3..5) = N, packed count, 1.
  s.analyse(3);
  ASSERT_GE(s.info_a[0], 0);
  EXPECT_EQ(s.keep[nblock + 3 - 1], 3);
  EXPECT_EQ(s.keep[nblock + 5 - 1], 1);
  // A permuted triangular matrix: one triangular block, no kernel call.
  lu_test::triples u;
  u.m = u.n = 3;
  u.add(3, 1, 1.0f);
  u.add(1, 2, 1.0f);
  u.add(2, 3, 0.0f);
  u.add(3, 2, 1.0f);
  lu_test::solver v(u);
  v.analyse();
  ASSERT_EQ(v.info_a[0], 0);  // a zero diagonal lowers the rank but sets no warning
  EXPECT_EQ(v.info_a[4], 2);
  EXPECT_EQ(v.keep[nblock + 3 - 1], 3);
  EXPECT_EQ(v.keep[nblock + 4 - 1], -3);
  EXPECT_EQ(v.info_a[6], 0);
}

TEST_F(Ma50, InfoCodesOfTheDrivers) {
  lu_test::triples t;
  t.m = t.n = 2;
  t.add(1, 1, 1.0f);
  t.add(2, 2, 1.0f);
  t.add(1, 2, 1.0f);
  lu_test::solver s(t);
  auto run_a = [&](std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la) {
    s.load();
    ma48a(m, n, ne, job, la, s.a.data(), s.irn.data(), s.jcn.data(), s.keep.data(), s.cntl, s.icntl, s.iw.data(),
          s.info_a, s.rinfo);
    return s.info_a[0];
  };
  EXPECT_EQ(run_a(0, 2, 3, 1, 100), -1);
  EXPECT_EQ(run_a(2, 2, 0, 1, 100), -2);
  EXPECT_EQ(run_a(2, 2, 3, 1, 5), -3);
  EXPECT_EQ(s.info_a[2], 6);
  EXPECT_EQ(run_a(2, 2, 3, 4, 100), -6);
  s.keep[0] = 1;
  s.keep[1] = 1;
  EXPECT_EQ(run_a(2, 2, 3, 2, 100), -5);
  // Duplicates and out-of-range entries: warning 1, counts, the map.
  lu_test::triples d = t;
  d.add(1, 1, 2.0f);
  d.add(0, 1, 9.0f);
  lu_test::solver sd(d);
  sd.analyse();
  EXPECT_EQ(sd.info_a[0], 1);
  EXPECT_EQ(sd.info_a[10], 1);
  EXPECT_EQ(sd.info_a[11], 1);
  EXPECT_LT(sd.jcn[0], 0);
  EXPECT_EQ(-sd.jcn[0], sd.jcn[3]);  // both entries (1,1) share a position
  EXPECT_EQ(sd.jcn[4], d.ne());      // the out-of-range entry maps to NE
  sd.factorise();
  EXPECT_EQ(sd.info_b[0], 0);
  float err[3];
  auto x = sd.solve({3.0f, 1.0f}, 2, err);
  EXPECT_FLOAT_EQ(x[0], 2.0f / 3.0f);  // 3 x1 + x2 = 3, x2 = 1
  EXPECT_FLOAT_EQ(x[1], 1.0f);

  // Factorisation errors.
  s.analyse();
  auto run_b = [&](std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la) {
    std::vector<float> w(4);
    std::vector<std::int32_t> iwb(16);
    ma48b(m, n, ne, job, la, s.a.data(), s.irn.data(), s.jcn.data(), s.keep.data(), s.cntl, s.icntl, w.data(),
          iwb.data(), s.info_b, s.rinfo);
    return s.info_b[0];
  };
  EXPECT_EQ(run_b(0, 2, 3, 1, 100), -1);
  EXPECT_EQ(run_b(2, 2, 0, 1, 100), -2);
  EXPECT_EQ(run_b(2, 2, 3, 1, 5), -3);
  EXPECT_EQ(s.info_b[3], 6);
  EXPECT_EQ(run_b(2, 2, 3, 4, 100), -6);
  EXPECT_EQ(run_b(2, 2, 3, 1, 100), 0);

  // Solve errors.
  float e3[3];
  std::vector<float> rhs{1, 1}, x2(2), w(8);
  std::vector<std::int32_t> iwc(2);
  std::int32_t info[12];
  ma48c(0, 2, false, 1, 100, s.a.data(), s.irn.data(), s.keep.data(), s.cntl, s.icntl, rhs.data(), x2.data(), e3,
        w.data(), iwc.data(), info);
  EXPECT_EQ(info[0], -1);
  ma48c(2, 2, false, 5, 100, s.a.data(), s.irn.data(), s.keep.data(), s.cntl, s.icntl, rhs.data(), x2.data(), e3,
        w.data(), iwc.data(), info);
  EXPECT_EQ(info[0], -6);
  s.icntl[8] = 0;
  x2 = {7, 7};
  ma48c(2, 2, false, 3, 100, s.a.data(), s.irn.data(), s.keep.data(), s.cntl, s.icntl, rhs.data(), x2.data(), e3,
        w.data(), iwc.data(), info);
  EXPECT_EQ(info[0], -8);
  EXPECT_EQ(x2, (std::vector<float>{0, 0}));
}

TEST_F(Ma50, TooSmallWorkspaceReportsTheSizeAndWritesNothingPastIt) {
  auto t = lu_test::random_system(60, 0.3, 1, 0, 0, 9);
  lu_test::solver s(t);
  const std::int32_t ne = t.ne();
  const std::int32_t guard = 1000;
  auto run = [&](std::int32_t la) {
    s.a.assign(la + guard, 0.0f);
    s.irn.assign(la + guard, 0);
    s.jcn.assign(la + guard, 0);
    for (std::int32_t k = la; k < la + guard; ++k) {
      s.a[k] = 12345.0f;
      s.irn[k] = s.jcn[k] = 777;
    }
    std::copy(t.a.begin(), t.a.end(), s.a.begin());
    std::copy(t.irn.begin(), t.irn.end(), s.irn.begin());
    std::copy(t.jcn.begin(), t.jcn.end(), s.jcn.begin());
    ma48a(t.m, t.n, ne, 1, la, s.a.data(), s.irn.data(), s.jcn.data(), s.keep.data(), s.cntl, s.icntl, s.iw.data(),
          s.info_a, s.rinfo);
    for (std::int32_t k = la; k < la + guard; ++k) {
      EXPECT_EQ(s.a[k], 12345.0f);
      EXPECT_EQ(s.irn[k], 777);
      EXPECT_EQ(s.jcn[k], 777);
    }
  };
  s.cntl[0] = 1.0f;  // sparse processing all the way, so that fill needs room
  run(2 * ne);
  ASSERT_EQ(s.info_a[0], -3);
  std::int32_t need = s.info_a[2];
  EXPECT_GT(need, 2 * ne);
  // The size reported covers the move that failed; repeating with it goes
  // further each time and ends in a successful analysis.
  for (int rep = 0; rep < 50 && s.info_a[0] == -3; ++rep) {
    run(need);
    if (s.info_a[0] == -3) {
      EXPECT_GT(s.info_a[2], need);
      need = s.info_a[2];
    }
  }
  EXPECT_GE(s.info_a[0], 0);
  // The factorisation with too little room: -3 and the size to use.
  s.la = need;
  std::vector<float> w(t.m);
  std::vector<std::int32_t> iwb(4 * t.n);
  std::copy(t.a.begin(), t.a.end(), s.a.begin());
  ma48b(t.m, t.n, ne, 1, 2 * ne, s.a.data(), s.irn.data(), s.jcn.data(), s.keep.data(), s.cntl, s.icntl, w.data(),
        iwb.data(), s.info_b, s.rinfo);
  EXPECT_EQ(s.info_b[0], -3);
  EXPECT_GT(s.info_b[3], 2 * ne);
}

}  // namespace

namespace {

TEST_F(Ma50, CompressingTheStoresLosesNoEntry) {
  // The analysis with just enough room compresses its packed stores again
  // and again. Where a row grows at its front depends on the layout, so the
  // pivots may differ from a roomy run; what must hold is that no entry is
  // lost: the factors solve the system.
  auto t = lu_test::random_system(150, 0.08, 1, 0, 0, 21);
  lu_test::solver small(t, 2);
  small.cntl[0] = 1.0f;
  small.la = 2 * t.ne();
  for (int rep = 0; rep < 60; ++rep) {
    small.analyse();
    if (small.info_a[0] != -3) break;
    small.la = std::max(small.info_a[2], small.la + small.la / 20);
  }
  ASSERT_GE(small.info_a[0], 0);
  EXPECT_GT(small.info_a[1], 0);  // compresses were made
  small.factorise();
  ASSERT_EQ(small.info_b[0], 0);
  std::vector<float> b(t.m, 1.0f);
  float err[3];
  auto x = small.solve(b, 3, err);
  EXPECT_LT(lu_test::rel_err(x, lu_test::dense_solve(t, b)), 1e-4);
  EXPECT_LT(err[0] + err[1], 1e-5);
}

}  // namespace
