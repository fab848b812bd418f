// The step just done is to be redone; variable step lengths are in use.
#pragma once

namespace cplog2 {
struct cplog2_state {
  bool cprdos = false;
  bool cpvrsl = false;
};
cplog2_state& vars();
}  // namespace cplog2
