// The equations part of a pass: the shocks of the step, the first LU
// nonzero store (its sizes and its allocation), and the model's equation
// blocks (equation_blocks::run_block), which hand their submatrices to the
// nonzero store; a closure-analysis run skips them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/termination.h"
#include "model/run_context.h"
#include "simstep/memory_report.h"

namespace trov::run_control::equations_part {

void equations(run_context& c, termination::status_ref st);
// The shock vector of the step (qgprs), with the multi-step solutions in
// memory meanwhile.
void step_shocks(run_context& c, termination::status_ref st);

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

// The error-handling context under which a failed allocation of the first
// store comes back to the main program.
inline constexpr std::string_view first_store_context = "qgprog_first_lu_store";

// The memory report for the LU store sizes given.
using memory_report_fn = std::function<void(const memory_report::lu_sizes&, termination::status_ref)>;

// Allocates the first store with those sizes and reports the memory for the
// sizes held. When the allocation fails the memory the run asked for is
// reported and the run stops as a failed allocation (class 24200, status
// 5014).
void allocate_first_lu_store(bool nzshm, const memory_report_fn& report, termination::status_ref st,
                             const lu_store_sizes& at_least = {});
// The same for the sizes given (the store of a run that starts from an
// existing Equations file).
void allocate_lu_store(const lu_store_sizes& sizes, const memory_report_fn& report, termination::status_ref st);

}  // namespace trov::run_control::equations_part
