// The homogeneity test of the equations, which the step's organiser of the
// equations reaches through its hook table. Filled when the program is loaded.
#include "diagnostics/homotest.h"
#include "simstep/step_file_hooks.h"

namespace {

const bool g_hooks = [] {
  step_file_hooks::hooks().homogeneity_test = &homotest::qghomot;
  return true;
}();

}  // namespace
