// The entry point of trov: keeps the command-line words, runs the main program
// and turns the stop exception, or an exception no routine handled, into the
// exit status.

#include <exception>
#include <new>

#include "base/process_args.h"
#include "base/stop.h"
#include "model/qgprog.h"
#include "model/unexpected_end.h"

int main(int argc, char** argv) {
  process_args::set(argc, argv);
  try {
    trov::qgprog();
  } catch (const termination::run_stop& stop) {
    return stop.status;
  } catch (const std::bad_alloc&) {
    // Storage that could not be had where no routine looked for that: the
    // run ends for want of memory, as a user's error (exit status 1).
    return trov::end_for_want_of_memory();
  } catch (const std::exception& e) {
    // No routine handled it: an internal program error, after which the
    // run's files are closed and its LOG finished.
    return trov::end_after_exception(e.what());
  }
  return 0;
}
