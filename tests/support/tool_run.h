// The run of a tool of the test equipment, which does not go through the
// program's start-up nor its file routines: its run state, and the end of
// the files it writes.
#pragma once

#include <stdexcept>
#include <string>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "startup/clocks.h"

namespace test_support {

// A fresh run state, with the start moment taken as start-up takes it, so
// that a stop's end of run reports the time the tool ran, not the time since
// the year 0.
inline void start_tool_run() {
  reset_run_state();
  auto& v = krbas1::vars();
  std::string status(termination::status_width, ' ');
  krielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, status);
}

// Closes a unit the tool wrote: a close that cannot write the last buffered
// bytes (a full disk, say) fails the tool, rather than leave a cut file
// behind a tool that ended well.
inline void close_written(int unit, const std::string& name) {
  if (const int rc = fio::close(unit); rc != 0)
    throw std::runtime_error("cannot finish writing " + name + ": " + fio::message_of(rc));
}

}  // namespace test_support
