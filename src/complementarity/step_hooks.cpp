// The complementarities' entries in the hook table of the simulation step:
// the state of the complementarity run the step reads, and the switches the
// repair of a structurally singular left-hand side clears. Filled when the
// program is loaded.
#include "complementarity/run_state.h"
#include "simstep/step_file_hooks.h"

namespace {

step_file_hooks::table::complementarity_step cp_step_state() {
  return {cplog2::vars().cprdos, cpdbl2::vars().cpslen, cpdbl3::vars().cpslenpreviousstep,
          cplog9::vars().cpstatechprevstep};
}

void cp_clear_redo_switches() {
  cplog2::vars().cprdos = false;
  cplog2::vars().cpvrsl = false;
}

const bool g_hooks = [] {
  auto& h = step_file_hooks::hooks();
  h.cp_step = &cp_step_state;
  h.cp_clear_redo = &cp_clear_redo_switches;
  return true;
}();

}  // namespace
