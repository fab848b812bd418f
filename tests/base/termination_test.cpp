/*
 * Drives the stop entries of the run and checks what the user sees, which exit status follows,
 * what happens to registered files, and when control comes back to the caller instead. Each stop
 * runs inside run_captured, which hands back the output, the status and whether the run stopped,
 * so the test can go on and look. What decides a stop's fate is state shared by the whole process:
 * open contexts, recovery mode, the file list, the servant settings and the hook table. The tests
 * therefore set that state up first, then stop, and the fixture resets it around each test.
 */
#include "base/termination.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "base/fixed_text.h"
#include "base/base_hooks.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qbunits.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/fatal_stop.h"
#include "support/file_fixtures.h"
#include "support/hook_tables.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// Gives each test a fresh run state and its own temporary directory. The parameterised fixtures
// below derive from it, so each of their cases starts equally fresh.
class ErrorStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    dir_ = tmp_.emplace().path();
  }
  // The units are closed before the directory goes, since the files they hold open lie in it. The
  // reset also drops contexts, registered files and flags that a test left behind, for instance
  // those opened for the rest of the run.
  void TearDown() override {
    fio::close_all();
    reset_run_state();
    tmp_.reset();
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Opens a new file on the unit, writes one line and registers it.
  void open_registered(std::int32_t unit, const std::string& name, std::string_view action) {
    // The fatal assertions below leave only this helper when they fail; the calling test still
    // runs on, with the failure recorded.
    fio::open_spec spec;
    spec.name = path(name);
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(unit, spec), 0);
    ASSERT_EQ(fio::write_line(unit, "data of " + name), 0);
    // The registered name is the full path that was opened, so that an action taken by name
    // reaches the same file as the unit.
    termination_types::add_file_handle(unit, "created", action, spec.name);
  }

  // Asks kristp whether the run is marked as stopping. The mark outlives the captured call, so it
  // can be read after a stop and also after a stop that returned; the blank text serves only the
  // call.
  static bool stopping() {
    std::string st(70, ' ');
    return kristp(st);
  }

  // Optional, so that the directory is made in SetUp and removed at a chosen point in TearDown
  // rather than with the fixture object.
  std::optional<test_support::temp_dir> tmp_;

  fs::path dir_;
};

TEST_F(ErrorStopTest, InternalErrorPrintsBannerThenCommonFormatAndExitsWith4) {
  const auto r = run_captured([] {
    termination::error_stop("QBTMO ", "E-Unexpected value of NVAR", termination::prog_err_id);
  });
  // Fatal on purpose: if the stop had returned, the checks on status and output would say nothing
  // useful.
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_TRUE(krbas1::vars().krinternalerroroccurred);
  const auto lines = lines_of(r.out);
  const int banner = find_line(lines, "   A fatal error has occurred while running this program.");
  // find_line gives a negative index when the line is not there. The index must be checked before
  // it is used as the starting point of the next search.
  ASSERT_GE(banner, 0) << r.out;
  // The common format follows the banner: the tag with its trailing blank, then the status.
  const int ret = find_line(lines, " (ERROR RETURN FROM ROUTINE:QBTMO )", banner);
  // Being greater than the banner's index, which is at least 0, also makes the access at ret - 1
  // below valid.
  ASSERT_GT(ret, banner) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(ret - 1)], " ");
  EXPECT_EQ(lines[static_cast<std::size_t>(ret + 1)], " (E-Unexpected value of NVAR)");
  EXPECT_GT(find_line(lines, "  (The program terminated with an error.)", ret), ret);
  EXPECT_TRUE(stopping());
}

// One stop by status text alone: the text passed in, its class, and the line and exit status
// expected from it.
struct status_case {
  const char* errmes;
  int error_type;
  const char* shown;  // third line of the common format
  // 2 for a text that begins "E2", 1 for the other rows; 4 is kept for internal errors, which this
  // table leaves out.
  int exit_status;
};

class ErrorStopStatusTest : public ErrorStopTest, public ::testing::WithParamInterface<status_case> {};

TEST_P(ErrorStopStatusTest, WorkingStatusAndExitStatus) {
  const status_case c = GetParam();
  const auto r = run_captured([&] { termination::error_stop("KRTEST", c.errmes, c.error_type); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, c.exit_status);
  const auto lines = lines_of(r.out);
  const int ret = find_line(lines, " (ERROR RETURN FROM ROUTINE:KRTEST)");
  ASSERT_GE(ret, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(ret + 1)], std::string(" ") + c.shown);
  // Holds for the class 12345 too: a number that is none of the known classes is treated like a
  // user's error and does not raise the internal error flag.
  EXPECT_FALSE(krbas1::vars().krinternalerroroccurred);
}

// The working status is built in two steps: a text whose first character is not "E" gets "E-" in
// front, then the blanks around the text go. So "   E-Indented" starts with a blank, gains a
// prefix and ends as "E-E-Indented", and an empty text becomes "E-". The exit status is taken from
// the result: "2 things" turns into "E-2 things", whose second character is "-", so it exits with
// 1.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ErrorStopStatusTest,
    ::testing::Values(
        status_case{"E2-Cannot find the Solution file", termination::user_err_id,
                    "(E2-Cannot find the Solution file)", 2},
        status_case{"E-Bad closure", termination::user_err_id, "(E-Bad closure)", 1},
        // A warning stops with "E-" in front of the whole warning text.
        status_case{"W-Only a warning", termination::user_err_id, "(E-W-Only a warning)", 1},
        // The first character is tested before leading blanks are removed.
        status_case{"   E-Indented", termination::user_err_id, "(E-E-Indented)", 1},
        status_case{"", termination::user_err_id, "(E-)", 1},
        status_case{"no prefix at all", 12345, "(E-no prefix at all)", 1},
        // Statuses beginning "E2" after the prefix is added are not "E2".
        status_case{"2 things", termination::user_err_id, "(E-2 things)", 1}));

// One stop by class, where the class and the I/O status choose the text and the caller's own text
// is not shown.
struct class_case {
  int error_type;
  int iostatus;
  const char* report_line;  // a line of the class report
  const char* shown;
};

class ErrorStopClassTest : public ErrorStopTest, public ::testing::WithParamInterface<class_case> {};

TEST_P(ErrorStopClassTest, ClassReportWritesTheWorkingStatus) {
  const class_case c = GetParam();
  // All rows pass the same "E-caller text" and unit 77. The common format must show the class's
  // text instead, and the read and write reports must name 77.
  const auto r = run_captured(
      [&] { termination::error_stop("KRTEST", "E-caller text", c.error_type, c.iostatus, 77); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  const int report = find_line(lines, c.report_line);
  const int ret = find_line(lines, " (ERROR RETURN FROM ROUTINE:KRTEST)");
  ASSERT_GE(report, 0) << r.out;
  // The report comes first and the common format after it, so the last lines the user sees are the
  // routine and the status.
  ASSERT_GT(ret, report) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(ret + 1)], std::string(" ") + c.shown);
}

// The two allocation rows differ only in the I/O status: 5014 selects the "already allocated"
// report and the longer status, while 12 gives the plain "Insufficient memory". The exit status is
// 1 throughout, as none of these texts begins "E2".
INSTANTIATE_TEST_SUITE_P(
    Classes, ErrorStopClassTest,
    ::testing::Values(
        class_case{termination::alloc_err_id, 5014,
                   "  %% Trying to allocate something already allocated.",
                   "(E-Insufficient memory, or, trying to allocate something already allocated)"},
        class_case{termination::alloc_err_id, 12, "  %% Unable to allocate sufficient memory.",
                   "(E-Insufficient memory)"},
        class_case{termination::dealloc_err_id, 2, "  %% Error deallocating memory.",
                   "(E-Deallocation error)"},
        class_case{termination::end_in_read_err_id, 0, "     a read statement from unit number 77.",
                   "(E--END OF FILE DURING READ)"},
        class_case{termination::read_err_id, 5016, "   **STOP since error during read from unit number 77.",
                   "(E-Read error)"},
        class_case{termination::write_err_id, 28, "   ** ERROR during write to unit number 77.",
                   "(E-WRITE ERROR)"},
        class_case{termination::int_write_err_id, 5, "   ** ERROR during internal write.",
                   "(E-Internal write error)"}));

// Recovery mode is what a reset run state starts with, so nothing is set here. The call comes back
// without a word, yet the run is marked as stopping, and that mark is the only trace the caller
// can go by.
TEST_F(ErrorStopTest, UnexpectedInputReturnsSilentlyInRecoveryMode) {
  const auto r = run_captured([] {
    termination::error_stop("KRTEST", "E-Bad answer", termination::inp_non_recov_err_id);
  });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(stopping());
}

TEST_F(ErrorStopTest, UnexpectedInputStopsInNonRecoveryModeWithItsOwnText) {
  std::string st(70, ' ');
  // Turns recovery mode off, the one difference from the test above. The same call now ends the
  // run, and its "E-Bad answer" gives way to the text of the class.
  krsrec(false, st);
  const auto r = run_captured([] {
    termination::error_stop("KRTEST", "E-Bad answer", termination::inp_non_recov_err_id);
  });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  const int ret = find_line(lines, " (ERROR RETURN FROM ROUTINE:KRTEST)");
  ASSERT_GE(ret, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(ret + 1)], " (E-Unexpected input in non-recovery mode)");
}

TEST_F(ErrorStopTest, ClosureOnlyContextReturnsWhateverTheClass) {
  // Lives until the end of the test, so the context is open during the captured call. The class
  // used is the internal error, which would otherwise print the banner, raise the flag and exit
  // with 4.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  const auto r = run_captured([] {
    termination::error_stop("QGEN  ", "E-Closure problem", termination::prog_err_id);
  });
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(r.out.find(" %% Since you have \"simulation = analyse-closure ;\" in your Command file,"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" out SLC and Solution files you can load into Quelvanto.."), std::string::npos);
  // No class report and no common format: the caller carries on.
  EXPECT_EQ(r.out.find("A fatal error"), std::string::npos);
  EXPECT_EQ(r.out.find("ERROR RETURN"), std::string::npos);
  EXPECT_FALSE(krbas1::vars().krinternalerroroccurred);
  EXPECT_TRUE(stopping());
}

TEST_F(ErrorStopTest, ContextNamesAreComparedWithTheirCase) {
  // Enters the name directly, in capitals, which a scope object could not do. The list accepts it,
  // but it matches no context when the stop looks for one, so the stop takes its normal course.
  termination_types::activate_error_handling("QGMVEN1CLOS");
  const auto r = run_captured(
      [] { termination::error_stop("QGEN  ", "E-Closure problem", termination::user_err_id); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.out.find("Since you have"), std::string::npos);
}

TEST_F(ErrorStopTest, SingularContextReturnsOnlyForLHS) {
  // This context looks at the text of the stop, not at its class alone. When it gives a stop back,
  // the common format names QGSIM in place of the routine that was passed, here MA48AD.
  termination_types::error_context singular(termination_types::context::singular_step);
  const auto back = run_captured(
      [] { termination::error_stop("MA48AD", "E-LHS matrix is singular", termination::user_err_id); });
  EXPECT_FALSE(back.stopped);
  const auto lines = lines_of(back.out);
  const int ret = find_line(lines, " (ERROR RETURN FROM ROUTINE:QGSIM)");
  ASSERT_GE(ret, 0) << back.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(ret + 1)], " (E-LHS matrix is singular)");

  // The context is still open, and only the letter case of "lhs" differs. The stop is not taken,
  // so it keeps its own routine name and ends the run.
  const auto stop = run_captured(
      [] { termination::error_stop("MA48AD", "E-lhs matrix is singular", termination::user_err_id); });
  ASSERT_TRUE(stop.stopped);
  EXPECT_EQ(stop.status, 1);
  EXPECT_NE(stop.out.find(" (ERROR RETURN FROM ROUTINE:MA48AD)"), std::string::npos);
  EXPECT_EQ(stop.out.find("QGSIM"), std::string::npos);
}

// A stop given back leaves the caller's status as the common format printed
// it: with "E-" before a text that does not begin "E", so that the callers
// up to the context's opener see an error and return.
TEST_F(ErrorStopTest, AStatusStopGivenBackLeavesTheErrorItPrinted) {
  // An empty printed text means that the output is not checked for that row; status is what the
  // caller's variable must begin with, the rest of it being blank.
  struct given_back {
    termination_types::context context;
    std::string_view text, printed, status;
  };
  const given_back cases[] = {
      {termination_types::context::closure_analysis, "NVAR is less than 1", "", "E-NVAR is less than 1"},
      {termination_types::context::closure_analysis, "E-Closure problem", "", "E-Closure problem"},
      {termination_types::context::singular_step, "LHS rows /= NROW", " (E-LHS rows /= NROW)", "E-LHS rows /= NROW"},
  };
  for (const given_back& c : cases) {
    SCOPED_TRACE(c.text);
    // Must come before the context is opened, because the reset empties the list of contexts. The
    // context itself closes at the end of each round.
    reset_run_state();
    termination_types::error_context opened(c.context);
    std::string status(24, ' ');
    // Starts as true, so the false seen below can only come from status_stop having returned it.
    bool returned = true;
    const auto r = run_captured([&] {
      returned = termination::status_stop("RPTRD", c.text, termination::prog_err_id, status);
    });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(returned);
    // For the first row the 19 characters of "NVAR is less than 1" gain "E-" and fill 21 of the 24
    // places; the line below checks that the last 3 are blank.
    EXPECT_EQ(std::string_view(status).substr(0, c.status.size()), c.status);
    EXPECT_EQ(status.find_first_not_of(' ', c.status.size()), std::string::npos) << status;
    if (!c.printed.empty()) {
      const auto lines = lines_of(r.out);
      EXPECT_GE(find_line(lines, std::string(c.printed)), 0) << r.out;
    }
  }
}

TEST_F(ErrorStopTest, ServantWritesMasterStopFileBeforeStopping) {
  mslave::vars().isslave = true;
  mslave::vars().thisslave_masterstopfile = path("master.stop");
  // Opened without a scope object, as for a whole run, so the reset in TearDown is what removes
  // it. This context gives no stop back: the servant writes the file named above for its master
  // and then still ends.
  termination_types::error_context::open_for_run(termination_types::context::servant);
  const auto r = run_captured(
      [] { termination::error_stop("QGSHK ", "W-Shock file missing", termination::user_err_id); });
  ASSERT_TRUE(r.stopped);
  std::ifstream in(path("master.stop"));
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // The file gets the working status, not the caller's text: "W-Shock file missing" begins with
  // "W", so "E-" is put in front. That makes 22 characters, and what follows them on the line is
  // left unchecked.
  EXPECT_EQ(line.substr(0, 22), "E-W-Shock file missing");
}

// The actions differ in what they need: "delete" removes the file at any stop, "werr" only when
// the stop names that file's unit as the one whose write failed, and "keep" leaves it. Here 28 is
// the I/O status and 61 the unit, so other.har stays although its action is also "werr".
TEST_F(ErrorStopTest, WriteErrorDeletesOnlyTheFailedWerrFile) {
  open_registered(61, "failed.har", "werr");
  open_registered(62, "other.har", "werr");
  open_registered(63, "kept.txt", "keep");
  open_registered(64, "gone.txt", "delete");
  open_registered(65, "odd.txt", "odd");
  const auto r = run_captured(
      [] { termination::error_stop("WRHEAD", "E-caller text", termination::write_err_id, 28, 61); });
  ASSERT_TRUE(r.stopped);
  EXPECT_FALSE(fs::exists(path("failed.har")));
  EXPECT_TRUE(fs::exists(path("other.har")));
  EXPECT_TRUE(fs::exists(path("kept.txt")));
  EXPECT_FALSE(fs::exists(path("gone.txt")));
  // An entry with another action is left to the end of run, which keeps it.
  EXPECT_TRUE(fs::exists(path("odd.txt")));
  EXPECT_NE(r.out.find("  ** There has been a write error. Is the disk full?? **"), std::string::npos);
  for (int unit = 61; unit <= 65; ++unit) EXPECT_FALSE(fio::is_open(unit)) << unit;
  // The list is emptied along with the closing, so no record is left that refers to a closed unit.
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
  std::ifstream kept(path("kept.txt"));
  std::string line;
  ASSERT_TRUE(std::getline(kept, line));
  EXPECT_EQ(line, "data of kept.txt");
}

TEST_F(ErrorStopTest, StatusStopSetsTheStatusAndPassesTheIoStatusAndUnitOn) {
  open_registered(61, "failed.har", "werr");
  open_registered(62, "other.har", "werr");
  // Twelve characters, shorter than the message, to show that the caller's variable keeps its
  // length. Of "E-Header write failed" it holds "E-Header wri".
  std::string status(12, ' ');
  const auto r = run_captured([&] {
    // The last two arguments are what tie the stop to unit 61. Were they not passed on, failed.har
    // would be kept, as in the next test.
    termination::status_stop("WRHEAD", "E-Header write failed", termination::write_err_id, status, 28, 61);
  });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(status, "E-Header wri");  // cut to the status text's length
  EXPECT_FALSE(fs::exists(path("failed.har")));
  EXPECT_TRUE(fs::exists(path("other.har")));
  EXPECT_NE(r.out.find("  ** There has been a write error. Is the disk full?? **"), std::string::npos);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:WRHEAD)"), std::string::npos);
}

TEST_F(ErrorStopTest, WerrFileIsKeptWhenNoUnitIsNamed) {
  open_registered(61, "new.har", "werr");
  // With no unit given, no "werr" record can match, so the file stays and the note about a write
  // error is not printed.
  const auto r = run_captured(
      [] { termination::error_stop("WRHEAD", "E-Something else", termination::user_err_id); });
  ASSERT_TRUE(r.stopped);
  EXPECT_TRUE(fs::exists(path("new.har")));
  EXPECT_EQ(r.out.find("There has been a write error"), std::string::npos);
}

TEST_F(ErrorStopTest, InternalErrorBannerAlsoGoesToTheInformationFile) {
  fio::open_spec spec;
  spec.name = path("info.inf");
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(70, spec), 0);
  // The banner is copied to whatever unit stands in infun, so the unit has to be open and entered
  // there before the stop.
  qbunits::vars().infun = 70;
  const auto r = run_captured(
      [] { termination::error_stop("KRTEST", "E-Internal", termination::prog_err_id); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  // Closed before reading, so that the text read back does not depend on what is still buffered.
  fio::close(70);
  std::ifstream in(path("info.inf"));
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("  A fatal error has occurred while running this program."), std::string::npos)
      << text;
}

TEST_F(ErrorStopTest, CommonFormatKeepsTheTagAndTrimsTheStatus) {
  // Only prints and does not stop. The blank after QBTMO survives because the tag is written as
  // given, while the status loses its blanks at both ends.
  const auto r = run_captured([] { termination::print_original_err_format("QBTMO ", "   E-Text   "); });
  EXPECT_EQ(r.out, " \n (ERROR RETURN FROM ROUTINE:QBTMO )\n (E-Text)\n");
}

TEST_F(ErrorStopTest, KrflsfTakesTheSuffixFromTheFirstDot) {
  // Filled with "?" so that the blanks expected later are known to have been written by krflsf.
  std::string suffix(10, '?');
  std::int32_t len = 0;
  krflsf("model.v2.har", suffix, len);
  EXPECT_EQ(suffix, ".v2.har   ");
  EXPECT_EQ(len, 7);
  // Without a dot the suffix becomes all blank, clearing what the first call left, and the length
  // is 1, not 0. A caller cannot tell "no suffix" from a length of zero.
  krflsf("noext", suffix, len);
  EXPECT_EQ(suffix, std::string(10, ' '));
  EXPECT_EQ(len, 1);
  // Both calls must leave the call stack balanced, on the path with a dot and on the one without.
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

// The one status test: an error begins "E", whatever the text's width or
// type; a warning, a blank and an empty text are no error.
TEST(StatusTest, AnErrorIsATextThatBeginsE) {
  // Only the first character counts, and it must be a capital: "E" alone is an error, while "
  // E-Late" and "e-lower" are not.
  const struct {
    std::string text;
    bool error;
  } cases[] = {{"E-Bad", true}, {"E", true}, {"E2-Stop", true}, {"W-Warning", false},
               {"", false},     {"    ", false}, {" E-Late", false}, {"e-lower", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(termination::is_error(c.text), c.error) << c.text;
    std::string held = c.text;
    EXPECT_EQ(termination::status_ref(held).is_error(), c.error) << c.text;
  }
  // The text is cut to 4 characters, which leaves the leading "E" in place, so the test gives the
  // same answer for a fixed-width status.
  fixed_text::text<4> fixed("E-Long text cut");
  EXPECT_TRUE(termination::status_ref(fixed).is_error());
}

// An inner status passes an error on to its caller's status at the test
// (and at the end of its scope), never a warning; what the caller brought in
// stays when the inner routine reports nothing.
TEST(StatusTest, InnerStatusPassesAnErrorOnAtTheTest) {
  std::string outer = "W-Earlier   ";
  {
    termination::inner_status st(outer);
    st.text = "W-Inner";
    EXPECT_FALSE(st.is_error());
    EXPECT_EQ(outer, "W-Earlier   ");
    st.text = "E-Inner";
    // The test itself has an effect: asking is_error is what copies the error outward, padded to
    // the 12 characters of outer, as the next line shows.
    EXPECT_TRUE(st.is_error());
    EXPECT_EQ(outer, "E-Inner     ");
    // Overwrites the outer status after the error was passed on. The inner status still holds its
    // error, so leaving the block writes it again and the warning is gone.
    outer = "W-Again     ";
  }
  EXPECT_EQ(outer, "E-Inner     ");
}

}  // namespace

namespace {

// Storage that cannot be had: the line saying what for, the allocation
// failure's report, the common format with "E-Insufficient memory" and exit
// status 1, never an internal error; also when a context that gives an
// allocation failure back to its caller is active (the caller could not go
// on), and when one that gives every stop back is.
TEST_F(ErrorStopTest, OutOfMemoryEndsTheRunAsAUsersErrorWhateverTheContext) {
  using termination_types::context;
  // The flag says whether the context is really opened; with servant and false the first round
  // runs with none. The other two contexts would give an allocation failure back, which is what
  // out_of_memory must not allow.
  for (const auto& [which, open] : {std::pair{context::servant, false}, std::pair{context::first_lu_store, true},
                                   std::pair{context::closure_analysis, true}}) {
    reset_run_state();
    termination_types::error_context opened(which, open);
    const std::string_view context = open ? termination_types::name_of(which) : "";
    const auto r = run_captured([] { termination::out_of_memory("LNRSID", "the residual check (8 equations)"); });
    ASSERT_TRUE(r.stopped) << context;
    EXPECT_EQ(r.status, 1) << context;
    const auto lines = lines_of(r.out);
    EXPECT_GE(find_line(lines, "  %% There is not enough memory for the residual check (8 equations)."), 0) << r.out;
    const int from = find_line(lines, " (ERROR RETURN FROM ROUTINE:LNRSID)");
    ASSERT_GE(from, 0) << r.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(from + 1)], " (E-Insufficient memory)") << r.out;
    EXPECT_EQ(r.out.find("A fatal error"), std::string::npos) << r.out;
    // Checked after the reset at the top of the round, so the flag cannot stem from an earlier
    // one.
    EXPECT_FALSE(krbas1::vars().krinternalerroroccurred) << context;
  }
}

// The stop's entries reach the steps that print and report through the base
// hook table: a program that links the entries without those steps cannot
// report its error, and says which entry is missing at once, as an internal
// error (exit status 4), instead of ending silently or as if it had reported.
TEST_F(ErrorStopTest, AMissingStepOfTheStopEndsTheRunAtOnceNamingIt) {
  // The lambdas capture nothing, so they convert to plain function pointers and the table can hold
  // both calls.
  const struct {
    const char* entry;
    void (*stop)();
  } cases[] = {
      {"error_stop", [] { termination::error_stop("QGX", "E-Any error", termination::user_err_id); }},
      {"out_of_memory", [] { termination::out_of_memory("QGX", "the table"); }},
  };
  // This program, as every program, links start-up, which fills both.
  ASSERT_NE(base_hooks::hooks().error_stop, nullptr);
  // Shows that both entries are filled to begin with, so the failure seen below comes from the
  // entry emptied in the loop.
  ASSERT_NE(base_hooks::hooks().out_of_memory, nullptr);
  for (const auto& c : cases) {
    reset_run_state();
    // Keeps the table for the length of one round, because an entry emptied here must not stay
    // empty for the next round or the tests after it.
    test_support::keep_table<base_hooks::table> kept(base_hooks::hooks());
    if (std::string_view(c.entry) == "error_stop") {
      base_hooks::hooks().error_stop = nullptr;
    } else {
      base_hooks::hooks().out_of_memory = nullptr;
    }
    const auto r = run_captured(c.stop);
    ASSERT_TRUE(r.stopped) << c.entry;
    EXPECT_EQ(r.status, 4) << c.entry;
    // The message goes to the error stream and names just the emptied entry. The common format
    // stays away, since the step that would print it is the one that cannot be reached.
    EXPECT_EQ(r.err, "STOP Service not linked: " + std::string(c.entry) + "\n") << c.entry;
    EXPECT_EQ(r.out.find("ERROR RETURN"), std::string::npos) << r.out;
    EXPECT_TRUE(stopping()) << c.entry;
  }
}

}  // namespace
