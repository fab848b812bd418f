// Closing of files by the fatal stop and the end of run.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace termination {

// How a file is closed at the end of a run: by the closer of single units
// (clfile) or by the closer of sequential files (clseq, which also rewinds the
// file and drops its Header Array index and mark).
enum class close_kind { unit, sequential };

// Closes the file on the unit with status "keep" or "delete" (a temporary copy
// made by the opener is deleted either way) through clfile or clseq, which take
// the unit off the open-file registry. A unit without an open file is only
// taken off the registry. A file open on a unit that the unit pool did not hand
// out is closed directly: the pool's questions about such a unit are internal
// errors, which must not start another stop while the run is ending.
void close_at_end(std::int32_t unit, std::string_view status, close_kind kind, status_ref errmes);

}  // namespace termination
