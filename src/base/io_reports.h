// Reports of I/O, memory and argument errors: the same failure is explained in
// the same words everywhere. The memory and file reporters print their
// explanation, set the caller's status text and return; krderr for something
// not allocated, incpar and the three checks stop the run themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace io_reports {

// Name of the I/O library in the heading of krtios.
inline constexpr std::string_view io_library_name = "trov file layer";

// A file that cannot be reached because its folder is not there (removed or
// renamed under the run, or never made): the folder is named. The folder
// the run works in, once removed, is named as it was at the start; with
// renamed_too (a write that failed for a name gone: the run's files are
// known by their absolute names) also once renamed, with its name now.
void say_missing_folder(const std::string& name, bool renamed_too);

}  // namespace io_reports

// Failed allocation (astat 5014: already allocated or out of memory). Does not stop the run: sets the caller's
// status text to "E-Insufficient memory, or, trying to allocate something already allocated" for astat 5014,
// "E-Insufficient memory" for any other, and returns.
void kraerr(std::int32_t astat, termination::status_ref errmes);
// Failed deallocation; astat 1 (not allocated) stops the run with
// "E-Trying to deallocate something not allocated" (internal error, tag "KRDERR"; it ends the run). Any other
// astat does not stop: the status is set to "E-Deallocation error" and krderr returns.
void krderr(std::int32_t astat, termination::status_ref errmes);
// End of file met during a read from the unit: sets the caller's status text to "E--END OF FILE DURING READ" and
// returns (it does not stop the run itself).
void kreofe(std::int32_t unit, termination::status_ref errmes);
// Read error on the unit: sets the caller's status text to "E-Read error" and returns (it does not stop the run
// itself); a read that failed because the unit's buffered bytes could not be written is reported by krwerr.
void krrerr(std::int32_t unit, std::int32_t ios, termination::status_ref errmes);
// Write error on the unit; records that a write error occurred, sets the caller's status text to "E-WRITE ERROR"
// and returns (it does not stop the run itself).
void krwerr(std::int32_t unit, std::int32_t ios, termination::status_ref errmes);
// The I/O library's text for a status value (the message of the last failed
// open when there is one).
void krtios(std::int32_t iostat);

// Error-return trace lines of a routine that returns with an error.
void peret(std::string_view subnam);
void peretm(std::string_view subnam, std::string_view errmes);

// Stops the run with "E-Parameter value problem" (internal error, tag "INCPAR") when parval is below testva; a
// context that takes the class gives it back, and incpar returns (errmes is not set).
void incpar(std::int64_t testva, std::int64_t parval, std::string_view parnam,
            termination::status_ref errmes);
// Internal checks; errval is a check code such as "E 1 150". A failed check stops the run with the code spelled
// out as by dcdev (internal error, tag "TSTEQC", "TSTEQI" or "TSTLEI"; a context that takes the class gives it
// back, and the check returns with that status set). An errval not beginning "E" is a warning in tsteqc and tstlei
// (the status's first letter made "E"); in tsteqi it stops the run with "E-invalid third argument in TSTEQI" (user
// error, tag "TSTEQI"; given back likewise, tsteqi then returns without comparing).
void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval,
            termination::status_ref errmes);
void tsteqi(std::int32_t first, std::int32_t second, std::string_view errval,
            termination::status_ref errmes);
void tstlei(std::int32_t first, std::int32_t second, std::string_view errval,
            termination::status_ref errmes);
// Spells out a check code: "E 1 150" gives "E--TYPE: 1  POSITION: 150".
void dcdev(std::string_view errval, termination::status_ref errmes);
