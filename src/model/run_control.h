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
// parts (pass_parts_of_run, in run_passes) and, in the tests, a recorder.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "model/model_run.h"

namespace trov::run_control {

// The values of the main program that live for the whole run (named after
// the parameters of the library routines that receive them).
struct loop_state {
  // Settled by the set-up.
  bool pgdoeq = false;  // the model has equations, which the program solves
  bool pgdsim = false;  // a simulation is done
  bool extrap = false;  // the calculations are extrapolated
  bool usenwt = false;  // Newton's method
  bool echall = false;  // echo the statements on every pass
  bool svef = false;    // an Equations file is saved
  bool pgdocp = false;  // the model has complementarities (cleared when a single-pass solution takes over)
  bool dopostsimpass1 = false;
  char ssl = 'n', sup = 'n';  // options SSL and SUP ('n' not chosen)
  // The loops.
  std::int32_t nmstps = 1;  // calculations the calculation loop runs
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  std::int32_t strhs = 0, strhs_start = 0, strhnz = 0, rhonew = 0;
  bool rustp1 = false;
  bool rtsiok = true, cpsiok = true, contsi = true, accok = true;
  std::int32_t nwens_start = 0;  // residual warnings at the start of the attempt
  // The pass.
  bool ctrthr = false;   // not the first pass of the run
  bool closing = false;  // the closing calculation (extrapolated or not)
  bool flags_kept = false;  // the action flags of an earlier pass stay in force
  bool inrange = true;          // every range test of initial values passed
  bool initial_check_done = false;  // the test of initial values ran on this pass
  bool skip_to_solve = false;  // the equations part went straight to the solve
  bool update_ran = false;     // the update part ran on this pass
  bool to_subinterval_end = false;  // the pass goes straight to the end of the subinterval
  // Newton's method: the update part asks for a correction step, which
  // enters the next pass at the point where the updated values become the
  // current ones (no new step, announcement or Newton state of its own).
  bool newton_step = false, newton_reentry = false;
  // The run ends after the part that set it (an abandoned simulation, the
  // path method, a run that does not simulate).
  bool end_run = false;
  // The post-sim job: the final results started it (one more turn of the
  // subinterval loop); its last pass has finished it.
  bool postsim_start = false, postsim_done = false;
  // Closure and shocks of the first pass.
  bool szendn = false, shdone = false;
  std::string lsactp = "1 ";
  std::int32_t lsacno = 0;
};

// Where the loops go on after a servant or master point at the start of a
// pass: on with the pass; to the next calculation without the end of this
// one (a servant before its own calculation, a master with one a servant
// does); to the next subinterval (a servant after its preliminary pass in a
// subinterval not its own); to the end of the subinterval attempt with
// contsi cleared (a servant stopped the master's course: the subinterval is
// redone).
enum class servant_route { go_on, next_calculation, next_subinterval, end_of_attempt };

// The parts of a pass and the points of the loops whose work belongs
// elsewhere. Each part reports an error in the status text ("E..."), after
// which the loops end; the part stops the run itself as it must.
class pass_parts {
 public:
  virtual ~pass_parts() = default;
  // Before the pass start of the preliminary pass: the coefficient state
  // reset, the memory-check tables and the announcement.
  virtual void preliminary(loop_state& s, termination::status_ref st) = 0;
  // Pass start: timing, announcement, per-pass switches, data-file slots.
  virtual void pass_start(loop_state& s, termination::status_ref st) = 0;
  // Action flags, the statement blocks, the closure and shocks of the first
  // pass, and the end of the reads-and-formulas part.
  virtual void reads_formulas(loop_state& s, termination::status_ref st) = 0;
  // Storage layout and allocation after the preliminary pass.
  virtual void storage_setup(loop_state& s, termination::status_ref st) = 0;
  // Equations part (shocks of the step, equation blocks); the step solve.
  virtual void equations(loop_state& s, termination::status_ref st) = 0;
  virtual void solve(loop_state& s, termination::status_ref st) = 0;
  // Backsolve part; update part (may clear contsi).
  virtual void backsolve(loop_state& s, termination::status_ref st) = 0;
  virtual void update(loop_state& s, termination::status_ref st) = 0;
  // End of a calculation (shock bookkeeping, times).
  virtual void end_of_calculation(loop_state& s, termination::status_ref st) = 0;
  // After the calculations of an attempt: extrapolation and combining (not
  // when a pass cleared contsi) and, with automatic accuracy, the accuracy
  // test (sets accok, sidone, silen, sitot).
  virtual void after_calculations(loop_state& s, termination::status_ref st) = 0;
  // The simulation is finished: final results.
  virtual void end_of_simulation(loop_state& s, termination::status_ref st) = 0;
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
// the first "E" status). The counters start as the set-up left them.
void run_loops(loop_state& s, pass_parts& parts, termination::status_ref st);

// The read and write slots of a pass (from ksint, kstepa, kmstsl and
// usoebc): rdfsno and wrfsno of logical_files.
void choose_slots();

// Carries the run from the end of the set-up to the end of the run.
void run_passes(model_run& r);

}  // namespace trov::run_control
