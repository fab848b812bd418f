// Organising the left-hand side in memory: nonzeros from the equations work
// file come into the store in file order, the sizes for the factorisation,
// the in-memory save of debug option 125, and the 4-byte overflow of
// 2 x eqnz + totrow in both cases.
#include "lu/lhs_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace lhs_memory_test {

constexpr int unit = 94;

class LhsMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    fio::open_spec spec;
    spec.status = fio::file_status::scratch;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0);
  }
  void TearDown() override {
    fio::close(unit);
    reset_run_state();
  }
  // A store of capacity cap holding nonzeros 1..min(cap, eqnz) and the rest
  // on the work file; nonzero k is (k + 0.5, k, 2k).
  void fill(std::int32_t cap, std::int32_t eqnz) {
    qgmnz::allmnz2("p", cap, cap, cap, st_);
    auto& g = qgmnz::vars();
    for (std::int32_t k = 1; k <= eqnz; ++k) {
      if (k <= cap) {
        g.eqcoef[k - 1] = static_cast<float>(k) + 0.5f;
        g.eqrow[k - 1] = k;
        g.eqcol[k - 1] = 2 * k;
      } else {
        int ios = 0;
        lu_intake::write_entry(unit, static_cast<float>(k) + 0.5f, k, 2 * k, ios);
        ASSERT_EQ(ios, 0);
      }
    }
    g.eqnz = eqnz;
  }
  // Entry p of the store holds nonzero k.
  void expect_at(std::int32_t p, std::int32_t k, const char* what) {
    const auto& g = qgmnz::vars();
    ASSERT_EQ(g.eqcoef[p - 1], static_cast<float>(k) + 0.5f) << what << " " << p;
    ASSERT_EQ(g.eqrow[p - 1], k) << what << " " << p;
    ASSERT_EQ(g.eqcol[p - 1], 2 * k) << what << " " << p;
  }
  test_support::temp_work_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(LhsMemoryTest, NonzerosFromTheWorkFileComeFirstUnlessSavedInMemory) {
  fill(1000, 1500);
  auto r = test_support::run_captured([&] { lu_memory::qgcmnz(false, false, true, false, 500, unit, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("[Organising LHS into memory - are 1500 nonzeros.]"), std::string::npos) << r.out;
  const auto& g = qgmnz::vars();
  EXPECT_EQ(g.mmnz, 1500);
  EXPECT_EQ(g.mmnz1, 1500);
  EXPECT_EQ(g.mmnz2, 1500);
  for (std::int32_t p = 1; p <= 500; ++p) expect_at(p, 1000 + p, "file first");
  for (std::int32_t p = 501; p <= 1500; ++p) expect_at(p, p - 500, "then the store");

  TearDown();
  SetUp();
  fill(1000, 1500);
  qgdebg::set(qgdebg::lhs_copy_in_memory, 1);
  r = test_support::run_captured([&] { lu_memory::qgcmnz(true, true, true, false, 500, unit, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("[Organising the 1500 nonzeros on Equations file into memory.]"), std::string::npos);
  EXPECT_GE(qgmnz::vars().minmmnz, 2 * 1500 + 500);
  for (std::int32_t p = 1; p <= 1500; ++p) expect_at(p, p, "saved in memory");
}

TEST_F(LhsMemoryTest, StoreSizedForTheFactorisationOnlyWhenTooSmall) {
  struct tc {
    std::int32_t s1, s2, s3;
    bool grows;
  };
  const tc cases[] = {{2600, 2600, 2600, false}, {2400, 3000, 3000, true}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    qgmnz::allmnz2("p", c.s1, c.s2, c.s3, st_);
    auto& g = qgmnz::vars();
    for (std::int32_t k = 1; k <= 1000; ++k) {
      g.eqcoef[k - 1] = static_cast<float>(k) + 0.5f;
      g.eqrow[k - 1] = k;
      g.eqcol[k - 1] = 2 * k;
    }
    g.eqnz = 1000;
    lu_memory::qgcmnz(true, false, true, false, 500, unit, st_);
    if (c.grows) {
      // Targets 2500, 3000, 3000 with the margin of action "e": 1.1 x each.
      EXPECT_EQ(g.mmnz, 2750);
      EXPECT_EQ(g.mmnz1, 3300);
      EXPECT_EQ(g.mmnz2, 3300);
      EXPECT_EQ(g.numnwalnz, 1);
    } else {
      EXPECT_EQ(g.mmnz, 2600);
      EXPECT_EQ(g.numnwalnz, 0);
    }
    for (std::int32_t p = 1; p <= 1000; ++p) expect_at(p, p, "kept in order");
  }
}

TEST_F(LhsMemoryTest, OverflowOfTheWantedSizeStopsInBothCases) {
  // Case B: all nonzeros in the store, 2 x eqnz + totrow past 2^31 - 1. The
  // count is set without the nonzeros: the check comes before any use.
  for (bool on_file : {false, true}) {
    TearDown();
    SetUp();
    fill(10, on_file ? 11 : 10);
    qgmnz::vars().eqnz = on_file ? 1100000000 : 10;
    if (!on_file) qgmnz::vars().minmmnz = 1100000000;  // as if the store held them all
    qgmnz::vars().eqnz = 1100000000;
    const auto r = test_support::run_captured([&] { lu_memory::qgcmnz(true, false, true, false, 500, unit, st_); });
    EXPECT_TRUE(r.stopped) << on_file;
    EXPECT_NE(r.out.find("Must have 2*EQNZ+TOTROW <= 2^31-1"), std::string::npos) << r.out;
    EXPECT_EQ(st_.substr(0, 18), "E-integer overflow");
  }
}

TEST_F(LhsMemoryTest, ShortWorkFileEndsTheRun) {
  fill(10, 15);
  qgmnz::vars().eqnz = 17;  // two records fewer on the file than counted
  const auto r = test_support::run_captured([&] { lu_memory::qgcmnz(false, false, true, false, 5, unit, st_); });
  EXPECT_TRUE(r.stopped);
}

}  // namespace lhs_memory_test
