// Range checks of coefficient values.
//
// A coefficient may carry a range restriction (one or two bounds such as
// "GE0" or "GE0LE1" in the restriction texts of the model tables). Initial
// values are tested once, after the reads and formulas of the first pass
// (qgcaiv over every restricted coefficient); updated values after each
// update of a coefficient (qgpcuv with WHEN "u"); extrapolated values by the
// extrapolation (qgcuv with WHEN "e"). qgpcuv decides whether a coefficient
// is tested now, marks it tested for the step and hands its values in single
// precision to qgcuv, which reports each failure, counts it and tells its
// caller whether the run may go on (contsi) and whether the failure is more
// than a warning (rtsiok false).
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/termination.h"
#include "values/qgrcw1.h"
#include "values/qgrcw2.h"
#include "values/cplog4.h"

namespace range_checks {

// Tests the values of coefficient csno (single precision, 7 dimensions of
// extents dimarray, tested within sizearray, first index fastest) against
// its range. when: "s" initial, "u" updated, "e" extrapolated values.
// A restriction text it cannot read stops the run with "E-Unexpected RSTOP" or "E-Not a real" (internal
// errors, tag "QGCUV"); it ends the run.
void qgcuv(std::int32_t csno, char when, const std::array<std::int32_t, 7>& dimarray, std::span<const float> rarray,
           const std::array<std::int32_t, 7>& sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, termination::status_ref errmes);

// Tests one coefficient's current (when "s") or updated ("u") values when
// they are due for a test, at most once per step. Stops, tag "QGPCUV": "E-Allocation failed" (allocation
// failure of its work array); internal errors "E-Not implemented NIND>7 here", "E-Unexpected WHEN",
// "E-Expect CSNO to be allocated", "E-Expect real values here", "E-Unexpected CSPOSTSIM value:" and
// "E-Unexpected value for csRangeCheckedThisStep: " (each followed by the letter). Each ends the run.
void qgpcuv(std::int32_t csno, char when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc,
            bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& rtsiok,
            bool& contsi, termination::status_ref status);

// Tests the initial values of every coefficient with a range restriction.
void qgcaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            termination::status_ref status);

}  // namespace range_checks
