// The full solution of a step for one solution column (qgpbu): after the
// linear solve of a pass, the endogenous results of the column (cumcol),
// the shocks and zeros are spread over every column of the condensed system
// (fulsol), and the values of the condensed variables are stored as those
// variables' values for the backsolve and update blocks. Column 1 is the
// cumulative solution, columns 2 on the subtotals (whose shocks count only
// where the subtotal's status letters mark them).
//
// In the approximate run of a complementarity simulation the full solution
// of the cumulative column and the calculation's solution before the step
// are kept, so that a step can be redone with a shorter length.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace step_solution {

struct pbu_args {
  std::int32_t kmstsl = 1;  // the current calculation
  std::int32_t ksubto = 1;  // the solution column
  std::int32_t kstepa = 1;  // the pass of the calculation
  bool cpdoap = false;      // the approximate run of a complementarity simulation
  bool cprdos = false;      // a step is being redone with the fraction cpslfr of its length
  double cpslfr = 1.0;
  bool cprsar = false;      // step copies of the subtotals are kept on the work file
};

// On the tables of mvinc1, mvinc5 and qbqgcom1 (fulsol, cumcol, mstsol, the
// shocks, the component lists, shenv, qbcol). Tag "QGPBU".
void qgpbu(const pbu_args& a, termination::status_ref errmes);

}  // namespace step_solution
