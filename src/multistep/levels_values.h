// The levels values of the levels variables around a simulation, and the
// cumulative results put into the variables' storage for the post-sim part.
//
//   qglevc  which condensed or backsolved variables have levels values
//           (vclvc1 "y"/"n") and how many values they have (tlval);
//   qgorlv  the pre-simulation levels: from a text constant or from the
//           current values of the variable's levels coefficient; levres
//           holds one value per result column, 1.0E10 where a variable has
//           none;
//   qgfnlv  the post-simulation levels: pre x (1 + result/100) for a
//           percentage-change variable, pre + result for a change variable;
//   qgetsp  the cumulative result of each variable into its storage.
//
// The variable tables come from the model tables (vcstat, vclev, vclevc,
// ncp); positions in the arrays are 0-based spans of the 1-based arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace levels_values {

// Tag "QGLVEC". More variables with results than vclvc1 holds, or a count
// other than numbvc, stops with "E-Unexpected KBVC" (internal error); it ends
// the run.
void qglevc(std::int32_t numbvc, std::span<char> vclvc1, std::int32_t& tlval, termination::status_ref errmes);

// jstpre: only prelev (a later subinterval of a complementarity run).
// Tag "QGORLV". Stops, internal errors: "E-DLEVRES problem" (levres too short),
// "E-MMLVAL problem" (prelev too short), "E-VCLEVC conversion error" (a levels
// constant that is not a number). Each ends the run.
void qgorlv(bool jstpre, std::int32_t mbncol, std::int32_t dlevres, std::span<float> levres, std::int32_t mmlval,
            std::span<float> prelev, termination::status_ref errmes);

// which "post" with jstpst true is the only call accepted; bvctp the types of
// the condensed and backsolved variables. Tag "QGFNLV". Stops, internal errors:
// "E-Unexpected WHICH" (neither "post" nor "change"),
// "E-Unexpected call to QGFNLV" ("change", or jstpst false),
// "E-Unexpected TYPE,VCLEV" (a levels variable neither of percentage-change nor
// of change type), "E-MMLVAL problem" (pstlev too short). Each ends the run.
void qgfnlv(bool jstpst, std::string_view which, std::span<const char> bvctp, std::span<const float> endsol,
            std::int32_t mmlval, std::span<const float> prelev, std::span<float> pstlev,
            termination::status_ref errmes);

// Tag "QGETSP". Stops, internal errors: "E-VCWKST/SimResStart problem" (a
// variable's start in the store not where its results begin),
// "E-DSMRES problem" (simres too short). Each ends the run.
void qgetsp(std::span<const float> endsol, std::int32_t dsmres, std::span<float> simres,
            termination::status_ref errmes);

}  // namespace levels_values
