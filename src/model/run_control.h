// The run control of the main program: after the simulation set-up, the
// subintervals, their attempts, the multi-step calculations and the passes of
// each calculation, and the end of the run.
#pragma once

#include "model/model_run.h"

namespace trov::run_control {

// Carries the run from the end of the set-up to the end of the passes.
void run_passes(model_run& r);

}  // namespace trov::run_control
