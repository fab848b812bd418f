// The component choice dialogue at the terminal, with the answers on standard
// input: the menu of chss, the command loop chssl behind its LISTS choice,
// and the listings whichc and chwch. Variables p (3 components, all
// available), x (6 components, 2 and 5 available) and y (1 component,
// available): 6 available components.
#include "closure/component_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "support/process_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class ComponentDialogueTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    test_support::reset_around_each::SetUp();
    std::string st(70, ' ');
    krscmf(false, st);
    krsrec(false, st);
  }

  test_support::run_result choose(const std::vector<std::string>& answers, std::string_view globan = "am1fsLw") {
    std::string text;
    for (const auto& a : answers) text += a + "\n";
    input.set(text);
    newcom.assign(3, -1);
    newlis.assign(10, -1);
    totnew = totalc = -1;
    component_dialogue::chss_args a;
    a.olddes = "exogenous";
    a.newdes = "shocked";
    a.globan = globan;
    a.nvar = 3;
    a.var = &names;
    a.vectle = vectle;
    a.mmlist = 10;
    a.oldcom = oldcom;
    a.totold = static_cast<std::int32_t>(oldlis.size());
    a.oldlis = oldlis;
    a.newcom = newcom;
    a.totnew = &totnew;
    a.newlis = newlis;
    a.totalc = &totalc;
    a.bset = bset;
    a.sset = sset;
    a.remord = true;
    a.vord = vord;
    a.nvch = &nvch;
    auto res = run_captured([&] { component_dialogue::chss(a, errmes); });
    input.restore();
    return res;
  }
  std::vector<std::int32_t> entries() const { return {newlis.begin(), newlis.begin() + std::max(totnew, 0)}; }
  std::vector<std::int32_t> order() const { return {vord.begin(), vord.begin() + std::max(nvch, 0)}; }

  std::vector<std::string> vnames = {"p", "x", "y"};
  krdup1::name_list names{vnames};
  std::vector<std::int32_t> vectle = {3, 6, 1};
  std::vector<std::int32_t> oldcom = {3, 2, 1};
  std::vector<std::int32_t> oldlis = {2, 5};
  std::vector<std::int32_t> newcom, newlis;
  std::vector<char> bset = std::vector<char>(10, '?'), sset = std::vector<char>(10, '?');
  std::vector<std::int32_t> vord = std::vector<std::int32_t>(3, 0);
  std::int32_t totnew = -1, totalc = -1, nvch = -1;
  std::string errmes = std::string(70, ' ');
  test_support::stdin_text input;
};

// Each choice of the menu, from the answers typed.
TEST_F(ComponentDialogueTest, MenuChoicesGiveTheirComponentLists) {
  struct row {
    std::vector<std::string> answers;
    std::vector<std::int32_t> newcom;
    std::vector<std::int32_t> entries;
    std::vector<std::int32_t> order;
  };
  const std::vector<row> rows = {
      {{"a"}, {3, 2, 1}, {2, 5}, {1, 2, 3}},
      {{"m"}, {0, 0, 1}, {}, {3}},
      {{"1", "x"}, {0, 2, 0}, {2, 5}, {2}},
      {{"f", "2", "y", "p"}, {3, 0, 1}, {}, {3, 1}},        // in the order chosen
      {{"s", "n", "s", "1", "5", "a"}, {0, 1, 1}, {5}, {2, 3}},  // some of x: component 5
      {{"", "a y x", "f"}, {0, 2, 1}, {2, 5}, {3, 2}},      // the empty answer is LISTS
      {{"L", "m", "a p", "f"}, {3, 0, 1}, {}, {3, 1}},
      {{"w", "a"}, {3, 2, 1}, {2, 5}, {1, 2, 3}},
  };
  for (const auto& r : rows) {
    const auto res = choose(r.answers);
    const std::string what = r.answers.front() + " ... " + r.answers.back();
    ASSERT_FALSE(res.stopped) << what << "\n" << res.out;
    EXPECT_EQ(newcom, r.newcom) << what;
    EXPECT_EQ(entries(), r.entries) << what;
    EXPECT_EQ(order(), r.order) << what;
    std::int32_t sum = 0;
    for (auto n : r.newcom) sum += n;
    EXPECT_EQ(totalc, sum) << what;
    EXPECT_TRUE(has(res.out, "Total number (of components) chosen to")) << res.out;
  }
}

TEST_F(ComponentDialogueTest, ListingsOfTheAvailableAndChosenComponents) {
  auto res = choose({"w", "n"}, "amn1fsLw");
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, "TOTAL NUMBER OF exogenous VARIABLES IS 6.")) << res.out;
  EXPECT_TRUE(has(res.out, " All 3 components of 'p'")) << res.out;
  EXPECT_TRUE(has(res.out, " Just 2 of the 6 components of 'x' -- namely components:")) << res.out;
  EXPECT_TRUE(has(res.out, "You will now be asked again to choose the")) << res.out;
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(totalc, 0);

  // "c" in the command loop lists the chosen components as ranges.
  oldlis = {2, 3, 5};
  oldcom = {3, 3, 1};
  res = choose({"L", "a x", "c", "f"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, "TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 3.")) << res.out;
  EXPECT_TRUE(has(res.out, "2-3, 5")) << res.out;
  EXPECT_EQ(entries(), (std::vector<std::int32_t>{2, 3, 5}));
}

// The menu lines, full and brief, and the single choice without a menu.
TEST_F(ComponentDialogueTest, MenuLines) {
  auto res = choose({"n"}, "amn1fsLw");
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, "CHOICE OF WHICH exogenous VARIABLES YOU WANT")) << res.out;
  EXPECT_TRUE(has(res.out, "  L     LISTS of variables, all or some of whose")) << res.out;
  EXPECT_TRUE(has(res.out, " Enter your choice now. ('L' is the default.)")) << res.out;

  std::string st(70, ' ');
  krsfpr(false, st);
  res = choose({"n"}, "amn1fsLw");
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, "  L(ists - the default) A(ll) M(acros) N(one) 1(one) F(ew) S(ome) W(hich)\n")) << res.out;

  res = choose({"a", "n", "a"}, "s");  // chsome at once: all of p, none of x, all of y
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(has(res.out, "Make ONE of the following choices:")) << res.out;
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{3, 0, 1}));
}

// A choice that fails is asked again in recovery mode and stops the run
// otherwise; a choice of nothing is refused when "n" is not offered.
TEST_F(ComponentDialogueTest, FailedAndEmptyChoices) {
  oldcom = {3, 2, 0};  // no macro available
  auto res = choose({"m"});
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(has(res.out, "None of the exogenous variables are macros.")) << res.out;
  EXPECT_TRUE(has(res.out, "Please make your choice again.")) << res.out;

  std::string st(70, ' ');
  krsrec(true, st);
  res = choose({"m", "L", "q", "y", "a"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{3, 2, 0}));

  res = choose({"L", "m all", "n", "f", "1", "p"});  // an unexpected command, no list wanted
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, "This is not one of the expected commands.")) << res.out;
  EXPECT_TRUE(has(res.out, "This is not a valid choice since there must be at least one.")) << res.out;
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{3, 0, 0}));

  res = choose({"a"}, "amz");
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E--UNEXPECTED CHOICE IN GLOBANSCHOICE");
}

}  // namespace
