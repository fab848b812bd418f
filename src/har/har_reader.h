// Module read_header_methods (header reader): turns an open Header Array file
// into entries of the open-file index, reads the data of any sub-header from
// its recorded position, and copies whole headers between files.
//
// Indexing reads every header once, from the unit's current position to the
// end of the file: the header-level records are parsed, version-1 names and
// labelling and every version-3 sub-header other than "DATA" are loaded at
// once, and the "DATA" block is only walked over. Every record read is
// checked; a damaged file ends in the record check's two-line report and a
// fatal stop. Sizes read from the file are checked before they size anything.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string_view>

#include "har/har_objects.h"

namespace read_header_methods {

// Indexes the file open on the unit from its current position to its end
// (the unit's entry of the index starts afresh). Called by the file opener.
void create_har_file_index(std::int32_t unit);

// Parses the header that starts at the unit's current position into hindex
// and leaves the unit at the next header's name record; eof is true when no
// record follows the header.
void parse_next_header(std::int32_t unit, header_index_types::header_index* hindex, bool& eof);

// Reads the data of one sub-header ("DATA" when no key is given) into the
// memory target registered in its container (create_header_methods::
// register_header_data_obj).
void read_header_data(std::int32_t unit, std::string_view header,
                      std::optional<std::string_view> subheader = std::nullopt);

// Reads runs of the "DATA" values of a header stored as a full version-3
// block of 4-byte reals: each run is a 1-based start in stored order (first
// dimension fastest) and a count, the runs ascending and apart; their values
// go one after another into out. Only the records holding values of a run are
// read, and checked as the whole-block reader checks them. Records between
// are stepped over at once when the records hold equal counts (the trailing
// length before the record stepped to, its records remaining and first index
// agreeing), else one by one on their fixed fields and trailing lengths,
// checked as a walk over the block checks them. Returns 0 when the runs were read, 1 when the header is not
// stored so (nothing read: the caller reads the whole header), -1 when a
// failure was reported and the stop returned.
int read_real_runs(std::int32_t unit, std::string_view header,
                   std::span<const std::pair<std::int64_t, std::int64_t>> runs, std::span<float> out);

// Appends a byte-for-byte copy of the header's records on inunit to the end
// of the file on outunit and indexes the copy there.
void transfer_header(std::string_view header, std::int32_t inunit, std::int32_t outunit);

}  // namespace read_header_methods
