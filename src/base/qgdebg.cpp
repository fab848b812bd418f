// The debug switches of module qgdebg and their reset.

#include "base/qgdebg.h"

#include "base/run_state.h"

namespace qgdebg {

namespace {
qgdebg_state g;
const bool registered = run_state::add_reset([] { g = qgdebg_state{}; });
}  // namespace

qgdebg_state& vars() { return g; }

}  // namespace qgdebg
