// The solve of all right-hand sides of a step (qgs1c).
#include "lu/rhs_solve.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "lu/lu_common.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"

namespace lu_solve {

namespace {
constexpr std::string_view tag = "QGS1C";
std::string pad132(std::string s) {
  s.resize(132, ' ');
  return s;
}
std::string seconds(float t) { return lu::f122(t); }
}  // namespace

void qgs1c(qgs1c_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  kr_output::write_out();  // the solves write nothing until the first is done
  float start = 0.0f, now = 0.0f;
  krcpu(start);
  const std::int32_t totrow = a.step.totrow(), nsubto = a.step.nsubto();
  const std::size_t n = static_cast<std::size_t>(std::max(totrow, 0));
  const std::span<float> rhs = a.step.rhs();
  lu_residual::new_matrix();  // this step's factors
  // The subtotals (columns 2 .. nsubto + 1) first, the cumulative solution
  // (column 1) last.
  for (std::int32_t k = 1; k <= nsubto + 1; ++k) {
    const bool cumulative = k == nsubto + 1;
    const std::int32_t column = cumulative ? 1 : k + 1;
    const std::string cldesc = cumulative ? std::string("Cumulative solution") : "Subtotal number " + std::to_string(k);
    kraprw(pad132("before calculating " + cldesc), " ", errmes);
    const std::span<float> col = a.step.solve_column(a.calculation, column);
    for (std::size_t i = 0; i < n; ++i) {
      col[i] = -col[i];
      rhs[i] = col[i];
    }
    float colstart = start;
    // The refinement's last check of the solution it returns may have kept
    // its sums of terms: the check below then reads them back.
    std::int32_t x_sums = lu_residual::no_slot;
    lu_refine::m4828i("qgmv", totrow, a.f, a.lhs, rhs, col, a.wk, cldesc, a.itref, errmes, &x_sums);
    krcpu(now);
    if (a.rcpu && nsubto == 0) {
      kr_output::kr_to_out("t", 0, " [CPU time for MA48C/MA28I is " + seconds(now - colstart) + " seconds.]");
    }
    if (a.wrnens) {
      if (nsubto == 0) krcpu(colstart);
      const lu_residual::residual_work rw{a.wk.r, a.wk.rd, a.wk.abrd, a.wk.w};
      double sumr = 0.0, maxr = 0.0;
      lu_residual::lnrsid(totrow, a.lhs, true, cldesc, rhs, col, rw, qgdebg::value(qgdebg::residual_details), sumr, maxr,
                          errmes, {lu_residual::no_slot, x_sums});
      krcpu(now);
      if (a.rcpu && nsubto == 0) {
        kr_output::kr_to_out("t", 0, " [CPU time for solution accuracy check is " + seconds(now - colstart) +
                                         " seconds.]");
      }
    }
    if (a.scaleq) {
      for (std::size_t i = 0; i < n; ++i) col[i] = col[i] * a.cscal[i];
      if (a.wrnens && qgdebg::is_on(qgdebg::residual_details)) {
        const lu_residual::residual_work rw{a.wk.r, a.wk.rd, a.wk.abrd, a.wk.w};
        lu_residual::lnrsos(totrow, a.lhs, cldesc, rhs, col, rw, qgdebg::value(qgdebg::residual_details), a.rscal, a.cscal, errmes);
      }
    }
    kraprw(pad132("while calculating " + cldesc), " ", errmes);
  }
  krcpu(now);
  if (a.rcpu && nsubto > 0) {
    kr_output::kr_to_out("t", 0, " [CPU time for solving all RH sides is " + seconds(now - start) + " seconds.]");
  }
  // The walk by row is of no more use to this step's factors.
  lu_residual::release_row_walk();
}

}  // namespace lu_solve
