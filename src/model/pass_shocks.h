// The shocks of a step as the parts of a pass share them: the equations
// part, and a servant's first pass, which takes its closure and shocks from
// its master.
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::pass_shocks {

// The shock vector of the step (qgprs), with the multi-step solutions in
// memory meanwhile.
void step_shocks(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::pass_shocks
