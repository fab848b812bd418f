// The results of a simulation as the parts of a pass share them: the walk
// over the result columns (the backsolve and the closing calculation walk
// the same way), the last memory report of the run's LU store before the
// results, and the results on the Solution file.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/termination.h"
#include "model/run_context.h"
#include "multistep/result_columns.h"

namespace trov::run_control::pass_results {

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

// Where the results are written: the largest LU store sizes of the run
// updated, the memory report, the LU store given back, then the results on
// the Solution file (write_results); where names the part in the message.
void last_memory_report_and_results(run_context& c, std::string_view where, termination::status_ref st);

}  // namespace trov::run_control::pass_results
