/*
 * Checks the writers and readers of version-1 header records (RL / RE, 1C, 2I and 2R) down to
 * their bytes. Expected payloads are put together by the small helpers below, framed, and compared
 * with what a writer left in the file; readers get those files back, or faulty ones built by hand.
 * Data reaches a writer as a view with an indexer, or inside an owned_hinfo. The tests work
 * through the fixture's unit, so a file has to be opened on it first. Many indexers serve a write
 * and then a read, which relies on the routines leaving them restarted.
 */
#include "har/har_v1_records.h"
#include "har/har_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "har/har_blocks_test_support.h"
#include "har/har_objects.h"

namespace {

using namespace har_blocks_test;
using test_support::run_captured;

// The payloads built here open with these four blanks, so the number of records left lies at byte
// 4, which is where the tests look with from_le(rec, 4).
std::string blanks4() { return std::string(4, ' '); }

// The payload of a dimensions record and of a bounds record.
std::string dims_payload(std::int32_t remaining, std::vector<std::int32_t> sizes) {
  // Four blanks, the records left, the number 7 and seven sizes: 4 + 4 + 4 + 28 = 40 bytes. Unused
  // dimensions get size 1, so {10000, 3} is stored as 10000, 3, 1, 1, 1, 1, 1 and the product of
  // the sizes remains the number of elements.
  std::string p = blanks4() + i4(remaining) + i4(7);
  sizes.resize(7, 1);
  for (auto s : sizes) p += i4(s);
  return p;
}
std::string bounds_payload(std::int32_t remaining, std::vector<std::pair<std::int32_t, std::int32_t>> ranges) {
  // Four blanks, the records left and seven start and end pairs: 4 + 4 + 56 = 64 bytes. Unused
  // dimensions get the range 1 to 1, which matches their size of 1. A dimension of size 0 is given
  // as {1, 0}, an end one below its start.
  std::string p = blanks4() + i4(remaining);
  ranges.resize(7, {1, 1});
  for (auto [a, b] : ranges) p += i4(a) + i4(b);
  return p;
}
std::string values_payload(std::int32_t remaining, const std::vector<float>& values) {
  // The payload takes 8 + 4 * n bytes for n values and carries no count of its own, so a reader
  // has to get n from the bounds record before it. An empty list gives the 8 bytes that an array
  // without elements still has.
  std::string p = blanks4() + i4(remaining);
  for (float v : values) p += f4(v);
  return p;
}
std::string entries_payload(std::int32_t remaining, std::int32_t total, const std::vector<std::int32_t>& positions,
                            const std::vector<float>& values) {
  // The payload holds the records left, the entries in all, the entries in this record, then all
  // positions followed by all values: 16 + 8 * n bytes. The count is taken from positions alone,
  // so passing fewer values builds a record whose length disagrees with its count.
  std::string p = blanks4() + i4(remaining) + i4(total) + i4(static_cast<std::int32_t>(positions.size()));
  for (auto q : positions) p += i4(q);
  for (auto v : values) p += f4(v);
  return p;
}
// Unlike the payload helpers this returns a framed record, ready to be joined with others. Its
// payload is 4 + 3 * 4 + 80 = 96 bytes, and n is the number of entries announced for the whole
// block.
std::string sparse_head(std::int32_t n) { return frame(blanks4() + i4(n) + i4(4) + i4(4) + std::string(80, ' ')); }

::testing::AssertionResult stopped_with(const test_support::run_result& r, const std::string& tag,
                                        const std::string& message) {
  // Three things must hold: the run stopped, the output names the routine in the error return
  // line, and the message occurs somewhere in the output. The tag is matched with its closing
  // bracket and by case, so "read_header_r_r_full_v1" and "read_Header_r_r_v1" tell apart which
  // routine gave up.
  if (!r.stopped) return ::testing::AssertionFailure() << "the run did not stop";
  if (r.out.find("(ERROR RETURN FROM ROUTINE:" + tag + ")") == std::string::npos ||
      r.out.find(message) == std::string::npos)
    return ::testing::AssertionFailure() << "expected " << tag << ": " << message << " in:\n" << r.out;
  return ::testing::AssertionSuccess();
}

// A sub-header owned by the test, holding data set through its container.
struct owned_hinfo {
  // The destructor releases h, so copying is deleted: two owners would release the same sub-header
  // twice. The views inside args refer to vectors of the test, and an indexer passed in args
  // belongs to the test as well, so both are declared before the owned_hinfo and outlive it.
  header_info_types::header_info* h = nullptr;
  explicit owned_hinfo(const data_container_types::data_args& args) {
    header_info_types::header_info_init(h);
    header_info_types::set_header_data(h, true, args);
  }
  ~owned_hinfo() { header_info_types::header_info_release(h); }
  owned_hinfo(const owned_hinfo&) = delete;
  owned_hinfo& operator=(const owned_hinfo&) = delete;
};

class HarV1RecordsTest : public block_file_test {};

// ---------------------------------------------------------------- slicing

TEST_F(HarV1RecordsTest, SlicesAreBoxes) {
  struct Case {
    std::vector<std::int64_t> sizes;
    std::int64_t maxwrt;
    std::vector<std::int32_t> nwrites;
    std::vector<std::vector<std::int32_t>> ranges;  // start, end per dimension, of each slice
  };
  // A slice takes whole leading dimensions as long as they fit and cuts the next one. With sizes
  // {3, 5000} and room for 7996, a slice holds 7996 / 3 = 2665 columns or 7995 values, leaving
  // 2335 columns or 7005. With {10000, 3} one column is already too long, so each column is cut
  // into 7996 and 2004 and no slice spans two columns.
  const std::vector<Case> cases = {
      {{10000, 3}, 7996, {7996, 2004, 7996, 2004, 7996, 2004},
       {{1, 7996, 1, 1}, {7997, 10000, 1, 1}, {1, 7996, 2, 2}, {7997, 10000, 2, 2}, {1, 7996, 3, 3},
        {7997, 10000, 3, 3}}},
      {{3, 5000}, 7996, {7995, 7005}, {{1, 3, 1, 2665}, {1, 3, 2666, 5000}}},
      {{100, 50, 3}, 7996, {5000, 5000, 5000}, {{1, 100, 1, 50, 1, 1}, {1, 100, 1, 50, 2, 2}, {1, 100, 1, 50, 3, 3}}},
      {{100, 50}, 3996, {3900, 1100}, {{1, 100, 1, 39}, {1, 100, 40, 50}}},
      {{5000, 1}, 3996, {3996, 1004}, {{1, 3996, 1, 1}, {3997, 5000, 1, 1}}},
      {{7996}, 7996, {7996}, {{1, 7996}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizes[0]);
    std::vector<std::int32_t> st_end_pos, nwrites;
    std::int32_t nrec = 0;
    // One call returns the values per slice, the slice count and the ranges of all slices in a
    // single flat vector. The three results have to agree, as a writer needs them together to lay
    // out its records.
    har_data_write_methods::compute_appropriate_slice(static_cast<std::int32_t>(c.sizes.size()), c.sizes, c.maxwrt,
                                                      st_end_pos, nwrites, nrec);
    EXPECT_EQ(nwrites, c.nwrites);
    ASSERT_EQ(nrec, static_cast<std::int32_t>(c.ranges.size()));
    for (std::size_t s = 0; s < c.ranges.size(); ++s) {
      // A slice owns 14 numbers, a start and an end for each of 7 dimensions, and slice s begins
      // at 14 * s. The expected ranges name just the used dimensions, so they are filled up with 1
      // before comparing.
      std::vector<std::int32_t> column(st_end_pos.begin() + static_cast<std::ptrdiff_t>(14 * s),
                                       st_end_pos.begin() + static_cast<std::ptrdiff_t>(14 * s + 14));
      std::vector<std::int32_t> expected = c.ranges[s];
      expected.resize(14, 1);
      EXPECT_EQ(column, expected) << "slice " << s;
    }
  }
  // Without dimensions: one slice of one value, every range 1.
  std::vector<std::int32_t> st_end_pos, nwrites;
  std::int32_t nrec = 0;
  har_data_write_methods::compute_appropriate_slice(0, std::vector<std::int64_t>(7, 1), 1, st_end_pos, nwrites, nrec);
  EXPECT_EQ(nrec, 1);
  EXPECT_EQ(nwrites, std::vector<std::int32_t>{1});
  EXPECT_EQ(st_end_pos, std::vector<std::int32_t>(14, 1));
}

// ---------------------------------------------------------------- RL / RE records

TEST_F(HarV1RecordsTest, FullRecordsOfA10000By3Array) {
  std::vector<float> source(30000);
  for (std::size_t k = 0; k < source.size(); ++k) source[k] = static_cast<float>(k);
  owned_indexer index({10000, 3});
  open_new();
  // The value at index 0 is 0.0, hence 29999 nonzero values among 30000. The dense form still
  // stores all of them, zeros included.
  har_data_write_r_r::write_header_r_r_v1(unit, cview_of(source), index, 29999, false);
  const auto recs = records_of(written());
  // One dimensions record and a bounds and a values record for each of the 6 slices: 1 + 6 * 2 =
  // 13. The records-left number starts at 13 and falls to 1 in the last record, so record i holds
  // 13 - i.
  ASSERT_EQ(recs.size(), 13u);
  EXPECT_EQ(recs[0], dims_payload(13, {10000, 3}));
  EXPECT_EQ(recs[1], bounds_payload(12, {{1, 7996}, {1, 1}}));
  EXPECT_EQ(recs[2].size(), 8u + 4 * 7996);
  EXPECT_EQ(from_le<std::int32_t>(recs[2], 4), 11);
  EXPECT_EQ(recs[3], bounds_payload(10, {{7997, 10000}, {1, 1}}));
  EXPECT_EQ(recs[11], bounds_payload(2, {{7997, 10000}, {3, 3}}));
  EXPECT_EQ(from_le<std::int32_t>(recs[12], 4), 1);
  // The last slice covers rows 7997 to 10000 of column 3, and its first value has the 0-based
  // position 2 * 10000 + 7996 = 27996, which is also the value stored there.
  EXPECT_EQ(from_le<float>(recs[12], 8), 27996.0f);
  // The writer has to put the indexer back at its start, because callers go on to use the same one
  // for the next write or read.
  EXPECT_EQ(*index->offset, index->initial_offset);
}

TEST_F(HarV1RecordsTest, FullRecordBytes) {
  const std::string fixture = test_support::hex_fixture("har/blocks/v1_rl_full_2x2.hex");
  const std::vector<std::int32_t> values = {1, 2, 3, 4};
  owned_indexer index({2, 2});
  open_new();
  // Integers are stored as 4-byte reals, so this one fixture checks the conversion on writing and,
  // read into doubles below, the widening on reading.
  har_data_write_i_r::write_header_i_r_v1(unit, cview_of(values), index, 4, false);
  EXPECT_EQ(written(), fixture);
  open_bytes(fixture);
  std::vector<double> back(4, 0.0);
  har_data_write_r_d::read_header_r_d_v1(unit, view_of(back), index, false);
  EXPECT_EQ(back, (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(HarV1RecordsTest, EmptyArray) {
  std::vector<float> none;
  owned_indexer index({4, 0});
  open_new();
  har_data_write_r_r::write_header_r_r_v1(unit, cview_of(none), index, 0, false);
  const std::string bytes = written();
  // Even without elements the writer gives the full set of three records: dimensions with size 0,
  // bounds with the empty range 1 to 0, and a values record that holds its count of records left
  // and nothing more.
  EXPECT_EQ(bytes, frame(dims_payload(3, {4, 0})) + frame(bounds_payload(2, {{1, 4}, {1, 0}})) +
                       frame(values_payload(1, {})));
  reopen();
  har_data_write_r_r::read_header_r_r_v1(unit, view_of(none), index, false);
  // Positions in the file count from 1, so this says the reader returned before touching the first
  // record. A caller that goes on to a following header has to move past these records itself.
  EXPECT_EQ(position(), 1);  // nothing read
}

TEST_F(HarV1RecordsTest, SparseRecordCounts) {
  struct Case {
    std::int32_t n;
    std::vector<std::int32_t> per_record;
  };
  // A sparse record has room for 3996 entries, so 3997 makes a second record with a single entry.
  // No entries at all still give one record with count 0, so a head is always followed by at least
  // one entries record in these cases.
  for (const auto& c : {Case{3996, {3996}}, Case{3997, {3996, 1}}, Case{0, {0}}}) {
    SCOPED_TRACE(c.n);
    reset_run_state();
    std::vector<float> source(4000, 0.0f);
    for (std::int32_t k = 0; k < c.n; ++k) source[static_cast<std::size_t>(k)] = 1.0f + static_cast<float>(k);
    owned_indexer index({4000});
    open_new();
    har_data_write_r_r::write_header_r_r_v1(unit, cview_of(source), index, c.n, true);
    const auto recs = records_of(written());
    ASSERT_EQ(recs.size(), c.per_record.size() + 1);
    EXPECT_EQ(recs[0], blanks4() + i4(c.n) + i4(4) + i4(4) + std::string(80, ' '));
    for (std::size_t r = 0; r < c.per_record.size(); ++r) {
      EXPECT_EQ(from_le<std::int32_t>(recs[r + 1], 4), static_cast<std::int32_t>(c.per_record.size() - r));
      EXPECT_EQ(from_le<std::int32_t>(recs[r + 1], 8), c.n);
      EXPECT_EQ(from_le<std::int32_t>(recs[r + 1], 12), c.per_record[r]);
      // The 16 bytes are the blanks and three integers; an entry adds 8, a 4-byte position and a
      // 4-byte value. A full record is thus 16 + 8 * 3996 = 31984 bytes.
      EXPECT_EQ(recs[r + 1].size(), 16u + 8 * static_cast<std::size_t>(c.per_record[r]));
    }
    reopen();
    // Starting from -5 shows that the sparse reader stores 0 at positions without an entry and
    // does not rely on the caller to clear the target. With 3996 entries the last 4 elements must
    // turn from -5 into 0.
    std::vector<float> back(4000, -5.0f);
    har_data_write_r_r::read_header_r_r_v1(unit, view_of(back), index, true);
    EXPECT_EQ(back, source);
  }
}

TEST_F(HarV1RecordsTest, SparseEntriesAndConversions) {
  // -0.0 is no entry and reads back as +0.0; NaN is an entry; a tiny 8-byte
  // value is an entry that reads back as 0.0.
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> reals = {-0.0f, nanf, 2.0f};
  owned_indexer three({3});
  open_new();
  // The count passed in is 2, for the NaN and the 2.0. It must match what the writer itself
  // regards as an entry: a NaN differs from zero and counts, while -0.0 compares equal to zero and
  // does not.
  har_data_write_r_r::write_header_r_r_v1(unit, cview_of(reals), three, 2, true);
  reopen();
  std::vector<float> back(3, 9.0f);
  har_data_write_r_r::read_header_r_r_v1(unit, view_of(back), three, true);
  EXPECT_FALSE(std::signbit(back[0]));
  EXPECT_EQ(back[0], 0.0f);
  EXPECT_TRUE(std::isnan(back[1]));

  std::vector<double> doubles = {1.0e-50, 0.0, 0.0};
  open_new("tiny.har");
  har_data_write_d_r::write_header_d_r_v1(unit, cview_of(doubles), three, 1, true);
  const auto recs = records_of(written("tiny.har"));
  ASSERT_EQ(recs.size(), 2u);
  // Whether an element is an entry is decided on the 8-byte value, before it is narrowed. 1.0e-50
  // is not zero as a double, so it is counted and gets a position at byte 16, but it is too small
  // for a 4-byte real and is stored at byte 20 as 0.0.
  EXPECT_EQ(from_le<std::int32_t>(recs[1], 12), 1);
  EXPECT_EQ(from_le<float>(recs[1], 20), 0.0f);

  // FULL records into integers round halves away from zero, SPSE records
  // truncate.
  const std::vector<float> halves = {2.5f, -2.5f, 2.7f, -2.7f};
  owned_indexer four({4});
  for (bool sparse : {false, true}) {
    open_new(sparse ? "s.har" : "f.har");
    har_data_write_r_r::write_header_r_r_v1(unit, cview_of(halves), four, 4, sparse);
    reopen(sparse ? "s.har" : "f.har");
    std::vector<std::int32_t> ints(4, 0);
    har_data_write_r_i::read_header_r_i_v1(unit, view_of(ints), four, sparse);
    // The two forms differ for the same input: 2.5 becomes 3 from dense records and 2 from sparse
    // ones, and -2.7 becomes -3 and -2. Code that shares the conversion between the two readers
    // would change one of these results.
    EXPECT_EQ(ints, sparse ? (std::vector<std::int32_t>{2, -2, 2, -2}) : (std::vector<std::int32_t>{3, -3, 3, -3}));
  }
}

TEST_F(HarV1RecordsTest, SparseEntriesOutOfOrderAreNotPlaced) {
  // The positions come as 2, 1, 3 with values 20, 10, 30. Elements are filled in ascending order
  // against the next entry: element 1 does not match 2 and gets 0, element 2 matches and gets 20,
  // element 3 is compared with the entry for 1 and gets 0. The entries that were passed over cause
  // no stop.
  open_bytes(sparse_head(3) + frame(entries_payload(1, 3, {2, 1, 3}, {20, 10, 30})));
  std::vector<float> back(3, 9.0f);
  owned_indexer index({3});
  har_data_write_r_r::read_header_r_r_v1(unit, view_of(back), index, true);
  EXPECT_EQ(back, (std::vector<float>{0, 20, 0}));
}

// Every pair of memory types that RL / RE records connect, full and sparse,
// over a whole array, a region and an index map.
TEST_F(HarV1RecordsTest, RoundTripOfEveryMemoryType) {
  // visits lists the 1-based elements the indexer reaches, in walk order. For the region, rows 2
  // to 3 of a 4 x 3 array give 2, 3, then 6, 7, then 10, 11, since a column is 4 elements long.
  // The map shows that the order may also go backwards.
  struct shape {
    std::string name;
    std::vector<std::int32_t> dims, offsets, counts;
    std::optional<std::vector<std::int64_t>> map;
    std::vector<std::int64_t> visits;
  };
  const std::vector<shape> shapes = {
      {"whole", {3, 4}, {1, 1}, {3, 4}, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"region", {4, 3}, {2, 1}, {2, 3}, std::nullopt, {2, 3, 6, 7, 10, 11}},
      {"map", {6}, {1}, {3}, std::vector<std::int64_t>{5, 2, 4}, {5, 2, 4}},
  };
  auto make_index = [](const shape& sh) {
    // A map replaces the plain walk along one dimension, here dimension 0. The elements 5, 2, 4
    // are visited in that order, so the file holds them in map order and reading with the same map
    // puts them back in place.
    if (sh.map) return owned_indexer(sh.dims, sh.offsets, sh.counts, map_of(sh.dims.size(), 0, *sh.map));
    return owned_indexer(sh.dims, sh.offsets, sh.counts);
  };
  std::vector<double> values(12);
  // A third of the values are zero, at 0-based places 0, 3, 6 and 9, so the sparse form has
  // something to leave out. The others are small whole numbers, which pass through integers and
  // both kinds of real unchanged, so one list of expected values serves all nine pairs.
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = k % 3 == 0 ? 0.0 : static_cast<double>(3 * k + 1);

  using writer = std::function<void(bool, indexing_types::indexer*, std::int64_t)>;
  using reader = std::function<std::vector<double>(bool, indexing_types::indexer*)>;
  std::vector<float> rsrc(values.begin(), values.end());
  std::vector<std::int32_t> isrc(values.begin(), values.end());
  const std::vector<std::pair<std::string, writer>> writers = {
      {"r", [&](bool s, auto* d, std::int64_t n) { har_data_write_r_r::write_header_r_r_v1(unit, cview_of(rsrc), d, n, s); }},
      {"i", [&](bool s, auto* d, std::int64_t n) { har_data_write_i_r::write_header_i_r_v1(unit, cview_of(isrc), d, n, s); }},
      {"d", [&](bool s, auto* d, std::int64_t n) { har_data_write_d_r::write_header_d_r_v1(unit, cview_of(values), d, n, s); }},
  };
  const std::vector<std::pair<std::string, reader>> readers = {
      {"r", [&](bool s, auto* d) {
         // The target starts at 97, a value not found in the source, so an element outside the
         // walk that was written by mistake shows up in the comparison.
         std::vector<float> t(12, 97.0f);
         har_data_write_r_r::read_header_r_r_v1(unit, view_of(t), d, s);
         return std::vector<double>(t.begin(), t.end());
       }},
      {"d", [&](bool s, auto* d) {
         std::vector<double> t(12, 97.0);
         har_data_write_r_d::read_header_r_d_v1(unit, view_of(t), d, s);
         return t;
       }},
      {"i", [&](bool s, auto* d) {
         std::vector<std::int32_t> t(12, 97);
         har_data_write_r_i::read_header_r_i_v1(unit, view_of(t), d, s);
         return std::vector<double>(t.begin(), t.end());
       }},
  };
  for (const auto& [wname, write] : writers) {
    for (const auto& [rname, read] : readers) {
      for (bool sparse : {false, true}) {
        for (const auto& sh : shapes) {
          SCOPED_TRACE(wname + ">" + rname + " " + sh.name + (sparse ? " sparse" : " full"));
          reset_run_state();
          std::int64_t nonzero = 0;
          // The writers are told the number of nonzero values within the walk, not within the
          // array. The whole array has 8, the region 4 (values 4, 7, 16 and 31) and the map 2 (13
          // and 4).
          for (auto p : sh.visits) nonzero += values[static_cast<std::size_t>(p - 1)] != 0.0 ? 1 : 0;
          open_new();
          {
            owned_indexer index = make_index(sh);
            write(sparse, index, nonzero);
          }
          const std::string bytes = written();
          reopen();
          std::vector<double> got;
          {
            owned_indexer index = make_index(sh);
            got = read(sparse, index);
            // After a complete read the indexer must not be left at its end, or the next call
            // using it would find nothing to do.
            EXPECT_FALSE(*index->at_end);
          }
          // The position is one past the last byte, so the reader consumed the whole block, and a
          // following header would be read from the right place.
          EXPECT_EQ(position(), static_cast<std::int64_t>(bytes.size()) + 1);
          std::vector<double> expected(12, 97.0);
          // Visited elements take the source value, zeros included, also from sparse records. The
          // rest keep their 97.
          for (auto p : sh.visits) expected[static_cast<std::size_t>(p - 1)] = values[static_cast<std::size_t>(p - 1)];
          EXPECT_EQ(got, expected);
        }
      }
    }
  }
}

TEST_F(HarV1RecordsTest, RegionsBeyondFourByteCountsAreRefused) {
  // 65536 * 65536 is 4294967296, beyond the 2147483647 that a 4-byte count can hold. The writer
  // has to find this from the sizes alone: the view holds a single value, and the file must stay
  // empty.
  owned_indexer index({65536, 65536});
  float dummy = 0.0f;
  open_new();
  auto r = run_captured([&] {
    har_data_write_r_r::write_header_r_r_v1(unit, har_arrays::view1d<const float>(&dummy, 1), index, 0, false);
  });
  EXPECT_TRUE(stopped_with(r, "write_header_r_r_v1", "Array too large for version 1 records"));
  EXPECT_EQ(written(), "");
}

TEST_F(HarV1RecordsTest, ReaderChecks) {
  struct Case {
    std::string name;
    std::string bytes;
    bool sparse;
    std::string tag;
    std::string message;
    bool record_report;  // the two-line report of the record check
  };
  // The dimensions record of a two-element array, matching the target below. Cases that start with
  // it are about faults in the records that follow.
  const std::string dims = frame(dims_payload(3, {2}));
  // Each case has one fault, so the message tells which check fired. Eight dimensions come with
  // eight sizes, so the length is right and the count alone is refused. The slice of 10001 values
  // has no values record after it, which shows that the size is checked on the bounds record,
  // before values are read. A position of 3 lies outside the array of 2.
  const std::vector<Case> cases = {
      {"block goes on after the walk", dims + frame(bounds_payload(2, {{1, 3}})) + frame(values_payload(3, {1, 2, 3})),
       false, "read_Header_r_r_v1", "Nrec /= 0 at end of write", false},
      {"eight dimensions", frame(blanks4() + i4(3) + i4(8) + std::string(32, '\0')), false,
       "read_header_r_r_full_v1", "E-Bad size in record", true},
      {"dimension count and length disagree", frame(blanks4() + i4(3) + i4(7) + i4(2)), false,
       "read_header_r_r_full_v1", "E-Record length mismatch", true},
      {"negative size", frame(dims_payload(3, {-2})), false, "read_header_r_r_full_v1", "E-Bad size in record", true},
      {"slice beyond the buffer", dims + frame(bounds_payload(2, {{1, 10001}})), false, "read_header_r_r_full_v1",
       "E-Bad size in record", true},
      {"slice without values", dims + frame(bounds_payload(2, {{2, 1}})), false, "read_header_r_r_full_v1",
       "E-Bad size in record", true},
      {"values disagree with the bounds", dims + frame(bounds_payload(2, {{1, 2}})) + frame(values_payload(1, {1})),
       false, "read_header_r_r_full_v1", "E-Record length mismatch", true},
      {"negative number of entries", frame(blanks4() + i4(-1) + i4(4) + i4(4) + std::string(80, ' ')), true,
       "read_header_r_r_sparse_v1", "E-Bad size in record", true},
      {"more entries than announced", sparse_head(1) + frame(entries_payload(1, 1, {1, 2}, {1, 2})), true,
       "read_header_r_r_sparse_v1", "E-Bad size in record", true},
      {"entry beyond the array", sparse_head(1) + frame(entries_payload(1, 1, {3}, {1})), true,
       "read_header_r_r_sparse_v1", "E-Bad size in record", true},
      {"entries disagree with the length", sparse_head(2) + frame(entries_payload(1, 2, {1, 2}, {1})), true,
       "read_header_r_r_sparse_v1", "E-Record length mismatch", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    std::vector<float> target(2, 0.0f);
    owned_indexer index({2});
    auto r = run_captured([&] { har_data_write_r_r::read_header_r_r_v1(unit, view_of(target), index, c.sparse); });
    EXPECT_TRUE(stopped_with(r, c.tag, c.message));
    // Checks on a single record give a report of two lines, while a block whose count of records
    // left is wrong at the end of the walk gives the plain message.
    if (c.record_report) {
      EXPECT_TRUE(reports_record_failure(r.out, c.tag, c.message)) << r.out;
    }
  }
}

// ---------------------------------------------------------------- 1C, 2I, 2R

data_container_types::data_args char_args(std::vector<char>& chars, std::int32_t n, std::int32_t len) {
  // The chars are seen through a view and not copied, so the vector has to outlive the result and
  // must not be resized meanwhile. data_dim counts strings; the string length goes into c_len
  // separately, and the vector holds n * len characters.
  data_container_types::data_args a;
  a.cdat = view_of(chars);
  a.data_dim = std::vector<std::int32_t>{n};
  a.c_len = len;
  return a;
}

TEST_F(HarV1RecordsTest, OneCRecords) {
  struct Case {
    std::int32_t nstrings, len;
    std::vector<std::int32_t> per_record;
  };
  // A record has room for 29996 characters in whole strings. Length 12 gives 29996 / 12 = 2499
  // strings, so 3000 are split into 2499 and 501. Length 29996 leaves one string to a record, and
  // no strings still give one record with count 0.
  for (const auto& c : {Case{3000, 12, {2499, 501}}, Case{2, 29996, {1, 1}}, Case{0, 12, {0}}}) {
    SCOPED_TRACE(c.nstrings);
    reset_run_state();
    std::vector<char> chars(static_cast<std::size_t>(c.nstrings) * static_cast<std::size_t>(c.len));
    for (std::size_t k = 0; k < chars.size(); ++k) chars[k] = static_cast<char>('a' + k % 26);
    owned_hinfo h(char_args(chars, c.nstrings, c.len));
    open_new();
    putheaders_v1::write_header_1c(unit, h.h);
    const auto recs = records_of(written());
    ASSERT_EQ(recs.size(), c.per_record.size());
    std::string all;
    for (std::size_t r = 0; r < recs.size(); ++r) {
      // The 16 bytes are four blanks and three integers: records left, strings in all, strings in
      // this record. The first record of the 12-character case is 16 + 2499 * 12 = 30004 bytes,
      // and the reader returns that length in max_rec_len.
      EXPECT_EQ(recs[r].size(), 16u + static_cast<std::size_t>(c.per_record[r]) * static_cast<std::size_t>(c.len));
      EXPECT_EQ(from_le<std::int32_t>(recs[r], 4), static_cast<std::int32_t>(recs.size() - r));
      EXPECT_EQ(from_le<std::int32_t>(recs[r], 8), c.nstrings);
      EXPECT_EQ(from_le<std::int32_t>(recs[r], 12), c.per_record[r]);
      all += recs[r].substr(16);
    }
    EXPECT_EQ(all, std::string(chars.begin(), chars.end()));

    reopen();
    std::vector<char> back(chars.size(), ' ');
    std::int64_t max_rec_len = 0;
    putheaders_v1::read_header_1c(unit, view_of(back), h.h->in_data.index, max_rec_len);
    EXPECT_EQ(back, chars);
    EXPECT_EQ(max_rec_len, static_cast<std::int64_t>(recs[0].size()));
    EXPECT_EQ(position(), static_cast<std::int64_t>(written().size()) + 1);
  }
}

// Strings read in runs that span both records, into memory strings as long
// as, shorter or longer than those on file, and through a strided view.
TEST_F(HarV1RecordsTest, OneCRunsAcrossRecordsIntoOtherLengths) {
  constexpr std::int32_t n = 3000;
  constexpr std::int32_t stored = 12;
  std::vector<char> chars(static_cast<std::size_t>(n) * stored);
  // The k / 12 term shifts the letters from one string to the next, so characters taken from a
  // neighbouring string are noticed.
  for (std::size_t k = 0; k < chars.size(); ++k) chars[k] = static_cast<char>('a' + (k * 7 + k / 12) % 26);
  owned_hinfo h(char_args(chars, n, stored));
  open_new();
  putheaders_v1::write_header_1c(unit, h.h);
  struct Case {
    std::int32_t len;     // memory string length
    std::int64_t stride;  // of the memory view
  };
  // Equal, shorter and longer memory strings, then a view with gaps. Length 8 makes the reader
  // skip 4 stored characters after each string, and length 15 leaves 3 cells of each memory string
  // without a stored character.
  for (const Case c : {Case{12, 1}, Case{8, 1}, Case{15, 1}, Case{12, 2}}) {
    SCOPED_TRACE(std::to_string(c.len) + "/" + std::to_string(c.stride));
    reopen();
    const auto cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(c.len);
    std::vector<char> back(cells * static_cast<std::size_t>(c.stride), '~');
    har_arrays::view1d<char> view(back.data(), static_cast<std::int64_t>(cells), c.stride);
    owned_indexer index({c.len, n});
    std::int64_t max_rec_len = 0;
    // The last argument gives the string length on file. It is needed because the index describes
    // memory strings of c.len characters, which may differ from the 12 stored ones.
    putheaders_v1::read_header_1c(unit, view, index, max_rec_len, stored);
    const std::int32_t copied = std::min(c.len, stored);
    std::size_t wrong = 0;
    for (std::int64_t s = 0; s < n; ++s) {
      for (std::int32_t j = 0; j < c.len; ++j) {
        // Cells past the stored length must keep their '~': this reader does not blank-fill the
        // end of a longer memory string, so a caller that wants blanks has to set them before the
        // call.
        const char want = j < copied ? chars[static_cast<std::size_t>(s * stored + j)] : '~';
        if (view(s * c.len + j + 1) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u);
    if (c.stride == 2) {
      EXPECT_EQ(back[1], '~');  // the cells between are not written
    }
    EXPECT_EQ(position(), static_cast<std::int64_t>(written().size()) + 1);
  }
}

TEST_F(HarV1RecordsTest, OneCIntoStringObjects) {
  auto objects = std::vector<m_str::str>{"ab", "", "a long one", "x  "};
  data_container_types::data_args a;
  a.strdat = view_of(objects);
  a.data_dim = std::vector<std::int32_t>{4};
  owned_hinfo h(a);
  open_new();
  putheaders_v1::write_header_1c_s(unit, h.h, 4);
  // Width 4 gives "ab  ", four blanks for the empty string, "a lo" cut from the long one, and "x
  // ". Trailing blanks of an object cannot be told from padding once stored.
  EXPECT_EQ(written(), frame(blanks4() + i4(1) + i4(4) + i4(4) + "ab      a lox   "));
  reopen();
  std::vector<m_str::str> back(4, m_str::str("old"));
  std::int64_t max_rec_len = 0;
  putheaders_v1::read_header_1c_s(unit, view_of(back), h.h->in_data.index, 4, max_rec_len);
  EXPECT_EQ(back[0].view(), "ab");
  EXPECT_EQ(back[1].view(), "");
  // A string that was blank on file replaces "old" by an empty text, and the object counts as set.
  // Readers therefore do not skip blank strings.
  EXPECT_TRUE(back[1].is_set());
  EXPECT_EQ(back[2].view(), "a lo");
  EXPECT_EQ(back[3].view(), "x");
}

// Strings of widths 8 to 16 (set and element names) are stored by word
// moves: each is cut or blank-padded to the width whatever its length, and
// no string spills into its neighbours.
TEST_F(HarV1RecordsTest, OneCStringObjectsOfShortWidthsAreCutOrPadded) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  std::vector<m_str::str> objects;
  std::vector<std::string> texts;
  // The lengths lie just below, at and above 4, 8, 12 and 16, where moves by whole words could
  // copy too much or too little. For n = 0, substr(26) starts at the end of the text and gives an
  // empty string.
  for (std::size_t n : {0u, 1u, 3u, 4u, 7u, 8u, 9u, 11u, 12u, 15u, 16u, 17u, 20u}) {
    texts.push_back(letters.substr(26 - n));  // the last n letters: no blank at either end
    objects.emplace_back(texts.back());
  }
  data_container_types::data_args a;
  // The view is taken after the loop, because emplace_back may move the objects to new storage
  // while the vector grows.
  a.strdat = view_of(objects);
  a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(objects.size())};
  owned_hinfo h(a);
  // Width 13 is no multiple of 4 or 8, so the last character needs separate care. The same
  // sub-header is written four times, which needs its indexer back at the start after each write.
  for (std::int32_t width : {8, 12, 13, 16}) {
    SCOPED_TRACE(width);
    std::string stored;
    for (const std::string& t : texts) {
      const std::string cut = t.substr(0, static_cast<std::size_t>(width));
      stored += cut + std::string(static_cast<std::size_t>(width) - cut.size(), ' ');
    }
    const std::int32_t n = static_cast<std::int32_t>(texts.size());
    open_new();
    putheaders_v1::write_header_1c_s(unit, h.h, width);
    EXPECT_EQ(written(), frame(blanks4() + i4(1) + i4(n) + i4(n) + stored));
  }
}

// The writers store a contiguous run of values as one block and gather the
// elements of a strided array one by one: an array whose elements lie two
// apart (other values between them) gives the bytes of its contiguous copy,
// over several records.
TEST_F(HarV1RecordsTest, StridedArraysGiveTheBytesOfTheirCopy) {
  constexpr std::int64_t n = 12000;  // three RL records, four 2R / 2I records
  std::vector<float> reals(2 * n, -1.0f), real_copy(n);
  std::vector<double> doubles(2 * n, -1.0), double_copy(n);
  std::vector<std::int32_t> ints(2 * n, -1), int_copy(n);
  // Elements go to the even places, and the odd ones keep -1, which does not fit the neighbouring
  // values. A writer that ignored the stride would store those -1 values and the bytes would
  // differ.
  for (std::int64_t k = 0; k < n; ++k) {
    const auto u = static_cast<std::size_t>(k);
    real_copy[u] = reals[2 * u] = static_cast<float>(k) * 0.75f - 3.0f;
    double_copy[u] = doubles[2 * u] = static_cast<double>(k) / 3.0;
    int_copy[u] = ints[2 * u] = static_cast<std::int32_t>(k * 7 - 100);
  }
  const std::vector<std::int32_t> dims{120, 100};
  // Builds arguments of one shape around whichever view set_view fills in. The element type
  // follows from the member that was set: rdat, idat or ddat.
  auto numeric = [&](auto set_view) {
    data_container_types::data_args a;
    set_view(a);
    a.data_dim = dims;
    return a;
  };
  struct Case {
    const char* name;
    std::function<void(data_container_types::data_args&)> strided, contiguous;
    std::function<void(header_info_types::header_info*)> write;
  };
  std::int64_t longest = 0;
  auto rl = [&](header_info_types::header_info* h) {
    auto& c = h->in_data;
    // The container notes its element type in thisdata, and the matching writer has to be picked
    // by it, since r_dat and d_dat are separate views. The count nnon_zero comes from the
    // container too.
    if (c.thisdata == 'd') har_data_write_d_r::write_header_d_r_v1(unit, c.d_dat, c.index, c.nnon_zero, false);
    else har_data_write_r_r::write_header_r_r_v1(unit, c.r_dat, c.index, c.nnon_zero, false);
  };
  const std::vector<Case> cases = {
      {"2R", [&](auto& a) { a.rdat = har_arrays::view1d<float>(reals.data(), n, 2); },
       [&](auto& a) { a.rdat = view_of(real_copy); }, [&](auto* h) { putheaders_v1::write_header_2r(unit, h, longest); }},
      {"2I", [&](auto& a) { a.idat = har_arrays::view1d<std::int32_t>(ints.data(), n, 2); },
       [&](auto& a) { a.idat = view_of(int_copy); }, [&](auto* h) { putheaders_v1::write_header_2i(unit, h, longest); }},
      {"RL reals", [&](auto& a) { a.rdat = har_arrays::view1d<float>(reals.data(), n, 2); },
       [&](auto& a) { a.rdat = view_of(real_copy); }, rl},
      {"RL doubles", [&](auto& a) { a.ddat = har_arrays::view1d<double>(doubles.data(), n, 2); },
       [&](auto& a) { a.ddat = view_of(double_copy); }, rl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owned_hinfo strided(numeric(c.strided));
    owned_hinfo contiguous(numeric(c.contiguous));
    open_new("strided.har");
    c.write(strided.h);
    open_new("contiguous.har");
    c.write(contiguous.h);
    const std::string bytes = written("contiguous.har");
    // With more than two records the data crosses a record's end, so a gather that lost its place
    // from one record to the next would be seen.
    EXPECT_GT(records_of(bytes).size(), 2u);
    EXPECT_EQ(written("strided.har"), bytes);
  }

  // 1C: strings of 5 characters, every character two apart.
  constexpr std::int32_t nstrings = 6000, len = 5;
  std::vector<char> chars(2 * nstrings * len, '#'), char_copy(nstrings * len);
  for (std::size_t k = 0; k < char_copy.size(); ++k) char_copy[k] = chars[2 * k] = static_cast<char>('a' + k % 23);
  data_container_types::data_args s = char_args(char_copy, nstrings, len);
  s.cdat = har_arrays::view1d<char>(chars.data(), nstrings * len, 2);
  owned_hinfo strided(s);
  owned_hinfo contiguous(char_args(char_copy, nstrings, len));
  open_new("strided.har");
  putheaders_v1::write_header_1c(unit, strided.h);
  open_new("contiguous.har");
  putheaders_v1::write_header_1c(unit, contiguous.h);
  EXPECT_EQ(records_of(written("contiguous.har")).size(), 2u);
  EXPECT_EQ(written("strided.har"), written("contiguous.har"));

  // A region of whole columns of a 3-d array of strings: runs of strings side
  // by side, 40 of them each, that cross the records' bounds.
  std::vector<char> cube(static_cast<std::size_t>(len) * 40 * 300);
  for (std::size_t k = 0; k < cube.size(); ++k) cube[k] = static_cast<char>('A' + k % 29);
  // The region keeps the 5 characters and 40 strings of a column whole and takes 200 columns from
  // column 51 on: 8000 strings in all. The first record ends after 5999, which is 149 runs of 40
  // and 39 strings of the next, so that run is split between the records.
  owned_indexer region({len, 40, 300}, {1, 1, 51}, {len, 40, 200});
  data_container_types::data_args r;
  r.cdat = view_of(cube);
  r.index = region;
  owned_hinfo from_region(r);
  // The same 200 columns as a plain copy: characters 50 * 40 * 5 = 10000 up to, but not including,
  // 250 * 40 * 5 = 50000.
  std::vector<char> part(cube.begin() + 50 * 40 * len, cube.begin() + 250 * 40 * len);
  owned_hinfo from_copy(char_args(part, 8000, len));
  open_new("region.har");
  putheaders_v1::write_header_1c(unit, from_region.h);
  open_new("copy.har");
  putheaders_v1::write_header_1c(unit, from_copy.h);
  EXPECT_EQ(records_of(written("copy.har")).size(), 2u);
  EXPECT_EQ(written("region.har"), written("copy.har"));
}

TEST_F(HarV1RecordsTest, TwoDimensionalRecords) {
  // A 100 x 50 real array: two records of 39 and 11 columns.
  std::vector<float> reals(5000);
  for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = static_cast<float>(k) * 0.5f;
  data_container_types::data_args a;
  a.rdat = view_of(reals);
  a.data_dim = std::vector<std::int32_t>{100, 50};
  owned_hinfo h(a);
  open_new();
  // Starts above the true length to show that the writer sets the result and does not merely raise
  // it.
  std::int64_t max_rec_len = 99999;
  putheaders_v1::write_header_2r(unit, h.h, max_rec_len);
  const auto recs = records_of(written());
  ASSERT_EQ(recs.size(), 2u);
  // After the blanks come the records left, rows and columns of the whole array, then the first
  // and last row and the first and last column of this slice. A record has room for 3996 values,
  // so it takes 3996 / 100 = 39 whole columns and the second record the remaining 11.
  EXPECT_EQ(recs[0].substr(0, 32), blanks4() + i4(2) + i4(100) + i4(50) + i4(1) + i4(100) + i4(1) + i4(39));
  // 32 bytes of fields and 39 * 100 values of 4 bytes make 15632; the second record has 32 + 11 *
  // 100 * 4 = 4432. The longest is handed on to the reader.
  EXPECT_EQ(recs[0].size(), 15632u);
  EXPECT_EQ(recs[1].substr(0, 32), blanks4() + i4(1) + i4(100) + i4(50) + i4(1) + i4(100) + i4(40) + i4(50));
  EXPECT_EQ(recs[1].size(), 4432u);
  EXPECT_EQ(max_rec_len, 15632);

  reopen();
  std::vector<double> widened(5000, 0.0);
  putheaders_v1::read_header_2r_d(unit, view_of(widened), h.h->in_data.index, max_rec_len);
  for (std::size_t k = 0; k < reals.size(); ++k) ASSERT_EQ(widened[k], static_cast<double>(reals[k]));

  // 5000 x 1 integers: rows 1..3996 and 3997..5000.
  std::vector<std::int32_t> ints(5000);
  for (std::size_t k = 0; k < ints.size(); ++k) ints[k] = static_cast<std::int32_t>(k) - 7;
  data_container_types::data_args b;
  b.idat = view_of(ints);
  // A single dimension is stored as 5000 rows and 1 column. The column alone is longer than 3996
  // values, so it is the rows that are divided.
  b.data_dim = std::vector<std::int32_t>{5000};
  owned_hinfo g(b);
  open_new("ints.har");
  std::int64_t longest = 0;
  putheaders_v1::write_header_2i(unit, g.h, longest);
  const auto irecs = records_of(written("ints.har"));
  ASSERT_EQ(irecs.size(), 2u);
  EXPECT_EQ(irecs[1].substr(0, 32), blanks4() + i4(1) + i4(5000) + i4(1) + i4(3997) + i4(5000) + i4(1) + i4(1));
  EXPECT_GE(longest, static_cast<std::int64_t>(irecs[0].size()));
  reopen("ints.har");
  std::vector<std::int32_t> back(5000, 0);
  putheaders_v1::read_header_2i(unit, view_of(back), g.h->in_data.index, longest);
  EXPECT_EQ(back, ints);

  // An array without rows: one record of L = 32; the readers read nothing.
  std::vector<float> none;
  data_container_types::data_args e;
  e.rdat = view_of(none);
  e.data_dim = std::vector<std::int32_t>{0, 3};
  owned_hinfo z(e);
  open_new("none.har");
  putheaders_v1::write_header_2r(unit, z.h, longest);
  // The row range is 1 to 0, the mark of an empty dimension, and the 8 fields of 4 bytes are all
  // there is. The read below leaves the position at 1, so a caller must step over this record
  // itself.
  EXPECT_EQ(written("none.har"), frame(blanks4() + i4(1) + i4(0) + i4(3) + i4(1) + i4(0) + i4(1) + i4(3)));
  reopen("none.har");
  putheaders_v1::read_header_2r(unit, view_of(none), z.h->in_data.index, 32);
  EXPECT_EQ(position(), 1);
}

TEST_F(HarV1RecordsTest, TwoDimensionalRegion) {
  // The 2 x 3 region at rows 2..3 of a 4 x 3 array.
  std::vector<float> source(12);
  for (std::size_t k = 0; k < 12; ++k) source[k] = static_cast<float>(k + 1);
  owned_indexer region({4, 3}, {2, 1}, {2, 3});
  data_container_types::data_args a;
  a.rdat = view_of(source);
  a.index = region;
  owned_hinfo h(a);
  open_new();
  std::int64_t longest = 0;
  putheaders_v1::write_header_2r(unit, h.h, longest);
  // The file describes the region as an array of its own: sizes 2 x 3 and ranges from 1, with no
  // trace of the 4 x 3 array or of the start at row 2. A reader needs its own index to put the
  // values back where they came from.
  EXPECT_EQ(written(), frame(blanks4() + i4(1) + i4(2) + i4(3) + i4(1) + i4(2) + i4(1) + i4(3) + f4(2) + f4(3) +
                             f4(6) + f4(7) + f4(10) + f4(11)));
  reopen();
  std::vector<float> back(12, 0.0f);
  putheaders_v1::read_header_2r(unit, view_of(back), region, longest);
  EXPECT_EQ(back, (std::vector<float>{0, 2, 3, 0, 0, 6, 7, 0, 0, 10, 11, 0}));
}

// Records of two slices read into views of every second or third element,
// with and without a change of type: the values of a run that one record
// holds land on the view's elements only.
TEST_F(HarV1RecordsTest, TwoDimensionalRecordsIntoStridedViews) {
  std::vector<float> reals(5000);
  for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = static_cast<float>(k) * 0.5f;
  data_container_types::data_args a;
  a.rdat = view_of(reals);
  a.data_dim = std::vector<std::int32_t>{100, 50};
  owned_hinfo h(a);
  open_new();
  std::int64_t longest = 0;
  putheaders_v1::write_header_2r(unit, h.h, longest);
  ASSERT_EQ(records_of(written()).size(), 2u);
  for (std::int64_t stride : {2, 3}) {
    SCOPED_TRACE(stride);
    // 5000 elements at the given stride take 5000 * stride cells, and the view is still given a
    // size of 5000. The cells after the last element are part of the check as well.
    const auto cells = static_cast<std::size_t>(5000 * stride);
    reopen();
    std::vector<float> same(cells, -1.0f);
    putheaders_v1::read_header_2r(unit, har_arrays::view1d<float>(same.data(), 5000, stride), h.h->in_data.index,
                                  longest);
    reopen();
    std::vector<double> wide(cells, -1.0);
    putheaders_v1::read_header_2r_d(unit, har_arrays::view1d<double>(wide.data(), 5000, stride),
                                    h.h->in_data.index, longest);
    for (std::size_t k = 0; k < cells; ++k) {
      // For stride 3, cell 6 holds element 2, which is 1.0, while cells 7 and 8 must keep their
      // -1.
      const bool element = k % static_cast<std::size_t>(stride) == 0;
      const float expected = element ? reals[k / static_cast<std::size_t>(stride)] : -1.0f;
      ASSERT_EQ(same[k], expected) << k;
      ASSERT_EQ(wide[k], static_cast<double>(expected)) << k;
    }
  }
}

// 1C, 2I and 2R records written and read back over a whole array, a region
// and an index map.
TEST_F(HarV1RecordsTest, OneCAndTwoDimensionalRoundTrips) {
  struct region {
    std::string name;
    std::vector<std::int32_t> offsets, counts;
    std::optional<std::vector<std::int64_t>> map;  // of the last dimension
    std::vector<std::size_t> visits;               // 0-based elements (strings) of the array
  };
  // A 4 x 3 array, and 5 strings.
  const std::vector<region> numeric = {
      {"whole", {1, 1}, {4, 3}, std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"region", {2, 1}, {2, 3}, std::nullopt, {1, 2, 5, 6, 9, 10}},
      {"map", {1, 1}, {4, 2}, std::vector<std::int64_t>{3, 1}, {8, 9, 10, 11, 0, 1, 2, 3}},
  };
  const std::vector<region> strings = {
      {"whole", {1}, {5}, std::nullopt, {0, 1, 2, 3, 4}},
      {"region", {2}, {3}, std::nullopt, {1, 2, 3}},
      {"map", {1}, {3}, std::vector<std::int64_t>{5, 1, 3}, {4, 0, 2}},
  };
  auto numeric_index = [](const region& g) {
    // The arguments of map_of are the number of dimensions and the 0-based dimension that the map
    // applies to, here the columns.
    if (g.map) return owned_indexer({4, 3}, g.offsets, g.counts, map_of(2, 1, *g.map));
    return owned_indexer({4, 3}, g.offsets, g.counts);
  };
  for (const auto& g : numeric) {
    SCOPED_TRACE("2I/2R " + g.name);
    reset_run_state();
    std::vector<std::int32_t> ints(12);
    std::vector<float> reals(12);
    for (std::size_t k = 0; k < 12; ++k) {
      ints[k] = static_cast<std::int32_t>(10 * k) - 3;
      reals[k] = static_cast<float>(k) + 0.25f;
    }
    // One indexer serves both writers and the three readers below. Each of them has to leave it
    // restarted, or the next one would start at its end. It is declared before the two owned_hinfo
    // objects so that it outlives them.
    owned_indexer index = numeric_index(g);
    data_container_types::data_args a;
    a.idat = view_of(ints);
    a.index = index;
    owned_hinfo hi(a);
    data_container_types::data_args b;
    b.rdat = view_of(reals);
    b.index = index;
    owned_hinfo hr(b);
    std::int64_t longest_i = 0, longest_r = 0;
    open_new("i.har");
    putheaders_v1::write_header_2i(unit, hi.h, longest_i);
    open_new("r.har");
    putheaders_v1::write_header_2r(unit, hr.h, longest_r);

    std::vector<std::int32_t> ints_back(12, 5);
    std::vector<float> reals_back(12, 5.0f);
    std::vector<double> doubles_back(12, 5.0);
    reopen("i.har");
    putheaders_v1::read_header_2i(unit, view_of(ints_back), index, longest_i);
    reopen("r.har");
    putheaders_v1::read_header_2r(unit, view_of(reals_back), index, longest_r);
    reopen("r.har");
    putheaders_v1::read_header_2r_d(unit, view_of(doubles_back), index, longest_r);
    std::vector<std::int32_t> ints_expected(12, 5);
    std::vector<float> reals_expected(12, 5.0f);
    // Reading fills just the visited places; the 5 set before must survive everywhere else. The
    // doubles are compared with the widened reals, and values such as 3.25 convert exactly.
    for (auto v : g.visits) {
      ints_expected[v] = ints[v];
      reals_expected[v] = reals[v];
    }
    EXPECT_EQ(ints_back, ints_expected);
    EXPECT_EQ(reals_back, reals_expected);
    EXPECT_EQ(doubles_back, std::vector<double>(reals_expected.begin(), reals_expected.end()));
  }

  // All texts are 3 characters long, so the char form and the object form describe the same stored
  // bytes. One has trailing blanks, one is all blank, and one has a blank inside that must be
  // kept.
  const std::vector<std::string> texts = {"abc", "d  ", "   ", "efg", "h i"};
  for (const auto& g : strings) {
    for (bool from_objects : {false, true}) {
      for (bool to_objects : {false, true}) {
        SCOPED_TRACE("1C " + g.name + (from_objects ? " s" : " c") + (to_objects ? ">s" : ">c"));
        reset_run_state();
        std::vector<char> chars;
        for (const auto& t : texts) chars.insert(chars.end(), t.begin(), t.end());
        std::vector<m_str::str> objects(texts.begin(), texts.end());
        // For chars the string's characters are a first dimension of their own, always taken
        // whole, and the region or map applies to the second. For objects, in s_index, the strings
        // are the only dimension, so the map moves from dimension 1 to dimension 0.
        auto c_index = [&] {
          if (g.map) return owned_indexer({3, 5}, {1, 1}, {3, g.counts[0]}, map_of(2, 1, *g.map));
          return owned_indexer({3, 5}, {1, g.offsets[0]}, {3, g.counts[0]});
        };
        auto s_index = [&] {
          if (g.map) return owned_indexer({5}, {1}, g.counts, map_of(1, 0, *g.map));
          return owned_indexer({5}, g.offsets, g.counts);
        };
        open_new();
        if (from_objects) {
          owned_indexer index = s_index();
          data_container_types::data_args a;
          a.strdat = view_of(objects);
          a.index = index;
          owned_hinfo h(a);
          putheaders_v1::write_header_1c_s(unit, h.h, 3);
        } else {
          owned_indexer index = c_index();
          data_container_types::data_args a;
          a.cdat = view_of(chars);
          a.index = index;
          owned_hinfo h(a);
          putheaders_v1::write_header_1c(unit, h.h);
        }
        reopen();
        std::int64_t longest = 0;
        std::vector<std::string> got;
        if (to_objects) {
          std::vector<m_str::str> back(5, m_str::str("old"));
          owned_indexer index = s_index();
          putheaders_v1::read_header_1c_s(unit, view_of(back), index, 3, longest);
          for (const auto& b : back) got.push_back(b.to_string());
        } else {
          std::vector<char> back(15, '-');
          // The index is made afresh for the reader, so this check does not depend on what state
          // the writer left its own in.
          owned_indexer index = c_index();
          putheaders_v1::read_header_1c(unit, view_of(back), index, longest);
          for (std::size_t k = 0; k < 5; ++k) got.emplace_back(back.data() + 3 * k, 3);
        }
        std::vector<std::string> expected(5, to_objects ? "old" : "---");
        for (auto v : g.visits) {
          std::string t = texts[v];
          // Objects come back without trailing blanks, while chars keep them. For the all-blank
          // text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
          if (to_objects) t = t.substr(0, t.find_last_not_of(' ') + 1);
          if (to_objects && texts[v] == "   ") t = "";
          expected[v] = t;
        }
        EXPECT_EQ(got, expected);
      }
    }
  }
}

TEST_F(HarV1RecordsTest, WriterStopsExitWithFailure) {
  // Six values against on-file sizes of 2 x 2: values left over.
  std::vector<float> six(6, 1.0f);
  data_container_types::data_args a;
  a.rdat = view_of(six);
  a.data_dim = std::vector<std::int32_t>{6};
  owned_hinfo h(a);
  // The on-file sizes are changed after the data was set, so the sub-header announces 2 * 2 = 4
  // values while its indexer still walks 6. The writer has to notice that the walk is not finished
  // when the slices are.
  h.h->onfile_dim = std::vector<std::int32_t>{2, 2};
  open_new();
  std::int64_t longest = 0;
  auto r = run_captured([&] { putheaders_v1::write_header_2r(unit, h.h, longest); });
  EXPECT_TRUE(r.stopped);
  // These writers end the run with a bare STOP line on the error output and status 1, so the test
  // looks at err and status and not at the routine tag used for reader failures.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP BAD 2R Count\n");

  // An indexer already at its end: nothing is written, the counts are short.
  reset_run_state();
  std::vector<std::int32_t> ints(4, 1);
  data_container_types::data_args b;
  b.idat = view_of(ints);
  b.data_dim = std::vector<std::int32_t>{2, 2};
  owned_hinfo g(b);
  *g.h->in_data.index->at_end = true;
  r = run_captured([&] { putheaders_v1::write_header_2i(unit, g.h, longest); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP BAD 1I\n");

  // 1C strings of length 0 give no valid record.
  reset_run_state();
  auto empties = std::vector<m_str::str>{"", ""};
  data_container_types::data_args c;
  c.strdat = view_of(empties);
  c.data_dim = std::vector<std::int32_t>{2};
  owned_hinfo s(c);
  // The strings are empty, but it is the width of 0 that is refused: the records divide their room
  // of 29996 characters by the width.
  r = run_captured([&] { putheaders_v1::write_header_1c_s(unit, s.h, 0); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP BAD 1C\n");
}

TEST_F(HarV1RecordsTest, CharAndTwoDimensionalReaderChecks) {
  struct Case {
    std::string name;
    std::string bytes;
    std::function<void()> read;
    std::string tag;
    std::string message;
    bool record_report;
  };
  std::vector<char> chars(6, ' ');
  std::vector<m_str::str> objects(2);
  std::vector<float> reals(4, 0.0f);
  owned_indexer c_index({3, 2});
  owned_indexer s_index({2});
  owned_indexer r_index({2, 2});
  std::int64_t longest = 0;
  // A sound record of two 3-character strings. It is read with wrong string lengths: 0 is refused
  // as such, and 4 would need 2 * 4 = 8 characters where 6 are stored.
  const std::string two_strings = frame(blanks4() + i4(1) + i4(2) + i4(2) + "abcdef");
  // The char cases read into room for two strings and the 2R cases into a 2 x 2 array. A full 2R
  // record here is 32 + 4 * 4 = 48 bytes, so 48 is the matching longest length and 12 cannot hold
  // the slice. The reversed range has rows 2 to 1 and therefore no values.
  const std::vector<Case> cases = {
      {"strings left over", frame(blanks4() + i4(1) + i4(3) + i4(3) + "abcdefghi"),
       [&] { putheaders_v1::read_header_1c(unit, view_of(chars), c_index, longest); }, "read_1C_v1",
       "Not fully processed", false},
      {"more records announced", frame(blanks4() + i4(2) + i4(2) + i4(2) + "abcdef"),
       [&] { putheaders_v1::read_header_1c(unit, view_of(chars), c_index, longest); }, "read_1C_v1",
       "IREC > 1, not all data read", false},
      {"string length 0", two_strings,
       [&] { putheaders_v1::read_header_1c_s(unit, view_of(objects), s_index, 0, longest); }, "read_header_1C_S",
       "E-Bad size in record", true},
      {"strings disagree with the length", two_strings,
       [&] { putheaders_v1::read_header_1c_s(unit, view_of(objects), s_index, 4, longest); }, "read_header_1C_S",
       "E-Record length mismatch", true},
      {"2R block goes on", frame(blanks4() + i4(2) + i4(2) + i4(2) + i4(1) + i4(2) + i4(1) + i4(2) + f4(1) + f4(2) +
                                 f4(3) + f4(4)),
       [&] { putheaders_v1::read_header_2r(unit, view_of(reals), r_index, 48); }, "read_Header_2R",
       "Nrec /= 0 at end of write", false},
      {"2R slice beyond the longest record", frame(blanks4() + i4(1) + i4(2) + i4(2) + i4(1) + i4(2) + i4(1) + i4(2) +
                                                   f4(1) + f4(2) + f4(3) + f4(4)),
       [&] { putheaders_v1::read_header_2r(unit, view_of(reals), r_index, 12); }, "read_Header_2R",
       "E-Bad size in record", true},
      {"2R reversed range", frame(blanks4() + i4(1) + i4(2) + i4(2) + i4(2) + i4(1) + i4(1) + i4(2)),
       [&] { putheaders_v1::read_header_2r(unit, view_of(reals), r_index, 48); }, "read_Header_2R",
       "E-Bad size in record", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    auto r = run_captured(c.read);
    EXPECT_TRUE(stopped_with(r, c.tag, c.message));
    if (c.record_report) {
      EXPECT_TRUE(reports_record_failure(r.out, c.tag, c.message)) << r.out;
    }
    // A stopped read leaves its indexer somewhere within the walk. The three are shared by all
    // cases, so they go back to the start here, or a later case would fail for a different reason
    // than its own.
    indexing_types::indexer_restart(c_index);
    indexing_types::indexer_restart(s_index);
    indexing_types::indexer_restart(r_index);
  }
}

}  // namespace

namespace {

TEST_F(HarV1RecordsTest, RecordsBuiltInAHeaderBatchAreThoseWrittenAlone) {
  // 1C over two records and without strings, 2R over two records and
  // without rows, 2I over two records: built in place in a header's batch,
  // the bytes of the records written one by one.
  std::vector<char> chars(3000 * 12);
  for (std::size_t k = 0; k < chars.size(); ++k) chars[k] = static_cast<char>('a' + (k * 5) % 26);
  owned_hinfo strings(char_args(chars, 3000, 12));
  std::vector<char> no_chars;
  owned_hinfo no_strings(char_args(no_chars, 0, 12));
  std::vector<float> reals(5000);
  for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = static_cast<float>(k) * 0.25f;
  data_container_types::data_args a;
  a.rdat = view_of(reals);
  a.data_dim = std::vector<std::int32_t>{100, 50};
  owned_hinfo real_h(a);
  std::vector<std::int32_t> ints(5000);
  for (std::size_t k = 0; k < ints.size(); ++k) ints[k] = static_cast<std::int32_t>(k * 3) - 11;
  data_container_types::data_args b;
  b.idat = view_of(ints);
  b.data_dim = std::vector<std::int32_t>{5000};
  owned_hinfo int_h(b);
  std::vector<float> none;
  data_container_types::data_args e;
  e.rdat = view_of(none);
  e.data_dim = std::vector<std::int32_t>{0, 3};
  owned_hinfo empty_h(e);
  // Used twice on the same sub-headers, so that the two files differ in nothing but the batch. The
  // second pass needs the indexers restarted by the first.
  auto write_all = [&] {
    std::int64_t longest = 0;
    putheaders_v1::write_header_1c(unit, strings.h);
    putheaders_v1::write_header_1c(unit, no_strings.h);
    putheaders_v1::write_header_2r(unit, real_h.h, longest);
    putheaders_v1::write_header_2i(unit, int_h.h, longest);
    putheaders_v1::write_header_2r(unit, empty_h.h, longest);
  };
  open_new("alone.har");
  write_all();
  const std::string alone = written("alone.har");
  open_new("batched.har");
  {
    // While the batch exists, the writers' records are collected for the unit from position 1 on.
    // finish hands them over and reports success, and it is called before the file is looked at.
    har_records::write_batch batch(unit, 1);
    write_all();
    EXPECT_TRUE(batch.finish());
  }
  const std::string batched = written("batched.har");
  // In the order of write_all: 3000 strings in two records, no strings in one, 39 and 11 columns
  // in two, 5000 integers in two, and the array without rows in one.
  EXPECT_EQ(records_of(alone).size(), 2u + 1u + 2u + 2u + 1u);
  EXPECT_EQ(batched.size(), alone.size());
  EXPECT_TRUE(batched == alone);
}

// RL / RE FULL records built in a header's batch (each slice's bounds and
// values records laid out there together) are the bytes of the records
// written alone: one slice, many slices, a part of an array (a slice per
// column), converted memory types, and enough slices that the batch hands its
// bytes over several times.
TEST_F(HarV1RecordsTest, FullRecordsBuiltInAHeaderBatchAreThoseWrittenAlone) {
  std::vector<float> reals(120000);
  for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = static_cast<float>(k) * 0.5f - 7.0f;
  std::vector<std::int32_t> ints(30000);
  for (std::size_t k = 0; k < ints.size(); ++k) ints[k] = static_cast<std::int32_t>(k * 7) - 100;
  std::vector<double> doubles(600);
  for (std::size_t k = 0; k < doubles.size(); ++k) doubles[k] = static_cast<double>(k) / 3.0;
  struct block {
    std::string name;
    std::function<void()> write;
    std::size_t records;
  };
  owned_indexer one_slice({20, 30});
  owned_indexer many({10000, 3});
  // The region of 250 x 40 holds 10000 values and starts inside the array. A slice takes 7996 /
  // 250 = 31 of its columns, so there are two slices, of 31 and 9 columns, and 1 + 2 * 2 = 5
  // records.
  owned_indexer part({300, 200, 2}, {11, 5, 2}, {250, 40, 1});
  // A slice holds 7996 / 400 = 19 columns, and 300 columns need 16 slices: 1 + 16 * 2 = 33
  // records. These carry 480000 bytes of values, the largest block of the test.
  owned_indexer large({400, 300});
  // Two columns of 5000 do not fit into 7996 values, so each of the 6 columns is a slice by
  // itself, giving 1 + 6 * 2 = 13 records.
  owned_indexer as_ints({5000, 6});
  owned_indexer as_doubles({6, 100});
  const std::vector<block> blocks = {
      {"one slice", [&] { har_data_write_r_r::write_header_r_r_v1(unit, cview_of(reals), one_slice, 600, false); }, 3},
      {"many slices", [&] { har_data_write_r_r::write_header_r_r_v1(unit, cview_of(reals), many, 30000, false); }, 13},
      {"part of an array",
       [&] { har_data_write_r_r::write_header_r_r_v1(unit, cview_of(reals), part, 10000, false); }, 5},
      {"hand-overs", [&] { har_data_write_r_r::write_header_r_r_v1(unit, cview_of(reals), large, 120000, false); }, 33},
      {"integers", [&] { har_data_write_i_r::write_header_i_r_v1(unit, cview_of(ints), as_ints, 30000, false); }, 13},
      {"doubles", [&] { har_data_write_d_r::write_header_d_r_v1(unit, cview_of(doubles), as_doubles, 600, false); }, 3},
  };
  for (const block& b : blocks) {
    SCOPED_TRACE(b.name);
    open_new("alone.har");
    b.write();
    const std::string alone = written("alone.har");
    EXPECT_EQ(records_of(alone).size(), b.records);
    open_new("batched.har");
    // Four bytes go in front of the batch, so the records must start at position 5 and leave
    // positions 1 to 4 as they are. The length 4 keeps the literal's closing null character out of
    // the file.
    ASSERT_EQ(fio::write_stream(unit, 1, std::as_bytes(std::span("head", 4))), 0);
    {
      har_records::write_batch batch(unit, 5);
      b.write();
      EXPECT_TRUE(batch.finish());
    }
    const std::string batched = written("batched.har");
    EXPECT_EQ(batched.substr(0, 4), "head");
    // The records themselves do not depend on where they lie: the bytes after the first four must
    // equal the file written from position 1.
    EXPECT_TRUE(batched.substr(4) == alone);
  }
}

}  // namespace
