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
// by the free-form list read below; on an unformatted file one record holds
// them in binary form.
//
// A wrong line is shown with "?" under the fault. In non-recovery mode the run
// stops (class inp_non_recov_err_id, with the status text errmes holds; so does
// a failed read of a file line); otherwise a file read returns doneok false and
// a terminal read asks for all the numbers again. doneok is true when all
// values were read. Misuse stops the run as an internal error (tag "KRINRDIA"):
// "E-Problem with logicals" (not exactly one array), "E-Bad terminal STYLE"
// ("ft" with readun 0), "E-Unexpected STYLE", "E-ST/NUMBER/JUMP problem",
// "E-Dim<Single, Double or Int>Array problem" (the last element beyond the
// array, the positions written first). A context that takes the class gives the
// stop back, and krinrdia returns with doneok false.
void krinrdia(std::int32_t readun, std::string_view style, bool usesinglearray,
              std::int64_t dimsinglearray, std::span<float> singlearray, bool usedoublearray,
              std::int64_t dimdoublearray, std::span<double> doublearray, bool useintarray,
              std::int64_t dimintarray, std::span<std::int32_t> intarray, std::int64_t st,
              std::int64_t number, std::int64_t jump, bool& doneok, termination::status_ref errmes);

namespace list_directed {
// A free-form list read of count values into array elements first,
// first+jump, ... (1-based): it starts on a new record of the formatted file
// open on unit, takes values separated by blanks, tabs or commas (each
// optionally written r*value) over as many records as it needs and skips the
// rest of the record of its last value. A "!" comment is not recognised.
// False after a message when a value cannot be read as the array's type or
// the file ends first; values read before stay.
bool read(std::int32_t unit, std::span<float> array, std::int64_t first, std::int64_t count, std::int64_t jump);
bool read(std::int32_t unit, std::span<double> array, std::int64_t first, std::int64_t count, std::int64_t jump);
bool read(std::int32_t unit, std::span<std::int32_t> array, std::int64_t first, std::int64_t count,
          std::int64_t jump);
}  // namespace list_directed
