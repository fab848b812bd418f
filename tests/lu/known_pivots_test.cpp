// A later step factorised with the pivots of the step before: the
// refactorisation with the reuse test (MA48BG, JOB = 2) against a fresh
// factorisation of the same values and against the pivot ratios of a dense
// elimination in double precision; the record's mapping of a step with
// entries missing and positions of the pattern only, against the arrays
// built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "base/qgdebg.h"
#include "lu/known_pivots.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma48mod.h"
#include "lu/qgmnz.h"
#include "lu_test_support.h"
#include "support/run_state_fixture.h"

namespace {

class KnownPivots : public test_support::reset_around_each {};

// The own analysis and a JOB = 1 factorisation on the nonzero store, as the
// own path runs them; then refactorisations of new values.
struct store_run {
  lu_test::triples t;
  std::vector<std::int32_t> keep, jcn;
  float cntl[5];
  std::int32_t icntl[9];
  std::int32_t info[12] = {};
  float rinfo = 0.0f;
  std::string errmes = std::string(70, ' ');
  explicit store_run(const lu_test::triples& tt) : t(tt) {
    ma48i(cntl, icntl);
    keep.assign(static_cast<std::size_t>(t.m) + 9 * static_cast<std::size_t>(t.n) + 10, 0);
    qgmnz::set_size(40 * static_cast<std::int64_t>(t.ne()));
    auto& g = qgmnz::vars();
    std::copy(t.a.begin(), t.a.end(), g.eqcoef.begin());
    std::copy(t.irn.begin(), t.irn.end(), g.eqrow.begin());
    std::copy(t.jcn.begin(), t.jcn.end(), g.eqcol.begin());
    std::optional<std::vector<std::int32_t>> lindepj;
    testing::internal::CaptureStdout();
    ma48mod::ma48a_clean(t.m, t.n, t.ne(), 1, qgmnz::vars().mmnz48, g.eqcoef.data(), g.eqrow.data(),
                         g.eqcol.data(), keep.data(), cntl, icntl, info, rinfo, lindepj);
    testing::internal::GetCapturedStdout();
    jcn.assign(g.eqcol.begin(), g.eqcol.begin() + t.ne());
    cntl[1] = 0.0f;  // the factorisation follows the analysis's pivots
  }
  // Values of the pattern's entries in input order.
  std::int32_t factorise(const std::vector<float>& v, std::int32_t job, float stability = -1.0f) {
    auto& g = qgmnz::vars();
    std::copy(v.begin(), v.end(), g.eqcoef.begin());
    std::vector<float> w(static_cast<std::size_t>(t.m));
    std::vector<std::int32_t> iwb(4 * static_cast<std::size_t>(t.n));
    ma48bg(t.m, t.n, t.ne(), job, jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info, rinfo,
           qgdebg::mmdebg, qgdebg::vars().debg.data(), errmes, stability);
    return info[0];
  }
  std::vector<float> solve(const std::vector<float>& b) {
    auto& g = qgmnz::vars();
    std::vector<float> rhs(b), x(b.size()), wc(4 * b.size());
    std::vector<std::int32_t> iwc(b.size()), ic(12);
    float e[3];
    ma48c(t.m, t.n, false, 2, lu::clamp4(static_cast<std::int64_t>(g.eqcoef.size())), g.eqcoef.data(),
          g.eqrow.data(), keep.data(), cntl, icntl, rhs.data(), x.data(), e, wc.data(), iwc.data(), ic.data());
    return x;
  }
};

// The least ratio |pivot| / largest magnitude of its column at its step over
// the first np pivots of the one block, by a dense elimination in double
// precision of the matrix in pivot order (rows by KEEP(1..M), columns by
// KEEP(M+1..M+N)).
double least_pivot_ratio(const lu_test::triples& t, const std::vector<float>& v, const std::vector<std::int32_t>& keep,
                         std::int32_t np) {
  const std::int32_t n = t.n;
  std::vector<std::int32_t> colpos(static_cast<std::size_t>(n) + 1);
  for (std::int32_t q = 1; q <= n; ++q) colpos[static_cast<std::size_t>(keep[static_cast<std::size_t>(n + q - 1)])] = q;
  std::vector<double> d(static_cast<std::size_t>(n) * n, 0.0);
  auto at = [&](std::int32_t p, std::int32_t q) -> double& { return d[static_cast<std::size_t>(p - 1) * n + (q - 1)]; };
  for (std::int32_t k = 0; k < t.ne(); ++k)
    at(keep[static_cast<std::size_t>(t.irn[k] - 1)], colpos[static_cast<std::size_t>(t.jcn[k])]) += v[k];
  double least = 1.0;
  for (std::int32_t k = 1; k <= np; ++k) {
    double big = 0.0;
    for (std::int32_t p = k; p <= n; ++p) big = std::max(big, std::fabs(at(p, k)));
    least = std::min(least, std::fabs(at(k, k)) / big);
    for (std::int32_t p = k + 1; p <= n; ++p) {
      const double l = at(p, k) / at(k, k);
      if (l == 0.0) continue;
      for (std::int32_t q = k + 1; q <= n; ++q) at(p, q) -= l * at(k, q);
    }
  }
  return least;
}

TEST_F(KnownPivots, RefactorisationRepeatsTheFreshFactorisationAndTestsEveryPivot) {
  const auto t = lu_test::random_system(60, 0.12, 1, 0, 0, 7);
  store_run s(t);
  ASSERT_EQ(s.info[0], 0);
  const std::int32_t m = t.m, n = t.n;
  ASSERT_EQ(s.keep[static_cast<std::size_t>(m + 5 * n + 4)], 1) << "one block";
  const std::int32_t np = s.keep[static_cast<std::size_t>(m + 5 * n + 3)];
  ASSERT_GT(np, 10);
  ASSERT_EQ(s.factorise(t.a, 1), 0);
  // New values of the same pattern, some columns' diagonal dominance lost.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> f(0.2f, 3.0f);
  std::vector<float> v(t.a);
  for (auto& x : v) x *= f(rng);
  const std::vector<float> b = [&] {
    std::vector<float> r(static_cast<std::size_t>(m));
    for (std::int32_t i = 0; i < m; ++i) r[static_cast<std::size_t>(i)] = 1.0f + 0.1f * static_cast<float>(i % 7);
    return r;
  }();
  // A fresh factorisation of the new values with the same pivots ...
  ASSERT_EQ(s.factorise(v, 1), 0);
  const auto x1 = s.solve(b);
  const std::vector<std::int32_t> keep1 = s.keep;
  // ... and the refactorisation give the same solution, bit for bit.
  ASSERT_EQ(s.factorise(v, 2, 0.0f), 0);
  EXPECT_EQ(s.solve(b), x1);
  EXPECT_EQ(s.keep, keep1);
  // The reuse test: a threshold just below the least pivot ratio passes,
  // one just above it refuses (without a message).
  const double r = least_pivot_ratio(t, v, s.keep, np);
  ASSERT_GT(r, 1e-3);
  ASSERT_LT(r, 0.99);
  EXPECT_EQ(s.factorise(v, 2, static_cast<float>(r * (1.0 - 1e-3))), 0) << r;
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.factorise(v, 2, static_cast<float>(r * (1.0 + 1e-3))), -7) << r;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(KnownPivots, AStepWithinTheRecordedPatternTakesItsPlacesAndComesBackUnchanged) {
  // The record: order 4, entries by column, then two positions of the
  // pattern only.
  const std::vector<std::int32_t> rrow = {1, 3, 2, 4, 1, 3, 4, 2, 4}, rcol = {1, 1, 2, 2, 3, 3, 4, 4, 3};
  const std::int32_t rne = 9, rnpat = 2;
  known_pivots::note_input(4, rne, rnpat, rrow.data(), rcol.data());
  std::vector<std::int32_t> jcn_out(rne), keep(6 * 4 + 2 + 3, 5), irn_out(12);
  for (std::int32_t k = 0; k < rne; ++k) jcn_out[static_cast<std::size_t>(k)] = k < rne - rnpat ? 10 + k : 0;
  keep[static_cast<std::size_t>(6 * 4 + 4)] = 1;  // one block
  for (std::int32_t q = 0; q < 12; ++q) irn_out[static_cast<std::size_t>(q)] = 100 + q;
  std::array<std::int32_t, 12> info{};
  known_pivots::note_factors(rne, jcn_out.data(), keep.data(), irn_out.data(), 12, info.data(), 0.0f);
  ASSERT_TRUE(known_pivots::vars().valid);

  // A step that has the recorded position of the pattern only (2,4) as an
  // entry is refused ...
  {
    std::vector<std::int32_t> irn = {1, 2, 4, 3, 2, 4}, jcn = {1, 2, 2, 3, 4, 4};
    EXPECT_FALSE(known_pivots::map_onto_record(4, 6, 0, irn.data(), jcn.data(), 100));
  }
  // ... and so is one with an entry outside the record.
  {
    std::vector<std::int32_t> irn = {1, 2, 4, 1, 3, 1, 4}, jcn = {1, 2, 2, 3, 3, 4, 4};
    EXPECT_FALSE(known_pivots::map_onto_record(4, 7, 0, irn.data(), jcn.data(), 100));
  }
  // A step with the entries (1,1) (2,2) (4,2) (3,3) (4,4), the positions of
  // the pattern only (3,1) and (4,3): each finds its recorded place, and the
  // recorded entries it lacks, (1,3), take the value zero.
  std::vector<float> a = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 0.0f, 0.0f};
  std::vector<std::int32_t> irn = {1, 2, 4, 3, 4, 3, 4}, jcn = {1, 2, 2, 3, 4, 1, 3};
  const auto a0 = a;
  const auto irn0 = irn, jcn0 = jcn;
  ASSERT_TRUE(known_pivots::map_onto_record(4, 7, 2, irn.data(), jcn.data(), 100));
  a.resize(20, -1.0f);
  irn.resize(20, -1);
  jcn.resize(20, -1);
  std::vector<std::int32_t> keep2(keep.size(), 0);
  known_pivots::place(a.data(), irn.data(), jcn.data(), keep2.data());
  const std::vector<float> want = {1.5f, 0.0f, 2.5f, 3.5f, 0.0f, 4.5f, 5.5f, 0.0f, 0.0f};
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + rne), want);
  EXPECT_EQ(std::vector<std::int32_t>(jcn.begin(), jcn.begin() + rne), jcn_out);
  EXPECT_EQ(std::vector<std::int32_t>(irn.begin(), irn.begin() + 12), irn_out);
  EXPECT_EQ(keep2, keep);
  known_pivots::restore(a.data(), irn.data(), jcn.data());
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 7), a0);
  EXPECT_EQ(std::vector<std::int32_t>(irn.begin(), irn.begin() + 7), irn0);
  EXPECT_EQ(std::vector<std::int32_t>(jcn.begin(), jcn.begin() + 7), jcn0);

  // The recorded pattern itself: the values stay where they are, the column
  // array is left (the record's is read); put back, the values come from
  // where the factorisation scattered them (A(JCN(k))).
  std::vector<float> v(20, 0.0f);
  for (std::int32_t k = 0; k < rne; ++k) v[static_cast<std::size_t>(k)] = k < rne - rnpat ? 1.0f + k : 0.0f;
  std::vector<std::int32_t> irn2(rrow), jcn2(rcol);
  irn2.resize(20, -1);
  jcn2.resize(20, -1);
  ASSERT_TRUE(known_pivots::map_onto_record(4, rne, rnpat, irn2.data(), jcn2.data(), 100));
  EXPECT_TRUE(known_pivots::vars().identity);
  const auto v0 = v;
  known_pivots::place(v.data(), irn2.data(), nullptr, nullptr);
  EXPECT_EQ(v, v0);
  EXPECT_EQ(std::vector<std::int32_t>(irn2.begin(), irn2.begin() + 12), irn_out);
  EXPECT_EQ(std::vector<std::int32_t>(jcn2.begin(), jcn2.begin() + rne), rcol);
  std::fill(v.begin(), v.end(), -9.0f);
  for (std::int32_t k = 0; k < rne - rnpat; ++k) v[static_cast<std::size_t>(jcn_out[static_cast<std::size_t>(k)] - 1)] = 1.0f + k;
  known_pivots::restore(v.data(), irn2.data(), jcn2.data());
  EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + rne), std::vector<float>(v0.begin(), v0.begin() + rne));
  EXPECT_EQ(std::vector<std::int32_t>(irn2.begin(), irn2.begin() + rne), rrow);
}

}  // namespace
