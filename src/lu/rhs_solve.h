// The solve of all right-hand sides of a step with one factorisation
// (qgs1c): the subtotal columns first, the cumulative solution last. Each
// column of cumcol holds its right-hand side with the opposite sign and is
// replaced by its solution: negated, solved with refinement (m4828i),
// checked equation by equation (lnrsid, with warnings), unscaled by the
// column factors and, with debug option 10, checked before scaling too.
//
// cumcol layout: column 1 is the cumulative solution, columns 2 ..
// nsubto + 1 the subtotals 1 .. nsubto (the layout of the intake and of the
// multi-step bookkeeping).
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "lu/refinement.h"
#include "lu/residual_check.h"

namespace lu_solve {

struct qgs1c_args {
  std::int32_t totrow = 0;         // equations
  std::span<float> cumcol;         // columns of leading dimension mmnrw2
  std::int32_t mmnrw2 = 0;
  std::int32_t nsubto = 0;
  std::span<float> rhs;            // work (totrow)
  lu_refine::factors f;
  lu_residual::lhs_source lhs;     // where the residual checks find the left-hand side
  lu_refine::work wk;              // itrefr, simrw, itrefy, itrfrd, itrfar
  bool itref = true, wrnens = true, rcpu = false;
  bool scaleq = false;
  std::span<const float> rscal, cscal;
};

void qgs1c(qgs1c_args& a, termination::status_ref errmes);

}  // namespace lu_solve
