// Fuzz target: an arbitrary file as the Header Array data file of a
// data-only run of the tiny test model, read through the coefficients' READ
// statements with check-on-read on (every kind, exact, a mismatch a
// warning, so that every READ is tried): the whole main program over the
// tiny model, from the Command file to the end of run. The model's
// Auxiliary files are written beside this program at start-up, where the
// program looks for them. A damaged file or one whose labels do not match
// the model must end in a fatal stop or a warning, never in a crash, an
// out-of-bounds access or an unbounded allocation. Every run ends by the
// run_stop exception, the end of a completed run included.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "tiny_aux.h"
#include "base/run_state.h"

namespace {

constexpr const char* command_file =
    "neq = yes ;\n"
    "range test initial values = no ;\n"
    "check-on-read all = warn ;\n"
    "check-on-read exact = yes ;\n"
    "file basedata = data.har ;\n"
    "file summary = summary.har ;\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The program reports every step and the stops write their reports: keep
  // them off the fuzzer's output. Nothing is asked at the terminal.
  fuzz_input::silence_stdout();
  (void)std::freopen("/dev/null", "r", stdin);
  auto model = tiny_aux::description();
  for (auto& f : model["files"]) f["sm"] = true;
  tiny_aux::write_beside_program(model);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reset_run_state();
  {
    fuzz_input::scratch_dir dir("read_check_fuzzer", true);
    fuzz_input::write_file(dir.file("data.har"), data, size);
    const std::string cmf = command_file;
    fuzz_input::write_file(dir.file("data.cmf"), reinterpret_cast<const std::uint8_t*>(cmf.data()), cmf.size());
    tiny_aux::run_program("data.cmf");
    reset_run_state();
  }
  return 0;
}
