// The page layout of display files (qgdspi) and its reset.

#include "tables/qgdspi.h"

#include "base/run_state.h"

namespace qgdspi {

namespace {
qgdspi_state g;
const bool registered = run_state::add_reset([] { g = qgdspi_state{}; });
}  // namespace

qgdspi_state& vars() { return g; }

}  // namespace qgdspi
