// Runs of string objects written as version-3 string blocks and as version-1
// 1C records, against writers of those records built here from their layout
// alone: strings of every length (empty, shorter and longer than the string
// length), arrays whose elements lie apart, regions of a larger array, full
// and sparse blocks, and counts that fill records exactly, by one more, and
// over several records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "har/har_blocks_test_support.h"
#include "har/har_char_blocks.h"
#include "har/har_objects.h"
#include "har/har_v1_records.h"

namespace {

using namespace har_blocks_test;

// Characters a version-3 string record holds (with the length fields), and
// those of a 1C record.
constexpr std::int64_t v3_room = 29996;
constexpr std::int64_t onec_room = 29996;

// Text k of a table: its length runs through 0 .. len + 6, so that some are
// empty and some longer than the string length; no blank at either end.
std::string text_of(std::int64_t k, std::int64_t len) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  const auto n = static_cast<std::size_t>((k * 7 + k / 5) % (len + 7));
  std::string t;
  for (std::size_t i = 0; i < n; ++i) t += letters[static_cast<std::size_t>(k + static_cast<std::int64_t>(i)) % letters.size()];
  return t;
}

// The version-3 block of the strings in walk order, as its layout says:
// records of up to per strings (set by the string length), each the fixed
// fields (records left, strings in it, ordinal of its first), the ordinals
// of its strings when sparse (empty strings are not stored then), and each
// string as a 4-byte length and its characters.
std::string v3_block(const std::vector<std::string>& walk, std::int64_t len, bool sparse) {
  std::vector<std::pair<std::int64_t, std::string>> stored;
  for (std::size_t k = 0; k < walk.size(); ++k) {
    if (sparse && walk[k].empty()) continue;
    stored.emplace_back(static_cast<std::int64_t>(k) + 1, walk[k]);
  }
  const auto expected = static_cast<std::int64_t>(stored.size());
  const std::int64_t per = std::max<std::int64_t>(1, std::min(v3_room / (len + (sparse ? 12 : 4)), expected));
  std::int64_t left = expected == 0 ? 1 : (expected - 1) / per + 1;
  std::string out;
  std::int64_t done = 0;
  do {
    const std::int64_t n = std::min(per, expected - done);
    std::string payload = v3_head(left--, n, done + 1);
    if (sparse) {
      for (std::int64_t k = done; k < done + n; ++k) payload += i8(stored[static_cast<std::size_t>(k)].first);
    }
    for (std::int64_t k = done; k < done + n; ++k) {
      const std::string& t = stored[static_cast<std::size_t>(k)].second;
      payload += i4(static_cast<std::int32_t>(t.size())) + t;
    }
    out += frame(payload);
    done += n;
  } while (done < expected);
  return out;
}

// The 1C records of the strings in walk order: records of up to per strings
// (set by the width), each the records left, the strings in all, the strings
// in it and the strings cut or blank-padded to the width.
std::string onec_records(const std::vector<std::string>& walk, std::int64_t width) {
  const auto total = static_cast<std::int64_t>(walk.size());
  const std::int64_t per = std::min(onec_room / width, total);
  std::int64_t left = (total - 1) / per + 1;
  std::string out;
  for (std::int64_t done = 0; done < total; done += per) {
    const std::int64_t n = std::min(per, total - done);
    std::string payload = std::string(4, ' ') + i4(static_cast<std::int32_t>(left--)) +
                          i4(static_cast<std::int32_t>(total)) + i4(static_cast<std::int32_t>(n));
    for (std::int64_t k = done; k < done + n; ++k) {
      std::string t = walk[static_cast<std::size_t>(k)].substr(0, static_cast<std::size_t>(width));
      t.resize(static_cast<std::size_t>(width), ' ');
      payload += t;
    }
    out += frame(payload);
  }
  return out;
}

// An array of string objects whose element p (1-based) lies at (p - 1) *
// stride; the objects between them hold other text.
struct spaced_objects {
  std::vector<m_str::str> storage;
  std::int64_t stride;
  spaced_objects(const std::vector<std::string>& texts, std::int64_t s) : stride(s) {
    storage.assign(texts.size() * static_cast<std::size_t>(s), m_str::str("between"));
    for (std::size_t k = 0; k < texts.size(); ++k) storage[k * static_cast<std::size_t>(s)] = m_str::str(texts[k]);
  }
  har_arrays::view1d<const m_str::str> view() const {
    return {storage.data(), static_cast<std::int64_t>(storage.size()) / stride, stride};
  }
};

struct run_case {
  std::int64_t rows, cols;            // the array
  std::int64_t r0, c0, nr, nc;        // the region written (1-based start, counts)
  std::int64_t len;                   // string length (v3) or width (1C)
  std::int64_t stride;
};

// rows x cols texts and the region's texts in walk order (first index fastest).
void texts_and_walk(const run_case& c, std::vector<std::string>& texts, std::vector<std::string>& walk) {
  texts.clear();
  walk.clear();
  for (std::int64_t k = 0; k < c.rows * c.cols; ++k) texts.push_back(text_of(k, c.len));
  for (std::int64_t col = c.c0; col < c.c0 + c.nc; ++col) {
    for (std::int64_t row = c.r0; row < c.r0 + c.nr; ++row) {
      walk.push_back(texts[static_cast<std::size_t>((col - 1) * c.rows + (row - 1))]);
    }
  }
}

owned_indexer region_of(const run_case& c) {
  return owned_indexer({static_cast<std::int32_t>(c.rows), static_cast<std::int32_t>(c.cols)},
                       {static_cast<std::int32_t>(c.r0), static_cast<std::int32_t>(c.c0)},
                       {static_cast<std::int32_t>(c.nr), static_cast<std::int32_t>(c.nc)});
}

class HarStringObjectRunsTest : public block_file_test {};

TEST_F(HarStringObjectRunsTest, Version3BlocksAreThoseOfTheirLayout) {
  const run_case cases[] = {
      {5, 1, 1, 1, 5, 1, 4, 1},          // a few strings in one small record
      {5, 1, 1, 1, 5, 1, 4, 3},          // elements three apart
      {1874, 1, 1, 1, 1874, 1, 12, 1},   // exactly one full record of 12-character strings
      {1875, 1, 1, 1, 1875, 1, 12, 2},   // one more: a second record
      {100, 40, 1, 1, 100, 40, 12, 1},   // 4000 strings over three records
      {60, 50, 3, 7, 40, 30, 8, 1},      // a region: runs of 40 strings, 1200 in all
      {60, 50, 3, 7, 40, 30, 16, 2},     // the same region of elements two apart
      {300, 2, 1, 1, 300, 2, 2, 1},      // most strings longer than the length: records grow
      {7, 9, 2, 2, 1, 8, 30, 1},         // a region of single strings (runs of one)
  };
  for (const run_case& c : cases) {
    std::vector<std::string> texts, walk;
    texts_and_walk(c, texts, walk);
    const spaced_objects objects(texts, c.stride);
    const auto nonempty = std::count_if(walk.begin(), walk.end(), [](const std::string& t) { return !t.empty(); });
    for (bool sparse : {false, true}) {
      SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + " region " + std::to_string(c.nr) + "x" +
                   std::to_string(c.nc) + ", length " + std::to_string(c.len) + ", stride " +
                   std::to_string(c.stride) + (sparse ? ", sparse" : ", full"));
      owned_indexer index = region_of(c);
      open_new();
      har_data_write_s_c::write_header_s_c(unit, objects.view(), index, nonempty, sparse,
                                           static_cast<std::int32_t>(c.len));
      const std::string bytes = written();
      EXPECT_TRUE(bytes == v3_block(walk, c.len, sparse)) << "sizes " << bytes.size() << " and "
                                                          << v3_block(walk, c.len, sparse).size();
      fio::close(unit);
    }
  }
}

TEST_F(HarStringObjectRunsTest, OneCRecordsAreThoseOfTheirLayout) {
  const run_case cases[] = {
      {4, 1, 1, 1, 4, 1, 3, 1},          // width 3: each string cut or padded
      {9, 3, 1, 1, 9, 3, 8, 2},          // width 8, elements two apart
      {2499, 1, 1, 1, 2499, 1, 12, 1},   // exactly one full record of 12 characters each
      {2500, 1, 1, 1, 2500, 1, 12, 3},   // one more: a second record
      {100, 51, 1, 1, 100, 51, 12, 1},   // 5100 strings over three records
      {50, 40, 5, 2, 30, 35, 16, 1},     // a region: runs of 30 strings
      {50, 40, 5, 2, 30, 35, 20, 2},     // the same region, elements apart, width 20
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + " region " + std::to_string(c.nr) + "x" +
                 std::to_string(c.nc) + ", width " + std::to_string(c.len) + ", stride " + std::to_string(c.stride));
    std::vector<std::string> texts, walk;
    texts_and_walk(c, texts, walk);
    const spaced_objects objects(texts, c.stride);
    header_info_types::header_info* h = nullptr;
    header_info_types::header_info_init(h);
    data_container_types::data_args a;
    a.strdat = har_arrays::view1d<m_str::str>(const_cast<m_str::str*>(objects.storage.data()),
                                              objects.view().size, c.stride);
    a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(c.rows), static_cast<std::int32_t>(c.cols)};
    header_info_types::set_header_data(h, true, a);
    // The region replaces the whole array's walk.
    owned_indexer index = region_of(c);
    indexing_types::indexer* whole = h->in_data.index;
    h->in_data.index = index;
    open_new();
    putheaders_v1::write_header_1c_s(unit, h, static_cast<std::int32_t>(c.len));
    const std::string bytes = written();
    EXPECT_TRUE(bytes == onec_records(walk, c.len)) << "sizes " << bytes.size() << " and "
                                                    << onec_records(walk, c.len).size();
    h->in_data.index = whole;
    header_info_types::header_info_release(h);
    fio::close(unit);
  }
}

}  // namespace
