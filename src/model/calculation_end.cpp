// The closing calculation (the results of the subinterval's calculations
// combined or extrapolated), the end of a calculation (the check of the
// shocked results, its time), the end of a subinterval (the updated data made
// final and written, the accuracy summaries, the accuracy test with automatic
// accuracy, the movement of the results) and the final results of the
// simulation.

#include <algorithm>
#include <string>

#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "closure/shock_check.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "tables/complementarity_table.h"
#include "diagnostics/homocheck.h"
#include "lu/failure_reports.h"
#include "lu/residual_check.h"
#include "model/calculation_end.h"
#include "model/pass_common.h"
#include "model/pass_complementarity.h"
#include "model/pass_results.h"
#include "model/pass_servants.h"
#include "model/pass_subtotals.h"
#include "multistep/accuracy_reports.h"
#include "multistep/accuracy_xac.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/data_extrapolation.h"
#include "multistep/result_columns.h"
#include "multistep/subinterval_end.h"
#include "results/updated_data_files.h"
#include "results/variable_headers.h"
#include "runfiles/data_closing.h"
#include "runfiles/qgun1.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "values/range_checks.h"

namespace trov::run_control::calculation_end {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;
using pass_common::cpu_line;
using table_store::whole;


automatic_accuracy::movement movement_arrays() {
  auto& m5 = mvinc5::vars();
  return {whole(m5.mvmaxc), whole(m5.mvmeac), whole(m5.mvmeap), whole(m5.mvsint), whole(m5.mvxtpc)};
}

// The closing calculation's work for one column: the subinterval's result
// of the column and, on the last subinterval, the results on the Solution
// file.
// Subtotals of the approximate run of a complementarity simulation
// (approximate_subtotals): the subinterval's result of a subtotal column
// taken over without extrapolation.
void closing_column(run_context& c, std::int32_t ksubto, const result_columns::tables& t, termination::status_ref st,
                    bool approximate_subtotals = false) {
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  std::vector<std::string> titles;
  if (sim.isextp) {
    titles = accuracy_xac::titles_from_model(st);
    if (st.is_error()) return;
  }
  subinterval_end::pext_args a;
  a.isextp = sim.isextp;
  a.nmstsl = c.step.nmstsl();
  a.kmstsl = r1.kmstsl;
  a.mbncol = c.step.mbncol();
  a.tbcol = c.step.qbcol();
  a.ksubto = ksubto;
  auto ms = c.step.mstsol();
  a.mstsol = arrays::array_view<const float, 3>(ms.data(), {ms.extent(0), ms.extent(1), ms.extent(2)});
  a.mstsol_store = ms;
  a.endsol = c.step.endsol();
  a.ensop = lg.ensop;
  a.ensun = u.ensun;
  a.mstsl = std::span<const std::int32_t>(c.step.mstsl().data(), static_cast<std::size_t>(std::max(c.step.nmstsl(), 0)));
  a.nsubto = c.step.nsubto();
  a.ksint = r1.ksint;
  a.pndsol = c.step.pndsol();
  a.pnsop = lg.pnsop;
  a.pnsun = u.pnsun;
  a.scpvoc = &mvinc1::vars().scpvoc;
  a.tables = &t;
  a.report.slxun = u.slxun;
  a.report.slxop = lg.slxop;
  a.report.nmstsl = c.step.nmstsl();
  a.report.mstsl = a.mstsl;
  a.report.method = sim.method.view();
  a.report.mstsol = a.mstsol;
  a.report.ksint = r1.ksint;
  a.report.nsint = r1.nsint;
  a.report.tsxlst = m5.tsxlst;
  a.report.autacc = c.loops.autacc;
  a.report.nsubto = c.step.nsubto();
  a.report.ksubto = ksubto;
  a.report.titles = titles;
  // The convergence arrays and the accuracy codes of the subintervals come
  // back from their work files for the extrapolation and go back after it.
  const auto& mw = qgmemwf::vars();
  const bool several = cplog4::vars().autac0 || r1.nsint > 1;
  if (several && mw.usefgawk) mvinc5::qgarfga(true, st);
  if (several && mw.usemvwk) mvinc5::qgarmv(true, st);
  if (st.is_error()) return;
  a.report.mvxtpc = whole(m5.mvxtpc);
  a.report.vnfga = whole(m5.vnfga);
  a.report.vsum = m.accuracy.vsum;
  a.report.vnpfig = m.accuracy.vnpfig;
  a.kpslx = &lg.kpslx;
  a.cpsubtotapproxspecial = approximate_subtotals;
  subinterval_end::qgpext(a, st);
  if (st.is_error()) return;
  if (several && mw.usefgawk) {
    mvinc5::qgwfga(st);
    mvinc5::dalfga(st);
  }
  if (several && mw.usemvwk) mvinc5::qgwdmv(st);
  if (st.is_error()) return;
  if (ksubto != 1 || c.loops.autacc || r1.ksint != r1.nsint) return;
  // The last subinterval: the results go to the Solution file.
  pass_results::last_memory_report_and_results(c, "QGMVBS1", st);
}

}  // namespace

void closing_calculation(run_context& c, termination::status_ref st) {
  pass_state& m = c.pass;
  const bool extrapolated = mvinc1::sim().isextp;
  // The accurate run of a complementarity simulation whose subtotals are the
  // approximate run's: their results of the subinterval are on the ENS work
  // file already, and only the cumulative column is extrapolated.
  const bool cumulative_only = pass_subtotals::subtotals_from_approximate_run(c);
  const auto column = [&](std::int32_t ksubto, bool, const result_columns::tables& t, termination::status_ref cst) {
    if (cumulative_only && ksubto != 1) return;
    closing_column(c, ksubto, t, cst);
    if (cst.is_error() || !extrapolated || !qgpf1::vars().rcpu) return;
    out(cpu_line("extrapolation", m.times.backsolve.seconds()));
    m.times.backsolve.elapsed("extrapolation", cst);
  };
  pass_results::column_walk(c, column, st);
}

void approximate_subtotal_results(run_context& c, termination::status_ref st) {
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  if (sim.isextp) {
    termination::status_stop(tag, "E-Do not expect ISEXPT to be true", termination::prog_err_id, st);
    return;
  }
  mvinc5::qgarmstsol(true, c.step.qbcol(), false, st);
  if (st.is_error()) return;
  if (lg.pnsop) krrew(qgun1::vars().pnsun, st);
  if (st.is_error()) return;
  const auto t = result_columns::from_model();
  for (std::int32_t ksubto = 2; ksubto <= c.run.setup.nsubtoac + 1; ++ksubto) {
    closing_column(c, ksubto, t, st, true);
    if (st.is_error()) return;
  }
  mvinc5::qgwdmstsol(c.step.qbcol(), false, st);
}

part_result end_of_calculation(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  const auto& sim = mvinc1::sim();
  if (s.pgdsim && !sim.isextp && !s.postsimjob) {
    shock_check::qgcshs("endmstsl", c.step, qgun1::vars().swkun, r1.kmstsl, r1.ksint, s.sidone, s.silen,
                        cplog::vars().cpdoac, st);
    if (st.is_error()) return part_result::go_on;
  }
  if (!sim.isextp && qgpf1::vars().rcpu) {
    const std::string n = std::to_string(r1.nstep);
    out(cpu_line("all of this " + n + "-step calculation", m.times.calculation.seconds()));
    m.times.calculation.elapsed("all this " + n + "-step calculation", st);
  }
  return pass_servants::calculation_done(c, st);
}

void after_calculations(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  const auto& set = r.ondf.s;
  // A pass that asked for a redo skips the combining of the calculations.
  if (s.contsi) {
    const bool cpskac = cmf_settings::vars().cpskac;
    const bool wanted = s.extrap ? (r.sw.doud || r1.ksint < r1.nsint)
                                 : (r.sw.doud && c.step.nmstsl() == 1 && (!cplog::vars().cpdoap || cpskac));
    if (wanted) {
      data_extrapolation::extdat_args a{.step = c.step};
      a.ksint = r1.ksint;
      a.autacc = c.loops.autacc;
      a.udrtst = qgrcw2::vars().udrtst;
      a.silen = s.silen;
      a.minsil = set.minsil;
      a.minsfl = set.minsfl;
      a.nsint = r1.nsint;
      data_extrapolation::qgextdat(a, accuracy_reports::mmres, m.accuracy.dsum, accuracy_reports::mmfig, m.accuracy.dnpfig, s.rtsiok,
                                   s.contsi, st);
      if (st.is_error()) return;
      pass_common::qgwuval(r.sw.wtalls, st);
      if (st.is_error()) return;
      if (r1.ksint == r1.nsint) {
        updated_data_files::qgwfudf(r.informative, r.counts.extuf, r.sw.suvfi, r.setup.suvfiaskedbyuser,
                                    fixed_text::trim_right(r.setup.suifil), c.step, st);
        if (st.is_error()) return;
      }
    }
    const auto& cl = r.sw.cl;
    if (cl.csifludexsiset && s.contsi && cplog4::vars().autac0 && r1.ksint == cl.csifludexsi && !m.forced.csifludexsi_fired) {
      out("[CONTSI,RTSIOK set false after QGUDEX (command line).]");
      s.rtsiok = false;
      s.contsi = false;
      m.forced.csifludexsi_fired = true;
    }
  }
  if (s.contsi) {
    if (cplog::vars().cpdoac) {
      pass_complementarity::after_accurate_subinterval(c, st);
      if (st.is_error()) return;
    }
    if (s.pgdsim) {
      accuracy_reports::qgface("endint", "b", c.step.nmstsl(), c.loops.autacc, r1.ksint, r1.nsint,
                               accuracy_reports::mmfig, m.accuracy.dnpfig, m.accuracy.vnpfig, st);
      if (st.is_error()) return;
      if (c.step.nmstsl() == 3 && !mslave::vars().isslave) {
        shock_check::qgcshs("endint", c.step, u.swkun, r1.kmstsl, r1.ksint, s.sidone, s.silen, cplog::vars().cpdoac,
                            st);
        if (st.is_error()) return;
      }
    }
  }
  // The accuracy test.
  if (c.loops.autacc) {
    automatic_accuracy::acok_args a;
    a.ksint = r1.ksint;
    a.ksinta = r1.ksinta;
    a.acctst = set.acctst;
    a.accfig = set.accfig;
    a.accpc = set.accpc;
    a.dnpfig = m.accuracy.dnpfig;
    a.vnpfig = m.accuracy.vnpfig;
    a.mbncol = c.step.mbncol();
    a.tbcol = c.step.qbcol();
    a.endsol = c.step.endsol();
    a.pndsol = c.step.pndsol();
    a.slxop = lg.slxop;
    a.slxun = u.slxun;
    a.rtsiok = s.rtsiok && s.cpsiok && !lu_failures::qgsin1().lhsing;
    a.minsil = set.minsil;
    a.minsfl = set.minsfl;
    a.nsubto = c.step.nsubto();
    a.pnsop = lg.pnsop;
    a.ensop = lg.ensop;
    a.pnsun = u.pnsun;
    a.ensun = u.ensun;
    a.method = sim.method.view();
    automatic_accuracy::acok_state as;
    as.sidone = s.sidone;
    as.silen = s.silen;
    as.sitot = s.sitot;
    as.accok = s.accok;
    automatic_accuracy::qgacok(a, as, st);
    if (st.is_error()) return;
    s.sidone = as.sidone;
    s.silen = as.silen;
    s.sitot = as.sitot;
    s.accok = as.accok;
    m.accuracy.accstp = as.accstp;
  }
  if (cplog4::vars().autac0 || r1.nsint > 1) {
    const bool on_file = qgmemwf::vars().usemvwk;
    if (on_file) mvinc5::qgarmv(true, st);
    if (st.is_error()) return;
    const auto t = result_columns::from_model();
    automatic_accuracy::qgcrmv(c.loops.autacc, s.accok, m.accuracy.accstp, r1.ksint, s.sidone, s.silen, t, c.step.qbcol(),
                               movement_arrays(), st);
    if (st.is_error()) return;
    if (on_file) mvinc5::qgwdmv(st);
    if (st.is_error()) return;
  }
  if (sim.isextp && (c.loops.autacc || r1.ksint > 1)) {
    data_closing::qgcdf('e', pass_common::phase_of(r, s), st);
    if (st.is_error()) return;
  }
  if (qgpf1::vars().rcpu && (r1.nsint > 1 || cplog4::vars().autac0)) {
    const std::string k = std::to_string(r1.ksint);
    out(cpu_line("subinterval number " + k, m.times.subinterval.seconds()));
    m.times.subinterval.elapsed("subinterval number " + k, st);
  }
  if (c.loops.autacc && s.accok) m.accuracy.nwensalloksubint += lu_residual::lnwens().nwens - s.nwens_start;
}

part_result end_of_simulation(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  auto& sim = mvinc1::sim();
  // The checks of the whole simulation of a model with complementarities.
  if (s.pgdsim && mvcomp::vars().numcp > 0 && !s.postsimjob) {
    pass_complementarity::after_simulation(c, st);
    if (st.is_error()) return part_result::end_run;
  }
  if (cplog4::vars().autac0 || pass_common::method_is("path")) {
    pass_results::last_memory_report_and_results(c, "QGMVEND1", st);
    if (st.is_error()) return part_result::end_run;
  }
  if (s.pgdsim) {
    wrvctp(qgun1::vars().slnun, krbas1::vars().programslfilewritetype.view(), 'b', sim.numbvc,
                             *sim.bvctp, st);
    if (st.is_error()) return part_result::end_run;
    // The check of a homogeneity simulation's results (with a post-sim
    // job, in that job).
    if (qgbas1::vars().autohomosimtodo != ' ' && !psimmod1::vars().dopostsim) {
      homocheck::qgthsim(qgun1::vars().slnun, true, c.step, st);
      if (st.is_error()) return part_result::end_run;
    }
  }
  // The simulation is done: its updated data files are complete, and so is
  // its Extrapolation Accuracy file unless the end of the run adds the
  // overall summaries of several subintervals to it.
  if (s.pgdsim && !s.postsimjob && !mslave::vars().isslave) {
    pass_results::keep_simulation_files_at_error_end(!(qgrun1::vars().nsint > 1 && c.step.nmstsl() == 3));
  }
  return s.dopostsimpass1 ? part_result::postsim_job : part_result::end_run;
}

}  // namespace trov::run_control::calculation_end
