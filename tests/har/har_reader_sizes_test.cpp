// Headers of every numeric kind and of strings of several lengths, version 1
// and 3, full and sparse, at sizes that fill less than a record, exactly one,
// one value past it and several records: each is written, the file reopened,
// and every header read back whole is its values as computed apart from
// their positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_reader.h"
#include "har/har_reader_test_util.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::int32_t unit = 9417;

struct header_case {
  std::int32_t version;
  char kind;  // r reals, i integers, c strings
  std::vector<std::int32_t> dims;  // strings: without the string length
  std::int32_t len = 0;            // string length
  bool sparse = false;             // nearly all zero (blank), so stored sparse where the layout has it
  std::string name;
};

std::int64_t product(const std::vector<std::int32_t>& d) {
  std::int64_t n = 1;
  for (auto x : d) n *= x;
  return n;
}

// Element k (from 1): a value with a fraction, signs of both kinds, and in a
// sparse array zero except at every 53rd element and the last.
double value_at(std::int64_t k, std::int64_t n, bool sparse) {
  if (sparse && k % 53 != 0 && k != n) return 0.0;
  return static_cast<double>((k * 7919) % 20011 - 10005) * 0.25;
}
std::int32_t integer_at(std::int64_t k, std::int64_t n, bool sparse) {
  if (sparse && k % 53 != 0 && k != n) return 0;
  return static_cast<std::int32_t>((k * 104729) % 2000003 - 1000001);
}
// String k: up to len characters, of lengths from 0 to len + 3 (cut to len),
// with an inner blank; blank in a sparse array except where a value is.
std::string string_at(std::int64_t k, std::int64_t n, std::int32_t len, bool sparse) {
  std::string t;
  if (!(sparse && k % 53 != 0 && k != n)) {
    const std::int64_t l = (k * 3 + k / 7) % (len + 4);
    for (std::int64_t j = 0; j < l; ++j) t += static_cast<char>('a' + (k + 3 * j) % 26);
    if (l > 2) t[1] = ' ';
  }
  return fixed_text::pad(t.substr(0, static_cast<std::size_t>(len)), static_cast<std::size_t>(len));
}

std::vector<header_case> all_cases() {
  // Values: one; one record less one value, exactly one record and one value
  // more (of a version-3 block, 10000 values); several records of both
  // versions; three dimensions (the version-1 layout with positions).
  const std::vector<std::vector<std::int32_t>> numeric = {
      {1, 1}, {9999, 1}, {100, 100}, {10001, 1}, {7, 4287}, {3, 3, 3389}};
  // Strings: one, many short ones in several records of both versions.
  const std::vector<std::vector<std::int32_t>> strings = {{1}, {2999}, {3001}, {12007}};
  std::vector<header_case> out;
  for (std::int32_t version : {1, 3}) {
    for (bool sparse : {false, true}) {
      for (char kind : {'r', 'i'}) {
        for (const auto& d : numeric) out.push_back({version, kind, d, 0, sparse, ""});
      }
      for (std::int32_t len : {1, 5, 12, 13, 40}) {
        for (const auto& d : strings) out.push_back({version, 'c', d, len, sparse, ""});
      }
    }
  }
  for (std::size_t k = 0; k < out.size(); ++k) out[k].name = "S" + std::to_string(100 + k);
  return out;
}

void write_case(const header_case& c) {
  const std::int64_t n = product(c.dims);
  data_args a;
  std::vector<float> r;
  std::vector<std::int32_t> i;
  std::vector<char> ch;
  if (c.kind == 'r') {
    for (std::int64_t k = 1; k <= n; ++k) r.push_back(static_cast<float>(value_at(k, n, c.sparse)));
    a.rdat = view1d<float>(r.data(), n);
    a.data_dim = c.dims;
  } else if (c.kind == 'i') {
    for (std::int64_t k = 1; k <= n; ++k) i.push_back(integer_at(k, n, c.sparse));
    a.idat = view1d<std::int32_t>(i.data(), n);
    a.data_dim = c.dims;
  } else {
    for (std::int64_t k = 1; k <= n; ++k) {
      const std::string t = string_at(k, n, c.len, c.sparse);
      ch.insert(ch.end(), t.begin(), t.end());
    }
    a.cdat = view1d<char>(ch.data(), static_cast<std::int64_t>(ch.size()));
    a.c_len = c.len;
    a.data_dim = c.dims;
  }
  create_header_methods::set_header_data_obj(unit, c.name, c.kind, std::nullopt, a);
  har_data_write::write_header_to_file(unit, c.name, c.version);
}

class HarReaderSizesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  test_support::temp_dir dir;
};

TEST_F(HarReaderSizesTest, EveryKindVersionStorageAndSizeReadsBackItsValues) {
  const std::string path = dir.file("sizes.har");
  const std::vector<header_case> cases = all_cases();
  har_test::open_har(unit, path, true);
  for (const header_case& c : cases) write_case(c);
  har_test::close_har(unit);

  har_test::open_har(unit, path, false);
  // The version-3 arrays of one value in 53 of some thousands are stored
  // sparse, the full ones full: the table reaches both readers.
  std::set<std::string> stored_sparse;
  for (const auto& h : har_test::index_snapshot(unit)) {
    for (const auto& sub : h.subs) {
      if (sub.key == "DATA" && sub.issparse) stored_sparse.insert(h.name);
    }
  }
  for (const header_case& c : cases) {
    if (c.version != 3) continue;
    if (!c.sparse) {
      EXPECT_EQ(stored_sparse.count(c.name), 0u) << c.name;
    } else if (product(c.dims) >= 2999) {
      EXPECT_EQ(stored_sparse.count(c.name), 1u) << c.name;
    }
  }
  // In reverse order: each read finds its header by its position, not by
  // following the one before.
  for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
    const header_case& c = *it;
    SCOPED_TRACE(c.name + " v" + std::to_string(c.version) + " " + c.kind + " len " + std::to_string(c.len) +
                 (c.sparse ? " sparse" : " full") + " values " + std::to_string(product(c.dims)));
    const std::int64_t n = product(c.dims);
    const auto un = static_cast<std::size_t>(n);
    data_args a;
    a.data_dim = c.dims;
    std::vector<float> r(un, -7.0f);
    std::vector<std::int32_t> i(un, -7);
    std::vector<char> ch(un * static_cast<std::size_t>(c.len), '#');
    if (c.kind == 'r') {
      a.rdat = view1d<float>(r.data(), n);
    } else if (c.kind == 'i') {
      a.idat = view1d<std::int32_t>(i.data(), n);
    } else {
      a.cdat = view1d<char>(ch.data(), static_cast<std::int64_t>(ch.size()));
      a.c_len = c.len;
    }
    create_header_methods::register_header_data_obj(unit, c.name, std::nullopt, a);
    read_header_methods::read_header_data(unit, c.name);
    for (std::int64_t k = 1; k <= n; ++k) {
      const auto at = static_cast<std::size_t>(k - 1);
      if (c.kind == 'r') {
        ASSERT_EQ(r[at], static_cast<float>(value_at(k, n, c.sparse))) << "element " << k;
      } else if (c.kind == 'i') {
        ASSERT_EQ(i[at], integer_at(k, n, c.sparse)) << "element " << k;
      } else {
        ASSERT_EQ(std::string(ch.data() + at * static_cast<std::size_t>(c.len), static_cast<std::size_t>(c.len)),
                  string_at(k, n, c.len, c.sparse))
            << "element " << k;
      }
    }
  }
  har_test::close_har(unit);
}

}  // namespace
