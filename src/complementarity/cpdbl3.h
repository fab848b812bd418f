// Length of the last accepted step.
#pragma once

namespace cpdbl3 {
struct cpdbl3_state {
  double cpslenpreviousstep = 0.0;
};
cpdbl3_state& vars();
}  // namespace cpdbl3
