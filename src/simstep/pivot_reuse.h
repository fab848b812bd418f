// Whether a step reuses the pivot sequence of an earlier step (qgsim3).
//
// MA48 chooses a pivot sequence in its analysis and can then factorise later
// matrices of the same pattern with it alone (MA48B), which is much cheaper.
// Just before the decomposition of every step, qgsim3 compares this step's
// left-hand side with the pattern the stored pivots were chosen for (read
// back from the pivot-information work file). When every entry lies in that
// pattern, the left-hand side is rewritten into exactly the stored pattern
// and entry order (zero where this step has no entry) and MA48B reuses the
// pivots. Entries at new positions are placed relative to the diagonal
// blocks of the permuted matrix and kept aside; the conclusion then either
// modifies the stored pivot sequence so that it takes them (reuse goes on),
// or enlarges the set of entries sent to the fresh analysis to the stored
// pattern plus the new entries (so that later steps are more likely to fit),
// or puts this step's own entries back. At the end the pattern that the next
// analysis (or the modified pivots) describes is written to the work file,
// and the store is made large enough for the decomposition.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"
#include "simstep/pivot_work_file.h"

namespace pivot_reuse {

struct qgsim3_args {
  step_data::step_columns& step;  // the step's record (its column starts colptr), set by the caller
  bool rupiv = false;   // pivots are reused in this run
  bool canupv = true;   // the driver allows reuse in this call (no growth before it)
  bool pvfail = false;  // reuse already failed in this step
  bool usedlu = false;  // the first decomposition came from an old LU file
  bool rcpu = false;
  std::int32_t kstepa = 1, ksint = 1, ksinta = 1, kmstsl = 1;
  std::int32_t pwkun = 0;
  bool keepaddingtorupivlhsma48 = false;
  bool ludecomposetranspose = false;
  std::string_view modifypivotinfocmffile = "     ";
  // In/out.
  std::int32_t lhsnz = 0;           // entries of the left-hand side (column order on entry)
  pivot_work_file::pivot_marks* marks = nullptr;  // pivath, lhsath, lhsnzpivot, lhsnz1
  // Out.
  bool nd48a = true;                // a fresh analysis is needed
  bool modifypivotinfo = false, modifypivotinfoallabove = false;
  bool use48ajob2 = false;          // set (never reset) under debug switch 180
  bool ikeep1read = false;          // the stored keep array is in ikeep1
};

// Stops, all internal errors but one:
//   tag "QGSIM3PR" (the preparation):
//     "E-IKEEP1Read should never be true here", "E-ColsBefore problem";
//   tag "QGSIM3" (the walk and its outcome): "E-COL/CurrentCol problem",
//     "E-Row of LHS entry out of range", "E-Unknown CVC variable",
//     "E-Unknown equation block", "E-MaxNewSubmat is too small",
//     "E-Unexpected PosString (1): " followed by the position word,
//     "E-Unexpected QGSIM3PR gotoString: " and
//     "E-Unexpected QGSIM3CL gotoString: " followed by the outcome code;
//     "E-Unexpected PosString: " followed by the position word (placing a
//     new entry), which ends the run like the others (no context open in the
//     step takes it; were it given back, it would be stopped for again with
//     the same text as a user error);
//   tag "QGSIM3CL" (the conclusion): "E-Expect IsLastLHSEntry to be true",
//     "E-Should not get here";
//   and those of qgsim3m and qgsim3sm (pivot_reuse_state.h) and of the pivot
//   work file's reads.
// With debug switch 54, a debug file of the left-hand side that cannot be
// opened sets the status "E-OLH not open" without a stop. The singular-step
// context gives back the one that names the LHS, and qgsim3 then returns with
// the status set, before the closing: nd48a true, no pattern written, the
// store not grown; the others end the run.
void qgsim3(qgsim3_args& a, termination::status_ref errmes);

}  // namespace pivot_reuse
