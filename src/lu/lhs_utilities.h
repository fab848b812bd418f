// Services on the stored left-hand side after an MA48 analysis: qgolhs puts
// the model's row and column numbers back into the store's index arrays
// (after a failed reuse of pivots, so that the left-hand side can be
// analysed afresh); qgcsp compares two matrices in compressed-column form
// entry by entry and stops the run when they differ.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

namespace lu_lhs {

// lhsnz entries of a system of order totrow: eqrow(1..lhsnz) holds permuted
// rows (and has room for 2 x lhsnz), keep the keep array of the analysis
// (positions 2N+1..3N are overwritten with the inverse row permutation).
// On return eqrow and eqcol hold the model's rows and columns, in the
// order the analysis left the entries.
void qgolhs(std::int32_t lhsnz, std::int32_t totrow, std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol,
            std::span<std::int32_t> keep, termination::status_ref errmes);

// Every non-zero entry of matrix 1 must be in matrix 2 with an equal value.
// colpt(j) is the first entry of column j (the last column ends at nz).
void qgcsp(std::int32_t nrow, std::int32_t nz1, std::span<const float> coef1, std::span<const std::int32_t> row1,
           std::span<const std::int32_t> colpt1, std::int32_t nz2, std::span<const float> coef2,
           std::span<const std::int32_t> row2, std::span<const std::int32_t> colpt2, termination::status_ref errmes);

}  // namespace lu_lhs
