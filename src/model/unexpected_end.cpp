// The end of a run after an exception that no routine handled: a fatal stop as
// an internal program error (or, when the memory ran out, the stop for want
// of memory), or a plain stop when that fails.

#include "model/unexpected_end.h"

#include <iostream>
#include <string>

#include "base/stop.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace trov {

namespace {
constexpr std::string_view main_tag = "MAIN";
constexpr int internal_error_status = 4;
}  // namespace

namespace {

// The fatal stop that `stop` makes, and when it returns or fails, the run's
// files undone here and "STOP" with the status; gives the exit status.
template <class Stop>
int end_by(const Stop& stop, const std::string& status, int fallback_status) {
  try {
    stop();
  } catch (const termination::run_stop& stopped) {
    fio::close_all();  // files the end of run does not know of
    return stopped.status;
  } catch (...) {
  }
  // The fatal stop returned (an error-handling context let it) or failed:
  // the files of the run are undone here.
  termination::undo_unlisted();
  try {
    std::cout.flush();
    std::cerr << "STOP " << status << '\n';
  } catch (...) {
  }
  fio::close_all();
  return fallback_status;
}

}  // namespace

int end_after_exception(std::string_view what) {
  const std::string status = "E-Unexpected program failure: " + std::string(what);
  return end_by([&] { termination::error_stop(main_tag, status, termination::prog_err_id); }, status,
                internal_error_status);
}

int end_for_want_of_memory() {
  constexpr int user_error_status = 1;
  return end_by([] { termination::out_of_memory(main_tag, "the storage the run needed next"); },
                "E-Insufficient memory", user_error_status);
}

}  // namespace trov
