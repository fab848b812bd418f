// Servants: the work directories and file names, the words that start a
// servant, and the master's side of the protocol against a stand-in servant
// process (tests/tools/servant_standin) that follows a plan: starting,
// finishing, a stop request in either direction, a servant's fatal error, and
// a servant that ends without its Finished file.
#include "multistep/servants.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "lu/qgmnz.h"
#include "multistep/servant_files.h"
#include "startup/krjobs.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

namespace fs = std::filesystem;
using test_support::run_captured;

// The master's one-second pauses, shortened: the stand-in's files are looked
// for every 50 ms.
void quick_pause(std::int32_t seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(50 * seconds)); }

// The master's pauses once its first servant is launched, each held until
// that servant has ended (its end seen, the process not reaped, so that the
// master finds it ended at its next look however long the servant took).
std::vector<std::int32_t> g_pauses_after_launch;
void pause_until_servant_ended(std::int32_t seconds) {
  const auto pid = static_cast<pid_t>(mslave::vars().slaveprocesshandle[0]);
  if (pid <= 0) return;
  g_pauses_after_launch.push_back(seconds);
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

std::string text_of(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ServantsTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    old_dir_ = fs::current_path();
    // The work directories lie in the current directory.
    fs::current_path(dir.path());
    fresh_master();
  }
  // A master of a run whose Solution file is sim.sl4, as after its set-up
  // (again after a case that stopped the run).
  void fresh_master() {
    reset_run_state();
    std::int32_t unit = 0;
    std::string st = test_support::blank70();
    krunit("begin", unit, st);
    krjobs::vars().sleeper = &quick_pause;
    auto& b = krbas1::vars();
    b.programfullpathname = std::string_view(TROV_SERVANT_STANDIN);
    b.programfullpathnameknown = true;
    mslave::vars().ismaster = true;
    mslave_methods::masterslavefilenames("qg", "/runs/sim.sl4", st);
    ASSERT_EQ(st, test_support::blank70());
    contsi_ = rtsiok_ = true;
  }
  void TearDown() override {
    // Servants still running are told to stop and are waited for.
    for (std::int32_t k = 1; k <= 3; ++k) {
      const auto pid = mslave::vars().slaveprocesshandle[static_cast<std::size_t>(k - 1)];
      if (pid > 0) {
        std::int32_t code = 0;
        std::string st = test_support::blank70();
        if (!krjobs::krisjobdone(0, pid, 0, code, st)) ::kill(pid, SIGKILL);
        krjobs::krisjobdone(0, pid, 10000, code, st);
      }
    }
    fs::current_path(old_dir_);
    unit_pool_fixture::TearDown();
  }
  // The master's LOG file, in LOG mode "b".
  void use_log() {
    log_unit_ = take_unit();
    fio::open_spec spec;
    spec.name = dir.file("master.log");
    spec.status = fio::file_status::replace;
    spec.action = fio::file_action::write;
    ASSERT_EQ(fio::open(log_unit_, spec), 0);
    std::string st = test_support::blank70();
    krslog(true, log_unit_, "b", st);
  }
  std::string master_log() {
    fio::flush(log_unit_);
    return text_of(dir.file("master.log"));
  }
  fs::path work(std::int32_t k) const { return dir.path() / ("sim-ms" + std::to_string(k)); }
  // Starts servant k with its plan; false (with the output) when the start
  // stopped the run.
  test_support::run_result start(std::int32_t k, const std::vector<std::string>& plan) {
    fs::create_directories(work(k));
    std::ofstream p(work(k) / "standin-plan");
    for (const auto& s : plan) p << s << '\n';
    p.close();
    std::string st = test_support::blank70();
    auto r = run_captured([&] { servants::qgstsl(k, 7, false, false, st); });
    if (!r.stopped) mslave::vars().doingkmstslbyslave[static_cast<std::size_t>(k - 1)] = true;
    return r;
  }
  test_support::run_result wait_all(servants::master_stop& m, bool autac0 = true) {
    std::string st = test_support::blank70();
    return run_captured([&] { servants::qgmwsf(3, autac0, false, m, contsi_, rtsiok_, st); });
  }

  fs::path old_dir_;
  std::int32_t log_unit_ = 0;
  bool contsi_ = true, rtsiok_ = true;
};

TEST_F(ServantsTest, WorkDirectoriesAndFileNames) {
  const auto& ms = mslave::vars();
  EXPECT_EQ(ms.slaveworkdir[0], fixed_text::pad("sim-ms1", 512));
  EXPECT_EQ(ms.slaveworkdir[2], fixed_text::pad("sim-ms3", 512));
  const auto& f = ms.slavefiles[1];
  EXPECT_EQ(f.slavesetinfofile, fixed_text::pad("sim-ms2/servant-set.ms0", 512));
  EXPECT_EQ(f.slaveswkfile, fixed_text::pad("sim-ms2/servant-output.swk", 512));
  EXPECT_EQ(f.slaveensfile, fixed_text::pad("sim-ms2/servant-output.en0", 512));
  EXPECT_EQ(f.masterstopfile, fixed_text::pad("sim-ms2/master-stop", 512));
  EXPECT_EQ(f.slavefinishedfile, fixed_text::pad("sim-ms2/servant-finished.ms0", 512));
  EXPECT_EQ(f.slavestandarderrorfile, fixed_text::pad("sim-ms2/servant-stderror.ms0", 512));
  EXPECT_TRUE(ms.masteruseskrisjobdone);

  // Blanks in the name become "@"; debug option 204 turns the job-done
  // query off.
  qgdebg::set(qgdebg::no_servant_job_done_files, 1);
  std::string st = test_support::blank70();
  mslave_methods::masterslavefilenames("qg", "runs/a b.sl4", st);
  EXPECT_EQ(ms.slaveworkdir[1], fixed_text::pad("a@b-ms2", 512));
  EXPECT_EQ(ms.slavefiles[1].slavelogfile, fixed_text::pad("a@b-ms2/servant-log.ms0", 512));
  EXPECT_FALSE(ms.masteruseskrisjobdone);
}

// A servant started in the work directory the master made for it names every
// file of it as the master does, and its nonzero work file lies there too.
TEST_F(ServantsTest, ServantNamesItsFilesAsTheMasterDoes) {
  auto& ms = mslave::vars();
  const auto master = ms.slavefiles[2];
  ms.thisslaveworkdir = ms.slaveworkdir[2];
  std::string st = test_support::blank70();
  mslave_methods::slaveshortnames(st);
  mslave_methods::thisslavefilenames(st);
  ASSERT_EQ(st, test_support::blank70());
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {ms.thisslavesetinfofile, master.slavesetinfofile},   {ms.thisslaveslcinfofile, master.slaveslcinfofile},
      {ms.thisslavetopsolfile, master.slavetopsolfile},     {ms.thisslaveoutputfile, master.slaveoutputfile},
      {ms.thisslavejobinfofile, master.slavejobinfofile},   {ms.thisslavelogfile, master.slavelogfile},
      {ms.thisslavecmffile, master.slavecmffile},           {ms.thisslavexsfile, master.slavexsfile},
      {ms.thisslavextfile, master.slavextfile},             {ms.thisslaveswkfile, master.slaveswkfile},
      {ms.thisslavepwkfile, master.slavepwkfile},           {ms.thisslavesbtfile, master.slavesbtfile},
      {ms.thisslavebcvfile, master.slavebcvfile},           {ms.thisslaveiwkfile, master.slaveiwkfile},
      {ms.thisslaveensfile, master.slaveensfile},           {ms.thisslavepnsfile, master.slavepnsfile},
      {ms.thisslave_slavestopfile, master.slavestopfile},   {ms.thisslave_masterstopfile, master.masterstopfile},
      {ms.thisslavefinishedfile, master.slavefinishedfile}, {ms.thisslaverunningfile, master.slaverunningfile},
  };
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(pairs[i].first, pairs[i].second) << i;
    EXPECT_EQ(pairs[i].first.rfind("sim-ms3/", 0), 0u) << i << ": " << pairs[i].first;
  }
  // The twenty names are twenty different files.
  std::set<std::string> distinct;
  for (const auto& p : pairs) distinct.insert(p.first);
  EXPECT_EQ(distinct.size(), pairs.size());
  EXPECT_EQ(qgmnz::vars().qgmnzworkfile, "sim-ms3/krxxx.w5k");
}

TEST_F(ServantsTest, StartingWordsAreAnArgumentVector) {
  std::string st = test_support::blank70();
  auto args = servants::servant_arguments(2, true, true, st);
  EXPECT_EQ(args, (std::vector<std::string>{TROV_SERVANT_STANDIN, "-servant2=sim-ms2", "-aa", "-tr"}));
  args = servants::servant_arguments(3, false, false, st);
  EXPECT_EQ(args, (std::vector<std::string>{TROV_SERVANT_STANDIN, "-servant3=sim-ms3"}));
  // A directory name with characters a shell would act on reaches the
  // servant as one word.
  mslave::vars().slaveworkdir[0] = fixed_text::pad("a;b $(x)-ms1", 512);
  EXPECT_EQ(servants::servant_arguments(1, false, false, st)[1], "-servant1=a;b $(x)-ms1");
  krbas1::vars().programfullpathnameknown = false;
  const auto r = run_captured([&] { servants::servant_arguments(1, false, false, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(has(r.out, "E-Expect to know full path name under Windows")) << r.out;
}

// A servant that starts, writes its LOG and finishes: the master goes on once
// its Running file is there, and the wait appends its LOG to the master's.
TEST_F(ServantsTest, ServantRunsAndFinishes) {
  use_log();
  auto r = start(2, {"log first servant line", "sleep 300", "log last servant line", "finish"});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(has(r.out, " [Servant to do multi-step calculation 2 started ")) << r.out;
  EXPECT_TRUE(fs::exists(work(2) / "servant-running.ms0"));
  EXPECT_EQ(text_of(work(2) / "standin-words"), "-servant2=sim-ms2\n");
  servants::master_stop m;
  r = wait_all(m);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(m.mastermuststop);
  EXPECT_FALSE(mslave::vars().doingkmstslbyslave[1]);
  EXPECT_EQ(text_of(work(2) / "servant-finished.ms0"), "Finished\n");
  const std::string log = master_log();
  const auto begin = log.find("&&& SERVANT LOG && Begin servant log file for multi-step calculation number 2.");
  const auto first = log.find("first servant line");
  const auto last = log.find("last servant line");
  const auto end = log.find("&&& SERVANT LOG && End of servant log file for multi-step calculation number 2.");
  ASSERT_NE(begin, std::string::npos) << log;
  EXPECT_LT(begin, first);
  EXPECT_LT(first, last);
  EXPECT_LT(last, end);
  EXPECT_NE(end, std::string::npos) << log;
  // No part-written signal file is left behind.
  for (const auto& e : fs::directory_iterator(work(2))) EXPECT_NE(e.path().extension(), ".part") << e.path();
}

TEST_F(ServantsTest, ServantFinishedBeforeTheWait) {
  ASSERT_FALSE(start(3, {"finish"}).stopped);
  // Its Finished file is there before the master waits (however long the
  // servant takes to write it; the test's time limit ends a wait for one that
  // never comes).
  while (!fs::exists(work(3) / "servant-finished.ms0")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  servants::master_stop m;
  const auto r = wait_all(m);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(has(r.out, " [Servant doing multi-step calculation 3 has already finished.]")) << r.out;
  EXPECT_FALSE(has(r.out, "Waiting for multi-step calculation")) << r.out;
}

// The master asks a servant to stop; the servant sees it at its next look.
TEST_F(ServantsTest, MasterTellsServantToStop) {
  use_log();
  ASSERT_FALSE(start(3, {"wait-stop", "finish"}).stopped);
  std::string st = test_support::blank70();
  servants::qgcssf(3, st);
  servants::master_stop m;
  const auto r = wait_all(m);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(has(master_log(), "told to stop")) << master_log();
  EXPECT_FALSE(fs::exists(work(3) / "servant-stop"));  // the servant took it away
}

// Out of range in one servant: the master is to redo the subinterval, and the
// other working servant is told to stop.
TEST_F(ServantsTest, ServantOutOfRangeRedoesTheSubinterval) {
  use_log();
  ASSERT_FALSE(start(2, {"sleep 200", "outrange", "finish"}).stopped);
  ASSERT_FALSE(start(3, {"wait-stop", "finish"}).stopped);
  servants::master_stop m;
  const auto r = wait_all(m);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(m.mastermuststop);
  EXPECT_EQ(fixed_text::trim_right(m.stopreason), "outrange");
  EXPECT_EQ(fixed_text::trim_right(m.masterjumpsto), "8260");
  EXPECT_FALSE(contsi_);
  EXPECT_FALSE(rtsiok_);
  EXPECT_TRUE(has(r.out, "Servant running KMSTSL=2 has encountered")) << r.out;
  EXPECT_TRUE(has(r.out, "Master telling servant 3 to stop ASAP")) << r.out;
  EXPECT_TRUE(has(master_log(), "told to stop")) << master_log();
  EXPECT_FALSE(mslave::vars().doingkmstslbyslave[1]);
  EXPECT_FALSE(mslave::vars().doingkmstslbyslave[2]);
}

// A servant's fatal error stops the master, naming the servant's error.
TEST_F(ServantsTest, ServantFatalErrorStopsTheMaster) {
  ASSERT_FALSE(start(2, {"fatal"}).stopped);
  servants::master_stop m;
  const auto r = wait_all(m);
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(has(r.out, "Servant running KMSTSL=2 has had fatal error")) << r.out;
  EXPECT_TRUE(has(r.out, "[Its error: E-Stand-in servant failed]")) << r.out;
  EXPECT_TRUE(has(r.out, "E-Stopping because a servant has stopped with fatal error")) << r.out;
  // The master stops on the servant's Master Stop file, and its stop ends
  // the servant (SIGTERM, then SIGKILL) before it returns: the servant is
  // gone at once, whether or not it had written its Finished file by then.
  const auto pid = mslave::vars().slaveprocesshandle[1];
  ASSERT_GT(pid, 0);
  std::int32_t code = 0;
  std::string st = test_support::blank70();
  EXPECT_TRUE(krjobs::krisjobdone(0, pid, 0, code, st)) << krjobs::how_job_ended(pid);
}

// A servant process that ends without its Finished file does not keep the
// master waiting: it stops with an error naming the servant and its LOG.
TEST_F(ServantsTest, ServantEndingWithoutFinishedFileStopsTheMaster) {
  struct row {
    std::string plan, how;
  };
  for (const auto& c : {row{"exit 7", "ended with exit status 7"}, row{"kill", "ended with signal 9"}}) {
    SCOPED_TRACE(c.plan);
    fresh_master();
    ASSERT_FALSE(start(2, {"log about to end", "sleep 100", c.plan}).stopped);
    servants::master_stop m;
    const auto r = wait_all(m);
    ASSERT_TRUE(r.stopped);
    EXPECT_TRUE(has(r.out, "the servant running multi-step calculation 2")) << r.out;
    EXPECT_TRUE(has(r.out, c.how)) << r.out;
    EXPECT_TRUE(has(r.out, "sim-ms2/servant-log.ms0")) << r.out;
    EXPECT_TRUE(has(r.out, "E-Servant job has terminated abnormally")) << r.out;
    fs::remove_all(work(2));
  }
}

TEST_F(ServantsTest, ServantThatCannotStart) {
  // It ends before its Running file: the master does not wait out its tries
  // but stops at its first look after the servant's end.
  g_pauses_after_launch.clear();
  krjobs::vars().sleeper = &pause_until_servant_ended;
  auto r = start(1, {"no-running"});
  ASSERT_TRUE(r.stopped);
  EXPECT_TRUE(has(r.out, "did not start running: it ended with exit status 3")) << r.out;
  EXPECT_TRUE(has(r.out, "E-Servant did not start running")) << r.out;
  EXPECT_EQ(g_pauses_after_launch, std::vector<std::int32_t>{1});
  // A program that cannot be started.
  fresh_master();
  krbas1::vars().programfullpathname = std::string_view(dir.file("no such program"));
  r = start(1, {"finish"});
  ASSERT_TRUE(r.stopped);
  EXPECT_TRUE(has(r.out, " %% Did not launch servant to do multi-step calculation 1.")) << r.out;
  EXPECT_TRUE(has(r.out, "E-Unable to launch servant job")) << r.out;
}

// Stop files without processes: two in one poll, one "outrange" and one
// fatal: both logs are appended, the third servant is told to stop, and the
// fatal error wins.
TEST_F(ServantsTest, TwoStopFilesInOnePoll) {
  use_log();
  auto& ms = mslave::vars();
  for (std::int32_t k = 1; k <= 3; ++k) {
    fs::create_directories(work(k));
    std::ofstream(work(k) / "servant-log.ms0") << "log of servant " << k << '\n';
    ms.doingkmstslbyslave[static_cast<std::size_t>(k - 1)] = true;
  }
  std::ofstream(work(1) / "master-stop") << "outrange\n";
  std::ofstream(work(2) / "master-stop") << fixed_text::pad("E-Bad shock", 76) << '\n';
  servants::master_stop m;
  std::string st = test_support::blank70();
  const auto r = run_captured([&] { servants::qgmsse(3, true, m, contsi_, rtsiok_, st); });
  ASSERT_TRUE(r.stopped);
  EXPECT_TRUE(has(r.out, "E-Stopping because a servant has stopped with fatal error")) << r.out;
  EXPECT_TRUE(has(r.out, "[Its error: E-Bad shock]")) << r.out;
  EXPECT_TRUE(fs::exists(work(3) / "servant-stop"));
  EXPECT_EQ(text_of(work(3) / "servant-stop"), "slave-stop\n");
  const std::string log = master_log();
  EXPECT_TRUE(has(log, "log of servant 1")) << log;
  EXPECT_TRUE(has(log, "log of servant 2")) << log;
  EXPECT_FALSE(has(log, "log of servant 3")) << log;
}

TEST_F(ServantsTest, StopFileFaults) {
  auto& ms = mslave::vars();
  fs::create_directories(work(2));
  std::ofstream(work(2) / "servant-log.ms0") << "x\n";
  ms.doingkmstslbyslave[1] = true;
  struct row {
    std::string line;
    bool autac0;
    std::string status;
  };
  const std::vector<row> rows = {
      {"W-Only a warning", true, "E-Unexpected word in stop file: W-Only a warning"},
      {"outrange", false, "E-Expect AUTAC0 true here"},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.line);
    fresh_master();
    ms.doingkmstslbyslave[1] = true;
    std::ofstream(work(2) / "master-stop") << c.line << '\n';
    servants::master_stop m;
    std::string st = test_support::blank70();
    const auto r = run_captured([&] { servants::qgmsse(3, c.autac0, m, contsi_, rtsiok_, st); });
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(has(r.out, c.status)) << r.out;
  }
  // Only a master polls; only a servant looks for its stop file.
  fresh_master();
  ms.ismaster = false;
  servants::master_stop m;
  std::string st = test_support::blank70();
  auto r = run_captured([&] { servants::qgmsse(3, true, m, contsi_, rtsiok_, st); });
  EXPECT_TRUE(has(r.out, "E-Non-master should not call this routine")) << r.out;
  bool stop = false;
  r = run_captured([&] { servants::qgslst(stop, st); });
  EXPECT_TRUE(has(r.out, "E-Non-servant should not call this routine")) << r.out;
}

// A servant finds its stop file, takes it away and says so; without one it
// goes on.
TEST_F(ServantsTest, ServantLooksForItsStopFile) {
  auto& ms = mslave::vars();
  ms.ismaster = false;
  ms.isslave = true;
  ms.thisslavekmstsl = 2;
  ms.thisslaveworkdir = fixed_text::pad("sim-ms2", 512);
  std::string st = test_support::blank70();
  mslave_methods::slaveshortnames(st);
  mslave_methods::thisslavefilenames(st);
  fs::create_directories(work(2));
  bool stop = true;
  servants::qgslst(stop, st);
  EXPECT_FALSE(stop);
  std::ofstream(work(2) / "servant-stop") << "slave-stop\n";
  const auto r = run_captured([&] { servants::qgslst(stop, st); });
  EXPECT_TRUE(stop);
  EXPECT_FALSE(fs::exists(work(2) / "servant-stop"));
  EXPECT_TRUE(has(r.out, " [Servant running KMSTSL=2 has been told to stop by the master program.]")) << r.out;
}

// Without a LOG nothing is appended or said.
TEST_F(ServantsTest, NoLogNoAppending) {
  fs::create_directories(work(1));
  std::ofstream(work(1) / "servant-log.ms0") << "x\n";
  std::string st = test_support::blank70();
  const auto r = run_captured([&] { servants::qgaslf(1, st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
}

}  // namespace
