#include "tables/qgbas1.h"

#include "base/run_state.h"

namespace qgbas1 {

namespace {
qgbas1_state g;
const bool registered = run_state::add_reset([] { g = qgbas1_state{}; });
}  // namespace

qgbas1_state& vars() {
  (void)registered;
  return g;
}

}  // namespace qgbas1
