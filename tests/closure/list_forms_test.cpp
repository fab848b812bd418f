/*
 * Checks how a selection of components is turned from counts and entries into one letter per
 * component and back, and how such a selection is copied, emptied or cut down to one-component
 * variables. Counts give the number selected in a variable; entries follow in a shared list just
 * when that number lies strictly between zero and the variable's size. ssltc writes the letter
 * form and ssctl reads it, so tests feed one into the other. Calls expected to stop run inside
 * run_captured, which hands back the stop and the output.
 */
#include "closure/list_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using closure_lists::eqptr;
using closure_lists::mcptr;
using closure_lists::ssctl;
using closure_lists::ssltc;
using closure_lists::ssltc2;
using closure_lists::zroptr;
using test_support::run_captured;

std::string trim(const std::string& s) { return std::string(fixed_text::trim_right(s)); }

class ClosureListFormsTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

// Sizes 3 (all selected), 4 (components 2 and 4), 1 (macro, selected), 2 (none).
const std::vector<std::int32_t> sizes = {3, 4, 1, 2};
// 3 of 3 and 1 of 1 are full and 0 of 2 is empty, so the second variable, 2 of 4, is the one that
// needs entries.
const std::vector<std::int32_t> counts = {3, 2, 1, 0};
const std::vector<std::int32_t> entries = {2, 4};

TEST_F(ClosureListFormsTest, LettersFromAListAndBackGiveTheSameList) {
  // Position 1 belongs to the caller: the letters start at position 2.
  std::vector<char> letters(12, '#');
  // Ten letters go into positions 2 to 11: yyy, nyny, y, nn. The surviving '#' at either end shows
  // that nothing outside that stretch is written.
  ssltc('y', 'n', counts, entries, sizes, 10, 4, 10, 12, 2, letters, errmes);
  EXPECT_EQ(std::string(letters.begin(), letters.end()), "#yyynynyynn#");

  std::vector<std::int32_t> back(5, -1);
  std::int32_t tslist = -1;
  ssctl('y', 12, 2, letters, 4, sizes, 4, 0, counts, 5, "MMLIST", 0, back, tslist, errmes);
  EXPECT_EQ(tslist, 2);
  EXPECT_EQ(back[0], 2);
  EXPECT_EQ(back[1], 4);
  EXPECT_EQ(trim(errmes), "");

  // justspecial leaves the other letters as they were.
  std::vector<char> marks(10, '.');
  ssltc2(true, 'x', 'n', counts, entries, sizes, 10, 4, 10, 10, 1, marks, errmes);
  EXPECT_EQ(std::string(marks.begin(), marks.end()), "xxx.x.xx..");
}

TEST_F(ClosureListFormsTest, SsctlSkipsEmptyVariablesAndStopsOnCountMismatch) {
  // A variable of size 0 between others is passed over without a count check.
  const std::vector<std::int32_t> with_empty = {2, 0, 2};
  const std::vector<char> letters = {'y', 'n', 'n', 'n'};
  std::vector<std::int32_t> slist(4, 0);
  std::int32_t tslist = 0;
  // The middle variable has no letters, so its count of 99 must not be compared, and the third
  // variable's letters still begin at position 3.
  ssctl('y', 4, 1, letters, 3, with_empty, 3, 0, std::vector<std::int32_t>{1, 99, 0}, 4, "MMLIST", 0, slist,
        tslist, errmes);
  EXPECT_EQ(tslist, 1);
  EXPECT_EQ(slist[0], 1);

  // All letters default but the caller's count says 2.
  const auto res = run_captured([&] {
    ssctl('y', 4, 1, letters, 3, with_empty, 3, 0, std::vector<std::int32_t>{1, 0, 2}, 4, "MMLIST", 0, slist,
          tslist, errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(trim(errmes), "E-Count mismatch");
}

TEST_F(ClosureListFormsTest, SsctlStopsWhenTheEntryArrayIsTooShort) {
  const std::vector<std::int32_t> one = {4};
  const std::vector<char> letters = {'y', 'n', 'y', 'y'};
  std::vector<std::int32_t> slist(2, 0);
  std::int32_t tslist = 0;
  const auto res = run_captured([&] {
    // Three of the four components are selected, so three entries are needed where slist holds
    // two. The output must mention the array name passed in here.
    ssctl('y', 4, 1, letters, 1, one, 1, 0, std::vector<std::int32_t>{3}, 2, "MMLIST", 0, slist, tslist, errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("MMLIST"), std::string::npos) << res.out;
}

TEST_F(ClosureListFormsTest, SsltcStopsWhenTheLettersDoNotFit) {
  std::vector<char> letters(9, ' ');
  // Ten letters from position 1 need ten places and there are nine. The blanks checked below show
  // that the stop comes before the first letter is stored, not partway.
  const auto res = run_captured([&] { ssltc('y', 'n', counts, entries, sizes, 10, 4, 10, 9, 1, letters, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(letters, std::vector<char>(9, ' '));
  // No columns: nothing written, and a start just past the end is still in range.
  const auto none = run_captured(
      [&] { ssltc('y', 'n', {}, {}, {}, 0, 0, 10, 9, 10, letters, errmes); });
  EXPECT_FALSE(none.stopped);
}

TEST_F(ClosureListFormsTest, CopyEmptyAndMacroRestriction) {
  std::vector<std::int32_t> newnum(4, -1);
  std::vector<std::int32_t> newlis(3, -1);
  std::int32_t totnew = -1;
  eqptr(4, counts, 3, 2, entries, newnum, totnew, newlis, errmes);
  EXPECT_EQ(newnum, counts);
  EXPECT_EQ(totnew, 2);
  EXPECT_EQ(newlis, (std::vector<std::int32_t>{2, 4, -1}));

  zroptr(4, newnum, totnew, errmes);
  EXPECT_EQ(newnum, std::vector<std::int32_t>(4, 0));
  EXPECT_EQ(totnew, 0);

  std::int32_t navmac = -1;
  // The leftover 7 shows that mcptr sets the total itself: a full one-component variable needs no
  // entries, so it must come out as 0.
  totnew = 7;
  // Size 1 with count 1 keeps its count; larger variables drop to 0 even when fully selected, as
  // the first is with 3 of 3.
  mcptr(4, sizes, counts, newnum, totnew, navmac, errmes);
  EXPECT_EQ(newnum, (std::vector<std::int32_t>{0, 0, 1, 0}));
  EXPECT_EQ(navmac, 1);
  EXPECT_EQ(totnew, 0);
  mcptr(2, std::vector<std::int32_t>{3, 1}, std::vector<std::int32_t>{3, 0}, newnum, totnew, navmac, errmes);
  EXPECT_EQ(navmac, 0);
}

}  // namespace

namespace {

// One variable of four components at a time: the letters give the count and
// the entries, and the entries give the letters back.
TEST_F(ClosureListFormsTest, LettersOfOneVariableGiveItsCountAndEntries) {
  struct row {
    std::string letters;
    std::int32_t count;
    std::vector<std::int32_t> entries;
  };
  // Both yyyy and nnnn come without entries, so the count, 4 or 0, is what tells them apart when
  // the letters are rebuilt.
  const std::vector<row> rows = {
      {"nyny", 2, {2, 4}}, {"yyyy", 4, {}}, {"nnnn", 0, {}}, {"ynnn", 1, {1}}, {"nyyy", 3, {2, 3, 4}}};
  const std::vector<std::int32_t> four = {4};
  for (const auto& r : rows) {
    const std::vector<char> letters(r.letters.begin(), r.letters.end());
    std::vector<std::int32_t> slist(4, -1);
    std::int32_t tslist = -1;
    const std::vector<std::int32_t> count = {r.count};
    ssctl('y', 4, 1, letters, 1, four, 1, 0, count, 4, "MMLIST", 0, slist, tslist, errmes);
    EXPECT_EQ(tslist, static_cast<std::int32_t>(r.entries.size())) << r.letters;
    EXPECT_EQ(std::vector<std::int32_t>(slist.begin(), slist.begin() + tslist), r.entries) << r.letters;
    std::vector<char> back(4, '?');
    ssltc('y', 'n', count, r.entries, four, 4, 1, 4, 4, 1, back, errmes);
    EXPECT_EQ(std::string(back.begin(), back.end()), r.letters);
  }
}

}  // namespace
