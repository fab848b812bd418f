// Refactorisation with the pattern and pivots of an earlier analysis
// (ma28bx, ma28dx, ma30bx) and the solve of singular systems (ma28c).
#include <gtest/gtest.h>

#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "lu/ma28_fixture.h"

namespace ma28_test {
namespace {

using test_support::lines_of;
using test_support::run_captured;

// The same pattern with new values: each value changed by up to a fifth, so
// that the pivots chosen for the old values still serve (a pivot sequence is
// only checked row by row in the refactorisation).
triples new_values(const triples& t, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> val(-0.2f, 0.2f);
  triples s = t;
  for (float& v : s.a) v = v * (1.0f + val(gen));
  return s;
}

std::vector<float> rhs(std::int32_t n) {
  std::vector<float> b(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = static_cast<float>((i % 7) - 3) + 0.5f;
  return b;
}

TEST_F(Ma28Test, RefactorisationMatchesAFreshAnalysis) {
  std::mt19937 gen(21);
  for (std::int32_t n : {1, 7, 40, 150}) {
    triples t = random_system(gen, n, 0.05, 0.0, true);
    factors f(t, 6 * t.nz() + 20, 6 * t.nz() + 20);
    f.analyse(0.1f);
    ASSERT_EQ(f.iflag, 0);
    const std::vector<float> lu(f.a.begin(), f.a.begin() + f.licn);

    // The same values give the same factors up to rounding.
    EXPECT_EQ(f.refactorise(t), 0);
    for (std::int32_t p = ma28_data::vars().ma28g.idisp[0]; p <= ma28_data::vars().ma28g.idisp[1]; ++p) {
      const float x = f.a[static_cast<std::size_t>(p - 1)];
      const float y = lu[static_cast<std::size_t>(p - 1)];
      EXPECT_NEAR(x, y, 1e-5f * std::max(1.0f, std::fabs(y))) << "n " << n << " position " << p;
    }

    // New values: the solution agrees with a fresh analysis and with LAPACK.
    // (The package data hold the positions of the last factors, so each set
    // of factors is used before the next analysis.)
    const triples t2 = new_values(t, 100u + static_cast<std::uint32_t>(n));
    EXPECT_EQ(f.refactorise(t2), 0);
    EXPECT_GT(ma28_data::vars().ma28h.themax, 0.0f);
    EXPECT_GE(f.w[0], ma28_data::vars().ma28h.themax);
    const auto b = rhs(n);
    const auto ref = lapack_double(t2, b);
    const auto x = f.solve(b);
    EXPECT_LT(rel_error(x, ref), 1e-4) << n;
    EXPECT_LT(rel_error(f.solve(b, 2), lapack_double(t2, b, true)), 1e-4) << n;
    factors fresh(t2, 6 * t.nz() + 20, 6 * t.nz() + 20);
    fresh.analyse(0.1f);
    ASSERT_EQ(fresh.iflag, 0);
    const auto y = fresh.solve(b);
    EXPECT_LT(rel_error(y, ref), 1e-4) << n;
    EXPECT_LT(rel_error(x, y), 1e-4) << n;
  }
}

// Lower triangular 4 by 4: blocks of order one in the natural order.
triples lower4() {
  triples t;
  t.n = 4;
  for (int i = 1; i <= 4; ++i) t.add(i, i, 1.0f + static_cast<float>(i));
  t.add(2, 1, 1.0f);
  t.add(3, 2, 1.0f);
  t.add(4, 1, 1.0f);
  return t;
}

TEST_F(Ma28Test, RefactorisationErrorsAndTheirReports) {
  struct tcase {
    const char* what;
    std::int32_t row, col;  // the extra entry
    std::int32_t iflag;
    const char* line;
  };
  const tcase cases[] = {
      {"above the blocks", 1, 3, -13, "  (Is nonzero 1, 3 in zero off-diagonal block.)"},
      {"below the blocks, not in the pattern", 4, 2, -13, "  (Element 4, 2 was not in L/U pattern.)"},
      {"row out of range", 5, 2, -12, "  Element 8 with value 9.000000 has"},
      {"column out of range", 1, 0, -12, "   indices 1, 0 which are out of range."},
  };
  for (const tcase& c : cases) {
    triples t = lower4();
    factors f(t, 40, 40);
    f.analyse(0.1f);
    ASSERT_EQ(f.iflag, 0);
    triples t2 = t;
    t2.add(c.row, c.col, 9.0f);
    std::int32_t flag = 0;
    const auto r = run_captured([&] { flag = f.refactorise(t2); });
    EXPECT_EQ(flag, c.iflag) << c.what;
    const auto lines = lines_of(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.what << "\n" << r.out;
    // The structure is intact: the right values go in again.
    EXPECT_EQ(f.refactorise(t), 0) << c.what;
    const auto b = rhs(4);
    EXPECT_LT(rel_error(f.solve(b), lapack_double(t, b)), 1e-6) << c.what;
  }
}

TEST_F(Ma28Test, RefactorisationCodesWithoutMessages) {
  triples t = lower4();
  factors f(t, 40, 40);
  f.analyse(0.1f);
  ASSERT_EQ(f.iflag, 0);
  std::vector<std::int32_t> iw5(20);
  struct tcase {
    std::int32_t n, nz, licn, iflag;
  };
  for (const tcase& c : {tcase{0, 7, 40, -11}, tcase{4, 0, 40, -10}, tcase{4, 7, 6, -9}}) {
    std::int32_t flag = 0;
    const auto r = run_captured([&] {
      ma28bx(c.n, c.nz, std::span<float>(f.a).first(40), c.licn, t.irn, t.icn,
             std::span<std::int32_t>(f.icn).first(40), f.ikeep, iw5, f.w, flag, f.errmes);
    });
    EXPECT_EQ(flag, c.iflag);
    EXPECT_EQ(r.out, "");
  }
  // Factors whose recorded lengths do not fit LICN are refused as a LICN
  // error, and the solve does nothing with them.
  std::vector<std::int32_t> bad = f.ikeep;
  bad[0] = 1000;  // LENR(1)
  std::int32_t flag = 0;
  ma28bx(4, 7, std::span<float>(f.a).first(40), 40, t.irn, t.icn, std::span<std::int32_t>(f.icn).first(40), bad,
         iw5, f.w, flag, f.errmes);
  EXPECT_EQ(flag, -9);
  std::vector<float> x = rhs(4), work(4);
  const auto before = x;
  EXPECT_FALSE(ma28c(4, std::span<const float>(f.a).first(40), 40, std::span<const std::int32_t>(f.icn).first(40),
                     bad, x, work, 1));
  EXPECT_EQ(x, before);
}

TEST_F(Ma28Test, RefactorisationDuplicatesSmallPivotsAndZeroPivots) {
  // Full 2 by 2: the pivot of the first row is small next to its U entry.
  triples t;
  t.n = 2;
  t.add(1, 1, 4.0f);
  t.add(1, 2, 1.0f);
  t.add(2, 1, 1.0f);
  t.add(2, 2, 4.0f);
  factors f(t, 20, 20);
  f.analyse(0.1f);
  ASSERT_EQ(f.iflag, 0);
  ASSERT_EQ(f.ip(1), 1);
  ASSERT_EQ(std::abs(f.iq(1)), 1);
  triples small = t;
  small.a[0] = 1.0e-5f;
  EXPECT_EQ(f.refactorise(small), 1);
  EXPECT_FLOAT_EQ(ma28_data::vars().ma28f.rmin, 1.0e-5f);
  const auto b = std::vector<float>{1.0f, 2.0f};
  const auto x_small = f.solve(b);
  EXPECT_LT(rel_error(x_small, lapack_double(small, b)), 1e-2);

  // A duplicate is summed and gives -14 even over the small-pivot warning.
  triples dup = small;
  dup.a[0] = 0.5e-5f;
  dup.add(1, 1, 0.5e-5f);
  EXPECT_EQ(f.refactorise(dup), -14);
  EXPECT_EQ(f.solve(b), x_small);

  // With EPS above 1 no stability check is made.
  ma28_data::vars().ma28f.eps = 2.0f;
  EXPECT_EQ(f.refactorise(small), 0);
  EXPECT_EQ(ma28_data::vars().ma28f.rmin, 2.0f);
  bdma28();

  // A zero where the analysis had its pivot.
  triples zero = t;
  zero.a[0] = 0.0f;
  std::int32_t flag = 0;
  const auto r = run_captured([&] { flag = f.refactorise(zero); });
  EXPECT_EQ(flag, -2);
  EXPECT_EQ(r.out, " \n  (Cannot reuse pivots - singularity detected by MA30B in row 1.)\n");
}

TEST_F(Ma28Test, DroppedEntriesForbidARefactorisation) {
  auto& d = ma28_data::vars();
  d.ma28h.tol = 1.0e6f;
  d.ma28f.abort1 = false;
  d.ma28f.abort2 = false;
  triples t;
  t.n = 3;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) t.add(i, j, i == j ? 5.0f : 1.0f);
  }
  factors f(t, 40, 40);
  f.analyse(0.1f);
  ASSERT_GE(f.iflag, 0);
  ASSERT_GT(d.ma28h.ndrop, 0);
  std::int32_t flag = 0;
  const auto r = run_captured([&] { flag = f.refactorise(t); });
  EXPECT_EQ(flag, -15);
  const auto lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  Error return from MA28B with IFLAG -15.");
  EXPECT_EQ(lines[2], "  " + std::to_string(d.ma28h.ndrop) + " entries dropped from structure by MA28A.");
}

TEST_F(Ma28Test, StructurallySingularSystemSolvesWithZerosAndResidual) {
  auto& d = ma28_data::vars();
  d.ma28f.abort1 = false;
  triples t;
  t.n = 3;
  t.add(1, 1, 2.0f);
  t.add(2, 1, 1.0f);
  t.add(2, 2, 4.0f);
  factors f(t, 20, 20);
  const auto r = run_captured([&] { f.analyse(0.1f); });
  EXPECT_EQ(f.iflag, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(d.ma28f.irank, 2);
  EXPECT_EQ(d.mc23b.numnz, 2);
  // The singular step is the last and its IQ is negative.
  std::int32_t negative = 0;
  for (int i = 1; i <= 3; ++i) negative += f.iq(i) < 0 ? 1 : 0;
  EXPECT_EQ(negative, 1);
  const auto x = f.solve({4.0f, 6.0f, -7.0f});
  EXPECT_FLOAT_EQ(x[0], 2.0f);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  EXPECT_FLOAT_EQ(x[2], 0.0f);
  EXPECT_FLOAT_EQ(d.ma28f.resid, 7.0f);
  // The transposed system: row 3 of A^T (column 3 of A) is empty.
  const auto y = f.solve({4.0f, 8.0f, -5.0f}, 2);
  EXPECT_FLOAT_EQ(y[0], 1.0f);
  EXPECT_FLOAT_EQ(y[1], 2.0f);
  EXPECT_FLOAT_EQ(y[2], 0.0f);
  EXPECT_FLOAT_EQ(d.ma28f.resid, 5.0f);
  // Refactorisation of the same singular matrix keeps the singular step.
  EXPECT_EQ(f.refactorise(t), 0);
  const auto z = f.solve({4.0f, 6.0f, -7.0f});
  EXPECT_FLOAT_EQ(z[1], 1.0f);
}

TEST_F(Ma28Test, NumericallySingularBlockWithoutAbort) {
  auto& d = ma28_data::vars();
  d.ma28f.abort2 = false;
  // Rank 2 of order 3 in one irreducible block.
  triples t;
  t.n = 3;
  const float m[3][3] = {{1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {1.0f, 0.0f, 1.0f}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) t.add(i, j, m[i - 1][j - 1]);
  }
  factors f(t, 40, 40);
  f.analyse(0.1f);
  EXPECT_EQ(f.iflag, 2);
  EXPECT_EQ(d.ma28f.irank, 2);
  std::int32_t negative = 0;
  for (int i = 1; i <= 3; ++i) negative += f.iq(i) < 0 ? 1 : 0;
  EXPECT_EQ(negative, 1);
  EXPECT_LT(f.iq(3), 0);
  // A consistent right-hand side is solved exactly in the nonsingular part.
  const std::vector<float> b = {6.0f, 12.0f, 2.0f};  // x = (1, 1, 1) is one solution
  const auto x = f.solve(b);
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int j = 0; j < 3; ++j) s += m[i][j] * x[static_cast<std::size_t>(j)];
    EXPECT_NEAR(s, b[static_cast<std::size_t>(i)], 1e-5f);
  }
}

}  // namespace
}  // namespace ma28_test
