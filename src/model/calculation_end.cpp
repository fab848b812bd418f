// The end of a calculation (the check of the shocked results, its time), the
// end of a subinterval (the updated data made final and written, the
// accuracy summaries, the accuracy test with automatic accuracy, the
// movement of the results) and the final results of the simulation.

#include <algorithm>
#include <string>

#include "base/kr_output.h"
#include "base/mslave.h"
#include "closure/shock_check.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "lu/failure_reports.h"
#include "lu/residual_check.h"
#include "model/sim_parts.h"
#include "model/update_part.h"
#include "multistep/accuracy_reports.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/data_extrapolation.h"
#include "multistep/result_columns.h"
#include "results/updated_data_files.h"
#include "results/variable_headers.h"
#include "runfiles/data_closing.h"
#include "runfiles/qgun1.h"
#include "base/krbas1.h"
#include "tables/condensed_tables.h"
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

namespace trov::run_control::sim {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;


using table_store::whole;


automatic_accuracy::movement movement_arrays() {
  auto& m5 = mvinc5::vars();
  return {whole(m5.mvmaxc), whole(m5.mvmeac), whole(m5.mvmeap), whole(m5.mvsint), whole(m5.mvxtpc)};
}

}  // namespace

void end_of_calculation(model_run& r, loop_state& s, sim_state& m, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  const auto& sim = mvinc1::sim();
  if (s.pgdsim && !sim.isextp && !psimmod1::vars().postsimjob) {
    shock_check::qgcshs("endmstsl", qgun1::vars().swkun, r1.kmstsl, r1.ksint, s.sidone, s.silen,
                        cplog::vars().cpdoac, st);
    if (st.is_error()) return;
  }
  if (!sim.isextp && qgpf1::vars().rcpu) {
    const std::string n = std::to_string(r1.nstep);
    out(cpu_line("all of this " + n + "-step calculation", m.calculation.seconds()));
    m.calculation.elapsed("all this " + n + "-step calculation", st);
  }
  calculation_done(r, s, m, st);
}

void after_calculations(model_run& r, loop_state& s, sim_state& m, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  const auto& set = r.ondf.s;
  // A pass that asked for a redo skips the combining of the calculations.
  if (s.contsi) {
    const bool cpskac = cmf_settings::vars().cpskac;
    const bool wanted = s.extrap ? (r.sw.doud || r1.ksint < r1.nsint)
                                 : (r.sw.doud && m5.nmstsl == 1 && (!cplog::vars().cpdoap || cpskac));
    if (wanted) {
      data_extrapolation::extdat_args a;
      a.ksint = r1.ksint;
      a.autacc = qgrcw1::vars().autacc;
      a.udrtst = qgrcw2::vars().udrtst;
      a.silen = s.silen;
      a.minsil = set.minsil;
      a.minsfl = set.minsfl;
      a.nsint = r1.nsint;
      data_extrapolation::qgextdat(a, accuracy_reports::mmres, m.dsum, accuracy_reports::mmfig, m.dnpfig, s.rtsiok,
                                   s.contsi, st);
      if (st.is_error()) return;
      update_part::qgwuval(r.sw.wtalls, st);
      if (st.is_error()) return;
      if (r1.ksint == r1.nsint) {
        updated_data_files::qgwfudf(r.informative, r.counts.extuf, r.sw.suvfi, r.setup.suvfiaskedbyuser,
                                    fixed_text::trim_right(r.setup.suifil), st);
        if (st.is_error()) return;
      }
    }
    const auto& cl = r.sw.cl;
    if (cl.csifludexsiset && s.contsi && cplog4::vars().autac0 && r1.ksint == cl.csifludexsi && !m.csifludexsi_fired) {
      out("[CONTSI,RTSIOK set false after QGUDEX (command line).]");
      s.rtsiok = false;
      s.contsi = false;
      m.csifludexsi_fired = true;
    }
  }
  if (s.contsi) {
    if (cplog::vars().cpdoac) {
      termination::status_stop(tag, "E-The accurate run of complementarities is not available",
                               termination::user_err_id, st);
      return;
    }
    if (s.pgdsim) {
      accuracy_reports::qgface("endint", "b", m5.nmstsl, qgrcw1::vars().autacc, r1.ksint, r1.nsint,
                               accuracy_reports::mmfig, m.dnpfig, m.vnpfig, st);
      if (st.is_error()) return;
      if (m5.nmstsl == 3 && !mslave::vars().isslave) {
        shock_check::qgcshs("endint", u.swkun, r1.kmstsl, r1.ksint, s.sidone, s.silen, cplog::vars().cpdoac, st);
        if (st.is_error()) return;
      }
    }
  }
  // The accuracy test.
  if (qgrcw1::vars().autacc) {
    automatic_accuracy::acok_args a;
    a.ksint = r1.ksint;
    a.ksinta = r1.ksinta;
    a.acctst = set.acctst;
    a.accfig = set.accfig;
    a.accpc = set.accpc;
    a.dnpfig = m.dnpfig;
    a.vnpfig = m.vnpfig;
    a.mbncol = m5.mbncol;
    a.tbcol = m5.qbcol;
    a.endsol = whole(m5.endsol);
    a.pndsol = whole(m5.pndsol);
    a.slxop = lg.slxop;
    a.slxun = u.slxun;
    a.rtsiok = s.rtsiok && s.cpsiok && !lu_failures::qgsin1().lhsing;
    a.minsil = set.minsil;
    a.minsfl = set.minsfl;
    a.nsubto = m5.nsubto;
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
    m.accstp = as.accstp;
  }
  if (cplog4::vars().autac0 || r1.nsint > 1) {
    const bool on_file = qgmemwf::vars().usemvwk;
    if (on_file) mvinc5::qgarmv(true, st);
    if (st.is_error()) return;
    const auto t = result_columns::from_model();
    automatic_accuracy::qgcrmv(qgrcw1::vars().autacc, s.accok, m.accstp, r1.ksint, s.sidone, s.silen, t, m5.qbcol,
                               movement_arrays(), st);
    if (st.is_error()) return;
    if (on_file) mvinc5::qgwdmv(st);
    if (st.is_error()) return;
  }
  if (sim.isextp && (qgrcw1::vars().autacc || r1.ksint > 1)) {
    data_closing::qgcdf('e', phase_of(r, s), st);
    if (st.is_error()) return;
  }
  if (qgpf1::vars().rcpu && (r1.nsint > 1 || cplog4::vars().autac0)) {
    const std::string k = std::to_string(r1.ksint);
    out(cpu_line("subinterval number " + k, m.subinterval.seconds()));
    m.subinterval.elapsed("subinterval number " + k, st);
  }
  if (qgrcw1::vars().autacc && s.accok) m.nwensalloksubint += lu_residual::lnwens().nwens - s.nwens_start;
}

void end_of_simulation(model_run& r, loop_state& s, sim_state& m, termination::status_ref st) {
  auto& sim = mvinc1::sim();
  if (cplog4::vars().autac0 || method_is("path")) {
    last_memory_report_and_results(r, s, "QGMVEND1", st);
    if (st.is_error()) return;
  }
  if (s.pgdsim) {
    wrvctp(qgun1::vars().slnun, krbas1::vars().programslfilewritetype.view(), 'b', sim.numbvc,
                             *sim.bvctp, st);
    if (st.is_error()) return;
    // The check of a homogeneity simulation's results belongs here (with a
    // post-sim job, in that job). Until it is built such a run stops before
    // it simulates (simulation_setup); this stop guards the place.
    if (qgbas1::vars().autohomosimtodo != ' ' && !psimmod1::vars().dopostsim) {
      termination::status_stop(tag, "E-The homogeneity simulation is not available in this program",
                               termination::user_err_id, st);
      return;
    }
  }
  if (psimmod1::vars().dopostsimpass1) start_postsim_job(r, s, m, st);
}

}  // namespace trov::run_control::sim
