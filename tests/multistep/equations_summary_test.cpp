// The summary of the warnings about equations not satisfied accurately: the
// plain warning, the information and the mixed warning, and the limit of
// 100 counted warnings.
#include "multistep/equations_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class EquationsSummaryTest : public test_support::reset_around_each {};

TEST_F(EquationsSummaryTest, Cases) {
  struct row {
    std::int32_t nwens;
    bool autacc;
    // Counts towards the limit only when autacc is true. With autacc false a nonzero value is
    // refused, as in the row 5, false, 3.
    std::int32_t accepted;
    char kind;  // 'W', 'I', 'M' or '-' (nothing printed)
    std::vector<std::string> numbers;  // as they appear in the text
    std::string status;                // blank: none
  };
  // With autacc true the limit applies to accepted, not to nwens: 250 warnings with 101 accepted
  // set the status, 250 with 100 do not. The mixed text's second number is the difference, 250 -
  // 101 = 149. When both counts are 120 nothing was redone, so the plain warning is expected.
  const std::vector<row> rows = {
      {100, false, 0, 'W', {"There have been 100 warnings"}, ""},
      {101, false, 0, 'W', {"There have been 101 warnings"}, "E-Too many equations not well satisfied"},
      {150, true, 0, 'I', {"Although there have been 150 warnings"}, ""},
      {250, true, 101, 'M', {"There have been 101 warnings", "There were also 149 such"},
       "E-Too many equations not well satisfied"},
      {250, true, 100, 'M', {"There have been 100 warnings", "There were also 150 such"}, ""},
      {120, true, 120, 'W', {"There have been 120 warnings"}, "E-Too many equations not well satisfied"},
      {0, true, 7, '-', {}, ""},
      {0, false, 0, '-', {}, ""},
      {5, false, 3, '-', {}, "E-Expect NWENSAllOKSubint=0"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.nwens) + " " + std::to_string(r.autacc) + " " + std::to_string(r.accepted));
    std::string st(70, ' ');
    const auto out = run_captured([&] { equations_summary::lnrens(r.nwens, r.autacc, r.accepted, st); });
    // Even the rows that end with an E- status must return to the caller.
    EXPECT_FALSE(out.stopped);
    const bool warning = out.out.find("%%WARNING.") != std::string::npos;
    const bool information = out.out.find("%%INFORMATION.") != std::string::npos;
    // Tells the mixed warning from the plain one, since both print %%WARNING.
    const bool redone = out.out.find("redone") != std::string::npos;
    EXPECT_EQ(warning, r.kind == 'W' || r.kind == 'M') << out.out;
    EXPECT_EQ(information, r.kind == 'I') << out.out;
    EXPECT_EQ(redone, r.kind == 'I' || r.kind == 'M') << out.out;
    for (const auto& n : r.numbers) EXPECT_NE(out.out.find(n), std::string::npos) << n << "\n" << out.out;
    EXPECT_EQ(out.out.find("krd3.12.6.1") != std::string::npos, r.kind != '-') << out.out;
    const bool too_many = out.out.find("Because of the large number of not satisfied") != std::string::npos;
    EXPECT_EQ(too_many, r.status == "E-Too many equations not well satisfied") << out.out;
    // The text starts as 70 blanks, so a status left untouched trims to the empty string.
    EXPECT_EQ(std::string(fixed_text::trim_right(st)), r.status);
    if (!r.status.empty()) {
      EXPECT_NE(out.out.find("(" + r.status + ")"), std::string::npos) << out.out;
    }
    // The refused row has kind '-' too but prints its status in parentheses, so empty output is
    // required only where the status is blank.
    if (r.kind == '-' && r.status.empty()) {
      EXPECT_EQ(out.out, "");
    }
  }
}

}  // namespace
