// The closing steps of a simulation at the end of the run, between the
// closing of the data files and the stop: the notes on the LU store (the
// time the MA48A compressions took, the smallest sizes that would have
// sufficed, the advice after reallocations), the stop after modified
// equations were solved, the largest residual ratio of the simulation, and
// the stop after a shocked component's result differed from its shock.
#pragma once

#include "base/termination.h"

namespace trov::run_end {

// The largest of the three calculations' largest residual ratios, a NaN
// among them giving way to the other operand (NaN only when all are NaN).
float largest_residual_ratio(float r1, float r2, float r3);

// Notes on the LU store after a simulation: the compression time of MA48A
// when it passed 150 seconds; with simulating, the minimum sizes (MMNZ2 the
// same as MMNZ1 when MA48 is not used) and the advice after reallocations.
void lu_store_notes(bool simulating, bool use48, termination::status_ref st);

// When a report file is being written: the smallest sufficient LU store
// sizes, the number of reallocations, the largest sizes reached and, when
// the processor times are known, the time the reallocations took.
void report_file_sizes(termination::status_ref st);

// When modified equations were solved after a structurally singular
// left-hand side: the explanation; and, once the run's files are closed as
// at a normal end, the stop "E-LHS Structurally Singular" (user error),
// which keeps the files that closing kept (the work files it deleted stay
// deleted).
void structurally_singular_report(termination::status_ref st);
void structurally_singular_stop(termination::status_ref st);

// Sets qgbas1's maxresidratwholesim from the three calculations' figures and
// prints it ("from this servant" for a servant, else "across whole
// simulation").
void residual_ratio_line(bool servant, termination::status_ref st);

// After a shocked component's result differed from its shock: the stored
// explanation of the first such error, its size, the count, and the stop
// "E-Shock/Solution check problem" (internal error) unless debug option 30.
void shock_solution_stop(termination::status_ref st);

}  // namespace trov::run_end
