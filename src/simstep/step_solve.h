// The solve of a step (qgs3c): the right-hand sides, row-scaled when the
// equations are scaled, are solved with the step's factors for the
// cumulative solution and the subtotals, and on the first step of the
// first calculation for the first steps of the second and third
// calculations too. The solutions replace the right-hand sides.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"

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
// ikeep1; the right-hand sides are the step's cumcol (and the slices 2 and 3
// of its mstsol), replaced by their solutions.
void qgs3c(qgs3c_args& a, step_data::step_columns& step, termination::status_ref errmes);

// A step whose MA48 factors come from an old LU file is refined and its
// residuals checked against the run's own left-hand side, not against the
// matrix the file holds beside its factors: keep_own_lhs copies the lhsnz
// entries at the start of the store (in column order; the transpose when
// transposed) before the file's factors take their place, and the next qgs3c
// uses the copy and drops it. When the check then finds an equation that
// the solution does not satisfy, the factors are not those of this run's
// equations, and the run stops with a user error naming lu_file.
void keep_own_lhs(std::int32_t lhsnz, bool transposed, std::string_view lu_file);

}  // namespace step_solve
