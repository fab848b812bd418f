// The backsolve part of a pass: for every result column (the subtotals
// first, the cumulative solution last) the full solution of the step, the
// backsolved variables of the model's backsolve blocks
// (backsolve_blocks::run_block), the copies of their values and the pass's
// result folded into the calculation's cumulative solution, in the walk over
// the result columns (pass_results.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::backsolve_part {

// The part's walk; each column's full solution must have as many columns as
// the pass's backsolve sizes, else "E-QBCOL,XBNCOL mismatch" (internal error,
// tag "QGPROG").
void backsolve(run_context& c, termination::status_ref st);

// "(Beginning the backsolve after pass k of this n-pass calculation.)" and,
// with several subintervals, the subinterval's number.
std::string backsolve_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint);

}  // namespace trov::run_control::backsolve_part
