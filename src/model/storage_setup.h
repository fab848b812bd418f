// The storage set-up of a simulation after the preliminary pass (the model
// report, the storage layout of the condensed system, the work arrays, the
// memory report; in a run that starts from an existing Equations file, the
// file's counts checked against the Auxiliary files and the LU store sized
// from its nonzeros).
//
// The set-up keeps the sizes of the condensed system in the run context's
// system_sizes.
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::storage_setup {

void set_up(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::storage_setup
