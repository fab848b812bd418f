// What the run's new files need of the system and what the file layer does
// without it: a file made with no name takes one at the commit only where
// the system links it; where links are refused from the start, every
// temporary is made under its name; where a link is refused at the commit,
// the file takes its name by a copy of its data; where /proc is not there,
// no file is made without a name. The links are refused by this test
// program's own linkat, which stands in for the system's (it goes on to
// the system's while no refusal is asked for).
#include "fileio/fio.h"
#include "fileio/fio_discard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"

namespace {

// The refusal asked for: the errno every link gets (0: none), only for
// links to names holding `only` where it is not empty; and the links tried.
std::atomic<int> g_refusal{0};
std::string g_only;
std::atomic<int> g_links_tried{0};

}  // namespace

extern "C" int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  g_links_tried.fetch_add(1);
  const int refusal = g_refusal.load();
  if (refusal != 0 && (g_only.empty() || std::strstr(newpath, g_only.c_str()) != nullptr)) {
    errno = refusal;
    return -1;
  }
  using call = int (*)(int, const char*, int, const char*, int);
  static const auto system_linkat = reinterpret_cast<call>(::dlsym(RTLD_NEXT, "linkat"));
  return system_linkat(olddirfd, oldpath, newdirfd, newpath, flags);
}

namespace {

namespace fs = std::filesystem;
using fio::file_access;
using fio::file_form;
using fio::file_status;
using test_support::file_bytes;

// n bytes of a pattern with no period near a block's size, so that a byte
// copied to the wrong place shows.
std::string patterned(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * 7 + k / 4093) % 251);
  return s;
}

std::vector<std::string> names_in(const fs::path& d) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The files of the folder whose new contents wait under a temporary's name:
// the names they are for.
std::vector<std::string> named_temporaries(const fs::path& d) {
  std::vector<std::string> found;
  for (const std::string& n : names_in(d)) {
    if (const std::size_t at = n.find(".trov-new-"); at != std::string::npos) found.push_back(n.substr(1, at - 1));
  }
  return found;
}

class in_folder {
 public:
  explicit in_folder(const fs::path& d) : was_(fs::current_path()) { fs::current_path(d); }
  ~in_folder() { fs::current_path(was_); }
  in_folder(const in_folder&) = delete;
  in_folder& operator=(const in_folder&) = delete;

 private:
  fs::path was_;
};

class FioUnnamedTest : public test_support::reset_around_each {
 protected:
  void TearDown() override {
    g_refusal = 0;
    g_only.clear();
    reset_around_each::TearDown();
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  int open_new(int unit, const std::string& name) {
    fio::open_spec s;
    s.name = path(name);
    s.status = file_status::replace;
    s.access = file_access::stream;
    s.form = file_form::unformatted;
    return fio::open(unit, s);
  }
  int write(int unit, const std::string& bytes) {
    std::vector<std::byte> b(bytes.size());
    std::memcpy(b.data(), bytes.data(), bytes.size());
    return fio::write_stream(unit, b);
  }
  test_support::temp_dir tmp;
  fs::path dir = tmp.path();
};

// Links refused from the start, in each of the ways a system refuses them:
// the run tries once, at its first temporary, and then makes every
// temporary under its name (so each stands in the folder while the run
// goes, where with links none would); the commit gives each its name, the
// contents whole, and nothing else is left.
TEST_F(FioUnnamedTest, LinksRefusedFromTheStartMakeEveryTemporaryUnderItsName) {
  for (const int refusal : {EPERM, ENOTSUP, EXDEV, EMLINK, ENOSPC}) {
    SCOPED_TRACE(std::strerror(refusal));
    for (const std::string& n : names_in(dir)) fs::remove(dir / n);
    const in_folder here(dir);
    g_refusal = refusal;
    g_links_tried = 0;
    fio::begin_run();
    const std::string big = patterned(700 * 1024);
    ASSERT_EQ(open_new(51, "a.bin"), 0);
    // (The try: a link of the descriptor, and of its name under /proc.)
    const int tried = g_links_tried.load();
    EXPECT_GE(tried, 1);
    ASSERT_EQ(write(51, big), 0);
    ASSERT_EQ(open_new(52, "b.bin"), 0);
    ASSERT_EQ(write(52, "b"), 0);
    ASSERT_EQ(fio::close(52), 0);
    EXPECT_EQ(named_temporaries(dir), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(g_links_tried.load(), tried);
    const fio::commit_outcome out = fio::commit_run();
    EXPECT_EQ(out.error, 0);
    EXPECT_TRUE(out.not_named.empty());
    ASSERT_EQ(fio::close(51), 0);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(file_bytes(path("a.bin")), big);
    EXPECT_EQ(file_bytes(path("b.bin")), "b");
    EXPECT_EQ(g_links_tried.load(), tried);
    g_refusal = 0;
    fio::reset();
  }
}

// With links at the start, the files wait with no name; links refused by
// the time of the commit: each file takes its name by a copy of its data
// (one closed, one still open, which the unit then writes on under its
// name), with the rights it had, over the earlier file, and the run
// completes with nothing else left.
TEST_F(FioUnnamedTest, ALinkRefusedAtTheCommitNamesTheFileByACopy) {
  for (const int refusal : {EPERM, EMLINK, ENOTSUP, EXDEV}) {
    SCOPED_TRACE(std::strerror(refusal));
    for (const std::string& n : names_in(dir)) fs::remove(dir / n);
    test_support::put_file(path("a.bin"), "earlier a");
    const in_folder here(dir);
    fio::begin_run();
    const std::string big = patterned(600 * 1024 + 17);
    ASSERT_EQ(open_new(51, "a.bin"), 0);
    ASSERT_EQ(write(51, big), 0);
    ASSERT_EQ(fio::close(51), 0);
    ASSERT_EQ(open_new(52, "b.bin"), 0);
    ASSERT_EQ(write(52, "first "), 0);
    ASSERT_TRUE(named_temporaries(dir).empty());
    struct stat before {};
    ASSERT_EQ(::stat(path("a.bin").c_str(), &before), 0);
    g_refusal = refusal;
    const fio::commit_outcome out = fio::commit_run();
    EXPECT_EQ(out.error, 0) << out.what << " " << out.file;
    EXPECT_TRUE(out.not_named.empty());
    ASSERT_EQ(write(52, "second"), 0);
    ASSERT_EQ(fio::close(52), 0);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(file_bytes(path("a.bin")), big);
    EXPECT_EQ(file_bytes(path("b.bin")), "first second");
    struct stat after {};
    ASSERT_EQ(::stat(path("a.bin").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    g_refusal = 0;
    fio::reset();
  }
}

// A report (a LOG, say) replacing an earlier file takes its name when its
// unit closes; a link refused then names it by a copy as well, over the
// earlier file, in each of the cases: the earlier file with one name, and
// with a second (the LOG's earlier file kept beside it).
TEST_F(FioUnnamedTest, AReportWhoseLinkIsRefusedTakesItsNameByACopy) {
  for (const bool second_name : {false, true}) {
    SCOPED_TRACE(second_name ? "the earlier file with a second name" : "the earlier file with one name");
    for (const std::string& n : names_in(dir)) fs::remove(dir / n);
    test_support::put_file(path("r.log"), "earlier report\n");
    if (second_name) fs::create_hard_link(dir / "r.log", dir / "r.log.kept");
    const in_folder here(dir);
    fio::begin_run();
    fio::open_spec s;
    s.name = path("r.log");
    s.status = file_status::replace;
    s.access = file_access::sequential;
    s.form = file_form::formatted;
    s.report = true;
    ASSERT_EQ(fio::open(60, s), 0);
    ASSERT_EQ(fio::write_line(60, "this run's report"), 0);
    g_refusal = EPERM;
    EXPECT_EQ(fio::close(60), 0);
    EXPECT_EQ(file_bytes(path("r.log")), "this run's report\n");
    EXPECT_TRUE(named_temporaries(dir).empty());
    if (second_name) {
      EXPECT_EQ(file_bytes(path("r.log.kept")), "earlier report\n");
    }
    g_refusal = 0;
    fio::reset();
  }
}

// A link that fails at the commit in a way no copy mends (the folder's
// search refused): nothing changes, and the outcome names the file whose
// link failed, not the first of the run.
TEST_F(FioUnnamedTest, AFailedLinkAtTheCommitNamesItsOwnFile) {
  test_support::put_file(path("a.bin"), "earlier a");
  test_support::put_file(path("b.bin"), "earlier b");
  const in_folder here(dir);
  fio::begin_run();
  ASSERT_EQ(open_new(51, "a.bin"), 0);
  ASSERT_EQ(write(51, "new a"), 0);
  ASSERT_EQ(fio::close(51), 0);
  ASSERT_EQ(open_new(52, "b.bin"), 0);
  ASSERT_EQ(write(52, "new b"), 0);
  ASSERT_EQ(fio::close(52), 0);
  g_only = ".b.bin.trov-new-";
  g_refusal = EACCES;
  const fio::commit_outcome out = fio::commit_run();
  EXPECT_EQ(out.error, EACCES);
  EXPECT_EQ(out.what, "rename");
  EXPECT_EQ(out.file, path("b.bin"));
  EXPECT_TRUE(out.undone);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_EQ(file_bytes(path("a.bin")), "earlier a");
  EXPECT_EQ(file_bytes(path("b.bin")), "earlier b");
}

// Without /proc (a private mount namespace with it detached, in a child
// process): no file is made without a name, a trial's neither; every
// temporary stands under its name, files are read again by their names,
// and the commit gives them theirs. Skipped where no mount namespace can
// be made (not the superuser).
TEST_F(FioUnnamedTest, WithoutProcEveryTemporaryHasAName) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/proc", MNT_DETACH) != 0)
      ::_exit(77);
    if (::access("/proc/self/fd", F_OK) == 0) ::_exit(77);
    int step = 0;
    const auto check = [&](bool ok) {
      ++step;
      if (!ok) ::_exit(step);
    };
    const in_folder here(dir);
    fio::begin_run();
    fio::open_spec trial;
    trial.name = path("t.bin");
    trial.status = file_status::new_file;
    trial.access = file_access::stream;
    trial.form = file_form::unformatted;
    trial.trial = true;
    check(fio::open(53, trial) == 0);
    check(write(53, "trial") == 0);
    check(fio::discard(53) == 0);
    check(!fio::exists(path("t.bin")));
    check(open_new(51, "a.bin") == 0);
    check(write(51, "new a") == 0);
    check(fio::close(51) == 0);
    check(named_temporaries(dir) == std::vector<std::string>{"a.bin"});
    check(file_bytes(fio::path_now(path("a.bin"))) == "new a");
    const fio::commit_outcome out = fio::commit_run();
    check(out.error == 0 && out.not_named.empty());
    check(names_in(dir) == std::vector<std::string>{"a.bin"});
    check(file_bytes(path("a.bin")) == "new a");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace without /proc here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed: number " << WEXITSTATUS(status);
}

}  // namespace
