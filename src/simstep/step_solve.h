// The solve of a step (qgs3c): the right-hand sides, row-scaled when the
// equations are scaled, are solved with the step's factors for the
// cumulative solution and the subtotals, and on the first step of the
// first calculation for the first steps of the second and third
// calculations too. The solutions replace the right-hand sides.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace step_solve {

struct qgs3c_args {
  std::int32_t kstepa = 1;
  std::int32_t lhscst = 1, lhsrst = 1, lhnzor = 0;
  bool& uwfref;
  bool ludecomposetranspose = false;
  bool scaleq = false;
  float* cntl = nullptr;
  std::int32_t* icntl = nullptr;
  float* error = nullptr;
  std::int32_t* info = nullptr;
  bool use48 = true;  // MA48's factors (else MA28's, with the kept copy from lhscst / lhsrst)
};

// The factors are MA48's or MA28's, in the store's arrays and mvinc5's
// ikeep1; the right-hand sides are cumcol (and the slices 2 and 3 of mstsol).
void qgs3c(qgs3c_args& a, termination::status_ref errmes);

}  // namespace step_solve
