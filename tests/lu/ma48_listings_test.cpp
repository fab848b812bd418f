// The messages of the MA48 drivers on their units: errors on ICNTL(1) from
// print level 1, warnings on ICNTL(2) from level 2, the entry and exit
// listings from level 3 (cut to the first elements and the first column of
// up to ten blocks) and whole from level 4; and the notes of MA50BG under
// debug options 20 and 27. Expected lines are formed here from the arrays
// the routines return, with printf field widths, apart from the format
// interpreter the routines write with.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma50.h"
#include "lu/qgmnz.h"
#include "lu_test_support.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using lines = std::vector<std::string>;
// Two different units let a test tell an error message from a warning or a listing. The numbers
// also appear in the expected listings, where ICNTL is printed.
constexpr int lp_unit = 61, mp_unit = 62;

// The folder is a member of the fixture, so each test object has its own and files of one test
// cannot meet those of another.
class Ma48Listings : public test_support::reset_around_each {
  test_support::temp_work_dir dir_;
};

using lu_test::unit_text;

// What F writes on the two units.
unit_text on_units(const std::function<void()>& f) { return lu_test::on_units(lp_unit, mp_unit, f); }

// Starts from the defaults of MA48I and replaces only the two units and the print level. The
// indices are one below the published numbers: icntl[2] is ICNTL(3), and a test that limits the
// iterations sets icntl[8], which is ICNTL(9).
struct controls {
  std::array<float, 5> cntl{};
  std::array<std::int32_t, 9> icntl{};
  explicit controls(int level) {
    ma48i(cntl.data(), icntl.data());
    icntl[0] = lp_unit;
    icntl[1] = mp_unit;
    icntl[2] = level;
  }
};

// One published analysis (and factorisation) of a matrix in coordinate form.
struct run48 {
  // A copy and not a reference, because some error cases change the order or replace the whole
  // matrix, and that must not reach the cases after them.
  lu_test::triples t;
  // Kept apart from the length of the vectors. A test can lower it after construction to simulate
  // short storage while the arrays behind it keep their full size.
  std::int32_t la = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, jcn, keep, iw;
  std::int32_t info[12] = {}, infob[12] = {};
  float rinfo = 0, rinfob = 0;
  // Without a size, the arrays get 8 * max(NE, 4) + 100 places: 460 for the 45 entries of the
  // eleven blocks, well over the 2 * NE that the routines insist on. A size given by the caller
  // must be at least NE, since the entries are copied to the front.
  explicit run48(const lu_test::triples& t_, std::int32_t la_ = 0) : t(t_) {
    la = la_ > 0 ? la_ : 8 * std::max(t.ne(), 4) + 100;
    a.assign(static_cast<std::size_t>(la), 0.0f);
    irn.assign(static_cast<std::size_t>(la), 0);
    jcn.assign(static_cast<std::size_t>(la), 0);
    std::copy(t.a.begin(), t.a.end(), a.begin());
    std::copy(t.irn.begin(), t.irn.end(), irn.begin());
    std::copy(t.jcn.begin(), t.jcn.end(), jcn.begin());
    // Orders below 1 are raised to 1, so the workspaces have a usable length even for an empty
    // matrix.
    const std::size_t n = static_cast<std::size_t>(std::max(t.n, 1)), m = static_cast<std::size_t>(std::max(t.m, 1));
    keep.assign(m + 10 * n + 10, 0);
    iw.assign(6 * m + 3 * n + 10, 0);
  }
  // A negative NE means the true number of entries. Zero is passed on as it is, which is how the
  // case with NE = 0 reaches the routine.
  void analyse(const controls& c, std::int32_t job = 1, std::int32_t ne = -1) {
    ma48a(t.m, t.n, ne < 0 ? t.ne() : ne, job, la, a.data(), irn.data(), jcn.data(), keep.data(), c.cntl.data(),
          c.icntl.data(), iw.data(), info, rinfo);
  }
  // The factors stay in A, IRN and KEEP, so a second call with JOB 2 can build on the first. The
  // two scratch arrays are needed only during a call. Results go to INFOB, which leaves the INFO
  // of the analysis readable beside them.
  void factorise(const controls& c, std::int32_t job = 1) {
    std::vector<float> w(static_cast<std::size_t>(t.m) + 1);
    std::vector<std::int32_t> iwb(2 * static_cast<std::size_t>(t.m + t.n) + 2);
    ma48b(t.m, t.n, t.ne(), job, la, a.data(), irn.data(), jcn.data(), keep.data(), c.cntl.data(), c.icntl.data(),
          w.data(), iwb.data(), infob, rinfob);
  }
};

// Each entry is written as row, column, value. The indices pass through float, which is exact for
// the small orders used here.
lu_test::triples matrix(std::int32_t n, std::initializer_list<std::array<float, 3>> entries) {
  lu_test::triples t;
  t.m = t.n = n;
  for (const auto& e : entries) t.add(static_cast<std::int32_t>(e[0]), static_cast<std::int32_t>(e[1]), e[2]);
  return t;
}

// Eleven full 2 by 2 diagonal blocks and one entry above them: eleven
// non-triangular blocks and one off-diagonal entry.
lu_test::triples eleven_blocks() {
  // Eleven is one more than the ten blocks a shortened listing shows, so the cut can be seen. The
  // order is 22 and the number of entries 11 * 4 + 1 = 45. The last value in each block, 3 + b,
  // differs from block to block, which makes misplaced values visible.
  lu_test::triples t;
  t.m = t.n = 22;
  for (int b = 0; b < 11; ++b) {
    const int i = 2 * b + 1;
    t.add(i, i, 4.0f);
    t.add(i + 1, i, 1.0f);
    t.add(i, i + 1, 2.0f);
    t.add(i + 1, i + 1, 3.0f + static_cast<float>(b));
  }
  t.add(1, 22, 0.5f);
  return t;
}

// The format must contain exactly one conversion for a long long, such as %6lld; narrower integers
// are widened by the call.
std::string fmt(const char* f, long long v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
// FROM is a zero-based index, while the pointers held in these arrays count from 1. The range must
// lie inside V, as nothing is checked here.
std::string ints6(const std::vector<std::int32_t>& v, std::size_t from, std::size_t count) {
  std::string s;
  for (std::size_t q = from; q < from + count; ++q) s += fmt("%6lld", v[q]);
  return s;
}
// Searching backwards from position 0 can match only at the start of a line, so this counts lines
// that begin with the prefix.
int count(const lines& l, const std::string& prefix) {
  int c = 0;
  for (const auto& x : l) c += x.rfind(prefix, 0) == 0;
  return c;
}
// Matches a whole line, unlike the prefix count above, and gives -1 when there is none. Callers
// must test the result before using it as an index.
int find(const lines& l, const std::string& line, int from = 0) { return test_support::find_line(l, line, from); }

TEST_F(Ma48Listings, AnalysisErrorsGoToTheErrorUnitFromLevelOne) {
  // Rows 2 and 3 have their only entry in column 1, so just one of them can be matched. With row 1
  // taking column 2 or 3, the structural rank is 2.
  const auto singular = matrix(3, {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {1, 2, 1}, {1, 3, 1}});
  // Five entries, so the least LA accepted is 2 * 5 = 10; the case below sets 9.
  const auto good = matrix(3, {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {1, 2, 1}, {2, 3, 1}});
  const struct {
    const char* what;
    std::int32_t code;
    std::function<void(run48&, const controls&)> call;
    lines expected;
  } cases[] = {
      {"M = 0", -1, [](run48& r, const controls& c) { r.t.m = 0; r.analyse(c); },
       {" Error return from MA48A/AD because M =         0 and N =         3"}},
      {"NE = 0", -2, [](run48& r, const controls& c) { r.analyse(c, 1, 0); },
       {" Error return from MA48A/AD because NE =         0"}},
      {"LA below 2 NE", -3, [](run48& r, const controls& c) { r.la = 9; r.analyse(c); },
       {" Error return from MA48A/AD because LA is         9", " and must be at least        10"}},
      {"JOB = 4", -6, [](run48& r, const controls& c) { r.analyse(c, 4); },
       {" Error return from MA48A/AD because JOB =          4"}},
      {"repeated row position", -5,
       [](run48& r, const controls& c) {
         // Three row positions followed by three column positions. Row position 1 occurs twice and
         // 3 is absent, so the first half is not a permutation. With JOB 2 the routine takes its
         // ordering from KEEP, so it has to notice this.
         const std::int32_t p[6] = {1, 1, 2, 1, 2, 3};
         std::copy(p, p + 6, r.keep.begin());
         r.analyse(c, 2);
       },
       {" Error return from MA48A/AD because faulty permutations input when JOB = 2"}},
  };
  // Level 0 must silence the text but not the return code, so the code is checked at both levels.
  for (int level : {0, 1}) {
    for (const auto& c : cases) {
      // A fresh object for each case, because the calls change its sizes and arrays.
      run48 r(good);
      const unit_text u = on_units([&] { c.call(r, controls(level)); });
      EXPECT_EQ(r.info[0], c.code) << c.what;
      EXPECT_EQ(u.lp, level == 0 ? lines{} : c.expected) << c.what << ", level " << level;
      EXPECT_TRUE(u.mp.empty()) << c.what;
    }
    // Handled outside the table because it needs the other matrix.
    run48 r(singular);
    const unit_text u = on_units([&] { r.analyse(controls(level)); });
    EXPECT_EQ(r.info[0], -4);
    const lines singular_lines{" Error return from MA48A/AD because matrix structurally  singular",
                               " order is       3 and structural rank      2"};
    EXPECT_EQ(u.lp, level == 0 ? lines{} : singular_lines);
  }
}

// Too little room for a block's trial elimination, or for the factors: the
// message gives the room there was and the room the call found it needs.
TEST_F(Ma48Listings, ShortStorageNamesTheSizeNeeded) {
  const auto t = lu_test::random_system(40, 0.3, 1, 0, 0, 5);
  // LA = 2 * NE just passes the argument check, so the code -3 must come from the elimination
  // itself running out of room.
  run48 r(t, 2 * t.ne());
  const unit_text u = on_units([&] { r.analyse(controls(1)); });
  ASSERT_EQ(r.info[0], -3);
  // INFO(3) has to ask for more than was given; otherwise a caller who followed the message would
  // fail in the same way again.
  ASSERT_GT(r.info[2], r.la);
  EXPECT_EQ(u.lp, (lines{" Error return from MA48A/AD because LA is" + fmt("%10lld", r.la),
                         " and must be at least" + fmt("%10lld", r.info[2])}));

  // The second half analyses with ample room and shortens LA only for the factorisation, so that
  // the shortage arises there.
  run48 f(t);
  f.analyse(controls(0));
  ASSERT_EQ(f.info[0], 0);
  // A precondition of the test: if the factors fitted into 2 * NE places, the shortened call would
  // succeed and prove nothing.
  ASSERT_GT(f.info[3], 2 * t.ne());
  f.la = 2 * t.ne();  // passes the check; the factors need about INFO(4) of the analysis
  const unit_text v = on_units([&] { f.factorise(controls(1)); });
  ASSERT_EQ(f.infob[0], -3);
  // The factorisation returns the room it needs in INFO(4), whereas the analysis used INFO(3).
  ASSERT_GT(f.infob[3], f.la);
  EXPECT_EQ(v.lp, (lines{" Error return from MA48B/BD because LA is" + fmt("%10lld", f.la),
                         " and must be at least" + fmt("%10lld", f.infob[3])}));
}

TEST_F(Ma48Listings, AnalysisWarningsNameEachFaultyEntryFromLevelTwo) {
  // Entry 5 repeats entry 1; entry 6 has row 0.
  const auto t = matrix(3, {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {1, 2, 1}, {1, 1, 2}, {0, 3, 1}});
  // With the block form (JOB 1) a duplicate is named by its place in the
  // structure written for it (column 1's second place); without (JOB 3) by
  // its input position.
  for (const std::int32_t job : {1, 3}) {
    for (int level : {1, 2}) {
      run48 r(t);
      const unit_text u = on_units([&] { r.analyse(controls(level), job); });
      // The warning code is returned at both levels; only the text depends on the print level.
      EXPECT_EQ(r.info[0], 1) << job;
      EXPECT_TRUE(u.lp.empty());
      if (level == 1) {
        EXPECT_TRUE(u.mp.empty());
        continue;
      }
      // The order of the lines matters: the entry out of range is named first, then the duplicate,
      // and the two totals close the list.
      const lines expected{" Message from MA48A/AD .. indices for entry       6 are     0     3",
                             std::string(" Message from MA48A/AD .. duplicate in position ") + (job == 1 ? "      2" : "      5") +
                                 " with indices     1     1",
                             " Message from MA48A/AD ..       1 duplicates found",
                             " Message from MA48A/AD ..       1 out-of-range indices found"};
      EXPECT_EQ(u.mp, expected) << "JOB " << job;
    }
  }
}

TEST_F(Ma48Listings, AnalysisListingsAreCutAtLevelThree) {
  // With eleven blocks, one column more than ten is at stake in every shortened list, so levels 3
  // and 4 give different line counts throughout the listing.
  const auto t = eleven_blocks();
  for (int level : {3, 4}) {
    run48 r(t);
    const unit_text u = on_units([&] { r.analyse(controls(level)); });
    ASSERT_EQ(r.info[0], 0);
    EXPECT_TRUE(u.lp.empty());
    const lines& l = u.mp;
    const int e = find(l, " Entering MA48A with");
    // At least 1 and not 0, because the line before the heading is read next and must be blank.
    ASSERT_GE(e, 1);
    EXPECT_EQ(l[e - 1], "");
    EXPECT_EQ(l[e + 1], " M =     22     N =    22     NE =     45     JOB = 1     LA =" + fmt("%7lld", r.la));
    EXPECT_EQ(l[e + 2], " CNTL (1:4) =  4.0000E-01  1.0000E-01  0.0000E+00  0.0000E+00");
    EXPECT_EQ(l[e + 3], " ICNTL(1:4) =       61      62" + fmt("%8lld", level) + "       3");
    EXPECT_EQ(l[e + 4], " ICNTL(6:8)attempt_reuse =        1       1       0");
    EXPECT_EQ(l[e + 5], " Entries:");
    // Three entries a line: nine at level 3, all 45 at level 4.
    const int entry_lines = find(l, "", e) - (e + 6);
    // The entries run from the sixth line after the heading to the next blank line: 9 / 3 = 3
    // lines when cut and 45 / 3 = 15 when whole.
    EXPECT_EQ(entry_lines, level == 3 ? 3 : 15);
    EXPECT_EQ(l[e + 6], "  4.0000E+00     1     1  1.0000E+00     2     1  2.0000E+00     1     2");

    const int x = find(l, " Leaving MA48A with");
    ASSERT_GT(x, e);
    // The first of the twelve numbers has a field of 5 and the others have fields of 6, so it is
    // formatted separately.
    std::string info = " INFO  =" + fmt("%5lld", r.info[0]);
    for (int q = 1; q < 12; ++q) info += fmt("%6lld", r.info[q]);
    EXPECT_EQ(l[x + 1], info);
    char rinfo[32];
    std::snprintf(rinfo, sizeof rinfo, " RINFO =%12.1f", static_cast<double>(r.rinfo));
    EXPECT_EQ(l[x + 2], rinfo);
    EXPECT_EQ(l[x + 3], " Permuted matrix by blocks (IRN)");
    // The remark about the cut must be there at level 3 and missing at level 4; comparing the two
    // conditions covers both.
    EXPECT_EQ(find(l, " Only first column of up to 10 blocks printed") >= 0, level == 3);
    EXPECT_EQ(count(l, " Block    "), level == 3 ? 10 : 11);
    // Level 3: the first column of each block shown; level 4: every column
    // of the diagonal part and the one column with an off-diagonal entry.
    const int off = find(l, " Off-diagonal entries");
    ASSERT_GT(off, x);
    // Counted only up to the off-diagonal heading, so the column line beneath that heading is left
    // out: 11 blocks of 2 columns give 22.
    const int cols = count(lines(l.begin() + x, l.begin() + off), " Column");
    EXPECT_EQ(cols, level == 3 ? 10 : 22);
    // The column with the off-diagonal entry, its row in the permuted matrix.
    const std::int32_t m = t.m, n = t.n, iptro = m + 4 * n + 1;
    // Columns are permuted, so the one holding the extra entry has to be looked up. Neighbouring
    // pointers differ only where a column has off-diagonal entries, which makes column J the one
    // whose successor starts later.
    std::int32_t offcol = 0;
    for (std::int32_t j = 1; j <= n; ++j)
      if (r.keep[iptro + j] > r.keep[iptro + j - 1]) offcol = j;
    ASSERT_GT(offcol, 0);
    // Two steps of one-based indexing: the pointer of the column gives a place in IRN, and that
    // place gives the row.
    EXPECT_EQ(l[off + 1], " Column" + fmt("%5lld", offcol) + fmt("%6lld", r.irn[r.keep[iptro + offcol - 1] - 1]));
    // KEEP: the pointers of the diagonal parts, ten to a line after 8 blanks.
    const int pd = find(l, " IPTRD =");
    ASSERT_GT(pd, off);
    // The zero-based index of the first pointer, 22 + 3 * 22 = 88. There are N + 1 = 23 of them,
    // which makes lines of 10, 10 and 3 at level 4 and a single line of 10 at level 3.
    const std::size_t iptrd0 = static_cast<std::size_t>(m + 3 * n);
    EXPECT_EQ(l[pd + 1], "        " + ints6(r.keep, iptrd0, 10));
    if (level == 4) {
      EXPECT_EQ(l[pd + 2], "        " + ints6(r.keep, iptrd0 + 10, 10));
      EXPECT_EQ(l[pd + 3], "        " + ints6(r.keep, iptrd0 + 20, 3));
    }
    // The next heading follows directly on the pointers, after one line at level 3 or three at
    // level 4.
    EXPECT_EQ(l[pd + (level == 3 ? 2 : 4)], " IPTRO =");
    const int jm = find(l, " JCN (MAP) =");
    ASSERT_GT(jm, off);
    EXPECT_EQ(l[jm + 1], "      " + ints6(r.jcn, 0, 10));
    // The last listing: the block kernel's packed counts (MBLOCK), ten to a
    // line; the first ten at level 3.
    const int mb = find(l, " MBLOCK (triangular flag and number packed rows) =");
    ASSERT_GT(mb, jm);
    // The words kept for each block are interleaved with a stride of 3. The base is 22 + 5 * 22 +
    // 1 = 133, so block 1 has its count at index 133 + 3 - 1 = 135 and block 2 at 138.
    const std::size_t mblock0 = static_cast<std::size_t>(m + 5 * n + 1);
    std::string words = "        ";
    for (int jb = 1; jb <= 10; ++jb) words += fmt("%6lld", r.keep[mblock0 + 3 * jb - 1]);
    EXPECT_EQ(l[mb + 1], words);
    // The total length shows that nothing is written after this list; level 4 has one more line,
    // for the eleventh block.
    EXPECT_EQ(static_cast<int>(l.size()), mb + (level == 3 ? 2 : 3));
    if (level == 4) {
      EXPECT_EQ(l[mb + 2], "        " + fmt("%6lld", r.keep[mblock0 + 3 * 11 - 1]));
    }
  }
}

TEST_F(Ma48Listings, FactorisationErrorsAndListings) {
  // Argument errors of the published factorisation.
  const auto diag = matrix(3, {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}});
  const struct {
    const char* what;
    std::int32_t code;
    std::function<void(run48&, const controls&)> call;
    lines expected;
  } cases[] = {
      {"M = 0", -1, [](run48& r, const controls& c) { r.t.m = 0; r.factorise(c); },
       {" Error return from MA48B/BD because M =         0 and N =         3"}},
      {"NE = 0", -2, [](run48& r, const controls& c) { r.t = lu_test::triples{}; r.t.m = r.t.n = 3; r.factorise(c); },
       {" Error return from MA48B/BD because NE =         0"}},
      {"LA below 2 NE", -3, [](run48& r, const controls& c) { r.la = 5; r.factorise(c); },
       {" Error return from MA48B/BD because LA is         5", " and must be at least         6"}},
      {"JOB = 4", -6, [](run48& r, const controls& c) { r.factorise(c, 4); },
       {" Error return from MA48B/BD because JOB =          4"}},
      // A triangular block whose diagonal entry has become zero, with JOB 2.
      {"incompatible", -7,
       [](run48& r, const controls& c) {
         // Factorising with JOB 1 first sets up the pivots that JOB 2 reuses. The middle value
         // then changes from 3 to 0, so the pivot expected there is gone. The inner assertion
         // leaves only this lambda, not the whole test.
         r.factorise(c);
         ASSERT_EQ(r.infob[0], 0);
         const float v[3] = {2, 0, 4};
         std::copy(v, v + 3, r.a.begin());
         r.factorise(c, 2);
       },
       {" Error return from MA48B/BD with JOB=2 because ", " the matrix is incompatible with expectations"}},
  };
  for (const auto& c : cases) {
    run48 r(diag);
    // Each case needs a valid analysis first. It runs at level 0, so anything on the units comes
    // from the factorisation.
    r.analyse(controls(0));
    ASSERT_EQ(r.info[0], 0);
    const unit_text u = on_units([&] { c.call(r, controls(1)); });
    EXPECT_EQ(r.infob[0], c.code) << c.what;
    EXPECT_EQ(u.lp, c.expected) << c.what;
    EXPECT_TRUE(u.mp.empty()) << c.what;
  }

  // The listings of a factorisation with JOB 1.
  const auto t = eleven_blocks();
  // Level 2 is included to show that a factorisation without warnings writes nothing there; the
  // listings start one level higher.
  for (int level : {2, 3, 4}) {
    run48 r(t);
    r.analyse(controls(0));
    ASSERT_EQ(r.info[0], 0);
    const unit_text u = on_units([&] { r.factorise(controls(level)); });
    ASSERT_EQ(r.infob[0], 0);
    const lines& l = u.mp;
    if (level == 2) {
      EXPECT_TRUE(l.empty());
      continue;
    }
    const int e = find(l, " Entering MA48B with");
    // Exactly 1: only a blank line may come before the heading, as the analysis ran silently.
    ASSERT_EQ(e, 1);
    EXPECT_EQ(l[e + 1], " M =      22     N =      22     NE =      45     JOB = 1     LA =" + fmt("%8lld", r.la));
    EXPECT_EQ(l[e + 2], " CNTL (2:4) =  1.0000E-01  0.0000E+00  0.0000E+00");
    EXPECT_EQ(l[e + 3], " ICNTL(1:3) =      61      62" + fmt("%8lld", level));
    EXPECT_EQ(l[e + 4], " ICNTL(5)   =     256");
    EXPECT_EQ(l[e + 5], " ICNTL(8)   =       0");
    EXPECT_EQ(l[e + 6], " A =");
    // The values appear in input order, block after block: 4, 1, 2, 3, then 4, 1, 2, 4, and so on,
    // with five to a line.
    EXPECT_EQ(l[e + 7], "      4.0000E+00  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00");
    EXPECT_EQ(l[e + 8], "      1.0000E+00  2.0000E+00  4.0000E+00  4.0000E+00  1.0000E+00");
    // At level 3 the values stop after ten, so the next heading stands here; at level 4 the third
    // line of values does.
    EXPECT_EQ(l[e + 9], level == 3 ? " Indices for permuted matrix by blocks" : "      2.0000E+00  5.0000E+00  4.0000E+00  1.0000E+00  2.0000E+00");
    // JOB 1: no factor pointers on entry, those the call set on exit.
    const int x = find(l, " Leaving MA48B with");
    ASSERT_GT(x, e);
    // Searching only the lines before the exit heading shows that the factor pointers are missing
    // on entry. The same label is looked for again further down, after the call has set them.
    EXPECT_EQ(find(lines(l.begin(), l.begin() + x), " IPTRL ="), -1);
    EXPECT_EQ(l[x + 1], " INFO(1)   = " + fmt("%6lld", 0));
    EXPECT_EQ(l[x + 2], " INFO(4:6) = " + fmt("%6lld", r.infob[3]) + fmt("%6lld", r.infob[4]) + fmt("%6lld", r.infob[5]));
    const int f = find(l, " Factorized matrix by blocks");
    ASSERT_GT(f, x);
    const int k = find(l, " Contents of KEEP array", f);
    ASSERT_GT(k, f);
    // The slice ends where the listing of KEEP begins, so the counts below cannot pick up lines
    // from there.
    const lines fl(l.begin() + f, l.begin() + k);
    EXPECT_EQ(count(fl, " Block    "), level == 3 ? 10 : 11);
    // Each 2 by 2 block is factorised as a full part of its two rows, in
    // increasing order, read from the block's own place in the factor area
    // (block 1's from the start of it).
    std::int32_t full = 0;
    // A zero in this word means that the block is neither flagged as triangular nor has packed
    // rows, so it was factorised wholly as a full part. All eleven must be of this kind for the
    // line counts below to hold.
    for (int jb = 1; jb <= 11; ++jb) full += r.keep[t.m + 5 * t.n + 1 + 3 * jb - 1] == 0;
    ASSERT_EQ(full, 11);
    EXPECT_EQ(count(fl, " Full block"), level == 3 ? 10 : 11);
    int rows = 0;
    // Checks pairs of neighbouring lines, starting at 1 so that the line before always exists.
    // Indices printed under any other heading do not count.
    for (std::size_t q = 1; q < fl.size(); ++q) rows += fl[q - 1] == " Row indices" && fl[q] == "     1     2";
    EXPECT_EQ(rows, level == 3 ? 10 : 11);
    const int pl = find(l, " IPTRL =", k);
    ASSERT_GT(pl, k);
    const std::size_t iptrl0 = static_cast<std::size_t>(t.m + t.n);
    EXPECT_EQ(l[pl + 1], "        " + ints6(r.keep, iptrl0, 10));
    const int kb = find(l, " KBLOCK (position of beginning of block) =", k);
    ASSERT_GT(kb, pl);
    std::string starts = "        ";
    // One place after the base of the packed counts, with the same stride of 3: the start of block
    // 1 is at index 134 + 3 - 1 = 136.
    const std::size_t kblock0 = static_cast<std::size_t>(t.m + 5 * t.n + 2);
    for (int jb = 1; jb <= 10; ++jb) starts += fmt("%6lld", r.keep[kblock0 + 3 * jb - 1]);
    EXPECT_EQ(l[kb + 1], starts);
    EXPECT_EQ(static_cast<int>(l.size()), kb + (level == 3 ? 2 : 3));
  }
}

TEST_F(Ma48Listings, SolveErrorsAndListings) {
  // diag(2, 3, 4) x = (2, 3, 4): x = (1, 1, 1).
  const auto t = matrix(3, {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}});
  // One analysis and one silent factorisation serve every solve in this test.
  run48 r(t);
  r.analyse(controls(0));
  r.factorise(controls(0));
  ASSERT_EQ(r.infob[0], 0);
  auto solve = [&](std::int32_t m, std::int32_t job, const controls& c, float* err, std::int32_t* info) {
    // The right-hand side, solution and workspaces are made anew for each call, so a case that
    // fails cannot affect the next one.
    std::vector<float> rhs = {2, 3, 4}, x(3), w(16);
    std::vector<std::int32_t> iw(3);
    ma48c(m, 3, false, job, r.la, r.a.data(), r.irn.data(), r.keep.data(), c.cntl.data(), c.icntl.data(), rhs.data(),
          x.data(), err, w.data(), iw.data(), info);
    return x;
  };
  std::int32_t info[12] = {};
  float err[3] = {};
  // Errors on the error unit from level 1.
  const struct {
    const char* what;
    std::int32_t m, job, itmax, code;
    lines expected;
  } cases[] = {
      {"M = 0", 0, 2, 10, -1, {" Error return from MA48C/CD because M =         0 and N =         3"}},
      {"JOB = 5", 3, 5, 10, -6, {" Error return from MA48C/CD because JOB =          5"}},
      {"no iterations allowed", 3, 3, 0, -8,
       {" Error return from MA48C/CD because of nonconvergence of iterative refinement",
        " Error INFO(1) = -8  with ICNTL(9) =          0"}},
  };
  for (const auto& c : cases) {
    for (int level : {0, 1}) {
      controls k(level);
      // ICNTL(9) limits the refinement steps. With 0 allowed, JOB 3 must report nonconvergence
      // even for this diagonal system.
      k.icntl[8] = c.itmax;
      const unit_text u = on_units([&] { solve(c.m, c.job, k, err, info); });
      EXPECT_EQ(info[0], c.code) << c.what;
      EXPECT_EQ(u.lp, level == 0 ? lines{} : c.expected) << c.what;
      EXPECT_TRUE(u.mp.empty()) << c.what;
    }
  }
  // The listing of a refined solve with the forward error estimate.
  std::vector<float> x;
  // JOB 4 fills all three error values, which the listing prints on one line.
  const unit_text u = on_units([&] { x = solve(3, 4, controls(3), err, info); });
  ASSERT_EQ(info[0], 0);
  // Exact comparison is justified: 2 / 2, 3 / 3 and 4 / 4 have no rounding error.
  EXPECT_EQ(x, (std::vector<float>{1, 1, 1}));
  const lines& l = u.mp;
  const int e = find(l, " Entering MA48C with");
  ASSERT_EQ(e, 1);
  EXPECT_EQ(l[e + 1], " M =       3     N =       3     LA =" + fmt("%8lld", r.la) + "      JOB = 4");
  // The three diagonal entries are treated together as one triangular block, hence a count of 1
  // and not 3.
  EXPECT_EQ(l[e + 2], "   TRANS = F      No. of blocks =      1");
  EXPECT_EQ(l[e + 3], "   CNTL(5)    =   5.0000E-02");
  EXPECT_EQ(l[e + 4], "   ICNTL(1:3) =     61    62     3");
  EXPECT_GT(find(l, " Factorized matrix by blocks"), e);
  EXPECT_GT(find(l, " RHS =    2.0000E+00  3.0000E+00  4.0000E+00"), e);
  const int x0 = find(l, " Leaving MA48C with INFO(1) =     0");
  ASSERT_GT(x0, e);
  char line[128];
  // The error values are formatted from what the call returned, so the test fixes the layout and
  // not the size of the estimates.
  std::snprintf(line, sizeof line, " ERROR =%12.4E%12.4E%12.4E", static_cast<double>(err[0]), static_cast<double>(err[1]),
                static_cast<double>(err[2]));
  EXPECT_EQ(l[x0 + 1], line);
  EXPECT_EQ(l[x0 + 2], " X =      1.0000E+00  1.0000E+00  1.0000E+00");
  EXPECT_EQ(static_cast<int>(l.size()), x0 + 3);
}

TEST_F(Ma48Listings, AdaptedFormsWriteThePublishedListings) {
  const auto t = eleven_blocks();
  // The adapted forms work on the shared store and not on arrays passed in, so the matrix is
  // loaded there first. The size 400 comes back as LA in the expected heading.
  qgmnz::set_size(400);
  auto& g = qgmnz::vars();
  std::copy(t.a.begin(), t.a.end(), g.eqcoef.begin());
  std::copy(t.irn.begin(), t.irn.end(), g.eqrow.begin());
  std::copy(t.jcn.begin(), t.jcn.end(), g.eqcol.begin());
  std::vector<std::int32_t> keep(static_cast<std::size_t>(t.m) + 10 * t.n + 10), iw(9 * static_cast<std::size_t>(t.n) + 10);
  std::int32_t info[12], st[5], infob[12];
  float rinfo, rinfob;
  std::string errmes(70, ' ');
  const controls c(3);
  unit_text u;
  // Two captures are nested: the inner one collects what goes to the units, the outer one what
  // goes to the terminal. This allows the last check, that no listing leaks there.
  const auto res = test_support::run_captured([&] {
    u = on_units([&] {
      ma48ag(t.m, t.n, t.ne(), 1, keep.data(), c.cntl.data(), c.icntl.data(), iw.data(), info, rinfo, qgdebg::mmdebg,
             qgdebg::vars().debg.data(), st[0], st[1], st[2], st[3], st[4], errmes);
      // The factorisation takes the values in input order, so they are written to the store again
      // after the analysis.
      std::copy(t.a.begin(), t.a.end(), g.eqcoef.begin());
      // The column array now holds the map made by the analysis. It is passed as a copy, which
      // stays valid even if the store is enlarged during the call.
      std::vector<std::int32_t> jcn(g.eqcol.begin(), g.eqcol.begin() + t.ne());
      std::vector<float> w(t.m);
      std::vector<std::int32_t> iwb(4 * t.n);
      std::int32_t job = 1;
      ma48bg(t.m, t.n, t.ne(), job, jcn.data(), keep.data(), c.cntl.data(), c.icntl.data(), w.data(), iwb.data(),
             infob, rinfob, qgdebg::mmdebg, qgdebg::vars().debg.data(), errmes);
    });
  });
  ASSERT_FALSE(res.stopped) << res.out;
  ASSERT_EQ(info[0], 0);
  ASSERT_EQ(infob[0], 0);
  // The label of ICNTL(6:8) is the adapted form's own; LA is the store's.
  const int e = find(u.mp, " Entering MA48A with");
  ASSERT_GE(e, 0);
  EXPECT_EQ(u.mp[e + 1], " M =     22     N =    22     NE =     45     JOB = 1     LA =    400");
  EXPECT_EQ(u.mp[e + 4], " ICNTL(6:8) =        1       1       0");
  EXPECT_GT(find(u.mp, " Leaving MA48A with"), e);
  const int b = find(u.mp, " Entering MA48B with");
  EXPECT_GT(b, e);
  EXPECT_GT(find(u.mp, " Leaving MA48B with"), b);
  // Nothing of it on the terminal.
  EXPECT_EQ(res.out.find("Entering MA48"), std::string::npos);
}

// MA50BG under debug options 20 and 27, on one block given with its
// recommended pivot sequence (the identity, as MA48B passes it).
TEST_F(Ma48Listings, BlockFactorisationNotesUnderDebugOptions) {
  // A square block held by columns. IPTRA gives the one-based start of each column and has no
  // closing pointer; the last column ends with the entries themselves.
  struct block {
    std::int32_t n;
    std::vector<float> aa;
    std::vector<std::int32_t> irna, iptra;
  };
  auto call = [](const block& b, std::int32_t& info4) {
    // IQ is a single zero, too short to hold a permutation of several columns: it stands for the
    // identity order. IP is filled with the identity explicitly in the loop below.
    std::vector<std::int32_t> ip(b.n), iq(1, 0), irnf(4000), iptrl(b.n), iptru(b.n), iw(3 * b.n), info(7);
    std::vector<float> fact(4000), w(b.n);
    for (std::int32_t i = 0; i < b.n; ++i) ip[i] = i + 1;
    const float cntl[4] = {0.4f, 0.1f, 0.0f, 0.0f};
    const std::int32_t icntl[7] = {0, 0, 0, 3, 256, 0, 0};
    std::int32_t hold[34] = {};
    float holdr[5] = {};
    float rinfo = 0;
    std::string errmes(70, ' ');
    auto res = test_support::run_captured([&] {
      ma50bg(b.n, b.n, static_cast<std::int32_t>(b.aa.size()), 1, b.aa.data(), b.irna.data(), b.iptra.data(), cntl,
             icntl, ip.data(), iq.data(), b.n, 4000, fact.data(), irnf.data(), iptrl.data(), iptru.data(), w.data(),
             iw.data(), info.data(), rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(), hold, holdr, errmes);
    });
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(info[0], 0);
    // The final storage figure is handed back so that the estimates printed on the way can be
    // compared with it.
    info4 = info[3];
    return test_support::lines_of(res.out);
  };
  // Column 1's recommended pivot (row 1) is below the threshold 0.1 of the
  // largest entry of its column: row 2 takes it, and column 2 then pivots in
  // row 1.
  const block swap{2, {1.0e-3f, 1.0f, 1.0f, 1.0f}, {1, 2, 1, 2}, {1, 3}};
  // The same block with the rows of column 1 exchanged. The recommended pivot 1 is far above 0.1 *
  // 1, and the second one, 1 - 0.001 = 0.999, stays in row 2, so no note may appear.
  const block keep{2, {1.0f, 1.0e-3f, 1.0f, 1.0f}, {1, 2, 1, 2}, {1, 3}};
  std::int32_t info4 = 0;
  qgdebg::set(qgdebg::ma50b_changed_pivots);
  EXPECT_EQ(call(swap, info4), (lines{"  [MA50BG. Recommended pivot number 1 changed to be in row 2.]",
                                      "  [MA50BG. Recommended pivot number 2 changed to be in row 1.]"}));
  EXPECT_TRUE(call(keep, info4).empty());
  // With the option off again, the block that gave two notes must give none, so the notes depend
  // on the option and not only on the exchange.
  qgdebg::set(qgdebg::ma50b_changed_pivots, 0);
  EXPECT_TRUE(call(swap, info4).empty());

  // Option 20: a note at every 50th column with the storage estimate so far,
  // which never exceeds the final one.
  block diag{120, {}, {}, {}};
  // One entry per column, so column J starts at place J. Of the multiples of 50, only 50 and 100
  // lie within 120 columns, which is why two notes are expected.
  for (std::int32_t j = 1; j <= 120; ++j) {
    diag.iptra.push_back(j);
    diag.irna.push_back(j);
    diag.aa.push_back(static_cast<float>(j));
  }
  qgdebg::set(qgdebg::lhs_entries_omitted);
  const lines notes = call(diag, info4);
  ASSERT_EQ(notes.size(), 2u);
  for (int q = 0; q < 2; ++q) {
    const std::string head = " MA50BG. When K=" + std::to_string(50 * (q + 1)) + ", INFO(4)=";
    ASSERT_EQ(notes[q].rfind(head, 0), 0u) << notes[q];
    // The number after the fixed head is parsed and not compared as text, because only its bounds
    // are known: at least 1 and at most the final figure.
    const long v = std::stol(notes[q].substr(head.size()));
    EXPECT_GE(v, 1);
    EXPECT_LE(v, info4);
  }
  qgdebg::set(qgdebg::lhs_entries_omitted, 0);
  EXPECT_TRUE(call(diag, info4).empty());
}

}  // namespace
