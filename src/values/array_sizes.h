// Array sizes and the size limit.
//
// Every coefficient and variable is an array over up to seven sets (folded
// storage allows more), and its number of values follows the current set
// sizes. These routines count the values and bytes of one coefficient ("cs")
// or variable ("vc"), guard the limits of 4-byte counts and of 32-bit builds
// (the storage allocators call qgtarsz2 before every allocation), give the
// rank of a value array as the storage holds it and total the memory held by
// the allocated coefficients.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace array_sizes {

// The argument set numbers of a coefficient (cs true) or variable, in
// argument order, read from the model tables without checks.
std::vector<std::int32_t> argument_sets(bool cs, std::int32_t number);

// Number of values (8-byte): the product of the current argument set sizes; a text coefficient counts characters. Tag
// "QGCVSIZI8". A bad kind or number or a negative set size stops the run with "E - csno out of range",
// "E - vcno out of range", "E-bad csvctp (cs/vc)" or "E-Set size should not be negative" (internal errors); each
// ends the run.
std::int64_t qgcvsizi8(std::string_view kind, std::int32_t number, termination::status_ref errmes);

// The same in 4-byte arithmetic, with the 4-byte limit checked by qgtarsz.
// Tag "QGCVSIZ". Stops as qgcvsizi8 does, with qgtarsz's stops, and with "E-SIZE1 problem" (internal error)
// when qgtarsz's product is not its own; each ends the run.
std::int32_t qgcvsiz(std::string_view kind, std::int32_t number, termination::status_ref errmes);

// Size in bytes of the values of a coefficient or variable.
std::int64_t qgcvsizbytes(std::string_view kind, std::int32_t number, termination::status_ref errmes);

// Product of ndim sizes in 4-byte integers; stops (user error) and gives 0
// when it does not fit. description is the array's 80-character description.
// Stops, tag "QGTARSZ": "E-One array too large" (user error, after a message naming the array and the
// limit), "E-Expect integer from max int call" (internal error). Each ends the run.
std::int32_t qgtarsz(std::int32_t ndim, std::span<const std::int32_t> sizes, std::string_view description,
                     termination::status_ref errmes);

// Stops when the array of a coefficient or variable is too large for the build: "E-One array too large"
// (user error, tag "QGTARSZ2", after a message with the size and the limit); also with the internal errors
// of qgcvsizi8's checks and "E-Unexpected CSTP: " followed by the type letter. Each ends the run.
void qgtarsz2(std::string_view kind, std::int32_t number, termination::status_ref errmes);

// Bytes of a coefficient as recorded when it was allocated (cssize).
std::int64_t qgcssizebytes(std::int32_t csno);

// Recomputes the bytes held by allocated normal and post-sim coefficients and
// raises their maxima.
void qgcsmem(termination::status_ref errmes);

// Rank of the value array of a coefficient ("cs", "uc") or variable ("vc") in storage.
std::int32_t qgptrdim(std::string_view kind, std::int32_t number, termination::status_ref errmes);

}  // namespace array_sizes
