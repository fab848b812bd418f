#include <exception>
#include <iostream>
#include <string>

#include "base/process_args.h"
#include "base/stop.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "model/qgprog.h"

namespace {

constexpr int internal_error_status = 4;

// Ends the run as an internal program error after an exception that no
// routine handled (no memory, a library's own failure): the banner, the
// run's files closed and the LOG kept as on any fatal stop. When even that
// end fails, the files are closed as they stand.
int internal_error_end(const std::string& what) {
  try {
    termination::error_stop("MAIN", "E-Unexpected program failure: " + what, termination::prog_err_id);
  } catch (const termination::run_stop& stop) {
    return stop.status;
  } catch (...) {
  }
  try {
    std::cout.flush();
    std::cerr << "STOP Unexpected program failure: " << what << '\n';
  } catch (...) {
  }
  fio::close_all();
  return internal_error_status;
}

}  // namespace

int main(int argc, char** argv) {
  process_args::set(argc, argv);
  try {
    trov::qgprog();
  } catch (const termination::run_stop& stop) {
    return stop.status;
  } catch (const std::exception& e) {
    return internal_error_end(e.what());
  }
  return 0;
}
