// The complementarity checks driver (qgcpsc): at each of its five moments
// of a complementarity simulation it gathers, for every complementarity of
// the model, the levels of the complementarity variable, the values of the
// expression and of the bounds at the two points that the moment compares,
// checks the complementarity against the model tables and (on the first
// step) the closure, lets qgcps1 evaluate the states, and then acts on the
// findings: at "acc" the changed closure and shocks become the component
// lists and the shocks of the accurate run (the shock work file's "SHCI"),
// at "end-subint" and "end" problems shorten the subinterval, stop the run
// or warn.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"

namespace complementarity {

struct checks_call {
  std::string_view action;   // "acc", "end-step", "end-subint", "end", "rep-states"
  std::int32_t kstep = 0;    // the step just done ("end-step", "rep-states"), else 0
  std::int32_t nsint = 1;    // number of subintervals
  bool pgdocp = true;        // the approximate and accurate runs are in force
  bool pgdocpsim = true;     // ... and were when the simulation started
  bool autacc = false;       // automatic accuracy
  bool cpalsc = true;        // the approximate run was asked for
  std::int32_t swkun = 0;    // unit of the shock work file
  bool* cpsiok = nullptr;    // cleared to ask for a shorter subinterval
  step_data::step_columns& step;  // the step's record (set by the caller): its shocks are recomputed ("end-step") and written ("acc")
};

// Tag "QGCPSC". Reads the model tables, the condensed-system tables, the
// closure lists, the shock list and the levels arrays of the run, and the
// shocks through a.step; errors stop the run, warnings leave their text in
// errmes. Its own stops:
//   internal errors  "E-Unexpected ACTION", "E-Model tables not there", "E-ARGOK problem", "E-NCOMP/ESIZE problem",
//                    "E-Var assoc with complementarity not in condensed", "E-ADCIM problem",
//                    "E-QGCPS1 is not implemented for ACDIM>7", "E-Unexpected CSDIF for lower bound",
//                    "E-Unexpected CSDIF for upper bound", "E-ACDIM=7 so cannot write CPINFO to SLC file",
//                    "E-Error converting LB to real", "E-Error converting UB to real", "E-Unexpected CPLBT0 <letter>",
//                    "E-Unexpected CPUBT0 <letter>"
//   user errors      "E-Problem with closure/shocks and complementarities",
//                    "E-Element order problem for a Complementarity", "E-Problem with accurate simulation",
//                    "E-Complementarity simulation has not worked", "E-Need to do approx and accurate runs"
// and those of qgcps1 and qgcplv (checks_driver.h). Each ends the run.
void qgcpsc(const checks_call& a, termination::status_ref errmes);

}  // namespace complementarity
