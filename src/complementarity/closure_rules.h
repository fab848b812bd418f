// The closure of the variables that the model compiler adds for the model's
// complementarity statements: before the closure statements are read, every
// status letter of the condensed system becomes "u" (not yet decided) and
// every count 0; then each complementarity's dummy variable (and a variable
// named "$del_Comp") is made exogenous and its expression and bound-difference
// variables endogenous, all components, so that the closure statements find
// them decided.
#pragma once

#include <cstdint>
#include <span>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace complementarity_closure {

// Stops, tag "QGCPBC": "E-Command file must be used", "E-Complementarity variable condensed out" (user errors);
// "E-DSSET not large enough", "E-Comp variable not found in condensed" (internal errors). A context that takes the
// class gives each back, and qgcpbc returns with the letters as far as they were set.
void qgcpbc(std::int32_t numvc, std::span<const fixed_text::text<15>> vcnam, std::span<const char> vcstat,
            std::int32_t numcvc, std::span<const fixed_text::text<15>> cvcnam, std::span<const std::int32_t> cvcncp,
            std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t dsset, std::int32_t sksset,
            std::span<char> subset, bool iscmdf, termination::status_ref errmes);

}  // namespace complementarity_closure
