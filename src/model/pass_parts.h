// The program's own parts of a pass: the preliminary pass, the pass start
// (announcement, per-pass switches, data-file slots, echo, random seeds),
// the reads-and-formulas part (action flags, the Auxiliary Statement file
// at "BCBC", the model's statement blocks) with its end-of-part checks and
// the closing of its data files, the storage set-up after the preliminary
// pass, and the end of the run (files closed, final messages, the stop).
//
// The parts that solve the model (the closure and shocks of the first pass,
// the equations part, the solve, backsolve and update, the end of a
// calculation and of a subinterval, the final results) are not in this
// program yet: a run that reaches one stops with the status
// not_available_status.
#pragma once

#include <cstdint>

#include "model/model_run.h"
#include "model/run_control.h"

namespace trov::run_control {

inline constexpr std::string_view not_available_status =
    "E-Solving the model (simulations) is not yet available in this program";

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

 private:
  model_run& r_;
  float pass_cpu_ = 0.0f;  // processor time at the pass start
  std::int32_t year_ = 0, dayno_ = 0, secondsno_ = 0;  // elapsed-time base of the pass
};

// The loop state as the set-up leaves it for the run; the settings of the
// run put where the loops and the statement blocks read them.
loop_state initial_loop_state(const model_run& r);

// Closes the run: time summary, total CPU, the data and main files, the stop.
[[noreturn]] void end_of_run(model_run& r, const loop_state& s);

}  // namespace trov::run_control
