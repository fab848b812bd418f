// The solve part of a pass (solve_part.h).

#include "model/solve_part.h"

#include <algorithm>
#include <string>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "lu/failure_reports.h"
#include "lu/lhs_memory.h"
#include "lu/qgmnz.h"
#include "model/pass_common.h"
#include "model/pass_complementarity.h"
#include "results/solution_file.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "simstep/equations_organiser.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"
#include "values/value_work_files.h"

namespace trov::run_control::solve_part {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;
using pass_common::cpu_line;

}  // namespace

part_result solve(run_context& c, termination::status_ref st, step_routine step) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  const auto& mw = qgmemwf::vars();
  const bool postsim = c.loops.postsimjob;
  m.times.solve.take(st);
  if (!postsim) {
    if (mw.csshm && s.pgdsim) {
      value_work_files::qgrwcv('w', 'u', qgun1::vars().uwun, fixed_text::trim_right(new_files::vars().uwfil),
                               r1.ksint, r1.kmstsl, qglg1::vars().uwkop, false, st);
      if (st.is_error()) return part_result::go_on;
      coefficient_storage::qgdaac(st);
      if (st.is_error()) return part_result::go_on;
    }
    if (mw.nzshm) {
      if (s.svef) {
        coefficient_storage::qgdaac(st);
        if (st.is_error()) return part_result::go_on;
      }
      m.solve.mmnz_kept = qgmnz::vars().mmnz;
      m.solve.mmnz1_kept = qgmnz::vars().mmnz1;
    }
  }
  if (s.pgdsim && r1.ksinta == 1 && r1.kstepa == 1 && r1.kmstsl == 1 && nwnz::vars().nmnzal == 1 &&
      !m.solve.top_written) {
    // The top part: the run's identity, its verbal description (from the
    // Command file or typed), the closure, the shocks and the retained
    // components.
    solution_file::qgssim_args ta;
    ta.action = psimmod1::vars().dopostsim ? "notstss" : "all";
    ta.lhrhdn = mvinc1::sim().fmrhsc;
    ta.ssl = s.ssl;
    ta.autacc = c.loops.autacc;
    ta.cprdos = cplog2::vars().cprdos;
    ta.meth0 = cpch1::vars().meth0.view();
    ta.nmsts0 = cpin1::vars().nmsts0;
    ta.mstsl0 = cpin1::vars().mstsl0;
    ta.nsubtoac = r.setup.nsubtoac;
    solution_file::qgssim(ta, c.step, r.cm, st);
    if (st.is_error()) return part_result::go_on;
    m.solve.top_written = true;
    // An abandoned simulation, and one by the path method, end once the
    // top of the Solution file is written (through the closing steps of the
    // run, which close and remove its work files).
    if (r.sw.abtsim || pass_common::method_is("path")) {
      if (!r.sw.abtsim) qglg1::vars().kpsln = true;  // the Solution file holds its top part
      return part_result::end_run;
    }
  }
  mvinc5::qgarmstsol(true, c.step.qbcol(), qgdebg::is_on(qgdebg::solution_store_messages), st);
  if (st.is_error()) return part_result::go_on;
  // One set of arguments serves every pass (the step hands values back in
  // them); what changes from pass to pass is set again here.
  equations_organiser::qgeqb_args& a = m.solve.step;
  a.sim.caller = "qg";
  a.sim.newtan = m.newton.newtan;
  a.sim.newtcn = &m.newton.newtcn;
  a.sim.use48 = r.sw.use48;
  m.solve.step_ssl.assign(1, s.ssl);
  a.sim.ssl = m.solve.step_ssl;
  a.sim.kstepa = r1.kstepa;
  a.sim.npassa = r1.npassa;
  a.sim.ksinta = r1.ksinta;
  a.sim.autacc = c.loops.autacc;
  a.sim.sidone = s.sidone;
  a.sim.silen = s.silen;
  a.sim.approximate_steps.cpvrsl = cplog2::vars().cpvrsl;
  a.sim.approximate_steps.cpsdon = cpdbl2::vars().cpsdon;
  a.sim.approximate_steps.cpslen = cpdbl2::vars().cpslen;
  a.sim.approximate_steps.meth0 = cpch1::vars().meth0.view();
  a.sim.scaleq = r.ondf.s.scaleq;
  a.sim.rustp1 = s.rustp1;
  a.sim.rhonew = s.rhonew != 0;
  a.sim.strhnz = s.strhnz;
  a.sim.ludecomposetranspose = r.sw.cl.ludecomposetranspose;
  a.sim.prevas = &m.solve.prevas;
  a.sim.keepaddingrupivcmffile = r.sw.keepaddingrupivcmffile;
  a.sim.modifypivotinfocmffile = r.sw.modifypivotinfocmffile;
  a.sim.likeserv1 = r.sw.cl.likeserv1;
  a.sim.likeserv2 = r.sw.cl.likeserv2;
  a.svef = s.svef;
  a.usenwt = s.usenwt;
  a.calcnewterr = m.newton.calcnewterr;
  a.pgdocp = s.pgdocp;
  a.cpdoac = cplog::vars().cpdoac;
  a.cpalsc = r.sw.cpalsc;
  a.prognv = r.md.banner;
  // The step runs under the context "qgmveqb1_sing". What returns inside it:
  // every stop whose status text holds "LHS" (termination_types::names_the_lhs),
  // whatever its class (the singular left-hand sides of the LU, "E-LHS
  // structurally singular" and "E-LHS numerically singular", and the other
  // checks of the left-hand side that name it: each text is named in its
  // routine's header, lu/failure_reports.h and the others), after the common
  // error format under "QGSIM". The routines
  // of the step return with the status as they test it, and step returns it
  // in st. Here (below) a singular left-hand side under automatic accuracy
  // after the first subinterval redoes the subinterval; otherwise the error
  // is stopped for again, as a user error, once the context is closed.
  {
    termination_types::error_context singular(termination_types::context::singular_step);
    step(a, st);
  }

  // The outcome of the solve.
  if (orsng::vars().orsing && s.fstpas) {
    s.nmstps = 2;
    s.sidone = 1.0;
    s.extrap = false;
    s.pgdocp = false;
    r1.npass = 1;
    cplog::vars().cpdoap = cplog::vars().cpdoac = false;
    s.usenwt = false;
    auto steps = c.step.mstsl();
    steps[1] = steps[2] = 0;
    c.step.set_mstsl(steps);
  }
  if (st.is_error()) {
    if (lu_failures::qgsin1().lhsing && c.loops.autacc && r1.kstep > 1) {
      st.set("");
      out(R"(\\n (Will redo this subinterval to try to avoid this singularity.))");
      return part_result::redo_subinterval;
    }
    const std::string failed(st.view());
    // A singular left-hand side in the approximate run of a complementarity
    // simulation: the states before the step, which make its closure.
    if (lu_failures::qgsin1().lhsing && cplog::vars().cpdoap && s.pgdocp) {
      std::string states(termination::status_width, ' ');
      pass_complementarity::report_states(c, states);
    }
    termination::error_stop(tag, failed, termination::user_err_id);
    return part_result::go_on;
  }
  // The Newton-error report pass of the post-sim job: the step reported the
  // error terms and solved nothing.
  if (s.rnwtpasend) return part_result::newton_report;
  mvinc5::qgwdmstsol(c.step.qbcol(), qgdebg::is_on(qgdebg::solution_store_messages), st);
  if (st.is_error()) return part_result::go_on;
  if (nwnz::vars().nwalnz) {
    termination::status_stop(tag, "E-NWALNZ should never be set now", termination::prog_err_id, st);
    return part_result::go_on;
  }
  // A run that does not simulate ends after its solve, which saved its
  // Equations file; so does an abandoned simulation.
  if (!s.pgdsim || r.sw.abtsim) return part_result::end_run;
  if (qgpf1::vars().rcpu) {
    out(cpu_line("simulation", m.times.solve.seconds()));
    m.times.solve.elapsed("simulation", st);
  }
  if (mw.nzshm) {
    auto& big = lu_memory::qgnzbg();
    big.mmnzbig = std::max(big.mmnzbig, qgmnz::vars().mmnz);
    big.mmnz1big = std::max(big.mmnz1big, qgmnz::vars().mmnz1);
    qgmnz::allmnz("d", m.solve.mmnz_kept, m.solve.mmnz1_kept, st);
    if (st.is_error()) return part_result::go_on;
  }
  if (mw.csshm) {
    coefficient_storage::qgalanpc(st);
    if (st.is_error()) return part_result::go_on;
    value_work_files::qgrwcv('r', 'u', qgun1::vars().uwun, fixed_text::trim_right(new_files::vars().uwfil),
                             r1.ksint, r1.kmstsl, qglg1::vars().uwkop, false, st);
  }
  return part_result::go_on;
}

}  // namespace trov::run_control::solve_part
