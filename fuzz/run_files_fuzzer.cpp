// Fuzz target: the run files of an earlier run read back by a simulation of
// the tiny test model, through the whole main program: its Equations, SLC
// and LU files (the run started from them), its Environment and Solution
// files (the closure taken from them). At start-up this program makes the
// files of a good run (and of a run that saves its environment) once and
// keeps their bytes. The first byte of an input chooses the kind of file
// and how the rest makes it: the rest as the whole file, or as changes to
// the good run's file (three bytes each: a position counted from the
// start, a fraction of the length, and the new byte), so that damaged files
// deep into their headers are tried from the first input on. A damaged or
// foreign file must end in a fatal stop, never in a crash, an
// out-of-bounds access or an unbounded allocation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "tiny_aux.h"
#include "base/run_state.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace {

// A Johansen simulation whose new files are named after name, reading or
// saving run files by the statements, with its closure (unless they hold
// it) and shock.
std::string simulation(std::string_view name, std::string_view statements) {
  const std::string n(name);
  return "method = johansen ;\nfile basedata = tiny.har ;\nupdated file basedata = " + n +
         "_upd.har ;\nfile summary = " + n + "_summary.har ;\nsolution file = " + n + " ;\n" +
         std::string(statements) + "shock p(\"food\") = 10 ;\nverbal description = A rise in the price of food ;\n";
}
constexpr std::string_view own_closure = "exogenous p ;\nrest endogenous ;\n";

struct kind {
  const char* good;       // the good run's file it stands for
  const char* fuzzed;     // the name the input is written under
  const char* statements; // how the run reads it
};
constexpr std::array<kind, 5> kinds = {{
    {"e.eq4", "bad.eq4", "use equations file bad ;\nuse SLC file e ;\npostsim = no ;\nexogenous p ;\nrest endogenous ;\n"},
    {"e.slc", "bad.slc", "use equations file e ;\nuse SLC file bad ;\npostsim = no ;\nexogenous p ;\nrest endogenous ;\n"},
    {"e.lu4", "bad.lu4", "use equations file e ;\nuse SLC file e ;\npostsim = no ;\nuse LU file bad ;\n"},
    {"e.en4", "bad.en4", "take closure from environment file bad ;\n"},
    {"e.sl4", "bad.sl4", "take closure from solution file bad ;\n"},
}};
constexpr std::array<const char*, 6> good_files = {"tiny.har", "e.eq4", "e.slc", "e.lu4", "e.en4", "e.sl4"};

// The bytes of the good files, in the order of good_files.
std::array<std::string, good_files.size()> g_good;

void put_text(const fuzz_input::scratch_dir& dir, const char* name, std::string_view text) {
  fuzz_input::write_file(dir.file(name), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void make_good_files() {
  reset_run_state();
  {
    fuzz_input::scratch_dir dir("run_files_good", true);
    aux_writer::write_data_file(
        nlohmann::json::parse(tiny_aux::bytes_of(std::string(TROV_TEST_MODELS) + "/tiny/tiny_data.json")),
        dir.file("tiny.har"), 1071);
    // The good run saves its Equations, SLC and LU files, the second one
    // its Environment file.
    put_text(dir, "e.cmf",
             simulation("e", "equations file = e ;\nSLC file = yes ;\nsave LU file e ;\n" + std::string(own_closure)));
    const int good = tiny_aux::run_program("e.cmf");
    reset_run_state();
    put_text(dir, "env.cmf", simulation("env", "save environment file e ;\n" + std::string(own_closure)));
    const int environment = tiny_aux::run_program("env.cmf");
    reset_run_state();
    // Without the good run's files the inputs would test nothing.
    if (good != 0 || environment != 0) {
      std::fprintf(stderr, "run_files_fuzzer: the runs of the good files ended with %d and %d\n", good, environment);
      std::abort();
    }
    for (std::size_t i = 0; i < good_files.size(); ++i) g_good[i] = tiny_aux::bytes_of(dir.file(good_files[i]));
  }
}

std::string good_bytes(const char* name) {
  for (std::size_t i = 0; i < good_files.size(); ++i) {
    if (std::string_view(good_files[i]) == name) return g_good[i];
  }
  return {};
}

}  // namespace

// A fatal stop ends the run by an exception that unwinds past objects held
// through counted pointers: what it leaves is freed with the process. Leaks
// are therefore not reported.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The program reports every step and the stops write their reports: keep
  // them off the fuzzer's output. Nothing is asked at the terminal.
  fuzz_input::silence_stdout();
  (void)std::freopen("/dev/null", "r", stdin);
  tiny_aux::write_beside_program(tiny_aux::description());
  make_good_files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const kind& k = kinds[data[0] % kinds.size()];
  const bool whole = (data[0] / kinds.size()) % 2 == 1;
  std::string file;
  if (whole) {
    file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    file = good_bytes(k.good);
    for (std::size_t i = 1; i + 3 <= size && !file.empty(); i += 3) {
      const std::size_t at = (static_cast<std::size_t>(data[i]) + file.size() * data[i + 1] / 256) % file.size();
      file[at] = static_cast<char>(data[i + 2]);
    }
  }
  reset_run_state();
  {
    fuzz_input::scratch_dir dir("run_files_fuzzer", true);
    for (std::size_t i = 0; i < good_files.size(); ++i) tiny_aux::put(dir.file(good_files[i]), g_good[i]);
    tiny_aux::put(dir.file(k.fuzzed), file);
    put_text(dir, "r.cmf", simulation("r", k.statements));
    tiny_aux::run_program("r.cmf");
    reset_run_state();
  }
  return 0;
}
