// The adapted analysis and factorisation on the nonzero store: growth on
// demand gives the result of arrays large enough from the start; the stops
// for bad entries; the abandoned partial-reuse factorisation; the stop of a
// refactorisation given less factor room than the analysis laid out.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma50.h"
#include "lu/qgmnz.h"
#include "lu_test_support.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

// The store grows through its scratch file: each test has its own folder.
class Ma48Adapted : public test_support::reset_around_each {
  test_support::temp_work_dir dir_;
};

void load_store(const lu_test::triples& t, std::int64_t size) {
  qgmnz::set_size(size);
  auto& g = qgmnz::vars();
  std::copy(t.a.begin(), t.a.end(), g.eqcoef.begin());
  std::copy(t.irn.begin(), t.irn.end(), g.eqrow.begin());
  std::copy(t.jcn.begin(), t.jcn.end(), g.eqcol.begin());
}

struct adapted_run {
  std::vector<std::int32_t> keep, iw;
  std::int32_t info[12] = {};
  float rinfo = 0;
  std::int32_t st[5] = {};
  std::string errmes = std::string(70, ' ');
  void analyse(const lu_test::triples& t, std::int32_t job, const float* cntl, const std::int32_t* icntl) {
    if (keep.empty()) keep.assign(static_cast<std::size_t>(t.m) + 9 * t.n + 10, 0);
    iw.assign(6 * static_cast<std::size_t>(t.m) + 3 * t.n + 10, 0);
    ma48ag(t.m, t.n, t.ne(), job, keep.data(), cntl, icntl, iw.data(), info, rinfo, qgdebg::mmdebg,
           qgdebg::vars().debg.data(), st[0], st[1], st[2], st[3], st[4], errmes);
  }
};

TEST_F(Ma48Adapted, GrowingTheStoreGivesTheResultOfALargeStore) {
  for (const char* policy : {"no ", "few", "yes"}) {
    reset_run_state();
    krbas1::vars().compressma48a = policy;
    auto t = lu_test::random_system(150, 0.08, 1, 0, 0, 21);  // no duplicates: fatal here
    lu_test::solver ref(t, 40);
    ref.cntl[0] = 1.0f;  // sparse pivoting throughout: plenty of fill
    ref.analyse();
    ASSERT_GE(ref.info_a[0], 0);

    load_store(t, 2 * static_cast<std::int64_t>(t.ne()));
    adapted_run r;
    auto res = test_support::run_captured([&] { r.analyse(t, 1, ref.cntl, ref.icntl); });
    ASSERT_FALSE(res.stopped) << res.out << res.err;
    std::string out = res.out;
    ASSERT_EQ(r.info[0], ref.info_a[0]) << policy;
    EXPECT_GT(qgmnz::vars().enlargements + 0, 0) << policy;
    EXPECT_NE(out.find("Minimum value of MMNZ to analyse is"), std::string::npos);
    // Without compresses (policy "no") the layout, and so every pivot, is
    // that of the roomy run; with compresses only the solution must agree.
    const std::int32_t nkeep = t.m + 5 * t.n + 4 * r.keep[t.m + 5 * t.n + 5 - 1] + 2;
    for (std::int32_t q = 0; q < nkeep && std::string(policy) == "no "; ++q) {
      if (q >= t.m + t.n && q < t.m + 3 * t.n) continue;  // scratch stretches
      ASSERT_EQ(r.keep[q], ref.keep[q]) << policy << " KEEP(" << q + 1 << ")";
    }
    auto& g = qgmnz::vars();
    for (std::int32_t k = 0; k < t.ne() && std::string(policy) == "no "; ++k) ASSERT_EQ(g.eqcol[k], ref.jcn[k]) << k;
    for (std::int32_t k = 0; k < r.keep[t.m + 4 * t.n + 1 + t.n + 1 - 1] - 1 && std::string(policy) == "no "; ++k)
      ASSERT_EQ(g.eqrow[k], ref.irn[k]);
    ref.factorise();
    ASSERT_EQ(ref.info_b[0], 0);

    // Factorise on the store as it is (grown by the analysis only as far as
    // it needed): the factorisation grows it again.
    std::copy(t.a.begin(), t.a.end(), g.eqcoef.begin());
    std::vector<float> w(t.m);
    std::vector<std::int32_t> iwb(4 * t.n);
    std::int32_t job = 1;
    std::vector<std::int32_t> jcn(g.eqcol.begin(), g.eqcol.begin() + t.ne());
    std::int32_t infob[12];
    float rb;
    ma48bg(t.m, t.n, t.ne(), job, jcn.data(), r.keep.data(), ref.cntl, ref.icntl, w.data(), iwb.data(), infob, rb,
           qgdebg::mmdebg, qgdebg::vars().debg.data(), r.errmes);
    ASSERT_EQ(infob[0], 0);
    EXPECT_EQ(infob[4], ref.info_b[4]);
    // Same factors: the same solution bit for bit.
    std::vector<float> b(t.m, 1.0f), x1(t.m), x2(t.m), wc(4 * t.m), rhs1(b), rhs2(b);
    std::vector<std::int32_t> iwc(t.m);
    float e[3];
    std::int32_t ic[12];
    ma48c(t.m, t.n, false, 1, lu::clamp4(static_cast<std::int64_t>(g.eqcoef.size())), g.eqcoef.data(),
          g.eqrow.data(), r.keep.data(), ref.cntl, ref.icntl, rhs1.data(), x1.data(), e, wc.data(), iwc.data(), ic);
    ma48c(t.m, t.n, false, 1, ref.la, ref.a.data(), ref.irn.data(), ref.keep.data(), ref.cntl, ref.icntl,
          rhs2.data(), x2.data(), e, wc.data(), iwc.data(), ic);
    if (std::string(policy) == "no ") {
      EXPECT_EQ(x1, x2) << policy;
    } else {
      EXPECT_LT(lu_test::rel_err(x1, lu_test::dense_solve(t, b)), 1e-4) << policy;
    }
  }
}

TEST_F(Ma48Adapted, PartialReuseShortageAbandonsWithoutGrowing) {
  auto t = lu_test::random_system(80, 0.15, 1, 0, 0, 33);
  float cntl[5];
  std::int32_t icntl[9];
  ma48i(cntl, icntl);
  cntl[0] = 1.0f;
  load_store(t, 20 * static_cast<std::int64_t>(t.ne()));
  adapted_run r;
  testing::internal::CaptureStdout();
  r.analyse(t, 1, cntl, icntl);
  auto& g = qgmnz::vars();
  // Shrink the store to just what the analysis needs.
  g.eqcoef.resize(2 * static_cast<std::size_t>(t.ne()) + 5);
  g.eqrow.resize(2 * static_cast<std::size_t>(t.ne()) + 5);
  std::copy(t.a.begin(), t.a.end(), g.eqcoef.begin());
  std::vector<std::int32_t> jcn(g.eqcol.begin(), g.eqcol.begin() + t.ne());
  std::vector<float> w(t.m);
  std::vector<std::int32_t> iwb(4 * t.n);
  std::int32_t job = 81, info[12];
  float rb;
  std::size_t before = g.eqcoef.size();
  ma48bg(t.m, t.n, t.ne(), job, jcn.data(), r.keep.data(), cntl, icntl, w.data(), iwb.data(), info, rb,
         qgdebg::mmdebg, qgdebg::vars().debg.data(), r.errmes);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(job, 1);
  EXPECT_EQ(info[0], -7);
  EXPECT_EQ(g.eqcoef.size(), before);
  EXPECT_NE(out.find("Since JOB=1, will redo LU from scratch rather than increasing MMNZ."), std::string::npos);
}

TEST_F(Ma48Adapted, BadEntriesStopTheRunDuplicatesOnlyWithBlockForm) {
  lu_test::triples t;
  t.m = t.n = 3;
  t.add(1, 1, 1.0f);
  t.add(2, 2, 1.0f);
  t.add(3, 3, 1.0f);
  t.add(2, 2, 1.0f);
  float cntl[5];
  std::int32_t icntl[9];
  ma48i(cntl, icntl);
  load_store(t, 100);
  adapted_run r;
  auto res = test_support::run_captured([&] { r.analyse(t, 1, cntl, icntl); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("Duplicate entry in position"), std::string::npos);
  reset_run_state();
  load_store(t, 100);
  adapted_run r2;
  r2.keep.assign(40, 0);
  for (std::int32_t i = 1; i <= 3; ++i) r2.keep[i - 1] = r2.keep[3 + i - 1] = i;
  testing::internal::CaptureStdout();
  r2.analyse(t, 2, cntl, icntl);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(r2.info[0], 1);
  EXPECT_EQ(r2.info[10], 1);
  lu_test::triples u = t;
  u.jcn[3] = 4;  // column N + 1
  reset_run_state();
  load_store(u, 100);
  adapted_run r3;
  auto res3 = test_support::run_captured([&] { r3.analyse(u, 3, cntl, icntl); });
  EXPECT_TRUE(res3.stopped);
  EXPECT_NE(res3.out.find("Index out of range for entry in position4."), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Ma48Adapted, BlockKernelStopsForRoomAndResumesOnlyWithMore) {
  // One dense-ish block by columns, sparse pivoting throughout, policy "no":
  // the first shortage returns 11 with the room needed; calling again without
  // more room stops the run; with that room the block completes.
  auto t = lu_test::random_system(60, 0.15, 1, 0, 0, 8);
  std::vector<std::vector<std::pair<std::int32_t, float>>> cols(t.n);
  for (std::int32_t k = 0; k < t.ne(); ++k) cols[t.jcn[k] - 1].push_back({t.irn[k], t.a[k]});
  std::vector<float> a0;
  std::vector<std::int32_t> r0, iq0(t.n);
  for (std::int32_t j = 0; j < t.n; ++j) {
    iq0[j] = static_cast<std::int32_t>(a0.size()) + 1;
    for (auto [r, v] : cols[j]) {
      a0.push_back(v);
      r0.push_back(r);
    }
  }
  const std::int32_t ne = static_cast<std::int32_t>(a0.size()), m = t.m, n = t.n;
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  std::int32_t icntl[7] = {0, 0, 0, 3, 256, 0, 0};
  std::vector<std::int32_t> ip(m), jf(m), lenr(m), lastr(m), nextr(m), iw(m), ifirst(n), lenc(n), lastc(n), nextc(n);
  std::int32_t hold[58] = {}, info[7] = {}, np = 0;
  float hreal[11] = {}, rinfo = 0, cpu = 0;
  std::string e(70, ' ');
  std::int32_t la = ne;
  std::vector<float> a(a0);
  std::vector<std::int32_t> irn(r0), jcn(la), iq(iq0);
  auto call = [&](std::int32_t l) {
    a.resize(l);
    irn.resize(l);
    jcn.resize(l);
    ma50ag(m, n, ne, l, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np, jf.data(),
           lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(), nextc.data(),
           info, rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(), hold, hreal, "no ", false, cpu, e);
  };
  call(la);
  ASSERT_EQ(info[0], 11);
  EXPECT_EQ(info[1], 1);
  const std::int32_t need = hold[56];
  EXPECT_GT(need, la);
  std::int32_t saved[58];
  std::copy(hold, hold + 58, saved);
  auto res = test_support::run_captured([&] { call(la); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-Reallocation does not solve"), std::string::npos);
  // Restore the saved state and grow: the block goes on and completes.
  std::copy(saved, saved + 58, hold);
  for (int rep = 0; rep < 200 && (rep == 0 || info[0] == 11); ++rep) {
    la = std::max(hold[56], la + 1);
    call(la);
  }
  EXPECT_GE(info[0], 0);
  EXPECT_GT(np, 0);
  // The same pivots as one run with room to spare.
  {
    const std::int32_t lb = 20 * ne;
    std::vector<float> ab(a0);
    std::vector<std::int32_t> rb(r0), jb(lb), qb(iq0), pb(m), jf2(m), lr2(m), la2(m), nr2(m), iw2(m), if2(n), lc2(n),
        lac2(n), nc2(n);
    ab.resize(lb);
    rb.resize(lb);
    std::int32_t info2[7], np2 = 0;
    float r2 = 0;
    ma50a(m, n, ne, lb, ab.data(), rb.data(), jb.data(), qb.data(), cntl, icntl, pb.data(), np2, jf2.data(),
          lr2.data(), la2.data(), nr2.data(), iw2.data(), if2.data(), lc2.data(), lac2.data(), nc2.data(), info2, r2);
    EXPECT_EQ(np2, np);
    EXPECT_EQ(pb, ip);
    EXPECT_EQ(qb, iq);
  }
  hold[0] = 5;
  auto bad = test_support::run_captured([&] { call(la); });
  EXPECT_TRUE(bad.stopped);
  EXPECT_NE(bad.out.find("E-Unexpected value of HoldInt50A(1)"), std::string::npos);
}

}  // namespace

namespace {

// A JOB 2 call of the adapted kernel given less factor room than the JOB 1
// call that laid out the factors: a 5 by 5 diagonal matrix with two sparse
// pivots, so that rows and columns 3 to 5 form a full part of 3 by 3 after
// the two sparse L columns. JOB 2 lays the full part out from
// IPTRL(5) + 1 = 5 on, so it needs LFACT >= 4 + 3 * 3 = 13; with LFACT = 10
// (enough for the entry check, max(M, NE + 2) = 7) the third full column,
// at IF2 = 10, would reach position 13. The run stops before gathering it and
// nothing past the array is touched.
TEST_F(Ma48Adapted, Job2WithLessRoomThanJob1StopsBeforeAFullColumn) {
  const std::int32_t m = 5, n = 5, ne = 5, np = 2, room = 40, guard = 8;
  const std::vector<float> aa{2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  const std::vector<std::int32_t> irna{1, 2, 3, 4, 5}, iptra{1, 2, 3, 4, 5}, iq{1, 2, 3, 4, 5};
  std::vector<std::int32_t> ip{1, 2, 3, 4, 5}, iptrl(n), iptru(n), iw(m + 2 * n);
  std::vector<float> w(m);
  const float cntl[4] = {0.5f, 0.1f, 0.0f, 0.0f};
  const std::int32_t icntl[7] = {0, 0, 0, 0, 1, 0, 0};
  std::string e(70, ' ');
  std::vector<float> fact(room + guard, 0.0f);
  std::vector<std::int32_t> irnf(room + guard, 0);
  auto call = [&](std::int32_t job, std::int32_t lfact) {
    std::int32_t info[7] = {}, hold[34] = {};
    float hreal[5] = {}, rinfo = 0.0f;
    ma50bg(m, n, ne, job, aa.data(), irna.data(), iptra.data(), cntl, icntl, ip.data(), iq.data(), np, lfact,
           fact.data(), irnf.data(), iptrl.data(), iptru.data(), w.data(), iw.data(), info, rinfo, qgdebg::mmdebg,
           qgdebg::vars().debg.data(), hold, hreal, e);
    return info[0];
  };
  ASSERT_EQ(call(1, room), 0);
  ASSERT_EQ(irnf[1], 3);     // MF
  ASSERT_EQ(iptrl[4], 4);    // IPTRL(N): the two sparse L entries at 3 and 4
  const std::vector<float> fact1(fact);

  // Exactly the room the full part needs: the factors of JOB 1 again.
  ASSERT_EQ(call(2, 13), 0);
  for (std::int32_t q = 0; q < 13; ++q) EXPECT_EQ(fact[q], fact1[q]) << "FACT(" << q + 1 << ")";

  const float mark = -12345.0f;
  const std::int32_t lfact = 10;
  std::fill(fact.begin() + lfact, fact.end(), mark);
  std::fill(irnf.begin() + lfact, irnf.end(), -777);
  auto res = test_support::run_captured([&] { call(2, lfact); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);  // an internal program error
  EXPECT_TRUE(std::regex_search(res.out, std::regex(R"(%% IF2=10, MF=3 so LFACT= *10\.0+ * is too small\. \[JOB=2\])")))
      << res.out;
  EXPECT_NE(res.out.find("E-LFACT too small. Full column case [JOB=2]"), std::string::npos) << res.out;
  for (std::size_t q = lfact; q < fact.size(); ++q) {
    EXPECT_EQ(fact[q], mark) << "FACT(" << q + 1 << ") written past LFACT";
    EXPECT_EQ(irnf[q], -777) << "IRNF(" << q + 1 << ") written past LFACT";
  }
}

}  // namespace
