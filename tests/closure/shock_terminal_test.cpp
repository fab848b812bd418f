/*
 * Feeds prepared lines to the two typed dialogues, the one for shock values and the one for the
 * verbal description, and checks what they store, print and report. The input lines are queued
 * first and the routine then runs under run_captured, so a stop comes back as a result the test
 * can inspect along with the output. The shock tests share one set of four variables and differ in
 * how many components of each are shocked.
 */
#include "closure/shock_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "closure/verbal_description.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "support/stored_input_fixture.h"

namespace {

using test_support::run_captured;
using text15 = fixed_text::text<15>;

// Variables a (1 shocked component), b (4), c (none), d (6).
class ShockTerminalTest : public test_support::stored_input_fixture {
 protected:
  ShockTerminalTest() : stored_input_fixture("closure") {}

  // The entries of shkcmp are shocked components per variable, in the order of names, and add up
  // to tshock in each call: 1 + 4 + 0 + 6 = 11.
  test_support::run_result ask(const std::vector<std::string>& answers, std::vector<std::int32_t> shkcmp,
                               std::int32_t tshock) {
    use_lines(answers);
    std::int32_t unit = 0;
    krunit("new", unit, errmes);
    return run_captured([&] {
      // The 4 and the 20 equal the lengths of names and shock, so they change together with those
      // vectors.
      shock_terminal::lnshk(4, names, shkcmp, 20, tshock, shock, unit, shfile, errmes);
    });
  }

  std::vector<text15> names = {"a", "b", "c", "d"};
  // Filled with -1 so that an element the dialogue leaves alone can be told from one it sets.
  std::vector<float> shock = std::vector<float>(20, -1.0f);
  std::string shfile;
  std::string errmes = std::string(70, ' ');
};

TEST_F(ShockTerminalTest, AllEqualToOne) {
  const auto res = ask({"y"}, {1, 2, 0, 0}, 3);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 4), (std::vector<float>{1, 1, 1, -1}));
  EXPECT_NE(res.out.find("All shocks equal 1%."), std::string::npos);
  EXPECT_NE(res.out.find("Total number of components shocked is 3."), std::string::npos);
}

TEST_F(ShockTerminalTest, OneValueUniformTypedAndFromAFile) {
  const auto file = dir_ / "d.txt";
  write_lines(file, {"2 3 ;", "1 2 3", "4 5 6"});
  // The first "n" declines 1% for all. Then "7" is a's single value, "y" and "2.5" give b a
  // uniform shock, c has nothing to ask, and "n", "f" and the path send d to the file.
  const auto res = ask({"n", "7", "y", "2.5", "n", "f", file.string()}, {1, 4, 0, 6}, 11);
  ASSERT_FALSE(res.stopped) << res.out;
  // The file's two rows of three are stored with the row number moving fastest, so 1 2 3 / 4 5 6
  // becomes 1 4 2 5 3 6.
  EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 11),
            (std::vector<float>{7, 2.5f, 2.5f, 2.5f, 2.5f, 1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(res.out.find("uniform shocks for 'a'"), std::string::npos) << "one component: no uniform question";
}

TEST_F(ShockTerminalTest, FileWithTheWrongNumberOfValuesStops) {
  const auto file = dir_ / "d.txt";
  write_lines(file, {"5 ;", "1 2 3 4 5"});
  const auto res = ask({"n", "n", "f", file.string()}, {0, 0, 0, 6}, 6);
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("Expected 6 values but found 5."), std::string::npos) << res.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Error reading shocks");
}

TEST_F(ShockTerminalTest, TypedDescriptionEndsAtTheMarker) {
  use_lines({"First line", "", "**END"});
  const std::vector<std::int32_t> steps = {1};
  const verbal_description::run_facts facts{"johansen", 1, steps, 1, false};
  const auto res = run_captured([&] { verbal_description::vbdsc(facts, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  auto& d = verbal_description::vars();
  // Two typed lines, the empty one included, plus the solution method line added after them; the
  // marker itself is not kept.
  ASSERT_EQ(d.numdes, 3);
  EXPECT_EQ(d.desc[0].trimmed(), "First line");
  EXPECT_EQ(d.desc[1].trimmed(), "");
  EXPECT_EQ(d.desc[2].trimmed(), "[Solution method is johansen.]");
}

// The input ends before the marker while a context gives every stop back:
// the dialogue returns with the error, and does not read on for ever.
TEST_F(ShockTerminalTest, TypedDescriptionWhoseInputEndsReturnsWhenTheStopComesBack) {
  use_lines({"First line"});
  const std::vector<std::int32_t> steps = {1};
  const verbal_description::run_facts facts{"johansen", 1, steps, 1, false};
  // Has to be alive while vbdsc runs: the failure then shows in errmes, with stopped still false.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  const auto res = run_captured([&] { verbal_description::vbdsc(facts, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(termination::is_error(errmes)) << errmes;
}

}  // namespace
