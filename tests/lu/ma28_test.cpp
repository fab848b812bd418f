// Analyse-factorise (ma28ax with mc23ax, mc22a, mc24a and the engine) and the
// solve after it.
#include "lu/ma28.h"

#include <gtest/gtest.h>

#include "lu/ma28_data.h"
#include "lu/ma28_fixture.h"

namespace ma28_test {
namespace {

using test_support::lines_of;
using test_support::run_captured;

// Each word is first given a value that differs from its default, so a word that its setter
// skipped would still show the old value in the checks below. IRANK and NUMNZ serve the opposite
// purpose: they must come through all three setters unchanged.
TEST_F(Ma28Test, DefaultSettersRestoreTheirOwnWordsOnly) {
  auto& d = ma28_data::vars();
  d.ma28f.eps = 9.0f;
  d.ma28h.tol = 1.0f;
  d.ma28h.cgce = 2.0f;
  d.ma28h.maxit = 3;
  d.ma28e.lp = 1;
  d.ma28e.mp = 1;
  d.ma28h.nsrch = 5;
  d.ma28h.istart = 4;
  d.ma28e.lblock = false;
  d.ma28e.grow = false;
  d.ma28h.lbig = false;
  d.ma28f.abort1 = false;
  d.ma28f.abort2 = false;
  d.ma28f.irank = 77;  // no default: untouched
  d.ma30i.tol = 1.0f;
  d.ma30i.big = 1.0f;
  d.ma30i.nsrch = 1;
  d.ma30i.lbig = false;
  d.ma30g.eps = 3.0f;
  d.ma30e.lp = 1;
  d.ma30e.abort1 = d.ma30e.abort2 = d.ma30e.abort3 = false;
  d.mc23b.lp = 1;
  d.mc23b.abort = true;
  d.mc23b.numnz = 5;  // no default: untouched
  bdma28();
  bdma30();
  bdmc23();
  EXPECT_EQ(d.ma28f.eps, 1.0e-4f);
  EXPECT_EQ(d.ma28h.tol, 0.0f);
  EXPECT_EQ(d.ma28h.cgce, 0.5f);
  EXPECT_EQ(d.ma28h.maxit, 16);
  EXPECT_EQ(d.ma28e.lp, 6);
  EXPECT_EQ(d.ma28e.mp, 6);
  EXPECT_EQ(d.ma28h.nsrch, 32768);
  EXPECT_EQ(d.ma28h.istart, 0);
  // All five flags were set false above, so one that is not restored is enough to make the joined
  // expression false.
  EXPECT_TRUE(d.ma28e.lblock && d.ma28e.grow && d.ma28h.lbig && d.ma28f.abort1 && d.ma28f.abort2);
  EXPECT_EQ(d.ma28f.irank, 77);
  EXPECT_EQ(d.ma30i.tol, 0.0f);
  EXPECT_EQ(d.ma30i.big, 0.0f);
  EXPECT_EQ(d.ma30i.nsrch, 32768);
  EXPECT_TRUE(d.ma30i.lbig);
  EXPECT_EQ(d.ma30g.eps, 1.0e-4f);
  EXPECT_EQ(d.ma30e.lp, 6);
  EXPECT_TRUE(d.ma30e.abort1 && d.ma30e.abort2 && d.ma30e.abort3);
  EXPECT_EQ(d.mc23b.lp, 6);
  EXPECT_FALSE(d.mc23b.abort);
  EXPECT_EQ(d.mc23b.numnz, 5);
}

// Upper triangular, of order 3 with 4 entries. With the right-hand side (3, 3, 4) the solution is
// all ones. Tests that append entries rely on the count: the first one added is element number 5.
triples small_system() {
  triples t;
  t.n = 3;
  t.add(1, 1, 2.0f);
  t.add(2, 2, 3.0f);
  t.add(3, 3, 4.0f);
  t.add(1, 2, 1.0f);
  return t;
}

// Each case spoils one argument and keeps the others valid, so the code can come only from that
// argument. LICN and LIRN are set to 3, one less than the 4 entries.
TEST_F(Ma28Test, ArgumentErrorsGiveTheirCodeAndDriverLine) {
  struct tcase {
    std::int32_t n, nz, licn, lirn, iflag;
    const char* line;
  };
  const tcase cases[] = {
      {0, 4, 20, 20, -8, "  Error return from MA28A because    N OUT OF RANGE =          0"},
      {3, 0, 20, 20, -9, "  Error return from MA28A because    NZ NON POSITIVE =          0"},
      {3, 4, 3, 20, -10, "  Error return from MA28A because    LICN TOO SMALL =          3"},
      {3, 4, 20, 3, -11, "  Error return from MA28A because    LIRN TOO SMALL =          3"},
  };
  for (const tcase& c : cases) {
    triples t = small_system();
    factors f(t, c.licn, c.lirn);
    // N and NZ are overwritten only after construction. The object is therefore built from the
    // real system, and the bad values reach nothing but the call.
    f.n = c.n;
    f.nz = c.nz;
    const auto r = run_captured([&] { f.analyse(0.1f); });
    EXPECT_EQ(f.iflag, c.iflag);
    EXPECT_EQ(r.out, std::string(c.line) + "\n") << c.iflag;
  }
}

// The stated lengths are checked against the spans really passed. A length that exceeds its span
// shares the code of one that is too small, -10 for LICN and -11 for LIRN, and only the message
// text tells the two apart.
TEST_F(Ma28Test, SizesBeyondTheirStorageAreRefused) {
  triples t = small_system();
  factors f(t, 20, 20);
  // LICN and LIRN larger than the arrays really given.
  std::int32_t iflag = 0;
  std::string e(70, ' ');
  const auto r = run_captured([&] {
    ma28ax(3, 4, std::span<float>(f.a).first(10), 20, f.irn, 20, std::span<std::int32_t>(f.icn).first(10),
           0.1f, f.ikeep, f.iw, f.w, iflag, e);
  });
  EXPECT_EQ(iflag, -10);
  EXPECT_NE(r.out.find("LICN TOO LARGE =         20"), std::string::npos);
  run_captured([&] {
    ma28ax(3, 4, f.a, 20, std::span<std::int32_t>(f.irn).first(10), 20, f.icn, 0.1f, f.ikeep, f.iw, f.w,
           iflag, e);
  });
  EXPECT_EQ(iflag, -11);
  // IW shorter than N by 8.
  run_captured([&] {
    // The workspace needs 8 * 3 = 24 places, so 23 is the longest length that must still be
    // refused. It is reported under the code for N.
    ma28ax(3, 4, f.a, 20, f.irn, 20, f.icn, 0.1f, f.ikeep, std::span<std::int32_t>(f.iw).first(23), f.w,
           iflag, e);
  });
  EXPECT_EQ(iflag, -8);
}

// One entry has row 0 and the other has column 4 in a matrix of order 3, so both ends of the range
// are tried. The three heading lines come once and each bad entry adds two lines: 3 + 2 * 2 = 7.
TEST_F(Ma28Test, IndicesOutOfRangeAreAllReportedOnce) {
  triples t = small_system();
  t.add(0, 1, 5.0f);
  t.add(2, 4, 6.5f);
  factors f(t, 30, 30);
  const auto r = run_captured([&] { f.analyse(0.1f); });
  EXPECT_EQ(f.iflag, -12);
  const auto lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "  Error return from MA28A because indices found out of range.");
  EXPECT_EQ(lines[2], "  ");
  EXPECT_EQ(lines[3], "  Element number 5 with value 5.000000 is out of range with");
  EXPECT_EQ(lines[4], "   indices 0 and 1.");
  EXPECT_EQ(lines[5], "  Element number 6 with value 6.500000 is out of range with");
  EXPECT_EQ(lines[6], "   indices 2 and 4.");
}

TEST_F(Ma28Test, DuplicatesAreSummedReportedAndFlagged) {
  triples t = small_system();
  t.add(2, 2, 1.5f);
  factors f(t, 30, 30);
  const auto r = run_captured([&] { f.analyse(0.1f); });
  EXPECT_EQ(f.iflag, -14);
  EXPECT_EQ(r.out, " \n  Duplicate element in position 2, 2 with value 1.500000.\n");
  // The factorised matrix is the summed one: diag(2, 4.5, 4) with a(1,2) = 1.
  const auto x = f.solve({3.0f, 4.5f, 8.0f});
  // By back substitution, x2 = 4.5 / 4.5 = 1, x1 = (3 - 1 * 1) / 2 = 1 and x3 = 8 / 4 = 2.
  EXPECT_FLOAT_EQ(x[0], 1.0f);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  EXPECT_FLOAT_EQ(x[2], 2.0f);
  // The largest single entry given is 4, so 4.5 can appear here only if the maximum is taken after
  // 3 and 1.5 have been added.
  EXPECT_EQ(ma28_data::vars().ma28h.themax, 4.5f);
}

TEST_F(Ma28Test, DuplicatesReplaceASingularWarning) {
  // The two entries at (2, 2) add up to 1 - 1 = 0, which leaves the matrix singular. With this
  // abort off, singularity alone would end in the positive code 2, as the one by one test below
  // shows; here the duplicate code must win.
  ma28_data::vars().ma28f.abort2 = false;
  triples t;
  t.n = 2;
  t.add(1, 1, 1.0f);
  t.add(2, 2, 1.0f);
  t.add(2, 2, -1.0f);
  factors f(t, 20, 20);
  run_captured([&] { f.analyse(0.1f); });
  EXPECT_EQ(f.iflag, -14);
}

// Row 2 has no entry, so at most rows 1 and 3 can be matched to columns and the rank is 2. The
// block routine prints its own line first, and the driver then adds one that names the routine
// that failed.
TEST_F(Ma28Test, EmptyRowStopsInTheBlockRoutineWithTheRank) {
  triples t;
  t.n = 3;
  t.add(1, 1, 1.0f);
  t.add(1, 2, 1.0f);
  t.add(3, 3, 1.0f);
  factors f(t, 20, 20);
  const auto r = run_captured([&] { f.analyse(0.1f); });
  EXPECT_EQ(f.iflag, -1);
  const auto lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Error return from MC23A since   MATRIX IS STRUCTURALLY SINGULAR, RANK =      2");
  EXPECT_EQ(lines[1], "  Error return from MA28A because    ERROR RETURN FROM MC23A/AD");
  EXPECT_EQ(ma28_data::vars().mc23b.numnz, 2);
}

// The zero is a stored entry, so the structure is complete and the block routine accepts it. Only
// the engine, which looks at values, finds the matrix singular.
TEST_F(Ma28Test, ZeroOneByOneIsNumericallySingular) {
  triples t;
  t.n = 1;
  t.add(1, 1, 0.0f);
  {
    factors f(t, 10, 10);
    const auto r = run_captured([&] { f.analyse(0.1f); });
    EXPECT_EQ(f.iflag, -2);
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR");
    EXPECT_EQ(lines[1], "  Error return from MA28A because    ERROR RETURN FROM MA30A/AD");
  }
  // With the abort off, the same matrix gives a positive code and no output. The singular pivot is
  // then marked only by the negative sign in IQ and by a rank of 0.
  ma28_data::vars().ma28f.abort2 = false;
  factors f(t, 10, 10);
  const auto r = run_captured([&] { f.analyse(0.1f); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(f.iflag, 2);
  EXPECT_LT(f.iq(1), 0);
  EXPECT_EQ(ma28_data::vars().ma28f.irank, 0);
}

TEST_F(Ma28Test, WithoutBlockFormTheMatrixIsOneBlock) {
  // This matrix is triangular and would otherwise split into blocks of order one. With the block
  // form off, nothing is stored ahead of the factors, so they start at place 1, and LENOFF(1) = -1
  // signals a single block.
  ma28_data::vars().ma28e.lblock = false;
  triples t = small_system();
  factors f(t, 20, 20);
  f.analyse(0.1f);
  EXPECT_EQ(f.iflag, 0);
  EXPECT_EQ(ma28_data::vars().ma28g.idisp[0], 1);
  EXPECT_EQ(f.lenoff(1), -1);
  const auto x = f.solve({3.0f, 3.0f, 4.0f});
  EXPECT_FLOAT_EQ(x[0], 1.0f);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  EXPECT_FLOAT_EQ(x[2], 1.0f);
}

// An upper triangular matrix needs no elimination: each row keeps one pivot and has no L part. The
// growth figure therefore stays at the largest magnitude given, |-6| = 6, which also shows that
// the sign is dropped.
TEST_F(Ma28Test, TriangularMatrixGivesBlocksOfOrderOneAndGrowthTheMax) {
  triples t;
  t.n = 4;
  for (int i = 1; i <= 4; ++i) t.add(i, i, static_cast<float>(i));
  t.add(1, 3, 5.0f);
  t.add(2, 4, -6.0f);
  t.add(1, 4, 0.5f);
  factors f(t, 30, 30);
  f.analyse(0.1f);
  EXPECT_EQ(f.iflag, 0);
  EXPECT_EQ(ma28_data::vars().mc23b.num, 4);
  EXPECT_EQ(ma28_data::vars().mc23b.large, 1);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(f.lenrl(i), 0);
    EXPECT_EQ(f.lenr(i), 1);
  }
  EXPECT_FLOAT_EQ(f.w[0], 6.0f);  // THEMAX, as there are no L entries
  EXPECT_FLOAT_EQ(f.w[1], 6.0f);
  const std::vector<float> b = {1.0f, 2.0f, 3.0f, 4.0f};
  EXPECT_LT(rel_error(f.solve(b), lapack_double(t, b)), 1e-6);
  // The second argument selects the transposed system, so the reference solution has to be
  // computed for the transpose as well.
  EXPECT_LT(rel_error(f.solve(b, 2), lapack_double(t, b, true)), 1e-6);
}

// The off-diagonal entries form the cycle 1 to 2, 2 to 3, 3 to 1, so no reordering can split the
// matrix. The right-hand side holds the row sums 1 + 1, 1 + 2 and 4 + 1, which makes the solution
// all ones.
TEST_F(Ma28Test, IrreducibleMatrixIsOneBlockWithIdentityBeforeTheEngine) {
  triples t;
  t.n = 3;
  t.add(1, 1, 1.0f);
  t.add(2, 2, 1.0f);
  t.add(3, 3, 1.0f);
  t.add(1, 2, 1.0f);
  t.add(2, 3, 2.0f);
  t.add(3, 1, 4.0f);
  factors f(t, 20, 20);
  f.analyse(0.1f);
  EXPECT_EQ(f.iflag, 0);
  EXPECT_EQ(ma28_data::vars().mc23b.num, 1);
  EXPECT_EQ(f.lenoff(1), -1);
  const std::vector<float> b = {2.0f, 3.0f, 5.0f};
  const auto x = f.solve(b);
  EXPECT_FLOAT_EQ(x[0], 1.0f);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  EXPECT_FLOAT_EQ(x[2], 1.0f);
}

TEST_F(Ma28Test, ThresholdIsClampedAndTheCallersValueKept) {
  triples t;
  t.n = 3;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) t.add(i, j, static_cast<float>(1 + ((i * 7 + j * 3) % 5)));
  }
  // Returns the whole IKEEP, so two thresholds count as equal only if they lead to the same pivot
  // order and row lengths. UU is compared after the call to catch a clamped value written back to
  // the caller.
  auto run = [&](float u) {
    factors f(t, 40, 40);
    float uu = u;
    f.analyse(uu);
    EXPECT_EQ(uu, u);
    EXPECT_EQ(f.iflag, 0);
    return f.ikeep;
  };
  // A threshold of 1.5 must act like 0.9999, and one of -1 like 0.
  EXPECT_EQ(run(1.5f), run(0.9999f));
  EXPECT_EQ(run(-1.0f), run(0.0f));
}

// In a full block of order 3 every candidate costs 4, the least possible for
// count 3: the first entry of the first row above U times that row's largest
// is the first pivot.
TEST_F(Ma28Test, FullBlockTakesTheFirstEntryPassingTheThreshold) {
  triples t;
  t.n = 3;
  const float m[3][3] = {{1.0f, 8.0f, 3.0f}, {2.0f, 1.0f, 5.0f}, {4.0f, 6.0f, 1.0f}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) t.add(i, j, m[i - 1][j - 1]);
  }
  factors f(t, 40, 40);
  f.analyse(0.5f);  // 1 fails (8 * 0.5 = 4), 8 passes
  EXPECT_EQ(f.iflag, 0);
  EXPECT_EQ(f.ip(1), 1);
  EXPECT_EQ(std::abs(f.iq(1)), 2);
  // The first LU row: no L part, the pivot 8 first.
  const std::int32_t idisp1 = ma28_data::vars().ma28g.idisp[0];
  // IDISP(1) is a one-based place in the row file, hence the subtraction when A is indexed below.
  EXPECT_EQ(f.lenrl(1), 0);
  EXPECT_EQ(f.a[static_cast<std::size_t>(idisp1 - 1)], 8.0f);
  // At 0.1 the limit for row 1 is 8 * 0.1 = 0.8. Its first entry, 1, now passes and column 1 leads
  // instead of column 2.
  factors g(t, 40, 40);
  g.analyse(0.1f);  // now 1 passes
  EXPECT_EQ(std::abs(g.iq(1)), 1);
  const std::vector<float> b = {1.0f, 2.0f, 3.0f};
  EXPECT_LT(rel_error(f.solve(b), lapack_double(t, b)), 1e-5);
  EXPECT_LT(rel_error(g.solve(b), lapack_double(t, b)), 1e-5);
}

}  // namespace
}  // namespace ma28_test

namespace ma28_test {
namespace {

// The block routine needs room beside the entries to sort them into blocks.
TEST_F(Ma28Test, BlockRoutineWithoutRoomGivesMinusSeven) {
  // A lower triangular matrix with 4 + 3 = 7 entries. LICN equals that count exactly, so there is
  // no spare place to move a row through.
  triples t;
  t.n = 4;
  for (int i = 1; i <= 4; ++i) t.add(i, i, 1.0f + static_cast<float>(i));
  t.add(2, 1, 1.0f);
  t.add(3, 2, 1.0f);
  t.add(4, 1, 1.0f);
  factors f(t, t.nz(), 20);
  const auto r = test_support::run_captured([&] { f.analyse(0.1f); });
  EXPECT_EQ(f.iflag, -7);
  const auto lines = test_support::lines_of(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Error return from MC23A since   LICN NOT BIG ENOUGH INCREASE BY      4");
  EXPECT_EQ(lines[1], "  Error return from MA28A because    ERROR RETURN FROM MC23A/AD");
  // The refusal must also leave the places around the arrays untouched.
  EXPECT_TRUE(f.guards_intact());
  // Room for one row at a time suffices: freed places are compacted.
  factors g(t, t.nz() + 2, 20);
  // The longest rows have two entries, so two spare places are enough. The solution is again all
  // ones; row 3, for example, gives 1 + 4 = 5.
  g.analyse(0.1f);
  EXPECT_EQ(g.iflag, 0);
  EXPECT_TRUE(g.guards_intact());
  const std::vector<float> b = {2.0f, 4.0f, 5.0f, 6.0f};
  EXPECT_LT(rel_error(g.solve(b), lapack_double(t, b)), 1e-6);
}

}  // namespace
}  // namespace ma28_test
