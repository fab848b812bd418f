// The organisation of a pass's equations (qgeqb), once the equation blocks
// have gathered the left-hand side: the model's counts are checked, the
// levels information of the variables is written on the first step, the
// entries that overflowed to the equations work file are brought into the
// store, the entries are put into column order when the right-hand side was
// not formed with them, the time spent is reported, and the step's solve
// (qgsim) is called.
#pragma once

#include <string_view>

#include "base/termination.h"
#include "simstep/step_driver.h"
#include "tables/krcm.h"

namespace equations_organiser {

struct qgeqb_args {
  step_driver::qgsim_args sim;  // passed on to the step (lhrhdn is taken from the pass)
  const krcm::cmf_store* cm = nullptr;  // the stored Command file (set by the run): its "tear-case" statement
  bool svef = false;            // an Equations file is saved
  bool usenwt = false;          // Newton's method is in use
  bool calcnewterr = false;     // the equations part computed the Newton error terms
  bool pgdocp = false, cpdoac = false, cpalsc = false;  // complementarity-run switches
  std::string_view prognv = "";
};

// The pass's equations organised and the step solved. Its own stops, all
// internal errors under tag "QGEQB": "E-NUMCVC/NUMBVC problem" (the condensed
// and backsolved counts differ from the model's),
// "E-NZSHM,SVEF,PGDSIM problem", "E-Unexpected VCLEV value" (writing the levels
// information) and, with the debug option that checks the right-hand side's
// entries, "EQCol out of range" (no "E-" in front). Each ends the run.
void qgeqb(qgeqb_args& a, termination::status_ref errmes);

}  // namespace equations_organiser
