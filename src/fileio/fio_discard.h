// Closing a unit without keeping what was written on it: for a trial write
// that proves a new file can be made. A file the open was replacing stays as
// it was before; a file the open made is removed; a device or pipe is left
// alone. Returns 0 or an I/O status (as fio::close).
#pragma once

namespace fio {

int discard(int unit);

}  // namespace fio
