// The one krbas1_variables of the run and its reset.

#include "base/krbas1.h"

#include "base/run_state.h"

namespace krbas1 {
namespace {
krbas1_variables g_vars;
const bool g_reg = run_state::add_reset([] { g_vars = krbas1_variables{}; });
}  // namespace

krbas1_variables& vars() { return g_vars; }

}  // namespace krbas1
