// Signals that end a run. SIGTERM, SIGINT and SIGHUP are caught: the handler
// only notes the signal, and the run ends at the next routine it enters (the
// call-stack push asks) or at the terminal read it is waiting in, as an error
// end: the fatal stop with the status "E-Stopped by signal <name>", so that
// its files are undone as after any error. SIGXFSZ is ignored: a write past
// a file-size limit then fails and is reported as a write error.
//
// A second signal before the run has stopped for the first (a long
// computation enters no routine) ends the process at once, as without the
// handler, unless it is the same signal sent by the run's parent process
// (`timeout` passes a signal it gets on to the run and then to its process
// group: a Ctrl-C at a terminal reaches the run from the terminal and again
// from `timeout`). That is the same request, counted once; a Ctrl-C pressed
// again comes from the terminal, and ends the process at once. The rule
// reads only who sent a signal, never the clock.
//
// Once the stop has begun, further signals are only noted: nothing cuts the
// putting back of the run's files short. Once the run's files have begun to
// take their names (begin_commit), a signal is only noted too, and the run
// ends as it would have without it: it says that the signal came then
// (after_commit), and its results stand.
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

// The name of the signal received first ("SIGTERM"), empty when none came.
std::string received_name();

// The run's files are about to take their names. False when a signal is
// pending (the caller stops for it, and the files stay as they were); true
// otherwise, and from then on every signal is only noted.
bool begin_commit();

// The name of a signal that came once the files had begun to take their
// names and that has not been asked for yet (empty: none, or asked for
// already): it is said once.
std::string after_commit();

}  // namespace run_signals
