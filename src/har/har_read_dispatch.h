// Module har_data_read: fetching the data of one sub-header from its data
// records into the memory array registered in its data container, by the
// reader that fits the type on file and the memory type. A pair without a
// reader is refused with
//    Can not read <type on file> into array of type <memory type>
// and a user error "incompatible data types on file and demanded by user".
// (The block skipper of this module is declared in har_blocks_v3.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "har/har_objects.h"

namespace har_data_read {

// Reads a version-3 sub-header's block, the unit positioned at its first
// record. File type "v" has no block: nothing is read.
//   file "r", "d", "i"  -> memory "r", "d", "i"
//   file "c"            -> memory "c" (fixed-length strings) or "s" (objects)
void read_data_v3(std::int32_t unit, header_info_types::header_info* hinfo);

// Reads a version-1 header's data by its type code (onfile_dtype), the unit
// positioned at its first data record; max_rec_len is the header's longest
// record (raised by the 1C readers).
//   "1C" -> "c", "s";  "2I" -> "i";  "2R" -> "r", "d";  "RE", "RL" -> "r", "d", "i"
// Any other code reads and reports nothing.
void read_data_v1(std::int32_t unit, header_info_types::header_info* hinfo, std::int64_t& max_rec_len);

// Reports a pair of types without a reader and stops the run (user error,
// under the caller's tag). Exactly one of file_type (a type letter) and
// v1_code (a version-1 type code) is given.
void print_appropriate_error(std::string_view caller, char memory_type, std::optional<char> file_type,
                             std::optional<std::string_view> v1_code);

// The description of a type letter, blank-padded to 16 characters.
std::string char_to_data_str(char letter);

}  // namespace har_data_read
