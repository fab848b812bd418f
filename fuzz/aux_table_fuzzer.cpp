// Fuzz target: an arbitrary file opened as the Auxiliary Table file beside the tiny test model's Statement file, as a program opens the Auxiliary files beside
// itself: both files opened (the Statement file's loops split first), the
// creation texts, release and compiler checked, the header sections of the
// Statement file read, the model tables allocated from its counts and filled
// from the Table file. A damaged file must end in a fatal stop (the run_stop
// exception), never in a crash, an out-of-bounds access or an unbounded
// allocation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tiny_aux.h"

namespace {
tiny_aux::files g_tiny;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The readers echo what they open and the stops write their reports: keep
  // them off the fuzzer's output.
  fuzz_input::silence_stdout();
  g_tiny = tiny_aux::write_tiny();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tiny_aux::run_input("aux_table_fuzzer", g_tiny, "axt", data, size);
  return 0;
}
