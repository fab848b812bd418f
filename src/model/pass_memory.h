// The run's LU nonzero store as the parts of a pass share it: the sizes of
// the first store and its allocation (the equations part, and the storage
// set-up of a run from an existing Equations file), and the memory reports
// for the store's sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/termination.h"
#include "model/model_run.h"
#include "model/run_control.h"
#include "simstep/memory_report.h"

namespace trov::run_control::pass_memory {

struct lu_store_sizes {
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
};

// The first store: 50000 entries per array, 10 with debug option 71 (so that
// it grows during the first solve); the "start with MMNZ" sizes instead when
// they were given (stmnz > 0; an absent statement leaves 0 or -1), unless
// the LU nonzeros share memory; a servant's given sizes are raised to its
// master's (at_least).
lu_store_sizes first_lu_store_sizes(bool debug71, bool nzshm, std::int32_t stmnz, std::int32_t stmnz1,
                                    std::int32_t stmnz2, const lu_store_sizes& at_least = {});

// The memory report for the LU store sizes given.
using memory_report_fn = std::function<void(const memory_report::lu_sizes&, termination::status_ref)>;

// Allocates the first store with those sizes and reports the memory for the
// sizes held. When the allocation fails the memory the run asked for is
// reported and the run stops as a failed allocation (class 24200, status
// 5014).
void allocate_first_lu_store(bool nzshm, const memory_report_fn& report, termination::status_ref st,
                             const lu_store_sizes& at_least = {});
// The same for the sizes given (the store of a run that starts from an
// existing Equations file). The allocator's stops of the class are taken
// inside, so that a failure reports the sizes asked for and then stops with
// "E-Allocation of the LU store (MMNZ, MMNZ1, MMNZ2) failed" (allocation
// failed, tag "QGPROG", status 5014) once that context is closed, which ends
// the run.
void allocate_lu_store(const lu_store_sizes& sizes, const memory_report_fn& report, termination::status_ref st);

// The memory report for the LU store sizes given (the estimates of the
// run's memory plan); the sizes held now with the largest of the run.
void memory_report_for(const model_run& r, const loop_state& s, const memory_report::lu_sizes& sizes,
                       termination::status_ref st);
memory_report::lu_sizes lu_sizes_now();

}  // namespace trov::run_control::pass_memory
