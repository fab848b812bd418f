// The equations part of a pass: the shocks of the step (pass_shocks.h), the
// first LU nonzero store (pass_memory.h), and the model's equation blocks
// (equation_blocks::run_block), which hand their submatrices to the nonzero
// store; a closure-analysis run skips them.
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::equations_part {

// Reached with no equations, or with the equations switched off, it stops
// with "E-Should not get here" (internal error, tag "QGPROG").
void equations(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::equations_part
