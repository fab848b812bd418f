// The notes after a step's LU decomposition: the storage the factorisation
// needed (which also raises the run's smallest sufficient sizes), the time
// it took, and with debug option 2 the report on the diagonal and
// off-diagonal blocks of the permuted matrix.
#pragma once

#include <cstdint>

#include "base/termination.h"
#include "simstep/ma48_analysis.h"

namespace step_reports {

struct decomposition {
  bool nd48a = true;            // a fresh analysis ran in this step
  bool modifypivotinfo = false; // the pivot information was modified
  const std::int32_t* info = nullptr;  // MA48 INFO of the factorisation (12)
  const ma48_analysis::stage_clock& clock;
};

// The notes of an MA48 decomposition.
void after_decomposition(const decomposition& d, termination::status_ref errmes);

}  // namespace step_reports
