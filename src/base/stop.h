// The one way a run ends: an exception that carries the exit status. It is not
// derived from std::exception so that no generic handler swallows it; only
// `main` (and tests that observe a stop) catch it.
#pragma once

#include <string_view>

namespace termination {

struct run_stop {
  int status = 0;
};

// Ends the run at once with "STOP " and the message on standard error, then
// (in a run of the program) the end of run of a run that did not complete (its files undone and
// listed, the status line "E-" and the message, the LOG finished, the locks
// released). Such stops always report failure (exit status 1 when 0 is
// given), never success. No error-handling context gives it back. The final
// status is "E-" and the message; an immediate stop outside a run of the
// program (or during its end of run) ends the servants with the status
// "E-Immediate stop" instead.
[[noreturn]] void immediate_stop(std::string_view message, int status = 1);

// Ends the run with the given exit status (no output of its own). Standard
// output that could not be written (a full disk, /dev/full) is said on
// standard error, and a run that would end with status 0 ends with 1: its
// lines there are lost (its LOG, when it has one, holds them all).
[[noreturn]] void end_process(int status);

// Notes the reason (errno) when standard output has just failed: called by
// the routing after it writes there, so that the end of the run can say why.
void note_standard_output();

// What the routing has for the LOG to write out before standard output's
// last lines leave at a stop (set by the routing at start-up; the stop
// calls it before it flushes standard output).
using before_standard_output_flush = void (*)();
void set_before_standard_output_flush(before_standard_output_flush fn);

// Undoes the run's files where no end of run lists them (a stop outside a
// run of the program, a fatal stop that returned or failed): what could not
// be undone in full is said on standard error, the run's last words there.
void undo_unlisted();

}  // namespace termination
