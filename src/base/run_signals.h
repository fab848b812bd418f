// Signals that end a run. SIGTERM, SIGINT and SIGHUP are caught: the handler
// only notes the signal, and the run ends at the next routine it enters (the
// call-stack push asks) or at the terminal read it is waiting in, as an error
// end: the fatal stop with the status "E-Stopped by signal <name>", so that
// its files are undone as after any error. SIGXFSZ is ignored: a write past
// a file-size limit then fails and is reported as a write error. A second
// signal before the run has stopped for the first (a long computation
// enters no routine) ends the process at once, as without the handler,
// unless it comes from the first one's sender within two seconds (`timeout`
// signals the program and then its process group; Ctrl-C pressed twice).
// Once the stop has begun, further signals are only noted: nothing cuts
// the putting back of the run's files short.
#pragma once

#include <string>
#include <string_view>

namespace run_signals {

// Sets the handlers (again does no harm). A signal that was ignored when the
// program started (nohup, a job in the background) stays ignored.
void install();

// A signal has come that the run has not yet stopped for.
bool pending();

// Ends the run for the pending signal (at the routine named where); returns
// at once when none is pending, or when the run is already ending.
void stop(std::string_view where);

// The name of the signal received last ("SIGTERM"), empty when none came.
std::string received_name();

}  // namespace run_signals
