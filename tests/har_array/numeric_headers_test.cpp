// Integer and real matrices written from and read into regions of arrays by
// all twelve routines, their echo lines, and the refusals of regions and
// headers that do not fit.
#include "har_array/numeric_headers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader_test_util.h"
#include "har_array/by_name_fixture.h"
#include "har_array/char_headers.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// The unit number that the fixture opens and that the tests pass to each routine, so they all work
// on one open file at a time.
constexpr std::int32_t unit = 9132;
// These two fills can never equal a value made by numbered(), which is positive for positive rows
// and columns, so a cell that still holds one was not written. -7.5 is exact in binary, which lets
// the tests compare floats with EXPECT_EQ.
constexpr float untouched = -7.5f;
constexpr std::int32_t untouched_int = -77;

// An echo line as captured: the record's leading blank, the text, then the newline. The texts in
// the tables carry their own further blanks, so a match needs the exact count.
std::string terminal(const std::string& line) { return " " + line + "\n"; }

// A column-major rdim x cdim matrix whose element (r, c) is 100 r + c.
template <typename T>
std::vector<T> numbered(std::int32_t rdim, std::int32_t cdim) {
  // The value names its own position: in a 10 x 10 matrix element (4, 1) lies at index 3 and holds
  // 401, and (1, 2) lies at index 10 and holds 102. Values stay distinct as long as cdim is below
  // 100; with more columns, (1, 101) and (2, 1) would both be 201.
  std::vector<T> m(static_cast<std::size_t>(rdim * cdim));
  for (std::int32_t c = 1; c <= cdim; ++c) {
    for (std::int32_t r = 1; r <= rdim; ++r) m[static_cast<std::size_t>(r - 1 + (c - 1) * rdim)] = static_cast<T>(100 * r + c);
  }
  return m;
}

// Reads element (r, c), counted from 1. rdim must be the row count of the array that m was laid
// out with, not that of a region inside it, or the column step is wrong. There is no range check,
// so callers keep r and c within the array.
template <typename T>
T at(const std::vector<T>& m, std::int32_t rdim, std::int32_t r, std::int32_t c) {
  return m[static_cast<std::size_t>(r - 1 + (c - 1) * rdim)];
}

// The base class supplies the state the tests share: the status string st_, path_, and the helpers
// reopen(), restart() and set_echo(). The tests write first, call reopen(), and then read.
class NumericHeadersTest : public test_support::by_name_file_test {
 protected:
  NumericHeadersTest() : by_name_file_test(unit, "n.har") {}

  // The 3 x 4 real header ABCD written from the top left of a 10 x 10 array.
  void write_abcd() {
    // The source has 10 rows while the header has 3, so the values come from separate stretches of
    // memory: 101, 201, 301 at indices 0 to 2, then 102 at index 10. The last stored value is 304.
    const auto src = numbered<float>(10, 10);
    putrm(unit, "ABCD", src, 10, 10, 3, 4, "A real matrix", st_);
  }
};

// Checks that the region (rowst .. rowst + rows - 1, colst .. colst + cols -
// 1) of dst holds the stored rows x cols matrix whose element (i, j) is
// src(srow + i - 1, scol + j - 1), and the rest of dst is as it was.
template <typename T>
void expect_region(const std::vector<T>& dst, std::int32_t rdim, std::int32_t cdim, std::int32_t rowst,
                   std::int32_t colst, std::int32_t rows, std::int32_t cols, const std::vector<T>& src,
                   std::int32_t srdim, std::int32_t srow, std::int32_t scol, T fill, const std::string& what) {
  // Walks the whole array rather than just the region, so a value that strayed outside is caught
  // as well as a wrong one inside. With rows or cols equal to 0, every cell must still hold the
  // fill.
  for (std::int32_t c = 1; c <= cdim; ++c) {
    for (std::int32_t r = 1; r <= rdim; ++r) {
      const bool inside = r >= rowst && r < rowst + rows && c >= colst && c < colst + cols;
      // The offset within the region is carried over to the source. For RSS below, the 2 x 3
      // region starts at (3, 2) and the source at (4, 1), so cell (4, 4) must hold src(5, 3) =
      // 503. The source is indexed for inside cells alone, which keeps at() within its bounds when
      // dst is the larger array.
      const T want = inside ? at(src, srdim, srow + r - rowst, scol + c - colst) : fill;
      EXPECT_EQ(at(dst, rdim, r, c), want) << what << " at (" << r << "," << c << ")";
    }
  }
}

TEST_F(NumericHeadersTest, MatricesRoundTripThroughEveryMember) {
  // Written: the nrow x ncol submatrix at (wrow, wcol) of a wr x wc source.
  // Read: into an rr x rc array at (rrow, rcol); the vector forms have one column.
  struct row {
    // Writing and reading forms are chosen separately, so a header written as one form is also
    // read as another. RSV, for instance, writes column 3, rows 2 to 5, of a 5 x 5 array and reads
    // it as a vector: 203, 303, 403, 503.
    std::string header;
    bool integer;
    char wform, rform;  // 's' submatrix, 'm' whole matrix, 'v' vector
    std::int32_t wr, wc, wrow, wcol, nrow, ncol;
    std::int32_t rr, rc, rrow, rcol;
  };
  // Most targets have more rows than the stored matrix, so a read that ignored the array's row
  // count would misplace columns. For IMM, 3 x 3 values go into a 4 x 4 array: 102 belongs at
  // index 4, right after the untouched cell at index 3.
  const row rows[] = {
      {"RSS", false, 's', 's', 10, 10, 4, 1, 2, 3, 6, 5, 3, 2},
      {"RMM", false, 'm', 'm', 10, 10, 1, 1, 3, 4, 10, 10, 1, 1},
      {"RMS", false, 'm', 's', 4, 4, 1, 1, 3, 4, 10, 10, 2, 5},
      {"RVV", false, 'v', 'v', 9, 1, 4, 1, 5, 1, 8, 1, 2, 1},
      {"RSV", false, 's', 'v', 5, 5, 2, 3, 4, 1, 4, 1, 1, 1},
      {"ISS", true, 's', 's', 7, 6, 2, 2, 5, 4, 5, 4, 1, 1},
      {"IMM", true, 'm', 'm', 3, 3, 1, 1, 3, 3, 4, 4, 1, 1},
      {"IVV", true, 'v', 'v', 6, 1, 1, 1, 6, 1, 9, 1, 3, 1},
      {"IVS", true, 'v', 's', 6, 1, 2, 1, 4, 1, 4, 3, 1, 1},
  };
  // Written in version 1 where it can be, and always in version 3.
  for (const char choice : {'y', 'a'}) {
    // The second pass writes the same header names again, and a file's index holds one header per
    // name, so each pass needs a new file.
    har_test::close_har(unit);
    har_test::open_har(unit, path_, true);
    krbas1::vars().writehav3char = choice;
    for (const row& r : rows) {
      if (r.integer) {
        // The source is rebuilt from the table here and again when reading, so nothing has to be
        // kept between the two loops.
        const auto src = numbered<std::int32_t>(r.wr, r.wc);
        if (r.wform == 's') putis(unit, r.header, src, r.wr, r.wc, r.wrow, r.wcol, r.nrow, r.ncol, "L" + r.header, st_);
        if (r.wform == 'm') putim(unit, r.header, src, r.wr, r.wc, r.nrow, r.ncol, "L" + r.header, st_);
        if (r.wform == 'v') putiv(unit, r.header, src, r.wr, r.wrow, r.nrow, r.ncol, "L" + r.header, st_);
      } else {
        const auto src = numbered<float>(r.wr, r.wc);
        if (r.wform == 's') putrs(unit, r.header, src, r.wr, r.wc, r.wrow, r.wcol, r.nrow, r.ncol, "L" + r.header, st_);
        if (r.wform == 'm') putrm(unit, r.header, src, r.wr, r.wc, r.nrow, r.ncol, "L" + r.header, st_);
        if (r.wform == 'v') putrv(unit, r.header, src, r.wr, r.wrow, r.nrow, r.ncol, "L" + r.header, st_);
      }
    }
    reopen();
    for (const row& r : rows) {
      // The whole-matrix read starts at (1, 1).
      const std::int32_t rrow = r.rform == 'm' ? 1 : r.rrow;
      const std::int32_t rcol = r.rform == 'm' ? 1 : r.rcol;
      // The result must be the label padded with blanks to this length, such as "LRSS" and six
      // blanks. A question mark left over would show that the tail was not filled.
      std::string lname(10, '?');
      // The vector forms alone hand back the stored sizes, so these are checked for form 'v'. The
      // -1 start cannot be mistaken for a size, not even for that of an empty header.
      std::int32_t nr = -1;
      std::int32_t nc = -1;
      if (r.integer) {
        const auto src = numbered<std::int32_t>(r.wr, r.wc);
        std::vector<std::int32_t> dst(static_cast<std::size_t>(r.rr * r.rc), untouched_int);
        // The two 99s are the caller's expected sizes. They match no row of the table, and the
        // reads must succeed all the same.
        if (r.rform == 's') getisc(unit, r.header, dst, r.rr, r.rc, rrow, rcol, 99, 99, lname, st_);
        if (r.rform == 'm') getimc(unit, r.header, dst, r.rr, r.rc, 99, 99, lname, st_);
        if (r.rform == 'v') getivn(unit, r.header, dst, r.rr, rrow, nr, nc, lname, st_);
        expect_region(dst, r.rr, r.rc, rrow, rcol, r.nrow, r.ncol, src, r.wr, r.wrow, r.wcol, untouched_int, r.header);
      } else {
        const auto src = numbered<float>(r.wr, r.wc);
        std::vector<float> dst(static_cast<std::size_t>(r.rr * r.rc), untouched);
        if (r.rform == 's') getrsc(unit, r.header, dst, r.rr, r.rc, rrow, rcol, 99, 99, lname, st_);
        if (r.rform == 'm') getrmc(unit, r.header, dst, r.rr, r.rc, 99, 99, lname, st_);
        if (r.rform == 'v') getrvn(unit, r.header, dst, r.rr, rrow, nr, nc, lname, st_);
        expect_region(dst, r.rr, r.rc, rrow, rcol, r.nrow, r.ncol, src, r.wr, r.wrow, r.wcol, untouched, r.header);
      }
      if (r.rform == 'v') {
        EXPECT_EQ(nr, r.nrow) << r.header;
        EXPECT_EQ(nc, r.ncol) << r.header;
      }
      EXPECT_EQ(lname, fixed_text::pad("L" + r.header, 10)) << r.header;
      std::int32_t version = 0;
      // Asks the file's index which version the header was stored in, since the values read back
      // are the same for both versions and would not tell them apart.
      kr_header_interface::get_header_info(unit, m_str::str(r.header), std::nullopt, {.version = &version});
      EXPECT_EQ(version, choice == 'a' ? 3 : 1) << r.header;
    }
  }
  // One status string went through every call of both passes; it must still be all blanks.
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(NumericHeadersTest, SubmatrixIsStoredColumnByColumn) {
  // The 2 x 3 submatrix at (4, 1) of a 10 x 10 array, read back whole.
  const auto src = numbered<float>(10, 10);
  putrs(unit, "ABCD", src, 10, 10, 4, 1, 2, 3, "", st_);
  reopen();
  // The target has exactly the stored shape, 2 x 3, so there are no gaps and the vector shows the
  // elements in column order: 401, 501 from column 1, then 402, 502. Row order would begin 401,
  // 402, 403.
  std::vector<float> got(6, untouched);
  std::string lname;
  getrmc(unit, "ABCD", got, 2, 3, 2, 3, lname, st_);
  EXPECT_EQ(got, (std::vector<float>{401, 501, 402, 502, 403, 503}));
}

TEST_F(NumericHeadersTest, IndexLetsGoOfTheCallersArrayAfterARead) {
  // After a read the file's index must not keep the caller's array as the
  // header's data: the caller may free it at once.
  write_abcd();
  reopen();
  {
    // The inner block ends the array's life before the index is looked at, just as a caller might
    // free it. An address kept in the index would by then point to freed memory.
    std::vector<float> got(12, untouched);
    std::string lname;
    getrmc(unit, "ABCD", got, 3, 4, 3, 4, lname, st_);
    // Index 11 is the last of the 12 values, row 3 and column 4, which proves that the read really
    // filled the array before the index is checked.
    EXPECT_EQ(got[11], 304.0f);
  }
  header_info_types::header_info* data = nullptr;
  // The call hands back a record that this test must release at the end. The checks on its members
  // are EXPECT, not ASSERT, so a failure there still reaches the release; the ASSERT on null
  // leaves early when there is nothing to release.
  har_files::get_subheader_info(unit, m_str::str("ABCD"), data);
  ASSERT_NE(data, nullptr);
  // Both traces of the array must be gone: the mark telling which kind of data is attached is
  // blank, and the base address is null.
  EXPECT_EQ(data->in_data.thisdata, ' ');
  EXPECT_EQ(data->in_data.r_dat.base, nullptr);
  header_info_types::header_info_release(data);
}

TEST_F(NumericHeadersTest, ExpectedSizesAreNotCompared) {
  write_abcd();
  reopen();
  set_echo("on");
  std::vector<float> dst(100, untouched);
  // Thirteen blanks, exactly the length of "A real matrix", so the name is expected back with no
  // padding.
  std::string lname(13, ' ');
  // The caller expects 7 x 7 while the header is 3 x 4. The stored sizes decide both the echo line
  // and the region filled, rows 2 to 4 and columns 5 to 8.
  const auto out = run_captured([&] { getrsc(unit, "ABCD", dst, 10, 10, 2, 5, 7, 7, lname, st_); });
  EXPECT_FALSE(out.stopped);
  EXPECT_EQ(out.out, terminal("  (Real matrix with 3 rows and 4 columns read. Header 'ABCD')"));
  EXPECT_EQ(lname, "A real matrix");
  expect_region(dst, 10, 10, 2, 5, 3, 4, numbered<float>(10, 10), 10, 1, 1, untouched, "ABCD");
}

TEST_F(NumericHeadersTest, EchoLinesOfEveryMember) {
  const auto reals = numbered<float>(6, 2);
  const auto ints = numbered<std::int32_t>(6, 2);
  // Sixty elements serve both shapes used in the read table, 10 x 6 for the matrix forms and 60 x
  // 1 for the vector forms.
  std::vector<float> rdst(60, 0.0f);
  std::vector<std::int32_t> idst(60, 0);
  std::string lname;
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  struct row {
    std::string name;
    std::function<void()> call;
    std::string line;
  };
  // The calls are stored here and run later, several times, and capture by reference, so the
  // arrays and variables above must stay in the same or an outer scope. Integer writes quote the
  // header in double quotes, real writes in single ones. Trailing blanks are dropped: "IS  " is
  // echoed as "IS".
  const std::vector<row> writes = {
      {"putis", [&] { putis(unit, "IS  ", ints, 6, 2, 2, 1, 3, 2, "", st_); },
       "  Integer matrix with 3 rows and 2 columns written. Header \"IS\""},
      {"putim", [&] { putim(unit, "IM", ints, 6, 2, 6, 2, "", st_); },
       "  Integer matrix with 6 rows and 2 columns written. Header \"IM\""},
      {"putiv", [&] { putiv(unit, "IV", ints, 12, 1, 5, 1, "", st_); },
       "  Integer matrix with 5 rows and 1 columns written. Header \"IV\""},
      {"putrs", [&] { putrs(unit, "RS", reals, 6, 2, 4, 1, 2, 2, "", st_); },
       "  Real matrix with 2 rows and 2 columns written. Header 'RS'"},
      {"putrm", [&] { putrm(unit, "RM", reals, 6, 2, 6, 2, "", st_); },
       "  Real matrix with 6 rows and 2 columns written. Header 'RM'"},
      {"putrv", [&] { putrv(unit, "RV", reals, 12, 3, 4, 1, "", st_); },
       "  Real matrix with 4 rows and 1 columns written. Header 'RV'"},
  };
  // The echo shows the name as the caller spelled it, not as stored: "im  " finds the header
  // written as "IM" and is echoed as 'im'.
  const std::vector<row> reads = {
      {"getisc", [&] { getisc(unit, "IS", idst, 10, 6, 1, 1, 1, 1, lname, st_); },
       "  (Integer matrix with 3 rows and 2 columns read. Header 'IS')"},
      {"getimc", [&] { getimc(unit, "im  ", idst, 10, 6, 1, 1, lname, st_); },
       "  (Integer matrix with 6 rows and 2 columns read. Header 'im')"},
      {"getivn", [&] { getivn(unit, "IV", idst, 60, 1, nr, nc, lname, st_); },
       "  (Integer matrix with 5 rows and 1 columns read. Header 'IV')"},
      {"getrsc", [&] { getrsc(unit, "RS", rdst, 10, 6, 1, 1, 1, 1, lname, st_); },
       "  (Real matrix with 2 rows and 2 columns read. Header 'RS')"},
      {"getrmc", [&] { getrmc(unit, "RM", rdst, 10, 6, 1, 1, lname, st_); },
       "  (Real matrix with 6 rows and 2 columns read. Header 'RM')"},
      {"getrvn", [&] { getrvn(unit, "RV", rdst, 60, 1, nr, nc, lname, st_); },
       "  (Real matrix with 4 rows and 1 columns read. Header 'RV')"},
  };
  // Both settings must give the same lines. Every call is captured by itself and compared whole,
  // so an extra line fails as well as a missing one.
  for (const std::string_view echo : {"on", "local"}) {
    set_echo(echo);
    for (const row& w : writes) {
      const auto out = run_captured(w.call);
      EXPECT_EQ(out.out, terminal(w.line)) << w.name << " " << echo;
    }
    reopen();
    for (const row& r : reads) {
      const auto out = run_captured(r.call);
      EXPECT_EQ(out.out, terminal(r.line)) << r.name << " " << echo;
    }
    // Leaves a new, writable file for the next pass, which writes the same names again. After the
    // last pass the writes with the echo off depend on it too.
    har_test::close_har(unit);
    har_test::open_har(unit, path_, true);
  }
  // With the echo off no member writes a line.
  set_echo("off");
  for (const row& w : writes) EXPECT_EQ(run_captured(w.call).out, "") << w.name;
  reopen();
  for (const row& r : reads) EXPECT_EQ(run_captured(r.call).out, "") << r.name;
}

TEST_F(NumericHeadersTest, MetadataHeadersAreNotEchoed) {
  set_echo("on");
  // Braces make a vector of one element with the value 4; parentheses would make four zeros.
  const std::vector<std::int32_t> four{4};
  const std::vector<float> x{2.5f};
  const auto w = run_captured([&] {
    // A name starting with XX is kept out of the echo in either letter case, hence one header in
    // capitals and one in small letters. The second is later read back as "XXRV", and the values
    // are checked so that silence cannot come from a call that did nothing.
    putiv(unit, "XXNB", four, 1, 1, 1, 1, "", st_);
    putrv(unit, "xxrv", x, 1, 1, 1, 1, "", st_);
  });
  EXPECT_EQ(w.out, "");
  reopen();
  std::vector<std::int32_t> n{0};
  std::vector<float> y{0.0f};
  std::string lname;
  const auto r = run_captured([&] {
    getimc(unit, "XXNB", n, 1, 1, 1, 1, lname, st_);
    getrmc(unit, "XXRV", y, 1, 1, 1, 1, lname, st_);
  });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(n[0], 4);
  EXPECT_EQ(y[0], 2.5f);
}

TEST_F(NumericHeadersTest, EmptyHeadersRoundTrip) {
  const std::vector<float> none;
  // The two headers are empty in different ways, 0 x 1 and 3 x 0. A start at row 1 must be
  // accepted even for the array of 0 rows.
  putrv(unit, "EMPR", none, 0, 1, 0, 1, "", st_);
  const std::vector<std::int32_t> three{1, 2, 3};
  putiv(unit, "EMPI", three, 3, 1, 3, 0, "", st_);
  reopen();
  std::vector<float> r(4, untouched);
  std::vector<std::int32_t> i(4, untouched_int);
  std::string lname;
  std::int32_t nr = -1;
  std::int32_t nc = -1;
  getrvn(unit, "EMPR", r, 4, 1, nr, nc, lname, st_);
  // Both sizes must come back as written, 0 x 1 here and 3 x 0 below, although neither header
  // holds an element. The target arrays must keep their fill throughout.
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(nc, 1);
  getivn(unit, "EMPI", i, 4, 1, nr, nc, lname, st_);
  EXPECT_EQ(nr, 3);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(r, std::vector<float>(4, untouched));
  EXPECT_EQ(i, std::vector<std::int32_t>(4, untouched_int));
}

TEST_F(NumericHeadersTest, MissingHeaderStopsUnderTheTestingRoutine) {
  write_abcd();
  reopen();
  std::vector<float> r(4);
  std::vector<std::int32_t> i(4);
  std::string lname;
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  struct row {
    std::string tag;
    std::function<void()> call;
  };
  // The tag is the routine named in the error message, not always the one called: getimc reports
  // as GETISC and getrmc as GETRSC, while the two vector forms report under their own names.
  const std::vector<row> rows = {
      {"GETISC", [&] { getimc(unit, "NONE", i, 2, 2, 2, 2, lname, st_); }},
      {"GETRSC", [&] { getrmc(unit, "NONE", r, 2, 2, 2, 2, lname, st_); }},
      {"GETIVN", [&] { getivn(unit, "NONE", i, 4, 1, nr, nc, lname, st_); }},
      {"GETRVN", [&] { getrvn(unit, "NONE", r, 4, 1, nr, nc, lname, st_); }},
  };
  for (const row& c : rows) {
    const auto out = run_captured(c.call);
    EXPECT_TRUE(out.stopped) << c.tag;
    EXPECT_EQ(out.status, 1);
    const auto lines = test_support::lines_of(out.out);
    EXPECT_GE(test_support::find_line(lines, "  There is no header 'NONE' on the file."), 0) << out.out;
    EXPECT_GE(test_support::find_line(lines, " (ERROR RETURN FROM ROUTINE:" + c.tag + ")"), 0) << out.out;
    EXPECT_GE(test_support::find_line(lines, " (E-HEADER NOT FOUND)"), 0) << out.out;
    // The captured call ended the run, so the state is set up again before the next row; the other
    // loops over refused calls do the same.
    restart();
  }
}

TEST_F(NumericHeadersTest, VersionOneTypesAreNotMixed) {
  // Two-dimensional headers without long names beyond 70 characters are
  // written in version 1 ("2I", "2R"), which is read only into its own type.
  const auto ints = numbered<std::int32_t>(2, 2);
  const auto reals = numbered<float>(2, 2);
  putim(unit, "INTS", ints, 2, 2, 2, 2, "", st_);
  putrm(unit, "REAL", reals, 2, 2, 2, 2, "", st_);
  reopen();
  std::vector<float> r(4);
  std::vector<std::int32_t> i(4);
  std::string lname;
  // Tries both directions, integers into a real array and reals into an integer one. The shapes
  // agree at 2 x 2, so the type is the sole reason to refuse.
  for (const bool into_real : {true, false}) {
    const auto out = run_captured([&] {
      if (into_real) {
        getrmc(unit, "INTS", r, 2, 2, 2, 2, lname, st_);
      } else {
        getimc(unit, "REAL", i, 2, 2, 2, 2, lname, st_);
      }
    });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.out.find("incompatible data types on file and demanded by user"), std::string::npos) << out.out;
    restart();
  }
}

TEST_F(NumericHeadersTest, HeaderLargerThanTheArrayIsRefused) {
  write_abcd();  // 3 x 4 real
  const std::vector<float> row_vector{1, 2, 3};
  putrm(unit, "ROWV", row_vector, 1, 3, 1, 3, "", st_);
  reopen();
  struct row {
    std::string header;
    char form;  // 's' submatrix, 'v' vector
    std::int32_t rdim, cdim, rowst, colst;
    std::string text;
  };
  // In order: three columns cannot take four; rows 2 to 4 do not fit in 3 rows; row 0 lies before
  // the first; a vector has one column but the header four. The last row shows that rows alone are
  // not enough: ROWV has one row, which would fit at row 4, but three columns.
  const row rows[] = {
      {"ABCD", 's', 10, 3, 1, 1,
       "Header 'ABCD' holds a matrix of 3 rows and 4 columns; the array of 10 rows and 3 columns has no room for it "
       "from row 1 and column 1."},
      {"ABCD", 's', 3, 10, 2, 1,
       "Header 'ABCD' holds a matrix of 3 rows and 4 columns; the array of 3 rows and 10 columns has no room for it "
       "from row 2 and column 1."},
      {"ABCD", 's', 10, 10, 0, 1,
       "Header 'ABCD' holds a matrix of 3 rows and 4 columns; the array of 10 rows and 10 columns has no room for it "
       "from row 0 and column 1."},
      {"ABCD", 'v', 20, 1, 1, 1,
       "Header 'ABCD' holds a matrix of 3 rows and 4 columns; the array of 20 rows and 1 columns has no room for it "
       "from row 1 and column 1."},
      {"ROWV", 'v', 5, 1, 4, 1,
       "Header 'ROWV' holds a matrix of 1 rows and 3 columns; the array of 5 rows and 1 columns has no room for it "
       "from row 4 and column 1."},
  };
  for (const row& r : rows) {
    // The array sits inside a larger buffer: nothing beyond it may change.
    const std::size_t n = static_cast<std::size_t>(r.rdim * r.cdim);
    // The span covers the first n elements, and the 20 behind it belong to the buffer but not to
    // the array. A write past the end therefore lands in valid memory and shows up in the
    // comparison, which also demands that nothing inside the array was filled before the refusal.
    std::vector<float> buffer(n + 20, untouched);
    std::span<float> arr(buffer.data(), n);
    std::string lname;
    std::int32_t nr = -1;
    std::int32_t nc = -1;
    const auto out = run_captured([&] {
      if (r.form == 's') {
        // The expected sizes given here are those of ABCD, so the refusal is due to the array's
        // room and not to a wrong expectation.
        getrsc(unit, r.header, arr, r.rdim, r.cdim, r.rowst, r.colst, 3, 4, lname, st_);
      } else {
        getrvn(unit, r.header, arr, r.rdim, r.rowst, nr, nc, lname, st_);
      }
    });
    EXPECT_TRUE(out.stopped) << r.text;
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.out.find(r.text), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("E-HEADER DOES NOT FIT ARRAY"), std::string::npos) << out.out;
    EXPECT_EQ(buffer, std::vector<float>(n + 20, untouched));
    // The vector form must refuse before it hands back the stored row count.
    EXPECT_EQ(nr, -1);
    restart();
  }
}

TEST_F(NumericHeadersTest, WriteRegionOutsideTheArrayIsRefused) {
  // Sixteen elements, which is what the declared sizes below are measured against: 4 x 5 would
  // need 20. For the vector forms the same 16 elements are one column, so 4 rows from row 14 would
  // reach row 17.
  const auto src = numbered<std::int32_t>(4, 4);
  struct row {
    char form;
    std::int32_t rdim, cdim, rowst, colst, nrow, ncol;
  };
  const row rows[] = {
      {'s', 4, 4, 3, 1, 3, 1},  // rows 3-5 of 4
      {'s', 4, 4, 1, 4, 1, 2},  // columns 4-5 of 4
      {'s', 4, 4, 0, 1, 1, 1},  // row 0
      {'s', 4, 5, 1, 1, 1, 1},  // declared larger than the array
      {'s', 4, 4, 1, 1, -1, 1},
      {'v', 16, 1, 1, 1, 4, 2},  // a vector holds one column
      {'v', 16, 1, 14, 1, 4, 1},
  };
  for (const row& r : rows) {
    const auto out = run_captured([&] {
      if (r.form == 's') {
        putis(unit, "OUTS", src, r.rdim, r.cdim, r.rowst, r.colst, r.nrow, r.ncol, "", st_);
      } else {
        // The vector form takes no column count or start column; those two entries of its table
        // rows are not passed on.
        putiv(unit, "OUTS", src, r.rdim, r.rowst, r.nrow, r.ncol, "", st_);
      }
    });
    EXPECT_TRUE(out.stopped) << r.rowst << " " << r.colst << " " << r.nrow << " " << r.ncol;
    // A bad region on writing ends the run with status 4, whereas the refused reads above end with
    // status 1.
    EXPECT_EQ(out.status, 4);
    // The refusal must come before the header is entered in the file's index, so that no header
    // without data is left behind.
    EXPECT_FALSE(har_files::file_has_header(unit, "OUTS"));
    restart();
  }
}

}  // namespace
