// Scaling of the left-hand side (qgsim2).

#include "simstep/lhs_scaling.h"

#include <cmath>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "lu/scaling.h"
#include "startup/arith_checks.h"
#include "textdata/kroardie.h"

namespace lhs_scaling {
namespace {

// Balances the sizes of a square system's entries by computing a factor for each row and column
// and multiplying them in. qgsim2 checks the arrays first, lets one of two library routines find
// the logarithms of the factors, turns these into factors and then scales the entries. The
// optional reports come last, so they show factors and not logarithms.
constexpr std::string_view tag = "QGSIM2";

using kr_output::out;

using kr_output::real_text;
using kr_output::num;

// The first position of the smallest and of the largest factor.
void range(std::span<const float> f, std::int32_t n, std::string_view what, std::string_view unit) {
  // Needs n of at least 1, which qgsim2 has checked. The strict comparisons keep the earliest
  // position on a tie: factors 2, 0.5, 0.5 give lo = 2 and hi = 1.
  std::int32_t lo = 1, hi = 1;
  for (std::int32_t i = 2; i <= n; ++i) {
    if (f[static_cast<std::size_t>(i - 1)] < f[static_cast<std::size_t>(lo - 1)]) lo = i;
    if (f[static_cast<std::size_t>(i - 1)] > f[static_cast<std::size_t>(hi - 1)]) hi = i;
  }
  out(" [Equation " + std::string(what) + " scalings vary from " + real_text(f[static_cast<std::size_t>(lo - 1)]) + " (" +
      std::string(unit) + " " + num(lo) + ") to " + real_text(f[static_cast<std::size_t>(hi - 1)]) + " (" +
      std::string(unit) + " " + num(hi) + ").]");
}

}  // namespace

void qgsim2(std::int32_t totrow, std::int32_t lhsnz, const step_at& at, std::span<float> rscal,
            std::span<float> cscal, std::span<float> eqcoef, std::span<const std::int32_t> eqrow,
            std::span<const std::int32_t> eqcol, std::span<float> simrw, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  kraprw("before scaling equations in QGSIM2", "", errmes);
  const auto n = static_cast<std::size_t>(totrow < 0 ? 0 : totrow);
  const auto nz = static_cast<std::size_t>(lhsnz < 0 ? 0 : lhsnz);
  if (totrow < 1 || rscal.size() < n || cscal.size() < n || eqcoef.size() < nz || eqrow.size() < nz ||
      eqcol.size() < nz || simrw.size() < 5 * n) {
    termination::status_stop(tag, "E-Scaling arrays too short", termination::prog_err_id, errmes);
    return;
  }
  // The indices later serve as subscripts into rscal and cscal without a further check, so a bad
  // one must be caught here.
  for (std::size_t k = 0; k < nz; ++k) {
    if (eqrow[k] < 1 || eqrow[k] > totrow || eqcol[k] < 1 || eqcol[k] > totrow) {
      termination::status_stop(tag, "E-LHS entry outside the system", termination::prog_err_id, errmes);
      return;
    }
  }
  if (qgdebg::is_on(qgdebg::mc19_scaling)) {
    mc19ax(totrow, lhsnz, eqcoef, eqrow, eqcol, rscal, cscal, simrw, errmes);
    if (mc19b::vars().ifail != 0) {
      out(" \\\\n Error scaling the LHS.");
      termination::status_stop(tag, "E-Error scaling LHS", termination::prog_err_id, errmes);
      return;
    }
  } else {
    std::int32_t ifail = 0;
    mc29a(totrow, totrow, lhsnz, eqcoef, eqrow, eqcol, rscal, cscal, simrw, 0, ifail);
    // Failure is signalled differently on the two paths: here by a negative argument, above by any
    // nonzero ifail in the mc19b state.
    if (ifail < 0) {
      out(" \\\\n Error scaling the LHS.");
      termination::status_stop(tag, "E-Error scaling LHS", termination::prog_err_id, errmes);
      return;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    rscal[i] = std::exp(rscal[i]);
    cscal[i] = std::exp(cscal[i]);
  }
  // With row factor 2, entry 3 and column factor 0.5 the result is 3. The scaled system has other
  // unknowns: its right-hand side must be multiplied by rscal, and its solution by cscal, to
  // recover the original solution.
  for (std::size_t k = 0; k < nz; ++k) {
    eqcoef[k] = rscal[static_cast<std::size_t>(eqrow[k] - 1)] * eqcoef[k] * cscal[static_cast<std::size_t>(eqcol[k] - 1)];
  }
  if (qgdebg::is_on(qgdebg::scaling_ranges)) {
    range(rscal, totrow, "row", "row");
    range(cscal, totrow, "column", "col");
  }
  // A default step_at has all three counters at 1 and so counts as the first step.
  if (qgdebg::is_on(qgdebg::list_scaling_factors) && at.kstepa == 1 && at.kmstsl == 1 && at.ksinta == 1) {
    out("\\\\n RSCAL values:");
    krtoar("t", 0, totrow, rscal, 1, totrow, 1, errmes);
    out("\\\\n CSCAL values:");
    krtoar("t", 0, totrow, cscal, 1, totrow, 1, errmes);
  }
  kraprw("after scaling the equations", "", errmes);
}

}  // namespace lhs_scaling
