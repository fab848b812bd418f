// The notes after a step's LU decomposition: the storage the decomposition
// needed (which also raises the run's smallest sufficient sizes), the time
// it took, and with debug option 2 the report on the diagonal and
// off-diagonal blocks of the permuted matrix (MA48, or MA28 after MA28A).
// The routine is reports_after_decomposition of simstep/step_state.h; this
// header is kept for the includes of the step's files.
#pragma once

#include "simstep/step_state.h"
