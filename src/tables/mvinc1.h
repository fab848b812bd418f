// Module mvinc1: run switches of the solution stages that the start-up options
// dialogue gives their first values: the two switches of the later solution
// stages (ascpv, scpvoc), the figures of agreement required in extrapolation
// (0: the default) and scshm. How the nonzero intake of a pass treats its
// entries (fmrhsc, kzc) is in mvinc1::sim(), where each pass sets it.
#pragma once

#include <cstdint>

namespace mvinc1 {

struct mvinc1_state {
  bool ascpv = true;
  bool scpvoc = false;
  std::int32_t reqf = 0;  // figures of agreement required in extrapolation; 0 the default
  bool scshm = false;
};

mvinc1_state& vars();

}  // namespace mvinc1
