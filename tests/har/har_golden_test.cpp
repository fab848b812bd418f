// The bytes of written Header Array files, fixed by a hash of a file that
// holds every layout the writers make: version 1 and 3, full and sparse, each
// memory type into each file type it is written as, regions of larger
// arrays, arrays over several records, labelled headers. A change to how the
// writers work must leave every byte of this file as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_labels.h"
#include "har/har_reader_test_util.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::int32_t unit = 9871;

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Value k (1-based) of an array: every third zero when sparse, values that
// need all of a 4-byte real's bits otherwise.
double value_of(std::int64_t k, bool sparse) {
  if (sparse && k % 3 != 0) return 0.0;
  return static_cast<double>(k % 977) * 1.25 - 300.0 + 1.0 / static_cast<double>(k + 2);
}

struct layout {
  const char* name;
  char mem;   // memory type: r d i c s
  char file;  // file type asked for
  std::vector<std::int32_t> dims;
  bool sparse;
  std::int32_t version;
  // A region of the array (start and count per dimension), or the whole.
  std::vector<std::int32_t> start = {}, count = {};
};

void write_layout(const layout& l) {
  std::int64_t n = 1;
  for (auto d : l.dims) n *= d;
  std::vector<float> r;
  std::vector<double> d;
  std::vector<std::int32_t> i;
  std::vector<char> ch;
  std::vector<m_str::str> s;
  constexpr std::int32_t len = 9;
  data_args a;
  for (std::int64_t k = 1; k <= n; ++k) {
    const double v = value_of(k, l.sparse);
    switch (l.mem) {
      case 'r': r.push_back(static_cast<float>(v)); break;
      case 'd': d.push_back(v); break;
      case 'i': i.push_back(static_cast<std::int32_t>(v * 1000.0)); break;
      case 'c': {
        const std::string t = fixed_text::pad(v == 0.0 ? "" : "e" + std::to_string(k % 1013), len);
        ch.insert(ch.end(), t.begin(), t.end());
        break;
      }
      default: s.emplace_back(v == 0.0 ? std::string() : "str" + std::to_string(k % 101)); break;
    }
  }
  switch (l.mem) {
    case 'r': a.rdat = view1d<float>(r.data(), n); break;
    case 'd': a.ddat = view1d<double>(d.data(), n); break;
    case 'i': a.idat = view1d<std::int32_t>(i.data(), n); break;
    case 'c': a.cdat = view1d<char>(ch.data(), n * len); break;
    default: a.strdat = view1d<m_str::str>(s.data(), n); break;
  }
  har_refs::scoped<indexing_types::indexer> walk;
  std::vector<std::int32_t> dims = l.dims;
  std::vector<std::int32_t> start = l.start.empty() ? std::vector<std::int32_t>(dims.size(), 1) : l.start;
  std::vector<std::int32_t> count = l.count.empty() ? dims : l.count;
  if (l.mem == 'c') {
    dims.insert(dims.begin(), len);
    start.insert(start.begin(), 1);
    count.insert(count.begin(), len);
  }
  indexing_types::indexer_init(walk, dims, start, count);
  a.index = walk;
  krbas1::vars().writehav3char = l.file == 'd' ? 'a' : 'y';
  create_header_methods::set_header_data_obj(unit, l.name, l.file, std::nullopt, a);
  krbas1::vars().writehav3char = 'y';
  har_data_write::write_header_to_file(unit, l.name, l.version);
  indexing_types::indexer_release(walk);
}

// A labelled header of reals: REG x COM, written in the given version.
void write_labelled(const char* name, std::int32_t version, bool sparse) {
  std::vector<float> v(30 * 700);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(value_of(static_cast<std::int64_t>(k) + 1, sparse));
  data_args a;
  a.rdat = view1d<float>(v.data(), static_cast<std::int64_t>(v.size()));
  a.data_dim = std::vector<std::int32_t>{30, 700};
  create_header_methods::set_header_data_obj(unit, name, 'r', std::nullopt, a);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, name, "A labelled array of reals", key);
  create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
  create_header_methods::set_header_sname_via_hname(unit, name, "COEF", key);
  create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
  std::string joined;
  for (int e = 1; e <= 30; ++e) joined += fixed_text::pad("r" + std::to_string(e), 8);
  for (int e = 1; e <= 700; ++e) joined += fixed_text::pad("c" + std::to_string(e), 8);
  const std::vector<std::string_view> sets{"REG", "COM"};
  create_header_methods::set_header_setel_info_via_hname(unit, name, sets, "kk", joined, 8,
                                                         std::vector<std::int32_t>{1, 31},
                                                         std::vector<std::int32_t>{30, 700},
                                                         std::vector<std::int32_t>{0, 0}, key);
  create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unit, name, version);
}

TEST(HarGoldenTest, WrittenFileKeepsEveryByte) {
  reset_run_state();
  test_support::temp_dir dir;
  const std::string path = dir.file("golden.har");
  har_test::open_har(unit, path, true);
  const std::vector<layout> layouts = {
      // Version 1: "2R", "RL" full and sparse (several records), "2I", "1C".
      {"V2R", 'r', 'r', {120, 90}, false, 1},
      {"VRLF", 'r', 'r', {40, 30, 25}, false, 1},
      {"VRLS", 'r', 'r', {40, 30, 25}, true, 1},
      {"VRLD", 'd', 'r', {50, 20, 3}, false, 1},
      {"VRLI", 'i', 'r', {20, 30, 40}, false, 1},
      {"V2I", 'i', 'i', {300, 70}, false, 1},
      {"V1C", 'c', 'c', {2500}, false, 1},
      {"V1S", 's', 'c', {1500}, true, 1},
      {"VREG", 'r', 'r', {40, 30, 25}, false, 1, {3, 2, 5}, {30, 20, 10}},
      // Version 3: every file type, full and sparse, regions.
      {"TRF", 'r', 'r', {150, 170}, false, 3},
      {"TRS", 'r', 'r', {150, 170}, true, 3},
      {"TDF", 'd', 'd', {120, 110}, false, 3},
      {"TDS", 'd', 'd', {120, 110}, true, 3},
      {"TDR", 'd', 'r', {60, 70}, false, 3},
      {"TIF", 'i', 'i', {160, 160}, false, 3},
      {"TIS", 'i', 'i', {160, 160}, true, 3},
      {"TIR", 'i', 'r', {10, 20, 30, 4}, false, 3},
      {"TCF", 'c', 'c', {3000}, false, 3},
      {"TSS", 's', 'c', {4000}, true, 3},
      {"TREG", 'r', 'r', {100, 80, 6}, true, 3, {10, 3, 2}, {50, 70, 4}},
      {"LONGNAME", 'r', 'r', {5, 5}, false, 3},
  };
  for (const layout& l : layouts) write_layout(l);
  write_labelled("LAB1", 1, false);
  write_labelled("LAB3", 3, true);
  har_test::close_har(unit);
  const std::string bytes = test_support::file_bytes(path);
  EXPECT_EQ(bytes.size(), 1482648u);
  EXPECT_EQ(fnv1a(bytes), 16831557625754522402ull);
  reset_run_state();
}

}  // namespace
