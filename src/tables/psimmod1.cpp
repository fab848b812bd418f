#include "tables/psimmod1.h"

#include "base/run_state.h"

namespace psimmod1 {

namespace {
psimmod1_state g;
const bool registered = run_state::add_reset([] { g = psimmod1_state{}; });
}  // namespace

psimmod1_state& vars() {
  (void)registered;
  return g;
}

}  // namespace psimmod1
