// The main program's part of a complementarity simulation.
#include "model/complementarity_part.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "closure/shock_check.h"
#include "closure/shock_partition.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/checks_driver.h"
#include "complementarity/checks_run.h"
#include "complementarity/run_state.h"
#include "complementarity/step_lengths.h"
#include "model/calculation_end.h"
#include "model/closure_point.h"
#include "multistep/levels_values.h"
#include "runfiles/logical_files.h"
#include "runfiles/qgun1.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/memory_sharing.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textdata/kroardie.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"

namespace trov::complementarity_part {

namespace {

using run_control::run_context;
void out(const std::string& s) { kr_output::out(s); }

// Column s (1 the cumulative solution, 2 subtotal 1) of the current
// calculation's multi-step solution.
std::vector<float> solution_column(std::int32_t s, termination::status_ref st) {
  const auto& m5 = mvinc5::vars();
  std::vector<float> col(static_cast<std::size_t>(std::max(m5.qbcol, 1)));
  mvinc5::readpartmstsol(s, std::max(qgrun1::vars().kmstsl, 1), static_cast<std::int32_t>(col.size()), col, st);
  return col;
}

// Debug listings of the cumulative solution and subtotal 1 (when there are
// subtotals), each after its title.
void print_columns(const std::string& when, termination::status_ref st) {
  const auto& m5 = mvinc5::vars();
  const std::int32_t n = m5.qbcol;
  for (std::int32_t s = 1; s <= (m5.nsubto > 0 ? 2 : 1); ++s) {
    out(std::string(s == 1 ? "Cumulative solution" : "Subtotal number 1") + ", " + when + ".");
    const auto col = solution_column(s, st);
    if (st.is_error()) return;
    krtoar("t", 0, static_cast<std::int32_t>(col.size()), col, 1, n, 1, st);
    if (st.is_error()) return;
  }
}

// The cumulative solution and subtotal 1 compared position by position (a
// NaN differs from everything); a difference stops the run. Only asked for
// when there are subtotals (without them there is no column to compare).
void compare_cumulative_with_subtotal(termination::status_ref st) {
  static constexpr std::string_view tag = "CPCUMSUB";
  const auto cum = solution_column(1, st);
  if (st.is_error()) return;
  const auto sub = solution_column(2, st);
  if (st.is_error()) return;
  bool differ = false;
  for (std::int32_t i = 1; i <= mvinc5::vars().qbcol; ++i) {
    const float a = cum[static_cast<std::size_t>(i - 1)], b = sub[static_cast<std::size_t>(i - 1)];
    if (!(a == b)) {
      out("Cum and subtotal 1 differ in position " + std::to_string(i) + ".");
      differ = true;
    }
  }
  if (differ) termination::status_stop(tag, "E-cum and subtotal 1 different", termination::user_err_id, st);
}

complementarity::run_settings settings(run_context& c) {
  auto& m5 = mvinc5::vars();
  return {mvinc1::sim().method, m5.nmstsl, std::span<std::int32_t>(m5.mstsl), c.loops.nmstps, c.loops.extrap,
          qgrcw1::vars().autacc, c.loops.svef, qgrun1::vars().dowr, c.run.counts.pgdods};
}

complementarity::run_facts facts(run_context& c) {
  const auto& r1 = qgrun1::vars();
  return {.cpstar = c.run.sw.cpstar, .cpskac = cmf_settings::vars().cpskac, .dsalls = c.run.sw.dsalls,
          .wtalls = c.run.sw.wtalls, .dolev = c.run.setup.dolev, .usoebc = r1.usoebc, .ksinta = r1.ksinta};
}

// The checks at one moment, between the set-up and release of the 4-byte
// subset maps.
void checks(run_context& c, std::string_view action, std::int32_t kstep, termination::status_ref st) {
  mvinc6::setupssi4(st);
  if (st.is_error()) return;
  complementarity::checks_call a;
  a.action = action;
  a.kstep = kstep;
  a.nsint = qgrun1::vars().nsint;
  a.pgdocp = c.loops.pgdocp && c.run.sw.cpalsc;
  a.pgdocpsim = c.run.sw.pgdocpsim;
  a.autacc = qgrcw1::vars().autacc;
  a.cpalsc = c.run.sw.cpalsc;
  a.swkun = qgun1::vars().swkun;
  a.cpsiok = &c.loops.cpsiok;
  complementarity::qgcpsc(a, st);
  if (st.is_error()) return;
  mvinc6::deallssi4(st);
}

// The subtotal work files of a run that computes no subtotals: their open
// flags cleared and kept, and given back.
void hold_subtotal_files(run_control::loop_state& s) {
  auto& h = s.subtotal_files;
  if (h.held) return;
  auto& lg = qglg1::vars();
  h = {true, lg.pnsop, lg.ensop};
  lg.pnsop = lg.ensop = false;
}
void give_back_subtotal_files(run_control::loop_state& s) {
  auto& h = s.subtotal_files;
  if (!h.held) return;
  auto& lg = qglg1::vars();
  lg.pnsop = h.pnsop;
  lg.ensop = h.ensop;
  h.held = false;
}

}  // namespace

bool subtotals_from_approximate_run(const run_context& c) {
  return c.loops.pgdocp && cplog::vars().cpdoac && cmf_settings::vars().cpsubtotonapprox;
}

bool approximate_subtotals_back(run_context& c, termination::status_ref st) {
  if (!subtotals_from_approximate_run(c)) return false;
  const std::int32_t n = c.run.setup.nsubtoac;
  mvinc5::vars().nsubto = n;
  if (n <= 0) return true;
  give_back_subtotal_files(c.loops);
  if (!qglg1::vars().ensop) {
    termination::status_stop("QGPROG", "E-Expect ENSOP true here", termination::prog_err_id, st);
  }
  return true;
}

void switch_runs(run_context& c, termination::status_ref st) {
  auto& s = c.loops;
  // "complementarity do_approx_run = no ;": the user's own run, whose
  // complementarities are checked at its end only.
  if (!s.pgdocp || !c.run.sw.cpalsc || psimmod1::vars().postsimjob) return;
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
      mvinc5::vars().nsubto = 0;
      hold_subtotal_files(s);
    } else if (cmf_settings::vars().cpsubtotonapprox && s.subtotal_files.held) {
      mvinc5::vars().nsubto = c.run.setup.nsubtoac;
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
  auto& m5 = mvinc5::vars();
  if (!cmf_settings::vars().cpsubtotonapprox) {
    m5.nsubto = c.run.setup.nsubtoac;
    if (m5.nsubto > 0) give_back_subtotal_files(s);
  } else {
    m5.nsubto = 0;
    hold_subtotal_files(s);
  }
}

bool after_step(run_context& c, termination::status_ref st) {
  const auto& r1 = qgrun1::vars();
  if (qgdebg::is_on(qgdebg::cp_columns_after_step)) {
    print_columns("after this step", st);
    if (st.is_error()) return false;
  }
  if (qgdebg::is_on(qgdebg::cp_cumulative_against_subtotal) && mvinc5::vars().nsubto > 0) {
    compare_cumulative_with_subtotal(st);
    if (st.is_error()) return false;
  }
  checks(c, "end-step", r1.kstep, st);
  if (st.is_error()) return false;
  if (!cplog2::vars().cpvrsl) return false;
  auto& c2 = cplog2::vars();
  auto& d2 = cpdbl2::vars();
  const complementarity::step_state step{c2.cprdos, cplog3::vars().cprds2, d2.cpslen, d2.cpsdon, d2.cpstot,
                                         cpdbl1::vars().cpslfr, cpdbl3::vars().cpslenpreviousstep};
  const double cpslor = 1.0 / std::max(mvinc5::vars().mstsl[0], 1);
  complementarity::qgcprs(step, cmf_settings::vars().cpskac, cpslor, c.run.sw.cpslmf, c.loops.strhs != 0,
                          c.loops.strhnz, qgun1::vars().ewkun, logical_files::vars().lfnowr, st);
  if (st.is_error()) return false;
  return c2.cprdos;
}

void after_accurate_subinterval(run_context& c, termination::status_ref st) {
  // The levels that the results so far give (pstlvi), before the checks of
  // the subinterval.
  auto& m5 = mvinc5::vars();
  if (c.run.setup.dolev && m5.pstlvi && m5.prelev && m5.endsol) {
    levels_values::qgfnlv(true, "post", *mvinc1::sim().bvctp, *m5.endsol, m5.mmlval, *m5.prelev, *m5.pstlvi, st);
    if (st.is_error()) return;
  }
  checks(c, "end-subint", 0, st);
}

void end_approximate_run(run_context& c, termination::status_ref st) {
  auto& s = c.loops;
  auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  auto& s1 = mvinc1::sim();
  const auto& u = qgun1::vars();
  // (The check of the shocked results of the approximate run's one
  // calculation was made at its end.) Subtotals taken from the approximate
  // run: their results of the subinterval, combined with those of the
  // earlier subintervals, wait on the ENS work file for the accurate run's
  // cumulative solution.
  const bool on_approx = cmf_settings::vars().cpsubtotonapprox;
  if (on_approx && c.run.setup.nsubtoac > 0) {
    run_control::calculation_end::approximate_subtotal_results(c, st);
    if (st.is_error()) return;
  }
  closure_shocks::qgcpsi(u.swkun, s1.numcvc, table_store::whole(s1.shcomp), table_store::whole(s1.cvctp),
                         c.step.mmshk(), c.step.tshock(), c.step.shock(), s.sidone, s.silen, st);
  if (st.is_error()) return;
  complementarity::qgcppr("accurate", facts(c), settings(c), st);
  if (st.is_error()) return;
  cplog2::vars().cpvrsl = false;
  checks(c, "acc", 0, st);
  if (st.is_error()) return;
  auto& q = qbqgcom1::vars();
  if (q.smnd) std::fill(q.smnd->begin(), q.smnd->end(), 'y');
  // Subtotals taken from the accurate run: defined again over its closure
  // and shocks (those the states of the approximate run call for).
  if (on_approx && qgdebg::is_on(qgdebg::cp_columns_after_approx_run)) {
    print_columns("after approx run", st);
    if (st.is_error()) return;
  }
  if (!on_approx) {
    m5.nsubto = c.run.setup.nsubtoac;
    if (m5.nsubto > 0) {
      run_control::closure_point::define_subtotals_again(c, st);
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

void report_states(run_context& c, termination::status_ref st) { checks(c, "rep-states", qgrun1::vars().kstep, st); }

void after_simulation(run_context& c, termination::status_ref st) { checks(c, "end", 0, st); }

}  // namespace trov::complementarity_part
