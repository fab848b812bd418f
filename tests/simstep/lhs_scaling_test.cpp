// Scaling of the left-hand side: with either algorithm the scaled entries
// are the original times their row and column factors and nearer to
// magnitude 1 than before, the factors returned are factors (not logarithms), the
// range report names the first row reaching an extreme, and entries outside
// the system are refused before anything changes.
#include "simstep/lhs_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

namespace ls = lhs_scaling;

class LhsScalingTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(LhsScalingTest, FactorsApplyAndBringEntriesNearerToOne) {
  // A 4 by 4 pattern (connected), a(i,j) = +-2^i * 3^-j.
  const std::vector<std::int32_t> rows = {1, 2, 2, 3, 3, 4, 4, 1, 1};
  const std::vector<std::int32_t> cols = {1, 1, 2, 2, 3, 3, 4, 4, 3};
  std::vector<float> orig;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    orig.push_back((k % 2 ? -1.0f : 1.0f) * std::ldexp(1.0f, rows[k] * 2) / std::pow(3.0f, static_cast<float>(cols[k])));
  }
  for (const bool mc19 : {false, true}) {
    reset_run_state();
    qgdebg::set(qgdebg::mc19_scaling, mc19 ? 1 : 0);  // switch 74
    std::vector<float> a = orig, r(4), c(4), w(20);
    ls::qgsim2(4, 9, {}, r, c, a, rows, cols, w, st_);
    // The method minimises the sum of squared logarithms of the scaled
    // magnitudes; its iteration starts from the row means, which already do
    // no worse than no scaling, and never increases the sum, so the scaled
    // matrix is nearer to magnitude 1 than the original.
    double before = 0, after = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      before += std::pow(std::log(std::fabs(static_cast<double>(orig[k]))), 2);
      after += std::pow(std::log(std::fabs(static_cast<double>(a[k]))), 2);
    }
    EXPECT_LT(after, before) << "mc19 " << mc19;
    for (std::size_t k = 0; k < a.size(); ++k) {
      // Sign kept; and a(k) = r(row) * orig(k) * c(col).
      EXPECT_EQ(std::signbit(a[k]), std::signbit(orig[k]));
      const double want = static_cast<double>(r[static_cast<std::size_t>(rows[k] - 1)]) * orig[k] *
                          c[static_cast<std::size_t>(cols[k] - 1)];
      EXPECT_NEAR(a[k], want, 1e-5 * std::fabs(want)) << k;
    }
    for (float f : r) EXPECT_GT(f, 0.0f);  // factors, never logarithms (which may be negative)
  }
}

TEST_F(LhsScalingTest, RangeReportNamesTheFirstExtreme) {
  qgdebg::set(qgdebg::scaling_ranges, 1);  // switch 73
  struct tc {
    std::int32_t n;
    std::vector<std::int32_t> rows, cols;
    std::vector<float> a;
    const char* rowtail;
    const char* coltail;
  };
  const tc cases[] = {
      {1, {1}, {1}, {4.0f}, "(row 1) to ", "(col 1) to "},
      // The identity: every factor 1, the first row both smallest and largest.
      {3, {1, 2, 3}, {1, 2, 3}, {1.0f, 1.0f, 1.0f}, "(row 1) to ", "(col 1) to "},
  };
  for (const auto& c : cases) {
    auto a = c.a;
    std::vector<float> r(c.n), co(c.n), w(5 * c.n);
    const auto res = test_support::run_captured(
        [&] { ls::qgsim2(c.n, static_cast<std::int32_t>(a.size()), {}, r, co, a, c.rows, c.cols, w, st_); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_NE(res.out.find(" [Equation row scalings vary from "), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(c.rowtail), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("(row 1).]"), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(c.coltail), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("(col 1).]"), std::string::npos) << res.out;
  }
}

TEST_F(LhsScalingTest, EntryOutsideTheSystemIsRefused) {
  std::vector<float> a = {1.0f, 2.0f}, r(2), c(2), w(10);
  const std::vector<std::int32_t> rows = {1, 3}, cols = {1, 2};
  const auto res = test_support::run_captured([&] { ls::qgsim2(2, 2, {}, r, c, a, rows, cols, w, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(a, (std::vector<float>{1.0f, 2.0f}));
}

}  // namespace
