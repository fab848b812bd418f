// Arrays of every memory type written under every file type they can be
// written as, in version 1 and 3, full and sparse, whole, as a region and
// through an index map; the file is reopened, indexed again, and every header
// is read back into every memory type its file type can be read into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_labels.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har/har_reader_test_util.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::int32_t unit = 9401;
constexpr std::int32_t string_length = 6;  // of character arrays in memory

enum class part { whole, region, map };

struct combo {
  std::int32_t version;
  char file;    // file type registered
  char mem;     // memory type written from
  std::vector<std::int32_t> dims;  // of the array (strings: without the string length)
  std::string reads;               // memory types read back into
  part p = part::whole;
  bool sparse = false;
  std::string name;
};

// The positions each dimension walks: the whole dimension; a region (from 2
// in the first dimension, all but the last position in the last); or the
// first dimension through the map (n, 1, 2).
std::vector<std::vector<std::int32_t>> positions_of(const std::vector<std::int32_t>& dims, part p) {
  std::vector<std::vector<std::int32_t>> out;
  for (std::size_t i = 0; i < dims.size(); ++i) {
    const std::int32_t n = dims[i];
    std::vector<std::int32_t> v;
    if (p == part::region && i == 0) {
      for (std::int32_t k = 2; k <= n; ++k) v.push_back(k);
    } else if (p == part::region && i + 1 == dims.size()) {
      for (std::int32_t k = 1; k < n; ++k) v.push_back(k);
    } else if (p == part::map && i == 0) {
      v = {n, 1, 2};
    } else {
      for (std::int32_t k = 1; k <= n; ++k) v.push_back(k);
    }
    out.push_back(v);
  }
  return out;
}

// Element ordinals (1-based, first dimension fastest) of the walk, in walk order.
std::vector<std::int64_t> walk_order(const std::vector<std::int32_t>& dims,
                                     const std::vector<std::vector<std::int32_t>>& pos) {
  std::vector<std::int64_t> out;
  std::vector<std::size_t> at(dims.size(), 0);
  for (const auto& p : pos) {
    if (p.empty()) return out;
  }
  for (;;) {
    std::int64_t e = 1, stride = 1;
    for (std::size_t i = 0; i < dims.size(); ++i) {
      e += (pos[i][at[i]] - 1) * stride;
      stride *= dims[i];
    }
    out.push_back(e);
    std::size_t i = 0;
    while (i < dims.size() && ++at[i] == pos[i].size()) at[i++] = 0;
    if (i == dims.size()) return out;
  }
}

std::int64_t value_of(std::int64_t k, bool sparse) {
  if (sparse) return k % 3 == 0 ? k - 20 : 0;
  return k == 20 ? 100 : k - 20;
}
std::string string_of(std::int64_t k, bool sparse) {
  return sparse && k % 3 != 0 ? std::string() : "e" + std::to_string(k);
}

std::int64_t product(const std::vector<std::int32_t>& d) {
  std::int64_t n = 1;
  for (auto x : d) n *= x;
  return n;
}

// The walk over the part, for an array with a string length in front when
// strings are held as characters.
indexing_types::indexer* walk_of(const combo& c) {
  const bool chars = c.mem == 'c';
  std::vector<std::int32_t> dims, start, count;
  std::vector<indexing_types::mappings> maps;
  if (chars) {
    dims.push_back(string_length);
    start.push_back(1);
    count.push_back(string_length);
    maps.emplace_back();
  }
  const auto pos = positions_of(c.dims, c.p);
  for (std::size_t i = 0; i < c.dims.size(); ++i) {
    dims.push_back(c.dims[i]);
    start.push_back(pos[i].front());
    count.push_back(static_cast<std::int32_t>(pos[i].size()));
    indexing_types::mappings m;
    if (c.p == part::map && i == 0) m.map = std::vector<std::int64_t>(pos[i].begin(), pos[i].end());
    maps.push_back(m);
  }
  indexing_types::indexer* d = nullptr;
  indexing_types::indexer_init(d, dims, start, count, std::span<const indexing_types::mappings>(maps));
  return d;
}

void write_combo(const combo& c) {
  const std::int64_t n = product(c.dims);
  indexing_types::indexer* walk = walk_of(c);
  data_args a;
  a.index = walk;
  std::vector<float> r;
  std::vector<double> d;
  std::vector<std::int32_t> i;
  std::vector<char> ch;
  std::vector<m_str::str> s;
  switch (c.mem) {
    case 'r':
      for (std::int64_t k = 1; k <= n; ++k) r.push_back(static_cast<float>(value_of(k, c.sparse)));
      a.rdat = view1d<float>(r.data(), n);
      break;
    case 'd':
      for (std::int64_t k = 1; k <= n; ++k) d.push_back(static_cast<double>(value_of(k, c.sparse)));
      a.ddat = view1d<double>(d.data(), n);
      break;
    case 'i':
      for (std::int64_t k = 1; k <= n; ++k) i.push_back(static_cast<std::int32_t>(value_of(k, c.sparse)));
      a.idat = view1d<std::int32_t>(i.data(), n);
      break;
    case 'c':
      for (std::int64_t k = 1; k <= n; ++k) {
        const std::string t = fixed_text::pad(string_of(k, c.sparse), string_length);
        ch.insert(ch.end(), t.begin(), t.end());
      }
      a.cdat = view1d<char>(ch.data(), static_cast<std::int64_t>(ch.size()));
      break;
    default:
      for (std::int64_t k = 1; k <= n; ++k) s.emplace_back(string_of(k, c.sparse));
      a.strdat = view1d<m_str::str>(s.data(), n);
      break;
  }
  krbas1::vars().writehav3char = c.file == 'd' ? 'a' : 'y';
  create_header_methods::set_header_data_obj(unit, c.name, c.file, std::nullopt, a);
  krbas1::vars().writehav3char = 'y';
  har_data_write::write_header_to_file(unit, c.name, c.version);
  indexing_types::indexer_release(walk);
}

// Reads the header back into memory type t and compares with the part written.
void read_and_check(const combo& c, char t) {
  const auto pos = positions_of(c.dims, c.p);
  const std::vector<std::int64_t> order = walk_order(c.dims, pos);
  std::vector<std::int32_t> counts;
  for (const auto& p : pos) counts.push_back(static_cast<std::int32_t>(p.size()));
  const auto n = static_cast<std::int64_t>(order.size());
  const std::string what = c.name + " v" + std::to_string(c.version) + " " + c.file + "<-" + c.mem + " into " + t;

  // Version 1 reads strings into characters of the length on file only.
  std::int32_t len = string_length;
  if (c.version == 1 && t == 'c') {
    kr_header_interface::get_header_info(unit, m_str::str(c.name), std::nullopt, {.c_len = &len});
  }
  data_args a;
  a.data_dim = counts;
  std::vector<float> r(static_cast<std::size_t>(n), -999.0f);
  std::vector<double> d(static_cast<std::size_t>(n), -999.0);
  std::vector<std::int32_t> i(static_cast<std::size_t>(n), -999);
  std::vector<char> ch(static_cast<std::size_t>(n * len), '#');
  std::vector<m_str::str> s(static_cast<std::size_t>(n), m_str::str("#"));
  switch (t) {
    case 'r': a.rdat = view1d<float>(r.data(), n); break;
    case 'd': a.ddat = view1d<double>(d.data(), n); break;
    case 'i': a.idat = view1d<std::int32_t>(i.data(), n); break;
    case 'c':
      a.cdat = view1d<char>(ch.data(), n * len);
      a.c_len = len;
      break;
    default: a.strdat = view1d<m_str::str>(s.data(), n); break;
  }
  create_header_methods::register_header_data_obj(unit, c.name, std::nullopt, a);
  read_header_methods::read_header_data(unit, c.name);

  for (std::int64_t j = 0; j < n; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    const std::int64_t k = order[uj];
    switch (t) {
      case 'r': ASSERT_EQ(r[uj], static_cast<float>(value_of(k, c.sparse))) << what << " element " << j; break;
      case 'd': ASSERT_EQ(d[uj], static_cast<double>(value_of(k, c.sparse))) << what << " element " << j; break;
      case 'i': ASSERT_EQ(i[uj], value_of(k, c.sparse)) << what << " element " << j; break;
      case 'c':
        ASSERT_EQ(std::string(ch.data() + j * len, static_cast<std::size_t>(len)),
                  fixed_text::pad(string_of(k, c.sparse), static_cast<std::size_t>(len)))
            << what << " element " << j;
        break;
      default: ASSERT_EQ(s[uj].to_string(), string_of(k, c.sparse)) << what << " element " << j; break;
    }
  }
}

std::vector<combo> all_combos() {
  const std::vector<combo> kinds = {
      // version 3: every pair of the writer's table
      {3, 'c', 'c', {4, 3}, "cs"}, {3, 'c', 's', {4, 3}, "cs"},
      {3, 'd', 'i', {4, 3}, "rdi"}, {3, 'd', 'r', {4, 3, 2}, "rdi"}, {3, 'd', 'd', {4, 3, 2}, "rdi"},
      {3, 'i', 'i', {4, 3}, "rdi"},
      {3, 'r', 'i', {4, 3}, "rdi"}, {3, 'r', 'r', {4, 3, 2}, "rdi"}, {3, 'r', 'd', {4, 3, 2}, "rdi"},
      // as many sizes as a dimension list holds in place, and one more (held apart)
      {3, 'r', 'r', {3, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, "rdi"},
      {3, 'r', 'r', {3, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, "rdi"},
      {3, 'c', 's', {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, "cs"},
      // version 1: 1C, 2I, 2R and RL
      {1, 'c', 'c', {5}, "cs"}, {1, 'c', 's', {5}, "cs"},
      {1, 'i', 'i', {4, 3}, "i"},
      {1, 'r', 'r', {4, 3}, "rd"}, {1, 'r', 'r', {3, 2, 2}, "rdi"},
      {1, 'r', 'd', {4, 3}, "rdi"}, {1, 'r', 'i', {4, 3}, "rdi"},
  };
  std::vector<combo> out;
  for (const combo& k : kinds) {
    for (part p : {part::whole, part::region, part::map}) {
      for (bool sparse : {false, true}) {
        combo c = k;
        c.p = p;
        c.sparse = sparse;
        c.name = "R" + std::to_string(100 + out.size());
        out.push_back(c);
      }
    }
  }
  return out;
}

class HarReaderRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  test_support::temp_dir dir;
};

TEST_F(HarReaderRoundTripTest, EveryTypeVersionStorageAndPart) {
  const std::string path = dir.file("rt.har");
  har_test::open_har(unit, path, true);
  const std::vector<combo> combos = all_combos();
  for (const combo& c : combos) write_combo(c);

  // What was written is described by the index kept while writing.
  for (const combo& c : combos) {
    header_index_types::header_index* h = nullptr;
    har_files::get_header_index(unit, c.name, h, 0);
    EXPECT_EQ(h->headerversion, c.version) << c.name;
    header_info_types::header_info* data = nullptr;
    m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, m_str::str("DATA"), data);
    // Sparse storage wherever the layout has it (version 3, "RL" / "RE").
    const bool has_sparse = c.version == 3 || (c.file == 'r' && (c.dims.size() > 2 || c.mem != 'r'));
    EXPECT_EQ(c.version == 3 ? data->issparse : data->onfile_storage.view() == "SPSE", c.sparse && has_sparse) << c.name;
    header_info_types::header_info_release(data);
    header_index_types::header_index_release(h);
  }
  const auto kept = har_test::index_snapshot(unit);
  har_test::close_har(unit);

  // The index rebuilt on reopening equals the one kept while writing.
  har_test::open_har(unit, path, false);
  const auto rebuilt = har_test::index_snapshot(unit);
  ASSERT_EQ(rebuilt.size(), kept.size());
  for (std::size_t h = 0; h < kept.size(); ++h) EXPECT_EQ(rebuilt[h], kept[h]);

  for (const combo& c : combos) {
    for (char t : c.reads) read_and_check(c, t);
  }
  har_test::close_har(unit);
}

TEST_F(HarReaderRoundTripTest, LongHeaderNameAndNamesComeBack) {
  const std::string path = dir.file("long.har");
  har_test::open_har(unit, path, true);
  std::vector<float> v{1, 2, 3, 4, 5, 6};
  data_args a;
  a.rdat = view1d<float>(v.data(), 6);
  a.data_dim = std::vector<std::int32_t>{3, 2};
  create_header_methods::set_header_data_obj(unit, "LONGNAME1", 'r', std::nullopt, a);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, "LONGNAME1", "A long name", key);
  create_header_methods::add_header_friend(unit, "LONGNAME1", m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unit, "LONGNAME1");
  const auto kept = har_test::index_snapshot(unit);
  har_test::close_har(unit);

  har_test::open_har(unit, path, false);
  EXPECT_TRUE(har_files::file_has_header(unit, "LONGNAME1"));
  EXPECT_EQ(har_test::index_snapshot(unit), kept);
  std::string lname(70, '#');
  std::vector<float> back(6, 0.0f);
  data_args b;
  b.rdat = view1d<float>(back.data(), 6);
  b.data_dim = std::vector<std::int32_t>{3, 2};
  create_header_methods::register_header_data_obj(unit, "LONGNAME1", std::nullopt, b);
  read_header_methods::read_header_data(unit, "LONGNAME1");
  EXPECT_EQ(back, v);
  har_test::close_har(unit);
}

// Labelled headers in both versions, one after another: their sub-headers
// differ in sizes and friends (the data with three, the others with none),
// and each comes back with exactly its own.
TEST_F(HarReaderRoundTripTest, LabelledHeadersComeBackWithTheirOwnSizesAndFriends) {
  const std::string path = dir.file("labels.har");
  har_test::open_har(unit, path, true);
  std::vector<float> v{1, 2, 3, 4, 5, 6};
  const std::string elements = "r1          r2          r3          c1          c2          ";
  for (const char* name : {"LAB1", "LONGLAB2", "LAB3"}) {
    data_args a;
    a.rdat = view1d<float>(v.data(), 6);
    a.data_dim = std::vector<std::int32_t>{3, 2};
    create_header_methods::set_header_data_obj(unit, name, 'r', std::nullopt, a);
    m_str::str key;
    create_header_methods::set_header_lname_via_hname(unit, name, "Labelled reals", key);
    create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
    create_header_methods::set_header_sname_via_hname(unit, name, "COEF", key);
    create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
    const std::string_view sets[2] = {"REG", "COM"};
    create_header_methods::set_header_setel_info_via_hname(unit, name, sets, "kk", elements, 12,
                                                           std::vector<std::int32_t>{1, 4},
                                                           std::vector<std::int32_t>{3, 2},
                                                           std::vector<std::int32_t>{0, 0}, key);
    create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
    har_data_write::write_header_to_file(unit, name);
  }
  // Sub-headers by key: the order of their listing follows the order in
  // which they were entered, which differs between writing and indexing.
  auto by_key = [](std::vector<har_test::header_snapshot> headers) {
    for (auto& h : headers) {
      std::sort(h.subs.begin(), h.subs.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    }
    return headers;
  };
  const auto kept = by_key(har_test::index_snapshot(unit));
  har_test::close_har(unit);

  har_test::open_har(unit, path, false);
  const auto rebuilt = by_key(har_test::index_snapshot(unit));
  ASSERT_EQ(rebuilt.size(), kept.size());
  for (std::size_t h = 0; h < kept.size(); ++h) EXPECT_EQ(rebuilt[h], kept[h]);
  // The version-3 header: seven sub-headers, of which only the data has friends.
  ASSERT_EQ(rebuilt[1].version, 3);
  ASSERT_EQ(rebuilt[1].subs.size(), 7u);
  for (const auto& sub : rebuilt[1].subs) {
    EXPECT_EQ(sub.friends.size(), sub.key == "DATA" ? 3u : 0u) << sub.key;
  }
  har_test::close_har(unit);
}

// The labelling of a header as the index holds it: per argument its set name
// and the role and names of the sub-header that labels it, found through the
// data's friends (keys play no part).
std::string labelling_of(std::int32_t unitnr, const std::string& name) {
  header_index_types::header_index* h = nullptr;
  har_files::get_header_index(unitnr, name, h, 0);
  auto strings_of = [&](const m_str::str& key, std::string* role) {
    header_info_types::header_info* s = nullptr;
    m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, key, s);
    std::vector<std::string> out;
    if (s == nullptr) return out;
    if (role != nullptr) *role = s->role.to_string();
    for (std::int64_t k = 1; k <= s->in_data.str_dat.size; ++k) out.push_back(s->in_data.str_dat(k).to_string());
    header_info_types::header_info_release(s);
    return out;
  };
  header_info_types::header_info* data = nullptr;
  m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, m_str::str("DATA"), data);
  std::string text;
  for (std::int32_t f = 1; data != nullptr && f <= kr_list_str::list_str_size(data->friends_list); ++f) {
    std::string role;
    const std::vector<std::string> table = strings_of(kr_list_str::list_str_get(data->friends_list, f), &role);
    if (role != "SetElStruc") continue;
    for (std::size_t a = 0; a + 1 < table.size(); a += 2) {
      std::string set_role;
      const std::vector<std::string> names = strings_of(m_str::str(table[a + 1]), &set_role);
      text += table[a] + " " + set_role + ":";
      for (const std::string& e : names) text += " " + e;
      text += "; ";
    }
  }
  header_info_types::header_info_release(data);
  header_index_types::header_index_release(h);
  return text;
}

// Version-1 labelled headers of different shapes one after another: more
// sets and elements, then fewer, then one set over two arguments. The
// indexing gathers each header's labelling in room kept from the header
// before; each must come back with exactly its own sets and element names.
TEST_F(HarReaderRoundTripTest, Version1LabellingOfEachHeaderIsItsOwn) {
  struct labelled {
    const char* name;
    std::vector<std::string_view> sets;
    std::vector<std::int32_t> dims;
    std::vector<std::int32_t> first;  // 1-based start of each argument's names in the list
    std::vector<std::string> elements;
    std::string expected;
  };
  const std::vector<labelled> headers = {
      {"BIG1", {"REG", "COM", "TIM"}, {3, 2, 2}, {1, 4, 6}, {"r1", "r2", "r3", "c1", "c2", "t1", "t2"},
       "REG ElementSet: r1 r2 r3; COM ElementSet: c1 c2; TIM ElementSet: t1 t2; "},
      {"SML2", {"AB"}, {2}, {1}, {"a", "b"}, "AB ElementSet: a b; "},
      {"TWO3", {"REG", "REG"}, {3, 3}, {1, 1}, {"x1", "x2", "x3"}, "REG ElementSet: x1 x2 x3; REG ElementSet: x1 x2 x3; "},
  };
  const std::string path = dir.file("labels_v1.har");
  har_test::open_har(unit, path, true);
  std::vector<float> v(18, 1.5f);
  for (const labelled& l : headers) {
    std::int64_t n = 1;
    for (std::int32_t d : l.dims) n *= d;
    data_args a;
    a.rdat = view1d<float>(v.data(), n);
    a.data_dim = l.dims;
    create_header_methods::set_header_data_obj(unit, l.name, 'r', std::nullopt, a);
    m_str::str key;
    create_header_methods::set_header_sname_via_hname(unit, l.name, "COEF", key);
    create_header_methods::add_header_friend(unit, l.name, m_str::str("DATA"), key);
    std::string joined;
    for (const std::string& e : l.elements) joined += e + std::string(12 - e.size(), ' ');
    create_header_methods::set_header_setel_info_via_hname(unit, l.name, l.sets, std::string(l.sets.size(), 'k'),
                                                           joined, 12, l.first, l.dims,
                                                           std::vector<std::int32_t>(l.sets.size(), 0), key);
    create_header_methods::add_header_friend(unit, l.name, m_str::str("DATA"), key);
    har_data_write::write_header_to_file(unit, l.name, 1);
  }
  har_test::close_har(unit);

  har_test::open_har(unit, path, false);
  for (const labelled& l : headers) {
    EXPECT_EQ(labelling_of(unit, l.name), l.expected) << l.name;
  }
  har_test::close_har(unit);
}

// A version-3 header with long blocks beside its data: a labelling whose set
// has many elements (its names walked record by record) and a sub-header of
// many integers in records of one length (stepped over by the block's two
// ends); the indexing finds the end of each before it loads the values. Both
// come back, and so do the header's values and those of the header after
// it, whose long data block is stepped over to its end key.
TEST_F(HarReaderRoundTripTest, Version3LongElementBlockIsLoadedAndPassed) {
  constexpr std::int32_t count = 40000;  // names of 12 characters: well over 16 records
  const std::string path = dir.file("long_set.har");
  har_test::open_har(unit, path, true);
  std::vector<float> v(count);
  for (std::int32_t k = 0; k < count; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(k % 97);
  std::string joined;
  std::string expected = "BIG ElementSet:";
  for (std::int32_t k = 1; k <= count; ++k) {
    std::string e = "e" + std::to_string(k);
    expected += " " + e;
    joined += e + std::string(12 - e.size(), ' ');
  }
  expected += "; ";
  const std::vector<std::int32_t> dims{count};
  data_args a;
  a.rdat = view1d<float>(v.data(), count);
  a.data_dim = dims;
  create_header_methods::set_header_data_obj(unit, "LONG", 'r', std::nullopt, a);
  m_str::str key;
  const std::string_view sets[1] = {"BIG"};
  create_header_methods::set_header_setel_info_via_hname(unit, "LONG", sets, "k", joined, 12,
                                                         std::vector<std::int32_t>{1}, dims,
                                                         std::vector<std::int32_t>{0}, key);
  create_header_methods::add_header_friend(unit, "LONG", m_str::str("DATA"), key);
  constexpr std::int32_t many = 200000;  // integers: well over 16 records
  std::vector<std::int32_t> extra(many);
  for (std::int32_t k = 0; k < many; ++k) extra[static_cast<std::size_t>(k)] = k * 3 + 1;
  m_str::str extra_key;
  {
    header_index_types::header_index* h = nullptr;
    har_files::get_header_index(unit, "LONG", h, 0);
    header_info_types::header_info* hi = nullptr;
    header_index_types::add_generic_subheader(h, hi, extra_key);
    header_info_types::set_type_and_role(hi, 'i', "Extra");
    data_args e;
    e.idat = view1d<std::int32_t>(extra.data(), many);
    e.data_dim = std::vector<std::int32_t>{many};
    header_info_types::set_header_data(hi, true, e);
    header_info_types::header_info_release(hi);
    header_index_types::header_index_release(h);
  }
  har_data_write::write_header_to_file(unit, "LONG", 3);
  std::vector<std::int32_t> after(many);
  for (std::int32_t k = 0; k < many; ++k) after[static_cast<std::size_t>(k)] = 5 - k;
  data_args b;
  b.idat = view1d<std::int32_t>(after.data(), many);
  b.data_dim = std::vector<std::int32_t>{many};
  create_header_methods::set_header_data_obj(unit, "NEXT", 'i', std::nullopt, b);
  har_data_write::write_header_to_file(unit, "NEXT", 3);
  har_test::close_har(unit);

  har_test::open_har(unit, path, false);
  EXPECT_EQ(labelling_of(unit, "LONG"), expected);
  {
    header_info_types::header_info* hi = nullptr;
    har_files::get_subheader_info(unit, m_str::str("LONG"), extra_key, hi);
    ASSERT_NE(hi, nullptr);
    ASSERT_EQ(hi->in_data.i_dat.size, many);
    std::vector<std::int32_t> loaded(many);
    for (std::int64_t k = 1; k <= many; ++k) loaded[static_cast<std::size_t>(k - 1)] = hi->in_data.i_dat(k);
    header_info_types::header_info_release(hi);
    EXPECT_EQ(loaded, extra);
  }
  std::vector<float> r(count, -1.0f);
  data_args rr;
  rr.rdat = view1d<float>(r.data(), count);
  rr.data_dim = dims;
  create_header_methods::register_header_data_obj(unit, "LONG", std::nullopt, rr);
  read_header_methods::read_header_data(unit, "LONG");
  EXPECT_EQ(r, v);
  std::vector<std::int32_t> got(many, 0);
  data_args ri;
  ri.idat = view1d<std::int32_t>(got.data(), many);
  ri.data_dim = std::vector<std::int32_t>{many};
  create_header_methods::register_header_data_obj(unit, "NEXT", std::nullopt, ri);
  read_header_methods::read_header_data(unit, "NEXT");
  EXPECT_EQ(got, after);
  har_test::close_har(unit);
}

}  // namespace
