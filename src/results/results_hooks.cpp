// The result-file group's services to the run files, entered in their hook
// table when the program is loaded.
#include "results/history.h"
#include "results/model_identity.h"
#include "results/set_headers.h"
#include "runfiles/runfiles_hooks.h"

namespace {

const bool g_hooks = [] {
  auto& h = runfiles_hooks::hooks();
  h.rmodel = &rmodel;
  h.qgwhs = &qgwhs;
  h.rdste2 = &rdste2;
  return true;
}();

}  // namespace
