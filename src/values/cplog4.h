// The user's choice of automatic accuracy, kept while an approximate
// complementarity run has it switched off.
#pragma once

namespace cplog4 {
struct cplog4_state {
  bool autac0 = false;
};
cplog4_state& vars();
}  // namespace cplog4
