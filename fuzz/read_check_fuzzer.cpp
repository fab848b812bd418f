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
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "model/qgprog.h"
#include "model/tiny_model.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace {

constexpr const char* command_file =
    "neq = yes ;\n"
    "range test initial values = no ;\n"
    "check-on-read all = warn ;\n"
    "check-on-read exact = yes ;\n"
    "file basedata = data.har ;\n"
    "file summary = summary.har ;\n";

// The tiny model's Auxiliary files beside this program, its data files used
// in the run. They are written under a name of this process and renamed, so
// that a second process of this program never reads half a file.
void write_aux_beside_program() {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  auto model = nlohmann::json::parse(in);
  for (auto& f : model["files"]) f["sm"] = true;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  const std::string stem = exe.string();
  const std::string tmp = stem + ".tmp" + std::to_string(::getpid());
  aux_writer::write_aux_files(model, tmp, 1070);
  std::filesystem::rename(tmp + ".axs", stem + ".axs");
  std::filesystem::rename(tmp + ".axt", stem + ".axt");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The program reports every step and the stops write their reports: keep
  // them off the fuzzer's output. Nothing is asked at the terminal.
  fuzz_input::silence_stdout();
  (void)std::freopen("/dev/null", "r", stdin);
  write_aux_beside_program();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reset_run_state();
  {
    fuzz_input::scratch_dir dir("read_check_fuzzer", true);
    fuzz_input::write_file(dir.file("data.har"), data, size);
    const std::string cmf = command_file;
    fuzz_input::write_file(dir.file("data.cmf"), reinterpret_cast<const std::uint8_t*>(cmf.data()), cmf.size());
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    process_args::set(std::vector<std::string>{"-cmf", "data.cmf"});
    try {
      trov::qgprog(tiny_model::descriptor());
    } catch (const termination::run_stop&) {
      // The end of the run, after an error or not.
    }
    process_args::set(std::vector<std::string>{});
    reset_run_state();
  }
  return 0;
}
