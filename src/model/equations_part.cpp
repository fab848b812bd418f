// The equations part of a pass and the step's solve: the first LU store, the
// shocks of the step, the equation blocks over the "BEQS" section, the top
// of the Solution file on the first pass, the step solve and what its
// outcome means for the pass.

#include "model/equations_part.h"

#include <algorithm>
#include <string>

#include "base/install_constants.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "closure/shock_passes.h"
#include "closure/verbal_description.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "har_array/find_headers.h"
#include "lu/failure_reports.h"
#include "lu/lhs_memory.h"
#include "lu/qgmnz.h"
#include "lu/start_sizes.h"
#include "multistep/cnd_work.h"
#include "tables/table_store.h"
#include "model/sim_parts.h"
#include "results/solution_file.h"
#include "runfiles/logical_files.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "simstep/equations_organiser.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/krcm.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgbas1.h"
#include "tables/qgclospluszeros.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"
#include "values/value_work_files.h"

namespace trov::equations_part {

lu_store_sizes first_lu_store_sizes(bool debug71, bool nzshm, std::int32_t stmnz, std::int32_t stmnz1,
                                    std::int32_t stmnz2, const lu_store_sizes& at_least) {
  const std::int32_t n = debug71 ? 10 : 50000;
  lu_store_sizes s{n, n, n};
  if (!nzshm && stmnz > 0) {
    s = {std::max(stmnz, at_least.mmnz), std::max(stmnz1, at_least.mmnz1), std::max(stmnz2, at_least.mmnz2)};
  }
  return s;
}

void allocate_first_lu_store(bool nzshm, const memory_report_fn& report, termination::status_ref st,
                             const lu_store_sizes& at_least) {
  if (qgdebg::is_on(qgdebg::memory_reports)) {
    float rmbyte = 0.0f;
    krhmem("before preliminary allocation of MMNZ,MMNZ1", rmbyte, st);
  }
  const auto& sz = qgstmnz::vars();
  allocate_lu_store(first_lu_store_sizes(qgdebg::is_on(qgdebg::small_first_lu_store), nzshm, sz.stmnz, sz.stmnz1, sz.stmnz2, at_least), report, st);
}

void allocate_lu_store(const lu_store_sizes& s, const memory_report_fn& report, termination::status_ref st) {
  // The allocator's failure comes back here, so that the memory the run
  // asked for is reported before the run stops.
  termination_types::activate_error_handling(first_store_context);
  qgmnz::allmnz2("p", s.mmnz, s.mmnz1, s.mmnz2, st);
  termination_types::deactivate_error_handling(first_store_context);
  const auto& big = lu_memory::qgnzbg();
  if (!qgmnz::vars().allocated || st.is_error()) {
    memory_report::lu_sizes asked;
    asked.mmnz = s.mmnz, asked.mmnz1 = s.mmnz1, asked.mmnz2 = s.mmnz2;
    asked.mmnzbig = big.mmnzbig, asked.mmnz1big = big.mmnz1big, asked.mmnz2big = big.mmnz2big;
    asked.lhsnzbig = big.lhsnzbig;
    std::string failed = "E-Allocation of the LU store (MMNZ, MMNZ1, MMNZ2) failed";
    if (report) report(asked, failed);
    termination::error_stop("QGPROG", failed, termination::alloc_err_id, 5014);
    return;
  }
  memory_report::lu_sizes now;
  const auto& g = qgmnz::vars();
  now.mmnz = g.mmnz, now.mmnz1 = g.mmnz1, now.mmnz2 = g.mmnz2;
  now.mmnzbig = big.mmnzbig, now.mmnz1big = big.mmnz1big, now.mmnz2big = big.mmnz2big;
  now.lhsnzbig = big.lhsnzbig;
  if (report) report(now, st);
}

}  // namespace trov::equations_part

namespace trov::run_control::sim {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;

bool closing_calculation(const loop_state& s) { return s.closing; }

}  // namespace

// The shock vector of the step, with the multi-step solutions in memory.
void step_shocks(model_run& r, loop_state& s, sim_state& m, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  mvinc5::qgarmstsol(true, m5.qbcol, false, st);
  if (st.is_error()) return;
  shock_passes::qgprs_args a;
  a.swkun = qgun1::vars().swkun;
  a.sbtun = qgun1::vars().sbtun;
  a.kstep = r1.kstep;
  a.kstepa = r1.kstepa;
  a.nstep = r1.nstep;
  a.ksint = r1.ksint;
  a.nsint = r1.nsint;
  a.kmstsl = r1.kmstsl;
  a.newtan = m.newtan;
  a.fmrhsc = mvinc1::sim().fmrhsc;
  a.strhs = s.strhs != 0;
  a.setting.sidone = s.sidone;
  a.setting.silen = s.silen;
  a.setting.autacc = qgrcw1::vars().autacc;
  a.setting.cpdoac = cplog::vars().cpdoac;
  a.setting.cpvrsl = cplog2::vars().cpvrsl;
  a.setting.cpsdon = cpdbl2::vars().cpsdon;
  a.setting.cpslen = cpdbl2::vars().cpslen;
  a.setting.meth0 = cpch1::vars().meth0.view();
  shock_passes::qgprs(a, st);
  if (st.is_error()) return;
  mvinc5::qgwdmstsol(m5.qbcol, qgdebg::is_on(qgdebg::solution_store_messages), st);
  (void)r;
}

void equations(model_run& r, loop_state& s, sim_state& m, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  const auto& u = qgun1::vars();
  // The first pass of a run that starts from an existing Equations file
  // builds no equations: the step reads them from the file. Its shocks are
  // prepared all the same, so that the columns are marked for the solve and
  // the backsolve.
  if (r1.usoebc && r1.ksinta == 1 && r1.kstepa == 1 && r1.kmstsl == 1) {
    if (s.pgdsim || r.setup.doshck) step_shocks(r, s, m, st);
    return;
  }
  krseha("off", st);
  if (r1.kstepa == 1 && r1.ksint > 1 && r.sw.pgdms) {
    value_work_files::qgrwcv('w', 'b', u.iwkun, fixed_text::trim_right(new_files::vars().iwkfil), r1.ksint,
                             r1.kmstsl, qglg1::vars().uwkop, false, st);
    if (st.is_error()) return;
  }
  if (qbqgcom1::vars().numeq < 1 || !s.pgdoeq) {
    termination::status_stop(tag, "E-Should not get here", termination::prog_err_id, st);
    return;
  }
  const bool servant = mslave::vars().isslave;
  const bool first_store = servant ? r1.kstepa == 2
                                   : (r1.kstepa == 1 && r1.kmstsl == 1 && r1.ksinta == 1 && !cplog::vars().cpdoac);
  if (first_store) {
    const auto report = [&](const memory_report::lu_sizes& z, termination::status_ref s2) {
      memory_report_for(r, s, z, s2);
    };
    // A servant's store is at least as large as its master's.
    const equations_part::lu_store_sizes master =
        servant ? equations_part::lu_store_sizes{m.mmnzmaster, m.mmnz1master, m.mmnz2master}
                : equations_part::lu_store_sizes{};
    equations_part::allocate_first_lu_store(qgmemwf::vars().nzshm, report, st, master);
    if (st.is_error()) return;
  }
  nwnz::vars().nmnzal = 1;
  const auto& rc = run_counts::vars();
  if (rc.use2un && rc.e2kop) {
    krrew(rc.e2kun, st);
    if (st.is_error()) return;
  }
  if (s.pgdsim || r.setup.doshck) {
    step_shocks(r, s, m, st);
    if (st.is_error()) return;
  }
  m.equations.take(st);
  mvinc5::qgarmstsol(true, m5.qbcol, false, st);
  mvinc5b::allmco1(std::max(1, m.xmcomp), st);
  if (st.is_error()) return;
  equation_blocks::prepare_row_buffers(r.md.equation_blocks, st);
  if (st.is_error()) return;
  if (qgclospluszeros::vars().solnisclosurepluszeros) {
    out(R"( [This is "simulation = analyse-closure ;" run so skipping submatrices.])");
    s.skip_to_solve = true;
    return;
  }
  if (qganalpolclosure::vars().analysepolclosure) {
    out(R"( [This is "simulation = policy-closure-analyse ;" run so skipping submatrices.])");
    s.skip_to_solve = true;
    return;
  }
  qgmnz::vars().eqnz = 0;
  std::string tempch(4, ' ');
  posfil(u.axsun, "BEQS", tempch, st);
  if (st.is_error()) return;
  trace_start("EQUATIONS [QGMVCOD8]", st);
  out(R"(\\n [Starting QGCSM2W submatrices])");
  std::int32_t strhnz = s.strhnz;
  const equation_block_context ctx{u.axsun,  u.axtun,         u.ewkun, r1.kstep,      r1.kstepa,
                                   s.strhs != 0, s.pgdoeq,   r.counts.ndewk, strhnz, st, m.calcnewterr,
                                   r.setup.delnewtavailable ? r.setup.delnewti : 0};
  for (auto block : r.md.equation_blocks) {
    equation_blocks::run_block(block, ctx);
    if (st.is_error()) return;
  }
  s.strhnz = strhnz;
  report_longest_actions("sm", st);
  if (st.is_error()) return;
  if (qgpf1::vars().rcpu) {
    out(cpu_line("equations", m.equations.seconds()));
    m.equations.elapsed("equations", st);
    out(cpu_line("formulas and equations", m.pass.seconds()));
    m.pass.elapsed("formulas and equations", st);
  }
  mvinc5b::allmco1(1, st);
  mvinc5::qgwdmstsol(m5.qbcol, false, st);
}

void solve(model_run& r, loop_state& s, sim_state& m, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  auto& sim = mvinc1::sim();
  const auto& mw = qgmemwf::vars();
  const bool closing = closing_calculation(s);
  const bool postsim = psimmod1::vars().postsimjob;
  s.skip_to_solve = false;
  m.solve.take(st);
  if (!closing && !postsim) {
    if (mw.csshm && s.pgdsim) {
      value_work_files::qgrwcv('w', 'u', qgun1::vars().uwun, fixed_text::trim_right(new_files::vars().uwfil),
                               r1.ksint, r1.kmstsl, qglg1::vars().uwkop, false, st);
      if (st.is_error()) return;
      coefficient_storage::qgdaac(st);
      if (st.is_error()) return;
    }
    if (mw.nzshm) {
      if (s.svef) {
        coefficient_storage::qgdaac(st);
        if (st.is_error()) return;
      }
      m.mmnz_kept = qgmnz::vars().mmnz;
      m.mmnz1_kept = qgmnz::vars().mmnz1;
    }
  }
  if (!s.pgdsim && closing) {
    s.end_run = true;
    return;
  }
  if (s.pgdsim && r1.ksinta == 1 && r1.kstepa == 1 && r1.kmstsl == 1 && nwnz::vars().nmnzal == 1 &&
      !m.top_written) {
    // The top part: the run's identity, its verbal description (from the
    // Command file or typed), the closure, the shocks and the retained
    // components.
    solution_file::qgssim_args ta;
    ta.action = psimmod1::vars().dopostsim ? "notstss" : "all";
    ta.lhrhdn = mvinc1::sim().fmrhsc;
    ta.ssl = s.ssl;
    ta.autacc = qgrcw1::vars().autacc;
    ta.cprdos = cplog2::vars().cprdos;
    ta.meth0 = cpch1::vars().meth0.view();
    ta.nmsts0 = cpin1::vars().nmsts0;
    ta.mstsl0 = cpin1::vars().mstsl0;
    ta.nsubtoac = r.setup.nsubtoac;
    solution_file::qgssim(ta, st);
    if (st.is_error()) return;
    m.top_written = true;
    // An abandoned simulation, and one by the path method, end once the
    // top of the Solution file is written (through the closing steps of the
    // run, which close and remove its work files).
    if (r.sw.abtsim || method_is("path")) {
      if (!r.sw.abtsim) qglg1::vars().kpsln = true;  // the Solution file holds its top part
      s.end_run = true;
      return;
    }
  }
  if (closing) return;
  mvinc5::qgarmstsol(true, m5.qbcol, qgdebg::is_on(qgdebg::solution_store_messages), st);
  if (st.is_error()) return;
  // One set of arguments serves every pass (the step hands values back in
  // them); what changes from pass to pass is set again here.
  equations_organiser::qgeqb_args& a = m.step;
  a.sim.caller = "qg";
  a.sim.newtan = m.newtan;
  a.sim.newtcn = &m.newtcn;
  a.sim.use48 = r.sw.use48;
  m.step_ssl.assign(1, s.ssl);
  a.sim.ssl = m.step_ssl;
  a.sim.kstepa = r1.kstepa;
  a.sim.npassa = r1.npassa;
  a.sim.ksinta = r1.ksinta;
  a.sim.autacc = qgrcw1::vars().autacc;
  a.sim.sidone = s.sidone;
  a.sim.silen = s.silen;
  a.sim.scaleq = r.ondf.s.scaleq;
  a.sim.rustp1 = s.rustp1;
  a.sim.rhonew = s.rhonew != 0;
  a.sim.strhnz = s.strhnz;
  a.sim.ludecomposetranspose = r.sw.cl.ludecomposetranspose;
  a.sim.prevas = &m.prevas;
  a.sim.keepaddingrupivcmffile = r.sw.keepaddingrupivcmffile;
  a.sim.modifypivotinfocmffile = r.sw.modifypivotinfocmffile;
  a.svef = s.svef;
  a.usenwt = s.usenwt;
  a.calcnewterr = m.calcnewterr;
  a.pgdocp = r.pgdocp;
  a.cpdoac = cplog::vars().cpdoac;
  a.cpalsc = r.sw.cpalsc;
  a.prognv = r.md.banner;
  termination_types::activate_error_handling("qgmveqb1_sing");
  equations_organiser::qgeqb(a, st);
  termination_types::deactivate_error_handling("qgmveqb1_sing");

  // The outcome of the solve.
  if (orsng::vars().orsing && r1.fstpas) {
    s.nmstps = 2;
    s.sidone = 1.0;
    s.extrap = false;
    r.pgdocp = s.pgdocp = false;
    r1.npass = 1;
    cplog::vars().cpdoap = cplog::vars().cpdoac = false;
    s.usenwt = false;
    m5.mstsl[1] = m5.mstsl[2] = 0;
  }
  if (st.is_error()) {
    if (lu_failures::qgsin1().lhsing && qgrcw1::vars().autacc && r1.kstep > 1) {
      st.set("");
      out(R"(\\n (Will redo this subinterval to try to avoid this singularity.))");
      s.contsi = false;
      close_update(r, s, m, st);
      return;
    }
    const std::string failed(st.view());
    termination::error_stop(tag, failed, termination::user_err_id);
    return;
  }
  // The Newton-error report pass of the post-sim job: the step reported the
  // error terms and solved nothing.
  if (cmf_settings::vars().rnwtpasend) {
    after_newton_report(r, s, m, st);
    return;
  }
  mvinc5::qgwdmstsol(m5.qbcol, qgdebg::is_on(qgdebg::solution_store_messages), st);
  if (st.is_error()) return;
  if (nwnz::vars().nwalnz) {
    termination::status_stop(tag, "E-NWALNZ should never be set now", termination::prog_err_id, st);
    return;
  }
  if (r.sw.abtsim) {
    s.end_run = true;
    return;
  }
  if (qgpf1::vars().rcpu) {
    out(cpu_line("simulation", m.solve.seconds()));
    m.solve.elapsed("simulation", st);
  }
  if (mw.nzshm) {
    auto& big = lu_memory::qgnzbg();
    big.mmnzbig = std::max(big.mmnzbig, qgmnz::vars().mmnz);
    big.mmnz1big = std::max(big.mmnz1big, qgmnz::vars().mmnz1);
    qgmnz::allmnz("d", m.mmnz_kept, m.mmnz1_kept, st);
    if (st.is_error()) return;
  }
  if (mw.csshm) {
    coefficient_storage::qgalanpc(st);
    if (st.is_error()) return;
    value_work_files::qgrwcv('r', 'u', qgun1::vars().uwun, fixed_text::trim_right(new_files::vars().uwfil),
                             r1.ksint, r1.kmstsl, qglg1::vars().uwkop, false, st);
  }
  (void)sim;
}

}  // namespace trov::run_control::sim
