// Fuzz target: an arbitrary file read as the Command file (the lines loaded
// with command-line parameters replaced, then the counting and the storing
// pass of the check against the statement templates), as a run with -cmf does.
// A wrong file must end in a fatal stop (the run_stop exception) or a failed
// check, never in a crash, an out-of-bounds access, an unbounded allocation
// or a leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "cmdfile/cmf_params.h"
#include "cmdfile/qgrcmf.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"

namespace {

void check_command_file(const std::string& path) {
  std::string errmes(70, ' ');
  fixed_text::text<512> newname;
  qgrwcmf(path, newname, errmes);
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
  const std::string path = fuzz_input::write_scratch("cmf_check_fuzzer", ".cmf", data, size);
  // Two parameters, so that placeholders <p1> and <p2> are replaced too.
  auto& pars = qgbas1::vars();
  pars.cmfparamset[1] = true;
  pars.cmfparam[1] = "p1value";
  pars.lencmfparam[1] = 7;
  pars.cmfparamset[2] = true;
  pars.cmfparam[2] = "<p2>";
  pars.lencmfparam[2] = 4;
  try {
    check_command_file(path);
  } catch (const termination::run_stop&) {
    // A wrong file ends the run: an expected outcome.
  }
  reset_run_state();
  std::remove(path.c_str());
  return 0;
}
