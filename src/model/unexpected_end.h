// The end of a run after an exception that no routine handled (no memory, a
// failure inside a library): the run ends as an internal program error.
#pragma once

#include <string_view>

namespace trov {

// Ends the run through the fatal stop as an internal program error (its
// banner, the status naming what failed, the run's files closed and the LOG
// finished as on any fatal stop) and gives the exit status, 4. When even
// that end fails, the open files are closed as they stand and 4 is given.
// The status is "E-Unexpected program failure: " followed by what (tag
// "MAIN"); a context that gives the stop back leads to the same fallback
// end, "STOP" and the status written.
int end_after_exception(std::string_view what);

// The end of a run whose storage could not be had where no routine looked
// for that (a std::bad_alloc that reached the main program): the stop for
// want of memory ("E-Insufficient memory", exit status 1), the run's files
// undone and its LOG finished as on any stop.
int end_for_want_of_memory();

}  // namespace trov
