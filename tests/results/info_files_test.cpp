// The Closure Information file of a small model: only the variables of the
// condensed system and the backsolved ones are listed, in model order, each
// with its own exogenous count (a backsolved variable has none), and the
// model's tables are as they were.
#include "results/info_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fileio/fio.h"

#include "startup/file_close.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"
#include "values/reads_fixture.h"

namespace {

// The fixture's sets; variables a(COM) condensed with component 2
// exogenous, m (no arguments) neither condensed nor backsolved, b(REG)
// backsolved, e(COM) condensed with all components exogenous.
class InfoFilesTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    auto& t = qbqgcom1::vars();
    t.numvc = t.mmnvc = 4;
    t.vcnam = vec<fixed_text::text<15>>({"a", "m", "b", "e"});
    t.vclb = vec<fixed_text::text<80>>({"Alpha", "Macro", "Beta", "Epsilon"});
    t.vcstat = vec<char>({'c', 'o', 'b', 'c'});
    t.vctp = vec<char>({'p', 'c', 'p', 'c'});
    t.vcnind = vec<std::int32_t>({1, 0, 1, 1, 0});
    t.ncp = vec<std::int32_t>({3, 1, 2, 3});
    table::vars().vcstn = vec<std::int32_t>({1, 2, 1});
    mvinc1::sim().excmp = std::vector<std::int32_t>{1, 3};
    mvinc5::vars().exlst = std::vector<std::int32_t>{2};
  }
  std::string errmes = std::string(70, ' ');
};

TEST_F(InfoFilesTest, ListsTheVariablesWithResults) {
  test_support::temp_dir dir;
  const std::string path = dir.file("model.cli");
  std::int32_t unit = 0;
  auto res = test_support::run_captured([&] { info_files::qgwcli("cli", path, unit, false, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(test_support::unfolded(res.out).find(" (Closure Information file is '" + path + "'.)"), std::string::npos)
      << res.out;
  clseq(unit, "keep", errmes);
  const auto lines = test_support::file_lines(path);
  const auto from = std::find(lines.begin(), lines.end(), "#VARIABLES");
  ASSERT_NE(from, lines.end());
  const std::vector<std::string> want = {
      "#VARIABLES",
      "         3",
      "    1 a                        3     1 xAlpha",
      "    1",
      "        1",
      "        2        2",
      "        0        0",
      "    2 b                        2     1 NBeta",
      "    2",
      "    3 e                        3     1 XEpsilon",
      "    1",
      "#VCSTAT",
      "cbc",
      "#VCTP",
      "ppc",
  };
  EXPECT_EQ(std::vector<std::string>(from, lines.end()), want);
  // The model's own tables are untouched.
  EXPECT_EQ((*qbqgcom1::vars().vcstat)[1], 'o');
  EXPECT_EQ((*qbqgcom1::vars().vclb)[1].view().substr(0, 5), "Macro");
}

// The whole file in one call: the body, then the variables outside the
// condensed and backsolved ones, and the file closed where it was opened.
TEST_F(InfoFilesTest, WholeFileEndsWithTheOtherVariablesAndIsClosed) {
  test_support::temp_dir dir;
  const std::string path = dir.file("model.svi");
  auto res = test_support::run_captured([&] { info_files::write_information_file("svi", path, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(fio::unit_of(path), std::nullopt);
  const auto lines = test_support::file_lines(path);
  const auto vars = std::find(lines.begin(), lines.end(), "#VARIABLES");
  const auto from = std::find(lines.begin(), lines.end(), "#NCVARIABLES");
  ASSERT_NE(vars, lines.end());
  ASSERT_NE(from, lines.end());
  EXPECT_LT(vars, from);
  const std::vector<std::string> want = {"#NCVARIABLES", "    1", "    2 m                        1     0 oMacro"};
  EXPECT_EQ(std::vector<std::string>(from, lines.end()), want);
}

TEST_F(InfoFilesTest, RefusesAnotherAction) {
  test_support::temp_dir dir;
  std::int32_t unit = 0;
  auto res = test_support::run_captured([&] { info_files::qgwcli("cdi", dir.file("x.cli"), unit, true, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-Unexpected ACTION cdi"), std::string::npos) << res.out;
}

}  // namespace
