// Loading the Command file into memory with its command-line parameters.
// Placeholders <p0> to <p9> (exactly "<", lower-case "p", one digit, ">") in
// the Command file's lines are replaced by the values given on the command
// line as -p0= to -p9= (module qgbas1); a placeholder of a parameter not
// given is removed. The lines, comments kept, go to krcm::cmflines, where the
// Command-file reader takes them. With "-newcmf=" on the command line the
// lines are also written to a new Command file, which the run then uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace cmf_params {

// Width of a Command-file line as read and stored.
inline constexpr std::int32_t maxlenlinetoread = 512;
// Longest line read from the file at all (comments included): a longer line
// stops the run with a message naming this bound.
inline constexpr std::int32_t max_line_read = 8 * maxlenlinetoread;
// Most placeholder replacements made in one line; a value that keeps
// producing placeholders (such as -p1=<p1>) is stopped there.
inline constexpr std::int32_t max_replacements_per_line = 1000;

}  // namespace cmf_params

// Reads the Command file thiscmfname into krcm::cmflines(1..numcmflines),
// replacing placeholders, and checks that no line's statement part (before a
// "!" comment) exceeds 500 characters before or after the replacing. When
// qgbas1 newcmfsetcommandline is true, writes the lines to the new file named
// by newcmfnamecommandline (".cmf" added unless it ends so), puts that name
// into newcmfname and sets qgbas1 newcmffilewritten; otherwise newcmfname is
// blank. The Command file is closed on return. Failures stop the run after
// their message, tag "QGRWCMF", as user errors:
//   "E-Could not open original Command file", "E-Could not open new Command file",
//   "E-Line too long" (a line too long to read, or whose statement part is too
//   long), "E-New Line too long after command-line parameter substitution",
//   "E-Command-line parameter values replace without end", "E-Command file too large",
//   "E-newcmf=filename too long";
// a failed read or write of a line stops under the caller's status text as a
// read or write error, then again as a user error; a full line store is an
// internal error, "E-DimCMFLines too small". Each ends the run.
void qgrwcmf(std::string_view thiscmfname, krrun::field_ref newcmfname,
             termination::status_ref errmes);
