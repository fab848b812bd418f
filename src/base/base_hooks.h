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
// at run time: the fatal stop and the end of run close the run's files, write
// the LOG and the servant's stop files, and the I/O error reports describe a
// unit of the unit pool. Start-up provides all of them. end_of_run,
// close_at_end and qgcmsf are steps of the stop itself: a stop for their
// absence would run the same stop again, so the stop skips an empty one
// instead of calling it through `call` (see termination.cpp and stop.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/termination.h"

namespace termination {

// How a file is closed at the end of a run: by the closer of single units
// (clfile) or by the closer of sequential files (clseq, which also rewinds the
// file and drops its Header Array index and mark).
enum class close_kind { unit, sequential };

}  // namespace termination

namespace base_hooks {

struct table {
  // The steps of the end of run after the final status is known (pending
  // problems, special files, closing lines, warnings, LOG and report file,
  // remaining files, the servant's Finished file); status may be changed.
  void (*end_of_run)(std::string& status) = nullptr;
  // Closes the file on the unit with "keep" or "delete" at a fatal stop or at
  // the end of the run (termination::close_at_end).
  void (*close_at_end)(std::int32_t unit, std::string_view status, termination::close_kind kind,
                       termination::status_ref errmes) = nullptr;
  // Servant side: writes this servant's Master Stop file (qgcmsf).
  void (*qgcmsf)(std::string_view stop_reason, std::string_view errmes) = nullptr;
  // Prints the description of a unit and the name of its file (krtun).
  void (*krtun)(std::int32_t unit) = nullptr;
  // Stops the servants still running and, after a run that does not
  // complete (an "E-" status), removes what they wrote in their work
  // directories; the immediate stop calls it before it undoes the files.
  void (*end_servants)(std::string_view status) = nullptr;
  // Releases the run's locks on the files it writes (the end of run does
  // so as its last step; an immediate stop that cannot run the end of run
  // calls this instead).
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
