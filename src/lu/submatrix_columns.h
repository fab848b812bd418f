// Column numbers of a variable's components: qbdfor gives the column-major
// position, counted from 1, of element (i1, ..., in) of an array of sizes
// (m1, ..., mn), n = 0 .. 10; qbvccl turns a variable's element numbers into
// its component (column) number with it.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

namespace lu_submatrix {

// i and m hold at least n values; n outside 0 .. 10 stops the run with
// "E-NOT YET IMPLEMENTED" (user error, tag "QBDFOR"), qbvccl's stop too; it
// ends the run.
std::int32_t qbdfor(std::int32_t n, std::span<const std::int32_t> i, std::span<const std::int32_t> m,
                    termination::status_ref errmes);
void qbvccl(std::int32_t nind, std::span<const std::int32_t> i, std::span<const std::int32_t> m, std::int32_t& colnum,
            termination::status_ref errmes);

// The limits of a coefficient or constant submatrix's description: at most 4
// equation indices and 4 extra indices. Stops the run (internal errors, tag
// "QGCSM2") with "E-NALL problem" when nall is not neqall + nxvall,
// "E-MMALL too small" when it passes 8 (its loop sizes hold 4 + 4) and
// "E-More than 4 equation or 4 extra indices"; the stop ends the run.
void check_loop_counts(std::int32_t neqall, std::int32_t nxvall, std::int32_t nall, termination::status_ref errmes);

}  // namespace lu_submatrix
