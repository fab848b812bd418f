// What follows the solve of a step: the size of the cumulative solution,
// the warning when it differs too much from the previous pass's (the sums of
// absolute values outside 0.5 to 2 times the previous one), the report of a
// Newton correction, the shocks of the first step read back and shared out
// again for the passes that follow, and the close of the pivot-information
// work file at the very end of a simulation that reuses pivots.
#pragma once

#include <cstdint>

#include "base/termination.h"
#include "closure/shock_partition.h"
#include "closure/step_data.h"

namespace after_solve {

// The limits of the variation between passes.
inline constexpr float ictol1 = 0.5f, ictol2 = 2.0f;

struct after_args {
  std::int32_t kstepa = 1, npassa = 1;
  char newtan = 'u';
  std::int32_t newtcn = 0;
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  float* prevas = nullptr;  // in: the previous pass's sum; out: this pass's
  closure_shocks::pass_setting approximate_steps;  // as qgsim1_args's
  step_data::step_columns& step;  // the step's data, set by the caller (the shocks read back and shared)
};

// The sum of absolute values and the norm of the step's cumcol(1..totrow, 1),
// summed in double precision.
void solution_size(step_data::step_columns& step, float& curas, float& curnm);

void after_the_solve(after_args& a, termination::status_ref errmes);

}  // namespace after_solve
