// Run-wide module state: every module keeps its data in one struct with default
// member initialisers and registers a reset with this list, so that one call
// returns the whole program to the state of a fresh start (tests call it first).
#pragma once

namespace run_state {

using reset_fn = void (*)();

// Registers a reset; returns true so it can initialise a namespace-scope flag.
bool add_reset(reset_fn fn);

}  // namespace run_state

// Resets the state of every module that registered a reset.
void reset_run_state();
