// Headers read into and written from regions of arrays of the four memory
// types, through subset chains, in both header versions; the records a read
// hands back; the refusals; and the room made for element names.
#include "har_array/partial_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader_test_util.h"
#include "har/har_setinfo.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using krbas1_procedures::tphabasicinfo;
using krbas1_procedures::tphasetandeltinfo;
using partial_access::ones15;
using partial_access::read_request;
using partial_access::read_results;
using partial_access::sizes15;
using partial_access::subset_chains;
using partial_access::write_request;
using test_support::run_captured;

// The fixture helpers and request builders address this one unit, so a test has one test file open
// at a time; ReadRefusals uses a different number for a unit with no file.
constexpr std::int32_t unit = 9137;
constexpr std::int32_t slen = 4;  // string length of the character arrays, in memory and on file

// Selects which of the four vectors of typed_array is in use and which destination or source
// fields a request gets, so a new memory type needs a branch in every switch on it.
enum class mem { r, d, i, c };
const char* mem_name(mem k) {
  switch (k) {
    case mem::r: return "real";
    case mem::d: return "double";
    case mem::i: return "integer";
    default: return "character";
  }
}
constexpr mem all_kinds[] = {mem::r, mem::d, mem::i, mem::c};

// The j-th value of a header (from 1), per memory type.
float rval(std::int64_t j) { return static_cast<float>(j) + 0.5f; }
// The fraction .25 is exact in single precision too for these small j, so a double that goes to
// file as single and back still compares equal. A value such as j + 0.1 would fail the tests that
// store doubles as RL or rl.
double dval(std::int64_t j) { return static_cast<double>(j) + 0.25; }
// Steps of ten keep a value distinct from its position, and for j from 1 upward the result is
// positive, so it cannot be mistaken for the sentinel -1.
std::int32_t ival(std::int64_t j) { return static_cast<std::int32_t>(10 * j); }
std::string cval(std::int64_t j) {
  char b[8];
  // Gives exactly slen characters for j from 0 to 999, for example 7 gives "v007". From 1000 on
  // the text would have five characters and typed_array::set would lengthen the string and shift
  // the elements after it.
  std::snprintf(b, sizeof b, "v%03d", static_cast<int>(j));
  return b;
}

// An array of one memory type, n elements (n strings of slen characters),
// every element a sentinel to begin with.
struct typed_array {
  // Decides which one of the four members below carries the elements; the constructor leaves the
  // other three empty.
  mem kind;
  std::vector<float> r;
  std::vector<double> d;
  std::vector<std::int32_t> i;
  std::string c;

  // Fills the member for k with a sentinel that rval, dval, ival and cval do not produce for j
  // from 1. That is what lets untouched() tell a position the read skipped from one it wrote.
  typed_array(mem k, std::int64_t n) : kind(k) {
    const auto un = static_cast<std::size_t>(n);
    switch (k) {
      case mem::r: r.assign(un, -1.0f); break;
      case mem::d: d.assign(un, -1.0); break;
      case mem::i: i.assign(un, -1); break;
      default: c.assign(un * slen, '#'); break;
    }
  }
  // Element p holds value j.
  void set(std::int64_t p, std::int64_t j) {
    // Positions count from 1 as in the requests, the vectors from 0. There is no range check, so p
    // must lie between 1 and the number of elements.
    const auto up = static_cast<std::size_t>(p - 1);
    switch (kind) {
      case mem::r: r[up] = rval(j); break;
      case mem::d: d[up] = dval(j); break;
      case mem::i: i[up] = ival(j); break;
      // Overwrites one whole string in place: for p = 3 the characters 8 to 11 of c. The length of
      // c stays the same because cval returns slen characters.
      default: c.replace(up * slen, slen, cval(j)); break;
    }
  }
  bool holds(std::int64_t p, std::int64_t j) const {
    const auto up = static_cast<std::size_t>(p - 1);
    switch (kind) {
      // Exact comparison is right here: the test values are exactly representable, so a difference
      // means a wrong value and not rounding.
      case mem::r: return r[up] == rval(j);
      case mem::d: return d[up] == dval(j);
      case mem::i: return i[up] == ival(j);
      default: return c.substr(up * slen, slen) == cval(j);
    }
  }
  // True while the element still has the constructor's sentinel. For characters the whole string
  // must be '#', so a string of which one character was overwritten counts as touched.
  bool untouched(std::int64_t p) const {
    const auto up = static_cast<std::size_t>(p - 1);
    switch (kind) {
      case mem::r: return r[up] == -1.0f;
      case mem::d: return d[up] == -1.0;
      case mem::i: return i[up] == -1;
      default: return c.substr(up * slen, slen) == std::string(slen, '#');
    }
  }
  std::int64_t elements() const {
    switch (kind) {
      case mem::r: return static_cast<std::int64_t>(r.size());
      case mem::d: return static_cast<std::int64_t>(d.size());
      case mem::i: return static_cast<std::int64_t>(i.size());
      default: return static_cast<std::int64_t>(c.size()) / slen;
    }
  }
};

sizes15 to15(const std::vector<std::int64_t>& v) {
  // Entries past the end of v keep what ones15 put there, so {3, 4} describes a 3 x 4 array whose
  // further dimensions have size 1. The same filling suits start positions, where 1 is the first.
  // The list must have no more than 15 entries.
  sizes15 a = ones15();
  for (std::size_t k = 0; k < v.size(); ++k) a[k] = v[k];
  return a;
}

std::int64_t product(const std::vector<std::int64_t>& v) {
  // Starting from 1 makes an empty list give 1; {3, 4} gives 12.
  std::int64_t n = 1;
  for (auto x : v) n *= x;
  return n;
}

// A read of the whole array `dest` (element `start` of its vector being the
// array's first) as the one destination.
read_request read_into(std::string_view header, typed_array& dest, std::int64_t start) {
  // The request refers to the storage of dest and does not own it, so dest must outlive the read
  // and must not be resized after this call. The region is left to the caller, who sets dimarray,
  // hmtoreadarray and, where needed, stposarray.
  read_request q;
  q.readunit = unit;
  q.header = header;
  switch (dest.kind) {
    case mem::r:
      q.readintosingle = true;
      q.singlearr = dest.r;
      q.singlearrstpos = start;
      break;
    case mem::d:
      q.readintodouble = true;
      q.doublearr = dest.d;
      q.doublearrstpos = start;
      break;
    case mem::i:
      q.readintoint = true;
      q.intarr = dest.i;
      q.intarrstpos = start;
      break;
    default:
      q.readintochar = true;
      q.chararr = dest.c;
      // The start of a character array is counted in characters, not in strings: start 101 with
      // strings of 4 gives (101 - 1) * 4 + 1 = 401.
      q.chararrstpos = (start - 1) * slen + 1;
      q.lenstringsinmemory = slen;
      q.lenstringstoread = slen;
      break;
  }
  return q;
}

// A write of `src` (array of dims) as the one source.
write_request write_from(std::string_view header, const typed_array& src, const std::vector<std::int64_t>& dims) {
  // Like read_into, this makes a request that refers to the storage of src, so src must live until
  // the write has been made.
  write_request w;
  w.outunit = unit;
  w.header = header;
  w.numdims = static_cast<std::int32_t>(dims.size());
  // The array and the part to write get the same sizes, which selects the whole array. A test that
  // writes a region replaces numdims, dimarray, stposarray and hmtowritearray afterwards.
  w.dimarray = to15(dims);
  w.hmtowritearray = to15(dims);
  switch (src.kind) {
    case mem::r:
      w.writefromsingle = true;
      w.singlearr = src.r;
      break;
    case mem::d:
      w.writefromdouble = true;
      w.doublearr = src.d;
      break;
    case mem::i:
      w.writefromint = true;
      w.intarr = src.i;
      break;
    default:
      w.writefromchar = true;
      w.chararr = src.c;
      w.lenstringsinmemory = slen;
      w.lenstringstowrite = slen;
      break;
  }
  return w;
}

// The subset arrays of a case, kept alive for the spans of subset_chains.
struct chain_data {
  // One entry per dimension: the size is the number of subsets in that dimension's chain, the sign
  // the way they are applied. Positive entries go through maps, negative ones add shifts, and an
  // empty list leaves the positions as they are.
  std::vector<std::int32_t> nssmap;
  // The subset numbers of the chains, one dimension after another. With nssmap {-1, 2} and ssdecn
  // {1, 2, 3}, dimension 1 uses subset 1 and dimension 2 uses subsets 2 and then 3.
  std::vector<std::int32_t> ssdecn;
  // ssmp holds the maps end to end, while ssmpst and ssios are indexed by subset number from 1.
  // The map of subset s begins at entry ssmpst[s] of ssmp, and ssios[s] is the shift for a run.
  // With ssmpst {1, 1, 1, 7}, subset 4 starts at entry 7.
  std::vector<std::int64_t> ssmp, ssmpst, ssios;
  subset_chains chains() const {
    subset_chains s;
    // The counts are copied one by one, so dimensions without an entry keep the default of
    // subset_chains. The arrays below are handed over as views, which is why this object has to
    // outlive the result.
    for (std::size_t k = 0; k < nssmap.size(); ++k) s.nssmap[k] = nssmap[k];
    s.ssdecn = ssdecn;
    s.ssmp = ssmp;
    s.ssmpst = ssmpst;
    s.ssios = ssios;
    return s;
  }
};

class PartialAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path_ = dir_.file("pa.har");
  }
  void TearDown() override {
    // A test may end with the unit open or already closed, for instance after a captured stop, so
    // the close depends on the unit's state.
    if (fio::is_open(unit)) har_test::close_har(unit);
    reset_run_state();
  }

  // A new empty file on the unit, header versions chosen by `v3` (the
  // write-type choice: "a" always version 3, "y" version 1 where it fits).
  void fresh_file(char v3) {
    // Tests call this repeatedly inside loops with the same path, so the file of the previous
    // round has to leave the unit before a new one is opened there.
    if (fio::is_open(unit)) har_test::close_har(unit);
    krbas1::vars().writehav3char = v3;
    har_test::open_har(unit, path_, true);
  }
  // The file written so far, opened again and indexed from its records.
  void reopen() {
    // Expects a file on the unit. Going through a close and a second open makes the reads that
    // follow depend on what is on disk, not on what the writing side still remembers.
    har_test::close_har(unit);
    har_test::open_har(unit, path_, false);
  }

  // Writes header `name` holding the values 1, 2, ... of the kind, with dims.
  void write_values(std::string_view name, mem kind, const std::vector<std::int64_t>& dims) {
    typed_array src(kind, product(dims));
    // Element j gets value j, so stored order and value number agree: whichever position a later
    // read places value j at, that value names the stored element it came from.
    for (std::int64_t j = 1; j <= product(dims); ++j) src.set(j, j);
    write_request w = write_from(name, src, dims);
    w.lname = "Values in stored order";
    partial_access::putv3haenossnc(w, st_);
  }

  // Both records of a header as the read leaves them.
  struct read_outcome {
    // Prefilled with '?' so that a comparison of all 40 characters also shows whether the read
    // blanked the part after the long name.
    std::string lname = std::string(40, '?');
    // A number no header can have as its dimension count, so a read that leaves the field alone is
    // noticed.
    std::int32_t numdimonfile = -5;
    tphasetandeltinfo setelt;
    tphabasicinfo basic;
    // The results refer to the members of this object, so what a read stores shows up here
    // afterwards. The object must stay alive and in place during the read.
    read_results results() { return read_results{lname, numdimonfile, setelt, basic}; }
  };

  test_support::temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
};

// ------------------------------------------------------------------ regions

// One region of a caller's array: the header's dimensions, the array and the
// region, the subset chains, and the positions (in the caller's vector, in
// stored order of the header's values) the values belong at.
struct region_case {
  const char* what;
  std::vector<std::int64_t> header_dims;
  std::vector<std::int64_t> dimarray, start, count;
  // The size of the whole vector, which may be larger than the array in it: the 3 x 4 array at
  // element 101 sits in a vector of 200, and the elements around it must survive a read.
  std::int64_t vector_size;
  std::int64_t arrstart;
  chain_data subsets;
  std::vector<std::int64_t> positions;
};

// Both ends are included, so run(13, 24) has 12 entries; with from greater than to the list is
// empty.
std::vector<std::int64_t> run(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> v;
  for (std::int64_t p = from; p <= to; ++p) v.push_back(p);
  return v;
}

const std::vector<region_case>& region_cases() {
  // Positions follow from column-major order. Column 5 of a 3 x 10 array starts at 4 * 3 + 1 = 13.
  // Runs of subsets 4 and 6 shift by 3 + 10, so 1 and 2 become 14 and 15. In the mixed case rows 1
  // and 2 shift to 3 and 4, columns 1 and 2 go through the first map to 2 and 3 and through the
  // second to 4 and 6, which gives (4 - 1) * 4 + 3 = 15, then 16, 23 and 24.
  static const std::vector<region_case> cases = {
      {"whole 3x4 array", {3, 4}, {3, 4}, {1, 1}, {3, 4}, 12, 1, {}, run(1, 12)},
      {"columns 5 to 8 of 3x10", {3, 4}, {3, 10}, {1, 5}, {3, 4}, 30, 1, {}, run(13, 24)},
      {"5 values into column 6 of 5x6", {5}, {5, 6}, {1, 6}, {5, 1}, 30, 1, {}, run(26, 30)},
      {"subset map of subset 4", {3}, {20}, {1}, {3}, 20, 1,
       {{1}, {4}, {1, 2, 3, 4, 5, 6, 2, 5, 9}, {1, 1, 1, 7}, {0, 0, 0, 0}}, {2, 5, 9}},
      {"runs of subsets 4 and 6", {2}, {20}, {1}, {2}, 20, 1,
       {{-2}, {4, 6}, {1}, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 3, 0, 10}}, {14, 15}},
      {"array at element 101 of 200", {3, 4}, {3, 4}, {1, 1}, {3, 4}, 200, 101, {}, run(101, 112)},
      {"run shift in dimension 1, chain of two maps in dimension 2", {2, 2}, {4, 6}, {1, 1}, {2, 2}, 24, 1,
       {{-1, 2}, {1, 2, 3}, {2, 3, 1, 4, 6}, {1, 1, 3}, {2, 0, 0}}, {15, 16, 23, 24}},
      {"map of a subset starting inside it", {2}, {10}, {2}, {2}, 10, 1,
       {{1}, {1}, {3, 7, 8}, {1}, {0}}, {7, 8}},
  };
  // Returning a reference to the static list keeps the chain arrays in place, so the views made by
  // chains() stay valid for the whole run.
  return cases;
}

// The version a header is written in: version 3 when always asked for, and
// for character arrays of more than one dimension (version 1 holds a list of
// strings only).
std::int32_t expected_version(char v3, mem kind, const std::vector<std::int64_t>& dims) {
  if (v3 == 'a') return 3;
  // The number of dimensions in question is the header's own: five strings written with dims {5}
  // count as a list even when they are later read into a column of a 5 x 6 array.
  return kind == mem::c && dims.size() > 1 ? 3 : 1;
}

// Each region is read for both version choices and all four memory types. Since stored element j
// has value j, rc.positions[j - 1] must hold j, and the remaining elements of the vector must
// still hold their sentinel.
TEST_F(PartialAccessTest, ReadPlacesStoredValuesAtTheRegionsPositions) {
  for (const region_case& rc : region_cases()) {
    for (char v3 : {'y', 'a'}) {
      for (mem kind : all_kinds) {
        SCOPED_TRACE(std::string(rc.what) + ", " + mem_name(kind) + ", writehav3char " + v3);
        fresh_file(v3);
        write_values("HDAT", kind, rc.header_dims);
        reopen();

        typed_array dest(kind, rc.vector_size);
        read_request q = read_into("HDAT", dest, rc.arrstart);
        q.dimarray = to15(rc.dimarray);
        q.stposarray = to15(rc.start);
        q.hmtoreadarray = to15(rc.count);
        q.readse = false;
        read_outcome o;
        partial_access::getv3hacess(q, rc.subsets.chains(), o.results(), st_);

        EXPECT_EQ(o.basic.haversioninteger, expected_version(v3, kind, rc.header_dims));
        // The long name has 22 characters and the buffer 40, so 18 blanks must follow.
        EXPECT_EQ(o.lname, "Values in stored order" + std::string(18, ' '));
        if (o.basic.haversioninteger == 3) {
          EXPECT_EQ(o.numdimonfile, static_cast<std::int32_t>(rc.header_dims.size()));
        }
        EXPECT_EQ(o.basic.totalarraysizei8, product(rc.header_dims));
        // One entry more than the vector has elements lets positions counted from 1 serve directly
        // as indexes.
        std::vector<bool> placed(static_cast<std::size_t>(rc.vector_size) + 1, false);
        for (std::size_t j = 0; j < rc.positions.size(); ++j) {
          EXPECT_TRUE(dest.holds(rc.positions[j], static_cast<std::int64_t>(j + 1))) << "value " << j + 1;
          placed[static_cast<std::size_t>(rc.positions[j])] = true;
        }
        // Runs over the complete vector, not just the array, so a value written before or after
        // the array is found as well.
        for (std::int64_t p = 1; p <= rc.vector_size; ++p) {
          if (!placed[static_cast<std::size_t>(p)]) {
            EXPECT_TRUE(dest.untouched(p)) << "position " << p;
          }
        }
      }
    }
  }
}

// Works in the opposite direction to the read test: the region is gathered from the source,
// stored, and then checked by two reads, one into a compact array and one through the same region.
TEST_F(PartialAccessTest, WriteTakesTheRegionsPositionsInWalkOrder) {
  for (const region_case& rc : region_cases()) {
    if (rc.arrstart != 1) continue;  // a write's array starts at its first element
    for (char v3 : {'y', 'a'}) {
      for (mem kind : all_kinds) {
        SCOPED_TRACE(std::string(rc.what) + ", " + mem_name(kind) + ", writehav3char " + v3);
        fresh_file(v3);
        typed_array src(kind, rc.vector_size);
        // Elements outside the region keep their sentinel, so if the write picked a wrong
        // position, that sentinel would come back from the file and holds() would fail.
        for (std::size_t j = 0; j < rc.positions.size(); ++j) src.set(rc.positions[j], static_cast<std::int64_t>(j + 1));
        // Builds the request with the header's dimensions to select the source fields; the lines
        // below then replace sizes, start and counts with those of the array and its region.
        write_request w = write_from("WREG", src, rc.header_dims);
        w.numdims = static_cast<std::int32_t>(rc.dimarray.size());
        w.dimarray = to15(rc.dimarray);
        w.stposarray = to15(rc.start);
        w.hmtowritearray = to15(rc.count);
        partial_access::putv3haessnc(w, rc.subsets.chains(), st_);
        reopen();

        // Read back whole: the header holds the region's values in walk order.
        const std::int64_t n = product(rc.count);
        // Sized by the region's counts, not by the source array, because the header holds just the
        // elements the region covers: 2 x 2 = 4 for the mixed chain case, though the array has 24.
        typed_array back(kind, n);
        read_request q = read_into("WREG", back, 1);
        q.dimarray = to15(rc.count);
        q.hmtoreadarray = to15(rc.count);
        read_outcome o;
        partial_access::getv3hace(q, o.results(), st_);
        EXPECT_EQ(o.basic.totalarraysizei8, n);
        for (std::int64_t j = 1; j <= n; ++j) EXPECT_TRUE(back.holds(j, j)) << "value " << j;

        // Read back through the same region: the source's region again.
        typed_array again(kind, rc.vector_size);
        read_request q2 = read_into("WREG", again, 1);
        q2.dimarray = to15(rc.dimarray);
        q2.stposarray = to15(rc.start);
        q2.hmtoreadarray = to15(rc.count);
        // The outcome of the first read is passed again; what is checked from here on is the
        // placing of values, not the records.
        partial_access::getv3hacess(q2, rc.subsets.chains(), o.results(), st_);
        for (std::int64_t p = 1; p <= rc.vector_size; ++p) {
          // The source itself tells which positions belong to the region, as its sentinels were
          // left standing everywhere else.
          if (src.untouched(p)) {
            EXPECT_TRUE(again.untouched(p)) << "position " << p;
          }
        }
        for (std::size_t j = 0; j < rc.positions.size(); ++j) {
          EXPECT_TRUE(again.holds(rc.positions[j], static_cast<std::int64_t>(j + 1)));
        }
      }
    }
  }
}

// ------------------------------------------------------------ type choices

struct stored_type_case {
  const char* what;
  char v3;
  mem kind;
  bool writeassingle;
  std::string datatype;  // of the basic record
};

TEST_F(PartialAccessTest, StoredTypeFollowsSourceAndFormatChoice) {
  // Each row varies the memory type, the version choice or writeassingle. A double shows all three
  // effects: "dl" with 'a', "rl" with 'a' and writeassingle, and "RL" with 'n', where it is stored
  // as single.
  const std::vector<stored_type_case> cases = {
      {"real, version 1", 'y', mem::r, false, "2R"},
      {"real, version 3", 'a', mem::r, false, "rl"},
      {"integer, version 1", 'y', mem::i, false, "2I"},
      {"integer, version 3", 'a', mem::i, false, "il"},
      {"double, version 3", 'a', mem::d, false, "dl"},
      {"double stored single, version 3", 'a', mem::d, true, "rl"},
      {"double without version 3", 'n', mem::d, false, "RL"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    fresh_file(tc.v3);
    typed_array src(tc.kind, 6);
    for (std::int64_t j = 1; j <= 6; ++j) src.set(j, j);
    write_request w = write_from("TYPE", src, {2, 3});
    w.writeassingle = tc.writeassingle;
    partial_access::putv3haenossnc(w, st_);
    reopen();
    // Read back in the memory type of the source, so rows that store a double as single also check
    // the widening on the way in.
    typed_array back(tc.kind, 6);
    read_request q = read_into("TYPE", back, 1);
    q.dimarray = to15({2, 3});
    q.hmtoreadarray = to15({2, 3});
    read_outcome o;
    partial_access::getv3hace(q, o.results(), st_);
    EXPECT_EQ(o.basic.datatype.str(), tc.datatype);
    for (std::int64_t j = 1; j <= 6; ++j) EXPECT_TRUE(back.holds(j, j));
  }
}

// Goes through the argument-list forms for doubles, writing two columns of one array and reading
// them into two columns of another with a different width and start.
TEST_F(PartialAccessTest, PutV3DvAndGetV3DvcRoundTripARegion) {
  for (char v3 : {'y', 'a', 'n'}) {
    SCOPED_TRACE(std::string("writehav3char ") + v3);
    fresh_file(v3);
    // Columns 2 and 3 of a 3 x 4 array of doubles.
    std::vector<double> src(12);
    for (std::size_t k = 0; k < src.size(); ++k) src[k] = dval(static_cast<std::int64_t>(k + 1));
    // Columns 2 and 3 of the 3 x 4 array are elements 4 to 9, so the header receives 4.25 to 9.25.
    partial_access::putv3dv(unit, "DVDV", 2, to15({3, 4}), src, to15({1, 2}), to15({3, 2}), "Two columns", false,
                            st_);
    reopen();
    // Into columns 3 and 4 of a 3 x 5 array that starts at element 2 of its vector.
    std::vector<double> dest(16, -1.0);
    std::string lname(20, '?');
    // Column 3 starts at element 7 of the 3 x 5 array, and as the array begins at element 2 of the
    // vector, that is element 8. Elements 1 to 7 and 14 to 16 must stay at -1.
    partial_access::getv3dvc(unit, "DVDV", to15({3, 5}), dest, 2, to15({1, 3}), to15({3, 2}), false, lname, st_);
    EXPECT_EQ(lname, "Two columns" + std::string(9, ' '));
    for (std::size_t k = 0; k < dest.size(); ++k) {
      const bool inside = k >= 7 && k <= 12;  // elements 8..13 of the vector
      // Index 7 takes src[3], the first element of source column 2, and index 12 takes src[8], the
      // last of column 3.
      EXPECT_EQ(dest[k], inside ? src[k - 7 + 3] : -1.0) << "element " << k + 1;
    }
    tphabasicinfo b;
    kr_header_interface::translate_header_info(unit, m_str::str("DVDV"), std::nullopt, &b, nullptr);
    // Doubles stay doubles on file with 'a' alone; with 'y' and 'n' the same call stores them as
    // single, and the values checked above survive because they are exact in that precision.
    EXPECT_EQ(b.datatype.str(), v3 == 'a' ? "dl" : "RL");
  }
}

// ------------------------------------------------------------ characters

TEST_F(PartialAccessTest, GetV3CvcReadsStringsOfAnotherLength) {
  // Four strings of 4 characters on file, read into strings of 6 characters
  // from the second string of the vector, all 6 characters of each string
  // taking part: version 3 blanks the characters beyond the stored ones,
  // version 1 leaves them.
  for (char v3 : {'y', 'a'}) {
    SCOPED_TRACE(std::string("writehav3char ") + v3);
    fresh_file(v3);
    write_values("CHRS", mem::c, {4});
    reopen();
    std::string chars(40, '#');  // room for 6 strings of 6 and more
    std::string lname(10, '?');
    // The array is declared as 6 strings of 6 characters, 36 in all, and reading starts at
    // character 7, the first of the second string. The four strings then fill characters 7 to 30.
    partial_access::getv3cvc(unit, "CHRS", to15({4}), 6, 7, 6, 1, 6, to15({1}), to15({4}), false, lname, st_, chars);
    const std::string rest = v3 == 'a' ? "  " : "##";
    std::string expected = std::string(6, '#');
    for (std::int64_t j = 1; j <= 4; ++j) expected += cval(j) + rest;
    // The last 10 characters are the sixth declared string and the 4 characters beyond the
    // declared size; both must be unchanged.
    expected += std::string(10, '#');
    EXPECT_EQ(chars, expected);
  }
}

TEST_F(PartialAccessTest, GetV3CvcReadsTheFirstCharactersOfLongerVersion1Strings) {
  // Four stored strings of 4 characters, 2 of each read into strings of 6:
  // each memory string takes the first 2 stored characters and keeps the rest.
  fresh_file('y');
  write_values("CHRS", mem::c, {4});
  reopen();
  std::string chars(30, '#');
  std::string lname(10, '?');
  // With 2 characters to take from each string, "v001" arrives as "v0" followed by the four '#'
  // that were there. The declared 5 strings of 6 use all 30 characters, and the fifth string is
  // not part of the read.
  partial_access::getv3cvc(unit, "CHRS", to15({4}), 5, 1, 6, 1, 2, to15({1}), to15({4}), false, lname, st_, chars);
  std::string expected;
  for (std::int64_t j = 1; j <= 4; ++j) expected += cval(j).substr(0, 2) + "####";
  expected += std::string(6, '#');
  EXPECT_EQ(chars, expected);
}

TEST_F(PartialAccessTest, GetV3CvcRefusesACharacterArrayShorterThanDeclared) {
  fresh_file('a');
  write_values("CHRS", mem::c, {4});
  reopen();
  // The call below declares 4 strings of 6 characters, which needs 24, so 20 is too few even
  // though the stored strings amount to 16 characters.
  std::string chars(20, '#');
  std::string lname(10, ' ');
  const auto r = run_captured([&] {
    partial_access::getv3cvc(unit, "CHRS", to15({4}), 4, 1, 6, 1, 4, to15({1}), to15({4}), false, lname, st_, chars);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Character array smaller than its declared size"), std::string::npos) << r.out;
  // The size has to be checked before any string is placed; otherwise the first strings would
  // already have been overwritten when the call stops.
  EXPECT_EQ(chars, std::string(20, '#'));
}

TEST_F(PartialAccessTest, CharacterReadIsEchoedWithItsStringLength) {
  fresh_file('a');
  write_values("ECHO", mem::c, {5});
  reopen();
  krseha("on", st_);
  typed_array dest(mem::c, 5);
  read_request q = read_into("ECHO", dest, 1);
  q.dimarray = to15({5});
  q.hmtoreadarray = to15({5});
  q.report = true;
  read_outcome o;
  const auto r = run_captured([&] { partial_access::getv3hace(q, o.results(), st_); });
  // If the read had stopped, looking for the echo line would say nothing useful, so the test ends
  // here and prints the output.
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("(Read array of strings, each of length 4, size 5, header \"ECHO\".)"), std::string::npos)
      << r.out;
}

// ------------------------------------------------------------ the records

TEST_F(PartialAccessTest, ReadFillsRecordsOfAHeaderWithoutLabelling) {
  fresh_file('a');
  write_values("PLAN", mem::r, {3, 4});
  reopen();
  typed_array dest(mem::r, 12);
  read_request q = read_into("PLAN", dest, 1);
  q.dimarray = to15({3, 4});
  q.hmtoreadarray = to15({3, 4});
  q.readse = false;
  read_outcome o;
  o.setelt.coeffdim = 7;  // whatever the record held is replaced
  partial_access::getv3hace(q, o.results(), st_);
  EXPECT_EQ(o.numdimonfile, 2);
  // For a header without labelling the read puts -1 here, which differs both from the 7 set above
  // and from a coefficient that has 0 dimensions.
  EXPECT_EQ(o.setelt.coeffdim, -1);
  EXPECT_FALSE(o.setelt.coeffdimknown);
  EXPECT_TRUE(o.setelt.coeffplusargsasstring.blank());
  EXPECT_EQ(o.basic.header.trimmed(), "PLAN");
  EXPECT_EQ(o.basic.numdims, 2);
  EXPECT_EQ(o.basic.sizearrayi8[0], 3);
  EXPECT_EQ(o.basic.sizearrayi8[1], 4);
  // Dimensions past the stored two are reported with size 1, so multiplying all the sizes still
  // gives the number of values.
  EXPECT_EQ(o.basic.sizearrayi8[2], 1);
  EXPECT_FALSE(o.basic.knownumsetandelt);
}

TEST_F(PartialAccessTest, ReadFillsRecordsOfALabelledHeader) {
  // COEF over the set COM (names held) and one element of REG.
  for (char v3 : {'y', 'a'}) {
    SCOPED_TRACE(std::string("writehav3char ") + v3);
    fresh_file(v3);
    tphasetandeltinfo lab;
    lab.coeffdimknown = true;
    lab.coeffdim = 2;
    lab.csname = "COEF";
    lab.setinfoknown = true;
    lab.setnames[0] = "COM";
    lab.setnames[1] = "REG";
    lab.argstatus[0] = 'k';
    lab.argstatus[1] = 'e';
    // Positions in the list of names, counted from 1: the three names of COM start at 1, and the
    // single name for REG follows at 4.
    lab.argelad[0] = 1;
    lab.argelad[1] = 4;
    lab.argelno[1] = 2;
    lab.numsetargwitheltshere = 1;
    lab.numargwhichareelements = 1;
    lab.argeltnames[0] = "usa";
    // Four names padded to 4 characters each, 16 in total, which is what totalsizestel,
    // numstringsinstel and lenstringsinstel below must agree with.
    const std::string names = "c1  c2  c3  usa ";
    lab.stel.emplace(names.begin(), names.end());
    lab.totalsizestel = 16;
    lab.numstringsinstel = 4;
    lab.lenstringsinstel = 4;
    std::vector<float> src{1.5f, 2.5f, 3.5f};
    write_request w;
    w.outunit = unit;
    w.header = "LABL";
    w.numdims = 2;
    // The second dimension has size 1 because REG is represented by one element, not by the whole
    // set.
    w.dimarray = to15({3, 1});
    w.hmtowritearray = to15({3, 1});
    w.writefromsingle = true;
    w.singlearr = src;
    w.writse = true;
    w.thishasetandeltinfo = &lab;
    partial_access::putv3haessnc(w, subset_chains{}, st_);
    reopen();

    std::vector<float> dest(3, 0.0f);
    read_request q;
    q.readunit = unit;
    q.header = "LABL";
    q.readintosingle = true;
    q.singlearr = dest;
    q.dimarray = to15({3, 1});
    q.hmtoreadarray = to15({3, 1});
    q.readse = false;
    read_outcome o;
    partial_access::getv3hace(q, o.results(), st_);
    EXPECT_EQ(dest, src);
    const tphasetandeltinfo& s = o.setelt;
    EXPECT_TRUE(s.coeffdimknown);
    EXPECT_TRUE(s.setinfoknown);
    EXPECT_EQ(s.coeffdim, 2);
    EXPECT_EQ(s.csname.trimmed(), "COEF");
    EXPECT_EQ(s.setnames[0].trimmed(), "COM");
    EXPECT_EQ(s.setnames[1].trimmed(), "REG");
    EXPECT_EQ(s.argstatus[0], 'k');
    EXPECT_EQ(s.argstatus[1], 'e');
    EXPECT_EQ(s.argelad[0], 1);
    EXPECT_EQ(s.argelad[1], 4);  // after the 3 names of COM
    EXPECT_EQ(s.argelno[1], 2);
    EXPECT_EQ(s.numstringsinstel, 4);
    ASSERT_TRUE(s.stel.has_value());
    // The name width is taken from the record that was read, so the check does not depend on the
    // names coming back in the width of 4 they were written with.
    const auto len = static_cast<std::size_t>(s.lenstringsinstel);
    ASSERT_GE(s.stel->size(), 4 * len);
    // The fourth name starts after three full widths; comparing its first 3 characters leaves the
    // padding out of the check.
    EXPECT_EQ(std::string(s.stel->data() + 3 * len, len).substr(0, 3), "usa");
    EXPECT_TRUE(o.basic.knownumsetandelt);
    // Three names for COM plus the one element of REG.
    EXPECT_EQ(o.basic.numseteltherei8, 4);

    // With the element's name filled in, the coefficient text of the example.
    tphasetandeltinfo named = s;
    // The name is filled in on a copy before the text is made, so the record returned by the read
    // stays as it was. The text then shows COM as a set and REG as the quoted element with its
    // set.
    named.argeltnames[0] = "usa";
    krbas1_procedures::workoutcoeffplusargsasstring(named, named.coeffplusargsasstring, st_);
    EXPECT_EQ(named.coeffplusargsasstring.trimmed(), "COEF(COM,\"usa\":REG)");
  }
}

// A read that asks for no labelling places the very values a read with
// labelling places, hands back the same long name and stored dimensions, and
// leaves both records as they were: every memory type in both header
// versions, a labelled header, and stored version-1 strings shorter than
// the memory strings (whose length the read takes from the file).
TEST_F(PartialAccessTest, ReadWithoutLabelsPlacesTheSameValuesAndLeavesTheRecords) {
  struct row {
    char v3;
    mem kind;
    bool labelled;
    std::int32_t memlen;  // characters per memory string (characters only)
  };
  std::vector<row> rows;
  // Gives six rows per version: the four memory types, a labelled real header, and strings of 6
  // characters in memory against 4 on file.
  for (char v3 : {'y', 'a'}) {
    for (mem k : all_kinds) rows.push_back({v3, k, false, slen});
    rows.push_back({v3, mem::r, true, slen});
    rows.push_back({v3, mem::c, false, slen + 2});
  }
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("writehav3char ") + r.v3 + " " + mem_name(r.kind) + (r.labelled ? " labelled" : "") +
                 " memory strings of " + std::to_string(r.memlen));
    fresh_file(r.v3);
    if (r.labelled) {
      tphasetandeltinfo lab;
      lab.coeffdimknown = true;
      lab.coeffdim = 1;
      lab.csname = "COEF";
      lab.setinfoknown = true;
      lab.setnames[0] = "COM";
      lab.argstatus[0] = 'k';
      lab.argelad[0] = 1;
      const std::string names = "c1  c2  c3  ";
      lab.stel.emplace(names.begin(), names.end());
      lab.totalsizestel = 12;
      lab.numstringsinstel = 3;
      lab.lenstringsinstel = 4;
      typed_array src(mem::r, 3);
      for (std::int64_t j = 1; j <= 3; ++j) src.set(j, j);
      write_request w = write_from("HEAD", src, {3});
      w.writse = true;
      w.thishasetandeltinfo = &lab;
      w.lname = "Labelled values";
      partial_access::putv3haessnc(w, subset_chains{}, st_);
    }
    // Strings of one dimension are stored as version 1 where that fits.
    const std::vector<std::int64_t> dims = r.labelled         ? std::vector<std::int64_t>{3}
                                           : r.kind == mem::c ? std::vector<std::int64_t>{6}
                                                              : std::vector<std::int64_t>{3, 2};
    if (!r.labelled) write_values("HEAD", r.kind, dims);
    reopen();
    const auto read = [&](bool labels, read_outcome& o) {
      typed_array dest(r.kind, product(dims));
      // The constructor sized the strings for slen; with memlen 6 the six strings need 36
      // characters and not 24. For the other types this fills a member the read does not use,
      // equally in both results.
      dest.c.assign(static_cast<std::size_t>(product(dims) * r.memlen), '#');
      read_request q = read_into("HEAD", dest, 1);
      if (r.kind == mem::c) {
        q.chararr = dest.c;
        q.lenstringsinmemory = r.memlen;
        q.lenstringstoread = r.memlen;
      }
      q.dimarray = to15(dims);
      q.hmtoreadarray = to15(dims);
      q.labels = labels;
      // The read is captured so that a stop is reported as a failure of this row and the remaining
      // rows still run.
      const auto out = run_captured([&] { partial_access::getv3hace(q, o.results(), st_); });
      EXPECT_FALSE(out.stopped) << out.out;
      return dest;
    };
    read_outcome with, without;
    // Recognisable contents are put into both records before the read without labelling; finding
    // them unchanged afterwards shows that the read did not even reset the records to defaults.
    without.setelt.coeffdim = 7;
    without.setelt.csname = "SENT";
    without.basic.numdims = 99;
    without.basic.header = "ZZZZ";
    const typed_array a = read(true, with);
    const typed_array b = read(false, without);
    // All four members are compared whatever the row's type. Those not in use are equal on both
    // sides, so no switch on the type is needed.
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.c, b.c);
    // The values are those written (in memory strings longer than stored,
    // the stored characters first and the rest left as they were).
    for (std::int64_t j = 1; j <= product(dims); ++j) {
      if (r.kind == mem::c) {
        const auto at = static_cast<std::size_t>((j - 1) * r.memlen);
        // For j = 2 and memory strings of 6, this takes characters 6 to 11 and expects "v002" with
        // two blanks in version 3 or two '#' in version 1. With strings of 4 the tail is empty and
        // both versions expect the same.
        EXPECT_EQ(b.c.substr(at, static_cast<std::size_t>(r.memlen)),
                  cval(j) + std::string(static_cast<std::size_t>(r.memlen - slen), r.v3 == 'a' ? ' ' : '#'))
            << j;
      } else {
        EXPECT_TRUE(b.holds(j, j)) << j;
      }
    }
    EXPECT_EQ(with.lname, without.lname);
    EXPECT_EQ(with.numdimonfile, without.numdimonfile);
    EXPECT_EQ(with.basic.header.trimmed(), "HEAD");
    EXPECT_EQ(without.setelt.coeffdim, 7);
    EXPECT_EQ(without.setelt.csname.trimmed(), "SENT");
    EXPECT_FALSE(without.setelt.stel.has_value());
    EXPECT_EQ(without.basic.numdims, 99);
    EXPECT_EQ(without.basic.header.trimmed(), "ZZZZ");
    if (r.labelled) {
      EXPECT_EQ(with.setelt.csname.trimmed(), "COEF");
    }
  }
}

// ------------------------------------------------------------ refusals

struct refusal_case {
  const char* what;
  std::string status;   // in the error report
  std::string message;  // a terminal line before it (empty: none)
};

// Every row makes one read that has to stop with its own report and leave the array as it was. The
// rows share one file, which is opened again after each stop.
TEST_F(PartialAccessTest, ReadRefusals) {
  fresh_file('a');
  write_values("HDAT", mem::r, {3, 4});
  reopen();
  const std::int32_t closed_unit = 9138;  // no file: the flags are checked first

  struct row {
    refusal_case expect;
    // Receives the array from the loop below, which can therefore inspect it after the call has
    // stopped.
    std::function<void(std::vector<float>&)> call;
  };
  auto basic_read = [](std::string_view header, std::vector<float>& arr, std::int64_t size) {
    read_request q;
    q.readunit = unit;
    q.header = header;
    q.readintosingle = true;
    // The request sees just the first `size` elements of a vector of 20, so the elements behind
    // them show whether a refused read wrote past the end.
    q.singlearr = std::span<float>(arr).first(static_cast<std::size_t>(size));
    q.dimarray = to15({3, 4});
    q.hmtoreadarray = to15({3, 4});
    return q;
  };
  std::string ok(70, ' ');
  const std::vector<row> rows = {
      {{"no destination flag", "E-Problem with ReadInto logicals", ""},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 12);
         q.readunit = closed_unit;
         q.readintosingle = false;
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
      {{"two destination flags", "E-Problem with ReadInto logicals", ""},
       [&](std::vector<float>& a) {
         std::vector<std::int32_t> ints(12);
         read_request q = basic_read("HDAT", a, 12);
         q.readunit = closed_unit;
         q.readintoint = true;
         q.intarr = ints;
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
      {{"dump asked for", "E-Depracted call with dumpv3", ""},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 12);
         q.readunit = closed_unit;
         read_outcome o;
         partial_access::getv3hacessd(q, true, 6, subset_chains{}, o.results(), ok);
       }},
      {{"missing header", "E-HEADER NOT FOUND", " There is no header \"XYZW\" on the file."},
       [&](std::vector<float>& a) {
         read_request q = basic_read("XYZW", a, 12);
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
      {{"header larger than the region", "E-Header larger than the array region",
        " Header \"HDAT\" holds 12 values, but the region of the array to read it into has 9 positions."},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 9);
         // A 3 x 3 region has 9 places for 12 values; the span is cut to 9 as well, so array and
         // region agree and the header's size is the one mismatch.
         q.dimarray = to15({3, 3});
         q.hmtoreadarray = to15({3, 3});
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
      {{"header smaller than the region", "E-Header smaller than the array region",
        " Header \"HDAT\" holds 12 values, but the region of the array to read it into has 15 positions."},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 15);
         q.dimarray = to15({3, 5});
         q.hmtoreadarray = to15({3, 5});
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
      {{"region past the end of the array", "E-Array region outside the array",
        " Header \"HDAT\" does not fit into the array: its region reaches from position 5 to position 16 of an array "
        "of 12 elements."},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 12);
         // Twelve values from position 5 would end at 5 + 12 - 1 = 16, beyond the 12 elements of
         // the span.
         q.singlearrstpos = 5;
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
      {{"region before the start of the array", "E-Array region outside the array", ""},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 12);
         q.dimarray = to15({3, 5});
         // Row 0 of column 1 is position 0, one before the first element. The counts are still 3 x
         // 4 = 12, so the size comparison with the header passes and the start is what is refused.
         q.stposarray = to15({0, 1});
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
      {{"subset map beyond the map array", "E-Subset map position outside the map array", ""},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 12);
         const std::vector<std::int32_t> ssdecn{1};
         // The region needs three positions in dimension 1, but the map array has two entries, so
         // looking up the third would go past its end.
         const std::vector<std::int64_t> ssmp{1, 2}, ssmpst{1}, ssios{0};
         subset_chains c;
         c.nssmap[0] = 1;
         c.ssdecn = ssdecn;
         c.ssmp = ssmp;
         c.ssmpst = ssmpst;
         c.ssios = ssios;
         read_outcome o;
         partial_access::getv3hacess(q, c, o.results(), ok);
       }},
      {{"subset number beyond the subsets", "E-Subset number outside the subset arrays", ""},
       [&](std::vector<float>& a) {
         read_request q = basic_read("HDAT", a, 12);
         // Subset 3 is asked for while ssios has entries for two subsets. The negative count below
         // makes it a run, so no map arrays are needed.
         const std::vector<std::int32_t> ssdecn{3};
         const std::vector<std::int64_t> ssios{0, 0};
         subset_chains c;
         c.nssmap[1] = -1;
         c.ssdecn = ssdecn;
         c.ssios = ssios;
         read_outcome o;
         partial_access::getv3hacess(q, c, o.results(), ok);
       }},
      {{"character destination for a real header", "incompatible data types on file and demanded by user", ""},
       [&](std::vector<float>&) {
         // Room for 12 strings in a matching 3 x 4 shape, so nothing but the type differs from the
         // header. The loop's real array is not used in this row.
         std::string chars(12 * slen, '#');
         read_request q;
         q.readunit = unit;
         q.header = "HDAT";
         q.readintochar = true;
         q.chararr = chars;
         q.lenstringsinmemory = slen;
         q.lenstringstoread = slen;
         q.dimarray = to15({3, 4});
         q.hmtoreadarray = to15({3, 4});
         read_outcome o;
         partial_access::getv3hace(q, o.results(), ok);
       }},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.expect.what);
    // A new array for each row, so that a value placed by one row cannot show up as a failure of
    // the next.
    std::vector<float> arr(20, -1.0f);
    const auto r = run_captured([&] { rw.call(arr); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(rw.expect.status), std::string::npos) << r.out;
    if (!rw.expect.message.empty()) {
      // With the newline added, the message must reach the end of its line; further text after it
      // would make the search fail.
      EXPECT_NE(r.out.find(rw.expect.message + "\n"), std::string::npos) << r.out;
    }
    // Nothing was placed, inside the array or past it.
    EXPECT_EQ(arr, std::vector<float>(20, -1.0f));
    // A captured stop leaves its marks in the run state, so this is reset before the file is
    // opened again for the next row.
    reset_run_state();
    reopen();
  }
}

TEST_F(PartialAccessTest, WriteRefusals) {
  struct row {
    const char* what;
    std::string status;
    std::function<void()> call;
  };
  std::vector<float> reals(12, 1.0f);
  std::vector<std::int32_t> ints(12, 1);
  // The base request is valid, a 3 x 4 array of reals written whole, and each row changes what it
  // needs to be refused. It refers to `reals`, which lives for the whole test.
  auto plain = [&](std::string_view name) {
    write_request w;
    w.outunit = unit;
    w.header = name;
    w.numdims = 2;
    w.dimarray = to15({3, 4});
    w.hmtowritearray = to15({3, 4});
    w.writefromsingle = true;
    w.singlearr = reals;
    return w;
  };
  const std::vector<row> rows = {
      {"two source flags", "Multiple From arguments: r i",
       [&] {
         write_request w = plain("TWOF");
         w.writefromint = true;
         w.intarr = ints;
         partial_access::putv3haenossnc(w, st_);
       }},
      {"a header already on the unit", "DATA already present at Header \"SAME\"",
       [&] {
         partial_access::putv3haenossnc(plain("SAME"), st_);
         // The first write of SAME must succeed for the second to be refused; the expected message
         // names the header, which separates this stop from any other.
         partial_access::putv3haenossnc(plain("SAME"), st_);
       }},
      {"a region past the source array", "Out of Range input Carray",
       [&] {
         write_request w = plain("PAST");
         // Starting at column 2 and taking 4 columns would reach column 5 of an array with 4, that
         // is elements 4 to 15 of 12.
         w.stposarray = to15({1, 2});
         partial_access::putv3haenossnc(w, st_);
       }},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    // Each row gets an empty file, so a header from an earlier row cannot be the cause of a
    // refusal; the unit a stop left open is closed here.
    fresh_file('a');
    const auto r = run_captured(rw.call);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(rw.status), std::string::npos) << r.out;
    reset_run_state();
  }
}

// ------------------------------------------------------------ allocstelv3

TEST_F(PartialAccessTest, AllocStelV3MakesRoomOnlyWhenNeeded) {
  struct row {
    const char* what;
    std::int32_t maxlen;
    std::int64_t names;
    std::optional<std::size_t> held;  // characters stel holds before (none: no storage)
    bool replaced;
    std::size_t size_after;
    std::int64_t total_after;
  };
  // The room needed is maxlen * names, 12 * 10 = 120 characters. Storage of 120 or more is kept
  // together with its recorded total of 77, less is replaced by exactly 120. With no names the
  // storage still gets one character while the total is 0.
  const std::vector<row> rows = {
      {"room enough", 12, 10, 200, false, 200, 77},
      {"exactly enough", 12, 10, 120, false, 120, 77},
      {"too small", 12, 10, 100, true, 120, 120},
      {"no storage", 5, 3, std::nullopt, true, 15, 15},
      {"no names", 12, 0, std::nullopt, true, 1, 0},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    tphabasicinfo b;
    b.maxlenseteltname = rw.maxlen;
    b.numseteltherei8 = rw.names;
    tphasetandeltinfo s;
    s.coeffdim = 3;
    // Set to a number that matches none of the computed sizes, so a kept 77 shows that the total
    // was not written when the storage was sufficient.
    s.totalsizestel = 77;
    if (rw.held) s.stel.emplace(*rw.held, 'x');
    partial_access::allocstelv3(b, s, st_);
    ASSERT_TRUE(s.stel.has_value());
    EXPECT_EQ(s.stel->size(), rw.size_after);
    EXPECT_EQ(s.totalsizestel, rw.total_after);
    EXPECT_EQ(s.coeffdim, 3);
    const char fill = rw.replaced ? ' ' : 'x';
    // Kept storage must still have its 'x' characters, and replaced storage must be blank
    // throughout, with no old contents carried over.
    EXPECT_EQ(std::string(s.stel->begin(), s.stel->end()), std::string(rw.size_after, fill));
  }
}

TEST_F(PartialAccessTest, AllocStelV3StopsWithTheCallersStatusWhenNoStorage) {
  // Multiplied by the name length of 2**30 these give 2**62, which fits in 8 bytes but cannot be
  // allocated, and 2**70, which does not fit. Both have to end in the same stop, so the product
  // must not be allowed to wrap to a small size.
  for (std::int64_t names : {std::int64_t{1} << 32, std::int64_t{1} << 40}) {
    SCOPED_TRACE(names);
    tphabasicinfo b;
    b.maxlenseteltname = 1 << 30;  // 2**62 or past the 8-byte range
    b.numseteltherei8 = names;
    tphasetandeltinfo s;
    // Storage of 10 characters is present but too small, so the call has to try for new room and
    // cannot return early.
    s.stel.emplace(10, 'x');
    std::string caller_status = "E-No room for the element names";
    const auto r = run_captured([&] { partial_access::allocstelv3(b, s, caller_status); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    // The allocation class reports the status number.
    EXPECT_NE(r.out.find("(IOSTAT value is 5014.)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:AllocSTELV3)"), std::string::npos) << r.out;
    // The second size runs in the same test, so the state left by the first stop is cleared before
    // it.
    reset_run_state();
  }
}

}  // namespace
