// A file opened only for reading is indexed into a table of its headers, whose
// objects are made when first asked for. Every answer about such a file (the
// headers, their places, sub-headers, long names, labels and values) must be
// the one a unit that writes gives, whose open makes every header's objects
// at once; a damaged file must stop at the open with the same messages; a
// warning of the open is printed once; references a caller keeps stay valid
// past the close.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "fileio/fio_mapping.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_labels.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har/har_reader_test_util.h"
#include "har/har_records.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using har_test::framed;
using har_test::names_on;

using data_container_types::data_args;
using har_arrays::view1d;
using header_index_types::header_index;
using header_info_types::header_info;
using test_support::run_captured;

constexpr std::int32_t writer = 9621;  // writes the files; reads them as a unit that writes does
constexpr std::int32_t reader = 9622;  // reads them only

// One header written: its values follow from its serial number (see value_of).
struct kind {
  std::string name;
  std::int32_t version;
  char file;  // r, i or c
  std::vector<std::int32_t> dims;
  bool sparse = false;
  bool labelled = false;
  std::int32_t serial = 0;
};

std::int64_t count_of(const std::vector<std::int32_t>& dims) {
  std::int64_t n = 1;
  for (auto d : dims) n *= d;
  return n;
}

// Value k (1-based) of the header with serial s: every third non-zero when sparse.
std::int32_t value_of(std::int32_t s, std::int64_t k, bool sparse) {
  if (sparse && k % 3 != 0) return 0;
  return static_cast<std::int32_t>(100 * s + k) - 7;
}
std::string string_of(std::int32_t s, std::int64_t k) { return "h" + std::to_string(s) + "e" + std::to_string(k); }
std::string long_name_of(const kind& h) { return "Long name of " + h.name; }

const std::vector<std::string> reg = {"north", "south", "east"};
const std::vector<std::string> com = {"agr", "man", "ser", "oth"};

void write_kind(std::int32_t unit, const kind& h) {
  const std::int64_t n = count_of(h.dims);
  std::vector<float> r;
  std::vector<std::int32_t> i;
  std::vector<m_str::str> s;
  data_args a;
  a.data_dim = h.dims;
  for (std::int64_t k = 1; k <= n; ++k) {
    if (h.file == 'r') r.push_back(static_cast<float>(value_of(h.serial, k, h.sparse)));
    if (h.file == 'i') i.push_back(value_of(h.serial, k, h.sparse));
    if (h.file == 'c') s.emplace_back(string_of(h.serial, k));
  }
  if (h.file == 'r') a.rdat = view1d<float>(r.data(), n);
  if (h.file == 'i') a.idat = view1d<std::int32_t>(i.data(), n);
  if (h.file == 'c') a.strdat = view1d<m_str::str>(s.data(), n);
  create_header_methods::set_header_data_obj(unit, h.name, h.file, std::nullopt, a);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, h.name, long_name_of(h), key);
  create_header_methods::add_header_friend(unit, h.name, m_str::str("DATA"), key);
  if (h.labelled) {
    create_header_methods::set_header_sname_via_hname(unit, h.name, "COEF", key);
    create_header_methods::add_header_friend(unit, h.name, m_str::str("DATA"), key);
    std::string joined;
    for (const auto& e : reg) joined += fixed_text::pad(e, 8);
    for (const auto& e : com) joined += fixed_text::pad(e, 8);
    const std::vector<std::string_view> sets{"REG", "COM"};
    create_header_methods::set_header_setel_info_via_hname(
        unit, h.name, sets, "kk", joined, 8, std::vector<std::int32_t>{1, static_cast<std::int32_t>(reg.size()) + 1},
        h.dims, std::vector<std::int32_t>{0, 0}, key);
    create_header_methods::add_header_friend(unit, h.name, m_str::str("DATA"), key);
  }
  har_data_write::write_header_to_file(unit, h.name, h.version);
}

void write_file(const std::string& path, const std::vector<kind>& kinds) {
  har_test::open_har(writer, path, true);
  for (const kind& h : kinds) write_kind(writer, h);
  har_test::close_har(writer);
}

// Opens the file on the unit as that unit does: the reader only to read,
// the writer as a unit that writes.
void open_as(std::int32_t unit, const std::string& path) {
  if (unit == reader) {
    har_test::open_har_reading(unit, path);
  } else {
    har_test::open_har(unit, path, false);
  }
}

void close_if_open(std::int32_t unit) {
  if (fio::is_open(unit)) har_test::close_har(unit);
}


// The caller's arrays of one header's registration, read by read_values.
struct target {
  std::vector<float> r;
  std::vector<std::int32_t> i;
  std::vector<m_str::str> s;
};

void register_values(std::int32_t unit, const kind& h, target& t) {
  const std::int64_t n = count_of(h.dims);
  data_args a;
  a.data_dim = h.dims;
  t.r.assign(static_cast<std::size_t>(n), -999.0f);
  t.i.assign(static_cast<std::size_t>(n), -999);
  t.s.assign(static_cast<std::size_t>(n), m_str::str("#"));
  if (h.file == 'r') a.rdat = view1d<float>(t.r.data(), n);
  if (h.file == 'i') a.idat = view1d<std::int32_t>(t.i.data(), n);
  if (h.file == 'c') a.strdat = view1d<m_str::str>(t.s.data(), n);
  create_header_methods::register_header_data_obj(unit, h.name, std::nullopt, a);
}

// Whether the arrays hold the header's values (the first difference is reported).
void expect_values(const kind& h, const target& t, const std::string& what) {
  const std::int64_t n = count_of(h.dims);
  for (std::int64_t k = 1; k <= n; ++k) {
    const auto u = static_cast<std::size_t>(k - 1);
    if (h.file == 'r') {
      ASSERT_EQ(t.r[u], static_cast<float>(value_of(h.serial, k, h.sparse))) << what << ' ' << h.name << ' ' << k;
    } else if (h.file == 'i') {
      ASSERT_EQ(t.i[u], value_of(h.serial, k, h.sparse)) << what << ' ' << h.name << ' ' << k;
    } else {
      ASSERT_EQ(t.s[u].to_string(), string_of(h.serial, k)) << what << ' ' << h.name << ' ' << k;
    }
  }
}

void read_and_expect(std::int32_t unit, const kind& h, const std::string& what) {
  target t;
  register_values(unit, h, t);
  read_header_methods::read_header_data(unit, h.name);
  expect_values(h, t, what);
}

// What compile_har_meta_data says of a header's "DATA".
struct meta_view {
  std::int32_t version = 0;
  std::string header, longname, symname, dtype, storage;
  char type = ' ';
  std::vector<std::int64_t> dims;
  std::vector<std::string> sets, stel;
  std::vector<char> status;
  bool operator==(const meta_view&) const = default;
};
std::ostream& operator<<(std::ostream& o, const meta_view& m) {
  o << m.header << " v" << m.version << " '" << m.longname << "' type " << m.type << " " << m.dtype << " " << m.storage
    << " dims";
  for (auto d : m.dims) o << ' ' << d;
  o << " sets";
  for (const auto& s : m.sets) o << ' ' << s;
  o << " stel";
  for (const auto& s : m.stel) o << ' ' << s;
  return o;
}

meta_view meta_of(std::int32_t unit, const std::string& name) {
  kr_header_interface::har_meta_type meta;
  kr_header_interface::compile_har_meta_data(unit, m_str::str(name), m_str::str("DATA"), meta);
  meta_view v;
  v.version = meta.headerversion;
  v.header = std::string(fixed_text::trim_right(meta.headername.view()));
  v.longname = std::string(fixed_text::trim_right(meta.longname.view()));
  v.symname = std::string(fixed_text::trim_right(meta.symname.view()));
  v.type = meta.data_type;
  v.dtype = meta.dtype;
  v.storage = meta.storage;
  if (meta.dims) v.dims = *meta.dims;
  while (!v.dims.empty() && v.dims.back() == 1) v.dims.pop_back();
  if (meta.setnames) {
    for (const auto& s : *meta.setnames) v.sets.emplace_back(fixed_text::trim_right(s.view()));
  }
  for (std::int32_t k = 1; k <= kr_list_str::list_str_size(meta.stel); ++k)
    v.stel.emplace_back(fixed_text::trim_right(kr_list_str::list_str_get(meta.stel, k).view()));
  if (meta.argstatus) v.status = *meta.argstatus;
  kr_header_interface::destroy_meta(meta);
  return v;
}

using test_support::timeless;

class HarHeaderTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path = dir.file("t.har");
    // Two files one after the other: the second's DUP replaces the first's
    // in its place.
    const std::string first = dir.file("first.har"), second = dir.file("second.har");
    write_file(first, first_kinds);
    write_file(second, second_kinds);
    test_support::put_file(path, test_support::file_bytes(first) + test_support::file_bytes(second));
  }
  void TearDown() override {
    close_if_open(reader);
    close_if_open(writer);
    reset_run_state();
  }

  // The headers as the file's index holds them: the first file's in order,
  // DUP (first written there) as the second file has it, then the second's others.
  std::vector<kind> expected() const {
    std::vector<kind> out = first_kinds;
    for (const kind& h : second_kinds) {
      bool replaced = false;
      for (kind& o : out) {
        if (o.name == h.name) {
          o = h;
          replaced = true;
        }
      }
      if (!replaced) out.push_back(h);
    }
    return out;
  }

  test_support::temp_dir dir;
  std::string path;
  const std::vector<kind> first_kinds = {
      {"A2R", 1, 'r', {4, 3}, false, false, 1},
      {"A2I", 1, 'i', {4, 3}, false, false, 2},
      {"A1C", 1, 'c', {5}, false, false, 3},
      {"ARL", 1, 'r', {3, 2, 2}, true, false, 4},
      {"ALB", 1, 'r', {3, 4}, false, true, 5},
      {"B3R", 3, 'r', {4, 3, 2}, false, false, 6},
      {"B3S", 3, 'r', {6, 5}, true, false, 7},
      {"B3I", 3, 'i', {4, 3}, false, false, 8},
      {"B3C", 3, 'c', {4, 3}, false, false, 9},
      {"B3L", 3, 'r', {3, 4}, true, true, 10},
      {"LongHeaderName", 3, 'r', {3}, false, false, 11},
      {"DUP", 1, 'r', {2}, false, false, 12},
      {"ZLS", 3, 'r', {2, 2}, false, false, 13},
  };
  const std::vector<kind> second_kinds = {
      {"DUP", 3, 'r', {3, 4}, false, true, 14},
      {"Q3R", 3, 'r', {5}, false, false, 15},
  };
};

// Every query, read, long name, label and size on a unit that only reads,
// in three orders of asking, against the closed form and the unit that
// writes (whose objects are made at its open).
TEST_F(HarHeaderTableTest, EveryAnswerAsOnAUnitThatWrites) {
  const std::vector<kind> want = expected();
  std::vector<std::string> want_names;
  for (const kind& h : want) want_names.push_back(h.name);
  enum order { reads_first, queries_first, registrations_then_queries };
  for (const order o : {reads_first, queries_first, registrations_then_queries}) {
    SCOPED_TRACE(o);
    reset_run_state();
    // The same bytes under another name (a file is open on one unit at a time).
    const std::string copy = dir.file("copy.har");
    test_support::put_file(copy, test_support::file_bytes(path));
    har_test::open_har(writer, path, false);
    har_test::open_har_reading(reader, copy);

    EXPECT_EQ(names_on(reader), want_names);
    EXPECT_EQ(names_on(writer), want_names);

    std::vector<target> pending(want.size());
    auto reads = [&](const std::string& what) {
      for (const kind& h : want) {
        read_and_expect(reader, h, what + " reader");
        read_and_expect(writer, h, what + " writer");
      }
    };
    auto queries = [&] {
      for (const kind& h : want) {
        for (const char* key : {static_cast<const char*>(nullptr), "DATA", "ZZZZ"}) {
          std::int64_t at_r = -1, at_w = -1;
          const std::optional<std::string_view> k = key ? std::optional<std::string_view>(key) : std::nullopt;
          const bool on_r = har_files::file_has_header(reader, h.name, k, &at_r);
          const bool on_w = har_files::file_has_header(writer, h.name, k, &at_w);
          EXPECT_EQ(on_r, key == nullptr || std::string(key) == "DATA") << h.name << ' ' << (key ? key : "");
          EXPECT_EQ(on_r, on_w) << h.name;
          EXPECT_EQ(at_r, at_w) << h.name << ' ' << (key ? key : "");
        }
        const meta_view m = meta_of(reader, h.name);
        EXPECT_EQ(m, meta_of(writer, h.name));
        EXPECT_EQ(m.version, h.version) << h.name;
        EXPECT_EQ(m.longname, long_name_of(h)) << h.name;
        std::vector<std::int64_t> dims(h.dims.begin(), h.dims.end());
        while (!dims.empty() && dims.back() == 1) dims.pop_back();
        EXPECT_EQ(m.dims, dims) << h.name;
        if (h.labelled) {
          EXPECT_EQ(m.sets, (std::vector<std::string>{"REG", "COM"})) << h.name;
          std::vector<std::string> stel = reg;
          stel.insert(stel.end(), com.begin(), com.end());
          EXPECT_EQ(m.stel, stel) << h.name;
        } else {
          EXPECT_TRUE(m.sets.empty()) << h.name;
        }
      }
      // Names are found whatever the case of their letters and trailing blanks.
      for (const kind& h : want) {
        std::string asked = h.name + "  ";
        for (char& c : asked) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        std::int64_t at_r = -1, at_w = -1;
        EXPECT_TRUE(har_files::file_has_header(reader, asked, std::nullopt, &at_r)) << asked;
        EXPECT_TRUE(har_files::file_has_header(writer, asked, std::nullopt, &at_w)) << asked;
        EXPECT_EQ(at_r, at_w) << asked;
      }
      EXPECT_FALSE(har_files::file_has_header(reader, "NOPE"));
      EXPECT_FALSE(har_files::file_has_header(writer, "NOPE"));
      EXPECT_EQ(har_test::index_snapshot(reader), har_test::index_snapshot(writer));
    };
    switch (o) {
      case reads_first:
        reads("first");
        queries();
        break;
      case queries_first:
        queries();
        break;
      case registrations_then_queries:
        // The registrations wait in the table until the queries make the
        // headers' objects, which take them over; the reads then fill the arrays.
        for (std::size_t k = 0; k < want.size(); ++k) register_values(reader, want[k], pending[k]);
        queries();
        for (std::size_t k = 0; k < want.size(); ++k) {
          read_header_methods::read_header_data(reader, want[k].name);
          expect_values(want[k], pending[k], "registered before the queries");
        }
        break;
    }
    reads("again");
    har_test::close_har(reader);
    har_test::close_har(writer);
  }
}

// Registering twice before one read, and a registration refused by its sizes:
// the same outcome and messages as on a unit that writes.
TEST_F(HarHeaderTableTest, RegistrationsAsOnAUnitThatWrites) {
  const std::vector<kind> want = expected();
  const kind& b3r = want[5];
  ASSERT_EQ(b3r.name, "B3R");
  for (const std::int32_t unit : {reader, writer}) {
    reset_run_state();
    open_as(unit, path);
    target first, second;
    register_values(unit, b3r, first);
    register_values(unit, b3r, second);
    read_header_methods::read_header_data(unit, b3r.name);
    expect_values(b3r, second, "the later registration");
    EXPECT_EQ(first.r, std::vector<float>(first.r.size(), -999.0f)) << "the earlier registration is not filled";
    close_if_open(unit);
  }
  // Refusals: sizes that do not fit, a header not on the file, a read of a
  // header without a registration of the caller's.
  struct refusal {
    const char* what;
    std::function<void(std::int32_t)> act;
    std::string message;
  };
  const std::vector<refusal> refusals = {
      {"sizes",
       [&](std::int32_t unit) {
         kind wrong = b3r;
         wrong.dims = {5, 5};
         target t;
         register_values(unit, wrong, t);
       },
       "Mismatch between Header dimensions on file and coefficient dimensions."},
      {"missing",
       [&](std::int32_t unit) {
         kind wrong = b3r;
         wrong.name = "NOPE";
         target t;
         register_values(unit, wrong, t);
       },
       "Header NOPE not on file"},
      {"unregistered", [&](std::int32_t unit) { read_header_methods::read_header_data(unit, "A1C"); }, ""},
  };
  for (const refusal& f : refusals) {
    std::vector<test_support::run_result> refused;
    for (const std::int32_t unit : {reader, writer}) {
      reset_run_state();
      open_as(unit, path);
      refused.push_back(run_captured([&] { f.act(unit); }));
      close_if_open(unit);
    }
    EXPECT_EQ(refused[0].stopped, refused[1].stopped) << f.what;
    EXPECT_EQ(timeless(refused[0].out), timeless(refused[1].out)) << f.what;
    if (!f.message.empty()) {
      EXPECT_TRUE(refused[0].stopped) << f.what;
      EXPECT_NE(refused[0].out.find(f.message), std::string::npos) << f.what << "\n" << refused[0].out;
    }
  }
}

// A header and a sub-header kept by the caller past the close stay as they
// were; a registration never read is let go with the table; the file opened
// again reads as before. An index kept over a close and opened again by a
// unit that writes takes the table's headers into its objects.
TEST_F(HarHeaderTableTest, ReferencesPastTheCloseAndOpensAgain) {
  const std::vector<kind> want = expected();
  har_test::open_har_reading(reader, path);
  har_refs::scoped<header_index> h;
  har_files::get_header_index(reader, "B3L", h.ref(), 0);
  har_refs::scoped<header_info> data;
  har_files::get_subheader_info(reader, m_str::str("B3R"), data.ref());
  target never;
  register_values(reader, want[4], never);  // ALB, not read
  har_test::close_har(reader);
  ASSERT_NE(h.get(), nullptr);
  ASSERT_NE(data.get(), nullptr);
  EXPECT_EQ(h->header_name.to_string(), "B3L");
  EXPECT_EQ(h->headerversion, 3);
  EXPECT_TRUE(m_dict_str_header_info::dict_str_header_info_haskey(h->hinfo_dict, m_str::str("DATA")));
  ASSERT_TRUE(data->onfile_dim.has_value());
  EXPECT_EQ(std::vector<std::int32_t>(data->onfile_dim->begin(), data->onfile_dim->end()),
            (std::vector<std::int32_t>{4, 3, 2}));
  EXPECT_EQ(data->data_type, 'r');
  EXPECT_EQ(never.r, std::vector<float>(never.r.size(), -999.0f));
  header_index_types::header_index_release(h.ref());
  header_info_types::header_info_release(data.ref());

  har_test::open_har_reading(reader, path);
  for (const kind& k : want) read_and_expect(reader, k, "opened again");
  // Closed without giving up the index, opened again unchanged: the index is
  // kept; then by a unit that writes, which adds a header.
  fio::close(reader);
  har_test::open_har_reading(reader, path);
  read_and_expect(reader, want[0], "index kept");
  fio::close(reader);
  har_test::open_har(reader, path, false);
  const kind added{"NEW", 3, 'r', {2, 2}, false, false, 40};
  write_kind(reader, added);
  std::vector<std::string> names;
  for (const kind& k : want) names.push_back(k.name);
  names.push_back(added.name);
  EXPECT_EQ(names_on(reader), names);
  for (const kind& k : want) read_and_expect(reader, k, "after a writer's header");
  read_and_expect(reader, added, "the writer's header");
}

// A file cut short or with a byte overwritten: the open of a unit that only
// reads stops, or goes on, exactly as a unit that writes does, with the same
// messages; where it goes on, both units give the same index and output.
TEST_F(HarHeaderTableTest, DamagedFilesAsOnAUnitThatWrites) {
  const std::string whole = test_support::file_bytes(path);
  ASSERT_GT(whole.size(), 1000u);
  const std::string damaged = dir.file("damaged.har");
  std::vector<std::string> cases;
  for (std::size_t n = 0; n < whole.size(); n += 7) cases.push_back(whole.substr(0, n));
  for (std::size_t at = 0; at < whole.size(); at += 11) {
    std::string b = whole;
    b[at] = static_cast<char>(b[at] ^ 0x5a);
    cases.push_back(b);
  }
  int stops = 0;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    test_support::put_file(damaged, cases[c]);
    std::vector<test_support::run_result> runs;
    std::vector<std::vector<har_test::header_snapshot>> indexes;
    for (const std::int32_t unit : {writer, reader}) {
      reset_run_state();
      runs.push_back(run_captured([&] {
        open_as(unit, damaged);
      }));
      std::vector<har_test::header_snapshot> index;
      if (!runs.back().stopped) {
        const auto after = run_captured([&] { index = har_test::index_snapshot(unit); });
        runs.back().out += after.out;
        runs.back().stopped = after.stopped;
      }
      indexes.push_back(index);
      close_if_open(unit);
    }
    ASSERT_EQ(runs[0].stopped, runs[1].stopped) << "case " << c << "\n" << runs[0].out << "\n" << runs[1].out;
    ASSERT_EQ(timeless(runs[0].out), timeless(runs[1].out)) << "case " << c;
    ASSERT_EQ(indexes[0], indexes[1]) << "case " << c;
    stops += runs[0].stopped ? 1 : 0;
  }
  // Most cuts fall inside a record.
  EXPECT_GT(stops, static_cast<int>(cases.size()) / 4);
}

// Copies of headers into another file and reads of runs of values, from a
// unit that only reads: the bytes and values a unit that writes gives.
TEST_F(HarHeaderTableTest, CopiesAndRunsAsOnAUnitThatWrites) {
  constexpr std::int32_t out = 9623;
  const std::vector<kind> want = expected();
  const kind& b3r = want[5];
  ASSERT_EQ(b3r.name, "B3R");
  std::vector<std::string> copies;
  for (const std::int32_t unit : {reader, writer}) {
    reset_run_state();
    open_as(unit, path);
    // Runs of the values of a full real header, 1-based, and their values.
    const std::vector<std::pair<std::int64_t, std::int64_t>> runs = {{2, 3}, {10, 4}, {24, 1}};
    std::vector<float> values(8, -1.0f);
    EXPECT_EQ(read_header_methods::read_real_runs(unit, b3r.name, runs, values), 0);
    std::vector<float> closed;
    for (const auto& [first, n] : runs) {
      for (std::int64_t k = first; k < first + n; ++k) closed.push_back(static_cast<float>(value_of(b3r.serial, k, false)));
    }
    EXPECT_EQ(values, closed) << unit;

    const std::string copy = dir.file("copy" + std::to_string(unit) + ".har");
    har_test::open_har(out, copy, true);
    for (const char* name : {"ALB", "B3L", "LongHeaderName", "DUP"}) read_header_methods::transfer_header(name, unit, out);
    har_test::close_har(out);
    if (unit == reader) {
      // The runs and the copies work from the table: no header has objects.
      const har_files::header_table* t = har_files::table_of(reader);
      ASSERT_NE(t, nullptr);
      for (const char* name : {"B3R", "ALB", "B3L", "LongHeaderName", "DUP"}) {
        const std::int32_t k = t->find(name);
        ASSERT_GE(k, 0) << name;
        EXPECT_EQ(t->entries[static_cast<std::size_t>(k)].made, nullptr) << name;
      }
    }
    copies.push_back(test_support::file_bytes(copy));
    close_if_open(unit);
  }
  EXPECT_GT(copies[0].size(), 100u);
  EXPECT_EQ(copies[0], copies[1]);
  // The copy holds the headers, which read as written.
  reset_run_state();
  har_test::open_har_reading(out, dir.file("copy" + std::to_string(reader) + ".har"));
  EXPECT_EQ(names_on(out), (std::vector<std::string>{"ALB", "B3L", "LongHeaderName", "DUP"}));
  for (const kind& h : want) {
    if (h.name == "ALB" || h.name == "B3L" || h.name == "LongHeaderName" || h.name == "DUP") read_and_expect(out, h, "copied");
  }
  close_if_open(out);
}

// A byte of a header's first data record changed (its fixed fields, counts,
// string lengths, values, trailing length): the read of the header, the read
// of runs of its values and its copy into another file stop, or go on, on a
// unit that only reads exactly as on a unit that writes, with the same
// messages, values and bytes copied.
TEST_F(HarHeaderTableTest, DamagedDataRecordsAsOnAUnitThatWrites) {
  constexpr std::int32_t out = 9623;
  // A large header after the others, so that the unit that only reads takes
  // its bytes from a mapping of the file.
  const std::string big = dir.file("big.har");
  write_file(big, {{"BIGR", 3, 'r', {100, 90}, false, false, 30}});
  const std::string whole = test_support::file_bytes(path) + test_support::file_bytes(big);
  test_support::put_file(path, whole);
  const std::string damaged = dir.file("damaged_data.har");
  const std::string copy = dir.file("copy_of_damaged.har");
  // Where each header's first data record starts (its length field, 1-based),
  // from the table of a unit that only reads the whole file.
  har_test::open_har_reading(reader, path);
  target whole_read;
  register_values(reader, expected().front(), whole_read);
  read_header_methods::read_header_data(reader, expected().front().name);
  ASSERT_TRUE(fio::reads_mapped(reader));
  std::vector<std::pair<kind, std::int64_t>> records;
  for (const kind& h : expected()) {
    const har_files::header_table* t = har_files::table_of(reader);
    ASSERT_NE(t, nullptr);
    const std::int32_t k = t->find(h.name);
    ASSERT_GE(k, 0) << h.name;
    records.emplace_back(h, t->entries[static_cast<std::size_t>(k)].data_pos);
  }
  close_if_open(reader);
  // Payload offsets changed: the lead-in, the counts and first index of a
  // version-3 record (8 to 31), the first values or string lengths, the last
  // payload byte and the trailing length.
  const std::vector<std::int64_t> offsets = {0, 9, 12, 16, 20, 24, 28, 32, 33, 36, 40};
  int stops = 0, cases = 0;
  for (const auto& [h, at] : records) {
    ASSERT_GE(at, 1) << h.name;
    std::int32_t length = 0;
    std::memcpy(&length, whole.data() + at - 1, 4);
    ASSERT_GT(length, 0) << h.name;
    std::vector<std::int64_t> places;  // 0-based bytes of the file
    for (std::int64_t o : offsets) {
      if (o < length) places.push_back(at - 1 + 4 + o);
    }
    places.push_back(at - 1 + 4 + length - 1);
    places.push_back(at - 1 + 4 + length);
    for (const std::int64_t b : places) {
      std::string bytes = whole;
      bytes[static_cast<std::size_t>(b)] = static_cast<char>(bytes[static_cast<std::size_t>(b)] ^ 0x5a);
      test_support::put_file(damaged, bytes);
      struct outcome {
        test_support::run_result run;
        target values;
        std::vector<float> runs;
        int runs_status = 99;
        std::string copied;
      };
      std::vector<outcome> got(2);
      for (std::size_t u = 0; u < 2; ++u) {
        const std::int32_t unit = u == 0 ? writer : reader;
        outcome& o = got[u];
        reset_run_state();
        o.run = run_captured([&] {
          open_as(unit, damaged);
          register_values(unit, h, o.values);
          read_header_methods::read_header_data(unit, h.name);
        });
        if (!o.run.stopped) {
          const auto more = run_captured([&] {
            o.runs.assign(3, -1.0f);
            const std::vector<std::pair<std::int64_t, std::int64_t>> runs = {{1, 1}, {2, 2}};
            o.runs_status = read_header_methods::read_real_runs(unit, h.name, runs, o.runs);
            har_test::open_har(out, copy, true);
            read_header_methods::transfer_header(h.name, unit, out);
            har_test::close_har(out);
            o.copied = test_support::file_bytes(copy);
          });
          o.run.out += more.out;
          o.run.stopped = more.stopped;
        }
        close_if_open(out);
        close_if_open(unit);
      }
      const std::string what = h.name + " byte " + std::to_string(b);
      ASSERT_EQ(got[0].run.stopped, got[1].run.stopped) << what << "\n" << got[0].run.out << "\n" << got[1].run.out;
      ASSERT_EQ(timeless(got[0].run.out), timeless(got[1].run.out)) << what;
      EXPECT_EQ(got[0].values.r, got[1].values.r) << what;
      EXPECT_EQ(got[0].values.i, got[1].values.i) << what;
      ASSERT_EQ(got[0].values.s.size(), got[1].values.s.size()) << what;
      for (std::size_t k = 0; k < got[0].values.s.size(); ++k)
        EXPECT_EQ(got[0].values.s[k].to_string(), got[1].values.s[k].to_string()) << what << ' ' << k;
      EXPECT_EQ(got[0].runs_status, got[1].runs_status) << what;
      EXPECT_EQ(got[0].runs, got[1].runs) << what;
      EXPECT_EQ(got[0].copied, got[1].copied) << what;
      ++cases;
      stops += got[0].run.stopped ? 1 : 0;
    }
  }
  // Most of these bytes are checked: the changes mostly stop.
  EXPECT_GT(stops, cases / 3) << stops << " of " << cases;
}

// ---- a labelling built by hand: one set named twice with inconsistent status


// A version-1 "RE" header over REG twice ("k" then "u") of 2 elements, with
// the names of the "k" set and 4 values.
std::string twice_defined_header(std::string_view name) {
  har_records::set_element_record se;
  se.nsets = 1;
  se.rank_flag = true;
  se.labelled = true;
  se.coef_name = "COEF";
  se.set_names = {"REG", "REG"};
  se.statuses = "ku";
  se.element_positions.assign(2, 0);
  std::vector<std::int32_t> seven = {2, 2, 1, 1, 1, 1, 1};
  har_records::payload_out names;
  names.blanks(4).i4(1).i4(2).i4(2).text("north", 12).text("south", 12);
  har_records::payload_out dr, br, vr;
  dr.blanks(4).i4(3).i4(7);
  for (auto d : seven) dr.i4(d);
  br.blanks(4).i4(2);
  for (auto d : seven) br.i4(1).i4(d);
  vr.blanks(4).i4(1);
  for (int k = 0; k < 4; ++k) vr.f4(static_cast<float>(k + 1));
  return framed(har_records::name_payload(name)) +
         framed(har_records::descriptor_payload({"RE", "FULL", "", seven})) +
         framed(har_records::set_element_payload(se)) + framed(names.take()) + framed(dr.take()) + framed(br.take()) +
         framed(vr.take());
}

// The open prints the warning of the set defined twice as a unit that writes
// does; nothing asked afterwards prints it again.
TEST_F(HarHeaderTableTest, WarningOfTheOpenPrintedOnce) {
  const std::string file = dir.file("twice.har");
  test_support::put_file(file, twice_defined_header("TWIC") + test_support::file_bytes(path));
  const std::string warning = "' on File was defined multiple times but elements status is inconsistent";
  std::vector<test_support::run_result> opens, later;
  for (const std::int32_t unit : {writer, reader}) {
    reset_run_state();
    opens.push_back(run_captured([&] {
      open_as(unit, file);
    }));
    later.push_back(run_captured([&] {
      har_test::index_snapshot(unit);
      meta_of(unit, "TWIC");
      std::vector<float> v(4, 0.0f);
      data_args a;
      a.rdat = view1d<float>(v.data(), 4);
      a.data_dim = std::vector<std::int32_t>{2, 2};
      create_header_methods::register_header_data_obj(unit, "TWIC", std::nullopt, a);
      read_header_methods::read_header_data(unit, "TWIC");
      EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4}));
      for (const kind& h : expected()) read_and_expect(unit, h, "after the labelled header");
    }));
    close_if_open(unit);
  }
  EXPECT_FALSE(opens[1].stopped);
  EXPECT_NE(opens[1].out.find(warning), std::string::npos) << opens[1].out;
  EXPECT_EQ(timeless(opens[0].out), timeless(opens[1].out));
  EXPECT_EQ(later[1].out.find(warning), std::string::npos) << later[1].out;
  EXPECT_EQ(timeless(later[0].out), timeless(later[1].out));
}

// ---- The values of version-3 sub-headers other than "DATA" ----
// The framed records of a file as the test reads them apart from the reader:
// a 4-byte length, the payload, the length again.
struct framed_record {
  std::size_t at = 0;  // offset of the payload in the file's bytes
  std::int32_t length = 0;
};

std::int32_t le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
  return static_cast<std::int32_t>(v);
}
void put_le32(std::string& b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<char>((u >> (8 * k)) & 0xff);
}
void put_le64(std::string& b, std::size_t at, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (std::size_t k = 0; k < 8; ++k) b[at + k] = static_cast<char>((u >> (8 * k)) & 0xff);
}

std::vector<framed_record> records_of(const std::string& b) {
  std::vector<framed_record> out;
  for (std::size_t q = 0; q + 8 <= b.size();) {
    const std::int32_t n = le32(b, q);
    out.push_back({q + 4, n});
    q += static_cast<std::size_t>(n) + 8;
  }
  return out;
}

// A sub-header of a version-3 header as laid out in the file: its key, file
// type, and the payload offsets of its meta record and its block's first record.
struct sub_on_file {
  std::string key;
  char type = ' ';
  std::size_t meta = 0, block = 0;
  std::int32_t ndim = 0;
};

// The sub-headers other than "DATA" of the file's version-3 headers: a key
// record is a payload of 8 bytes, four blanks and the key, followed by the
// meta record (type at 8, the count of sizes at 24, the sizes from 28), the
// friends record and, for a type with values, the block.
std::vector<sub_on_file> other_subheaders(const std::string& b) {
  const std::vector<framed_record> recs = records_of(b);
  std::vector<sub_on_file> out;
  for (std::size_t r = 0; r + 3 < recs.size(); ++r) {
    if (recs[r].length != 8 || b.compare(recs[r].at, 4, "    ") != 0) continue;
    const std::string key = b.substr(recs[r].at + 4, 4);
    if (key == "DATA" || key == "END ") continue;
    sub_on_file s;
    s.key = key;
    s.meta = recs[r + 1].at;
    s.type = b[s.meta + 8];
    s.ndim = le32(b, s.meta + 24);
    s.block = recs[r + 3].at;
    out.push_back(s);
  }
  return out;
}

// Each check that the open makes on the values of a version-3 sub-header
// other than "DATA" (its string length, the count of its elements against
// the file, each string's stored length, the fill of its record, its count
// of strings and of records to come), met by a file damaged there: both
// units stop at the open, with the same messages. A check lost from the
// reading shared by both units is caught by the stop that does not come.
TEST_F(HarHeaderTableTest, DamagedValuesOfOtherSubHeadersStopBothUnits) {
  const std::string whole = test_support::file_bytes(path);
  const std::vector<sub_on_file> subs = other_subheaders(whole);
  std::set<char> types;
  std::set<std::string> keys;
  std::string listed;
  for (const sub_on_file& s : subs) {
    types.insert(s.type);
    keys.insert(s.key);
    listed += s.key + ":" + s.type + " ";
  }
  // Names and labels are there, as strings.
  ASSERT_TRUE(types.count('c')) << listed;
  ASSERT_TRUE(keys.count("HNAM"));
  struct damage {
    std::string what;
    std::string routine;  // the routine whose check stops the open
    std::string error;    // and the error it gives
    bool strings_only;
    std::function<void(std::string&, const sub_on_file&)> apply;
  };
  const std::vector<damage> damages = {
      {"string length -1", "replicate_header_from_file", "Bad size in record", true, [](std::string& b, const sub_on_file& s) { put_le32(b, s.meta + 28, -1); }},
      {"more elements than the file holds", "store_data_from_file", "Bad size in record", false,
       [](std::string& b, const sub_on_file& s) {
         put_le32(b, s.meta + 28 + 4 * static_cast<std::size_t>(s.ndim - 1), 100000);
       }},
      {"a string longer than its length", "read_header_c_s_full", "Bad size in record", true,
       [](std::string& b, const sub_on_file& s) { put_le32(b, s.block + 32, le32(b, s.meta + 28) + 1); }},
      {"a string's length short of its record", "read_header_c_s_full", "Record length mismatch", true,
       [](std::string& b, const sub_on_file& s) { put_le32(b, s.block + 32, le32(b, s.block + 32) - 1); }},
      {"one record more to come", "skip_data_block_v3", "Record length mismatch", false, [](std::string& b, const sub_on_file& s) { put_le64(b, s.block + 8, 2); }},
      {"one value more in the record", "read_header_c_s_full", "Record length mismatch", false,
       [](std::string& b, const sub_on_file& s) {
         std::int64_t n = 0;
         for (int k = 7; k >= 0; --k) n = (n << 8) | static_cast<unsigned char>(b[s.block + 16 + static_cast<std::size_t>(k)]);
         put_le64(b, s.block + 16, n + 1);
       }},
  };
  const std::string damaged = dir.file("values.har");
  int cases = 0;
  for (const sub_on_file& s : subs) {
    if (s.type == 'v' || s.ndim < 1) continue;
    for (const damage& d : damages) {
      if (d.strings_only && s.type != 'c') continue;
      // A string cut short by one leaves its record unfilled when it is the
      // record's only string (with another after it, that one's length is
      // read from the wrong place).
      if (d.what == "a string's length short of its record" &&
          (le32(whole, s.block + 32) < 1 || le32(whole, s.block + 16) != 1 || le32(whole, s.block + 20) != 0))
        continue;
      std::string b = whole;
      d.apply(b, s);
      test_support::put_file(damaged, b);
      std::vector<test_support::run_result> runs;
      for (const std::int32_t unit : {writer, reader}) {
        reset_run_state();
        runs.push_back(run_captured([&] { open_as(unit, damaged); }));
        close_if_open(unit);
      }
      const std::string what = s.key + " (" + s.type + ") at " + std::to_string(s.meta) + ": " + d.what;
      EXPECT_TRUE(runs[0].stopped) << what << "\n" << runs[0].out;
      EXPECT_TRUE(runs[1].stopped) << what << "\n" << runs[1].out;
      EXPECT_EQ(timeless(runs[0].out), timeless(runs[1].out)) << what;
      if (s.type == 'c') {
        for (const auto& run : runs)
        {
          EXPECT_NE(run.out.find("routine " + d.routine + " "), std::string::npos) << what << "\n" << run.out;
          EXPECT_NE(run.out.find("(E-" + d.error + ")"), std::string::npos) << what << "\n" << run.out;
        }
      }
      ++cases;
    }
  }
  EXPECT_GT(cases, 20);
}

// The name of a header given by its "HNAM" sub-header is taken from that
// sub-header's string on both units: a file whose name string is changed
// lists and reads the header under the changed name only.
TEST_F(HarHeaderTableTest, HeaderNamedByItsNameSubHeader) {
  std::string b = test_support::file_bytes(path);
  const std::string from = "LongHeaderName", to = "MongHeaderName";
  std::size_t changed = 0;
  for (const sub_on_file& s : other_subheaders(b)) {
    if (s.key != "HNAM" || s.type != 'c') continue;
    const auto length = static_cast<std::size_t>(le32(b, s.block + 32));
    if (b.compare(s.block + 36, length, from) != 0) continue;
    b.replace(s.block + 36, from.size(), to);
    ++changed;
  }
  ASSERT_EQ(changed, 1u);
  const std::string file = dir.file("renamed.har");
  test_support::put_file(file, b);
  std::vector<std::vector<std::string>> lists;
  for (const std::int32_t unit : {writer, reader}) {
    reset_run_state();
    open_as(unit, file);
    const std::vector<std::string> names = names_on(unit);
    std::vector<std::string> trimmed;
    for (const std::string& n : names) trimmed.emplace_back(fixed_text::trim_right(n));
    EXPECT_NE(std::find(trimmed.begin(), trimmed.end(), to), trimmed.end()) << unit;
    EXPECT_EQ(std::find(trimmed.begin(), trimmed.end(), from), trimmed.end()) << unit;
    kind h = first_kinds[10];
    ASSERT_EQ(h.name, from);
    h.name = to;
    read_and_expect(unit, h, "renamed");
    lists.push_back(trimmed);
    close_if_open(unit);
  }
  EXPECT_EQ(lists[0], lists[1]);
}

}  // namespace

namespace {

// The table's look-up against a scan of the names entered, compared here
// letter by letter in lower case after the trailing blanks are cut: names
// of every length from none to nine that share their first four bytes, differ
// only in case, past the fourth byte or in their length, hold bytes above 127
// or zero bytes; each entered, asked for in both cases and with trailing
// blanks, and entered again in the other case (replaced in its place).
TEST(HarHeaderTableFind, AsAScanOfTheNamesEntered) {
  const auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  const auto lower = [](std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return s;
  };
  const auto upper = [](std::string s) {
    for (char& c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    }
    return s;
  };
  std::vector<std::string> names{"",      "A",     "ab",     "AbC",     "abcd",      "ABCDE",    "abcdf",
                                 "abcdef", "AbCdEfG", "abcd e", "xyzw",    "XYZw1",     "xyzw12",   "q",
                                 std::string("ab\0", 3), std::string("ab\0\0", 4), std::string("\xc8\x80\x81", 3),
                                 std::string("\xc8\x80\x82", 3), "WXYZabcdq", "wxyzABCD"};
  har_files::header_table t;
  std::vector<std::string> entered;  // by entry: the name in lower case
  const auto scan = [&](const std::string& asked) -> std::int32_t {
    const std::string want = lower(trimmed(asked));
    for (std::size_t k = 0; k < entered.size(); ++k) {
      if (entered[k] == want) return static_cast<std::int32_t>(k);
    }
    return -1;
  };
  const std::size_t special = names.size();
  for (int k = 0; k < 300; ++k) names.push_back("N" + std::to_string(k));  // the slots grow several times
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    SCOPED_TRACE(n);
    EXPECT_EQ(t.find(n), -1);
    har_files::header_table::entry e;
    e.pos = static_cast<std::int64_t>(entered.size()) + 1;
    const std::size_t k = t.add(e, n + "  ");
    EXPECT_EQ(k, entered.size());
    entered.push_back(lower(n));
    // Every name of the first kinds, and the numbered ones near the last entered.
    for (std::size_t j = 0; j < names.size(); ++j) {
      if (j >= special && (j + 3 < i || j > i + 3)) continue;
      const std::string& m = names[j];
      for (const std::string& asked : {m, upper(m), lower(m) + "   "}) {
        ASSERT_EQ(t.find(asked), scan(asked)) << "asked for " << asked;
      }
    }
  }
  // Entered again in the other case: the same entry, now of the new place.
  for (std::size_t k = 0; k < names.size(); ++k) {
    har_files::header_table::entry e;
    e.pos = 5000 + static_cast<std::int64_t>(k);
    EXPECT_EQ(t.add(e, upper(names[k])), k) << names[k];
  }
  ASSERT_EQ(t.entries.size(), names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::int32_t found = t.find(lower(names[k]));
    ASSERT_EQ(found, static_cast<std::int32_t>(k)) << names[k];
    EXPECT_EQ(t.entries[k].pos, 5000 + static_cast<std::int64_t>(k));
    EXPECT_EQ(t.name(t.entries[k]), upper(names[k]));
  }
  EXPECT_EQ(t.find("abcdeg"), -1);
  EXPECT_EQ(t.find(std::string("ab\0\0\0", 5)), -1);
}

}  // namespace
