// The run switches of module mvinc1 and their reset.

#include "tables/mvinc1.h"

#include "base/run_state.h"

namespace mvinc1 {

namespace {
mvinc1_state g;
const bool registered = run_state::add_reset([] { g = mvinc1_state{}; });
}  // namespace

mvinc1_state& vars() { return g; }

}  // namespace mvinc1
