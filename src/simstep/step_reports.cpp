// The notes after a step's LU decomposition (MA48 or MA28): the storage the
// decomposition needed, its time, and with debug option 2 the report on the
// diagonal and off-diagonal blocks.
#include "simstep/step_reports.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "closure/list_printing.h"
#include "lu/lu_common.h"
#include "lu/ma28_data.h"
#include "simstep/step_records.h"
#include "simstep/step_state.h"
#include "startup/clocks.h"
#include "tables/condensed_tables.h"
#include "tables/qgpf1.h"
#include "tables/sim_work_arrays.h"
#include "textnum/array_view.h"

namespace step_driver {

namespace {
using arrays::at;
using kr_output::num;
using kr_output::out;

// Turns the figures left by the LU routines into output lines and raises the running minima in
// lnnz2. reports_after_decomposition is the entry: it handles storage first, then the time, then
// hands over to one block report according to use48. The MA48 report prints ready-made counters,
// whereas the MA28 report rebuilds the blocks from ikeep1 and stops with a program error when its
// counts disagree with mc23b or idisp. Both read state that the decomposition has to have filled
// before the call.
void ma28_block_report(step& s) {
  auto& mv = mvinc5::vars();
  const auto& d = ma28_data::vars();
  const auto& st = d.qgma28a;
  const std::int32_t n = mvinc1::sim().totrow;
  const auto keep = [&](std::int64_t k) { return (*mv.ikeep1)[at(k)]; };
  std::vector<std::int32_t> ends;
  // An entry n + r that is zero or negative marks row r as the last of its block. With n = 5 and
  // only entry 7 not positive, ends becomes 2, 5: rows 1-2 and rows 3-5.
  for (std::int32_t r = 1; r <= n - 1; ++r)
    if (keep(n + r) <= 0) ends.push_back(r);
  // Row n closes the last block whatever its mark says, so the loop stops at n - 1 and n is not
  // entered twice.
  ends.push_back(n);
  const auto nd = static_cast<std::int32_t>(ends.size());
  if (nd != d.mc23b.num) {
    termination::status_stop(tag, "numd is not equal nd", termination::prog_err_id, s.errmes);
    return;
  }
  if (qgdebg::is_on(qgdebg::diagonal_blocks_report)) {
    out(" Diagonal blocks end at rows: ");
    closure_lists::prcmp(0, nd, ends, nd, 0, 80, s.errmes);
  }
  out("[Information about diagonal and off-diagonal blocks.] ----");
  out(" (Largest diagonal block is of order " + num(st.maxdiagnumrows) + ". It has " + num(st.maxdiagnumnz) +
      " nonzeros before LU decomp.)");
  out("   [This is diagonal block number " + num(st.maxdiagblocknumber) + ".]");
  out(" (Total number of entries before LU in all diagonal blocks is " + num(st.totdiagnumnz) + ".)");
  // Off-diagonal entries are stored ahead of the diagonal blocks, which fill positions idisp[0] to
  // idisp[1]. With 11 and 60 there are 10 off-diagonal entries and 50 in the factors.
  out(" (Total number of entries in all off-diagonal blocks is " + num(s.idisp[0] - 1) + ".)");
  std::int64_t totnzdiag28 = 0;
  // The first n entries of ikeep1 are row lengths after decomposition, so their sum must equal the
  // length of that stretch.
  for (std::int32_t r = 1; r <= n; ++r) totnzdiag28 += keep(r);
  if (totnzdiag28 != static_cast<std::int64_t>(s.idisp[1]) - s.idisp[0] + 1) {
    termination::status_stop(tag, "E-TOTNZDIAG,IDISP problem", termination::prog_err_id, s.errmes);
    return;
  }
  out(" (Total number of nonzeros in diag blocks after LU decomp is " + num(totnzdiag28) + ".)");
  std::int64_t maxnzludiag = 0;
  std::int32_t maxnzludiagblocknumber = -1, first = 1;
  for (std::int32_t b = 1; b <= nd; ++b) {
    std::int64_t sum = 0;
    for (std::int32_t r = first; r <= ends[at(b)]; ++r) sum += keep(r);
    // The strict comparison keeps the lowest-numbered block on a tie.
    if (sum > maxnzludiag) {
      maxnzludiag = sum;
      maxnzludiagblocknumber = b;
    }
    // The next block starts one row after this end; the blocks therefore cover rows 1 to n without
    // gap or overlap.
    first = ends[at(b)] + 1;
  }
  out(" (Largest number of nonzeros in diagonal block after LU is " + num(maxnzludiag) +
      ".)\\\\n   [This is diagonal block number " + num(maxnzludiagblocknumber) + ".]");
  out("[End of info about diagonal and off-diagonal blocks.] ----");
}

void ma48_block_report(step& s) {
  const auto& a1 = qgma48a1_vars();
  const auto& a2 = qgma48a2_vars();
  const auto& b1 = qgma48b1_vars();
  out("[Information about diagonal and off-diagonal blocks.] ----");
  // The lines under nd48a are left out when it is false; the others are printed either way.
  if (s.nd48a) {
    out(" (Largest non-triangular diag block is of order " + num(s.largestnontriang) +
        ".)\\\\n (Sum of orders of all non-triangular diag blocks is " + num(s.totsizenontriang) + ".)");
  }
  out(" (Largest number of nonzeros in non-triang block before LU is " + num(a1.maxnzbeforediag) + ".)");
  out("   [This is diagonal block number " + num(a1.maxnzbeforediagblocknumber) + ". It has " +
      num(a1.maxnzbeforediagblocksize) + " rows.]");
  if (s.nd48a) {
    out(" (Total number of entries before LU in all non-triang diag blocks is " + num(s.info[8]) + ".)");
  }
  out(" (Largest number of nonzeros in non-triang block after LU is " + num(b1.maxnzludiag) +
      ".)\\\\n   [This is diagonal block number " + num(b1.maxnzludiagblocknumber) + ".]");
  out("    [This block had " + num(b1.nzbeforelargestnzlu) +
      " nonzeros before LU decomp.]\\\\n (Total number of nonzeros in LU decomp of all non-triang diag blocks is " +
      num(b1.totnzludiag) + ".)");
  out(" (Are " + num(a2.totnztriangblocks) + " nonzeros in triangular digaonal blocks and\\\\n   " +
      num(a2.totnzoffdiagonal) + " nonzeros in the off-diagonal blocks.)");
  out("[End of info about diagonal and off-diagonal blocks.] ----");
}
}  // namespace

void reports_after_decomposition(step& s) {
  auto& mn = lnnz2::vars();
  if (s.use48) {
    if (s.nd48a || s.modifypivotinfo) {
      out(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " + num(s.info[3]) + ".)");
      // Taking the maximum keeps a size that suffices for every decomposition noted so far: after
      // 4000, a later 3500 leaves 4000 in place.
      mn.minnz = std::max(mn.minnz, s.info[3]);
      mn.minnz1 = std::max(mn.minnz1, s.info[3]);
    }
  } else if (s.nd28a) {
    out("\\\\n (After LU decomposition by MA28A, the total number of\\\\n   nonzero entries in the left hand side matrix is " +
        num(s.idisp[1]) + ".)");
  }
  float now = 0.0f;
  krcpu(now);
  if (qgpf1::vars().rcpu) {
    // xxx1 is the CPU reading taken earlier in the step, so the difference is meaningful only if
    // s.clock was set before the decomposition.
    out(" [CPU time for LU decomposition is " + lu::f122(now - s.clock.xxx1) + " seconds.]");
    krrelaps(" Elapsed time for LU decomposition is:", " ", " ", " ", s.clock.year1, s.clock.day1, s.clock.seconds1,
             s.errmes);
  }
  if (!qgdebg::is_on(qgdebg::lu_block_report)) return;
  if (s.use48) {
    ma48_block_report(s);
  } else if (s.us28a) {
    // Needs us28a, not the nd28a tested above for the storage note; without it an MA28 step ends
    // with no block report.
    ma28_block_report(s);
  }
}

}  // namespace step_driver
