// The backsolve part of a pass: for every solution column, the subtotals
// first and the cumulative solution last, the full solution of the step (or,
// in the closing calculation, the extrapolated or taken-over result of the
// subinterval), the backsolved variables, and the pass's result folded into
// the calculation's cumulative solution. On the last subinterval without
// automatic accuracy the closing calculation writes the results to the
// Solution file.

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "complementarity/run_state.h"
#include "tables/psimmod1.h"
#include "har_array/find_headers.h"
#include "model/sim_parts.h"
#include "model/update_part.h"
#include "multistep/accuracy_xac.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/pass_combination.h"
#include "multistep/result_columns.h"
#include "multistep/simulation_results.h"
#include "multistep/step_solution.h"
#include "multistep/subinterval_end.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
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

namespace trov::run_control::sim {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;

using table_store::whole;

// The closing calculation's work for one column: the subinterval's result
// of the column and, on the last subinterval, the results on the Solution
// file.
void closing_column(model_run& r, loop_state& s, sim_state& m, std::int32_t ksubto, const result_columns::tables& t,
                    termination::status_ref st) {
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
  a.nmstsl = m5.nmstsl;
  a.kmstsl = r1.kmstsl;
  a.mbncol = m5.mbncol;
  a.tbcol = m5.qbcol;
  a.ksubto = ksubto;
  auto ms = mvinc5::mstsol_view();
  a.mstsol = arrays::array_view<const float, 3>(ms.data(), {ms.extent(0), ms.extent(1), ms.extent(2)});
  a.mstsol_store = ms;
  a.endsol = whole(m5.endsol);
  a.ensop = lg.ensop;
  a.ensun = u.ensun;
  a.mstsl = std::span<const std::int32_t>(m5.mstsl.data(), static_cast<std::size_t>(std::max(m5.nmstsl, 0)));
  a.nsubto = m5.nsubto;
  a.ksint = r1.ksint;
  a.pndsol = whole(m5.pndsol);
  a.pnsop = lg.pnsop;
  a.pnsun = u.pnsun;
  a.scpvoc = &mvinc1::vars().scpvoc;
  a.tables = &t;
  a.report.slxun = u.slxun;
  a.report.slxop = lg.slxop;
  a.report.nmstsl = m5.nmstsl;
  a.report.mstsl = a.mstsl;
  a.report.method = sim.method.view();
  a.report.mstsol = a.mstsol;
  a.report.ksint = r1.ksint;
  a.report.nsint = r1.nsint;
  a.report.tsxlst = m5.tsxlst;
  a.report.autacc = qgrcw1::vars().autacc;
  a.report.nsubto = m5.nsubto;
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
  a.report.vsum = m.vsum;
  a.report.vnpfig = m.vnpfig;
  a.kpslx = &lg.kpslx;
  subinterval_end::qgpext(a, st);
  if (st.is_error()) return;
  if (several && mw.usefgawk) {
    mvinc5::qgwfga(st);
    mvinc5::dalfga(st);
  }
  if (several && mw.usemvwk) mvinc5::qgwdmv(st);
  if (st.is_error()) return;
  if (ksubto != 1 || qgrcw1::vars().autacc || r1.ksint != r1.nsint) return;
  // The last subinterval: the results go to the Solution file.
  last_memory_report_and_results(r, s, "QGMVBS1", st);
}

}  // namespace

void write_results(model_run& r, loop_state& s, termination::status_ref st) {
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  simulation_results::qgcmst(u.slnun, s.ssl, sim.numbvc, *sim.bvcncp, std::max(mvinc5::vars().mbncol, 1), sim.numcvc, sim.tcndr,
                             lg.sbtop, u.sbtun, lg.ensop, u.ensun, *sim.shcomp, st);
  if (st.is_error()) return;
  lg.kpsln = true;
  (void)r;
}

void backsolve(model_run& r, loop_state& s, sim_state& m, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& m5 = mvinc5::vars();
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  const bool closing = s.closing;
  m.backsolve.take(st);
  clear_action_times(qbqgcom1::vars().vcbscputime);
  if (!closing) out(update_part::backsolve_announcement(r1.kstepa, r1.npassa, r1.ksint, r1.nsint));
  trace_start("BACKSOLVE [qgmveqb1]", st);
  const bool echo_at_start = sim.echo1;
  const auto t = result_columns::from_model();
  std::string method(fixed_text::trim_right(sim.method.view()));
  // The columns in their order: the subtotals, then the cumulative solution.
  std::vector<std::int32_t> columns;
  for (std::int32_t k = 2; k <= m5.nsubto + 1; ++k) columns.push_back(k);
  columns.push_back(1);
  // The closing calculation reads the previous subinterval's results of
  // each column from the PNS work file and writes this subinterval's to
  // the ENS work file, both from their start.
  if (closing && sim.isextp && lg.pnsop) krrew(u.pnsun, st);
  if (lg.ensop) krrew(u.ensun, st);
  // The single-solution and multi-step arrays come back from their work
  // files when they live there.
  const auto& mw = qgmemwf::vars();
  if (mw.usesol1wk) mvinc5::qgarsol1(true, m5.qbcol, sim.method.view(), st);
  mvinc5::qgarmstsol(true, m5.qbcol, false, st);
  if (st.is_error()) return;
  for (const std::int32_t ksubto : columns) {
    sim.echo1 = ksubto == 1 ? echo_at_start : false;
    if (closing) {
      closing_column(r, s, m, ksubto, t, st);
      if (st.is_error()) return;
      if (sim.isextp && qgpf1::vars().rcpu) {
        out(cpu_line("extrapolation", m.backsolve.seconds()));
        m.backsolve.elapsed("extrapolation", st);
      }
      continue;
    }
    step_solution::qgpbu_args pa;
    pa.kmstsl = r1.kmstsl;
    pa.ksubto = ksubto;
    pa.kstepa = r1.kstepa;
    pa.cpdoap = cplog::vars().cpdoap;
    pa.cprdos = cplog2::vars().cprdos;
    step_solution::qgpbu(pa, st);
    if (st.is_error()) return;
    if (m5.qbcol != m.xbncol) {
      termination::status_stop(tag, "E-QBCOL,XBNCOL mismatch", termination::prog_err_id, st);
      return;
    }
    if (ksubto == columns.front() && !sim.docbc) {
      if (r1.ksint == 1) {
        value_work_files::qgrwcv('r', 'b', qgslc::vars().slcun, fixed_text::trim_right(new_files::vars().slcfil),
                                 r1.ksint, r1.kmstsl, lg.uwkop, false, st);
      } else {
        value_work_files::qgrwcv('r', 'b', u.iwkun, fixed_text::trim_right(new_files::vars().iwkfil), r1.ksint,
                                 r1.kmstsl, lg.uwkop, false, st);
      }
      if (st.is_error()) return;
    }
    std::string tempch(4, ' ');
    posfil(u.axsun, "BBSL", tempch, st);
    if (st.is_error()) return;
    const backsolve_block_context ctx{r1.ksint, r1.nsint, r1.ksinta, ksubto, u.axtun, u.cwkun, r1.fstpas, st};
    for (auto block : r.md.backsolve_blocks) {
      backsolve_blocks::run_block(block, ctx);
      if (st.is_error()) return;
    }
    auto& q = qbqgcom1::vars();
    value_copies::qgcmpv(q.numvc, *q.vcstat, 1, {}, m5.mbncol, whole(m5.fulsol), sim.echo1, st);
    if (st.is_error()) return;
    if (cplog4::vars().autac0 || r1.nsint > 1) {
      // The convergence arrays: one value per result column, made on the
      // first pass of the run and brought back from their work file when
      // they live there.
      const bool first = r1.ksint == 1 && r1.ksinta == 1 && r1.kmstsl == 1 && r1.kstepa == 1;
      if (first) m5.tnummv = m5.qbcol;
      if (mw.usemvwk) mvinc5::qgarmv(!first, st);
      if (st.is_error()) return;
      automatic_accuracy::movement mv{whole(m5.mvmaxc), whole(m5.mvmeac), whole(m5.mvmeap), whole(m5.mvsint),
                                      whole(m5.mvxtpc)};
      automatic_accuracy::qgsmv(m5.qbcol, whole(m5.fulsol), mv, s.silen, r1.nstep, r1.kstep, r1.kmstsl, r1.ksint, st);
      if (st.is_error()) return;
      if (mw.usemvwk) mvinc5::qgwdmv(st);
      if (st.is_error()) return;
    }
    pass_combination::combine_args ca;
    ca.mbncol = m5.mbncol;
    ca.tbcol = &m5.qbcol;
    ca.mstsol = mvinc5::mstsol_view();
    ca.kmstsl = r1.kmstsl;
    ca.fulsol = whole(m5.fulsol);
    ca.lstsol = m5.lstsol && !m5.lstsol->empty() && m5.lstsol_shape[0] > 0 ? mvinc5::lstsol_view()
                                                                            : arrays::array_view<float, 2>();
    ca.cprdos = cplog2::vars().cprdos;
    ca.cpmsol = whole(m5.cpmsol);
    ca.method = method;
    ca.kstep = r1.kstep;
    ca.kstepa = r1.kstepa;
    ca.nstep = r1.nstep;
    ca.scpvoc = &mvinc1::vars().scpvoc;
    ca.ksubto = ksubto;
    pass_combination::qgcbsl(ca, t, st);
    if (st.is_error()) return;
    // Debug option 1: the pass's solution of the column on the extra
    // solution (XAC) file.
    if (lg.slxop && qgdebg::is_on(qgdebg::each_step_results)) {
      pass_combination::qgesl(u.slxun, r1.kstepa, r1.npassa, ksubto, r1.kmstsl, whole(m5.fulsol), t, st);
      if (st.is_error()) return;
      lg.kpslx = true;
    }
  }
  if (mw.usesol1wk) mvinc5::qgwdsol1(m5.qbcol, sim.method.view(), st);
  mvinc5::qgwdmstsol(m5.qbcol, false, st);
  sim.echo1 = echo_at_start;
  if (st.is_error() || closing) return;
  report_longest_actions("bs", st);
  if (st.is_error()) return;
  if (qgpf1::vars().rcpu) {
    out(" " + cpu_line("backsolve", m.backsolve.seconds()));
    m.backsolve.elapsed("backsolve", st);
  }
  m.update.take(st);
  clear_action_times(qbqgcom1::vars().csudcputime);
}

}  // namespace trov::run_control::sim
