#include "har/har_construct.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "har/har_records.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;
using header_index_types::header_index;
using header_info_types::header_info;
using test_support::run_captured;

constexpr std::int32_t unit = 9601;

class HarConstructTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    har_files::ensure_har_file_index(unit);
  }
  void TearDown() override { reset_run_state(); }

  header_index* header(std::string_view name) {
    header_index* h = nullptr;
    har_files::get_header_index(unit, name, h, 0);
    return h;
  }
  header_info* sub(header_index* h, std::string_view key) {
    header_info* s = nullptr;
    m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, m_str::str(key), s);
    return s;
  }
  std::vector<std::string> keys(header_index* h) {
    std::vector<m_str::str> k;
    m_dict_str_header_info::dict_str_header_info_keys(h->hinfo_dict, k);
    std::vector<std::string> out;
    for (const auto& x : k) out.push_back(x.to_string());
    return out;
  }

  std::vector<float> reals = std::vector<float>(256, 1.0f);
  std::vector<double> doubles = std::vector<double>(256, 1.0);
  std::vector<std::int32_t> ints = std::vector<std::int32_t>(256, 1);
  std::vector<char> chars = std::vector<char>(256, 'a');
  std::vector<m_str::str> strs = std::vector<m_str::str>(4, m_str::str("s"));
};

TEST_F(HarConstructTest, VersionRulesOfTheMainArray) {
  struct row {
    std::string name;
    char type;
    std::vector<std::int32_t> dims;
    char hav3;
    std::int32_t version;
    char file_type;
  };
  const std::vector<row> rows = {
      {"ABCD", 'r', {2, 3}, 'y', 1, 'r'},           {"ABCDE", 'r', {2, 3}, 'y', 3, 'r'},
      {"D1", 'd', {2, 3}, 'y', 1, 'r'},             {"D3", 'd', {2, 3}, 'a', 3, 'd'},
      {"C2", 'c', {2, 3}, 'y', 3, 'c'},             {"C1", 'c', {3}, 'y', 1, 'c'},
      {"I3", 'i', {2, 2, 2}, 'y', 3, 'i'},          {"I2", 'i', {2, 2}, 'y', 1, 'i'},
      {"R8", 'r', {1, 1, 1, 1, 1, 1, 2, 2}, 'y', 3, 'r'}, {"R7", 'r', {1, 1, 1, 1, 1, 2, 2}, 'y', 1, 'r'},
      {"Q", 'q', {2}, 'y', 3, 'q'},                  {"S1", 's', {4}, 'y', 1, 'c'},
  };
  for (const row& r : rows) {
    krbas1::vars().writehav3char = r.hav3;
    data_args a;
    a.data_dim = r.dims;
    std::vector<std::int64_t> q(4, 1);
    switch (r.type) {
      case 'r': a.rdat = view1d<float>(reals.data(), 256); break;
      case 'd': a.ddat = view1d<double>(doubles.data(), 256); break;
      case 'i': a.idat = view1d<std::int32_t>(ints.data(), 256); break;
      case 'q': a.qdat = view1d<std::int64_t>(q.data(), 4); break;
      case 'c':
        a.cdat = view1d<char>(chars.data(), 256);
        a.c_len = 4;
        break;
      default: a.strdat = view1d<m_str::str>(strs.data(), 4); break;
    }
    create_header_methods::set_header_data_obj(unit, r.name, r.type, std::nullopt, a);
    header_index* h = header(r.name);
    EXPECT_EQ(h->headerversion, r.version) << r.name;
    header_info* data = sub(h, "DATA");
    header_info* hnam = sub(h, "HNAM");
    EXPECT_EQ(data->data_type, r.file_type) << r.name;
    EXPECT_EQ(data->role.to_string(), "DATA");
    EXPECT_EQ(hnam->role.to_string(), "HeaderName");
    EXPECT_EQ(hnam->in_data.str_dat(1).to_string(), r.name);
    EXPECT_FALSE(data->in_data.should_release);  // the caller's array
    header_info_types::header_info_release(hnam);
    header_info_types::header_info_release(data);
    header_index_types::header_index_release(h);
  }
}

TEST_F(HarConstructTest, NamesAreCutUnlessVersion3IsAlwaysWritten) {
  const std::string long_name = std::string(75, 'L') + "end  ";
  struct row {
    char hav3;
    std::string lname_stored;
    std::string sname_stored;
    std::int32_t version;
  };
  for (const row& r : {row{'y', std::string(70, 'L'), "SYMBOLNAMEAB", 1},
                       row{'a', std::string(75, 'L') + "end", "SYMBOLNAMEABCD", 3}}) {
    reset_run_state();
    har_files::ensure_har_file_index(unit);
    krbas1::vars().writehav3char = 'y';
    data_args a;
    a.rdat = view1d<float>(reals.data(), 4);
    a.data_dim = std::vector<std::int32_t>{4};
    create_header_methods::set_header_data_obj(unit, "NM", 'r', std::nullopt, a);
    krbas1::vars().writehav3char = r.hav3;
    m_str::str lkey, skey;
    create_header_methods::set_header_lname_via_hname(unit, "NM", long_name, lkey);
    create_header_methods::set_header_sname_via_hname(unit, "NM", "SYMBOLNAMEABCD", skey);
    EXPECT_EQ(lkey.to_string(), "0001");
    EXPECT_EQ(skey.to_string(), "0002");
    header_index* h = header("NM");
    header_info* l = sub(h, "0001");
    header_info* s = sub(h, "0002");
    EXPECT_EQ(l->role.to_string(), "LongName");
    EXPECT_EQ(l->in_data.str_dat(1).to_string(), r.lname_stored);
    EXPECT_EQ(s->role.to_string(), "SymName");
    EXPECT_EQ(s->in_data.str_dat(1).to_string(), r.sname_stored);
    EXPECT_EQ(h->headerversion, r.version);
    header_info_types::header_info_release(l);
    header_info_types::header_info_release(s);
    header_index_types::header_index_release(h);
  }
}

TEST_F(HarConstructTest, FriendsAndRegistrationRefusals) {
  data_args a;
  a.rdat = view1d<float>(reals.data(), 4);
  a.data_dim = std::vector<std::int32_t>{4};
  create_header_methods::set_header_data_obj(unit, "ABCD", 'r', std::nullopt, a);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, "ABCD", "long", key);
  create_header_methods::add_header_friend(unit, "ABCD", m_str::str("DATA"), key);
  create_header_methods::add_header_friend(unit, "ABCD", m_str::str("DATA"), key);  // twice is allowed
  header_index* h = header("ABCD");
  header_info* data = sub(h, "DATA");
  EXPECT_EQ(kr_list_str::list_str_size(data->friends_list), 2);
  header_info_types::header_info_release(data);
  header_index_types::header_index_release(h);

  struct row {
    std::function<void()> call;
    std::string message;
  };
  const std::vector<row> rows = {
      {[&] { create_header_methods::set_header_data_obj(unit, "ABCD", 'r', std::nullopt, a); },
       "DATA already present at Header \"ABCD\""},
      {[&] { create_header_methods::add_header_friend(unit, "ABCD", m_str::str("XXXX"), key); },
       "Parent XXXX not in header ABCD"},
      {[&] { create_header_methods::add_header_friend(unit, "ABCD", m_str::str("DATA"), m_str::str("0009")); },
       "Friend 0009 not in header ABCD"},
      {[&] { create_header_methods::set_header_lname_via_hindex(nullptr, "x", key); }, "hindex not associated"},
      {[&] { create_header_methods::register_header_data_obj(unit, "ABCD", "0007", a); }, "Subheader does not exist"},
      {[&] { create_header_methods::set_header_sname_via_hname(unit, "NONE", "x", key); }, "Header NONE not on file"},
  };
  for (const row& r : rows) {
    const auto res = run_captured(r.call);
    EXPECT_TRUE(res.stopped) << r.message;
    EXPECT_NE(res.out.find(r.message), std::string::npos) << r.message << "\n" << res.out;
  }
}

// Counts of a sub-header read from a file are checked before they size an array.
TEST_F(HarConstructTest, ImplausibleCountsOnFileAreRefused) {
  auto framed = [](const har_records::byte_vec& p) {
    std::string out(4, '\0');
    const auto n = static_cast<std::int32_t>(p.size());
    std::memcpy(out.data(), &n, 4);
    out.append(reinterpret_cast<const char*>(p.data()), p.size());
    return out + out.substr(0, 4);
  };
  auto file_with = [&](har_records::meta_record meta) {
    har_records::payload_out block;
    block.blanks(8).i8(1).i8(1).i8(1).i4(1).text("x", 1);
    return framed(har_records::name_payload("BIG ")) +
           framed(har_records::descriptor_payload(har_records::marker_record())) +
           framed(har_records::key_payload("0001")) + framed(har_records::meta_payload(meta)) +
           framed(har_records::friends_payload({})) + framed(block.take()) + framed(har_records::key_payload("END "));
  };
  test_support::temp_dir dir;
  const std::string path = dir.file("big.har");
  struct row {
    har_records::meta_record meta;
  };
  for (const auto& meta : {har_records::meta_record{'c', 't', "FULL", "LongName", {1, 100000000}},
                           har_records::meta_record{'c', 't', "SPSE", "LongName", {1, 2000000000}},
                           har_records::meta_record{'c', 't', "FULL", "LongName", {}}}) {
    reset_run_state();
    test_support::put_file(path, file_with(meta));
    const auto res = run_captured([&] { har_test::open_har(unit, path, false); });
    EXPECT_TRUE(res.stopped);
    EXPECT_NE(res.out.find("E-Bad size in record"), std::string::npos) << res.out;
  }
}

}  // namespace
