/*
 * Checks how groups of simulation work arrays are allocated, given starting values, renewed and
 * freed. The sizes come from the count passed in and from dimensions already held in
 * mvinc5::vars(), and the recorded dimensions and the arrays are then read back from that same
 * state. Some groups may be allocated again at a new size, while others stop unless they were
 * freed first. Stops are captured, so a test can go on to examine them.
 */
#include "tables/sim_work_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/work_memory_stops.h"

namespace {

using test_support::run_captured;

class SimWorkArraysTest : public test_support::reset_around_each {
 protected:
  std::string st_ = std::string(70, ' ');
  mvinc5::mvinc5_state& v = mvinc5::vars();
};

TEST_F(SimWorkArraysTest, GroupsGetTheirSizesAndStartingValues) {
  // These dimensions have to be in place before the allocations: n supplies just the 4 in the 4 *
  // 3 * 3 entries of mstsol, and the rest comes from the state.
  v.mmsbt = 2;
  v.dmstsl = 3;
  std::int32_t n = 4;
  mvinc5::all_mstsol(n, st_);
  mvinc5::all_lstsol(n, st_);
  mvinc5::all_sol1(n, st_);
  mvinc5::allbnc(n, st_);
  mvinc5::allmnc(n, st_);
  mvinc5::allmv(n, st_);
  mvinc5::allmnr(n, st_);
  EXPECT_EQ(v.dim1_mstsol, 4);
  EXPECT_EQ(v.dim1_lstsol, 4);
  EXPECT_EQ(v.mbncol, 4);
  EXPECT_EQ(v.mmncol, 4);
  EXPECT_EQ(v.mmnrow, 4);
  EXPECT_EQ(v.mstsol->size(), 4u * 3 * 3);
  EXPECT_EQ(v.cumcol->size(), 4u * 3);
  EXPECT_EQ(v.shenv->size(), 4u * 3);
  // colptr has one entry more than there are columns, so 4 columns give 5 and an empty request
  // still gives 1.
  EXPECT_EQ(v.colptr->size(), 5u);
  // lstsol starts from a marker value, unlike the arrays below that start at zero. The f suffix
  // matters, because the comparison is exact and in single precision.
  EXPECT_TRUE(std::all_of(v.lstsol->begin(), v.lstsol->end(), [](float x) { return x == -167.123f; }));
  for (auto* a : {&v.mstsol, &v.fulsol, &v.cpmsol, &v.endsol, &v.pndsol, &v.cpfsol, &v.mvmaxc, &v.mvmeac,
                  &v.mvmaxp, &v.mvmeap}) {
    EXPECT_TRUE(std::all_of((*a)->begin(), (*a)->end(), [](float x) { return x == 0.0f; }));
  }
  for (auto* a : {&v.lhsmap, &v.mvsint}) {
    EXPECT_TRUE(std::all_of((*a)->begin(), (*a)->end(), [](std::int32_t x) { return x == 0; }));
  }
  for (auto* a : {&v.cpxnap, &v.cpshap, &v.mvxtpc}) {
    EXPECT_TRUE(std::all_of((*a)->begin(), (*a)->end(), [](char x) { return x == ' '; }));
  }
  // The 3-D view is first index fastest.
  mvinc5::mstsol_view()(2, 3, 2) = 7.0f;
  // Element (2,3,2) lies at 1 + 2 * 4 + 1 * 12 = 21 in the flat array.
  EXPECT_EQ((*v.mstsol)[1 + 2 * 4 + 1 * 4 * 3], 7.0f);
}

TEST_F(SimWorkArraysTest, SolveArraysFollowTheRowCountAndAreRenewed) {
  std::int32_t n = 6;
  mvinc5::all_sim1(n, st_);
  // The lengths fit 10 * n + 7 for dkeep1 (67 for 6 rows, 17 for 1) and 9 * n for iww.
  EXPECT_EQ(v.dkeep1, 67);
  EXPECT_EQ(v.ikeep1->size(), 67u);
  EXPECT_EQ(v.iww->size(), 54u);
  EXPECT_EQ(v.itrfdr->size(), 6u);
  n = 1;
  mvinc5::all_sim1(n, st_);  // frees the eight first
  EXPECT_EQ(v.dkeep1, 17);
  EXPECT_EQ(v.rhs->size(), 1u);
  mvinc5::all_scal(n, st_);
  n = 9;
  // No free is needed between these calls: the second request replaces the array, even with a
  // different size.
  mvinc5::all_scal(n, st_);
  EXPECT_EQ(v.cscal->size(), 9u);
  mvinc5::allsrw(n, st_);
  mvinc5::allsrw(n, st_);
  EXPECT_EQ(v.dsimrw, 9);
}

TEST_F(SimWorkArraysTest, EmptyRequestsGiveEmptyArrays) {
  std::int32_t n = 0;
  mvinc5::allmli(n, st_);
  mvinc5::allmnc(n, st_);
  EXPECT_TRUE(v.exlst.has_value());
  EXPECT_TRUE(v.exlst->empty());
  EXPECT_EQ(v.colptr->size(), 1u);
  n = -3;
  mvinc5::allsh(n, st_);
  // The negative count is recorded as given; just the array length is held at zero.
  EXPECT_EQ(v.mmshk, -3);
  EXPECT_TRUE(v.shock->empty());
}

TEST_F(SimWorkArraysTest, RepeatedAllocationStopsAndFreeingAFreeGroupDoesNothing) {
  std::int32_t n = 3;
  // Nothing is allocated yet, so these calls must return without stopping.
  mvinc5::dallmv(st_);
  mvinc5::dall_sol1(st_);
  mvinc5::dallbnc(st_);
  mvinc5::allmv(n, st_);
  st_ = "E-Caller status";
  const auto r = run_captured([&] { mvinc5::allmv(n, st_); });
  EXPECT_TRUE(work_memory_test::stopped_with(r, "ALLMV ", work_memory_test::already_allocated));
}

TEST_F(SimWorkArraysTest, FreeingAGroupWithAMissingLaterMemberStops) {
  std::int32_t n = 3;
  mvinc5::allmv(n, st_);
  // Removing one member leaves the group half allocated. A wholly free group is skipped quietly,
  // so dallmv must judge by another member and then stop on reaching this one.
  v.mvsint.reset();
  const auto r = run_captured([&] { mvinc5::dallmv(st_); });
  EXPECT_TRUE(work_memory_test::stopped_freeing(r));
}

// The one-array freeing routines free their array when it is allocated and
// leave a free one alone.
TEST_F(SimWorkArraysTest, OneArrayFreeingRoutines) {
  struct row {
    const char* what;
    void (*alloc)(std::int32_t&, termination::status_ref);
    void (*dall)(termination::status_ref);
    // The lambdas capture the fixture, which a plain function pointer could not do, and they look
    // at the array when called, so one row can be asked before and after freeing.
    std::function<bool()> allocated;
  };
  v.mmsbt = 1;
  v.dmstsl = 1;
  const row rows[] = {
      {"mstsol", mvinc5::all_mstsol, mvinc5::dall_mstsol, [&] { return v.mstsol.has_value(); }},
      {"lstsol", mvinc5::all_lstsol, mvinc5::dall_lstsol, [&] { return v.lstsol.has_value(); }},
      {"levres", mvinc5::all_levres, mvinc5::dall_levres, [&] { return v.levres.has_value(); }},
      {"newterr", mvinc5::all_newterr, mvinc5::dall_newterr, [&] { return v.newterr.has_value(); }},
      {"datnfga", mvinc5::alldatnfga, mvinc5::daldatnfga, [&] { return v.datnfga.has_value(); }},
  };
  for (const row& r : rows) {
    std::int32_t n = 3;
    r.alloc(n, st_);
    ASSERT_TRUE(r.allocated()) << r.what;
    r.dall(st_);
    EXPECT_FALSE(r.allocated()) << r.what;
    const auto again = run_captured([&] { r.dall(st_); });
    EXPECT_FALSE(again.stopped) << r.what;
    EXPECT_FALSE(r.allocated()) << r.what;
    // Freed, it can be allocated again.
    r.alloc(n, st_);
    EXPECT_TRUE(r.allocated()) << r.what;
  }
  EXPECT_EQ(v.levres->size(), 3u);
  EXPECT_EQ(v.newterr->size(), 3u);
}

}  // namespace
