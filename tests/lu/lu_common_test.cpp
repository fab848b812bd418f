// Controls, machine constants and the structural kernels.
#include <gtest/gtest.h>

#include <cblas.h>

#include <cmath>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

#include "base/qgdebg.h"
#include "base/stop.h"
#include "lu/lu_common.h"
#include "lu/structural.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

// Adds nothing to its base, yet tests here need a fresh state each: the first one ends with the
// debug switch pivot_threshold_half still set.
class LuCommon : public test_support::reset_before_each {};

TEST_F(LuCommon, Ma48iDefaultsAndTheDebugSwitchForTheDensity) {
  float cntl[5];
  std::int32_t icntl[9];
  ma48i(cntl, icntl);
  const float c[5] = {0.4f, 0.1f, 0.0f, 0.0f, 0.05f};
  const std::int32_t ic[9] = {0, 0, 0, 3, 256, 1, 1, 0, 10};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(cntl[k], c[k]) << k;
  for (int k = 0; k < 9; ++k) EXPECT_EQ(icntl[k], ic[k]) << k;
  // The second call fills the same arrays again, so the switch must take effect at the call
  // itself: cntl[0] goes from 0.4 to 0.5 and the other four values stay as in the table.
  qgdebg::set(qgdebg::pivot_threshold_half, 1);
  ma48i(cntl, icntl);
  EXPECT_EQ(cntl[0], 0.5f);
  for (int k = 1; k < 5; ++k) EXPECT_EQ(cntl[k], c[k]) << k;
}

// The two slowest blocks are kept in order whatever order they come in, and
// only blocks that took time are reported.
TEST_F(LuCommon, SlowestBlocksAreKeptAndReported) {
  lu::block_cpu_record rec;
  const auto r = test_support::run_captured([&] {
    rec.note("MA48AG", true, true, 0.5f, 1, 10);
    rec.note("MA48AG", false, true, 2.25f, 2, 20);
    rec.note("MA48AG", false, true, 1.0f, 3, 30);
    // With its third argument false, block 4 must stay out of the ranking although 9.0 is the
    // largest time. Before it, block 3 (1.0) has to push block 1 (0.5) out of second place without
    // touching block 2 (2.25).
    rec.note("MA48AG", false, false, 9.0f, 4, 40);
    rec.report();
  });
  const auto lines = test_support::lines_of(r.out);
  EXPECT_NE(test_support::find_line(lines, " MA48AG. Block 1, size 10 (non-triangular). CPU=0.50 seconds"), -1) << r.out;
  const int first = test_support::find_line(lines, " Largest CPU is block 2, size 20 (non-triangular). CPU=2.25 seconds");
  const int second =
      test_support::find_line(lines, " 2nd largest CPU is block 3, size 30 (non-triangular). CPU=1.00 seconds");
  EXPECT_NE(first, -1) << r.out;
  EXPECT_GT(second, first) << r.out;
  lu::block_cpu_record none;
  EXPECT_TRUE(test_support::run_captured([&] { none.report(); }).out.empty());
}

// The expected values are decimals with few digits, not the exact limits of the type: 1.1921E-07
// lies just above 2^-23 and 3.40281E+38 just below the largest float. Taking the constants from
// std::numeric_limits would break these comparisons.
TEST_F(LuCommon, MachineConstantsAreTheStoredDecimals) {
  EXPECT_EQ(fd05a(1), 1.1921E-07f);
  EXPECT_GT(fd05a(1), std::ldexp(1.0f, -23));
  EXPECT_EQ(fd05a(2), 5.96047E-08f);
  EXPECT_EQ(fd05a(3), std::nextafter(0.0f, 1.0f));
  EXPECT_EQ(fd05a(4), 1.1755E-38f);
  EXPECT_EQ(fd05a(5), 3.40281E+38f);
  EXPECT_LT(fd05a(5), 3.4028235E+38f);
  EXPECT_EQ(fd05ad(1), 2.22044604925032E-16);
  EXPECT_EQ(fd05ad(3), std::nextafter(0.0, 1.0));
  EXPECT_EQ(fd05ad(5), 1.79769313486231E+308);
}

TEST_F(LuCommon, ConstantOutOfRangeWritesTheMessageAndStops) {
  // The stop arrives as an exception and is caught here, so that the captured text can be fetched
  // afterwards. Fetching it also ends the capture, which has to happen before the next one starts.
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    fd05a(6);
  } catch (const termination::run_stop& s) {
    status = s.status;
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, " INUM =  6 OUT OF RANGE IN FD05A. EXECUTION TERMINATED.\n");
  EXPECT_NE(status, 0);
  testing::internal::CaptureStdout();
  try {
    fd05ad(0);
  } catch (const termination::run_stop&) {
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " INUM =  0 OUT OF RANGE IN FD05AD. EXECUTION TERMINATED.\n");
}

// CPU times in the F12.2 form without its leading blanks: two decimals,
// rounded to nearest, a zero before the point below one.
TEST_F(LuCommon, TimesWithTwoDecimals) {
  // The rounding works on the stored float, not on the decimal typed here: 12.345f is held as
  // about 12.3450003 and so gives 12.35, while 98765.4f is held as about 98765.3984 and gives
  // 98765.40.
  const std::pair<float, std::string_view> rows[] = {
      {0.0f, "0.00"},     {0.004f, "0.00"},   {0.25f, "0.25"},         {1.5f, "1.50"},
      {12.345f, "12.35"}, {98765.4f, "98765.40"}, {123456.78f, "123456.78"}, {-2.5f, "-2.50"}};
  for (const auto& [v, text] : rows) EXPECT_EQ(lu::f122(v), text) << v;
}

TEST_F(LuCommon, Mc20aSortsByColumnKeepingInputOrder) {
  std::vector<float> a{1, 2, 3, 4};
  std::vector<std::int32_t> inum{10, 20, 30, 40}, jnum{3, 1, 3, 2}, jptr(3);
  mc20a(3, 4, a.data(), inum.data(), jptr.data(), jnum.data(), 0);
  // Column 1 holds the second entry, column 2 the fourth, column 3 the first and third in that
  // order, hence starts 1, 2, 3. There is no closing pointer: the end of the last column follows
  // from the entry count. jnum keeps its input order and so no longer runs parallel to the sorted
  // a and inum.
  EXPECT_EQ(jptr, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(inum, (std::vector<std::int32_t>{20, 40, 10, 30}));
  EXPECT_EQ(a, (std::vector<float>{2, 4, 1, 3}));
  EXPECT_EQ(jnum, (std::vector<std::int32_t>{3, 1, 3, 2}));
  std::vector<float> b{5, 6};
  std::vector<std::int32_t> in2{1, 2}, jn2{1, 3}, jp2(3);
  mc20a(3, 2, b.data(), in2.data(), jp2.data(), jn2.data(), 0);
  EXPECT_EQ(jp2, (std::vector<std::int32_t>{1, 2, 2}));  // empty column 2 starts where column 3 does
}

// Rows given as lists of column indices.
struct pattern {
  // Column indices of all rows end to end, with the 1-based start and the length of each row. Rows
  // {1,2}, {}, {1} give icn 1 2 1, ip 1 3 3 and lenr 2 0 1; an empty row shares its start with the
  // next.
  std::vector<std::int32_t> icn, ip, lenr;
  explicit pattern(const std::vector<std::vector<std::int32_t>>& rows) {
    for (const auto& r : rows) {
      ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
      lenr.push_back(static_cast<std::int32_t>(r.size()));
      icn.insert(icn.end(), r.begin(), r.end());
    }
    // Keeps icn.data() pointing at a real element when no row has entries; the filler 0 belongs to
    // no row, as every length is then 0.
    if (icn.empty()) icn.push_back(0);
  }
};

TEST_F(LuCommon, Mc21aTransversals) {
  {
    pattern p({{1}, {2}, {3}});
    std::vector<std::int32_t> iperm(3), iw(12);
    std::int32_t numnz = -1;
    mc21a(3, p.icn.data(), 3, p.ip.data(), p.lenr.data(), iperm.data(), numnz, iw.data());
    EXPECT_EQ(numnz, 3);
    EXPECT_EQ(iperm, (std::vector<std::int32_t>{1, 2, 3}));
  }
  {
    // Row 2 empty: rank 2, the permutation still complete.
    pattern p({{1, 2}, {}, {1}});
    std::vector<std::int32_t> iperm(3), iw(12);
    std::int32_t numnz = -1;
    mc21a(3, p.icn.data(), 3, p.ip.data(), p.lenr.data(), iperm.data(), numnz, iw.data());
    EXPECT_EQ(numnz, 2);
    // Rows 1 and 3 can take columns 2 and 1, and empty row 2 fills the place left over. Sorting
    // checks that each row number occurs exactly once without fixing the order.
    std::vector<std::int32_t> s = iperm;
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, (std::vector<std::int32_t>{1, 2, 3}));
  }
  {
    // A matching that needs augmenting paths: rows {1,2},{1},{2,3}.
    pattern p({{1, 2}, {1}, {2, 3}});
    // If row 1 takes column 1 first, row 2 is left with nothing, so row 1 has to move to column 2.
    // The loop below checks that row iperm[i - 1] really has an entry in column i, which here only
    // the order 2, 1, 3 satisfies.
    std::vector<std::int32_t> iperm(3), iw(12);
    std::int32_t numnz = -1;
    mc21a(3, p.icn.data(), 4, p.ip.data(), p.lenr.data(), iperm.data(), numnz, iw.data());
    EXPECT_EQ(numnz, 3);
    for (std::int32_t i = 1; i <= 3; ++i) {
      const auto r = iperm[i - 1];
      bool has = false;
      for (std::int32_t k = p.ip[r - 1]; k < p.ip[r - 1] + p.lenr[r - 1]; ++k) has |= p.icn[k - 1] == i;
      EXPECT_TRUE(has) << i;
    }
  }
  std::int32_t numnz = -1;
  // Order zero must set the count without touching any of the null arrays.
  mc21a(0, nullptr, 0, nullptr, nullptr, nullptr, numnz, nullptr);
  EXPECT_EQ(numnz, 0);
}

TEST_F(LuCommon, Mc13dBlockLowerTriangularOrders) {
  struct row {
    std::vector<std::vector<std::int32_t>> rows;
    std::int32_t num;
    // Left empty where several orders are valid, and then not compared. For the upper triangular
    // case the order is forced: row 1 needs column 2 and row 2 needs column 3, so 3 comes first,
    // then 2, then 1.
    std::vector<std::int32_t> ior;
  };
  const row table[] = {
      {{{1, 2}, {2, 3}, {3, 1}}, 1, {}},          // irreducible
      {{{1}, {2}, {3}}, 3, {}},                   // diagonal
      {{{1}, {1, 2}, {2, 3}}, 3, {1, 2, 3}},      // lower triangular
      {{{1, 2}, {2, 3}, {3}}, 3, {3, 2, 1}},      // upper triangular
  };
  for (const auto& t : table) {
    pattern p(t.rows);
    std::vector<std::int32_t> ior(3), ib(3), iw(9);
    std::int32_t num = 0;
    mc13d(3, p.icn.data(), static_cast<std::int32_t>(p.icn.size()), p.ip.data(), p.lenr.data(), ior.data(), ib.data(),
          num, iw.data());
    EXPECT_EQ(num, t.num);
    EXPECT_EQ(ib[0], 1);
    if (!t.ior.empty()) {
      EXPECT_EQ(ior, t.ior);
    }
  }
}

// The guards of two threads that overlap: the BLAS stay on one thread
// until the last guard ends, which restores the count before the first.
TEST_F(LuCommon, OneThreadGuardsOfTwoThreadsRestoreTheCountOnlyAtTheLast) {
  const int before = openblas_get_num_threads();
  openblas_set_num_threads(2);
  // If the library stays at one thread, the count could not show whether a guard restored it, so
  // the test is skipped.
  if (openblas_get_num_threads() != 2) {
    openblas_set_num_threads(before);
    GTEST_SKIP() << "the BLAS library takes no second thread";
  }
  // Held in an optional so that this guard can be ended by reset() in the middle of the test,
  // while the other thread's guard is still alive.
  std::optional<lu::blas_one_thread> first;
  first.emplace();
  EXPECT_EQ(openblas_get_num_threads(), 1);
  std::binary_semaphore entered(0), go(0), left(0);
  std::thread other([&] {
    {
      lu::blas_one_thread second;
      entered.release();
      go.acquire();
    }
    // Released after the inner scope has closed, so the second guard's destructor has finished
    // before the main thread goes on.
    left.release();
  });
  entered.acquire();
  first.reset();  // the first ends while the other thread's guard lives
  // Were each guard to restore the count it found, the first would set 2 here under the running
  // second guard, and the second would later leave the count at 1.
  EXPECT_EQ(openblas_get_num_threads(), 1);
  go.release();
  left.acquire();
  other.join();
  EXPECT_EQ(openblas_get_num_threads(), 2);
  openblas_set_num_threads(before);
}

}  // namespace
