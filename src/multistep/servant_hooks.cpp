// The servants' entry in the hook table of the run files: a servant resolves
// the names of its data files with its master's Command-file name, which it
// reads from its Job Info file. Filled when the program is loaded.
#include "multistep/servant_exchange.h"
#include "runfiles/runfiles_hooks.h"

namespace {

void master_cmffile(termination::status_ref errmes) {
  servant_exchange::job_info unused;
  servant_exchange::qgrjsl("cmffile", nullptr, unused, errmes);
}

const bool g_hooks = [] {
  runfiles_hooks::hooks().servant_cmffile = &master_cmffile;
  return true;
}();

}  // namespace
