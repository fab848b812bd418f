#include "har/har_indexer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using namespace indexing_types;
using ivec = std::vector<std::int32_t>;
using lvec = std::vector<std::int64_t>;

// The element positions a walk visits, one per element (runs expanded), and
// the start of each run.
struct walk_result {
  lvec positions;
  lvec run_starts;
};

walk_result walk(indexer* d) {
  walk_result r;
  index_sub& j = d->inds[static_cast<std::size_t>(d->nmemcontdim)];
  const std::int64_t run = d->nmemcontdim > 0 ? d->nmemcontel : 1;
  int guard = 0;
  while (!*d->at_end && ++guard < 10000) {
    r.run_starts.push_back(*d->offset);
    for (std::int64_t p = *d->offset; p < *d->offset + run; ++p) r.positions.push_back(p);
    j.do_increment(j);
  }
  return r;
}

class IndexerTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    indexer_release(d);
    reset_run_state();
  }
  indexer* d = nullptr;
};

TEST_F(IndexerTest, WalksRegionsInMemoryOrder) {
  struct row {
    const char* what;
    ivec dims, start, count;
    std::optional<std::int32_t> vec_offset;
    std::int32_t nmemcontdim;
    std::int64_t nmemcontel;
    lvec run_starts;
    lvec positions;
  };
  const row rows[] = {
      {"whole 3 x 4", {3, 4}, {1, 1}, {3, 4}, std::nullopt, 2, 12, {1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"columns 2..3 of 3 x 4", {3, 4}, {1, 2}, {3, 2}, std::nullopt, 1, 3, {4, 7}, {4, 5, 6, 7, 8, 9}},
      {"rows 2..3 of 3 x 4", {3, 4}, {2, 1}, {2, 4}, std::nullopt, 0, 1,
       {2, 3, 5, 6, 8, 9, 11, 12}, {2, 3, 5, 6, 8, 9, 11, 12}},
      {"no dimensions", {}, {}, {}, std::nullopt, 0, 1, {1}, {1}},
      {"no dimensions inside a longer vector", {}, {}, {}, 7, 0, 1, {7}, {7}},
      {"whole 2 x 2 at 101", {2, 2}, {1, 1}, {2, 2}, 101, 2, 4, {101}, {101, 102, 103, 104}},
      {"count 1 in the middle", {2, 3, 2}, {1, 2, 1}, {2, 1, 2}, std::nullopt, 1, 2, {3, 9}, {3, 4, 9, 10}},
      {"count 0", {3, 4}, {1, 1}, {3, 0}, std::nullopt, 1, 3, {}, {}},
      // More dimensions than an indexer holds inside itself.
      {"nine dimensions, the last in part", {2, 1, 1, 1, 1, 1, 1, 1, 3}, {1, 1, 1, 1, 1, 1, 1, 1, 2},
       {2, 1, 1, 1, 1, 1, 1, 1, 2}, std::nullopt, 8, 2, {3, 5}, {3, 4, 5, 6}},
      {"ten dimensions, the first in part", {3, 1, 1, 1, 1, 1, 1, 1, 1, 2}, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {2, 1, 1, 1, 1, 1, 1, 1, 1, 2}, std::nullopt, 0, 1, {2, 3, 5, 6}, {2, 3, 5, 6}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    indexer_release(d);
    indexer_init(d, r.dims, r.start, r.count, std::nullopt, std::nullopt, r.vec_offset);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nmemcontdim, r.nmemcontdim);
    EXPECT_EQ(d->nmemcontel, r.nmemcontel);
    const walk_result w = walk(d);
    EXPECT_EQ(w.run_starts, r.run_starts);
    EXPECT_EQ(w.positions, r.positions);
    EXPECT_EQ(d->nitertot, static_cast<std::int64_t>(r.positions.size()));
    // After the last element the walk is back on the first; restart clears the end flag.
    EXPECT_TRUE(*d->at_end);
    if (!r.positions.empty()) {
      EXPECT_EQ(*d->offset, r.positions.front());
    }
    indexer_restart(d);
    EXPECT_EQ(*d->at_end, r.positions.empty());
    EXPECT_EQ(walk(d).positions, r.positions) << "second walk after restart";
  }
}

TEST_F(IndexerTest, CountOfZeroBeyondTheDimensionsEmptiesTheRegion) {
  indexer_init(d, ivec{3}, ivec{1}, ivec{3, 0});
  EXPECT_EQ(d->nitertot, 0);
  EXPECT_TRUE(*d->at_end);
  EXPECT_TRUE(walk(d).positions.empty());
  indexer_restart(d);
  EXPECT_TRUE(*d->at_end);
}

TEST_F(IndexerTest, FollowsMapsAndLoopOrders) {
  // A vector of 10 through the map (5, 7, 8): start and count play no part.
  std::vector<mappings> maps(1);
  maps[0].map = lvec{5, 7, 8};
  indexer_init(d, ivec{10}, ivec{9}, ivec{3}, std::span<const mappings>(maps));
  EXPECT_EQ(d->nmemcontdim, 0);
  EXPECT_EQ(walk(d).positions, (lvec{5, 7, 8}));
  indexer_restart(d);
  EXPECT_EQ(walk(d).positions, (lvec{5, 7, 8}));
  indexer_release(d);

  // A map in the second dimension after a whole first dimension.
  std::vector<mappings> maps2(2);
  maps2[1].map = lvec{3, 1};
  indexer_init(d, ivec{2, 3}, ivec{1, 1}, ivec{2, 2}, std::span<const mappings>(maps2));
  EXPECT_EQ(d->nmemcontdim, 1);
  EXPECT_EQ(walk(d).positions, (lvec{5, 6, 1, 2}));
  indexer_release(d);

  // Loop order (2, 1) over a whole 2 x 3 array: no contiguous run.
  const ivec order{2, 1};
  indexer_init(d, ivec{2, 3}, ivec{1, 1}, ivec{2, 3}, std::nullopt, std::span<const std::int32_t>(order));
  EXPECT_EQ(d->nmemcontdim, 0);
  EXPECT_EQ(walk(d).positions, (lvec{1, 3, 5, 2, 4, 6}));
  indexer_release(d);

  // An empty map makes the region empty.
  std::vector<mappings> empty(1);
  empty[0].map = lvec{};
  indexer_init(d, ivec{4}, ivec{1}, ivec{0}, std::span<const mappings>(empty));
  EXPECT_TRUE(*d->at_end);
  EXPECT_TRUE(walk(d).positions.empty());
}

// The flag that lets a release skip the levels is set exactly when some
// level holds a map to free (an empty map holds none).
TEST_F(IndexerTest, RecordsWhetherAnyLevelHoldsAMap) {
  struct map_case {
    const char* what;
    std::vector<mappings> maps;  // empty: none given
    bool has_map;
  };
  std::vector<map_case> cases(4);
  cases[0] = {"no maps", {}, false};
  cases[1] = {"map in the second dimension", std::vector<mappings>(2), true};
  cases[1].maps[1].map = lvec{3, 1};
  cases[2] = {"empty map", std::vector<mappings>(2), false};
  cases[2].maps[0].map = lvec{};
  cases[3] = {"maps given, none set", std::vector<mappings>(2), false};
  for (const map_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.maps.empty()) {
      indexer_init(d, ivec{2, 3}, ivec{1, 1}, ivec{2, 2});
    } else {
      indexer_init(d, ivec{2, 3}, ivec{1, 1}, ivec{2, 2}, std::span<const mappings>(c.maps));
    }
    bool any = false;
    for (const index_sub& l : d->inds) any = any || l.it_map != nullptr;
    EXPECT_EQ(any, c.has_map);
    EXPECT_EQ(d->level_maps, c.has_map);
    indexer_release(d);
  }
  indexer_init_whole(d, 4, ivec{2, 3});
  EXPECT_FALSE(d->level_maps);
}

// An indexer's unused room is left raw: one built where a mapped one, one
// with many dimensions, or one still held elsewhere when it was released
// lay before walks as a fresh one, and one held elsewhere keeps its own.
TEST_F(IndexerTest, IndexersBuiltAfterOthersAreFreedWalkAsNew) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<mappings> maps(2);
    maps[1].map = lvec{3, 1};
    indexer_init(d, ivec{2, 3}, ivec{1, 1}, ivec{2, 2}, std::span<const mappings>(maps));
    indexer* shared = nullptr;
    indexer_retain(shared, d);
    indexer_release(d);  // still held
    indexer* many = nullptr;
    indexer_init(many, ivec{2, 1, 1, 1, 1, 1, 1, 1, 3}, ivec{1, 1, 1, 1, 1, 1, 1, 1, 2}, ivec{2, 1, 1, 1, 1, 1, 1, 1, 2});
    EXPECT_NE(many, shared);
    indexer_release(many);
    // Built while the mapped one is held: a block of its own.
    indexer_init(d, ivec{3, 4}, ivec{1, 1}, ivec{3, 4});
    EXPECT_NE(d, shared);
    EXPECT_EQ(walk(shared).positions, (lvec{5, 6, 1, 2}));
    indexer_release(shared);
    EXPECT_EQ(d->nmemcontdim, 2);
    EXPECT_EQ(d->ref_count, 1);
    EXPECT_EQ(walk(d).run_starts, (lvec{1}));
    indexer_release(d);
    // In the blocks the mapped and the nine-dimension ones left.
    indexer_init(d, ivec{4}, ivec{2}, ivec{2});
    indexer* second = nullptr;
    indexer_init(second, ivec{2, 2}, ivec{1, 2}, ivec{2, 1});
    EXPECT_EQ(walk(d).positions, (lvec{2, 3}));
    EXPECT_EQ(walk(second).positions, (lvec{3, 4}));
    EXPECT_EQ(second->nmemcontdim, 1);
    indexer_release(second);
    indexer_release(d);
  }
}

TEST_F(IndexerTest, RegionSizesAreFormedIn64Bits) {
  // 65536 x 65536 elements: more than a 4-byte count holds.
  indexer_init(d, ivec{65536, 65536}, ivec{1, 1}, ivec{65536, 65536});
  EXPECT_EQ(d->nitertot, 4294967296LL);
  EXPECT_EQ(d->nmemcontel, 4294967296LL);
  indexer_release(d);
  // The first element beyond position 2^31.
  indexer_init(d, ivec{65536, 65536}, ivec{1, 40000}, ivec{2, 1});
  EXPECT_EQ(d->initial_offset, 39999LL * 65536 + 1);
  EXPECT_EQ(walk(d).positions, (lvec{39999LL * 65536 + 1, 39999LL * 65536 + 2}));
}

TEST_F(IndexerTest, WholeArrayBuilderMatchesTheGeneralOne) {
  // indexer_init_whole(lead, sizes) against indexer_init(dims, ones, dims),
  // dims = lead then sizes: every field of the indexer and of each level, and
  // the walk. Each indexer's lists lie in its own block, sized for its rank
  // (ranks from 0 to 9 here); a zero extent empties the region.
  struct row {
    const char* what;
    std::optional<std::int32_t> lead;
    ivec sizes;
  };
  const row rows[] = {
      {"scalar", std::nullopt, {}},
      {"vector", std::nullopt, {5}},
      {"3 x 4", std::nullopt, {3, 4}},
      {"strings of 12, 3 of them", 12, {3}},
      {"string length only", 7, {}},
      {"empty second dimension", std::nullopt, {3, 0}},
      {"empty strings", 0, {4}},
      {"rank 7", std::nullopt, {2, 1, 3, 1, 2, 1, 2}},
      {"rank 8 with a lead", 2, {1, 3, 1, 2, 1, 2, 2}},
      {"rank 9", std::nullopt, {2, 1, 2, 1, 2, 1, 2, 1, 3}},
      {"beyond 4-byte counts", std::nullopt, {65536, 65536}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    ivec dims;
    if (r.lead) dims.push_back(*r.lead);
    dims.insert(dims.end(), r.sizes.begin(), r.sizes.end());
    const ivec ones(dims.size(), 1);
    indexer* general = nullptr;
    indexer_init(general, dims, ones, dims);
    indexer* whole = nullptr;
    indexer_init_whole(whole, r.lead, r.sizes);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->ref_count, 1);
    EXPECT_EQ(whole->ndim, general->ndim);
    EXPECT_EQ(whole->initial_offset, general->initial_offset);
    EXPECT_EQ(whole->nmemcontdim, general->nmemcontdim);
    EXPECT_EQ(whole->nmemcontel, general->nmemcontel);
    EXPECT_EQ(whole->nitertot, general->nitertot);
    EXPECT_EQ(*whole->offset, *general->offset);
    EXPECT_EQ(*whole->at_end, *general->at_end);
    EXPECT_EQ(lvec(whole->dims.begin(), whole->dims.end()), lvec(general->dims.begin(), general->dims.end()));
    EXPECT_EQ(lvec(whole->increments.begin(), whole->increments.end()),
              lvec(general->increments.begin(), general->increments.end()));
    ASSERT_EQ(whole->inds.size(), general->inds.size());
    for (std::size_t i = 0; i < whole->inds.size(); ++i) {
      SCOPED_TRACE(i);
      const index_sub& w = whole->inds[i];
      const index_sub& g = general->inds[i];
      EXPECT_EQ(w.offset, whole->offset);
      EXPECT_EQ(w.at_end, whole->at_end);
      EXPECT_EQ(w.parent, i + 1 < whole->inds.size() ? &whole->inds[i + 1] : nullptr);
      EXPECT_EQ(g.parent == nullptr, w.parent == nullptr);
      EXPECT_EQ(w.increment, g.increment);
      EXPECT_EQ(w.full_decrement, g.full_decrement);
      EXPECT_EQ(w.it_map == nullptr, g.it_map == nullptr);
      EXPECT_EQ(w.pos, g.pos);
      EXPECT_EQ(w.dim_size, g.dim_size);
      EXPECT_EQ(w.do_increment, g.do_increment);
      EXPECT_EQ(w.do_reset, g.do_reset);
    }
    if (general->nitertot < 10000) {
      const walk_result a = walk(whole);
      EXPECT_EQ(a.positions, walk(general).positions);
      EXPECT_EQ(static_cast<std::int64_t>(a.positions.size()), general->nitertot);
      // A restarted walk visits the same elements again.
      indexer_restart(whole);
      EXPECT_EQ(walk(whole).positions, a.positions);
    }
    indexer_release(whole);
    indexer_release(general);
  }
}

TEST_F(IndexerTest, BuildingTheWholeArrayIntoAHeldReferenceStops) {
  indexer_init(d, ivec{2}, ivec{1}, ivec{2});
  indexer* before = d;
  auto result = test_support::run_captured([&] { indexer_init_whole(d, std::nullopt, ivec{3}); });
  EXPECT_TRUE(result.stopped);
  EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:indexer_init)"), std::string::npos) << result.out;
  EXPECT_EQ(d, before);
}

TEST_F(IndexerTest, SharedHoldersAndRetainIntoTheSoleHolder) {
  indexer_init(d, ivec{2}, ivec{1}, ivec{2});
  indexer* other = nullptr;
  indexer_retain(other, d);
  EXPECT_EQ(other, d);
  EXPECT_EQ(d->ref_count, 2);
  indexer_release(other);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(d->ref_count, 1);
  EXPECT_EQ(walk(d).positions, (lvec{1, 2}));  // still intact for the remaining holder

  // Retaining the indexer into its own sole holder keeps it.
  indexer_retain(d, d);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ref_count, 1);
  indexer_restart(d);
  EXPECT_EQ(walk(d).positions, (lvec{1, 2}));

  // Retaining an empty reference empties the target.
  indexer* held = nullptr;
  indexer_retain(held, d);
  indexer_retain(held, nullptr);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(d->ref_count, 1);
  indexer* none = nullptr;
  indexer_release(none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(IndexerTest, BuildingIntoAHeldReferenceStops) {
  indexer_init(d, ivec{2}, ivec{1}, ivec{2});
  auto result = test_support::run_captured([&] { indexer_init(d, ivec{3}, ivec{1}, ivec{3}); });
  EXPECT_TRUE(result.stopped);
  EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:indexer_init)"), std::string::npos) << result.out;
}

TEST_F(IndexerTest, TurnsSubsetArgumentsIntoMapsAndShifts) {
  // Dimension 1 shifted by subset 1; dimension 2 mapped through subsets 2 then 3;
  // dimension 3 untouched.
  const ivec nssmap{-1, 2, 0};
  const ivec ssdecn{1, 2, 3};
  // Subset 2 = elements (2, 4) of subset 3; subset 3 = elements (1, 3, 5, 6) of the dimension.
  const lvec ssmp{2, 4, 1, 3, 5, 6};
  const lvec ssmpst{1, 1, 3};
  const lvec ssios{4, 0, 0};
  const lvec stpos{2, 1, 3};
  const lvec count{1, 2, 1};
  std::vector<mappings> mapping;
  lvec offset(3, -99);
  process_mapping(3, nssmap, ssdecn, ssmp, ssmpst, ssios, stpos, count, mapping, offset);
  ASSERT_EQ(mapping.size(), 3u);
  EXPECT_EQ(offset, (lvec{6, 1, 3}));
  EXPECT_FALSE(mapping[0].map);
  ASSERT_TRUE(mapping[1].map);
  // Element 1 of subset 2 is element 2 of subset 3, which is position 3; element 2 -> 4 -> 6.
  EXPECT_EQ(*mapping[1].map, (lvec{3, 6}));
  EXPECT_FALSE(mapping[2].map);
}

}  // namespace
