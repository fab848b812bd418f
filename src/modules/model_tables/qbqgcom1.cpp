/*
 * Keeps the single state object that vars() hands out and registers its reset.
 */
#include "modules/model_tables/qbqgcom1.h"

#include "subs/base/run_state.h"

namespace qbqgcom1 {

namespace {
qbqgcom1_state g;
const bool registered = run_state::add_reset([] { g = qbqgcom1_state{}; });
}  // namespace

qbqgcom1_state& vars() { return g; }

}  // namespace qbqgcom1
