// Module mvinc1: run switches of the solution stages that the start-up options
// dialogue gives their first values: the two switches of the later solution
// stages (ascpv, scpvoc), the figures of agreement required in extrapolation
// (0: the default) and scshm; how the nonzero intake of a pass treats its
// entries (fmrhsc, kzc).
#pragma once

#include <cstdint>

namespace mvinc1 {

struct mvinc1_state {
  bool ascpv = true;
  bool scpvoc = false;
  std::int32_t reqf = 0;  // figures of agreement required in extrapolation; 0 the default
  bool scshm = false;
  bool fmrhsc = false;  // the right-hand side is formed while the entries come in
  bool kzc = false;     // keep zero coefficients of the left-hand side
};

mvinc1_state& vars();

}  // namespace mvinc1
