#include "closure/shock_partition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using closure_shocks::pass_setting;
using closure_shocks::qgpshk;
using closure_shocks::subinterval_shares;
using test_support::run_captured;
using name15 = fixed_text::text<15>;

// An exact fraction of 64-bit integers, reduced after every operation; the
// products below telescope, so the terms stay small.
struct fraction {
  std::int64_t n = 0, d = 1;
  static fraction make(__int128 num, __int128 den) {
    if (den < 0) num = -num, den = -den;
    __int128 a = num < 0 ? -num : num, b = den;
    while (b != 0) {
      const __int128 t = a % b;
      a = b;
      b = t;
    }
    const __int128 g = a == 0 ? 1 : a;
    return {static_cast<std::int64_t>(num / g), static_cast<std::int64_t>(den / g)};
  }
  fraction operator*(const fraction& o) const {
    return make(static_cast<__int128>(n) * o.n, static_cast<__int128>(d) * o.d);
  }
  fraction operator+(const fraction& o) const {
    return make(static_cast<__int128>(n) * o.d + static_cast<__int128>(o.n) * d, static_cast<__int128>(d) * o.d);
  }
  bool operator==(const fraction& o) const { return n == o.n && d == o.d; }
  long double value() const { return static_cast<long double>(n) / static_cast<long double>(d); }
};

// The exact share of global pass s (1-based) of a percentage-change total w
// (w = wq / 4) over m equal passes: the level moves from 100 by w/m a pass,
// and the share is that move as a percentage of the level before the pass.
fraction exact_share(std::int64_t wq, std::int64_t m, std::int64_t s) {
  // 100 * (w/m) / (100 + (s-1) w/m) = 100 wq / (400 m + (s-1) wq)
  return fraction::make(static_cast<__int128>(100) * wq, static_cast<__int128>(400) * m + (s - 1) * wq);
}

// One float share agrees with its exact value to the rounding of a double
// computation stored in single precision: half an ulp of float and a little.
void expect_close(float got, const fraction& exact, const std::string& where) {
  const long double q = exact.value();
  EXPECT_LE(std::fabs(static_cast<long double>(got) - q), std::fabs(q) * 0x1p-23L + 1e-30L) << where;
}

class ShockPartitionTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }

  // The shares of qgpshk for one pass, the totals in `totals`, one variable
  // per total with the given type letters.
  std::vector<float> pass(const std::vector<float>& totals, const std::string& types, std::int32_t kstep,
                          std::int32_t kstepa, std::int32_t nstep, std::int32_t ksint, std::int32_t nsint,
                          const pass_setting& st = {}, std::vector<std::int32_t> mstsl = {}) {
    std::vector<float> shock = totals;
    const auto nv = static_cast<std::int32_t>(totals.size());
    std::vector<std::int32_t> shcmp(totals.size(), 1);
    if (mstsl.empty()) mstsl = {nstep};
    std::vector<name15> names(totals.size(), name15("x"));
    last = run_captured([&] {
      const closure_shocks::shock_tables tables{nv, shcmp, std::span<const char>(types.data(), types.size()), names,
                                                nv, shock, static_cast<std::int32_t>(mstsl.size()), mstsl};
      qgpshk({kstep, kstepa, nstep, ksint, nsint, 1}, tables, st, errmes);
    });
    return shock;
  }

  test_support::run_result last;
  std::string errmes = std::string(70, ' ');
};

// The split over subintervals: a percentage-change total gets the move of
// its level as a percentage of the level at the subinterval's start, a change
// total its proportional part, a total of type "n" stays.
TEST_F(ShockPartitionTest, SubintervalSharesFollowTheLevelsReached) {
  struct row {
    float w;
    char type;
    double sidone, silen;
    float expected;
  };
  const std::vector<row> rows = {
      {100.0f, 'p', 0.0, 0.5, 50.0f},          {100.0f, 'p', 0.5, 0.5, 100.0f / 3.0f},
      {-100.0f, 'p', 0.5, 0.5, -100.0f},       {10.0f, 'c', 0.25, 0.25, 2.5f},
      {10.0f, 'n', 0.25, 0.25, 10.0f},         {30.0f, 'p', 0.0, 1.0 / 3.0, 10.0f},
  };
  for (const auto& r : rows) {
    std::vector<float> shock = {r.w};
    const std::vector<std::int32_t> shcomp = {1};
    const auto res = run_captured([&] { subinterval_shares(1, shcomp, {&r.type, 1}, 1, shock, r.sidone, r.silen, errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_FLOAT_EQ(shock[0], r.expected) << r.w << r.type << " " << r.sidone;
  }
}

TEST_F(ShockPartitionTest, ZeroLevelBeforeASubintervalStops) {
  std::vector<float> shock = {5.0f, -200.0f};
  const std::vector<std::int32_t> shcomp = {1, 1};
  const std::string types = "cp";
  const auto res = run_captured([&] { subinterval_shares(2, shcomp, {types.data(), 2}, 2, shock, 0.5, 0.5, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("Levels value is zero before this subinterval."), std::string::npos) << res.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Partition shock error");
}

TEST_F(ShockPartitionTest, SharesOfTheStandardMethods) {
  // Euler 2 steps, 100 per cent.
  EXPECT_FLOAT_EQ(pass({100.0f}, "p", 1, 1, 2, 1, 1)[0], 50.0f);
  EXPECT_FLOAT_EQ(pass({100.0f}, "p", 2, 2, 2, 1, 1)[0], 100.0f / 3.0f);
  // Gragg 2 steps: three passes, the last from the level at the end.
  pass_setting gragg;
  gragg.meth0 = "gragg";
  const std::vector<float> expected = {50.0f, 100.0f / 3.0f, 25.0f};
  for (std::int32_t k = 1; k <= 3; ++k) {
    EXPECT_FLOAT_EQ(pass({100.0f}, "p", k, k, 2, 1, 1, gragg)[0], expected[static_cast<std::size_t>(k - 1)]) << k;
  }
  // Johansen: the share is the total; change totals in 2 subintervals of 3
  // steps share a sixth each.
  EXPECT_FLOAT_EQ(pass({7.5f}, "p", 1, 1, 1, 1, 1)[0], 7.5f);
  for (std::int32_t ks = 1; ks <= 2; ++ks) {
    for (std::int32_t k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(pass({6.0f}, "c", k, k, 3, ks, 2)[0], 1.0f);
  }
  EXPECT_FLOAT_EQ(pass({4.0f}, "n", 2, 2, 3, 1, 1)[0], 4.0f);
}

TEST_F(ShockPartitionTest, GeometricSplitUnderDebugOption43) {
  qgdebg::set(qgdebg::shock_split_by_powers, 1);
  for (std::int32_t k = 1; k <= 2; ++k) {
    EXPECT_NEAR(pass({100.0f}, "p", k, k, 2, 1, 1)[0], 41.421356f, 1e-4f) << k;
  }
}

TEST_F(ShockPartitionTest, ZeroLevelOnSomePassStopsOnTheFirstPass) {
  // -200 per cent, Euler 4 steps: the level before pass 3 is zero.
  pass({-200.0f}, "p", 1, 1, 4, 1, 1);
  EXPECT_TRUE(last.stopped);
  EXPECT_NE(last.out.find("after 2 passes of the 4-pass simulation."), std::string::npos) << last.out;
  EXPECT_NE(last.out.find("percentage-change variable on pass number 3."), std::string::npos) << last.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Will not be able to partition shock");
  // Two subintervals of Gragg 1 step: the closing pass of the second starts
  // from zero; the message names the subinterval.
  errmes.assign(70, ' ');
  pass_setting gragg;
  gragg.meth0 = "gragg";
  pass({-100.0f}, "p", 1, 1, 1, 1, 2, gragg);
  EXPECT_TRUE(last.stopped);
  EXPECT_NE(last.out.find("during subinterval number 2,"), std::string::npos) << last.out;
  EXPECT_NE(last.out.find("after 1 passes of the 2-pass simulation."), std::string::npos) << last.out;
  // -100 with Gragg: the closing pass starts from zero, with the midpoint hint.
  errmes.assign(70, ' ');
  pass({-100.0f}, "p", 1, 1, 2, 1, 1, gragg);
  EXPECT_TRUE(last.stopped);
  EXPECT_NE(last.out.find("midpoint method rather than Gragg's method."), std::string::npos) << last.out;
  // The same with Euler passes, and the check runs only on the first pass.
  errmes.assign(70, ' ');
  EXPECT_FLOAT_EQ(pass({-100.0f}, "p", 1, 1, 2, 1, 1)[0], -50.0f);
  EXPECT_FALSE(last.stopped) << last.out;
  EXPECT_FLOAT_EQ(pass({-200.0f}, "p", 2, 2, 4, 1, 1)[0], -100.0f);
  EXPECT_FALSE(last.stopped) << last.out;
}

TEST_F(ShockPartitionTest, LastGraggPassCheck) {
  pass_setting gragg;
  gragg.meth0 = "gragg";
  pass({-99.96f}, "p", 1, 1, 2, 1, 1, gragg);
  EXPECT_FALSE(last.stopped) << last.out;
  pass({-99.95f}, "p", 1, 1, 1, 1, 1, gragg);
  EXPECT_FALSE(last.stopped) << last.out;
  pass({-99.96f}, "p", 1, 1, 1, 1, 1, gragg);
  EXPECT_TRUE(last.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Gragg not suitable this shock");
  errmes.assign(70, ' ');
  qgdebg::set(qgdebg::insist_on_gragg, 1);
  pass({-99.96f}, "p", 1, 1, 1, 1, 1, gragg);
  EXPECT_FALSE(last.stopped) << last.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "W-Gragg not suitable this shock");
}

TEST_F(ShockPartitionTest, OtherTypesAndVaryingStepsInTheAccurateRunStop) {
  pass({1.0f}, "x", 1, 1, 1, 1, 1);
  EXPECT_TRUE(last.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Cannot shock this type of variable");
  errmes.assign(70, ' ');
  pass_setting bad;
  bad.cpvrsl = bad.cpdoac = true;
  pass({1.0f}, "c", 1, 1, 1, 1, 1, bad);
  EXPECT_TRUE(last.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-CPVRSL and CPCASE not consistent");
}

// For random totals w > -100 (multiples of 1/4, so exact in single
// precision), step counts and subintervals: every pass share agrees with its
// exact fraction, and the exact shares compound to 1 + w/100 (percentage
// change) or add up to w (change). Gragg's closing passes are left out; the
// subinterval split of qgcpsi compounds the same way.
TEST_F(ShockPartitionTest, SharesCompoundToTheTotalExactly) {
  std::mt19937 gen(20261218);
  std::uniform_int_distribution<std::int64_t> wdist(-399, 4000);
  std::uniform_int_distribution<std::int32_t> ndist(1, 6);
  for (int trial = 0; trial < 60; ++trial) {
    const std::int64_t wq = wdist(gen);
    const float w = static_cast<float>(wq) / 4.0f;
    const std::int32_t nstep = ndist(gen), nsint = ndist(gen) % 3 + 1;
    const bool gragg = trial % 2 == 1;
    pass_setting st;
    st.meth0 = gragg ? "gragg" : "euler";
    const std::string where = "w=" + std::to_string(w) + " n=" + std::to_string(nstep) + " ns=" + std::to_string(nsint);
    fraction product = fraction::make(1, 1);
    fraction sum = fraction::make(0, 1);
    std::int32_t kstepa = 0;
    for (std::int32_t ks = 1; ks <= nsint; ++ks) {
      for (std::int32_t k = 1; k <= nstep + (gragg ? 1 : 0); ++k) {
        ++kstepa;
        const auto shares = pass({w, w}, "pc", k, kstepa, nstep, ks, nsint, st);
        ASSERT_FALSE(last.stopped) << where << last.out;
        if (k > nstep) continue;  // Gragg's closing pass
        const std::int64_t s = (ks - 1) * nstep + k;
        const fraction p = exact_share(wq, static_cast<std::int64_t>(nstep) * nsint, s);
        expect_close(shares[0], p, where + " pass " + std::to_string(s));
        const fraction c = fraction::make(wq, static_cast<__int128>(4) * nstep * nsint);
        expect_close(shares[1], c, where);
        product = product * (fraction::make(1, 1) + p * fraction::make(1, 100));
        sum = sum + c;
      }
    }
    EXPECT_TRUE(product == fraction::make(400 + wq, 400)) << where;
    EXPECT_TRUE(sum == fraction::make(wq, 4)) << where;

    // The subinterval split of the same total.
    fraction sub_product = fraction::make(1, 1);
    for (std::int32_t ks = 1; ks <= nsint; ++ks) {
      std::vector<float> shock = {w};
      const std::vector<std::int32_t> shcomp = {1};
      const char p = 'p';
      const auto res = run_captured([&] {
        subinterval_shares(1, shcomp, {&p, 1}, 1, shock, static_cast<double>(ks - 1) / nsint, 1.0 / nsint, errmes);
      });
      ASSERT_FALSE(res.stopped) << where << res.out;
      const fraction exact = exact_share(wq, nsint, ks);
      expect_close(shock[0], exact, where + " subinterval " + std::to_string(ks));
      sub_product = sub_product * (fraction::make(1, 1) + exact * fraction::make(1, 100));
    }
    EXPECT_TRUE(sub_product == fraction::make(400 + wq, 400)) << where;
  }
}

}  // namespace
