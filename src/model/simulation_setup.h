// The set-up of a simulation before its first subinterval: with the model
// tables filled, it writes the element work file, settles what the run does
// (the program flags, the closure and shock census, the subtotals), reports
// the program's identity, interprets the simulation statements and opens the
// new files, decides the post-sim passes, the master's role, the levels and
// Newton switches, opens the data files and makes the last checks of the
// chosen options. The results the passes need are left in model_run.
#pragma once

#include "closure/step_data.h"
#include "model/model_run.h"

namespace trov::simulation_setup {

// Returns with r.status an "E-" text when the run stopped under an
// error-handling context; a plain stop ends the run.
void prepare(model_run& r, step_data::step_columns& step);

}  // namespace trov::simulation_setup
