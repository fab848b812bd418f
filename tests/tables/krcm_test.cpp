/*
 * Checks the store that holds the statements of the Command file, and the separate list of its raw
 * lines. Statements lie end to end in the character array cmch, with their first and last
 * positions in cmst and cmen and their count in ncm. A run first allocates with "p", counts what
 * it needs, resizes with "d" and then stores the statements; the tests follow that path and its
 * failures. The state is shared by the whole run, which is why the fixture resets it before and
 * after each test.
 */
#include "tables/krcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/termination_types.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class KrcmTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = "E-caller's status";
};

// Appends a statement to the store as the Command-file reader does: the next
// free position as its start, its characters, its last position as its end.
void store_statement(const std::string& text) {
  krcm::krcm_state& s = krcm::vars();
  // Positions count from 1 and ends are inclusive, so "a b ;" takes 1 to 5 and "c ;" then takes 6
  // to 8. The store must already be large enough, because the writes below are not checked against
  // its size.
  const std::int32_t start = s.ncm == 0 ? 1 : s.cmen->at(static_cast<std::size_t>(s.ncm - 1)) + 1;
  // The count goes up after the start has been found, since the start is read from the end of the
  // statement that was last until now.
  ++s.ncm;
  (*s.cmst)[static_cast<std::size_t>(s.ncm - 1)] = start;
  for (std::size_t k = 0; k < text.size(); ++k) (*s.cmch)[static_cast<std::size_t>(start - 1) + k] = text[k];
  (*s.cmen)[static_cast<std::size_t>(s.ncm - 1)] = start + static_cast<std::int32_t>(text.size()) - 1;
}

std::string statement_text(std::int32_t i) {
  const krcm::krcm_state& s = krcm::vars();
  const std::int32_t a = (*s.cmst)[static_cast<std::size_t>(i - 1)];
  const std::int32_t b = (*s.cmen)[static_cast<std::size_t>(i - 1)];
  // The inclusive last position b serves directly as the exclusive end of the range. The start
  // must be positive, so this does not work for a statement marked as taken.
  return std::string(s.cmch->begin() + (a - 1), s.cmch->begin() + b);
}

TEST_F(KrcmTest, FirstAllocationTakesTheGivenSizes) {
  struct row {
    std::int32_t nstat, nchar;
  };
  // Zero and negative sizes are recorded as given, while the arrays come out empty.
  for (const row r : {row{1, 1}, row{3, 40}, row{0, 0}, row{-2, -5}}) {
    reset_run_state();
    krcm::kralcm("p", r.nstat, r.nchar, st_);
    const krcm::krcm_state& s = krcm::vars();
    EXPECT_EQ(s.mmcm, r.nstat);
    EXPECT_EQ(s.mmcmch, r.nchar);
    ASSERT_TRUE(s.cmst && s.cmen && s.cmch);
    EXPECT_EQ(s.cmst->size(), static_cast<std::size_t>(std::max(r.nstat, 0)));
    EXPECT_EQ(s.cmen->size(), static_cast<std::size_t>(std::max(r.nstat, 0)));
    EXPECT_EQ(s.cmch->size(), static_cast<std::size_t>(std::max(r.nchar, 0)));
    EXPECT_EQ(s.ncm, 0);
  }
}

TEST_F(KrcmTest, StoreRecordIsAViewOfTheRunsArrays) {
  // Asking for the record before any allocation is allowed and gives empty views.
  const krcm::cmf_store none = krcm::store();
  EXPECT_TRUE(none.cmch.empty() && none.cmst.empty() && none.cmen.empty());
  EXPECT_EQ(none.ncm, 0);

  krcm::kralcm("p", 3, 12, st_);
  store_statement("a b ;");
  store_statement("c ;");
  const krcm::cmf_store cm = krcm::store();
  const krcm::krcm_state& s = krcm::vars();
  EXPECT_EQ(cm.mmcm, 3);
  EXPECT_EQ(cm.mmcmch, 12);
  EXPECT_EQ(cm.ncm, 2);
  // Equal addresses show that the record looks into the run's arrays and holds no copies.
  EXPECT_EQ(cm.cmch.data(), s.cmch->data());
  EXPECT_EQ(cm.cmst.data(), s.cmst->data());
  EXPECT_EQ(cm.cmen.data(), s.cmen->data());
  EXPECT_EQ(cm.cmch.size(), 12u);
  EXPECT_EQ(cm.cmst.size(), 3u);
  // A statement marked taken through the record is taken in the run's store,
  // and released through it again.
  cm.cmst[1] = -cm.cmst[1];
  EXPECT_EQ((*s.cmst)[1], -6);
  // The statement number counts from 1, so 2 is the entry at index 1. Releasing makes its start
  // positive again, from -6 to 6.
  krcm::release_statement(cm, 2);
  EXPECT_EQ((*s.cmst)[1], 6);
}

TEST_F(KrcmTest, CountingPassThenResizedStoreHoldsTheStatements) {
  // Start-up store, and a counting pass that leaves the characters needed in cmst(1).
  krcm::kralcm("p", 1, 1, st_);
  const std::vector<std::string> statements = {"auxiliary files = trov ;", "method = euler ;", "steps = 2 4 6 ;"};
  std::int32_t chars = 0;
  for (const auto& t : statements) chars += static_cast<std::int32_t>(t.size());
  // The count is set to 3 while the store has room for one statement: a counting pass counts
  // without storing.
  krcm::vars().ncm = static_cast<std::int32_t>(statements.size());
  (*krcm::vars().cmst)[0] = chars;

  // The new character size is read from cmst, one of the arrays this call replaces. The three
  // statements have 24, 16 and 15 characters, so it is 55.
  krcm::kralcm("d", krcm::vars().ncm, (*krcm::vars().cmst)[0], st_);
  krcm::krcm_state& s = krcm::vars();
  EXPECT_EQ(s.ncm, 3);  // left as the counting pass set it
  EXPECT_EQ(s.mmcm, 3);
  EXPECT_EQ(s.mmcmch, chars);
  ASSERT_EQ(s.cmst->size(), 3u);
  EXPECT_EQ((*s.cmst)[0], 0);  // old contents are not kept
  EXPECT_EQ(s.cmch->size(), static_cast<std::size_t>(chars));

  // Without this the first statement would be appended as number 4, beyond the three places. ncm
  // still holds the counting result, since the resize leaves it alone.
  s.ncm = 0;
  for (const auto& t : statements) store_statement(t);
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(statement_text(i), statements[static_cast<std::size_t>(i - 1)]);
    if (i < 3) {
      EXPECT_GT((*s.cmst)[static_cast<std::size_t>(i)], (*s.cmen)[static_cast<std::size_t>(i - 1)]);
    }
  }
  // The statements end at 24, 40 and 55, and 55 is the full length of cmch.
  EXPECT_EQ((*s.cmen)[2], s.mmcmch);  // exactly sized
}

TEST_F(KrcmTest, AllocationFailuresStop) {
  struct row {
    const char* name;
    bool allocate_first;
    const char* action;
    const char* expect;  // text of the class report
    int status;
    bool names_routine;  // the deallocation report ends the run itself
  };
  // The expected status depends on the kind of failure: 1 for a failed allocation, 4 for a failed
  // free and for an unknown action.
  const row rows[] = {
      {"p on an allocated store", true, "p", "5014", 1, true},
      {"d on a store never allocated", false, "d", "IOSTAT value is 1.", 4, false},
      {"unknown action", true, "x", "E-Unexpected ACTION", 4, true},
  };
  for (const row& r : rows) {
    reset_run_state();
    if (r.allocate_first) krcm::kralcm("p", 2, 2, st_);
    const auto out = run_captured([&] { krcm::kralcm(r.action, 4, 4, st_); });
    EXPECT_TRUE(out.stopped) << r.name;
    EXPECT_EQ(out.status, r.status) << r.name;
    if (r.names_routine) {
      EXPECT_NE(out.out.find("(ERROR RETURN FROM ROUTINE:KRALCM)"), std::string::npos) << out.out;
    }
    EXPECT_NE(out.out.find(r.expect), std::string::npos) << r.name << out.out;
  }
}

TEST_F(KrcmTest, ResizeOfAMissingStoreStillAllocatesWhenTheStopReturns) {
  // While this context is open a stop returns to its caller, so the failed free is passed over and
  // kralcm goes on to allocate the sizes asked for.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  const auto out = run_captured([&] { krcm::kralcm("d", 5, 9, st_); });
  analysis.close();
  EXPECT_FALSE(out.stopped);
  const krcm::krcm_state& s = krcm::vars();
  ASSERT_TRUE(s.cmst && s.cmen && s.cmch);
  EXPECT_EQ(s.cmst->size(), 5u);
  EXPECT_EQ(s.cmch->size(), 9u);
}

TEST_F(KrcmTest, CommandFileLinesAreReplacedOnEachCall) {
  // The argument is the room for lines, not their number: the list starts empty and grows by
  // push_back.
  krcm::kralcmfl(4, st_);
  krcm::krcm_state& s = krcm::vars();
  ASSERT_TRUE(s.cmflines);
  EXPECT_EQ(s.dimcmflines, 4);
  EXPECT_TRUE(s.cmflines->empty());
  ASSERT_TRUE(s.cmflines->push_back("file data = <p1>.har ;   "));
  ASSERT_TRUE(s.cmflines->push_back(""));
  ASSERT_TRUE(s.cmflines->push_back(std::string(600, 'x')));
  // The number of lines is a field of its own that push_back does not touch, so whoever adds the
  // lines sets it.
  s.numcmflines = 3;
  ASSERT_EQ(s.cmflines->size(), 3u);
  EXPECT_EQ((*s.cmflines)[0], "file data = <p1>.har ;");  // trailing blanks are not kept
  EXPECT_EQ((*s.cmflines)[1], "");
  EXPECT_EQ((*s.cmflines)[2], std::string(krcm::rdwid, 'x'));  // cut to the reading width

  // Unlike kralcm with "p", a second call is no error. It drops the old lines and leaves
  // numcmflines at 3, so the count no longer fits the list until the caller sets it again.
  krcm::kralcmfl(2, st_);
  EXPECT_EQ(s.dimcmflines, 2);
  EXPECT_TRUE(s.cmflines->empty());
  EXPECT_EQ(s.numcmflines, 3);  // the caller keeps the count
  EXPECT_EQ(s.ncm, 0);
}

TEST_F(KrcmTest, NegativeLineCountIsAnAllocationFailure) {
  // A negative size is refused here, whereas kralcm takes one and gives empty arrays. The list
  // must stay unallocated afterwards.
  const auto out = run_captured([&] { krcm::kralcmfl(-1, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_FALSE(krcm::vars().cmflines.has_value());
  EXPECT_NE(out.out.find("5014"), std::string::npos) << out.out;
}

}  // namespace
