// The factorisation tuning test of the own LU path ("KRLUOptimize = yes"):
// the step's left-hand side, kept in the nonzero store, is analysed and
// factorised again and again, first with five column filters
// (KRLUEpsColFilter), then with five search depths (KRLUSearchDepth) under
// the best filter; each try is timed and the fastest settings are printed as
// Command-file statements, with the storage the best depth needed.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

namespace qgsim_kr {

// The arrays of the step solve the tries work in: the order of the matrix,
// the keep array of the analysis and the work arrays of the factorisation.
struct tuning_arrays {
  std::int32_t totrow = 0;
  std::span<std::int32_t> ikeep1;
  std::span<float> simrw;
  std::span<std::int32_t> iww;
};

// A tick count and its rate per second (tests pass a clock of their own).
using tick_source = std::int64_t (*)();
std::int64_t system_ticks();
inline constexpr std::int64_t tick_rate = 1000000000;

// Runs the ten tries on the first lhsnz entries of the store and prints the
// recommendation; leaves lu_eps_col at the best filter and lu_max_search at
// the last depth tried. info, icntl, cntl as the step solve prepared them;
// each try analyses with the pivot threshold uma28 and factorises with
// threshold 0, as the step's own decomposition does. A pending signal stops
// the run between tries and between a try's analysis and its factorisation.
void optimize_factorization(std::int32_t lhsnz, float uma28, std::int32_t* info, const std::int32_t* icntl,
                            const float* cntl, termination::status_ref errmes, const tuning_arrays& arr,
                            tick_source ticks = system_ticks);

}  // namespace qgsim_kr
