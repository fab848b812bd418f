// What each part of a pass hands back to the run loop, on the run states
// that reach each result: the update and its close (nothing to update, the
// path method's end of the attempt, a Newton correction step and its count,
// a failed update, values out of range), the end of a calculation and of the
// simulation (the post-sim job, once), the post-sim job after its report
// pass, and the servant point before an update in a run without servants.
// The parts run as the program runs them, on a run context over the test
// model's descriptor; no file is open, and the states chosen call no routine
// that would need one.
#include <gtest/gtest.h>

#include <string>

#include "lu/qgmnz.h"
#include "model/calculation_end.h"
#include "model/model_run.h"
#include "model/postsim_job.h"
#include "model/qgprog.h"
#include "model/run_context.h"
#include "model/servant_part.h"
#include "model/update_part.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/psimmod1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/range_checks.h"

namespace {

using trov::run_control::loop_state;
using trov::run_control::part_result;
using trov::run_control::run_context;

class PassResultsTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    auto& r1 = qgrun1::vars();
    r1.ksint = r1.nsint = 1;
    r1.kstep = r1.kstepa = 1;
    r1.npass = r1.npassa = 2;  // not the last pass: its close writes no file
    r1.kmstsl = 1;
    mvinc5::vars().nmstsl = 1;
  }
  // A part run on the context, with what it printed.
  template <typename Part>
  part_result run(Part part) {
    part_result result = part_result::go_on;
    last_ = test_support::run_captured([&] { result = part(c_, status_); });
    return result;
  }
  bool printed(const std::string& text) const { return last_.out.find(text) != std::string::npos; }

  trov::model_run run_{.md = trov::trov_model()};
  loop_state loops_;
  run_context c_{run_, loops_, {}};
  std::string status_ = std::string(70, ' ');
  test_support::run_result last_;
};

TEST_F(PassResultsTest, AnUpdateWithNothingToUpdateLetsThePassGoOn) {
  auto& r1 = qgrun1::vars();
  r1.kstepa = r1.npassa;  // the last pass of a one-calculation run without final updates
  run_.sw.doud = false;
  EXPECT_EQ(run(trov::run_control::update_part::update), part_result::go_on);
  EXPECT_FALSE(printed("Beginning the update")) << last_.out;
  EXPECT_FALSE(last_.stopped);
}

TEST_F(PassResultsTest, ThePathMethodEndsTheAttemptFromTheUpdate) {
  qgrun1::vars().kstepa = 2;
  run_.sw.doud = true;
  mvinc1::sim().method = "path";
  qgrcw1::vars().autacc = true;
  loops_.accok = false;
  EXPECT_EQ(run(trov::run_control::update_part::update), part_result::end_of_attempt);
  EXPECT_TRUE(printed("Beginning the update after pass 2")) << last_.out;
  EXPECT_FALSE(last_.stopped);
}

// After an Euler step with two correction steps due, the close asks for a
// correction step twice, counting them down, then lets the pass go on.
TEST_F(PassResultsTest, TheCloseOfTheUpdateAsksForEachNewtonCorrectionStep) {
  auto& newton = c_.pass.newton;
  newton.newtan = 'u';
  newton.newtca = 2;
  EXPECT_EQ(run(trov::run_control::update_part::close_update), part_result::newton_step);
  EXPECT_TRUE(printed("Beginning Newton correction step number 1 after 1 Euler steps.")) << last_.out;
  EXPECT_EQ(newton.newtan, 'n');
  EXPECT_EQ(newton.newtca, 2);
  newton.newtcn = 1;
  EXPECT_EQ(run(trov::run_control::update_part::close_update), part_result::newton_step);
  EXPECT_EQ(newton.newtca, 1);
  EXPECT_EQ(run(trov::run_control::update_part::close_update), part_result::go_on);
  EXPECT_EQ(newton.newtca, 0);
  EXPECT_FALSE(last_.stopped) << last_.out;
}

TEST_F(PassResultsTest, TheCloseOfAFailedUpdateEndsTheAttemptAndValuesOutOfRangeStop) {
  loops_.contsi = false;
  EXPECT_EQ(run(trov::run_control::update_part::close_update), part_result::end_of_attempt);
  EXPECT_FALSE(last_.stopped) << last_.out;
  loops_.contsi = true;
  loops_.rtsiok = false;
  run(trov::run_control::update_part::close_update);
  EXPECT_TRUE(last_.stopped);
  EXPECT_EQ(status_.substr(0, 28), "E-Updated value out of range");
}

TEST_F(PassResultsTest, WithoutServantsTheUpdateRunsAndACalculationEndGoesOn) {
  EXPECT_EQ(run(trov::run_control::servant_part::before_update), part_result::go_on);
  EXPECT_EQ(run(trov::run_control::calculation_end::end_of_calculation), part_result::go_on);
  EXPECT_FALSE(last_.stopped) << last_.out;
}

// The final results start the post-sim job when the run has one, once: the
// job's own end of the simulation ends the run.
TEST_F(PassResultsTest, TheEndOfTheSimulationStartsThePostsimJobOnce) {
  EXPECT_EQ(run(trov::run_control::calculation_end::end_of_simulation), part_result::end_run);
  psimmod1::vars().dopostsimpass1 = true;
  qgrcw1::vars().autacc = true;
  loops_.pgdocp = true;
  qgmnz::allmnz2("p", 1, 1, 1, status_);  // the job gives the LU store back
  EXPECT_EQ(run(trov::run_control::calculation_end::end_of_simulation), part_result::postsim_job) << last_.out;
  EXPECT_TRUE(printed("Starting the Post-sim Job")) << last_.out;
  EXPECT_TRUE(psimmod1::vars().postsimjob);
  EXPECT_FALSE(qgrcw1::vars().autacc);  // kept in the job's record until it finishes
  EXPECT_TRUE(c_.pass.postsim.postsim_autacc);
  EXPECT_FALSE(loops_.pgdocp);
  EXPECT_EQ(run(trov::run_control::calculation_end::end_of_simulation), part_result::end_run);
}

// After the step of the Newton-error report pass the job goes on to its pass
// 2, or, without one, finishes: the run's settings are given back.
TEST_F(PassResultsTest, TheReportPassOfThePostsimJobGoesOnOrFinishesIt) {
  auto& ps = psimmod1::vars();
  ps.dopostsimpass2 = true;
  EXPECT_EQ(run(trov::run_control::postsim_job::after_newton_report), part_result::go_on);
  ps.dopostsimpass2 = false;
  c_.pass.postsim.postsim_autacc = true;
  c_.pass.postsim.postsim_nmstsl = 3;
  qgrun1::vars().ksint = 2;
  EXPECT_EQ(run(trov::run_control::postsim_job::after_newton_report), part_result::end_run);
  EXPECT_TRUE(printed("[Finished the Post-sim Job.]")) << last_.out;
  EXPECT_EQ(qgrun1::vars().ksint, 1);
  EXPECT_TRUE(qgrcw1::vars().autacc);
  EXPECT_EQ(mvinc5::vars().nmstsl, 3);
}

}  // namespace
