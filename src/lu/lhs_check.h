// The final check of the left-hand side before its factorisation (lnflhm):
// the columns of the components that are not endogenous are dropped in
// place, the kept columns are numbered and every entry gets its column
// number; a left-hand side with an empty row or column, or with a number of
// endogenous components other than the number of equations, cannot be
// factorised and ends the run (after the listing of the empty rows and
// columns, through lu/lu_hooks.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace lu_check {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view lhs_pointers_out_of_range = "E-Column pointers of the LHS out of range";
inline constexpr std::string_view lhs_row_or_column_empty = "E-One row or column of LHS matrix has no entries";

// caller "qg" or "ln". The variables of the condensed system: names vnam,
// numbers of components vectle, numbers of endogenous components orendc with
// the component list orendl (torndl entries used, capacity mmaxli; a variable
// with all its components endogenous has no entries there). The left-hand
// side by columns, one column per component of every variable: column m
// holds the entries colptr(m) .. colptr(m+1)-1 of a and irn (colptr is
// 1-based, element k-1 holds colptr(k)). On return the kept columns are
// 1..NENDOG with colptr(NENDOG+1) = nz + 1 and icn(e) the column of entry e.
// nendco is work room for the largest number of components; drowp the room for
// row pointers of the listing (NENDOG must not exceed drowp - 1). Tag "LNFLHM".
// Its stops: internal errors "E-Unexpected CALLER",
// "E-Column pointers of the LHS out of range",
// "E-Endogenous component list too short",
// "E-Endogenous component out of range" and "E-ICN too short"; user errors
// "E--TYPE: 3  POSITION: 250" (the check code spelled out, NENDOG above
// drowp-1), "E-One row or column of LHS matrix has no entries" (qgsin1().lhsing set
// first) and "E-NENDOG does not equal NEQUAT". The singular-step context gives
// back the two texts that name the LHS, and lnflhm then returns at once, a, irn
// and colptr as far as compacted (nz set once the columns are all kept); the
// others end the run.
void lnflhm(std::string_view caller, std::span<const fixed_text::text<15>> vnam, std::span<const std::int32_t> vectle,
            std::int32_t nequat, std::span<const std::int32_t> orendc, std::int32_t mmaxli, std::int32_t torndl,
            std::span<const std::int32_t> orendl, std::span<float> a, std::span<std::int32_t> icn,
            std::span<std::int32_t> irn, std::span<std::int32_t> colptr, std::int32_t& nz,
            std::span<std::int32_t> nendco, std::int32_t drowp, termination::status_ref errmes);

}  // namespace lu_check
