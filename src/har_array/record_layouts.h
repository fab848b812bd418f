// The record markers of the Lahey record layout of unformatted files written
// by other compilers, read and written on units opened for stream access.
// The test of whole files and their conversion between the Lahey layout and
// this system's own (Fujitsu) layout are krtclf and krlahtbf
// (har_array/krtclf.h), which read and write markers through these routines.
//
// A Lahey file begins with the byte 253. Each record is a start marker, the L
// payload bytes and an end marker. A marker holds a value V from 0 to
// 2^30 - 1 in 1 to 4 bytes: byte b0 holds the low 6 bits of V in its upper 6
// bits and, in its low 2 bits, the number n of further bytes (0 for V < 64,
// 1 for V < 16384, 2 for V < 4194304, else 3); b1, b2, b3 hold bits 6-13,
// 14-21 and 22-29. The start marker holds L, stored b0, b1, ..., bn; the end
// marker holds L + n + 1 (n of the start marker), stored in reverse order so
// that b0 is the byte read last. The file ends where a start marker would begin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace record_layouts {

// The byte that begins every file in the Lahey layout.
inline constexpr std::byte lahey_file_start{253};
// Largest value a marker can hold.
inline constexpr std::int64_t max_marker_value = (std::int64_t{1} << 30) - 1;

// Number of further bytes after b0 in the marker of v (0 to 3), for
// 0 <= v <= max_marker_value.
int further_bytes(std::int64_t v);

}  // namespace record_layouts

// Writes on wrun the start marker ("s") or the end marker ("e") of value rlen,
// one byte per write; nextra receives the number of further bytes written, and
// is -1 when the marker was not written. Another action stops the run with
// "E-Unexpected ACTION" and a value outside 0 to 2^30 - 1 with
// "E-Record length out of range" (internal errors, class prog_err_id, the text
// put in errmes); a failed write stops the run as a write error (class
// write_err_id) with the caller's status text, the I/O status and the unit. All
// under the tag "WR_LSE". A context that takes the class gives the stop back,
// and wr_lse returns with nextra -1 (after a failed write, part of the marker
// may stand on the file).
void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            termination::status_ref errmes);

// Reads a start marker from rdun: rlen its value and rl_size its number of
// further bytes, both -1 when nothing was read; eof true when the file ends
// before the marker (I/O status negative or 80). Any other failure of the
// first byte stops the run as a read error (class read_err_id) with the caller's
// status text, the status and the unit; a further byte that cannot be read
// stops it too, an end of the file there as an end of file during a read
// (class end_in_read_err_id). All under the tag "get_rl". silent is taken for the callers'
// sake; nothing is written.
void get_rl(std::int32_t rdun, bool silent, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            termination::status_ref errmes);
