// The closure and the shocks of the first pass of the run, inside the
// reads-and-formulas part. The closure is settled before the statement
// blocks unless the last statement that writes a new file is an extra
// statement, in which case it waits for that statement; the shocks are read
// before the blocks, between the two groups of blocks when they are given as
// final levels, or after the last new file is written. At the end of the
// part: the checks that both were settled, and the pre-simulation levels.
//
// The part keeps its points in the run context's closure_points.
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::closure_point {

// What is done at the points: the closure block (end_run when the closure
// ends the run: an abandoned simulation without an Equations file saved, a
// run from existing files that does not simulate) and the processing of the
// shocks. program_work() is the program's; a test gives stand-ins.
struct point_work {
  part_result (*closure)(run_context& c, termination::status_ref st);
  void (*shocks)(run_context& c, termination::status_ref st);
};
const point_work& program_work();

// Finds the closure point and the shock point (the first pass of the run).
void find_points(run_context& c, termination::status_ref st);
// Before the statement blocks: the closure block and the shocks; end_run
// when the closure ends the run.
part_result before_blocks(run_context& c, termination::status_ref st, const point_work& work = program_work());
// Between the two groups of blocks: shocks given as final levels.
void between_blocks(run_context& c, termination::status_ref st, const point_work& work = program_work());
// After the blocks (and after each extra statement): the closure block and
// the shocks when their point has been reached; end_run as before_blocks.
part_result after_blocks(run_context& c, termination::status_ref st, const point_work& work = program_work());

// The checks that closure and shocks were settled, and the pre-simulation
// levels values (before the data files are closed). check 1 or 2: the
// first or the second form of the closure check. consistency_checks stops
// (internal errors, tag "QGPROG"): the sizes of the condensed system not
// known, "E-Expect SZENDN  true" (two blanks, check 1) or
// "E-Expect SZENDN true" (check 2); shocks not done in a simulation that goes
// on, "E-Expect SHDONE true".
void consistency_checks(run_context& c, int check, termination::status_ref st);
void presimulation_levels(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::closure_point
