// The state of the model tables and its reset, and the hook through which the
// random start-up keeps its seed there. The allocators are in qbqgcom1_*.cpp.

#include "tables/qbqgcom1.h"

#include "base/run_state.h"
#include "startup/startup_hooks.h"

namespace qbqgcom1 {

namespace {
qbqgcom1_state g;
const bool registered = run_state::add_reset([] { g = qbqgcom1_state{}; });
// The random start-up keeps the generator's seed here.
const bool g_hooks = [] {
  startup_hooks::hooks().kept_seed = [] { return &g.origseedvalues; };
  return true;
}();
}  // namespace

qbqgcom1_state& vars() { return g; }

}  // namespace qbqgcom1
