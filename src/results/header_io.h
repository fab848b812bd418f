// Shared steps of the result-file header writers and readers: the write type
// check, the layout of a file that a reader is not told, the name records
// and record capacities of the older sequential layout ("4b"), long names
// with a variable descriptor, and the Header Array echo switched off while a
// writer runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

// The Header Array headers that a "4b" file holds among its named records
// (STEL and ELAD: their writers go through the array interface whatever the
// write type) are in the version-1 form: after the name record, one
// descriptor record, then the data records. The file has no header index, so
// they are read here record by record. Positioned right after the name
// record (find_record), v1_skip_descriptor skips the descriptor, after which
// the data records of a character header are counted blocks (rhmd1v2,
// r1c1bd); false after a stop.
bool v1_skip_descriptor(std::string_view tag, std::int32_t unit, termination::status_ref errmes);
// Then the data records of a two-dimensional integer header of rows x cols
// (each: the fill, the records still to come, the two sizes, the row range,
// the column range and the values of that box) into values, first index
// fastest. Sizes or ranges other than the caller's stop the run with
// "E-<name> damaged" (name the header's, a user error); false after a stop.
bool v1_read_ints(std::string_view tag, std::int32_t unit, std::string_view name, std::int32_t rows,
                  std::int32_t cols, std::span<std::int32_t> values, termination::status_ref errmes);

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
