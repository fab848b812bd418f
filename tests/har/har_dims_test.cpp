/*
 * Checks dim_list, a list of 32-bit sizes that keeps up to inline_room elements in itself and goes
 * to the heap beyond that. The first two tests run over the same table of lengths around that
 * limit, using plain vectors as the expected contents. They cover construction and growth, then
 * copying, moving and reuse after a move or clear. The last test compares pairs of lists from a
 * table of its own.
 */
#include "har/har_dims.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace {

using har_arrays::dim_list;
using ivec = std::vector<std::int32_t>;

constexpr std::size_t room = dim_list::inline_room;

// Values start at 3, so counting(3) gives 3, 4, 5 and no element equals its own index; counting(0)
// is empty.
ivec counting(std::size_t n) {
  ivec v(n);
  std::iota(v.begin(), v.end(), 3);
  return v;
}

// Lengths around the end of the inline room: empty, inside, full, one past,
// and well past it (grown more than once).
const std::size_t lengths[] = {0, 1, room - 1, room, room + 1, 3 * room + 2};

TEST(HarDimsTest, EveryWayOfMakingAListKeepsTheSizesAndStaysInlineUpToItsRoom) {
  for (std::size_t n : lengths) {
    SCOPED_TRACE(n);
    const ivec want = counting(n);
    dim_list pushed;
    for (std::int32_t v : want) pushed.push_back(v);
    // The array holds a copy of pushed, so the list grown by push_back is checked through the copy
    // constructor.
    const dim_list made[] = {dim_list(want), dim_list(std::span<const std::int32_t>(want)),
                             dim_list(want.begin(), want.end()), pushed};
    for (const dim_list& d : made) {
      EXPECT_EQ(d, want);
      EXPECT_EQ(d.size(), n);
      EXPECT_EQ(d.empty(), n == 0);
      EXPECT_EQ(d.on_heap(), n > room);
      EXPECT_GE(d.capacity(), n);
      const std::span<const std::int32_t> s = d;
      EXPECT_EQ(ivec(s.begin(), s.end()), want);
      EXPECT_EQ(ivec(d.begin(), d.end()), want);
    }
  }
  const dim_list listed{7, 1, 9};
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(listed, (ivec{7, 1, 9}));
  EXPECT_EQ(listed[2], 9);
}

TEST(HarDimsTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
  for (std::size_t n : lengths) {
    SCOPED_TRACE(n);
    const ivec want = counting(n);
    dim_list source(want);
    dim_list copy(source);
    // Length 0 has no first element to write to.
    if (n > 0) copy[0] = -1;
    EXPECT_EQ(source, want);  // the copy has storage of its own

    dim_list assigned{1, 2};
    assigned = source;
    EXPECT_EQ(assigned, want);
    dim_list grown(counting(2 * room));  // assigning over heap storage
    grown = source;
    EXPECT_EQ(grown, want);

    dim_list moved(std::move(source));
    EXPECT_EQ(moved, want);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move)
    // Holds for lengths above room too: the source must give up its heap storage.
    EXPECT_FALSE(source.on_heap());
    source.push_back(5);  // a moved-from list is usable
    EXPECT_EQ(source, (ivec{5}));

    dim_list target(counting(room + 3));
    target = std::move(moved);
    EXPECT_EQ(target, want);
    EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)

    target.clear();
    EXPECT_TRUE(target.empty());
    target.push_back(4);
    EXPECT_EQ(target, (ivec{4}));
  }
}

TEST(HarDimsTest, ListsCompareByTheirSizesInOrder) {
  struct row {
    ivec a;
    ivec b;
    bool equal;
  };
  const ivec full = counting(room);
  ivec full_changed = full;
  // Only the last element differs, so a comparison that stops early would miss it.
  full_changed.back() += 1;
  const ivec long_one = counting(room + 1);
  ivec long_changed = long_one;
  long_changed.back() += 1;
  const row rows[] = {
      {{}, {}, true},
      {{2, 3}, {2, 3}, true},
      {{2, 3}, {3, 2}, false},
      {{2, 3}, {2, 3, 1}, false},
      {{}, {0}, false},
      {full, full, true},
      {full, full_changed, false},
      {full, long_one, false},
      {long_one, long_one, true},
      {long_one, long_changed, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(dim_list(r.a) == dim_list(r.b), r.equal);
    EXPECT_EQ(dim_list(r.a) != dim_list(r.b), !r.equal);
    EXPECT_EQ(dim_list(r.a) == r.b, r.equal);
  }
}

}  // namespace
