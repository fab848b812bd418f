// The LU decomposition of a step with MA28: a fresh decomposition solves the
// system, a failed reuse of pivots restores the left-hand side from its kept
// copy and decomposes afresh, a store without a kept copy never tries the
// known pivots, and a storage shortage asks for larger sizes.
#include "simstep/ma28_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "lu/ma28.h"
#include "simstep/pivot_work_file.h"
#include "simstep/step_records.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qgpf1.h"
#include "lu/ma28_fixture.h"

namespace {

namespace ms = ma28_step;
namespace pw = pivot_work_file;
using test_support::run_captured;

constexpr std::int32_t pwk = 9131;

// A store of mm entries holding the system in positions 1.. and, with a
// copy, again at the top.
struct store {
  std::vector<float> a;
  std::vector<std::int32_t> r, c, ikeep, iww;
  std::vector<float> w;
  ms::ma28_store s;
  store(const ma28_test::triples& t, std::int32_t mm, bool copy) {
    a.assign(static_cast<std::size_t>(mm), 0.0f);
    r.assign(static_cast<std::size_t>(mm), 0);
    c.assign(static_cast<std::size_t>(mm), 0);
    const auto nz = t.nz();
    for (std::int32_t k = 0; k < nz; ++k) {
      a[static_cast<std::size_t>(k)] = t.a[static_cast<std::size_t>(k)];
      r[static_cast<std::size_t>(k)] = t.irn[static_cast<std::size_t>(k)];
      c[static_cast<std::size_t>(k)] = t.icn[static_cast<std::size_t>(k)];
      if (copy) {
        const auto top = static_cast<std::size_t>(mm - nz + k);
        a[top] = a[static_cast<std::size_t>(k)];
        r[top] = r[static_cast<std::size_t>(k)];
        c[top] = c[static_cast<std::size_t>(k)];
      }
    }
    ikeep.assign(static_cast<std::size_t>(5 * t.n), 0);
    iww.assign(static_cast<std::size_t>(8 * t.n), 0);
    w.assign(static_cast<std::size_t>(t.n), 0.0f);
    const std::int32_t first = copy ? mm - nz + 1 : mm + 1;
    s = {a, r, c, ikeep, iww, w, mm, mm, nz, first, first};
  }
  // x solving the system with the factors.
  std::vector<float> solve(std::int32_t n, std::vector<float> b) {
    std::vector<float> work(static_cast<std::size_t>(n));
    const std::int32_t licn = s.lhscst - 1;
    EXPECT_TRUE(ma28c(n, std::span<const float>(a).first(static_cast<std::size_t>(licn)), licn,
                      std::span<const std::int32_t>(c).first(static_cast<std::size_t>(licn)), ikeep, b, work, 1));
    return b;
  }
};

// A diagonally dominant 4 by 4 system (infinity-norm condition below 4).
ma28_test::triples system(float offdiag) {
  ma28_test::triples t;
  t.n = 4;
  for (int i = 1; i <= 4; ++i) t.add(i, i, 4.0f);
  t.add(1, 2, offdiag);
  t.add(2, 3, -offdiag);
  t.add(3, 4, offdiag);
  t.add(4, 1, 1.0f);
  return t;
}

// Backward stability of the elimination bounds the error by about
// (3n + 1) u cond |x| = 13 * 2^-24 * 4 |x|: 1e-5 |x| is well above it.
void expect_solves(const ma28_test::triples& t, store& st) {
  const std::vector<float> b = {1.0f, -2.0f, 3.0f, 0.5f};
  const auto want = ma28_test::lapack_double(t, b);
  const auto x = st.solve(t.n, b);
  double xmax = 0;
  for (double v : want) xmax = std::max(xmax, std::fabs(v));
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5 * xmax) << i;
}

class Ma28StepTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    fio::open_spec spec;
    spec.name = dir_.file("step.pwk");
    spec.status = fio::file_status::replace;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(pwk, spec), 0);
  }
  void TearDown() override { fio::close(pwk); }
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
  pw::pivot_marks marks_;
  ms::lu_alternatives alt_;
};

TEST_F(Ma28StepTest, NewSizesAfterAStorageShortage) {
  struct tc {
    std::int32_t iflag, n, mmnz, mmnz1, minirn, minicn, nw, nw1;
  };
  const tc cases[] = {
      {-7, 50, 1000, 2000, 0, 0, 1050, 2050},
      {-5, 50, 1000, 2000, 900, 3000, 3000, 3000},
      {-4, 50, 1000, 2000, 1200, 1900, 1200, 1900},
      {-6, 50, 1000, 2000, 900, 2100, 900, 2100},
      {-3, 50, 1000, 2000, 1001, 2000, 1001, 2000},
  };
  for (const auto& c : cases) {
    std::int32_t nw = 0, nw1 = 0;
    ms::new_sizes(c.iflag, c.n, c.mmnz, c.mmnz1, c.minirn, c.minicn, nw, nw1, st_);
    EXPECT_EQ(nw, c.nw) << c.iflag;
    EXPECT_EQ(nw1, c.nw1) << c.iflag;
  }
  std::int32_t nw = 0, nw1 = 0;
  const auto r = run_captured([&] { ms::new_sizes(-4, 50, 1000, 2000, 1000, 2000, nw, nw1, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(st_.starts_with("E-NWMNZ,NWMNZ1 problem MA28")) << st_;
}

TEST_F(Ma28StepTest, FreshDecompositionSolves) {
  const auto t = system(1.0f);
  store s(t, 200, true);
  ms::ma28_result r;
  const auto out = run_captured([&] {
    EXPECT_EQ(ms::decompose("qg", 4, 0.1f, pwk, marks_, s.s, r, alt_, st_), ms::next_step::factorised);
  });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_TRUE(r.us28a);
  EXPECT_GT(lnnz2::vars().minnz1, t.nz());
  expect_solves(t, s);
}

TEST_F(Ma28StepTest, FailedReuseRestoresTheCopyAndDecomposesAfresh) {
  // Step 1: pivots of a system on the diagonal, saved on the work file.
  const auto t1 = system(1.0f);
  store s1(t1, 200, true);
  ms::ma28_result r1;
  ASSERT_EQ(ms::decompose("qg", 4, 0.1f, pwk, marks_, s1.s, r1, alt_, st_), ms::next_step::factorised);
  pw::step_place at;
  pw::write_ma28_block(pwk, at, {4, r1.idisp, s1.r, s1.c, s1.ikeep, s1.a, {}, {}, 200}, {}, marks_, st_);
  ASSERT_EQ(marks_.pivath, "PIV1");

  // Step 2: the same pattern with a vanishing diagonal: the old pivots fail.
  auto t2 = system(1.0f);
  for (std::size_t k = 0; k < 4; ++k) t2.a[k] = 0.0f;
  t2.a[4] = 3.0f;  // (1,2)
  t2.a[5] = 3.0f;  // (2,3)
  t2.a[6] = 3.0f;  // (3,4)
  t2.a[7] = 3.0f;  // (4,1)
  store s2(t2, 200, true);
  ms::ma28_result r2;
  r2.nd28a = false;
  // With processor times reported, each routine's time follows its call.
  qgpf1::vars().rcpu = true;
  ma48_analysis::stage_clock clock;
  r2.clock = &clock;
  const auto out = run_captured([&] {
    EXPECT_EQ(ms::decompose("qg", 4, 0.1f, pwk, marks_, s2.s, r2, alt_, st_), ms::next_step::factorised);
  });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_NE(out.out.find(" (Calculating the LU decomposition reusing pivots.)"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(" (For information only - reusing pivots unsuccessful. IFLAG = "), std::string::npos)
      << out.out;
  const auto reuse = out.out.find(" (Calculating the LU decomposition reusing pivots.)");
  const auto time_b = out.out.find(" [CPU time for MA28B is ");
  const auto info = out.out.find(" (For information only - reusing pivots unsuccessful.");
  const auto time_a = out.out.find(" [CPU time for MA28A is ");
  EXPECT_TRUE(reuse < time_b && time_b < info && info < time_a && time_a != std::string::npos) << out.out;
  EXPECT_NE(out.out.find("Elapsed time for MA28B is:"), std::string::npos) << out.out;
  EXPECT_TRUE(r2.nd28a);
  EXPECT_TRUE(r2.us28a);
  expect_solves(t2, s2);
}

TEST_F(Ma28StepTest, WithoutAKeptCopyKnownPivotsAreNotTried) {
  const auto t = system(2.0f);
  store s(t, 200, false);
  ms::ma28_result r;
  r.nd28a = false;
  marks_.pivath = "PIV1";  // no block on the file: a read would stop the run
  const auto out = run_captured([&] {
    EXPECT_EQ(ms::decompose("qg", 4, 0.1f, pwk, marks_, s.s, r, alt_, st_), ms::next_step::factorised);
  });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_EQ(out.out.find("reusing pivots"), std::string::npos) << out.out;
  EXPECT_TRUE(r.us28a);
  expect_solves(t, s);
}

TEST_F(Ma28StepTest, ShortStoreAsksForMore) {
  // The cyclic pattern fills in; a store of exactly its 8 entries (no kept
  // copy) leaves MA28A no room.
  const auto t = system(1.0f);
  store s(t, 8, false);
  ms::ma28_result r;
  const auto out = run_captured([&] {
    EXPECT_EQ(ms::decompose("qg", 4, 0.1f, pwk, marks_, s.s, r, alt_, st_), ms::next_step::grow_and_redo);
  });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_LE(r.iflag, -3);
  EXPECT_GE(r.iflag, -7);
  EXPECT_TRUE(nwnz::vars().nwmnz1 > 8 || nwnz::vars().nwmnz > 8);
  EXPECT_GE(lnnz2::vars().minnz1, nwnz::vars().nwmnz1);

  // Under a test of LU alternatives the shortage ends the run instead.
  reset_run_state();
  store s2(t, 8, false);
  ms::ma28_result r2;
  alt_.testing = true;
  st_ = std::string(70, ' ');
  const auto out2 = run_captured([&] { ms::decompose("qg", 4, 0.1f, pwk, marks_, s2.s, r2, alt_, st_); });
  EXPECT_TRUE(out2.stopped);
  EXPECT_TRUE(st_.starts_with("E-Need to redo testing since MMNZ not large enough")) << st_;
}

}  // namespace
