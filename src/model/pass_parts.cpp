// The program's own parts of a pass: the preliminary pass, the pass start, the
// reads-and-formulas part and the end of the run; the other parts are handed
// to the files named after them; the run itself (run_passes).

#include "model/pass_parts.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "base/fortran_format.h"
#include "textnum/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "closure/shock_check.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "diagnostics/memory_estimate.h"
#include "diagnostics/model_report.h"
#include "diagnostics/warning_summary.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "lu/lhs_memory.h"
#include "lu/residual_check.h"
#include "model/backsolve_part.h"
#include "model/calculation_end.h"
#include "model/closure_point.h"
#include "model/equations_part.h"
#include "model/existing_files.h"
#include "model/complementarity_part.h"
#include "model/pass_common.h"
#include "model/pass_memory.h"
#include "model/pass_results.h"
#include "model/pass_subtotals.h"
#include "model/postsim_job.h"
#include "model/run_end.h"
#include "model/servant_part.h"
#include "model/solve_part.h"
#include "model/storage_setup.h"
#include "model/update_part.h"
#include "multistep/accuracy_reports.h"
#include "multistep/accuracy_xac.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/equations_summary.h"
#include "multistep/levels_values.h"
#include "multistep/newton_steps.h"
#include "multistep/pass_combination.h"
#include "multistep/result_columns.h"
#include "results/accuracy_summaries.h"
#include "results/header_io.h"
#include "results/levels_results.h"
#include "results/slc_file.h"
#include "runfiles/data_closing.h"
#include "runfiles/main_closing.h"
#include "runfiles/new_files.h"
#include "values/value_work_files.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "statements/extra_driver.h"
#include "statements/statement_blocks.h"
#include "tables/char_coefficients.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/memory_sharing.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "values/action_flags.h"
#include "values/coefficient_storage.h"
#include "values/extra_actions.h"
#include "values/range_checks.h"
#include "values/update_completion.h"
#include "values/value_dump.h"

namespace trov::run_control {
namespace {

// Runs one part of a pass; storage that the part cannot have ends the run
// for want of memory, naming the part.
template <class Part>
auto in_part(std::string_view part, Part&& run) -> decltype(run()) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    termination::out_of_memory("QGPROG", part);
  }
}


constexpr std::string_view qgprog_errors = "QGPROG";
constexpr std::string_view read_formula_label = "read_formula_write";

using kr_output::out;

std::string f12_2(float v) { return ffmt::format_real(static_cast<double>(v), "F12.2").value_or(std::string(12, '*')); }

// The subset mappings of the run for checking: the counts of sets, subsets
// and mappings, each subset's positions in its enclosing set (the offset of
// an intertemporal one) and each mapping's domain and codomain.
void list_subset_mappings() {
  using table_store::at;
  const auto& q = qbqgcom1::vars();
  const auto& m6 = mvinc6::vars();
  const auto set = [&](std::int32_t k) {
    return k >= 1 && k <= q.numst ? "\"" + std::string(at(q.stnam, k).trimmed()) + "\"" : std::to_string(k);
  };
  std::int32_t nummaps = 0;
  for (std::int32_t c = 1; c <= q.numcs; ++c) {
    if (at(q.csmpdm, c) > 0 && at(q.csmpcd, c) > 0) ++nummaps;
  }
  out(R"(\\n)" " [Subset mappings. NUMST=" + std::to_string(q.numst) + ", NUMSS=" + std::to_string(q.numss) +
      ", mappings=" + std::to_string(nummaps) + ".]");
  for (std::int32_t k = 1; k <= q.numss; ++k) {
    const std::int32_t small = at(q.ssltsn, k), big = at(q.ssbgsn, k);
    std::string line = " Subset " + std::to_string(k) + ": " + set(small) + " in " + set(big);
    const std::int64_t start = q.ssmpst ? at(q.ssmpst, k) : -9653;
    const std::int32_t size = small >= 1 && small <= q.numst && q.ssz ? at(q.ssz, small) : -1;
    if (small >= 1 && small <= q.numst && at(q.sttp, small) == 'i' && q.ssios && at(q.ssios, k) != -9653) {
      line += ", offset " + std::to_string(at(q.ssios, k));
    } else if (start < 1 || size < 0 || !m6.ssmp) {
      line += ", map not yet made";
    } else {
      line += ", positions:";
      for (std::int64_t x = 0; x < size; ++x) {
        const std::int64_t p = start + x;
        if (p > m6.nssmp || static_cast<std::size_t>(p) > m6.ssmp->size()) break;
        line += " " + std::to_string((*m6.ssmp)[static_cast<std::size_t>(p - 1)]);
      }
    }
    out(line);
  }
  for (std::int32_t c = 1; c <= q.numcs; ++c) {
    if (at(q.csmpdm, c) <= 0 || at(q.csmpcd, c) <= 0) continue;
    out(" Mapping \"" + std::string(at(q.csnam, c).trimmed()) + "\" from " + set(at(q.csmpdm, c)) + " to " +
        set(at(q.csmpcd, c)));
  }
}

}  // namespace

loop_state initial_loop_state(const model_run& r, step_data::step_columns& step) {
  // The run's settings where the loops and the statement blocks read them.
  const auto& set = r.ondf.s;
  auto& r1 = qgrun1::vars();
  r1.nsint = set.nsint;
  step.set_nmstsl(set.nmstsl);
  std::array<std::int32_t, 3> steps{};
  for (std::size_t k = 0; k < steps.size(); ++k) steps[k] = set.mstsl[k];
  step.set_mstsl(steps);
  mvinc1::sim().method = set.method;
  mvinc1::sim().pgdsim = r.counts.pgdsim;
  loop_state s;
  s.pgdoeq = r.counts.pgdoeq;
  s.pgdsim = mvinc1::sim().pgdsim;
  s.extrap = r.sw.extrap;
  s.usenwt = r.sw.usenwt;
  s.echall = r.sw.echall;
  s.svef = r.sw.svef;
  s.pgdocp = r.pgdocp;
  s.autacc = qgrcw1::vars().autacc;
  const auto& post = psimmod1::vars();
  s.dopostsimpass1 = post.dopostsimpass1;
  s.dopostsimpass2 = post.dopostsimpass2;
  s.dopostsimpass3 = post.dopostsimpass3;
  s.postsimjob = post.postsimjob;
  s.ssl = r.sw.tssl.empty() ? 'n' : r.sw.tssl.front();
  s.sup = r.sw.tsup.empty() ? 'n' : r.sw.tsup.front();
  return s;
}

// ---- The preliminary pass and the pass start ----------------------------------------

void program_parts::preliminary(loop_state& s, termination::status_ref st) {
  // The coefficient state is reset unless it comes from an existing BCV
  // file.
  if (!qgrun1::vars().usoebc) {
    coefficient_storage::qgbpre(st);
    if (st.is_error()) return;
  }
  mvinc4::allchcsmem("p", 1, st);
  psimmod2::allchcsmemps("p", 1, st);
  mvinc8::allcow("p", 1, st);
  mvinc6::allssm("p", 1, st);
  if (st.is_error()) return;
  if (s.strhs != 0) krrew(qgun1::vars().ewkun, st);
  out(R"(\\n --->  Beginning the preliminary pass (aimed at sets and subsets).)");
  kr_output::write_out();
  pass_common::trace_start("PRELIMINARY PASS [qgmvcod3]", st);
}

void program_parts::pass_start(loop_state& s, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  auto& step = c_.step;
  const bool prelim = sim.prelim;
  const auto& post = psimmod1::vars();
  postsim_job::pass_start(c_, st);
  if (st.is_error()) return;
  // A Newton correction step has no announcement, timing or Newton state of
  // its own: it goes on from the updated values of the step it corrects.
  if (!prelim && !s.newton_reentry) {
    if (r1.kstepa == 1 && r1.kmstsl == 1) {
      if (s.strhs != 0) krrew(qgun1::vars().ewkun, st);
    } else {
      s.strhs = 0;
    }
    if (!s.closing && r1.kmstsl <= step.nmstsl()) {
      if (!s.pgdsim) {
        out(R"(\\n --->  Beginning the reads, formulas (etc).)");
      } else if (r1.nsint == 1) {
        std::string line = R"(\\n --->  Beginning pass number )" + std::to_string(r1.kstepa) + " of " +
                           std::to_string(r1.npassa) + "-pass calculation.";
        if (s.usenwt) line += " [This is actual Euler step number " + std::to_string(r1.kstep) + ".]";
        out(line);
      } else {
        out(R"(\\n --->  Beginning pass number )" + std::to_string(r1.kstepa) + " of " + std::to_string(r1.npassa) +
            "-pass calculation, subinterval " + std::to_string(r1.ksint) + ".");
      }
      kr_output::write_out();
      pass_common::trace_start(s.pgdsim ? "A PASS [qgmvcod3]" : "READs & FORMULAs [qgmvcod3]", st);
    }
  }
  if (!s.newton_reentry) c_.pass.times.pass.take(st);
  // The approximate run of a complementarity simulation: whether a state
  // changed in the previous step, and, with variable step lengths, how far
  // the run has come (the pass count cut when the next step ends it).
  if (!prelim && !s.newton_reentry) {
    auto& c9 = cplog9::vars();
    if (r1.kstepa > 1) c9.cpstatechprevstep = c9.cpstatechthisstep;
    c9.cpstatechthisstep = false;
    const auto& d2 = cpdbl2::vars();
    if (cplog2::vars().cpvrsl && r1.kstepa > 1) {
      out(R"(\\n Have completed )" + kr_output::real_text(static_cast<float>(d2.cpsdon)) +
          R"( of the approximate run so far. If do not redo this next step, will have done\\n  )" +
          kr_output::real_text(static_cast<float>(d2.cpstot)) + " by the end of this next step.");
      if (cplog::vars().cpdoap && d2.cpstot == 1.0 && r1.kstepa < r1.npassa) {
        out(R"(\\n  [Reducing number of steps from )" + std::to_string(r1.npassa) + " to " +
            std::to_string(r1.kstepa) + R"(.]\\n)");
        r1.npassa = r1.kstepa;
      }
    }
  }
  s.fstpas = r1.ksint == 1 && r1.kstepa == 1 && r1.kmstsl == 1;
  r1.fstpas = s.fstpas;  // where the library's routines read it
  if (qgdebg::is_on(qgdebg::list_subset_mappings) && !prelim && (s.fstpas || post.postsimpass3)) {
    list_subset_mappings();
  }
  // The statement blocks read the first pass of the run and the pass counts.
  if (!prelim) sim.kzc = r1.kstepa == 1 ? c_.run.sw.kzc1 : c_.run.sw.kzc2;
  if (prelim || s.postsimjob) {
    sim.echo1 = true;
  } else if (!s.pgdsim) {
    sim.echo1 = s.echall;
  } else {
    sim.echo1 = s.echall || (r1.ksinta == 1 && r1.kstepa == 1 && r1.kmstsl == 1);
  }
  // The random numbers start again from the kept seed on the preliminary
  // pass, on the first pass of the run and on post-sim passes 2 and 3
  // (pass 2 draws a new seed and keeps it); elsewhere they go on.
  if (post.postsimpass2) {
    krsrnd(true, st);
    if (st.is_error()) return;
  }
  const auto& seed = qbqgcom1::vars().origseedvalues;
  if ((prelim || s.fstpas || post.postsimpass2 || post.postsimpass3) && seed && !seed->empty()) {
    runtime_random::put_seed(*seed);
  }
  // The right-hand side is formed from the shocked columns' entries as they
  // come, except where the pass keeps every column: a pass that reads its
  // equations from an existing Equations file (the first of each
  // calculation), the first pass of a run that saves an Equations file or
  // checks homogeneity, a run that does not simulate, and every pass under
  // debug option 12. A run from an Equations file so sums each later pass's
  // right-hand side in the order of the run that saved the file, and their
  // results agree bit for bit.
  sim.fmrhsc = !((r1.usoebc && r1.ksint == 1 && r1.kstepa == 1) ||
                 qgdebg::is_on(qgdebg::rhs_not_from_coefficients) || !s.pgdsim ||
                 (r1.kstepa == 1 && r1.kmstsl == 1 && r1.ksint == 1 &&
                  (s.svef || qgbas1::vars().homotypetocheck != ' ')));
  if (step.nsubto() > 0) {
    if (r1.usoebc) {
      // A combination of statements, not a fault of the program: the user's
      // error.
      kr_output::kr_to_out("t", 0,
                           "\\\\n %% Subtotals cannot be computed in a run that uses an Equations file\\\\n"
                           "   (\"use equations file\"): leave out that statement or the subtotal statements.");
      termination::status_stop(qgprog_errors, "E-Subtotals and reusing old Eq file not compatible",
                               termination::user_err_id, st);
      return;
    }
    if (s.usenwt) {
      // The set-up refuses the combination as the user's before any file is
      // made (new_files::qgondf): reaching here is the program's fault.
      termination::status_stop(qgprog_errors, "E-Subtotals and Newton's method not compatible",
                               termination::prog_err_id, st);
      return;
    }
  }
  // Subtotals taken from the approximate run of a complementarity
  // simulation: all of them in that run, and on each of its passes the
  // results at the end of the previous subinterval rolled from the ENS to the
  // PNS work file.
  const std::int32_t nsubtoac = c_.run.setup.nsubtoac;
  if (s.pgdocp && cmf_settings::vars().cpsubtotonapprox && nsubtoac > 0 && cplog::vars().cpdoap &&
      !s.newton_reentry) {
    if (step.nsubto() != nsubtoac) {
      termination::status_stop(qgprog_errors, "E-Expect NSUBTO=NSUBTOAC here", termination::prog_err_id, st);
      return;
    }
    if (!prelim && qglg1::vars().pnsop) {
      const auto& u = qgun1::vars();
      pass_combination::qgceps(step.mbncol(), step.pndsol(), u.ensun, u.pnsun, qglg1::vars().ensop, true, step.qbcol(),
                               step.nsubto(), cplog4::vars().autac0, false, r1.ksint, st);
      if (st.is_error()) return;
    }
  }
  // Newton's method: the state of the pass.
  if (s.pgdoeq && !s.newton_reentry) {
    auto& r1n = qgrun1::vars();
    newton_steps::qgnewt(sim.isextp, s.pgdoeq, c_.pass.newton.dostep, s.usenwt, c_.pass.newton.newtan, c_.pass.newton.newtca, r1n.kstepa, r1n.npassa, sim.method.view(),
           r1n.kmstsl, step.nmstsl(), r1n.ksint, r1n.nsint, prelim, s.pgdsim, st);
    if (st.is_error()) return;
  }
  postsim_job::pass_message();
  // The updated values of the previous pass become the current values (in
  // the post-sim job only on its first pass).
  if (!prelim && (r1.kstepa > 1 || r1.ksint > 1) && !s.closing && !post.postsimpass2 && !post.postsimpass3) {
    update_completion::qgutcall(st);
    if (st.is_error()) return;
  }
  // The Newton error terms: computed on the passes the report asks for (the
  // first pass of the run, of each later subinterval, the report pass of
  // the post-sim job, every pass); the Newton variable's submatrix is built
  // when they are or Newton's method is in use.
  if (c_.run.setup.delnewtavailable && !prelim) {
    const auto newterr = step.newterr();
    std::fill(newterr.begin(), newterr.end(), 0.0f);
    const auto& cs = cmf_settings::vars();
    const bool first_of_subinterval = r1.kstepa == 1 && r1.kmstsl == 1;
    c_.pass.newton.calcnewterr = (cs.rnwterrinit && first_of_subinterval && r1.ksint == 1) ||
                     (cs.rnwterrsubint && first_of_subinterval && r1.ksint > 1) ||
                     (cs.rnwterrend && s.rnwtpasend) || cs.rnwterrall;
    auto& q = qbqgcom1::vars();
    if (q.smnd) table_store::at(q.smnd, c_.run.setup.delnewti) = c_.pass.newton.calcnewterr || s.usenwt ? 'y' : 'n';
  }
  krsefo(sim.echo1, st);
  // The closing calculation starts from the results at the end of the
  // previous subinterval, rolled from the ENS to the PNS work file (with
  // subtotals taken from the approximate run of a complementarity
  // simulation, only in that run: the accurate run's PNS file is where the
  // end of the approximate run left it).
  if (s.closing && !prelim && qglg1::vars().pnsop && !pass_subtotals::subtotals_from_approximate_run(c_)) {
    const auto& u = qgun1::vars();
    pass_combination::qgceps(step.mbncol(), step.pndsol(), u.ensun, u.pnsun, qglg1::vars().ensop, true, step.qbcol(),
                             step.nsubto(), cplog4::vars().autac0, false, r1.ksint, st);
    if (st.is_error()) return;
  }
  if (sim.isextp) out(R"(\\n ---> Beginning the extrapolation.)");
  r1.calc1 = r1.kstepa == 1 && r1.kmstsl == 1;
  choose_slots();
  postsim_job::slots(c_);
  krseha(sim.echo1 ? "on" : "off", st);
}

// ---- The reads-and-formulas part ------------------------------------------------------

part_result program_parts::reads_formulas(loop_state& s, termination::status_ref st) {
  return in_part("the reads and formulas of the step", [&] { return reads_and_formulas(s, st); });
}

part_result program_parts::reads_and_formulas(loop_state& s, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  const auto& u = qgun1::vars();
  const bool prelim = sim.prelim;
  sim.docbc = true;
  // A run that starts from existing Equations and BCV files takes the sets
  // (preliminary pass) and the coefficient values (its first pass) from the
  // BCV file: the statement blocks do not run on those passes.
  if (r1.usoebc && (prelim || (r1.kstepa == 1 && r1.ksinta == 1))) {
    existing_files::bcv_start(c_, st);
    if (st.is_error() || prelim) return part_result::go_on;
  }
  // The accurate run of a complementarity simulation, and the approximate
  // run of a subinterval being redone, start a subinterval after the first
  // from the values the subinterval started with (the Interval Work file):
  // the statement blocks do not run, the pass goes on to the equations.
  const auto& cp = cplog::vars();
  if (!prelim && r1.kstep == 1 && r1.kmstsl == 1 && r1.ksint > 1 && s.pgdocp &&
      (cp.cpdoac || (cp.cpdoap && !s.accok))) {
    value_work_files::qgrwcv('r', 'b', u.iwkun, fixed_text::trim_right(new_files::vars().iwkfil), r1.ksint,
                             r1.kmstsl, qglg1::vars().uwkop, false, st);
    sim.docbc = false;
    return part_result::go_on;
  }
  // Action flags: on the preliminary pass always; otherwise unless the
  // flags of an earlier pass are kept, or those of the earlier run stand
  // (the first pass from existing files).
  if (prelim || s.postsimjob || (r1.udcpas && c_.run.ondf.wrudc) || (!s.flags_kept && !(r1.usoebc && s.fstpas))) {
    action_flags::rftd_args a;
    a.doalli = qgdebg::is_on(qgdebg::all_actions_every_pass) ? 1 : 0;
    a.axtun = u.axtun;
    a.inrtst = qgrcw2::vars().inrtst;
    a.kstep = r1.kstep;
    a.kmstsl = r1.kmstsl;
    a.ksint = r1.ksint;
    a.dods = c_.run.counts.pgdods;
    a.doas = c_.run.counts.pgdoas;
    a.wtalls = c_.run.sw.wtalls;
    a.dsalls = c_.run.sw.dsalls;
    a.pgdsim = s.pgdsim;
    a.doeq = s.pgdoeq;
    a.pgdms = c_.run.sw.pgdms;
    a.usoebc = r1.usoebc;
    a.numigo = c_.run.counts.numigo;
    a.dodso = a.dods;
    a.doaso = a.doas;
    a.numucs = c_.run.numucs;
    // Every coefficient is wanted on the first pass when an SLC file is
    // open, a CVL file is to be written or shocks are given as final levels;
    // the request covers all coefficients, not only the model's own.
    a.alluc1 = s.fstpas && (qgslc::vars().slcop || c_.run.ondf.wrcvl || c_.run.setup.isfnlv);
    a.slcasc = true;
    a.alluc2 = c_.run.ondf.wrudc && r1.udcpas;
    a.postsimpass1 = psimmod1::vars().postsimpass1;
    a.postsimpass2 = psimmod1::vars().postsimpass2;
    a.postsimpass3 = psimmod1::vars().postsimpass3;
    action_flags::qgrftd(a, st);
    if (st.is_error()) return part_result::go_on;
    // Kept from the second pass on, unless Newton's method or the report of
    // the Newton errors at the end needs them anew.
    if (!prelim && !s.fstpas && !s.usenwt && !cmf_settings::vars().rnwterrend && !s.postsimjob) {
      s.flags_kept = true;
    }
  }
  std::string tempch(4, ' ');
  posfil(u.axsun, "BCBC", tempch, st);
  if (st.is_error()) return part_result::go_on;
  pass_common::clear_action_times(qbqgcom1::vars().fmcputime);
  sim.zdzval = 0.0f;
  sim.ndzval = 0.0f;
  closure_point::find_points(c_, st);
  if (st.is_error()) return part_result::go_on;
  {
    // The call-stack entry of the part, taken off again on every way out of
    // the statement blocks and the extra statements (errors included).
    kr_callinfo::guard part(read_formula_label);
    s.lsacno = 0;
    const part_result before = closure_point::before_blocks(c_, st);
    if (st.is_error() || before == part_result::end_run) return before;
    const statement_blocks::block_context bctx{u.axtun, c_.run.sw.sertab, s.fstpas, st, c_.run.sw.doud};
    s.initial_check_done = false;
    const auto& set = c_.run.ondf.s;
    const auto& w2 = qgrcw2::vars();
    const read_formula_context ctx{bctx,       r1.kstepa,  r1.kmstsl,  r1.ksinta, s.autacc,
                                   psimmod1::vars().postsimpass3, s.silen, set.minsil, set.minsfl, w2.udrtst,
                                   w2.inrtst,  s.inrange,  s.contsi,   s.initial_check_done};
    const auto& blocks = c_.run.md.read_formula_blocks;
    for (std::size_t k = 0; k < blocks.size() && sim.docbc; ++k) {
      if (k == c_.run.md.data_blocks) {
        closure_point::between_blocks(c_, st);
        if (st.is_error()) return part_result::go_on;
      }
      blocks[k](ctx);
      if (st.is_error()) return part_result::go_on;
    }
    if (c_.run.md.data_blocks >= blocks.size() && sim.docbc) {
      closure_point::between_blocks(c_, st);
      if (st.is_error()) return part_result::go_on;
    }
    s.lsactp = "1 ";
    s.lsacno = 0;
    const std::int32_t exsun = u.exsun;
    if (c_.run.setup.exsuse) krrew(exsun, st);
    if (st.is_error()) return part_result::go_on;
    // The closure and the shocks waiting for the end of the blocks.
    const part_result after = closure_point::after_blocks(c_, st);
    if (st.is_error() || after == part_result::end_run) return after;
    // The extra statements of the Command file, in the order of the EXS file;
    // the closure and the shocks may wait for one of them.
    while (c_.run.setup.exsuse) {
      s.lsactp = "??";
      s.lsacno = -4;
      std::string kind;
      std::int32_t igno = 0;
      if (!extra_driver::read_exs_record(exsun, kind, igno, st)) return part_result::go_on;
      if (kind == "dn") break;
      if (kind != "ss" && kind != "tr" && kind != "st" && kind != "rd" && kind != "wr" && kind != "ds") {
        termination::status_stop(qgprog_errors, "E-Unexpected ThisACTP on extra (EXS) file: " + kind,
                                 termination::prog_err_id, st);
        return part_result::go_on;
      }
      extra_actions::qgdeac("qg", kind, igno, c_.run.counts.lowmem, c_.run.sw.sertab, s.lsactp, s.lsacno,
                            c_.run.sw.doud, st);
      if (st.is_error()) return part_result::go_on;
      const part_result next = closure_point::after_blocks(c_, st);
      if (st.is_error() || next == part_result::end_run) return next;
    }
    return end_of_part(st);
  }
}

// The end of the reads-and-formulas part: the checks of the closure and the
// shocks, the pre-simulation levels values, the data files of the part
// closed, the processor time, and the coefficient values of the first pass
// on the SLC file.
part_result program_parts::end_of_part(termination::status_ref st) {
  auto& sim = mvinc1::sim();
  // The pass that took its values from an existing BCV file ran no
  // statement: it goes straight on to the coefficient-value files.
  if (sim.docbc) close_part(st);
  if (st.is_error()) return part_result::go_on;
  return value_files(st);
}

// The checks of the closure and the shocks, the pre-simulation levels
// values, the data files of the part closed and the processor time.
void program_parts::close_part(termination::status_ref st) {
  closure_point::consistency_checks(c_, 1, st);
  if (st.is_error()) return;
  closure_point::presimulation_levels(c_, st);
  if (st.is_error()) return;
  closure_point::consistency_checks(c_, 2, st);
  if (st.is_error()) return;
  data_closing::qgcdf('c', pass_common::phase_of(c_.run, c_.loops), st);
  if (st.is_error()) return;
  pass_common::report_longest_actions("fm", st);
  if (st.is_error()) return;
  if (qgpf1::vars().rcpu) {
    out(pass_common::cpu_line("reads, formulas etc", c_.pass.times.pass.seconds()));
    c_.pass.times.pass.elapsed("reads, formulas etc", st);
  }
}

// The coefficient-value files of this moment of the run, then the check of
// the range tests of the part.
part_result program_parts::value_files(termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  // The coefficient-value files of the first pass: the SLC file, or the CVL
  // file of a run without simulation (the sets follow in the post-sim job
  // when it has a pass 1).
  const auto& post = psimmod1::vars();
  const auto& o = c_.run.ondf;
  if ((o.doslc || o.wrcvl || o.wrudc) && !sim.prelim && c_.loops.fstpas && r1.ksinta == 1 && !post.postsimpass1 &&
      !post.postsimpass3) {
    const auto& nf = new_files::vars();
    slc_file::qgwacv(c_.loops.dopostsimpass1 ? "notstss" : "all", "slc", nf.udcun, nf.udcfil, nf.avcun, r1.kmstsl,
                     c_.run.numucs, sim.echo1, c_.loops.fstpas, mvcomp::vars().numcp, o.wrcvl, true, st);
    if (st.is_error()) return part_result::go_on;
  }
  postsim_job::value_files(c_.run, c_.loops, st);
  if (st.is_error()) return part_result::go_on;
  if (r1.dumpcuvallsteps) {
    value_dump::qgdcuvalls("cs", st);
    if (post.postsimpass3) value_dump::qgdcuvalls("vc", st);
    if (st.is_error()) return part_result::go_on;
  }
  // The post-sim job goes on from here.
  if (c_.loops.postsimjob) return postsim_job::after_pass(c_, st);
  // The extra pass of debug option 161: the coefficient values of this
  // calculation's solution on a temporary UDC file of the calculation.
  if (r1.udcpas && o.wrudc) {
    const auto& nf = new_files::vars();
    slc_file::qgwacv("all", "udctmp", nf.udcun, nf.udcfil, nf.avcun, r1.kmstsl, c_.run.numucs, sim.echo1, c_.loops.fstpas,
                     mvcomp::vars().numcp, o.wrcvl, true, st);
    if (st.is_error()) return part_result::go_on;
  }
  if (!c_.loops.inrange) {
    out(R"(\\n Values of at least one coefficient are not in the required range.\\n (See the earlier message.))");
    termination::status_stop(qgprog_errors, "E-Coeff out of range", termination::user_err_id, st);
  }
  return part_result::go_on;
}

void program_parts::storage_setup(loop_state&, termination::status_ref st) {
  in_part("the storage of the model", [&] { storage_setup::set_up(c_, st); });
}

// ---- The other parts, each in its own file --------------------------------------------

void program_parts::equations(loop_state&, termination::status_ref st) {
  in_part("the equations of the step", [&] { equations_part::equations(c_, st); });
}
part_result program_parts::solve(loop_state&, termination::status_ref st) {
  return in_part("the solution of the step (LU decomposition and residual check)",
                 [&] { return solve_part::solve(c_, st); });
}
part_result program_parts::after_newton_report(loop_state&, termination::status_ref st) {
  return postsim_job::after_newton_report(c_, st);
}
void program_parts::backsolve(loop_state&, termination::status_ref st) {
  in_part("the backsolve of the step", [&] { backsolve_part::backsolve(c_, st); });
}
void program_parts::closing_calculation(loop_state&, termination::status_ref st) {
  calculation_end::closing_calculation(c_, st);
}
part_result program_parts::update(loop_state&, termination::status_ref st) {
  return in_part("the update of the data", [&] { return update_part::update(c_, st); });
}
void program_parts::complementarity_switch(loop_state&, termination::status_ref st) {
  complementarity_part::switch_runs(c_, st);
}
void program_parts::end_approximate_run(loop_state&, termination::status_ref st) {
  // Subtotals taken from the approximate run: their results of the
  // subinterval, combined with those of the earlier subintervals, wait on
  // the ENS work file for the accurate run's cumulative solution.
  if (cmf_settings::vars().cpsubtotonapprox && c_.run.setup.nsubtoac > 0) {
    calculation_end::approximate_subtotal_results(c_, st);
    if (st.is_error()) return;
  }
  complementarity_part::end_approximate_run(c_, st);
}
part_result program_parts::close_update(loop_state&, termination::status_ref st) {
  return in_part("the updated data of the subinterval", [&] { return update_part::close_update(c_, st); });
}
part_result program_parts::end_of_calculation(loop_state&, termination::status_ref st) {
  return in_part("the results of the calculation", [&] { return calculation_end::end_of_calculation(c_, st); });
}
void program_parts::after_calculations(loop_state&, termination::status_ref st) {
  in_part("the extrapolation of the results", [&] { calculation_end::after_calculations(c_, st); });
}
part_result program_parts::end_of_simulation(loop_state&, termination::status_ref st) {
  return in_part("the results of the simulation", [&] {
    const part_result next = calculation_end::end_of_simulation(c_, st);
    return next == part_result::postsim_job ? postsim_job::start(c_, st) : next;
  });
}

// ---- Servants and their master (servant_part.cpp) -------------------------------------

bool program_parts::servant_attempt(loop_state&, termination::status_ref st) {
  return servant_part::servant_attempt(c_, st);
}
servant_route program_parts::servant_pass_point(loop_state&, termination::status_ref st) {
  return servant_part::pass_point(c_, st);
}
void program_parts::servant_sets(loop_state&, termination::status_ref st) { servant_part::servant_sets(st); }
void program_parts::servant_first_pass(loop_state&, termination::status_ref st) {
  servant_part::servant_first_pass(c_, st);
}
bool program_parts::after_first_solve(loop_state&, termination::status_ref st) {
  return servant_part::after_first_solve(c_, st);
}

// ---- The end of the run --------------------------------------------------------------

void end_of_run(model_run& r, const loop_state& s, step_data::step_columns& step, const pass_state* m) {
  const auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  const auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  const bool servant = mslave::vars().isslave;
  const bool simulated = s.pgdsim && m != nullptr;
  if (simulated) {
    if (r1.nsint > 1 && !servant) {
      const bool fga_on_file = qgmemwf::vars().usefgawk;
      if (fga_on_file) mvinc5::qgarfga(true, r.status);
      accuracy_xac::woas_args a;
      a.slxun = u.slxun;
      a.slxop = lg.slxop;
      a.nmstsl = step.nmstsl();
      a.autacc = s.autacc;
      a.nsint = r1.nsint;
      if (m5.vnfga) a.vnfga = *m5.vnfga;
      if (m5.datnfga) a.datnfga = *m5.datnfga;
      accuracy_xac::qgwoas(a, result_columns::from_model(), r.status);
      if (fga_on_file) mvinc5::qgwfga(r.status);
    }
    if (lg.slnop && step.nmstsl() == 3) {
      accuracy_summaries::krwiacs("w", u.slnun, 0, r.status);
      if (lg.kpsln) {
        pass_results::solution_to_come rest = pass_results::solution_end_parts(r, s, step.nmstsl());
        rest.postsim_sets = rest.acsv = rest.acsd = false;
        pass_results::keep_solution_at_error_end(u.slnun, rest);
      }
    }
  }
  kr_callinfo::print_time_summary();
  // On request, the accumulated linear solution of every component (shocked
  // ones included) joins the Solution file of a three-calculation run.
  if (simulated && step.nmstsl() == 3 && lg.slnop && cmf_settings::vars().dolev &&
      qgdebg::is_on(qgdebg::linear_solution_at_end) && step.endsol().size() > 0) {
    krseha("off", r.status);
    putrv(u.slnun, "LINA", step.endsol(), std::max(step.mbncol(), 1), 1, step.qbcol(), 1,
          header_io::long_name("Linear solution accumulated (including shocked components)"), r.status);
    krseha("on", r.status);
  }
  if (simulated && step.nmstsl() == 3 && !servant) {
    shock_check::qgcshs("end", step, u.swkun, r1.kmstsl, r1.ksint, s.sidone, s.silen, cplog::vars().cpdoac, r.status);
  }
  if (simulated && r.setup.dolev && !servant) {
    auto& sim = mvinc1::sim();
    levels_values::qgfnlv(true, "post", *sim.bvctp, step.endsol(), m5.mmlval, *m5.prelev, *m5.pstlev, r.status);
    if (cmf_settings::vars().dolev) {
      krseha("off", r.status);
      levels_results::wrlsl4(u.slnun, krbas1::vars().programslfilewritetype.view(), 'A', sim.numbvc, *sim.vclvc1,
                             step.mbncol(), step.qbcol(), step.endsol(), m5.mmlval, m5.tlval, *m5.prelev, *m5.pstlev,
                             *sim.bvcncp, m5.tcnlst, step.mmcomp(), r.status);
      krseha("on", r.status);
      if (lg.kpsln) pass_results::keep_solution_at_error_end(u.slnun, {});
    }
  }
  // The run's files closed as at a normal end (its work files go), once.
  bool closed = false;
  const auto close_files = [&] {
    if (closed) return;
    closed = true;
    main_closing::qgcmf_args a;
    a.usoebc = r1.usoebc;
    a.pgdsim = s.pgdsim;
    a.pgdoud = r.counts.pgdoud;
    a.abtsim = r.sw.abtsim;
    a.iscmdf = r.sw.iscmdf;
    a.dolev = r.setup.dolev && cmf_settings::vars().dolev;
    a.nsubto = step.nsubto();
    a.nsint = r1.nsint;
    a.nmstsl = step.nmstsl();
    a.mstsl = step.mstsl();
    a.method = std::string(mvinc1::sim().method.view());
    a.autacc = s.autacc;
    main_closing::qgcmf(a, r.status);
  };
  float total = 0.0f;
  krcpu(total);
  if (qgpf1::vars().rcpu) out(" [Total CPU is " + f12_2(total) + " seconds.]");
  if (!servant) {
    data_closing::phase_state ps;
    ps.extif = r.counts.extif;
    ps.ucshm = r.counts.ucshm;
    ps.autacc = s.autacc;
    ps.accok = s.accok;
    ps.ksint = r1.ksint;
    ps.nsint = r1.nsint;
    data_closing::qgcdfe(ps, r.status);
    run_end::lu_store_notes(s.pgdsim, r.sw.use48, r.status);
    if (simulated || s.svef) {
      run_end::report_file_sizes(r.status);
      if (m != nullptr) {
        const auto& big = lu_memory::qgnzbg();
        memory_report::lu_sizes z;
        z.mmnz = z.mmnzbig = big.mmnzbig;
        z.mmnz1 = z.mmnz1big = big.mmnz1big;
        z.mmnz2 = z.mmnz2big = big.mmnz2big;
        z.lhsnzbig = big.lhsnzbig;
        pass_memory::memory_report_for(r, s, z, r.status);
        out(R"( [The likely maximum memory used in this run has \\n   been reported earlier - search for "most memory".]\\n)");
      }
    }
    if (simulated && (s.autacc || r1.nsint > 1)) {
      const bool on_file = qgmemwf::vars().usemvwk;
      if (on_file) mvinc5::qgarmv(true, r.status);
      if (m5.mvsint) automatic_accuracy::qgwmve(result_columns::from_model(), step.qbcol(), *m5.mvsint, r.status);
      if (on_file) mvinc5::qgwdmv(r.status);
    }
    // The summary of range-check and assertion warnings.
    qgerwa(r.status);
    if (qglowacc::vars().programaccuracytoolow && m != nullptr) {
      // Its files complete, as the run said it would make them: closed as at
      // a normal end (the work files deleted), kept, then the stop.
      close_files();
      fio::keep_closed_at_error_end();
      accuracy_reports::qgface("veryend", "b", step.nmstsl(), s.autacc, r1.ksint, r1.nsint,
                               accuracy_reports::mmfig, m->accuracy.dnpfig, m->accuracy.vnpfig, r.status);
    }
  }
  if (servant) lg.kpsln = lg.kpslx = true;
  if (orsng::vars().orsing) {
    run_end::structurally_singular_report(r.status);
    close_files();
    run_end::structurally_singular_stop(r.status);
  }
  if (s.pgdsim) run_end::residual_ratio_line(servant, r.status);
  if (qgdebg::is_on(qgdebg::memory_reports)) {
    float rmbyte = 0.0f;
    krhmem("at the end", rmbyte, r.status);
  }
  close_files();
  if (s.pgdsim && qgpf1::vars().wrnens) {
    const std::int32_t noks = m != nullptr ? m->accuracy.nwensalloksubint : 0;
    equations_summary::lnrens(lu_residual::lnwens().nwens, s.autacc, noks, r.status);
  }
  if (shock_check::vars().shsolcheckfatalerror) run_end::shock_solution_stop(r.status);
  termination::krstop(r.status);
}

// ---- The run ------------------------------------------------------------------------

void run_passes(model_run& r, step_data::step_columns& step) {
  loop_state s = initial_loop_state(r, step);
  // A model whose statement blocks are not in the program cannot do a pass:
  // the run ends after its set-up, its new files closed and the simulation
  // counted as abandoned (the Solution file is not kept).
  if (r.md.read_formula_blocks.empty()) {
    kr_output::kr_to_out_1("t", 0, R"(\\n (The model's statement blocks are not in this program: the run ends after its set-up.))");
    r.sw.abtsim = true;
    end_of_run(r, s, step);
  }
  run_context c(r, s, step);
  program_parts parts(c);
  servant_part::hand_out_calculations(r, c.step, r.status);
  if (termination::is_error(r.status)) return;
  run_loops(s, parts, c.step, r.status);
  if (!termination::is_error(r.status)) {
    end_of_run(r, s, c.step, &c.pass);
  }
}

}  // namespace trov::run_control
