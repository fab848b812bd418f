// The program flags of the run files (qglg1) and their reset.

#include "tables/qglg1.h"

#include "base/run_state.h"

namespace qglg1 {

namespace {
qglg1_state g;
const bool registered = run_state::add_reset([] { g = qglg1_state{}; });
}  // namespace

qglg1_state& vars() { return g; }

}  // namespace qglg1
