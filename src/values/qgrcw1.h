// Range-check warnings: failing initial, updated and extrapolated values
// counted so far in the run, and how many of each are reported in full;
// autacc is automatic accuracy in use.
#pragma once

#include "base/termination.h"

namespace qgrcw1 {
struct qgrcw1_state {
  std::int32_t ninrw = 0, nudrw = 0, nexrw = 0;
  std::int32_t mxinrw = 5, mxudrw = 5, mxexrw = 5;
  bool autacc = false;
};
qgrcw1_state& vars();
}  // namespace qgrcw1
