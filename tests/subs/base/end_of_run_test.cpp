/*
 * Runs termination::krstop under run_captured, which yields whether the program stopped, its exit
 * status and its printed text, and checks these against the run state prepared beforehand. The
 * state is shared by the whole process: warning counters, arithmetic problem counts, log settings,
 * registered files and servant settings. Each test therefore starts from reset_run_state, sets up
 * its state, stops once and then inspects the output and the files left on disk. A test that stops
 * a second time resets the state in between, because stopping itself changes it, for example by
 * freeing the warning counters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modules/fileio/fio.h"
#include "modules/mslave.h"
#include "subs/base/run_state.h"
#include "subs/base/termination.h"
#include "subs/base/termination_types.h"
#include "subs/startup/arith_checks.h"
#include "subs/startup/krbas1.h"
#include "subs/startup/krrun.h"
#include "subs/startup/unit_pool.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class KrstopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::int32_t unit = 0;
    // The unit pool is started after the reset, so that krunit("new", ...) in a test draws from a
    // fresh pool.
    krunit("begin", unit, st_);
    dir_ = fs::temp_directory_path() /
           ("krstop_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since several tests judge the outcome
    // by whether a file exists.
    fs::remove_all(dir_);
    // Parameterised test names contain a slash, as in StatusLineAndExitStatus/0, so more than one
    // directory level may have to be made.
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Units are closed before the directory is removed, because some platforms refuse to delete a
    // file that is still open.
    fio::close_all();
    reset_run_state();
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Opens a new or emptied file in the test directory on the given unit. A failed assertion here
  // leaves only this helper, not the calling test, which carries on with the unit unopened.
  void open_file(std::int32_t unit, const std::string& name) {
    fio::open_spec spec;
    spec.name = path(name);
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(unit, spec), 0);
  }

  static std::string read_file(const std::string& name) {
    std::ifstream in(name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Blank status argument of 70 characters, handed to the startup routines. The tests do not look
  // at it afterwards.
  std::string st_ = std::string(70, ' ');
  fs::path dir_;
};

// One row of the status table: the text given to krstop, the internal error flag, and the exit
// status and closing line expected from them.
struct exit_case {
  const char* status;
  bool internal_error;
  int exit_status;
  const char* line;
};

class KrstopExitTest : public KrstopTest, public ::testing::WithParamInterface<exit_case> {};

TEST_P(KrstopExitTest, StatusLineAndExitStatus) {
  const exit_case c = GetParam();
  // Must be set before the stop, since krstop takes the flag into account when it picks the exit
  // status.
  krbas1::vars().krinternalerroroccurred = c.internal_error;
  const auto r = run_captured([&] { termination::krstop(c.status); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, c.exit_status);
  const auto lines = lines_of(r.out);
  const int line = find_line(lines, c.line);
  // At least 1, not 0, because the line before the match is read next and index -1 would be out of
  // range.
  ASSERT_GE(line, 1) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(line - 1)], " ");
}

// Only a status starting with E counts as an error: plain "E-" gives 1, "E2-" gives 2, and blank,
// "W-" or other text gives 0. The internal error flag overrides the number with 4 but leaves the
// closing line alone, so a blank status with the flag set exits with 4 and still prints the line
// without error.
INSTANTIATE_TEST_SUITE_P(
    Statuses, KrstopExitTest,
    ::testing::Values(
        exit_case{"", false, 0, "  (The program has completed without error.)"},
        exit_case{"W-Only a warning", false, 0, "  (The program has completed without error.)"},
        exit_case{"some text", false, 0, "  (The program has completed without error.)"},
        exit_case{"E-Failed", false, 1, "  (The program terminated with an error.)"},
        exit_case{"E2-Failed differently", false, 2, "  (The program terminated with an error.)"},
        exit_case{"E2-Internal", true, 4, "  (The program terminated with an error.)"},
        exit_case{"", true, 4, "  (The program has completed without error.)"}));

TEST_F(KrstopTest, OnlyGeneralAtZeroMeansNoWarnings) {
  termination::krwrn("st", 0, "general");
  const auto r = run_captured([] { termination::krstop(""); });
  const auto lines = lines_of(r.out);
  const int none = find_line(lines, "  (The program has completed without warnings.)");
  ASSERT_GE(none, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(none + 1)], "  ");
  EXPECT_EQ(r.out.find("search for '%%W'"), std::string::npos);
  // The counters are freed after their summary.
  EXPECT_EQ(termination::warning_categories(), -1);
}

TEST_F(KrstopTest, TwoCategoriesAtZeroPrintOnlyTheLogHint) {
  termination::krwrn("st", 0, "general");
  termination::krwrn("st", 0, "accuracy");
  const auto r = run_captured([] { termination::krstop(""); });
  // The prefix matches both "There was" and "There were", so neither the singular nor the plural
  // summary can slip through.
  EXPECT_EQ(r.out.find("There w"), std::string::npos);
  EXPECT_EQ(r.out.find("without warnings"), std::string::npos);
  EXPECT_NE(r.out.find("  (If you have a LOG file, search for '%%W' to see them.)"), std::string::npos);
}

TEST_F(KrstopTest, CountsPerCategoryAndTheLastWarning) {
  termination::krwrn("st", 0, "general");
  termination::krwrn("in", 1, "accuracy");
  for (int i = 0; i < 3; ++i) termination::krwrn("in", 1, "Convergence");
  // The W status supplies the text of the last warning, without its "W-" prefix and trailing
  // blanks, but adds nothing to the general counter, which stays at 0 and is not listed.
  const auto r = run_captured([] { termination::krstop("W-Accuracy is low   "); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0);
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  (There was 1 accuracy warning.)"), 0) << r.out;
  EXPECT_GE(find_line(lines, "  (There were 3 Convergence warnings.)"), 0) << r.out;
  EXPECT_EQ(r.out.find("general warning"), std::string::npos);
  const int last = find_line(lines, "  (The last was:");
  ASSERT_GE(last, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(last + 1)], "   'Accuracy is low')");
}

TEST_F(KrstopTest, ManyArithmeticProblemsAsWarnings) {
  termination::krwrn("st", 0, "general");
  arith_checks::vars().arithmeticproblemfatal = false;
  // Above the 20 problems the log hint speaks of, so the "first 20" wording is expected. The
  // smaller count of 3 in the next test gives "to see them" instead.
  arith_checks::vars().numberarithmeticproblemsfound = 25;
  const auto r = run_captured([] { termination::krstop(""); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0);
  const auto lines = lines_of(r.out);
  const int head = find_line(lines, "  %%WARNING. There have been 25 arithmetic problems.");
  ASSERT_GE(head, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 1)],
            "  Search for \"arithmetic problem\" in your LOG file");
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 2)], "   to see the first 20 of these.");
  // The general counter started at 0, so this 1 comes from krstop turning the arithmetic problems
  // into a warning of its own.
  EXPECT_GE(find_line(lines, "  (There was 1 general warning.)"), 0) << r.out;
  const int last = find_line(lines, "  (The last was:");
  ASSERT_GE(last, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(last + 1)], "   'Have been arithmetic problems')");
}

TEST_F(KrstopTest, ErrorStatusIsNotReplacedByArithmeticWarnings) {
  arith_checks::vars().arithmeticproblemfatal = false;
  arith_checks::vars().numberarithmeticproblemsfound = 3;
  const auto r = run_captured([] { termination::krstop("E-Real trouble"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" Search for \"arithmetic problem\" in your LOG file to see them."),
            std::string::npos);
  EXPECT_EQ(termination::warning_categories(), -1);  // nothing was counted
}

TEST_F(KrstopTest, LogOnlyModeShowsTheEndOnTheTerminalUnlessSilent) {
  open_file(80, "run.log");
  krslog(true, 80, "l", st_);
  const auto r = run_captured([] { termination::krstop(""); });
  EXPECT_NE(r.out.find(" (The program has completed without error.)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Output has also been written to log file " + path("run.log")), std::string::npos);
  EXPECT_FALSE(fio::is_open(80));
  EXPECT_NE(read_file(path("run.log")).find(" (The program has completed without error.)"),
            std::string::npos);

  // The second half needs a clean state, as the first stop has already closed unit 80 and ended
  // the log.
  reset_run_state();
  open_file(80, "quiet.log");
  krslog(true, 80, "l", st_);
  krssil(true, st_);
  const auto quiet = run_captured([] { termination::krstop(""); });
  // Silent mode keeps the closing line off the terminal only; the log file must still receive it.
  EXPECT_EQ(quiet.out.find("completed without error"), std::string::npos) << quiet.out;
  EXPECT_NE(read_file(path("quiet.log")).find(" (The program has completed without error.)"),
            std::string::npos);
}

TEST_F(KrstopTest, DeleteAtEndFilesFollowTheOutcome) {
  // The "so" file goes when the run succeeds and the "se" file when it fails. With failed false,
  // dro.txt is deleted and dre.txt stays; with failed true it is the other way round.
  for (const bool failed : {false, true}) {
    reset_run_state();
    open_file(81, "dro.txt");
    open_file(82, "dre.txt");
    bool on = true;
    std::int32_t unit = 81;
    std::string dro = path("dro.txt");
    std::string dre = path("dre.txt");
    krdfro("so", on, unit, dro, st_);
    unit = 82;
    krdfro("se", on, unit, dre, st_);
    const auto r = run_captured([&] { termination::krstop(failed ? "E-Failed" : ""); });
    EXPECT_EQ(fs::exists(path("dro.txt")), failed) << failed;
    EXPECT_EQ(fs::exists(path("dre.txt")), !failed) << failed;
    EXPECT_NE(r.out.find(failed ? "(Ran with error so deleting specified file)"
                                : "(Ran ok so deleting specified file)"),
              std::string::npos);
  }
}

TEST_F(KrstopTest, RemainingRegisteredFilesAreClosedAndKept) {
  open_file(83, "results.txt");
  ASSERT_EQ(fio::write_line(83, "kept line"), 0);
  // Registered with "delete", yet the file and its contents are expected to survive the stop:
  // krstop closes it and drops its entry.
  termination_types::add_file_handle(83, "created", "delete", path("results.txt"));
  termination_types::add_file_handle(84, "created", "keep", path("never-opened.txt"));
  const auto r = run_captured([] { termination::krstop(""); });
  ASSERT_TRUE(r.stopped);
  EXPECT_FALSE(fio::is_open(83));
  EXPECT_EQ(read_file(path("results.txt")), "kept line\n");
  // The unit that was never open stays registered; the closed one is gone.
  EXPECT_EQ(termination_types::find_file_handle(83), nullptr);
  EXPECT_NE(termination_types::find_file_handle(84), nullptr);
}

TEST_F(KrstopTest, TemporaryCopiesAreDeleted) {
  std::int32_t unit = 0;
  krunit("new", unit, st_);
  open_file(unit, "copy.har");
  kruni2("tempcopy", unit, st_, st_);
  // Even registered with "keep", the file is deleted, because its unit was marked "tempcopy" in
  // the pool.
  termination_types::add_file_handle(unit, "", "keep", path("copy.har"));
  run_captured([] { termination::krstop(""); });
  EXPECT_FALSE(fs::exists(path("copy.har")));
}

TEST_F(KrstopTest, ServantWritesItsFinishedFile) {
  mslave::vars().isslave = true;
  mslave::vars().thisslavefinishedfile = path("servant.fin");
  const auto r = run_captured([] { termination::krstop(""); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(path("servant.fin")), "Finished\n");
}

TEST_F(KrstopTest, ServantThatCannotWriteItsFinishedFileStops) {
  mslave::vars().isslave = true;
  // The parent directory does not exist, so opening the finished file is bound to fail.
  mslave::vars().thisslavefinishedfile = path("no-such-dir/servant.fin");
  const auto ok = run_captured([] { termination::krstop(""); });
  ASSERT_TRUE(ok.stopped);
  // The run itself was fine, so the exit status of 1 comes solely from the finished file that
  // could not be written.
  EXPECT_EQ(ok.status, 1);
  EXPECT_NE(ok.out.find(" (ERROR RETURN FROM ROUTINE:WriteSlaveFinishFile)"), std::string::npos);
  EXPECT_NE(ok.out.find(" (E-Could not open Servant Finished file)"), std::string::npos);

  reset_run_state();
  mslave::vars().isslave = true;
  mslave::vars().thisslavefinishedfile = path("no-such-dir/servant.fin");
  const auto failed = run_captured([] { termination::krstop("E-Earlier"); });
  EXPECT_EQ(failed.status, 1);
  // The exit status is 1 in both halves, so only the missing routine name shows that the earlier
  // error was not followed by a second report.
  EXPECT_EQ(failed.out.find("WriteSlaveFinishFile"), std::string::npos);
}

}  // namespace
