// Opening direct-access files: fixed-length records read and written by
// record number. The record length follows from how many characters, 4-byte
// integers and 4-byte reals one record holds. The caller takes the unit from
// the pool and closes the file through clseq / clfile.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace file_direct {

// Record length of a direct-access file: numc characters for a formatted
// file, numc + 4 * (numi + numr) bytes for an unformatted one.
std::int64_t record_length(bool formatted, std::int32_t numc, std::int32_t numi, std::int32_t numr);

}  // namespace file_direct

// Opens fname on unit with status "old" or "new" and ftype "formatted" or
// "unformatted"; echoes the open and explains a failure. openok false after a
// failed open (the run goes on). Any other status or ftype stops with
// "E-UNEXPECTED STATUS OR TYPE" (user error, tag "OPDPFN"); it ends the run.
void opdpfn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& openok,
            termination::status_ref errmes);

// The opening itself: status "old" or "new", form "formatted" or "unformatted".
// "new" deletes an existing file of that name first. Any other status or form
// stops with "E-Unexpected STATUS or FORM" (user error, tag "OPDIR "); it ends
// the run.
void opdir(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& result, termination::status_ref errmes);
