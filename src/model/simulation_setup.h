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

// Its own stops (tag "QGPROG"), besides those of the routines it calls: the
// internal error "E-Expect RUNTCS to be true"; the user's combinations of
// options "E-SSL/SUP incompatible with more than one subinterval", "E-Must do
// updated data for postsim statements", "E-Using Eq,SLC not allowed with
// postsim sets", "E-Using Eq,SLC not allowed with postsim writes to files",
// "E-BCV and extra statements not compatible", "E-Newton variable not found",
// and for a master "E-Cannot be a master since are using existing EQ/BCV
// files", "E-Not a master. Complementarities but not doing accurate run",
// "E-Not be master. Are complementarities but not doing approx run" and
// "E-When a master, complement subtots must be done on approx run".
// Each ends the run: no error-handling context that takes its class is open
// while the set-up runs.
void prepare(model_run& r, step_data::step_columns& step);

}  // namespace trov::simulation_setup
