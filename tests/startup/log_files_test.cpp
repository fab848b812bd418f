#include "startup/log_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "textnum/program_identity.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_lines;
using test_support::lines_of;
using test_support::put_file;
using test_support::run_captured;

constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";

clocks::clock_reading fixed_clock() { return clocks::clock_reading{true, 2021, 3, 5, 14, 3, 59, 0}; }

class LogFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    clocks::vars().source = fixed_clock;
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    std::string st(70, ' ');
    krunit("begin", unit_, st);
  }
  void TearDown() override {
    fio::close_all();
    reset_run_state();
  }

  // The temporary LOG file as start-up opens it; returns its unit.
  std::int32_t start_temporary_log() {
    const auto r = run_captured([&] { krtlog(banner, st_); });
    EXPECT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(r.out, "") << "the opening is not announced";
    char mode = ' ';
    std::int32_t unit = 0;
    krlog(mode, unit, st_);
    EXPECT_EQ(mode, 'b');
    return unit;
  }

  // A file of our own, opened new on a unit of the pool.
  std::int32_t open_new(const std::string& name) {
    std::int32_t unit = 0;
    krunit("new", unit, st_);
    fio::open_spec spec;
    spec.name = name;
    spec.status = fio::file_status::replace;
    EXPECT_EQ(fio::open(unit, spec), 0);
    return unit;
  }


  // The header of the temporary LOG file, as its lines read.
  static std::vector<std::string> header_lines() {
    std::string release(80, ' ');
    std::string st(70, ' ');
    relinf(release, st);
    return {"",
            " This KORAMEL log file was created at 14:03:59 on 05-MAR-2021 by the program",
            "  " + std::string(banner),
            " which accesses some of the routines in the KORAMEL software release",
            "  " + std::string(fixed_text::trim_right(release)),
            " "};
  }

  // A fresh temporary directory, the current directory during the test.
  test_support::temp_work_dir work_;
  fs::path dir_ = work_.path();
  std::int32_t unit_ = 0;
  std::string st_ = std::string(70, ' ');
};

TEST_F(LogFilesTest, TemporaryLogFileGetsHeaderAndTerminalMessages) {
  const std::int32_t unit = start_temporary_log();
  EXPECT_EQ(fio::name_of(unit).value_or(""), "krxx1.log");
  // Echo of file opens is on again afterwards.
  EXPECT_TRUE(krefo(st_));
  const auto r = run_captured([] { kr_output::kr_to_out_1("t", 0, "Hello from start-up"); });
  EXPECT_EQ(r.out, " Hello from start-up\n");
  fio::flush(unit);
  auto expected = header_lines();
  expected.push_back(" Hello from start-up");
  EXPECT_EQ(file_lines(dir_ / "krxx1.log"), expected);
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(LogFilesTest, TemporaryNameAlreadyTakenIsPassedOver) {
  put_file(dir_ / "krxx1.log", "someone else's\n");
  const std::int32_t unit = start_temporary_log();
  EXPECT_EQ(fio::name_of(unit).value_or(""), "krxx2.log");
  EXPECT_EQ(file_lines(dir_ / "krxx1.log"), std::vector<std::string>{"someone else's"});
}

TEST_F(LogFilesTest, NoTemporaryNameOpensInTwoHundredTries) {
  // Every temporary name is taken, so the name offered is "krxxx.log"; a
  // directory of that name (not empty, so nothing can replace it) cannot be
  // opened as a file.
  const auto block = [&](const std::string& name) {
    fs::create_directories(dir_ / name);
    put_file(dir_ / name / "keep", "x");
  };
  for (int i = 1; i <= 9; ++i) block("krxx" + std::to_string(i) + ".log");
  for (int i = 10; i <= 99; ++i) block("krx" + std::to_string(i) + ".log");
  block("krxxx.log");
  const auto r = run_captured([&] { krtlog(banner, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:KRTLOG)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Unable to open temporary log file)"), std::string::npos) << r.out;
}

TEST_F(LogFilesTest, TemporaryLogCopiedIntoUsersLogFile) {
  const std::int32_t temp = start_temporary_log();
  run_captured([] { kr_output::kr_to_out_1("t", 0, "Before the LOG file was named"); });
  ASSERT_EQ(fio::write_line(temp, "trailing blanks   "), 0);
  ASSERT_EQ(fio::write_line(temp, ""), 0);
  ASSERT_EQ(fio::write_line(temp, "   "), 0);
  ASSERT_EQ(fio::write_line(temp, "  indented"), 0);
  ASSERT_EQ(fio::write_line(temp, std::string(1100, 'z')), 0);

  const std::int32_t user = open_new("user.log");
  const auto r = run_captured([&] { krplog(user, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(dir_ / "krxx1.log"));
  EXPECT_FALSE(fio::is_open(temp));
  krslog(true, user, "b", st_);
  run_captured([] { kr_output::kr_to_out_1("t", 0, "After the switch"); });
  fio::flush(user);

  auto expected = header_lines();
  expected.front() = " ";  // an empty line becomes a line of one blank
  // Records are read 1024 characters wide.
  expected.insert(expected.end(), {" Before the LOG file was named", "trailing blanks", " ", " ", "  indented",
                                   std::string(1024, 'z'), " After the switch"});
  EXPECT_EQ(file_lines(dir_ / "user.log"), expected);
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(LogFilesTest, SilentRunNeedsLogOnlyMode) {
  // "-los": the LOG mode is "l"; the copy goes through without complaint.
  std::int32_t temp = start_temporary_log();
  krssil(true, st_);
  krslog(true, temp, "l", st_);
  std::int32_t user = open_new("user.log");
  auto r = run_captured([&] { krplog(user, st_); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(fs::exists(dir_ / "krxx1.log"));
  fio::flush(user);
  EXPECT_EQ(file_lines(dir_ / "user.log").size(), header_lines().size());

  // The same silent run with LOG mode "b" is an internal error.
  fio::close_all();
  reset_run_state();
  clocks::vars().source = fixed_clock;
  krunit("begin", unit_, st_);
  temp = start_temporary_log();
  krssil(true, st_);
  user = open_new("user2.log");
  r = run_captured([&] { krplog(user, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:KRPLOG)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Unexpected TLOGCH)"), std::string::npos) << r.out;
}

TEST_F(LogFilesTest, CopyEndsAtTheMarker) {
  // A marker line already in the file (a message that happened to be the
  // marker) ends the copy there; the file's end before a marker would be an
  // end-of-file error.
  const std::int32_t temp = start_temporary_log();
  ASSERT_EQ(fio::write_line(temp, "first"), 0);
  ASSERT_EQ(fio::write_line(temp, std::string(log_files::marker_line) + "   "), 0);
  ASSERT_EQ(fio::write_line(temp, "after"), 0);
  const std::int32_t user = open_new("user.log");
  krplog(user, st_);
  fio::flush(user);
  const auto lines = file_lines(dir_ / "user.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "first");
}

TEST_F(LogFilesTest, EndOfTemporaryLogAfterInputPhase) {
  // Not kept: deleted and the LOG switched off.
  std::int32_t temp = start_temporary_log();
  bool inuse = true;
  krtlg(inuse, false, st_);
  EXPECT_FALSE(inuse);
  EXPECT_FALSE(fs::exists(dir_ / "krxx1.log"));
  EXPECT_FALSE(fio::is_open(temp));
  char mode = ' ';
  std::int32_t unit = 0;
  krlog(mode, unit, st_);
  EXPECT_EQ(mode, 'n');

  // Kept: stays the LOG.
  temp = start_temporary_log();
  inuse = true;
  krtlg(inuse, true, st_);
  EXPECT_FALSE(inuse);
  EXPECT_TRUE(fio::is_open(temp));
  krlog(mode, unit, st_);
  EXPECT_EQ(mode, 'b');
  EXPECT_EQ(unit, temp);
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(LogFilesTest, EndOfTemporaryLogNamesTheLogInTheReportFile) {
  const std::int32_t temp = start_temporary_log();
  const std::int32_t report = open_new("run.rpt");
  krsrpt(true, report, st_);
  bool inuse = false;
  const auto r = run_captured([&] { krtlg(inuse, false, st_); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(fio::is_open(temp)) << "nothing deleted";
  EXPECT_TRUE(fs::exists(dir_ / "krxx1.log"));
  fio::flush(report);
  const auto lines = file_lines(dir_ / "run.rpt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("Log file = ")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("krxx1.log")) << lines[0];

  // With the LOG off there is no LOG file to name.
  krslog(false, 0, " ", st_);
  krlfrp(st_);
  fio::flush(report);
  EXPECT_EQ(file_lines(dir_ / "run.rpt").size(), 1u);
}

TEST_F(LogFilesTest, TemporaryLogInUseMustBeInBothMode) {
  const std::int32_t temp = start_temporary_log();
  krslog(true, temp, "l", st_);
  bool inuse = true;
  const auto r = run_captured([&] { krtlg(inuse, false, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  // In LOG-only mode the error lines are in the LOG file.
  std::string log;
  for (const auto& line : file_lines(dir_ / "krxx1.log")) log += line + "\n";
  EXPECT_NE(log.find("(E-Unexpected TLOGCH)"), std::string::npos) << log;
}

TEST_F(LogFilesTest, AppendTextFile) {
  put_file(dir_ / "in.txt", std::string(300, 'a') + "\nabc   \n\n  two blanks first\nlast");
  const std::int32_t out = open_new("out.txt");
  ASSERT_EQ(fio::write_line(out, "already there"), 0);
  std::int32_t free_before = 0;
  krunit("new", free_before, st_);
  krunit("end", free_before, st_);

  const auto r = run_captured([&] { kraptf(out, "in.txt", st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  fio::flush(out);
  EXPECT_EQ(file_lines(dir_ / "out.txt"), (std::vector<std::string>{"already there", std::string(256, 'a'), "abc",
                                                                    " ", "  two blanks first", "last"}));
  // The text file is closed and kept, its unit back in the pool.
  EXPECT_TRUE(fs::exists(dir_ / "in.txt"));
  std::int32_t free_after = 0;
  krunit("new", free_after, st_);
  EXPECT_EQ(free_after, free_before);
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(LogFilesTest, AppendMissingTextFileStops) {
  const std::int32_t out = open_new("out.txt");
  const auto r = run_captured([&] { kraptf(out, "nothere.txt", st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:KRAPTF)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Unable to open old text file)"), std::string::npos) << r.out;
}

// ---- End of run ----------------------------------------------------------------------

TEST_F(LogFilesTest, FinishingTheLogFile) {
  // The user's LOG (the temporary one copied into it), and the temporary LOG
  // of a run that stopped before it opened one: that goes, unless what the
  // run said went to it alone (a silent run, or the LOG-only mode).
  struct row {
    bool temporary;
    bool silent;
    char mode;
    std::string terminal;  // what the end says on the terminal
    std::string kept;      // the file that stays (empty: none)
  };
  const std::string named = "  (The messages of this run are in the temporary LOG file 'krxx1.log'.)\n";
  for (const row& c : {row{false, false, 'b', " Output has also been written to log file run.log\n", "run.log"},
                       row{false, true, 'l', "", "run.log"}, row{true, false, 'b', "", ""},
                       row{true, true, 'b', named, "krxx1.log"}, row{true, false, 'l', named, "krxx1.log"}}) {
    const std::int32_t temp = start_temporary_log();
    std::int32_t unit = temp;
    if (!c.temporary) {
      unit = open_new("run.log");
      krplog(unit, st_);
    }
    krslog(true, unit, std::string(1, c.mode), st_);
    char mode = ' ';
    krlog(mode, unit, st_);
    const auto r = run_captured([&] { log_files::finish_log_file(mode, unit, c.silent, st_); });
    EXPECT_EQ(r.out, c.terminal) << c.temporary << c.silent << c.mode;
    EXPECT_FALSE(fio::is_open(unit));
    krlog(mode, unit, st_);
    EXPECT_EQ(mode, 'n');
    EXPECT_FALSE(fs::exists(dir_ / "krxx1.log") && c.kept != "krxx1.log") << c.temporary << c.silent << c.mode;
    if (!c.kept.empty()) {
      const auto lines = file_lines(dir_ / c.kept);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[lines.size() - 2], "");  // a blank message, trailing blanks removed
      EXPECT_EQ(lines.back(), " This run ended at 14:03:59 on 05-MAR-2021");
    }
    fs::remove(dir_ / "krxx1.log");
    fs::remove(dir_ / "run.log");
  }
  // Without a LOG file nothing happens.
  const auto none = run_captured([&] { log_files::finish_log_file('n', 0, false, st_); });
  EXPECT_EQ(none.out, "");
}

TEST_F(LogFilesTest, ReportFileLinesOfTheEndOfRun) {
  struct row {
    bool known;
    bool internal;
    std::string status;
    std::vector<std::string> lines;
  };
  const std::string path = "/opt/trov/bin/trov";
  const std::string cwd = "/home/user/run";
  const std::vector<row> rows = {
      {false, false, std::string(70, ' '),
       {"Full path name of EXE known = no", "Current directory known = no", "Internal error = no",
        "Status = ok"}},
      {true, false, "W-Have been arithmetic problems",
       {"Full path name of EXE known = yes", "Full path name of EXE = " + path, "Current directory known = yes",
        "CurrentDirectory = " + cwd, "Internal error = no", "Status = ok"}},
      {true, true, "E-Something went wrong",
       {"Full path name of EXE known = yes", "Full path name of EXE = " + path, "Current directory known = yes",
        "CurrentDirectory = " + cwd, "Internal error = yes", "Status = error", "Error = E-Something went wrong"}},
  };
  for (const auto& c : rows) {
    const std::int32_t report = open_new("run.rpt");
    krsrpt(true, report, st_);
    auto& v = krbas1::vars();
    v.programfullpathnameknown = c.known;
    v.programfullpathname = path;
    v.currentdirectoryknown = c.known;
    v.currentdirectory = cwd;
    v.krinternalerroroccurred = c.internal;
    log_files::write_report_file_lines(c.status, st_);
    EXPECT_FALSE(fio::is_open(report));
    EXPECT_EQ(file_lines(dir_ / "run.rpt"), c.lines) << c.status;
    std::int32_t done = report;
    krunit("end", done, st_);
  }
  // No report file in use: nothing is written.
  krsrpt(false, 0, st_);
  log_files::write_report_file_lines("E-x", st_);
  EXPECT_EQ(st_, std::string(70, ' '));
}

// The LOG's earlier name holds a LOG of the program only when its head is
// one: the LOG that start-up writes is, from its first bytes on (a file
// written on Windows too); a file of the user's is not, whatever follows.
TEST_F(LogFilesTest, OnlyALogOfTheProgramIsTakenForOne) {
  const std::int32_t unit = start_temporary_log();
  fio::flush(unit);
  const std::string written = test_support::file_bytes(dir_ / "krxx1.log");
  EXPECT_TRUE(log_files::is_log_head(written));
  EXPECT_TRUE(log_files::is_log_head(written.substr(0, 40))) << "the head cut after the first words";
  std::string crlf;
  for (char c : written) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(log_files::is_log_head(crlf));
  struct not_a_log {
    const char* what;
    std::string head;
  };
  const not_a_log others[] = {
      {"empty", ""},
      {"blank lines only", " \n\n   \n"},
      {"a user's notes", "my notes\n This KORAMEL log file was created at 14:03:59\n"},
      {"the words cut short", "\n This KORAMEL log file was"},
      {"the words not at the line's start", "\n (This KORAMEL log file was created at 14:03:59)\n"},
      {"another case", "\n this koramel log file was created at 14:03:59\n"},
  };
  for (const not_a_log& o : others) EXPECT_FALSE(log_files::is_log_head(o.head)) << o.what;
}

}  // namespace
