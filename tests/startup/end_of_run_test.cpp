/*
 * Runs termination::krstop and termination::immediate_stop and checks what the end of a run leaves
 * behind: the closing lines, the exit status, and files that are closed, kept, deleted or
 * restored. Tests first arrange the run state (warning counts, registered units, LOG, report and
 * lock files), then stop inside run_captured, which returns the output and status so that the test
 * can go on. That state is shared by the whole process, so the fixture resets it before and after
 * a test, and a test that ends two independent runs resets it in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/base_hooks.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/run_lock.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/hook_tables.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// Gives a test a fresh run state, a begun unit pool and a temporary directory of its own.
class KrstopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    // Set after reset_run_state, which begins the state again; the zero waits keep tests with
    // failing opens or closes from sleeping between attempts.
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    std::int32_t unit = 0;
    krunit("begin", unit, st_);
    dir_ = tmp_.emplace().path();
  }
  void TearDown() override {
    // Units are closed before the temporary directory is given up, so no open file is left inside
    // it.
    fio::close_all();
    reset_run_state();
    tmp_.reset();
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Takes a unit from the pool and opens a new formatted file on it, as the
  // program's openers do (not registered: tests register what they need).
  std::int32_t open_file(const std::string& name) {
    // The replace status empties a file of the same name. The open is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value, so after a failed open the unit is
    // still returned and the test continues.
    std::int32_t unit = 0;
    krunit("new", unit, st_);
    fio::open_spec spec;
    spec.name = path(name);
    spec.status = fio::file_status::replace;
    EXPECT_EQ(fio::open(unit, spec), 0);
    return unit;
  }

  // A file that cannot be opened reads as an empty string. A check that some text is absent
  // therefore proves nothing unless another check shows that the file has content.
  static std::string read_file(const std::string& name) {
    std::ifstream in(name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Status texts are 70 characters wide, and blanks stand for no error.
  std::string st_ = std::string(70, ' ');
  std::optional<test_support::temp_dir> tmp_;
  fs::path dir_;
};

// One way to end a run: the status handed to krstop and the internal error flag go in, the exit
// status and the closing line are expected out.
struct exit_case {
  const char* status;
  bool internal_error;
  int exit_status;
  const char* line;
};

class KrstopExitTest : public KrstopTest, public ::testing::WithParamInterface<exit_case> {};

TEST_P(KrstopExitTest, StatusLineAndExitStatus) {
  const exit_case c = GetParam();
  // The flag outranks the number in the status: "E2-Internal" alone would follow the E2 row and
  // give 2, but with the flag set the exit status is 4.
  krbas1::vars().krinternalerroroccurred = c.internal_error;
  const auto r = run_captured([&] { termination::krstop(c.status); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, c.exit_status);
  const auto lines = lines_of(r.out);
  const int line = find_line(lines, c.line);
  // The match must be at index 1 or later, because the next check reads the line before it.
  ASSERT_GE(line, 1) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(line - 1)], " ");
}

// Only a status beginning with E counts as a failure here; a W- status or plain text ends the run
// with 0. A digit after the E becomes the exit status, so "E2-Failed differently" gives 2 and
// "E-Failed" gives 1. The closing line follows the status text alone, which is why the last row
// pairs "without error" with exit status 4.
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
  // "st" with 0 sets up the category without counting a warning; "in" with 1, used further down,
  // adds one.
  termination::krwrn("st", 0, "general");
  const auto r = run_captured([] { termination::krstop(""); });
  const auto lines = lines_of(r.out);
  const int none = find_line(lines, "  (The program has completed without warnings.)");
  ASSERT_GE(none, 0) << r.out;
  // The line after the match is read without a bounds check, so the summary has to print this
  // blank line after it.
  EXPECT_EQ(lines[static_cast<std::size_t>(none + 1)], "  ");
  EXPECT_EQ(r.out.find("search for '%%W'"), std::string::npos);
  // The counters are freed after their summary.
  EXPECT_EQ(termination::warning_categories(), -1);
}

// The "without warnings" line needs "general" to be the only category. With a second one, even at
// zero, it is left out, and no count lines take its place.
TEST_F(KrstopTest, TwoCategoriesAtZeroPrintOnlyTheLogHint) {
  termination::krwrn("st", 0, "general");
  termination::krwrn("st", 0, "accuracy");
  const auto r = run_captured([] { termination::krstop(""); });
  // The cut-off text matches both "There was" and "There were", so one search rules out singular
  // and plural count lines.
  EXPECT_EQ(r.out.find("There w"), std::string::npos);
  EXPECT_EQ(r.out.find("without warnings"), std::string::npos);
  EXPECT_NE(r.out.find("  (If you have a LOG file, search for '%%W' to see them.)"), std::string::npos);
}

TEST_F(KrstopTest, CountsPerCategoryAndTheLastWarning) {
  termination::krwrn("st", 0, "general");
  termination::krwrn("in", 1, "accuracy");
  for (int i = 0; i < 3; ++i) termination::krwrn("in", 1, "Convergence");
  // The W- prefix and the trailing blanks must be gone from the text quoted as the last warning.
  const auto r = run_captured([] { termination::krstop("W-Accuracy is low   "); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0);
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  (There was 1 accuracy warning.)"), 0) << r.out;
  EXPECT_GE(find_line(lines, "  (There were 3 Convergence warnings.)"), 0) << r.out;
  // "general" was set up but stayed at 0, and a category at 0 gets no line among the counts.
  EXPECT_EQ(r.out.find("general warning"), std::string::npos);
  const int last = find_line(lines, "  (The last was:");
  ASSERT_GE(last, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(last + 1)], "   'Accuracy is low')");
}

// Arithmetic problems that are not fatal turn a blank status into a warning when the run ends.
// That warning is itself counted: "general" starts at 0 and the summary reports 1, while the exit
// status stays 0.
TEST_F(KrstopTest, ManyArithmeticProblemsAsWarnings) {
  termination::krwrn("st", 0, "general");
  krbas1::vars().arithmeticproblemfatal = false;
  krbas1::vars().numberarithmeticproblemsfound = 25;
  const auto r = run_captured([] { termination::krstop(""); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0);
  const auto lines = lines_of(r.out);
  const int head = find_line(lines, "  %%WARNING. There have been 25 arithmetic problems.");
  ASSERT_GE(head, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 1)],
            "  Search for \"arithmetic problem\" in your LOG file");
  // With 25 problems found the hint speaks of the first 20; the next test has 3 problems and gets
  // the wording "to see them" instead.
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 2)], "   to see the first 20 of these.");
  EXPECT_GE(find_line(lines, "  (There was 1 general warning.)"), 0) << r.out;
  const int last = find_line(lines, "  (The last was:");
  ASSERT_GE(last, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(last + 1)], "   'Have been arithmetic problems')");
}

// The arithmetic hint is still printed, but the E- status is kept and decides the exit status of
// 1.
TEST_F(KrstopTest, ErrorStatusIsNotReplacedByArithmeticWarnings) {
  krbas1::vars().arithmeticproblemfatal = false;
  krbas1::vars().numberarithmeticproblemsfound = 3;
  const auto r = run_captured([] { termination::krstop("E-Real trouble"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" Search for \"arithmetic problem\" in your LOG file to see them."),
            std::string::npos);
  EXPECT_EQ(termination::warning_categories(), -1);  // nothing was counted
}

TEST_F(KrstopTest, LogOnlyModeShowsTheEndOnTheTerminalUnlessSilent) {
  std::int32_t unit = open_file("run.log");
  // Mode "l" sends output to the LOG file only, whereas "b" in the report test below writes to
  // both the terminal and the LOG file.
  krslog(true, unit, "l", st_);
  const auto r = run_captured([] { termination::krstop(""); });
  EXPECT_NE(r.out.find(" (The program has completed without error.)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Output has also been written to log file " + path("run.log")), std::string::npos);
  // krstop closes the LOG file itself, so the file can be read back straight away.
  EXPECT_FALSE(fio::is_open(unit));
  EXPECT_NE(read_file(path("run.log")).find(" (The program has completed without error.)"),
            std::string::npos);

  // The second half is a separate run: the first has ended, so state and pool begin again before
  // the new LOG file is opened.
  reset_run_state();
  krunit("begin", unit, st_);
  unit = open_file("quiet.log");
  krslog(true, unit, "l", st_);
  // Silent mode removes the closing line from the terminal, but the LOG file must still receive
  // it.
  krssil(true, st_);
  const auto quiet = run_captured([] { termination::krstop(""); });
  EXPECT_EQ(quiet.out.find("completed without error"), std::string::npos) << quiet.out;
  EXPECT_NE(read_file(path("quiet.log")).find(" (The program has completed without error.)"),
            std::string::npos);
}

// "so" marks a file to be deleted when the run ends well and "se" one to be deleted when it ends
// in error. After a good run dro.txt is gone and dre.txt stays; after "E-Failed" it is the other
// way round, so each pass also shows that the unmatched mark does nothing.
TEST_F(KrstopTest, DeleteAtEndFilesFollowTheOutcome) {
  for (const bool failed : {false, true}) {
    // The previous pass ended its run, and its marks and units must not carry over into this one.
    reset_run_state();
    std::int32_t unit = 0;
    krunit("begin", unit, st_);
    const std::int32_t dro_unit = open_file("dro.txt");
    const std::int32_t dre_unit = open_file("dre.txt");
    bool on = true;
    std::string dro = path("dro.txt");
    std::string dre = path("dre.txt");
    unit = dro_unit;
    krdfro("so", on, unit, dro, st_);
    unit = dre_unit;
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
  const std::int32_t unit = open_file("results.txt");
  ASSERT_EQ(fio::write_line(unit, "kept line"), 0);
  // Registered with "delete", yet the file must survive with its line: that entry alone does not
  // make the end of run remove a file.
  termination_types::add_file_handle(unit, "created", "delete", path("results.txt"));
  termination_types::add_file_handle(unit + 1, "created", "keep", path("never-opened.txt"));
  const auto r = run_captured([] { termination::krstop(""); });
  ASSERT_TRUE(r.stopped);
  EXPECT_FALSE(fio::is_open(unit));
  EXPECT_EQ(read_file(path("results.txt")), "kept line\n");
  // The unit that was never open stays registered; the closed one is gone.
  EXPECT_EQ(termination_types::find_file_handle(unit), nullptr);
  EXPECT_NE(termination_types::find_file_handle(unit + 1), nullptr);
}

// The opposite of the test above: the file is registered with "keep", but the "tempcopy" mark on
// its unit wins and the file is removed.
TEST_F(KrstopTest, TemporaryCopiesAreDeleted) {
  std::int32_t unit = open_file("copy.har");
  kruni2("tempcopy", unit, st_, st_);
  termination_types::add_file_handle(unit, "", "keep", path("copy.har"));
  run_captured([] { termination::krstop(""); });
  EXPECT_FALSE(fs::exists(path("copy.har")));
}

// A servant run leaves a file holding the single line "Finished", here after a run that ended
// well.
TEST_F(KrstopTest, ServantWritesItsFinishedFile) {
  mslave::vars().isslave = true;
  mslave::vars().thisslavefinishedfile = path("servant.fin");
  const auto r = run_captured([] { termination::krstop(""); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(path("servant.fin")), "Finished\n");
}

// Failing to write the finished file turns a good run into an error with exit status 1. If the run
// already has an error, that failure goes unreported, so the first trouble remains the one shown.
TEST_F(KrstopTest, ServantThatCannotWriteItsFinishedFileStops) {
  mslave::vars().isslave = true;
  // The parent directory does not exist, so the open fails.
  mslave::vars().thisslavefinishedfile = path("no-such-dir/servant.fin");
  const auto ok = run_captured([] { termination::krstop(""); });
  ASSERT_TRUE(ok.stopped);
  EXPECT_EQ(ok.status, 1);
  EXPECT_NE(ok.out.find(" (ERROR RETURN FROM ROUTINE:WriteSlaveFinishFile)"), std::string::npos);
  EXPECT_NE(ok.out.find(" (E-Could not open Servant Finished file)"), std::string::npos);

  reset_run_state();
  // Zeroed again because the reset began the state anew and this half also goes through a failing
  // open.
  file_open::vars().retry_wait_ms = 0;
  mslave::vars().isslave = true;
  mslave::vars().thisslavefinishedfile = path("no-such-dir/servant.fin");
  const auto failed = run_captured([] { termination::krstop("E-Earlier"); });
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out.find("WriteSlaveFinishFile"), std::string::npos);
}

// A report file on a unit that the pool did not hand out cannot be closed
// (the pool's question about the unit is an internal error), so every end of
// run that the fatal stop starts fails again: the third ends the process.
TEST_F(KrstopTest, EndOfRunThatKeepsFailingEndsAtOnce) {
  // Chosen by hand and opened directly, so krunit has no record of handing it out.
  const std::int32_t unit = 900;
  fio::open_spec spec;
  spec.name = path("run.rpt");
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(unit, spec), 0);
  krsrpt(true, unit, st_);
  const auto r = run_captured([] { termination::krstop(""); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  std::size_t endings = 0;
  for (const auto& line : lines_of(r.out)) {
    // Accepts both closing lines, "completed without error.)" and "terminated with an error.)",
    // and passes over "completed without warnings.)".
    if (line.find("(The program ") != std::string::npos && line.find(" error.)") != std::string::npos) ++endings;
  }
  // Two ends of run get as far as their closing line; the third stops before printing one.
  EXPECT_EQ(endings, 2u) << r.out;
}

// A status for krstop with the exit status and the closing report lines it must produce.
struct report_case {
  const char* status;
  std::vector<std::string> last_lines;  // the report file's lines after TotalElapsedSeconds
  int exit_status;
};

class KrstopReportTest : public KrstopTest, public ::testing::WithParamInterface<report_case> {};

// The elapsed time, the end of the LOG file and the report file's lines.
TEST_P(KrstopReportTest, ElapsedTimeLogFileAndReportFile) {
  const report_case c = GetParam();
  auto& v = krbas1::vars();
  // Puts the start of the run at this moment, which is why the report may show only 0 or 1 elapsed
  // seconds.
  krielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, st_);
  // The path and directory fields are fixed by hand so that the expected report lines do not
  // depend on where the test runs.
  v.programfullpathnameknown = true;
  v.programfullpathname = std::string_view("/opt/trov/bin/trov");
  v.currentdirectoryknown = false;

  const std::int32_t logunit = open_file("run.log");
  krslog(true, logunit, "b", st_);
  const std::int32_t rptunit = open_file("run.rpt");
  krsrpt(true, rptunit, st_);
  // Written by the run itself: the end of run must add its lines after this one and not overwrite
  // it.
  ASSERT_EQ(fio::write_line(rptunit, "[Result]"), 0);

  const auto r = run_captured([&] { termination::krstop(c.status); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, c.exit_status);
  EXPECT_FALSE(fio::is_open(logunit));
  EXPECT_FALSE(fio::is_open(rptunit));

  // The elapsed time after the summaries, on the terminal and in the LOG file.
  const auto out = lines_of(r.out);
  // Keeps the index of the last match, or -1 when the line is missing.
  int elapsed = -1;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    if (out[static_cast<std::size_t>(i)].rfind("  Total elapsed time is: ", 0) == 0) elapsed = i;
  }
  ASSERT_GE(elapsed, 0) << r.out;
  EXPECT_GT(elapsed, find_line(out, "  (The program has completed without warnings.)"));
  EXPECT_EQ(out.back(), " Output has also been written to log file " + path("run.log")) << r.out;

  const auto log = lines_of(read_file(path("run.log")));
  // Guards the unsigned subtraction below: with fewer than three lines, size() - 3 would wrap
  // round to a huge index.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3].rfind("  Total elapsed time is: ", 0), 0u);
  EXPECT_EQ(log[log.size() - 2], "");
  EXPECT_TRUE(std::regex_match(log.back(), std::regex(" This run ended at \\d\\d:\\d\\d:\\d\\d on "
                                                       "\\d\\d-[A-Z]{3}-\\d{4}")))
      << log.back();
  // The pointer to the LOG file belongs on the terminal only.
  EXPECT_EQ(read_file(path("run.log")).find("Output has also been written"), std::string::npos);

  const auto report = lines_of(read_file(path("run.rpt")));
  // The 2 covers the "[Result]" line and the elapsed seconds: a good run gives 2 + 5 = 7 lines, an
  // error 2 + 6 = 8.
  ASSERT_EQ(report.size(), 2 + c.last_lines.size()) << read_file(path("run.rpt"));
  EXPECT_EQ(report[0], "[Result]");
  EXPECT_TRUE(std::regex_match(report[1], std::regex("TotalElapsedSeconds = [01]"))) << report[1];
  for (std::size_t i = 0; i < c.last_lines.size(); ++i) EXPECT_EQ(report[2 + i], c.last_lines[i]);
}

// A warning status is reported as "Status = ok" and its text is not repeated; an error adds a line
// with the full status text.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, KrstopReportTest,
    ::testing::Values(
        report_case{"",
                    {"Full path name of EXE known = yes", "Full path name of EXE = /opt/trov/bin/trov",
                     "Current directory known = no", "Internal error = no", "Status = ok"},
                    0},
        report_case{"W-Have been duplicate headers",
                    {"Full path name of EXE known = yes", "Full path name of EXE = /opt/trov/bin/trov",
                     "Current directory known = no", "Internal error = no", "Status = ok"},
                    0},
        report_case{"E-Unexpected input in non-recovery mode",
                    {"Full path name of EXE known = yes", "Full path name of EXE = /opt/trov/bin/trov",
                     "Current directory known = no", "Internal error = no", "Status = error",
                     "Error = E-Unexpected input in non-recovery mode"},
                    1}));

// The Stored-input and store-inputs files are closed and kept, and the
// store-inputs file is named.
TEST_F(KrstopTest, InputFilesAreClosedAndKept) {
  const std::int32_t sti = open_file("run.sti");
  ASSERT_EQ(fio::write_line(sti, "bat"), 0);
  krssti("u", sti, st_);
  const std::int32_t sif = open_file("new.sti");
  ASSERT_EQ(fio::write_line(sif, "bat  !"), 0);
  krssif(true, sif, st_);
  const auto r = run_captured([] { termination::krstop(""); });
  EXPECT_EQ(r.status, 0);
  const auto named = r.out.find(" (Inputs are stored on file");
  ASSERT_NE(named, std::string::npos) << r.out;
  // The search starts at the message, so an earlier mention of the path cannot satisfy it.
  EXPECT_NE(r.out.find(path("new.sti") + "'.)", named), std::string::npos) << r.out;
  EXPECT_FALSE(fio::is_open(sti));
  EXPECT_FALSE(fio::is_open(sif));
  EXPECT_EQ(read_file(path("run.sti")), "bat\n");
  EXPECT_EQ(read_file(path("new.sti")), "bat  !\n");
}

}  // namespace

namespace {

// An immediate stop ("STOP" and a message) ends the run as every other stop
// does: the file the run replaced is back as it was and listed, the status
// line says the run failed, the lock file is gone, and the exit status is the
// stop's own. An immediate stop inside the end of run (here: while the end
// of run closes a file) releases the locks and undoes the files all the same.
TEST_F(KrstopTest, ImmediateStopUndoesTheFilesAndReleasesTheLocks) {
  // The earlier file is written before fio::begin_run, so it counts as something the run found and
  // must give back. open_file then replaces it, and the stop has to bring the old content back.
  const std::string results = path("r.sl4");
  {
    std::ofstream(results) << "earlier results\n";
  }
  ASSERT_EQ(run_lock::take(results), run_lock::outcome::taken);
  ASSERT_TRUE(fs::exists(results + ".lock"));
  fio::begin_run();
  const std::int32_t unit = open_file("r.sl4");
  ASSERT_EQ(fio::write_line(unit, "results of a run that failed"), 0);

  const auto r = run_captured([] { termination::immediate_stop("Something broke", 2); });
  ASSERT_TRUE(r.stopped);
  // The second argument of immediate_stop is the exit status, and the steps of the end of run must
  // not change it.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("STOP Something broke\n"), std::string::npos) << r.err;
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  (The run did not complete, so its files were not written. Files it would"), 0) << r.out;
  EXPECT_GE(find_line(lines, "    " + results + "  (left as it was)"), 0) << r.out;
  EXPECT_GE(find_line(lines, "  (The program terminated with an error.)"), 0) << r.out;
  EXPECT_EQ(read_file(results), "earlier results\n");
  EXPECT_FALSE(fs::exists(results + ".lock"));
  // Both sides of the lock are checked: the file on disk is gone and the process no longer counts
  // itself as a holder.
  EXPECT_EQ(run_lock::held(), "");
}

TEST_F(KrstopTest, ImmediateStopWithinTheEndOfRunStillReleasesTheLocks) {
  // There is no earlier file this time, so undoing the run means that r.sl4 must not exist
  // afterwards.
  const std::string results = path("r.sl4");
  ASSERT_EQ(run_lock::take(results), run_lock::outcome::taken);
  fio::begin_run();
  const std::int32_t unit = open_file("r.sl4");
  ASSERT_EQ(fio::write_line(unit, "results of a run that failed"), 0);
  // The end of run meets an immediate stop in one of its steps.
  const test_support::keep_table kept(base_hooks::hooks());
  // The hook table is shared by the process; kept is made before this assignment so that the
  // replaced hook does not outlast the test.
  base_hooks::hooks().end_of_run = [](std::string&) { termination::immediate_stop("Broken while ending"); };

  const auto r = run_captured([] { termination::krstop("E-First trouble"); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("STOP Broken while ending\n"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(results)) << "the run's new file stayed";
  EXPECT_FALSE(fs::exists(results + ".lock"));
}

}  // namespace
