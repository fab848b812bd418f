// The closure analysis switch (qgclospluszeros) and its reset.

#include "tables/qgclospluszeros.h"

#include "base/run_state.h"

namespace qgclospluszeros {

namespace {
qgclospluszeros_state g;
const bool registered = run_state::add_reset([] { g = qgclospluszeros_state{}; });
}  // namespace

qgclospluszeros_state& vars() { return g; }

}  // namespace qgclospluszeros
