// The check-on-read settings (qgchel) and their reset.

#include "tables/qgchel.h"

#include "base/run_state.h"

namespace qgchel {

namespace {
qgchel_state g;
const bool registered = run_state::add_reset([] { g = qgchel_state{}; });
}  // namespace

qgchel_state& vars() { return g; }

}  // namespace qgchel
