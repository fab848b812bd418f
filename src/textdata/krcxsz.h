// Size texts and array positions.
//
// A size text is the sizes of an array in decimal joined by the letter "x"
// (3x4x5), or "1" for an array without dimensions. An array position is the
// 1-based place of an element in an array held as one column-major vector:
// 1 + sum over k of (element k - 1) x (product of the sizes before k).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/krrun.h"
#include "base/termination.h"

// The size text of the first acdim of the 15 sizes into char_ (blank-padded),
// lchar its length. A negative acdim asks for the automatic count, which is
// returned in acdim: the position of the last size that is 0 or greater than
// 1 (negative sizes count like 1), 0 when there is none. With acdim 0 the
// text is "1" and acdim becomes 1. A text that does not fit char_ stops the
// run (class prog_err_id): "E-CHAR is not long enough (case 2)" when no room is
// left for the next size, "(case 1)" when none is left for an "x"; a size
// with more digits than the room left stops in the number writer. An acdim
// above the number of sizes stops the run with "E-ACDIM is out of range".
void krcxsz2i8(std::int32_t& acdim, const std::array<std::int64_t, 15>& dimarray, krrun::field_ref char_,
               std::int32_t& lchar, termination::status_ref errmes);

// The same for the dimsizearray 4-byte sizes of sizearray (acdim at most
// dimsizearray; entries beyond the span count as 1).
void krcxsz3(std::int32_t& acdim, std::int32_t dimsizearray, std::span<const std::int32_t> sizearray,
             krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes);

// The array position of the element argarray(1 .. acdim) in an array of sizes
// dimarray(1 .. acdim), in 4-byte arithmetic (wrapping as 4-byte integers
// do); 1 when acdim is 0 or less. sizearrays and errmes take no part.
void krarrposi4(std::int32_t acdim, std::int32_t sizearrays, std::span<const std::int32_t> argarray,
                std::span<const std::int32_t> dimarray, std::int32_t& arrposition,
                termination::status_ref errmes);
