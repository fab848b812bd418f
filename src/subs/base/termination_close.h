// Closing of registered files by the fatal stop and the end of run.
#pragma once

#include <cstdint>

namespace termination {

// Closes the file on the unit, keeping or deleting it (a temporary copy made
// by the opener is deleted either way and its pool mark cleared), and takes
// the unit off the open-file registry once the close has succeeded; a unit
// whose close failed stays registered. A unit without an open file is only
// taken off the registry. Returns the I/O status of the close.
int close_registered_unit(std::int32_t unit, bool delete_file);

}  // namespace termination
