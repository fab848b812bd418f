/*
 * Checks that headers put together in memory get the right format version, file type, names and
 * links, and keep them through a copy, a write and a read. Most tests take the same path: a data
 * array is registered under a header name, long and symbol names are added as further sub-headers,
 * then the header is fetched again and inspected. The data has to come first, since a name cannot
 * be set on a header that does not exist. The tests share the run state, where writehav3char helps
 * to decide the version and how much of a name is kept. Indexes and sub-headers come back as
 * counted references that the tests release themselves.
 */
#include "har/har_construct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader_test_util.h"
#include "har/har_records.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;
using header_index_types::header_index;
using header_info_types::header_info;
using test_support::run_captured;

// Most tests use this unit purely as the key of an index in memory, with no file behind it. The
// last two open a real file on it.
constexpr std::int32_t unit = 9601;

// Gives each test a fresh index for the unit. What header() and sub() return is a counted
// reference: the test releases it, and until then the sub-header outlives even the removal of its
// index.
class HarConstructTest : public ::testing::Test {
 protected:
  // The reset comes before the index is made, so that the tests fill an index belonging to the new
  // run state. The test on cut names repeats both calls in this order for each of its rows.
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
  // The keys come in whatever order the dictionary gives them, so a caller that compares two
  // headers sorts them first.
  std::vector<std::string> keys(header_index* h) {
    std::vector<m_str::str> k;
    m_dict_str_header_info::dict_str_header_info_keys(h->hinfo_dict, k);
    std::vector<std::string> out;
    for (const auto& x : k) out.push_back(x.to_string());
    return out;
  }

  // Headers are given views of these arrays, not copies, so the arrays must outlive the headers;
  // as fixture members they last until after TearDown. They are longer than the shapes laid over
  // them: 2 x 3 strings of 4 characters take 24 of the 256 elements.
  std::vector<float> reals = std::vector<float>(256, 1.0f);
  std::vector<double> doubles = std::vector<double>(256, 1.0);
  std::vector<std::int32_t> ints = std::vector<std::int32_t>(256, 1);
  std::vector<char> chars = std::vector<char>(256, 'a');
  std::vector<m_str::str> strs = std::vector<m_str::str>(4, m_str::str("s"));
};

// With writehav3char at 'y' a header gets version 1 as long as its name, type and number of
// dimensions fit that version, and 3 otherwise. The row at 'a' gets version 3 and keeps its
// doubles.
TEST_F(HarConstructTest, VersionRulesOfTheMainArray) {
  struct row {
    std::string name;
    char type;
    std::vector<std::int32_t> dims;
    char hav3;
    std::int32_t version;
    char file_type;
  };
  // The rows come in pairs around a limit. A name of 4 characters gives version 1, one of 5 gives
  // 3; reals change over between 7 and 8 dimensions, integers between 2 and 3, characters between
  // 1 and 2. Doubles are filed as 'r' in version 1 and as 'd' in version 3, and string objects are
  // filed as 'c'.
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
        // Character data needs the length of one string besides the array, because the dimensions
        // count strings and not characters.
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

// A long name is cut to 70 characters and a symbol name to 12 under 'y'. Under 'a' both are kept
// whole and the header becomes version 3.
TEST_F(HarConstructTest, NamesAreCutUnlessVersion3IsAlwaysWritten) {
  // 80 characters, the last two blank. The 'y' row keeps the first 70, all of them L; the 'a' row
  // loses just the trailing blanks and keeps 78.
  const std::string long_name = std::string(75, 'L') + "end  ";
  struct row {
    char hav3;
    std::string lname_stored;
    std::string sname_stored;
    std::int32_t version;
  };
  for (const row& r : {row{'y', std::string(70, 'L'), "SYMBOLNAMEAB", 1},
                       row{'a', std::string(75, 'L') + "end", "SYMBOLNAMEABCD", 3}}) {
    // Starting over lets the second row register NM again, which would otherwise be refused
    // because its DATA is already present. It also makes the sub-header keys count from 0001
    // again.
    reset_run_state();
    har_files::ensure_har_file_index(unit);
    // The data is registered under 'y' in both rows, which gives version 1. The version 3 expected
    // of the second row therefore has to come from the naming calls made after the setting
    // changes.
    krbas1::vars().writehav3char = 'y';
    data_args a;
    a.rdat = view1d<float>(reals.data(), 4);
    a.data_dim = std::vector<std::int32_t>{4};
    create_header_methods::set_header_data_obj(unit, "NM", 'r', std::nullopt, a);
    krbas1::vars().writehav3char = r.hav3;
    m_str::str lkey, skey;
    create_header_methods::set_header_lname_via_hname(unit, "NM", long_name, lkey);
    create_header_methods::set_header_sname_via_hname(unit, "NM", "SYMBOLNAMEABCD", skey);
    // Sub-headers get four-digit keys in the order they are added, so the long name takes 0001 and
    // the symbol name 0002.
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

// Links a long name to DATA as a friend, then checks that calls naming something absent, or adding
// a second DATA, stop the run with a message.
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
  // The friends list does not drop duplicates: adding the same key twice leaves two entries.
  EXPECT_EQ(kr_list_str::list_str_size(data->friends_list), 2);
  header_info_types::header_info_release(data);
  header_index_types::header_index_release(h);

  struct row {
    std::function<void()> call;
    std::string message;
  };
  // The calls depend on the header built above, with its DATA and the key 0001. The run state is
  // not reset between the rows, so ABCD must stay usable after an earlier row has stopped.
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

// The string of a one-string sub-header, as a text.
std::string text_of(const header_info* h) { return h->in_data.str_dat(1).to_string(); }

// The data of a sub-header of one string, handed over as a caller hands it.
data_args one_string_args(std::string_view text) {
  // The string lives in a block of its own. Moving the owner into the arguments keeps that block
  // alive after this function returns, while the view goes on pointing into it.
  auto made = data_container_types::make_owned<m_str::str>(1);
  made.view(1) = m_str::str(text);
  data_args a;
  a.strdat = made.view;
  a.owner = std::move(made.owner);
  a.should_release = true;
  a.data_dim = har_arrays::dim_list{1};
  return a;
}

// Follows name texts through a deep copy, a copy on another unit and the release of the indexes,
// to show that no copy shares its string with the source and that a held sub-header keeps its
// text.
TEST_F(HarConstructTest, NameSubheadersKeepTheirTextsThroughCopiesAndPastTheRelease) {
  data_args a;
  a.rdat = view1d<float>(reals.data(), 4);
  a.data_dim = std::vector<std::int32_t>{4};
  create_header_methods::set_header_data_obj(unit, "NM", 'r', std::nullopt, a);
  // Long names under, at and over a string's own room, and one cut to 70.
  const std::vector<std::string> given = {"L", std::string(23, 'a'), std::string(24, 'b'),
                                          "Header A000 of a data file", std::string(70, 'c'),
                                          std::string(72, 'd') + "end"};
  std::vector<std::string> keys_made;
  for (const std::string& t : given) {
    m_str::str key;
    create_header_methods::set_header_lname_via_hname(unit, "NM", t, key);
    keys_made.push_back(key.to_string());
  }
  m_str::str skey;
  create_header_methods::set_header_sname_via_hname(unit, "NM", "SYMBOLNAMEABCD", skey);
  header_index* h = header("NM");
  // The test leaves writehav3char as the reset set it. Version 1 here confirms that the cut to 70
  // applies to the checks below.
  EXPECT_EQ(h->headerversion, 1);
  for (std::size_t k = 0; k < given.size(); ++k) {
    header_info* l = sub(h, keys_made[k]);
    EXPECT_EQ(text_of(l), given[k].substr(0, 70)) << k;
    EXPECT_EQ(l->in_data.nnon_zero, 1);
    // The length recorded is that of the stored text, not of the text given: the last name has 75
    // characters and records 70.
    EXPECT_EQ(l->in_data.c_len, static_cast<std::int32_t>(std::min<std::size_t>(given[k].size(), 70)));
    header_info_types::header_info_release(l);
  }

  // A deep copy, and a copy entered on another unit's index: each string its
  // copy's own, changed apart from its source.
  constexpr std::int32_t other = 9604;
  // The second unit needs an index before a header can be entered on it.
  har_files::ensure_har_file_index(other);
  kr_header_interface::copy_header_structure(m_str::str("NM"), unit, other);
  header_index* copy = nullptr;
  header_index_types::header_index_copy(h, copy);
  header_index* entered = nullptr;
  har_files::get_header_index(other, "NM", entered, 0);
  ASSERT_NE(entered, nullptr);
  auto sorted_keys = [&](header_index* x) {
    std::vector<std::string> k = keys(x);
    std::sort(k.begin(), k.end());
    return k;
  };
  const std::vector<std::string> all_keys = sorted_keys(h);
  EXPECT_EQ(all_keys.size(), given.size() + 3);  // the names, the symbol name, HNAM and DATA
  EXPECT_EQ(sorted_keys(copy), all_keys);
  EXPECT_EQ(sorted_keys(entered), all_keys);
  for (const std::string& k : all_keys) {
    header_info* from = sub(h, k);
    // DATA holds reals and is passed over. The other eight of the nine sub-headers, the names and
    // HNAM, each hold one string.
    if (from->in_data.thisdata == 's' && from->in_data.str_dat.size == 1) {
      for (header_index* c : {copy, entered}) {
        header_info* to = sub(c, k);
        EXPECT_EQ(text_of(to), text_of(from)) << k;
        EXPECT_NE(to->in_data.str_dat.base, from->in_data.str_dat.base) << k;  // its own string
        EXPECT_EQ(to->role.to_string(), from->role.to_string()) << k;
        header_info_types::header_info_release(to);
      }
    }
    header_info_types::header_info_release(from);
  }
  {
    // The same name is changed in two ways, by assigning to the string in the copy and by setting
    // new data on the sub-header in the other index. The source must keep its text after both.
    header_info* l = sub(copy, keys_made[3]);
    l->in_data.str_dat(1) = m_str::str("changed in the copy, past the room of a string");
    header_info_types::header_info_release(l);
    header_info* e = sub(entered, keys_made[3]);
    header_info_types::set_header_data(e, true, one_string_args("re-set"));
    EXPECT_EQ(text_of(e), "re-set");
    header_info_types::header_info_release(e);
    header_info* src = sub(h, keys_made[3]);
    EXPECT_EQ(text_of(src), given[3]);
    header_info_types::header_info_release(src);
  }

  // References kept past the release of both indexes.
  header_info* kept_long = sub(h, keys_made[5]);
  header_info* kept_name = sub(h, "HNAM");
  header_info* kept_copy = sub(copy, keys_made[3]);
  header_info* kept_sym = sub(entered, skey.to_string());
  header_index_types::header_index_release(h);
  header_index_types::header_index_release(entered);
  header_index_types::header_index_release(copy);
  har_files::remove_har_file_index(unit);
  har_files::remove_har_file_index(other);
  EXPECT_EQ(text_of(kept_long), given[5].substr(0, 70));
  EXPECT_EQ(text_of(kept_name), "NM");
  EXPECT_EQ(text_of(kept_copy), "changed in the copy, past the room of a string");
  EXPECT_EQ(text_of(kept_sym), "SYMBOLNAMEAB");
  for (header_info* k : {kept_long, kept_name, kept_copy, kept_sym}) {
    // With the indexes gone the test's reference is the last one, so the release below ends the
    // sub-header.
    EXPECT_EQ(k->ref_count, 1);
    header_info_types::header_info_release(k);
  }
}

// Writes headers with different names and versions to one file, then reads the names back through
// a unit opened for reading and through one opened without that limit. Both must give the same
// result.
TEST_F(HarConstructTest, NamesReadBackByAUnitThatReadsAndOneThatWrites) {
  test_support::temp_dir dir;
  constexpr std::int32_t writes = 9611, reads_only = 9612, reads_and_writes = 9613;
  struct row {
    std::string header;
    char hav3;
    std::optional<std::int32_t> version;  // asked of the writer
    std::string lname, sname;
    std::optional<std::string> reset;  // the long name's text set again before the write
    std::string lname_read, sname_read;
    std::int32_t version_read;
  };
  const std::string l100 = "A long name of a hundred characters" + std::string(65, 'x');
  // V1C stores 70 of its 100 characters and then replaces them with "s", so the shorter text must
  // come back with nothing of the old one behind it. V1R and V3Z go the other way, from a short
  // text to a longer one. V3Y and V3Z get version 3 from the write call although writehav3char is
  // 'y'.
  const std::vector<row> rows = {
      {"V1S", 'y', std::nullopt, "short", "SYM", std::nullopt, "short", "SYM", 1},
      {"V1R", 'y', std::nullopt, std::string(24, 'r'), "SYM", std::string(70, 'q'), std::string(70, 'q'), "SYM", 1},
      {"V1C", 'y', std::nullopt, l100, "SYMBOLNAMEABCD", "s", "s", "SYMBOLNAMEAB", 1},
      {"V1W", 'y', std::nullopt, l100, "SYMBOLNAMEABCD", std::nullopt, l100.substr(0, 70), "SYMBOLNAMEAB", 1},
      {"V3A", 'a', std::nullopt, l100 + "  ", "SYMBOLNAMEABCD", std::nullopt, l100, "SYMBOLNAMEABCD", 3},
      {"V3R", 'a', std::nullopt, "tiny", "S", l100 + "yy", l100 + "yy", "S", 3},
      {"V3Y", 'y', 3, "Header A000 of a data file", "SYM", std::nullopt, "Header A000 of a data file", "SYM", 3},
      {"V3Z", 'y', 3, std::string(23, 'z'), "SYM", std::string(25, 'w'), std::string(25, 'w'), "SYM", 3},
  };
  const std::string path = dir.file("names.har");
  har_test::open_har(writes, path, true);
  for (const row& r : rows) {
    // The setting has to be in place before the names are given, because a name is cut when it is
    // set and not when it is written.
    krbas1::vars().writehav3char = r.hav3;
    data_args a;
    a.rdat = view1d<float>(reals.data(), 6);
    a.data_dim = std::vector<std::int32_t>{2, 3};
    create_header_methods::set_header_data_obj(writes, r.header, 'r', std::nullopt, a);
    m_str::str key;
    create_header_methods::set_header_lname_via_hname(writes, r.header, r.lname, key);
    create_header_methods::add_header_friend(writes, r.header, m_str::str("DATA"), key);
    // Setting the data again changes the text within the existing sub-header, so its key and the
    // friend link made above still hold.
    if (r.reset) {
      header_index* h = nullptr;
      har_files::get_header_index(writes, r.header, h, 0);
      header_info* l = sub(h, key.to_string());
      header_info_types::set_header_data(l, true, one_string_args(*r.reset));
      header_info_types::header_info_release(l);
      header_index_types::header_index_release(h);
    }
    // The key variable is used again here and now names the symbol name. The long name's friend
    // link and its new text therefore have to come before this call.
    create_header_methods::set_header_sname_via_hname(writes, r.header, r.sname, key);
    create_header_methods::add_header_friend(writes, r.header, m_str::str("DATA"), key);
    har_data_write::write_header_to_file(writes, r.header, r.version);
  }
  // The writer is closed before the file's bytes are copied, so that the copy has the complete
  // file.
  har_test::close_har(writes);
  // Reading is done under 'y', so a version of 3 found below comes from the file and not from the
  // setting.
  krbas1::vars().writehav3char = 'y';

  // The same bytes under another name for the second unit (a file is open on
  // one unit at a time).
  const std::string copy = dir.file("names_copy.har");
  test_support::put_file(copy, test_support::file_bytes(path));
  har_test::open_har_reading(reads_only, path);
  har_test::open_har(reads_and_writes, copy, false);
  for (const row& r : rows) {
    for (std::int32_t u : {reads_only, reads_and_writes}) {
      kr_header_interface::har_meta_type meta;
      kr_header_interface::compile_har_meta_data(u, m_str::str(r.header), m_str::str("DATA"), meta);
      // The names in the meta data may be padded with blanks, so the padding is trimmed before the
      // comparison.
      EXPECT_EQ(fixed_text::trim_right(meta.longname.view()), r.lname_read) << r.header << " unit " << u;
      EXPECT_EQ(fixed_text::trim_right(meta.symname.view()), r.sname_read) << r.header << " unit " << u;
      EXPECT_EQ(meta.headerversion, r.version_read) << r.header << " unit " << u;
      EXPECT_EQ(fixed_text::trim_right(meta.headername.view()), r.header) << u;
      kr_header_interface::destroy_meta(meta);
    }
  }
  har_test::close_har(reads_only);
  har_test::close_har(reads_and_writes);
}

// Counts of a sub-header read from a file are checked before they size an array.
TEST_F(HarConstructTest, ImplausibleCountsOnFileAreRefused) {
  // Builds an unformatted record as it stands on file: the payload's length in 4 bytes, the
  // payload, and the same length again. A payload of 10 bytes becomes 18.
  auto framed = [](const har_records::byte_vec& p) {
    std::string out(4, '\0');
    const auto n = static_cast<std::int32_t>(p.size());
    std::memcpy(out.data(), &n, 4);
    out.append(reinterpret_cast<const char*>(p.data()), p.size());
    return out + out.substr(0, 4);
  };
  // Lays out a whole header with one sub-header, 0001. The data block holds a single character
  // whatever sizes the meta record claims, so an array sized from the meta record would have
  // nothing on file to match it.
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
  // 2000000000 still fits a signed 32-bit integer, whose limit is 2147483647, so a test for
  // overflow alone would let it pass. The last record gives no sizes at all and is refused with
  // the same message.
  for (const auto& meta : {har_records::meta_record{'c', 't', "FULL", "LongName", {1, 100000000}},
                           har_records::meta_record{'c', 't', "SPSE", "LongName", {1, 2000000000}},
                           har_records::meta_record{'c', 't', "FULL", "LongName", {}}}) {
    reset_run_state();
    test_support::put_file(path, file_with(meta));
    // The refusal comes while the file is being opened, before a header is asked for.
    const auto res = run_captured([&] { har_test::open_har(unit, path, false); });
    EXPECT_TRUE(res.stopped);
    EXPECT_NE(res.out.find("E-Bad size in record"), std::string::npos) << res.out;
  }
}

// The unit stands after a sub-header's key record: its meta and friends
// records become a new sub-header of the header, with the key record's
// position, the data block's position and the sizes from the file.
TEST_F(HarConstructTest, SubHeaderRecreatedFromItsRecords) {
  auto framed = [](const har_records::byte_vec& p) {
    std::string out(4, '\0');
    const auto n = static_cast<std::int32_t>(p.size());
    std::memcpy(out.data(), &n, 4);
    out.append(reinterpret_cast<const char*>(p.data()), p.size());
    return out + out.substr(0, 4);
  };
  const std::string key = framed(har_records::key_payload("0007"));
  const std::string meta =
      framed(har_records::meta_payload(har_records::meta_record{'r', 't', "SPSE", "Extra", {2, 3}}));
  const std::vector<std::string> friends = {"DATA", "0001"};
  const std::string friends_rec = framed(har_records::friends_payload(friends));
  test_support::temp_dir dir;
  const std::string path = dir.file("sub.har");
  // An END key stands where the data block would be. The call under test notes the position of the
  // block without reading it, so no data is needed.
  test_support::put_file(path, key + meta + friends_rec + framed(har_records::key_payload("END ")));
  // The file is opened as a plain byte stream and not through the har calls, so nothing has gone
  // through its records before the call under test.
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  std::vector<std::byte> skipped(key.size());
  ASSERT_EQ(fio::read_stream(unit, 1, skipped), 0);  // over the key record

  header_index* h = nullptr;
  header_index_types::header_index_init(h);
  // The new header has neither DATA nor 0001. Friends read from a file are taken as listed,
  // whereas add_header_friend refuses a key that the header lacks.
  create_header_methods::replicate_header_from_file(unit, h, "0007", 1);
  header_info* s = sub(h, "0007");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->data_type, 'r');
  EXPECT_EQ(s->role.to_string(), "Extra");
  EXPECT_TRUE(s->issparse);
  EXPECT_EQ(s->onfile_storage.view(), "SPSE");
  EXPECT_EQ(*s->onfile_dim, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(s->pos, 1);
  // Positions count from 1, so the block starts one past the bytes of the three records: if they
  // took 100 bytes, it would start at 101.
  EXPECT_EQ(s->data_pos, static_cast<std::int64_t>(key.size() + meta.size() + friends_rec.size()) + 1);
  ASSERT_EQ(kr_list_str::list_str_size(s->friends_list), 2);
  EXPECT_EQ(kr_list_str::list_str_get(s->friends_list, 1).view(), "DATA");
  EXPECT_EQ(kr_list_str::list_str_get(s->friends_list, 2).view(), "0001");
  header_info_types::header_info_release(s);
  header_index_types::header_index_release(h);
  fio::close(unit);
}

}  // namespace
