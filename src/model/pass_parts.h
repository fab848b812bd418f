// The program's own parts of a pass: the preliminary pass, the pass start
// (announcement, per-pass switches, data-file slots, echo, random seeds,
// the updated values made current), the reads-and-formulas part (action
// flags, the Auxiliary Statement file at "BCBC", the model's statement
// blocks, the closure and shocks of the first pass) with its end-of-part
// checks, the closing of its data files and the coefficient-value files of
// the first pass, the storage set-up after the preliminary pass, and, in a
// simulation, the equations part and the solve, the backsolve and the
// update, the end of a calculation and of a subinterval and the final
// results (sim_parts.h); then the end of the run (files closed, final
// messages, the stop).
#pragma once

#include <cstdint>

#include "model/model_run.h"
#include "model/run_control.h"
#include "model/sim_parts.h"

namespace trov::run_control {

class program_parts : public pass_parts {
 public:
  explicit program_parts(model_run& r) : r_(r) {}
  void preliminary(loop_state& s, termination::status_ref st) override;
  void pass_start(loop_state& s, termination::status_ref st) override;
  void reads_formulas(loop_state& s, termination::status_ref st) override;
  void storage_setup(loop_state& s, termination::status_ref st) override;
  void equations(loop_state& s, termination::status_ref st) override;
  void solve(loop_state& s, termination::status_ref st) override;
  void backsolve(loop_state& s, termination::status_ref st) override;
  void update(loop_state& s, termination::status_ref st) override;
  void end_of_calculation(loop_state& s, termination::status_ref st) override;
  void after_calculations(loop_state& s, termination::status_ref st) override;
  void end_of_simulation(loop_state& s, termination::status_ref st) override;
  void attempt_started(loop_state&, termination::status_ref st) override { m_.subinterval.take(st); }
  void calculation_started(loop_state&, termination::status_ref st) override { m_.calculation.take(st); }
  // Servants and their master (servant_stretch.cpp).
  bool servant_attempt(loop_state& s, termination::status_ref st) override;
  servant_route servant_pass_point(loop_state& s, termination::status_ref st) override;
  void servant_sets(loop_state& s, termination::status_ref st) override;
  void servant_first_pass(loop_state& s, termination::status_ref st) override;
  bool after_first_solve(loop_state& s, termination::status_ref st) override;

  sim::sim_state& sim_state() { return m_; }

 private:
  void end_of_part(loop_state& s, termination::status_ref st);
  void close_part(loop_state& s, termination::status_ref st);
  void value_files(loop_state& s, termination::status_ref st);
  model_run& r_;
  sim::sim_state m_;
};

// The loop state as the set-up leaves it for the run; the settings of the
// run put where the loops and the statement blocks read them.
loop_state initial_loop_state(const model_run& r);

// Closes the run: the accuracy summaries, the time summary, the check of
// the shocked results and the levels results of a simulation, total CPU,
// the data files, the notes on the LU store, the warning summaries, the
// largest residual ratio, the main files, the stop. m: the simulation's
// values (none when the run ends before its passes).
[[noreturn]] void end_of_run(model_run& r, const loop_state& s, sim::sim_state* m = nullptr);

}  // namespace trov::run_control
