/*
 * Checks three text helpers, mkfmt, trunceq and mkupper, against small tables of inputs and
 * results. They work on strings handed in by the caller, and the tests share no state.
 */
#include "diagnostics/condensation_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CondensationInfoServices, MkfmtBuildsFormatsAndRefusesBadPatterns) {
  struct row {
    const char* pattern;
    int width;
    bool ok;
    const char* result;  // the format, or the status text on failure
  };
  const row rows[] = {
      {"AIAAI", 7, true, "(1x,A,I7,A,A,I7)"},
      {"AAIA  ", 12, true, "(1x,A,A,I12,A)"},
      {"   ", 5, true, "(1x)"},
      {"AI", 0, false, "E--MkFmt negative width ERROR"},
      {"AX", 5, false, "E--MkFmt ERROR AX"},
  };
  for (const row& r : rows) {
    std::string format, status(70, ' ');
    EXPECT_EQ(condensation_info::mkfmt(r.pattern, format, r.width, status), r.ok) << r.pattern;
    if (r.ok) {
      EXPECT_EQ(format, r.result) << r.pattern;
    } else {
      EXPECT_EQ(status.substr(0, status.find_last_not_of(' ') + 1), r.result) << r.pattern;
    }
  }
}

TEST(CondensationInfoServices, TrunceqStripsThePrefixAndKeepsTheLength) {
  // The prefix is E_ or E_$, and the length is made up with blanks. It stays when no name would be
  // left: "E_" is unchanged and "E_$" loses only E_.
  const std::pair<const char*, const char*> rows[] = {
      {"E_$pxy    ", "pxy       "}, {"E_qo      ", "qo        "}, {"E_        ", "E_        "},
      {"E_$       ", "$         "}, {"Eqo       ", "Eqo       "}, {"E_$p", "p   "},
  };
  for (const auto& [in, want] : rows) {
    std::string name = in;
    condensation_info::trunceq(name);
    EXPECT_EQ(name, want) << in;
  }
}

TEST(CondensationInfoServices, MkupperPadsOrCuts) {
  std::string out(6, '*'), status(70, ' ');
  EXPECT_TRUE(condensation_info::mkupper("qo", out, status));
  EXPECT_EQ(out, "QO    ");
  std::string shorter(3, ' ');
  EXPECT_TRUE(condensation_info::mkupper("e_pxy", shorter, status));
  EXPECT_EQ(shorter, "E_P");
}

}  // namespace
