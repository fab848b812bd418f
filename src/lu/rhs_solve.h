// The solve of all right-hand sides of a step with one factorisation
// (qgs1c): the subtotal columns first, the cumulative solution last. Each
// column of cumcol holds its right-hand side with the opposite sign and is
// replaced by its solution: negated, solved with refinement (m4828i),
// checked equation by equation (lnrsid, with warnings), unscaled by the
// column factors and, with debug option 10, checked before scaling too.
//
// The columns are read and written through the step's record
// (step_columns::solve_column): column 1 is the cumulative solution, columns
// 2 .. nsubto + 1 the subtotals 1 .. nsubto (the layout of the intake and of
// the multi-step bookkeeping).
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "closure/step_data.h"
#include "lu/refinement.h"
#include "lu/residual_check.h"

namespace lu_solve {

struct qgs1c_args {
  // The step's record, set by the caller: its rows (totrow), subtotals
  // (nsubto), the work column rhs and the columns solved.
  step_data::step_columns& step;
  std::int32_t calculation = 1;    // whose columns: 1 cumcol; 2 or 3 that calculation's slice of mstsol
  lu_refine::factors f;
  lu_residual::lhs_source lhs;     // where the residual checks find the left-hand side
  lu_refine::work wk;              // itrefr, simrw, itrefy, itrfrd, itrfar
  bool itref = true, wrnens = true, rcpu = false;
  bool scaleq = false;
  std::span<const float> rscal, cscal;
};

void qgs1c(qgs1c_args& a, termination::status_ref errmes);

}  // namespace lu_solve
