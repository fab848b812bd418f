// Shared steps of the result-file header writers and readers: the write type
// check, the layout of a file that a reader is not told, the name records
// and record capacities of the older sequential layout ("4b"), long names
// with a variable descriptor, and the Header Array echo switched off while a
// writer runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace header_io {

// The fill text at the start of every counted-block record of "4b" files.
inline constexpr std::string_view fill = "    ";

// "ha" or "4b" from the first two characters of writetype; anything else
// stops with "E-Unexpected WriteType:" and the text (internal error) and
// returns nothing.
std::optional<std::string> write_type(std::string_view tag, std::string_view writetype,
                                      termination::status_ref errmes);

// The layout to read: readtype (blank-padded to 2) when knowreadtype, else
// the file's XXWT header. Empty after an error.
std::string read_type(std::int32_t unit, bool knowreadtype, std::string_view readtype,
                      termination::status_ref errmes);

// Writes the record holding only the four-character name; a failed write
// stops with the caller's status text as a write error (class 23600) and
// returns false.
bool name_record(std::string_view tag, std::int32_t unit, std::string_view name, termination::status_ref errmes);

// Positions a "4b" file right after the record name; false when it is not on
// the file (the unit is then rewound).
bool find_record(std::int32_t unit, std::string_view name, termination::status_ref errmes);

// Record capacities of the counted blocks: "mmrli" for integers and reals,
// "mmrlch" for characters (installation constants).
std::int32_t int_capacity(termination::status_ref errmes);
std::int32_t char_capacity(termination::status_ref errmes);

// The 32-character descriptor of a variable letter: "c" condensed only,
// "b" condensed and backsolved, "?" blank; another letter stops with
// "E-Unexpected WhichVar:" and the letter and returns nothing.
std::optional<std::string> descriptor(std::string_view tag, char whichvar, termination::status_ref errmes);

// text cut or blank-padded to a long name of 70 characters.
std::string long_name(std::string_view text);

}  // namespace header_io
