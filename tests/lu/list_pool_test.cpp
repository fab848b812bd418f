// The ordering's list memory: blocks of every size class and beyond, taken
// and given back in random order, never overlap (each keeps the pattern
// written into it while the others come and go), are aligned for their
// elements, and the pool holds nothing once the last one is back; the same
// size taken and given back again and again reuses its block instead of
// growing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "lu/list_pool.h"
#include "textnum/address_sanitizer.h"

namespace {

constexpr bool pooled = !sanitizer::address;  // else every block from the heap

struct held {
  std::uint32_t* at = nullptr;
  std::size_t words = 0;
  std::uint32_t tag = 0;
};

void fill(const held& h) {
  for (std::size_t i = 0; i < h.words; ++i) h.at[i] = h.tag * 2654435761u + static_cast<std::uint32_t>(i);
}

bool intact(const held& h) {
  for (std::size_t i = 0; i < h.words; ++i)
    if (h.at[i] != h.tag * 2654435761u + static_cast<std::uint32_t>(i)) return false;
  return true;
}

TEST(ListPool, BlocksStayApartAndThePoolEmptiesWhenTheLastIsBack) {
  std::mt19937 gen(5);
  // Sizes in words: every power of two up to the largest pooled block and
  // beyond, and sizes between powers and either side of the largest.
  constexpr std::size_t largest = list_pool::largest_pooled / sizeof(std::uint32_t);
  std::vector<std::size_t> sizes = {3, 5, 7, 11, largest - 1, largest + 1, 1000};
  for (std::size_t w = 1; w <= 4 * largest; w *= 2) sizes.push_back(w);
  std::uniform_int_distribution<std::size_t> pick(0, sizes.size() - 1);
  std::vector<held> live;
  std::uint32_t tag = 0;
  for (int round = 0; round < 6000; ++round) {
    if (live.empty() || gen() % 5 < 3) {
      held h;
      h.words = sizes[pick(gen)];
      h.at = static_cast<std::uint32_t*>(list_pool::take(h.words * sizeof(std::uint32_t)));
      h.tag = ++tag;
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(h.at) % 8, 0u);
      fill(h);
      live.push_back(h);
    } else {
      const std::size_t k = gen() % live.size();
      ASSERT_TRUE(intact(live[k])) << "block " << live[k].tag << " of " << live[k].words << " words";
      list_pool::give(live[k].at, live[k].words * sizeof(std::uint32_t));
      live[k] = live.back();
      live.pop_back();
    }
  }
  std::shuffle(live.begin(), live.end(), gen);
  while (!live.empty()) {
    ASSERT_TRUE(intact(live.back())) << "block " << live.back().tag;
    list_pool::give(live.back().at, live.back().words * sizeof(std::uint32_t));
    live.pop_back();
  }
  EXPECT_EQ(list_pool::live_blocks(), 0);
  EXPECT_EQ(list_pool::slabs_held(), 0u);
}

TEST(ListPool, ASizeTakenAgainReusesItsBlockAndListsUseThePool) {
  // One block kept alive, so that the pool is not emptied in between.
  void* keep = list_pool::take(8);
  for (int k = 0; k < 100000; ++k)
    list_pool::give(list_pool::take(list_pool::largest_pooled), list_pool::largest_pooled);
  EXPECT_EQ(list_pool::slabs_held(), pooled ? 1u : 0u);
  {
    // A list growing within the pool, then beyond it.
    std::vector<std::int32_t, list_pool::allocator<std::int32_t>> v(20, 7);
    v.resize(50, 9);
    EXPECT_EQ(std::count(v.begin(), v.begin() + 20, 7), 20);
    EXPECT_EQ(std::count(v.begin() + 20, v.end(), 9), 30);
    EXPECT_EQ(list_pool::live_blocks(), pooled ? 2 : 0);
    v.resize(1000, 5);
    EXPECT_EQ(std::count(v.begin(), v.begin() + 20, 7), 20);
    EXPECT_EQ(std::count(v.begin() + 50, v.end(), 5), 950);
    EXPECT_EQ(list_pool::live_blocks(), pooled ? 1 : 0);
  }
  list_pool::give(keep, 8);
  EXPECT_EQ(list_pool::live_blocks(), 0);
  EXPECT_EQ(list_pool::slabs_held(), 0u);
}

}  // namespace
