// Argument sets of coefficients, variables and READ, WRITE and DISPLAY
// arguments (lookups of module mvinc5).
//
// Value access, the reading and writing of coefficients and the result-file
// writers turn the argument tables of the model tables into fixed-length
// vectors before they walk the components of an array: the set of each
// argument, the size of each argument set, and for one argument list of a
// READ, WRITE or DISPLAY statement the set each argument ranges over and the
// element it names (counted within the array's own argument set).
// Every failure stops the run as an internal program error (class prog_err_id) with
// its text in the caller's status text, under the routine's own tag; the stop ends
// the run. The lookup of one argument list, which each routine makes, stops with
// "E-CSVCNO out of range (cs)", "E-CSVCNO out of range (vc)" or
// "E-Unexpected CSVCTP: " followed by the kind given.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace mvinc5 {

inline constexpr std::size_t max_full_args = 15;

// Kind "cs" or "vc", coefficient or variable number: the number of arguments
// and the set of each (positions beyond the arguments 0). Tag "GetFullArgSetNo".
void getfullargsetno(std::string_view csvctp, std::int32_t number, std::int32_t& nargs,
                     std::array<std::int32_t, max_full_args>& setno, termination::status_ref errmes);

// The sizes of the argument sets (positions beyond the arguments 1, so that
// the product of all 15 is the number of components). Tag "GetSizesArray".
void getsizesarray(std::string_view csvctp, std::int32_t number, std::array<std::int32_t, max_full_args>& sizes,
                   termination::status_ref errmes);

// Statement kind "rd", "wr" or "ds", value kind "cs" or "vc", statement
// number: per argument the set it runs over and the element it names (0 for a
// whole set), the element counted within the array's own argument set;
// positions beyond the arguments are 0 in both. Tag "GetRWDSetEltArgNo".
// Besides the lookup's texts it stops with "E-Unexpected ACTP: " or
// "E-Unexpected CSVCTP: " followed by the kind given,
// "E-Statement number out of range", "E-Expect ArgEltNo positive here "
// followed by actp, "E-Loop number out of range",
// "E-Expect wrSetEltIsIn to be non-negative", and "E-Element " followed by
// the element's name, " not found in " and the argument set's name.
void getrwdseteltargno(std::string_view actp, std::string_view csvctp, std::int32_t stmt,
                       std::array<std::int32_t, 7>& setno, std::array<std::int32_t, 7>& eltno,
                       termination::status_ref errmes);

}  // namespace mvinc5
