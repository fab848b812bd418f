// A servant's closure and shocks (qgresl): in a servant run the closure is
// not settled and the shocks are not gathered; both come from the sequential
// file its master wrote for it (the component lists "OREX", "ORND" and
// "SHCK" in the older layout, the shock values after "SHOC" and the pivot
// threshold after "UVAL"). The lists go into the closure and shock tables of
// modules mvinc1 and mvinc5, as qgen and qgshk would have left them.
#pragma once

#include <cstdint>

#include "base/termination.h"
#include "closure/step_data.h"

namespace servant_closure {

// swkun: the unit of the master's file, open for sequential reading.
// step: the shocks go into its shock table. uma28 receives U. A count of
// shocks on the file other than the step's stops with "E-N1/TSHOCK problem"
// (internal error, tag "QGRESL").
void qgresl(std::int32_t swkun, step_data::step_columns& step, float& uma28, termination::status_ref errmes);

}  // namespace servant_closure
