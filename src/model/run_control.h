// The run control of the main program: after the simulation set-up, the
// subintervals, their attempts, the multi-step calculations and the passes of
// each calculation, and the end of the run.
//
// The loops are one state machine (run_loops) over the counters of the
// modules that own them (qgrun1: ksint, nsint, ksinta, kmstsl, kstep, kstepa,
// npass, npassa, nstep, udcpas; mvinc5: nmstsl, mstsl; mvinc1's simulation
// switches: method, prelim, isextp, pgdsim, dopre) and the values the main
// program keeps for the whole run (loop_state). What happens inside each
// part of a pass is behind the pass_parts interface: the program's own
// parts (program_parts, in run_passes: pass_parts.h) and, in the tests, a
// recorder.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "closure/step_data.h"
#include "model/model_run.h"

namespace trov::run_control {

// The values of the main program that live for the whole run (named after
// the parameters of the library routines that receive them). The loops own
// them; the parts read them, and write only where said.
struct loop_state {
  // Settled by the set-up.
  bool pgdoeq = false;  // the model has equations, which the program solves
  bool pgdsim = false;  // a simulation is done
  bool extrap = false;  // the calculations are extrapolated
  bool usenwt = false;  // Newton's method
  bool echall = false;  // echo the statements on every pass
  bool svef = false;    // an Equations file is saved
  // The model has complementarities: the set-up's finding, the run's one
  // copy from the start of the loops (the solve and the post-sim job clear it
  // when a single-pass solution takes over).
  bool pgdocp = false;
  // Automatic accuracy: the set-up's setting, cleared while the post-sim job
  // runs (and while the approximate run of a complementarity simulation
  // does); the module table qgrcw1 keeps a copy of it.
  bool autacc = false;
  // The post-sim job: the passes it runs (the set-up's findings; a servant's
  // from its master) and whether it is running (set by its start); the
  // module table psimmod1 keeps a copy of them.
  bool dopostsimpass1 = false, dopostsimpass2 = false, dopostsimpass3 = false;
  bool postsimjob = false;
  char ssl = 'n', sup = 'n';  // options SSL and SUP ('n' not chosen)
  // The loops.
  std::int32_t nmstps = 1;  // calculations the calculation loop runs
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  std::int32_t strhs = 0, strhs_start = 0, strhnz = 0, rhonew = 0;
  bool rustp1 = false;
  // The subinterval goes on (contsi: cleared by the loops when a part asks
  // for a redo, and by the range tests of the statement blocks), its results
  // are acceptable (rtsiok, cpsiok: the update blocks and the command line's
  // forced failure clear rtsiok), it was accurate enough (accok: the
  // accuracy test).
  bool rtsiok = true, cpsiok = true, contsi = true, accok = true;
  std::int32_t nwens_start = 0;  // residual warnings at the start of the attempt
  // The pass.
  // The first pass of the simulation (pass 1 of calculation 1 in subinterval
  // 1): set by the pass start (a servant's by its first pass), which hands
  // it on to qgrun1's fstpas, where the library's routines read it.
  bool fstpas = false;
  // The Newton-error report pass of the post-sim job (its first pass): set
  // by the start of the job, cleared by the loops on its later passes; handed
  // on to cmf_settings' rnwtpasend, where the step reads it.
  bool rnwtpasend = false;
  bool closing = false;  // the closing calculation (extrapolated or not)
  bool flags_kept = false;  // the action flags of an earlier pass stay in force (reads and formulas)
  bool inrange = true;          // every range test of initial values passed (statement blocks)
  bool initial_check_done = false;  // the test of initial values ran on this pass (statement blocks)
  // A Newton correction step enters the next pass at the point where the
  // updated values become the current ones (no new step, announcement or
  // Newton state of its own).
  bool newton_reentry = false;
  // Closure and shocks of the first pass (reads and formulas).
  bool szendn = false, shdone = false;
  // The open flags of the PNS and ENS work files while a run of a
  // complementarity simulation computes no subtotals: cleared, their values
  // kept here until they are given back.
  struct held_files {
    bool held = false, pnsop = false, ensop = false;
  } subtotal_files;
  std::string lsactp = "1 ";
  std::int32_t lsacno = 0;
};

// Where the loops go on after a servant or master point at the start of a
// pass: on with the pass; to the next calculation without the end of this
// one (a servant before its own calculation, a master with one a servant
// does); to the next subinterval (a servant after its preliminary pass in a
// subinterval not its own); to the end of the subinterval attempt with
// contsi cleared (a servant stopped the master's course: the subinterval is
// redone); the end of the run (a servant told to stop at its pause).
enum class servant_route { go_on, next_calculation, next_subinterval, end_of_attempt, end_run };

// What a part asks the loops to do next. The loops act on it: a part does
// not call another part, nor set a flag for the loops to find.
enum class part_result {
  go_on,             // the next part of the pass (after the last, the pass is done)
  close_update,      // the close of the update (after the update, or in its place)
  redo_step,         // the step is redone shorter: its backsolve and update again, without a new solve
  redo_subinterval,  // the attempt is redone: the close of the update, then the end of the attempt
  end_of_attempt,    // straight to the end of the subinterval attempt (after its calculations)
  newton_step,       // a Newton correction step follows, on the same Euler step
  newton_report,     // the step of the Newton-error report pass is done: what follows it
  postsim_job,       // the post-sim job starts: one more turn of the subinterval loop
  end_run,           // the run ends (an abandoned simulation, the path method, a servant's end)
};

// The parts of a pass and the points of the loops whose work belongs
// elsewhere. Each part reports an error in the status text ("E..."), after
// which the loops end; the part stops the run itself as it must.
class pass_parts {
 public:
  virtual ~pass_parts() = default;
  // Before the pass start of the preliminary pass: the coefficient state
  // reset, the memory-check tables and the announcement.
  virtual void preliminary(loop_state& s, termination::status_ref st) = 0;
  // A complementarity simulation: at the start of an attempt the switch
  // between the approximate and the accurate run; when the approximate run
  // of a subinterval has ended, the accurate run made ready.
  virtual void complementarity_switch(loop_state&, termination::status_ref) {}
  virtual void end_approximate_run(loop_state&, termination::status_ref) {}
  // Pass start: timing, announcement, per-pass switches, data-file slots.
  virtual void pass_start(loop_state& s, termination::status_ref st) = 0;
  // Action flags, the statement blocks, the closure and shocks of the first
  // pass, and the end of the reads-and-formulas part: go_on, or end_run (the
  // closure ends a run without simulation; the last post-sim pass finished
  // the job).
  virtual part_result reads_formulas(loop_state& s, termination::status_ref st) = 0;
  // Storage layout and allocation after the preliminary pass.
  virtual void storage_setup(loop_state& s, termination::status_ref st) = 0;
  // Equations part (shocks of the step, equation blocks).
  virtual void equations(loop_state& s, termination::status_ref st) = 0;
  // The step solve: go_on, redo_subinterval (a singular LHS that a shorter
  // subinterval may avoid), newton_report (the report pass's step) or
  // end_run.
  virtual part_result solve(loop_state& s, termination::status_ref st) = 0;
  // After the step of the Newton-error report pass: go_on (the next post-sim
  // pass) or end_run (the job is finished).
  virtual part_result after_newton_report(loop_state& s, termination::status_ref st) = 0;
  // Backsolve part of an ordinary pass; the closing calculation's work in
  // its place (the results of the subinterval combined or extrapolated).
  virtual void backsolve(loop_state& s, termination::status_ref st) = 0;
  virtual void closing_calculation(loop_state& s, termination::status_ref st) = 0;
  // Update part: go_on (no update on this pass), close_update,
  // end_of_attempt (the path method under automatic accuracy) or end_run (a
  // servant told to stop).
  virtual part_result update(loop_state& s, termination::status_ref st) = 0;
  // The close of the update (also after a solve that asked for a redo):
  // go_on, newton_step, end_of_attempt (contsi cleared) or end_run.
  virtual part_result close_update(loop_state& s, termination::status_ref st) = 0;
  // End of a calculation (shock bookkeeping, times): go_on, or end_run (a
  // servant's run ends with its calculation).
  virtual part_result end_of_calculation(loop_state& s, termination::status_ref st) = 0;
  // After the calculations of an attempt: extrapolation and combining (not
  // when a pass cleared contsi) and, with automatic accuracy, the accuracy
  // test (sets accok, sidone, silen, sitot).
  virtual void after_calculations(loop_state& s, termination::status_ref st) = 0;
  // The simulation is finished: final results; postsim_job when the post-sim
  // job follows, else end_run.
  virtual part_result end_of_simulation(loop_state& s, termination::status_ref st) = 0;
  // The start of an attempt of a subinterval and of a calculation (their
  // processor time and elapsed-time base are taken).
  virtual void attempt_started(loop_state&, termination::status_ref) {}
  virtual void calculation_started(loop_state&, termination::status_ref) {}
  // Servants (a run without them leaves these as they are). A servant at
  // the start of each attempt: true when the subinterval is not its own and
  // is skipped at once (its preliminary pass is made in subinterval 1).
  virtual bool servant_attempt(loop_state&, termination::status_ref) { return false; }
  // A servant or a master at the start of every pass but the preliminary one.
  virtual servant_route servant_pass_point(loop_state&, termination::status_ref) { return servant_route::go_on; }
  // A servant's preliminary pass: the sets, subsets and element maps from its
  // master, in place of the statement blocks.
  virtual void servant_sets(loop_state&, termination::status_ref) {}
  // A servant's first pass of its calculation: the closure, the shocks and
  // the first step's solution from its master, in place of the reads and
  // formulas, the equations and the solve.
  virtual void servant_first_pass(loop_state&, termination::status_ref) {}
  // After the solve of the first pass of calculation 1: a master starts its
  // servants; true when calculation 1 itself is left to a servant.
  virtual bool after_first_solve(loop_state&, termination::status_ref) { return false; }
};

// Runs the loops from the end of the set-up to the end of the run (or to
// the first "E" status). The counters start as the set-up left them. A
// post-sim job that asks for neither of its pass counts stops with
// "E-Unexpected DoPostsim values" (internal error, tag "QGPROG"), which ends
// the run.
void run_loops(loop_state& s, pass_parts& parts, step_data::step_columns& step, termination::status_ref st);

// The read and write slots of a pass (from ksint, kstepa, kmstsl and
// usoebc): rdfsno and wrfsno of logical_files.
void choose_slots();

}  // namespace trov::run_control
