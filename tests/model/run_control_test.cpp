// The loops of the run control driven through a recorder of the pass parts:
// which parts run on which pass, the counters, the fractions of the
// simulation, the redo of a subinterval and the choice of the data-file slots.
#include "model/run_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cmdfile/cmf_settings.h"
#include "model/model_run.h"
#include "model/pass_parts.h"
#include "model/qgprog.h"
#include "runfiles/logical_files.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/range_checks.h"

namespace {

using trov::run_control::loop_state;

std::string at() {
  const auto& r1 = qgrun1::vars();
  return std::to_string(r1.ksint) + "." + std::to_string(r1.kmstsl) + "." + std::to_string(r1.kstep);
}

using trov::run_control::part_result;

// Logs each part with the counters; the accuracy test is a function the
// test gives. Every part lets the pass go on (an update that updates
// nothing, no close of it), as a test's own recorder changes where it
// shows a jump.
class recorder : public trov::run_control::pass_parts {
 public:
  std::vector<std::string> log;
  std::function<void(loop_state&)> accuracy_test;
  std::vector<double> sidone_at_pass;
  std::vector<char> range_flags_at_pass;

  void preliminary(loop_state&, termination::status_ref) override { log.push_back("pre " + at()); }
  void pass_start(loop_state& s, termination::status_ref) override {
    log.push_back("start " + at() + (mvinc1::sim().prelim ? " prelim" : ""));
    sidone_at_pass.push_back(s.sidone);
    auto& c = qbqgcom1::vars().csrangecheckedthisstep;
    range_flags_at_pass.push_back(c->front());
    c->front() = 'y';  // checked on this pass: the next pass must start from "n"
  }
  part_result reads_formulas(loop_state&, termination::status_ref) override {
    log.push_back("reads " + at());
    return part_result::go_on;
  }
  void storage_setup(loop_state&, termination::status_ref) override { log.push_back("storage " + at()); }
  void equations(loop_state&, termination::status_ref) override { log.push_back("eq " + at()); }
  part_result solve(loop_state&, termination::status_ref) override {
    log.push_back("solve " + at());
    return part_result::go_on;
  }
  part_result after_newton_report(loop_state&, termination::status_ref) override {
    log.push_back("report " + at());
    return part_result::go_on;
  }
  void backsolve(loop_state&, termination::status_ref) override { log.push_back("bs " + at()); }
  void closing_calculation(loop_state&, termination::status_ref) override { log.push_back("close " + at()); }
  part_result update(loop_state&, termination::status_ref) override {
    log.push_back("ud " + at());
    return part_result::go_on;
  }
  part_result close_update(loop_state&, termination::status_ref) override {
    log.push_back("cu " + at());
    return part_result::go_on;
  }
  part_result end_of_calculation(loop_state&, termination::status_ref) override {
    log.push_back("endcalc " + std::to_string(qgrun1::vars().ksint) + "." + std::to_string(qgrun1::vars().kmstsl));
    return part_result::go_on;
  }
  void after_calculations(loop_state& s, termination::status_ref) override {
    log.push_back("after " + std::to_string(qgrun1::vars().ksint));
    if (accuracy_test) accuracy_test(s);
  }
  part_result end_of_simulation(loop_state&, termination::status_ref) override {
    log.push_back("endsim");
    return part_result::end_run;
  }
};

// One pass of the expected course: the counters and the parts, in order.
struct pass_row {
  const char* counters;  // ksint.kmstsl.kstep
  std::vector<const char*> parts;
};

std::vector<std::string> expand(const std::vector<pass_row>& rows) {
  std::vector<std::string> v;
  for (const auto& r : rows) {
    for (const char* p : r.parts) {
      const std::string part(p);
      if (part.rfind("endcalc", 0) == 0 || part.rfind("after", 0) == 0 || part == "endsim") {
        v.push_back(part);
      } else if (part == "start0") {
        v.push_back(std::string("start ") + r.counters + " prelim");
      } else {
        v.push_back(part + " " + r.counters);
      }
    }
  }
  return v;
}

const std::vector<const char*> full_pass{"start", "reads", "eq", "solve", "bs", "ud"};
const std::vector<const char*> solved_pass{"start", "solve", "bs", "ud"};
const std::vector<const char*> prelim_pass{"pre", "start0", "reads", "storage"};

class RunControlTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    qbqgcom1::vars().csrangecheckedthisstep = std::vector<char>(3, 'y');
  }
  // A simulation: nsint subintervals, the steps of each calculation.
  loop_state simulation(std::int32_t nsint, std::vector<std::int32_t> steps, std::string_view method, bool extrap,
                        bool dopre) {
    qgrun1::vars().nsint = nsint;
    auto& m5 = mvinc5::vars();
    m5.nmstsl = static_cast<std::int32_t>(steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) m5.mstsl[k] = steps[k];
    mvinc1::sim().method = method;
    mvinc1::sim().dopre = dopre;
    loop_state s;
    s.pgdoeq = s.pgdsim = true;
    s.extrap = extrap;
    return s;
  }
  test_support::run_result run(loop_state& s) {
    return test_support::run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      trov::run_control::run_loops(s, rec_, step, status_);
    });
  }
  recorder rec_;
  std::string status_ = std::string(70, ' ');
};

TEST_F(RunControlTest, PassesOfCalculationsAndSubintervals) {
  struct course {
    const char* name;
    std::int32_t nsint;
    std::vector<std::int32_t> steps;
    const char* method;
    bool extrap, dopre;
    std::vector<pass_row> rows;
  };
  const std::vector<const char*> closing_extrapolated{"start", "close", "endcalc"};
  const std::vector<course> courses{
      {"two subintervals, Euler 2 and 4 steps, extrapolated", 2, {2, 4}, "euler", true, true,
       {{"1.1.0", prelim_pass}, {"1.1.1", full_pass}, {"1.1.2", full_pass}, {"x", {"endcalc 1.1"}},
        {"1.2.1", solved_pass}, {"1.2.2", full_pass}, {"1.2.3", full_pass}, {"1.2.4", full_pass},
        {"x", {"endcalc 1.2"}}, {"1.3.1", {"start", "close", "endcalc 1.3"}}, {"x", {"after 1"}},
        {"2.1.1", full_pass}, {"2.1.2", full_pass}, {"x", {"endcalc 2.1"}},
        {"2.2.1", solved_pass}, {"2.2.2", full_pass}, {"2.2.3", full_pass}, {"2.2.4", full_pass},
        {"x", {"endcalc 2.2"}}, {"2.3.1", {"start", "close", "endcalc 2.3"}}, {"x", {"after 2", "endsim"}}}},
      {"Gragg: one pass more per calculation", 1, {2, 4}, "gragg", true, false,
       {{"1.1.1", full_pass}, {"1.1.2", full_pass}, {"1.1.3", full_pass}, {"x", {"endcalc 1.1"}},
        {"1.2.1", solved_pass}, {"1.2.2", full_pass}, {"1.2.3", full_pass}, {"1.2.4", full_pass},
        {"1.2.5", full_pass}, {"x", {"endcalc 1.2"}}, {"1.3.1", {"start", "close", "endcalc 1.3"}},
        {"x", {"after 1", "endsim"}}}},
      // The closing calculation of a single calculation takes its result
      // over: no solve, and no end-of-calculation step.
      {"one Euler calculation of 3 steps", 1, {3}, "euler", false, false,
       {{"1.1.1", full_pass}, {"1.1.2", full_pass}, {"1.1.3", full_pass}, {"x", {"endcalc 1.1"}},
        {"1.2.1", {"start", "close"}}, {"x", {"after 1", "endsim"}}}},
  };
  for (const auto& c : courses) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    qbqgcom1::vars().csrangecheckedthisstep = std::vector<char>(3, 'y');
    rec_ = recorder{};
    loop_state s = simulation(c.nsint, c.steps, c.method, c.extrap, c.dopre);
    const auto r = run(s);
    EXPECT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(rec_.log, expand(c.rows));
    EXPECT_EQ(qgrun1::vars().ksinta, c.nsint);
    // Every pass starts with no coefficient range-checked.
    for (char f : rec_.range_flags_at_pass) EXPECT_EQ(f, 'n');
  }
}

TEST_F(RunControlTest, RunWithoutEquationsEndsAfterItsFirstReads) {
  mvinc1::sim().dopre = true;
  loop_state s;  // no equations, no simulation
  const auto r = run(s);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(rec_.log, expand({{"1.1.0", prelim_pass}, {"1.1.1", {"start", "reads"}}}));
  EXPECT_FALSE(mvinc1::sim().prelim);
  // Without a preliminary pass the first pass is pass 1 and prelim is never set.
  reset_run_state();
  qbqgcom1::vars().csrangecheckedthisstep = std::vector<char>(3, 'y');
  rec_ = recorder{};
  loop_state s2;
  run(s2);
  EXPECT_EQ(rec_.log, expand({{"1.1.1", {"start", "reads"}}}));
}

TEST_F(RunControlTest, SubintervalMessagesAndFractions) {
  // One subinterval: no message; the whole simulation in it.
  loop_state one = simulation(1, {1}, "euler", false, false);
  auto r = run(one);
  EXPECT_EQ(r.out.find("Beginning subinterval"), std::string::npos) << r.out;
  EXPECT_EQ(one.sidone, 1.0);
  EXPECT_EQ(one.silen, 1.0);
  EXPECT_EQ(one.sitot, 1.0);
  EXPECT_EQ(rec_.sidone_at_pass, (std::vector<double>{0.0, 0.0}));

  // Three subintervals: each announced; the fraction done before each.
  reset_run_state();
  qbqgcom1::vars().csrangecheckedthisstep = std::vector<char>(3, 'y');
  rec_ = recorder{};
  loop_state three = simulation(3, {1}, "euler", false, false);
  r = run(three);
  const auto lines = test_support::lines_of(r.out);
  int at = -1;
  for (int k = 1; k <= 3; ++k) {
    const int n = test_support::find_line(lines, "  +++>  Beginning subinterval number " + std::to_string(k) + ".", at + 1);
    EXPECT_GT(n, at) << k << r.out;
    at = n;
  }
  ASSERT_EQ(rec_.sidone_at_pass.size(), 6u);  // a step and the closing calculation in each
  EXPECT_DOUBLE_EQ(rec_.sidone_at_pass[2], 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(rec_.sidone_at_pass[4], 2.0 / 3.0);
  EXPECT_EQ(three.sitot, 1.0);
}

TEST_F(RunControlTest, SslWithMoreThanOneSubintervalStopsBeforeTheFirst) {
  loop_state s = simulation(2, {2}, "euler", false, true);
  s.ssl = 'y';
  const auto r = run(s);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" %% Options SSL and SUP are not   allowed when you have more than one subinterval."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("E-SSL/SUP incompatible with more than one subinterval"), std::string::npos);
  EXPECT_TRUE(rec_.log.empty());
}

TEST_F(RunControlTest, AutomaticAccuracyRedoesARejectedSubinterval) {
  // Two steps in one calculation; the first attempt of subinterval 1 is
  // rejected and its length halved, then every attempt is accepted.
  loop_state s = simulation(1, {2}, "euler", false, true);
  s.autacc = true;
  int tests = 0;
  rec_.accuracy_test = [&](loop_state& ls) {
    ++tests;
    ls.accok = tests > 1;
    if (!ls.accok) {
      ls.silen = 0.5;
      ls.sitot = 0.5;
    } else {
      ls.sidone = ls.sitot;
      ls.silen = 1.0 - ls.sidone;
      ls.sitot = 1.0;
    }
  };
  const auto r = run(s);
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find(" +++>  Redoing subinterval number 1."), std::string::npos) << r.out;
  // The redo makes no preliminary pass and starts from the same first step:
  // its pass 1 is only solved.
  EXPECT_EQ(rec_.log,
            expand({{"1.1.0", prelim_pass}, {"1.1.1", full_pass}, {"1.1.2", full_pass}, {"x", {"endcalc 1.1"}},
                    {"1.2.1", {"start", "close"}}, {"x", {"after 1"}},
                    {"1.1.1", solved_pass}, {"1.1.2", full_pass}, {"x", {"endcalc 1.1"}},
                    {"1.2.1", {"start", "close"}}, {"x", {"after 1"}},
                    {"2.1.1", full_pass}, {"2.1.2", full_pass}, {"x", {"endcalc 2.1"}},
                    {"2.2.1", {"start", "close"}}, {"x", {"after 2", "endsim"}}}));
  EXPECT_EQ(qgrun1::vars().ksinta, 3);
  EXPECT_EQ(qgrun1::vars().nsint, 2);  // the accepted half left one more subinterval
}

TEST_F(RunControlTest, SolveThatAsksForARedoAbandonsTheAttempt) {
  struct solve_fails : recorder {
    std::vector<bool> contsi_at_close;
    part_result solve(loop_state& s, termination::status_ref st) override {
      recorder::solve(s, st);
      const bool redo = qgrun1::vars().ksinta == 1 && qgrun1::vars().kstep == 1;
      return redo ? part_result::redo_subinterval : part_result::go_on;
    }
    part_result close_update(loop_state& s, termination::status_ref st) override {
      contsi_at_close.push_back(s.contsi);
      return recorder::close_update(s, st);
    }
  } parts;
  loop_state s = simulation(1, {2}, "euler", false, false);
  s.autacc = true;
  parts.accuracy_test = [](loop_state& ls) { ls.accok = qgrun1::vars().ksinta > 1; if (ls.accok) ls.sidone = 1.0; };
  test_support::run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    trov::run_control::run_loops(s, parts, step, status_);
  });
  // The update is closed with contsi cleared and the remaining passes are
  // abandoned; the redo keeps the first step.
  EXPECT_EQ(parts.contsi_at_close, std::vector<bool>{false});
  EXPECT_EQ(parts.log, expand({{"1.1.1", {"start", "reads", "eq", "solve", "cu", "after 1"}},
                               {"1.1.1", solved_pass}, {"1.1.2", full_pass}, {"x", {"endcalc 1.1"}},
                               {"1.2.1", {"start", "close"}}, {"x", {"after 1", "endsim"}}}));
}

// What the update asks for: its close, then a Newton correction step on the
// same Euler step (a pass of its own in the count, the step counter kept);
// or straight to the end of the attempt, with no close and no more passes.
TEST_F(RunControlTest, UpdateAndItsCloseSendTheLoopOn) {
  struct jumps : recorder {
    part_result after_update = part_result::close_update;
    part_result after_close = part_result::go_on;
    int closes = 0;
    part_result update(loop_state& s, termination::status_ref st) override {
      recorder::update(s, st);
      return after_update;
    }
    part_result close_update(loop_state& s, termination::status_ref st) override {
      recorder::close_update(s, st);
      return closes++ == 0 ? after_close : part_result::go_on;
    }
  };
  struct course {
    const char* name;
    part_result after_update, after_close;
    std::vector<pass_row> rows;
  };
  const std::vector<const char*> closed_pass{"start", "reads", "eq", "solve", "bs", "ud", "cu"};
  const std::vector<course> courses{
      {"a Newton correction step after the first", part_result::close_update, part_result::newton_step,
       {{"1.1.1", closed_pass}, {"1.1.1", closed_pass}, {"1.1.2", closed_pass}, {"x", {"endcalc 1.1"}},
        {"1.2.1", {"start", "close"}}, {"x", {"after 1", "endsim"}}}},
      {"the update ends the attempt", part_result::end_of_attempt, part_result::go_on,
       {{"1.1.1", {"start", "reads", "eq", "solve", "bs", "ud"}}, {"x", {"after 1", "endsim"}}}},
      {"the close ends the run", part_result::close_update, part_result::end_run,
       {{"1.1.1", closed_pass}}},
  };
  for (const auto& c : courses) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    qbqgcom1::vars().csrangecheckedthisstep = std::vector<char>(3, 'y');
    jumps parts;
    parts.after_update = c.after_update;
    parts.after_close = c.after_close;
    loop_state s = simulation(1, {2}, "euler", false, false);
    test_support::run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      trov::run_control::run_loops(s, parts, step, status_);
    });
    EXPECT_EQ(parts.log, expand(c.rows));
  }
}

// The post-sim job when the Newton errors are reported at the end: its
// first pass goes on after the reads and formulas to the equations and the
// step (which reports and solves nothing), then to the job's next pass, or
// the job ends there; no backsolve, update or servants follow, and only the
// first pass is the report pass.
TEST_F(RunControlTest, NewtonErrorReportPassOfThePostsimJob) {
  struct postsim : recorder {
    std::vector<bool> report_pass_at_start;
    void pass_start(loop_state& s, termination::status_ref st) override {
      recorder::pass_start(s, st);
      if (s.postsimjob) report_pass_at_start.push_back(s.rnwtpasend);
    }
    // What the program's parts do: the final results start the job, whose
    // last pass (or the report pass without a pass 2) finishes it.
    part_result end_of_simulation(loop_state& s, termination::status_ref st) override {
      recorder::end_of_simulation(s, st);
      if (s.postsimjob) return part_result::end_run;
      s.postsimjob = true;
      s.rnwtpasend = true;
      return part_result::postsim_job;
    }
    part_result reads_formulas(loop_state& s, termination::status_ref st) override {
      recorder::reads_formulas(s, st);
      const auto& ps = psimmod1::vars();
      const bool report = ps.postsimpass1 && s.rnwtpasend;
      const bool last = s.postsimjob && !report && qgrun1::vars().kstep == qgrun1::vars().npass;
      return last ? part_result::end_run : part_result::go_on;
    }
    part_result solve(loop_state& s, termination::status_ref st) override {
      recorder::solve(s, st);
      return s.rnwtpasend ? part_result::newton_report : part_result::go_on;
    }
    part_result after_newton_report(loop_state& s, termination::status_ref st) override {
      recorder::after_newton_report(s, st);
      return s.dopostsimpass2 ? part_result::go_on : part_result::end_run;
    }
    bool after_first_solve(loop_state&, termination::status_ref) override {
      log.push_back("servants " + at());
      return false;
    }
  };
  const std::vector<const char*> report_pass{"start", "reads", "eq", "solve", "report"};
  const std::vector<const char*> postsim_pass{"start", "reads"};
  struct course {
    const char* name;
    bool pass3;
    std::vector<pass_row> job;
    std::vector<bool> report_pass_at_start;
  };
  const std::vector<course> courses{
      {"a job of one pass", false, {{"2.1.1", report_pass}}, {true}},
      {"a job of three passes", true, {{"2.1.1", report_pass}, {"2.1.2", postsim_pass}, {"2.1.3", postsim_pass}},
       {true, false, false}},
  };
  for (const auto& c : courses) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    qbqgcom1::vars().csrangecheckedthisstep = std::vector<char>(3, 'y');
    cmf_settings::vars().rnwterrend = true;
    postsim parts;
    loop_state s = simulation(1, {1}, "euler", false, false);
    s.dopostsimpass1 = true;
    s.dopostsimpass2 = s.dopostsimpass3 = c.pass3;
    test_support::run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      trov::run_control::run_loops(s, parts, step, status_);
    });
    std::vector<pass_row> rows{{"1.1.1", {"start", "reads", "eq", "solve"}},
                               {"1.1.1", {"servants", "bs", "ud"}},
                               {"x", {"endcalc 1.1"}},
                               {"1.2.1", {"start", "close"}},
                               {"x", {"after 1", "endsim"}}};
    rows.insert(rows.end(), c.job.begin(), c.job.end());
    EXPECT_EQ(parts.log, expand(rows));
    EXPECT_EQ(parts.report_pass_at_start, c.report_pass_at_start);
    EXPECT_EQ(status_, std::string(70, ' '));
  }
}

TEST_F(RunControlTest, ReadAndWriteSlots) {
  struct row {
    std::int32_t ksint, kstepa, kmstsl;
    bool usoebc;
    std::int32_t rdfsno, wrfsno;
  };
  const row rows[] = {
      {1, 0, 1, false, 1, 0},  // the preliminary pass reads the named files, writes nothing
      {1, 1, 1, false, 1, 1},  // the first pass reads and writes slot 1
      {1, 1, 1, true, 1, 0},   // ... but not when starting from existing Equations and BCV files
      {1, 2, 1, false, 3, 0},  {1, 3, 1, false, 4, 0}, {1, 4, 1, false, 3, 0},
      {2, 1, 1, false, 8, 1},  // a later subinterval starts from what the previous one wrote
      {3, 1, 1, false, 9, 1},  {2, 1, 2, false, 8, 0}, {2, 2, 2, false, 3, 0},
      {1, 1, 3, false, 1, 0},  // pass 1 of a later calculation reads as pass 1 of the first
  };
  for (const auto& r : rows) {
    auto& r1 = qgrun1::vars();
    r1.ksint = r.ksint;
    r1.kstepa = r.kstepa;
    r1.kmstsl = r.kmstsl;
    r1.usoebc = r.usoebc;
    trov::run_control::choose_slots();
    EXPECT_EQ(logical_files::vars().rdfsno, r.rdfsno) << r.ksint << " " << r.kstepa << " " << r.kmstsl;
    EXPECT_EQ(logical_files::vars().wrfsno, r.wrfsno) << r.ksint << " " << r.kstepa << " " << r.kmstsl;
  }
}

}  // namespace

// The program's own pass start: the announcement, the first-pass switches
// and the statement echo, as the counters and the run's switches decide.
namespace {

TEST_F(RunControlTest, PassStartAnnouncesThePassAndSettlesEchoAndFirstPass) {
  struct row {
    const char* what;
    bool prelim, pgdsim, echall;
    std::int32_t nsint, ksint, ksinta, kmstsl, kstepa, npassa;
    const char* announcement;  // "" none
    bool echo1, fstpas;
  };
  const row rows[] = {
      {"preliminary pass", true, true, false, 1, 1, 1, 1, 0, 2, "", true, false},
      {"data-only pass", false, false, false, 1, 1, 1, 1, 1, 1, "  --->  Beginning the reads, formulas (etc).", false,
       true},
      {"data-only pass echoing all", false, false, true, 1, 1, 1, 1, 1, 1,
       "  --->  Beginning the reads, formulas (etc).", true, true},
      {"first pass of a simulation", false, true, false, 1, 1, 1, 1, 1, 3,
       "  --->  Beginning pass number 1 of 3-pass calculation.", true, true},
      {"second pass", false, true, false, 1, 1, 1, 1, 2, 3, "  --->  Beginning pass number 2 of 3-pass calculation.",
       false, false},
      {"redone first subinterval", false, true, false, 2, 1, 2, 1, 1, 2,
       "  --->  Beginning pass number 1 of 2-pass calculation, subinterval 1.", false, true},
      {"second calculation", false, true, false, 1, 1, 1, 2, 1, 4, "  --->  Beginning pass number 1 of 4-pass calculation.",
       false, false},
      {"second subinterval", false, true, false, 2, 2, 2, 1, 1, 2,
       "  --->  Beginning pass number 1 of 2-pass calculation, subinterval 2.", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    reset_run_state();
    trov::model_run run{.md = trov::trov_model()};
    auto& q1 = qgrun1::vars();
    q1.nsint = r.nsint;
    q1.ksint = r.ksint;
    q1.ksinta = r.ksinta;
    q1.kmstsl = r.kmstsl;
    q1.kstepa = q1.kstep = r.kstepa;
    q1.npassa = r.npassa;
    mvinc5::vars().nmstsl = 3;
    mvinc1::sim().prelim = r.prelim;
    loop_state s;
    s.pgdsim = r.pgdsim;
    s.echall = r.echall;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    trov::run_control::run_context c{run, s, step};
    trov::run_control::program_parts parts(c);
    const auto res = test_support::run_captured([&] { parts.pass_start(s, status_); });
    EXPECT_FALSE(res.stopped) << res.out;
    const auto lines = test_support::lines_of(res.out);
    if (*r.announcement) {
      EXPECT_GE(test_support::find_line(lines, r.announcement), 0) << res.out;
    } else {
      EXPECT_EQ(res.out.find("Beginning"), std::string::npos) << res.out;
    }
    EXPECT_EQ(mvinc1::sim().echo1, r.echo1);
    EXPECT_EQ(s.fstpas, r.fstpas);
    EXPECT_EQ(q1.fstpas, r.fstpas);  // handed on to the library's routines
  }
}

}  // namespace
