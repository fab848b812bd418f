// Size texts and array positions.
#include "textdata/krcxsz.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// Resets the run state on both sides of each test, because some tests provoke a stop and must not
// pass that state on.
class KrcxszTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

// One expected result, used for both the 8-byte and the 4-byte routine so that the two are held to
// the same rules.
struct text_row {
  // Goes in as the number of dimensions wanted, or -1 to have it worked out; the routine
  // overwrites it with the number used.
  std::int32_t acdim;
  std::vector<std::int64_t> sizes;  // the first ones; the rest are 1
  std::string text;
  std::int32_t acdim_after;
};

const std::vector<text_row>& text_rows() {
  // With -1 the count ends at the last size that is not treated as 1, so {3, 1, 4} gives 3. A
  // given count keeps its trailing 1s: 2 with {3, 1} gives "3x1". When no dimension remains, the
  // text is "1" and the count comes back as 1.
  static const std::vector<text_row> rows = {
      {-1, {3, 4, 5}, "3x4x5", 3},
      {3, {3, 4, 5}, "3x4x5", 3},
      {-1, {}, "1", 1},             // all 1: no dimensions
      {0, {3, 4}, "1", 1},          // none asked for
      {-1, {3, 1, 4}, "3x1x4", 3},  // only trailing 1s are dropped
      {2, {3, 1}, "3x1", 2},
      {-1, {3, 0}, "3x0", 2},       // a size of 0 counts
      {-1, {3, -2}, "3", 1},        // a negative size counts like 1
      {1, {7}, "7", 1},
  };
  return rows;
}

TEST_F(KrcxszTest, EightByteSizes) {
  for (const text_row& r : text_rows()) {
    std::array<std::int64_t, 15> sizes;
    sizes.fill(1);
    std::copy(r.sizes.begin(), r.sizes.end(), sizes.begin());
    // The filler shows that the routine blanks the rest of the text: "3x4x5" must be followed by
    // 15 blanks, with no '#' left.
    std::string text(20, '#');
    std::int32_t acdim = r.acdim;
    std::int32_t lchar = -1;
    krcxsz2i8(acdim, sizes, text, lchar, st_);
    EXPECT_EQ(text, fixed_text::pad(r.text, 20)) << r.text;
    EXPECT_EQ(lchar, static_cast<std::int32_t>(r.text.size())) << r.text;
    EXPECT_EQ(acdim, r.acdim_after) << r.text;
  }
  // Sizes beyond 4 bytes.
  std::array<std::int64_t, 15> sizes;
  sizes.fill(1);
  // Above 2147483647, the largest 4-byte integer, so a narrowing step on the way would change the
  // digits.
  sizes[0] = 5000000000;
  sizes[1] = 2;
  std::string text(30, ' ');
  std::int32_t acdim = -1;
  std::int32_t lchar = 0;
  krcxsz2i8(acdim, sizes, text, lchar, st_);
  EXPECT_EQ(fixed_text::trim_right(text), "5000000000x2");
}

TEST_F(KrcxszTest, FourByteSizes) {
  for (const text_row& r : text_rows()) {
    std::vector<std::int32_t> sizes(r.sizes.begin(), r.sizes.end());
    // Filled up with 1s to the length of 6 passed below, which leaves the expected texts
    // unchanged.
    sizes.resize(6, 1);
    std::string text(20, '#');
    std::int32_t acdim = r.acdim;
    std::int32_t lchar = -1;
    krcxsz3(acdim, 6, sizes, text, lchar, st_);
    EXPECT_EQ(text, fixed_text::pad(r.text, 20)) << r.text;
    EXPECT_EQ(lchar, static_cast<std::int32_t>(r.text.size())) << r.text;
    EXPECT_EQ(acdim, r.acdim_after) << r.text;
  }
}

TEST_F(KrcxszTest, TextTooShort) {
  struct row {
    std::size_t room;
    std::vector<std::int32_t> sizes;
    std::string status;
  };
  // With room for 2, "12" fits but the "x" does not, giving case 1. With room for 3, "12x" fits
  // and 34 finds nothing left, giving case 2.
  const std::vector<row> rows = {
      {3, {12, 34}, "E-CHAR is not long enough (case 2)"},  // "12x" fills it
      {2, {12, 34}, "E-CHAR is not long enough (case 1)"},  // no room for the "x"
      {0, {3}, "E-CHAR is not long enough (case 2)"},
  };
  for (const row& r : rows) {
    std::string text(r.room, ' ');
    std::int32_t acdim = static_cast<std::int32_t>(r.sizes.size());
    std::int32_t lchar = 0;
    const auto res = run_captured([&] { krcxsz3(acdim, acdim, r.sizes, text, lchar, st_); });
    EXPECT_TRUE(res.stopped) << r.status;
    EXPECT_EQ(res.status, 4);
    EXPECT_NE(res.out.find("(" + r.status + ")"), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("KRCXSZ3"), std::string::npos) << res.out;
    reset_run_state();
  }
  // Room for the start of a size only: the number writer refuses it.
  {
    // "12x" leaves one place for the three digits of 345, so the stop comes from KRPITC and not
    // from the two cases above.
    std::string text(4, ' ');
    std::int32_t acdim = 2;
    std::int32_t lchar = 0;
    const std::vector<std::int32_t> sizes{12, 345};
    const auto res = run_captured([&] { krcxsz3(acdim, 2, sizes, text, lchar, st_); });
    EXPECT_TRUE(res.stopped);
    EXPECT_NE(res.out.find("KRPITC"), std::string::npos) << res.out;
    reset_run_state();
  }
  // Exactly enough room is accepted.
  std::string text(5, ' ');
  std::int32_t acdim = 2;
  std::int32_t lchar = 0;
  const std::vector<std::int32_t> sizes{12, 34};
  krcxsz3(acdim, 2, sizes, text, lchar, st_);
  EXPECT_EQ(text, "12x34");
}

TEST_F(KrcxszTest, Positions) {
  struct row {
    std::int32_t acdim;
    std::vector<std::int32_t> element;
    std::vector<std::int32_t> sizes;
    std::int32_t position;
  };
  // The first index varies fastest. Two dimensions give 1 + 1 + 2 x 3 = 8; a count of zero or less
  // adds nothing to the starting 1.
  const std::vector<row> rows = {
      {3, {2, 3, 4}, {3, 4, 5}, 44},  // 1 + 1 + 2 x 3 + 3 x 12
      {0, {2, 3, 4}, {3, 4, 5}, 1},
      {-2, {2}, {3}, 1},
      {2, {2, 3, 4}, {3, 4, 5}, 8},  // only the first two count
  };
  for (const row& r : rows) {
    std::int32_t position = -1;
    krarrposi4(r.acdim, 15, r.element, r.sizes, position, st_);
    EXPECT_EQ(position, r.position);
  }
}

}  // namespace
