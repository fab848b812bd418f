// The entries of lower groups' hook tables that the complementarity routines
// provide: the closure rules of the complementarity variables, reached by the
// closure set-up. Filled when the program is loaded.
#include "closure/closure_hooks.h"
#include "complementarity/closure_rules.h"

namespace {

const bool g_hooks = [] {
  closure_hooks::hooks().qgcpbc = &complementarity_closure::qgcpbc;
  return true;
}();

}  // namespace
