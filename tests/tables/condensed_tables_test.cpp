/*
 * Checks the allocators of the condensed tables: each call must record the requested length and
 * give its arrays that size, and a repeated allocation must stop. The lengths and arrays are
 * spread over three shared states, table::vars(), mvinc1::sim() and qbqgcom1::arg_lists(), so one
 * allocator's effects may have to be looked up in two of them.
 */
#include "tables/condensed_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/table.h"
#include "tables/work_memory_stops.h"

namespace {

using test_support::run_captured;

class CondensedTablesTest : public test_support::reset_around_each {
 protected:
  std::string st_ = std::string(70, ' ');
};

TEST_F(CondensedTablesTest, AllocatorsRecordTheirLengths) {
  // A request for zero entries still gives one, in the recorded lengths as well as in the arrays.
  mvinc1::alloccinfo(0, 0, st_);
  const auto& a = table::vars();
  EXPECT_EQ(a.dimeqoccinfo, 1);
  EXPECT_EQ(a.dimvcoccinfo, 1);
  EXPECT_EQ(a.eqoccinfo->size(), 1u);
  EXPECT_EQ(a.vcoccsinfo->size(), 1u);
  mvinc1::allcss(9, st_);
  mvinc1::allvcs(4, st_);
  mvinc1::allcmv(3, st_);
  mvinc1::alcsvr(2, st_);
  // allcss records its length in sim() but puts the array in the table state; a change to either
  // has to keep the two equal.
  EXPECT_EQ(mvinc1::sim().dcsstn, 9);
  EXPECT_EQ(a.csstn->size(), 9u);
  EXPECT_EQ(qbqgcom1::arg_lists().dvcstn, 4);
  EXPECT_EQ(a.vcstn->size(), 4u);
  EXPECT_EQ(a.dcsmvc, 3);
  EXPECT_EQ(a.csvrst->size(), 2u);
  mvinc1::allcvc(5, st_);
  mvinc1::allbvc(6, st_);
  mvinc1::allcvs(7, st_);
  mvinc1::allbvs(8, st_);
  const auto& s = mvinc1::sim();
  EXPECT_EQ(s.mmncvc, 5);
  EXPECT_EQ(s.cvcvpqtype->size(), 5u);
  EXPECT_EQ(s.ovname->size(), 5u);
  EXPECT_EQ(s.mmnbvc, 6);
  EXPECT_EQ(s.vclvc1->size(), 6u);
  EXPECT_EQ(s.dcvcsn, 7);
  EXPECT_EQ(s.dbvcsn, 8);
}

TEST_F(CondensedTablesTest, ASecondAllocationStops) {
  mvinc1::allcvc(2, st_);
  // The size is the same as before, yet the call stops: the existing arrays are not reused.
  const auto r = run_captured([&] { mvinc1::allcvc(2, st_); });
  EXPECT_TRUE(work_memory_test::stopped_with(r, "ALLCVC", work_memory_test::already_allocated));
  mvinc1::alloccinfo(2, 2, st_);
  const auto r2 = run_captured([&] { mvinc1::alloccinfo(2, 2, st_); });
  EXPECT_TRUE(work_memory_test::stopped_with(r2, "AllOccInfo", work_memory_test::already_allocated));
}

}  // namespace
