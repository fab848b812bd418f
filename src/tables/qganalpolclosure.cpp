// The policy-closure analysis switch (qganalpolclosure) and its reset.

#include "tables/qganalpolclosure.h"

#include "base/run_state.h"

namespace qganalpolclosure {

namespace {
qganalpolclosure_state g;
const bool registered = run_state::add_reset([] { g = qganalpolclosure_state{}; });
}  // namespace

qganalpolclosure_state& vars() { return g; }

}  // namespace qganalpolclosure
