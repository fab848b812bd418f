// A complementarity changed state during this step / the previous step of
// the approximate run.
#pragma once

namespace cplog9 {
struct cplog9_state {
  bool cpstatechthisstep = false;
  bool cpstatechprevstep = false;
};
cplog9_state& vars();
}  // namespace cplog9
