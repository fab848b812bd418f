/*
 * Checks the routines that put component numbers on the terminal and the one that turns an index
 * value into an element number. prcmp shortens a list of numbers to ranges and breaks it into
 * lines; avlc words a sentence about one variable and, when part of it has the status, adds such a
 * list. clcma1 follows an argument's chain of subset mappings. Cases run inside run_captured, so
 * printed lines and stops can both be compared.
 */
#include "closure/list_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using closure_lists::avlc;
using closure_lists::clcma1;
using closure_lists::prcmp;
using test_support::run_captured;

class ListPrintingTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

// Terminal records begin with the carriage-control blank; prcmp puts one more
// blank before each line.
TEST_F(ListPrintingTest, RunsPrintAsRangesWithinTheWidth) {
  struct row {
    std::vector<std::int32_t> comp;
    std::int32_t width;
    std::vector<std::string> lines;
  };
  // Three or more numbers rising by one become a range, so 5, 6, 7 prints as 5 - 7 while 5, 6
  // stays a pair. Falling numbers form no run, and 7, 5 is printed as given. Where a line is
  // broken the comma stays at its end.
  const std::vector<row> rows = {
      {{7}, 78, {"  7"}},
      {{5, 6}, 78, {"  5, 6"}},
      {{5, 6, 7}, 78, {"  5 - 7"}},
      {{7, 5}, 78, {"  7, 5"}},
      {{1, 2, 3, 4, 7, 9, 10, 12, 13, 14}, 78, {"  1 - 4, 7, 9, 10, 12 - 14"}},
      {{1, 2, 3, 10, 11, 12, 20}, 10, {"  1 - 3,", "  10 - 12,", "  20"}},
      {{1, 2, 3, 10, 11, 12, 20}, 500, {"  1 - 3, 10 - 12, 20"}},
  };
  for (const auto& r : rows) {
    std::vector<std::int32_t> comp = {0, 0};  // two ignored in front
    comp.insert(comp.end(), r.comp.begin(), r.comp.end());
    const auto res = run_captured([&] {
      prcmp(0, static_cast<std::int32_t>(comp.size()), comp, static_cast<std::int32_t>(r.comp.size()), 2, r.width,
            errmes);
    });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(test_support::lines_of(res.out), r.lines) << res.out;
  }
}

TEST_F(ListPrintingTest, NoRoomOrNoNumbersStopTheRun) {
  // A five-digit number cannot be split, so a width of 3 stops the run instead of cutting it.
  const std::vector<std::int32_t> comp = {12345};
  auto res = run_captured([&] { prcmp(0, 1, comp, 1, 0, 3, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-No room to write next part"), std::string::npos) << res.out;
  // The second case, a count of 0, starts from a cleared run state, so its stop owes nothing to
  // the first.
  reset_run_state();
  res = run_captured([&] { prcmp(0, 1, comp, 0, 0, 78, errmes); });
  EXPECT_TRUE(res.stopped);
}

TEST_F(ListPrintingTest, AvlcTellsWhichComponentsHaveTheStatus) {
  const std::vector<std::string> var = {"q", "p"};
  const std::vector<std::int32_t> vectle = {3, 4};
  struct row {
    std::vector<std::int32_t> comp;
    std::vector<std::int32_t> list;
    std::string desc;
    std::vector<std::string> lines;
  };
  // In the last row q has 1 of its 3 components and so owns the first list entry, 2; the entries
  // of p begin after it, and 1, 2, 3 prints as 1 - 3. When p has all 4 it has no entries and no
  // list is printed.
  const std::vector<row> rows = {
      {{3, 4}, {}, "original", {" ", "  Variable 'p' has 4 components.", " "}},
      {{3, 4}, {}, "exogenous", {" ", "  All 4 components of variable 'p' are", "      exogenous.", " "}},
      {{1, 3}, {2, 1, 2, 3}, "exogenous",
       {" ", "  Just 3 of the 4 components of variable 'p' are", "    exogenous. These are components numbered:",
        "  1 - 3", " "}},
  };
  for (const auto& r : rows) {
    const auto res = run_captured([&] {
      avlc(r.desc, 2, 2, var, vectle, r.comp, 10, static_cast<std::int32_t>(r.list.size()), r.list, 1, 78, errmes);
    });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(test_support::lines_of(res.out), r.lines) << res.out;
  }
}

TEST_F(ListPrintingTest, Clcma1FollowsTheChainOfSubsets) {
  // Subset 1: C2 (c2) of COM, map {2}; subset 2: C23 of a set of type "i" with offset 5.
  const std::vector<std::int64_t> ssmpst = {1, 2};
  const std::vector<char> sttp = {'n', 'n', 'i'};
  const std::vector<std::int64_t> ssios = {0, 5};
  const std::vector<std::int64_t> ssmp = {2};
  struct row {
    std::int32_t indval, indno;
    std::vector<std::int32_t> arg, xarg, smapsk, ssmaps;
    std::int32_t expected;
  };
  // Index value 1 through subset 1 is looked up in ssmp and gives 2, while 3 through subset 2
  // gives 3 + 5 = 8. In the second row arg is negative, so the 3 in xarg is the answer whatever
  // the index value.
  const std::vector<row> rows = {
      {1, 3, {2, 1}, {0, 0}, {0, 0}, {}, 1},   // no such argument
      {1, 1, {-1}, {3}, {0}, {}, 3},            // one element, given by its position
      {2, 1, {1}, {0}, {0}, {}, 2},             // the variable's own set
      {1, 1, {2}, {0}, {0}, {1}, 2},            // through C2's map
      {3, 1, {3}, {0}, {0}, {2}, 8},            // an intertemporal subset's offset
  };
  for (const auto& r : rows) {
    std::int32_t xelt = 0;
    const auto res = run_captured([&] {
      clcma1(r.indval, r.indno, ssmpst, sttp, 2, ssios, static_cast<std::int32_t>(r.arg.size()), r.arg, r.xarg, 1,
             ssmp, r.smapsk, static_cast<std::int32_t>(r.ssmaps.size()), r.ssmaps, xelt, errmes);
    });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(xelt, r.expected) << r.indval << " " << r.indno;
  }
  // A position beyond the maps.
  std::int32_t xelt = 0;
  // Subset 1's map starts at position 1, so index value 2 asks for position 2 of an ssmp that has
  // one entry.
  const std::vector<std::int32_t> arg = {2}, xarg = {0}, smapsk = {0}, ssmaps = {1};
  const auto res = run_captured(
      [&] { clcma1(2, 1, ssmpst, sttp, 2, ssios, 1, arg, xarg, 1, ssmp, smapsk, 1, ssmaps, xelt, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-Bad SSMP POS"), std::string::npos) << res.out;
}

}  // namespace
