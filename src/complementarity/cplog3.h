// The step to be redone showed no state change: lengthen it, not shorten it.
#pragma once

namespace cplog3 {
struct cplog3_state {
  bool cprds2 = false;
};
cplog3_state& vars();
}  // namespace cplog3
