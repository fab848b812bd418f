// The state of module qgbas1 and its reset, and the growth of its per-set
// expression tables with the set table. The pointer records are in
// qgbas1_pointers.cpp, the set-expression store in qgbas1_setexp.cpp.

#include "tables/qgbas1.h"

#include "base/run_state.h"
#include "tables/qbqgcom1.h"

namespace qgbas1 {

namespace {
qgbas1_state g;
const bool registered = run_state::add_reset([] { g = qgbas1_state{}; });
// The per-set expression tables grow with the set table; a new set has no
// expression.
const bool companions = qbqgcom1::add_set_companion([](table_store::group& grp) {
  grp.add_present_sized(g.ntermssetexp, g.dimntermssetexp, std::optional<std::int32_t>(0));
  grp.add_present_sized(g.numsetsingleton, g.dimnumsetsingleton, std::optional<std::int32_t>(0));
});
}  // namespace

qgbas1_state& vars() {
  (void)registered;
  (void)companions;
  return g;
}

}  // namespace qgbas1
