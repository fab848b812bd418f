// Module kr_output: the single road by which messages reach the terminal, the
// LOG file and file units (escapes, soft breaks, continuation markers).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/m_str.h"

namespace kr_output {

// Writes one message. mode: "t" terminal and/or LOG by the LOG mode, "f" the
// given unit only, "b" both, "u" like "f" for a non-zero unit else like "t".
// A line that cannot be written to a file unit (the LOG among them) stops the
// run with "E-WRITE ERROR" (write failed, tag "KRTOUT"; the LOG taken out of
// the routing first); a context that takes the class gives it back, and the
// message's other lines are written on. A failed write while another file's
// failure is reported, or to a unit that is not open, ends the run at once.
// The LOG follows the run: what the terminal (standard output) shows has
// always been written out to the LOG's file first (the LOG unit flushed, no
// sync). A terminal that shows each line at once has the LOG written out
// after each message it shows; otherwise the LOG is written out just before
// standard output's buffer leaves (flushed here when the next line would
// not fit), and, the terminal with it, when a message comes a second or more
// after the last write-out; a LOG alone also when 64 KiB wait. A write-out
// that fails is the LOG's write error as above.
void kr_to_out_1(std::string_view mode, std::int32_t unit, const m_str::str& message);

// Writes out the LOG and then standard output, so that both show every line
// so far: called after each line that marks the run's progress (a pass, a
// step, a subinterval begins) and after the line said before long work
// that writes nothing while it runs (an LU decomposition, a step's solve),
// so that a LOG followed while the run is quiet shows what it has said. A
// LOG that fails is the LOG's write error.
void write_out();

// The clock by which a message a second after the last write-out writes
// out the LOG: the steady clock unless one is given (nullptr gives it back);
// a run state reset gives it back too.
using clock_reading = std::chrono::steady_clock::time_point (*)();
void set_write_out_clock(clock_reading now);

// Writes out the LOG's lines not yet written out, ahead of standard output's
// last flush at a stop; what fails is left to the LOG's close to report.
void write_out_at_stop();

// The message to the terminal and the LOG as the LOG mode has them (mode
// "t"): what most routines write.
void out(std::string_view message);

// A whole number as it stands inside a message: no leading blanks.
std::string num(std::int64_t value);
// A real as the library writes it inside a message (1PG15.7E2), and the same
// without its blanks.
std::string real_text(float value);
std::string real_num(float value);

// A user's text as a message that prints it unchanged: the routing reads two
// backslashes and a letter as an escape and three backslashes as one, so every
// backslash is written as three.
std::string literal_text(std::string_view text);

// Joins the pieces left to right (each must have been given a value) and writes
// the result with kr_to_out_1. Stands for kr_to_out_2 .. kr_to_out_15.
template <typename... Pieces>
void kr_to_out(std::string_view mode, std::int32_t unit, const Pieces&... pieces);

// Writes ">>>DEBUG: " and the message with mode "t", unit 0; unconditional.
void kr_to_debug1(const m_str::str& message);
// Joins the pieces and writes them with kr_to_debug1 (kr_to_debug2 .. 15).
template <typename... Pieces>
void kr_to_debug(const Pieces&... pieces);

// Writes the records of one expanded message (mode "t", "f" or "b" after
// resolution; logmode "n", "l" or "b"). Used by kr_to_out_1.
void rec_write(char mode, char logmode, std::int32_t logunit, std::int32_t unit,
               std::string_view text);

}  // namespace kr_output

#include "base/kr_output_impl.h"
