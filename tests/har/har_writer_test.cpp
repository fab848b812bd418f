#include "har/har_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_labels.h"
#include "har/har_reader.h"
#include "har/har_reader_test_util.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;
using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::run_captured;

constexpr std::int32_t unit = 9301;

std::int32_t i4_at(const std::string& bytes, std::size_t off) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + off, 4);
  return v;
}

class HarWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path = dir.file("w.har");
    har_test::open_har(unit, path, true);
  }
  void TearDown() override { reset_run_state(); }

  // The file as it is on disk after the unit is closed.
  std::string closed_bytes() {
    har_test::close_har(unit);
    return file_bytes(path);
  }

  void register_reals(std::string_view name, std::vector<float>& v, std::vector<std::int32_t> dims) {
    data_args a;
    a.rdat = view1d<float>(v.data(), static_cast<std::int64_t>(v.size()));
    a.data_dim = std::move(dims);
    create_header_methods::set_header_data_obj(unit, name, 'r', std::nullopt, a);
  }

  test_support::temp_dir dir;
  std::string path;
};

TEST_F(HarWriterTest, HeadersAreByteExact) {
  struct row {
    std::string name;
    std::string fixture;
    std::size_t size;
  };
  for (const row& r : {row{"ABCD", "har/files/v1_2r_abcd.hex", 176}, row{"ABCDE", "har/files/v3_abcde.hex", 393}}) {
    reset_run_state();
    har_test::open_har(unit, path, true);
    std::vector<float> v{1.5f, -2.0f, 3.25f, 4.0f, 0.5f, 6.0f};
    register_reals(r.name, v, {2, 3});
    har_data_write::write_header_to_file(unit, r.name);
    const std::string bytes = closed_bytes();
    EXPECT_EQ(bytes.size(), r.size) << r.name;
    EXPECT_EQ(bytes, hex_fixture(r.fixture)) << r.name;
  }
}

// A 3-dimensional integer array is written as a version-1 header of reals
// only when nothing is lost; it reads back as the same integers.
TEST_F(HarWriterTest, IntegerArraysDowngradeOnlyWithoutLoss) {
  struct row {
    std::string name;
    std::int32_t big;  // one element of the array
    char hav3;
    std::string expected_type;  // type code of the header's second record
    std::optional<std::int32_t> version = std::nullopt;  // asked of the writer
  };
  const std::vector<row> rows = {
      {"INT3", -16777216, 'y', "RL"},   // every value a 4-byte real exactly
      {"INTB", 16777217, 'y', "V4"},    // 2^24 + 1 is not: stays version 3
      {"INTLONG", 7, 'y', "V4"},        // the long header name needs version 3
      {"INTA", 7, 'a', "RL"},           // version 3 always: reals still lose nothing
      {"INTC", 16777217, 'a', "V4"},    // ... but here they would
      {"INTV", 7, 'y', "RL", 3},        // version 3 asked of the writer
  };
  for (const row& r : rows) {
    reset_run_state();
    krbas1::vars().writehav3char = r.hav3;
    har_test::open_har(unit, path, true);
    std::vector<std::int32_t> v(24);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int32_t>(i) - 5;
    v[7] = r.big;
    data_args a;
    a.idat = view1d<std::int32_t>(v.data(), 24);
    a.data_dim = std::vector<std::int32_t>{2, 3, 4};
    create_header_methods::set_header_data_obj(unit, r.name, 'i', std::nullopt, a);
    har_data_write::write_header_to_file(unit, r.name, r.version);
    const std::string bytes = closed_bytes();
    EXPECT_EQ(bytes.substr(20, 2), r.expected_type) << r.name;

    har_test::open_har(unit, path, false);
    std::vector<std::int32_t> back(24, 99);
    data_args b;
    b.idat = view1d<std::int32_t>(back.data(), 24);
    b.data_dim = std::vector<std::int32_t>{2, 3, 4};
    create_header_methods::register_header_data_obj(unit, r.name, std::nullopt, b);
    read_header_methods::read_header_data(unit, r.name);
    EXPECT_EQ(back, v) << r.name;
    har_test::close_har(unit);
  }
}

TEST_F(HarWriterTest, DowngradeKeepsVersion3ForLongLabelNames) {
  std::vector<std::int32_t> v(8, 3);
  data_args a;
  a.idat = view1d<std::int32_t>(v.data(), 8);
  a.data_dim = std::vector<std::int32_t>{2, 2, 2};
  create_header_methods::set_header_data_obj(unit, "LBL", 'i', std::nullopt, a);
  header_index_types::header_index* h = nullptr;
  har_files::get_header_index(unit, "LBL", h, 0);
  // A set name of 13 characters: version 1 holds 12.
  const std::vector<std::string_view> sets{"SETWITHLONGNM", "S2", "S3"};
  m_str::str key;
  create_header_methods::set_header_setel_info_via_hindex(h, sets, "uuu", "", 12, std::vector<std::int32_t>{0, 0, 0},
                                                          std::vector<std::int32_t>{2, 2, 2},
                                                          std::vector<std::int32_t>{0, 0, 0}, key);
  create_header_methods::add_header_friend(unit, "LBL", m_str::str("DATA"), key);
  EXPECT_TRUE(har_data_write::needs_version3(h));
  EXPECT_FALSE(har_data_write::downgrade_if_possible(h));
  EXPECT_EQ(h->headerversion, 3);
  header_index_types::header_index_release(h);
}

TEST_F(HarWriterTest, Version1Layouts) {
  // A vector of 5 reals: "2R" with sizes (5, 1); of 8-byte reals: "RL" with 7 sizes.
  std::vector<float> r{1, 2, 3, 4, 5};
  register_reals("VR", r, {5});
  std::vector<double> d{1, 2, 3, 4, 5};
  data_args a;
  a.ddat = view1d<double>(d.data(), 5);
  a.data_dim = std::vector<std::int32_t>{5};
  create_header_methods::set_header_data_obj(unit, "VD", 'd', std::nullopt, a);
  // A coefficient name without labelling: "RE" with a set/element record of L = 36.
  std::vector<float> c{1, 2};
  register_reals("CN", c, {2});
  m_str::str key;
  create_header_methods::set_header_sname_via_hname(unit, "CN", "COEF", key);
  create_header_methods::add_header_friend(unit, "CN", m_str::str("DATA"), key);
  for (const char* name : {"VR", "VD", "CN"}) har_data_write::write_header_to_file(unit, name);
  std::int64_t pos_vr = 0, pos_vd = 0, pos_cn = 0;
  ASSERT_TRUE(har_files::file_has_header(unit, "VR", std::nullopt, &pos_vr));
  ASSERT_TRUE(har_files::file_has_header(unit, "VD", std::nullopt, &pos_vd));
  ASSERT_TRUE(har_files::file_has_header(unit, "CN", std::nullopt, &pos_cn));
  const std::string bytes = closed_bytes();

  const auto at = [](std::int64_t pos) { return static_cast<std::size_t>(pos - 1); };
  EXPECT_EQ(bytes.substr(at(pos_vr) + 20, 2), "2R");
  EXPECT_EQ(i4_at(bytes, at(pos_vr) + 12), 92);
  EXPECT_EQ(i4_at(bytes, at(pos_vr) + 12 + 84), 2);
  EXPECT_EQ(i4_at(bytes, at(pos_vr) + 12 + 88), 5);
  EXPECT_EQ(i4_at(bytes, at(pos_vr) + 12 + 92), 1);

  EXPECT_EQ(bytes.substr(at(pos_vd) + 20, 2), "RL");
  EXPECT_EQ(i4_at(bytes, at(pos_vd) + 12), 112);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(i4_at(bytes, at(pos_vd) + 12 + 88 + 4 * k), k == 0 ? 5 : 1);

  EXPECT_EQ(bytes.substr(at(pos_cn) + 20, 2), "RE");
  const std::size_t se = at(pos_cn) + 12 + 120;  // after name and descriptor
  EXPECT_EQ(i4_at(bytes, se), 36);
  EXPECT_EQ(bytes.substr(se + 20, 12), "COEF        ");
  EXPECT_EQ(i4_at(bytes, se + 4 + 36), 36);
  // Then directly the data: the dimensions record of L = 40.
  EXPECT_EQ(i4_at(bytes, se + 44), 40);
}

TEST_F(HarWriterTest, SharedLabelledSetGivesOneGroupOfNames) {
  std::vector<float> v(4, 1.0f);
  register_reals("SHR", v, {2, 2});
  m_str::str key;
  const std::vector<std::string_view> sets{"REG", "REG"};
  create_header_methods::set_header_setel_info_via_hname(unit, "SHR", sets, "kk", "north south ", 6,
                                                         std::vector<std::int32_t>{1, 1}, std::vector<std::int32_t>{2, 2},
                                                         std::vector<std::int32_t>{0, 0}, key);
  create_header_methods::add_header_friend(unit, "SHR", m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unit, "SHR");
  const std::string bytes = closed_bytes();
  const std::size_t se = 12 + 120;
  EXPECT_EQ(bytes.substr(20, 2), "RE");
  EXPECT_EQ(i4_at(bytes, se), 36 + 17 * 2);
  EXPECT_EQ(i4_at(bytes, se + 8), 1);  // one labelled set
  // One group of 1C records: remaining 1, total 2, n 2, then the names.
  const std::size_t c1 = se + 8 + 36 + 34;
  EXPECT_EQ(i4_at(bytes, c1), 16 + 2 * 12);
  EXPECT_EQ(bytes.substr(c1 + 20, 24), "north       south       ");
  EXPECT_EQ(i4_at(bytes, c1 + 8 + 16 + 24), 40);  // the data follow: dimensions record
}

TEST_F(HarWriterTest, SubheaderWithoutValuesHasNoBlock) {
  std::vector<float> v(6, 2.0f);
  register_reals("IS", v, {2, 3});
  krbas1::vars().writehav3char = 'a';
  m_str::str key;
  const std::vector<std::string_view> sets{"IND", "COM"};
  create_header_methods::set_header_setel_info_via_hname(unit, "IS", sets, "uu", "", 12, std::vector<std::int32_t>{0, 0},
                                                         std::vector<std::int32_t>{2, 3},
                                                         std::vector<std::int32_t>{0, 0}, key);
  create_header_methods::add_header_friend(unit, "IS", m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unit, "IS", 3);
  header_index_types::header_index* h = nullptr;
  har_files::get_header_index(unit, "IS", h, 0);
  std::vector<m_str::str> keys;
  m_dict_str_header_info::dict_str_header_info_keys(h->hinfo_dict, keys);
  // Each sub-header starts where the one before it ended.
  std::vector<std::pair<std::int64_t, header_info_types::header_info*>> subs;
  for (const auto& k : keys) {
    header_info_types::header_info* hi = nullptr;
    m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, k, hi);
    subs.emplace_back(hi->pos, hi);
  }
  std::sort(subs.begin(), subs.end());
  // The END record (16 bytes) follows the last sub-header.
  const std::int64_t end_record = fio::file_size(unit).value_or(0) - 16 + 1;
  int without_block = 0;
  for (std::size_t i = 0; i < subs.size(); ++i) {
    if (subs[i].second->data_type == 'v') {
      ++without_block;
      EXPECT_EQ(subs[i].second->data_pos, i + 1 < subs.size() ? subs[i + 1].first : end_record);
    }
  }
  EXPECT_EQ(without_block, 2);
  for (auto& s : subs) header_info_types::header_info_release(s.second);
  header_index_types::header_index_release(h);
}

TEST_F(HarWriterTest, WritingTwiceAppendsAndTheIndexFollows) {
  std::vector<float> v{1, 2, 3, 4, 5, 6};
  register_reals("TWO", v, {2, 3});
  har_data_write::write_header_to_file(unit, "TWO");
  std::int64_t first = 0, second = 0;
  har_files::file_has_header(unit, "TWO", std::nullopt, &first);
  har_data_write::write_header_to_file(unit, "TWO");
  har_files::file_has_header(unit, "TWO", std::nullopt, &second);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 177);
  EXPECT_EQ(closed_bytes().size(), 2u * 176u);
}

TEST_F(HarWriterTest, RefusalsStopTheRun) {
  std::vector<float> v{1, 2};
  register_reals("BAD", v, {2});
  auto r = run_captured([&] { har_data_write::write_header_to_file(unit, "BAD", 2); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Bad Header version"), std::string::npos) << r.out;

  // A real array of 8 dimensions cannot be forced into version 1.
  reset_run_state();
  har_test::open_har(unit, path, true);
  std::vector<float> w(1, 1.0f);
  register_reals("EIGHT", w, {1, 1, 1, 1, 1, 1, 1, 1});
  r = run_captured([&] { har_data_write::write_header_to_file(unit, "EIGHT", 1); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("cannot be written in version 1"), std::string::npos) << r.out;

  // File type "i" from reals has no writer in either version.
  reset_run_state();
  har_test::open_har(unit, path, true);
  data_args a;
  a.rdat = view1d<float>(w.data(), 1);
  a.data_dim = std::vector<std::int32_t>{1};
  create_header_methods::set_header_data_obj(unit, "RI", 'i', std::nullopt, a);
  r = run_captured([&] { har_data_write::write_header_to_file(unit, "RI"); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Bad combination '2I' 'r'"), std::string::npos) << r.out;
}

// A stop in the middle of a version-3 header (its main array has no writer
// for the file type asked) leaves nothing behind for the next header: the
// same header written before and after the stop gives the same bytes.
TEST_F(HarWriterTest, StopInsideAVersion3HeaderLeavesTheNextOneWhole) {
  std::vector<float> v{1.5f, 0.0f, -2.25f, 4.0f, 0.0f, 6.0f};
  auto write_good = [&] {
    register_reals("GOOD", v, {2, 3});
    m_str::str key;
    create_header_methods::set_header_lname_via_hname(unit, "GOOD", "Six reals in two rows", key);
    create_header_methods::add_header_friend(unit, "GOOD", m_str::str("DATA"), key);
    har_data_write::write_header_to_file(unit, "GOOD", 3);
  };
  write_good();
  const std::string before = closed_bytes();
  ASSERT_FALSE(before.empty());

  reset_run_state();
  har_test::open_har(unit, dir.file("stopped.har"), true);
  data_args a;
  a.rdat = view1d<float>(v.data(), 2);
  a.data_dim = std::vector<std::int32_t>{2};
  create_header_methods::set_header_data_obj(unit, "RI", 'i', std::nullopt, a);
  const auto r = run_captured([&] { har_data_write::write_header_to_file(unit, "RI", 3); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Bad combination 'i' 'r'"), std::string::npos) << r.out;

  reset_run_state();
  har_test::open_har(unit, path, true);
  write_good();
  EXPECT_EQ(closed_bytes(), before);
}

}  // namespace

namespace {

// A labelling of a version-1 header: per argument its set name, status
// ("k" a labelled set, "u" an unlabelled one, "e" one element), the index of
// its first element name (or of its element) in `elements`, its size, and
// the element's position in its set ("e").
struct labelling_case {
  std::vector<std::string_view> sets;
  std::string statuses;
  std::string elements;  // names of `len` characters each
  std::int32_t len;
  std::vector<std::int32_t> first, sizes, positions;
  std::string coefficient;  // empty: none
};

std::string le4(std::int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}
std::string padded(std::string_view s, std::size_t width) {
  std::string t(s.substr(0, std::min(s.size(), width)));
  t.resize(width, ' ');
  return t;
}
std::string framed(const std::string& p) { return le4(static_cast<std::int32_t>(p.size())) + p + le4(static_cast<std::int32_t>(p.size())); }

// The set/element record of the labelling and the 1C record of each distinct
// labelled set (in the order of its first argument), as their layout says.
std::string labelling_records(const labelling_case& c) {
  const std::size_t n = c.sets.size();
  auto element = [&](std::int32_t index) {
    return std::string_view(c.elements).substr(static_cast<std::size_t>((index - 1) * c.len), static_cast<std::size_t>(c.len));
  };
  std::vector<std::size_t> distinct;
  std::string element_names;
  std::int32_t nelements = 0;
  for (std::size_t a = 0; a < n; ++a) {
    if (c.statuses[a] == 'e') {
      element_names += padded(fixed_text::trim_right(element(c.first[a])), 12);
      ++nelements;
    }
    if (c.statuses[a] != 'k') continue;
    if (std::none_of(distinct.begin(), distinct.end(), [&](std::size_t d) { return c.sets[d] == c.sets[a]; }))
      distinct.push_back(a);
  }
  std::string p = "    " + le4(static_cast<std::int32_t>(distinct.size())) + le4(1) +
                  le4(static_cast<std::int32_t>(n)) + padded(c.coefficient, 12) + le4(1);
  for (std::size_t a = 0; a < n; ++a) p += padded(c.sets[a], 12);
  p += c.statuses;
  for (std::size_t a = 0; a < n; ++a) p += le4(c.statuses[a] == 'e' ? c.positions[a] : 0);
  p += le4(nelements) + element_names;
  std::string out = framed(p);
  for (std::size_t d : distinct) {
    const std::int32_t count = c.sizes[d];
    std::string names;
    for (std::int32_t k = 0; k < count; ++k) names += padded(fixed_text::trim_right(element(c.first[d] + k)), 12);
    out += framed("    " + le4(1) + le4(count) + le4(count) + names);
  }
  return out;
}

// The set/element record of a labelled version-1 header, and the 1C records
// of its labelled sets that follow it, for labellings of one to seven
// arguments: labelled, unlabelled and single-element arguments, set names of
// twelve characters, a set named by several arguments (its names written
// once), with and without a coefficient name.
TEST_F(HarWriterTest, SetElementRecordsOfLabellingsAreThoseOfTheirLayout) {
  const labelling_case cases[] = {
      {{"REG"}, "k", "north south east  ", 6, {1}, {3}, {0}, "COEF"},
      {{"REG", "COM"}, "kk", "r1 r2 c1 c2 c3 ", 3, {1, 3}, {2, 3}, {0, 0}, ""},
      {{"REG", "IDX", "COM"}, "kue", "r1 r2 c1 c2 c3 ", 3, {1, 1, 4}, {2, 4, 1}, {0, 0, 2}, "C3"},
      {{"LONGSETNAME1", "REG", "LONGSETNAME1", "IDX", "COM", "REG", "ONE"},
       "kkkukke",
       "L1R1R2R3C1X1",
       2,
       {1, 2, 1, 1, 5, 2, 6},
       {2, 3, 2, 4, 1, 3, 1},
       {0, 0, 0, 0, 0, 0, 5},
       "A COEFFICIENT"},
  };
  std::vector<std::vector<float>> values;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const labelling_case& c = cases[k];
    names.push_back("L" + std::to_string(k));
    std::int64_t n = 1;
    for (std::int32_t s : c.sizes) n *= s;
    values.emplace_back(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) values.back()[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    register_reals(names.back(), values.back(), c.sizes);
    m_str::str key;
    if (!c.coefficient.empty()) {
      create_header_methods::set_header_sname_via_hname(unit, names.back(), c.coefficient, key);
      create_header_methods::add_header_friend(unit, names.back(), m_str::str("DATA"), key);
    }
    create_header_methods::set_header_setel_info_via_hname(unit, names.back(), c.sets, c.statuses, c.elements, c.len,
                                                           c.first, c.sizes, c.positions, key);
    create_header_methods::add_header_friend(unit, names.back(), m_str::str("DATA"), key);
    har_data_write::write_header_to_file(unit, names.back(), 1);
  }
  std::vector<std::int64_t> at;
  for (const std::string& name : names) {
    std::int64_t pos = 0;
    ASSERT_TRUE(har_files::file_has_header(unit, name, std::nullopt, &pos));
    at.push_back(pos);
  }
  const std::string bytes = closed_bytes();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(names[k]);
    const std::size_t head = static_cast<std::size_t>(at[k] - 1);
    ASSERT_EQ(bytes.substr(head + 20, 2), "RE");
    const std::string expected = labelling_records(cases[k]);
    EXPECT_EQ(bytes.substr(head + 12 + 120, expected.size()), expected);
  }
}

}  // namespace
