// Hook tables: how a lower group calls a higher one while the program runs.
//
// Includes run down the list of groups, so a routine of a lower group cannot
// name a routine of a higher one. Where it must call one, the lower group
// declares a hook table: one struct `table` in its own namespace, reached
// through `hooks()`, whose entries are typed function pointers named after
// the routines they stand for. The group that provides a routine fills its
// entry exactly once, from a registration in its own files that runs when the
// program is loaded (the model's storage, which depends on the model that
// runs, is entered by the main program at start-up). The lower group calls
// every entry through `call`, which stops the run with the one message
// "E-Service not linked: <entry>" (an internal program error) when the entry
// is empty. A call inside one group is a direct call, never an entry.
//
// This table holds the services of higher groups that the base library calls
// at run time: the fatal stop's steps that print and report, the end of run
// (closing the run's files, the LOG and the servant's files), and the
// description of a unit of the unit pool for the I/O error reports. Start-up
// provides all of them. The stop's entries in the base library
// (termination.cpp, stop.cpp) read the table themselves, never through `call`,
// which stops through them: an empty error_stop or out_of_memory ends the run
// at once with "STOP Service not linked: <entry>" (exit status 4), and the
// steps of the end of run are skipped when empty, since a stop for their
// absence would run the same stop again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/termination.h"

namespace base_hooks {

struct table {
  // The steps of termination::error_stop after it has made the stop's status
  // text (status): the error-handling contexts, the class report (which may
  // give status its own text), the closing of the registered files, the
  // common error format, the call stack and the end of run
  // (termination::error_stop_steps). Returns only when a context gives the
  // stop back to its caller. Filled by startup/end_of_run.cpp with
  // error_stop_steps of startup/fatal_stop.cpp.
  void (*error_stop)(std::string_view caller, std::string& status, int error_type,
                     std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr) = nullptr;
  // The steps of termination::out_of_memory before its end of run: the line,
  // the stop as an allocation failure with the status and, when that is given
  // back, the common error format (termination::out_of_memory_steps).
  // Filled by startup/end_of_run.cpp with out_of_memory_steps of
  // startup/fatal_stop.cpp.
  void (*out_of_memory)(std::string_view caller, std::string_view what, std::string_view status) = nullptr;
  // The steps of the end of run after the final status is known (pending
  // problems, special files, closing lines, warnings, LOG and report file,
  // remaining files, the servant's Finished file); status may be changed.
  // Filled by startup/end_of_run.cpp with its end_of_run.
  void (*end_of_run)(std::string& status) = nullptr;
  // Prints the description of a unit and the name of its file (krtun).
  // Filled by startup/end_of_run.cpp with krtun of startup/unit_pool.cpp.
  void (*krtun)(std::int32_t unit) = nullptr;
  // Stops the servants still running and, after a run that does not
  // complete (an "E-" status), removes what they wrote in their work
  // directories; the immediate stop calls it before it undoes the files.
  // Filled by startup/end_of_run.cpp with its end_servants.
  void (*end_servants)(std::string_view status) = nullptr;
  // Releases the run's locks on the files it writes (the end of run does
  // so as its last step; an immediate stop that cannot run the end of run
  // calls this instead). Filled by startup/end_of_run.cpp with
  // run_lock::release of startup/run_lock.cpp.
  void (*release_locks)() = nullptr;
};

// The one table of the program (registrations, not run state: the run-wide
// reset leaves it alone).
table& hooks();

// Tag and text of the stop for an empty entry.
inline constexpr std::string_view not_linked_tag = "HOOKS";
inline constexpr std::string_view not_linked_text = "E-Service not linked: ";

// Calls the routine behind an entry of a hook table. An empty entry is an
// internal program error: the run stops with a message naming the entry (when
// the stop returns to its caller, the call does nothing and gives back a
// value-initialised result).
template <class R, class... Params, class... Args>
R call(R (*fn)(Params...), std::string_view entry, Args&&... args) {
  if (fn == nullptr) {
    termination::error_stop(not_linked_tag, std::string(not_linked_text) + std::string(entry),
                            termination::prog_err_id);
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      return R{};
    }
  }
  return fn(std::forward<Args>(args)...);
}

}  // namespace base_hooks
