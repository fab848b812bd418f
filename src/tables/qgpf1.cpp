// The run options of the solution stages (qgpf1) and their reset.

#include "tables/qgpf1.h"

#include "base/run_state.h"

namespace qgpf1 {

namespace {
qgpf1_state g;
const bool registered = run_state::add_reset([] { g = qgpf1_state{}; });
}  // namespace

qgpf1_state& vars() { return g; }

}  // namespace qgpf1
