// The solve part of a pass: between the equations part and the step, the
// coefficient stores given back under memory sharing; the top of the
// Solution file on the first pass of a simulation; the step itself
// (equations_organiser::qgeqb, under the error-handling context of a
// singular LHS) and its outcome. The closing calculation solves nothing.
//
// The part keeps the step's arguments and its LU store sizes in the run
// context's solve_state.
#pragma once

#include "base/termination.h"
#include "model/run_context.h"
#include "simstep/equations_organiser.h"

namespace trov::run_control::solve_part {

// go_on; redo_subinterval when the LHS is singular on a later step of an
// automatic-accuracy subinterval (the status is cleared: a shorter
// subinterval may avoid it); newton_report after the step of the
// Newton-error report pass; end_run for a run that does not simulate, an
// abandoned simulation and the path method (once the top of the Solution
// file is written).
//
// The step runs under the singular-step context, which gives back the stops
// whose text names the left-hand side (such as "E-LHS structurally singular"
// and "E-LHS numerically singular"). Unless the subinterval is redone, such a
// text is stopped for again once the context is closed, as a user error under
// tag "QGPROG"; "E-NWALNZ should never be set now" is an internal error of
// the same tag. Either ends the run.
//
// step: the step the part runs with the pass's arguments (a test gives a
// stand-in that records them and sets the step's outcome).
using step_routine = void (*)(equations_organiser::qgeqb_args& a, termination::status_ref st);
part_result solve(run_context& c, termination::status_ref st, step_routine step = equations_organiser::qgeqb);

}  // namespace trov::run_control::solve_part
