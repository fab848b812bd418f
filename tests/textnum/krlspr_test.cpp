/*
 * Checks krlspr, which appends a number or a range to a line kept by the caller and prints the
 * line when it is full or when asked. The line and curend, its used length, carry over from call
 * to call, so they must be passed on together; printing on request blanks the line and sets curend
 * to 0.
 */
#include "textnum/numconv.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class Krlspr : public test_support::reset_before_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

TEST_F(Krlspr, RangesAreJoinedAndPrintedOnRequest) {
  std::string line(30, ' ');
  std::int32_t curend = 0;
  auto r = run_captured([&] {
    krlspr(0, line, 30, curend, 7, 7, false, errmes);
    EXPECT_EQ(fixed_text::trim_right(line), " 7");
    EXPECT_EQ(curend, 2);
    // The separator counts too: 2 characters used plus ", 9-12" makes 8.
    krlspr(0, line, 30, curend, 9, 12, false, errmes);
    EXPECT_EQ(fixed_text::trim_right(line), " 7, 9-12");
    EXPECT_EQ(curend, 8);
    // A last value below the first is written as the first alone.
    krlspr(0, line, 30, curend, 15, 3, false, errmes);
    EXPECT_EQ(curend, 12);
  });
  EXPECT_EQ(r.out, "");
  r = run_captured([&] { krlspr(0, line, 30, curend, 20, 21, true, errmes); });
  // The first of the two leading blanks is put before the line by the print; the second belongs to
  // the line.
  EXPECT_EQ(r.out, "  7, 9-12, 15, 20-21\n");
  EXPECT_EQ(curend, 0);
  EXPECT_EQ(line, std::string(30, ' '));
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(Krlspr, FullLineIsClosedWithACommaAndRestarted) {
  std::string line = fixed_text::pad(" 1, 3", 10);
  std::int32_t curend = 5;
  // 5 + 7 + 1 is not below 8 - 1.
  auto r = run_captured([&] { krlspr(0, line, 8, curend, 100, 200, false, errmes); });
  EXPECT_EQ(r.out, "  1, 3,\n");
  EXPECT_EQ(line, fixed_text::pad("100-200", 10));
  EXPECT_EQ(curend, 7);
  // The boundary: curend + length + 1 must stay below actwid - 1.
  line = fixed_text::pad(" 1", 10);
  curend = 2;
  r = run_captured([&] { krlspr(0, line, 7, curend, 5, 5, false, errmes); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(fixed_text::trim_right(line), " 1, 5");
  // Now 5 + 1 + 1 = 7 is not below 6, so " 1, 5" goes out with a comma and 8 starts a new line.
  r = run_captured([&] { krlspr(0, line, 7, curend, 8, 8, true, errmes); });
  EXPECT_EQ(r.out, "  1, 5,\n 8\n");
}

// The rejection comes from KRPITC, the writer for non-negative integers, and ends as an internal
// error.
TEST_F(Krlspr, NegativeComponentStopsTheRun) {
  std::string line(20, ' ');
  std::int32_t curend = 0;
  auto r = run_captured([&] { krlspr(0, line, 20, curend, -1, 3, false, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("KRPITC"), std::string::npos);
}

}  // namespace
