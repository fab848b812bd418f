// The state of a run in one place: what the set-up settled (model_run), the
// values of the loops (loop_state) and what the parts of a pass keep from
// pass to pass (pass_state), one record per part. The parts take the run
// context; each record is written by the part named at it (and read where
// its comment says), so that no value has two copies.
//
// How the parts of a pass hand control back to the run loop is their
// result (part_result): the loop, not the part, goes on to the close of the
// update, a Newton correction step, the end of the subinterval attempt or
// the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "closure/closure_setup.h"
#include "closure/step_data.h"
#include "model/model_run.h"
#include "model/run_control.h"
#include "multistep/servants.h"
#include "simstep/equations_organiser.h"

namespace trov::run_control {

// Processor time and the elapsed-time base of a stretch of the run.
struct stamp {
  float cpu = 0.0f;
  std::int32_t year = 0, dayno = 0, secondsno = 0;
  void take(termination::status_ref st);
  float seconds() const;  // processor seconds since take()
  // "Elapsed time for <what> is:".
  void elapsed(std::string_view what, termination::status_ref st) const;
};

// The reads-and-formulas part (closure_point.h): the closure point and the
// shock point, the kind and number of the statement after which each may be
// settled (no extra statement writes a new file), found on the first pass;
// and the closure once settled, or in a closure analysis whether it failed
// (its errors reported: the shock statements have no closure to shock).
struct closure_points {
  std::string shactp_closure = "1 ", shactp_shocks = "1 ";
  std::int32_t shacno_closure = 0, shacno_shocks = 0;
  bool noxssw_closure = true, noxssw_shocks = true;
  bool points_known = false;
  closure_setup::qgen_result closure;
  bool closure_failed = false;
};

// The storage set-up (storage_setup.h): the sizes of the condensed system
// from the model report (xmnrow, xmncol, xmcomp; the equations part reads
// xmcomp), the solution length of the storage layout (xbncol; the backsolve
// checks it) and its result total (xsmres).
struct system_sizes {
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  std::int32_t xbncol = 0;
  std::int32_t xsmres = 0;
};

// Newton's method, set by the pass start (newton_steps::qgnewt): the kind of
// pass (newtan), the correction steps still to do (newtca; the close of the
// update counts them down) and done (newtcn; the step counts them), whether
// the Newton error terms are computed on this pass (calcnewterr) and the
// step is done (dostep).
struct newton_state {
  char newtan = 'u';
  std::int32_t newtca = 0, newtcn = 0;
  bool calcnewterr = false;
  bool dostep = true;
};

// The solve (solve_part.h): the step's arguments, kept from pass to pass (the
// step hands values back in them: the sum of the previous pass's results,
// the count of pass 1's pivot pattern; a servant's first pass takes them
// from its master), the LU store sizes kept under memory sharing, and
// whether the top of the Solution file is written.
struct solve_state {
  equations_organiser::qgeqb_args step;
  std::string step_ssl = " ";
  float prevas = 0.0f;
  std::int32_t mmnz_kept = 0, mmnz1_kept = 0;
  bool top_written = false;
};

// The stretches of the run being timed, each taken by the part it times:
// the pass (pass start), the equations, the solve, the backsolve, the update
// (at the end of the backsolve), the calculation and the subinterval attempt
// (run loop, through attempt_started and calculation_started).
struct part_times {
  stamp pass, equations, solve, backsolve, update, calculation, subinterval;
};

// The end of a calculation (calculation_end.h): the residual warnings of the
// accepted subintervals, the accuracy summaries of an extrapolated
// subinterval (components by convergence code and by figures, of the
// updated data and of the results; the end of the run reports dnpfig and
// vnpfig), and whether the accuracy test asks the run to stop.
struct accuracy_state {
  std::int32_t nwensalloksubint = 0;
  std::vector<std::int32_t> dsum = std::vector<std::int32_t>(18, 0), dnpfig = std::vector<std::int32_t>(21, 0);
  std::vector<std::int32_t> vsum = std::vector<std::int32_t>(18, 0), vnpfig = std::vector<std::int32_t>(21, 0);
  bool accstp = false;
};

// The failures the command line forces, once each: the update's (CONTSI and
// RTSIOK cleared after a calculation) and the end of a subinterval's.
struct forced_failures {
  bool csiflud_fired = false;     // update_part.h
  bool csifludexsi_fired = false;  // calculation_end.h
};

// The post-sim job (postsim_job.h): the run's automatic-accuracy setting and
// its number of calculations, kept while the job runs, and the run's write
// switch (qgrun1's dowr) as the simulation left it: the job's passes 1 and 2
// hold it off, pass 3 gives it back.
struct postsim_state {
  bool postsim_autacc = false;
  std::int32_t postsim_nmstsl = 1;
  bool postsim_dowr = false;
};

// Servants and their master (servant_part.h): what a servant's stop file did
// to the master's course, whether the master and servant elapsed times are
// reported, the elapsed-time base after the first solve of a subinterval,
// and in a servant its master's LU store sizes (the equations part reads
// them for the first store).
struct servant_state {
  servants::master_stop stop;
  bool repmastservelapsed = true;
  stamp first_solve;
  std::int32_t mmnzmaster = 0, mmnz1master = 0, mmnz2master = 0;
};

// What the parts of a pass keep from pass to pass.
struct pass_state {
  closure_points points;
  system_sizes sizes;
  newton_state newton;
  solve_state solve;
  part_times times;
  accuracy_state accuracy;
  forced_failures forced;
  postsim_state postsim;
  servant_state servants;
};

// The run context the parts take, made over the run's step record (the
// solve's arguments refer to the same record).
struct run_context {
  run_context(model_run& r, loop_state& l, step_data::step_columns& s)
      : run(r), loops(l), pass{.solve = {.step = {.sim = {.step = s}, .cm = &r.cm}}}, step(s) {}
  model_run& run;     // the set-up's results and the run's switches (qgprog, simulation_setup)
  loop_state& loops;  // the values of the loops (run_loops; the parts write only what loop_state says)
  pass_state pass;    // the parts' own records
  // The step's data (the shocks of the pass, the right-hand-side and
  // solution columns, their sizes): the run's one record (made by the main
  // program over the run's tables); the parts hand it to the step's
  // routines, which reach those tables through it alone.
  step_data::step_columns& step;
};

}  // namespace trov::run_control
