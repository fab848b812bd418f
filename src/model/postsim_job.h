// The post-sim job: after the final results of a simulation, one more turn
// of the subinterval loop, of one calculation of three passes (or one): pass
// 1 does the reads and formulas on the updated data, pass 2 the sets,
// subsets and mappings of the post-sim part, pass 3 its statements; with the
// Newton errors reported at the end, pass 1 goes on to the equations and the
// step, which reports the Newton error terms (postsim_job.cpp says more).
//
// The job keeps the run's settings it changes in the run context's
// postsim_state.
#pragma once

#include "base/termination.h"
#include "model/model_run.h"
#include "model/run_context.h"

namespace trov::run_control::postsim_job {

// Its start, once the final results are written: postsim_job (the loops run
// one more subinterval), or end_run when the job has run already.
part_result start(run_context& c, termination::status_ref st);
// After the reads and formulas of a post-sim pass: go_on (the next pass, or
// the report pass's equations and step), or end_run (the job is finished).
part_result after_pass(run_context& c, termination::status_ref st);
// After the step of the Newton-error report pass (post-sim pass 1): go_on
// (pass 2 follows), or end_run (the job is finished).
part_result after_newton_report(run_context& c, termination::status_ref st);
// At the start of a post-sim pass: the simulation's results placed where
// the post-sim statements find the variables (pass 2), the sets of the
// post-sim part on the Solution file (pass 3); then what the pass does.
void pass_start(run_context& c, termination::status_ref st);
void pass_message();
// The data-file slots a post-sim pass reads and writes.
void slots(run_context& c);
// The coefficient-value files of post-sim passes 1 and 3.
void value_files(model_run& r, const loop_state& s, termination::status_ref st);

}  // namespace trov::run_control::postsim_job
