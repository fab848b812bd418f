/*
 * Checks the v3 data block writers and readers by writing blocks to files and comparing bytes, by
 * reading them back, and by feeding hand-built blocks to the readers. An indexer describes the
 * walk over an array in memory; the file holds the walked values in records whose payload starts
 * with eight blanks, the count of records remaining, the number of values and the first index. A
 * sparse record puts its positions ahead of its values. Most tests open a file, write or plant
 * bytes, reopen and read, so the shared unit must be reopened before reading what was just
 * written. Runs that should stop go through run_captured, which hands back the output and whether
 * the run stopped.
 */
#include "har/har_blocks_v3.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/m_list.h"
#include "base/termination_types.h"
#include "har/har_blocks_test_support.h"
#include "har/har_container.h"
#include "har/har_copy.h"
#include "har/har_counters.h"
#include "har/har_records.h"

namespace {

using namespace har_blocks_test;
using har_arrays::logical4;
using test_support::run_captured;

// Expected wherever a value cannot be held in a 4-byte integer, NaN included. It is also a
// legitimate value, so a result equal to it does not by itself show that a conversion was out of
// range.
constexpr std::int32_t int4_min = std::numeric_limits<std::int32_t>::min();

// The fatal stop of a routine: its tag and message in the common error format.
::testing::AssertionResult stopped_with(const test_support::run_result& r, const std::string& tag,
                                        const std::string& message) {
  // The stop is tested first, because a routine may print its tag and message and still return
  // when an error-handling context is active; text alone does not prove a stop.
  if (!r.stopped) return ::testing::AssertionFailure() << "the run did not stop";
  if (r.out.find("(ERROR RETURN FROM ROUTINE:" + tag + ")") == std::string::npos)
    return ::testing::AssertionFailure() << "no stop under " << tag << " in:\n" << r.out;
  if (r.out.find(message) == std::string::npos)
    return ::testing::AssertionFailure() << "no message '" << message << "' in:\n" << r.out;
  return ::testing::AssertionSuccess();
}

// A region of an array: the extents of the memory array, the walk and the
// memory positions it visits in file order (worked out by hand).
struct shape {
  std::string name;
  std::vector<std::int32_t> dims, offsets, counts;
  std::optional<std::vector<std::int64_t>> map;  // of dimension 1
  std::vector<std::int64_t> visits;
  // Size of the memory array, not of the walk: the "region" shape has 4 * 3 = 12 elements here but
  // visits only 6. With no dimensions the product is 1, which is a scalar.
  std::int64_t size() const {
    std::int64_t n = 1;
    for (auto d : dims) n *= d;
    return n;
  }
  owned_indexer indexer() const {
    // The zero-based 0 names the dimension that gets the map, so this is dimension 1 of the array;
    // the other dimensions are walked by offset and count.
    if (map) return owned_indexer(dims, offsets, counts, map_of(dims.size(), 0, *map));
    return owned_indexer(dims, offsets, counts);
  }
};

const std::vector<shape>& shapes() {
  // Positions count from 1 with the first dimension running fastest. In "region" the walk takes
  // rows 2 and 3 of three columns of length 4, so column 2 gives 4 + 2 = 6 and 4 + 3 = 7. The
  // "map" shape goes backwards as well as forwards (5, 2, 4), so a walk that sorted its positions
  // would fail.
  static const std::vector<shape> all = {
      {"whole", {3, 4}, {1, 1}, {3, 4}, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"region", {4, 3}, {2, 1}, {2, 3}, std::nullopt, {2, 3, 6, 7, 10, 11}},
      {"map", {6}, {1}, {3}, std::vector<std::int64_t>{5, 2, 4}, {5, 2, 4}},
  };
  return all;
}

// Adds the typed round trip to the block file fixture, whose unit and file helpers it uses. The
// function pointer types in trip fix the signatures that the writers and readers must share, so a
// changed parameter in one of them shows up as a compile error in the combination table.
class HarBlocksV3Test : public block_file_test {
 protected:
  // Writes the region of a source array through a writer, reads the block
  // back through a reader into an array of sentinels and checks every
  // visited element (and that the others are untouched).
  template <typename MemW, typename MemR>
  void trip(void (*writer)(std::int32_t, har_arrays::view1d<const MemW>, indexing_types::indexer*, std::int64_t,
                           bool),
            void (*reader)(std::int32_t, har_arrays::view1d<MemR>, indexing_types::indexer*, bool), bool sparse,
            const shape& sh, const std::string& label) {
    SCOPED_TRACE(label + " " + sh.name + (sparse ? " sparse" : " full"));
    reset_run_state();
    std::vector<MemW> source(static_cast<std::size_t>(sh.size()));
    // Gives 0, 3, 5, 0, 9, 11 and so on, up to 23 for twelve elements. Small whole numbers pass
    // exactly through the real and integer types used, so the round trip can be compared for
    // equality whatever the file type, and the zeros give the sparse form something to leave out.
    for (std::size_t k = 0; k < source.size(); ++k) source[k] = static_cast<MemW>(k % 3 == 0 ? 0 : 2 * k + 1);
    std::int64_t nnon_zero = 0;
    // The writer must be told the number of non-zero elements in the walk, not in the whole array.
    // For "region" the visited values are 3, 5, 11, 0, 0, 21, so the count is 4.
    for (auto p : sh.visits) nnon_zero += source[static_cast<std::size_t>(p - 1)] != 0 ? 1 : 0;

    open_new();
    {
      owned_indexer index = sh.indexer();
      writer(unit, cview_of(source), index, nnon_zero, sparse);
      EXPECT_EQ(*index->offset, index->initial_offset);  // restarted
    }
    const std::string bytes = written();
    const auto recs = records_of(bytes);
    // One record is certain here, as at most twelve values are written; the assertion also guards
    // the access to the first record below.
    ASSERT_EQ(recs.size(), 1u);
    // Byte 16 of the payload holds the number of values in the record: a full block counts zeros
    // too, a sparse one only its entries.
    EXPECT_EQ(from_le<std::int64_t>(recs[0], 16), sparse ? nnon_zero : static_cast<std::int64_t>(sh.visits.size()));

    reopen();
    // No source value reaches 97, so an element the reader wrongly touches, or a visited zero it
    // fails to store, stands out in the final comparison.
    const MemR sentinel = static_cast<MemR>(97);
    std::vector<MemR> target(static_cast<std::size_t>(sh.size()), sentinel);
    {
      owned_indexer index = sh.indexer();
      reader(unit, view_of(target), index, sparse);
      EXPECT_FALSE(*index->at_end);
      EXPECT_EQ(*index->offset, index->initial_offset);
    }
    // File positions count from 1, so after reading n bytes the position is n + 1.
    EXPECT_EQ(position(), static_cast<std::int64_t>(bytes.size()) + 1);  // the whole block was read
    std::vector<MemR> expected(target.size(), sentinel);
    for (auto p : sh.visits) {
      expected[static_cast<std::size_t>(p - 1)] = static_cast<MemR>(source[static_cast<std::size_t>(p - 1)]);
    }
    EXPECT_EQ(target, expected);
  }
};

// ---------------------------------------------------------------- round trips

#define TRIP(mw, f, mr, MW, MR)                                                                                  \
  {                                                                                                              \
    #mw ">" #f ">" #mr, [this](bool s, const shape& sh, const std::string& label) {                              \
      trip<MW, MR>(har_data_write_##mw##_##f::write_header_##mw##_##f,                                          \
                   har_data_write_##f##_##mr::read_header_##f##_##mr, s, sh, label);                            \
    }                                                                                                            \
  }

TEST_F(HarBlocksV3Test, RoundTripOfEveryMemoryAndFileType) {
  using I4 = std::int32_t;
  using I8 = std::int64_t;
  // A triple names the memory type written, the file type and the memory type read. The nine pairs
  // of memory and file type for r, d and i are read back into three types, which gives 27, and l
  // and q go only to themselves. With two forms and three shapes that makes 29 * 2 * 3 = 174
  // trips.
  const std::vector<std::pair<std::string, std::function<void(bool, const shape&, const std::string&)>>> combos = {
      TRIP(r, r, r, float, float),   TRIP(r, r, d, float, double),   TRIP(r, r, i, float, I4),
      TRIP(d, r, r, double, float),  TRIP(d, r, d, double, double),  TRIP(d, r, i, double, I4),
      TRIP(i, r, r, I4, float),      TRIP(i, r, d, I4, double),      TRIP(i, r, i, I4, I4),
      TRIP(r, d, r, float, float),   TRIP(r, d, d, float, double),   TRIP(r, d, i, float, I4),
      TRIP(d, d, r, double, float),  TRIP(d, d, d, double, double),  TRIP(d, d, i, double, I4),
      TRIP(i, d, r, I4, float),      TRIP(i, d, d, I4, double),      TRIP(i, d, i, I4, I4),
      TRIP(r, i, r, float, float),   TRIP(r, i, d, float, double),   TRIP(r, i, i, float, I4),
      TRIP(d, i, r, double, float),  TRIP(d, i, d, double, double),  TRIP(d, i, i, double, I4),
      TRIP(i, i, r, I4, float),      TRIP(i, i, d, I4, double),      TRIP(i, i, i, I4, I4),
      TRIP(l, l, l, logical4, logical4), TRIP(q, q, q, I8, I8),
  };
  for (const auto& [label, run] : combos) {
    for (bool sparse : {false, true}) {
      for (const shape& sh : shapes()) run(sparse, sh, label);
    }
  }
}

#undef TRIP

TEST_F(HarBlocksV3Test, SparseBlockBytes) {
  // A round trip cannot notice a layout change made alike in writer and reader. Here both are held
  // to the same stored bytes: the writer must produce them, and the reader must turn them into the
  // values without the writer's help.
  const std::string fixture = test_support::hex_fixture("har/blocks/v3_sparse_reals.hex");
  const std::vector<float> values = {0.0f, 2.5f, 0.0f, 0.0f, -1.0f, 0.0f};
  owned_indexer index({6});
  open_new();
  har_data_write_r_r::write_header_r_r(unit, cview_of(values), index, 2, true);
  EXPECT_EQ(written(), fixture);
  open_bytes(fixture);
  std::vector<float> back(6, 3.0f);
  har_data_write_r_r::read_header_r_r(unit, view_of(back), index, true);
  EXPECT_EQ(back, values);
}

TEST_F(HarBlocksV3Test, EightByteIntegersKeepAllTheirBits) {
  // 2^40 + 3 needs 41 significant bits, so it would be spoiled by passing through a 4-byte integer
  // or a 4-byte real, and -(2^50) is beyond the 4-byte integer range.
  std::vector<std::int64_t> source = {(std::int64_t{1} << 40) + 3, -(std::int64_t{1} << 50), 0};
  open_new();
  owned_indexer index({3});
  har_data_write_q_q::write_header_q_q(unit, cview_of(source), index, 2, true);
  reopen();
  std::vector<std::int64_t> target(3, 5);
  har_data_write_q_q::read_header_q_q(unit, view_of(target), index, true);
  EXPECT_EQ(target, source);
}

// ---------------------------------------------------------------- record limits

struct limit_case {
  std::string name;
  std::int64_t nvalues;     // elements of the region
  std::int64_t nonzero;     // of which non-zero
  bool sparse;
  bool eight_byte;          // 8-byte reals on file
  std::vector<std::array<std::int64_t, 4>> records;  // L, records remaining, n, first index
};

TEST_F(HarBlocksV3Test, RecordsAreCutAtTheirLimits) {
  // The lengths follow from a 32-byte head plus the values: 32 + 7996 * 4 = 32016 for reals, and
  // 32 + 7996 * 8 = 64000 for doubles. A sparse entry adds 8 bytes of position, so 3996 doubles
  // take 32 + 3996 * 16 = 63968 and 3996 reals 32 + 3996 * 12 = 47984. The cases sit at a limit or
  // one value past it, and a block without values still has one record, with count 0 and first
  // index 1.
  const std::vector<limit_case> cases = {
      {"7996 reals", 7996, 7996, false, false, {{32016, 1, 7996, 1}}},
      {"7997 reals", 7997, 7997, false, false, {{32016, 2, 7996, 1}, {36, 1, 1, 7997}}},
      {"15992 reals", 15992, 15992, false, false, {{32016, 2, 7996, 1}, {32016, 1, 7996, 7997}}},
      {"empty region", 0, 0, false, false, {{32, 1, 0, 1}}},
      {"7996 doubles", 7996, 7996, false, true, {{64000, 1, 7996, 1}}},
      {"3997 sparse doubles", 5000, 3997, true, true, {{63968, 2, 3996, 1}, {48, 1, 1, 3997}}},
      {"3996 sparse reals", 5000, 3996, true, false, {{47984, 1, 3996, 1}}},
      {"no non-zero", 10, 0, true, false, {{32, 1, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_new();
    std::vector<float> rsource(static_cast<std::size_t>(c.nvalues), 0.0f);
    std::vector<double> dsource(static_cast<std::size_t>(c.nvalues), 0.0);
    // The non-zero values 1, 2, 3 and so on fill the front of the array, so the value of an entry
    // equals its position. This lets one running number check both further down. The largest,
    // 15992, is exact as a 4-byte real.
    for (std::int64_t k = 0; k < c.nonzero; ++k) {
      rsource[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
      dsource[static_cast<std::size_t>(k)] = static_cast<double>(k + 1);
    }
    owned_indexer index({static_cast<std::int32_t>(c.nvalues)});
    if (c.eight_byte) {
      har_data_write_d_d::write_header_d_d(unit, cview_of(dsource), index, c.nonzero, c.sparse);
    } else {
      har_data_write_r_r::write_header_r_r(unit, cview_of(rsource), index, c.nonzero, c.sparse);
    }
    const auto recs = records_of(written());
    // The loop below indexes the expected list by record number, so a differing count has to end
    // the test here.
    ASSERT_EQ(recs.size(), c.records.size());
    // Declared outside the record loop on purpose: it must run on from one record to the next, so
    // that a value lost or repeated at a cut is noticed.
    std::int64_t value = 1;
    for (std::size_t r = 0; r < recs.size(); ++r) {
      EXPECT_EQ(recs[r].substr(0, 8), std::string(8, ' '));
      EXPECT_EQ(static_cast<std::int64_t>(recs[r].size()), c.records[r][0]);
      EXPECT_EQ(from_le<std::int64_t>(recs[r], 8), c.records[r][1]);
      EXPECT_EQ(from_le<std::int64_t>(recs[r], 16), c.records[r][2]);
      EXPECT_EQ(from_le<std::int64_t>(recs[r], 24), c.records[r][3]);
      // The values (and, sparse, the positions) continue across the records.
      const std::int64_t n = c.records[r][2];
      for (std::int64_t e = 0; e < n; ++e, ++value) {
        // In a sparse record the n positions come first and the values follow them together, not
        // in pairs. With 3996 entries the values start at 32 + 8 * 3996 = 32000; in a full record
        // they start at 32.
        const std::size_t vat = 32 + static_cast<std::size_t>(c.sparse ? 8 * n : 0);
        if (c.sparse) {
          EXPECT_EQ(from_le<std::int64_t>(recs[r], 32 + 8 * static_cast<std::size_t>(e)), value);
        }
        const double v = c.eight_byte ? from_le<double>(recs[r], vat + 8 * static_cast<std::size_t>(e))
                                      : from_le<float>(recs[r], vat + 4 * static_cast<std::size_t>(e));
        EXPECT_EQ(v, static_cast<double>(value));
      }
    }
  }
}

TEST_F(HarBlocksV3Test, TwoRecordBlockReadsIntoRealsAndDoubles) {
  // One value more than a full record takes, so the second record carries a single value and the
  // reader has to cross a record boundary.
  std::vector<float> source(7997);
  // These are multiples of 0.25 no larger than 2997.75 in size, hence exact as 4-byte reals, and
  // widening them to doubles adds nothing. That is why the comparisons below can ask for equality.
  for (std::size_t k = 0; k < source.size(); ++k) source[k] = 0.5f * static_cast<float>(k) - 1000.25f;
  open_new();
  owned_indexer index({7997});
  har_data_write_r_r::write_header_r_r(unit, cview_of(source), index, 7997, false);
  reopen();
  std::vector<float> r(7997, 0.0f);
  // The indexer that the writer used goes straight into both reads. This works only because a
  // finished walk leaves it restarted at its initial offset.
  har_data_write_r_r::read_header_r_r(unit, view_of(r), index, false);
  EXPECT_EQ(r, source);
  reopen();
  std::vector<double> d(7997, 0.0);
  har_data_write_r_d::read_header_r_d(unit, view_of(d), index, false);
  for (std::size_t k = 0; k < d.size(); ++k) ASSERT_EQ(d[k], static_cast<double>(source[k]));
}

// ---------------------------------------------------------------- sparsity decision

TEST_F(HarBlocksV3Test, FourZerosOfTenStayFullFiveGoSparse) {
  struct Case {
    int zeros;
    bool sparse;
    std::int32_t length;
  };
  // The lengths show which form was written: ten full reals give 32 + 40 = 72 bytes, five sparse
  // entries 32 + 5 * 12 = 92. The sparse form is therefore chosen at half zeros although it is the
  // longer one here; the rule under test is the share of zeros, not the size of the record.
  for (const Case c : {Case{4, false, 32 + 10 * 4}, Case{5, true, 32 + 5 * 12}}) {
    SCOPED_TRACE(c.zeros);
    reset_run_state();
    std::vector<float> values(10, 1.5f);
    // Zeros go to elements 1, 3, 5 and so on, so they alternate with values; five of them are the
    // most that ten elements can take this way.
    for (int k = 0; k < c.zeros; ++k) values[static_cast<std::size_t>(2 * k)] = 0.0f;
    data_container_types::data_container box;
    data_container_types::data_args args;
    args.rdat = view_of(values);
    args.data_dim = std::vector<std::int32_t>{10};
    // The order matters: the container needs its data before the sparsity is computed, and the
    // stored_sparse answer and the count in nnon_zero are read after that.
    data_container_types::set_data(box, args);
    data_container_types::compute_data_sparsity(box);
    const bool sparse = data_container_types::stored_sparse(box);
    EXPECT_EQ(sparse, c.sparse);

    open_new();
    // The count and the indexer come from the container itself, so the block checks the computed
    // count as well as the decision: a sparse write given a wrong count would end in the writer's
    // own check.
    har_data_write_r_r::write_header_r_r(unit, box.r_dat, box.index, box.nnon_zero, sparse);
    const auto recs = records_of(written());
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(recs[0].size()), c.length);
    reopen();
    std::vector<float> back(10, -1.0f);
    owned_indexer index({10});
    har_data_write_r_r::read_header_r_r(unit, view_of(back), index, sparse);
    EXPECT_EQ(back, values);
    data_container_types::data_container_destroy(box);
  }
}

// ---------------------------------------------------------------- conversions

TEST_F(HarBlocksV3Test, ReadersConvertEachValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // File type "d" into 4-byte integers: through the nearest 4-byte real,
  // then halves away from zero; out of range and NaN give -2147483648.
  std::vector<double> file_d = {2.5, -2.5, 0.49999999999, 2147483647.0, nan, 1.0e40, -3.0e9, 2147483520.0};
  // The block is built by hand, since the writers are not on trial here: one record, eight values,
  // first index 1, followed by the doubles as they are.
  open_bytes(frame(v3_head(1, 8, 1) + [&] {
    std::string s;
    for (double v : file_d) s += f8(v);
    return s;
  }()));
  std::vector<std::int32_t> ints(8, 0);
  owned_indexer index({8});
  har_data_write_d_i::read_header_d_i(unit, view_of(ints), index, false);
  // The step through a 4-byte real decides several results. 0.49999999999 becomes 0.5 and so gives
  // 1; 2147483647.0 becomes 2147483648.0, which is out of range. 2147483520.0 is the largest
  // 4-byte real below 2^31 and comes through unchanged.
  EXPECT_EQ(ints, (std::vector<std::int32_t>{3, -3, 1, int4_min, int4_min, int4_min, int4_min, 2147483520}));

  reopen();
  std::vector<float> reals(8, 0.0f);
  har_data_write_d_r::read_header_d_r(unit, view_of(reals), index, false);
  // 1.0e40 is above the largest 4-byte real and turns into infinity instead of stopping the read.
  EXPECT_EQ(reals[5], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(reals[4]));
  EXPECT_EQ(reals[0], 2.5f);

  // File type "i" into 4-byte reals: 2^24 + 1 goes to 2^24.
  open_bytes(frame(v3_head(1, 2, 1) + i4(16777217) + i4(-7)));
  std::vector<float> from_int(2, 0.0f);
  owned_indexer two({2});
  har_data_write_i_r::read_header_i_r(unit, view_of(from_int), two, false);
  EXPECT_EQ(from_int, (std::vector<float>{16777216.0f, -7.0f}));

  // File type "r" into integers: halves away from zero, limits of the range.
  open_bytes(frame(v3_head(1, 6, 1) + f4(2.5f) + f4(-2.5f) + f4(2.49f) + f4(-2147483648.0f) + f4(2147483648.0f) +
                   f4(std::numeric_limits<float>::infinity())));
  std::vector<std::int32_t> from_real(6, 0);
  owned_indexer six({6});
  har_data_write_r_i::read_header_r_i(unit, view_of(from_real), six, false);
  // The fourth value, -2147483648.0, is in range and converts exactly; the next two are out of
  // range and give the same number. 2.49 stays below the half and goes to 2.
  EXPECT_EQ(from_real, (std::vector<std::int32_t>{3, -3, 2, int4_min, int4_min, int4_min}));
}

TEST_F(HarBlocksV3Test, WritersConvertAndSelectEntriesOnTheMemoryValue) {
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  // Reals to file type "i": 0.4 is an entry that becomes 0; NaN and 3.0e9
  // give -2147483648; -0.0 is no entry.
  std::vector<float> reals = {2.5f, -2.5f, 0.4f, nanf, 3.0e9f, -0.0f};
  open_new();
  owned_indexer six({6});
  // The count of 5 is that of the values in memory that differ from zero, 0.4 and NaN included.
  // Counting after the conversion would give 4, and the total would no longer match what the
  // writer finds.
  har_data_write_r_i::write_header_r_i(unit, cview_of(reals), six, 5, true);
  auto recs = records_of(written());
  ASSERT_EQ(recs.size(), 1u);
  ASSERT_EQ(from_le<std::int64_t>(recs[0], 16), 5);
  std::vector<std::int64_t> positions;
  std::vector<std::int32_t> values;
  for (std::size_t e = 0; e < 5; ++e) {
    positions.push_back(from_le<std::int64_t>(recs[0], 32 + 8 * e));
    // The five positions take 5 * 8 = 40 bytes after the head, so the integers start at byte 72.
    values.push_back(from_le<std::int32_t>(recs[0], 72 + 4 * e));
  }
  EXPECT_EQ(positions, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(values, (std::vector<std::int32_t>{3, -3, 0, int4_min, int4_min}));

  // A tiny 8-byte real written as a 4-byte real is still an entry; in a full
  // block -0.0 keeps its sign.
  std::vector<double> doubles = {1.0e-50, -0.0};
  open_new("second.har");
  owned_indexer two({2});
  // 1.0e-50 is below the smallest 4-byte real and is stored as 0.0, yet it keeps its place in the
  // block because the entry was chosen on the 8-byte value.
  har_data_write_d_r::write_header_d_r(unit, cview_of(doubles), two, 1, true);
  recs = records_of(written("second.har"));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(from_le<std::int64_t>(recs[0], 16), 1);
  EXPECT_EQ(from_le<float>(recs[0], 40), 0.0f);
  open_new("third.har");
  har_data_write_d_r::write_header_d_r(unit, cview_of(doubles), two, 1, false);
  recs = records_of(written("third.har"));
  // The second value of a full block of 4-byte reals lies at 32 + 4 = 36. The sign is tested apart
  // because -0.0 == 0.0 holds and an equality check would miss its loss.
  EXPECT_TRUE(std::signbit(from_le<float>(recs[0], 36)));

  // Integers to file type "r": 2^24 + 1 gives 2^24.
  std::vector<std::int32_t> ints = {16777217};
  open_new("fourth.har");
  owned_indexer one({1});
  har_data_write_i_r::write_header_i_r(unit, cview_of(ints), one, 1, false);
  recs = records_of(written("fourth.har"));
  EXPECT_EQ(from_le<float>(recs[0], 32), 16777216.0f);
}

// 8-byte reals to file type "i" go through the nearest 4-byte real before
// they are rounded (2.4999999999 is 2.5 as a 4-byte real, so it gives 3);
// logicals keep their four bytes, and a sparse block holds the true ones.
TEST_F(HarBlocksV3Test, DoublesToIntegersAndLogicals) {
  std::vector<double> doubles = {2.4999999999, -2.5, 2147483520.0, 3.0e9};
  open_new();
  owned_indexer four({4});
  har_data_write_d_i::write_header_d_i(unit, cview_of(doubles), four, 4, false);
  auto recs = records_of(written());
  ASSERT_EQ(recs.size(), 1u);
  std::vector<std::int32_t> ints;
  for (std::size_t e = 0; e < 4; ++e) ints.push_back(from_le<std::int32_t>(recs[0], 32 + 4 * e));
  // 2147483520.0 is exact as a 4-byte real and passes through; 3.0e9 does not fit a 4-byte
  // integer.
  EXPECT_EQ(ints, (std::vector<std::int32_t>{3, -3, 2147483520, int4_min}));

  std::vector<har_arrays::logical4> logicals = {1, 0, -1, 0};
  open_new("logicals.har");
  // The value -1 counts as true along with 1, so there are two entries, at positions 1 and 3;
  // their values follow the two positions, from byte 32 + 2 * 8 = 48.
  har_data_write_l_l::write_header_l_l(unit, cview_of(logicals), four, 2, true);
  recs = records_of(written("logicals.har"));
  ASSERT_EQ(recs.size(), 1u);
  ASSERT_EQ(from_le<std::int64_t>(recs[0], 16), 2);
  EXPECT_EQ(from_le<std::int64_t>(recs[0], 32), 1);
  EXPECT_EQ(from_le<std::int64_t>(recs[0], 40), 3);
  EXPECT_EQ(from_le<std::int32_t>(recs[0], 48), 1);
  EXPECT_EQ(from_le<std::int32_t>(recs[0], 52), -1);
  reopen("logicals.har");
  // Filled with 9 so that the zeros expected at elements 2 and 4 must have been stored by the
  // reader.
  std::vector<har_arrays::logical4> back(4, 9);
  har_data_write_l_l::read_header_l_l(unit, view_of(back), four, true);
  EXPECT_EQ(back, (std::vector<har_arrays::logical4>{1, 0, -1, 0}));
}

// The sparse writers take their elements in groups (of four and of
// sixteen): an entry in any place of a group, and in the elements after the
// last whole group, is found, NaN counts and -0.0 does not.
TEST_F(HarBlocksV3Test, SparseWritersFindEntriesInEveryPlace) {
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> kinds = {0.0f, -0.0f, nanf, 1.5f};
  std::uint32_t seed = 12345;
  for (int round = 0; round < 40; ++round) {
    // 203 elements of kinds drawn at random: twelve groups of sixteen and
    // eleven more.
    std::vector<float> reals(203);
    std::vector<std::int32_t> ints(reals.size());
    std::vector<std::int64_t> expected;
    for (std::size_t k = 0; k < reals.size(); ++k) {
      // The unsigned arithmetic wraps at 2^32, which is well defined, and the fixed seed makes the
      // draws repeat from run to run. The kind is taken from the upper half because the lowest
      // bits of such a generator repeat after very few steps.
      seed = seed * 1103515245u + 12345u;
      reals[k] = kinds[(seed >> 16) % 4];
      // NaN gets a value of its own, because converting it to an integer is undefined. 1.5 gives 3
      // and both zeros give 0, so the integers are non-zero in exactly the same places as the
      // reals are entries, and one expected list serves both writers.
      ints[k] = std::isnan(reals[k]) ? -7 : static_cast<std::int32_t>(reals[k] * 2.0f);
      // Written as a negated equality for the two special kinds: NaN compares unequal to zero and
      // is kept, while -0.0 compares equal and is left out.
      if (!(reals[k] == 0.0f)) expected.push_back(static_cast<std::int64_t>(k + 1));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    auto positions_of = [&](const std::string& bytes) {
      std::vector<std::int64_t> got;
      // Positions are collected across the records in file order; they count over the whole walk
      // and do not start again in a new record.
      for (const auto& rec : records_of(bytes)) {
        const auto n = from_le<std::int64_t>(rec, 16);
        for (std::int64_t e = 0; e < n; ++e) got.push_back(from_le<std::int64_t>(rec, 32 + 8 * static_cast<std::size_t>(e)));
      }
      return got;
    };
    owned_indexer index({static_cast<std::int32_t>(reals.size())});
    const auto nnon_zero = static_cast<std::int64_t>(expected.size());
    std::string name = "r" + std::to_string(round) + ".har";
    open_new(name);
    har_data_write_r_r::write_header_r_r(unit, cview_of(reals), index, nnon_zero, true);
    EXPECT_EQ(positions_of(written(name)), expected);
    reopen(name);
    std::vector<float> back(reals.size(), 9.0f);
    har_data_write_r_r::read_header_r_r(unit, view_of(back), index, true);
    for (std::size_t k = 0; k < reals.size(); ++k) {
      // Compared as bits because NaN is never equal to itself. A source element of -0.0 is
      // expected back as +0.0: it was no entry, so its sign is not on file and the reader fills in
      // a plain zero.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(back[k]), std::bit_cast<std::uint32_t>(reals[k] == 0.0f ? 0.0f : reals[k]));
    }
    name = "i" + std::to_string(round) + ".har";
    open_new(name);
    har_data_write_i_i::write_header_i_i(unit, cview_of(ints), index, nnon_zero, true);
    EXPECT_EQ(positions_of(written(name)), expected);
  }
}

// ---------------------------------------------------------------- reader behaviour

TEST_F(HarBlocksV3Test, EmptyArrayPassesOverItsBlockAndKeepsEverything) {
  // This block is one record with no values: 4 + 32 + 4 = 40 bytes with its two lengths. The
  // reader must consume it even though there is nothing to store, or the next header would be read
  // from the wrong place.
  const std::string block = frame(v3_head(1, 0, 1));
  open_bytes(block + frame(std::string("    DATA")));
  std::vector<float> target = {4.0f};
  owned_indexer index({0});
  har_data_write_r_r::read_header_r_r(unit, view_of(target), index, false);
  EXPECT_EQ(target[0], 4.0f);
  EXPECT_EQ(position(), static_cast<std::int64_t>(block.size()) + 1);  // the scan can read on
  // A walk over no elements is at its end from the beginning, unlike a finished walk over a filled
  // array, which is restarted.
  EXPECT_TRUE(*index->at_end);                                          // left as it was
}

TEST_F(HarBlocksV3Test, ScalarTakesTheOneValue) {
  open_bytes(frame(v3_head(1, 1, 1) + f8(6.25)));
  double target = 0.0;
  // An empty list of dimensions means a walk of one element, not of none; an extent of 0, as in
  // the test above, gives the empty walk.
  owned_indexer index(std::vector<std::int32_t>{});
  har_data_write_d_d::read_header_d_d(unit, har_arrays::view1d<double>(&target, 1), index, false);
  EXPECT_EQ(target, 6.25);
}

TEST_F(HarBlocksV3Test, FullReaderEndChecks) {
  // A two-record block read by a walk of 100 elements ends before the last record.
  std::string first = v3_head(2, 100, 1), second = v3_head(1, 1, 101) + f4(1.0f);
  for (int k = 0; k < 100; ++k) first += f4(static_cast<float>(k));
  open_bytes(frame(first) + frame(second));
  std::vector<float> target(100, 0.0f);
  owned_indexer index({100});
  // The first record fills the 100 elements while still announcing two records. The reader checks
  // the count of records remaining once the walk is over, so it stops instead of leaving the
  // second record to be taken for the next header.
  auto r = run_captured([&] { har_data_write_r_r::read_header_r_r(unit, view_of(target), index, false); });
  EXPECT_TRUE(stopped_with(r, "read_Headerr_r", "Nrec /= 0 at end of write"));
  EXPECT_EQ(r.status, 1) << r.out;  // the file is damaged (no file recorded here): an error of the run
  EXPECT_NE(r.out.find(": its data go on in records after the header's last value."),
            std::string::npos)
      << r.out;

  // One record holding more than the walk needs: accepted.
  reset_run_state();
  // Byte 8 of the payload is the count of records remaining; set to 1, it makes this the last
  // record. Its 100 values then serve a walk of 40: the surplus is ignored and the last element
  // taken is 39.0.
  open_bytes(frame(first.replace(8, 8, i8(1))));
  std::vector<float> fewer(40, -1.0f);
  owned_indexer forty({40});
  har_data_write_r_r::read_header_r_r(unit, view_of(fewer), forty, false);
  EXPECT_EQ(fewer[39], 39.0f);
}

TEST_F(HarBlocksV3Test, RecordsOfUnequalSizeAndTheBufferLimits) {
  auto values = [](int n, int from) {
    std::string s;
    for (int k = 0; k < n; ++k) s += f4(static_cast<float>(from + k));
    return s;
  };
  // The middle record holds 10000 values, more than the 7996 a writer puts in one record, and must
  // still be accepted. The sizes 3, 10000 and 1 also show that a reader may not take the size of
  // the first record for the others.
  open_bytes(frame(v3_head(3, 3, 1) + values(3, 1)) + frame(v3_head(2, 10000, 4) + values(10000, 4)) +
             frame(v3_head(1, 1, 10004) + values(1, 10004)));
  std::vector<float> target(10004, 0.0f);
  owned_indexer index({10004});
  har_data_write_r_r::read_header_r_r(unit, view_of(target), index, false);
  for (int k = 0; k < 10004; ++k) ASSERT_EQ(target[static_cast<std::size_t>(k)], static_cast<float>(k + 1));

  struct Case {
    std::string name;
    std::string bytes;
    bool sparse;
  };
  std::string sparse5001 = v3_head(1, 5001, 1);
  // Sparse layout again: 5001 positions first, then 5001 values, appended after the loop.
  for (int k = 0; k < 5001; ++k) sparse5001 += i8(k + 1);
  sparse5001 += values(5001, 1);
  for (const auto& c : {Case{"10001 values", frame(v3_head(1, 10001, 1) + values(10001, 1)), false},
                        Case{"5001 entries", frame(sparse5001), true},
                        Case{"negative count", frame(v3_head(1, -1, 1)), false}}) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    // The array has room for the largest count used, 10001, so the stop comes from the limits on a
    // record and not from a walk that is too short.
    std::vector<float> big(10001, 0.0f);
    owned_indexer all({10001});
    auto r = run_captured([&] { har_data_write_r_r::read_header_r_r(unit, view_of(big), all, c.sparse); });
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(reports_record_failure(r.out, c.sparse ? "read_header_r_r_sparse" : "read_header_r_r_full",
                                       "E-Bad size in record"))
        << r.out;
  }
}

TEST_F(HarBlocksV3Test, SparseReaderMatchesByCounting) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<float> expected;
    std::int64_t stops_at;  // file position after the read (0: end of file)
  };
  const std::string one_record = frame(v3_head(1, 2, 1) + i8(2) + i8(5) + f4(20.0f) + f4(50.0f));
  const std::string unordered = frame(v3_head(1, 2, 1) + i8(5) + i8(3) + f4(50.0f) + f4(30.0f));
  const std::string first = frame(v3_head(2, 1, 1) + i8(1) + f4(10.0f));
  const std::string second = frame(v3_head(1, 1, 2) + i8(6) + f4(60.0f));
  // The reader steps through the elements and compares its count with the next position, so it
  // never goes back. With positions 5 and then 3, elements 1 to 4 become zero, element 5 takes
  // 50.0, and the entry for 3 is never met: its 30.0 is dropped without a report.
  const std::vector<Case> cases = {
      {"no entries", frame(v3_head(1, 0, 1)), {0, 0, 0, 0, 0, 0}, 0},
      {"positions 2 and 5", one_record, {0, 20, 0, 0, 50, 0}, 0},
      {"positions 5 then 3", unordered, {0, 0, 0, 0, 50, 0}, 0},
      {"two records", first + second, {10, 0, 0, 0, 0, 60}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_bytes(c.bytes);
    // The 9.0 must disappear throughout: elements without an entry are set to zero by the reader,
    // not left alone.
    std::vector<float> target(6, 9.0f);
    owned_indexer index({6});
    har_data_write_r_r::read_header_r_r(unit, view_of(target), index, true);
    EXPECT_EQ(target, c.expected);
    EXPECT_EQ(position(), static_cast<std::int64_t>(c.bytes.size()) + 1);
  }
  // A walk that ends before the second record is needed leaves it unread.
  open_bytes(first + second);
  float target = 9.0f;
  owned_indexer one({1});
  har_data_write_r_r::read_header_r_r(unit, har_arrays::view1d<float>(&target, 1), one, true);
  EXPECT_EQ(target, 10.0f);
  // The first record takes 4 + 32 + 8 + 4 + 4 = 52 bytes, so the position is 53, at the start of
  // the second record. The full reader differs here: it stops when records remain after the walk.
  EXPECT_EQ(position(), static_cast<std::int64_t>(first.size()) + 1);
}

TEST_F(HarBlocksV3Test, DamagedBlocksEndInTheRecordReport) {
  struct Case {
    std::string name;
    std::string bytes;
    bool sparse;
    std::string status;
  };
  const std::string good = frame(v3_head(1, 2, 1) + f4(1.0f) + f4(2.0f));
  // The intact record has a payload of 32 + 2 * 4 = 40 bytes between its two lengths, hence the 41
  // that disagrees with it and the -40 in front. The array has two elements, so position 3 is just
  // past its end, and position 0 is just below the first.
  const std::vector<Case> cases = {
      {"cut record", good.substr(0, good.size() - 6), false, "E-End of file during read"},
      {"length disagrees with count", frame(v3_head(1, 2, 1) + f4(1.0f) + f4(2.0f) + f4(3.0f)), false,
       "E-Record length mismatch"},
      {"negative length", i4(-40) + v3_head(1, 2, 1), false, "E-Record length mismatch"},
      {"record too short for its fields", frame(std::string(8, ' ') + i8(1)), false, "E-Record length mismatch"},
      {"position beyond the array", frame(v3_head(1, 1, 1) + i8(3) + f4(1.0f)), true, "E-Bad size in record"},
      {"position 0", frame(v3_head(1, 1, 1) + i8(0) + f4(1.0f)), true, "E-Bad size in record"},
      {"lead-in not blank", frame("xx      " + i8(1) + i8(2) + i8(1) + f4(1.0f) + f4(2.0f)), false,
       "E-Nonblank at start of record"},
      {"trailing length differs", good.substr(0, good.size() - 4) + i4(41), false, "E-Record length mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    std::vector<float> target(2, 0.0f);
    owned_indexer index({2});
    auto r = run_captured([&] { har_data_write_r_r::read_header_r_r(unit, view_of(target), index, c.sparse); });
    EXPECT_TRUE(r.stopped);
    // The report names the reading routine of the form in use, so the expected tag depends on
    // whether the block was read as full or sparse.
    EXPECT_TRUE(reports_record_failure(r.out, c.sparse ? "read_header_r_r_sparse" : "read_header_r_r_full",
                                       c.status))
        << r.out;
  }
}

// A block of many records: nine records of 3 values and a last of 2, read
// whole; one record changed in each case. Records laid out alike are read
// together, so a record unlike its neighbours must be read as it is, and a
// damaged one reported as the one-record reader reports it.
TEST_F(HarBlocksV3Test, LongBlockWithOneRecordChanged) {
  auto record = [](std::int64_t nrec, int n, int from) {
    std::string s = v3_head(nrec, n, from);
    for (int k = 0; k < n; ++k) s += f4(static_cast<float>(from + k));
    return frame(s);
  };
  auto block = [&](int changed, const std::function<std::string(std::string)>& change) {
    std::string bytes;
    for (int r = 0; r < 10; ++r) {
      // Record r holds the values from 3 * r + 1 and announces 10 - r records. The last one has
      // two values, so the whole block runs from 1 to 9 * 3 + 2 = 29 without a gap.
      std::string rec = record(10 - r, r < 9 ? 3 : 2, 3 * r + 1);
      // With -1 no record matches and the function is not called, so an empty one may be passed;
      // calling an empty std::function would throw.
      bytes += r == changed ? change(rec) : rec;
    }
    return bytes;
  };
  // A record of 1 value among those of 3: the values stay in order (30 in all).
  std::string shorter;
  for (int r = 0, from = 1; r < 11; ++r) {
    // Eleven records: nine of 3 values, the fifth of 1 and the last of 2, which makes 30.
    const int n = r == 4 ? 1 : r < 10 ? 3 : 2;
    shorter += record(11 - r, n, from);
    from += n;
  }
  struct Case {
    std::string name;
    std::string bytes;
    std::int64_t values;
    std::string status;  // empty: read whole
  };
  // The changes are made to framed records, so offsets include the 4-byte length in front: the
  // lead-in starts at 4 and the count at 4 + 16 = 20. A count of 4 would need a payload of 48
  // bytes where 44 are present. Records of three values take 4 + 32 + 12 + 4 = 52 bytes, so the
  // cut falls 20 bytes into the seventh.
  const std::vector<Case> cases = {
      {"all alike", block(-1, {}), 29, ""},
      {"a shorter record between", shorter, 30, ""},
      {"lead-in not blank", block(6, [](std::string r) { return r.replace(4, 2, 2, 'x'); }), 29,
       "E-Nonblank at start of record"},
      {"trailing length differs", block(6, [](std::string r) { return r.substr(0, r.size() - 4) + i4(41); }), 29,
       "E-Record length mismatch"},
      {"count disagrees with length", block(6, [](std::string r) { return r.replace(20, 8, i8(4)); }), 29,
       "E-Record length mismatch"},
      {"block cut short", block(-1, {}).substr(0, 6 * 52 + 20), 29,
       "E-End of file during read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    std::vector<float> target(static_cast<std::size_t>(c.values), 0.0f);
    owned_indexer index({static_cast<std::int32_t>(c.values)});
    auto r = run_captured([&] { har_data_write_r_r::read_header_r_r(unit, view_of(target), index, false); });
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      // Compared one by one from 1 upwards, so a shorter record treated like its neighbours would
      // show as a shift in the values behind it.
      for (std::int64_t k = 0; k < c.values; ++k) ASSERT_EQ(target[static_cast<std::size_t>(k)], static_cast<float>(k + 1));
      EXPECT_EQ(position(), static_cast<std::int64_t>(c.bytes.size()) + 1);
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_TRUE(reports_record_failure(r.out, "read_header_r_r_full", c.status)) << r.out;
    }
  }
}

// A full block of many records (more than the writer's buffer holds at
// once) written after what the file held: the bytes are the same whether the
// values are held as 4-byte reals (copied as they are) or as 8-byte reals
// (converted), its records are cut at the limit, and it reads back whole.
TEST_F(HarBlocksV3Test, LargeFullBlockIsTheSameFromRealsAndDoubles) {
  constexpr std::int32_t nelem = 1400000;  // 176 records: read back in two scattered reads
  std::vector<float> reals(nelem);
  std::vector<double> doubles(nelem);
  // The inner assignment comes first, so the double receives the value already rounded to a 4-byte
  // real. This keeps the two arrays equal, as the comparison of the two files requires.
  for (std::size_t k = 0; k < reals.size(); ++k) doubles[k] = reals[k] = static_cast<float>(k % 5003) * 0.5f - 7.0f;
  const std::vector<std::byte> before = {std::byte{'a'}, std::byte{'b'}, std::byte{'c'}};
  owned_indexer index({nelem});
  open_new("direct.har");
  // Three bytes in front keep the block from starting at the first position of the file, so a
  // writer that placed its output from there would overwrite them.
  ASSERT_EQ(fio::write_stream(unit, before), 0);
  har_data_write_r_r::write_header_r_r(unit, cview_of(reals), index, nelem, false);
  EXPECT_EQ(*index->offset, index->initial_offset);
  EXPECT_EQ(position(), static_cast<std::int64_t>(written("direct.har").size()) + 1);
  open_new("staged.har");
  ASSERT_EQ(fio::write_stream(unit, before), 0);
  har_data_write_d_r::write_header_d_r(unit, cview_of(doubles), index, nelem, false);
  const std::string bytes = written("direct.har");
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both strings, which are
  // more than five million bytes long.
  EXPECT_TRUE(bytes == written("staged.har"));
  ASSERT_EQ(bytes.substr(0, 3), "abc");
  const auto recs = records_of(bytes.substr(3));
  ASSERT_EQ(recs.size(), 176u);
  EXPECT_EQ(from_le<std::int64_t>(recs[175], 8), 1);
  // 175 records of 7996 values make 1399300, which leaves 700 for the last.
  EXPECT_EQ(from_le<std::int64_t>(recs[175], 16), nelem - 175 * 7996);
  EXPECT_EQ(from_le<std::int64_t>(recs[20], 16), 7996);

  // The three leading bytes are cut off again, since the reader expects a record at the current
  // position.
  open_bytes(bytes.substr(3));
  std::vector<float> back(nelem, 3.0f);
  har_data_write_r_r::read_header_r_r(unit, view_of(back), index, false);
  EXPECT_TRUE(back == reals);
}

// A sparse block of many records (eight, some 360 KB), which the reader takes
// in large pieces: read whole, and with one record changed, where the reader
// must read the block again record by record and report as for every block
// (or, for positions that do not ascend, walk the elements).
TEST_F(HarBlocksV3Test, LargeSparseBlockWithOneRecordChanged) {
  constexpr std::int32_t nelem = 60000;
  // The length in front, the head, 3996 entries of 8 + 4 bytes and the closing length: 47992
  // bytes. This holds for the seven filled records; the eighth is shorter.
  constexpr std::size_t rec_bytes = 4 + 32 + 3996 * 12 + 4;
  std::vector<float> source(nelem, 0.0f);
  // Every second element gets a value, and the added 0.25 keeps it from being zero when k is a
  // multiple of 977. That makes 30000 entries: seven records of 3996 and one of 2028.
  for (std::size_t k = 0; k < source.size(); k += 2) source[k] = static_cast<float>(k % 977) + 0.25f;
  open_new();
  {
    owned_indexer index({nelem});
    har_data_write_r_r::write_header_r_r(unit, cview_of(source), index, nelem / 2, true);
  }
  const std::string good = written();
  ASSERT_EQ(records_of(good).size(), 8u);
  auto at_record = [&](std::size_t r, std::size_t field, const std::string& bytes) {
    // The replacement has the length of what it replaces, so the offsets of the other records stay
    // valid. Records count from 0, and the field offset starts at the length in front of the
    // record.
    std::string b = good;
    return b.replace(r * rec_bytes + field, bytes.size(), bytes);
  };
  // Positions 1 onwards again in the fourth record: the elements after the
  // third record's last entry are zero.
  std::vector<float> behind = source;
  // The third record ends with entry 3 * 3996 = 11988, which is element 2 * 11988 - 1 = 23975. The
  // iterator points just behind it, and from there on the walk finds no match.
  std::fill(behind.begin() + 3 * 3996 * 2 - 1, behind.end(), 0.0f);
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<float> expected;  // empty: the read stops
    std::string status;
    std::size_t records_read = 8;
  };
  // In the last case the fourth record starts with position 1, which the walk has passed long
  // before. The reader waits for it up to the end of the array and so never asks for the fifth
  // record; the 4 is the number of records read.
  const std::vector<Case> cases = {
      {"read whole", good, source, ""},
      {"lead-in not blank", at_record(3, 4, "x"), {}, "E-Nonblank at start of record"},
      {"trailing length differs", at_record(3, rec_bytes - 4, i4(41)), {}, "E-Record length mismatch"},
      {"count disagrees with length", at_record(3, 4 + 16, i8(3995)), {}, "E-Record length mismatch"},
      {"position beyond the array", at_record(3, 4 + 32 + 8 * 3995, i8(nelem + 1)), {}, "E-Bad size in record"},
      {"block cut short", good.substr(0, 5 * rec_bytes + 100), {}, "E-End of file during read"},
      {"positions not ascending", at_record(3, 4 + 32, i8(1)), behind, "", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    std::vector<float> target(nelem, 7.0f);
    owned_indexer index({nelem});
    auto r = run_captured([&] { har_data_write_r_r::read_header_r_r(unit, view_of(target), index, true); });
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_TRUE(target == c.expected);
      // Eight times the length of a filled record is more than the file holds, because the last
      // record is short; the smaller number is then the end of the file. For four records the
      // product itself applies: 4 * 47992 + 1 = 191969.
      EXPECT_EQ(position(), static_cast<std::int64_t>(std::min(c.records_read * rec_bytes, c.bytes.size())) + 1);
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_TRUE(reports_record_failure(r.out, "read_header_r_r_sparse", c.status)) << r.out;
    }
  }
}

// ---------------------------------------------------------------- writer behaviour

TEST_F(HarBlocksV3Test, WriterPositionsCountTheWalk) {
  // A region of a larger array and an index map: positions count the walked
  // elements from 1.
  std::vector<float> source = {0, 1, 0, 3, 4, 0};
  open_new();
  // The walk visits elements 6, 4, 2 and 5 with the values 0, 3, 1 and 4. The first is no entry,
  // so the positions on file start at 2, and the values follow the order of the map, not that of
  // the array.
  owned_indexer mapped({6}, {1}, {4}, map_of(1, 0, {6, 4, 2, 5}));
  har_data_write_r_r::write_header_r_r(unit, cview_of(source), mapped, 3, true);
  const auto recs = records_of(written());
  ASSERT_EQ(recs.size(), 1u);
  std::vector<std::int64_t> positions;
  std::vector<float> values;
  for (std::size_t e = 0; e < 3; ++e) {
    positions.push_back(from_le<std::int64_t>(recs[0], 32 + 8 * e));
    values.push_back(from_le<float>(recs[0], 56 + 4 * e));
  }
  EXPECT_EQ(positions, (std::vector<std::int64_t>{2, 3, 4}));  // elements 4, 2 and 5 of the array
  EXPECT_EQ(values, (std::vector<float>{3, 1, 4}));
}

TEST_F(HarBlocksV3Test, WriterEndChecks) {
  std::vector<float> source = {1, 2, 3};
  open_new();
  owned_indexer index({3});
  // The writer is told of two entries but finds three. It compares the two totals at the end and
  // stops, so the count passed in must agree with the data.
  auto r = run_captured([&] { har_data_write_r_r::write_header_r_r(unit, cview_of(source), index, 2, true); });
  EXPECT_TRUE(stopped_with(r, "write_header_r_r_sparse", "Total output /= WriteSize"));
}

// An active error-handling context makes the fatal stop return: the writer
// then reports its second check too, and leaves the indexer restarted.
TEST_F(HarBlocksV3Test, EndChecksGoOnWhenTheStopReturns) {
  auto& contexts = termination_types::vars().extra_output;
  kr_list_str::create_list_str(contexts);
  kr_list_str::list_str_append(contexts, m_str::str("qgmven1clos"));
  std::vector<float> source = {1, 2, 3};
  open_new();
  owned_indexer index({3});
  auto r = run_captured([&] { har_data_write_r_r::write_header_r_r(unit, cview_of(source), index, 2, true); });
  EXPECT_FALSE(r.stopped);
  // Each of the two stops gives the context's message and returns.
  std::size_t returns = 0;
  for (std::size_t at = r.out.find("analyse-closure"); at != std::string::npos; at = r.out.find("analyse-closure", at + 1))
    ++returns;
  EXPECT_EQ(returns, 2u) << r.out;
  // A failed total does not leave the walk half done: the indexer must be usable for the read that
  // follows.
  EXPECT_FALSE(*index->at_end);

  // A damaged record is not used after its report: the reader gives up on
  // the block and the array keeps its contents.
  open_bytes(frame(v3_head(1, 99, 1) + f4(1.0f)));
  std::vector<float> target(3, 7.0f);
  r = run_captured([&] { har_data_write_r_r::read_header_r_r(unit, view_of(target), index, false); });
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(reports_record_failure(r.out, "read_header_r_r_full", "analyse-closure")) << r.out;
  EXPECT_EQ(target, (std::vector<float>(3, 7.0f)));
  EXPECT_FALSE(*index->at_end);
}

TEST_F(HarBlocksV3Test, SubsetCheckOfAPartialWrite) {
  struct Case {
    std::vector<std::int64_t> start, count, dims;
    std::vector<std::int32_t> nssmap;
    std::string message;
  };
  // The first case lies within the extent (2 + 2 - 1 = 3 of 6), so the map together with a start
  // other than 1 is all that is refused. The second has no map but ends at 3 + 5 - 1 = 7, past 6.
  for (const auto& c : {Case{{2}, {2}, {6}, {1}, "no mapping allowed with CStPos/=1"},
                        Case{{3}, {5}, {6}, {0}, "Out of Range input Carray"}}) {
    reset_run_state();
    auto r = run_captured(
        [&] { har_data_write_methods::test_write_input(c.start, c.count, c.dims, c.nssmap, 1); });
    EXPECT_TRUE(stopped_with(r, "copy_Header_r_r", c.message));
  }
  auto fine = run_captured([] {
    // Ends at 2 + 5 - 1 = 6, exactly the extent, which marks the last range that is accepted.
    har_data_write_methods::test_write_input(std::vector<std::int64_t>{2}, std::vector<std::int64_t>{5},
                                             std::vector<std::int64_t>{6}, std::vector<std::int32_t>{0}, 1);
  });
  EXPECT_FALSE(fine.stopped);
}

// ---------------------------------------------------------------- skipper

TEST_F(HarBlocksV3Test, SkipperStepsOverOneBlock) {
  // The records count down 3, 2, 1, and the 1 ends the block. At 4 + 32 + 4 + 4 = 44 bytes apiece
  // they take 132, so the position afterwards must be 133, at the record that follows.
  const std::string block = frame(v3_head(3, 1, 1) + f4(1)) + frame(v3_head(2, 1, 2) + f4(2)) +
                            frame(v3_head(1, 1, 3) + f4(3));
  open_bytes(block + frame("    END "));
  har_data_read::skip_data_block_v3(unit);
  EXPECT_EQ(position(), static_cast<std::int64_t>(block.size()) + 1);

  reset_run_state();
  // The count falls from 3 to 1. The skipper expects it to go down by one per record and does not
  // accept the 1 as the end of the block.
  open_bytes(frame(v3_head(3, 1, 1) + f4(1)) + frame(v3_head(1, 1, 2) + f4(2)));
  auto r = run_captured([] { har_data_read::skip_data_block_v3(unit); });
  EXPECT_TRUE(stopped_with(r, "skip_data_block_v3", "nrec problem"));

  reset_run_state();
  // One record is still due when the file ends, so the failure is reported as a read past the end
  // and not as a wrong count.
  open_bytes(frame(v3_head(2, 1, 1) + f4(1)));
  r = run_captured([] { har_data_read::skip_data_block_v3(unit); });
  EXPECT_TRUE(reports_record_failure(r.out, "skip_data_block_v3", "E-End of file during read")) << r.out;
}

}  // namespace
