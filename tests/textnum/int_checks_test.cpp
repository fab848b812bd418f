/*
 * Checks arithmetic guarded against 32-bit overflow, the conversions between 32 and 64 bits, and a
 * size limit. krintop and krrintop report an overflow by returning 1 and raising intarithproblem
 * in the shared krbas1 state. The flag stays up and makes later calls return 1 too, so the tables
 * of cases reset the run state before each call. An unknown operation code, or a value too wide to
 * narrow, stops the run instead, which run_captured catches.
 */
#include "textnum/int_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class IntChecksTest : public test_support::reset_around_each {
 protected:
  static bool flag() { return krbas1::vars().intarithproblem; }
  std::string errmes = std::string(70, ' ');
};

// An overflow gives the result 1, which is also a proper result, as for 7 to the power 0, so the
// flag has to be compared as well.
struct op_case {
  const char* op;
  std::int32_t a;
  std::int32_t b;
  std::int32_t result;
  bool overflow;
};

TEST_F(IntChecksTest, IntegerOperationsReturnTheResultOrFlagOverflow) {
  // 46340 squared is 2147395600 and fits; 46341 squared is 2147488281, above 2147483647. A
  // negative power is truncated to an integer, so 2 to the power -1 gives 0, while the bases 1 and
  // -1 still give 1 or -1.
  const std::vector<op_case> cases = {
      {"+", 2147483647, 1, 1, true},
      {"+", 2147483646, 1, 2147483647, false},
      {"+", -2147483647, -2, 1, true},
      {"-", -2147483647, 1, -2147483647 - 1, false},  // fits in 4 bytes
      {"-", -2147483647, 2, 1, true},
      {"-", 5, 12, -7, false},
      {"*", 46341, 46341, 1, true},
      {"*", 46340, 46340, 2147395600, false},
      {"*", -65536, 32768, -2147483647 - 1, false},
      {"*", 65536, 65536, 1, true},  // wraps to exactly 0: still an overflow
      {"^", 2, 30, 1073741824, false},
      {"^", 2, 31, 1, true},
      {"^", -2, 31, -2147483647 - 1, false},
      {"^", 2, -1, 0, false},
      {"^", 1, -5, 1, false},
      {"^", -1, -3, -1, false},
      {"^", -1, -4, 1, false},
      {"^", 7, 0, 1, false},
      {"^", 3, 20, 1, true},
      {"^", 0, -1, 1, true},  // the base 0 to a negative power has no value
      {"+ ", 2, 3, 5, false},  // the code may be followed by blanks
  };
  for (const auto& c : cases) {
    reset_run_state();
    const std::int32_t r = krintop(c.op, c.a, c.b);
    EXPECT_EQ(r, c.result) << c.a << c.op << c.b;
    EXPECT_EQ(flag(), c.overflow) << c.a << c.op << c.b;
  }
}

TEST_F(IntChecksTest, AfterAnOverflowEveryCallReturnsOne) {
  EXPECT_EQ(krintop("+", 1, 1), 2);
  EXPECT_EQ(krintop("*", 46341, 46341), 1);
  ASSERT_TRUE(flag());
  EXPECT_EQ(krintop("+", 1, 1), 1);
  EXPECT_EQ(krintop("-", 10, 3), 1);
  // Without the flag this would be 7.5 truncated to 7; the real version obeys the same flag.
  EXPECT_EQ(krrintop("*", 2.5F, 3, errmes), 1);
  EXPECT_TRUE(flag());
}

TEST_F(IntChecksTest, AnUnknownOperationCodeIsAProgramError) {
  const auto r = run_captured([] { krintop("/", 6, 3); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-Unexpected OpType: /"), std::string::npos) << r.out;
}

struct real_case {
  const char* op;
  float a;
  std::int32_t b;
  std::int32_t result;
  bool overflow;
};

TEST_F(IntChecksTest, RealOperationsAreTruncatedAndCheckedAgainstTheLimits) {
  // Floats just below 2147483648 are 128 apart, so 2147483520 is the largest one that fits. The
  // lower limit here is -2147483647, while krintop accepts -2147483648.
  const std::vector<real_case> cases = {
      {"*", 2.5F, 3, 7, false},
      {"-", -0.5F, 0, 0, false},
      {"-", -2.75F, 0, -2, false},  // toward zero
      {"+", 2147483648.0F, 0, 1, true},
      {"+", 2147483520.0F, 0, 2147483520, false},
      {"-", -2147483648.0F, 0, 1, true},  // below the smallest integer -2147483647
      {"-", -2147483520.0F, 0, -2147483520, false},
      {"^", 2.0F, 10, 1024, false},
      {"^", 2.0F, -2, 0, false},   // 0.25
      {"^", 0.5F, -3, 8, false},
      {"^", 10.0F, 40, 1, true},   // infinite in single precision
      {"*", 1.0e30F, 1000000, 1, true},
  };
  for (const auto& c : cases) {
    reset_run_state();
    const std::int32_t r = krrintop(c.op, c.a, c.b, errmes);
    EXPECT_EQ(r, c.result) << c.a << c.op << c.b;
    EXPECT_EQ(flag(), c.overflow) << c.a << c.op << c.b;
  }
  // An overflow is told by the flag and the result; errmes stays blank.
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(IntChecksTest, RealOperationWithAnUnknownCodeStops) {
  const auto r = run_captured([&] { krrintop("x", 1.0F, 1, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("KRRINTOP"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-Unexpected OpType: x"), std::string::npos) << r.out;
}

TEST_F(IntChecksTest, NarrowingKeepsValuesWithinTheLimits) {
  for (std::int64_t v : {std::int64_t{2147483647}, std::int64_t{-2147483647}, std::int64_t{0},
                         std::int64_t{-5}}) {
    std::int32_t i4 = 99;
    kri8toi4(v, i4, errmes);
    EXPECT_EQ(i4, v);
  }
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(IntChecksTest, NarrowingBeyondTheLimitsStops) {
  struct narrow_case {
    std::int64_t value;
    const char* message;
  };
  // -2147483648 would fit in 4 bytes but lies below the limit of -2147483647, so it is refused.
  for (const auto& c : {narrow_case{-2147483648LL, "E-IntI8 is too small"},
                        narrow_case{2147483648LL, "E-IntI8 is too large"},
                        narrow_case{-9000000000LL, "E-IntI8 is too small"}}) {
    reset_run_state();
    std::int32_t i4 = 99;
    const auto r = run_captured([&] { kri8toi4(c.value, i4, errmes); });
    ASSERT_TRUE(r.stopped) << c.value;
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KRI8ToI4"), std::string::npos) << r.out;
  }
}

TEST_F(IntChecksTest, WideningKeepsTheValue) {
  EXPECT_EQ(krinti8(-2147483647 - 1), -2147483648LL);
  // The sum is formed in 64 bits; adding 1 before widening would overflow.
  EXPECT_EQ(krinti8(2147483647) + 1, 2147483648LL);
}

TEST_F(IntChecksTest, SizeLimitAppliesOnlyToThirtyTwoBitBuilds) {
  // Both start with values that the call must replace, which proves that it sets them even when no
  // limit applies.
  bool toobig = true;
  std::int64_t maxsize = -1;
  krtoobigtoa(4000000000LL, "real", toobig, maxsize, errmes);
  EXPECT_FALSE(toobig);
  EXPECT_EQ(maxsize, 0);

  // A program built by a 32-bit compiler ("GF32  ", code "G3").
  krrun::krrcon(27) = 'G';
  // These characters are shared state, and the test does not put them back itself.
  krrun::krrcon(28) = '3';
  krtoobigtoa(1800000001LL, "real", toobig, maxsize, errmes);
  EXPECT_TRUE(toobig);
  EXPECT_EQ(maxsize, 1800000000);
  // The limit itself still fits, and one more does not. maxsize is given in both cases; above,
  // where no limit applies, it is 0.
  krtoobigtoa(1800000000LL, "real", toobig, maxsize, errmes);
  EXPECT_FALSE(toobig);
  EXPECT_EQ(maxsize, 1800000000);
}

}  // namespace
