// The first LU nonzero store of a run: its sizes and its allocation.
#include "model/pass_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "lu/qgmnz.h"
#include "lu/start_sizes.h"
#include "support/run_state_fixture.h"

namespace {

using trov::run_control::pass_memory::first_lu_store_sizes;

class PassMemoryTest : public test_support::reset_around_each {};

TEST_F(PassMemoryTest, FirstStoreSizes) {
  const struct {
    bool debug71, nzshm;
    std::int32_t stmnz, stmnz1, stmnz2;
    std::int32_t mmnz, mmnz1, mmnz2;
  } cases[] = {
      {false, false, -1, -1, -1, 50000, 50000, 50000},   // no "start with MMNZ" (-1)
      {false, false, 0, 0, 0, 50000, 50000, 50000},      // ... or 0
      {true, false, -1, -1, -1, 10, 10, 10},             // debug option 71: a store that must grow
      {false, false, 80000, 90000, 70000, 80000, 90000, 70000},
      {true, false, 80000, 90000, 70000, 80000, 90000, 70000},  // the statement beats option 71
      {false, true, 80000, 90000, 70000, 50000, 50000, 50000},  // not when the nonzeros share memory
  };
  for (const auto& c : cases) {
    const auto s = first_lu_store_sizes(c.debug71, c.nzshm, c.stmnz, c.stmnz1, c.stmnz2);
    EXPECT_EQ(s.mmnz, c.mmnz) << c.debug71 << c.nzshm << " " << c.stmnz;
    EXPECT_EQ(s.mmnz1, c.mmnz1);
    EXPECT_EQ(s.mmnz2, c.mmnz2);
  }
  // A servant raises the given sizes to its master's, each on its own.
  const auto s = first_lu_store_sizes(false, false, 80000, 90000, 70000, {85000, 60000, 70001});
  EXPECT_EQ(s.mmnz, 85000);
  EXPECT_EQ(s.mmnz1, 90000);
  EXPECT_EQ(s.mmnz2, 70001);
  EXPECT_EQ(first_lu_store_sizes(false, false, -1, -1, -1, {85000, 60000, 70001}).mmnz, 50000);
}

TEST_F(PassMemoryTest, AllocatesTheFirstStore) {
  // The memory report follows the allocation, for the sizes held.
  std::vector<std::int32_t> reported;
  const trov::run_control::pass_memory::memory_report_fn report = [&](const memory_report::lu_sizes& z, termination::status_ref) {
    reported.insert(reported.end(), {z.mmnz, z.mmnz1, z.mmnz2});
  };
  qgdebg::set(qgdebg::small_first_lu_store, 1);
  std::string st(70, ' ');
  trov::run_control::pass_memory::allocate_first_lu_store(false, report, st);
  EXPECT_EQ(qgmnz::vars().mmnz, 10);
  EXPECT_EQ(qgmnz::vars().mmnz1, 10);
  EXPECT_EQ(qgmnz::vars().mmnz2, 10);
  EXPECT_EQ(st, std::string(70, ' '));
  EXPECT_EQ(reported, (std::vector<std::int32_t>{10, 10, 10}));
  // A new run with "start with MMNZ" sizes.
  reset_run_state();
  reported.clear();
  qgstmnz::vars().stmnz = 300, qgstmnz::vars().stmnz1 = 400, qgstmnz::vars().stmnz2 = 200;
  trov::run_control::pass_memory::allocate_first_lu_store(false, report, st);
  EXPECT_EQ(qgmnz::vars().mmnz, 300);
  EXPECT_EQ(qgmnz::vars().mmnz1, 400);
  EXPECT_EQ(qgmnz::vars().mmnz2, 200);
  EXPECT_EQ(reported, (std::vector<std::int32_t>{300, 400, 200}));
}

}  // namespace
