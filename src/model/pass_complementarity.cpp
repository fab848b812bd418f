// The checks of a complementarity simulation as the parts of a pass make
// them (pass_complementarity.h).

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/checks_driver.h"
#include "complementarity/checks_run.h"
#include "complementarity/run_state.h"
#include "complementarity/step_lengths.h"
#include "model/pass_complementarity.h"
#include "multistep/levels_values.h"
#include "runfiles/logical_files.h"
#include "runfiles/qgun1.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "textdata/kroardie.h"
#include "values/range_checks.h"

namespace trov::run_control::pass_complementarity {

namespace {

void out(const std::string& s) { kr_output::out(s); }

// Column s (1 the cumulative solution, 2 subtotal 1) of the current
// calculation's multi-step solution.
std::vector<float> solution_column(const step_data::step_columns& step, std::int32_t s, termination::status_ref st) {
  // The column has at least one element even when qbcol() is 0, so its length may exceed the
  // number of real positions; loops over it must stop at qbcol().
  std::vector<float> col(static_cast<std::size_t>(std::max(step.qbcol(), 1)));
  // A kmstsl below 1 is read as calculation 1.
  mvinc5::readpartmstsol(s, std::max(qgrun1::vars().kmstsl, 1), static_cast<std::int32_t>(col.size()), col, st);
  return col;
}

// The cumulative solution and subtotal 1 compared position by position (a
// NaN differs from everything); a difference stops the run. Only asked for
// when there are subtotals (without them there is no column to compare).
void compare_cumulative_with_subtotal(const step_data::step_columns& step, termination::status_ref st) {
  static constexpr std::string_view tag = "CPCUMSUB";
  const auto cum = solution_column(step, 1, st);
  if (st.is_error()) return;
  const auto sub = solution_column(step, 2, st);
  if (st.is_error()) return;
  // The stop waits until the loop has finished, so that each differing position is listed and not
  // just the first.
  bool differ = false;
  for (std::int32_t i = 1; i <= step.qbcol(); ++i) {
    const float a = cum[static_cast<std::size_t>(i - 1)], b = sub[static_cast<std::size_t>(i - 1)];
    // The comparison is exact, with no tolerance: both columns must hold the same float values, so
    // a difference in the last bit counts.
    if (!(a == b)) {
      out("Cum and subtotal 1 differ in position " + std::to_string(i) + ".");
      differ = true;
    }
  }
  if (differ) termination::status_stop(tag, "E-cum and subtotal 1 different", termination::user_err_id, st);
}

}  // namespace

void print_columns(const step_data::step_columns& step, const std::string& when, termination::status_ref st) {
  const std::int32_t n = step.qbcol();
  // However many subtotals there are, at most two columns are printed: with nsubto() at 3, the
  // cumulative solution and subtotal 1; with 0, the cumulative solution alone.
  for (std::int32_t s = 1; s <= (step.nsubto() > 0 ? 2 : 1); ++s) {
    out(std::string(s == 1 ? "Cumulative solution" : "Subtotal number 1") + ", " + when + ".");
    const auto col = solution_column(step, s, st);
    if (st.is_error()) return;
    krtoar("t", 0, static_cast<std::int32_t>(col.size()), col, 1, n, 1, st);
    if (st.is_error()) return;
  }
}

// The common path of the checks after a step, after a subinterval, for the states report and at
// the end; action tells qgcpsc which one it is. The setupssi4 call has to come before qgcpsc and
// deallssi4 after it, since the latter ends what the former set up.
void checks(run_context& c, std::string_view action, std::int32_t kstep, termination::status_ref st) {
  mvinc6::setupssi4(st);
  if (st.is_error()) return;
  complementarity::checks_call a{.step = c.step};
  a.action = action;
  a.kstep = kstep;
  a.nsint = qgrun1::vars().nsint;
  // Both the loop's switch and the run's cpalsc must be on; cpalsc is also handed over by itself
  // below.
  a.pgdocp = c.loops.pgdocp && c.run.sw.cpalsc;
  a.pgdocpsim = c.run.sw.pgdocpsim;
  a.autacc = c.loops.autacc;
  a.cpalsc = c.run.sw.cpalsc;
  a.swkun = qgun1::vars().swkun;
  // Passed by address, so that what qgcpsc stores there reaches the loop state that outlives this
  // call.
  a.cpsiok = &c.loops.cpsiok;
  complementarity::qgcpsc(a, st);
  if (st.is_error()) return;
  mvinc6::deallssi4(st);
}

// Gives back cprdos as it stands after qgcprs. False is also the answer after an error and when
// cpvrsl is off, so a caller must look at the status before it takes false to mean that the step
// went through. The debug output and the comparison come first, and an error in either leaves the
// checks undone.
bool after_step(run_context& c, termination::status_ref st) {
  const auto& r1 = qgrun1::vars();
  if (qgdebg::is_on(qgdebg::cp_columns_after_step)) {
    print_columns(c.step, "after this step", st);
    if (st.is_error()) return false;
  }
  if (qgdebg::is_on(qgdebg::cp_cumulative_against_subtotal) && c.step.nsubto() > 0) {
    compare_cumulative_with_subtotal(c.step, st);
    if (st.is_error()) return false;
  }
  checks(c, "end-step", r1.kstep, st);
  if (st.is_error()) return false;
  if (!cplog2::vars().cpvrsl) return false;
  auto& c2 = cplog2::vars();
  auto& d2 = cpdbl2::vars();
  // The values are matched to the members of step_state by position, so their order here must
  // follow its declaration.
  const complementarity::step_state step{c2.cprdos, cplog3::vars().cprds2, d2.cpslen, d2.cpsdon, d2.cpstot,
                                         cpdbl1::vars().cpslfr, cpdbl3::vars().cpslenpreviousstep};
  // The reciprocal of the first entry of mstsl(): 4 gives 0.25. The lower bound of 1 prevents a
  // division by zero and makes an entry of 0 give 1.0.
  const double cpslor = 1.0 / std::max(c.step.mstsl()[0], 1);
  complementarity::qgcprs(step, cmf_settings::vars().cpskac, cpslor, c.run.sw.cpslmf, c.loops.strhs != 0,
                          c.loops.strhnz, qgun1::vars().ewkun, logical_files::vars().lfnowr, st);
  if (st.is_error()) return false;
  return c2.cprdos;
}

void after_accurate_subinterval(run_context& c, termination::status_ref st) {
  // The levels that the results so far give (pstlvi), before the checks of
  // the subinterval.
  auto& m5 = mvinc5::vars();
  // The call below dereferences prelev and pstlvi, so both must be allocated before it is made. If
  // a condition fails, the levels are left as they were and the checks still run; an error in
  // computing them returns before the checks.
  if (c.run.setup.dolev && m5.pstlvi && m5.prelev && c.step.endsol().size() > 0) {
    levels_values::qgfnlv(true, "post", *mvinc1::sim().bvctp, c.step.endsol(), m5.mmlval, *m5.prelev, *m5.pstlvi, st);
    if (st.is_error()) return;
  }
  checks(c, "end-subint", 0, st);
}

// Passes the current step number, unlike the checks after a subinterval or the simulation, which
// belong to no single step and pass 0.
void report_states(run_context& c, termination::status_ref st) { checks(c, "rep-states", qgrun1::vars().kstep, st); }

void after_simulation(run_context& c, termination::status_ref st) { checks(c, "end", 0, st); }

}  // namespace trov::run_control::pass_complementarity
