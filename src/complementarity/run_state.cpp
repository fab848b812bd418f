// The named blocks of a complementarity simulation's run state with their
// resets, and the place of the approximate solution among the subtotals
// (approx_as_subtot).

#include "complementarity/run_state.h"

#include "base/run_state.h"

#define TROV_CP_BLOCK(ns)                                                  \
  namespace ns {                                                           \
  namespace {                                                              \
  ns##_state g;                                                            \
  const bool registered = run_state::add_reset([] { g = ns##_state{}; }); \
  }                                                                        \
  ns##_state& vars() { return g; }                                         \
  }

TROV_CP_BLOCK(cplog2)
TROV_CP_BLOCK(cplog3)
TROV_CP_BLOCK(cplog9)
TROV_CP_BLOCK(cpdbl1)
TROV_CP_BLOCK(cpdbl2)
TROV_CP_BLOCK(cpdbl3)
TROV_CP_BLOCK(cpch1)
TROV_CP_BLOCK(cpin1)
TROV_CP_BLOCK(cpch2)

#undef TROV_CP_BLOCK

namespace complementarity {

char approx_as_subtot(bool pgdocp, bool cpsubtotonapprox, char cpapproxassubtotset) {
  if (cpapproxassubtotset == ' ') return pgdocp && cpsubtotonapprox ? 'f' : ' ';
  if (cpapproxassubtotset == 'n') return ' ';
  return cpapproxassubtotset;
}

}  // namespace complementarity
