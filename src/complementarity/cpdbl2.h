// Length of the current approximate-run step, fraction of the subinterval
// done before it, and fraction done at its end (never above 1).
#pragma once

namespace cpdbl2 {
struct cpdbl2_state {
  double cpslen = 0.0;
  double cpsdon = 0.0;
  double cpstot = 0.0;
};
cpdbl2_state& vars();
}  // namespace cpdbl2
