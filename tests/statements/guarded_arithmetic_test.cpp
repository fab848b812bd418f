// The guarded operations every generated routine shares: the zero rules of a
// division, the tests of a logarithm's argument, and the first failure kept.
// The expected values are those of IEEE arithmetic in double precision.
#include "statements/guarded_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using guarded_arithmetic::log_rule;
using guarded_arithmetic::zero_rule;

// A frame that counts what it is handed.
class probe : public guarded_arithmetic::operations {
 public:
  explicit probe(float zdzval) { zdzval_ = zdzval; }
  const guarded_arithmetic::failure& kept() const { return failure_; }
  int divisions_handed = 0;
  std::vector<double> logs_handed;

 private:
  void division_failed() override { ++divisions_handed; }
  void loge_failed(double x, std::int32_t, std::initializer_list<std::int32_t>) override { logs_handed.push_back(x); }
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(GuardedArithmetic, TheZeroRulesOfADivision) {
  struct row {
    double num, den;
    zero_rule rule;
    double value;  // NaN: the quotient is NaN
    std::int32_t ier, zero_by_zero;
  };
  const std::vector<row> rows{
      {3.0, 4.0, zero_rule::no_default, 0.75, 0, 0},
      {1.0, nan, zero_rule::no_default, nan, 0, 0},  // a NaN divisor divides
      {2.0, -0.0, zero_rule::no_default, 1.0, 2, 0},  // -0.0 is zero
      {0.0, 0.0, zero_rule::no_default, 1.0, 2, 0},
      {0.0, 0.0, zero_rule::zero_default, 0.25, 0, 1},  // zero by zero takes the default
      {-0.0, 0.0, zero_rule::zero_default, 0.25, 0, 1},
      {5.0, 0.0, zero_rule::zero_default, 1.0, 4, 0},
      {nan, 0.0, zero_rule::zero_default, 1.0, 4, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.num) + " / " + std::to_string(r.den));
    probe p(0.25F);
    const double q = p.divide(r.num, r.den, 3, {7, 8}, r.rule);
    if (std::isnan(r.value)) {
      EXPECT_TRUE(std::isnan(q));
    } else {
      EXPECT_EQ(q, r.value);
    }
    EXPECT_EQ(p.ier(), r.ier);
    EXPECT_EQ(p.zero_by_zero_count(), r.zero_by_zero);
    EXPECT_EQ(p.divisions_handed, r.ier != 0 ? 1 : 0);
  }
}

// Only the first failed division is kept and handed on, its operands rounded
// to single precision, with its number and positions.
TEST(GuardedArithmetic, TheFirstFailedDivisionIsKept) {
  probe p(0.0F);
  EXPECT_EQ(p.divide(1.0 / 3.0, 0.0, 2, {4, 5, 6}), 1.0);
  EXPECT_EQ(p.divide(9.0, 0.0, 5, {1}), 1.0);
  EXPECT_EQ(p.divisions_handed, 1);
  EXPECT_EQ(p.kept().opno, 2);
  EXPECT_EQ(p.kept().value1, static_cast<float>(1.0 / 3.0));
  EXPECT_EQ(p.kept().value2, 0.0F);
  EXPECT_EQ(std::vector<std::int32_t>(p.kept().kept().begin(), p.kept().kept().end()),
            (std::vector<std::int32_t>{4, 5, 6}));
}

TEST(GuardedArithmetic, TheTestsOfALogarithmsArgument) {
  struct row {
    double x;
    log_rule rule;
    bool fails;
  };
  const std::vector<row> rows{
      {1.0, log_rule::nan_fails, false}, {0.0, log_rule::nan_fails, true},  {-2.0, log_rule::nan_fails, true},
      {nan, log_rule::nan_fails, true},  {1.0, log_rule::nan_passes, false}, {0.0, log_rule::nan_passes, true},
      {-0.0, log_rule::nan_passes, true}, {nan, log_rule::nan_passes, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + (r.rule == log_rule::nan_fails ? " nan fails" : " nan passes"));
    probe p(0.0F);
    const double v = p.loge(r.x, 1, {1}, r.rule);
    // The logarithm is taken all the same.
    const double want = std::log(r.x);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(v));
    } else {
      EXPECT_EQ(v, want);
    }
    EXPECT_EQ(p.logs_handed.size(), r.fails ? 1U : 0U);
  }
}

}  // namespace
