// The main program's part of a complementarity simulation: in every
// subinterval the approximate run (one Euler calculation whose steps are
// redone shorter when a state changes inside them), then the accurate run
// with the user's method and a closure adapted to the states the approximate
// run reached. (The checks after every step, subinterval and the whole
// simulation, which the parts make at those moments, are in
// pass_complementarity.h.)
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::complementarity_part {

// At the start of an attempt of a subinterval: installs the approximate run
// (the user's closure and shocks back from the second attempt on), or, when
// the approximate run has just ended, starts the accurate run.
void switch_runs(run_control::run_context& c, termination::status_ref st);

// When the approximate run of a subinterval has ended (and its subtotal
// results, when the accurate run takes them over, are on the ENS work
// file): its shocks split again, the user's settings back, the closure and
// shocks adapted to the states reached (the checks with "acc"), every
// submatrix wanted, the coefficients allocated again in the first
// subinterval.
void end_approximate_run(run_control::run_context& c, termination::status_ref st);

}  // namespace trov::complementarity_part
