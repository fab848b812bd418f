// The end of a run after an exception that no routine handled: a fatal stop as
// an internal program error, or a plain stop when that fails.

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

int end_after_exception(std::string_view what) {
  const std::string status = "E-Unexpected program failure: " + std::string(what);
  try {
    termination::error_stop(main_tag, status, termination::prog_err_id);
  } catch (const termination::run_stop& stop) {
    fio::close_all();  // files the end of run does not know of
    return stop.status;
  } catch (...) {
  }
  // The fatal stop returned (an error-handling context let it) or failed:
  // the files of the run are undone here.
  fio::undo_run();
  try {
    std::cout.flush();
    std::cerr << "STOP " << status << '\n';
  } catch (...) {
  }
  fio::close_all();
  return internal_error_status;
}

}  // namespace trov
