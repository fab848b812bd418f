// Access to single values and arrays of coefficients and variables.
//
// Typed access to the model's storage without knowing its layout: one value
// by its argument positions (qgget1vri; arrays of more than seven arguments
// are folded into a seventh dimension whose index the qgca78 .. qgca712
// family computes), a flat vector put into the storage of a coefficient,
// updated coefficient or variable (qgvtcuv, qg1datcv), the values of a
// coefficient or variable copied out into flat arrays (qgccuvv), the pointer
// records of an update array in the four-view form of current values
// (qgutp4), and the number of work-file records of a coefficient (qgcsmr).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "tables/qgbas1.h"

namespace value_access {

// One value of coefficient ("cs") or variable ("vc") csvcno at the element positions argarray (one per argument):
// isreal / isdouble / neither (an integer coefficient) say which output was written. Tag "QGGET1VRI". Stops with
// "E-CSVCNO out of range", "E-Unexpected CSVCTP: " followed by csvctp, "E-Not implemented (compress case) for NIND>12"
// or "E-Not yet implemented for NIND>11" (internal errors); it ends the run.
void qgget1vri(std::int32_t csvcno, std::string_view csvctp, const std::array<std::int32_t, 15>& argarray,
               bool& isreal, bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue,
               termination::status_ref errmes);

// The folded seventh index of an array of N arguments (8 to 12) at the
// positions i7 .. iN of arguments 7 to N.
std::int32_t qgca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8);
std::int32_t qgca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9);
std::int32_t qgca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10);
std::int32_t qgca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11);
std::int32_t qgca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11, std::int32_t i12);

// Overwrites the storage of kind "cs", "uc" or "vc" with the values of the single or (copyfromdouble) double vector
// from its start position (1-based). Tag "QGVTCUV". Stops with "E - csno out of range", "E - vcno out of range",
// "E - bad csvctp (cs/ud/vc): " followed by csvctp, "E-Variable not in condensed model",
// "E-Integer Coeffs not allowed here", "E-Invalid CSNO", "E-Not implemented for NIND>10" or "E-Vector too short"
// (internal errors); it ends the run.
void qgvtcuv(std::string_view csvctp, std::int32_t csvcno, bool copyfromdouble, std::int64_t dimsinglevector,
             std::span<const float> singlevector, std::int64_t singlevectorstartpos, std::int64_t dimdoublevector,
             std::span<const double> doublevector, std::int64_t doublevectorstartpos, termination::status_ref errmes);

// Overwrites the storage of variable csvcno with single-precision values from the start position. Tag "QG1DATCV ".
// Stops with "E-Unexpected CALLER: " followed by caller, "E-Do not expect Coeff here", "E-Unexpected CSVCTP:" followed
// by csvctp, "E-Expect UseDoubleV to be false here", "E-Not implemented NIND>7 here" or
// "E-Not enough values in InRealArray" (internal errors); it ends the run.
void qg1datcv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, std::int64_t diminrealarray,
              std::span<const float> inrealarray, std::int64_t inrealarraystartpos, std::int64_t diminintarray,
              std::span<const std::int32_t> inintarray, std::int64_t inintarraystartpos,
              termination::status_ref errmes);

// Copies the current (or updated) values of a whole coefficient or variable into the output array that is switched on;
// writeto "arr-gaps" or "arr-nogaps" (the same layout for a whole array). Tag "QGCCUVV". Stops with
// "E-Unexpected WriteTo: " followed by writeto (internal error); for the updated values, which only a real coefficient
// of the normal part with update formulas has, with "E-Unexpected CSVCTP: " followed by csvctp,
// "E-Write for updated postsim /= n", "E-Write for updated without formula" or "E-Write for updated not real" (internal
// errors, tag "QGWCVVA"). It ends the run.
void qgccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutrealarray, std::span<float> outrealarray,
             std::int64_t outrealarraystartpos, bool copytooutarraydbl, std::int64_t dimoutarraydbl,
             std::span<double> outarraydbl, std::int64_t outarraydblstartpos, bool copytooutintarray,
             std::int64_t dimoutintarray, std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos,
             termination::status_ref errmes);

// Points cvrp and cvdp at the update array of coefficient csno, cvip and
// cscp at the one-element dummy arrays.
void qgutp4(std::int32_t csno, qgbas1::tpcsvcrpointers& cvrp, qgbas1::tpcsvcdpointers& cvdp,
            qgbas1::tpcsvcipointers& cvip, qgbas1::tpcscpointers& cscp, termination::status_ref errmes);

// Number of work-file records of a coefficient's values: one record that
// counts them, then one per mmrdr - 20 values. The tables passed take no part.
std::int64_t qgcsmr(std::int32_t csno, std::int32_t mmncs, std::span<const std::int32_t> csnind,
                    std::span<const std::int32_t> csstnp, std::int32_t dcsstn, std::span<const std::int32_t> csstn,
                    std::int32_t mmnst, std::span<const std::int32_t> sszuse, termination::status_ref errmes);

}  // namespace value_access
