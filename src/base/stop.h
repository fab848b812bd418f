// The one way a run ends: an exception that carries the exit status. It is not
// derived from std::exception so that no generic handler swallows it; only
// `main` (and tests that observe a stop) catch it.
#pragma once

#include <string_view>

namespace termination {

struct run_stop {
  int status = 0;
};

// Ends the process at once with "STOP " and the message on standard error,
// bypassing the end-of-run processing. Such stops always report failure
// (exit status 1), never success.
[[noreturn]] void immediate_stop(std::string_view message, int status = 1);

// Ends the run with the given exit status (no output of its own).
[[noreturn]] void end_process(int status);

}  // namespace termination
