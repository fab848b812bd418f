/*
 * Checks the file-name routines that touch the system: free temporary names, the TEMP directory,
 * files attached to units, and the name of a unit's file shown on the terminal or written to a
 * text or report file. Each test has a temporary directory as its current one, so plain names such
 * as krxx1.log meet just the files the test itself made. Run state is reset and the random
 * generator seeded before a test, and open units are closed after it. Failures show up in errmes
 * and, for some routines, also as a stop caught by run_captured.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "startup/os_services.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "textnum/fp_random.h"

namespace {

namespace fs = std::filesystem;
using fixed_text::pad;
using test_support::env_guard;
using test_support::file_bytes;
using test_support::put_file;
using test_support::run_captured;

const std::string blank70(70, ' ');

// Each test works in a fresh temporary directory that is also the current directory.
class FileNameUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    nd_random_number::seed_random();
  }
  // TearDown runs before the members are destroyed, so open units are closed while work_ still
  // exists.
  void TearDown() override { fio::close_all(); }
  static void open_named(int unit, const std::string& name, fio::file_status status = fio::file_status::replace) {
    fio::open_spec spec;
    spec.name = name;
    spec.status = status;
    ASSERT_EQ(fio::open(unit, spec), 0) << name;
  }

  test_support::temp_work_dir work_;
  // dir_ is filled from work_, and members are built in order of declaration, so work_ must stay
  // above it.
  fs::path dir_ = work_.path();
  std::string errmes = blank70;
};

// ---- krtmn2 / krtmpn ------------------------------------------------------------

TEST_F(FileNameUnits, TemporaryNamesInTheCurrentDirectory) {
  std::string name(512, '#');
  krtmn2(".log", " ", name, errmes);
  EXPECT_EQ(name, pad("krxx1.log", 512));
  EXPECT_FALSE(fs::exists("krxx1.log"));  // the name only: no file left behind

  put_file("krxx1.log", "x");
  krtmn2(".log", " ", name, errmes);
  EXPECT_EQ(name, pad("krxx2.log", 512));

  // A directory takes the name as well.
  fs::create_directory("krxx2.log");
  krtmpn(".log", name, errmes);
  EXPECT_EQ(name, pad("krxx3.log", 512));

  // Two digits after krxx9.
  for (int k = 3; k <= 9; ++k) put_file("krxx" + std::to_string(k) + ".log", "x");
  // Numbers 1 to 9 are now taken, so two digits replace two of the x letters: krxxx turns into
  // krx10, and the stem stays five characters long.
  krtmpn(".log", name, errmes);
  EXPECT_EQ(name, pad("krx10.log", 512));
  EXPECT_EQ(errmes, blank70);
}

// A caller has to pass nothis padded to the size of name, or the comparison finds no match and the
// unwanted name can come back.
TEST_F(FileNameUnits, TemporaryNamePassesOverTheNameNotWanted) {
  std::string name(512, '#');
  // nothis of the same full length, in another letter case: passed over although free.
  krtmn2(".log", pad("KRXX1.LOG", 512), name, errmes);
  EXPECT_EQ(name, pad("krxx2.log", 512));
  // A different full length never matches.
  krtmn2(".log", "krxx1.log", name, errmes);
  EXPECT_EQ(name, pad("krxx1.log", 512));
}

TEST_F(FileNameUnits, TemporaryNameWhenAllAreTaken) {
  for (int k = 1; k <= 99; ++k) {
    const std::string digits = std::to_string(k);
    // The digits overwrite the end of krxxx: 7 starts at 5 - 1 = 4 and gives krxx7, while 42
    // starts at 3 and gives krx42.
    put_file(std::string("krxxx").replace(5 - digits.size(), digits.size(), digits) + ".log", "x");
  }
  ASSERT_TRUE(fs::exists("krx99.log"));
  std::string name(512, '#');
  krtmpn(".log", name, errmes);
  EXPECT_EQ(name, pad("krxxx.log", 512));
  // Running out of numbers is not treated as an error: krxxx.log comes back with a blank status,
  // so errmes does not tell the caller that it happened.
  EXPECT_EQ(errmes, blank70);
}

// ---- krlahtmn -------------------------------------------------------------------

const std::regex temp_name_pattern(R"(^(.*)/kr([0-9]{19})\.tmg$)");

TEST_F(FileNameUnits, TempDirectoryDefaultsToCurrentAndIsReadOnce) {
  env_guard keep("TEMP");
  ::unsetenv("TEMP");
  std::string name(512, '#');
  krlahtmn(".tmg", name, errmes);
  const std::string trimmed(fixed_text::trim_right(name));
  std::smatch m;
  ASSERT_TRUE(std::regex_match(trimmed, m, temp_name_pattern)) << trimmed;
  EXPECT_EQ(m[1].str(), ".");
  EXPECT_FALSE(fs::exists(trimmed));  // the test file is removed again
  // The blank value counts as known and stands for the current directory. TEMP is looked up at the
  // first call and then kept, so a test has to set it before it first calls krlahtmn.
  EXPECT_TRUE(krbas1::vars().envvaluetempknown);
  EXPECT_TRUE(krbas1::vars().envvaluetempasstring.blank());

  // TEMP is not read again during the run.
  ::setenv("TEMP", dir_.c_str(), 1);
  krlahtmn(".tmg", name, errmes);
  const std::string again(fixed_text::trim_right(name));
  ASSERT_TRUE(std::regex_match(again, m, temp_name_pattern)) << again;
  EXPECT_EQ(m[1].str(), ".");
  EXPECT_EQ(errmes, blank70);
}

TEST_F(FileNameUnits, TempDirectoryFromTheEnvironment) {
  env_guard keep("TEMP");
  // The directory name has a blank inside and TEMP ends in /, so the path must neither be cut at
  // the blank nor get a second slash. The stored value keeps its slash.
  const fs::path sub = dir_ / "tmp dir";
  fs::create_directory(sub);
  ::setenv("TEMP", (sub.string() + "/").c_str(), 1);
  std::string name(512, '#');
  krlahtmn(".tmg", name, errmes);
  std::smatch m;
  const std::string trimmed(fixed_text::trim_right(name));
  ASSERT_TRUE(std::regex_match(trimmed, m, temp_name_pattern)) << trimmed;
  EXPECT_EQ(m[1].str(), sub.string());  // joined with one "/"
  EXPECT_TRUE(fs::is_empty(sub));
  EXPECT_EQ(krbas1::vars().envvaluetempasstring.trimmed(), sub.string() + "/");
}

TEST_F(FileNameUnits, TempNameNeverReusesOrFollowsAnExistingEntry) {
  env_guard keep("TEMP");
  ::setenv("TEMP", dir_.c_str(), 1);
  // The next two names the generator will give.
  const nd_random_number::nd_random_state saved = nd_random_number::vars();
  const std::string first = "kr" + nd_random_number::random_str_ch19() + ".tmg";
  const std::string second = "kr" + nd_random_number::random_str_ch19() + ".tmg";
  nd_random_number::vars() = saved;

  // The first is a file of someone else's; the second a link to a file that
  // does not exist yet (a test by name alone calls it free).
  put_file(dir_ / first, "keep me");
  fs::create_symlink(dir_ / "victim", dir_ / second);

  std::string name(512, '#');
  krlahtmn(".tmg", name, errmes);
  const std::string trimmed(fixed_text::trim_right(name));
  EXPECT_NE(trimmed, (dir_ / first).string());
  EXPECT_NE(trimmed, (dir_ / second).string());
  EXPECT_TRUE(std::regex_match(trimmed, temp_name_pattern)) << trimmed;
  EXPECT_EQ(file_bytes(dir_ / first), "keep me");
  EXPECT_FALSE(fs::exists(dir_ / "victim"));  // the file was created exclusively, not through the link
  EXPECT_FALSE(fs::exists(trimmed));
  EXPECT_EQ(errmes, blank70);
}

// krlahtmn proves a name usable by creating a file, which cannot work where the directory is
// missing. It stops as a user error and prints the value of TEMP, so the user can see what to
// correct.
TEST_F(FileNameUnits, NoTemporaryNameInAMissingDirectory) {
  env_guard keep("TEMP");
  const std::string missing = (dir_ / "no such dir").string();
  ::setenv("TEMP", missing.c_str(), 1);
  std::string name(512, '#');
  const auto r = run_captured([&] { krlahtmn(".tmg", name, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(errmes, pad("E-Cannot find new temporary file name", 70));
  const auto lines = test_support::lines_of(r.out);
  EXPECT_GE(test_support::find_line(lines, "  %% Unable to find a suitable name to use when"), 0) << r.out;
  EXPECT_GE(test_support::find_line(lines, "  Please set Environment variable TEMP to point to a"), 0) << r.out;
  EXPECT_GE(test_support::find_line(lines, "  [At present, it seems that TEMP points to"), 0) << r.out;
  EXPECT_GE(test_support::find_line(lines, "    " + missing + "]"), 0) << r.out;
  EXPECT_NE(r.out.find("KRLAHTMN"), std::string::npos);
}

// ---- Units ------------------------------------------------------------------------

TEST_F(FileNameUnits, FileAttachedToUnit) {
  std::int32_t attached = -1;
  krflatun(60, 0, "fatal", attached, errmes);
  EXPECT_EQ(attached, 0);
  open_named(60, "a.txt");
  krflatun(60, 1, "fatal", attached, errmes);
  EXPECT_EQ(attached, 1);
  EXPECT_EQ(errmes, blank70);
}

TEST_F(FileNameUnits, NoFileAttachedIsReported) {
  const struct {
    const char* type;
    int status;
  } cases[] = {{"fatal", 1}, {"internal", 4}};
  for (const auto& c : cases) {
    reset_run_state();
    std::int32_t attached = -1;
    std::string status = blank70;
    // The type chooses how the run ends: fatal gives status 1 and internal gives 4. attached is
    // set to 0 before the stop, so it can be read in both cases.
    const auto r = run_captured([&] { krflatun(61, 1, c.type, attached, status); });
    EXPECT_TRUE(r.stopped) << c.type;
    EXPECT_EQ(r.status, c.status) << c.type;
    EXPECT_EQ(attached, 0);
    EXPECT_EQ(status, pad("E-No file connected to unit", 70));
    EXPECT_NE(r.out.find("[ %% There is no file connected to unit 61]"), std::string::npos) << r.out;
  }
  // An error already in progress: the quieter line and no second error.
  reset_run_state();
  std::int32_t attached = -1;
  std::string status = pad("E-earlier", 70);
  const auto r = run_captured([&] { krflatun(61, 1, "fatal", attached, status); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(status, pad("E-earlier", 70));
  EXPECT_NE(r.out.find("[KRFLATUN. %% There is no file connected to unit 61]"), std::string::npos) << r.out;
}

// A directory counts as no file here, whereas krtmpn treats it as taking up the name.
TEST_F(FileNameUnits, FileExists) {
  put_file("f.txt", "x");
  fs::create_directory("d");
  const struct {
    std::string name;
    std::int32_t exists;
  } cases[] = {{pad("f.txt", 512), 1}, {(dir_ / "f.txt").string(), 1}, {"d", 0}, {"missing", 0}, {pad("", 512), 0}};
  for (const auto& c : cases) {
    std::int32_t exists = -1;
    krflexst(c.name, exists, errmes);
    EXPECT_EQ(exists, c.exists) << c.name;
  }
}

// At the limit of 71 the line is 78 characters wide with its brackets, quotes, blank and dot: 2 +
// 40 + 2 + 31 + 3.
TEST_F(FileNameUnits, NameOfFileOnTheTerminal) {
  // M + L = 71 fits on one line; 72 takes two.
  const std::string mes(40, 'm');
  const std::string fits(31, 'a');
  const std::string over(32, 'b');
  open_named(62, fits);
  open_named(63, over);
  const auto one = run_captured([&] { kriefn(0, 62, mes, errmes); });
  EXPECT_EQ(one.out, " (" + mes + " '" + fits + "'.)\n");
  const auto two = run_captured([&] { kriefn(0, 63, mes, errmes); });
  EXPECT_EQ(two.out, " (" + mes + "\n" + "   '" + over + "'.)\n");
  EXPECT_EQ(errmes, blank70);
}

// Here the first argument is the unit to write to, and the lines are marked with an exclamation
// mark. The limit is two characters tighter than on the terminal: 40 + 29 fits on one line, 40 +
// 30 is split.
TEST_F(FileNameUnits, NameOfFileInATextFile) {
  const std::string mes(40, 'm');
  const std::string fits(29, 'a');  // M + L + 2 = 71
  const std::string over(30, 'b');
  open_named(62, fits);
  open_named(63, over);
  open_named(64, "answers.sti");
  kriefn(64, 62, mes, errmes);
  kriefn(64, 63, mes, errmes);
  fio::close(64);
  const auto lines = test_support::lines_of(file_bytes("answers.sti"));
  ASSERT_EQ(lines.size(), 3u) << file_bytes("answers.sti");
  EXPECT_EQ(lines[0], "! (" + mes + " '" + fits + "'.)");
  EXPECT_EQ(lines[1], "! (" + mes);
  EXPECT_EQ(lines[2], " ! '" + over + "'.)");
  EXPECT_EQ(errmes, blank70);
}

// The error is left in errmes and the run goes on, so a caller has to look at errmes after the
// call.
TEST_F(FileNameUnits, NameOfUnitWithoutFile) {
  const auto r = run_captured([&] { kriefn(0, 65, "Opened", errmes); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(errmes, pad("E-INQUIRE ERROR", 70));
  EXPECT_NE(r.out.find("   ** INQUIRE ERROR on unit number     65."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("      (IOSTAT value is      0.)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KRIEFN"), std::string::npos) << r.out;
  // An error already in progress: nothing more.
  const auto quiet = run_captured([&] { kriefn(0, 65, "Opened", errmes); });
  EXPECT_EQ(quiet.out, "");
}

TEST_F(FileNameUnits, NameIntoTheReportFile) {
  open_named(66, "sim.sl4");
  // No report file: nothing happens.
  const auto none = run_captured([&] { krfnrp("Solution file", 66, errmes); });
  EXPECT_EQ(none.out, "");

  open_named(67, "report.txt");
  krsrpt(true, 67, errmes);
  krfnrp("Solution file", 66, errmes);
  // krfnrp accepts a unit without a file and leaves errmes blank, where kriefn sets an error.
  krfnrp("STI file", 68, errmes);  // no file on the unit: a blank name
  fio::close(67);
  const auto lines = test_support::lines_of(file_bytes("report.txt"));
  ASSERT_EQ(lines.size(), 2u) << file_bytes("report.txt");
  EXPECT_EQ(lines[0], "Solution file = sim.sl4");
  EXPECT_EQ(fixed_text::trim_right(lines[1]), "STI file =");
  EXPECT_EQ(errmes, blank70);
}

}  // namespace
