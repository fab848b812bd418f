// Closing newly written files with the check for duplicate header names, and
// copying one header between Header Array files.
//
// A Header Array file must not hold two headers whose names are equal with
// letter case ignored. A new file is checked when it is closed with "keep";
// what then happens follows the run's duplicate-header policy (krdphs):
//   "d" delete  the duplicates are listed, the file is deleted, the run stops
//               with "E-Duplicate headers";
//   "k" keep    the same, but the file is kept;
//   "w" warn    the duplicates are listed, a warning is counted, the file is
//               closed as asked and the end of the run reports it;
//   "i" ignore  the file is closed as asked without any message or warning.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace new_files {

// Length of each name of a header name list.
inline constexpr std::int32_t name_length = 40;

}  // namespace new_files

// Compares the first nhead names of head (mmhead names of 40 characters, as
// lsthd2 gives them), letter case ignored. disthd is true when all are distinct.
// On duplicates the warning and the groups of equal names with their
// positions are written (output mode "t"), one "general" warning is counted
// and a non-empty errmes becomes "W-Duplicate headers".
void duphd(std::int32_t mmhead, std::int32_t nhead, std::span<const std::string> head, bool& disthd,
           termination::status_ref errmes);

// Closes the newly written file on unit with status "keep" or "delete" (case
// ignored). ishafile: a Header Array file (true) or a file of the older
// sequential layout (false). A file closed with "keep" is first checked for
// duplicate header names; a deleted file is not checked. When the list of names
// cannot be had the run stops with
// "E-Allocation of the header name list failed" (allocation error, tag
// "CLNW4BH4", the text put in errmes); it ends the run.
void clnw4bh4(std::int32_t unit, std::string_view status, bool ishafile, termination::status_ref errmes);

// The same for a unit that must be marked as a Header Array file; another stops
// the run with "E-Expect IsHAFile to be true" (internal error, tag "CLNWHF",
// the text put in errmes), which ends the run. Clears the unit's mark unless
// errmes ends with an error.
void clnwhf(std::int32_t unit, std::string_view status, termination::status_ref errmes);

// Copies header with all its records from the indexed Header Array file on inun
// to the Header Array file being written on outun. errmes is not used: the
// copier's failures stop the run.
void krtrhd(std::string_view header, std::int32_t inun, std::int32_t outun, termination::status_ref errmes);
