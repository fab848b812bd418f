// What each part of a pass hands back to the run loop, on the run states
// that reach each result: the update and its close (nothing to update, the
// path method's end of the attempt, a Newton correction step and its count,
// a failed update, values out of range), the end of a calculation and of the
// simulation (the post-sim job, once), the post-sim job after its report
// pass, the servant point before an update in a run without servants; and,
// around stand-ins of the library's work, the solve (the arguments the step
// is given, the values it hands back, a singular left-hand side), the
// backsolve's walk over the result columns, and the points of the closure
// and the shocks. The parts run as the program runs them, on a run context
// over the test model's descriptor; no file is open, and the states chosen
// call no routine that would need one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdfile/cmf_settings.h"
#include "lu/failure_reports.h"
#include "lu/qgmnz.h"
#include "model/calculation_end.h"
#include "model/closure_point.h"
#include "model/model_run.h"
#include "model/postsim_job.h"
#include "model/qgprog.h"
#include "model/run_context.h"
#include "model/pass_parts.h"
#include "model/pass_results.h"
#include "model/pass_servants.h"
#include "model/solve_part.h"
#include "model/update_part.h"
#include "multistep/result_columns.h"
#include "simstep/equations_organiser.h"
#include "simstep/step_records.h"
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

// The step as a stand-in for the solve part: it records what it is given,
// hands values back through the pointers of its arguments as the step does,
// and ends as the test sets (a singular left-hand side reported as the
// library reports it, or a modified singular one).
struct step_seen {
  std::int32_t kstepa = 0, npassa = 0;
  char newtan = ' ';
  bool calcnewterr = false, usenwt = false;
  float prevas = 0.0f;  // the previous pass's sum, as handed in
  const std::int32_t* newtcn = nullptr;
  const float* prevas_at = nullptr;
};
std::vector<step_seen> steps_seen;
enum class step_end { solved, singular, modified_singular };
step_end step_outcome = step_end::solved;

void stand_in_step(equations_organiser::qgeqb_args& a, termination::status_ref st) {
  steps_seen.push_back({a.sim.kstepa, a.sim.npassa, a.sim.newtan, a.calcnewterr, a.usenwt, *a.sim.prevas,
                        a.sim.newtcn, a.sim.prevas});
  *a.sim.prevas += 2.5f;
  ++*a.sim.newtcn;
  if (step_outcome == step_end::singular) {
    lu_failures::qgsin1().lhsing = true;
    termination::status_stop("QGSIM", "E-LHS numerically singular", termination::user_err_id, st);
  } else if (step_outcome == step_end::modified_singular) {
    orsng::vars().orsing = true;
  }
}

// The closure block and the shock processing as stand-ins: each logs itself
// with the statement the part stands at; the closure ends the run when the
// test says so.
std::vector<std::string> point_log;
part_result closure_outcome = part_result::go_on;
const trov::run_control::closure_point::point_work stand_in_points{
    [](run_context& c, termination::status_ref) {
      point_log.push_back("closure " + std::to_string(c.loops.lsacno));
      return closure_outcome;
    },
    [](run_context& c, termination::status_ref) { point_log.push_back("shocks " + std::to_string(c.loops.lsacno)); }};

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
    steps_seen.clear();
    step_outcome = step_end::solved;
    point_log.clear();
    closure_outcome = part_result::go_on;
  }
  // A part run on the context, with what it printed.
  template <typename Part>
  part_result run(Part part) {
    part_result result = part_result::go_on;
    last_ = test_support::run_captured([&] { result = part(c_, status_); });
    return result;
  }
  // The solve part around the stand-in step.
  part_result solve() {
    return run([](run_context& c, termination::status_ref st) {
      return trov::run_control::solve_part::solve(c, st, stand_in_step);
    });
  }
  // The end of the simulation as the program's parts run it: the post-sim
  // job, when it is due, starts there.
  static part_result end_of_simulation(run_context& c, termination::status_ref st) {
    trov::run_control::program_parts parts(c);
    return parts.end_of_simulation(c.loops, st);
  }
  bool printed(const std::string& text) const { return last_.out.find(text) != std::string::npos; }

  trov::model_run run_{.md = trov::trov_model()};
  loop_state loops_;
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  run_context c_{run_, loops_, step_};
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
  loops_.autacc = true;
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
  EXPECT_EQ(run(trov::run_control::pass_servants::before_update), part_result::go_on);
  EXPECT_EQ(run(trov::run_control::calculation_end::end_of_calculation), part_result::go_on);
  EXPECT_FALSE(last_.stopped) << last_.out;
}

// The final results start the post-sim job when the run has one, once: the
// job's own end of the simulation ends the run (the end of the simulation as
// the program's parts hand it on).
TEST_F(PassResultsTest, TheEndOfTheSimulationStartsThePostsimJobOnce) {
  EXPECT_EQ(run(end_of_simulation), part_result::end_run);
  loops_.dopostsimpass1 = true;
  loops_.autacc = true;
  loops_.pgdocp = true;
  qgmnz::allmnz2("p", 1, 1, 1, status_);  // the job gives the LU store back
  EXPECT_EQ(run(end_of_simulation), part_result::postsim_job) << last_.out;
  EXPECT_TRUE(printed("Starting the Post-sim Job")) << last_.out;
  EXPECT_TRUE(loops_.postsimjob);
  EXPECT_TRUE(psimmod1::vars().postsimjob);  // the table's copy
  EXPECT_FALSE(loops_.autacc);  // kept in the job's record until it finishes
  EXPECT_FALSE(qgrcw1::vars().autacc);  // the table's copy
  EXPECT_TRUE(c_.pass.postsim.postsim_autacc);
  EXPECT_FALSE(loops_.pgdocp);
  EXPECT_EQ(run(end_of_simulation), part_result::end_run);
}

// After the step of the Newton-error report pass the job goes on to its pass
// 2, or, without one, finishes: the run's settings are given back.
TEST_F(PassResultsTest, TheReportPassOfThePostsimJobGoesOnOrFinishesIt) {
  loops_.dopostsimpass2 = true;
  EXPECT_EQ(run(trov::run_control::postsim_job::after_newton_report), part_result::go_on);
  loops_.dopostsimpass2 = false;
  c_.pass.postsim.postsim_autacc = true;
  c_.pass.postsim.postsim_nmstsl = 3;
  qgrun1::vars().ksint = 2;
  EXPECT_EQ(run(trov::run_control::postsim_job::after_newton_report), part_result::end_run);
  EXPECT_TRUE(printed("[Finished the Post-sim Job.]")) << last_.out;
  EXPECT_EQ(qgrun1::vars().ksint, 1);
  EXPECT_TRUE(loops_.autacc);
  EXPECT_TRUE(qgrcw1::vars().autacc);  // the table's copy
  EXPECT_EQ(mvinc5::vars().nmstsl, 3);
}

// A run that does not simulate (it saves an Equations file) solves its one
// step and ends there, before any backsolve.
TEST_F(PassResultsTest, ARunThatDoesNotSimulateEndsAfterItsSolve) {
  loops_.pgdsim = false;
  EXPECT_EQ(solve(), part_result::end_run) << last_.out;
  EXPECT_EQ(steps_seen.size(), 1u);
}

// One set of step arguments serves every pass: the solve sets what the pass
// and the Newton record give, and the values the step hands back (the sum of
// the pass's results, the count of correction steps) stay in the part's
// record for the next pass. The Newton-error report pass ends at the step.
TEST_F(PassResultsTest, TheSolveGivesTheStepThePassAndKeepsWhatItHandsBack) {
  loops_.pgdsim = true;  // a simulation, whose Solution file has its top part
  c_.pass.solve.top_written = true;
  auto& r1 = qgrun1::vars();
  c_.pass.newton.newtan = 'n';
  c_.pass.newton.calcnewterr = true;
  loops_.usenwt = true;
  EXPECT_EQ(solve(), part_result::go_on) << last_.out;
  r1.kstepa = 2;
  EXPECT_EQ(solve(), part_result::go_on) << last_.out;
  loops_.rnwtpasend = true;
  EXPECT_EQ(solve(), part_result::newton_report) << last_.out;
  ASSERT_EQ(steps_seen.size(), 3u);
  EXPECT_EQ(steps_seen[0].kstepa, 1);
  EXPECT_EQ(steps_seen[1].kstepa, 2);
  EXPECT_EQ(steps_seen[0].npassa, 2);
  EXPECT_EQ(steps_seen[0].newtan, 'n');
  EXPECT_TRUE(steps_seen[0].calcnewterr);
  EXPECT_TRUE(steps_seen[0].usenwt);
  EXPECT_EQ(steps_seen[0].prevas, 0.0f);
  EXPECT_EQ(steps_seen[1].prevas, 2.5f);
  EXPECT_EQ(steps_seen[0].newtcn, &c_.pass.newton.newtcn);
  EXPECT_EQ(steps_seen[2].prevas_at, &c_.pass.solve.prevas);
  EXPECT_EQ(c_.pass.solve.prevas, 7.5f);
  EXPECT_EQ(c_.pass.newton.newtcn, 3);
  EXPECT_FALSE(last_.stopped);
}

// A singular left-hand side on a later step of an automatic-accuracy
// subinterval redoes the subinterval (the status cleared); anywhere else it
// stops the run as a user error with the step's text.
TEST_F(PassResultsTest, ASingularLeftHandSideRedoesTheSubintervalOnlyOnALaterAutomaticAccuracyStep) {
  struct row {
    bool autacc;
    std::int32_t kstep;
    bool redo;
  };
  for (const row& w : {row{true, 2, true}, row{true, 1, false}, row{false, 2, false}}) {
    SCOPED_TRACE("autacc " + std::to_string(w.autacc) + ", step " + std::to_string(w.kstep));
    loops_.autacc = w.autacc;
    qgrun1::vars().kstep = w.kstep;
    lu_failures::qgsin1().lhsing = false;
    status_ = std::string(70, ' ');
    step_outcome = step_end::singular;
    const part_result result = solve();
    EXPECT_EQ(last_.stopped, !w.redo) << last_.out;
    EXPECT_EQ(printed("(Will redo this subinterval to try to avoid this singularity.)"), w.redo) << last_.out;
    if (w.redo) {
      EXPECT_EQ(result, part_result::redo_subinterval);
      EXPECT_FALSE(termination::is_error(status_));
    } else {
      EXPECT_EQ(status_.substr(0, 26), "E-LHS numerically singular");
    }
  }
}

// A singular left-hand side that the step modified on the first pass turns
// the run into one 2-step calculation without extrapolation, Newton's method
// or complementarities.
TEST_F(PassResultsTest, AModifiedSingularLeftHandSideOnTheFirstPassLeavesOneTwoStepCalculation) {
  loops_.pgdsim = true;
  c_.pass.solve.top_written = true;
  loops_.fstpas = true;
  loops_.extrap = loops_.usenwt = loops_.pgdocp = true;
  loops_.nmstps = 3;
  step_outcome = step_end::modified_singular;
  EXPECT_EQ(solve(), part_result::go_on);
  EXPECT_EQ(loops_.nmstps, 2);
  EXPECT_EQ(loops_.sidone, 1.0);
  EXPECT_FALSE(loops_.extrap);
  EXPECT_FALSE(loops_.usenwt);
  EXPECT_FALSE(loops_.pgdocp);
  EXPECT_EQ(qgrun1::vars().npass, 1);
  EXPECT_FALSE(last_.stopped) << last_.out;
}

// The backsolve and the closing calculation walk the subtotal columns first
// and the cumulative solution (column 1) last, echoing only the last; a
// column's failure ends the walk.
TEST_F(PassResultsTest, TheColumnWalkTakesTheSubtotalsFirstAndEchoesOnlyTheCumulativeSolution) {
  mvinc5::vars().nsubto = 2;
  mvinc1::sim().echo1 = true;
  std::vector<std::string> seen;
  std::int32_t fail_at = 0;
  const auto walk = [&](run_context& c, termination::status_ref st) {
    trov::run_control::pass_results::column_walk(
        c,
        [&](std::int32_t ksubto, bool first, const result_columns::tables&, termination::status_ref cst) {
          seen.push_back(std::to_string(ksubto) + (first ? " first" : "") + (mvinc1::sim().echo1 ? " echo" : ""));
          if (ksubto == fail_at) cst.set("E-the column failed");
        },
        st);
    return part_result::go_on;
  };
  run(walk);
  EXPECT_EQ(seen, (std::vector<std::string>{"2 first", "3", "1 echo"}));
  EXPECT_TRUE(mvinc1::sim().echo1);
  seen.clear();
  fail_at = 3;
  run(walk);
  EXPECT_EQ(seen, (std::vector<std::string>{"2 first", "3"}));
  EXPECT_TRUE(termination::is_error(status_));
  EXPECT_FALSE(last_.stopped) << last_.out;
}

// The first pass of a simulation: with no extra statement writing a new
// file, the closure and the shocks come before the statement blocks, shocks
// given as final levels between the two groups of blocks; once read, the
// shocks are not read again.
TEST_F(PassResultsTest, WithoutAnExtraStatementWritingANewFileTheClosureAndShocksComeBeforeTheBlocks) {
  namespace cp = trov::run_control::closure_point;
  loops_.fstpas = true;
  loops_.pgdoeq = loops_.pgdsim = true;
  c_.pass.points.points_known = true;
  for (const bool final_levels : {false, true}) {
    SCOPED_TRACE(final_levels ? "final levels" : "changes");
    run_.setup.isfnlv = final_levels;
    loops_.shdone = false;
    point_log.clear();
    EXPECT_EQ(run([](run_context& c, termination::status_ref st) { return cp::before_blocks(c, st, stand_in_points); }),
              part_result::go_on);
    const std::vector<std::string> before = final_levels ? std::vector<std::string>{"closure 0"}
                                                         : std::vector<std::string>{"closure 0", "shocks 0"};
    EXPECT_EQ(point_log, before);
    EXPECT_EQ(loops_.shdone, !final_levels);
    run([](run_context& c, termination::status_ref st) {
      cp::between_blocks(c, st, stand_in_points);
      return part_result::go_on;
    });
    EXPECT_EQ(point_log, (std::vector<std::string>{"closure 0", "shocks 0"}));
    EXPECT_TRUE(loops_.shdone);
    EXPECT_FALSE(last_.stopped) << last_.out;
  }
}

// When an extra statement writes a new file, the closure and the shocks
// wait for it: nothing before the blocks or at an earlier statement, both
// at that statement; a closure that ends the run leaves the shocks unread.
TEST_F(PassResultsTest, TheClosureAndShocksWaitForTheExtraStatementThatWritesANewFile) {
  namespace cp = trov::run_control::closure_point;
  loops_.fstpas = true;
  loops_.pgdoeq = loops_.pgdsim = true;
  auto& points = c_.pass.points;
  points.points_known = true;
  points.noxssw_closure = points.noxssw_shocks = false;
  points.shactp_closure = points.shactp_shocks = "wr";
  points.shacno_closure = points.shacno_shocks = 3;
  const auto after = [](run_context& c, termination::status_ref st) { return cp::after_blocks(c, st, stand_in_points); };
  EXPECT_EQ(run([](run_context& c, termination::status_ref st) { return cp::before_blocks(c, st, stand_in_points); }),
            part_result::go_on);
  loops_.lsactp = "wr";
  loops_.lsacno = 2;
  EXPECT_EQ(run(after), part_result::go_on);
  EXPECT_TRUE(point_log.empty());
  loops_.lsacno = 3;
  EXPECT_EQ(run(after), part_result::go_on);
  EXPECT_EQ(point_log, (std::vector<std::string>{"closure 3", "shocks 3"}));
  EXPECT_TRUE(loops_.shdone);

  loops_.shdone = false;
  point_log.clear();
  closure_outcome = part_result::end_run;
  EXPECT_EQ(run(after), part_result::end_run);
  EXPECT_EQ(point_log, (std::vector<std::string>{"closure 3"}));
  EXPECT_FALSE(loops_.shdone);
  EXPECT_FALSE(last_.stopped) << last_.out;
}

// The note under a Solution file kept at an error end names what the end of
// a completed run would still add, in lines of at most 76 characters begun
// by six blanks (the message routing's line breaks between them), and is
// empty when nothing is to come.
TEST(SolutionNote, NamesWhatTheEndOfTheRunWouldStillAdd) {
  namespace pr = trov::run_control::pass_results;
  struct note_case {
    pr::solution_to_come to_come;
    std::vector<std::string> names;  // in the note, in this order
  };
  const std::vector<note_case> cases = {
      {{.postsim_sets = true, .acsv = true, .acsd = true, .levels = true},
       {"the sets of the post-sim part;", "ACSV and ACSD, the accuracy summaries;",
        "LV61, LVOK, PLEV, LEVB and LEVA, the levels results."}},
      {{.acsv = true}, {"ACSV, the accuracy summary."}},
      {{.levels = true, .ha = false}, {"the levels results."}},
  };
  for (const note_case& t : cases) {
    const std::string note = pr::solution_note(t.to_come);
    SCOPED_TRACE(note);
    std::string joined;
    std::size_t at = 0;
    while (at <= note.size()) {
      const std::size_t end = std::min(note.find("\\\\n", at), note.size());
      const std::string line = note.substr(at, end - at);
      EXPECT_LE(line.size(), 76u);
      EXPECT_TRUE(line.starts_with("      ") && line[6] != ' ') << line;
      joined += (joined.empty() ? "" : " ") + line.substr(6);
      at = end + 3;
    }
    EXPECT_TRUE(joined.starts_with("(Its results are complete; it lacks the headers that the end of a completed run "
                                   "adds, since this run stopped before that end: "));
    EXPECT_TRUE(joined.ends_with(")"));
    std::size_t from = 0;
    for (const std::string& name : t.names) {
      const std::size_t found = joined.find(name, from);
      EXPECT_NE(found, std::string::npos) << name;
      if (found != std::string::npos) from = found + name.size();
    }
    EXPECT_EQ(joined.find("ACSD"), t.to_come.acsd ? joined.find("ACSV and ACSD") + 9 : std::string::npos);
  }
  EXPECT_EQ(pr::solution_note({}), "");
}

}  // namespace
