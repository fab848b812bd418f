// Organising a step's left-hand side in memory (qgcmnz), once all submatrix
// routines have delivered their nonzeros: nonzeros that the intake sent to
// the equations work file are brought into the store, which is enlarged
// without losing what it holds; and, when the step is to be solved, every
// array of the store gets room for 2 x eqnz + totrow entries, the storage
// the factorisation is given.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace lu_memory {

// COMMON qgnzbg: the largest sizes of the store reached in the run (kept for
// rebuilding it when its memory is shared).
struct qgnzbg_state {
  std::int32_t mmnzbig = 0, mmnz1big = 0, mmnz2big = 0, lhsnzbig = 0;
};
qgnzbg_state& qgnzbg();

// pgdsim: a factorisation follows; svef: an Equations file is written (the
// wording of the note); use48: MA48 factorises; rcpu: report the time (with
// shared memory); totrow: rows of the system; e2kun: the equations work file.
// Tag "QGCMNZ". When 2*EQNZ+TOTROW passes the 4-byte range it explains and
// stops with "E-integer overflow" (user error); when making the store again
// with no factorisation following leaves an error in errmes, it stops with
// that text (user error). The stop ends the run.
void qgcmnz(bool pgdsim, bool svef, bool use48, bool rcpu, std::int32_t totrow, std::int32_t e2kun,
            termination::status_ref errmes);

}  // namespace lu_memory
