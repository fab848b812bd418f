/*
 * Checks chgcn, which asks for a number of components and then for the components themselves, and
 * rdcmp, which reads such a list. Answers are queued with use_lines, and the numbers read land in
 * comps after a given count of skipped positions. Success is reported through doneok or reply, so
 * a refused list does not by itself stop the run.
 */
#include "closure/component_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/stop_capture.h"
#include "support/stored_input_fixture.h"

namespace {

using closure_lists::chgcn;
using closure_lists::rdcmp;
using test_support::run_captured;

class ComponentReadingTest : public test_support::stored_input_fixture {
 protected:
  ComponentReadingTest() : stored_input_fixture("answers") {}
  std::string errmes = std::string(70, ' ');
  // Ten entries, matching the 10 that the calls pass along with "MMCOMP".
  std::vector<std::int32_t> comps = std::vector<std::int32_t>(10, 0);
};

// The components of x(COM,REG) (3 x 4 = 12 components) that typed lists select.
TEST_F(ComponentReadingTest, ChgcnAsksForTheCountAndThenTheComponents) {
  struct row {
    std::vector<std::string> lines;
    std::vector<std::int32_t> expected;
  };
  // The first line is the count and the rest is the list. In the second row "1 - 2, 9" supplies
  // three of the four numbers, so reading continues and "12" completes it.
  const std::vector<row> rows = {
      {{"3", "4-6"}, {4, 5, 6}},
      {{"4", "1 - 2, 9", "12"}, {1, 2, 9, 12}},  // the list goes on over two lines
      {{"1", "7"}, {7}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    use_lines(r.lines);
    comps.assign(10, 0);
    comps[0] = -5;  // the skipped position stays the caller's
    std::int32_t ncmp = 0;
    bool doneok = false;
    const auto res = run_captured(
        [&] { chgcn("x", 12, "shocked", 10, "MMCOMP", 1, comps, 80, ncmp, doneok, errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_TRUE(doneok);
    EXPECT_EQ(ncmp, static_cast<std::int32_t>(r.expected.size()));
    EXPECT_EQ(comps[0], -5);
    // One position is skipped in these calls, so the numbers start at the second entry of comps.
    EXPECT_EQ(std::vector<std::int32_t>(comps.begin() + 1, comps.begin() + 1 + ncmp), r.expected) << r.lines[1];
    EXPECT_TRUE(has(res.out, " Type in the NUMBER of components of 'x' you wish to set shocked.")) << res.out;
    EXPECT_TRUE(has(res.out, " Type in the " + std::to_string(ncmp) +
                                 " ACTUAL COMPONENT(S) of 'x' you wish to set shocked."))
        << res.out;
  }
}

TEST_F(ComponentReadingTest, ARefusedListGivesNotDone) {
  // The range runs downwards. doneok starts as true below, so the refusal has to clear it.
  use_lines({"3", "6 - 4"});
  std::int32_t ncmp = 0;
  bool doneok = true;
  const auto res =
      run_captured([&] { chgcn("x", 12, "shocked", 10, "MMCOMP", 0, comps, 80, ncmp, doneok, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(doneok);
  EXPECT_TRUE(has(res.out, "Input of the form M - N is only accepted")) << res.out;
}

TEST_F(ComponentReadingTest, AVariableWithNoComponentsSaysSo) {
  // Answers are queued although none should be asked for: with 0 components chgcn gives up before
  // the first prompt. ncmp starts at -1 to show that it is set to 0.
  use_lines({"1", "1"});
  std::int32_t ncmp = -1;
  bool doneok = true;
  const auto res =
      run_captured([&] { chgcn("empty", 0, "shocked", 10, "MMCOMP", 0, comps, 80, ncmp, doneok, errmes); });
  EXPECT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(doneok);
  EXPECT_EQ(ncmp, 0);
  EXPECT_TRUE(has(res.out, " No components of 'empty' are available to set shocked.")) << res.out;
  EXPECT_FALSE(has(res.out, "Type in the NUMBER")) << res.out;
}

TEST_F(ComponentReadingTest, RdcmpReadsAtMost200CharactersALineAndWarns) {
  // The line length passed is 300, above the limit of 200. That gives a warning and not a failure:
  // the two numbers are still read and reply becomes "ok".
  use_lines({"2 3"});
  std::string reply = "  ";
  const auto res = run_captured([&] { rdcmp(10, "MMCOMP", comps, 2, 0, 300, reply, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(reply, "ok");
  EXPECT_EQ(comps[0], 2);
  EXPECT_EQ(comps[1], 3);
  EXPECT_TRUE(has(res.out, "Only the first 200 characters per line will be read.")) << res.out;
  // errmes is a fixed 70-character text, so trailing blanks are trimmed before comparing.
  EXPECT_EQ(std::string(fixed_text::trim_right(errmes)), "W-INPUT LINE SHORTENED IN RDCMP");
}

}  // namespace
