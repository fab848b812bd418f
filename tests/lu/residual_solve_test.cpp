// The solve layer of both paths: random unsymmetric systems fed through the
// intake (with overflow to the equations work file), brought into memory,
// analysed by the classic adapted MA48 or the own analysis on the store,
// factorised there and solved column by column
// with refinement; the answers meet the bound that the componentwise backward
// error and the condition number give against a dense double-precision solve,
// the residual ratios match a recomputation in the test, and the results do
// not depend on the number of threads. Also the classes and counts of the
// equation warnings, the accuracy warnings of the refinement, and the
// explanations of the package's statuses.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "base/run_state.h"
#include "closure/step_data.h"
#include "fileio/fio.h"
#include "lu/failure_reports.h"
#include "lu/lhs_memory.h"
#include "lu/lhs_utilities.h"
#include "lu/lu_common.h"
#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "lu/ma48.h"
#include "lu/ma48mod.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "lu/refinement.h"
#include "lu/residual_check.h"
#include "lu/rhs_solve.h"
#include "lu/submatrix_columns.h"
#include "lu_test_support.h"
#include "runfiles/run_counts.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"

namespace residual_solve_test {

constexpr int e2k_unit = 93;

class ResidualSolveTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    if (fio::is_open(e2k_unit)) fio::close(e2k_unit);
    reset_run_state();
  }
  test_support::temp_work_dir dir_;
  std::string st_ = std::string(70, ' ');
};

// The system (or its transpose) through the intake, one batch per row, into a
// store of capacity cap; the rest goes to the equations work file; then the
// store is organised for the factorisation.
void feed(const lu_test::triples& t, bool transpose, std::int32_t cap, std::string& st) {
  fio::open_spec spec;
  spec.status = fio::file_status::scratch;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(e2k_unit, spec), 0);
  auto& rc = run_counts::vars();
  rc.e2kun = e2k_unit;
  rc.use2un = true;
  qgmnz::allmnz2("p", cap, cap, cap, st);
  auto& g = qgmnz::vars();
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, float>>> rows;
  for (std::int32_t k = 0; k < t.ne(); ++k) {
    const std::int32_t r = transpose ? t.jcn[k] : t.irn[k], c = transpose ? t.irn[k] : t.jcn[k];
    rows[r].push_back({c, t.a[k]});
  }
  std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
  for (const auto& [r, entries] : rows) {
    std::vector<float> ent;
    std::vector<std::int32_t> icn;
    for (const auto& [c, v] : entries) {
      icn.push_back(c);
      ent.push_back(v);
    }
    std::int32_t nz = static_cast<std::int32_t>(ent.size());
    lu_intake::batch b{nz, r, ent.data(), icn.data(), 0, 0};
    lu_intake::destination d{g.eqcoef, g.eqrow, g.eqcol, g.minmmnz, g.eqnz, smnz, rhsnz, strhnz};
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    lu_intake::qganz2(b, d, {step}, st);
  }
  ASSERT_EQ(g.eqnz, t.ne());
  lu_memory::qgcmnz(true, false, true, false, t.n, e2k_unit, st);
  ASSERT_GE(g.minmmnz, 2 * t.ne() + t.n);
}

// Analysis and factorisation on the store (the classic path's MA48).
struct classic_lu {
  bool own = false;  // the own path's analysis in place of the classic one
  std::int32_t n = 0, ne = 0;
  std::vector<std::int32_t> keep, iw, iww;
  float cntl[5];
  std::int32_t icntl[9];
  std::int32_t info[12] = {};
  float error[3] = {};
  void factorise(std::int32_t nn, std::string& st) {
    auto& g = qgmnz::vars();
    n = nn;
    ne = g.eqnz;
    ma48i(cntl, icntl);
    keep.assign(10 * static_cast<std::size_t>(n) + 10, 0);
    iw.assign(9 * static_cast<std::size_t>(n) + 10, 0);
    iww.assign(static_cast<std::size_t>(n), 0);
    const std::vector<float> vals(g.eqcoef.begin(), g.eqcoef.begin() + ne);
    float rinfo = 0.0f;
    std::int32_t s[5] = {};
    if (own) {
      // The own path's analysis on the store, as its step solve runs it.
      std::optional<std::vector<std::int32_t>> lindepj;
      ma48mod::ma48a_clean(n, n, ne, 1, g.mmnz48, g.eqcoef.data(), g.eqrow.data(), g.eqcol.data(), keep.data(), cntl,
                           icntl, info, rinfo, lindepj);
      ASSERT_GE(info[0], 0);
    } else {
      ma48ag(n, n, ne, 1, keep.data(), cntl, icntl, iw.data(), info, rinfo, qgdebg::mmdebg,
             qgdebg::vars().debg.data(), s[0], s[1], s[2], s[3], s[4], st);
      ASSERT_EQ(info[0], 0);
    }
    std::copy(vals.begin(), vals.end(), g.eqcoef.begin());
    std::vector<std::int32_t> jcn(g.eqcol.begin(), g.eqcol.begin() + ne);
    std::vector<float> w(static_cast<std::size_t>(n));
    std::vector<std::int32_t> iwb(4 * static_cast<std::size_t>(n));
    std::int32_t job = 1;
    ma48bg(n, n, ne, job, jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info, rinfo, qgdebg::mmdebg,
           qgdebg::vars().debg.data(), st);
    ASSERT_EQ(info[0], 0);
  }
  lu_refine::factors factors(bool trans) {
    auto& g = qgmnz::vars();
    lu_refine::factors f;
    f.use48 = true;
    f.trans = trans;
    f.mmnz48 = g.mmnz48;
    f.a = g.eqcoef.data();
    f.irn = g.eqrow.data();
    f.keep = keep.data();
    f.cntl = cntl;
    f.icntl = icntl;
    f.error = error;
    f.info = info;
    f.iww = iww.data();
    return f;
  }
  lu_residual::lhs_source lhs(bool trans) {
    auto& g = qgmnz::vars();
    lu_residual::lhs_source s;
    s.use48 = true;
    s.transposed = trans;
    s.keep = keep;
    s.coefor = g.eqcoef;
    s.rowor = g.eqrow;
    return s;
  }
};

// Dense A (column-major, double) with duplicates summed.
std::vector<double> dense(const lu_test::triples& t) {
  std::vector<double> a(static_cast<std::size_t>(t.n) * t.n, 0.0);
  for (std::int32_t k = 0; k < t.ne(); ++k) a[(t.irn[k] - 1) + static_cast<std::size_t>(t.jcn[k] - 1) * t.n] += t.a[k];
  return a;
}

// The inverse of A (column-major, double) by LAPACK.
std::vector<double> inverse(const lu_test::triples& t) {
  const int n = t.n;
  std::vector<double> a = dense(t), inv(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) inv[i + static_cast<std::size_t>(i) * n] = 1.0;
  std::vector<int> ipiv(n);
  int info = 0, nn = n;
  dgesv_(&nn, &nn, a.data(), &nn, ipiv.data(), inv.data(), &nn, &info);
  return inv;
}

// Skeel's condition number for the solution x: || |A^-1| (|A| |x| + |b|) || / ||x||.
double skeel(const lu_test::triples& t, const std::vector<double>& inv, const std::vector<double>& x,
             const std::vector<float>& b) {
  const int n = t.n;
  std::vector<double> g(n, 0.0);
  for (int i = 0; i < n; ++i) g[i] = std::fabs(b[i]);
  for (std::int32_t k = 0; k < t.ne(); ++k) g[t.irn[k] - 1] += std::fabs(static_cast<double>(t.a[k])) * std::fabs(x[t.jcn[k] - 1]);
  double num = 0.0, den = 0.0;
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += std::fabs(inv[i + static_cast<std::size_t>(j) * n]) * g[j];
    num = std::max(num, s);
    den = std::max(den, std::fabs(x[i]));
  }
  return num / den;
}

// The residual ratios of x recomputed from the triples: terms in single
// precision, summed in double.
std::vector<double> ratios(const lu_test::triples& t, const std::vector<float>& b, const std::vector<float>& x) {
  std::vector<double> val(t.n, 0.0), abv(t.n, 0.0);
  for (std::int32_t k = 0; k < t.ne(); ++k) {
    const float term = t.a[k] * x[t.jcn[k] - 1];
    val[t.irn[k] - 1] += term;
    abv[t.irn[k] - 1] += std::fabs(static_cast<double>(term));
  }
  std::vector<double> r(t.n);
  for (int i = 0; i < t.n; ++i) {
    const float resid = static_cast<float>(static_cast<double>(b[i]) - val[i]);
    r[i] = std::fabs(static_cast<double>(resid)) / (std::fabs(static_cast<double>(b[i])) + abv[i]);
  }
  return r;
}

struct solved {
  std::vector<float> cumcol;
  double sumratio = 0.0, maxratio = 0.0;
  std::string out;
};

// Solves the three columns (two subtotals and the cumulative) of b.
solved solve_all(const lu_test::triples& t, bool trans, std::int32_t cap, const std::vector<std::vector<float>>& b,
                 std::string& st, bool own = false, const std::function<void()>& after_reset = {}) {
  solved s;
  reset_run_state();
  if (after_reset) after_reset();
  const std::int32_t n = t.n;
  feed(t, trans, cap, st);
  classic_lu lu;
  lu.own = own;
  lu.factorise(n, st);
  auto& mv = mvinc5::vars();
  std::int32_t nn = n;
  mvinc5::all_sim1(nn, st);
  std::int32_t ns = 4 * n + 10;
  mvinc5::allsrw(ns, st);
  auto& mt = mvinc1::sim();
  mvinc1::allcvc(1, st);
  mt.numcvc = 1;
  (*mt.endcmp)[0] = n;
  (*mt.cvctp)[0] = 'c';
  // Column 1 the cumulative solution, columns 2 and 3 the subtotals; each
  // holds its right-hand side negated.
  std::vector<std::vector<float>> negated(3, std::vector<float>(static_cast<std::size_t>(n)));
  for (std::size_t c = 0; c < 3; ++c)
    for (std::int32_t i = 0; i < n; ++i) negated[c][i] = -b[c][i];
  lu_test::solve_tables tables(n, negated);
  lu_solve::qgs1c_args a{.step = tables.step};
  a.f = lu.factors(trans);
  a.lhs = lu.lhs(trans);
  std::vector<double> rd(static_cast<std::size_t>(n));
  a.wk = {*mv.itrefr, *mv.simrw, *mv.itrefy, rd, *mv.itrfar};
  const auto r = test_support::run_captured([&] { lu_solve::qgs1c(a, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  s.out = r.out;
  s.cumcol = tables.cumcol();
  // The check of the cumulative solution, repeated here.
  const lu_residual::residual_work rw{*mv.itrefr, rd, *mv.itrfar, *mv.simrw};
  std::vector<float> x(s.cumcol.begin(), s.cumcol.begin() + n);
  lu_residual::lnrsid(n, a.lhs, false, "check", b[0], x, rw, 0, s.sumratio, s.maxratio, st);
  return s;
}

TEST_F(ResidualSolveTest, RandomSystemsAgreeWithDenseSolveWithinTheirConditionBound) {
  struct tc {
    std::int32_t n;
    double dens;
    std::int32_t nblk, ndup;
    std::int32_t cap;  // store capacity during intake (below the count: overflow)
  };
  const tc cases[] = {
      {1, 1.0, 1, 0, 5}, {6, 0.6, 1, 0, 4}, {40, 0.1, 4, 0, 30}, {120, 0.05, 12, 0, 50}, {250, 0.02, 1, 0, 2000},
      {300, 0.01, 60, 0, 100}, {200, 0.3, 2, 0, 1000},
  };
  std::uint32_t seed = 70;
  for (const auto& c : cases) {
    for (const int way : {0, 1, 2, 3}) {
      // Classic or own analysis, each on the system and on its transpose.
      const bool trans = way % 2 == 1, own = way >= 2;
      const auto t = lu_test::random_system(c.n, c.dens, c.nblk, c.ndup, 0, ++seed);
      std::vector<std::vector<float>> b(3, std::vector<float>(c.n));
      std::mt19937 rng(seed);
      std::uniform_real_distribution<float> u(-1.0f, 1.0f);
      for (auto& col : b)
        for (auto& v : col) v = u(rng);
      const std::string what = "n=" + std::to_string(c.n) + (trans ? " transposed" : "") + (own ? " own" : "");
      const solved s = solve_all(t, trans, c.cap, b, st_, own);
      const std::vector<double> inv = inverse(t);
      for (std::size_t k = 0; k < 3; ++k) {
        const std::vector<float> x(s.cumcol.begin() + k * c.n, s.cumcol.begin() + (k + 1) * c.n);
        std::vector<double> ref(c.n, 0.0);  // x = A^-1 b
        for (std::int32_t j = 0; j < c.n; ++j)
          for (std::int32_t i = 0; i < c.n; ++i) ref[i] += inv[i + static_cast<std::size_t>(j) * c.n] * b[k][j];
        const auto rat = ratios(t, b[k], x);
        const double omega = *std::max_element(rat.begin(), rat.end());
        // Refinement with double-precision residuals leaves a componentwise
        // backward error of the order of single precision ...
        EXPECT_LT(omega, 8.0 * std::ldexp(1.0, -24) * 4) << what << " column " << k;
        // ... and the forward error within condition number x backward error.
        const double cond = skeel(t, inv, ref, b[k]);
        EXPECT_LE(lu_test::rel_err(x, ref), 2.0 * cond * std::max(omega, std::ldexp(1.0, -24)) + 1e-12)
            << what << " column " << k << " cond " << cond;
        if (k == 0) {
          double sum = 0.0, mx = 0.0;
          for (double v : rat) {
            sum += v;
            mx = std::max(mx, v);
          }
          // The layer's ratios are those of the recomputation (the sums of
          // absolute terms are single precision there).
          EXPECT_NEAR(s.maxratio, mx, 1e-6 * mx + 1e-30) << what;
          EXPECT_NEAR(s.sumratio, sum, 1e-6 * sum + 1e-30) << what;
        }
      }
      // Subtotals first, then the cumulative solution.
      const auto p1 = s.out.find("Subtotal number 1"), p2 = s.out.find("Subtotal number 2"),
                 pc = s.out.find("Cumulative solution");
      if (p1 != std::string::npos && pc != std::string::npos) {
        EXPECT_LT(p1, pc) << s.out;
      }
      (void)p2;
    }
  }
  // The analysis of the classic path takes no duplicate entries: the run
  // stops with the position of the first.
  reset_run_state();
  const auto t = lu_test::random_system(30, 0.1, 3, 2, 0, 99);
  feed(t, false, 20, st_);
  classic_lu lu;
  const auto r = test_support::run_captured([&] { lu.factorise(30, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Duplicate entry in position"), std::string::npos) << r.out;
}

// The test for a lost rank reads the matrix through abs_terms and solves
// with solve_apart, on a thread beside the step's own solves: abs_terms
// gives the residual check's sums of absolute terms bit for bit, in every
// place the matrix lives, and solve_apart the solution of solve_once from
// the same factors, to the rounding of its dense part's own loops.
TEST_F(ResidualSolveTest, TheRankTestsProductsAndSolvesAreTheStepsOwn) {
  const std::int32_t n = 150;
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (std::int32_t j = 0; j < n; ++j) x[j] = j % 7 == 0 ? 0.0f : u(rng) * (j % 3 == 0 ? 1e3f : 1.0f);
  const auto lhsabv_of = [&](lu_residual::lhs_source src) {
    std::vector<float> zero(n, 0.0f), resid(n), abv(n), mx(n);
    std::vector<double> val(n);
    double sum = 0.0, mxr = 0.0;
    lu_residual::lnrsid(n, src, false, "", zero, x, {resid, val, abv, mx}, 0, sum, mxr, st_);
    return abv;
  };
  for (const int way : {0, 1, 2, 3}) {
    const bool trans = way % 2 == 1, own = way >= 2;
    const std::string what = std::string(trans ? "transposed" : "plain") + (own ? ", own analysis" : "");
    reset_run_state();
    // Dense enough for the factors to end in a full part.
    const auto t = lu_test::random_system(n, 0.25, 1, 0, 0, 900 + way);
    feed(t, trans, 100000, st_);
    classic_lu lu;
    lu.own = own;
    lu.factorise(n, st_);
    const lu_residual::lhs_source src = lu.lhs(trans);
    std::vector<float> sums(n, -1.0f);
    lu_residual::abs_terms_work work;
    ASSERT_TRUE(lu_residual::abs_terms(n, src, x, sums, work)) << what;
    EXPECT_EQ(sums, lhsabv_of(src)) << what;
    // Again with the work arrays of the first.
    std::reverse(x.begin(), x.end());
    ASSERT_TRUE(lu_residual::abs_terms(n, src, x, sums, work)) << what;
    EXPECT_EQ(sums, lhsabv_of(src)) << what;

    std::vector<float> b(n), once(n), apart(n, 0.0f), w(4 * static_cast<std::size_t>(n));
    for (auto& v : b) v = u(rng);
    lu_refine::solve_once(n, lu.factors(trans), b, once, w, st_);
    std::array<std::int32_t, 12> info{};
    std::vector<float> w2(2 * static_cast<std::size_t>(n), 0.0f);
    lu_refine::solve_apart(n, lu.factors(trans), b, apart, w2, info);
    EXPECT_EQ(info[0], 0) << what;
    const std::vector<double> exact = lu_test::dense_solve(t, b, false);
    double big = 0.0;
    for (const double v : exact) big = std::max(big, std::fabs(v));
    for (std::int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(apart[i], once[i], 1e-4 * big) << what << " at " << i;
      EXPECT_NEAR(apart[i], exact[i], 1e-3 * big) << what << " at " << i;
    }
  }
  // Triplets from a later place of the store (lhsst), as the copy beside
  // MA28's factors is read; the work file is not read at all.
  std::vector<float> coef = {9.0f, 9.0f, 2.0f, -3.0f, 0.5f, 4.0f};
  std::vector<std::int32_t> row = {2, 1, 2, 1}, col = {7, 7, 1, 2, 1, 3};
  lu_residual::lhs_source trip;
  trip.coefor = coef;
  trip.color = col;
  trip.rowor = row;
  trip.lhsst = 3;
  trip.lhsnz = 4;
  x = {2.0f, -1.0f, 8.0f};
  std::vector<float> three(3, -1.0f);
  lu_residual::abs_terms_work work;
  ASSERT_TRUE(lu_residual::abs_terms(3, trip, x, three, work));
  EXPECT_EQ(three, (std::vector<float>{3.0f + 32.0f, 4.0f + 1.0f, 0.0f}));
  std::vector<float> zero(3, 0.0f), resid(3), abv(3), mx(3);
  std::vector<double> val(3);
  double sum = 0.0, mxr = 0.0;
  lu_residual::lnrsid(3, trip, false, "", zero, x, {resid, val, abv, mx}, 0, sum, mxr, st_);
  EXPECT_EQ(three, abv);
  trip.uwflhs = true;
  EXPECT_FALSE(lu_residual::abs_terms(3, trip, x, three, work));

  // A failed solve apart is said as solve_once says it.
  reset_run_state();
  const auto t = lu_test::random_system(5, 0.6, 1, 0, 0, 5);
  feed(t, false, 1000, st_);
  classic_lu lu;
  lu.factorise(5, st_);
  std::vector<float> b(5, 1.0f), xs(5), w(20);
  std::string once_st(70, ' '), apart_st(70, ' ');
  const auto once = test_support::run_captured([&] { lu_refine::solve_once(0, lu.factors(false), b, xs, w, once_st); });
  std::array<std::int32_t, 12> info{};
  lu_refine::solve_apart(0, lu.factors(false), b, xs, w, info);
  EXPECT_NE(info[0], 0);
  const auto apart = test_support::run_captured([&] { lu_refine::solve_failed(info, apart_st); });
  EXPECT_FALSE(once.out.empty());
  EXPECT_EQ(apart.out, once.out);
  EXPECT_EQ(apart_st, once_st);
}

TEST_F(ResidualSolveTest, ResultsDoNotDependOnTheNumberOfThreads) {
  // Large enough for the residual check to share its loop out: a banded
  // matrix with a dominant diagonal, so that the factors stay small.
  const std::int32_t n = 6000;
  lu_test::triples t;
  t.m = t.n = n;
  std::mt19937 gen(4242);
  std::uniform_int_distribution<std::int32_t> off(-8, 8);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  for (std::int32_t j = 1; j <= n; ++j) {
    std::vector<std::int32_t> rows = {j};
    for (int q = 0; q < 4; ++q) {
      const std::int32_t r = std::clamp(j + off(gen), 1, n);
      if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    }
    for (std::int32_t r : rows) t.add(r, j, r == j ? 6.0f + val(gen) : val(gen));
  }
  std::vector<std::vector<float>> b(3, std::vector<float>(n));
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (auto& col : b)
    for (auto& v : col) v = u(rng);
  const int saved = omp_get_max_threads();
  for (const int way : {0, 1, 2, 3}) {
    const bool trans = way % 2 == 1, own = way >= 2;
    omp_set_num_threads(1);
    const solved one = solve_all(t, trans, 20000, b, st_, own);
    omp_set_num_threads(8);
    const solved eight = solve_all(t, trans, 20000, b, st_, own);
    EXPECT_EQ(one.cumcol, eight.cumcol) << trans << own;
    EXPECT_EQ(one.sumratio, eight.sumratio) << trans << own;
  }
  omp_set_num_threads(saved);
}

// One equation per row: coefficient 1 of variable i, solution x, right-hand
// side b; with debug option 226 the class of each ratio is printed.
struct eq_case {
  const char* name;
  float b, x;
  int cls;  // 0 none
  bool warned;
};

TEST_F(ResidualSolveTest, EquationWarningsByClass) {
  const eq_case cases[] = {
      {"entry 1 is class 1", 0.53125f, 0.46875f, 1, true},     // ratio 1/16: warns in class 1 only
      {"residual exactly entry/50", 25.5f, 24.5f, 1, true},    // entry 50, residual 1
      {"below entry/50", 25.25f, 24.75f, 1, false},            // residual 0.5
      {"entry 0.01 is class 2", 0.01f, 0.0f, 2, true},
      {"residual exactly entry/10", 0.34375f, 0.28125f, 2, true},  // entry 0.625, residual 0.0625
      {"class 3", 0.005f, 0.0f, 3, true},
      {"entry 5e-6: no class", 5e-6f, 0.0f, 0, false},
      {"zero rhs, small solution: skipped", 0.0f, 1e-6f, 0, false},
  };
  for (const auto& c : cases) {
    reset_run_state();
    qgdebg::set(qgdebg::residual_classes, 1);
    std::vector<float> coef = {1.0f}, rhs = {c.b}, x = {c.x}, resid(1), abv(1), mx(1);
    std::vector<std::int32_t> col = {1}, row = {1};
    std::vector<double> val(1);
    lu_residual::lhs_source src;
    src.coefor = coef;
    src.color = col;
    src.rowor = row;
    src.lhsnz = 1;
    double sum = 0.0, mxr = 0.0;
    const auto r = test_support::run_captured([&] {
      lu_residual::lnrsid(1, src, true, "Cumulative solution", rhs, x, {resid, val, abv, mx}, 0, sum, mxr, st_);
    });
    ASSERT_FALSE(r.stopped) << c.name;
    EXPECT_EQ(r.out.find("is not satisfied very accurately") != std::string::npos, c.warned) << c.name << r.out;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(r.out.find("MaxResidRat" + std::to_string(k) + "=") != std::string::npos, k == c.cls)
          << c.name << r.out;
    }
    EXPECT_EQ(lu_residual::lnwens().nwens, c.warned ? 1 : 0) << c.name;
    if (c.warned) {
      EXPECT_NE(r.out.find("Equation number 1 is not"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("(Look at Map produced by program NODRA"), std::string::npos) << r.out;
    }
  }
  // Twelve warnings: ten in full, then the note for the other two.
  reset_run_state();
  const int n = 12;
  std::vector<float> coef(n, 1.0f), rhs(n, 1.0f), x(n, 0.0f), resid(n), abv(n), mx(n);
  std::vector<std::int32_t> col(n), row(n);
  for (int i = 0; i < n; ++i) col[i] = row[i] = i + 1;
  std::vector<double> val(n);
  lu_residual::lhs_source src;
  src.coefor = coef;
  src.color = col;
  src.rowor = row;
  src.lhsnz = n;
  double sum = 0.0, mxr = 0.0;
  const auto r = test_support::run_captured([&] {
    lu_residual::lnrsid(n, src, true, "Subtotal number 3", rhs, x, {resid, val, abv, mx}, 0, sum, mxr, st_);
  });
  std::size_t count = 0;
  for (std::size_t p = r.out.find("%%WARNING. Equation"); p != std::string::npos;
       p = r.out.find("%%WARNING. Equation", p + 1))
    ++count;
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(r.out.find('\\'), std::string::npos) << r.out;
  // The warning's two parts are two lines.
  EXPECT_NE(r.out.find("is not satisfied very accurately.\n  (Sum of its terms is"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(%% Another 2 such warnings for this RHS have been suppressed.)"), std::string::npos) << r.out;
  EXPECT_EQ(lu_residual::lnwens().nwens, 12);
  EXPECT_EQ(sum, 12.0);
  EXPECT_EQ(st_.substr(0, 47), "W-One equation is not satisfied very accurately");
}

TEST_F(ResidualSolveTest, AccuracyWarningsOfTheRefinement) {
  struct tc {
    const char* name;
    char type;
    float x, candidate;
    bool debug29;
    const char* text;  // nullptr: no warning
  };
  const tc cases[] = {
      {"12.5 digits", 'c', 10.0f, 10.0f * std::pow(10.0f, 12.5f), false, " [Lose at least 10 figs.]"},
      {"4.7 digits", 'c', 10.0f, 10.0f * std::pow(10.0f, 4.7f), false, "[Lose 4 figs.]"},
      {"p below 0.1", 'p', 0.05f, 100.0f, false, nullptr},
      {"p below 0.1, option 29", 'p', 0.05f, 100.0f, true, "[Lose 3 figs.]"},
      {"2 digits only", 'c', 10.0f, 1000.0f, false, nullptr},
  };
  for (const auto& c : cases) {
    reset_run_state();
    std::string st(70, ' ');
    std::int32_t n = 1;
    mvinc5::all_sim1(n, st);
    auto& mt = mvinc1::sim();
    mvinc1::allcvc(1, st);
    mt.numcvc = 1;
    (*mt.endcmp)[0] = 1;
    (*mt.cvctp)[0] = c.type;
    (*mvinc5::vars().itrefaccwarnvalues)[0] = c.candidate;
    qgdebg::set(qgdebg::accuracy_warnings_small_values, c.debug29 ? 1 : 0);
    const std::vector<float> x = {c.x};
    const auto r = test_support::run_captured([&] { lu_refine::accuracy_warnings(1, x, "Cumulative solution", false, st); });
    ASSERT_FALSE(r.stopped) << c.name << r.out;
    // Breaks are taken or dropped: no marker reaches the output.
    EXPECT_EQ(r.out.find('\\'), std::string::npos) << c.name << r.out;
    if (c.text) {
      EXPECT_NE(r.out.find(c.text), std::string::npos) << c.name << r.out;
      EXPECT_NE(r.out.find("ITERATIVE REFINEMENT ACCURACY WARNINGS"), std::string::npos) << c.name;
      EXPECT_EQ(st.substr(0, 40), "W-Iterative refinement accuracy warnings") << c.name;
    } else {
      EXPECT_TRUE(r.out.empty()) << c.name << r.out;
    }
  }
  // Eleven warnings: ten printed, one suppressed; all with option 42.
  for (bool all : {false, true}) {
    reset_run_state();
    std::string st(70, ' ');
    std::int32_t n = 11;
    mvinc5::all_sim1(n, st);
    auto& mt = mvinc1::sim();
    mvinc1::allcvc(1, st);
    mt.numcvc = 1;
    (*mt.endcmp)[0] = 11;
    (*mt.cvctp)[0] = 'c';
    for (int i = 0; i < 11; ++i) (*mvinc5::vars().itrefaccwarnvalues)[i] = 1e6f;
    const std::vector<float> x(11, 10.0f);
    const auto r = test_support::run_captured([&] { lu_refine::accuracy_warnings(11, x, "Subtotal number 1", all, st); });
    std::size_t count = 0;
    for (std::size_t p = r.out.find(". Result:"); p != std::string::npos; p = r.out.find(". Result:", p + 1)) ++count;
    EXPECT_EQ(count, all ? 11u : 10u);
    EXPECT_EQ(r.out.find("(%% Another 1 iterative refinement") != std::string::npos, !all) << r.out;
    EXPECT_EQ(termination::warning_count_of("accuracy"), all ? 11 : 10);
  }
  // A component count that does not match the system's order.
  reset_run_state();
  std::string st(70, ' ');
  std::int32_t n = 2;
  mvinc5::all_sim1(n, st);
  const std::vector<float> x(2, 1.0f);
  const auto r = test_support::run_captured([&] { lu_refine::accuracy_warnings(2, x, "Cumulative solution", false, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(st.substr(0, 22), "E-numTested/N mismatch");
}

TEST_F(ResidualSolveTest, PackageStatusesExplained) {
  struct tc {
    const char* name;
    std::string which;
    std::int32_t iflag;
    std::vector<std::int32_t> info;
    std::string calctp;
    bool stops;
    const char* text;     // status text
    const char* line;     // a line printed
  };
  const std::vector<std::int32_t> zero(12, 0);
  auto with = [](std::int32_t i1, std::int32_t pos, std::int32_t v) {
    std::vector<std::int32_t> info(12, 0);
    info[0] = i1;
    info[static_cast<std::size_t>(pos - 1)] = v;
    return info;
  };
  const tc cases[] = {
      {"ma48a structural", "ma48a", 0, with(-4, 10, 7), "1", true, "E-LHS structurally singular", "(Structural rank is 7.)"},
      {"ma48b singular", "ma48b", 0, with(2, 5, 9), "1", true, "E-LHS numerically singular", "(Numerical rank seems to be 9.)"},
      {"ma48a warning 4", "ma48a", 0, with(4, 1, 4), "1", false, nullptr, "  [After call to ma48a, INFO(1) = 4.]"},
      {"ma48b 4", "ma48b", 0, with(4, 1, 4), "1", true, "E--Problem detected in MA48A/MA48B", nullptr},
      {"ma48b storage, multi-step", "ma48b", 0, with(-3, 4, 5000), "m", true, "E-Must increase MMNZ1",
       "  (Increasing to this value will ensure completion of the LU decomposition"},
      {"ma48a storage", "ma48a", 0, with(-3, 3, 6000), "1", true, "E-Must increase MMNZ1 and/or MMNZ",
       "  However the value 6000 may not be large enough to ensure completion of"},
      {"ma48c not converged", "ma48c", 0, with(-8, 1, -8), "?", false, "W-Iterative refinement in MA48C did not converge",
       "Iterative refinement in MA48C has not converged."},
      {"ma28a -4 sizes fine", "ma28a", -4, zero, "1", true, "E-Must increase MMNZ1 and/or MMNZ",
       "You should edit this QORVA-generated program"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    std::string st(70, ' ');
    const auto r = test_support::run_captured([&] {
      lu_failures::lniflg("qg", c.which, c.iflag, c.info, c.calctp, 100, "MMNZ1", 100, "MMNZ", 50, 50, st);
    });
    EXPECT_EQ(r.stopped, c.stops) << c.name << r.out;
    // Every break of the messages is a line of its own, never a marker.
    EXPECT_EQ(r.out.find('\\'), std::string::npos) << c.name << r.out;
    if (c.text) {
      EXPECT_EQ(st.substr(0, std::string(c.text).size()), c.text) << c.name;
    }
    if (c.line) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << r.out;
    }
    if (c.which == "ma48b" && c.calctp == "1") {
      EXPECT_EQ(r.out.find("multi-step"), std::string::npos) << c.name;
    }
  }
  EXPECT_FALSE(lu_failures::qgsin1().lhsing);
}

TEST_F(ResidualSolveTest, ColumnPositionsAndLoopLimits) {
  std::string st(70, ' ');
  struct tc {
    std::int32_t n;
    std::vector<std::int32_t> i, m;
    std::int32_t want;
  };
  const tc cases[] = {
      {2, {3, 2}, {5, 7}, 8},
      {0, {}, {}, 1},
      {1, {4}, {9}, 4},
      {3, {2, 3, 4}, {5, 6, 99}, 2 + 5 * ((3 - 1) + 6 * (4 - 1))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lu_submatrix::qbdfor(c.n, c.i, c.m, st), c.want) << c.n;
  }
  // Ten indices: a dense oracle by walking the array in column-major order.
  std::vector<std::int32_t> m = {2, 3, 1, 2, 2, 1, 3, 2, 1, 2}, i(10, 1);
  std::int32_t pos = 0;
  bool done = false;
  while (!done) {
    ++pos;
    ASSERT_EQ(lu_submatrix::qbdfor(10, i, m, st), pos);
    std::size_t k = 0;
    while (k < 10 && ++i[k] > m[k]) i[k++] = 1;
    done = k == 10;
  }
  auto r = test_support::run_captured([&] { lu_submatrix::qbdfor(11, std::vector<std::int32_t>(11, 1), m, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Not implemented for N = 11."), std::string::npos);
  for (auto [neq, nx] : {std::pair{5, 1}, std::pair{1, 5}}) {
    std::string s2(70, ' ');
    r = test_support::run_captured([&] { lu_submatrix::check_loop_counts(neq, nx, neq + nx, s2); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(s2.substr(0, 41), "E-More than 4 equation or 4 extra indices");
  }
  std::string s3(70, ' ');
  lu_submatrix::check_loop_counts(4, 4, 8, s3);
  EXPECT_EQ(s3, std::string(70, ' '));
}

TEST_F(ResidualSolveTest, ModelIndicesComeBackFromTheKeepArray) {
  for (bool trans : {false, true}) {
    reset_run_state();
    const auto t = lu_test::random_system(80, 0.05, 8, 0, 0, trans ? 31 : 32);
    feed(t, false, 40, st_);
    classic_lu lu;
    lu.factorise(80, st_);
    auto& g = qgmnz::vars();
    const std::int32_t ne = g.eqnz;
    lu_lhs::qgolhs(ne, 80, g.eqrow, g.eqcol, lu.keep, st_);
    // The same entries as the system, in the analysis's order.
    std::multiset<std::tuple<std::int32_t, std::int32_t, float>> want, got;
    for (std::int32_t k = 0; k < t.ne(); ++k) want.insert({t.irn[k], t.jcn[k], t.a[k]});
    for (std::int32_t k = 0; k < ne; ++k) got.insert({g.eqrow[k], g.eqcol[k], g.eqcoef[k]});
    EXPECT_EQ(got, want);
  }
  // A position that no column of the keep array covers.
  std::vector<std::int32_t> keep = {1, 2, 1, 2, 0, 0, 0, 0, 1, 2, 2, 3, 3, 3};
  std::vector<std::int32_t> row = {1, 2, 0, 0}, col(4, 0);
  const auto r = test_support::run_captured([&] { lu_lhs::qgolhs(2, 2, row, col, keep, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find(" (EQCOL(2) is not positive.)"), std::string::npos) << r.out;
}

TEST_F(ResidualSolveTest, SparseMatricesComparedEntryByEntry) {
  // 2 x 2: column 1 rows 1, 2; column 2 row 2.
  const std::vector<float> c1 = {1.0f, 2.0f, 3.0f};
  const std::vector<std::int32_t> r1 = {1, 2, 2}, p1 = {1, 3};
  struct tc {
    const char* name;
    std::int32_t nz1;
    std::vector<float> coef1;
    std::vector<std::int32_t> row1, colpt1;
    std::int32_t nz2;
    std::vector<float> coef2;
    std::vector<std::int32_t> row2, colpt2;
    std::size_t reports;  // 0: equal
  };
  const tc cases[] = {
      {"equal", 3, c1, r1, p1, 3, c1, r1, p1, 0},
      {"explicit zero", 4, {1.0f, 0.0f, 2.0f, 3.0f}, {1, 1, 2, 2}, {1, 4}, 3, c1, r1, p1, 0},
      {"one value differs", 3, c1, r1, p1, 3, {1.0f, 2.5f, 3.0f}, r1, p1, 2},
      // The different value is reported, the equal second entry spares the
      // "not in matrix 2" report.
      {"second entry of the row equal", 4, {1.0f, 2.0f, 0.0f, 3.0f}, {1, 2, 1, 2}, {1, 3}, 4,
       {1.0f, 2.5f, 2.0f, 3.0f}, {1, 2, 2, 2}, {1, 4}, 1},
  };
  for (const auto& c : cases) {
    std::string st(70, ' ');
    const auto r = test_support::run_captured([&] {
      lu_lhs::qgcsp(2, c.nz1, c.coef1, c.row1, c.colpt1, c.nz2, c.coef2, c.row2, c.colpt2, st);
    });
    EXPECT_EQ(r.stopped, c.reports > 0) << c.name << r.out;
    std::size_t n = 0;
    for (std::size_t p = r.out.find("Entry number"); p != std::string::npos; p = r.out.find("Entry number", p + 1)) ++n;
    EXPECT_EQ(n, c.reports) << c.name << r.out;
  }
  std::string st(70, ' ');
  const auto r = test_support::run_captured([&] { lu_lhs::qgcsp(2, 3, c1, r1, p1, 4, c1, r1, p1, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(st.substr(0, 12), "E-NZ problem");
}

// One right-hand side solved and refined as the refinement's steps describe
// it, written apart from the layer: MA48C on a copy of the right-hand side,
// every candidate's residuals formed afresh by the residual check, the
// improvement test on the ratios (or the absolute residuals), the accepted
// candidate kept; then the closing check with warnings, formed afresh too.
struct reference_column {
  std::vector<float> x;
  std::int32_t noiter = 0;
  float errmax = 0.0f;
  bool exact_first = false;  // the first solution left no residual
};
// solve(b, x) solves with the factors; lhs is where the checks find the
// left-hand side; maxit the limit on the corrections.
using solve_with_factors = std::function<void(const std::vector<float>&, std::vector<float>&)>;
reference_column reference_refined_with(std::int32_t n, const solve_with_factors& solve, lu_residual::lhs_source lhs,
                                        std::int32_t maxit, const std::vector<float>& b, std::string& st) {
  const auto un = static_cast<std::size_t>(n);
  auto& mv = mvinc5::vars();
  std::vector<float> r(un), y(un), w(4 * un + 10), abv(un);
  std::vector<double> rd(un);
  const lu_residual::residual_work rw{r, rd, abv, w};
  reference_column c;
  c.x.assign(un, 0.0f);
  solve(b, c.x);
  const bool by_abs = qgdebg::is_on(qgdebg::refinement_by_absolute_residual);
  const bool all = qgdebg::is_on(qgdebg::refinement_all_iterations);
  y = c.x;
  for (std::size_t i = 0; i < un; ++i) (*mv.itrefaccwarnvalues)[i] = std::fabs(c.x[i]);
  double s0 = 0.0, m0 = 0.0, rs0 = 0.0, rm0 = 0.0;
  std::int32_t nbad = 0;
  for (std::int32_t pass = 1; pass <= maxit + 1; ++pass) {
    double sr = 0.0, mr = 0.0;
    lu_residual::lnrsid(n, lhs, false, "ref", b, y, rw, 0, sr, mr, st);
    double sa = 0.0, ma = 0.0;
    for (float v : r) {
      sa += std::fabs(static_cast<double>(v));
      ma = std::max(ma, std::fabs(static_cast<double>(v)));
    }
    if (pass == 1) {
      if (ma == 0.0) {
        c.exact_first = true;
        break;
      }
    } else {
      const double s = by_abs ? sa : sr, sp = by_abs ? rs0 : s0, m = by_abs ? ma : mr, mp = by_abs ? rm0 : m0;
      if (!((s < sp && m == mp) || (s == sp && m < mp))) nbad += (s >= sp ? 1 : 0) + (m >= mp ? 1 : 0);
      if (!all && nbad > 1) break;
      ++c.noiter;
      c.x = y;
      if (c.noiter == maxit || ma == 0.0) {
        s0 = sr;
        m0 = mr;
        break;
      }
    }
    s0 = sr;
    m0 = mr;
    std::vector<float> d(un);
    solve(r, d);
    c.errmax = 0.0f;
    for (std::size_t i = 0; i < un; ++i) {
      c.errmax = std::max(c.errmax, std::fabs(d[i]));
      y[i] += d[i];
      (*mv.itrefaccwarnvalues)[i] = std::max((*mv.itrefaccwarnvalues)[i], std::fabs(y[i]));
    }
    rs0 = sa;
    rm0 = ma;
  }
  lu_refine::accuracy_warnings(n, c.x, "ref", false, st);
  double sr = 0.0, mr = 0.0;
  lu_residual::lnrsid(n, lhs, true, "ref", b, c.x, rw, 0, sr, mr, st);
  return c;
}

// With MA48's factors: MA48C (one solve, no error estimates) on a copy of
// the right-hand side; the checks on MA48's copy of the matrix.
reference_column reference_refined(classic_lu& lu, bool trans, const std::vector<float>& b, std::string& st) {
  const std::int32_t n = lu.n;
  auto f = lu.factors(trans);
  std::vector<float> w(4 * static_cast<std::size_t>(n) + 10), copy;
  auto solve = [&](const std::vector<float>& rhs, std::vector<float>& out) {
    copy = rhs;
    ma48c(n, n, trans, 2, f.mmnz48, f.a, f.irn, f.keep, f.cntl, f.icntl, copy.data(), out.data(), nullptr, w.data(),
          f.iww, f.info);
    EXPECT_EQ(f.info[0], 0);
  };
  return reference_refined_with(n, solve, lu.lhs(trans), f.icntl[8], b, st);
}

// A system of the bit-for-bit solve tests and three right-hand sides:
// kind 0 a diagonal of powers of two with right-hand sides it divides
// exactly, 1 random (of the given number of diagonal blocks; one block per
// unknown makes it triangular), 2 the second difference matrix (condition
// about 4 n^2 / pi^2).
std::pair<lu_test::triples, std::vector<std::vector<float>>> case_system(int kind, std::int32_t n,
                                                                          std::int32_t blocks, std::uint32_t seed) {
  lu_test::triples t;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  if (kind == 0) {
    t.m = t.n = n;
    for (std::int32_t j = 1; j <= n; ++j) t.add(j, j, std::ldexp(1.0f, j % 7 - 3));
  } else if (kind == 2) {
    t.m = t.n = n;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (j > 1) t.add(j - 1, j, -1.0f);
      t.add(j, j, 2.0f);
      if (j < n) t.add(j + 1, j, -1.0f);
    }
  } else {
    t = lu_test::random_system(n, blocks == n ? 0.01 : blocks > 2 ? 0.3 : 0.08, blocks, 0, 0, seed);
  }
  std::vector<std::vector<float>> b(3, std::vector<float>(n));
  for (auto& col : b)
    for (auto& v : col) v = kind == 0 ? static_cast<float>(static_cast<int>(8.0f * u(rng))) : u(rng);
  return {std::move(t), std::move(b)};
}

TEST_F(ResidualSolveTest, StepSolveMatchesTheRefinementWrittenApartBitForBit) {
  // Systems whose first solution needs no correction (a diagonal of powers
  // of two with right-hand sides it divides exactly), ones that take a few
  // corrections (random) and an ill-conditioned one (a second difference
  // matrix of condition about 6.5e4);
  // under the default rule, the rule by absolute residuals and the one that
  // runs every correction; on the system and on its transpose.
  // Also systems of many diagonal blocks coupled above them (blocks of a
  // few unknowns, and blocks of one, which the block form gathers into
  // triangular blocks, as a trade model's left-hand side has them); each
  // factorised after the classic analysis and after the own one.
  struct tc {
    const char* name;
    std::int32_t n;
    int kind;  // 0 diagonal (exact), 1 random, 2 ill-conditioned
    std::int32_t blocks = 2;
  };
  const tc cases[] = {{"diagonal", 40, 0},        {"random", 60, 1},           {"random", 200, 1},
                      {"ill-conditioned", 400, 2}, {"small blocks", 300, 1, 60}, {"triangular", 500, 1, 500}};
  const qgdebg::option rules[] = {qgdebg::refinement_by_absolute_residual, qgdebg::refinement_all_iterations};
  std::uint32_t seed = 900;
  for (const auto& c : cases) {
    auto [t, b] = case_system(c.kind, c.n, c.blocks, ++seed);
    for (int rule = -1; rule < 2; ++rule) {
      for (const auto& [trans, own] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        const std::string what = std::string(c.name) + " n=" + std::to_string(c.n) + " rule " +
                                 std::to_string(rule) + (trans ? " transposed" : "") + (own ? " own analysis" : "");
        // The closing checks print their largest ratio of each class with
        // its equation: the fingerprint of the sums of terms they used.
        auto set_rule = [&] {
          qgdebg::set(qgdebg::residual_classes);
          if (rule >= 0) qgdebg::set(rules[rule]);
        };
        auto class_lines = [](const std::string& out) {
          std::vector<std::string> v;
          std::size_t p = 0;
          while ((p = out.find("MaxResidRat", p)) != std::string::npos) {
            const std::size_t e = out.find('\n', p);
            v.push_back(out.substr(p, e == std::string::npos ? std::string::npos : e - p));
            p = e == std::string::npos ? out.size() : e;
          }
          return v;
        };
        std::string ref_out;
        // The layer's solve of the three columns.
        std::string st1(70, ' ');
        const solved s = solve_all(t, trans, 4 * t.ne() + 10, b, st1, own, set_rule);
        const std::int32_t layer_warnings = lu_residual::lnwens().nwens;
        // The corrections of the last column solved (the cumulative solution).
        const std::int32_t layer_noiter = ma28_data::vars().ma28h.noiter;
        const float layer_errmax = ma28_data::vars().ma28h.errmax;
        // The same factorisation again, each column refined apart.
        reset_run_state();
        set_rule();
        std::string st2(70, ' ');
        feed(t, trans, 4 * t.ne() + 10, st2);
        classic_lu lu;
        lu.own = own;
        lu.factorise(c.n, st2);
        if (c.blocks > 2) {
          // The block form: of a triangular matrix, triangular blocks only;
          // of blocks of a few unknowns, many blocks with factors of their
          // own and triangular ones between them.
          const std::size_t n6 = 6 * static_cast<std::size_t>(c.n);
          const std::int32_t nb = lu.keep[n6 + 4];
          std::int32_t triangular = 0;
          for (std::int32_t jb = 1; jb <= nb; ++jb) triangular += lu.keep[n6 + 3 * static_cast<std::size_t>(jb)] < 0 ? 1 : 0;
          if (c.blocks == c.n) {
            EXPECT_EQ(triangular, nb) << what;
          } else {
            EXPECT_GT(nb - triangular, 10) << what;
            EXPECT_GT(triangular, 0) << what;
          }
        }
        std::int32_t nn = c.n;
        mvinc5::all_sim1(nn, st2);
        std::int32_t ns = 4 * c.n + 10;
        mvinc5::allsrw(ns, st2);
        auto& mt = mvinc1::sim();
        mvinc1::allcvc(1, st2);
        mt.numcvc = 1;
        (*mt.endcmp)[0] = c.n;
        (*mt.cvctp)[0] = 'c';
        std::int32_t corrected = 0, exact = 0;
        for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
          reference_column ref;
          ref_out += test_support::run_captured([&] { ref = reference_refined(lu, trans, b[k], st2); }).out;
          const std::vector<float> x(s.cumcol.begin() + k * c.n, s.cumcol.begin() + (k + 1) * c.n);
          ASSERT_EQ(x.size(), ref.x.size());
          for (std::int32_t i = 0; i < c.n; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(x[i]), std::bit_cast<std::uint32_t>(ref.x[i]))
                << what << " column " << k << " component " << i;
          corrected += ref.noiter > 0 ? 1 : 0;
          exact += ref.exact_first ? 1 : 0;
          if (k == 0) {
            EXPECT_EQ(layer_noiter, ref.noiter) << what;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(layer_errmax), std::bit_cast<std::uint32_t>(ref.errmax)) << what;
          }
        }
        // Both sides warned about the same equations, as often, and their
        // closing checks found the same ratios.
        EXPECT_EQ(lu_residual::lnwens().nwens, layer_warnings) << what;
        const auto layer_lines = class_lines(s.out), ref_lines = class_lines(ref_out);
        EXPECT_FALSE(layer_lines.empty()) << what << s.out;
        EXPECT_EQ(layer_lines, ref_lines) << what;
        // The cases are what they are meant to be.
        if (c.kind == 0) {
          EXPECT_EQ(exact, 3) << what;
        } else {
          EXPECT_EQ(exact, 0) << what;
          EXPECT_GT(corrected, 0) << what;
        }
        reset_run_state();
      }
    }
  }
}

TEST_F(ResidualSolveTest, StepSolveOnMa28FactorsMatchesTheRefinementWrittenApartBitForBit) {
  // The classic path with MA28: the factors of MA28A, the checks on the
  // left-hand side's own entries in memory; the three columns of a step
  // solved by the layer, then each refined apart with MA28C on a copy, under
  // the three improvement rules. The systems: exact, random, of small
  // blocks, and ill-conditioned.
  struct tc {
    const char* name;
    std::int32_t n;
    int kind;  // 0 diagonal (exact), 1 random, 2 ill-conditioned
    std::int32_t blocks = 2;
  };
  const tc cases[] = {{"diagonal", 40, 0}, {"random", 120, 1}, {"small blocks", 300, 1, 60}, {"ill-conditioned", 400, 2}};
  const qgdebg::option rules[] = {qgdebg::refinement_by_absolute_residual, qgdebg::refinement_all_iterations};
  std::uint32_t seed = 1900;
  for (const auto& c : cases) {
    auto [t, b] = case_system(c.kind, c.n, c.blocks, ++seed);
    for (int rule = -1; rule < 2; ++rule) {
      const std::string what = std::string(c.name) + " n=" + std::to_string(c.n) + " rule " + std::to_string(rule);
      reset_run_state();
      qgdebg::set(qgdebg::residual_classes);
      if (rule >= 0) qgdebg::set(rules[rule]);
      const std::int32_t n = c.n, nz = t.ne();
      const std::int32_t licn = 8 * nz + 4 * n + 100, lirn = 4 * nz + 4 * n + 100;
      std::vector<float> fa(static_cast<std::size_t>(licn));
      std::vector<std::int32_t> ficn(static_cast<std::size_t>(licn)), firn(static_cast<std::size_t>(lirn));
      std::copy(t.a.begin(), t.a.end(), fa.begin());
      std::copy(t.irn.begin(), t.irn.end(), firn.begin());
      std::copy(t.jcn.begin(), t.jcn.end(), ficn.begin());
      std::vector<std::int32_t> ikeep(5 * static_cast<std::size_t>(n)), iw(8 * static_cast<std::size_t>(n));
      std::vector<float> w28(static_cast<std::size_t>(n));
      std::int32_t iflag = 0;
      std::string st(70, ' ');
      ma28ax(n, nz, fa, licn, firn, lirn, ficn, 0.1f, ikeep, iw, w28, iflag, st);
      ASSERT_GE(iflag, 0) << what;
      // The left-hand side's own entries, where the checks read them.
      std::vector<float> coef(t.a);
      lu_residual::lhs_source lhs;
      lhs.lhsst = 1;
      lhs.lhsnz = nz;
      lhs.coefor = coef;
      lhs.color = t.jcn;
      lhs.rowor = t.irn;
      lu_refine::factors f;
      f.use48 = false;
      f.a = fa.data();
      f.icn = ficn.data();
      f.keep = ikeep.data();
      f.licn = licn;
      f.dima = licn;
      std::int32_t nn = n;
      mvinc5::all_sim1(nn, st);
      std::int32_t ns = 4 * n + 10;
      mvinc5::allsrw(ns, st);
      auto& mt = mvinc1::sim();
      mvinc1::allcvc(1, st);
      mt.numcvc = 1;
      (*mt.endcmp)[0] = n;
      (*mt.cvctp)[0] = 'c';
      auto& mv = mvinc5::vars();
      std::vector<std::vector<float>> negated(3, std::vector<float>(static_cast<std::size_t>(n)));
      for (std::size_t k = 0; k < 3; ++k)
        for (std::int32_t i = 0; i < n; ++i) negated[k][i] = -b[k][i];
      lu_test::solve_tables tables(n, negated);
      const std::vector<float>& cumcol = tables.cumcol();
      lu_solve::qgs1c_args a{.step = tables.step};
      a.f = f;
      a.lhs = lhs;
      std::vector<double> rd(static_cast<std::size_t>(n));
      a.wk = {*mv.itrefr, *mv.simrw, *mv.itrefy, rd, *mv.itrfar};
      const auto layer = test_support::run_captured([&] { lu_solve::qgs1c(a, st); });
      ASSERT_FALSE(layer.stopped) << what << layer.out;
      const std::int32_t layer_warnings = lu_residual::lnwens().nwens;
      // The corrections of the last column solved (the cumulative solution).
      const std::int32_t layer_noiter = ma28_data::vars().ma28h.noiter;
      const float layer_errmax = ma28_data::vars().ma28h.errmax;
      // The run-wide largest ratios start again for the refinement apart.
      auto& qb = qgbas1::vars();
      qb.maxresidrat1wholesim = qb.maxresidrat2wholesim = qb.maxresidrat3wholesim = 0.0f;
      std::vector<float> w(static_cast<std::size_t>(n));
      auto solve = [&](const std::vector<float>& rhs, std::vector<float>& out) {
        out = rhs;
        EXPECT_TRUE(ma28c(n, fa, licn, ficn, ikeep, out, w, 1)) << what;
      };
      std::string ref_out;
      std::int32_t corrected = 0, exact = 0;
      for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
        reference_column ref;
        ref_out += test_support::run_captured([&] {
                     ref = reference_refined_with(n, solve, lhs, ma28_data::vars().ma28h.maxit, b[k], st);
                   }).out;
        for (std::int32_t i = 0; i < n; ++i)
          ASSERT_EQ(std::bit_cast<std::uint32_t>(cumcol[k * n + i]), std::bit_cast<std::uint32_t>(ref.x[i]))
              << what << " column " << k << " component " << i;
        corrected += ref.noiter > 0 ? 1 : 0;
        exact += ref.exact_first ? 1 : 0;
        if (k == 0) {
          EXPECT_EQ(layer_noiter, ref.noiter) << what;
          EXPECT_EQ(std::bit_cast<std::uint32_t>(layer_errmax), std::bit_cast<std::uint32_t>(ref.errmax)) << what;
        }
      }
      EXPECT_EQ(lu_residual::lnwens().nwens, 2 * layer_warnings) << what;
      auto class_lines = [](const std::string& out) {
        std::vector<std::string> v;
        std::size_t p = 0;
        while ((p = out.find("MaxResidRat", p)) != std::string::npos) {
          const std::size_t e = out.find('\n', p);
          v.push_back(out.substr(p, e == std::string::npos ? std::string::npos : e - p));
          p = e == std::string::npos ? out.size() : e;
        }
        return v;
      };
      EXPECT_FALSE(class_lines(layer.out).empty()) << what;
      EXPECT_EQ(class_lines(layer.out), class_lines(ref_out)) << what;
      if (c.kind == 0) {
        EXPECT_EQ(exact, 3) << what;
      } else {
        EXPECT_EQ(exact, 0) << what;
        EXPECT_GT(corrected, 0) << what;
      }
      reset_run_state();
    }
  }
}

// MA48's copy of a matrix of order n laid out as its factorisation leaves
// it (keep: the permuted rows, the permuted columns' unknowns, then the
// column pointers of the diagonal blocks' part and of the part off them;
// the entries of the first part, then of the second), built here from a
// list of terms (permuted column, part, permuted row, coefficient).
struct permuted_copy {
  std::int32_t n;
  std::vector<std::int32_t> keep, rowor;
  std::vector<float> coef;
  struct term {
    std::int32_t j, part, row;
    float c;
  };
  // Lays the terms out in the same arrays (their places may move, their
  // addresses stay): a later step's matrix in the arrays of the one before.
  void lay_out(const std::vector<term>& terms, const std::vector<std::int32_t>& rowperm,
               const std::vector<std::int32_t>& colvar) {
    keep.resize(10 * static_cast<std::size_t>(n) + 10);
    rowor.resize(terms.size() + 1);
    coef.resize(terms.size() + 1);
    std::copy(rowperm.begin(), rowperm.end(), keep.begin());
    std::copy(colvar.begin(), colvar.end(), keep.begin() + n);
    std::int32_t at = 1;
    for (std::int32_t part = 0; part < 2; ++part) {
      const std::size_t ptr = (part == 0 ? 4 : 5) * static_cast<std::size_t>(n) + part;
      for (std::int32_t j = 1; j <= n; ++j) {
        keep[ptr + j - 1] = at;
        for (const term& t : terms) {
          if (t.j != j || t.part != part) continue;
          rowor[at - 1] = t.row;
          coef[at - 1] = t.c;
          ++at;
        }
      }
      keep[ptr + n] = at;
    }
  }
  lu_residual::lhs_source lhs() {
    lu_residual::lhs_source s;
    s.use48 = true;
    s.keep = keep;
    s.coefor = coef;
    s.rowor = rowor;
    return s;
  }
};

TEST_F(ResidualSolveTest, RefinementChecksByRowMatchTheCheckByColumnAsMatricesChange) {
  // The refinement's check of a candidate walks MA48's copy by row, with
  // the terms gathered by row once and the gathering kept while the pattern
  // stays; the check of lnrsid walks it by column. On a sequence of
  // matrices of one order in the same arrays (a new pattern with the same
  // number of terms; the same pattern with new values; the same rows with
  // a term moved to another column; the first again), every sum, ratio and
  // residual agrees bit for bit. The terms include zero coefficients, a row
  // met twice in one column (once in each part), right-hand sides of zero
  // and candidates of both signs, some with a NaN, an infinity and a
  // negative zero. Orders of every remainder by four: the check by row
  // takes four equations at a time.
  for (const std::int32_t n : {300, 301, 302, 303}) {
    SCOPED_TRACE("order " + std::to_string(n));
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_int_distribution<std::int32_t> row(1, n);
    std::vector<std::int32_t> rowperm(n), colvar(n);
    for (std::int32_t i = 0; i < n; ++i) rowperm[i] = colvar[i] = i + 1;
    std::shuffle(rowperm.begin(), rowperm.end(), rng);
    std::shuffle(colvar.begin(), colvar.end(), rng);
    auto random_terms = [&] {
      std::vector<permuted_copy::term> t;
      for (std::int32_t j = 1; j <= n; ++j) {
        std::set<std::int32_t> rows{j};
        while (rows.size() < 1 + static_cast<std::size_t>(j % 4)) rows.insert(row(rng));
        for (std::int32_t r : rows) t.push_back({j, 0, r, j % 17 == 0 && r != j ? 0.0f : u(rng)});
        if (j % 3 == 0) t.push_back({j, 1, j % 5 == 0 ? j : row(rng), u(rng)});
      }
      return t;
    };
    const auto first = random_terms();
    auto second = random_terms();
    second.resize(first.size(), second.back());
    auto third = second;
    for (auto& t : third) t.c = t.c == 0.0f ? 0.0f : u(rng);
    auto fourth = third;
    fourth[10].j = fourth[10].j == n ? 1 : fourth[10].j + 1;
    const std::vector<std::vector<permuted_copy::term>> matrices{first, second, third, fourth, first};
    permuted_copy m{n};
    const auto un = static_cast<std::size_t>(n);
    std::vector<float> rhs(un), soln(un), soln_p(un), resid_p(un), r(un), abv(un), w(4 * un + 10);
    std::vector<double> rd(un);
    const lu_residual::residual_work rw{r, rd, abv, w};
    std::int32_t k = 0;
    for (const auto& terms : matrices) {
      SCOPED_TRACE("matrix " + std::to_string(++k));
      m.lay_out(terms, rowperm, colvar);
      auto lhs = m.lhs();
      for (std::size_t i = 0; i < un; ++i) {
        rhs[i] = i % 7 == 0 ? 0.0f : u(rng);
        soln_p[i] = u(rng);
        // Candidates with a NaN, an infinity and a negative zero too.
        if (k % 2 == 1 && i % 50 == 5) soln_p[i] = i % 150 == 5 ? NAN : i % 150 == 55 ? -INFINITY : -0.0f;
        soln[static_cast<std::size_t>(colvar[i] - 1)] = soln_p[i];
      }
      lu_residual::forget_kept_sums();
      lu_residual::gather_rows_permuted(n, lhs);
      const auto [sr, mr, sa, ma] = lu_residual::lnrsid_permuted(n, lhs, rhs, soln_p.data(), resid_p.data(), 1);
      double sr2 = 0.0, mr2 = 0.0, sa2 = 0.0, ma2 = 0.0;
      lu_residual::lnrsid(n, lhs, false, "check", rhs, soln, rw, 0, sr2, mr2, st_, {lu_residual::no_slot, lu_residual::no_slot, &sa2, &ma2});
      EXPECT_GT(ma, 0.0);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(sr), std::bit_cast<std::uint64_t>(sr2));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(mr), std::bit_cast<std::uint64_t>(mr2));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(sa), std::bit_cast<std::uint64_t>(sa2));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(ma), std::bit_cast<std::uint64_t>(ma2));
      for (std::size_t q = 0; q < un; ++q)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(resid_p[static_cast<std::size_t>(rowperm[q] - 1)]),
                  std::bit_cast<std::uint32_t>(r[q]))
            << "equation " << q + 1;
      // The sums kept by the check by row (slot 1; the check by column formed
      // its own in slot 0), read back by the closing check.
      ASSERT_TRUE(lu_residual::holds_kept_sums(1, n));
      const std::vector<double> val(rd);
      const std::vector<float> abs_terms(abv), largest(w.begin(), w.begin() + n);
      lu_residual::lnrsid(n, lhs, false, "check", rhs, soln, rw, 0, sr2, mr2, st_, {lu_residual::no_slot, 1});
      for (std::size_t q = 0; q < un; ++q) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(rd[q]), std::bit_cast<std::uint64_t>(val[q])) << "equation " << q + 1;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(abv[q]), std::bit_cast<std::uint32_t>(abs_terms[q])) << "equation " << q + 1;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(w[q]), std::bit_cast<std::uint32_t>(largest[q])) << "equation " << q + 1;
      }
    }
  }
}

TEST_F(ResidualSolveTest, RefinementGathersRowsOnlyForAPatternMetAgain) {
  // The refinement walks by row only a pattern met at an earlier matrix: a
  // left-hand side whose pattern changes at every step is checked by column
  // throughout, one that keeps its pattern is gathered at its second matrix,
  // with that matrix's coefficients (the check by row then agrees with the
  // check by column bit for bit). What the walk by row holds beside the
  // matrix is its terms while its pattern is walked by row, and nothing
  // once a matrix of another pattern comes (but the rows' ends, one per
  // row, once a matrix was gathered).
  const std::int32_t n = 40;
  std::mt19937 rng(771);
  std::uniform_real_distribution<float> u(0.5f, 1.5f);
  std::vector<std::int32_t> rowperm(n), colvar(n);
  for (std::int32_t i = 0; i < n; ++i) rowperm[i] = colvar[i] = i + 1;
  std::shuffle(rowperm.begin(), rowperm.end(), rng);
  auto terms_of = [&](std::int32_t shift) {
    std::vector<permuted_copy::term> t;
    for (std::int32_t j = 1; j <= n; ++j) {
      t.push_back({j, 0, j, u(rng)});
      if (j > shift) t.push_back({j, 0, j - shift, u(rng)});
    }
    return t;
  };
  const auto un = static_cast<std::size_t>(n);
  std::vector<float> rhs(un, 1.0f), soln(un), soln_p(un), resid_p(un), r(un), abv(un), w(4 * un + 10);
  std::vector<double> rd(un);
  const lu_residual::residual_work rw{r, rd, abv, w};
  for (std::size_t i = 0; i < un; ++i) soln_p[i] = soln[static_cast<std::size_t>(colvar[i] - 1)] = u(rng);
  permuted_copy m{n};
  // Each matrix: its pattern (the shift of its second diagonal) and whether
  // its checks walk it by row.
  const struct {
    std::int32_t shift;
    bool by_row;
  } steps[] = {{3, false}, {3, true}, {3, true}, {2, false}, {1, false}, {1, true}};
  std::int32_t k = 0;
  for (const auto& st : steps) {
    SCOPED_TRACE("matrix " + std::to_string(++k));
    m.lay_out(terms_of(st.shift), rowperm, colvar);
    auto lhs = m.lhs();
    lu_residual::new_matrix();
    for (int rhs_no = 0; rhs_no < 2; ++rhs_no) {
      lu_residual::forget_kept_sums();
      lu_residual::gather_rows_if_met_again(n, lhs);
      EXPECT_EQ(lu_residual::rows_gathered(n), st.by_row) << "right-hand side " << rhs_no + 1;
      double sr2 = 0.0, mr2 = 0.0, sa2 = 0.0, ma2 = 0.0;
      const auto [sr, mr, sa, ma] = lu_residual::lnrsid_permuted(n, lhs, rhs, soln_p.data(), resid_p.data(), 1);
      lu_residual::lnrsid(n, lhs, false, "check", rhs, soln, rw, 0, sr2, mr2, st_,
                          {lu_residual::no_slot, lu_residual::no_slot, &sa2, &ma2});
      EXPECT_GT(ma, 0.0);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(sr), std::bit_cast<std::uint64_t>(sr2));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(sa), std::bit_cast<std::uint64_t>(sa2));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(ma), std::bit_cast<std::uint64_t>(ma2));
    }
    // Entries: the diagonal and the shifted one; a term holds a
    // coefficient, a column and its place, beside the pattern's column
    // pointers (two parts, n + 1 each).
    const std::size_t nnz = un + (un - static_cast<std::size_t>(st.shift));
    const std::size_t ends = k >= 2 ? (un + 1) * sizeof(std::int32_t) : 0;
    const std::size_t terms =
        st.by_row ? nnz * (sizeof(float) + 2 * sizeof(std::int32_t)) + (2 * un + 2) * sizeof(std::int32_t) : 0;
    EXPECT_EQ(lu_residual::row_walk_bytes(), ends + terms);
  }
  // The walk by row let go of at the end of a step's solves: nothing held,
  // and the next matrix of the pattern met before is gathered afresh, its
  // check by row agreeing with the check by column bit for bit.
  lu_residual::release_row_walk();
  EXPECT_EQ(lu_residual::row_walk_bytes(), 0u);
  EXPECT_FALSE(lu_residual::rows_gathered(n));
  m.lay_out(terms_of(1), rowperm, colvar);
  {
    auto lhs = m.lhs();
    lu_residual::new_matrix();
    lu_residual::gather_rows_if_met_again(n, lhs);
    EXPECT_TRUE(lu_residual::rows_gathered(n));
    double sr2 = 0.0, mr2 = 0.0, sa2 = 0.0, ma2 = 0.0;
    const auto [sr, mr, sa, ma] = lu_residual::lnrsid_permuted(n, lhs, rhs, soln_p.data(), resid_p.data(), 1);
    lu_residual::lnrsid(n, lhs, false, "check", rhs, soln, rw, 0, sr2, mr2, st_,
                        {lu_residual::no_slot, lu_residual::no_slot, &sa2, &ma2});
    EXPECT_EQ(std::bit_cast<std::uint64_t>(sr), std::bit_cast<std::uint64_t>(sr2));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ma), std::bit_cast<std::uint64_t>(ma2));
  }
  // A matrix of another order after one walked by row: checked by column,
  // and the terms of the earlier pattern released.
  const std::int32_t n2 = n - 1;
  std::vector<permuted_copy::term> t2;
  std::vector<std::int32_t> order2;
  for (std::int32_t j = 1; j <= n2; ++j) {
    t2.push_back({j, 0, j, u(rng)});
    order2.push_back(j);
  }
  permuted_copy m2{n2};
  m2.lay_out(t2, order2, order2);
  auto lhs2 = m2.lhs();
  lu_residual::new_matrix();
  lu_residual::forget_kept_sums();
  lu_residual::gather_rows_if_met_again(n2, lhs2);
  EXPECT_FALSE(lu_residual::rows_gathered(n2));
  EXPECT_EQ(lu_residual::row_walk_bytes(), (un + 1) * sizeof(std::int32_t));
}

}  // namespace residual_solve_test
