/*
 * Checks chai1v, which marks chosen components of a variable in a string of letters and reports
 * what it did. The fixture holds two variables whose letters lie one after the other, a big set of
 * components that may be chosen, and a subset that collects the choices. Its choose method sets
 * the recovery mode, passes these members to chai1v and captures the output. The members keep
 * their values between calls, so a second choose in the same test builds on the first.
 */
#include "cmdfile/component_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/krrun.h"
#include "cmdfile/cmf_settings.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Two variables: p of 6 components and q of 2, q after p in the letter arrays.
class ComponentChoiceTest : public test_support::reset_around_each {
 protected:
  std::vector<std::string> vnam = {"p", "q"};
  std::vector<std::int32_t> ncomp = {6, 2};
  // Offset of each variable's first letter: component k stands at index colbf + k - 1, so
  // component 1 of q is at index 6.
  std::vector<std::int32_t> colbf = {0, 6};
  std::string bigset = "yyyynyyy";  // component 5 of p may not be chosen
  std::string subset = std::string(8, 'n');
  // Number of "y" letters each variable has in bigset. The two must be changed together, as the
  // test with no components to choose from does.
  std::vector<std::int32_t> bgcomp = {5, 2};
  std::vector<std::int32_t> sscomp = {0, 0};
  std::string errmes = std::string(70, ' ');
  // The counts start at -1 so that a result of 0 can be told from a value that was never set.
  std::int32_t vnum = 0, nadd = -1, notnew = -1;
  bool doneok = false;
  bool recover = false;  // recovery mode; a batch run stops on a failure

  // With which set to 's' the numbers in comps are chosen, with 'a' the whole variable; chkbig
  // says whether bigset limits the choice. ssdesc is printed in the messages and also affects
  // whether an empty choice is accepted.
  test_support::run_result choose(std::string_view name, char which, std::vector<std::int32_t> comps, bool chkbig,
                                  std::string_view ssdesc = "summed over", char newval = 'y', char tmpval = '?') {
    std::string st(70, ' ');
    krsrec(recover, st);
    return run_captured([&, comps] {
      chai1v(2, ncomp, vnam, colbf, "shocked exogenous", ssdesc, 8, 0, bigset, 8, 0, subset, name, which, newval,
             tmpval, vnum, 10, 0, static_cast<std::int32_t>(comps.size()), comps, chkbig, 'y', bgcomp, sscomp, 80,
             nadd, notnew, doneok, errmes);
    });
  }
};

TEST_F(ComponentChoiceTest, AListIsMarkedCountedAndReportedAsRuns) {
  auto res = choose("P", 's', {2, 3, 4}, false);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(doneok);
  // The variable is found although it was asked for as "P", and vnum counts from 1.
  EXPECT_EQ(vnum, 1);
  EXPECT_EQ(nadd, 3);
  EXPECT_EQ(subset, "nyyynnnn");
  EXPECT_EQ(sscomp[0], 3);
  EXPECT_TRUE(has(res.out, " (The following components of 'p' have been chosen to be summed over :")) << res.out;
  EXPECT_TRUE(has(res.out, " 2-4")) << res.out;

  // The same list again: nothing new, and said so.
  res = choose("p", 's', {4, 3, 2}, false);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(nadd, 0);
  EXPECT_EQ(notnew, 3);
  // The marks of the first call are still in subset, so the three components count as notnew and
  // the total stays at 3 instead of rising to 6.
  EXPECT_EQ(sscomp[0], 3);
  EXPECT_TRUE(has(res.out, " (3 of these components were already summed over.)")) << res.out;
}

TEST_F(ComponentChoiceTest, AllComponentsSkipThoseNotInTheBigSet) {
  auto res = choose("q", 'a', {}, true);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, " (All components of 'q' chosen to be summed over.)")) << res.out;
  // q starts at offset 6, so only the last two letters change and the part belonging to p is
  // untouched.
  EXPECT_EQ(subset, "nnnnnnyy");
  res = choose("p", 'a', {}, true);
  ASSERT_FALSE(res.stopped) << res.out;
  // Component 5 is passed over without an error here, while naming it in a list is refused. That
  // leaves 5 of the 6 components and splits the printed runs into 1-4 and 6.
  EXPECT_EQ(nadd, 5);
  EXPECT_EQ(subset, "yyyynyyy");
  EXPECT_TRUE(has(res.out, " 1-4, 6")) << res.out;
}

TEST_F(ComponentChoiceTest, RefusedChoicesChangeNothing) {
  struct row {
    std::string name;
    std::vector<std::int32_t> comps;
    std::vector<std::string> lines;
  };
  // One bad number rejects the whole list: in {1, 7} component 1 is valid but is not marked
  // either. Seven numbers for a variable of six components are refused by their count, even though
  // one of them is a repeat.
  const std::vector<row> rows = {
      {"p", {1, 7}, {" Component number 7 chosen is out of range.", " Variable 'p' only has 6 components.",
                     " (No change made to components of 'p'.)"}},
      {"p", {1, 2, 3, 4, 5, 6, 1}, {" The number of components nominated (7) is out of range."}},
      {"p", {5}, {" Component number 5 of variable 'p' is not shocked exogenous",
                  "  and so it cannot be chosen to be summed over."}},
      {"r", {1}, {" 'r' is not one of the variables."}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    // The reset covers the run state only; the fixture's own members have to be put back by hand
    // for each row.
    subset.assign(8, 'n');
    sscomp = {0, 0};
    const auto res = choose(r.name, 's', r.comps, true);
    EXPECT_TRUE(res.stopped) << res.out;  // a batch run stops
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(subset, std::string(8, 'n'));
    EXPECT_EQ(sscomp[0], 0);
    for (const auto& l : r.lines) EXPECT_TRUE(has(res.out, l)) << l << "\n" << res.out;
  }
}

TEST_F(ComponentChoiceTest, InRecoveryModeAFailureReturns) {
  recover = true;
  // Component 7 is out of range as in the test above, but with recovery on the caller gets control
  // back and must look at doneok.
  const auto res = choose("p", 's', {7}, true);
  EXPECT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(doneok);
  EXPECT_EQ(subset, std::string(8, 'n'));
}

TEST_F(ComponentChoiceTest, NoneToChooseFromIsRefusedExceptForSubtotals) {
  // Leaves p with nothing to choose from; the count and the letters are changed together to stay
  // consistent.
  bgcomp = {0, 2};
  bigset = "nnnnnnyy";
  auto res = choose("p", 'a', {}, true, "XAC-retained");
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(has(res.out, " No components of 'p' are shocked exogenous.")) << res.out;
  EXPECT_TRUE(has(res.out, " Hence none can be chosen to be XAC-retained.")) << res.out;

  reset_run_state();
  res = choose("p", 'a', {}, true, "summed over");
  EXPECT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(doneok);
  EXPECT_EQ(nadd, 0);
  EXPECT_TRUE(has(res.out, " (Zero components of 'p' have been chosen to be summed over.)")) << res.out;

  // Shocks of a variable with none exogenous only when the Command file allows them.
  reset_run_state();
  res = choose("p", 'a', {}, true, "shocked");
  EXPECT_TRUE(res.stopped);
  reset_run_state();
  // Set after the reset, so that the call below sees it whatever the reset clears.
  cmf_settings::vars().sh0xok = true;
  res = choose("p", 'a', {}, true, "shocked");
  EXPECT_FALSE(res.stopped) << res.out;
}

TEST_F(ComponentChoiceTest, TheAshockFormKeepsItsOwnLetters) {
  subset = "nayqnnnn";
  const auto res = choose("p", 's', {1, 2, 3, 4}, false, "shocked", 't', '?');
  ASSERT_FALSE(res.stopped) << res.out;
  // n -> N (newly), a -> T (already, under tshock), y and q -> T.
  EXPECT_EQ(subset, "NTTTnnnn");
  // Only component 1 was unmarked before, so the count rises by 1; the three that already had a
  // letter change it without being counted.
  EXPECT_EQ(sscomp[0], 1);
  EXPECT_TRUE(has(res.out, "\"tshocked\"")) << res.out;
}

}  // namespace
