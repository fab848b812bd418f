// The display-file switches (qgdspl) and their reset.

#include "tables/qgdspl.h"

#include "base/run_state.h"

namespace qgdspl {

namespace {
qgdspl_state g;
const bool registered = run_state::add_reset([] { g = qgdspl_state{}; });
}  // namespace

qgdspl_state& vars() { return g; }

}  // namespace qgdspl
