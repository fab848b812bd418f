// Curtis-Reid row and column scaling (mc29a, mc19ax).
#include "lu/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::lines_of;
using test_support::run_captured;

// The tests pass coordinate lists to mc29a and mc19ax, mostly through run29 and run19, and check
// the row and column factors that come back. These factors are natural logarithms: a scaled entry
// is exp(R) * a * exp(C), so a factor of 0 leaves a row or column as it is. objective turns a pair
// of factor lists into the one number by which fits are compared. The answers are held against
// values worked out by hand, against each other and against a minimum found separately by
// coordinate descent. The failure tests look at the codes and at the message text.
class ScalingTest : public test_support::reset_around_each {};

// A matrix as a list of entries with 1-based rows and columns. Nothing merges repeated positions
// or drops zeros, so each add is one more term for the routines. run19 reads only n, so a square
// system meant for it can leave m at 0.
struct entries {
  std::int32_t m = 0, n = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, icn;
  void add(std::int32_t i, std::int32_t j, float v) {
    irn.push_back(i);
    icn.push_back(j);
    a.push_back(v);
  }
  std::int32_t ne() const { return static_cast<std::int32_t>(a.size()); }
};

struct factors {
  std::vector<float> r, c;
  std::int32_t ifail = 0;
};

factors run29(const entries& e) {
  factors f;
  // The 9s make a factor that the routine did not write stand out, since the expected values are 0
  // or small negative logarithms.
  f.r.assign(static_cast<std::size_t>(e.m), 9.0f);
  f.c.assign(static_cast<std::size_t>(e.n), 9.0f);
  std::vector<float> w(static_cast<std::size_t>(2 * e.m + 3 * e.n));
  mc29a(e.m, e.n, e.ne(), e.a, e.irn, e.icn, f.r, f.c, w, 0, f.ifail);
  return f;
}

factors run19(const entries& e) {
  factors f;
  f.r.assign(static_cast<std::size_t>(e.n), 9.0f);
  f.c.assign(static_cast<std::size_t>(e.n), 9.0f);
  std::vector<float> w(static_cast<std::size_t>(5 * e.n));
  std::string errmes(70, ' ');
  mc19ax(e.n, e.ne(), e.a, e.irn, e.icn, f.r, f.c, w, errmes);
  // mc19ax has no argument for its return code. It is left in the state of mc19b, so it must be
  // read before another call replaces it.
  f.ifail = mc19b::vars().ifail;
  return f;
}

// The sum of (ln|a| + R + C) squared over the nonzero entries.
double objective(const entries& e, const factors& f) {
  double s = 0.0;
  for (std::size_t k = 0; k < e.a.size(); ++k) {
    // The logarithm of 0 is minus infinity and would swamp the sum.
    if (e.a[k] == 0.0f) continue;
    const double v = std::log(std::fabs(static_cast<double>(e.a[k]))) + f.r[static_cast<std::size_t>(e.irn[k] - 1)] +
                     f.c[static_cast<std::size_t>(e.icn[k] - 1)];
    s += v * v;
  }
  return s;
}

TEST_F(ScalingTest, WorkedExamplesOfBothRoutines) {
  const float e1 = std::exp(1.0f);
  entries one;
  // The single entry has ln|a| = 2, and any split with R + C = -2 would fit it exactly. The test
  // pins the split the routines give: R = 0, C = -2. The diagonal matrix works alike: entry (2, 2)
  // gives exp(0) * e^2 * exp(-2) = 1.
  one.m = one.n = 1;
  one.add(1, 1, e1 * e1);
  entries diag;
  diag.m = diag.n = 3;
  diag.add(1, 1, e1);
  diag.add(2, 2, e1 * e1);
  diag.add(3, 3, e1 * e1 * e1);
  for (auto run : {run29, run19}) {
    const factors f = run(one);
    EXPECT_EQ(f.ifail, 0);
    EXPECT_NEAR(f.r[0], 0.0f, 1e-6f);
    EXPECT_NEAR(f.c[0], -2.0f, 1e-6f);
    const factors g = run(diag);
    EXPECT_EQ(g.ifail, 0);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(g.r[static_cast<std::size_t>(j)], 0.0f, 1e-6f);
      EXPECT_NEAR(g.c[static_cast<std::size_t>(j)], -static_cast<float>(j + 1), 1e-6f);
      EXPECT_NEAR(std::exp(g.r[static_cast<std::size_t>(j)]) * diag.a[static_cast<std::size_t>(j)] *
                      std::exp(g.c[static_cast<std::size_t>(j)]),
                  1.0f, 1e-5f);
    }
  }
}

// ln|a| = [[0, 2], [0, 0]]: the least sum is 1; without iterating the
// factors give 2. Zero entries count only in the stopping threshold: with
// ten of them the first residual already passes and no iteration is made.
TEST_F(ScalingTest, IterationAndTheRoleOfZeroEntries) {
  const float e2 = std::exp(2.0f);
  entries e;
  e.m = e.n = 2;
  e.add(1, 1, 1.0f);
  e.add(1, 2, e2);
  e.add(2, 1, 1.0f);
  e.add(2, 2, 1.0f);
  for (auto run : {run29, run19}) {
    const factors f = run(e);
    // The best fit leaves 0.5 in size at each of the four entries, and 4 * 0.25 = 1.
    EXPECT_NEAR(objective(e, f), 1.0, 1e-4);
  }
  entries z = e;
  // The ten zeros fall in turn on (1, 1), (2, 1), (1, 2) and (2, 2), so they repeat positions
  // already filled and leave no new row or column. Only the number of entries differs from e.
  for (int k = 0; k < 10; ++k) z.add(1 + k % 2, 1 + (k / 2) % 2, 0.0f);
  for (auto run : {run29, run19}) {
    const factors f = run(z);
    // These are the factors before any iteration: R = 0 and C minus the mean logarithm of each
    // column. Column 2 holds 2 and 0, so C = -1, and the residuals 1 and -1 sum to 2 when squared.
    EXPECT_NEAR(f.r[0], 0.0f, 1e-6f);
    EXPECT_NEAR(f.r[1], 0.0f, 1e-6f);
    EXPECT_NEAR(f.c[0], 0.0f, 1e-6f);
    EXPECT_NEAR(f.c[1], -1.0f, 1e-6f);
    EXPECT_NEAR(objective(z, f), 2.0, 1e-5);
  }
}

TEST_F(ScalingTest, EmptyRowsAndColumnsGetFactorOne) {
  entries e;
  e.m = 4;
  e.n = 3;
  e.add(1, 1, 8.0f);
  e.add(1, 3, 0.5f);
  e.add(2, 1, 3.0f);
  e.add(4, 3, 100.0f);
  e.add(3, 2, 0.0f);  // row 3 and column 2 have no nonzero entry
  // Only mc29a is run, as the matrix is 4 by 3 and mc19ax takes a single order. The wrapper's 9s
  // show that the zeros checked below were really written.
  const factors f = run29(e);
  EXPECT_EQ(f.ifail, 0);
  EXPECT_EQ(f.r[2], 0.0f);
  EXPECT_EQ(f.c[1], 0.0f);
}

TEST_F(ScalingTest, RandomMatricesBothRoutinesAgreeAndImprove) {
  std::mt19937 gen(8);
  std::uniform_real_distribution<float> expo(-6.0f, 6.0f);
  std::uniform_int_distribution<std::int32_t> idx(1, 40);
  entries e;
  e.m = e.n = 40;
  // A full diagonal gives each row and column at least one nonzero entry, so the counts that the
  // descent below divides by cannot be 0.
  for (int i = 1; i <= 40; ++i) e.add(i, i, std::exp(expo(gen)));
  for (int k = 0; k < 200; ++k) e.add(idx(gen), idx(gen), (k % 2 ? -1.0f : 1.0f) * std::exp(expo(gen)));
  const factors f = run29(e);
  const factors g = run19(e);
  // The comparison is exact: for a square matrix both routines must come to the same single
  // precision values.
  EXPECT_EQ(f.r, g.r);
  EXPECT_EQ(f.c, g.c);
  // The least sum by coordinate descent in double precision.
  factors best;
  best.r.assign(40, 0.0f);
  best.c.assign(40, 0.0f);
  std::vector<double> r(40, 0.0), c(40, 0.0);
  // Each sweep solves the rows with the columns held fixed, then the columns with the new rows.
  // With the other side fixed, the best factor is minus the mean of ln|a| plus that side:
  // logarithms 1 and 3 with c = 0 give r = -2.
  for (int it = 0; it < 3000; ++it) {
    std::vector<double> sum(40, 0.0), cnt(40, 0.0);
    for (std::size_t k = 0; k < e.a.size(); ++k) {
      const std::size_t i = static_cast<std::size_t>(e.irn[k] - 1);
      sum[i] += std::log(std::fabs(static_cast<double>(e.a[k]))) + c[static_cast<std::size_t>(e.icn[k] - 1)];
      cnt[i] += 1.0;
    }
    for (std::size_t i = 0; i < 40; ++i) r[i] = -sum[i] / cnt[i];
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(cnt.begin(), cnt.end(), 0.0);
    for (std::size_t k = 0; k < e.a.size(); ++k) {
      const std::size_t j = static_cast<std::size_t>(e.icn[k] - 1);
      sum[j] += std::log(std::fabs(static_cast<double>(e.a[k]))) + r[static_cast<std::size_t>(e.irn[k] - 1)];
      cnt[j] += 1.0;
    }
    for (std::size_t j = 0; j < 40; ++j) c[j] = -sum[j] / cnt[j];
  }
  for (std::size_t i = 0; i < 40; ++i) {
    best.r[i] = static_cast<float>(r[i]);
    best.c[i] = static_cast<float>(c[i]);
  }
  factors none;
  none.r.assign(40, 0.0f);
  none.c.assign(40, 0.0f);
  EXPECT_LT(objective(e, best), objective(e, none));
  // The routine stops at a threshold and works in single precision, so it may end up to 2 per cent
  // above the minimum.
  EXPECT_LT(objective(e, f), 1.02 * objective(e, best));
}

TEST_F(ScalingTest, Mc29aArgumentCodes) {
  entries e;
  e.m = e.n = 2;
  e.add(1, 1, 2.0f);
  factors f;
  f.r.assign(2, 9.0f);
  f.c.assign(2, 9.0f);
  std::vector<float> w(10);
  struct tcase {
    std::int32_t m, n, ne, ifail;
  };
  // The second case has both n and ne at 0 and expects -1, so the order is judged before the
  // number of entries. The fourth asks for order 3, while r and c hold 2 values and w holds 10 of
  // the 2 * 3 + 3 * 3 = 15 needed. The last claims 5 entries where 1 is stored.
  for (const tcase& c : {tcase{0, 2, 1, -1}, tcase{2, 0, 0, -1}, tcase{2, 2, 0, -2}, tcase{3, 3, 1, -1},
                         tcase{2, 2, 5, -2}}) {
    std::int32_t ifail = 0;
    const auto r = run_captured([&] { mc29a(c.m, c.n, c.ne, e.a, e.irn, e.icn, f.r, f.c, w, 0, ifail); });
    EXPECT_EQ(ifail, c.ifail) << c.m << " " << c.n << " " << c.ne;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(f.r[0], 9.0f);  // untouched
  }
}

// With a message unit the failure is written there in three lines.
TEST_F(ScalingTest, Mc29aMessageOnItsUnit) {
  test_support::temp_dir dir;
  fio::open_spec spec;
  spec.name = dir.file("mc29.txt");
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(63, spec), 0);
  std::vector<float> a = {1.0f}, r(2), c(2), w(10);
  std::vector<std::int32_t> irn = {1}, icn = {1};
  std::int32_t ifail = 0;
  const auto out = run_captured([&] { mc29a(2, 2, 0, a, irn, icn, r, c, w, 63, ifail); });
  EXPECT_EQ(ifail, -2);
  EXPECT_EQ(out.out, "");
  // The file is read back by its name while the unit is still open, so buffered text has to be
  // written out first.
  fio::flush(63);
  const auto lines = lines_of(test_support::file_bytes(dir.file("mc29.txt")));
  // The units are closed before the ASSERT below, which would leave the test early if it failed.
  fio::close_all();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(fixed_text::trim_right(lines[0]), "");
  EXPECT_EQ(lines[1], " **** Error return from MC29A ****");
  EXPECT_EQ(lines[2], " IFAIL = -2");
}

TEST_F(ScalingTest, Mc19axFailuresAndMessages) {
  entries e;
  e.n = 3;
  e.add(1, 1, 2.0f);
  e.add(4, 1, 3.0f);
  e.add(2, 0, 5.0f);
  e.add(7, 7, 0.0f);  // a zero out of range takes no part and is not reported
  factors f;
  const auto r = run_captured([&] { f = run19(e); });
  EXPECT_EQ(f.ifail, 3);
  const auto lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "  MC19 ERROR. ELEMENT    2 IS IN ROW    4 AND COL    1");
  EXPECT_EQ(lines[1], "  MC19 ERROR. ELEMENT    3 IS IN ROW    2 AND COL    0");
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3], "  Error return 3 from MC19.");

  // An empty matrix is no error for mc19ax: it returns 0 and sets the factors to 0, where mc29a
  // gives -2 for ne = 0.
  entries none;
  none.n = 2;
  const auto q = run_captured([&] { f = run19(none); });
  EXPECT_EQ(f.ifail, 0);
  EXPECT_EQ(q.out, "");
  EXPECT_EQ(f.r, std::vector<float>(2, 0.0f));
  EXPECT_EQ(f.c, std::vector<float>(2, 0.0f));

  std::vector<float> r1(1), c1(1), w(5);
  std::string errmes(70, ' ');
  // Order 0 is refused with code 1, although the entries passed are still the faulty ones from
  // above: no element is reported.
  const auto z = run_captured([&] { mc19ax(0, 1, e.a, e.irn, e.icn, r1, c1, w, errmes); });
  EXPECT_EQ(mc19b::vars().ifail, 1);
  EXPECT_EQ(z.out, " \n  Error return 1 from MC19.\n");
  bdmc19();
  EXPECT_EQ(mc19b::vars().lp, 6);
}

}  // namespace
