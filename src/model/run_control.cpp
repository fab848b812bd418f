#include "model/run_control.h"

namespace trov::run_control {

// The loops over subintervals, calculations and passes are not here yet: a
// run ends after its set-up.
void run_passes(model_run& r) { (void)r; }

}  // namespace trov::run_control
