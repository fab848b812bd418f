// The nonzero store: allocation with proved margins (the settled sizes, the
// trials that fail, exact sizes), the per-thread buffers, and the growth
// that keeps every entry through the scratch file at the rates of the run.
#include "lu/qgmnz.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace nonzero_store_test {

class NonzeroStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  test_support::temp_work_dir dir_;
  std::string st_ = std::string(70, ' ');
};

void expect_invariants(const char* what) {
  const auto& g = qgmnz::vars();
  EXPECT_EQ(g.mmnz, static_cast<std::int32_t>(g.eqrow.size())) << what;
  EXPECT_EQ(g.mmnz1, static_cast<std::int32_t>(g.eqcoef.size())) << what;
  EXPECT_EQ(g.mmnz2, static_cast<std::int32_t>(g.eqcol.size())) << what;
  EXPECT_EQ(g.mmnz48, std::min(g.mmnz, g.mmnz1)) << what;
  EXPECT_EQ(g.minmmnz, std::min(g.mmnz48, g.mmnz2)) << what;
}

TEST_F(NonzeroStoreTest, AllocationSettlesHalfWayBetweenRequestAndProvedTrial) {
  struct tc {
    const char* name;
    std::string action;
    std::int32_t n1, n2, n3;
    std::int64_t limit;  // most entries an array may take, -1 none
    std::int32_t s1, s2, s3;
    std::vector<std::string> failed_tries;
  };
  const tc cases[] = {
      {"e, trial 1.2 proves the memory", "e", 1000, 1000, 1000, -1, 1100, 1100, 1100, {}},
      {"d, exact", "d", 5000, 7000, 7000, -1, 5000, 7000, 7000, {}},
      {"p, exact", "p", 1, 1, 1, -1, 1, 1, 1, {}},
      {"e, length 1", "e", 1, 1, 1, -1, 1, 1, 1, {}},
      {"e, only 1.05 n fits", "e", 1000, 1000, 1000, 1050, 1025, 1025, 1025, {"1", "2"}},
      {"e, no trial fits", "e", 1000, 1000, 1000, 1000, 1000, 1000, 1000, {"1", "2", "3"}},
      // 1.2 x n passes the 4-byte range: try 1 skipped, 1.1 x n proved.
      {"e, trial 1 overflows", "e", 1900000000, 1900000000, 1900000000, 0, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    reset_run_state();
    auto& g = qgmnz::vars();
    if (c.action != "p") qgmnz::allmnz2("p", 1, 1, 1, st_);
    g.eqnz = 77;
    if (std::string(c.name) == "e, trial 1 overflows") {
      // Only the sizes are worked out here: with a limit of 0 nothing can be
      // allocated, so the trials that are made are reported and the run stops.
      g.alloc_limit = 0;
      const auto r = test_support::run_captured([&] { qgmnz::allmnz2("e", c.n1, c.n2, c.n3, st_); });
      EXPECT_TRUE(r.stopped);
      EXPECT_EQ(r.out.find("(ALLMNZ2 - TRY 1 did not work)"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("(ALLMNZ2 - TRY 2 did not work)"), std::string::npos) << r.out;
      continue;
    }
    g.alloc_limit = c.limit;
    const auto r = test_support::run_captured([&] { qgmnz::allmnz2(c.action, c.n1, c.n2, c.n3, st_); });
    ASSERT_FALSE(r.stopped) << c.name << r.out;
    EXPECT_EQ(g.mmnz, c.s1) << c.name;
    EXPECT_EQ(g.mmnz1, c.s2) << c.name;
    EXPECT_EQ(g.mmnz2, c.s3) << c.name;
    expect_invariants(c.name);
    EXPECT_EQ(g.eqnz, 77) << c.name;
    for (float v : g.eqcoef) ASSERT_EQ(v, -246.123f) << c.name;
    std::size_t pos = 0;
    for (const auto& t : c.failed_tries) {
      const std::string line = "(ALLMNZ2 - TRY " + t + " did not work)";
      const std::size_t p = r.out.find(line, pos);
      ASSERT_NE(p, std::string::npos) << c.name << r.out;
      pos = p + line.size();
    }
    EXPECT_EQ(r.out.find("did not work", pos), std::string::npos) << c.name << r.out;
  }
  // allmnz: MMNZ2 follows MMNZ1.
  reset_run_state();
  qgmnz::allmnz2("p", 1, 1, 1, st_);
  qgmnz::allmnz("d", 5000, 7000, st_);
  const auto& g = qgmnz::vars();
  EXPECT_EQ(g.mmnz, 5000);
  EXPECT_EQ(g.mmnz1, 7000);
  EXPECT_EQ(g.mmnz2, 7000);
  EXPECT_EQ(g.mmnz48, 5000);
  EXPECT_EQ(g.minmmnz, 5000);
}

TEST_F(NonzeroStoreTest, RefusalsStopTheRun) {
  struct tc {
    const char* name;
    std::function<void(std::string&)> call;
    int status;
    const char* text;
  };
  const tc cases[] = {
      {"p twice", [](std::string& st) { qgmnz::allmnz2("p", 1, 1, 1, st); qgmnz::allmnz2("p", 1, 1, 1, st); }, 1,
       nullptr},
      {"MMNZ above MMNZ1", [](std::string& st) { qgmnz::allmnz2("p", 10, 5, 5, st); }, 4, "E-MMNZ/MMNZ1 problem"},
      {"action", [](std::string& st) { qgmnz::allmnz2("x", 1, 1, 1, st); }, 4, "E-Unexpected ACTION"},
      {"d before p", [](std::string& st) { qgmnz::allmnz2("d", 1, 1, 1, st); }, 4, nullptr},
      {"thread 5", [](std::string& st) { qgmnz::all1eqnzth("p", 5, 10, st); }, 4, "E-Unexpected ThreadNum"},
      {"thread action", [](std::string& st) { qgmnz::all1eqnzth("q", 1, 10, st); }, 4, "E-Unexpected ACTION: q"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    std::string st(70, ' ');
    const auto r = test_support::run_captured([&] { c.call(st); });
    EXPECT_TRUE(r.stopped) << c.name;
    if (c.text) {
      EXPECT_EQ(st.substr(0, std::string(c.text).size()), c.text) << c.name;
    }
  }
}

TEST_F(NonzeroStoreTest, ThreadBufferGrowsKeepingItsEntries) {
  qgmnz::all1eqnzth("p", 2, 3, st_);
  auto& b = qgmnz::vars().threads[1];
  EXPECT_EQ(b.mmnz, 3);
  for (int k = 0; k < 3; ++k) {
    b.eqcoef[k] = static_cast<float>(k + 1);
    b.eqrow[k] = 10 + k;
    b.eqcol[k] = 20 + k;
  }
  b.eqnz = 3;
  qgmnz::all1eqnzth("d", 2, 12, st_);
  EXPECT_EQ(b.mmnz, 12);
  EXPECT_EQ(b.eqnz, 3);
  EXPECT_EQ(b.eqcoef.size(), 12u);
  EXPECT_EQ((std::vector<float>(b.eqcoef.begin(), b.eqcoef.begin() + 3)), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(b.eqrow[2], 12);
  EXPECT_EQ(b.eqcol[0], 20);
  qgmnz::dall1eqnzth(2, st_);
  EXPECT_EQ(b.mmnz, 0);
  EXPECT_EQ(b.eqnz, 3);
  qgmnz::all1eqnzth("p", 0, 5, st_);  // thread 0: nothing
}

// One buffer for every thread but the first: n threads give n - 1 buffers.
TEST_F(NonzeroStoreTest, BuffersOfTheOtherThreadsComeAndGoTogether) {
  auto& g = qgmnz::vars();
  qgmnz::alleqnzth(1, 7, st_);  // one thread: no buffer
  for (const auto& b : g.threads) EXPECT_EQ(b.mmnz, 0);
  qgmnz::alleqnzth(3, 7, st_);
  EXPECT_EQ(g.threads[0].mmnz, 7);
  EXPECT_EQ(g.threads[1].mmnz, 7);
  EXPECT_EQ(g.threads[1].eqrow.size(), 7u);
  EXPECT_EQ(g.threads[2].mmnz, 0);
  qgmnz::dalleqnzth(3, st_);
  EXPECT_EQ(g.threads[0].mmnz, 0);
  EXPECT_EQ(g.threads[1].mmnz, 0);
  // Freed twice: the buffers are no longer there.
  const auto r = test_support::run_captured([&] { qgmnz::dalleqnzth(2, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(IOSTAT value is 1.)"), std::string::npos) << r.out;
}

// A store of 1000 entries with known contents.
void fill_store(std::int32_t n, std::string& st) {
  qgmnz::allmnz2("p", n, n, n, st);
  auto& g = qgmnz::vars();
  for (std::int32_t k = 0; k < n; ++k) {
    g.eqcoef[static_cast<std::size_t>(k)] = 0.5f * static_cast<float>(k);
    g.eqrow[static_cast<std::size_t>(k)] = k + 1;
    g.eqcol[static_cast<std::size_t>(k)] = 2 * k + 1;
  }
}

void expect_contents(std::int32_t n, bool cols, const char* what) {
  const auto& g = qgmnz::vars();
  for (std::int32_t k = 0; k < n; ++k) {
    ASSERT_EQ(g.eqcoef[static_cast<std::size_t>(k)], 0.5f * static_cast<float>(k)) << what;
    ASSERT_EQ(g.eqrow[static_cast<std::size_t>(k)], k + 1) << what;
    if (cols) {
      ASSERT_EQ(g.eqcol[static_cast<std::size_t>(k)], 2 * k + 1) << what;
    }
  }
  for (std::size_t k = static_cast<std::size_t>(n); k < g.eqcoef.size(); ++k) {
    ASSERT_EQ(g.eqcoef[k], -123.123f) << what << k;
  }
  // The index arrays are made without their elements written one by one,
  // yet read zero past the entries kept.
  for (std::size_t k = static_cast<std::size_t>(n); k < g.eqrow.size(); ++k) ASSERT_EQ(g.eqrow[k], 0) << what << k;
  if (cols) {
    for (std::size_t k = static_cast<std::size_t>(n); k < g.eqcol.size(); ++k) ASSERT_EQ(g.eqcol[k], 0) << what << k;
  }
}

TEST_F(NonzeroStoreTest, GrowthKeepsEveryEntryAtTheRatesOfTheRun) {
  struct tc {
    const char* rate;
    std::string dowhich;
    bool trymore;
    std::int64_t limit;
    std::int32_t coef, row, col;
    const char* line;
  };
  const tc cases[] = {
      {"veryfast", "3", true, -1, 1800, 1800, 1800, nullptr},
      {"medium", "3", true, -1, 1320, 1320, 1320, nullptr},
      {"fast", "3", true, -1, 1500, 1500, 1500, nullptr},  // trial 1.3 x 1200 = 1560, settled at (5 x 1.3 + 1) / 6 = 1.25
      {"slow", "3", true, -1, 1200, 1200, 1200, nullptr},
      {"veryfast", "fr", true, -1, 1800, 1800, 1000, nullptr},
      {"veryfast", "3", false, -1, 1200, 1200, 1200, nullptr},
      // Only 1.15 x 1200 = 1380 fits: tries 1 and 2 fail and are counted.
      {"veryfast", "3", true, 1380, 1380, 1380, 1380, "(QGSVRAMNZ - TRY 2 did not work)"},
      // Nothing above 1200 fits: after try 3 the second pass, then 1200.
      {"medium", "3", true, 1200, 1200, 1200, 1200, " [Trying 1260 failed. Trying smaller values.]"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    krbas1::vars().increasemmnzratema48 = c.rate;
    fill_store(1000, st_);
    auto& g = qgmnz::vars();
    g.alloc_limit = c.limit;
    bool notdone = true;
    const auto r =
        test_support::run_captured([&] { qgmnz::qgsvramnz("QGSIM3", c.dowhich, c.trymore, 1200, notdone, st_); });
    const std::string what = std::string(c.rate) + " " + c.dowhich + (c.trymore ? " more " : " once ") +
                             std::to_string(c.limit);
    ASSERT_FALSE(r.stopped) << what << r.out;
    EXPECT_FALSE(notdone) << what;
    EXPECT_EQ(g.mmnz1, c.coef) << what;
    EXPECT_EQ(g.mmnz, c.row) << what;
    EXPECT_EQ(g.mmnz2, c.col) << what;
    expect_invariants(what.c_str());
    expect_contents(1000, true, what.c_str());
    EXPECT_EQ(g.numnwalnz, 1) << what;
    if (c.line) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << what << r.out;
    }
    EXPECT_TRUE(dir_.entries().empty()) << what;  // the scratch file is gone
  }
}

TEST_F(NonzeroStoreTest, GrowthRefusesAndSwitchesToCompression) {
  // Not bigger than the capacity.
  fill_store(1000, st_);
  bool notdone = false;
  auto r = test_support::run_captured([&] { qgmnz::qgsvramnz("QGSIM", "3", true, 1000, notdone, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find(" NewMinValue=1000, TestVal=1000"), std::string::npos) << r.out;

  // From the analysis after three failed first and second trials: compression
  // instead, nothing changed; the next call (compression now on) grows.
  reset_run_state();
  fill_store(1000, st_);
  auto& g = qgmnz::vars();
  g.numtry1fails = 2;
  g.numtry2fails = 1;
  r = test_support::run_captured([&] { qgmnz::qgsvramnz("ma48ag", "3", true, 1200, notdone, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(notdone);
  EXPECT_EQ(g.mmnz, 1000);
  EXPECT_EQ(krbas1::vars().compressma48a.trimmed(), "yes");
  EXPECT_NE(r.out.find("Looks like cannot increase MMNZ etc much more"), std::string::npos) << r.out;
  r = test_support::run_captured([&] { qgmnz::qgsvramnz("ma48ag", "3", true, 1200, notdone, st_); });
  EXPECT_FALSE(notdone);
  EXPECT_EQ(g.mmnz, 1800);
  expect_contents(1000, true, "after compression");

  // The last try fails from the analysis: compression, store unchanged.
  reset_run_state();
  fill_store(1000, st_);
  qgmnz::vars().alloc_limit = 1100;
  r = test_support::run_captured([&] { qgmnz::qgsvramnz("ma48ag", "3", false, 1200, notdone, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(notdone);
  EXPECT_EQ(qgmnz::vars().mmnz1, 1000);
  expect_contents(1000, true, "unchanged");
  // The same from another caller stops the run.
  reset_run_state();
  fill_store(1000, st_);
  qgmnz::vars().alloc_limit = 1100;
  r = test_support::run_captured([&] { qgmnz::qgsvramnz("QGSIM5", "fr", false, 1200, notdone, st_); });
  EXPECT_TRUE(r.stopped);
}

TEST_F(NonzeroStoreTest, NearTheIntegerLimitTheRateBecomesSlow) {
  // Only the decision is looked at: the store is tiny and the limit forbids
  // the allocation, so the run stops after the message.
  fill_store(10, st_);
  qgmnz::vars().alloc_limit = 10;
  bool notdone = false;
  const auto r = test_support::run_captured([&] { qgmnz::qgsvramnz("QGSIM3", "3", true, 1800000000, notdone, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(krbas1::vars().increasemmnzratema48.trimmed(), "slow");
  EXPECT_NE(r.out.find("Are setting INCREASE_MMNZ"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("did not work"), std::string::npos) << r.out;  // one try only
}

TEST_F(NonzeroStoreTest, ColumnArrayShrinksKeepingItsFirstEntries) {
  fill_store(1000, st_);
  qgmnz::qgsvraeqcol(400, st_);
  const auto& g = qgmnz::vars();
  EXPECT_EQ(g.mmnz2, 400);
  EXPECT_EQ(g.minmmnz, 400);
  for (std::int32_t k = 0; k < 400; ++k) ASSERT_EQ(g.eqcol[static_cast<std::size_t>(k)], 2 * k + 1);
  const auto r = test_support::run_captured([&] { qgmnz::qgsvraeqcol(401, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(st_.substr(0, 26), "E-NewValue,DimOrig problem");
}

}  // namespace nonzero_store_test
