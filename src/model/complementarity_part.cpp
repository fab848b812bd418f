// The main program's part of a complementarity simulation: the switch
// between its approximate and accurate runs. (The checks that other parts
// make at their moments are in pass_complementarity.h, the subtotals of the
// approximate run in pass_subtotals.h.)
#include "model/complementarity_part.h"

#include <algorithm>
#include <string>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "closure/shock_partition.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/checks_driver.h"
#include "complementarity/run_state.h"
#include "complementarity/step_lengths.h"
#include "model/pass_complementarity.h"
#include "model/pass_subtotals.h"
#include "runfiles/qgun1.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"

namespace trov::complementarity_part {

namespace {

using run_control::run_context;
using run_control::pass_complementarity::checks;
using run_control::pass_complementarity::print_columns;
using run_control::pass_subtotals::give_back_subtotal_files;
using run_control::pass_subtotals::hold_subtotal_files;
void out(const std::string& s) { kr_output::out(s); }

complementarity::run_settings settings(run_context& c) {
  return {mvinc1::sim().method, c.step.nmstsl(), std::span<std::int32_t>(c.step.mstsl()), c.loops.nmstps, c.loops.extrap,
          c.loops.autacc, c.loops.svef, qgrun1::vars().dowr, c.run.counts.pgdods};
}

complementarity::run_facts facts(run_context& c) {
  const auto& r1 = qgrun1::vars();
  return {.cpstar = c.run.sw.cpstar, .cpskac = cmf_settings::vars().cpskac, .dsalls = c.run.sw.dsalls,
          .wtalls = c.run.sw.wtalls, .dolev = c.run.setup.dolev, .usoebc = r1.usoebc, .ksinta = r1.ksinta};
}

}  // namespace

void switch_runs(run_context& c, termination::status_ref st) {
  auto& s = c.loops;
  // "complementarity do_approx_run = no ;": the user's own run, whose
  // complementarities are checked at its end only.
  if (!s.pgdocp || !c.run.sw.cpalsc || s.postsimjob) return;
  auto& cp = cplog::vars();
  const auto& r1 = qgrun1::vars();
  if (!cp.cpdoap) {
    if (r1.ksinta > 1) {
      auto& m5 = mvinc5::vars();
      auto& s1 = mvinc1::sim();
      const auto n = static_cast<std::size_t>(std::max(s1.numcvc, 0));
      complementarity::qgcpep(table_store::whole(m5.cpxnap), table_store::whole(m5.cpshap),
                              table_store::whole(s1.cvcncp).first(n),
                              {table_store::whole(s1.excmp), table_store::whole(s1.endcmp),
                               table_store::whole(s1.shcomp), table_store::whole(m5.exlst),
                               table_store::whole(m5.endlst), table_store::whole(m5.shlst), m5.texlst, m5.tndlst,
                               m5.tshlst, m5.mmlist},
                              st);
      if (st.is_error()) return;
    }
    complementarity::qgcppr("approx", facts(c), settings(c), st);
    qgrcw1::vars().autacc = c.loops.autacc;  // the table's copy
    if (st.is_error()) return;
    // Without an accurate run the approximate run is the simulation: its
    // one Euler calculation and the closing calculation that takes it over
    // (the user's count of calculations would run calculations that the one
    // Euler calculation does not have).
    if (cmf_settings::vars().cpskac) s.nmstps = 2;
    cp.cpdoap = true;
    cp.cpdoac = false;
    // Subtotals taken from the accurate run: the approximate run has none.
    // Taken from the approximate run: all of them, also when an accurate run
    // that ended early (its subinterval redone) did not get to give them back
    // in its closing calculation.
    if (!cmf_settings::vars().cpsubtotonapprox && !cmf_settings::vars().cpskac) {
      c.step.set_nsubto(0);
      hold_subtotal_files(s);
    } else if (cmf_settings::vars().cpsubtotonapprox && s.subtotal_files.held) {
      c.step.set_nsubto(c.run.setup.nsubtoac);
      give_back_subtotal_files(s);
    }
    auto& c2 = cplog2::vars();
    if (qgdebg::is_on(qgdebg::cp_fixed_step_lengths)) {
      c2.cpvrsl = false;
    } else {
      c2.cpvrsl = true;
      cpdbl2::vars().cpsdon = cpdbl2::vars().cpstot = 0.0;
    }
    return;
  }
  cp.cpdoap = false;
  cp.cpdoac = true;
  // The subtotals of the accurate run: its own, or none (those of the
  // approximate run come back in its closing calculation).
  if (!cmf_settings::vars().cpsubtotonapprox) {
    c.step.set_nsubto(c.run.setup.nsubtoac);
    if (c.step.nsubto() > 0) give_back_subtotal_files(s);
  } else {
    c.step.set_nsubto(0);
    hold_subtotal_files(s);
  }
}

void end_approximate_run(run_context& c, termination::status_ref st) {
  auto& s = c.loops;
  auto& r1 = qgrun1::vars();
  auto& s1 = mvinc1::sim();
  const auto& u = qgun1::vars();
  // (The check of the shocked results of the approximate run's one
  // calculation was made at its end, and subtotals taken from the
  // approximate run have their results of the subinterval on the ENS work
  // file: calculation_end::approximate_subtotal_results, just before.)
  const bool on_approx = cmf_settings::vars().cpsubtotonapprox;
  closure_shocks::qgcpsi(u.swkun, s1.numcvc, table_store::whole(s1.shcomp), table_store::whole(s1.cvctp),
                         c.step.mmshk(), c.step.tshock(), c.step.new_totals(), s.sidone, s.silen, st);
  if (st.is_error()) return;
  complementarity::qgcppr("accurate", facts(c), settings(c), st);
  qgrcw1::vars().autacc = c.loops.autacc;  // the table's copy
  if (st.is_error()) return;
  cplog2::vars().cpvrsl = false;
  checks(c, "acc", 0, st);
  if (st.is_error()) return;
  auto& q = qbqgcom1::vars();
  if (q.smnd) std::fill(q.smnd->begin(), q.smnd->end(), 'y');
  // Subtotals taken from the accurate run: defined again over its closure
  // and shocks (those the states of the approximate run call for).
  if (on_approx && qgdebg::is_on(qgdebg::cp_columns_after_approx_run)) {
    print_columns(c.step, "after approx run", st);
    if (st.is_error()) return;
  }
  if (!on_approx) {
    c.step.set_nsubto(c.run.setup.nsubtoac);
    if (c.step.nsubto() > 0) {
      run_control::pass_subtotals::define_subtotals_again(c, st);
      if (st.is_error()) return;
    }
  }
  out("KSINT=" + std::to_string(r1.ksint));
  if (r1.ksint == 1) {
    out("Calling QGALANPCV2 to re-initialise coeffs");
    coefficient_storage::qgalanpcv2(true, true, st);
    if (st.is_error()) return;
    out("Called QGALANPCV2 to re-initialise coeffs");
  }
  --r1.ksint;
  --r1.ksinta;
}

}  // namespace trov::complementarity_part
