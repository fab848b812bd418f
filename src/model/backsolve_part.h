// The backsolve part of a pass: for every result column (the subtotals
// first, the cumulative solution last) the full solution of the step, the
// backsolved variables of the model's backsolve blocks
// (backsolve_blocks::run_block), the copies of their values and the pass's
// result folded into the calculation's cumulative solution; the results of
// the simulation on the Solution file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/termination.h"
#include "model/run_context.h"
#include "multistep/result_columns.h"

namespace trov::run_control::backsolve_part {

void backsolve(run_context& c, termination::status_ref st);

// The work on one result column: its number (1 the cumulative solution), the
// first of the walk, the tables of the results.
using column_work = std::function<void(std::int32_t ksubto, bool first, const result_columns::tables& t,
                                       termination::status_ref st)>;
// The walk over the result columns in their order, with the backsolve's
// timing, the arrays brought back from their work files before it and put
// back after it; the closing calculation walks the same way.
void column_walk(run_context& c, const column_work& work, termination::status_ref st);

// The results of the simulation on the Solution file (qgcmst).
void write_results(run_context& c, termination::status_ref st);

// "(Beginning the backsolve after pass k of this n-pass calculation.)" and,
// with several subintervals, the subinterval's number.
std::string backsolve_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint);

}  // namespace trov::run_control::backsolve_part
