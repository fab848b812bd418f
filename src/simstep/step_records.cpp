// The step's run-long records: their state, accessors and resets with the run.
#include "simstep/step_records.h"

#include "base/run_state.h"

// Gives each record namespace one file-local state object g, an accessor vars() returning it by
// reference, and a reset registered with run_state that assigns a default-constructed state. Since
// g is assigned in place, a reference taken from vars() stays valid across a reset.
#define TROV_STEP_RECORD(ns)                                               \
  namespace ns {                                                           \
  namespace {                                                              \
  ns##_state g;                                                            \
  const bool registered = run_state::add_reset([] { g = ns##_state{}; }); \
  }                                                                        \
  ns##_state& vars() {                                                     \
    (void)registered;                                                      \
    return g;                                                              \
  }                                                                        \
  }

// The macro pastes the name, so nwnz needs a default-constructible type nwnz_state visible there.
TROV_STEP_RECORD(nwnz)
TROV_STEP_RECORD(lnnz2)
TROV_STEP_RECORD(qgpiv2lh2)
TROV_STEP_RECORD(orsng)
