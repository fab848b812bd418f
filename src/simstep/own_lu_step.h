// The step's solve on the program's own LU path (qgsim_kr::qgsim_opt), the
// default path of every step ("KoramelLU = YES|no ;"). It takes the same
// arguments as the classic step (step_driver::qgsim) and forms the
// right-hand sides, checks and prepares the left-hand side, and scales it,
// as the classic step does; the factors come from an old LU file, from the
// LU work file of an earlier try of the same subinterval, or from a fresh
// factorisation: the own analysis (its pivot ordering, which reuses the
// pivots of an earlier step by itself while they fit) and the MA48
// factorisation. It records the factors on the LU work file (automatic
// accuracy) and on a new LU file when asked, solves every right-hand side,
// compares the size of the solution with the previous pass and, after the
// first step, reads the shocks again for the following steps.
#pragma once

#include <string_view>

#include "base/termination.h"
#include "simstep/step_driver.h"

namespace qgsim_kr {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view lhs_row_or_column_empty = "E-One row or column of LHS Matrix has no entries";
inline constexpr std::string_view lhs_store_sizes_wrong = "E-MMNZ,1,2/LHSNZ problem";

void qgsim_opt(step_driver::qgsim_args& a, termination::status_ref errmes);

}  // namespace qgsim_kr
