// The unit pool: every file of a run is connected to a unit taken from the
// units 51 to 1074. A caller takes a unit with "new" before opening a file and
// gives it back with "end" after closing it. For each unit the pool keeps a
// six-character description of the file's role, a line width for formatted
// output, whether the file is a temporary converted copy and whether it is a
// Header Array file (tables in krbas1_variables).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// The pool. action (compared blank-padded, case-sensitively):
//   "begin"       every slot free, temporary-copy state "?"
//   "new"         takes the lowest free slot; unit receives its number;
//                 description (first 6 characters) is stored
//   "end"         gives the unit back
//   "width"       unit receives the unit's line width
//   "w<number>"   sets the unit's line width (above 999: 999)
//   "desc"        description receives the unit's description
//   "tempcopy"    marks the file on the unit as a temporary copy
//   "nottempc"    clears that mark
//   "tempc?"      description receives "y" or "n" (then blanks)
// Stops, tag "KRUNI2": "E - bad KRUNIT action (w?)" and, for "tempc?" on a slot
// whose state x is neither "y" nor "n", "E-Unexpected value "x" in
// IsTempCopyOpen array" (internal errors); "E - No unit numbers left",
// "E - Unexpected Action - " followed by the action, "E - LUNIT does not exist"
// (user errors); a "w<number>" without a number stops in krchti. When an
// error-handling context that takes the class lets the caller continue, no slot
// has changed (a refused "tempc?" answers "z").
void kruni2(std::string_view action, std::int32_t& unit, krrun::field_ref description,
            termination::status_ref errmes);

// kruni2 for the actions without a description ("begin", "new", "end", "width",
// "w<number>"); units it hands out have a blank description. "desc",
// "tempcopy", "nottempc" and "tempc?" stop with "E-Unexpected ACTION:" followed
// by the action (internal error, tag "KRUNIT"), which a context that takes
// internal errors gives back, krunit then returning with no slot changed; other
// failures as kruni2's.
void krunit(std::string_view action, std::int32_t& unit, termination::status_ref errmes);

// Prints the unit's description and the name of the file connected to it.
void krtun(std::int32_t unit);

namespace krbas1_procedures {

// Sets / reads the Header Array mark of a unit in use; a unit that is not in
// use stops the run with "E-Unit not allocated" (internal error, tag
// "SetKRIsHAFile" or "GetKRISHAFile"), which a context that takes internal
// errors gives back: set then changes nothing, get answers false.
void setkrishafile(std::int32_t unit, bool flag, termination::status_ref errmes);
void getkrishafile(std::int32_t unit, bool& flag, termination::status_ref errmes);

}  // namespace krbas1_procedures
