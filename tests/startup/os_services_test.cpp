#include "startup/os_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "startup/krjobs.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using fixed_text::pad;
using test_support::env_guard;
using test_support::file_bytes;
using test_support::put_file;
using test_support::run_captured;

const std::string blank70(70, ' ');

// The pauses krsleep was asked for, in whole seconds.
std::vector<std::int32_t> g_pauses;
void record_pause(std::int32_t seconds) { g_pauses.push_back(seconds); }

class OsServices : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    g_pauses.clear();
    krjobs::vars().sleeper = &record_pause;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  test_support::temp_dir tmp_;
  fs::path dir_ = tmp_.path();
  std::string errmes = blank70;
};

// ---- Environment ----------------------------------------------------------------

TEST_F(OsServices, EnvironmentValues) {
  env_guard keep("TROV_TEST_VALUE");
  const std::string v510(510, 'v');
  const std::string v511 = std::string(510, 'v') + "w";
  const struct {
    std::optional<std::string> value;
    std::size_t width;
    std::string env;
    std::int32_t lenv;
  } cases[] = {
      {std::nullopt, 512, "", -1},      // unset
      {"   ", 512, "", -1},             // blank
      {" abc  ", 512, " abc", 4},       // leading blank kept, trailing dropped
      {v510, 512, v510, 510},           // just fits with two to spare
      {v511, 512, v510, 510},           // cut: the last character kept is lost too
      {"abcdef", 5, "abc", 3},
  };
  for (const auto& c : cases) {
    if (c.value) {
      ::setenv("TROV_TEST_VALUE", c.value->c_str(), 1);
    } else {
      ::unsetenv("TROV_TEST_VALUE");
    }
    std::string env(c.width, '#');
    std::int32_t lenv = 0;
    krgetenv(pad("TROV_TEST_VALUE", 40), env, lenv, errmes);
    EXPECT_EQ(env, pad(c.env, c.width)) << c.value.value_or("(unset)");
    EXPECT_EQ(lenv, c.lenv) << c.value.value_or("(unset)");
  }
  EXPECT_EQ(errmes, blank70);
}

TEST_F(OsServices, InstallationDirectoryFromKrdir) {
  env_guard keep("KRDIR");
  ::setenv("KRDIR", "/opt/koramel", 1);
  std::string env(512, '#');
  std::int32_t lenv = 0;
  getkrdir(env, lenv, errmes);
  EXPECT_EQ(env, pad("/opt/koramel", 512));
  EXPECT_EQ(lenv, 12);
  EXPECT_TRUE(krbas1::vars().envkrdirdefined);
  EXPECT_TRUE(krbas1::vars().envvaluekrdirknown);

  // Read once per run: a change of the environment is not seen.
  ::setenv("KRDIR", "/elsewhere", 1);
  std::string again(600, '#');
  getkrdir(again, lenv, errmes);
  EXPECT_EQ(again, pad("/opt/koramel", 600));
  EXPECT_EQ(lenv, 12);
  EXPECT_EQ(errmes, blank70);
}

TEST_F(OsServices, InstallationDirectoryWithoutKrdir) {
  env_guard keep("KRDIR");
  ::unsetenv("KRDIR");
  for (int call = 1; call <= 2; ++call) {
    std::string env(512, '#');
    std::int32_t lenv = 0;
    getkrdir(env, lenv, errmes);
    // This build has no built-in installation directory.
    EXPECT_EQ(env, std::string(512, ' ')) << call;
    EXPECT_EQ(lenv, -1) << call;
    EXPECT_FALSE(krbas1::vars().envkrdirdefined);
    EXPECT_TRUE(krbas1::vars().envvaluekrdirknown);
    ::setenv("KRDIR", "/too/late", 1);  // not read by the second call
  }
  EXPECT_EQ(errmes, blank70);
}

TEST_F(OsServices, InstallationDirectoryNeeds512Characters) {
  std::string env(511, ' ');
  std::int32_t lenv = 0;
  const auto r = run_captured([&] { getkrdir(env, lenv, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(errmes, pad("E-ENV too short", 70));
  EXPECT_NE(r.out.find("GETKRDIR"), std::string::npos);
}

// ---- Copy, delete, directories ----------------------------------------------------

TEST_F(OsServices, CopyRoundTrip) {
  const std::string a = path("my data.har");
  const std::string b = path("copy of data.har");
  put_file(a, "contents 1");
  krcpfl(pad(a, 512), pad(b, 512), errmes);
  EXPECT_EQ(file_bytes(b), "contents 1");
  // An existing copy is replaced; names may come between double quotes.
  put_file(a, "contents 2");
  krcpfl("\"" + a + "\"", "\"" + b + "\"", errmes);
  EXPECT_EQ(file_bytes(b), "contents 2");
  // A missing source is not reported and changes nothing.
  krcpfl(path("missing"), b, errmes);
  EXPECT_EQ(file_bytes(b), "contents 2");
  EXPECT_EQ(errmes, blank70);
}

TEST_F(OsServices, CopyGivesTheSystemsReason) {
  const std::string a = path("data.har");
  const std::string b = path("copy.har");
  put_file(a, "contents");
  // A reason left from before is cleared by a copy made.
  std::error_code why = std::make_error_code(std::errc::io_error);
  krcpfl(a, b, errmes, &why);
  EXPECT_FALSE(why);
  EXPECT_EQ(file_bytes(b), "contents");
  krcpfl(path("missing"), path("other.har"), errmes, &why);
  EXPECT_EQ(why, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(path("other.har")));
  // Into a folder that is not there.
  krcpfl(a, path("nowhere/copy.har"), errmes, &why);
  EXPECT_EQ(why, std::errc::no_such_file_or_directory);
  EXPECT_EQ(errmes, blank70);
}

TEST_F(OsServices, NamesAreNeverInterpretedByAShell) {
  // Characters a shell would act on are just part of the names.
  const std::string odd = path("a;b $(touch pwned) `touch pwned2` & c|d > e");
  put_file(odd, "odd");
  const std::string copy = odd + " copy";
  krcpfl(odd, copy, errmes);
  EXPECT_EQ(file_bytes(copy), "odd");
  krd1fl(copy, true, errmes);
  EXPECT_FALSE(fs::exists(copy));
  const std::string subdir = path("x; touch pwned3");
  krmkdir(subdir, errmes);
  EXPECT_TRUE(fs::is_directory(subdir));
  krdfld(dir_.string(), errmes);
  krrmdir(subdir, errmes);
  for (const auto& entry : fs::directory_iterator(dir_)) ADD_FAILURE() << "left: " << entry.path();
  for (const char* marker : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(errmes, blank70);
}

TEST_F(OsServices, MakeAndRemoveDirectories) {
  const std::string top = path("servant-ms1");
  const std::string nested = top + "/work/deep";
  krmkdir(pad(nested, 512), errmes);
  EXPECT_TRUE(fs::is_directory(nested));
  krmkdir(nested, errmes);  // already there: nothing happens
  EXPECT_TRUE(fs::is_directory(nested));

  // Only an empty directory is removed, and never a file.
  put_file(top + "/work/file.txt", "x");
  krrmdir(top + "/work", errmes);
  EXPECT_TRUE(fs::is_directory(top + "/work"));
  krrmdir(top + "/work/file.txt", errmes);
  EXPECT_TRUE(fs::exists(top + "/work/file.txt"));

  krrmdir("\"" + nested + "\"", errmes);
  EXPECT_FALSE(fs::exists(nested));
  krdfld(top + "/work", errmes);
  krrmdir(top + "/work", errmes);
  krrmdir(top, errmes);
  EXPECT_FALSE(fs::exists(top));
  EXPECT_EQ(errmes, blank70);
}

TEST_F(OsServices, DeleteAllFilesOfADirectory) {
  const fs::path work = dir_ / "work dir";
  fs::create_directory(work);
  put_file(work / "a.sl4", "x");
  put_file(work / ".hidden", "x");
  put_file(work / "b c.swk", "x");
  fs::create_directory(work / "sub");
  put_file(work / "sub" / "kept.txt", "x");
  fs::create_symlink(dir_ / "outside.txt", work / "link");
  put_file(dir_ / "outside.txt", "outside");

  krdfld(pad(work.string(), 512), errmes);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(work)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::exists(work / "sub" / "kept.txt"));
  EXPECT_EQ(file_bytes(dir_ / "outside.txt"), "outside");  // a link goes, not what it points to
  // A directory that does not exist is no error.
  krdfld(path("nowhere"), errmes);
  EXPECT_EQ(errmes, blank70);
  EXPECT_FALSE(fs::exists(dir_ / "krcrxxx.sti"));
}

TEST_F(OsServices, OneAttemptToDelete) {
  for (const char* method : {"opsys", "ownopen  "}) {
    const std::string f = path("one.txt");
    put_file(f, "x");
    krtd1fl(pad(f, 512), method, errmes);
    EXPECT_FALSE(fs::exists(f)) << method;
    // A directory is not a file: it stays.
    fs::create_directory(path("adir"));
    krtd1fl(path("adir"), method, errmes);
    EXPECT_TRUE(fs::is_directory(path("adir"))) << method;
  }
  EXPECT_EQ(errmes, blank70);

  const auto r = run_captured([&] { krtd1fl(path("x"), "erase", errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(errmes, pad("E-Unexpected MethodToUse erase", 70));
}

TEST_F(OsServices, DeleteWithRetries) {
  const std::string f = path("gone.txt");
  put_file(f, "x");
  krd1fl(pad(f, 512), true, errmes);
  EXPECT_FALSE(fs::exists(f));
  EXPECT_EQ(g_pauses, std::vector<std::int32_t>{1});  // one attempt, one check

  // A file the system will not delete: six attempts, six checks, five pauses.
  g_pauses.clear();
  const auto quiet = run_captured([&] { krd1fl("/proc/version", false, errmes); });
  EXPECT_FALSE(quiet.stopped);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(g_pauses, std::vector<std::int32_t>(11, 1));
  EXPECT_TRUE(fs::exists("/proc/version"));
  EXPECT_EQ(errmes, blank70);

  g_pauses.clear();
  const auto fatal = run_captured([&] { krd1fl("/proc/version", true, errmes); });
  EXPECT_TRUE(fatal.stopped);
  EXPECT_EQ(fatal.status, 1);
  EXPECT_EQ(errmes, pad("E-Unable to delete file", 70));
  EXPECT_NE(fatal.out.find(" Unable to delete file \"/proc/version\""), std::string::npos) << fatal.out;
}

TEST_F(OsServices, TerminalAndThreadHelpers) {
  const auto r = run_captured([&] { krcpmt(errmes); });
  EXPECT_EQ(r.out, "");  // a line break before answers on Windows only
  EXPECT_EQ(krthreadnum(), 0);
}

}  // namespace
