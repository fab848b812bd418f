// The memory report: the total's format at the 10000-megabyte boundary, the
// notes on the LU arrays, the sharing total, a pending error kept through
// the report, and the guard on the LU sizes.
#include "simstep/memory_report.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_state.h"
#include "tables/memory_sharing.h"
#include "support/stop_capture.h"

namespace {

namespace mr = memory_report;
constexpr float mega = 1048576.0f;

class MemoryReportTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  test_support::run_result report(const mr::run_kind& run, const mr::lu_sizes& sizes, const mr::memory_estimates& e) {
    return test_support::run_captured([&] { mr::qgtmem(run, sizes, e, st_); });
  }
  static bool has(const test_support::run_result& r, const std::string& s) {
    return r.out.find(s) != std::string::npos;
  }
  std::string st_ = std::string(70, ' ');
};

TEST_F(MemoryReportTest, TotalTakesOneDecimalFrom10000Megabytes) {
  const std::pair<float, const char*> cases[] = {
      {10000.0f, "10000.0"}, {9999.99f, "9999.99"}, {0.0f, "0.00"}, {12345.67f, "12345.7"}, {3.5f, "3.50"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(mr::total_text(v), text) << v;

  // Only the plan's own arrays: 10000 MB exactly, no LU note.
  mr::run_kind run;
  run.pgdsim = false;
  mr::memory_estimates e;
  e.tmem2 = 6000.0f * mega;
  e.coeffmem = 4000.0f * mega;
  const auto r = report(run, {}, e);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(has(r, " Total memory currently used for all arrays is approximately 10000.0 megabytes.")) << r.out;
  EXPECT_FALSE(has(r, "MMNZ")) << r.out;
  EXPECT_TRUE(has(r, " [Add about 5-10 megabytes for the memory used by the code.]"));
  EXPECT_FALSE(has(r, "If memory sharing")) << r.out;
}

TEST_F(MemoryReportTest, LuArraysInTheTotal) {
  mr::run_kind run;  // a simulation with MA48
  mr::memory_estimates e;
  // Sizes 1: the arrays are not allocated.
  auto r = report(run, {}, e);
  EXPECT_TRUE(has(r, " [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The")) << r.out;

  // MMNZ1 = 2^20 values (4 MB), MMNZ = MMNZ2 = 2^19 indices (2 MB each): 8 MB.
  mr::lu_sizes s;
  s.mmnz = s.mmnz2 = 524288;
  s.mmnz1 = 1048576;
  r = report(run, s, e);
  EXPECT_TRUE(has(r, "approximately 8.00 megabytes.")) << r.out;
  EXPECT_TRUE(has(r, "MMNZ=524288, MMNZ1=1048576 and MMNZ2=524288.]")) << r.out;

  // Sharing: the largest sizes count, the total is the largest in use at one
  // time (here the LU solve, 8 MB, against formulas of 20 MB) plus the
  // rest kept, and the no-sharing total follows.
  auto& w = qgmemwf::vars();
  w.nzshm = w.csshm = w.usesol1wk = w.usemstsolwk = true;
  s.mmnzbig = s.mmnz2big = 524288;
  s.mmnz1big = 1048576;
  s.mmnz = s.mmnz1 = s.mmnz2 = 7;
  e.formulasmem = 20.0f * mega;
  e.tmem2 = 1.0f * mega;
  e.coeffmem = 30.0f * mega;
  r = report(run, s, e);
  EXPECT_TRUE(has(r, " Total memory estimate for all arrays is approximately 21.00 megabytes.")) << r.out;
  // Without sharing: tmem2 + coeffmem + the LU arrays = 1 + 30 + 8.
  EXPECT_TRUE(has(r, " [If memory sharing was not being used, this would be approx 39.00 megabytes.]")) << r.out;
  EXPECT_TRUE(has(r, "MMNZ=524288,")) << r.out;
}

TEST_F(MemoryReportTest, PendingErrorIsKeptAndBreakDownPrinted) {
  st_ = "E-Something failed";
  st_.resize(70, ' ');
  const std::string before = st_;
  const auto r = report({}, {}, {});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(st_, before);
  EXPECT_TRUE(has(r, " [FormulasMem=")) << r.out;
  EXPECT_TRUE(has(r, " In megabytes, MMNZMemUseIfShare_RMB = ")) << r.out;
  // Without a pending error and debug switch: no break-down.
  st_ = std::string(70, ' ');
  EXPECT_FALSE(has(report({}, {}, {}), " [FormulasMem="));
}

TEST_F(MemoryReportTest, ValueArrayAtLeastAsLongAsRowArray) {
  auto r = test_support::run_captured([&] { mr::qgtzz1("qg", 500, 500, false, st_); });
  EXPECT_FALSE(r.stopped);
  r = test_support::run_captured([&] { mr::qgtzz1("qg", 499, 500, false, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find(" %% MMNZ1 should be at least as large as MMNZ.  But MMNZ=500 and MMNZ1=499."),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(st_.starts_with("E-MMNZ1 less than MMNZ")) << st_;
}

}  // namespace
