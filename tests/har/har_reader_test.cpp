#include "har/har_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader_test_util.h"
#include "har/har_records.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using har_test::framed;

using data_container_types::data_args;
using har_arrays::view1d;
using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;
using test_support::run_captured;

constexpr std::int32_t unit = 9501;
constexpr std::int32_t unit2 = 9502;

// ---- building records by hand

std::string name_rec(std::string_view name) { return framed(har_records::name_payload(name)); }
std::string desc_rec(std::string_view type, std::string_view storage, std::vector<std::int32_t> dims) {
  return framed(har_records::descriptor_payload({std::string(type), std::string(storage), "", std::move(dims)}));
}
std::string key_rec(std::string_view key) { return framed(har_records::key_payload(key)); }
std::string one_c(std::vector<std::string> names) {  // one 1C record of 12-character names
  har_records::payload_out p;
  p.blanks(4).i4(1).i4(static_cast<std::int32_t>(names.size())).i4(static_cast<std::int32_t>(names.size()));
  for (const auto& n : names) p.text(n, 12);
  return framed(p.take());
}
// A version-3 full real block record with its records-remaining field.
std::string v3_block_rec(std::int64_t nrec, std::vector<float> values) {
  har_records::payload_out p;
  p.blanks(8).i8(nrec).i8(static_cast<std::int64_t>(values.size())).i8(1);
  for (float v : values) p.f4(v);
  return framed(p.take());
}

class HarReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path = dir.file("r.har");
  }
  void TearDown() override { reset_run_state(); }

  // Indexes the bytes as a file; true when the indexing ended without a stop.
  test_support::run_result index_bytes(const std::string& bytes) {
    put_file(path, bytes);
    return run_captured([&] { har_test::open_har(unit, path, false); });
  }

  // Reads every header's data into a 2 x 3 real array.
  void read_every_header() {
    kr_list_str::list_str names;
    har_files::get_headers_on_file(unit, names);
    for (std::int32_t i = 1; i <= kr_list_str::list_str_size(names); ++i) {
      const std::string name = kr_list_str::list_str_get(names, i).to_string();
      std::vector<float> back(6);
      data_args a;
      a.rdat = view1d<float>(back.data(), 6);
      a.data_dim = std::vector<std::int32_t>{2, 3};
      create_header_methods::register_header_data_obj(unit, name, std::nullopt, a);
      read_header_methods::read_header_data(unit, name);
    }
  }

  test_support::temp_dir dir;
  std::string path;
  std::string v1 = hex_fixture("har/files/v1_2r_abcd.hex");
  std::string v3 = hex_fixture("har/files/v3_abcde.hex");
};

TEST_F(HarReaderTest, IndexesBothVersions) {
  ASSERT_FALSE(index_bytes(v1 + v3).stopped);
  kr_list_str::list_str names;
  har_files::get_headers_on_file(unit, names);
  ASSERT_EQ(kr_list_str::list_str_size(names), 2);
  EXPECT_EQ(kr_list_str::list_str_get(names, 1).to_string(), "ABCD");
  EXPECT_EQ(kr_list_str::list_str_get(names, 2).to_string(), "ABCDE");  // the name its HNAM holds

  header_index_types::header_index* h = nullptr;
  har_files::get_header_index(unit, "ABCD", h, 0);
  EXPECT_EQ(h->headerversion, 1);
  EXPECT_EQ(h->pos, 1);
  EXPECT_EQ(h->max_rec_len, 56);  // its data record (the next name record is 4)
  EXPECT_EQ(h->end_pos, 177);     // where the next header starts
  header_index_types::header_index_release(h);
  std::string dtype;
  std::optional<std::vector<std::int32_t>> dims;
  std::int32_t version = 0;
  kr_header_interface::get_header_info(unit, m_str::str("ABCD"), std::nullopt,
                                       {.dims = &dims, .dtype = &dtype, .version = &version});
  EXPECT_EQ(dtype, "2R");
  EXPECT_EQ(*dims, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(version, 1);

  har_files::get_header_index(unit, "ABCDE", h, 0);
  EXPECT_EQ(h->headerversion, 3);
  EXPECT_EQ(h->pos, 177);
  EXPECT_EQ(h->max_rec_len, 56);  // the DATA block's record
  EXPECT_EQ(h->end_pos, static_cast<std::int64_t>(v1.size() + v3.size()) + 1);  // the end of the file
  header_index_types::header_index_release(h);
  std::int64_t data_key_pos = 0;
  EXPECT_TRUE(har_files::file_has_header(unit, "ABCDE", "DATA", &data_key_pos));
  EXPECT_EQ(data_key_pos, 177 + 12 + 92 + 129);
  // The unit is left at the end of the file.
  EXPECT_EQ(fio::position(unit).value_or(0), static_cast<std::int64_t>(v1.size() + v3.size()) + 1);
}

// Keys of sub-headers compare as the index compares them, letters in either
// case: a "hnam" key names the header, a "data" key's block is walked over
// and read only when asked for.
TEST_F(HarReaderTest, KeysInEitherCaseAreTheNameAndDataKeys) {
  std::string lower = v3;
  for (const std::string key : {"HNAM", "DATA"}) {
    std::string lowered = key;
    for (char& ch : lowered) ch = static_cast<char>(ch - 'A' + 'a');
    const std::size_t at = lower.find(key_rec(key));
    ASSERT_NE(at, std::string::npos) << key;
    lower.replace(at, key_rec(key).size(), key_rec(lowered));
  }
  ASSERT_FALSE(index_bytes(v1 + lower).stopped);
  kr_list_str::list_str names;
  har_files::get_headers_on_file(unit, names);
  ASSERT_EQ(kr_list_str::list_str_size(names), 2);
  EXPECT_EQ(kr_list_str::list_str_get(names, 2).to_string(), "ABCDE");  // the name its "hnam" holds
  header_info_types::header_info* data = nullptr;
  har_files::get_subheader_info(unit, m_str::str("ABCDE"), data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->in_data.thisdata, ' ');  // nothing loaded at indexing
  header_info_types::header_info_release(data);
  std::vector<float> back(6, 0.0f);
  data_args a;
  a.rdat = view1d<float>(back.data(), 6);
  a.data_dim = std::vector<std::int32_t>{2, 3};
  create_header_methods::register_header_data_obj(unit, "ABCDE", std::nullopt, a);
  read_header_methods::read_header_data(unit, "ABCDE");
  EXPECT_EQ(back, (std::vector<float>{1.5f, -2.0f, 3.25f, 4.0f, 0.5f, 6.0f}));
}

// A read by name fetches the bytes from its data to its header's end at
// once, and nothing of the next header. The recorded end only sizes that
// fetch: an end too early, before the data or past the file reads the same
// values.
TEST_F(HarReaderTest, ReadByNameFetchesItsOwnHeader) {
  ASSERT_FALSE(index_bytes(v1 + v3).stopped);
  const std::vector<float> expected{1.5f, -2.0f, 3.25f, 4.0f, 0.5f, 6.0f};
  const auto file_end = static_cast<std::int64_t>(v1.size() + v3.size()) + 1;
  struct row {
    std::string name;
    std::int64_t end;    // recorded end of the header
    bool exact = false;  // the end as indexed: the header's last bytes buffered, the next header's not
  };
  const std::vector<row> rows = {
      {"ABCD", 177, true},   {"ABCDE", file_end, true}, {"ABCD", 177 - 20},
      {"ABCDE", file_end - 20}, {"ABCD", 1},               {"ABCDE", std::int64_t{1} << 40},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name + " " + std::to_string(r.end));
    header_index_types::header_index* h = nullptr;
    har_files::get_header_index(unit, r.name, h, 0);
    ASSERT_NE(h, nullptr);
    const std::int64_t indexed = h->end_pos;
    h->end_pos = r.end;
    // A write (of the byte that is there) leaves the unit's read buffer empty.
    const std::byte first[1] = {static_cast<std::byte>(v1[0])};
    ASSERT_EQ(fio::write_stream(unit, 1, first), 0);

    std::vector<float> back(6, 0.0f);
    data_args a;
    a.rdat = view1d<float>(back.data(), 6);
    a.data_dim = std::vector<std::int32_t>{2, 3};
    create_header_methods::register_header_data_obj(unit, r.name, std::nullopt, a);
    const auto result = run_captured([&] { read_header_methods::read_header_data(unit, r.name); });
    EXPECT_FALSE(result.stopped) << result.out;
    EXPECT_EQ(back, expected);
    if (r.exact) {
      const std::byte* p = nullptr;
      EXPECT_EQ(fio::view_stream(unit, r.end - 4, 4, p), 0);
      EXPECT_NE(p, nullptr);
      EXPECT_EQ(fio::view_stream(unit, r.end, 1, p), 0);
      EXPECT_EQ(p, nullptr);
    }
    h->end_pos = indexed;
    header_index_types::header_index_release(h);
  }
}

TEST_F(HarReaderTest, EmptyFileAndIndexingTwice) {
  ASSERT_FALSE(index_bytes("").stopped);
  EXPECT_FALSE(har_files::file_has_header(unit, "ABCD"));
  har_test::close_har(unit);

  put_file(path, v1 + v3);
  har_test::open_har(unit, path, false);
  fio::rewind(unit);
  read_header_methods::create_har_file_index(unit);  // a second pass starts afresh
  kr_list_str::list_str names;
  har_files::get_headers_on_file(unit, names);
  EXPECT_EQ(kr_list_str::list_str_size(names), 2);
}

TEST_F(HarReaderTest, SameNameTwiceIsListedOnceAtTheSecondPosition) {
  ASSERT_FALSE(index_bytes(v1 + v1).stopped);
  kr_list_str::list_str names;
  har_files::get_headers_on_file(unit, names);
  EXPECT_EQ(kr_list_str::list_str_size(names), 1);
  std::int64_t pos = 0;
  EXPECT_TRUE(har_files::file_has_header(unit, "ABCD", std::nullopt, &pos));
  EXPECT_EQ(pos, 177);
}

// Every cut of a file either ends at a header boundary (indexed and read
// cleanly) or inside a header (the record check's report and a fatal stop,
// when indexing or when its data are read).
TEST_F(HarReaderTest, EveryCutFileIndexesOrStopsWithTheReport) {
  const std::string whole = v1 + v3;
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    reset_run_state();
    auto r = index_bytes(whole.substr(0, n));
    if (!r.stopped) r = run_captured([&] { read_every_header(); });
    const bool boundary = n == 0 || n == v1.size() || n == whole.size();
    EXPECT_EQ(r.stopped, !boundary) << "cut at " << n;
    if (r.stopped) {
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.out.find(" %%Error-Encountered error while reading file"), std::string::npos) << n << r.out;
      EXPECT_NE(r.out.find("This happened in routine"), std::string::npos) << n;
    }
  }
}

// Any one damaged byte: the file indexes and reads, or the run stops with a
// report; it never crashes.
TEST_F(HarReaderTest, DamagedBytesEndInAReportNeverACrash) {
  const std::string whole = v1 + v3;
  int stops = 0;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    for (unsigned char b : {0x00, 0x7f, 0xff}) {
      if (static_cast<unsigned char>(whole[at]) == b) continue;
      reset_run_state();
      std::string bad = whole;
      bad[at] = static_cast<char>(b);
      auto r = index_bytes(bad);
      if (!r.stopped) r = run_captured([&] { read_every_header(); });
      if (r.stopped) {
        ++stops;
        EXPECT_NE(r.status, 0) << at;
        EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:"), std::string::npos) << at << "\n" << r.out;
      }
    }
  }
  EXPECT_GT(stops, 100);
}

TEST_F(HarReaderTest, ParseRefusals) {
  struct row {
    std::string bytes;
    std::string message;
  };
  const std::string v3_head = name_rec("V3H ") + framed(har_records::descriptor_payload(har_records::marker_record()));
  const std::string data_meta =
      key_rec("DATA") + framed(har_records::meta_payload({'r', 't', "FULL", "DATA", {2}})) +
      framed(har_records::friends_payload({}));
  const std::vector<row> rows = {
      {framed(har_records::payload_out().text("ABCDE", 5).take()), "Not a header array file or corrupted file " + path},
      {name_rec("OLD ") + desc_rec("DE", "FULL", {}), "Found previous attempted version DE"},
      {name_rec("NEW ") + desc_rec("V7", "FULL", {}), "This program is too old to deal with files header Type V7"},
      {name_rec("UNK ") + desc_rec("  ", "FULL", {}), "(E-Unknown Header Type)"},
      {name_rec("C2  ") + desc_rec("2R", "FULL", {1, 2, 3}), "Number of dimensions on Header /= 2"},
      {v3_head + key_rec("    "), "Problem blanks when subhead expected"},
      {v3_head + data_meta + v3_block_rec(3, {1}) + v3_block_rec(1, {2}) + key_rec("END "), "nrec problem"},
  };
  for (const row& r : rows) {
    reset_run_state();
    const auto res = index_bytes(r.bytes);
    EXPECT_TRUE(res.stopped) << r.message;
    EXPECT_NE(res.out.find(r.message), std::string::npos) << r.message << "\n" << res.out;
  }
  // Walked as a block of records 3, 2, 1.
  reset_run_state();
  const auto ok = index_bytes(v3_head + data_meta + v3_block_rec(3, {}) + v3_block_rec(2, {}) +
                              v3_block_rec(1, {1, 2}) + key_rec("END "));
  EXPECT_FALSE(ok.stopped) << ok.out;
}

// Damaged records that the index walks over (a version-3 data block, the
// data records of a version-1 header): each is reported under the routine
// and place where it is met, whether or not the read buffer holds it.
TEST_F(HarReaderTest, DamagedRecordsOfTheWalkAreReportedWhereMet) {
  const std::string v3_head = name_rec("V3H ") + framed(har_records::descriptor_payload(har_records::marker_record()));
  const std::string data_meta =
      key_rec("DATA") + framed(har_records::meta_payload({'r', 't', "FULL", "DATA", {2}})) +
      framed(har_records::friends_payload({}));
  auto lead_in_x = [](std::string rec) {
    rec[4 + 3] = 'x';
    return rec;
  };
  auto trailing_off = [](std::string rec) {
    rec[rec.size() - 4] = static_cast<char>(rec[rec.size() - 4] + 1);
    return rec;
  };
  har_records::payload_out values;
  values.blanks(4).f4(1.0f).f4(2.0f);
  const std::string v1_data = framed(values.take());
  struct row {
    std::string what;
    std::string bytes;
    std::string where;
    std::string status;
  };
  const std::vector<row> rows = {
      {"lead-in of a block's only record", v3_head + data_meta + lead_in_x(v3_block_rec(1, {1, 2})) + key_rec("END "),
       "routine skip_data_block_v3 at line 50", "E-Nonblank at start of record"},
      {"lead-in of a block's second record",
       v3_head + data_meta + v3_block_rec(2, {1}) + lead_in_x(v3_block_rec(1, {2})) + key_rec("END "),
       "routine skip_data_block_v3 at line 50", "E-Nonblank at start of record"},
      {"trailing length of a block's record",
       v3_head + data_meta + trailing_off(v3_block_rec(1, {1, 2})) + key_rec("END "),
       "routine skip_data_block_v3 at line 51", "E-Record length mismatch"},
      {"trailing length of a version-1 data record",
       name_rec("V1H ") + desc_rec("2R", "FULL", {1, 2}) + trailing_off(v1_data) + v3_head + data_meta +
           v3_block_rec(1, {1, 2}) + key_rec("END "),
       "routine parse_next_header at line 61", "E-Record length mismatch"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    reset_run_state();
    const auto res = index_bytes(r.bytes);
    EXPECT_TRUE(res.stopped);
    EXPECT_NE(res.out.find(r.where), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(r.status), std::string::npos) << res.out;
  }
}

TEST_F(HarReaderTest, SetElementLabellingOfVersion1) {
  // Arguments over the sets REG (twice, "k") and COM ("k"): two groups of names.
  auto re_header = [&](std::string_view name, std::vector<std::string> sets, std::string statuses, std::int32_t nsets,
                       std::vector<std::int32_t> dims, std::vector<std::string> groups_bytes,
                       std::vector<std::string> element_names = {}) {
    har_records::set_element_record se;
    se.nsets = nsets;
    se.rank_flag = true;
    se.labelled = true;
    se.coef_name = "COEF";
    se.set_names = sets;
    se.statuses = statuses;
    se.element_positions.assign(sets.size(), 0);
    se.element_names = element_names;
    std::vector<std::int32_t> seven = dims;
    seven.resize(7, 1);
    std::int64_t n = 1;
    for (auto d : dims) n *= d;
    std::string out = name_rec(name) + desc_rec("RE", "FULL", seven) + framed(har_records::set_element_payload(se));
    for (const auto& g : groups_bytes) out += g;
    // The data: one dimensions record, one slice.
    har_records::payload_out dr, br, vr;
    dr.blanks(4).i4(3).i4(7);
    for (auto d : seven) dr.i4(d);
    br.blanks(4).i4(2);
    for (auto d : seven) br.i4(1).i4(d);
    vr.blanks(4).i4(1);
    for (std::int64_t k = 0; k < n; ++k) vr.f4(static_cast<float>(k));
    return out + framed(dr.take()) + framed(br.take()) + framed(vr.take());
  };
  const std::string good = re_header("LAB", {"REG", "REG", "COM"}, "kkk", 2, {2, 2, 3},
                                     {one_c({"north", "south"}), one_c({"agr", "man", "ser"})});
  ASSERT_FALSE(index_bytes(good).stopped);
  kr_header_interface::har_meta_type meta;
  kr_header_interface::compile_har_meta_data(unit, m_str::str("LAB"), m_str::str("DATA"), meta);
  EXPECT_EQ(meta.symname.to_string(), "COEF        ");
  ASSERT_TRUE(meta.setnames.has_value());
  EXPECT_EQ(*meta.argstatus, (std::vector<char>{'k', 'k', 'k'}));
  EXPECT_EQ(*meta.startinstel, (std::vector<std::int32_t>{1, 1, 3}));
  EXPECT_EQ(kr_list_str::list_str_size(meta.stel), 5);
  EXPECT_EQ(kr_list_str::list_str_get(meta.stel, 4).to_string(), "man");
  kr_header_interface::destroy_meta(meta);
  har_test::close_har(unit);

  // A single element before a set read from its names: the element's name
  // and the set's names stand in the element list in argument order.
  reset_run_state();
  const std::string mixed =
      re_header("MIX", {"REG", "COM"}, "ek", 1, {1, 3}, {one_c({"agr", "man", "ser"})}, {"south"});
  ASSERT_FALSE(index_bytes(mixed).stopped);
  kr_header_interface::compile_har_meta_data(unit, m_str::str("MIX"), m_str::str("DATA"), meta);
  ASSERT_TRUE(meta.startinstel.has_value());
  std::vector<std::string> stel;
  for (std::int32_t k = 1; k <= kr_list_str::list_str_size(meta.stel); ++k) {
    stel.push_back(kr_list_str::list_str_get(meta.stel, k).to_string());
  }
  EXPECT_EQ(*meta.argstatus, (std::vector<char>{'e', 'k'}));
  EXPECT_EQ(stel, (std::vector<std::string>{"south", "agr", "man", "ser"}));
  EXPECT_EQ(*meta.startinstel, (std::vector<std::int32_t>{1, 2}));
  kr_header_interface::destroy_meta(meta);
  har_test::close_har(unit);

  struct row {
    std::string bytes;
    bool stops;
    std::string message;
  };
  const std::vector<row> rows = {
      {re_header("KU", {"REG", "REG"}, "ku", 1, {2, 2}, {one_c({"north", "south"})}), false,
       " Set 'REG' on File was defined multiple times but elements status is inconsistent"},
      {re_header("UK", {"REG", "REG"}, "uk", 1, {2, 2}, {}), true, "nunique /= nread"},
      {re_header("BAD", {"REG"}, "x", 0, {2}, {}), true, "Bad ArgStatus"},
      {re_header("DIF", {"REG", "REG"}, "kk", 1, {2, 3}, {one_c({"north", "south"})}), true,
       "Two sets with different different number of elements"},
  };
  for (const row& r : rows) {
    reset_run_state();
    const auto res = index_bytes(r.bytes);
    EXPECT_EQ(res.stopped, r.stops) << r.message << "\n" << res.out;
    EXPECT_NE(res.out.find(r.message), std::string::npos) << r.message << "\n" << res.out;
  }
}

TEST_F(HarReaderTest, ReadingRefusals) {
  har_test::open_har(unit, path, true);
  std::vector<float> v{1, 2};
  data_args a;
  a.rdat = view1d<float>(v.data(), 2);
  a.data_dim = std::vector<std::int32_t>{2};
  create_header_methods::set_header_data_obj(unit, "NOTW", 'r', std::nullopt, a);
  auto r = run_captured([&] { read_header_methods::read_header_data(unit, "NOTW"); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("POS <0"), std::string::npos) << r.out;
  r = run_captured([&] { read_header_methods::read_header_data(unit, "NOTW", "XXXX"); });
  EXPECT_NE(r.out.find("Subheader does not exist"), std::string::npos) << r.out;

  // A unit not opened for stream access.
  fio::open_spec spec;
  spec.name = dir.file("seq.dat");
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit2, spec), 0);
  r = run_captured([&] {
    har_refs::scoped<header_index_types::header_index> h;
    header_index_types::header_index_init(h);
    bool eof = false;
    read_header_methods::parse_next_header(unit2, h, eof);
  });
  EXPECT_NE(r.out.find("Problem access /= STREAM"), std::string::npos) << r.out;
}

// transfer_header appends the header's bytes unchanged, long records included.
TEST_F(HarReaderTest, TransferCopiesByteForByte) {
  // A version-1 header whose last record is longer than the copy buffer.
  har_records::payload_out big;
  big.blanks(4);
  std::string filler(3'000'000, 'x');
  for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<char>('a' + i % 26);
  big.raw(std::as_bytes(std::span<const char>(filler)));
  const std::string bigh = name_rec("BIG ") + desc_rec("RL", "FULL", {1, 1, 1, 1, 1, 1, 1}) + framed(big.take());
  const std::string in_bytes = v1 + v3 + bigh;
  put_file(path, in_bytes);
  har_test::open_har(unit, path, false);
  const std::string out_path = dir.file("out.har");
  har_test::open_har(unit2, out_path, true);
  struct part {
    std::string name;
    std::size_t from, size;
  };
  for (const part& p : {part{"ABCDE", v1.size(), v3.size()}, part{"BIG", v1.size() + v3.size(), bigh.size()},
                        part{"ABCD", 0, v1.size()}}) {
    read_header_methods::transfer_header(p.name, unit, unit2);
    std::int64_t pos = 0;
    EXPECT_TRUE(har_files::file_has_header(unit2, p.name, std::nullopt, &pos)) << p.name;
  }
  const auto snapshot = har_test::index_snapshot(unit2);
  auto r = run_captured([&] { read_header_methods::transfer_header("ABCD", unit, unit2); });
  EXPECT_NE(r.out.find("Header already on Outfile upon transfer"), std::string::npos);
  r = run_captured([&] { read_header_methods::transfer_header("NONE", unit, unit2); });
  EXPECT_NE(r.out.find("Header Not on Infile upon transfer"), std::string::npos);
  har_test::close_har(unit2);
  EXPECT_EQ(file_bytes(out_path), v3 + bigh + v1);

  // Reopened, the copy is indexed as it was after the transfer.
  reset_run_state();
  har_test::open_har(unit2, out_path, false);
  EXPECT_EQ(har_test::index_snapshot(unit2), snapshot);
}

// ---- runs of a version-3 header of 4-byte reals, read record by record

class ReadRealRunsTest : public HarReaderTest {
 protected:
  static constexpr std::int64_t n = 25000;  // four records of the writer's size

  void SetUp() override {
    HarReaderTest::SetUp();
    values.resize(n);
    for (std::int64_t k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
    har_test::open_har(unit, path, true);
    write("BIG", 'r', values, 3);
    write("ONE", 'r', values, 1);
    std::vector<float> sparse(n, 0.0f);
    sparse[7] = 8.0f;
    write("SPS", 'r', sparse, 3);
    std::vector<std::int32_t> ints(n, 3);
    data_args a;
    a.idat = view1d<std::int32_t>(ints.data(), n);
    a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(n)};
    create_header_methods::set_header_data_obj(unit, "INT", 'i', std::nullopt, a);
    har_data_write::write_header_to_file(unit, "INT", 3);
    har_test::close_har(unit);
    reset_run_state();
    har_test::open_har(unit, path, false);
    header_index_types::header_index* h = nullptr;
    har_files::get_header_index(unit, "BIG", h, 0);
    header_info_types::header_info* d = nullptr;
    m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, m_str::str("DATA"), d);
    data_pos = d->data_pos;
    header_info_types::header_info_release(d);
    header_index_types::header_index_release(h);
    // Values in a record as the writer sized them: its first record's count.
    std::byte raw[8];
    ASSERT_EQ(fio::read_stream(unit, data_pos + 20, raw), 0);
    per = har_records::payload_in(raw).i8(0);
    ASSERT_GT(per, 1);
    ASSERT_LT(3 * per, n);
    record_bytes = 4 + 32 + 4 * per + 4;
  }

  void write(const char* name, char type, std::vector<float>& v, std::int32_t version) {
    data_args a;
    a.rdat = view1d<float>(v.data(), n);
    a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(n)};
    create_header_methods::set_header_data_obj(unit, name, type, std::nullopt, a);
    har_data_write::write_header_to_file(unit, name, version);
  }

  using runs_t = std::vector<std::pair<std::int64_t, std::int64_t>>;
  int read(const char* header, const runs_t& runs, std::vector<float>& out) {
    return read_header_methods::read_real_runs(unit, header, runs, out);
  }

  // Overwrites bytes of the file on the unit at a 1-based position.
  void patch(std::int64_t pos, const har_records::byte_vec& bytes) {
    ASSERT_EQ(fio::write_stream(unit, pos, bytes), 0);
  }

  std::vector<float> values;
  std::int64_t data_pos = 0;
  std::int64_t per = 0;           // values in every record but the last
  std::int64_t record_bytes = 0;  // bytes of each such record
};

TEST_F(ReadRealRunsTest, ReadsTheRunsAcrossRecords) {
  const std::vector<runs_t> cases{
      {{1, 5}},                                        // the first values
      {{per - 2, 6}},                                  // across the first record's end
      {{per + 1, 1}, {2 * per + 1, 1}, {n, 1}},        // the first of two later records and the last
      {{3, 0}, {50, 2}, {60, 0}},                      // empty runs
      {{2, 3}, {5, 1}},                                // runs that touch
      {{per + 7, n - per - 6}},                        // from the second record to the end
      {{1, n}},                                        // everything
      {{2, 1}, {3 * per + 2, 3}},                      // a step over two records
      {{n - 1, 2}},                                    // a step to the last record
  };
  for (const runs_t& runs : cases) {
    SCOPED_TRACE(testing::Message() << runs.front().first << " " << runs.front().second << " runs " << runs.size());
    std::vector<float> expected;
    for (const auto& [start, count] : runs) {
      expected.insert(expected.end(), values.begin() + start - 1, values.begin() + start - 1 + count);
    }
    std::vector<float> out(expected.size() + 1, -1.0f);
    EXPECT_EQ(read("BIG", runs, out), 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_EQ(out.back(), -1.0f);  // nothing beyond the runs' values
  }
}

// Records of equal counts between the runs are stepped over unread: a
// damaged count of records remaining in one of them goes unseen, while the
// records read are checked (RefusesDamagedRecords).
TEST_F(ReadRealRunsTest, StepsOverRecordsBetweenTheRuns) {
  patch(data_pos + record_bytes + 12, har_records::payload_out().i8(9).take());
  std::vector<float> out(2, -1.0f);
  EXPECT_EQ(read("BIG", {{2 * per + 1, 2}}, out), 0);
  EXPECT_EQ(out, (std::vector<float>{values[2 * per], values[2 * per + 1]}));
}

// Headers not stored as a full version-3 block of 4-byte reals, and runs
// out of order or larger than the target, are left to the whole-header read.
TEST_F(ReadRealRunsTest, LeavesOtherLayoutsAndBadRunsToTheWholeRead) {
  struct row {
    const char* header;
    runs_t runs;
    std::size_t room;
  };
  const std::vector<row> rows{
      {"ONE", {{1, 5}}, 5},           // version 1
      {"SPS", {{1, 5}}, 5},           // stored sparse
      {"INT", {{1, 5}}, 5},           // integers
      {"BIG", {{5, 1}, {3, 1}}, 2},   // descending
      {"BIG", {{1, 5}, {5, 1}}, 6},   // overlapping
      {"BIG", {{0, 2}}, 2},           // before the first value
      {"BIG", {{1, -1}}, 2},          // a negative count
      {"BIG", {{1, 5}}, 4},           // more values than the target holds
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.header);
    std::vector<float> out(w.room, -1.0f);
    EXPECT_EQ(read(w.header, w.runs, out), 1);
    EXPECT_EQ(out, std::vector<float>(w.room, -1.0f));
  }
}

// Damaged records are refused with the record check's report and a stop:
// the records read, and the fields that a step over records relies on (a
// step that does not agree falls back to the walk, which reports). The damage
// is made after the file was indexed.
TEST_F(ReadRealRunsTest, RefusesDamagedRecords) {
  const std::int64_t b1 = data_pos, b2 = data_pos + record_bytes, b3 = b2 + record_bytes;
  auto i4 = [](std::int32_t v) { return har_records::payload_out().i4(v).take(); };
  auto i8 = [](std::int64_t v) { return har_records::payload_out().i8(v).take(); };
  struct row {
    const char* what;
    std::int64_t at;
    har_records::byte_vec bytes;
    runs_t runs;
    const char* message;
  };
  const std::vector<row> rows{
      {"trailing length of a record stepped over", b1 + record_bytes - 4, i4(7), {{2 * per + 1, 2}},
       "E-Record length mismatch"},
      {"lead-in of a record read", b2 + 4, har_records::payload_out().text("XX", 8).take(), {{per + 2, 2}},
       "E-Nonblank at start of record"},
      {"records remaining out of step", b2 + 12, i8(9), {{per + 1, 2}}, "nrec problem"},
      {"records remaining of the record stepped to", b3 + 12, i8(9), {{2 * per + 1, 2}}, "nrec problem"},
      {"trailing length before the record stepped to", b3 - 4, i4(7), {{2 * per + 1, 2}},
       "E-Record length mismatch"},
      {"count beyond what a record holds", b1 + 20, i8(10001), {{1, 2}}, "E-Bad size in record"},
      {"count beside the record's length", b1 + 20, i8(per - 1), {{1, 2}}, "E-Record length mismatch"},
      {"negative count", b1 + 20, i8(-1), {{1, 2}}, "E-Bad size in record"},
      {"length beyond the end of the file", b1, i4(1 << 30), {{1, 2}}, "E-End of file during read"},
      {"runs beyond the block's last value", 0, {}, {{24999, 3}}, "E-Bad size in record"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    SetUp();
    if (w.at > 0) patch(w.at, w.bytes);
    std::vector<float> out(10, -1.0f);
    int got = 99;
    const auto r = run_captured([&] { got = read("BIG", w.runs, out); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(w.message), std::string::npos) << r.out;
    // A failed record check names the file's header (the step check stops alone).
    if (std::string_view(w.message).starts_with("E-")) {
      EXPECT_NE(r.out.find("at header \"BIG\""), std::string::npos) << r.out;
    }
    EXPECT_EQ(got, 99);  // the stop ended the read
  }
}

// ---- long blocks stepped over by their two ends

// A version-3 full real block record with its records-remaining field and
// the first index of its values.
std::string v3_rec(std::int64_t nrec, std::int64_t first, std::vector<float> values) {
  har_records::payload_out p;
  p.blanks(8).i8(nrec).i8(static_cast<std::int64_t>(values.size())).i8(first);
  for (float v : values) p.f4(v);
  return framed(p.take());
}

class LongBlockTest : public HarReaderTest {
 protected:
  // Header LNG: a block of 20 records holding the values 1, 2, ... in
  // records of the given counts (first index as the writers set it), then
  // header NXT with one record.
  std::string file_of(const std::vector<std::int64_t>& counts) {
    std::int64_t total = 0;
    for (std::int64_t c : counts) total += c;
    values.clear();
    std::string block;
    for (std::size_t r = 0; r < counts.size(); ++r) {
      std::vector<float> v;
      for (std::int64_t k = 0; k < counts[r]; ++k) v.push_back(static_cast<float>(values.size() + v.size() + 1));
      block += v3_rec(static_cast<std::int64_t>(counts.size() - r), static_cast<std::int64_t>(values.size()) + 1, v);
      values.insert(values.end(), v.begin(), v.end());
    }
    auto head = [&](std::string_view name, std::int32_t n) {
      return name_rec(name) + framed(har_records::descriptor_payload(har_records::marker_record())) + key_rec("DATA") +
             framed(har_records::meta_payload({'r', 't', "FULL", "DATA", {n}})) + framed(har_records::friends_payload({}));
    };
    block_at = static_cast<std::int64_t>(head("LNG", 1).size()) + 1;
    return head("LNG", static_cast<std::int32_t>(total)) + block + key_rec("END ") + head("NXT", 1) +
           v3_rec(1, 1, {42.0f}) + key_rec("END ");
  }
  static std::vector<std::int64_t> equal_counts() {
    std::vector<std::int64_t> c(20, 2);
    c.back() = 1;
    return c;
  }
  // Reads header LNG whole.
  std::vector<float> read_long() {
    std::vector<float> back(values.size(), -1.0f);
    data_args a;
    a.rdat = view1d<float>(back.data(), static_cast<std::int64_t>(back.size()));
    a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(back.size())};
    create_header_methods::register_header_data_obj(unit, "LNG", std::nullopt, a);
    read_header_methods::read_header_data(unit, "LNG");
    return back;
  }
  // Overwrites bytes of the file's image at a 1-based position.
  static void patch(std::string& bytes, std::int64_t pos, const har_records::byte_vec& with) {
    std::memcpy(bytes.data() + pos - 1, with.data(), with.size());
  }

  std::vector<float> values;
  std::int64_t block_at = 0;  // position of the block's first record
};

// Blocks whose ends agree are stepped over, others walked; both index the
// next header and read back. A record damaged between the ends of a block
// stepped over is refused when the block is read.
TEST_F(LongBlockTest, StepsOverLongBlocksAndWalksTheOthers) {
  std::vector<std::int64_t> unequal = equal_counts();
  unequal[0] = 3;  // the first record longer than the others
  std::vector<std::int64_t> short_block(15, 2);  // too few records to step over
  for (const auto& counts : {equal_counts(), unequal, short_block}) {
    SCOPED_TRACE(counts.size());
    reset_run_state();
    ASSERT_FALSE(index_bytes(file_of(counts)).stopped);
    EXPECT_TRUE(har_files::file_has_header(unit, "NXT"));
    EXPECT_EQ(read_long(), values);
    har_test::close_har(unit);
  }
  reset_run_state();
  std::string bytes = file_of(equal_counts());
  const std::int64_t record = 4 + 32 + 8 + 4;  // a record of two values
  patch(bytes, block_at + 5 * record - 4, har_records::payload_out().i4(7).take());
  ASSERT_FALSE(index_bytes(bytes).stopped);
  EXPECT_TRUE(har_files::file_has_header(unit, "NXT"));
  const auto r = run_captured([&] { read_long(); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Record length mismatch"), std::string::npos) << r.out;

  // A middle record whose records-remaining field is out of step: stepped
  // over at open, refused when the block is read.
  for (const std::int64_t wrong : {std::int64_t{15}, std::int64_t{17}, std::int64_t{0}}) {
    SCOPED_TRACE(wrong);
    reset_run_state();
    std::string stepped = file_of(equal_counts());
    patch(stepped, block_at + 4 * record + 12, har_records::payload_out().i8(wrong).take());
    ASSERT_FALSE(index_bytes(stepped).stopped);
    const auto s = run_captured([&] { read_long(); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.out.find("E-Bad size in record"), std::string::npos) << s.out;
    // The same block read into 8-byte reals goes through the record reader.
    reset_run_state();
    ASSERT_FALSE(index_bytes(stepped).stopped);
    const auto d = run_captured([&] {
      std::vector<double> back(values.size(), -1.0);
      data_args a;
      a.ddat = view1d<double>(back.data(), static_cast<std::int64_t>(back.size()));
      a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(back.size())};
      create_header_methods::register_header_data_obj(unit, "LNG", std::nullopt, a);
      read_header_methods::read_header_data(unit, "LNG");
    });
    EXPECT_TRUE(d.stopped);
    EXPECT_NE(d.out.find("E-Bad size in record"), std::string::npos) << d.out;
  }
}

// Damage at the ends of a long block leaves it to the walk, which refuses it
// as it refuses a short block.
TEST_F(LongBlockTest, DamagedEndsAreRefusedByTheWalk) {
  const std::int64_t record = 4 + 32 + 8 + 4;
  auto i4 = [](std::int32_t v) { return har_records::payload_out().i4(v).take(); };
  auto i8 = [](std::int64_t v) { return har_records::payload_out().i8(v).take(); };
  struct row {
    const char* what;
    std::int64_t at;  // from the block's first record
    har_records::byte_vec bytes;
    const char* message;
  };
  file_of(equal_counts());  // sets block_at
  const std::int64_t b = block_at;
  const std::vector<row> rows{
      {"trailing length of the first record", b + record - 4, i4(7), "E-Record length mismatch"},
      {"trailing length before the last record", b + 19 * record - 4, i4(7), "E-Record length mismatch"},
      {"records remaining of the last record", b + 19 * record + 12, i8(2), "nrec problem"},
      {"lead-in of the last record", b + 19 * record + 4, har_records::payload_out().text("XX", 8).take(),
       "E-Nonblank at start of record"},
      {"trailing length of the last record", b + 19 * record + 4 + 32 + 4, i4(9), "E-Record length mismatch"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    reset_run_state();
    std::string bytes = file_of(equal_counts());
    patch(bytes, w.at, w.bytes);
    const auto r = index_bytes(bytes);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(w.message), std::string::npos) << r.out;
  }
}

// The sub-headers of a version-3 header other than its data are loaded and
// checked when the file is indexed: a damaged one stops the open, at the
// header it belongs to, even when the data sub-header and the headers after
// it are sound; a sound one answers with the values its records hold.
TEST_F(HarReaderTest, SubHeadersOtherThanDataAreCheckedAtTheOpen) {
  const std::string head = name_rec("V3H ") + framed(har_records::descriptor_payload(har_records::marker_record()));
  const std::string data = key_rec("DATA") + framed(har_records::meta_payload({'r', 't', "FULL", "DATA", {2}})) +
                           framed(har_records::friends_payload(std::vector<std::string>{"0001"})) + v3_block_rec(1, {1.5f, 2.5f});
  // A real sub-header "0001" of the given sizes on file, with its block.
  auto extra = [](std::vector<std::int32_t> dims, std::string block) {
    return key_rec("0001") + framed(har_records::meta_payload({'r', 't', "FULL", "Extra", std::move(dims)})) +
           framed(har_records::friends_payload({})) + block;
  };
  const std::string& after = v1;  // a sound header "ABCD" follows
  struct row {
    std::string what;
    std::string sub;
    std::string where;   // empty: indexed without a stop
    std::string status;
  };
  const std::vector<row> rows = {
      {"sound", extra({3}, v3_block_rec(1, {4.0f, 5.0f, 6.0f})), "", ""},
      {"more elements than the file can hold", extra({1000000}, v3_block_rec(1, {4.0f, 5.0f, 6.0f})),
       "routine store_data_from_file at line 90", "E-Bad size in record"},
      {"a character sub-header without its string length",
       key_rec("0001") + framed(har_records::meta_payload({'c', 't', "FULL", "Extra", {}})) +
           framed(har_records::friends_payload({})),
       "routine replicate_header_from_file at line 70", "E-Bad size in record"},
      {"records remaining that do not count down",
       extra({3}, v3_block_rec(2, {4.0f}) + v3_block_rec(2, {5.0f, 6.0f})), "routine skip_data_block_v3", "nrec problem"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The damaged sub-header stands after the data, and before it.
    for (const std::string& bytes : {head + data + r.sub + key_rec("END ") + after,
                                     head + r.sub + data + key_rec("END ") + after}) {
      reset_run_state();
      const auto res = index_bytes(bytes);
      if (!r.where.empty()) {
        EXPECT_TRUE(res.stopped) << res.out;
        EXPECT_NE(res.out.find(r.where), std::string::npos) << res.out;
        EXPECT_NE(res.out.find(r.status), std::string::npos) << res.out;
        EXPECT_NE(res.out.find("at header \"V3H\""), std::string::npos) << res.out;
        continue;
      }
      ASSERT_FALSE(res.stopped) << res.out;
      // What the index answers, gathered under the capture of a stop and
      // compared after it.
      bool has_sub = false, has_next = false;
      std::string role;
      std::vector<float> values, back(2, 0.0f);
      const auto checked = run_captured([&] {
        has_sub = har_files::file_has_header(unit, "V3H", "0001");
        has_next = har_files::file_has_header(unit, "ABCD");
        header_info_types::header_info* sub = nullptr;
        har_files::get_subheader_info(unit, m_str::str("V3H"), m_str::str("0001"), sub);
        if (sub != nullptr) {
          role = sub->role.to_string();
          for (std::int64_t k = 1; k <= sub->in_data.r_dat.size; ++k) values.push_back(sub->in_data.r_dat(k));
        }
        header_info_types::header_info_release(sub);
        data_args a;
        a.rdat = view1d<float>(back.data(), 2);
        a.data_dim = std::vector<std::int32_t>{2};
        create_header_methods::register_header_data_obj(unit, "V3H", std::nullopt, a);
        read_header_methods::read_header_data(unit, "V3H");
      });
      EXPECT_FALSE(checked.stopped) << checked.out;
      EXPECT_TRUE(has_sub);
      EXPECT_TRUE(has_next);
      EXPECT_EQ(role, "Extra");
      EXPECT_EQ(values, (std::vector<float>{4.0f, 5.0f, 6.0f}));  // loaded at the open
      EXPECT_EQ(back, (std::vector<float>{1.5f, 2.5f}));
      har_test::close_har(unit);
    }
  }
}

}  // namespace
