// The record markers of the variable-marker (Lahey) record layout of other
// compilers' unformatted files, read and written on units opened for stream
// access. The test and the conversion of whole files between that layout and
// this system's fixed-marker (Fujitsu) layout are krtclf and krlahtbf
// (modules/har/krtclf.h), which encode markers the same way.
//
// A marker holds a value V from 0 to 2^30 - 1 in 1 to 4 bytes: byte b0 holds
// the low 6 bits of V in its upper 6 bits and, in its low 2 bits, the number
// n of further bytes (0 for V < 64, 1 for V < 16384, 2 for V < 4194304, else
// 3); b1, b2, b3 hold bits 6-13, 14-21 and 22-29. A record's start marker
// holds its length L, stored b0, b1, ...; its end marker holds L + n + 1 (n of
// the start marker), stored in reverse order so that b0 is read last.
#pragma once

#include <cstdint>
#include <string_view>

#include "subs/base/termination.h"

// Writes on wrun the start marker ("s") or the end marker ("e") of value rlen;
// nextra receives the number of further bytes written. Another action stops
// the run with "E-Unexpected ACTION", a value the marker cannot hold with
// "E-Record length out of range" (internal errors); a failed write as a write
// error with the caller's status text.
void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            termination::status_ref errmes);

// Reads a start marker from rdun: rlen its value and rl_size its number of
// further bytes, both -1 when nothing was read; eof true when the file ends
// before the marker. A read error stops the run (class 23700), and so does an
// end of the file inside the marker (class 23500), with the caller's status
// text. silent is accepted for the callers' sake; nothing is written.
void get_rl(std::int32_t rdun, bool silent, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            termination::status_ref errmes);
