// The state of module qbunits and its reset.

#include "base/qbunits.h"

#include "base/run_state.h"

namespace qbunits {
namespace {
qbunits_state g;
const bool g_reg = run_state::add_reset([] { g = qbunits_state{}; });
}  // namespace

qbunits_state& vars() { return g; }

}  // namespace qbunits
