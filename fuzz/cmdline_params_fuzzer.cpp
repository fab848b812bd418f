// Fuzz target: arbitrary words as the command line of a run with a Command
// file (each line of the input one word after "-cmf params.cmf"), split and
// recognised as program start-up does, interpreted as the main program's own
// words (parameters -p0= to -p9=, -newcmf=, debug switches, servant words,
// run switches), then a small Command file with every parameter placeholder
// loaded with the values substituted and checked against the statement
// templates. A wrong command line must end in a fatal stop (the run_stop
// exception), never in a crash, an out-of-bounds access or an unbounded
// allocation. Every file a word names is made inside the scratch directory:
// a "/" in a word is read as "_".
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "cmdfile/cmf_params.h"
#include "cmdfile/qgrcmf.h"
#include "model/command_words.h"
#include "startup/command_line.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/krcm.h"

namespace {

constexpr std::size_t max_words = 24;

// Every placeholder, some inside words and some at a line's end.
constexpr const char* command_file =
    "! Parameters of the command line.\n"
    "neq = yes ;\n"
    "file basedata = <p1>.har ;\n"
    "file summary = sum<p2>.har ;\n"
    "method = <p0> ;\n"
    "steps = <p3> <p4> ;\n"
    "verbal description = <p5> and <p6> <p7>\n"
    "  <p8><p9> <p1> ;\n";

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string line;
  while (words.size() < max_words && std::getline(in, line)) {
    for (char& c : line) {
      if (c == '/') c = '_';
      if (c == '\0') c = ' ';
    }
    words.push_back(line);
  }
  return words;
}

void run_command_line(const std::vector<std::string>& words) {
  std::string errmes(70, ' ');
  std::int32_t unit = 0;
  krunit("begin", unit, errmes);
  file_open::vars().retry_wait_ms = 0;
  file_close::vars().retry_wait_ms = 0;
  std::vector<std::string> argv = {"-cmf", "params.cmf"};
  argv.insert(argv.end(), words.begin(), words.end());
  process_args::set(std::move(argv));
  krbas1::vars().pgmaxotherwordscommandline = 15;
  krpcml("QGPROG", errmes);
  command_words::switches sw;
  if (!command_words::interpret(sw, errmes)) return;
  fixed_text::text<512> newname;
  qgrwcmf(fixed_text::trim_right(krbas1::vars().cmdfil.view()), newname, errmes);
  krcm::kralcm("p", 1, 1, errmes);
  qgrcmf(true, errmes);
  auto& cm = krcm::vars();
  if (!cm.cmst || cm.cmst->empty()) return;
  krcm::kralcm("d", cm.ncm, (*cm.cmst)[0], errmes);
  qgrcmf(false, errmes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader echoes every line and the stops write their reports: keep
  // them off the fuzzer's output.
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reset_run_state();
  {
    fuzz_input::scratch_dir dir("cmdline_params_fuzzer");
    const std::string cmf = command_file;
    fuzz_input::write_file(dir.file("params.cmf"), reinterpret_cast<const std::uint8_t*>(cmf.data()), cmf.size());
    try {
      run_command_line(words_of(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const termination::run_stop&) {
      // A wrong command line or Command file ends the run: an expected outcome.
    }
    process_args::set(std::vector<std::string>{});
    reset_run_state();
  }
  return 0;
}
