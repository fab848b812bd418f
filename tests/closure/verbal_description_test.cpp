/*
 * Checks the text a run builds from its verbal description statement: the user's lines first, then
 * bracketed lines the program adds about the method, a homogeneity simulation and the Command
 * file. A test fills the statement store, runs lnvdcf with any stop captured, and reads the lines
 * back from the module's variables. Those variables and the run's settings are global, so the run
 * state is reset around each test and again between cases inside a test.
 */
#include "closure/verbal_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "support/cmf_store_fixture.h"
#include "support/stop_capture.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;
namespace vd = verbal_description;

class VerbalDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }

  // The description's lines without trailing blanks.
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < vd::vars().numdes; ++i) {
      out.emplace_back(vd::vars().desc[static_cast<std::size_t>(i)].trimmed());
    }
    return out;
  }

  // Settings in the run's variables must be in place before this call. A stop does not end the
  // test: it comes back in the result, and errmes keeps the status text.
  test_support::run_result take(const std::vector<std::string>& statements) {
    test_support::fill_cmf_store(statements);
    return run_captured([&] { vd::lnvdcf(test_support::store(), facts, errmes); });
  }

  // Must stay declared before facts, whose span points into this vector, since members are
  // initialised in order of declaration. The span covers one entry, so the usual method line shows
  // only step 2.
  std::vector<std::int32_t> steps = {2, 4, 6};
  vd::run_facts facts{"euler", 1, std::span<const std::int32_t>(steps.data(), 1), 1, false};
  std::string errmes = std::string(70, ' ');
};

TEST_F(VerbalDescriptionTest, MethodLines) {
  struct row {
    std::string method;
    std::int32_t nmstsl, nsint;
    bool autacc;
    std::string expected;
  };
  // Automatic accuracy takes the place of the subinterval count, and a count of 1 is not
  // mentioned. Johansen, in either letter case, drops everything after the method name.
  const std::vector<row> rows = {
      {"gragg", 3, 1, false, "[Solution method is gragg. Steps = 2,4,6.]"},
      {"gragg", 3, 3, false, "[Solution method is gragg. Steps = 2,4,6. 3 subintervals.]"},
      {"gragg", 3, 3, true, "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]"},
      {"johansen", 1, 1, false, "[Solution method is johansen.]"},
      {"JOHANSEN", 1, 2, true, "[Solution method is JOHANSEN.]"},
      {"euler", 0, 1, false, "[Solution method is euler. Steps = "},
  };
  for (const auto& r : rows) {
    const vd::run_facts f{r.method, r.nmstsl, steps, r.nsint, r.autacc};
    EXPECT_EQ(vd::method_line(f), r.expected) << r.method;
  }
  const std::vector<std::int32_t> one = {1};
  EXPECT_EQ(vd::method_line({"j", 1, one, 1, false}), "[Solution method is j. Steps = 1.]");
}

TEST_F(VerbalDescriptionTest, StatementLinesAndTheProgramsLines) {
  const char np = '\x01';
  const std::string long_line(85, 'a');
  // Byte 1 separates the lines inside the statement, so this text holds three. Leading blanks are
  // kept, while the 85 letters are cut to 79.
  const auto res = take({"verbal description = First line" + std::string(1, np) + long_line + std::string(1, np) +
                         "  third ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  const auto got = lines();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], " First line");
  EXPECT_EQ(got[1], std::string(79, 'a'));
  EXPECT_EQ(got[2], "  third");
  EXPECT_EQ(got[3], "[Solution method is euler. Steps = 2.]");
  EXPECT_NE(res.out.find("VERBAL DESCRIPTION IS AS FOLLOWS:"), std::string::npos);
  // The sign is the mark: a used statement has its start position made negative.
  EXPECT_LT(test_support::cmst()[0], 0) << "the statement is taken";
}

TEST_F(VerbalDescriptionTest, EmptyStatementGivesOneBlankLine) {
  const auto res = take({"verbal description =;"});
  ASSERT_FALSE(res.stopped) << res.out;
  const auto got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "");
  EXPECT_EQ(got[1], "[Solution method is euler. Steps = 2.]");
}

TEST_F(VerbalDescriptionTest, MissingOrRepeatedStatementStops) {
  auto res = take({"method = euler ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  EXPECT_NE(res.out.find("Verbal description missing."), std::string::npos) << res.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-no verbal description");

  reset_run_state();
  errmes.assign(70, ' ');
  res = take({"verbal description = one ;", "verbal description = two ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("Found at least two lots of verbal description."), std::string::npos) << res.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Repeated verbal description");
}

TEST_F(VerbalDescriptionTest, HomogeneityAndCommandFileLines) {
  std::string e(70, ' ');
  krscmf(true, e);
  // A name of 68 characters takes two lines: "[CMF file: " and the name fill
  // the first, the second holds a blank and the bracket.
  const std::string name = "/" + std::string(67, 'n');
  // The prefix has 11 characters and the name 68, together a full line of 79, so the bracket has
  // to move on.
  krbas1::vars().cmdfil = name;
  auto res = take({"verbal description = x ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  auto got = lines();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2], "[CMF file: " + name);
  EXPECT_EQ(got[3], " ]");

  // A real homogeneity simulation takes a spare line: the two-line name no
  // longer fits, a short one does.
  reset_run_state();
  krscmf(true, e);
  qgbas1::vars().autohomosimtodo = 'r';
  krbas1::vars().cmdfil = name;
  res = take({"verbal description = x ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  got = lines();
  // The user's line, the method line and the homogeneity line: the name is left out whole, not
  // cut.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], "[Automated real homogeneity simulation.]");

  reset_run_state();
  krscmf(true, e);
  qgbas1::vars().autohomosimtodo = 'n';
  krbas1::vars().cmdfil = "run.cmf";
  res = take({"verbal description = x ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  got = lines();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2], "[Automated nominal homogeneity simulation.]");
  EXPECT_EQ(got[3], "[CMF file: run.cmf]");
}

}  // namespace
