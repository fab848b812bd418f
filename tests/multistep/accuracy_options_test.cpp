// Options refused together with automatic accuracy, in the order tested.
#include "multistep/accuracy_options.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

// Where a row breaks several rules, the expected status shows which test comes first: Newton, then
// low memory, then NUD, then SUP,SSL. The second row also sets lowmem, leaves doud off and asks
// for sup, yet must report Newton.
TEST(AccuracyOptionsTest, IncompatibleOptionsStopInOrder) {
  struct tc {
    bool usenwt, lowmem, scshm, ndewk, ucshm, doud;
    const char *sup, *ssl;
    const char* status;  // nullptr: accepted
  };
  // With sup at y, doud decides the message: off gives the NUD one, on gives the SUP,SSL one.
  const tc cases[] = {
      {false, false, false, false, false, true, "n", "n", nullptr},
      {true, true, false, false, false, false, "y", "n", "E-Aut acc and Newton incompatible"},
      {false, false, false, true, false, false, "n", "n", "E-Aut acc and low memory options incompatible"},
      {false, false, false, false, true, true, "n", "n", "E-Aut acc and low memory options incompatible"},
      {false, false, false, false, false, false, "y", "n", "E-Aut acc and NUD incompatible"},
      {false, false, false, false, false, true, "n", "y", "E-Aut acc and SUP,SSL incompatible"},
      {false, false, false, false, false, true, "y", "n", "E-Aut acc and SUP,SSL incompatible"},
  };
  for (const auto& c : cases) {
    // A stop in one row must not carry over into the next, so each starts afresh.
    reset_run_state();
    std::string st(70, ' ');
    const auto r = test_support::run_captured([&] {
      accuracy_options::qgcaa(c.usenwt, c.lowmem, c.scshm, c.ndewk, c.ucshm, false, false, c.doud, c.sup, c.ssl, st);
    });
    if (!c.status) {
      EXPECT_FALSE(r.stopped) << r.out;
      continue;
    }
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    // Only the beginning is compared because st is a 70-character field padded with blanks.
    EXPECT_TRUE(st.starts_with(c.status)) << st;
    EXPECT_NE(r.out.find("Automatic accuracy cannot be used"), std::string::npos) << r.out;
  }
  reset_run_state();
}

}  // namespace
