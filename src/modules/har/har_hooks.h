// The services of the Header Array file layer that the openers and closers of
// files call. Until that layer exists there is no header index and no
// creation information to read, and these do the least their contracts ask:
//   - remove_har_file_index: no index exists, so there is nothing to remove;
//   - create_har_file_index: no headers are indexed; the file is left
//     positioned at its end, as after indexing;
//   - rcrepw: no creation information is read or shown; the status text is
//     left as it is (a file without creation information is no failure);
//   - setishaifmaybe: no write type can be read, so the unit's Header Array
//     mark is left unchanged.
#pragma once

#include <cstdint>
#include <string_view>

#include "subs/base/termination.h"

namespace har_files {

// Drops the header index entry of the unit (a unit without one is no error).
void remove_har_file_index(std::int32_t unit);

}  // namespace har_files

namespace read_header_methods {

// Indexes the headers of the stream file on the unit from its current
// position to its end, leaving the file positioned at its end.
void create_har_file_index(std::int32_t unit);

}  // namespace read_header_methods

// Reads the creation information of the old file on the unit (kind ftype:
// "header", "formatted", "unformatted") and, when write is true, shows it with
// mode "u" on outun. A status text beginning "E" means it could not be read.
void rcrepw(std::int32_t unit, std::string_view ftype, bool write, std::int32_t outun,
            termination::status_ref errmes);

// Marks the unit as a Header Array file when the file on it says it is one.
void setishaifmaybe(std::int32_t unit, std::string_view fname, termination::status_ref errmes);
