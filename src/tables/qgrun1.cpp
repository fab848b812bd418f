// The run-wide settings of module qgrun1 and their reset.

#include "tables/qgrun1.h"

#include "base/run_state.h"

namespace qgrun1 {

namespace {
qgrun1_state g;
const bool registered = run_state::add_reset([] { g = qgrun1_state{}; });
}  // namespace

qgrun1_state& vars() { return g; }

}  // namespace qgrun1
