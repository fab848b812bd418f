// Random unsymmetric systems analysed, factorised and solved by the MA28
// family, compared with a dense double-precision solve of the same system
// within the error bound of single-precision elimination.
#include <gtest/gtest.h>

#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "lu/ma28_fixture.h"

namespace ma28_test {
namespace {

using test_support::run_captured;

struct random_case {
  std::int32_t n;
  double density;
  double dup_share;
  bool diag;
  float u;
  bool lblock;
};

// The solutions of A x = b and A^T x = b by the factors, against a dense
// double-precision solve, within the error bound of Gaussian elimination in
// single precision in the analysis's pivot order (solve_error_bound).
void expect_within_bound(const triples& t, const factors& f, const std::vector<float>& b, const std::string& what) {
  for (int mtype : {1, 2}) {
    const bool tr = mtype != 1;
    const auto ref = lapack_double(t, b, tr);
    const auto x = f.solve(b, mtype);
    double diff = 0.0;
    for (std::size_t i = 0; i < ref.size(); ++i) diff = std::max(diff, std::fabs(static_cast<double>(x[i]) - ref[i]));
    const double bound = solve_error_bound(t, f, x, tr);
    EXPECT_LE(diff, bound) << what << " n " << t.n << " mtype " << mtype << " relative error " << rel_error(x, ref);
  }
}

void expect_accurate(const triples& t, const factors& f, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::vector<float> b(static_cast<std::size_t>(t.n));
  for (float& v : b) v = val(gen);
  expect_within_bound(t, f, b, "seed " + std::to_string(seed));
}

TEST_F(Ma28Test, RandomSystemsAgreeWithDenseSolve) {
  const random_case cases[] = {
      {1, 0.0, 0.0, true, 0.1f, true},     {2, 1.0, 0.5, true, 0.1f, true},
      {5, 0.3, 0.2, true, 0.1f, true},     {12, 0.2, 0.1, true, 0.1f, false},
      {30, 0.05, 0.1, true, 0.1f, true},   {30, 0.5, 0.0, true, 1.0f, true},
      {60, 0.02, 0.05, true, 0.01f, true}, {80, 0.1, 0.05, false, 0.1f, true},
      {150, 0.01, 0.02, true, 0.1f, true}, {200, 0.03, 0.0, true, 0.1f, false},
      {300, 0.005, 0.01, true, 0.1f, true},
  };
  std::uint32_t seed = 11;
  for (const random_case& c : cases) {
    for (int rep = 0; rep < 3; ++rep) {
      std::mt19937 gen(++seed);
      triples t = random_system(gen, c.n, c.density, c.dup_share, c.diag);
      // Without a full diagonal the matrix may be singular: keep only those
      // that a dense double-precision elimination finds nonsingular.
      if (!c.diag) {
        std::vector<double> m = dense<double>(t);
        std::vector<int> piv(static_cast<std::size_t>(t.n));
        int info = 0;
        const int n = t.n;
        const int one = 1;
        std::vector<double> rhs(static_cast<std::size_t>(t.n), 1.0);
        one_blas_thread single_thread;
        dgesv_(&n, &one, m.data(), &n, piv.data(), rhs.data(), &n, &info);
        if (info != 0) continue;
      }
      ma28_data::vars().ma28e.lblock = c.lblock;
      factors f(t, 4 * t.nz() + 10 * t.n, 4 * t.nz() + 10 * t.n);
      const auto r = run_captured([&] { f.analyse(c.u); });
      const bool has_dups = r.out.find("Duplicate element") != std::string::npos;
      if (!c.diag && (f.iflag == -1 || f.iflag == -2)) continue;  // structurally or numerically singular
      ASSERT_EQ(f.iflag, has_dups ? -14 : 0) << "n " << c.n << " rep " << rep << r.out;
      EXPECT_TRUE(f.guards_intact());
      EXPECT_EQ(ma28_data::vars().ma28f.irank, t.n);
      EXPECT_GE(ma28_data::vars().ma28f.minicn, t.nz() - 0);
      expect_accurate(t, f, seed * 7);
    }
  }
}

// With the whole work space just the size the analysis says would have
// sufficed, a second analysis succeeds; with much less it fails with the
// codes of too small a row file, never writing past LICN or LIRN.
TEST_F(Ma28Test, StorageFiguresSufficeAndTooLittleFailsCleanly) {
  std::mt19937 gen(5);
  triples t = random_system(gen, 120, 0.04, 0.0, true);
  factors big(t, 20 * t.nz(), 20 * t.nz());
  big.analyse(0.1f);
  ASSERT_EQ(big.iflag, 0);
  const std::int32_t minicn = ma28_data::vars().ma28f.minicn;
  const std::int32_t minirn = ma28_data::vars().ma28f.minirn;
  EXPECT_GE(minicn, t.nz());
  EXPECT_GE(minirn, t.nz());

  factors fit(t, minicn + t.n, minirn + t.n);
  run_captured([&] { fit.analyse(0.1f); });
  EXPECT_EQ(fit.iflag, 0);
  EXPECT_TRUE(fit.guards_intact());

  // Too little row-file space: the stored factors are given up (-5) under
  // ABORT3, or the run goes on to -4/-5 without it.
  for (bool abort3 : {true, false}) {
    bdma30();
    ma28_data::vars().ma30e.abort3 = abort3;
    // The driver hands ABORT1/2 over but leaves ABORT3 as set here.
    factors small(t, t.nz() + t.nz() / 10, 4 * t.nz());
    const auto r = run_captured([&] { small.analyse(0.1f); });
    EXPECT_TRUE(small.iflag == -5 || small.iflag == -4) << small.iflag;
    if (abort3) {
      EXPECT_EQ(small.iflag, -5);
    }
    const auto lines = test_support::lines_of(r.out);
    const int discard = test_support::find_line(lines, "  LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
    ASSERT_GE(discard, 0) << r.out;
    // With ABORT3 the LICN line and the stage line follow at once; without
    // it the engine goes on and may end with -4 or finish with -5.
    if (abort3) {
      ASSERT_GE(lines.size(), static_cast<std::size_t>(discard + 4));
      EXPECT_EQ(lines[static_cast<std::size_t>(discard + 1)], "  ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH");
      EXPECT_EQ(lines[static_cast<std::size_t>(discard + 2)].rfind("  AT STAGE ", 0), 0u);
      EXPECT_EQ(lines[static_cast<std::size_t>(discard + 3)],
                "  Error return from MA28A because    ERROR RETURN FROM MA30A/AD");
    }
    EXPECT_NE(r.out.find("ERROR RETURN FROM MA30A/AD"), std::string::npos);
    EXPECT_TRUE(small.guards_intact());
    EXPECT_GT(ma28_data::vars().ma28f.minicn, small.licn);
    EXPECT_GT(ma28_data::vars().ma28f.icncp, 0);
  }

  // Too little column-file space.
  bdma30();
  factors narrow(t, 4 * t.nz(), t.nz());
  const auto r = run_captured([&] { narrow.analyse(0.1f); });
  EXPECT_EQ(narrow.iflag, -3);
  EXPECT_NE(r.out.find(" ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH"), std::string::npos);
  EXPECT_NE(r.out.find(" AT STAGE "), std::string::npos);
  EXPECT_TRUE(narrow.guards_intact());
  EXPECT_GT(ma28_data::vars().ma28f.minirn, narrow.lirn);
  EXPECT_GT(ma28_data::vars().ma28f.irncp, 0);
}

// Block triangular systems with many small blocks and dense couplings: the
// block form is found and the solve matches.
TEST_F(Ma28Test, BlockTriangularSystemsSolve) {
  std::mt19937 gen(99);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  const std::int32_t nb = 20;
  const std::int32_t bs = 4;
  triples t;
  t.n = nb * bs;
  // Lower block triangular in a scrambled numbering.
  std::vector<std::int32_t> rp(static_cast<std::size_t>(t.n)), cp(static_cast<std::size_t>(t.n));
  for (std::int32_t i = 0; i < t.n; ++i) rp[static_cast<std::size_t>(i)] = cp[static_cast<std::size_t>(i)] = i + 1;
  std::shuffle(rp.begin(), rp.end(), gen);
  std::shuffle(cp.begin(), cp.end(), gen);
  for (std::int32_t b = 0; b < nb; ++b) {
    for (std::int32_t i = 0; i < bs; ++i) {
      for (std::int32_t j = 0; j < bs; ++j) {
        const float v = (i == j) ? 4.0f + val(gen) : val(gen);
        t.add(rp[static_cast<std::size_t>(b * bs + i)], cp[static_cast<std::size_t>(b * bs + j)], v);
      }
      if (b > 0) t.add(rp[static_cast<std::size_t>(b * bs + i)], cp[static_cast<std::size_t>(i)], val(gen));
    }
  }
  factors f(t, 5 * t.nz(), 5 * t.nz());
  f.analyse(0.1f);
  ASSERT_EQ(f.iflag, 0);
  EXPECT_EQ(ma28_data::vars().mc23b.num, nb);
  EXPECT_EQ(ma28_data::vars().mc23b.large, bs);
  EXPECT_EQ(ma28_data::vars().qgma28a.maxdiagnumrows, bs);
  EXPECT_EQ(ma28_data::vars().qgma28a.maxdiagnumnz, bs * bs);
  EXPECT_EQ(ma28_data::vars().qgma28a.maxdiagblocknumber, 1);
  EXPECT_EQ(ma28_data::vars().qgma28a.totdiagnumnz, nb * bs * bs);
  // IP marks the last row of every block but the last; both permutations
  // name every row and column once; no step is singular.
  std::int32_t ends = 0;
  std::vector<int> seen_r(static_cast<std::size_t>(t.n) + 1, 0), seen_c(static_cast<std::size_t>(t.n) + 1, 0);
  for (std::int32_t i = 1; i <= t.n; ++i) {
    ends += f.ip(i) < 0 ? 1 : 0;
    EXPECT_GT(f.iq(i), 0);
    ++seen_r[static_cast<std::size_t>(std::abs(f.ip(i)))];
    ++seen_c[static_cast<std::size_t>(std::abs(f.iq(i)))];
    if (i % bs == 0 && i < t.n) {
      EXPECT_LT(f.ip(i), 0) << i;
    }
  }
  EXPECT_EQ(ends, nb - 1);
  EXPECT_GT(f.ip(t.n), 0);
  for (std::int32_t i = 1; i <= t.n; ++i) {
    EXPECT_EQ(seen_r[static_cast<std::size_t>(i)], 1);
    EXPECT_EQ(seen_c[static_cast<std::size_t>(i)], 1);
  }
  // The off-diagonal part holds the couplings, row by row: LENOFF sums to it.
  std::int32_t off = 0;
  for (std::int32_t i = 1; i <= t.n; ++i) off += f.lenoff(i);
  EXPECT_EQ(off, (nb - 1) * bs);
  EXPECT_EQ(ma28_data::vars().ma28g.idisp[0], off + 1);
  expect_accurate(t, f, 3);
}

// Both search modes (with and without the column lists, and the tie rule of
// a narrow search) give valid factors.
TEST_F(Ma28Test, SearchModesAllSolve) {
  std::mt19937 gen(17);
  triples t = random_system(gen, 50, 0.08, 0.0, true);
  for (std::int32_t nsrch : {32768, 51, 50, 3, 1, 0}) {
    bdma28();
    ma28_data::vars().ma28h.nsrch = nsrch;
    factors f(t, 6 * t.nz(), 6 * t.nz());
    f.analyse(0.1f);
    ASSERT_EQ(f.iflag, 0) << nsrch;
    expect_accurate(t, f, 4);
  }
}

}  // namespace
}  // namespace ma28_test

namespace ma28_test {
namespace {

// Every work-space size from barely the entries upward, with and without
// ABORT3 and with a drop tolerance: the result is a success that solves
// accurately or one of the storage codes, and nothing is written past LICN
// or LIRN.
TEST_F(Ma28Test, TightWorkSpaceSweep) {
  std::mt19937 gen(1234);
  std::int64_t dropped = 0;
  for (int rep = 0; rep < 6; ++rep) {
    const std::int32_t n = 20 + 15 * rep;
    triples t = random_system(gen, n, 0.06, rep % 2 ? 0.05 : 0.0, true);
    bdma28();
    bdma30();
    factors probe(t, 30 * t.nz(), 30 * t.nz());
    run_captured([&] { probe.analyse(0.1f); });
    ASSERT_GE(probe.iflag, -14);
    const std::int32_t minicn = ma28_data::vars().ma28f.minicn;
    const std::int32_t minirn = ma28_data::vars().ma28f.minirn;
    for (int variant = 0; variant < 3; ++variant) {
      for (std::int32_t step = 0; step <= 12; ++step) {
        bdma28();
        bdma30();
        auto& d = ma28_data::vars();
        d.ma30e.abort3 = variant != 1;
        if (variant == 2) d.ma28h.tol = 0.05f;
        const std::int32_t licn = t.nz() + (minicn - t.nz()) * step / 8 + step;
        const std::int32_t lirn = t.nz() + (minirn - t.nz()) * (12 - step) / 8 + step;
        factors f(t, std::max(licn, t.nz()), std::max(lirn, t.nz()));
        const auto r = run_captured([&] { f.analyse(0.1f); });
        EXPECT_TRUE(f.guards_intact()) << "rep " << rep << " variant " << variant << " step " << step;
        const bool ok = f.iflag == 0 || f.iflag == -14;
        EXPECT_TRUE(ok || f.iflag == -3 || f.iflag == -4 || f.iflag == -5 || f.iflag == -6 || f.iflag == -7)
            << f.iflag;
        if (!ok) {
          EXPECT_TRUE(d.ma28f.minicn > f.licn || d.ma28f.minirn > f.lirn || f.iflag == -7)
              << "iflag " << f.iflag << " minicn " << d.ma28f.minicn << " licn " << f.licn << " minirn "
              << d.ma28f.minirn << " lirn " << f.lirn;
          continue;
        }
        if (variant == 2) {
          // Dropped entries: the factors are those of a nearby matrix.
          dropped += d.ma28h.ndrop;
          std::vector<float> b(static_cast<std::size_t>(n), 1.0f);
          EXPECT_LT(rel_error(f.solve(b), lapack_double(t, b)), 0.5);
          continue;
        }
        std::vector<float> b(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = static_cast<float>(i % 5) - 2.0f;
        expect_within_bound(t, f, b, "rep " + std::to_string(rep) + " step " + std::to_string(step));
      }
    }
  }
  EXPECT_GT(dropped, 0);
}

}  // namespace
}  // namespace ma28_test
