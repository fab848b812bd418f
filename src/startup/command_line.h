// The command line: the process's words joined into one text, split into
// words again, the keys "-cmf", "-sti", "-log", "-lon" and "-los" recognised
// with their file names, and the further words kept for the main program.
// The results are members of krbas1_variables (krcommandline, cmfcml,
// cmdfil, sticml, stifil, logcml, loncml, logfil and the extra words).
#pragma once

#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace command_line {

// Width of the joined command line and of one argument or file name.
inline constexpr std::size_t line_width = 1024;
inline constexpr std::size_t word_width = 512;

}  // namespace command_line

// Joins the process arguments (after the program itself) into line: each
// after a blank, in double quotes when it holds a blank; "--trace" arguments
// are left out. The line begins with two blanks; what does not fit is cut.
void krcml(krrun::field_ref line, termination::status_ref errmes);

// Parses the command line once, at start-up. progname is the 6-character
// program name ("-cmf" is allowed only for "MOVRIK", "LINRO" and "QGPROG").
// A refused command line is explained and stops the run (user error).
void krpcml(std::string_view progname, termination::status_ref errmes);
