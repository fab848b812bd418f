// Help on the program options: at the options menu "?" followed by an option
// code shows a page of help on that option, and "??" shows the pages of all
// options one after another with a pause between them. The page heading and
// the pause are shared with the help pages of the Command-file reader's own
// options.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace options_help {

// Width of a help line and of its heading.
inline constexpr std::int32_t page_width = 79;

}  // namespace options_help

// Help on the option named in line (the text after the "?"): the code is cut
// to limit characters (and to the length of code, a work text).
void krhop(std::string_view line, std::int32_t limit, krrun::field_ref code,
           termination::status_ref errmes);

// Takes the help request from line: its first word, asked for while there is
// none. A word "?" asks for all options (all true, code blank); any other
// word gives the code, cut to limit. isoption tells whether the code is one
// of the program options.
void kribop(std::string_view line, std::int32_t limit, krrun::field_ref code, bool& isoption,
            bool& all, termination::status_ref errmes);

// Prints the help page of the option code (lower case), or with all every
// page with a pause after each; ends with the end-of-help line.
void krbhop(std::string_view code, bool all, termination::status_ref errmes);

// The pause between help pages: stop is true when the user asks to end the help.
void krbbm(bool& stop, termination::status_ref errmes);

// Builds a help heading into lines (three lines of the caller's length): a
// blank line, a line of "=" from column 2 to width with the code and title
// written over it, and a blank line.
void krbhm(std::string_view code, std::string_view title, std::int32_t width,
           std::span<krrun::field_ref> lines, termination::status_ref errmes);
