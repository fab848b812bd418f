// The end of the calculations of a subinterval: the closing calculation,
// which combines or extrapolates the results of the subinterval's
// calculations in place of a backsolve (on the last subinterval without
// automatic accuracy it writes the results to the Solution file); the end of
// each calculation; after the calculations of an attempt the updated data
// made final and the accuracy test; the final results of the simulation.
//
// The part keeps its accuracy summaries in the run context's accuracy_state.
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::calculation_end {

void closing_calculation(run_context& c, termination::status_ref st);
// When the approximate run of a complementarity simulation whose subtotals
// it computes has ended: each subtotal column's result of the subinterval
// (taken over, not extrapolated) combined with the earlier subintervals'
// and written to the ENS work file, from its start. Called in an
// extrapolated run it stops with "E-Do not expect ISEXPT to be true"
// (internal error, tag "QGPROG").
void approximate_subtotal_results(run_context& c, termination::status_ref st);
// go_on, or end_run when a servant's run ends with its calculation.
part_result end_of_calculation(run_context& c, termination::status_ref st);
// The extrapolation or combining of the updated data (not after a pass that
// asked for a redo) and, with automatic accuracy, the accuracy test (sets
// accok, sidone, silen, sitot).
void after_calculations(run_context& c, termination::status_ref st);
// postsim_job when the post-sim job is due (the program's parts start it:
// postsim_job::start), else end_run.
part_result end_of_simulation(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::calculation_end
