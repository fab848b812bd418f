// Fraction of the current step after which the earliest state change happens
// (1.0: no state change).
#pragma once

namespace cpdbl1 {
struct cpdbl1_state {
  double cpslfr = 1.0;
};
cpdbl1_state& vars();
}  // namespace cpdbl1
