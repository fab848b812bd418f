// Start sizes of the nonzero store from "start with" statements: a table of
// Command files with the sizes and the report line they give for MA48 and
// MA28, and the statements that are refused.
#include "lu/start_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "support/cmf_store_fixture.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"

namespace {

// Each case puts its statements in the command store, has krscmf read them and then calls qgsnz,
// which sets the three sizes, the report line and the status text. The flag use48 chooses between
// the MA48 and the MA28 rules for filling in sizes that were not given. Settings live in the
// global run state, so the tests with tables reset it before every row as well as around the test.
class StartSizesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  // Only qgsnz runs under the capture, so output of krscmf does not reach the result. The sizes
  // and the status text come back through the fixture's members, which keep their values from one
  // call to the next.
  test_support::run_result run(std::string_view caller, bool use48, const std::vector<std::string>& statements) {
    test_support::fill_cmf_store(statements);
    krscmf(true, st_);
    return test_support::run_captured(
        [&] { start_sizes::qgsnz(caller, use48, nz_, nz1_, nz2_, krcm::store(), st_); });
  }
  std::int32_t nz_ = 0, nz1_ = 0, nz2_ = 0;
  std::string st_ = std::string(70, ' ');
};

TEST_F(StartSizesTest, SizesAgreeWithTheLuRoutines) {
  struct tc {
    std::vector<std::string> statements;
    bool use48;
    std::int32_t nz, nz1, nz2;
    const char* line;
  };
  // With MMNZ1 = 900 and MMNZ = 500, MA48 raises MMNZ to 900 and takes MMNZ2 from the 500 given,
  // while MA28 keeps MMNZ at 500 and takes MMNZ2 from MMNZ1. With MMNZ2 = 1200 and MMNZ = 500,
  // MA28 gives MMNZ1 the 1200 too, while MA48 sets it to 500. A size of -1 means not set.
  const tc cases[] = {
      {{"method = euler ;"}, true, -1, -1, -1, nullptr},
      {{"start with MMNZ = 500 ;"}, true, 500, 500, 500, " (Starting with MMNZ=500, MMNZ1=500, MMNZ2=500.)"},
      {{"start with MMNZ1 = 900 ;", "start with MMNZ = 500 ;"}, true, 900, 900, 500, nullptr},
      {{"start with MMNZ1 = 900 ;", "start with MMNZ = 500 ;"}, false, 500, 900, 900, nullptr},
      {{"start with MMNZ2 = 1200 ;", "start with MMNZ = 500 ;"}, false, 500, 1200, 1200, nullptr},
      {{"start with MMNZ2 = 1200 ;", "start with MMNZ = 500 ;"}, true, 500, 500, 1200, nullptr},
  };
  for (const auto& c : cases) {
    // SetUp runs once for the whole test, not per row, so without this the statements of one row
    // could act on the next.
    reset_run_state();
    const auto r = run("qg", c.use48, c.statements);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(nz_, c.nz) << c.statements.front() << c.use48;
    EXPECT_EQ(nz1_, c.nz1) << c.statements.front() << c.use48;
    EXPECT_EQ(nz2_, c.nz2) << c.statements.front() << c.use48;
    if (c.line) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    }
    // Without any "start with" statement there must be no report of sizes at all.
    if (c.nz < 0) {
      EXPECT_EQ(r.out.find("MMNZ="), std::string::npos) << r.out;
    }
  }
}

TEST_F(StartSizesTest, SizesRaisedAndUnsetSizesReported) {
  struct tc {
    std::vector<std::string> statements;
    bool use48;
    std::int32_t nz, nz1, nz2;
    const char* line;
  };
  const tc cases[] = {
      // MMNZ2 follows MMNZ as given, before MMNZ is raised to MMNZ1.
      {{"start with MMNZ = 40000 ;", "start with MMNZ1 = 60000 ;"}, true, 60000, 60000, 40000,
       " (Starting with MMNZ=60000, MMNZ1=60000, MMNZ2=40000.)"},
      // MMNZ is not given under MA28: it stays unset and is reported as such.
      {{"start with MMNZ1 = 60000 ;"}, false, -1, 60000, 60000,
       " (Starting with MMNZ=-1, MMNZ1=60000, MMNZ2=60000.)"},
      // MMNZ2 would come from the unset MMNZ: it starts at the size given.
      {{"start with MMNZ1 = 60000 ;"}, true, 60000, 60000, 60000,
       " (Starting with MMNZ=60000, MMNZ1=60000, MMNZ2=60000.)"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    const auto r = run("qg", c.use48, c.statements);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(nz_, c.nz) << c.statements.front() << c.use48;
    EXPECT_EQ(nz1_, c.nz1) << c.statements.front() << c.use48;
    EXPECT_EQ(nz2_, c.nz2) << c.statements.front() << c.use48;
    // Each row here has a report line, even the one where MMNZ stays at -1: one given size is
    // enough for the report.
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
  }
}

TEST_F(StartSizesTest, OriginalMa48IgnoresMmnz2) {
  // The flag is part of the run state, so it has to be set after the reset in SetUp. The helper
  // run does not reset, so the flag lasts until the call.
  qg48or::vars().use48orig = true;
  const auto r = run("qg", true, {"start with MMNZ2 = 1200 ;", "start with MMNZ1 = 700 ;"});
  EXPECT_NE(r.out.find("(Ignoring \"start with mmnz2\" statement since are using original MA48 routines.)"),
            std::string::npos)
      << r.out;
  // The 1200 of the ignored statement leaves no trace: MMNZ2 ends at the 700 given for MMNZ1.
  EXPECT_EQ(nz2_, 700);
}

TEST_F(StartSizesTest, OtherStartWithStatementsAreRefused) {
  // The second pair shows that the caller matters: MMNZ2 is accepted from "qg" in the tests above
  // but refused from "ln".
  for (const auto& [caller, statement] :
       {std::pair{"qg", "start with MMNZ3 = 5 ;"}, std::pair{"ln", "start with MMNZ2 = 5 ;"}}) {
    reset_run_state();
    const auto r = run(caller, true, {statement});
    EXPECT_TRUE(r.stopped) << statement;
    EXPECT_NE(r.out.find(" Unexpected statement."), std::string::npos) << r.out;
    EXPECT_TRUE(st_.starts_with("E-Unexpected \"start with\" statement")) << st_;
  }
  reset_run_state();
  // There are no statements here, so the refusal can come only from the caller's name.
  const auto r = run("xx", true, {});
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(st_.starts_with("E-Unexpected CALLER: xx")) << st_;
}

}  // namespace
