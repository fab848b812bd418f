/*
 * Captures what chhlp prints for the component-choosing commands and searches the text for
 * fragments. The fixture supplies the legal command letters and a blank status text, and its help
 * method turns one input line into the printed text. One test covers a bare question mark, the
 * other a question mark followed by command letters.
 */
#include "cmdfile/component_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class ComponentHelpTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
  const std::vector<std::string> legal = {"a", "s", "m", "w", "c", "f", "q", "?"};

  std::string help(const std::string& line) {
    const auto res = run_captured([&] { chhlp(line, 2, "exogenous", "shocked", 8, legal, errmes); });
    EXPECT_FALSE(res.stopped);
    return res.out;
  }
};

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST_F(ComponentHelpTest, QuestionMarkAloneGivesTheGeneralHelp) {
  const std::string out = help("?");
  for (const std::string& line :
       {std::string("The commands are:"), std::string("COMMAND          MEANING"),
        std::string("a <list>         All  exogenous components of                 the variables in the list."),
        std::string("m                Choose all exogenous MACRO variables."),
        std::string("c                Which are the shocked variables (so far)?"),
        std::string("f                Finish."), std::string("to choose a set of variables.)"),
        std::string("? <list>         Detailed help for the specified commands.")}) {
    EXPECT_TRUE(has(out, line)) << line << "\n" << out;
  }
  // The search is case-sensitive: the general help has the lower-case "to choose a set", while the
  // capitals belong to the detailed text.
  EXPECT_FALSE(has(out, "TO CHOOSE")) << out;
}

TEST_F(ComponentHelpTest, WordsGiveTheDetailedHelpInTurn) {
  const std::string out = help("? A q");
  const auto a = out.find("TO CHOOSE ALL exogenous COMPONENTS OF A VARIABLE");
  const auto q = out.find("TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES");
  // Both positions must exist before they are compared, because a missing q would be npos, the
  // largest value, and would pass the order check.
  ASSERT_NE(a, std::string::npos) << out;
  ASSERT_NE(q, std::string::npos) << out;
  EXPECT_LT(a, q);
  EXPECT_TRUE(has(out, "Command  q     (for 'QUIT')")) << out;
  EXPECT_FALSE(has(out, "The commands are:")) << out;
  // The detailed help of c names the old status.
  EXPECT_TRUE(has(help("? c"), "HAVE ALREADY BEEN CHOSEN AS exogenous")) << out;
  const std::string none = help("? x");
  EXPECT_TRUE(has(none, "There is no command called 'x'.")) << none;
}

}  // namespace
