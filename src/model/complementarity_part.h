// The main program's part of a complementarity simulation: in every
// subinterval the approximate run (one Euler calculation whose steps are
// redone shorter when a state changes inside them), then the accurate run
// with the user's method and a closure adapted to the states the approximate
// run reached; the checks after every step, subinterval and the whole
// simulation.
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::complementarity_part {

// At the start of an attempt of a subinterval: installs the approximate run
// (the user's closure and shocks back from the second attempt on), or, when
// the approximate run has just ended, starts the accurate run.
void switch_runs(run_control::run_context& c, termination::status_ref st);

// The accurate run of a subinterval whose subtotals are those of the
// approximate run (complementarity subtotals = approximate).
bool subtotals_from_approximate_run(const run_control::run_context& c);
// At the top of the column loop of a closing calculation: in such an accurate
// run the subtotal count and the PNS and ENS work files come back (the
// subtotal results of the approximate run are on the ENS file, which must be
// open). True in such a run: only the cumulative column is extrapolated.
bool approximate_subtotals_back(run_control::run_context& c, termination::status_ref st);

// After the update of a step of the approximate run: the checks of the step
// and the length of the next one. True when the step is to be redone.
bool after_step(run_control::run_context& c, termination::status_ref st);

// After a subinterval of the accurate run: its checks.
void after_accurate_subinterval(run_control::run_context& c, termination::status_ref st);

// When the approximate run of a subinterval has ended: its shocks split
// again, the user's settings back, the closure and shocks adapted to the
// states reached (the checks with "acc"), every submatrix wanted, the
// coefficients allocated again in the first subinterval.
void end_approximate_run(run_control::run_context& c, termination::status_ref st);

// A singular left-hand side stops the approximate run: the states before
// the step, for the analysis of the singularity.
void report_states(run_control::run_context& c, termination::status_ref st);

// At the end of the simulation: the checks of the whole simulation.
void after_simulation(run_control::run_context& c, termination::status_ref st);

}  // namespace trov::complementarity_part
