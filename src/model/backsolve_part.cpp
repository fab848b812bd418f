// The backsolve part of a pass: for every solution column, the subtotals
// first and the cumulative solution last, the full solution of the step, the
// backsolved variables, and the pass's result folded into the calculation's
// cumulative solution. The walk over the columns (pass_results.h) serves the
// closing calculation too.

#include <string>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "complementarity/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "har_array/find_headers.h"
#include "model/backsolve_part.h"
#include "model/pass_common.h"
#include "model/pass_results.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/pass_combination.h"
#include "multistep/result_columns.h"
#include "multistep/step_solution.h"
#include "runfiles/new_files.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "values/range_checks.h"
#include "values/value_copies.h"
#include "values/value_work_files.h"

namespace trov::run_control::backsolve_part {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;
using pass_common::cpu_line;
using pass_results::column_walk;

using table_store::whole;

}  // namespace

std::string backsolve_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint) {
  std::string s = R"(\\n (Beginning the backsolve after pass )" + std::to_string(kstepa) + " of this " +
                  std::to_string(npassa) + "-pass calculation.)";
  if (nsint > 1) s += R"(\\n (Subinterval number )" + std::to_string(ksint) + ".)";
  return s;
}

void backsolve(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  const auto& mw = qgmemwf::vars();
  auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  out(backsolve_announcement(r1.kstepa, r1.npassa, r1.ksint, r1.nsint));
  const std::string method(fixed_text::trim_right(sim.method.view()));
  const auto column = [&](std::int32_t ksubto, bool first, const result_columns::tables& t,
                          termination::status_ref cst) {
    step_solution::qgpbu_args pa;
    pa.kmstsl = r1.kmstsl;
    pa.ksubto = ksubto;
    pa.kstepa = r1.kstepa;
    pa.cpdoap = cplog::vars().cpdoap;
    pa.cprdos = cplog2::vars().cprdos;
    pa.cpslfr = cpdbl1::vars().cpslfr;
    pa.cprsar = cmf_settings::vars().cprsar;
    pa.mmr = qgpf1::vars().mmr;
    pa.cstsun = r.sw.cstsun;
    pa.cstsop = r.sw.cstsop;
    step_solution::qgpbu(pa, c.step, cst);
    if (cst.is_error()) return;
    if (c.step.qbcol() != m.sizes.xbncol) {
      termination::status_stop(tag, "E-QBCOL,XBNCOL mismatch", termination::prog_err_id, cst);
      return;
    }
    if (first && !sim.docbc) {
      if (r1.ksint == 1) {
        value_work_files::qgrwcv('r', 'b', qgslc::vars().slcun, fixed_text::trim_right(new_files::vars().slcfil),
                                 r1.ksint, r1.kmstsl, lg.uwkop, false, cst);
      } else {
        value_work_files::qgrwcv('r', 'b', u.iwkun, fixed_text::trim_right(new_files::vars().iwkfil), r1.ksint,
                                 r1.kmstsl, lg.uwkop, false, cst);
      }
      if (cst.is_error()) return;
    }
    std::string tempch(4, ' ');
    posfil(u.axsun, "BBSL", tempch, cst);
    if (cst.is_error()) return;
    const backsolve_block_context ctx{r1.ksint, r1.nsint, r1.ksinta, ksubto, u.axtun, u.cwkun, s.fstpas, cst};
    for (auto block : r.md.backsolve_blocks) {
      backsolve_blocks::run_block(block, ctx);
      if (cst.is_error()) return;
    }
    auto& q = qbqgcom1::vars();
    value_copies::qgcmpv(q.numvc, *q.vcstat, 1, {}, c.step.mbncol(), c.step.fulsol(), sim.echo1, cst);
    if (cst.is_error()) return;
    if (cplog4::vars().autac0 || r1.nsint > 1) {
      // The convergence arrays: one value per result column, made on the
      // first pass of the run and brought back from their work file when
      // they live there.
      const bool first_of_run = r1.ksint == 1 && r1.ksinta == 1 && r1.kmstsl == 1 && r1.kstepa == 1;
      if (first_of_run) m5.tnummv = c.step.qbcol();
      if (mw.usemvwk) mvinc5::qgarmv(!first_of_run, cst);
      if (cst.is_error()) return;
      automatic_accuracy::movement mv{whole(m5.mvmaxc), whole(m5.mvmeac), whole(m5.mvmeap), whole(m5.mvsint),
                                      whole(m5.mvxtpc)};
      automatic_accuracy::qgsmv(c.step.qbcol(), c.step.fulsol(), mv, s.silen, r1.nstep, r1.kstep, r1.kmstsl, r1.ksint, cst);
      if (cst.is_error()) return;
      if (mw.usemvwk) mvinc5::qgwdmv(cst);
      if (cst.is_error()) return;
    }
    pass_combination::combine_args ca;
    ca.mbncol = c.step.mbncol();
    ca.tbcol = &c.step.qbcol();
    ca.mstsol = c.step.mstsol();
    ca.kmstsl = r1.kmstsl;
    ca.fulsol = c.step.fulsol();
    ca.lstsol = c.step.lstsol();
    ca.cprdos = cplog2::vars().cprdos;
    ca.cpmsol = c.step.cpmsol();
    ca.method = method;
    ca.kstep = r1.kstep;
    ca.kstepa = r1.kstepa;
    ca.nstep = r1.nstep;
    ca.scpvoc = &mvinc1::vars().scpvoc;
    ca.ksubto = ksubto;
    pass_combination::qgcbsl(ca, t, cst);
    if (cst.is_error()) return;
    // Debug option 1: the pass's solution of the column on the extra
    // solution (XAC) file.
    if (lg.slxop && qgdebg::is_on(qgdebg::each_step_results)) {
      pass_combination::qgesl(u.slxun, r1.kstepa, r1.npassa, ksubto, r1.kmstsl, c.step, t, cst);
      if (cst.is_error()) return;
      lg.kpslx = true;
    }
  };
  // The copies of a step's subtotal columns in the approximate run of a
  // complementarity simulation: written from the start of the file by the
  // step, read from its start again when the step is redone.
  if (cplog::vars().cpdoap && cmf_settings::vars().cprsar && c.step.nsubto() > 0 && r.sw.cstsop) {
    krrew(r.sw.cstsun, st);
    if (st.is_error()) return;
  }
  column_walk(c, column, st);
  if (st.is_error()) return;
  pass_common::report_longest_actions("bs", st);
  if (st.is_error()) return;
  if (qgpf1::vars().rcpu) {
    out(" " + cpu_line("backsolve", m.times.backsolve.seconds()));
    m.times.backsolve.elapsed("backsolve", st);
  }
  m.times.update.take(st);
  pass_common::clear_action_times(qbqgcom1::vars().csudcputime);
}

}  // namespace trov::run_control::backsolve_part
