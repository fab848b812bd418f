// Reading a list of numbers into every jump-th element of an array, from the
// terminal (or the Stored-input file standing in for it) or from a text file
// open on a unit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace krinrdia_limits {
// Longest input line accepted, and the length of the line buffer.
inline constexpr std::int32_t mmline = 500;
inline constexpr std::int32_t mmread = 510;
}  // namespace krinrdia_limits

// Reads number values into exactly one of the three arrays (the one whose use
// switch is true) at elements st, st+jump, ... (1-based; element 1 is index 0
// of the span; dim... is the declared length of each array).
//
// style "kr": free-form lines read through krinc2: numbers separated by
// blanks, tabs or commas, each optionally written count*value, over as many
// lines as needed; the list must end at the end of a line. readun 0 reads
// from the terminal or Stored-input file, any other unit from an open text
// file. style "ft" (a file only): on a formatted file the values are read
// one after the other from as many records as they need, remaining items of
// the last record being skipped; on an unformatted file one record holds
// them in binary form.
//
// A wrong line is shown with "?" under the fault. In non-recovery mode the
// run stops (class inp_non_recov_err_id); otherwise a file read returns doneok false and a
// terminal read asks for all the numbers again. doneok is true when all
// values were read. Misuse (array choice, style, positions, sizes) stops the
// run as an internal error.
void krinrdia(std::int32_t readun, std::string_view style, bool usesinglearray,
              std::int64_t dimsinglearray, std::span<float> singlearray, bool usedoublearray,
              std::int64_t dimdoublearray, std::span<double> doublearray, bool useintarray,
              std::int64_t dimintarray, std::span<std::int32_t> intarray, std::int64_t st,
              std::int64_t number, std::int64_t jump, bool& doneok, termination::status_ref errmes);
