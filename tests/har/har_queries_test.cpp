/*
 * Tests the queries that describe headers: basic information, set and element labelling, structure
 * copies, version conversion and the reading of unread data. The fixture's write builds a header
 * in steps, data first, then coefficient name and labelling, and writes it to a temporary file. A
 * test that calls reopen makes the queries work from that file and not from the objects used to
 * write it. Several tests run file versions 1 and 3 side by side, since the labelling must come
 * out the same from both.
 */
#include "har/har_queries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_labels.h"
#include "har/har_reader_test_util.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;
using kr_header_interface::har_meta_type;
using test_support::run_captured;

constexpr std::int32_t unit = 9801;
// Target of the structure copy. It gets only an index through ensure_har_file_index; no file is
// opened on it here.
constexpr std::int32_t unit2 = 9802;

// One argument of a labelled header. With status 'k' it covers count names from first on in the
// element list; with 'e' it is a single element, where first is its place in the list and position
// its number within the set. {"COM", 'e', 4, 0, 2} is thus name 4 of the list and element 2 of
// COM.
struct arg {
  std::string set;
  char status;
  std::int32_t first = 0;
  std::int32_t count = 0;
  std::int32_t position = 0;
};

class HarQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path = dir.file("q.har");
    har_test::open_har(unit, path, true);
  }
  void TearDown() override { reset_run_state(); }

  // A header of reals of the given dimensions, with a coefficient name and
  // labelling when arguments are given; written and read back from the file.
  void write(std::string_view name, std::vector<std::int32_t> dims, const std::vector<arg>& args,
             const std::vector<std::string>& elements, std::int32_t version) {
    // The product is kept in 64 bits. With no dimensions it stays 1, which makes a single value.
    std::int64_t n = 1;
    for (auto d : dims) n *= d;
    values.assign(static_cast<std::size_t>(n), 1.0f);
    data_args a;
    a.rdat = view1d<float>(values.data(), n);
    a.data_dim = dims;
    // This comes first because the calls below find the header by its name.
    create_header_methods::set_header_data_obj(unit, name, 'r', std::nullopt, a);
    m_str::str key;
    if (!args.empty()) {
      create_header_methods::set_header_sname_via_hname(unit, name, "COEF", key);
      // Each labelling sub-header is tied to the main array by adding its key to the friends of
      // "DATA". The key variable is then used again for the set and element sub-header.
      create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
      std::vector<std::string_view> sets;
      std::string statuses, joined;
      std::vector<std::int32_t> first, count, position;
      // x must be a reference: sets keeps views into the strings of args, and a copy made per turn
      // would leave them dangling.
      for (const arg& x : args) {
        sets.push_back(x.set);
        statuses += x.status;
        first.push_back(x.first);
        count.push_back(x.count);
        position.push_back(x.position);
      }
      // Names are joined in fields of 8 characters, the width passed in the call below, so name i
      // starts at offset 8 * (i - 1).
      for (const auto& e : elements) joined += fixed_text::pad(e, 8);
      create_header_methods::set_header_setel_info_via_hname(unit, name, sets, statuses, joined, 8, first, count,
                                                             position, key);
      create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
    }
    // Written last, so that the file receives the friends and the labelling as well as the data.
    har_data_write::write_header_to_file(unit, name, version);
  }
  void reopen() {
    har_test::close_har(unit);
    har_test::open_har(unit, path, false);
  }

  test_support::temp_dir dir;
  std::string path;
  // The views given to set_header_data_obj point into this vector. As a member it outlives write,
  // and it is refilled only after the previous header has gone to the file.
  std::vector<float> values;
};

TEST_F(HarQueriesTest, BasicInformationWithoutLabelling) {
  write("PLN", {3, 4}, {}, {}, 3);
  reopen();
  krbas1_procedures::tphabasicinfo b;
  krbas1_procedures::tphasetandeltinfo s;
  kr_header_interface::translate_header_info(unit, m_str::str("PLN"), std::nullopt, &b, &s);
  EXPECT_EQ(b.datatype.view(), "rl");
  EXPECT_EQ(b.numdims, 2);
  EXPECT_EQ(b.sizearrayi8[0], 3);
  EXPECT_EQ(b.sizearrayi8[1], 4);
  // Entries past the number of dimensions read 1, so multiplying further entries would not alter
  // the total of 12.
  EXPECT_EQ(b.sizearrayi8[2], 1);
  EXPECT_EQ(b.totalarraysizei8, 12);
  EXPECT_TRUE(b.longname.blank());
  EXPECT_FALSE(b.knownumsetandelt);
  EXPECT_EQ(b.numseteltherei8, 0);
  EXPECT_EQ(b.haversioninteger, 3);
  EXPECT_EQ(b.stmeth.view(), "FULL");
  // -1 marks a coefficient without labelling, although the array itself has two dimensions.
  EXPECT_EQ(s.coeffdim, -1);
  EXPECT_TRUE(s.coeffplusargsasstring.blank());
}

TEST_F(HarQueriesTest, LabellingIsCompiledAndChecked) {
  // Seven names in one list: REG takes 1 to 3 and COM takes 4 to 7, which gives the starts 1 and 4
  // expected below.
  write("LAB", {3, 4}, {{"REG", 'k', 1, 3}, {"COM", 'k', 4, 4}}, {"r1", "r2", "r3", "c1", "c2", "c3", "c4"}, 3);
  write("SHR", {2, 2}, {{"REG", 'k', 1, 2}, {"reg", 'k', 1, 2}}, {"r1", "r2"}, 3);
  write("ELT", {3, 1}, {{"REG", 'k', 1, 3}, {"COM", 'e', 4, 0, 2}}, {"r1", "r2", "r3", "c2"}, 3);
  write("V1", {3, 1}, {{"REG", 'k', 1, 3}, {"COM", 'e', 4, 0, 2}}, {"r1", "r2", "r3", "c2"}, 1);
  reopen();

  har_meta_type m;
  kr_header_interface::compile_har_meta_data(unit, m_str::str("LAB"), m_str::str("DATA"), m);
  EXPECT_EQ(m.symname.to_string(), "COEF");
  ASSERT_TRUE(m.setnames.has_value());
  EXPECT_EQ(*m.argstatus, (std::vector<char>{'k', 'k'}));
  EXPECT_EQ(*m.startinstel, (std::vector<std::int32_t>{1, 4}));
  // Both arguments run over a whole set, so neither has an element position and both read 0.
  EXPECT_EQ(*m.argpos, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(kr_list_str::list_str_size(m.stel), 7);
  krbas1_procedures::tphabasicinfo b;
  kr_header_interface::meta_to_basic(m, b);
  // Labelled reals report "re", where the header without labelling above reports "rl".
  EXPECT_EQ(b.datatype.view(), "re");
  EXPECT_EQ(b.numseteltherei8, 7);
  // The length of the longest name itself, not the field width of 8 in which the names were handed
  // over.
  EXPECT_EQ(b.maxlenseteltname, 2);
  // m is filled again by the next compile, so its contents are let go first.
  kr_header_interface::destroy_meta(m);

  // Arguments over one set name (letter case aside) share its names.
  kr_header_interface::compile_har_meta_data(unit, m_str::str("SHR"), m_str::str("DATA"), m);
  EXPECT_EQ(*m.startinstel, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(kr_list_str::list_str_size(m.stel), 2);
  kr_header_interface::destroy_meta(m);

  // The element argument, and the text of version 1 and 3 alike.
  for (const char* name : {"ELT", "V1"}) {
    krbas1_procedures::tphasetandeltinfo s;
    kr_header_interface::translate_header_info(unit, m_str::str(name), std::nullopt, &b, &s);
    EXPECT_EQ(s.coeffdim, 2) << name;
    EXPECT_EQ(s.argstatus[1], 'e');
    // Two different numbers: argelno is the place within COM, 2, and argelad the place in the
    // joined list, 4, behind the three names of REG.
    EXPECT_EQ(s.argelno[1], 2);
    EXPECT_EQ(s.argelad[1], 4);
    EXPECT_EQ(s.numstringsinstel, 4);
    // The names lie end to end at the length of the longest, 2, so the fourth starts at offset 3 *
    // 2 = 6.
    EXPECT_EQ(std::string(s.stel->begin() + 6, s.stel->end()), "c2");
    EXPECT_EQ(s.coeffplusargsasstring.trimmed(), "COEF(REG,\" \":COM)") << name;
    // The letter case of the type is the one difference expected between the versions here.
    EXPECT_EQ(b.datatype.view(), std::string(name) == "V1" ? "RE" : "re");
  }
}

// Two arguments over one set share their labelling only when they point to
// the same labelling sub-header: two single elements of REG, and the whole
// of REG beside one of its elements, each keep their own.
TEST_F(HarQueriesTest, ArgumentsOverOneSetKeepTheirOwnLabelling) {
  struct row {
    const char* name;
    std::vector<std::int32_t> dims;
    std::vector<arg> args;
    std::vector<std::string> elements;
    std::vector<char> status;
    std::vector<std::int32_t> start, pos;
    std::vector<std::string> stel;
  };
  // In "SETE" the list given has two names, but the result has three: eu and asia for the whole
  // set, then eu once more for the single element, which therefore starts at 3. Sharing by set
  // name alone would lose that entry.
  const std::vector<row> rows = {
      {"TWOE", {1, 1}, {{"REG", 'e', 1, 0, 1}, {"REG", 'e', 2, 0, 2}}, {"eu", "asia"}, {'e', 'e'}, {1, 2}, {1, 2},
       {"eu", "asia"}},
      {"SETE", {2, 1}, {{"REG", 'k', 1, 2}, {"REG", 'e', 1, 0, 1}}, {"eu", "asia"}, {'k', 'e'}, {1, 3}, {0, 1},
       {"eu", "asia", "eu"}},
  };
  for (std::int32_t version : {3, 1}) {
    // SetUp has already opened this path, and the second pass follows one that ended in reading,
    // so each pass resets the state and opens the file for writing again.
    reset_run_state();
    har_test::open_har(unit, path, true);
    for (const row& r : rows) write(r.name, r.dims, r.args, r.elements, version);
    reopen();
    for (const row& r : rows) {
      har_meta_type m;
      kr_header_interface::compile_har_meta_data(unit, m_str::str(r.name), m_str::str("DATA"), m);
      ASSERT_TRUE(m.setnames.has_value()) << r.name;
      EXPECT_EQ(*m.argstatus, r.status) << r.name << " v" << version;
      EXPECT_EQ(*m.startinstel, r.start) << r.name << " v" << version;
      EXPECT_EQ(*m.argpos, r.pos) << r.name << " v" << version;
      std::vector<std::string> stel;
      for (std::int32_t i = 1; i <= kr_list_str::list_str_size(m.stel); ++i)
        stel.push_back(kr_list_str::list_str_get(m.stel, i).to_string());
      EXPECT_EQ(stel, r.stel) << r.name << " v" << version;
      kr_header_interface::destroy_meta(m);
    }
  }
}

TEST_F(HarQueriesTest, InconsistentLabellingStops) {
  // The element sub-header of argument 2 with a dimension of 2.
  write("BAD", {3, 2}, {{"REG", 'k', 1, 3}, {"COM", 'e', 4, 0, 2}}, {"r1", "r2", "r3", "c2"}, 3);
  har_meta_type m;
  auto r = run_captured(
      [&] { kr_header_interface::compile_har_meta_data(unit, m_str::str("BAD"), m_str::str("DATA"), m); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Element Index with dim /= 1"), std::string::npos) << r.out;
  r = run_captured([&] {
    // A fresh object, so this check does not start from whatever the stopped call left in m.
    har_meta_type m2;
    kr_header_interface::compile_har_meta_data(unit, m_str::str("BAD"), m_str::str("0099"), m2);
  });
  EXPECT_NE(r.out.find("Subheader does not exist"), std::string::npos) << r.out;
}

TEST_F(HarQueriesTest, HeaderInformationAndStructureCopy) {
  write("INF", {2, 5}, {}, {}, 1);
  m_str::str key;
  reopen();
  // -7 is a value the query should not return, so it shows whether an output was written.
  std::int32_t version = -7, c_len = -7;
  char data_type = '?';
  kr_header_interface::get_header_info(unit, m_str::str("INF"), std::nullopt, {.version = &version});
  EXPECT_EQ(version, 1);
  EXPECT_EQ(c_len, -7);  // not asked for: untouched
  // The caller's length of 20 is kept: without a long name the marks are replaced by 20 blanks,
  // not by an empty text.
  std::string lname(20, '#');
  std::optional<std::vector<std::int32_t>> dims;
  kr_header_interface::get_header_info(unit, m_str::str("INF"), std::nullopt,
                                       {.lname = &lname, .dims = &dims, .c_len = &c_len, .data_type = &data_type});
  EXPECT_EQ(lname, std::string(20, ' '));
  EXPECT_EQ(*dims, (std::vector<std::int32_t>{2, 5}));
  EXPECT_EQ(data_type, 'r');
  const auto again = run_captured([&] {
    // dims still holds {2, 5} from the call before, which is what makes this one stop.
    kr_header_interface::get_header_info(unit, m_str::str("INF"), std::nullopt, {.dims = &dims});
  });
  EXPECT_TRUE(again.stopped);  // dims must come empty

  har_files::ensure_har_file_index(unit2);
  kr_header_interface::copy_header_structure(m_str::str("INF"), unit, unit2);
  EXPECT_TRUE(har_files::file_has_header(unit2, "INF"));
  const auto twice =
      run_captured([&] { kr_header_interface::copy_header_structure(m_str::str("INF"), unit, unit2); });
  EXPECT_NE(twice.out.find("Header already on out file"), std::string::npos);
  kr_header_interface::convert_to_v3(unit2, m_str::str("INF"));
  // Cleared first, so that the 3 can only come from the query. The header was written as version
  // 1.
  version = 0;
  kr_header_interface::get_header_info(unit2, m_str::str("INF"), std::nullopt, {.version = &version});
  EXPECT_EQ(version, 3);
}

// After indexing, the main array of a header waits on the file; reading the
// unread sub-headers brings its values into memory.
TEST_F(HarQueriesTest, UnreadSubHeadersAreReadIntoMemory) {
  values = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
  data_args a;
  a.rdat = view1d<float>(values.data(), 6);
  a.data_dim = {2, 3};
  create_header_methods::set_header_data_obj(unit, "UNR", 'r', std::nullopt, a);
  har_data_write::write_header_to_file(unit, "UNR", 3);
  // Overwrites the storage that was viewed when writing, so the original numbers can come back
  // only from the file.
  values.assign(6, 0.0f);
  reopen();
  // The results go out through references because the ASSERT checks need a function that returns
  // nothing. A failed one leaves only this lambda, not the test.
  auto data_of = [&](char& thisdata, std::vector<float>& got) {
    har_refs::scoped<header_index_types::header_index> h;
    har_files::get_header_index(unit, "UNR", h, 0);
    ASSERT_NE(h.get(), nullptr);
    har_refs::scoped<header_info_types::header_info> d =
        header_index_types::subheader_of(h.get(), header_index_types::data_key);
    ASSERT_NE(d.get(), nullptr);
    thisdata = d->in_data.thisdata;
    got.clear();
    // The type test in the condition keeps the loop from touching r_dat while no real array is in
    // memory; got then stays empty. Elements count from 1.
    for (std::int64_t k = 1; thisdata == 'r' && k <= d->in_data.r_dat.size; ++k) got.push_back(d->in_data.r_dat(k));
  };
  char thisdata = '?';
  std::vector<float> got;
  data_of(thisdata, got);
  EXPECT_EQ(thisdata, ' ');
  kr_header_interface::read_unread_data(unit, m_str::str("UNR"));
  // The header is fetched from the index again, so this shows that the values were stored with the
  // file's own header.
  data_of(thisdata, got);
  EXPECT_EQ(thisdata, 'r');
  EXPECT_EQ(got, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
}

}  // namespace
