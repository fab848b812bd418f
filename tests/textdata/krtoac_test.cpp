/*
 * Checks how a slice of a page of fixed-width lines goes out as messages, and how a bad slice
 * stops the run. The calls run inside run_captured, which hands back the output and whether the
 * run stopped. The slice is a one-based start and a count.
 */
#include "textdata/krtoac.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class KrtoacTest : public test_support::reset_around_each {
 protected:
  std::string st_ = std::string(70, ' ');
  std::vector<fixed_text::text<12>> page_{fixed_text::text<12>("first"), fixed_text::text<12>(""),
                                          fixed_text::text<12>("third line"), fixed_text::text<12>("fourth")};
};

TEST_F(KrtoacTest, WritesTheRangeOneMessageEach) {
  auto r = run_captured([&] { krtoac("t", 0, 4, page_, 1, 3, st_); });
  ASSERT_FALSE(r.stopped);
  // A blank element is still one message; trailing blanks are not written.
  EXPECT_EQ(r.out, " first\n \n third line\n");
  // Starting at 4 with a count of 1 takes the last element, as 4 + 1 - 1 = 4 is still inside the
  // page.
  r = run_captured([&] { krtoac("u", 0, 4, page_, 4, 1, st_); });
  EXPECT_EQ(r.out, " fourth\n");
  r = run_captured([&] { krtoac("t", 0, 4, page_, 2, 0, st_); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(KrtoacTest, BoundsAreChecked) {
  struct bounds_case {
    std::int32_t dim, first, count;
    const char* status;
  };
  // The slice ends at first + count - 1. In the third case 3 + 3 - 1 = 5 passes the size 4; in the
  // last, 4 + 2 - 1 = 5 is within the declared 9 but past the four lines of page_.
  for (const auto& c : {bounds_case{4, 1, -1, " (E--TYPE: 1  POSITION: 110)"},
                        bounds_case{4, 0, 1, " (E--TYPE: 1  POSITION: 120)"},
                        bounds_case{4, 3, 3, " (E--TYPE: 1  POSITION: 130)"},
                        // The declared size may not exceed the lines passed.
                        bounds_case{9, 4, 2, " (E--TYPE: 1  POSITION: 130)"}}) {
    SCOPED_TRACE(c.status);
    // The case before ended in a stop, so its run state is cleared first.
    reset_run_state();
    const auto r = run_captured([&] { krtoac("t", 0, c.dim, page_, c.first, c.count, st_); });
    ASSERT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    EXPECT_GE(find_line(lines_of(r.out), c.status), 0) << r.out;
  }
}

}  // namespace
