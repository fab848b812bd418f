// The main program's own pieces of the backsolve and update part.
#include "model/backsolve_part.h"
#include "model/update_part.h"

#include <gtest/gtest.h>

#include <string>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using trov::run_control::update_part::update_copy_number;

class UpdatePartTest : public test_support::reset_around_each {};

// Passes before the last alternate between copies 3 and 4, so that a pass
// reads the copy the previous one wrote; the last pass writes copy 2, or one
// copy per calculation (5, 6, 7) for the extrapolation.
TEST_F(UpdatePartTest, UpdateCopyByPass) {
  // With four passes the copies run 3, 4, 3, 2. Extrapolation changes only the last pass, where
  // the copy is 4 plus the calculation number: calculation 3 gives 7, while calculation 2 in pass
  // 2 of 3 still gives 4. A single pass is also the last one, hence 2 or 7.
  const struct {
    std::int32_t kstepa, npassa;
    bool extrap;
    std::int32_t kmstsl, copy;
  } cases[] = {
      {1, 4, false, 1, 3}, {2, 4, false, 1, 4}, {3, 4, false, 1, 3}, {4, 4, false, 1, 2},
      {1, 1, false, 1, 2}, {2, 3, true, 2, 4},  {3, 3, true, 1, 5},  {3, 3, true, 2, 6},
      {5, 5, true, 3, 7},  {1, 1, true, 3, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update_copy_number(c.kstepa, c.npassa, c.extrap, c.kmstsl), c.copy)
        << "pass " << c.kstepa << " of " << c.npassa << (c.extrap ? ", extrapolated, calculation " : ", calculation ")
        << c.kmstsl;
  }
}

TEST_F(UpdatePartTest, AnnouncementsNameTheSubintervalOnlyWhenThereAreSeveral) {
  using trov::run_control::backsolve_part::backsolve_announcement;
  using trov::run_control::update_part::update_announcement;
  // The arguments are pass, number of passes, subinterval and number of subintervals; a last
  // argument of 1 drops the subinterval sentence. In these raw strings both backslashes before the
  // n are literal characters, not a line break.
  EXPECT_EQ(backsolve_announcement(2, 4, 1, 1), R"(\\n (Beginning the backsolve after pass 2 of this 4-pass calculation.))");
  EXPECT_EQ(backsolve_announcement(1, 3, 2, 3),
            R"(\\n (Beginning the backsolve after pass 1 of this 3-pass calculation.)\\n (Subinterval number 2.))");
  EXPECT_EQ(update_announcement(3, 3, 1, 1), R"(\\n (Beginning the update after pass 3 of this 3-pass calculation.))");
  // The update says "Subinterval 3." where the backsolve says "Subinterval number 2.", so the two
  // expected texts are not interchangeable.
  EXPECT_EQ(update_announcement(3, 3, 3, 3),
            R"(\\n (Beginning the update after pass 3 of this 3-pass calculation.)\\n (Subinterval 3.))");
}

TEST_F(UpdatePartTest, UpdatedValueOutOfRangeStopsAsUserError) {
  std::string st(70, ' ');
  // The stop is caught by run_captured, so the test goes on and can read the text left in st.
  const auto r = test_support::run_captured([&] { trov::run_control::update_part::updated_value_out_of_range_stop(st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Updated values of at least one coefficient are"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"((See the earlier message(s) referring to "test that updated value".))"), std::string::npos);
  // The expected text is 28 characters long; the rest of the 70-character string is not compared.
  EXPECT_EQ(st.substr(0, 28), "E-Updated value out of range");
}

}  // namespace
