// Completion of coefficient updates.
//
// The generated update routine of a coefficient leaves the change of the
// current step in the coefficient's update array and then calls qguda2
// (qguda2dbl is the double-precision twin), which turns the change into the
// updated value by the rule of the solution method: the plain sum
// current + change; in midpoint and Gragg calculations from step 2 on
// previous + 2 * change, and on the extra pass after the last step
// (previous + current + change) / 2, the previous values being read from the
// Data Work file. At the start of a later pass qgutcall (qgutca for one
// coefficient) copies the updated values into the current values through the
// value writer of the result files (values/values_hooks.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace update_completion {

// qguda2 and qguda2dbl stop with "E-Expect PCSHM true" when pcshm is false (internal error, tag "QGUDA2" or
// "QGUDA2DBL"); it ends the run.
void qguda2(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep, std::string_view method,
            std::int64_t totalsizecoeff, std::span<const float> cx, std::span<float> ux, bool pcshm, char udtype,
            termination::status_ref errmes);
void qguda2dbl(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
               std::string_view method, std::int64_t totalsizecoeff, std::span<const double> cx, std::span<double> ux,
               bool pcshm, char udtype, termination::status_ref errmes);

// A coefficient that is not a real one of the normal part with update formulas stops the run with "E-Invalid CSNO"
// (internal error, tag "QGUTCA"); it ends the run.
void qgutca(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            termination::status_ref errmes);
void qgutcall(termination::status_ref errmes);

}  // namespace update_completion
