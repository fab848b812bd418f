/*
 * Runs the Command-file reader on lines held in memory and checks the statements it stores, the
 * reports it prints and the way the run stops. The reader goes over the same lines twice: a
 * counting pass finds how many statements and characters there are, a store of that size is made,
 * and a storing pass fills it. The first test drives both passes by hand, while the later ones go
 * through run_cmf_check, which returns the outcome of each pass. Lines, store and debug options
 * are run-wide state, so the table of cases resets them between rows.
 */
#include "cmdfile/qgrcmf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "support/cmf_check_fixture.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/krcm.h"

namespace {

using test_support::run_cmf_check;

class QgrcmfTest : public test_support::unit_pool_fixture {
 protected:
  // The base fixture is set up first and torn down last, so the units are closed within its
  // lifetime at both ends. Closing them before a test as well as after it keeps a unit left open
  // elsewhere from reaching this test.
  void SetUp() override {
    test_support::unit_pool_fixture::SetUp();
    fio::close_all();
  }
  void TearDown() override {
    fio::close_all();
    test_support::unit_pool_fixture::TearDown();
  }
  // Options are numbered from 1 while the array starts at 0, so option 130 is element 129. The
  // number must lie between 1 and the size of the array.
  static void debug_option(std::int32_t n, bool on) { qgdebg::vars().debg[static_cast<std::size_t>(n - 1)] = on ? 1 : 0; }
};

constexpr const char* summary = "There is at least one error in your Command file.";

TEST_F(QgrcmfTest, CountingPassSizesTheStoreAndStoringPassFillsItAndReleasesTheLines) {
  const std::vector<std::string> lines = {
      "! a comment line",
      "method=euler; steps = 2 4",
      "  6 ;  exo pop ; ! trailing comment",
      "",
      "file input = \"my data.har\" ;",
  };
  test_support::set_cmf_lines(lines);
  std::string errmes(70, ' ');
  // A store of one statement and one character is enough for counting: that pass hands back the
  // statement count in ncm and the character total in the first start slot, both read below.
  krcm::kralcm("p", 1, 1, errmes);

  const auto counting = test_support::run_captured([&] { qgrcmf(true, errmes); });
  ASSERT_FALSE(counting.stopped) << counting.out;
  EXPECT_EQ(counting.out, "") << "the counting pass prints nothing";
  // A reference, so the checks after the storing pass see the record as that pass left it and not
  // a copy from before.
  auto& cm = krcm::vars();
  EXPECT_EQ(cm.ncm, 4);
  // Keywords come back in full, words are parted by one blank, comments and empty lines vanish,
  // and the steps statement runs on over a line end. The lengths are 16, 15, 15 and 28, so the
  // character total must be 74.
  const std::vector<std::string> expected = {"method = euler ;", "steps = 2 4 6 ;", "exogenous pop ;",
                                             "file input = \"my data.har\" ;"};
  std::int32_t chars = 0;
  for (const auto& s : expected) chars += static_cast<std::int32_t>(s.size());
  EXPECT_EQ((*cm.cmst)[0], chars) << "statements are stored one after another";
  ASSERT_TRUE(cm.cmflines.has_value()) << "the lines stay for the storing pass";
  EXPECT_EQ(cm.numcmflines, static_cast<std::int32_t>(lines.size()));

  // The results of the first pass, 4 statements and 74 characters, size the real store. This has
  // to stand between the passes, because the store made above was asked for with room for one
  // character.
  krcm::kralcm("d", cm.ncm, (*cm.cmst)[0], errmes);
  const auto storing = test_support::run_captured([&] { qgrcmf(false, errmes); });
  ASSERT_FALSE(storing.stopped) << storing.out;
  EXPECT_EQ(test_support::stored_statements(), expected);
  EXPECT_EQ(errmes, std::string(70, ' '));
  EXPECT_FALSE(cm.cmflines.has_value()) << "the store replaces the lines";
  EXPECT_EQ(cm.numcmflines, 0);
  EXPECT_NE(storing.out.find("Reading the Command file."), std::string::npos) << storing.out;
  EXPECT_NE(storing.out.find("exo pop"), std::string::npos) << "the lines are echoed";
  EXPECT_EQ(storing.out.find(summary), std::string::npos);
}

TEST_F(QgrcmfTest, EmptyCommandFileGivesNoStatementsAndNoError) {
  // With no lines both counts are 0, yet the storing pass still runs. It must end normally and
  // release the lines, as it does after a good file.
  const auto r = run_cmf_check({});
  ASSERT_FALSE(r.counting.stopped);
  EXPECT_FALSE(r.storing.stopped) << r.storing.out;
  EXPECT_EQ(r.counted_statements, 0);
  EXPECT_EQ(r.counted_characters, 0);
  EXPECT_TRUE(r.statements.empty());
  EXPECT_FALSE(krcm::vars().cmflines.has_value());
}

TEST_F(QgrcmfTest, EveryWrongStatementIsReportedBeforeTheSummaryAndTheStop) {
  const auto r = run_cmf_check({"shok x = 1 ;", "exo pop ;", "method = euler extra ;", "steps = 2 4"});
  ASSERT_FALSE(r.counting.stopped) << r.counting.out;
  EXPECT_EQ(r.counting.out, "") << "errors are reported by the storing pass only";
  ASSERT_TRUE(r.storing.stopped);
  EXPECT_EQ(r.storing.status, 1);
  EXPECT_EQ(r.errmes, test_support::blank70().replace(0, 29, "E-Error in command file input"));
  const auto& out = r.storing.out;
  // Offsets are kept, not just yes or no, so that the order can be compared: the reports follow
  // the order of the lines, the unfinished last statement comes after them and the summary closes
  // the list.
  const auto unknown = out.find(" %% Unknown keyword 'shok'");
  const auto unexpected = out.find(" %% Unexpected input 'extra'");
  const auto incomplete = out.find(" %% Last command not complete");
  const auto sum = out.find(summary);
  ASSERT_NE(unknown, std::string::npos) << out;
  ASSERT_NE(unexpected, std::string::npos) << out;
  ASSERT_NE(incomplete, std::string::npos) << out;
  ASSERT_NE(sum, std::string::npos) << out;
  EXPECT_LT(unknown, unexpected);
  EXPECT_LT(unexpected, incomplete);
  EXPECT_LT(incomplete, sum);
  EXPECT_EQ(out.find("To see the error(s)"), std::string::npos) << "no LOG file, no pointer to one";
  EXPECT_NE(out.find("E-Error in command file input"), std::string::npos) << out;
  // An unknown keyword begins no statement; the good statement after it is
  // stored, and the two with a known keyword stay counted.
  ASSERT_EQ(r.statements.size(), 3u);
  EXPECT_EQ(r.statements[0], "exogenous pop ;");
  EXPECT_TRUE(krcm::vars().cmflines.has_value()) << "lines are kept when the check failed";
}

TEST_F(QgrcmfTest, SummaryPointsToTheLogFile) {
  const std::string logname = dir.file("run.log");
  const std::int32_t unit = take_unit();
  fio::open_spec spec;
  spec.name = logname;
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(unit, spec), 0);
  std::string st = test_support::blank70();
  // From here on messages reach the file on this unit as well as the captured output, and the test
  // reads both.
  krslog(true, unit, "b", st);

  const auto r = run_cmf_check({"shok x = 1 ;"});
  ASSERT_TRUE(r.storing.stopped);
  EXPECT_EQ(r.storing.status, 1);
  const auto& out = r.storing.out;
  const auto pointer = out.find("To see the error(s), look at the LOG file");
  ASSERT_NE(pointer, std::string::npos) << out;
  // Searching from the pointer onwards counts the file name only where it follows the sentence
  // that introduces it.
  EXPECT_NE(out.find("run.log", pointer), std::string::npos) << out;
  const auto search = out.find("(Search for %% in this LOG file.)");
  ASSERT_NE(search, std::string::npos) << out;
  EXPECT_LT(out.find(summary), pointer);
  EXPECT_LT(pointer, search);
  // The unit is closed before the file is read back, so that everything written to it is there to
  // be found.
  fio::close_all();
  const std::string log = test_support::file_bytes(logname);
  EXPECT_NE(log.find(" %% Unknown keyword 'shok'"), std::string::npos) << log;
}

struct check_case {
  const char* name;
  std::vector<std::string> lines;
  bool debug130;
  std::vector<std::string> stored;  // statements when accepted
  const char* report;               // the reader's report when refused (nullptr: accepted)
};

// Each row is a whole Command file of its own. An abbreviation is accepted when it fits one
// alternative: "pa" gives "path" once option 130 is on, but "e" after "rest" or "use" fits two and
// is refused. Accepted words are stored with the letter case of the alternative, so "grag" becomes
// "GRAGG".
const std::vector<check_case> check_cases = {
    {"path method refused without debug option", {"method = path ;"}, false, {}, " %% Unexpected input 'path'"},
    {"path method with debug option", {"method = pa ;"}, true, {"method = path ;"}, nullptr},
    {"debug options in the file cannot add path",
     {"debug options = 130 ;", "method = path ;"}, false, {}, " %% Unexpected input 'path'"},
    {"other methods unchanged by the debug option", {"method = grag ;"}, true, {"method = GRAGG ;"}, nullptr},
    {"WriteHAV2 and WriteHAV3 abbreviated",
     {"WriteHAV2 = ifn ;", "writehav3 = IFN ;"}, false, {"WriteHAV2 = IfNeeded ;", "WriteHAV3 = IfNeeded ;"}, nullptr},
    {"rest exo", {"rest exo ;"}, false, {"rest exogenous ;"}, nullptr},
    {"rest e fits two alternatives", {"rest e ;"}, false, {}, " %% Unexpected input 'e'"},
    {"use env and use lu", {"use env file x ;", "use lu file x ;"}, false,
     {"use environment file x ;", "use lu file x ;"}, nullptr},
    {"use e fits two alternatives", {"use e file x ;"}, false, {}, " %% Unexpected input 'e'"},
    {"initialise and initialize", {"initialise coefficients = 1 ;", "initialize coefficients = 1 ;"}, false,
     {"initialise coefficients = 1 ;", "initialize coefficients = 1 ;"}, nullptr},
    // Both spellings of one keyword fit, so the keyword fits no template.
    {"initiali fits two spellings", {"initiali coefficients = 1 ;"}, false, {}, " %% Unknown keyword 'initiali'"},
    {"t fits many keywords", {"t = 1 ;"}, false, {}, " %% Ambiguous keyword 't'"},
    {"keywordless yes/no statement", {"= n ;"}, false, {"= no ;"}, nullptr},
};

TEST_F(QgrcmfTest, StatementsAcceptedAndRefusedByTheTemplates) {
  for (const auto& c : check_cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    // Set on each row, off as well as on, and after the reset, so that no row inherits option 130
    // from the row before it.
    debug_option(130, c.debug130);
    const auto r = run_cmf_check(c.lines);
    ASSERT_FALSE(r.counting.stopped) << r.counting.out;
    if (c.report == nullptr) {
      EXPECT_FALSE(r.storing.stopped) << r.storing.out;
      EXPECT_EQ(r.statements, c.stored);
    } else {
      EXPECT_TRUE(r.storing.stopped);
      EXPECT_EQ(r.storing.status, 1);
      EXPECT_NE(r.storing.out.find(c.report), std::string::npos) << r.storing.out;
      EXPECT_NE(r.storing.out.find(summary), std::string::npos) << r.storing.out;
    }
  }
}

}  // namespace
