// Servants and their master, at the points of the run where the servant
// stretches meet the loops: the master hands out its calculations before
// the first subinterval; before an update each looks for the other's stop;
// the close of an update that cleared contsi; the end of a calculation. The
// points at the start of an attempt and of a pass, a servant's preliminary
// and first pass, and the master's start of its servants after the first
// solve are the program parts' servant methods (servant_part.cpp).
//
// The part keeps its state in the run context's servant_state.
#pragma once

#include "base/termination.h"
#include "model/model_run.h"
#include "model/run_context.h"

namespace trov::run_control::servant_part {

// A master hands out its calculations and makes its servants' work
// directories (before the first subinterval).
void hand_out_calculations(model_run& r, termination::status_ref st);
// A servant takes its master's choice of post-sim pass 1 (set-up).
void servant_postsim_pass(model_run& r);
// Before an update: a servant looks for its master's stop (told to stop, it
// ends its run: end_run); a master looks for a servant's stop (one stopped:
// the subinterval is redone, contsi cleared, and the update does not run:
// close_update). go_on: the update runs.
part_result before_update(run_context& c, termination::status_ref st);
// The close of an update that cleared contsi: a servant tells its master and
// ends its run (end_run); a master with automatic accuracy stops its running
// servants and waits for them before the redo (end_of_attempt).
part_result update_failed(run_context& c, termination::status_ref st);
// The end of a calculation: a servant writes its Output file and ends its
// run (end_run); the elapsed time after the first solve.
part_result calculation_done(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::servant_part
