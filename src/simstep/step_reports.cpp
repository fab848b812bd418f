// The notes after a step's LU decomposition (MA48).
#include "simstep/step_reports.h"

#include <algorithm>
#include <string>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "lu/lu_common.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "tables/qgpf1.h"

namespace step_reports {

namespace {
constexpr std::string_view tag = "QGSIM";
void out(const std::string& s) { kr_output::kr_to_out("t", 0, s); }
std::string num(std::int64_t v) { return std::to_string(v); }
}  // namespace

void after_decomposition(const decomposition& d, termination::status_ref errmes) {
  if (d.nd48a || d.modifypivotinfo) {
    out(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " + num(d.info[3]) + ".)");
    auto& mn = lnnz2::vars();
    mn.minnz = std::max(mn.minnz, d.info[3]);
    mn.minnz1 = std::max(mn.minnz1, d.info[3]);
  }
  float now = 0.0f;
  krcpu(now);
  if (qgpf1::vars().rcpu) {
    out(" [CPU time for LU decomposition is " + lu::f122(now - d.clock.xxx1) + " seconds.]");
    krrelaps(" Elapsed time for LU decomposition is:", " ", " ", " ", d.clock.year1, d.clock.day1, d.clock.seconds1,
             errmes);
  }
  if (!qgdebg::is_on(2)) return;
  if (d.nd48a) {
    // The orders of the non-triangular diagonal blocks come from the
    // diagonal-block checks, which this program does not have yet.
    termination::status_stop(tag, "E-The block report after a fresh analysis is not available in the step",
                             termination::prog_err_id, errmes);
    return;
  }
  const auto& a1 = qgma48a1_vars();
  const auto& a2 = qgma48a2_vars();
  const auto& b1 = qgma48b1_vars();
  out("[Information about diagonal and off-diagonal blocks.] ----");
  out(" (Largest number of nonzeros in non-triang block before LU is " + num(a1.maxnzbeforediag) + ".)");
  out("   [This is diagonal block number " + num(a1.maxnzbeforediagblocknumber) + ". It has " +
      num(a1.maxnzbeforediagblocksize) + " rows.]");
  out(" (Largest number of nonzeros in non-triang block after LU is " + num(b1.maxnzludiag) +
      ".)\\\\n   [This is diagonal block number " + num(b1.maxnzludiagblocknumber) + ".]");
  out("    [This block had " + num(b1.nzbeforelargestnzlu) +
      " nonzeros before LU decomp.]\\\\n (Total number of nonzeros in LU decomp of all non-triang diag blocks is " +
      num(b1.totnzludiag) + ".)");
  out(" (Are " + num(a2.totnztriangblocks) + " nonzeros in triangular digaonal blocks and\\\\n   " +
      num(a2.totnzoffdiagonal) + " nonzeros in the off-diagonal blocks.)");
  out("[End of info about diagonal and off-diagonal blocks.] ----");
}

}  // namespace step_reports
