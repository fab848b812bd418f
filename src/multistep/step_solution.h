// The full solution of one step for one right-hand side (qgpbu): the
// cumulative solution (slot 1) or one subtotal, built from the solved
// endogenous components, the shocks and zeros, or taken back from a stored
// copy while a complementarity step is redone; its condensed part is then
// stored as the values of the condensed variables, where the backsolve and
// update blocks read it.
//
// Arrays of the step, through its record: fulsol (totcol), cumcol (mmnrow x
// slots), mstsol (plane of calculation 1), cpfsol and cpmsol, shenv (mmncol
// x slots), the shocks; the component lists of mvinc5 and the counts of
// mvinc1.
#pragma once

#include <cstdint>

#include "base/termination.h"
#include "closure/step_data.h"

namespace step_solution {

// The switches of the complementarity logic and of the main program, which
// this group cannot reach: the main program hands them on.
struct qgpbu_args {
  std::int32_t kmstsl = 1;   // current multi-step calculation
  std::int32_t ksubto = 1;   // right-hand side: 1 cumulative, 2 on the subtotals
  std::int32_t kstepa = 1;   // current step
  bool cpdoap = false;       // approximate run of a complementarity simulation
  bool cprdos = false;       // the step is being redone ...
  double cpslfr = 1.0;       // ... with this fraction of its length
  bool cprsar = false;       // step copies are stored for a redo
  std::int32_t mmr = 8000;   // block length of those copies
  std::int32_t cstsun = 0;   // the current-step subtotals work file
  bool cstsop = false;
};

// Tag "QGPBU". Stops, internal errors: "E-FULSOL not allocated",
// "E-CPFSOL not allocated" (copies to keep for a complementarity redo),
// "E-Step arrays smaller than the solution",
// "E-Expect Current step subtotals work file (CSTSUN) to be open", and, with
// the debug switch that compares the first subtotal with the stored copies,
// "E-FULSOL (subtotal 1) and CPFSOL are different" and
// "E-MSTSOL (subtotal 1) and CPMSOL are different"; and those of reading and
// writing the copies, of the subtotal's solution and of qgspdv. Each ends the
// run.
void qgpbu(const qgpbu_args& a, step_data::step_columns& step, termination::status_ref errmes);

}  // namespace step_solution
