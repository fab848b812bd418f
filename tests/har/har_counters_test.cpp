#include "har/har_counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/run_state.h"

namespace {

using har_arrays::view1d;
using indexing_types::indexer;
using ivec = std::vector<std::int32_t>;

class CountersTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    indexing_types::indexer_release(d);
    reset_run_state();
  }
  void whole(const ivec& dims) {
    indexing_types::indexer_release(d);
    indexing_types::indexer_init(d, dims, ivec(dims.size(), 1), dims);
  }
  void region(const ivec& dims, const ivec& start, const ivec& count) {
    indexing_types::indexer_release(d);
    indexing_types::indexer_init(d, dims, start, count);
  }
  // The indexer stands on its first element again with the end flag clear.
  void expect_restarted() {
    EXPECT_EQ(*d->offset, d->initial_offset);
    EXPECT_EQ(*d->at_end, d->nitertot == 0);
  }
  indexer* d = nullptr;
};

TEST_F(CountersTest, NumericAndLogicalCountersTestTheMemoryValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> r{0.0f, -0.0f, 1.0f, nan};
  std::vector<double> dd{0.0, -0.0, 1e-300, std::nan("")};
  std::vector<std::int32_t> i{0, 5, 0, -1};
  std::vector<std::int64_t> q{0, 0, 1LL << 40, 0};
  std::vector<har_arrays::logical4> l{0, 0, 7, 0};
  std::int64_t n = -1;
  whole({4});
  har_data_write_r_r::compute_sparsity_r(view1d<float>(r.data(), 4), d, n);
  EXPECT_EQ(n, 2);
  expect_restarted();
  har_data_write_d_d::compute_sparsity_d(view1d<double>(dd.data(), 4), d, n);
  EXPECT_EQ(n, 2);
  har_data_write_i_i::compute_sparsity_i(view1d<std::int32_t>(i.data(), 4), d, n);
  EXPECT_EQ(n, 2);
  har_data_write_q_q::compute_sparsity_q(view1d<std::int64_t>(q.data(), 4), d, n);
  EXPECT_EQ(n, 1);
  har_data_write_l_l::compute_sparsity_l(view1d<har_arrays::logical4>(l.data(), 4), d, n);
  EXPECT_EQ(n, 1);
  expect_restarted();
}

// Long runs are counted many values at a time: zeros of either sign, NaNs
// and other values at every place of a block and in the tail after the last
// whole block, in runs of several lengths.
TEST_F(CountersTest, LongRunsCountAsValueByValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> pattern{0.0f, -0.0f, 1.0f, nan, 0.0f, 2.5f, -0.0f};  // 4 of every 7 are zero
  for (const std::int32_t len : {15, 16, 17, 33, 100}) {
    SCOPED_TRACE(len);
    std::vector<float> r(static_cast<std::size_t>(len));
    std::vector<std::int32_t> in(static_cast<std::size_t>(len));
    std::int64_t expected = 0;
    for (std::int32_t k = 0; k < len; ++k) {
      const float v = pattern[static_cast<std::size_t>(k % 7)];
      r[static_cast<std::size_t>(k)] = v;
      in[static_cast<std::size_t>(k)] = v == 0.0f ? 0 : k % 3 == 0 ? -1 : 1 << (k % 31);
      if (!(v == 0.0f)) ++expected;
    }
    std::int64_t n = -1;
    whole({len});
    har_data_write_r_r::compute_sparsity_r(view1d<float>(r.data(), len), d, n);
    EXPECT_EQ(n, expected);
    har_data_write_i_i::compute_sparsity_i(view1d<std::int32_t>(in.data(), len), d, n);
    EXPECT_EQ(n, expected);
    expect_restarted();
  }
}

TEST_F(CountersTest, CountsOnlyTheRegionAndFollowsTheStride) {
  // A 3 x 4 real array; rows 2..3 hold the non-zero values of columns 1..2.
  std::vector<float> a(12, 0.0f);
  a[1] = 1;
  a[2] = 2;
  a[4] = 3;
  a[9] = 4;  // row 1, column 4: outside the region below
  std::int64_t n = -1;
  region({3, 4}, {2, 1}, {2, 2});
  har_data_write_r_r::compute_sparsity_r(view1d<float>(a.data(), 12), d, n);
  EXPECT_EQ(n, 3);
  expect_restarted();
  // Every second element of a longer array: stride 2 (and a stride of 0 counts as 1).
  std::vector<std::int32_t> every{1, 0, 0, 9, 2, 9};
  whole({3});
  har_data_write_i_i::compute_sparsity_i(view1d<std::int32_t>(every.data(), 3, 2), d, n);
  EXPECT_EQ(n, 2);
  har_data_write_i_i::compute_sparsity_i(view1d<std::int32_t>(every.data(), 3, 0), d, n);
  EXPECT_EQ(n, 1);
  // A region with a zero count visits nothing.
  region({3, 4}, {1, 1}, {3, 0});
  har_data_write_r_r::compute_sparsity_r(view1d<float>(a.data(), 12), d, n);
  EXPECT_EQ(n, 0);
  expect_restarted();
}

TEST_F(CountersTest, CharacterStringsCountWhenNotAllBlank) {
  std::string chars = "ab      ";  // two strings of length 4
  std::int64_t n = -1;
  whole({4, 2});
  har_data_write_c_c::compute_sparsity_c(view1d<char>(chars.data(), 8), d, n);
  EXPECT_EQ(n, 1);
  expect_restarted();
  std::string later = "   x    c   ";  // three strings of 4: a letter late in the first
  whole({4, 3});
  har_data_write_c_c::compute_sparsity_c(view1d<char>(later.data(), 12), d, n);
  EXPECT_EQ(n, 2);
  // String length 0: nothing counts.
  whole({0, 2});
  har_data_write_c_c::compute_sparsity_c(view1d<char>(), d, n);
  EXPECT_EQ(n, 0);
  // Only the strings of the region: strings 2..3 of 3.
  region({4, 3}, {1, 2}, {4, 2});
  har_data_write_c_c::compute_sparsity_c(view1d<char>(later.data(), 12), d, n);
  EXPECT_EQ(n, 1);
  expect_restarted();
}

TEST_F(CountersTest, CharacterStringsAreTestedWholeAtAnyLength) {
  // Strings are compared a word at a time: a single character other than the
  // blank, at any place of a string of any length, makes it count; the
  // neighbours' characters never do. Three strings: only the middle one holds
  // the character.
  for (std::int32_t len : {1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 16, 17, 20}) {
    for (std::int32_t k = 0; k < len; ++k) {
      for (char ch : {'x', '\0', '\t', static_cast<char>(0xA0)}) {
        std::string chars(static_cast<std::size_t>(3 * len), ' ');
        chars[static_cast<std::size_t>(len + k)] = ch;
        std::int64_t n = -1;
        whole({len, 3});
        har_data_write_c_c::compute_sparsity_c(view1d<char>(chars.data(), 3 * len), d, n);
        EXPECT_EQ(n, 1) << "length " << len << " place " << k << " code " << int(ch);
        expect_restarted();
      }
    }
    std::string blank(static_cast<std::size_t>(3 * len), ' ');
    std::int64_t n = -1;
    whole({len, 3});
    har_data_write_c_c::compute_sparsity_c(view1d<char>(blank.data(), 3 * len), d, n);
    EXPECT_EQ(n, 0) << "length " << len;
  }
  // Strings 2..3 of a 2 x 3 table of strings of 9: runs of whole columns.
  std::string table(9 * 6, ' ');
  table[9 * 1 + 8] = 'a';  // string (2,1): outside the region
  table[9 * 3 + 8] = 'b';  // string (2,2)
  table[9 * 4] = 'c';      // string (1,3)
  std::int64_t n = -1;
  region({9, 2, 3}, {1, 1, 2}, {9, 2, 2});
  har_data_write_c_c::compute_sparsity_c(view1d<char>(table.data(), 54), d, n);
  EXPECT_EQ(n, 2);
  // Only the first string of each column, a run of one string per step.
  region({9, 2, 3}, {1, 1, 1}, {9, 1, 3});
  har_data_write_c_c::compute_sparsity_c(view1d<char>(table.data(), 54), d, n);
  EXPECT_EQ(n, 1);
  expect_restarted();
  // Characters spread two apart in memory are read one by one.
  std::string spread(2 * 9 * 2, '-');
  for (std::size_t i = 0; i < spread.size(); i += 2) spread[i] = ' ';
  spread[2 * 12] = 'z';  // character 4 of string 2
  region({9, 2}, {1, 1}, {9, 2});
  har_data_write_c_c::compute_sparsity_c(view1d<char>(spread.data(), 18, 2), d, n);
  EXPECT_EQ(n, 1);
}

TEST_F(CountersTest, NamesCountInGroupsOfFourAsOneByOne) {
  // Names of 9 to 16 characters are tested four at a time, a group whose
  // first characters are all other than the blank counting at once. Nine
  // names (two groups and one over); per name: x starts with a character, m
  // holds one in its middle, l in its last place, b is blank.
  const char* layouts[] = {"xxxxxxxxx", "bbbbbbbbb", "xxxbxxxxx", "bxxxxxxxl", "mlbxxbxxm", "xxxxbbbbb", "xxxxxxxxb"};
  for (const std::int32_t len : {9, 12, 16}) {
    for (const char* layout : layouts) {
      std::string chars(static_cast<std::size_t>(9 * len), ' ');
      std::int64_t expected = 0;
      for (std::size_t k = 0; k < 9; ++k) {
        const auto at = k * static_cast<std::size_t>(len);
        switch (layout[k]) {
          case 'x': chars[at] = 'x'; break;
          case 'm': chars[at + static_cast<std::size_t>(len) / 2] = 'm'; break;
          case 'l': chars[at + static_cast<std::size_t>(len) - 1] = 'l'; break;
          default: break;
        }
        expected += layout[k] == 'b' ? 0 : 1;
      }
      std::int64_t n = -1;
      whole({len, 9});
      har_data_write_c_c::compute_sparsity_c(view1d<char>(chars.data(), 9 * len), d, n);
      EXPECT_EQ(n, expected) << "length " << len << " names " << layout;
      expect_restarted();
    }
  }
}

TEST_F(CountersTest, StringObjectsCountByLengthAndGiveTheLongest) {
  std::vector<m_str::str> s{m_str::str("ab  "), m_str::str(""), m_str::str()};
  std::int64_t n = -1;
  std::int32_t longest = -1;
  whole({3});
  har_data_write_s_c::compute_sparsity_s(view1d<m_str::str>(s.data(), 3), d, n, longest);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(longest, 4);
  expect_restarted();
  std::vector<m_str::str> empty{m_str::str(""), m_str::str("")};
  whole({2});
  har_data_write_s_c::compute_sparsity_s(view1d<m_str::str>(empty.data(), 2), d, n, longest);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(longest, 0);

  // A whole table is read as one run; a part of it, a single value without
  // dimensions and a view with a spacing follow the walk.
  std::vector<m_str::str> t{m_str::str("a"), m_str::str(""), m_str::str("abcdef"),
                            m_str::str("abc"), m_str::str(""), m_str::str("ab")};
  struct row {
    const char* what;
    ivec dims, start, count;
    std::int64_t stride;
    std::int64_t n;
    std::int32_t longest;
  };
  const row rows[] = {
      {"whole 2 x 3", {2, 3}, {1, 1}, {2, 3}, 1, 4, 6},
      {"columns 2..3", {2, 3}, {1, 2}, {2, 2}, 1, 3, 6},
      {"second row", {2, 3}, {2, 1}, {1, 3}, 1, 2, 3},
      {"one value", {}, {}, {}, 1, 1, 1},
      {"every second value", {3}, {1}, {3}, 2, 2, 6},
      {"count 0", {2, 3}, {1, 1}, {2, 0}, 1, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    region(r.dims, r.start, r.count);
    har_data_write_s_c::compute_sparsity_s(view1d<m_str::str>(t.data(), 6 / r.stride, r.stride), d, n, longest);
    EXPECT_EQ(n, r.n);
    EXPECT_EQ(longest, r.longest);
    expect_restarted();
  }
}

}  // namespace
