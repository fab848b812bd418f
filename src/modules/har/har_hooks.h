// The services of the Header Array file layer that the openers and closers of
// files call: the indexing of a Header Array file when it is opened and the
// dropping of its index entry when it is closed (declared in har_reader.h and
// har_files.h), the marking of an old unformatted file that is in fact a
// Header Array file (setishaifmaybe) and the reading and showing of the
// creation information of an old file (rcrepw); the last two are declared in
// creation_info.h.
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

// rcrepw(unit, ftype, write, outun, errmes) and setishaifmaybe(unit, fname, errmes).
#include "modules/har_array/creation_info.h"
