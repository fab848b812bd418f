// The entry point of trov: keeps the command-line words, runs the main program
// and turns the stop exception, or an exception no routine handled, into the
// exit status.

#include <malloc.h>

#include <climits>
#include <exception>

#include "base/process_args.h"
#include "base/stop.h"
#include "model/qgprog.h"
#include "model/unexpected_end.h"

int main(int argc, char** argv) {
  // Large blocks come from the heap and stay in it when they are freed: the
  // arrays of a step's left-hand side and factors are freed and asked for
  // again at every step, and as mappings of their own each would be handed
  // back to the system and faulted in anew, page by page (at a million
  // equations more system time than the formulas take).
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  process_args::set(argc, argv);
  try {
    trov::qgprog();
  } catch (const termination::run_stop& stop) {
    return stop.status;
  } catch (const std::exception& e) {
    // No routine handled it: an internal program error, after which the
    // run's files are closed and its LOG finished.
    return trov::end_after_exception(e.what());
  }
  return 0;
}
