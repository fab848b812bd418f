// The two forms of a selection of variable components.
//
// Component list: per-variable counts (numcom), an entry array (list) and its
// entry count. Variables are visited in increasing number; a variable whose
// count is 0 or equals its size has no entries (a count equal to the size means
// all components); a variable with 0 < count < size has exactly count entries,
// its component numbers strictly increasing.
//
// Status-letter array: one letter per component of all variables, in column
// order (all of variable 1, then variable 2, ...), from a start position
// inside a possibly larger character array. Positions are 1-based, as the
// callers count them; element 0 of a span is position 1.
//
// None of the routines allocates; every array is the caller's.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace closure_lists {

// Copies a component list: nvar counts, the entry count and totold entries.
void eqptr(std::int32_t nvar, std::span<const std::int32_t> oldnum, std::int32_t mmlist,
           std::int32_t totold, std::span<const std::int32_t> oldlis, std::span<std::int32_t> newnum,
           std::int32_t& totnew, std::span<std::int32_t> newlis, termination::status_ref errmes);

// Empties a component list.
void zroptr(std::int32_t nvar, std::span<std::int32_t> newcom, std::int32_t& totnew,
            termination::status_ref errmes);

// Restricts a list to its macro variables (size 1 and count 1); navmac counts them.
void mcptr(std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<const std::int32_t> oldnum,
           std::span<std::int32_t> newnum, std::int32_t& totnew, std::int32_t& navmac,
           termination::status_ref errmes);

// Fills ncol letters from position schlst with ch2, then the listed
// components with ch1.
void ssltc(char ch1, char ch2, std::span<const std::int32_t> scomp, std::span<const std::int32_t> list,
           std::span<const std::int32_t> ncomp, std::int32_t ncol, std::int32_t nvar, std::int32_t mmlist,
           std::int32_t dchlst, std::int32_t schlst, std::span<char> chlst, termination::status_ref errmes);
// The worker of ssltc; justspecial skips the default fill.
void ssltc2(bool justspecial, char ch1, char ch2, std::span<const std::int32_t> scomp,
            std::span<const std::int32_t> list, std::span<const std::int32_t> ncomp, std::int32_t ncol,
            std::int32_t nvar, std::int32_t mmlist, std::int32_t dchlst, std::int32_t schlst,
            std::span<char> chlst, termination::status_ref errmes);

// Collects the components carrying ch1 into the entry array slist (after
// slskip positions, capacity dslist named dslnam) and checks each variable's
// number of them against scomp(scskip + v); a disagreement stops the run with
// "E-Count mismatch".
void ssctl(char ch1, std::int32_t dchlst, std::int32_t schlst, std::span<const char> chlst, std::int32_t nvar,
           std::span<const std::int32_t> ncomp, std::int32_t dscomp, std::int32_t scskip,
           std::span<const std::int32_t> scomp, std::int32_t dslist, std::string_view dslnam,
           std::int32_t slskip, std::span<std::int32_t> slist, std::int32_t& tslist,
           termination::status_ref errmes);

}  // namespace closure_lists
