// The program's own parts of a pass: the preliminary pass, the pass start
// (announcement, per-pass switches, data-file slots, echo, random seeds,
// the updated values made current), the reads-and-formulas part (action
// flags, the Auxiliary Statement file at "BCBC", the model's statement
// blocks, the closure and shocks of the first pass) with its end-of-part
// checks, the closing of its data files and the coefficient-value files of
// the first pass, the storage set-up after the preliminary pass, and, in a
// simulation, the equations part and the solve, the backsolve and the
// update, the end of a calculation and of a subinterval and the final
// results (each in its own file, named after it); then the end of the run
// (files closed, final messages, the stop); and the run itself, the loops
// with these parts (run_passes).
//
// The parts of a pass are the files whose headers pass_parts.cpp includes
// (but for the pass's common files, pass_*.h): one flat layer, in which no
// part includes another. Where one part goes on to another (the post-sim
// job after the final results, the subtotal results of the approximate run
// before the accurate run), the program's parts make the second call; what
// several parts share is in the common files.
#pragma once

#include <cstdint>

#include "model/model_run.h"
#include "model/run_context.h"
#include "model/run_control.h"

namespace trov::run_control {

// The program's own parts: each method hands the run context to the part
// of its own file (equations_part.h, solve_part.h, backsolve_part.h,
// update_part.h, calculation_end.h, postsim_job.h, servant_part.h,
// closure_point.h, storage_setup.h, existing_files.h) and returns what the
// part returns.
class program_parts : public pass_parts {
 public:
  explicit program_parts(run_context& c) : c_(c) {}
  void preliminary(loop_state& s, termination::status_ref st) override;
  // Stops, tag "QGPROG": subtotals in a run from an existing Equations file,
  // "E-Subtotals and reusing old Eq file not compatible" (user error); the
  // internal errors "E-Subtotals and Newton's method not compatible" and
  // "E-Expect NSUBTO=NSUBTOAC here". The stop ends the run.
  void pass_start(loop_state& s, termination::status_ref st) override;
  part_result reads_formulas(loop_state& s, termination::status_ref st) override;
  void storage_setup(loop_state& s, termination::status_ref st) override;
  void equations(loop_state& s, termination::status_ref st) override;
  part_result solve(loop_state& s, termination::status_ref st) override;
  part_result after_newton_report(loop_state& s, termination::status_ref st) override;
  void backsolve(loop_state& s, termination::status_ref st) override;
  void closing_calculation(loop_state& s, termination::status_ref st) override;
  part_result update(loop_state& s, termination::status_ref st) override;
  part_result close_update(loop_state& s, termination::status_ref st) override;
  part_result end_of_calculation(loop_state& s, termination::status_ref st) override;
  void after_calculations(loop_state& s, termination::status_ref st) override;
  part_result end_of_simulation(loop_state& s, termination::status_ref st) override;
  void attempt_started(loop_state&, termination::status_ref st) override { c_.pass.times.subinterval.take(st); }
  void complementarity_switch(loop_state& s, termination::status_ref st) override;
  void end_approximate_run(loop_state& s, termination::status_ref st) override;
  void calculation_started(loop_state&, termination::status_ref st) override { c_.pass.times.calculation.take(st); }
  // Servants and their master (servant_part.cpp).
  bool servant_attempt(loop_state& s, termination::status_ref st) override;
  servant_route servant_pass_point(loop_state& s, termination::status_ref st) override;
  void servant_sets(loop_state& s, termination::status_ref st) override;
  void servant_first_pass(loop_state& s, termination::status_ref st) override;
  bool after_first_solve(loop_state& s, termination::status_ref st) override;

 private:
  // An extra statement of a kind the EXS file should not hold stops with
  // "E-Unexpected ThisACTP on extra (EXS) file: " and the kind (internal
  // error, tag "QGPROG").
  part_result reads_and_formulas(loop_state& s, termination::status_ref st);
  part_result end_of_part(termination::status_ref st);
  void close_part(termination::status_ref st);
  // A coefficient out of its required range in the pass stops the run, after
  // the values are written, with "E-Coeff out of range" (user error, tag
  // "QGPROG"), which ends the run.
  part_result value_files(termination::status_ref st);
  run_context& c_;
};

// The loop state as the set-up leaves it for the run; the settings of the
// run put where the loops and the statement blocks read them.
loop_state initial_loop_state(const model_run& r, step_data::step_columns& step);

// Closes the run: the accuracy summaries, the time summary, the check of
// the shocked results and the levels results of a simulation, total CPU,
// the data files, the notes on the LU store, the warning summaries, the
// largest residual ratio, the main files, the stop. step: the step's record
// (the results at the end); m: the parts' records
// (none when the run ends before its passes).
[[noreturn]] void end_of_run(model_run& r, const loop_state& s, step_data::step_columns& step,
                             const pass_state* m = nullptr);

// Carries the run from the end of the set-up to the end of the run: the
// master hands out its calculations, the loops run with the program's own
// parts, and the run ends.
void run_passes(model_run& r, step_data::step_columns& step);

}  // namespace trov::run_control
