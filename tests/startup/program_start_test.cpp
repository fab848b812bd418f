// Start-up of a run (krstrt) and its banner lines, and a whole run from
// start-up to the end of run with a LOG file and a report file.
#include "startup/program_start.h"

#include <cblas.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <omp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/krjobs.h"
#include "startup/log_files.h"
#include "startup/program_options.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "textnum/program_identity.h"

namespace {

namespace fs = std::filesystem;
using test_support::lines_of;
using test_support::run_captured;

constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";

// Position of the first line at or after `from` that begins with `prefix`, or -1.
int line_starting(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) return i;
  }
  return -1;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    dir_ = tmp_.emplace().path();
    saved_dir_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fio::close_all();
    process_args::set(std::vector<std::string>{});
    reset_run_state();
    fs::current_path(saved_dir_);
    tmp_.reset();
  }

  // krstrt as the main program calls it, with the process's words.
  test_support::run_result start(std::vector<std::string> words) {
    process_args::set(std::move(words));
    krbas1::vars().pgmaxotherwordscommandline = 15;
    return run_captured([this] { krstrt(fixed_text::pad(banner, 70), false, "QGPROG", 41000, st_); });
  }

  void put(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string st_ = std::string(70, ' ');
  std::optional<test_support::temp_dir> tmp_;
  fs::path dir_;
  fs::path saved_dir_;
};

TEST_F(ProgramStartTest, BannerLinesInOrder) {
  const auto r = start({});
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  const std::string caption(fixed_text::trim_right(krjobs::krosversionwmic()));
  const std::vector<std::string> expected = {
      " <trov 12-JUL-2021 (a QORVA-generated program)>",
      "   This program accesses some of the routines in the KORAMEL software release",
      " <KORAMEL Release 12.1.003   January 2020>",
      "  Current directory is:",
      " " + dir_.string(),
      "  Full path name of running EXE is: " + exe,
      "  C++ compiler = GC64   version ",
      "  BLAS library: OpenBlas",
      "  OPENMP number of threads: " + std::to_string(omp_get_max_threads()),
      "  Koramel source corresponds to revision 1156.",
      "  Operating System is " + caption,
  };
  int at = 0;
  for (const auto& line : expected) {
    const int found = line_starting(lines, line, at);
    ASSERT_GE(found, at) << "missing or out of order: " << line << "\n" << r.out;
    at = found + 1;
  }
  EXPECT_EQ(lines[static_cast<std::size_t>(line_starting(lines, "  OPENMP"))],
            "  OPENMP number of threads: " + std::to_string(omp_get_max_threads()));

  // The temporary LOG file holds its header and then the same lines.
  char mode = ' ';
  std::int32_t logunit = 0;
  krlog(mode, logunit, st_);
  ASSERT_EQ(mode, 'b');
  ASSERT_TRUE(fio::is_open(logunit));
  ASSERT_EQ(fio::flush(logunit), 0);
  const std::string log = read_file(fio::name_of(logunit).value());
  const auto header = log.find(" This KORAMEL log file was created at ");
  const auto revision = log.find(" Koramel source corresponds to revision 1156.");
  EXPECT_NE(header, std::string::npos) << log;
  EXPECT_NE(revision, std::string::npos) << log;
  EXPECT_LT(header, revision);
}

// Threads of the process, from the kernel's own count.
int process_threads() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

// The kernel's count of the process's threads once it is at most want, or
// after two seconds as it is then: a joined thread may still be leaving the
// kernel's count for a moment after its join has returned.
int process_threads_once_at_most(int want) {
  int n = process_threads();
  for (int k = 0; k < 2000 && n > want; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = process_threads();
  }
  return n;
}

// Start-up leaves OpenBLAS on one thread and stops its pool (here one of four
// threads, three of them the pool's), and BLAS still computes: a dot product
// of small integers, exact in single precision, against its closed form
// sum k * (n + 1 - k) = n (n + 1) (n + 2) / 6.
TEST_F(ProgramStartTest, StartUpLetsGoOfTheIdleBlasThreads) {
  openblas_set_num_threads(4);
  ASSERT_EQ(openblas_get_num_threads(), 4);
  const int before = process_threads();
  ASSERT_GT(before, 3);
  const auto r = start({});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(openblas_get_num_threads(), 1);
  EXPECT_LE(process_threads_once_at_most(before - 3), before - 3);
  constexpr int n = 200;
  std::vector<float> x(n), y(n);
  for (int k = 1; k <= n; ++k) {
    x[static_cast<std::size_t>(k - 1)] = static_cast<float>(k);
    y[static_cast<std::size_t>(k - 1)] = static_cast<float>(n + 1 - k);
  }
  EXPECT_EQ(cblas_sdot(n, x.data(), 1, y.data(), 1), static_cast<float>(n * (n + 1) * (n + 2) / 6));
}

TEST_F(ProgramStartTest, RunSettingsAfterStartUp) {
  // Leftovers that start-up must clear.
  auto& run = krrun::vars();
  run.krrcon[2] = 'x';
  run.krrcni[19] = 7;
  krsrpt(true, 99, st_);
  auto& v = krbas1::vars();
  v.arithmeticproblemfatal = false;
  v.numberarithmeticproblemsfound = 5;

  const auto r = start({});
  ASSERT_FALSE(r.stopped) << r.out;

  EXPECT_TRUE(krrec(st_));
  EXPECT_TRUE(krfprt(st_));
  EXPECT_FALSE(krcmdf(st_));
  EXPECT_FALSE(krsil(st_));
  std::string eha(5, ' ');
  kreha(eha, st_);
  EXPECT_EQ(eha, "on   ");
  EXPECT_TRUE(krefo(st_));
  EXPECT_TRUE(kreci(st_));
  EXPECT_TRUE(krtlf(st_));
  bool on = false;
  bool report = false;
  krclf(on, report, st_);
  EXPECT_TRUE(on && report);
  std::int32_t unit = 0;
  EXPECT_FALSE(krrpt(unit, st_));
  EXPECT_FALSE(kristp(st_));
  char letter = ' ';
  krsti(letter, unit, st_);
  EXPECT_EQ(letter, 'n');
  EXPECT_FALSE(krsif(unit, st_));
  std::string name(8, 'x');
  krdfro("?o", on, unit, name, st_);
  EXPECT_FALSE(on);
  EXPECT_EQ(unit, -1000);
  EXPECT_EQ(name, std::string(8, ' '));
  std::string program(8, ' ');
  krprn(program);
  EXPECT_EQ(program, "QGPROG  ");
  std::int32_t version = 0;
  krpvi(version, st_);
  EXPECT_EQ(version, 41000);
  EXPECT_EQ(st_, std::string(70, ' '));

  // Positions without a setting keep "?", integers without a value -1.
  for (const int pos : {2, 3, 4, 6, 14, 24, 25, 26, 29, 30, 39, 128}) EXPECT_EQ(krrun::krrcon(pos), '?') << pos;
  for (const int i : {1, 2, 4, 8, 13, 16, 20, 50}) EXPECT_EQ(krrun::krrcni(i), -1) << i;
  EXPECT_EQ(krrun::krrcni(14), program_identity::release_version);
  EXPECT_EQ(krrun::krrcon(16), 'd');
  EXPECT_EQ(krrun::krrcon(18), 'n');

  // The start moment, the warning counts and the arithmetic switches.
  EXPECT_GE(v.runstartyear, 2020);
  EXPECT_GE(v.runstartdayno, 1);
  EXPECT_LE(v.runstartdayno, 366);
  EXPECT_GE(v.runstartsecondsno, 0);
  EXPECT_LT(v.runstartsecondsno, 86400);
  EXPECT_EQ(termination::warning_categories(), 1);
  EXPECT_EQ(termination::warning_count_of("general"), 0);
  EXPECT_TRUE(v.arithmeticproblemfatal);
  EXPECT_EQ(v.numberarithmeticproblemsfound, 0);

  // The current directory and the program path are kept for the end of run.
  EXPECT_TRUE(v.currentdirectoryknown);
  EXPECT_EQ(std::string(v.currentdirectory.trimmed()), dir_.string());
  EXPECT_TRUE(v.programfullpathnameknown);
  EXPECT_EQ(std::string(v.programfullpathname.trimmed()), fs::read_symlink("/proc/self/exe").string());
}

TEST_F(ProgramStartTest, CommandLineKeysAreAppliedWithoutAMenu) {
  // Answers that a menu would read: start-up must not read them.
  put("run.sti", "rpt\nrun.rpt\n");
  const auto r = start({"-sti", "run.sti", "-log", "run.log"});
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  const int options = line_starting(lines, "  (Processing command line options.)");
  const int banner_line = line_starting(lines, " <trov 12-JUL-2021");
  ASSERT_GE(options, 0) << r.out;
  EXPECT_GT(banner_line, options);
  EXPECT_EQ(r.out.find("Your selection"), std::string::npos);

  char letter = ' ';
  std::int32_t unit = 0;
  krsti(letter, unit, st_);
  EXPECT_EQ(letter, 'u');
  EXPECT_FALSE(krrec(st_));  // batch
  char mode = ' ';
  std::int32_t logunit = 0;
  krlog(mode, logunit, st_);
  EXPECT_EQ(mode, 'b');
  EXPECT_EQ(fs::path(fio::name_of(logunit).value()).filename(), "run.log");
  EXPECT_FALSE(krrpt(unit, st_));
  // The temporary LOG file was copied into run.log and deleted; the LOG's
  // lock stands beside it while the run lasts.
  EXPECT_EQ(entries(), (std::vector<std::string>{"run.log", "run.log.lock", "run.sti"}));
  ASSERT_EQ(fio::flush(logunit), 0);
  const std::string log = read_file(dir_ / "run.log");
  EXPECT_NE(log.find(" This KORAMEL log file was created at "), std::string::npos);
  EXPECT_NE(log.find(" Operating System is "), std::string::npos);
}

TEST_F(ProgramStartTest, CommandLineErrorStopsBeforeTheBanner) {
  const auto r = start({"-sti", "a.sti", "-sti", "b.sti"});
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(E-Repeated key on command line)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("<trov 12-JUL-2021"), std::string::npos) << r.out;
}

TEST_F(ProgramStartTest, MissingStoredInputFileStopsTheRun) {
  const auto r = start({"-sti", "missing.sti", "-log", "run.log"});
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(E-Unexpected input in non-recovery mode)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" (The program terminated with an error.)"), std::string::npos);
  EXPECT_NE(read_file(dir_ / "run.log").find(" This run ended at "), std::string::npos);
}

TEST_F(ProgramStartTest, CurrentDirectoryThatCannotBeFound) {
  const fs::path gone = dir_ / "gone";
  fs::create_directories(gone);
  fs::current_path(gone);
  fs::remove(gone);
  const auto r = run_captured([this] { krpncd(st_); });
  fs::current_path(dir_);
  ASSERT_FALSE(r.stopped);
  const auto lines = lines_of(r.out);
  const int cannot = line_starting(lines, "  Cannot find current directory.");
  ASSERT_GE(cannot, 0) << r.out;
  EXPECT_GT(line_starting(lines, "  Full path name of running EXE is: "), cannot);
  const auto& v = krbas1::vars();
  EXPECT_FALSE(v.currentdirectoryknown);
  EXPECT_TRUE(v.currentdirectory.trimmed().empty());
  EXPECT_TRUE(v.programfullpathnameknown);
}

// A whole run: start-up with "-sti" and "-log", a report file chosen from
// the Stored-input file's answers, then either the end of run or a wrong
// answer in batch mode.
struct whole_run_case {
  const char* answers;   // the Stored-input file after the report file's name
  bool ask_letter;       // ask a letter "y" or "n" after the report file is open
  int exit_status;
  const char* status_line;
  const char* error_line;  // "" when the run completes
};

class WholeRunTest : public ProgramStartTest, public ::testing::WithParamInterface<whole_run_case> {};

TEST_P(WholeRunTest, ReportFileOfTheRun) {
  const whole_run_case c = GetParam();
  put("run.sti", std::string("run.rpt\n") + c.answers);
  ASSERT_FALSE(start({"-sti", "run.sti", "-log", "run.log"}).stopped);

  const auto r = run_captured([&] {
    // The report file as an options dialogue chooses it (its name is the
    // next answer), then the end of the input phase.
    bool batch = true, brief = false, sif = false, logfile = true, templog = false, rpt = false, keep = false;
    char stistate = 'u';
    std::string message(70, ' ');
    krpbop("+", "rpt", batch, brief, stistate, sif, logfile, message, banner, templog, rpt, keep, st_);
    ASSERT_TRUE(rpt);
    bool inuse = false;
    krtlg(inuse, false, st_);
    if (c.ask_letter) {
      std::string choice(1, ' ');
      ansck(choice, "yn", st_);
    }
    termination::krstop(st_);
  });
  ASSERT_TRUE(r.stopped) << r.out;
  EXPECT_EQ(r.status, c.exit_status) << r.out;
  EXPECT_NE(r.out.find(c.status_line), std::string::npos) << r.out;

  const auto report = lines_of(read_file(dir_ / "run.rpt"));
  std::vector<std::string> expected = {
      "[Result]",
      "KRVer Large = 121003",
      "PRVer Integer = 41000",
      "C++ compiler = GC64",
      "Log file = ",
      "TotalElapsedSeconds = ",
      "Full path name of EXE known = yes",
      "Full path name of EXE = " + fs::read_symlink("/proc/self/exe").string(),
      "Current directory known = yes",
      "CurrentDirectory = " + dir_.string(),
      "Internal error = no",
  };
  int at = 0;
  for (const auto& line : expected) {
    const int found = line_starting(report, line, at);
    ASSERT_GE(found, at) << "missing or out of order: " << line << "\n" << read_file(dir_ / "run.rpt");
    at = found + 1;
  }
  const std::string log_line = report[static_cast<std::size_t>(line_starting(report, "Log file = "))];
  EXPECT_EQ(fs::path(log_line.substr(11)).filename(), "run.log") << log_line;
  ASSERT_EQ(report.size(), static_cast<std::size_t>(at) + (c.error_line[0] ? 2 : 1));
  EXPECT_EQ(report[static_cast<std::size_t>(at)], c.error_line[0] ? "Status = error" : "Status = ok");
  if (c.error_line[0]) {
    EXPECT_EQ(report.back(), c.error_line);
  }

  const std::string log = read_file(dir_ / "run.log");
  EXPECT_NE(log.find(c.status_line), std::string::npos);
  EXPECT_NE(log.find(" This run ended at "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, WholeRunTest,
    ::testing::Values(whole_run_case{"", false, 0, " (The program has completed without error.)", ""},
                      whole_run_case{"x\n", true, 1, " (The program terminated with an error.)",
                                     "Error = E-Unexpected choice in batch"}));

}  // namespace

namespace {

// The heap is the program's break (not a sanitizer's own allocator).
bool heap_is_the_break() {
  void* probe = std::malloc(64);
  const bool below = probe != nullptr && probe < ::sbrk(0);
  std::free(probe);
  return below;
}

// The flags of the mapping that holds `at`, from /proc/self/smaps.
std::string mapping_flags(const void* at) {
  std::ifstream in("/proc/self/smaps");
  const auto a = reinterpret_cast<std::uintptr_t>(at);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    std::uintptr_t lo = 0, hi = 0;
    const std::size_t dash = line.find('-');
    const bool range = dash != std::string::npos && dash < line.find(' ');
    if (range && std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &lo, &hi) == 2) {
      inside = lo <= a && a < hi;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

// Runs `body` in a child process (the heap policy and the break are the
// process's own) and gives its exit code.
template <typename F>
int in_child(F body) {
  const pid_t pid = ::fork();
  if (pid < 0) return 101;
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

// A block given large pages is asked for them, and loses its small pages
// (reading zero) only in its own whole large pages: the bytes before and
// after them, which may belong to other blocks, keep their values. Pages
// already known large are not dropped again, so a block made again where one
// was, or reaching past one, keeps what the known part holds.
TEST(HeapLargePagesTest, OnlyTheBlocksOwnSmallPagesAreDroppedAndOnlyOnce) {
  if (!heap_is_the_break()) GTEST_SKIP() << "the heap is not the program's break";
  if (!fs::exists("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no large pages here";
  const int code = in_child([] {
    kr_keep_freed_memory();
    constexpr std::size_t large = std::size_t{2} << 20, bytes = 24 * large;
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    if (block == nullptr) return 9;
    std::memset(block, 1, bytes);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    auto* lo = reinterpret_cast<unsigned char*>((at + large - 1) & ~(large - 1));
    auto* hi = reinterpret_cast<unsigned char*>((at + bytes) & ~(large - 1));
    // The first half of the whole pages first.
    unsigned char* mid = lo + (hi - lo) / 2 / large * large;
    kr_large_pages(lo, static_cast<std::size_t>(mid - lo));
    if (mapping_flags(lo).find(" hg") == std::string::npos) return 1;
    if (lo[0] != 0 || mid[-1] != 0 || mid[0] != 1) return 2;
    if (lo > block && lo[-1] != 1) return 3;
    std::memset(lo, 2, static_cast<std::size_t>(mid - lo));
    // Then the whole block: its known half keeps its 2s, the rest is dropped.
    kr_large_pages(block, bytes);
    if (lo[0] != 2 || mid[-1] != 2) return 4;
    if (mid[0] != 0 || hi[-1] != 0) return 5;
    if ((lo > block && lo[-1] != 1) || (hi < block + bytes && hi[0] != 1)) return 3;
    std::free(block);
    return 0;
  });
  EXPECT_EQ(code, 0) << "1: not advised; 2: the block's pages not dropped, or past its end; 3: bytes outside its "
                        "whole large pages dropped; 4: known large pages dropped again; 5: the new part kept";
}

// A block that must read zero is written only where its pages were kept
// (pages known large from a freed block, and its ends outside its whole
// large pages); bytes beside it keep their values. Pages given back leave
// the process and the kept ranges: a zero block made there later leaves
// them untouched, and they read zero.
TEST(HeapLargePagesTest, ZeroBlocksWriteOnlyKeptPagesAndGivenBackPagesStayAway) {
  if (!heap_is_the_break()) GTEST_SKIP() << "the heap is not the program's break";
  if (!fs::exists("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no large pages here";
  const int code = in_child([] {
    kr_keep_freed_memory();
    constexpr std::size_t large = std::size_t{2} << 20, bytes = 24 * large;
    auto* big = static_cast<unsigned char*>(std::malloc(bytes));
    if (big == nullptr) return 9;
    kr_large_pages(big, bytes);
    std::memset(big, 3, bytes);
    // The block lies inside big, so that bytes on both sides are others'.
    unsigned char* const inner = big + 100;
    const std::size_t n = bytes - 300;
    const auto at = reinterpret_cast<std::uintptr_t>(inner);
    auto* lo = reinterpret_cast<unsigned char*>((at + large - 1) & ~(large - 1));
    auto* hi = reinterpret_cast<unsigned char*>((at + n) & ~(large - 1));
    auto resident_pages = [&] {
      const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
      std::vector<unsigned char> in(static_cast<std::size_t>(hi - lo) / page);
      if (::mincore(lo, static_cast<std::size_t>(hi - lo), in.data()) != 0) return std::size_t{SIZE_MAX};
      return static_cast<std::size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
    };
    auto all_zero = [&] { return std::all_of(inner, inner + n, [](unsigned char c) { return c == 0; }); };
    // Kept pages holding 3s: written to zero, ends included.
    kr_large_zero_pages(inner, n);
    if (!all_zero()) return 1;
    if (big[99] != 3 || inner[n] != 3) return 2;
    std::memset(inner, 4, n);
    kr_give_back_pages(inner, n);
    if (resident_pages() != 0) return 3;
    if (inner[0] != 4 || inner[n - 1] != 4) return 4;
    kr_large_zero_pages(inner, n);
    if (resident_pages() != 0) return 5;
    if (inner[0] != 0 || inner[n - 1] != 0) return 6;
    if (!all_zero()) return 7;
    std::free(big);
    return 0;
  });
  EXPECT_EQ(code, 0) << "1: kept pages not zeroed; 2: bytes beside the block written; 3: pages given back still "
                        "held; 4: the block's ends given back; 5: pages given back written again; 6: the ends not "
                        "zeroed; 7: the block does not read zero";
}

// The room taken ahead lies at the heap's top, untouched, is asked for large
// pages before anything touches it, and serves the next large block without
// the heap growing again. Under a limit on the address space no room is
// taken.
TEST(HeapLargePagesTest, RoomAheadIsAdvisedAndServesTheNextBlock) {
  if (!heap_is_the_break()) GTEST_SKIP() << "the heap is not the program's break";
  if (!fs::exists("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no large pages here";
  constexpr std::size_t ahead = std::size_t{256} << 20;
  const int code = in_child([] {
    kr_keep_freed_memory();
    kr_heap_large_pages(ahead);
    const auto* after = static_cast<char*>(::sbrk(0));
    if (::mallinfo2().keepcost < ahead) return 1;
    if (mapping_flags(after - (std::size_t{1} << 20)).find(" hg") == std::string::npos) return 2;
    constexpr std::size_t size = ahead - (std::size_t{16} << 20);
    auto* block = static_cast<char*>(std::malloc(size));
    const bool inside = block != nullptr && block + size <= after && static_cast<char*>(::sbrk(0)) == after;
    std::free(block);
    return inside ? 0 : 3;
  });
  EXPECT_EQ(code, 0) << "1: no room ahead at the top; 2: not advised; 3: the next block came from elsewhere";
  const int capped = in_child([] {
    struct rlimit cap {};
    ::getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = std::size_t{64} << 30;
    if (::setrlimit(RLIMIT_AS, &cap) != 0) return 5;
    kr_keep_freed_memory();
    const auto* before = static_cast<char*>(::sbrk(0));
    kr_heap_large_pages(ahead);
    return static_cast<char*>(::sbrk(0)) == before ? 0 : 6;
  });
  EXPECT_EQ(capped, 0) << "6: room taken under a limit on the address space";
}
