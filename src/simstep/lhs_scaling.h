// Scaling of the left-hand side before its LU decomposition (qgsim2): a row
// factor for every equation and a column factor for every variable
// component, by the Curtis-Reid method (mc29a; mc19ax with debug switch 74),
// applied to every entry in place: a(k) := rscal(row) * a(k) * cscal(col).
// On return rscal and cscal hold the factors themselves. Debug switch 73
// reports their ranges, 72 lists them on the first step of a run.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

namespace lhs_scaling {

struct step_at {
  std::int32_t kstepa = 1, kmstsl = 1, ksinta = 1;
};

// totrow rows and columns, lhsnz entries (eqcoef, eqrow, eqcol); rscal and
// cscal of at least totrow entries; simrw of at least 5 * totrow. Entries
// with a row or column outside 1..totrow stop the run (internal error)
// before any value is changed. Stops, all internal errors under tag "QGSIM2":
// "E-Scaling arrays too short", "E-LHS entry outside the system" and, when the
// scaling routine fails, "E-Error scaling LHS". The singular-step context gives
// back the two that name the LHS, and qgsim2 then returns with no entry scaled;
// the others end the run.
void qgsim2(std::int32_t totrow, std::int32_t lhsnz, const step_at& at, std::span<float> rscal,
            std::span<float> cscal, std::span<float> eqcoef, std::span<const std::int32_t> eqrow,
            std::span<const std::int32_t> eqcol, std::span<float> simrw, termination::status_ref errmes);

}  // namespace lhs_scaling
