// The parts of a pass that a simulation adds to a data job, as the program's
// pass parts call them: the closure and shock points of the first pass, the
// storage set-up of a simulation after the preliminary pass, the equations
// part and the step's solve, the backsolve and the update, the end of a
// calculation and of a subinterval, and the final results.
//
// Each part works on the run (model_run), the values of the loops
// (loop_state) and the values only a simulation keeps (sim_state) below;
// an error is left in the status text after the run has been stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/termination.h"
#include "closure/closure_setup.h"
#include "model/model_run.h"
#include "model/run_control.h"
#include "multistep/servants.h"
#include "results/solution_file.h"
#include "runfiles/data_closing.h"
#include "simstep/equations_organiser.h"
#include "simstep/memory_report.h"
#include "tables/table_store.h"

namespace trov::run_control::sim {

// Processor time and the elapsed-time base of a stretch of the run.
struct stamp {
  float cpu = 0.0f;
  std::int32_t year = 0, dayno = 0, secondsno = 0;
  void take(termination::status_ref st);
  float seconds() const;  // processor seconds since take()
  // "Elapsed time for <what> is:".
  void elapsed(std::string_view what, termination::status_ref st) const;
};

struct sim_state {
  // The closure point and the shock point (kind and number of the statement
  // after which each may be settled; no extra statement writes a new file).
  std::string shactp_closure = "1 ", shactp_shocks = "1 ";
  std::int32_t shacno_closure = 0, shacno_shocks = 0;
  bool noxssw_closure = true, noxssw_shocks = true;
  bool points_known = false;  // the two points have been found (first pass)
  closure_setup::qgen_result closure;
  // The sizes of the condensed system from the model report.
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  std::int32_t xbncol = 0;  // the solution length of the storage layout
  std::int32_t xsmres = 0;  // the result total of the layout
  // The Newton state of the pass.
  char newtan = 'u';
  std::int32_t newtca = 0, newtcn = 0;
  bool calcnewterr = false;  // the Newton error terms are computed on this pass
  bool dostep = true;
  // The step's arguments, kept from pass to pass: the step hands values
  // back in them for its later passes (the sum of the previous pass's
  // results, the count of pass 1's pivot pattern).
  equations_organiser::qgeqb_args step;
  std::string step_ssl = " ";
  float prevas = 0.0f;
  // Remembered under memory sharing of the LU nonzeros (H.2).
  std::int32_t mmnz_kept = 0, mmnz1_kept = 0;
  // The stretches of the run being timed.
  stamp pass, equations, solve, backsolve, update, calculation, subinterval;
  bool top_written = false;
  std::int32_t nwensalloksubint = 0;  // residual warnings of accepted subintervals
  bool csiflud_fired = false, csifludexsi_fired = false;
  // The accuracy summaries of an extrapolated subinterval: components by
  // convergence code and by figures, of the updated data and of the results.
  std::vector<std::int32_t> dsum = std::vector<std::int32_t>(18, 0), dnpfig = std::vector<std::int32_t>(21, 0);
  std::vector<std::int32_t> vsum = std::vector<std::int32_t>(18, 0), vnpfig = std::vector<std::int32_t>(21, 0);
  bool accstp = false;  // the accuracy test asks the run to stop
  // Kept while the post-sim job runs: the run's automatic-accuracy setting
  // and its number of calculations.
  bool postsim_autacc = false;
  std::int32_t postsim_nmstsl = 1;

  // Servants: what a servant's stop file did to the master's course, whether
  // the master and servant elapsed times are reported, the elapsed-time base
  // after the first solve of a subinterval, and in a servant its master's LU
  // store sizes.
  servants::master_stop stop;
  bool repmastservelapsed = true;
  stamp first_solve;
  std::int32_t mmnzmaster = 0, mmnz1master = 0, mmnz2master = 0;
};

// The memory report for the LU store sizes given (the estimates of the
// run's memory plan); the sizes held now with the largest of the run.
void memory_report_for(const model_run& r, const loop_state& s, const memory_report::lu_sizes& sizes,
                       termination::status_ref st);
memory_report::lu_sizes lu_sizes_now();
// Where the results are written: the largest LU store sizes of the run
// updated, the memory report, the LU store given back, then the results on
// the Solution file (write_results); where names the part in the message.
void last_memory_report_and_results(model_run& r, loop_state& s, std::string_view where, termination::status_ref st);

// "[CPU for <what> is <seconds> seconds.]" (F12.2).
std::string cpu_line(std::string_view what, float seconds);

// With "CPU = each-action ;": the times of the statements of one kind set to
// 0 before their part of a pass (fmcputime, vcbscputime or csudcputime of
// qbqgcom1), and the report of the longest actions of a kind ("fm", "sm",
// "bs" or "ud") after it.
void clear_action_times(table_store::alloc_array<float>& times);
void report_longest_actions(std::string_view kind, termination::status_ref st);

// With debug option 240: the date and time, " -- starting " and what starts.
void trace_start(std::string_view what, termination::status_ref st);

// The simulation's method is m ("euler", "gragg", "midpt", "path"; Johansen's
// method runs as one Euler step).
bool method_is(std::string_view m);

// Where the run stands, for the closing of the data files of a part.
data_closing::phase_state phase_of(const model_run& r, const loop_state& s);

// ---- The closure and the shocks of the first pass (reads-and-formulas part).

// Finds the closure point and the shock point (the first pass of the run).
void find_points(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// Before the statement blocks: the closure block and the shocks.
void before_blocks(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// Between the two groups of blocks: shocks given as final levels.
void between_blocks(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// After the blocks (and after each extra statement): the closure block and
// the shocks when their point has been reached.
void after_blocks(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);

// ---- The end of the reads-and-formulas part of a simulation.

// The checks that closure and shocks were settled, and the pre-simulation
// levels values (before the data files are closed). check 1 or 2: the
// first or the second form of the closure check.
void consistency_checks(model_run& r, loop_state& s, int check, termination::status_ref st);
void presimulation_levels(model_run& r, loop_state& s, termination::status_ref st);

// ---- A run that starts from an existing Equations file and BCV file.
// The sets from the BCV file (preliminary pass) or the coefficient values
// (first pass, after which the file is closed); the reads and formulas are
// not run on that pass.
void bcv_start(model_run& r, loop_state& s, termination::status_ref st);
// At the end of the preliminary pass: the Equations file's counts checked
// against the Auxiliary files and the LU store sized from its nonzeros.
void existing_equations_store(model_run& r, loop_state& s, termination::status_ref st);

// ---- Storage set-up after the preliminary pass of a simulation.
void storage_setup(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);

// ---- The equations part, the solve and its outcome.
// The shock vector of the step (qgprs), with the multi-step solutions in
// memory meanwhile.
void step_shocks(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
void equations(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// Between the equations part and the solve, the solve and its outcome; the
// closing calculation solves nothing. Clears s.contsi when the subinterval
// is to be redone.
void solve(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);

// ---- Backsolve and update.
// The results of the simulation on the Solution file (qgcmst).
void write_results(model_run& r, loop_state& s, termination::status_ref st);
void backsolve(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
void update(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// The close of the update (also reached straight from a solve that asked
// for a redo).
void close_update(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);

// ---- The end of a calculation, of a subinterval and of the simulation.
void end_of_calculation(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
void after_calculations(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
void end_of_simulation(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);

// ---- The post-sim job.
// Its start, once the final results are written (the loops then run one
// more subinterval).
void start_postsim_job(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// After the reads and formulas of a post-sim pass: what follows it (the
// next pass, or the finish of the job, which sets s.postsim_done).
void after_postsim_pass(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// After the step of the Newton-error report pass (post-sim pass 1): the
// next pass, or the finish of the job when it has no pass 2.
void after_newton_report(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// At the start of a post-sim pass: the simulation's results placed where
// the post-sim statements find the variables (pass 2), the sets of the
// post-sim part on the Solution file (pass 3); then what the pass does.
void postsim_pass_start(model_run& r, loop_state& s, termination::status_ref st);
void postsim_pass_message();
// The data-file slots a post-sim pass reads and writes.
void postsim_slots(model_run& r);
// The coefficient-value files of post-sim passes 1 and 3.
void postsim_value_files(model_run& r, termination::status_ref st);

// ---- Servants and their master (servant_stretch.cpp).

// A master hands out its calculations and makes its servants' work
// directories (before the first subinterval).
void hand_out_calculations(model_run& r, termination::status_ref st);
// A servant takes its master's choice of post-sim pass 1 (set-up).
void servant_postsim_pass(model_run& r);
// Before an update: a servant looks for its master's stop (told to stop, it
// ends its run: s.end_run); a master looks for a servant's stop (one
// stopped: the subinterval is redone, contsi cleared). True when the update
// does not run.
bool before_update(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// The close of an update that cleared contsi: a servant tells its master and
// ends its run; a master with automatic accuracy stops its running servants
// and waits for them before the redo.
void update_failed(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);
// The end of a calculation: a servant writes its Output file and ends its
// run; the elapsed time after the first solve.
void calculation_done(model_run& r, loop_state& s, sim_state& m, termination::status_ref st);

}  // namespace trov::run_control::sim
