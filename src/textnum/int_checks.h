// Checked integer arithmetic and size limits.
//
// Index and size arithmetic of generated statement code and of the LU layer
// goes through krintop and krrintop: a result that does not fit in a 4-byte
// integer does not stop the run, it raises the run-wide flag
// krbas1_variables::intarithproblem and gives 1. The arithmetic-problem checks
// that follow every generated calculation report the flag as an integer
// overflow. kri8toi4 narrows an 8-byte integer and stops the run when it does
// not fit; krinti8 widens; krtoobigtoa tells whether an allocation size is
// beyond the limit of 32-bit builds.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace int_checks {

// Largest difference allowed between the 4-byte result of krintop and the same
// operation carried out in double precision.
inline constexpr double errortolerance = 10000.0;

// Allocation limit, in bytes, of 32-bit builds.
inline constexpr std::int64_t maxsize32bit = 1800000000;

}  // namespace int_checks

// int1 optype int2 for the operation codes "+", "-", "*" and "^" (power), in
// 4-byte arithmetic. When the result does not fit in 4 bytes, or when the flag
// intarithproblem is already set, the flag is set and the result is 1. Any
// other code stops with "E-Unexpected OpType: " followed by the code (internal
// error, tag "KRINTOP"); it ends the run.
std::int32_t krintop(std::string_view optype, std::int32_t int1, std::int32_t int2);

// real1 optype int2 computed in single precision and truncated toward zero. A
// result outside the installation's integer limits sets intarithproblem and
// gives 1, as does any call while the flag is set. Stops, tag "KRRINTOP"
// (internal errors): "E-Unexpected OpType: " followed by the code for any code
// but the four; "E-Min Int / integer problem" when the installation's smallest
// integer is no integer text. The stop ends the run.
std::int32_t krrintop(std::string_view optype, float real1, std::int32_t int2,
                      termination::status_ref errmes);

// inti4 = inti8; stops the run when inti8 lies outside the installation's
// integer limits (-2147483647 .. 2147483647), with "E-IntI8 is too large" or
// "E-IntI8 is too small" (internal errors, tag "KRI8ToI4"); the stop ends the
// run.
void kri8toi4(std::int64_t inti8, std::int32_t& inti4, termination::status_ref errmes);

// inti4 as an 8-byte integer, so that an expression is evaluated in 8 bytes.
inline std::int64_t krinti8(std::int32_t inti4) { return inti4; }

// Whether an allocation of totalsizebytes exceeds the limit of the build.
// datatp1 is not used.
void krtoobigtoa(std::int64_t totalsizebytes, std::string_view datatp1, bool& sizetoobig,
                 std::int64_t& maxsizeallowed, termination::status_ref errmes);
