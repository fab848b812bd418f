// The test for a rank lost to rounding, on small matrices factorised by
// MA48 in single precision, against a dense double-precision oracle: the
// bound of the probe's ratio from the matrix and its inverse, and the null
// directions of the exactly singular matrices that the cases round.
#include "lu/rank_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lu_test_support.h"
#include "support/run_state_fixture.h"

namespace {

using dense = std::vector<std::vector<double>>;  // rows

class RankProbe : public test_support::reset_before_each {};

lu_test::triples triples_of(const dense& a) {
  lu_test::triples t;
  t.m = t.n = static_cast<std::int32_t>(a.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a.size(); ++j)
      if (static_cast<float>(a[i][j]) != 0.0f)
        t.add(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j + 1), static_cast<float>(a[i][j]));
  return t;
}

// The entries as the single-precision matrix holds them.
dense rounded(const dense& a) {
  dense r = a;
  for (auto& row : r)
    for (auto& v : row) v = static_cast<double>(static_cast<float>(v));
  return r;
}

// The dense inverse of a, in double precision (empty when singular).
std::vector<double> inverse(const dense& a) {
  const int n = static_cast<int>(a.size());
  const auto un = static_cast<std::size_t>(n);
  std::vector<double> m(un * un), inv(un * un, 0.0);
  for (std::size_t i = 0; i < un; ++i) {
    for (std::size_t j = 0; j < un; ++j) m[i + j * un] = a[i][j];
    inv[i + i * un] = 1.0;
  }
  std::vector<int> ipiv(un);
  int info = 0;
  dgesv_(&n, &n, m.data(), &n, ipiv.data(), inv.data(), &n, &info);
  if (info != 0) inv.clear();
  return inv;
}

// The sizes of the unknowns that the first probe of a run takes from its
// matrix a0: x0 = A0^-1 (rho s), s = |A0| e.
std::vector<double> first_sizes(const dense& a0) {
  const auto un = a0.size();
  const std::vector<double> inv = inverse(a0);
  std::vector<double> r(un, 0.0), x0(un, 0.0);
  if (inv.empty()) return x0;
  for (std::size_t i = 0; i < un; ++i) {
    for (std::size_t j = 0; j < un; ++j) r[i] += std::fabs(a0[i][j]);
    r[i] *= lu_rank::probe_multiplier(static_cast<std::int32_t>(i + 1));
  }
  for (std::size_t i = 0; i < un; ++i)
    for (std::size_t j = 0; j < un; ++j) x0[i] += inv[i + j * un] * r[j];
  return x0;
}

// The bound of the probe's ratio in exact arithmetic for the sizes x0. Its
// right-hand side is r = rho w, w = |A| |x0| the sizes of the rows' terms,
// and 1 <= |rho| < 2: the terms |A| |x| = |A| |A^-1 r| are at most
// 2 |A| |A^-1| w, so the ratio is at most 2 max over i of
// (|A| |A^-1| w)(i) / w(i), whatever x0 is. All in double precision from a
// dense inverse.
double ratio_bound(const dense& a, const std::vector<double>& x0) {
  const auto un = a.size();
  const std::vector<double> inv = inverse(a);
  if (inv.empty()) return INFINITY;
  std::vector<double> w(un, 0.0), u(un, 0.0);
  for (std::size_t i = 0; i < un; ++i)
    for (std::size_t j = 0; j < un; ++j) w[i] += std::fabs(a[i][j] * x0[j]);
  for (std::size_t i = 0; i < un; ++i)
    for (std::size_t j = 0; j < un; ++j) u[i] += std::fabs(inv[i + j * un]) * w[j];
  double bound = 0.0;
  for (std::size_t i = 0; i < un; ++i) {
    double v = 0.0;
    for (std::size_t j = 0; j < un; ++j) v += std::fabs(a[i][j]) * u[j];
    bound = std::max(bound, 2.0 * v / w[i]);
  }
  return bound;
}
double ratio_bound(const dense& a) { return ratio_bound(a, first_sizes(a)); }

struct probed {
  lu_rank::probe_result p;
  std::vector<float> y;
  int solves = 0;  // with the factors of this matrix, in the probe
};

// The probe with MA48's factors of the single-precision matrix and its
// products formed in double precision from the same entries; work is what
// the run's earlier probes left.
probed run_probe(const dense& a, lu_rank::probe_work& work) {
  const lu_test::triples t = triples_of(a);
  lu_test::solver s(t);
  s.analyse();
  s.factorise();
  const auto n = static_cast<std::int32_t>(a.size());
  const dense f = rounded(a);
  probed r;
  const auto solve = [&](bool trans) {
    return [&, trans](std::span<const float> rhs, std::span<float> x) {
      ++r.solves;
      const std::vector<float> sol = s.solve(std::vector<float>(rhs.begin(), rhs.end()), 1, nullptr, trans);
      std::copy(sol.begin(), sol.begin() + static_cast<std::ptrdiff_t>(x.size()), x.begin());
    };
  };
  const auto terms = [&](std::span<const float> x, std::span<float> out) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      double v = 0.0;
      for (std::size_t j = 0; j < f.size(); ++j) v += std::fabs(f[i][j] * static_cast<double>(x[j]));
      out[i] = static_cast<float>(v);
    }
  };
  const auto sizes = [&](std::span<float> out) {
    const std::vector<float> ones(f.size(), 1.0f);
    terms(ones, out);
  };
  r.p = lu_rank::probe(n, sizes, solve(false), terms, work);
  const int own = r.solves;
  r.y = lu_rank::left_null_direction(n, solve(true));
  r.solves = own;
  return r;
}
probed run_probe(const dense& a) {
  lu_rank::probe_work fresh;
  return run_probe(a, fresh);
}

double cosine(std::span<const float> x, const std::vector<double>& v) {
  double xv = 0.0, xx = 0.0, vv = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    xv += x[i] * v[i];
    xx += static_cast<double>(x[i]) * x[i];
    vv += v[i] * v[i];
  }
  return std::fabs(xv) / std::sqrt(xx * vv);
}

// A well-conditioned 5 x 5 matrix (rows 1, 2, 4, 5 of the dependent case).
dense base5() {
  return {{4.0, 1.0, 0.5, 0.0, 0.2},
          {1.0, 3.0, 0.0, 0.7, 0.0},
          {0.3, 0.0, 5.0, 1.0, 0.4},
          {0.0, 0.9, 1.0, 6.0, 1.1},
          {0.5, 0.0, 0.2, 1.3, 2.0}};
}

TEST_F(RankProbe, MatricesThatKeepTheirRankPassWithTheRatioBelowItsBound) {
  // The ratio has a bound from the matrix and its inverse alone: no matrix
  // whose bound is below the threshold can be taken as singular, however its
  // rows and columns are scaled.
  const double d = 1e-3;
  const struct {
    std::string name;
    dense a;
  } cases[] = {
      {"diagonally dominant", base5()},
      {"badly scaled rows and columns", {{4e6, 1e-2, 0.0}, {1e3, 3e-9, 2.0}, {0.0, 4e-9, 5e-4}}},
      {"ill-conditioned but regular", {{1.0, 1.0}, {1.0, 1.0 + d}}},
      {"a near-dependence far above rounding", {{1.0, 2.0, 3.0}, {2.0, 4.001, 6.0}, {0.0, 1.0, 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double bound = ratio_bound(rounded(c.a));
    ASSERT_LT(bound, lu_rank::singular_ratio) << "the case must be regular at this threshold";
    const probed r = run_probe(c.a);
    EXPECT_FALSE(r.p.singular()) << r.p.ratio;
    // Single precision moves the first solution, and with it the bound, by
    // a few parts in bound * eps.
    EXPECT_LE(r.p.ratio, bound * (1.0 + 1e-2 + 1e-6 * bound));
    EXPECT_GT(r.p.ratio, 0.5) << "every equation's terms sum at least to its right-hand side";
  }
}

TEST_F(RankProbe, MatricesSingularButForRoundingAreFoundWithTheirNullDirections) {
  // Each case is exactly singular in real numbers; single precision rounds
  // its entries so that no pivot is exactly zero. right and left are the
  // exact matrix's null directions (by columns and by equations).
  dense dep = base5();
  for (std::size_t j = 0; j < 5; ++j) dep[2][j] = 0.1 * dep[0][j] + 0.3 * dep[1][j];
  // The right null direction of dep: v(5) = 1 and the other rows' equations.
  std::vector<double> v(5, 0.0);
  {
    const dense a = base5();
    int n = 4, one = 1, info = 0;
    const int rows[] = {0, 1, 3, 4};
    std::vector<double> m(16), b(4);
    std::vector<int> ipiv(4);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) m[i + 4 * j] = a[rows[i]][j];
      b[i] = -a[rows[i]][4];
    }
    dgesv_(&n, &one, m.data(), &n, ipiv.data(), b.data(), &n, &info);
    ASSERT_EQ(info, 0);
    for (int j = 0; j < 4; ++j) v[j] = b[j];
    v[4] = 1.0;
  }
  const struct {
    std::string name;
    dense a;
    std::vector<double> right, left;
  } cases[] = {
      {"two rows proportional", {{0.1, 0.3}, {0.3, 0.9}}, {3.0, -1.0}, {3.0, -1.0}},
      {"one row a combination of two others", dep, v, {0.1, 0.3, -1.0, 0.0, 0.0}},
      {"price level free: rows sum to zero",
       {{0.7, -0.2, -0.5}, {-0.3, 0.9, -0.6}, {-0.4, -0.7, 1.1}},
       {1.0, 1.0, 1.0},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const probed r = run_probe(c.a);
    EXPECT_TRUE(r.p.singular()) << r.p.ratio;
    EXPECT_GT(cosine(r.p.x, c.right), 1.0 - 1e-3);
    if (!c.left.empty()) {
      EXPECT_GT(cosine(r.y, c.left), 1.0 - 1e-3);
      std::vector<std::int32_t> expected;
      for (std::size_t i = 0; i < c.left.size(); ++i)
        if (c.left[i] != 0.0) expected.push_back(static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(lu_rank::moving_unknowns(r.y, 1e-3f), expected) << "the dependent equations";
    }
    EXPECT_FALSE(lu_rank::cancelling_equations(r.p).empty());
  }
}

TEST_F(RankProbe, ASolutionThatIsNotFiniteIsSingular) {
  const auto solve = [](std::span<const float>, std::span<float> x) {
    for (float& v : x) v = 0.0f;
    x[1] = INFINITY;
  };
  const auto unit = [](std::span<float> t) {
    for (float& v : t) v = 1.0f;
  };
  const auto terms = [&](std::span<const float>, std::span<float> t) { unit(t); };
  lu_rank::probe_work work;
  const lu_rank::probe_result p = lu_rank::probe(3, unit, solve, terms, work);
  EXPECT_TRUE(p.singular());
  EXPECT_EQ(lu_rank::cancelling_equations(p).size(), 3u);
  EXPECT_FALSE(work.has_sizes(3)) << "no sizes kept from a solution that is not finite";
}

TEST_F(RankProbe, LaterMatricesOfARunKeepTheFirstOnesSizesAndPayOneSolve) {
  // A run's later left-hand sides are the same equations with other values:
  // they are tested with the sizes of the unknowns from the first one. The
  // bound from the first matrix's sizes holds for each, a singular one
  // among them is found all the same, and the sizes a singular matrix gives
  // are not kept. An unknown of large units (the third: coefficients a
  // million times smaller than the others') is where sizes matter.
  const dense first = {{4.0, 1.0, 2e-6, 0.0}, {1.0, 3.0, 0.0, 0.7}, {0.3, -1.0, 1e-6, 1.0}, {0.0, 0.9, -3e-6, 6.0}};
  dense later = first, singular = first;
  for (auto& row : later)
    for (auto& e : row) e *= 1.0 + 0.05 * e;  // values moved along the path, units the same
  for (std::size_t j = 0; j < 4; ++j) singular[2][j] = 0.1 * first[0][j] + 0.3 * first[3][j];
  lu_rank::probe_work work;
  const probed p1 = run_probe(first, work);
  EXPECT_FALSE(p1.p.singular()) << p1.p.ratio;
  EXPECT_EQ(p1.solves, 2) << "the first probe takes the sizes of the unknowns";
  ASSERT_TRUE(work.has_sizes(4));
  const struct {
    std::string name;
    const dense& a;
    bool singular;
    const dense& sizes_from;  // the matrix whose probe took the sizes used
  } steps[] = {{"a later regular matrix", later, false, first},
               {"a singular matrix after regular ones", singular, true, first},
               {"a regular matrix after the singular one", later, false, later}};
  int expected_solves = 1;
  for (const auto& c : steps) {
    SCOPED_TRACE(c.name);
    const probed r = run_probe(c.a, work);
    EXPECT_EQ(r.p.singular(), c.singular) << r.p.ratio;
    EXPECT_EQ(r.solves, expected_solves);
    if (!c.singular) {
      const double bound = ratio_bound(rounded(c.a), first_sizes(rounded(c.sizes_from)));
      EXPECT_LE(r.p.ratio, bound * (1.0 + 1e-2 + 1e-6 * bound));
    }
    EXPECT_EQ(work.has_sizes(4), !c.singular);
    expected_solves = c.singular ? 2 : 1;
  }
}

TEST_F(RankProbe, TheMultipliersAreOfSizeOneToTwoWithBothSigns) {
  int negative = 0;
  for (std::int32_t i = 1; i <= 1000; ++i) {
    const float m = lu_rank::probe_multiplier(i);
    EXPECT_GE(std::fabs(m), 1.0f);
    EXPECT_LT(std::fabs(m), 2.0f);
    negative += m < 0.0f;
  }
  EXPECT_GT(negative, 300);
  EXPECT_LT(negative, 700);
}

}  // namespace
