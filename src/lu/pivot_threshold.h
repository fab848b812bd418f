// The pivot threshold U of the sparse factorisations (the relative size a
// pivot must have against the largest entry of its column). lnusp settles it
// once per run while the closure is set up: from an old LU file when the run
// reuses one, else from the Command file ("Harwell parameter = <value> ;",
// 0.1 when absent), else from the terminal; it keeps U within 0.01 to 1 and
// reports the value used. The closure routines reach it through their hook
// table (closure/closure_hooks.h).
#pragma once

#include <cstdint>

#include "base/termination.h"
#include "tables/krcm.h"

namespace lu_threshold {

// useolu: an old LU file is open on luunit and holds U ("UVAL"). errmes is
// blank, or "W-U must be between 0.01 and one" when U was moved into range.
void lnusp(bool useolu, std::int32_t luunit, float& u, const krcm::cmf_store& cmf, termination::status_ref errmes);

}  // namespace lu_threshold
