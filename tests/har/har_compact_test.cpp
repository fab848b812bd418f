// Headers registered for writing and held as records: the file written
// from a record against the file written from the header's objects, and the
// objects made from a record (before or after its write) against those that
// the registration calls make and the write changes.
#include "har/har_compact.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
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

// Shared by every helper below, so only one file can be open at a time; each run starts with
// reset_run_state and ends with the unit closed before its bytes are read.
constexpr std::int32_t unit = 9311;

// One header to register: its array, names and labelling, and the version
// the write asks for.
struct header_case {
  // Used for the trace of a failing row only; it never reaches the registration calls.
  std::string label;
  std::string name;
  char type = 'r';                  // r, d, i, c (characters), s (string objects)
  // The first sets.size() entries belong to the labelled sets, so there must be at least as many
  // sizes as sets: fill and register_case index them without a check.
  std::vector<std::int32_t> dims;   // the array's sizes (for c: the number of strings)
  // Every fifth value stays nonzero, starting with the first. For strings the others are blank (c)
  // or empty (s).
  bool sparse = false;              // most values zero
  std::string long_name;            // none when empty
  std::string sym_name;             // none when empty
  std::vector<std::string> sets;    // labelled arguments (status k), none when empty
  std::int32_t element_width = 12;  // characters of one element name given
  // Two stems also steer the values in fill: "big" shifts the integers up by 16777217 and "none"
  // empties every string object.
  std::string element_stem = "e";   // element names: stem and number
  // With no value the write is called without a version, which the labels below call "own".
  std::optional<std::int32_t> version;
};

// The caller's arrays of a case, alive until the file is closed.
struct case_data {
  // The registration gets views into these vectors, not copies, so they may not grow or go away
  // between the registration and the last use of the header.
  std::vector<float> r;
  std::vector<double> d;
  std::vector<std::int32_t> i;
  std::vector<char> c;
  std::vector<m_str::str> s;
  // Element names of all the sets back to back, each padded to element_width, with no separators.
  std::string joined;
  // One-based position in joined, counted in names, of each set's first element.
  std::vector<std::int32_t> first;
};

// Every string of a type c case has this width, so n strings take n * 10 characters in
// case_data::c.
constexpr std::int32_t string_len = 10;

// Product of the sizes, taken in 64 bits; with no sizes at all it is 1.
std::int64_t count_of(const header_case& h) {
  std::int64_t n = 1;
  for (std::int32_t d : h.dims) n *= d;
  return n;
}

// Values depend only on the case, so separate runs of it hold identical data. Everything is
// appended, so data must come in empty. Only the vector of the case's type is filled, and the
// label vectors only when there are sets.
void fill(const header_case& h, case_data& data) {
  const std::int64_t n = count_of(h);
  for (std::int64_t k = 0; k < n; ++k) {
    // For 20 values this leaves k = 0, 5, 10 and 15 nonzero. The first value is never zero, so a
    // sparse case always has something to store.
    const bool zero = h.sparse && k % 5 != 0;
    switch (h.type) {
      // Multiples of a quarter are exact in a 4-byte real, so no rounding enters here.
      case 'r': data.r.push_back(zero ? 0.0f : 0.25f * static_cast<float>(k + 1)); break;
      // Starts at 1/3, which has no exact binary form, so a trip through 4-byte reals would alter
      // it.
      case 'd': data.d.push_back(zero ? 0.0 : 1.0 / static_cast<double>(k + 3)); break;
      // Integers beyond what 4-byte reals hold exactly where the element name stem says so.
      case 'i': data.i.push_back(zero ? 0 : static_cast<std::int32_t>(7 * k - 11) + (h.element_stem == "big" ? 16777217 : 0)); break;
      case 's': {
        const bool empty = zero || h.element_stem == "none";
        // Squares make the text lengths uneven: k = 3 gives "string 9" and k = 4 gives "string
        // 16". A sparse case of 7 keeps just "string 0" and "string 25".
        data.s.emplace_back(empty ? std::string() : "string " + std::to_string(k * k));
        break;
      }
      default: {
        // A zero entry becomes ten blanks rather than being left out, so string k always starts at
        // offset 10 * k.
        const std::string s = fixed_text::pad(zero ? "" : "s" + std::to_string(k), string_len);
        data.c.insert(data.c.end(), s.begin(), s.end());
      }
    }
  }
  // Runs on across the sets instead of restarting: sizes 3 and 4 give first = {1, 4}, and the
  // counter ends at 8.
  std::int32_t at = 1;
  for (std::size_t a = 0; a < h.sets.size(); ++a) {
    data.first.push_back(at);
    const std::int32_t size = h.dims[a];
    for (std::int32_t e = 1; e <= size; ++e) {
      // The numbers restart with each set, so two sets of sizes 3 and 4 give e1 e2 e3 e1 e2 e3 e4.
      // Sets are told apart by first and their sizes, not by the names.
      data.joined += fixed_text::pad(h.element_stem + std::to_string(e), static_cast<std::size_t>(h.element_width));
    }
    at += size;
  }
}

// The registration calls of a header, in the usual sequence.
void register_case(const header_case& h, case_data& data) {
  // The type picks the one view that is set; the others keep their defaults. The data is
  // registered first because the names and labels that follow are tied to it.
  data_args a;
  switch (h.type) {
    case 'r': a.rdat = view1d<float>(data.r.data(), static_cast<std::int64_t>(data.r.size())); break;
    case 'd': a.ddat = view1d<double>(data.d.data(), static_cast<std::int64_t>(data.d.size())); break;
    case 'i': a.idat = view1d<std::int32_t>(data.i.data(), static_cast<std::int64_t>(data.i.size())); break;
    case 's': a.strdat = view1d<m_str::str>(data.s.data(), static_cast<std::int64_t>(data.s.size())); break;
    default:
      // The view counts characters while data_dim counts strings: seven strings mean a view of 70,
      // a size of 7 and a c_len of 10.
      a.cdat = view1d<char>(data.c.data(), static_cast<std::int64_t>(data.c.size()));
      a.c_len = string_len;
  }
  a.data_dim = h.dims;
  // No role is given here, and the calls below address the array by the key "DATA".
  create_header_methods::set_header_data_obj(unit, h.name, h.type, std::nullopt, a);
  const m_str::str data_key("DATA");
  // Filled in by each naming or labelling call and used at once to tie that entry to the data as a
  // friend. It is reused, so each add_header_friend has to follow its own call directly.
  m_str::str key;
  if (!h.long_name.empty()) {
    create_header_methods::set_header_lname_via_hname(unit, h.name, h.long_name, key);
    create_header_methods::add_header_friend(unit, h.name, data_key, key);
  }
  if (!h.sym_name.empty()) {
    create_header_methods::set_header_sname_via_hname(unit, h.name, h.sym_name, key);
    create_header_methods::add_header_friend(unit, h.name, data_key, key);
  }
  if (!h.sets.empty()) {
    // Views into the strings of h, which stays alive for the whole call.
    std::vector<std::string_view> names(h.sets.begin(), h.sets.end());
    // Only the leading sizes are labelled: dims {3, 4} with the single set REG passes {3}, and the
    // second size stays without labels.
    std::vector<std::int32_t> sizes(h.dims.begin(), h.dims.begin() + static_cast<std::ptrdiff_t>(h.sets.size()));
    // Names, statuses, first positions, sizes and the closing zeros run in parallel, one entry for
    // each set.
    create_header_methods::set_header_setel_info_via_hname(unit, h.name, names, std::string(h.sets.size(), 'k'),
                                                           data.joined, h.element_width, data.first, sizes,
                                                           std::vector<std::int32_t>(h.sets.size(), 0), key);
    create_header_methods::add_header_friend(unit, h.name, data_key, key);
  }
}

// Everything the objects of the unit's headers say, in the order of the
// unit's entry and of each header's dictionary.
std::string objects_dump() {
  // Turned into one text so that two runs compare with a single EXPECT_EQ and a failure shows the
  // differing field. Addresses are left out, since they can differ between runs that are otherwise
  // equal.
  std::ostringstream o;
  kr_list_str::list_str names;
  har_files::get_headers_on_file(unit, names);
  // These lists count from 1, hence the inclusive upper bound.
  for (std::int32_t i = 1; i <= kr_list_str::list_str_size(names); ++i) {
    const std::string name = kr_list_str::list_str_get(names, i).to_string();
    header_index_types::header_index* h = nullptr;
    // The handle obtained here is given back by header_index_release at the end of each pass.
    har_files::get_header_index(unit, name, h, 0);
    o << "header " << name << " as " << h->header_name.view() << " v" << h->headerversion << " nsub " << h->nsubhead
      << " pos " << h->pos << " maxrec " << h->max_rec_len << " end " << h->end_pos << " sestructs";
    for (std::int32_t s = 1; s <= kr_list_str::list_str_size(h->sestructs); ++s) {
      o << ' ' << kr_list_str::list_str_get(h->sestructs, s).view();
    }
    o << "\n";
    std::vector<m_dict_str_header_info::str_header_info_key_val> items;
    m_dict_str_header_info::dict_str_header_info_items(h->hinfo_dict, items);
    for (const auto& item : items) {
      const header_info_types::header_info* s = item.val;
      const auto& c = s->in_data;
      o << "  " << item.key.view() << " type " << s->data_type << " transfer " << s->transfer_type << " role '"
        << s->role.view() << "' sparse " << s->issparse << " pos " << s->pos << " data " << s->data_pos << " clen "
        << s->onfile_clen << " storage '" << s->onfile_storage.view() << "' dtype '" << s->onfile_dtype.view()
        << "' dims";
      // Absent sizes print "none", which keeps them apart from a list that is present but empty.
      if (s->onfile_dim) {
        for (std::int32_t d : *s->onfile_dim) o << ' ' << d;
      } else {
        o << " none";
      }
      o << " friends";
      for (std::int32_t f = 1; f <= kr_list_str::list_str_size(s->friends_list); ++f) {
        o << ' ' << kr_list_str::list_str_get(s->friends_list, f).view();
      }
      // From here on the line shows the in-memory side of the entry, where the part before it
      // shows the on-file side.
      o << " | mem " << c.thisdata << " release " << c.should_release << " c_len " << c.c_len << " nz " << c.nnon_zero
        << " sparsity " << c.sparsity << " sizes";
      if (c.data_dim) {
        for (std::int32_t d : *c.data_dim) o << ' ' << d;
      }
      o << " walk";
      // An entry without an index prints the bare word "walk", so having one or not is itself part
      // of the comparison.
      if (c.index != nullptr) {
        o << " nd " << c.index->ndim << " at " << c.index->position() << " end " << c.index->finished();
        for (std::int32_t l = 0; l < c.index->ndim; ++l) o << ' ' << c.index->inds[static_cast<std::size_t>(l)].dim_size;
      }
      if (c.thisdata == 's') {
        o << " strings";
        // The quotes make empty strings and trailing blanks visible.
        for (std::int64_t k = 1; k <= c.str_dat.size; ++k) o << " '" << c.str_dat(k).view() << "'";
      }
      // One value is enough to show which array is attached, as the values themselves are compared
      // through the file's bytes. The size check keeps an empty view from being read.
      if (c.thisdata == 'r') o << " first " << (c.r_dat.size > 0 ? c.r_dat(1) : 0.0f);
      o << "\n";
    }
    // Released before the header whose dictionary the items came from.
    m_dict_str_header_info::dict_str_header_info_items_release(items);
    header_index_types::header_index_release(h);
  }
  return o.str();
}

// Makes the objects of the header (an access that needs them).
void touch(const std::string& name) { har_files::file_has_header(unit, name, std::string_view("DATA")); }

// How a file of the cases is written.
enum class way {
  objects,          // each header's objects made before its registration: today's object path
  records,          // held as records through the write
  objects_between,  // held as records, their objects made just before the write
};

struct outcome {
  // Read after the unit is closed.
  std::string bytes;
  // Stays empty when write_file is told not to dump.
  std::string before;  // the objects after the last registration, before its write
  std::string after;   // the objects after every write
  // Starts true and can only fall, so one header that was no record marks the whole run. The
  // objects way never changes it.
  bool held = true;    // every header was a record when written (records, objects_between)
};

// The registry behind the unit is global state, so it is reset on both sides of each test to keep
// headers from leaking into the next one.
class HarCompactTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }

  // One complete run: open, then fill, register and write each header in turn, dump, close and
  // read back. The three ways differ only in what happens around register_case, so any difference
  // in the outcome comes from the path taken. dump_before is false for the records way because the
  // dump asks for the headers' objects, which that way must not do before the write.
  outcome write_file(const std::vector<header_case>& cases, way w, bool dump_before) {
    reset_run_state();
    // Each call uses the same path, which is why the outcome carries the bytes and not the file
    // name.
    const std::string path = dir.file("c.har");
    har_test::open_har(unit, path, true);
    // Sized once, so that no element moves while views into it are registered.
    std::vector<case_data> data(cases.size());
    outcome out;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const header_case& h = cases[k];
      fill(h, data[k]);
      if (w == way::objects) {
        // Asking for the index before the registration is what puts the header on the object path.
        // The handle itself is not needed and is given back at once.
        header_index_types::header_index* made = nullptr;
        har_files::get_header_index(unit, h.name, made, 1);
        header_index_types::header_index_release(made);
      }
      register_case(h, data[k]);
      // Has to come before touch, after which the header is held as objects.
      if (w != way::objects && har_compact::record_of(unit, h.name) == nullptr) out.held = false;
      if (w == way::objects_between) touch(h.name);
      // Only at the last header, so the dump shows the earlier headers as their writes left them
      // and the last one as registered.
      if (dump_before && k + 1 == cases.size()) out.before = objects_dump();
      har_data_write::write_header_to_file(unit, h.name, h.version);
    }
    // Taken while the unit is still open, as it reads the unit's list of headers.
    out.after = objects_dump();
    har_test::close_har(unit);
    out.bytes = test_support::file_bytes(path);
    return out;
  }

  test_support::temp_dir dir;
};

// Rows follow the field order of header_case. Names must stay unique, because one of the tests
// puts several rows into the same file, and a name registered twice in a file ends in a stop.
std::vector<header_case> cases_table() {
  std::vector<header_case> t;
  auto add = [&](header_case h) { t.push_back(std::move(h)); };
  add({"reals 2D v1", "R1", 'r', {4, 5}, false, "Reals of two sizes", "", {}, 12, "e", 1});
  add({"reals 2D v3", "R3", 'r', {4, 5}, false, "Reals of two sizes", "", {}, 12, "e", 3});
  add({"reals own version", "RO", 'r', {3, 2}, false, "", "", {}, 12, "e", std::nullopt});
  // 6 of the 30 values are nonzero.
  add({"reals sparse v1", "RS1", 'r', {6, 5}, true, "Sparse reals", "", {}, 12, "e", 1});
  add({"reals sparse v3", "RS3", 'r', {6, 5}, true, "Sparse reals", "", {}, 12, "e", 3});
  add({"reals 3D v1", "R3D", 'r', {2, 3, 4}, false, "Three sizes", "", {}, 12, "e", 1});
  add({"reals 3D sparse v1", "R3S", 'r', {2, 3, 4}, true, "Three sizes", "", {}, 12, "e", 1});
  add({"integers 2D sparse v1", "I2S", 'i', {4, 5}, true, "", "", {}, 12, "e", 1});
  add({"strings v1 some empty", "C1S", 'c', {9}, true, "", "", {}, 12, "e", 1});
  // Over three records of strings (2999 of 10 characters a record), most of
  // them blank, few enough for the batch to take the header back: the count
  // of those not blank is taken record by record as they are written.
  add({"strings v1 over records some empty", "C1R", 'c', {6500}, true, "", "", {}, 12, "e", 1});
  // Eight sizes, five of them 2, make 32 values. The same sizes written as version 1 are one of
  // the stopping sequences further down.
  add({"reals 8D own", "R8D", 'r', {2, 1, 2, 1, 2, 1, 2, 2}, false, "", "", {}, 12, "e", std::nullopt});
  add({"doubles v1", "D1", 'd', {3, 4}, false, "Doubles", "", {}, 12, "e", 1});
  add({"doubles own", "DO", 'd', {3, 4}, true, "Doubles", "DSYM", {}, 12, "e", std::nullopt});
  add({"integers v1", "I1", 'i', {5, 3}, false, "Integers", "", {}, 12, "e", 1});
  add({"integers v3 sparse", "I3", 'i', {5, 3}, true, "Integers", "ISYM", {}, 12, "e", 3});
  // Small whole numbers from -11 to 66, all exact in 4-byte reals. The next row has the same shape
  // with values that are not.
  add({"integers 3D downgraded", "I3D", 'i', {2, 2, 3}, false, "", "", {}, 12, "e", 3});
  // The values are 7 * k - 11 + 16777217. At k = 3 that is 16777227, an odd number above 2^24,
  // which a 4-byte real cannot hold.
  add({"integers 3D not downgraded", "I3B", 'i', {2, 2, 3}, false, "", "", {}, 12, "big", 3});
  add({"integers 3D named, own version", "I3N", 'i', {2, 2, 3}, false, "Named", "", {}, 12, "e", std::nullopt});
  add({"string objects v1", "T1", 's', {6}, false, "Objects", "", {}, 12, "e", 1});
  add({"string objects v3 some empty", "T3", 's', {7}, true, "Objects", "TSYM", {}, 12, "e", 3});
  add({"string objects 2D own", "T2D", 's', {2, 3}, false, "", "", {}, 12, "e", std::nullopt});
  // Not marked sparse: the stem "none" is what empties all four strings, including the first,
  // which sparse would keep.
  add({"string objects all empty v1", "TE", 's', {4}, false, "", "", {}, 12, "none", 1});
  add({"string objects all empty v3", "TF", 's', {4}, false, "", "", {}, 12, "none", 3});
  add({"strings v1", "C1", 'c', {7}, false, "Strings", "", {}, 12, "e", 1});
  add({"strings v3 some empty", "C3", 'c', {9}, true, "Strings", "CSYM", {}, 12, "e", 3});
  add({"strings 2D own", "C2D", 'c', {3, 2}, false, "", "", {}, 12, "e", std::nullopt});
  add({"symbol name only v1", "S1", 'r', {2, 2}, false, "", "COEF", {}, 12, "e", 1});
  // 75 letters and two blanks, so the text is too long even without its trailing blanks.
  add({"long name beyond 70", "LN", 'r', {2, 2}, false, std::string(75, 'L') + "  ", "", {}, 12, "e", std::nullopt});
  add({"symbol beyond 12", "SN", 'r', {2, 2}, false, "x", "SYMBOLNAMEOF14", {}, 12, "e", std::nullopt});
  add({"labelled v1", "L1", 'r', {3, 4}, false, "Labelled", "CL1", {"REG", "COM"}, 12, "e", 1});
  add({"labelled v3", "L3", 'r', {3, 4}, false, "Labelled", "CL3", {"REG", "COM"}, 12, "e", 3});
  add({"labelled own", "LO", 'r', {3, 4}, true, "Labelled", "CLO", {"REG", "COM"}, 12, "e", std::nullopt});
  // Seven names of 6 characters make 42 in all, with the sets starting at names 1, 3 and 6.
  add({"labelled 3 sets narrow", "L3S", 'r', {2, 3, 2}, false, "", "", {"A", "B", "C"}, 6, "e", std::nullopt});
  // "elementname1" fills 12 of its 20 characters, so names are laid out wider here than in the
  // other rows.
  add({"labelled wide names", "LW", 'r', {2, 2}, false, "Wide", "", {"WIDE", "WIDER"}, 20, "elementname", 3});
  add({"labelled long set v1", "LLS", 'r', {2, 2}, false, "", "", {"SETNAMEOF14CH", "B"}, 12, "e", 1});
  add({"labelled long set own", "LLO", 'r', {2, 2}, false, "", "", {"SETNAMEOF14CH", "B"}, 12, "e", std::nullopt});
  add({"labelled integers v3", "LI", 'i', {2, 3}, false, "Int labels", "", {"R", "C"}, 12, "e", 3});
  // The second size has no set, so labelled and unlabelled arguments meet in one header.
  add({"labelled one of two", "L12", 'r', {3, 4}, false, "", "", {"REG"}, 12, "e", 3});
  return t;
}

// The object path is the reference. Each case gets a file of its own, so a difference can be
// traced to one header by its label.
TEST_F(HarCompactTest, RecordsWriteTheBytesAndLeaveTheObjectsOfTheObjectPath) {
  for (const header_case& h : cases_table()) {
    SCOPED_TRACE(h.label);
    const std::vector<header_case> one{h};
    const outcome objects = write_file(one, way::objects, true);
    // Without a dump before the write, records.before is empty; that is why only the other two are
    // compared on it.
    const outcome records = write_file(one, way::records, false);
    const outcome between = write_file(one, way::objects_between, true);
    // Without this check the test would also pass if no header were ever held as a record, since
    // both sides would then run the same path.
    EXPECT_TRUE(records.held);
    EXPECT_TRUE(between.held);
    // Guards against two empty files counting as equal.
    EXPECT_FALSE(objects.bytes.empty());
    EXPECT_EQ(records.bytes, objects.bytes);
    EXPECT_EQ(between.bytes, objects.bytes);
    EXPECT_EQ(between.before, objects.before);
    EXPECT_EQ(records.after, objects.after);
    EXPECT_EQ(between.after, objects.after);
  }
}

// Covers what single-header files cannot: positions that depend on the headers written before, and
// the order of the unit's entry when records and objects are made at different times.
TEST_F(HarCompactTest, SeveralHeadersOfOneFileKeepTheirOrder) {
  const std::vector<header_case> all = cases_table();
  std::vector<header_case> file;
  // Every third of the 38 rows gives 13 headers, among them all five types. Adding or moving rows
  // changes which ones are picked.
  for (std::size_t k = 0; k < all.size(); k += 3) file.push_back(all[k]);
  const outcome objects = write_file(file, way::objects, true);
  const outcome records = write_file(file, way::records, false);
  const outcome between = write_file(file, way::objects_between, true);
  EXPECT_TRUE(records.held);
  EXPECT_EQ(records.bytes, objects.bytes);
  EXPECT_EQ(between.bytes, objects.bytes);
  EXPECT_EQ(between.before, objects.before);
  EXPECT_EQ(records.after, objects.after);
  EXPECT_EQ(between.after, objects.after);
}

// Sequences that leave the records' path mid-way, run once as they are and
// once with each header's objects made before its registration (the
// objects' path throughout): the same file, objects, messages and stops.
struct sequence_case {
  std::string label;
  bool stops;  // the sequence ends in a stop
  bool held;   // its first header is a record after its registration
  // Gets the registration function as an argument, so the same steps run on either path. Headers
  // registered through it follow the path under test; calls made directly to create_header_methods
  // do not.
  std::function<void(const std::function<void(const header_case&)>&)> run;
};

class HarCompactFallbackTest : public HarCompactTest {
 protected:
  // Arrays of headers registered by a sequence itself, alive until its end.
  std::vector<std::vector<float>> arrays;
  // The returned reference stays valid while later arrays are added, because run_sequence reserves
  // room for eight; a ninth would move the outer vector's elements.
  std::vector<float>& array_of(std::size_t n, float value) { return arrays.emplace_back(n, value); }

  // Both paths must agree on everything here except held, which tells them apart.
  struct result {
    test_support::run_result run;
    bool held = false;
    std::string bytes;
    std::string objects;
    std::vector<std::string> names;
  };

  // Runs the steps once, with force choosing the object path for each header registered through
  // reg. Stops are captured, so a sequence that ends early still returns a result to compare.
  result run_sequence(const sequence_case& c, bool force) {
    reset_run_state();
    const std::string path = dir.file("f.har");
    har_test::open_har(unit, path, true);
    // Held by pointer because the number of headers is not known ahead: the vector may grow while
    // views into earlier case_data are still registered.
    std::vector<std::unique_ptr<case_data>> data;
    result out;
    auto reg = [&](const header_case& h) {
      data.push_back(std::make_unique<case_data>());
      fill(h, *data.back());
      if (force) {
        header_index_types::header_index* made = nullptr;
        har_files::get_header_index(unit, h.name, made, 1);
        header_index_types::header_index_release(made);
      }
      register_case(h, *data.back());
      // Looks at the first header only, and right after its registration, before later steps can
      // turn it into objects.
      if (data.size() == 1) out.held = har_compact::record_of(unit, h.name) != nullptr;
    };
    // Arrays of the previous run can go now, as reset_run_state above has already dropped the
    // headers that viewed them.
    arrays.clear();
    arrays.reserve(8);
    out.run = test_support::run_captured([&] { c.run(reg); });
    // A sequence may have freed the index or stopped half-way, and then there is nothing to dump.
    // Both fields stay empty on either path, and the comparison rests on messages, status and
    // bytes.
    if (har_files::vars().index != nullptr && !out.run.stopped) {
      out.objects = objects_dump();
      out.names = har_test::names_on(unit);
    }
    // Done after a stop as well, so what had reached the file by then is compared too.
    reset_run_state();
    fio::close(unit);
    out.bytes = test_support::file_bytes(path);
    return out;
  }
};

// A 3 by 2 array of reals with a long name, a symbol name and two labelled sets, so that each kind
// of friend is present when a sequence leaves the records.
header_case plain_case(std::string name, std::optional<std::int32_t> version = std::nullopt) {
  header_case h{"", std::move(name), 'r', {3, 2}, false, "A long name", "SYM", {"S1", "S2"}, 12, "e", version};
  return h;
}

// The version given here is the one the write uses; run_sequence does not read the version inside
// a header_case.
void write(const std::string& name, std::optional<std::int32_t> v = std::nullopt) {
  har_data_write::write_header_to_file(unit, name, v);
}

// Each row breaks the usual order of register then write at a different point. A new row must
// state whether it stops and whether its first header passed to reg starts as a record.
TEST_F(HarCompactFallbackTest, SequencesThatLeaveTheRecordsMidWay) {
  std::vector<sequence_case> table;
  // Q0 is registered by hand, so that a query can fall between its data and its long name. The
  // held flag of the row refers to Q1, the first header to go through reg.
  table.push_back({"a query between registration calls", false, true, [this](const auto& reg) {
                     header_case h = plain_case("Q1");
                     std::vector<float>& v = array_of(6, 1.5f);
                     data_args a;
                     a.rdat = view1d<float>(v.data(), 6);
                     a.data_dim = std::vector<std::int32_t>{3, 2};
                     create_header_methods::set_header_data_obj(unit, "Q0", 'r', std::nullopt, a);
                     EXPECT_TRUE(har_files::file_has_header(unit, "Q0", std::string_view("DATA")));
                     m_str::str key;
                     create_header_methods::set_header_lname_via_hname(unit, "Q0", "Asked for midway", key);
                     create_header_methods::add_header_friend(unit, "Q0", m_str::str("DATA"), key);
                     write("Q0", 3);
                     reg(h);
                     write("Q1", 1);
                   }});
  // The second write asks for another version of a header the first write has already been
  // through, and W2 then shows that a fresh header after it still works.
  table.push_back({"a header written twice", false, true, [](const auto& reg) {
                     reg(plain_case("W1"));
                     write("W1", 3);
                     write("W1", 1);
                     reg(plain_case("W2"));
                     write("W2");
                   }});
  // The names differ in case only, and the stop shows that they count as the same header.
  table.push_back({"the same name registered again", true, true, [](const auto& reg) {
                     reg(plain_case("N1"));
                     write("N1");
                     reg(plain_case("n1"));
                   }});
  // With the index gone the write has no header to find and stops; the index check in run_sequence
  // also covers this state.
  table.push_back({"the index freed before the write", true, true, [](const auto& reg) {
                     reg(plain_case("F1"));
                     har_files::remove_har_file_index(unit);
                     write("F1");
                   }});
  // B1 is left waiting while B2 and B3 are registered and written, so the order in the file, B2,
  // B3, B1, differs from the order of registration.
  table.push_back({"a header of another role between records", false, true, [this](const auto& reg) {
                     reg(plain_case("B1"));
                     std::vector<float>& v = array_of(4, 2.5f);
                     data_args a;
                     a.rdat = view1d<float>(v.data(), 4);
                     a.data_dim = std::vector<std::int32_t>{4};
                     create_header_methods::set_header_data_obj(unit, "B2", 'r', std::string_view("OTHERROLE"), a);
                     write("B2");
                     reg(plain_case("B3", 1));
                     write("B3");
                     write("B1", 3);
                   }});
  table.push_back({"a second labelling of a header", false, true, [](const auto& reg) {
                     header_case h = plain_case("T1", 3);
                     reg(h);
                     std::vector<std::string_view> names{"S1", "S3"};
                     // Five names of 12 characters: e1 to e3 for S1, the same as in the first
                     // labelling, and f1 and f2 for the new set S3. This matches the first
                     // positions 1 and 4 and the sizes 3 and 2 passed below.
                     const std::string joined = "e1          e2          e3          f1          f2          ";
                     m_str::str key;
                     create_header_methods::set_header_setel_info_via_hname(unit, "T1", names, "kk", joined, 12,
                                                                            std::vector<std::int32_t>{1, 4},
                                                                            std::vector<std::int32_t>{3, 2},
                                                                            std::vector<std::int32_t>{0, 0}, key);
                     write("T1");
                   }});
  // "0009" is a key that nothing in the header has, and the stop comes from the registration call,
  // before any write.
  table.push_back({"a friend not in the header", true, true, [](const auto& reg) {
                     reg(plain_case("X1"));
                     create_header_methods::add_header_friend(unit, "X1", m_str::str("DATA"), m_str::str("0009"));
                   }});
  // Both sizes use the set S1 with the same three elements. This is the one row whose header is no
  // record even right after its registration.
  table.push_back({"labels of a shared set", false, false, [](const auto& reg) {
                     header_case h = plain_case("SS", 3);
                     h.sets = {"S1", "S1"};
                     h.dims = {3, 3};
                     reg(h);
                     write("SS");
                   }});
  table.push_back({"a version that cannot hold the array", true, true, [](const auto& reg) {
                     header_case h = plain_case("V8");
                     h.dims = {2, 1, 2, 1, 2, 1, 2, 2};
                     // Drops the labels, leaving the eight sizes as the reason for the stop.
                     // Registration succeeds and the header is held; it is the write as version 1
                     // that fails.
                     h.sets.clear();
                     reg(h);
                     write("V8", 1);
                   }});
  table.push_back({"the list of headers asked for after writes", false, true, [](const auto& reg) {
                     reg(plain_case("L1"));
                     write("L1");
                     reg(plain_case("L2", 1));
                     // Asked while L1 is written and L2 only registered: the list must name both,
                     // in the order of registration, whichever path holds them.
                     EXPECT_EQ(har_test::names_on(unit), (std::vector<std::string>{"L1", "L2"}));
                     write("L2");
                     reg(plain_case("L3"));
                     write("L3");
                   }});
  for (const sequence_case& c : table) {
    SCOPED_TRACE(c.label);
    const result objects = run_sequence(c, true);
    const result records = run_sequence(c, false);
    // Checked against the table as well as between the paths, so that two runs going wrong in the
    // same way do not pass.
    EXPECT_EQ(objects.run.stopped, c.stops);
    EXPECT_EQ(records.held, c.held);
    // Confirms that the forced run really left the records, without which the comparisons below
    // would set a path against itself.
    EXPECT_FALSE(objects.held);
    EXPECT_EQ(records.run.stopped, objects.run.stopped);
    EXPECT_EQ(records.run.status, objects.run.status);
    EXPECT_EQ(test_support::timeless(records.run.out), test_support::timeless(objects.run.out));
    // Messages have to match too, so a stop on the records' path must report the same as one on
    // the object path.
    EXPECT_EQ(records.run.err, objects.run.err);
    EXPECT_EQ(records.bytes, objects.bytes);
    EXPECT_EQ(records.objects, objects.objects);
    EXPECT_EQ(records.names, objects.names);
  }
}

}  // namespace
