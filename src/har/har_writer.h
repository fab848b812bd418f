// Module har_data_write (header writer): appends one header that the
// construction routines registered in the open-file index to the end of its
// Header Array file, in the version-1 or version-3 layout, handing each
// array to the data-block writer of its file type and memory type. The only
// writer of header-level records.
//
// Version 1: name, descriptor ("1C", "2I", "2R", "RL" or "RE"), for "RE" the
// set/element record and the element names of each labelled set, then the
// data records. Version 3: name, marker, then per sub-header (in the key
// order of the header's dictionary) key, meta and friends records and its
// data block, then the END record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "har/har_objects.h"

namespace har_data_write {

// Writes the header registered under `header` on the unit at the end of its
// file; a given version replaces the header's own.
void write_header_to_file(std::int32_t unit, std::string_view header,
                          std::optional<std::int32_t> version = std::nullopt);

// Records, just before a sub-header's data are written, its data position
// and its on-file string length and sizes.
void set_hinfo_data_onfile(std::int32_t unit, header_info_types::header_info* hinfo);

// A header whose main array holds 4-byte integers in 3 to 7 dimensions is
// written as a version-1 header of 4-byte reals ("RL"/"RE") - but only when
// nothing is lost by it: every integer of the region is a 4-byte real
// exactly, and nothing else of the header needs version 3 (long names,
// labelling names beyond 12 characters, sub-headers version 1 cannot hold).
// This holds whatever version was registered or asked for, the "always
// version 3" choice included. Returns true when it downgraded.
bool downgrade_if_possible(header_index_types::header_index* hindex);

// Whether the header needs version 3 apart from the layout of its main
// array: the "always version 3" choice, or something that version 1 cannot
// hold (see downgrade_if_possible).
bool needs_version3(header_index_types::header_index* hindex);

}  // namespace har_data_write
