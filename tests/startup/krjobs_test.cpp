/*
 * Runs the job, path and pause routines of krjobs against the real system: real child processes,
 * real files in a temporary directory and the running test program's own path. The fixture resets
 * the run state before each test, and a test that needs to see pauses without waiting swaps in a
 * recording sleeper. Launched jobs run alongside the test, so a test first waits for the job's
 * end, through krisjobdone or the fixture's own wait, and only then looks at what the job wrote.
 */
#include "startup/krjobs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixed_text::pad;

const std::string blank70(70, ' ');

// The sleeper is set as a plain function address, so the recorder has no object to write to and
// keeps its pauses here.
std::vector<std::int32_t> g_pauses;
void record_pause(std::int32_t seconds) { g_pauses.push_back(seconds); }

class KrJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    // The recorded pauses are not part of the run state, so they are cleared separately.
    g_pauses.clear();
  }
  // Whether the job PROCESS wrote the file P: asked once the job has ended
  // (its end seen, the process left for the run to collect), however long
  // it took.
  static bool wrote(std::int32_t process, const fs::path& p) {
    siginfo_t info{};
    // WNOWAIT leaves the ended child waitable, so krjobs can still collect its status later. An
    // interrupted wait is repeated; any other error, such as no such child, counts as not written.
    while (::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOWAIT) != 0) {
      if (errno != EINTR) return false;
    }
    return fs::exists(p);
  }

  test_support::temp_dir tmp_;
  // Initialised from tmp_, so it must stay declared after it.
  fs::path dir_ = tmp_.path();
  std::string errmes = blank70;
};

TEST_F(KrJobs, SleepIsInWholeSecondsAndAtLeastOne) {
  // Milliseconds round to the nearest second, halves upward, then are raised to at least 1: 1499
  // gives 1, 1500 gives 2, 2500 gives 3, while 499, 0 and -700 all end at 1.
  const struct {
    std::int32_t ms;
    std::int32_t seconds;
  } cases[] = {{12, 1}, {28, 1}, {499, 1}, {0, 1}, {-700, 1}, {1499, 1}, {1500, 2}, {2000, 2}, {2500, 3}};
  krjobs::vars().sleeper = &record_pause;
  for (const auto& c : cases) {
    EXPECT_EQ(krjobs::krsleep_seconds(c.ms), c.seconds) << c.ms;
    g_pauses.clear();
    krjobs::krsleep(c.ms);
    // Comparing the whole vector also proves that krsleep pauses exactly once per call.
    EXPECT_EQ(g_pauses, std::vector<std::int32_t>{c.seconds}) << c.ms;
  }
}

TEST_F(KrJobs, SleepReallyWaits) {
  const auto start = std::chrono::steady_clock::now();
  krjobs::krsleep(12);
  // The 12 ms request becomes a full second; the bound sits 10 ms below that to allow for timer
  // granularity.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(990));
}

TEST_F(KrJobs, ProgramPath) {
  std::string name(512, '#');
  std::int32_t full = -1;
  std::int32_t relative = -1;
  krjobs::krgetprogrampathname(name, full, relative);
  EXPECT_EQ(full, 1);
  EXPECT_EQ(relative, 0);
  const std::string path(fixed_text::trim_right(name));
  EXPECT_EQ(fs::path(path), fs::canonical("/proc/self/exe"));
  EXPECT_EQ(path.front(), '/');

  // A receiving text shorter than the path: blank and not found.
  std::string shorter(path.size() - 1, '#');
  // One character short is enough to fail, and the text is blanked rather than left holding a cut
  // path that could be mistaken for a real one.
  krjobs::krgetprogrampathname(shorter, full, relative);
  EXPECT_EQ(full, 0);
  EXPECT_EQ(shorter, std::string(path.size() - 1, ' '));
  // An exact fit succeeds, so no room is needed for a trailing blank or terminator.
  std::string exact(path.size(), '#');
  krjobs::krgetprogrampathname(exact, full, relative);
  EXPECT_EQ(full, 1);
  EXPECT_EQ(exact, path);
}

TEST_F(KrJobs, CurrentDirectory) {
  std::string name(512, '#');
  std::int32_t ok = -1;
  krjobs::krgetcurrentdirectory(name, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(name, pad(fs::current_path().string(), 512));
  std::string tiny(1, '#');
  krjobs::krgetcurrentdirectory(tiny, ok);
  // One character can hold the current directory only when that is the root.
  EXPECT_EQ(ok, fs::current_path().string() == "/" ? 1 : 0);
}

TEST_F(KrJobs, FileAndDirectoryTests) {
  const fs::path file = dir_ / "f.har";
  const fs::path sub = dir_ / "sub dir";
  { std::ofstream(file) << "x"; }
  fs::create_directory(sub);
  // The link itself exists but its target does not; both queries follow it and answer 0.
  fs::create_symlink(dir_ / "nothing", dir_ / "dangling");
  const struct {
    std::string name;
    std::int32_t file;
    std::int32_t directory;
  } cases[] = {
      {file.string(), 1, 0},
      {pad(file.string(), 512), 1, 0},  // trailing blanks do not count
      {sub.string(), 0, 1},
      {pad(sub.string(), 512), 0, 1},
      {(dir_ / "missing").string(), 0, 0},
      {(dir_ / "dangling").string(), 0, 0},
      {std::string(512, ' '), 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that each call really sets its results. A missing or blank name still
    // gives know 1, so exists 0 is a definite answer.
    std::int32_t know = -1;
    std::int32_t exists = -1;
    krjobs::krfileexists(c.name, know, exists, errmes);
    EXPECT_EQ(know, 1);
    EXPECT_EQ(exists, c.file) << c.name;
    know = -1;
    krjobs::krdirexists(c.name, know, exists, errmes);
    EXPECT_EQ(know, 1);
    EXPECT_EQ(exists, c.directory) << c.name;
  }
  EXPECT_EQ(errmes, blank70);
}

TEST_F(KrJobs, OperatingSystemCaption) {
  const std::string caption = krjobs::krosversionwmic();
  EXPECT_EQ(caption.size(), 128u);
  struct utsname u {};
  ASSERT_EQ(::uname(&u), 0);
  EXPECT_EQ(caption, pad(std::string(u.sysname) + " " + u.release + " " + u.machine, 128));
}

TEST_F(KrJobs, LaunchedJobWritesItsMarker) {
  // A shell would split this name at the blanks and act on the semicolon, $(id), backquotes and
  // ampersand, so it survives only if the arguments go straight to the program.
  const fs::path marker = dir_ / "servant; running $(id) `x` & marker";
  std::int32_t thread = -1;
  std::int32_t process = -1;
  const int rc = krjobs::krlaunchjob({"/usr/bin/touch", marker.string()}, "", 7, thread, process);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(thread, 0);
  EXPECT_GT(process, 0);
  EXPECT_TRUE(wrote(process, marker)) << marker;
  // Only the one file: the argument reached the program whole.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{marker.filename().string()});

  // A program looked up in PATH.
  const fs::path second = dir_ / "second";
  EXPECT_EQ(krjobs::krlaunchjob({"touch", second.string()}, "", 7, thread, process), 0);
  EXPECT_TRUE(wrote(process, second));
}

// The job-done query answers from the job's own end: its exit status, or the
// signal that ended it; a handle the run did not launch is never done.
TEST_F(KrJobs, JobDoneQueryGivesHowTheJobEnded) {
  std::int32_t thread = 0, process = 0, exitcode = -1;
  ASSERT_EQ(krjobs::krlaunchjob({"/bin/false"}, "", 7, thread, process), 0);
  EXPECT_TRUE(krjobs::krisjobdone(thread, process, 10000, exitcode, errmes));
  EXPECT_EQ(exitcode, 1);
  EXPECT_EQ(krjobs::how_job_ended(process), "exit status 1");
  // Asked again: the same answer (the job was collected once).
  exitcode = -1;
  // A collected child cannot be waited for a second time, so this answer has to come from a status
  // kept after the first query.
  EXPECT_TRUE(krjobs::krisjobdone(thread, process, 0, exitcode, errmes));
  EXPECT_EQ(exitcode, 1);

  ASSERT_EQ(krjobs::krlaunchjob({"/bin/sleep", "30"}, "", 7, thread, process), 0);
  // A limit of 0 asks without waiting, and the job sleeps for 30 seconds.
  EXPECT_FALSE(krjobs::krisjobdone(thread, process, 0, exitcode, errmes));
  EXPECT_EQ(krjobs::how_job_ended(process), "still running");
  ASSERT_EQ(::kill(static_cast<pid_t>(process), SIGKILL), 0);
  EXPECT_TRUE(krjobs::krisjobdone(thread, process, 10000, exitcode, errmes));
  // A job ended by a signal reports 128 plus the signal number, here 128 + 9 = 137.
  EXPECT_EQ(exitcode, 128 + SIGKILL);
  // Only the start of the text is checked; what follows the number is left open.
  EXPECT_EQ(krjobs::how_job_ended(process).rfind("signal 9", 0), 0u) << krjobs::how_job_ended(process);

  exitcode = -1;
  EXPECT_FALSE(krjobs::krisjobdone(0, 0, 0, exitcode, errmes));
  // The exit code is set to 0 even when the answer is false, so 0 means success only together with
  // a true result.
  EXPECT_EQ(exitcode, 0);
  EXPECT_EQ(errmes, blank70);
}

// A job's terminal output, standard error included, goes to the file asked for.
TEST_F(KrJobs, JobOutputGoesToItsFile) {
  const fs::path out = dir_ / "servant-stderror.ms0";
  std::int32_t thread = 0, process = 0, exitcode = 0;
  ASSERT_EQ(krjobs::krlaunchjob({"/bin/echo", "to standard output"}, "", 7, thread, process, out.string()), 0);
  ASSERT_TRUE(krjobs::krisjobdone(thread, process, 10000, exitcode, errmes));
  {
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "to standard output");
  }
  // The same output file is used again, now for a message that ls writes to standard error; the
  // earlier line must be gone afterwards.
  ASSERT_EQ(krjobs::krlaunchjob({"/bin/ls", (dir_ / "no such name").string()}, "", 7, thread, process, out.string()),
            0);
  // Done means ended, not succeeded: the query is true although ls fails.
  ASSERT_TRUE(krjobs::krisjobdone(thread, process, 10000, exitcode, errmes));
  EXPECT_NE(exitcode, 0);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("no such name"), std::string::npos) << text;
  EXPECT_EQ(text.find("to standard output"), std::string::npos) << "made anew: " << text;
}

TEST_F(KrJobs, LaunchFailureIsReported) {
  std::int32_t thread = -1;
  std::int32_t process = -1;
  // A program that cannot be started shows up in the launch's own return value, not as a job that
  // ends badly. Both handles become 0, which krisjobdone never reports as done.
  EXPECT_NE(krjobs::krlaunchjob({(dir_ / "no such program").string()}, "", 7, thread, process), 0);
  EXPECT_EQ(thread, 0);
  EXPECT_EQ(process, 0);
  // An empty argument list names no program and is refused as well.
  EXPECT_NE(krjobs::krlaunchjob({}, "", 7, thread, process), 0);
}

}  // namespace
