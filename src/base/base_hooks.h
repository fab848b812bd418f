// The services of higher groups that the base library calls at run time: the
// fatal stop and the end of run close the run's files, write the LOG and the
// servant's stop files, and the I/O error reports describe a unit of the unit
// pool. The groups that provide them (start-up, for all of these) fill the
// table when the program is loaded; the base library only calls through it.
// A service left empty is skipped, so the base library also stands alone.
//
// The same shape serves every group that must reach a higher one: a table of
// function pointers declared in the lower group and filled by the higher one
// (startup_hooks is the other), called through `call`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
};

// The one table of the program (registrations, not run state: the run-wide
// reset leaves it alone).
table& hooks();

// Calls a service of a hook table; a service that no linked group provides is
// an internal program error (the run stops, or the call is skipped when the
// stop returns to the caller).
template <class Fn, class... Args>
void call(Fn* fn, std::string_view service, Args&&... args) {
  if (fn == nullptr) {
    termination::error_stop("HOOKS", "E-Service not linked: " + std::string(service),
                            termination::prog_err_id);
    return;
  }
  fn(std::forward<Args>(args)...);
}

}  // namespace base_hooks
