/*
 * Checks the allocators of the element names, the index stack, the subset map and the
 * interpreter's work arrays. The central question is what a second call does to the contents: the
 * index stack keeps what fits, the names and the subset map start afresh, and others stop or free
 * first. The subset map also has a 4-byte copy, which setupssi4 builds from ssmp, nssmp and the
 * caller's tables, so those must be filled before it is called.
 */
#include "tables/element_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/work_memory_stops.h"

namespace {

using test_support::run_captured;
using work_memory_test::stopped_with;

class ElementNamesTest : public test_support::reset_around_each {
 protected:
  std::string st_ = std::string(70, ' ');
};

TEST_F(ElementNamesTest, ElementNameTablesHaveAtLeastOneBlankEntryAndAreRenewedWithoutContents) {
  // A length of 0 is raised to 1, so the arrays are never empty after this call.
  mvinc3::allel("p", 0, st_);
  auto& e = mvinc3::vars();
  EXPECT_EQ(e.mmel, 1);
  ASSERT_EQ(e.stel->size(), 1u);
  EXPECT_TRUE((*e.stel)[0].blank());
  EXPECT_TRUE((*e.longstel)[0].blank());
  (*e.stel)[0] = "usa";
  mvinc3::allel("d", 4, st_);
  EXPECT_EQ(e.mmel, 4);
  EXPECT_EQ(e.mmeli8, 4);
  EXPECT_TRUE(std::all_of(e.stel->begin(), e.stel->end(), [](const auto& t) { return t.blank(); }));
}

TEST_F(ElementNamesTest, IndexStackGrowsAndShrinksKeepingWhatFits) {
  auto& e = mvinc3::vars();
  mvinc3::qgaiinsvsk("p", 3, 3, st_);
  *e.iins_values_stack = {7, 8, 9};
  mvinc3::qgaiinsvsk("d", 6, 3, st_);
  EXPECT_EQ(e.dim_iins_values_stack, 6);
  EXPECT_EQ(*e.iins_values_stack, (std::vector<std::int32_t>{7, 8, 9, 0, 0, 0}));
  // Shrinking cuts from the end: of 7, 8, 9 and three zeros the first two remain.
  mvinc3::qgaiinsvsk("d", 2, 2, st_);
  EXPECT_EQ(*e.iins_values_stack, (std::vector<std::int32_t>{7, 8}));
}

TEST_F(ElementNamesTest, SubsetMapAndItsFourByteCopy) {
  auto& s = mvinc6::vars();
  mvinc6::allssm("p", 5, st_);
  EXPECT_EQ(*s.ssmp, std::vector<std::int64_t>(5, 0));
  *s.ssmp = {3, 1, 2, 2, 1};
  s.nssmp = 5;
  // Entry i is the start of subset i in ssmp, and the next entry is one past its end: subset 1 has
  // positions 1 to 3 and subset 2 has 4 and 5. With two subsets three entries are in use, so the
  // check below leaves out the fourth.
  const std::vector<std::int64_t> ssmpst = {1, 4, 6, -9653};
  const std::vector<std::int64_t> ssios = {0, 2, -9653};
  const mvinc6::subset_tables t{.numss = 2, .mmnss = 3, .ssmpst = ssmpst, .ssios = ssios};
  mvinc6::setupssi4(t, st_);
  EXPECT_EQ(s.dssmpi4, 5);
  EXPECT_EQ(s.nssmpi4, 5);
  EXPECT_EQ(*s.ssmpi4, (std::vector<std::int32_t>{3, 1, 2, 2, 1}));
  EXPECT_EQ(s.ssmpsti4->size(), 4u);
  EXPECT_EQ(std::vector<std::int32_t>(s.ssmpsti4->begin(), s.ssmpsti4->begin() + 3),
            (std::vector<std::int32_t>{1, 4, 6}));
  EXPECT_EQ((*s.ssiosi4)[1], 2);
  mvinc6::setupssi4(t, st_);  // again: the copies are renewed
  mvinc6::deallssi4(st_);
  // Freeing a second time must be harmless, unlike deallril below, which stops when nothing is
  // allocated.
  mvinc6::deallssi4(st_);
  EXPECT_FALSE(s.ssmpi4.has_value());
  mvinc6::allssm("d", 8, st_);
  EXPECT_EQ(s.dssmp, 8);
  EXPECT_EQ(*s.ssmp, std::vector<std::int64_t>(8, 0));
  // An 8-byte length that does not fit in 4 bytes stops the copy.
  s.nssmp = 3'000'000'000LL;
  // The length 3,000,000,000 is above 2,147,483,647, the largest 4-byte signed value.
  const auto r = run_captured([&] { mvinc6::setupssi4(t, st_); });
  EXPECT_TRUE(r.stopped);
}

TEST_F(ElementNamesTest, InterpreterStacksFollowTheValuesHandledAtOnce) {
  auto& m = mvinc1b::vars();
  mvinc1b::alloir(2, 3, 4, 5, st_);
  EXPECT_EQ(m.mvic->size(), 5u);
  mvinc1b::allril(3, 4, 5, st_);
  EXPECT_EQ(m.rs->size(), 150u);
  EXPECT_EQ(m.lcompare->size(), 100u);
  // rs is seen as 50 rows by 3 columns with the first index fastest, so (50,3) is index 49 + 2*50
  // = 149, the last of 150.
  mvinc1b::rs_view()(50, 3) = 1.5;
  EXPECT_EQ(m.rs->back(), 1.5);
  m.dmmtog = 7;
  // The arrays are freed before the next allocation so that it can use the new dmmtog: is then
  // gets 7*4 = 28 entries.
  mvinc1b::deallril(st_);
  mvinc1b::allril(3, 4, 5, st_);
  EXPECT_EQ(m.is->size(), 28u);
  const auto twice = run_captured([&] { mvinc1b::alloir(1, 1, 1, 1, st_); });
  EXPECT_TRUE(stopped_with(twice, "ALLOIR", work_memory_test::already_allocated));
  mvinc1b::deallril(st_);
  const auto none = run_captured([&] { mvinc1b::deallril(st_); });
  EXPECT_TRUE(work_memory_test::stopped_freeing(none));
}

TEST_F(ElementNamesTest, ActionAllocatorsRefuseWhatTheyDoNotKnow) {
  struct stop_case {
    const char* tag;
    void (*call)(std::string&);
  };
  // The tags must match the reports exactly, including the blank after ALLEL and the spelling
  // QBAIINSVSK, which differs from the function's name.
  for (const stop_case c : {stop_case{"ALLEL ", [](std::string& st) { mvinc3::allel("x", 1, st); }},
                            stop_case{"QBAIINSVSK", [](std::string& st) { mvinc3::qgaiinsvsk("dnc", 1, 1, st); }},
                            stop_case{"ALLSSM", [](std::string& st) { mvinc6::allssm("q", 1, st); }},
                            stop_case{"ALLCOW", [](std::string& st) { mvinc8::allcow("?p", 1, st); }}}) {
    const auto r = run_captured([&] { c.call(st_); });
    EXPECT_TRUE(stopped_with(r, c.tag, " (E-Unexpected ACTION)"));
  }
  const auto r = run_captured([&] { mvinc8::allcow("d", 1, st_); });
  EXPECT_TRUE(work_memory_test::stopped_freeing(r));
}

TEST_F(ElementNamesTest, SmallWorkArrays) {
  mvinc8::allcow("p", 1, st_);
  mvinc8::allcow("d", 40, st_);
  EXPECT_EQ(mvinc8::vars().drcow, 40);
  EXPECT_EQ(mvinc8::vars().rcow->size(), 40u);
  mvinc5b::allmco1(10, st_);
  mvinc5b::allmco1(2, st_);  // frees first
  EXPECT_EQ(mvinc5b::vars().mco, 2);
  EXPECT_EQ(mvinc5b::vars().ent->size(), 2u);
  mvinc5b::vars().icn.reset();
  // One array was released by hand, so the freeing that precedes the new allocation finds it
  // missing and stops.
  const auto r = run_captured([&] { mvinc5b::allmco1(3, st_); });
  EXPECT_TRUE(work_memory_test::stopped_freeing(r));
}

}  // namespace
