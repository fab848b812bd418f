// The checks of a complementarity simulation as the parts of a pass make
// them at their moments: after the update of a step of the approximate run
// (which also sets the length of the next step), after a subinterval of the
// accurate run, at the end of the simulation, and the states before a step
// whose left-hand side is singular.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::pass_complementarity {

// The checks at one moment (action: "end-step", "end-subint", "acc",
// "rep-states", "end"), between the set-up and release of the 4-byte subset
// maps.
void checks(run_context& c, std::string_view action, std::int32_t kstep, termination::status_ref st);
// Debug listings of the cumulative solution and subtotal 1 (when there are
// subtotals), each after its title, sized by the step's record.
void print_columns(const step_data::step_columns& step, const std::string& when, termination::status_ref st);

// After the update of a step of the approximate run: the checks of the step
// and the length of the next one. True when the step is to be redone.
bool after_step(run_context& c, termination::status_ref st);

// After a subinterval of the accurate run: its checks.
void after_accurate_subinterval(run_context& c, termination::status_ref st);

// A singular left-hand side stops the approximate run: the states before
// the step, for the analysis of the singularity.
void report_states(run_context& c, termination::status_ref st);

// At the end of the simulation: the checks of the whole simulation.
void after_simulation(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::pass_complementarity
