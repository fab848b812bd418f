// Finding, sizing, skipping and listing headers on files of the older
// sequential layout (read sequentially and by stream access) and on Header
// Array files.
#include "har_array/find_headers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/har_put.h"
#include "har_array/header_queries.h"
#include "har_array/seq_layout.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

constexpr std::string_view blanks = "    ";

// Payload bytes: text, 4-byte and 8-byte little-endian integers.
class payload {
 public:
  payload& text(std::string_view s) {
    for (char c : s) b_.push_back(static_cast<std::byte>(c));
    return *this;
  }
  payload& i4(std::int32_t v) { return put(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)), 4); }
  payload& i8(std::int64_t v) { return put(static_cast<std::uint64_t>(v), 8); }
  const std::vector<std::byte>& bytes() const { return b_; }

 private:
  payload& put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b_.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  std::vector<std::byte> b_;
};

const std::array<fio::file_access, 2> accesses = {fio::file_access::sequential, fio::file_access::stream};

std::string access_name(fio::file_access a) { return a == fio::file_access::stream ? "stream" : "sequential"; }

class FindHeadersTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    unit = take_unit();
    path_ = dir_.file("old.bin");
  }

  void open_unit(fio::file_access access, bool fresh) {
    fio::close(unit);
    fio::open_spec spec;
    spec.name = path_;
    spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
    spec.access = access;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }

  // Starts a new file of the older layout, written sequentially.
  void begin_file() { open_unit(fio::file_access::sequential, true); }
  void record(const payload& p) { ASSERT_EQ(fio::write_record(unit, p.bytes()), 0); }
  void name_record(std::string_view name) { record(payload().text(name)); }
  // An integer array of n values 1, 2, ... with 4 values per record.
  void int_array(std::int32_t n) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(n, 1)));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int32_t>(i + 1);
    wr1i1b(unit, std::max(n, 1), v, 1, n, 8, blanks, st_);
  }
  // The header name and an array of `n` values.
  void header(std::string_view name, std::int32_t n) {
    name_record(name);
    int_array(n);
  }

  // The first four characters of the next record, which is then passed.
  std::string next_key() {
    if (fio::spec_of(unit)->access == fio::file_access::stream) {
      const std::int64_t pos = fio::position(unit).value_or(1);
      std::array<std::byte, 8> b{};
      EXPECT_EQ(fio::read_stream(unit, pos, b), 0);
      std::int32_t length = 0;
      std::memcpy(&length, b.data(), 4);
      std::array<std::byte, 4> tail{};
      EXPECT_EQ(fio::read_stream(unit, pos + 4 + length, tail), 0);
      return std::string(reinterpret_cast<const char*>(b.data() + 4), 4);
    }
    std::vector<std::byte> rec;
    EXPECT_EQ(fio::read_record(unit, rec), 0);
    return std::string(reinterpret_cast<const char*>(rec.data()), std::min<std::size_t>(rec.size(), 4));
  }

  // The total that the counted-block array at the current position states.
  std::int32_t next_total() {
    std::int32_t n = -99;
    rhmd1(unit, true, n, st_);
    return n;
  }

  std::int32_t unit = 0;
  test_support::temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
};

// Three headers AAAA (5 values), BBBB (6) and CCCC (9, three records).
class HeaderSearchTest : public FindHeadersTest {
 protected:
  void SetUp() override {
    FindHeadersTest::SetUp();
    begin_file();
    header("AAAA", 5);
    header("BBBB", 6);
    header("CCCC", 9);
    fio::close(unit);
  }
};

TEST_F(HeaderSearchTest, FindsAHeaderWhereverItStands) {
  struct row {
    std::string start_after;  // header found first ("" : start of file)
    std::string wanted;
    std::int32_t total;
  };
  const std::vector<row> rows = {
      {"", "AAAA", 5},     {"", "CCCC", 9},     {"BBBB", "CCCC", 9},
      {"CCCC", "AAAA", 5},  // before the start: found in the second pass
      {"BBBB", "BBBB", 6},  // the one just passed: found from the start
      {"CCCC", "CCCC", 9},
  };
  for (fio::file_access access : accesses) {
    for (const row& r : rows) {
      open_unit(access, false);
      fixed_text::text<4> tempch;
      bool found = false;
      if (!r.start_after.empty()) {
        psfils(unit, r.start_after, tempch, found, st_);
        ASSERT_TRUE(found);
        next_total();  // past the array
      }
      found = false;
      psfils(unit, r.wanted, tempch, found, st_);
      EXPECT_TRUE(found) << access_name(access) << " " << r.wanted;
      EXPECT_EQ(tempch.str(), r.wanted);
      // Positioned right after the name record: its array comes next.
      EXPECT_EQ(next_total(), r.total) << access_name(access) << " " << r.wanted;
    }
  }
}

TEST_F(HeaderSearchTest, MissingHeaderLeavesTheFileRewound) {
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    fixed_text::text<4> tempch;
    bool found = false;
    psfils(unit, "BBBB", tempch, found, st_);
    ASSERT_TRUE(found);
    found = true;
    const auto res = run_captured([&] { psfils(unit, "ZZZZ", tempch, found, st_); });
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(res.out, "");
    EXPECT_FALSE(found) << access_name(access);
    EXPECT_EQ(fio::position(unit).value_or(-1), 1) << access_name(access);
    EXPECT_EQ(next_key(), "AAAA") << access_name(access);
  }
}

TEST_F(HeaderSearchTest, NameLongerOrShorterThanFour) {
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    // Names compare over their own length, case counting.
    std::string two(2, ' ');
    bool found = false;
    psfils(unit, "BB", two, found, st_);
    EXPECT_TRUE(found) << access_name(access);
    EXPECT_EQ(next_total(), 6);
    psfils(unit, "bb", two, found, st_);
    EXPECT_FALSE(found) << access_name(access);
  }
}

TEST_F(FindHeadersTest, SameNameTwiceAndDataRecordsThatMatch) {
  begin_file();
  header("DUPL", 2);
  header("MIDL", 1);
  header("DUPL", 3);
  record(payload().text("DATA1234"));  // a data record that begins with a name
  int_array(4);
  fio::close(unit);
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    fixed_text::text<4> tempch;
    bool found = false;
    psfils(unit, "DUPL", tempch, found, st_);
    EXPECT_EQ(next_total(), 2) << access_name(access);
    psfils(unit, "MIDL", tempch, found, st_);
    next_total();
    psfils(unit, "DUPL", tempch, found, st_);
    EXPECT_EQ(next_total(), 3) << access_name(access) << ": started between them, the second";
    psfils(unit, "DATA", tempch, found, st_);
    EXPECT_TRUE(found);
    EXPECT_EQ(next_total(), 4) << access_name(access);
  }
}

TEST_F(FindHeadersTest, SearchRefusals) {
  begin_file();
  header("AAAA", 1);
  name_record("AB");  // shorter than the name searched for
  header("CCCC", 1);
  fio::close(unit);
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    std::string st = "my status";
    st.resize(70, ' ');
    std::string four(4, ' ');
    bool found = false;
    auto res = run_captured([&] { psfils(unit, "CCCC", four, found, st); });
    EXPECT_TRUE(res.stopped) << access_name(access);
    EXPECT_GE(find_line(lines_of(res.out), " Header is: CCCC"), 0) << res.out;
    EXPECT_NE(res.out.find("error during read from unit number " + std::to_string(unit)), std::string::npos) << res.out;
    reset_run_state();

    open_unit(access, false);
    std::string three(3, ' ');
    res = run_captured([&] { psfils(unit, "AAAA", three, found, st); });
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 4);
    EXPECT_NE(res.out.find("CHAR and TMPCH not the same length"), std::string::npos) << res.out;
    reset_run_state();
  }
}

TEST_F(HeaderSearchTest, PosfilPositionsOrStops) {
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    fixed_text::text<4> tempch;
    posfil(unit, "BBBB", tempch, st_);
    EXPECT_EQ(next_total(), 6);

    const auto res = run_captured([&] { posfil(unit, "ZZ  ", tempch, st_); });
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 1) << "a user error";
    const auto lines = lines_of(res.out);
    const int at = find_line(lines, "  %% While searching unit number " + std::to_string(unit) + ",");
    EXPECT_GE(at, 0) << res.out;
    EXPECT_EQ(find_line(lines, "   unable to find header 'ZZ'."), at + 1) << res.out;
    EXPECT_NE(res.out.find("(E-Header \"ZZ  \" not found)"), std::string::npos) << res.out;
    reset_run_state();
  }
}

TEST_F(FindHeadersTest, SizingArrays) {
  begin_file();
  header("THRE", 10);  // records of 4, 4 and 2 values
  header("NEXT", 0);
  fio::close(unit);
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    fixed_text::text<4> tempch;
    posfil(unit, "THRE", tempch, st_);
    std::int32_t ndata = -1;
    rhmd1v2(unit, true, true, ndata, st_);
    EXPECT_EQ(ndata, 10) << access_name(access);
    // Left at the first record: the array is read again from its start.
    if (access == fio::file_access::sequential) {
      std::vector<std::int32_t> values(10, 0);
      std::int32_t total = 0;
      r1i1bd(unit, 10, "MMV", values, 1, total, blanks, krbas1::vars().tfilpb, st_);
      EXPECT_EQ(total, 10);
      EXPECT_EQ(values[9], 10);
    } else {
      ndata = -1;
      rhmd1v2(unit, true, true, ndata, st_);
      EXPECT_EQ(ndata, 10);
      EXPECT_EQ(next_total(), 10);
    }
    EXPECT_EQ(next_key(), "NEXT") << access_name(access);

    posfil(unit, "THRE", tempch, st_);
    ndata = -1;
    rhmd1(unit, true, ndata, st_);
    EXPECT_EQ(ndata, 10) << access_name(access);
    EXPECT_EQ(next_key(), "NEXT") << access_name(access) << ": after the third record";
    EXPECT_EQ(next_total(), 0);
  }
}

TEST_F(FindHeadersTest, ArrayWithoutFillIsRefused) {
  begin_file();
  name_record("NOFL");
  record(payload().i4(2).i4(3).i4(2).i4(1).i4(2));
  record(payload().i4(1).i4(3).i4(1).i4(3));
  fio::close(unit);
  open_unit(fio::file_access::sequential, false);
  fixed_text::text<4> tempch;
  posfil(unit, "NOFL", tempch, st_);
  std::int32_t ndata = 0;
  const auto res = run_captured([&] { rhmd1(unit, false, ndata, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(ndata, 3);
  EXPECT_NE(res.out.find("Deprecated feature HAR without blank)"), std::string::npos) << res.out;
}

TEST_F(FindHeadersTest, SkipsWholeArrays) {
  begin_file();
  int_array(9);
  int_array(1);
  int_array(0);
  name_record("ENDS");
  fio::close(unit);
  for (fio::file_access access : accesses) {
    for (std::int32_t nskip = 1; nskip <= 3; ++nskip) {
      open_unit(access, false);
      skarb(unit, nskip, blanks, krbas1::vars().tfilpb, st_);
      if (nskip == 3) {
        EXPECT_EQ(next_key(), "ENDS") << access_name(access);
      } else {
        EXPECT_EQ(next_total(), nskip == 1 ? 1 : 0) << access_name(access);
      }
    }
  }
}

TEST_F(FindHeadersTest, EightByteCounterForm) {
  // An array whose first record has the counter -1, then a record with the
  // 8-byte count 3, then records with the counters 2 and 1.
  begin_file();
  record(payload().text(blanks).i4(-1).i4(0).i4(0));
  record(payload().text(blanks).i8(3));
  record(payload().text(blanks).i8(2).text("xyz"));
  record(payload().text(blanks).i8(1));
  name_record("ENDS");
  fio::close(unit);

  open_unit(fio::file_access::stream, false);
  skarb(unit, 1, blanks, krbas1::vars().tfilpb, st_);
  EXPECT_EQ(next_key(), "ENDS");

  open_unit(fio::file_access::sequential, false);
  const auto res = run_captured([&] { skarb(unit, 1, blanks, krbas1::vars().tfilpb, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);
  EXPECT_NE(res.out.find("(E-V3-Header not allowed on 4B file)"), std::string::npos) << res.out;
}

TEST_F(FindHeadersTest, DamagedArrays) {
  struct row {
    std::string what;
    std::vector<payload> records;
    bool stream;
    std::string status;  // "(status)" printed
    int exit_status;
  };
  const std::string caller = "E-caller's text";
  const std::vector<row> rows = {
      {"fill", {payload().text("XXXX").i4(1).i4(0).i4(0)}, false, "Header Corrupted: Non blank at start:XXXX", 1},
      {"fill of a later record",
       {payload().text(blanks).i4(2).i4(5).i4(4), payload().text("ab  ").i4(1).i4(5).i4(1)},
       false,
       "Header Corrupted: Non blank at start",
       1},
      {"counter not falling",
       {payload().text(blanks).i4(3).i4(5).i4(2), payload().text(blanks).i4(1).i4(5).i4(2)},
       false,
       caller,
       1},
      {"counter 0", {payload().text(blanks).i4(0).i4(0).i4(0), payload().text(blanks).i4(1).i4(0).i4(0)}, false,
       caller, 1},
      {"counter -3", {payload().text(blanks).i4(-3).i4(0).i4(0)}, false, "E-Unexpected negative NREC", 4},
      {"count 0", {payload().text(blanks).i4(-1).i4(0).i4(0), payload().text(blanks).i8(0)}, true,
       "E-Expect NRECI8 to be at least 1", 4},
      {"8-byte counter jumps",
       {payload().text(blanks).i4(-1).i4(0).i4(0), payload().text(blanks).i8(3), payload().text(blanks).i8(1)},
       true,
       "E-Expect KRECI8 to decrease by 1 [1]",
       4},
      {"end of file", {payload().text(blanks).i4(2).i4(5).i4(4)}, false, "END OF FILE DURING READ", 1},
  };
  for (const row& r : rows) {
    begin_file();
    for (const payload& p : r.records) record(p);
    fio::close(unit);
    open_unit(r.stream ? fio::file_access::stream : fio::file_access::sequential, false);
    std::string st = caller;
    st.resize(70, ' ');
    fixed_text::text<4> tfilpb;
    const auto res = run_captured([&] { skarb(unit, 1, blanks, tfilpb, st); });
    EXPECT_TRUE(res.stopped) << r.what;
    EXPECT_EQ(res.status, r.exit_status) << r.what;
    EXPECT_NE(res.out.find(r.status + ")"), std::string::npos) << r.what << "\n" << res.out;
    reset_run_state();
  }
  // Fills of different lengths, and nothing to skip.
  begin_file();
  int_array(1);
  std::string three(3, ' ');
  std::string st = caller;
  st.resize(70, ' ');
  auto res = run_captured([&] { skarb(unit, 1, blanks, three, st); });
  EXPECT_NE(res.out.find("File size is wrong)"), std::string::npos) << res.out;
  reset_run_state();
  begin_file();
  fixed_text::text<4> tfilpb;
  st = caller;
  st.resize(70, ' ');
  res = run_captured([&] { skarb(unit, 0, blanks, tfilpb, st); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("(" + caller + ")"), std::string::npos) << res.out;
}

TEST_F(HeaderSearchTest, SizingByNameOnOlderFiles) {
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    bool found = false;
    std::int32_t ndata = 0;
    rhmdv2(unit, "4b", "BBBB", true, found, ndata, st_);
    EXPECT_TRUE(found);
    EXPECT_EQ(ndata, 6) << access_name(access);
    EXPECT_EQ(next_key(), "CCCC") << "after the header's first array";
    // A missing header that need not exist: no message.
    const auto res = run_captured([&] { rhmdv2(unit, "4b", "ZZZZ", false, found, ndata, st_); });
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(res.out, "");
    EXPECT_FALSE(found);
    EXPECT_EQ(ndata, -1);
  }
  open_unit(fio::file_access::sequential, false);
  bool found = true;
  std::int32_t ndata = 0;
  auto res = run_captured([&] { rhmdv2(unit, "4b", "ZZZZ", true, found, ndata, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);
  EXPECT_FALSE(found);
  EXPECT_EQ(ndata, -1);
  EXPECT_GE(find_line(lines_of(res.out), " Header \"ZZZZ\" not found."), 0) << res.out;
  EXPECT_NE(res.out.find("(E-Header not found)"), std::string::npos) << res.out;
  reset_run_state();
  open_unit(fio::file_access::sequential, false);
  res = run_captured([&] { rhmdv2(unit, "xx", "AAAA", true, found, ndata, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("(E-Unexpected ReadStyle:xx)"), std::string::npos) << res.out;
}

TEST_F(FindHeadersTest, ListsTheNameRecordsOfAnOlderFile) {
  begin_file();
  header("XXWT", 1);
  header("ONE ", 3);
  header("TWO ", 9);
  name_record("FOUR");
  record(payload().text("    own record"));
  fio::close(unit);
  const std::vector<std::string> expected = {"XXWT", "ONE", "TWO", "FOUR"};
  for (fio::file_access access : accesses) {
    open_unit(access, false);
    next_key();
    std::vector<std::string> head(6, std::string(40, '#'));
    std::int32_t nhead = -1;
    lsthd2(unit, false, false, 6, "MMHEAD", head, nhead, st_);
    ASSERT_EQ(nhead, 4) << access_name(access);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(head[i], fixed_text::pad(expected[i], 40));
    EXPECT_EQ(head[4], std::string(40, '#')) << "elements beyond nhead untouched";
    EXPECT_EQ(fio::position(unit).value_or(-1), 1) << "rewound";

    // Counting only: short elements are accepted and nothing is stored.
    std::vector<std::string> shortheads(2, std::string(4, '#'));
    nhead = -1;
    lsthd2(unit, true, false, 2, "MMHEAD", shortheads, nhead, st_);
    EXPECT_EQ(nhead, 4);
    EXPECT_EQ(shortheads[0], "####");
  }
  struct row {
    std::size_t length;
    std::int32_t mmhead;
    std::string text;
  };
  for (const row& r : std::vector<row>{{39, 6, "E-Strings in HEAD() array may be too short"}, {40, 3, "MMHEAD"}}) {
    open_unit(fio::file_access::sequential, false);
    std::vector<std::string> head(6, std::string(r.length, ' '));
    std::int32_t nhead = 0;
    const auto res = run_captured([&] { lsthd2(unit, false, false, r.mmhead, "MMHEAD", head, nhead, st_); });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_NE(res.out.find(r.text), std::string::npos) << res.out;
    reset_run_state();
  }
}

// A Header Array file with XXWT "ha" and two headers.
class FindHeadersHaFileTest : public FindHeadersTest {
 protected:
  void SetUp() override {
    FindHeadersTest::SetUp();
    path_ = dir_.file("f.har");
    har_test::open_har(unit, path_, true);
    fixed_text::text<2> wt = "ha";
    krflwt("wr", unit, wt, st_);
    put("ABCD", 3, 4);
    put("WXYZ", 5, 1);
    har_test::close_har(unit);
    har_test::open_har(unit, path_, false);
  }
  void put(std::string_view name, std::int64_t d1, std::int64_t d2) {
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.header = name;
    a.numdims = 2;
    a.dimarray.fill(1);
    a.stposarray.fill(1);
    a.hmtowritearray.fill(1);
    a.dimarray[0] = a.hmtowritearray[0] = d1;
    a.dimarray[1] = a.hmtowritearray[1] = d2;
    a.writefromsingle = true;
    a.singlearr = values_;
    putheaders::putv3haess(a, st_);
  }
  std::vector<float> values_ = std::vector<float>(12, 1.0F);
};

TEST_F(FindHeadersHaFileTest, SizingAndListingFromTheIndex) {
  bool found = false;
  std::int32_t ndata = 0;
  rhmdv2(unit, "ha", "abcd", true, found, ndata, st_);
  EXPECT_TRUE(found);
  EXPECT_EQ(ndata, 12);
  rhmdv2(unit, "ha", "NONE", false, found, ndata, st_);
  EXPECT_FALSE(found);
  EXPECT_EQ(ndata, -1);

  ndata = 0;
  rhmd1h(unit, "WXYZ", ndata, st_);
  EXPECT_EQ(ndata, 5);

  std::vector<std::string> head(5, std::string(40, ' '));
  std::int32_t nhead = 0;
  lsthd2(unit, false, true, 5, "MMHEAD", head, nhead, st_);
  ASSERT_EQ(nhead, 3);
  EXPECT_EQ(head[0], fixed_text::pad("XXWT", 40));
  EXPECT_EQ(head[1], fixed_text::pad("ABCD", 40));
  EXPECT_EQ(head[2], fixed_text::pad("WXYZ", 40));
}

TEST_F(FindHeadersTest, SizingByNameWithTheWriteTypeOfTheFile) {
  begin_file();
  fixed_text::text<2> wt = "4b";
  krflwt("wr", unit, wt, st_);
  header("HEAD", 7);
  fio::close(unit);
  open_unit(fio::file_access::sequential, false);
  std::int32_t ndata = 0;
  rhmd1h(unit, "HEAD", ndata, st_);
  EXPECT_EQ(ndata, 7);
  const auto res = run_captured([&] { rhmd1h(unit, "NONE", ndata, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("(E-Header not found)"), std::string::npos) << res.out;
}

}  // namespace
