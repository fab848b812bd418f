// The LU decomposition of a step's left-hand side with MA28: through MA28B
// with the pivot sequence of an earlier step when it is known and fits,
// otherwise afresh through MA28A. It records the smallest LU storage that
// would have sufficed (lnnz2), turns a storage shortage of MA28A into the
// sizes of the redo (nwnz), and tells a structurally singular left-hand side
// and other failures apart for the step driver.
//
// The store: eqcoef and eqcol (mmnz1) hold MA28's work area in positions
// 1 .. lhscst-1 and, from lhscst on, a kept copy of the left-hand side;
// eqrow (mmnz) likewise with lhsrst. A failed MA28B restores the left-hand
// side from that copy and runs MA28A. Without a kept copy (lhscst = mmnz1+1)
// the known pivots are not tried: MA28B would overwrite the only left-hand
// side there is, so MA28A runs at once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "simstep/ma48_analysis.h"
#include "simstep/pivot_work_file.h"

namespace ma28_step {

struct ma28_store {
  std::span<float> eqcoef;        // mmnz1
  std::span<std::int32_t> eqrow;  // mmnz
  std::span<std::int32_t> eqcol;  // at least mmnz1
  std::span<std::int32_t> ikeep1; // 5N
  std::span<std::int32_t> iww;    // 8N
  std::span<float> simrw;         // N
  std::int32_t mmnz = 0, mmnz1 = 0;
  std::int32_t lhsnz = 0, lhscst = 0, lhsrst = 0;
};

struct ma28_result {
  bool nd28a = true;   // in: MA28A must run; may turn true when MA28B fails
  bool us28a = false;  // MA28A ran successfully in this step
  std::int32_t iflag = 0;
  std::int32_t strank = 0;  // structural rank after IFLAG -1
  std::int32_t idisp[2] = {0, 0};
  // The stage's clock (started as the decomposition is announced): with
  // rcpu, MA28B and MA28A report their CPU and elapsed time since then.
  const ma48_analysis::stage_clock* clock = nullptr;
};

// When LU alternatives are being tested: this alternative's minimum sizes.
struct lu_alternatives {
  bool testing = false;
  std::int32_t minmmnz = 0, minmmnz1 = 0, minmmnz2 = 0;
};

enum class next_step {
  factorised,     // go on to the reports and the solve
  grow_and_redo,  // nwnz holds the new sizes: grow the store and redo the step
  singular,       // structurally singular: strank holds the rank
  failed,         // the failure report left an error status
};

// New MMNZ and MMNZ1 after MA28A's IFLAG -7 .. -3 (minirn and minicn already
// counting the kept copy). Sizes that would not grow stop the run
// ("E-NWMNZ,NWMNZ1 problem MA28", internal error, tag "QGSIM"); it ends the
// run.
void new_sizes(std::int32_t iflag, std::int32_t n, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t minirn,
               std::int32_t minicn, std::int32_t& nwmnz, std::int32_t& nwmnz1, termination::status_ref errmes);

// caller "qg" or "mv" names the sizes in the failure report; u the pivot
// threshold; pwkun and marks the pivot work file with its marks. Stops, tag
// "QGSIM": "E-MA28 store inconsistent" (the store's lengths and the kept
// copy's starts do not fit), "E-MINIRN,MINICN problem " followed by 0, 1 or 2
// (the kept copy's areas of unequal length), and new_sizes's (internal
// errors); "E-Need to redo testing since MMNZ not large enough" (user error,
// when testing LU alternatives the store is too small); and the failure
// report's of MA28A (lu/failure_reports.h). Each ends the run.
next_step decompose(std::string_view caller, std::int32_t n, float u, std::int32_t pwkun,
                    const pivot_work_file::pivot_marks& marks, ma28_store& s, ma28_result& r, lu_alternatives& alt,
                    termination::status_ref errmes);

}  // namespace ma28_step
