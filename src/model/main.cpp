// The entry point of trov: keeps the command-line words, runs the main program
// and turns the stop exception, or an exception no routine handled, into the
// exit status. "trov --help" (or "-h") alone prints how to run the program
// and ends at once, before anything of a run is started or written.

#include <cstdio>
#include <exception>
#include <new>
#include <string_view>

#include "base/process_args.h"
#include "base/stop.h"
#include "model/qgprog.h"
#include "model/unexpected_end.h"

namespace {

constexpr std::string_view usage =
    "Usage:\n"
    "  trov -cmf run.cmf               a simulation from a Command file\n"
    "  trov -sti run.sti -log run.log  answers from a Stored-input file, with a LOG file\n"
    "The Command file's statements and the command-line options are described in\n"
    "docs/user-guide.md of the program's sources (README.md is the way in).\n";

bool asks_for_usage(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string_view word = argv[1];
  return word == "--help" || word == "-h";
}

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_usage(argc, argv)) {
    const bool written = std::fwrite(usage.data(), 1, usage.size(), stdout) == usage.size();
    return std::fflush(stdout) == 0 && written ? 0 : 1;
  }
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
