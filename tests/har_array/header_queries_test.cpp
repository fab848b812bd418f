// Header queries on an indexed Header Array file, the size and type checks,
// and the pick of one value out of a flat array.
#include "har_array/header_queries.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "har/har_reader_test_util.h"
#include "har_array/har_put.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using putheaders::putv3haess_args;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// A line as the terminal shows it: with the leading blank of the output routing.
std::string shown(std::string_view line) { return " " + std::string(line); }

constexpr std::int32_t unit = 9112;

// Fills the sizes not given with 1, the value the routines expect for unused dimensions. At most
// 15 values may be passed, since the copy loop has no bound of its own.
std::array<std::int64_t, 15> sizes15(std::initializer_list<std::int64_t> first) {
  std::array<std::int64_t, 15> a;
  a.fill(1);
  std::size_t i = 0;
  for (std::int64_t v : first) a[i++] = v;
  return a;
}

// The same padding for the routines that take 4-byte sizes.
std::array<std::int32_t, 15> sizes15i4(std::initializer_list<std::int32_t> first) {
  std::array<std::int32_t, 15> a;
  a.fill(1);
  std::size_t i = 0;
  for (std::int32_t v : first) a[i++] = v;
  return a;
}

// A Header Array file with a 3 x 4 real header, a 2 x 5 double-precision
// header, a character header of 7 strings of 12 characters and an integer
// header of 6 values, written and then indexed afresh from the file.
class HeaderQueriesTest : public ::testing::Test {
 protected:
  // The setting writehav3char is global and is consulted at write time, so each put depends on the
  // value assigned before it. The file is closed and opened again because the queries are meant to
  // work from an index built from the file itself.
  void SetUp() override {
    reset_run_state();
    path_ = dir_.file("q.har");
    har_test::open_har(unit, path_, true);
    put("RE34", 'r', {3, 4});
    krbas1::vars().writehav3char = 'a';  // so the doubles are stored as doubles
    put("DBLE", 'd', {2, 5});
    krbas1::vars().writehav3char = 'y';
    put("CHR7", 'c', {7});
    put("INT6", 'i', {6});
    har_test::close_har(unit);
    har_test::open_har(unit, path_, false);
  }
  void TearDown() override { reset_run_state(); }

  // Writes a whole array of ones, so to speak, from start 1 with counts equal to the sizes. The
  // product of dims must match the source vector chosen by kind: 3 x 4 = 12 reals, 2 x 5 = 10
  // doubles, 6 integers, or 7 strings of 12 characters.
  void put(std::string_view name, char kind, std::vector<std::int64_t> dims) {
    putv3haess_args a;
    a.unitnr = unit;
    a.header = name;
    a.numdims = static_cast<std::int32_t>(dims.size());
    a.dimarray.fill(1);
    a.stposarray.fill(1);
    a.hmtowritearray.fill(1);
    for (std::size_t i = 0; i < dims.size(); ++i) a.dimarray[i] = a.hmtowritearray[i] = dims[i];
    switch (kind) {
      case 'r':
        a.writefromsingle = true;
        a.singlearr = reals_;
        break;
      case 'd':
        a.writefromdouble = true;
        a.doublearr = doubles_;
        break;
      case 'i':
        a.writefromint = true;
        a.intarr = ints_;
        break;
      // Any other letter is taken as character data. Memory and file lengths are both 12, so the
      // strings are stored unshortened.
      default:
        a.writefromchar = true;
        a.chararr = chars_;
        a.lenstringsinmemory = 12;
        a.lenstringstowrite = 12;
    }
    putheaders::putv3haess(a, st_);
  }

  test_support::temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
  std::vector<float> reals_ = std::vector<float>(12, 1.5F);
  std::vector<double> doubles_ = std::vector<double>(10, 2.5);
  std::vector<std::int32_t> ints_ = std::vector<std::int32_t>(6, 3);
  std::string chars_ = std::string(7 * 12, 'a');
};

// What a query must report for one header; type is the stored type, which the 4-byte queries
// report differently for doubles.
struct query_row {
  std::string header;
  char type;
  // For the character header this is -1, which also limits the comparison of dims to its first
  // entry.
  std::int32_t numdim;  // stored dimensions (-1: not checked)
  std::array<std::int64_t, 15> dims;
  std::int64_t total;
  std::int32_t lenstrings;  // -1: not checked
};

const std::vector<query_row>& query_rows() {
  static const std::vector<query_row> rows = {
      {"RE34", 'r', 2, sizes15({3, 4}), 12, -1},
      {"re34  ", 'r', 2, sizes15({3, 4}), 12, -1},  // case and trailing blanks do not count
      {"DBLE", 'd', 2, sizes15({2, 5}), 10, -1},
      {"INT6", 'i', 2, sizes15({6}), 6, -1},  // integer headers of this form store 6 x 1
      {"CHR7", 'c', -1, sizes15({7}), 7, 12},
  };
  return rows;
}

// The results start from values no header has (-5 and '?'), so an output the routine forgets to
// set is noticed.
TEST_F(HeaderQueriesTest, Hahmdv3DescribesEachHeader) {
  for (const query_row& r : query_rows()) {
    char found = '?';
    std::int32_t numdim = -5;
    std::array<std::int64_t, 15> dimsz{};
    std::int64_t total = -5;
    krbas1_procedures::tphabasicinfo basic;
    std::int32_t lenstrings = -5;
    // The third flag switches the type check on; while it is false the expected type '?' is not
    // examined.
    hahmdv3(unit, r.header, false, false, false, '?', found, numdim, dimsz, total, basic, lenstrings, st_);
    EXPECT_EQ(found, r.type) << r.header;
    EXPECT_EQ(total, r.total) << r.header;
    EXPECT_EQ(dimsz[0], r.dims[0]) << r.header;
    if (r.numdim >= 0) {
      EXPECT_EQ(numdim, r.numdim) << r.header;
      EXPECT_EQ(dimsz, r.dims) << r.header;  // 1 beyond the stored dimensions
    }
    if (r.lenstrings >= 0) {
      EXPECT_EQ(lenstrings, r.lenstrings) << r.header;
    }
    EXPECT_EQ(basic.header.trimmed(), fixed_text::trim_right(r.header)) << "basic record filled";
    // The string length is delivered twice, in the basic record and as an argument, and the two
    // must agree for non-character headers too.
    EXPECT_EQ(basic.stringlength, lenstrings) << r.header;
  }
}

// hahmd7 returns sizes and totals in 4 bytes, and has no separate letter for double precision.
// hahmd0 and hahmd1 give the number of items alone.
TEST_F(HeaderQueriesTest, FourByteFormsAndItemCounts) {
  for (const query_row& r : query_rows()) {
    char found = '?';
    std::int32_t numdim = -5;
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t total = -5;
    hahmd7(unit, r.header, false, false, false, '?', found, numdim, dimsz, total, st_);
    // A double-precision header is reported as real.
    EXPECT_EQ(found, r.type == 'd' ? 'r' : r.type) << r.header;
    EXPECT_EQ(total, r.total) << r.header;
    // The character header is left out here, as its sizes beyond the number of strings are not
    // fixed by the table.
    for (std::size_t i = 0; i < 15 && r.type != 'c'; ++i) EXPECT_EQ(dimsz[i], r.dims[i]) << r.header << " " << i;

    std::int32_t n0 = -5;
    // The two counts start from different values, so they cannot agree merely because neither was
    // set.
    std::int32_t n1 = -6;
    hahmd0(unit, r.header, n0, st_);
    hahmd1(unit, r.header, n1, st_);
    EXPECT_EQ(n0, r.total) << r.header;
    EXPECT_EQ(n1, n0) << r.header;
  }
}

// Real and double precision pass for each other in this check, while integer and character data
// must match. A mismatch ends the run, unlike in krcdt2, which reports through a flag.
TEST_F(HeaderQueriesTest, ExpectedTypeCheck) {
  struct row {
    std::string header;
    char expected;
    bool passes;
    std::string message;  // line written on a mismatch
  };
  const std::vector<row> rows = {
      {"DBLE", 'r', true, ""},
      {"RE34", 'd', true, ""},
      {"INT6", 'i', true, ""},
      {"DBLE", 'i', false, "Expected integer data but found double precision data on the file."},
      {"CHR7", 'r', false, "Expected real data but found character data on the file."},
  };
  for (const row& r : rows) {
    char found = '?';
    std::int32_t numdim = 0;
    std::array<std::int64_t, 15> dimsz{};
    std::int64_t total = 0;
    krbas1_procedures::tphabasicinfo basic;
    std::int32_t lenstrings = 0;
    const auto res = run_captured([&] {
      hahmdv3(unit, r.header, false, false, true, r.expected, found, numdim, dimsz, total, basic, lenstrings, st_);
    });
    EXPECT_EQ(res.stopped, !r.passes) << r.header << r.expected;
    if (r.passes) {
      EXPECT_EQ(res.out, "") << r.header;
    } else {
      const auto lines = lines_of(res.out);
      // Lines are counted from 0, so an index of at least 1 means that something, here the line
      // break, comes before the message.
      EXPECT_GE(find_line(lines, shown(r.message)), 1) << res.out;  // after the line break
      EXPECT_NE(res.out.find("(E-Unexpected data type)"), std::string::npos) << res.out;
      EXPECT_NE(res.out.find("HAHMDV3"), std::string::npos) << res.out;
      // Status 1 marks a mistake in the user's file, in contrast to status 4, which the tests
      // below expect for calls with impossible arguments.
      EXPECT_EQ(res.status, 1) << "a user error";
    }
    // A stop in one row must not influence the next, so the state is reset and the file opened
    // again on the same unit.
    reset_run_state();
    har_test::open_har(unit, path_, false);
  }
}

// The query does not return a count of 0 for an unknown header; the lookup in the file stops the
// run, so callers that cannot be sure of a header have to test for it first.
TEST_F(HeaderQueriesTest, MissingHeaderStopsInTheFileLayer) {
  std::int32_t ndata = 0;
  const auto res = run_captured([&] { hahmd1(unit, "NOPE", ndata, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("Header NOPE not on file"), std::string::npos) << res.out;
}

class HeaderSizeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

// One comparison of required sizes with the sizes found on a file. Sizes of 1 do not matter for
// szok, as 3 x 1 x 4 agrees with 3 x 4, but they do for perfm, which asks for the same sizes in
// the same places.
struct size_row {
  std::array<std::int32_t, 15> required;
  // Number of found sizes that count; later entries of found are ignored. In the row with a 7 in
  // third place and fldim 2, the message therefore shows 3x4.
  std::int32_t fldim;
  std::array<std::int32_t, 15> found;
  bool szok;
  bool perfm;
  // The required list leaves out trailing sizes of 1 but keeps at least one size, hence "1" for
  // all ones. The found list shows fldim sizes, hence "3x1".
  std::string required_list;  // size lists of the message; empty: no message
  std::string found_list;
};

const std::vector<size_row>& size_rows() {
  static const std::vector<size_row> rows = {
      {sizes15i4({3, 4}), 2, sizes15i4({3, 4}), true, true, "", ""},
      {sizes15i4({3, 1, 4}), 2, sizes15i4({3, 4}), true, false, "", ""},
      {sizes15i4({}), 0, sizes15i4({}), true, true, "", ""},
      {sizes15i4({3, 4}), 3, sizes15i4({1, 3, 4}), true, false, "", ""},
      {sizes15i4({3, 4}), 2, sizes15i4({3, 5}), false, false, "3x4", "3x5"},
      {sizes15i4({}), 2, sizes15i4({3, 1}), false, false, "1", "3x1"},
      {sizes15i4({4, 3}), 2, sizes15i4({3, 4}), false, false, "4x3", "3x4"},
      {sizes15i4({3, 4, 2}), 2, sizes15i4({3, 4, 7}), false, false, "3x4x2", "3x4"},
      {sizes15i4({3, 0}), 2, sizes15i4({3, 0}), true, true, "", ""},
  };
  return rows;
}

// Checks the two message lines, or complete silence when the row has no list. The second line must
// follow the first directly, since together they form one sentence.
void expect_size_message(const test_support::run_result& res, const size_row& r, std::string_view what) {
  const auto lines = lines_of(res.out);
  if (r.required_list.empty()) {
    EXPECT_EQ(res.out, "");
    return;
  }
  const std::string first = " Expecting " + std::string(what) + " of size " + r.required_list + " but found";
  const std::string second = "     " + std::string(what) + " of size " + r.found_list + " on the file.";
  const int at = find_line(lines, shown(first));
  EXPECT_GE(at, 1) << res.out;  // after a line break
  EXPECT_EQ(find_line(lines, shown(second)), at + 1) << res.out;
}

TEST_F(HeaderSizeCheckTest, FourByteSizes) {
  for (const size_row& r : size_rows()) {
    // Both flags start as the opposite of the expected result, so a flag left unset fails the
    // test.
    bool szok = !r.szok;
    bool perfm = !r.perfm;
    const auto res = run_captured([&] { krchmd(r.required, r.fldim, r.found, szok, perfm, st_); });
    // A mismatch of sizes is reported and left to the caller to act on; the run goes on.
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(szok, r.szok) << r.required_list << "/" << r.found_list;
    EXPECT_EQ(perfm, r.perfm) << r.required_list << "/" << r.found_list;
    expect_size_message(res, r, "data");
  }
}

// In the 8-byte form the found sizes are both input and output: entries beyond fldim are
// overwritten with 1, so the caller's array changes. With fldim 0 that covers all 15 entries.
TEST_F(HeaderSizeCheckTest, EightByteSizesAndTheirFoundSizesBeyondFldim) {
  for (const size_row& r : size_rows()) {
    std::array<std::int64_t, 15> required{};
    std::array<std::int64_t, 15> found{};
    for (std::size_t i = 0; i < 15; ++i) {
      required[i] = r.required[i];
      // Rubbish beyond the found dimensions: reset to 1 by the check.
      found[i] = i < static_cast<std::size_t>(r.fldim) ? r.found[i] : 99;
    }
    bool szok = !r.szok;
    bool perfm = !r.perfm;
    const auto res = run_captured([&] { krchmdi8(required, r.fldim, found, szok, perfm, st_); });
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(szok, r.szok) << r.required_list << "/" << r.found_list;
    EXPECT_EQ(perfm, r.perfm) << r.required_list << "/" << r.found_list;
    for (std::size_t i = static_cast<std::size_t>(r.fldim); i < 15; ++i) EXPECT_EQ(found[i], 1);
    expect_size_message(res, r, "data");
  }
}

TEST_F(HeaderSizeCheckTest, WordsOfTheDataAndLongLists) {
  bool szok = true;
  bool perfm = true;
  const size_row r{sizes15i4({3, 4}), 2, sizes15i4({3, 5}), false, false, "3x4", "3x5"};
  // The words for the data are passed with trailing blanks, as from a fixed-length field, and must
  // appear in the message without them.
  auto res = run_captured([&] { krchmd2(r.required, r.fldim, r.found, "part of COEF   ", szok, perfm, st_); });
  expect_size_message(res, r, "part of COEF");

  // A list of more than 64 characters does not fit its buffer.
  struct row {
    std::int32_t size;
    std::string status;
  };
  // 13 sizes of 1000 fill the 64 characters exactly, leaving no room for the
  // next "x"; 8 sizes of 1234567 with their "x"s leave none for a ninth size.
  for (const row& big : std::vector<row>{{1000, "E-CHAR is not long enough (case 1)"},
                                         {1234567, "E-CHAR is not long enough (case 2)"}}) {
    std::array<std::int32_t, 15> required;
    // 13 sizes of 4 digits with 12 separators make 52 + 12 = 64 characters, and 8 sizes of 7
    // digits with 8 separators make 56 + 8 = 64. The two cases thus run out of room at different
    // steps of building the list.
    required.fill(big.size);
    res = run_captured([&] { krchmd(required, 2, sizes15i4({3, 4}), szok, perfm, st_); });
    EXPECT_TRUE(res.stopped);
    EXPECT_NE(res.out.find("(" + big.status + ")"), std::string::npos) << res.out;
    reset_run_state();
  }
}

class HeaderTypeCheckTest : public HeaderSizeCheckTest {};

// needexact decides whether real and double precision are told apart: d against r passes without
// it and fails with it. Other differing pairs fail either way.
TEST_F(HeaderTypeCheckTest, Krcdt2Comparisons) {
  struct row {
    bool needexact;
    char extp;
    char newtp;
    bool dtok;
    std::string message;
  };
  const std::vector<row> rows = {
      {false, 'd', 'r', true, ""},
      {false, 'r', 'd', true, ""},
      {true, 'd', 'r', false, "Expected double precision data but found real data on the file."},
      {false, 'r', 'i', false, "Expected real data but found integer data on the file."},
      {false, 'c', 'c', true, ""},
      {true, 'i', 'c', false, "Expected integer data but found character data on the file."},
  };
  for (const row& r : rows) {
    bool dtok = !r.dtok;
    const auto res = run_captured([&] { krcdt2(r.needexact, r.extp, r.newtp, dtok, st_); });
    // As with the sizes, a mismatch sets the flag and writes a line but does not stop.
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(dtok, r.dtok) << r.extp << r.newtp;
    if (r.message.empty()) {
      EXPECT_EQ(res.out, "");
    } else {
      EXPECT_GE(find_line(lines_of(res.out), shown(r.message)), 1) << res.out;
    }
  }
  bool dtok = false;
  // krcdt has no needexact argument; dtok starts false, so the result must come from the call.
  krcdt('i', 'i', dtok, st_);
  EXPECT_TRUE(dtok);
}

// Letters outside the known types are a caller's error and stop the run, whereas a mere mismatch
// does not. krcdt refuses d as the expected type even when d was found, although krcdt2 takes it.
TEST_F(HeaderTypeCheckTest, UnexpectedLetters) {
  struct row {
    bool exact_form;  // krcdt rather than krcdt2
    char extp;
    char newtp;
    std::string status;
    std::string tag;
  };
  const std::vector<row> rows = {
      {true, 'd', 'd', "E-Unexpected EXTP: d", "KRCDT"},
      {false, 'x', 'r', "E-Unexpected EXTP: x", "KRCDT2"},
      {false, 'r', 'q', "E-Unexpected NEWTP: q", "KRCDT2"},
  };
  for (const row& r : rows) {
    bool dtok = true;
    std::string st(70, ' ');
    const auto res = run_captured([&] {
      if (r.exact_form) {
        krcdt(r.extp, r.newtp, dtok, st);
      } else {
        krcdt2(false, r.extp, r.newtp, dtok, st);
      }
    });
    EXPECT_TRUE(res.stopped) << r.status;
    EXPECT_EQ(res.status, 4) << "an internal error";
    EXPECT_NE(res.out.find("(" + r.status + ")"), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(r.tag), std::string::npos) << res.out;
    // The status text also comes back in st, without the brackets used on the terminal.
    EXPECT_EQ(fixed_text::trim_right(st), r.status);
    reset_run_state();
  }
}

class Get1vriaTest : public HeaderSizeCheckTest {
 protected:
  // A 3 x 4 x 2 array whose value at position p is p + 0.25 (reals), p + 0.5
  // (doubles) and 10 p (integers).
  void SetUp() override {
    // The reset of the base class must be called explicitly, because this override replaces it.
    HeaderSizeCheckTest::SetUp();
    for (std::size_t p = 1; p <= 24; ++p) {
      // The fractions 0.25 and 0.5 are exact in binary, so the tests can compare with equality,
      // and the different values per kind reveal a pick from the wrong array.
      reals_.push_back(static_cast<float>(p) + 0.25F);
      doubles_.push_back(static_cast<double>(p) + 0.5);
      ints_.push_back(static_cast<std::int32_t>(10 * p));
    }
  }
  std::vector<float> reals_;
  std::vector<double> doubles_;
  std::vector<std::int32_t> ints_;
  // 3 x 4 x 2 = 24, the number of values pushed in SetUp.
  std::vector<std::int32_t> dims_{3, 4, 2};
};

// Element numbers are turned into one position with the first index running fastest: (3,4,2) gives
// 1 + 2 + 3 x 3 + 1 x 12 = 24. An empty element list leaves position 1.
TEST_F(Get1vriaTest, ElementByNumbers) {
  struct row {
    std::vector<std::int32_t> element;
    std::int32_t position;
  };
  const std::vector<row> rows = {
      {{2, 3, 2}, 20},  // 1 + 1 + 2 x 3 + 1 x 12
      {{1, 1, 1}, 1},
      {{3, 4, 2}, 24},
      {{3, 1, 1}, 3},
      {{}, 1},  // no dimensions
  };
  for (const row& r : rows) {
    const auto n = static_cast<std::int32_t>(r.element.size());
    for (int which = 0; which < 3; ++which) {
      float s = -1;
      double d = -1;
      std::int32_t i = -1;
      // Exactly one of the three flags is set on each pass. The outputs of the other two kinds
      // must be set to 0 rather than keep the -1 they start with.
      get1vria(which == 0, 24, reals_, which == 1, 24, doubles_, which == 2, 24, ints_, n, dims_, r.element, s, d, i,
               st_);
      const auto at = static_cast<std::size_t>(r.position - 1);
      EXPECT_EQ(s, which == 0 ? reals_[at] : 0.0F) << r.position;
      EXPECT_EQ(d, which == 1 ? doubles_[at] : 0.0) << r.position;
      EXPECT_EQ(i, which == 2 ? ints_[at] : 0) << r.position;
    }
  }
  // Position 1 of a vector of size 1.
  float s = 0;
  double d = 0;
  std::int32_t i = 0;
  const std::vector<double> one{7.5};
  // get1vriap takes the position itself instead of element numbers, here 1; the unused kinds get
  // size 0 and an empty vector.
  get1vriap(false, 0, {}, true, 1, one, false, 0, {}, 0, {}, 1, s, d, i, st_);
  EXPECT_EQ(d, 7.5);
}

// Exactly one kind must be chosen, and NHERE in the message counts the flags that were set. The
// position must lie between 1 and the declared size: (1,1,3) in 3 x 4 x 3 gives 1 + 2 x 12 = 25,
// one too many, and (0,1,1) gives 0.
TEST_F(Get1vriaTest, Refusals) {
  struct row {
    bool single, dbl, integer;
    std::int32_t sizearrays;
    std::vector<std::int32_t> dims;
    std::vector<std::int32_t> element;
    std::string status;
    std::string line;  // written before the stop; empty: none checked
  };
  const std::vector<row> rows = {
      {true, false, true, 3, dims_, {1, 1, 1}, "E-Problem with logicals", "NHERE=2"},
      {false, false, false, 3, dims_, {1, 1, 1}, "E-Problem with logicals", "NHERE=0"},
      {true, true, true, 3, dims_, {1, 1, 1}, "E-Problem with logicals", "NHERE=3"},
      {true, false, false, 3, {3, 4, 3}, {1, 1, 3}, "E-ArrPosition error", ""},  // position 25 of 24
      {false, false, true, 3, dims_, {0, 1, 1}, "E-ArrPosition error", ""},      // position 0
      {false, true, false, 16, std::vector<std::int32_t>(16, 1), std::vector<std::int32_t>(16, 1),
       "E-SizeArrays problem", ""},
      // Beyond the reach of 4-byte positions: 1 + 65536 x 65536 is not taken
      // as a wrapped-round position 1.
      {true, false, false, 3, {65536, 65536, 2}, {1, 1, 2}, "E-ArrPosition error", ""},
  };
  for (const row& r : rows) {
    float s = 0;
    double d = 0;
    std::int32_t i = 0;
    std::string st(70, ' ');
    const auto res = run_captured([&] {
      get1vria(r.single, 24, reals_, r.dbl, 24, doubles_, r.integer, 24, ints_, r.sizearrays, r.dims, r.element, s, d,
               i, st);
    });
    EXPECT_TRUE(res.stopped) << r.status;
    EXPECT_EQ(res.status, 4) << r.status;
    EXPECT_NE(res.out.find("(" + r.status + ")"), std::string::npos) << res.out;
    EXPECT_EQ(fixed_text::trim_right(st), r.status);
    if (!r.line.empty()) {
      EXPECT_GE(find_line(lines_of(res.out), shown(r.line)), 0) << res.out;
    }
    reset_run_state();
  }
  // The declared size counts: a position within the vector but beyond its
  // declared size is refused too.
  float s = 0;
  double d = 0;
  std::int32_t i = 0;
  // The vector has 24 values but is declared as 5, so position 6 is refused.
  const auto res = run_captured([&] { get1vriap(false, 0, {}, false, 0, {}, true, 5, ints_, 0, {}, 6, s, d, i, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("(E-ArrPosition error)"), std::string::npos) << res.out;
}

}  // namespace
