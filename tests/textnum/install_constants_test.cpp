/*
 * Checks the lookup of installation constants by key, krbnf1 for integers and krbnfc for texts,
 * and the estimate of allocatable memory. Known keys give their value and leave errmes blank;
 * unknown ones stop the run, which run_captured turns into a status and output to inspect.
 * memory_search takes the trial allocation as a function, so the tests set their own limit and
 * count or record the trials. The figure from krhmem depends on the machine, so only its range and
 * wording are checked.
 */
#include "textnum/install_constants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class InstallConstants : public test_support::reset_before_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

TEST_F(InstallConstants, IntegerConstants) {
  const struct {
    const char* key;
    std::int32_t value;
  } cases[] = {
      {"ff", 12},           {"mmrli", 8000},     {"mmrlr", 8000},          {"mmrlch", 30000},
      {"mmrdr", 200},       {"tab", 9},          {"page width", 132},      {"page width   ", 132},
      {"page length", 58},  {"chprl", 4},        {"chpi", 4},              {"machf", 6},
      {"mxrecl", 32000},    {"max read length", 512}, {"ctrlz", 26},
      // This build runs on a Unix-like system.
      {"dirsep", 47},       {"case-sensitive file names", 1},
  };
  for (const auto& c : cases) {
    // No case expects -1, so a key that sets nothing is caught.
    std::int32_t v = -1;
    krbnf1(c.key, v, errmes);
    EXPECT_EQ(v, c.value) << c.key;
  }
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(InstallConstants, UnknownIntegerKeyIsAnInternalError) {
  // Keys are case-sensitive and only trailing blanks are ignored: "page width   " is found above,
  // while " tab" is unknown.
  for (const char* key : {"PAGE WIDTH", " tab", "", "dirsep2"}) {
    reset_run_state();
    std::int32_t v = -1;
    auto r = run_captured([&] { krbnf1(key, v, errmes); });
    EXPECT_TRUE(r.stopped) << key;
    EXPECT_EQ(r.status, 4) << key;
    EXPECT_NE(r.out.find("KRBNF1"), std::string::npos) << key;
    EXPECT_NE(r.out.find("(E-Unexpected key)"), std::string::npos) << r.out;
  }
}

TEST_F(InstallConstants, TextConstants) {
  const struct {
    const char* key;
    const char* text;
  } cases[] = {{"npch", "\x01"},
               {"max real", "3.39E38"},
               {"min real", "-3.39E38"},
               {"max int", "2147483647"},
               {"min int  ", "-2147483647"}};
  for (const auto& c : cases) {
    // The # filler shows that the rest of the text is overwritten with blanks and not left as it
    // was.
    std::string chst(128, '#');
    std::int32_t len = 0;
    krbnfc(c.key, chst, len, errmes);
    EXPECT_EQ(chst, fixed_text::pad(c.text, 128)) << c.key;
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string(c.text).size())) << c.key;
  }
  // Cut to a short text; the length is still the constant's own.
  std::string five(5, ' ');
  std::int32_t len = 0;
  krbnfc("max int", five, len, errmes);
  EXPECT_EQ(five, "21474");
  EXPECT_EQ(len, 10);
}

TEST_F(InstallConstants, UnknownTextKeyIsAUserError) {
  std::string chst(10, ' ');
  std::int32_t len = 0;
  auto r = run_captured([&] { krbnfc("max float  ", chst, len, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" Unexpected KEY 'max float'."), std::string::npos) << r.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Unexpected key");
  EXPECT_NE(r.out.find("KRBNFC"), std::string::npos);
}

TEST_F(InstallConstants, MemorySearchWhenEverythingSucceeds) {
  int trials = 0;
  const float mb = install_constants::memory_search(
      [&](std::int64_t) {
        ++trials;
        return true;
      },
      errmes);
  EXPECT_EQ(mb, 8192.0f);
  // The top of 8192 MB is reached in under 20 trials, so the search cannot creep up in small fixed
  // steps.
  EXPECT_LT(trials, 20);
}

TEST_F(InstallConstants, MemorySearchBisectsToWithinTenMegabytes) {
  for (std::int64_t limit_mb : {3, 100, 1000, 5000}) {
    const std::int64_t limit = limit_mb * 1048576;
    int trials = 0;
    const float mb = install_constants::memory_search(
        [&](std::int64_t bytes_each) {
          ++trials;
          // A trial stands for four blocks of equal size, so the total is four times the argument:
          // 262144 bytes each for 1 MB.
          return 4 * bytes_each <= limit;
        },
        errmes);
    EXPECT_LE(mb, static_cast<float>(limit_mb)) << limit_mb;
    // The result may fall short of the limit by up to ten megabytes but not exceed it. For 3 MB
    // this lower bound is -7, so only the upper one tells anything.
    EXPECT_GE(mb, static_cast<float>(limit_mb) - 10.0f) << limit_mb;
    EXPECT_LT(trials, 30) << limit_mb;
  }
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(InstallConstants, MemorySearchWhenTheFirstTrialFails) {
  // Trials of 1 MB and 0.5 MB fail, 0.25 MB succeeds; one bisection at
  // 0.375 MB fails and the gap is then below ten megabytes.
  std::vector<std::int64_t> sizes;
  const float mb = install_constants::memory_search(
      [&](std::int64_t bytes_each) {
        sizes.push_back(4 * bytes_each);
        return 4 * bytes_each <= 300 * 1024;
      },
      errmes);
  EXPECT_EQ(mb, 0.25f);
  // 393216 is halfway between 262144, which succeeded, and 524288, which failed. This one
  // bisection is made although the gap is already only 0.25 MB.
  EXPECT_EQ(sizes, (std::vector<std::int64_t>{1048576, 524288, 262144, 393216}));
  // Nothing allocatable at all: the search ends with 0.
  EXPECT_EQ(install_constants::memory_search([](std::int64_t) { return false; }, errmes), 0.0f);
}

TEST_F(InstallConstants, KrhmemPrintsTheEstimate) {
  float mb = -1.0f;
  auto r = run_captured([&] { krhmem("At the start of the run   ", mb, errmes); });
  EXPECT_FALSE(r.stopped);
  EXPECT_GT(mb, 0.0f);
  EXPECT_LE(mb, 8192.0f);
  const auto lines = test_support::lines_of(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1].rfind("  (Are approx ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(" Mb of allocatable memory available"), std::string::npos) << lines[1];
  // Trailing blanks of the caller's text are dropped before the full stop, and the bracket opened
  // on the line above is closed here.
  EXPECT_EQ(lines[2], "  At the start of the run.)");
}

}  // namespace
