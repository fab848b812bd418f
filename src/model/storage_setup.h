// The storage set-up of a simulation after the preliminary pass (the model
// report, the storage layout of the condensed system, the work arrays), and
// the memory reports of the run's LU store: for given sizes, the sizes held
// now, and where the results are written.
//
// The set-up keeps the sizes of the condensed system in the run context's
// system_sizes.
#pragma once

#include <string_view>

#include "base/termination.h"
#include "model/run_context.h"
#include "simstep/memory_report.h"

namespace trov::run_control::storage_setup {

void set_up(run_context& c, termination::status_ref st);

// The memory report for the LU store sizes given (the estimates of the
// run's memory plan); the sizes held now with the largest of the run.
void memory_report_for(const model_run& r, const loop_state& s, const memory_report::lu_sizes& sizes,
                       termination::status_ref st);
memory_report::lu_sizes lu_sizes_now();
// Where the results are written: the largest LU store sizes of the run
// updated, the memory report, the LU store given back, then the results on
// the Solution file (backsolve_part::write_results); where names the part in
// the message.
void last_memory_report_and_results(run_context& c, std::string_view where, termination::status_ref st);

}  // namespace trov::run_control::storage_setup
