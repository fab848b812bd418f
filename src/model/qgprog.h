// The model's main program.
#pragma once

namespace trov {
// Runs the program from start-up to the stop; ends by throwing termination::run_stop.
void qgprog();
}  // namespace trov
