// The Condensation Information file (qgcnsi): the fate of every equation
// block and every variable after condensation, the size of the condensed
// system, and the closure analysis that pairs the variables of the condensed
// system with its equation blocks by name ("E_x" with x, or a few blocks
// whose names add one or two characters to it) and lists the variables left
// over: when every block is paired with matching sizes, that list is written
// as a closure in Command-file syntax, ready to be pasted into a Command file.
//
// The service routines write one line (canwrite, blankline), copy a name in
// upper case (mkupper), build an edit format of "A" and "I" fields (mkfmt)
// and strip the prefix "E_" or "E_$" of a block name (trunceq).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace condensation_info {

// The string without its trailing blanks as one line on unit (mode "f").
bool canwrite(std::string_view string, std::int32_t unit, termination::status_ref errmes);
// A line holding one blank.
bool blankline(std::int32_t unit, termination::status_ref errmes);
// outstr: instr in upper case, blank-padded or cut to outstr's length.
bool mkupper(std::string_view instr, krrun::field_ref outstr, termination::status_ref errmes);
// outstr: "(1x" and ",A" or ",I<w>" per letter of the trimmed pattern, ")".
// False with "E--MkFmt negative width ERROR" for w <= 0 and "E--MkFmt ERROR "
// and the pattern for another letter.
bool mkfmt(std::string_view instr, std::string& outstr, std::int32_t w, termination::status_ref errmes);
// Strips "E_$" (names of at least 4 characters) or "E_" (at least 3) in
// place, blank-padded to the name's length.
void trunceq(std::string& eqnam);

// Writes the whole file cdifil from the model tables and closes it. Tag
// "QGCNSI" (the routine does not enter the call stack). A file that cannot be
// opened stops with "E-Unable to open Condensation Info file" (user error),
// a status letter it does not know with "E-Invalid equation status value: "
// or "E-Invalid variable status value: " followed by the letter (internal
// errors); the stop ends the run.
void qgcnsi(std::string_view cdifil, termination::status_ref errmes);

}  // namespace condensation_info
