/*
 * Checks the floating-point exception flags kept by m_ieee and the random numbers of
 * nd_random_number. The flag tests raise real exceptions, call testflag to bring them into
 * vars().flags and compare that copy; reset_ieee clears the hardware side only. The random number
 * tests write a chosen state into vars() and compare the draws that follow, or seed from the clock
 * and check only properties. Both modules keep shared state, so a reset comes before each test.
 */
#include "textnum/fp_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "base/run_state.h"
#include "support/run_state_fixture.h"

namespace {

class FpFlags : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    m_ieee::reset_ieee();
  }
  // Raised flags belong to the thread and would outlast the test, so they are cleared here as
  // well.
  void TearDown() override { m_ieee::reset_ieee(); }
};

using flag_set = std::array<bool, 3>;

TEST_F(FpFlags, DivisionByZeroAndInvalidStayRaisedUntilReset) {
  // The volatile operands make the divisions happen at run time; a quotient folded by the compiler
  // would raise no flag.
  volatile double zero = 0.0;
  volatile double r = 1.0 / zero;
  r = zero / zero;
  (void)r;
  m_ieee::testflag();
  // The first entry is overflow; the other two cover division by zero and invalid, which this test
  // raises together.
  EXPECT_EQ(m_ieee::vars().flags, (flag_set{false, true, true}));
  // Reading does not clear.
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::vars().flags, (flag_set{false, true, true}));
  // Clearing the environment leaves the copy alone until the next read.
  m_ieee::reset_ieee();
  EXPECT_EQ(m_ieee::vars().flags, (flag_set{false, true, true}));
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::vars().flags, (flag_set{false, false, false}));
}

TEST_F(FpFlags, OverflowIsSeenAndOtherFlagsAreNotTouched) {
  volatile double big = 1.0e308;
  volatile double r = big * 10.0;
  (void)r;
  volatile double third = 1.0 / 3.0;  // raises only "inexact"
  (void)third;
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::vars().flags, (flag_set{true, false, false}));
  EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
  m_ieee::reset_ieee();
  // Inexact is not among the flags that reset_ieee clears; the run-wide reset does clear it.
  EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::vars().flags, (flag_set{false, false, false}));
}

// The run-wide reset, which every test starts with, leaves no flag raised:
// the hardware flags as a fresh start has them, and the module's copy.
TEST_F(FpFlags, RunWideResetClearsEveryHardwareFlag) {
  std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT);
  m_ieee::testflag();
  // Proves that the flags were up, so that the cleared results below mean something.
  ASSERT_EQ(m_ieee::vars().flags, (flag_set{true, true, true}));
  reset_run_state();
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  EXPECT_EQ(m_ieee::vars().flags, (flag_set{false, false, false}));
}

class RandomNumbers : public test_support::reset_before_each {};

TEST_F(RandomNumbers, SequenceFollowsTheXorshiftSteps) {
  // Reference values computed independently with unbounded integers reduced
  // to 64-bit two's complement.
  const struct {
    std::int64_t s1, s2;
    std::array<std::int64_t, 4> draws;
  } cases[] = {
      {123456789, 987654321, {1035635210406904, 9694141001803336, 896450843317161201, 7991810838418904452}},
      {static_cast<std::int64_t>(0xDEADBEEFCAFEBABEull), 0x0123456789ABCDEF,
       {6392706797417687459, 8223653343694721208, 8066392873768750836, 3367406804527043231}},
  };
  for (const auto& c : cases) {
    nd_random_number::vars() = {c.s1, c.s2};
    // A draw also advances the state, so four in a row check the stored state as well as the
    // result.
    for (std::int64_t expected : c.draws) EXPECT_EQ(nd_random_number::next_random_i8(), expected);
  }
}

TEST_F(RandomNumbers, TextHasNineteenDigitsWithLeadingZeros) {
  // This state makes the next value 42.
  nd_random_number::vars() = {2955487607783466, 0};
  EXPECT_EQ(nd_random_number::random_str_ch19(), "0000000000000000042");
  nd_random_number::seed_random();
  for (int i = 0; i < 50; ++i) {
    std::string t = nd_random_number::random_str_ch19();
    ASSERT_EQ(t.size(), 19u);
    EXPECT_EQ(t.find_first_not_of("0123456789"), std::string::npos) << t;
  }
}

// The magnitude 9223372036854775808 has no positive 64-bit form, and with its minus sign the
// number needs 20 characters, one more than the text has.
TEST_F(RandomNumbers, MostNegativeSumStaysNegativeAndGivesAsterisks) {
  // With s2 = 0 and this s1 the new s2 is the most negative value.
  const std::int64_t s1 = static_cast<std::int64_t>(0x8410400820001000ull);
  nd_random_number::vars() = {s1, 0};
  EXPECT_EQ(nd_random_number::next_random_i8(), std::numeric_limits<std::int64_t>::min());
  // The draw above moved the state on, so it is set again to get the same value.
  nd_random_number::vars() = {s1, 0};
  EXPECT_EQ(nd_random_number::random_str_ch19(), std::string(19, '*'));
}

TEST_F(RandomNumbers, SeedingVariesWithTheClockAndDrawsDiffer) {
  EXPECT_EQ(nd_random_number::vars().s1, 0);
  EXPECT_EQ(nd_random_number::vars().s2, 0);
  nd_random_number::seed_random();
  const nd_random_number::nd_random_state first = nd_random_number::vars();
  EXPECT_TRUE(first.s1 != 0 || first.s2 != 0);
  const std::int64_t a = nd_random_number::next_random_i8();
  const std::int64_t b = nd_random_number::next_random_i8();
  EXPECT_NE(a, b);
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  // Lets the clock move on, so that the second seeding reads a different time.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  nd_random_number::seed_random();
  const nd_random_number::nd_random_state second = nd_random_number::vars();
  EXPECT_TRUE(first.s1 != second.s1 || first.s2 != second.s2);
  EXPECT_NE(nd_random_number::next_random_i8(), a);
}

}  // namespace
