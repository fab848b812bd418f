// The steps of the fatal stop that print and report. The stop's entries
// (termination::error_stop, termination::out_of_memory in base/termination.h),
// which every group calls, make the stop's status text and reach these
// through the base hook table, filled at start-up (end_of_run.cpp): these
// print through the output routing, make the class reports, read the run
// settings and close the run's files, and each of those stops the run through
// the entries when it fails itself, so the entries must call none of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace termination {

// error_stop after its status text is made (status, at least 76 wide): the
// active error-handling contexts (a servant's Master Stop file; the contexts
// that give the stop back), the line naming a run file being read, the class
// report (which may give status a text of its own), the closing of the
// registered files by their actions, the common error format, the call stack
// and the end of run. Returns only when a context gives the stop back, or for a
// stop of unacceptable input in non-recovery mode when the run is in recovery
// mode after all; otherwise that class's report makes the status
// "E-Unexpected input in non-recovery mode".
void error_stop_steps(std::string_view caller, std::string& status, int error_type,
                      std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr);

// out_of_memory before its end of run: the line saying what could not be had,
// the fatal stop as an allocation failure with the status (out_of_memory's
// "E-Insufficient memory") and, when an error-handling context gives that back,
// the common error format.
void out_of_memory_steps(std::string_view caller, std::string_view what, std::string_view status);

// The common error format: " ", "(ERROR RETURN FROM ROUTINE:<caller>)", "(<status>)".
void print_original_err_format(std::string_view caller, std::string_view errmes);

}  // namespace termination

// The internal-program-error banner on the unit (0: terminal and LOG file).
// Marks the run as ended by an internal error (exit status 4).
void krpger(std::int32_t unit, std::string_view errmes);

// Report of a failed internal write; sets errmes to "E-Internal write error".
void kriwer(std::int32_t iostatus, termination::status_ref errmes);

// The lines that follow the deletion of a file whose write failed.
void krrpwe(std::string_view errmes);
