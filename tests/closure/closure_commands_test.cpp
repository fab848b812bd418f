// The closure modification commands at the terminal: setting and showing the
// status of variables, the help, swaps, and the loop that reads the commands
// from a Stored-input file.
#include "closure/closure_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stop_capture.h"
#include "support/stored_input_fixture.h"

namespace {

using test_support::run_captured;

// p(3), z(3), y(1): 7 components, 4 equations, so 3 exogenous wanted.
class ClosureCommandsTest : public test_support::stored_input_fixture {
 protected:
  ClosureCommandsTest() : stored_input_fixture("closure") {}
  std::vector<std::string> names = {"p", "z", "y"};
  // Declared after names because members are initialised in order of declaration and this one is
  // built from that vector.
  krdup1::name_list vname{names};
  // colbf is the number of components before each variable, so component k of a variable has its
  // letter at colbf + k in env, counting from 1: z(2) is letter 3 + 2 = 5.
  std::vector<std::int32_t> ncomp = {3, 3, 1}, colbf = {0, 3, 6};
  std::string env = std::string(7, 'n');
  // These counts must agree with env: for each variable exog + endog = ncomp, here with everything
  // endogenous.
  std::vector<std::int32_t> exog = {0, 0, 0}, endog = {3, 3, 1};
  std::vector<std::int32_t> exlst = std::vector<std::int32_t>(7, 0), endlst = std::vector<std::int32_t>(7, 0);
  std::int32_t texlst = 0, tndlst = 0;
  std::string errmes = std::string(70, ' ');

  // Hands the fixture's own tables to the commands, so what enswp and enmod change is seen in env,
  // exog and endog afterwards. It is built anew for each call, after a test has assigned its
  // starting closure.
  closure_commands::modification mod() {
    closure_commands::modification m;
    m.nvar = 3;
    m.vname = &vname;
    m.ncomp = ncomp;
    m.colbf = colbf;
    m.nequat = 4;
    m.env = env;
    m.exog = exog;
    m.endog = endog;
    m.mmlist = 7;
    m.exlst = exlst;
    m.texlst = &texlst;
    m.endlst = endlst;
    m.tndlst = &tndlst;
    m.mmcomp = 3;
    return m;
  }
};

TEST_F(ClosureCommandsTest, EnchvSetsAWholeVariableOrSaysItAlreadyWasSo) {
  std::int32_t ex = 0, en = 3;
  // The flag is false, yet the message comes because nothing had to change. The next call does
  // change z and prints nothing, so the flag governs only the report of a real change.
  auto res = run_captured([&] { closure_commands::enchv('n', false, "p", 3, 0, env, ex, en, errmes); });
  EXPECT_TRUE(has(res.out, " All 3 component(s) of variable 'p' were already endogenous.")) << res.out;
  EXPECT_EQ(ex, 0);
  // The offset 3 puts z at letters 4 to 6, and its 3 components pass from en to ex.
  res = run_captured([&] { closure_commands::enchv('x', false, "z", 3, 3, env, ex, en, errmes); });
  EXPECT_EQ(res.out, "");
  EXPECT_EQ(env, "nnnxxxn");
  EXPECT_EQ(ex, 3);
  EXPECT_EQ(en, 0);
  res = run_captured([&] { closure_commands::enchv('n', true, "z", 3, 3, env, ex, en, errmes); });
  EXPECT_TRUE(has(res.out, " All 3 component(s) of variable 'z' set endogenous.")) << res.out;
  res = run_captured([&] { closure_commands::enchv('u', true, "z", 3, 3, env, ex, en, errmes); });
  EXPECT_TRUE(res.stopped);
}

TEST_F(ClosureCommandsTest, EndecTellsWhichComponentsHaveTheStatus) {
  const std::string letters = "xxxnxxxnx";
  struct row {
    char comp;
    std::int32_t exog, endog;
    std::vector<std::string> lines;
  };
  // The first two rows give counts of 0 and 9 that disagree with the letters: "None" and "All" are
  // decided from the counts alone. In the last two rows the letters are read, and neighbours are
  // joined into ranges, with n at 4 and 8 splitting the x's into 1 - 3, 5 - 7 and 9.
  const std::vector<row> rows = {
      {'x', 0, 9, {"  None of the 9 component(s) of 'v' are exogenous."}},
      {'n', 0, 9, {"  All of the 9 component(s) of 'v' are endogenous."}},
      {'x', 7, 2, {" The following component(s) of 'v' are exogenous.", "  1 - 3, 5 - 7, 9"}},
      {'n', 7, 2, {" The following component(s) of 'v' are endogenous.", "  4, 8"}},
  };
  for (const auto& r : rows) {
    const auto res = run_captured([&] {
      closure_commands::endec(r.comp, r.comp == 'x' ? "exogenous  " : "endogenous ", "v", letters, r.exog, r.endog, 9,
                              0, errmes);
    });
    EXPECT_EQ(test_support::lines_of(res.out), r.lines) << res.out;
  }
}

TEST_F(ClosureCommandsTest, HelpListsTheCommandsOrExplainsThoseNamed) {
  auto res = run_captured([&] { closure_commands::enhlp("?", 2, errmes); });
  EXPECT_TRUE(has(res.out, "COMMAND           MEANING")) << res.out;
  EXPECT_TRUE(has(res.out, "a                 Abort (Give up this attempt to specify closure).")) << res.out;
  // Names are matched without regard to letter case and answered in the order given. An unknown
  // one gets a message and does not stop the run.
  res = run_captured([&] { closure_commands::enhlp("? SX nosuch", 2, errmes); });
  EXPECT_TRUE(has(res.out, "Command: sx <list>  (for 'Setting all eXogenous')")) << res.out;
  EXPECT_TRUE(has(res.out, " There is no command called 'nosuch'.")) << res.out;
  EXPECT_LT(res.out.find("Setting all eXogenous"), res.out.find("nosuch"));
  EXPECT_FALSE(has(res.out, "COMMAND           MEANING")) << res.out;
  res = run_captured([&] { closure_commands::enhlp("? ?", 2, errmes); });
  EXPECT_EQ(res.out, "");
}

TEST_F(ClosureCommandsTest, SwapExchangesAnExogenousAndAnEndogenousVariable) {
  env = "xxxnnnn";
  exog = {3, 0, 0};
  endog = {0, 3, 1};
  auto res = run_captured([&] { closure_commands::enswp(mod(), "sw P z", 4, errmes); });
  EXPECT_EQ(env, "nnnxxxn");
  EXPECT_EQ(exog, (std::vector<std::int32_t>{0, 3, 0}));
  EXPECT_EQ(endog, (std::vector<std::int32_t>{3, 0, 1}));
  EXPECT_TRUE(has(res.out, " All 3 component(s) of variable 'p' set endogenous.")) << res.out;
  struct row {
    std::string line, message;
  };
  // These rows rely on the swap above, which left p and y endogenous. "sw p y" is still refused
  // for its sizes, 3 against 1, so the sizes are compared before the statuses.
  for (const row& r : {row{"sw", "No variables specified."}, row{"sw p", "Only one variable specified."},
                       row{"sw p q", "There is no variable called 'q'."},
                       row{"sw p y", "'p' does not have the same number of components as 'y'."},
                       row{"sw p p", "Both variables are all endogenous."}}) {
    res = run_captured([&] { closure_commands::enswp(mod(), r.line, 3, errmes); });
    EXPECT_TRUE(has(res.out, r.message)) << r.line << res.out;
    EXPECT_TRUE(has(res.out, "(No change made.)")) << r.line;
    EXPECT_EQ(env, "nnnxxxn") << r.line;
  }
}

TEST_F(ClosureCommandsTest, TheLoopRunsUntilAValidClosureIsFinished) {
  // The first "f" is refused with 0 exogenous where 3 are wanted. "SX p" supplies the 3, the swap
  // moves them to z, and the last "f" is accepted. The false lets the loop go on after the
  // refusal.
  use_lines({"", "? sw", "f", "SX p", "wx", "sw p z", "wn p z", "f"}, false);
  // Starts as the opposite of the expected answer, so that enmod has to set it.
  bool enok = false;
  const auto res = run_captured([&] { closure_commands::enmod(mod(), enok, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(enok);
  EXPECT_EQ(env, "nnnxxxn");
  EXPECT_EQ(exog, (std::vector<std::int32_t>{0, 3, 0}));
  EXPECT_EQ(endog, (std::vector<std::int32_t>{3, 0, 1}));
  // The lists are for variables that are only partly exogenous; here each one is wholly one or the
  // other, so both totals stay 0.
  EXPECT_EQ(texlst, 0);
  EXPECT_EQ(tndlst, 0);
  EXPECT_TRUE(has(res.out, "(Because your current closure is invalid,")) << res.out;  // the first "f"
  EXPECT_TRUE(has(res.out, "  None of the 3 component(s) of 'z' are endogenous.")) << res.out;
  EXPECT_TRUE(has(res.out, "(Finished specifying closure.)")) << res.out;
}

TEST_F(ClosureCommandsTest, InBatchAWrongCommandStopsAndAbortGivesUp) {
  use_lines({"sav"});
  bool enok = true;
  auto res = run_captured([&] { closure_commands::enmod(mod(), enok, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(has(res.out, "This is not one of the expected commands.")) << res.out;
  // The stop above left the run part-way, so the state is reset before new input lines are set up.
  reset_run_state();
  // "sx p" already gives the 3 exogenous wanted, so the false in enok comes from giving up and not
  // from an invalid closure.
  use_lines({"sx p", "a"});
  res = run_captured([&] { closure_commands::enmod(mod(), enok, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(enok);
  EXPECT_TRUE(has(res.out, "(Aborting in non-recovery mode)")) << res.out;
  EXPECT_TRUE(has(res.out, "(Giving up attempt to specify closure.)")) << res.out;
}

}  // namespace
