// The services of the Header Array file layer that the openers and closers of
// files call: the indexing of a Header Array file when it is opened and the
// dropping of its index entry when it is closed (declared in har_reader.h and
// har_files.h), the marking of an old unformatted file that is in fact a
// Header Array file, and rcrepw, which does the least its contract asks until
// the creation-information headers can be read: no creation information is
// read or shown and the status text is left as it is (a file without creation
// information is no failure).
#pragma once

#include <cstdint>
#include <string_view>

#include "subs/base/termination.h"

// har_files::remove_har_file_index: drops the unit's entry of the header
// index (a unit without one is no error).
// read_header_methods::create_har_file_index: indexes the headers of the
// stream file on the unit from its current position to its end.
#include "modules/har/har_files.h"
#include "modules/har/har_reader.h"

// Reads the creation information of the old file on the unit (kind ftype:
// "header", "formatted", "unformatted") and, when write is true, shows it with
// mode "u" on outun. A status text beginning "E" means it could not be read.
void rcrepw(std::int32_t unit, std::string_view ftype, bool write, std::int32_t outun,
            termination::status_ref errmes);

// Marks the unit as a Header Array file when the file on it says it is one.
void setishaifmaybe(std::int32_t unit, std::string_view fname, termination::status_ref errmes);
