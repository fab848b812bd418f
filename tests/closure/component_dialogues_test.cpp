/*
 * Runs the component choosers chasl, chfew and chsome on one small model and checks what they
 * leave behind. Typed answers are queued with use_lines before the call, run_captured collects the
 * printed text and tells whether the run stopped, and the choice is then read from the fixture's
 * own members. The same choice shows up twice: sset has a 'y' or 'n' for each of the 19 columns,
 * while newcom (finaln for chsome) counts the chosen components per variable. The two have to
 * agree with each other and with the column layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/component_statements.h"
#include "support/choice_model_fixture.h"
#include "support/stop_capture.h"
#include "support/stored_input_fixture.h"

namespace {

using test_support::run_captured;

// The model of the choice fixture; x, y and w are exogenous in every
// component, p in components 1 and 3, z and big nowhere. Columns: x 1-6,
// p 7-9, y 10, z 11-12, big 13, w 14-19.
class ComponentDialoguesTest : public test_support::stored_input_fixture {
 protected:
  ComponentDialoguesTest() : stored_input_fixture("answers") {}
  // The declaration order matters, since t, colbf and vnam_ are initialised from m and so m must
  // come before them.
  test_support::choice_model m;
  component_statements::model_tables t = m.tables();
  std::vector<std::int32_t> colbf = component_statements::column_offsets(m.vectle);
  // One character per column, in step with oldcom: the 'y's within a variable's columns add up to
  // its oldcom entry. For p, columns 7-9 read "yny", which gives 2. Change the two together.
  std::string bset = "yyyyyyynyynnnyyyyyy";
  std::string sset = std::string(19, 'n');
  std::vector<std::int32_t> oldcom = {6, 2, 1, 0, 0, 6};
  std::vector<std::int32_t> newcom = std::vector<std::int32_t>(6, 0);
  std::vector<std::int32_t> comps = std::vector<std::int32_t>(40, 0);
  std::vector<std::int32_t> vord = std::vector<std::int32_t>(6, 0);
  std::int32_t nvch = 0;
  std::string errmes = std::string(70, ' ');

  // Describes the choice in terms of the fixture's members. The tests read the result from sset
  // and newcom after the call, so subset and sscomp have to go on referring to those members. The
  // name list is passed by address, which is why it is a member and not a local here.
  component_statements::choice_purpose purpose(char which) {
    component_statements::choice_purpose p;
    p.nvar = m.nvar();
    p.ncomp = m.vectle;
    p.vnam = &vnam_;
    p.colbf = colbf;
    p.bsdesc = "exogenous";
    p.ssdesc = "shocked";
    p.dbset = 19;
    p.bigset = bset;
    p.dsset = 19;
    p.subset = sset;
    p.which = which;
    p.bgcomp = oldcom;
    p.sscomp = newcom;
    return p;
  }
  // Gives one typed line to chasl. The 40 is the size of comps and the 6 is that of vord, so they
  // must change with those vectors.
  test_support::run_result line(std::string_view text, char which = 'a') {
    return run_captured([&] {
      chasl(text, 1, purpose(which), 40, "MMCOMP", 0, comps, &t, true, 7, true, 6, vord, nvch, errmes);
    });
  }

 private:
  krdup1::name_list vnam_ = m.vcnam;
};

TEST_F(ComponentDialoguesTest, ATypedLineChoosesEachNamedVariable) {
  use_lines({});
  const auto res = line("x(COM,\"eu\") p");
  ASSERT_FALSE(res.stopped) << res.out;
  // Component k of a variable is at its first column plus k - 1. The second region of x is
  // components 4-6, hence columns 4-6; p starts at column 7, so its available components 1 and 3
  // are columns 7 and 9.
  EXPECT_EQ(sset, "nnnyyyynynnnnnnnnnn");
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{3, 2, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(vord.begin(), vord.begin() + nvch), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(has(res.out, " (The following components of 'x' have been chosen to be shocked :")) << res.out;
  EXPECT_TRUE(has(res.out, " 4-6")) << res.out;
}

TEST_F(ComponentDialoguesTest, ASetListChoosesEveryVariableOverThoseSets) {
  use_lines({});
  const auto res = line("(COM,REG)");
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{6, 0, 0, 0, 0, 6}));
  EXPECT_EQ(sset, "yyyyyynnnnnnnyyyyyy");
}

TEST_F(ComponentDialoguesTest, SomeComponentsAreAskedFor) {
  // The first answer is how many components, the second which one: one component, number 3 of p,
  // is column 9.
  use_lines({"1", "3"});
  const auto res = line("p", 's');
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(sset.substr(6, 3), "nny");
  EXPECT_EQ(newcom[1], 1);
}

TEST_F(ComponentDialoguesTest, LinesThatChooseNothingStopABatchRun) {
  use_lines({});
  auto res = line("   ");
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(has(res.out, " No variables specified. (No change made.)")) << res.out;

  reset_run_state();
  use_lines({});
  // The first list covers components 4, 5 and 6 of x and the second 2 and 5, so component 5 is
  // named twice.
  res = line("x(COM,\"eu\") x(C2,REG)");
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(has(res.out, " Some components of 'x' have been specified more than once.")) << res.out;

  // No variable has the arguments (C2,REG).
  reset_run_state();
  use_lines({});
  res = line("(C2,REG)");
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(has(res.out, " There are no variables of the form")) << res.out;
  EXPECT_TRUE(has(res.out, " '(C2,REG)'")) << res.out;
}

TEST_F(ComponentDialoguesTest, InRecoveryModeABadListIgnoresTheRestOfTheLine) {
  use_lines({}, false);
  // The comma between the sets is missing. The valid p after the bad list is dropped as well, so
  // sset stays all 'n'.
  const auto res = line("x(COM REG) p");
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, " Ignoring the rest of this input line.")) << res.out;
  EXPECT_EQ(sset, std::string(19, 'n'));
}

TEST_F(ComponentDialoguesTest, ChfewTakesWholeVectorsByName) {
  // With 0 passed as the count, chfew asks for it first, so "2" comes before the two names. The
  // next test passes 2 and its answers start with a name.
  use_lines({"2", "x", "w"});
  bool doneok = false;
  const auto res = run_captured([&] {
    chfew(m.nvar(), m.vcnam, m.vectle, colbf, oldcom, newcom, 19, bset, 19, sset, "exogenous", "shocked", 0, true, 6,
          vord, nvch, 80, doneok, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(doneok);
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{6, 0, 0, 0, 0, 6}));
  EXPECT_EQ(nvch, 2);
  EXPECT_TRUE(has(res.out, " Enter the NAME of the first vector to be shocked.")) << res.out;
  EXPECT_TRUE(has(res.out, " Enter the NAME of the last vector to be shocked.")) << res.out;
  EXPECT_TRUE(has(res.out, "(one per line)")) << res.out;
}

TEST_F(ComponentDialoguesTest, ChfewRefusesARepetition) {
  use_lines({"x", "x"}, false);
  // Starts as true so that the false expected below has to come from chfew.
  bool doneok = true;
  auto res = run_captured([&] {
    chfew(m.nvar(), m.vcnam, m.vectle, colbf, oldcom, newcom, 19, bset, 19, sset, "exogenous", "shocked", 2, false, 6,
          vord, nvch, 80, doneok, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(doneok);
  EXPECT_TRUE(has(res.out, " This is a repetition since vector 'x' has")) << res.out;
  EXPECT_EQ(newcom[0], 6);  // the first choice stands; the repetition added nothing
  EXPECT_TRUE(has(res.out, " Enter the NAME of the last vector to be shocked.")) << res.out;
}

TEST_F(ComponentDialoguesTest, ChsomeAsksForEachVariableWithComponents) {
  // x: all; p: which, then some (component 3); y: none; w: all.
  use_lines({"a", "w", "s", "1", "3", "n", "a"});
  bool doneok = false;
  // Starts at -1 so that the zeros for y, z and big must have been written by chsome.
  std::vector<std::int32_t> finaln(6, -1);
  const std::vector<std::int32_t> origli = {1, 3};
  const auto res = run_captured([&] {
    chsome("exogenous", "shocked", m.nvar(), m.vcnam, m.vectle, colbf, oldcom, 10, 2, origli, 19, bset, 19, sset, 78,
           finaln, 40, "MMCOMP", 0, comps, doneok, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(doneok);
  EXPECT_EQ(finaln, (std::vector<std::int32_t>{6, 1, 0, 0, 0, 6}));
  EXPECT_EQ(sset, "yyyyyynnynnnnyyyyyy");
  EXPECT_TRUE(has(res.out, " Just 2 of the 3 components of variable 'p' are")) << res.out;
  EXPECT_TRUE(has(res.out, "  1, 3")) << res.out;
  EXPECT_TRUE(has(res.out, " Now enter a response  (a/s/n)  for variable 'p'.")) << res.out;
  EXPECT_FALSE(has(res.out, "\n z\n")) << res.out;  // no component of z to ask about
}

}  // namespace
