/*
 * Checks the allocators of the complementarity tables, of the simulation results array and of the
 * accuracy summary lines. They differ in what a repeated allocation does: qgalcp renews its arrays
 * without contents on "d" and stops on a second "p", allsmr stops, and qgacsall starts again with
 * blank lines. Results are read back through the shared state that each namespace returns from
 * vars().
 */
#include "tables/complementarity_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/work_memory_stops.h"

namespace {

using test_support::run_captured;
using work_memory_test::stopped_with;

class ComplementarityTableTest : public test_support::reset_around_each {
 protected:
  std::string st_ = std::string(70, ' ');
};

TEST_F(ComplementarityTableTest, FirstAllocationAndRecreationWithoutContents) {
  mvcomp::qgalcp("p", 3, st_);
  auto& c = mvcomp::vars();
  EXPECT_EQ(c.mmncp, 3);
  EXPECT_EQ(c.cpint->size(), 33u);
  EXPECT_EQ(c.cpreal->size(), 6u);
  EXPECT_EQ(c.cpchar->size(), 3u);
  // The view counts from 1 with the first index fastest, 11 entries per component. Entry (11,3) is
  // therefore index 10 + 2*11 = 32, the last of 33.
  mvcomp::cpint_view()(11, 3) = 42;
  EXPECT_EQ(c.cpint->back(), 42);
  (*c.cpchar)[0] = "first";
  // The action is passed with trailing blanks on purpose: they must not make it an unknown one.
  mvcomp::qgalcp("d  ", 5, st_);
  EXPECT_EQ(c.mmncp, 5);
  EXPECT_EQ(c.cpint->size(), 55u);
  EXPECT_TRUE(std::all_of(c.cpint->begin(), c.cpint->end(), [](std::int32_t x) { return x == 0; }));
  EXPECT_TRUE((*c.cpchar)[0].blank());
  EXPECT_EQ(c.cpbactol->size(), 5u);
}

TEST_F(ComplementarityTableTest, AllocatorFailures) {
  struct stop_case {
    const char* action;
    bool allocate_first;
    const char* line;
  };
  for (const stop_case s : {stop_case{"p", true, work_memory_test::already_allocated},
                            stop_case{"d", false, work_memory_test::dealloc_failed},
                            stop_case{"pq", false, " (E-Unexpected ACTION)"}}) {
    SCOPED_TRACE(s.action);
    // Each row needs its own starting state, because "p" fails on arrays that exist and "d" on
    // arrays that do not.
    reset_run_state();
    if (s.allocate_first) mvcomp::qgalcp("p", 2, st_);
    const auto r = run_captured([&] { mvcomp::qgalcp(s.action, 2, st_); });
    // The expected line is compared as a string, since comparing the pointers would not compare
    // the text. A failed free is recognised by its own helper.
    if (std::string(s.line) == work_memory_test::dealloc_failed) {
      EXPECT_TRUE(work_memory_test::stopped_freeing(r));
    } else {
      EXPECT_TRUE(stopped_with(r, "QGALCP", s.line));
    }
  }
}

TEST_F(ComplementarityTableTest, ResultsArrayIsAllocatedOnce) {
  simres0::allsmr(4, st_);
  EXPECT_EQ(simres0::vars().dsmres, 4);
  EXPECT_EQ(simres0::vars().simres->size(), 4u);
  const auto r = run_captured([&] { simres0::allsmr(4, st_); });
  EXPECT_TRUE(stopped_with(r, "ALLSMR", work_memory_test::already_allocated));
}

TEST_F(ComplementarityTableTest, AccuracySummaryLinesStartBlankEachTime) {
  auto& k = kraccsum::vars();
  for (const char* kind : {"v", "d"}) {
    kraccsum::qgacsall(kind, 5, st_);
    // This is a reference to the member, not a copy, so after the second call below it shows the
    // renewed lines.
    auto& lines = *kind == 'v' ? k.varaccsumstrings : k.dataaccsumstrings;
    lines->at(2) = "Variable accuracy line";
    (*kind == 'v' ? k.numvarsumstrings : k.numdatasumstrings) = 3;
    (*kind == 'v' ? k.varaccsumtype : k.dataaccsumtype) = 'x';
    kraccsum::qgacsall(kind, 5, st_);
    EXPECT_EQ(lines->size(), 5u);
    EXPECT_TRUE(std::all_of(lines->begin(), lines->end(), [](const kraccsum::line132& l) { return l.blank(); }));
    EXPECT_EQ(*kind == 'v' ? k.numvarsumstrings : k.numdatasumstrings, 0);
    EXPECT_EQ(*kind == 'v' ? k.varaccsumtype : k.dataaccsumtype, ' ');
  }
  const auto r = run_captured([&] { kraccsum::qgacsall("x", 5, st_); });
  EXPECT_TRUE(stopped_with(r, "QGACSALL", " (E-Unexpected SumType)"));
}

}  // namespace
