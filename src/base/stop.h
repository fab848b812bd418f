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
// given), never success.
[[noreturn]] void immediate_stop(std::string_view message, int status = 1);

// Ends the run with the given exit status (no output of its own).
[[noreturn]] void end_process(int status);

}  // namespace termination
