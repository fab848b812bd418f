// Servants and their master, at the points of the run where the servant
// stretches meet the loops: the master hands out its calculations before
// the first subinterval; the points at the start of an attempt and of a
// pass, a servant's preliminary and first pass, and the master's start of
// its servants after the first solve (the program parts' servant methods
// hand them here). The points inside other parts (before an update, the
// close of an update that cleared contsi, the end of a calculation) are in
// pass_servants.h.
//
// The part keeps its state in the run context's servant_state.
#pragma once

#include "base/termination.h"
#include "model/model_run.h"
#include "model/run_context.h"

namespace trov::run_control::servant_part {

// A master hands out its calculations and makes its servants' work
// directories (before the first subinterval). Stops with the status of a
// work directory that cannot be made or is taken, said with the folder, or
// "E-Run out of open files" (user error) where its marker cannot be written
// for want of a descriptor.
void hand_out_calculations(model_run& r, const step_data::step_columns& step, termination::status_ref st);
// A servant takes its master's choice of post-sim pass 1 (set-up).
void servant_postsim_pass(model_run& r);
// A servant at the start of each attempt: true when the subinterval is not
// its own and is skipped at once (its preliminary pass is made in
// subinterval 1).
bool servant_attempt(run_context& c, termination::status_ref st);
// A servant or a master at the start of every pass but the preliminary one:
// where the loops go on. A servant past its own calculation stops with
// "E-Should not get here with servant program" (internal error, tag
// "QGPROG"; a servant's context gives nothing back).
servant_route pass_point(run_context& c, termination::status_ref st);
// A servant's preliminary pass: the sets, subsets and element maps from its
// master, in place of the statement blocks.
void servant_sets(termination::status_ref st);
// A servant's first pass of its calculation: the closure, the shocks and
// the first step's solution from its master, in place of the reads and
// formulas, the equations and the solve. Called for another calculation
// than the servant's own it stops with "E-Expect KMSTSL=ThisSlaveKMSTSL"
// (internal error, tag "QGPROG").
void servant_first_pass(run_context& c, termination::status_ref st);
// After the solve of the first pass of calculation 1: a master starts its
// servants; true when calculation 1 itself is left to a servant.
bool after_first_solve(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::servant_part
