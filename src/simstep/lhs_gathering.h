// Gathering of a pass's left-hand-side entries. Every submatrix routine of
// the equation blocks hands the nonzeros of one row of its submatrix to
// qganz2w, which picks the nonzero store of the calling thread (the main
// store on the main thread; a per-thread store, grown when full, otherwise)
// and appends the row through the intake (lu/nonzero_intake.h): records of
// the left-hand side, entries overflowing to the equations work file,
// entries of shocked columns moved into the right-hand side. qbecnz and
// qgenz2 echo a submatrix's counts when statements are echoed.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "lu/nonzero_intake.h"

namespace lhs_gathering {

// One row of a submatrix as its routine hands it over: the row's entries
// (nz values and their columns within the variable block, of row `row` of
// the equation block, with the rows and columns of the system before the
// two blocks; nz is 0 on return), the pass's rules of the intake with the
// step's columns, and the submatrix's counters (smnz, rhsnz, strhnz), raised
// by what the row adds.
struct submatrix_row {
  lu_intake::batch entries;
  const lu_intake::intake_pass& pass;
  std::int32_t& smnz;
  std::int32_t& rhsnz;
  std::int32_t& strhnz;
};

void qganz2w(const submatrix_row& r, termination::status_ref errmes);

// The same into the store of thread `threadnum` (0: the main store, 1 to 4: the
// per-thread stores, above 4: an internal error). A per-thread store that
// cannot take the row is first grown to twice the count it then needs. A thread
// above 4 stops the run with "E-Expect ThreadNum at most four for the present"
// (internal error, tag "QGANZ2W"); it ends the run.
void qganz2w_thread(std::int32_t threadnum, const submatrix_row& r, termination::status_ref errmes);

// "    (Number of nonzeros is <smnz>.)"
void qbecnz(std::int32_t smnz, termination::status_ref errmes);
// The counts of a submatrix whose shocked entries went to the right-hand side.
void qgenz2(std::int32_t lhsnz, std::int32_t rhsnz, termination::status_ref errmes);

}  // namespace lhs_gathering
