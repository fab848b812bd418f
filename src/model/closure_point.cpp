// The closure and the shocks of the first pass of the run. The closure is
// settled before the statement blocks unless the last statement that writes
// a new file is an extra statement, in which case it waits for that
// statement; the shocks are read before the blocks, between the two groups
// of blocks when they are given as final levels, or after the last new file
// is written.

#include <array>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "values/range_checks.h"
#include "closure/shock_driver.h"
#include "closure/shock_statements.h"
#include "results/info_files.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "har_array/new_files.h"
#include "model/closure_homogeneity.h"
#include "model/closure_point.h"
#include "model/pass_subtotals.h"
#include "diagnostics/condensation_info.h"
#include "runfiles/logical_files.h"
#include "runfiles/qgun1.h"
#include "simstep/condensed_layout.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/krcm.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgclospluszeros.h"
#include "values/action_flags.h"
#include "multistep/levels_values.h"
#include <algorithm>
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "tables/cplog.h"

namespace trov::run_control::closure_point {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;

bool same_kind(std::string_view a, std::string_view b) { return fixed_text::trim(a) == fixed_text::trim(b); }

bool closure_wanted(const model_run& r, const loop_state& s) {
  return s.pgdoeq || r.setup.doclos || qgrun1::vars().wrsvi;
}

bool shocks_wanted(const model_run& r, const loop_state& s) {
  return qgrun1::vars().ksinta == 1 && (s.pgdsim || r.setup.doshck) && s.fstpas && !s.shdone &&
         !r.sw.abtsim;
}

// The closure block: the sizes of the condensed system, its variables and,
// on the first attempt of a simulation, the closure itself.
part_result closure_block(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  condensed_layout::qgpreq(c.step, st);
  if (st.is_error()) return part_result::go_on;
  s.szendn = true;
  if (r1.wrcdi) condensation_info::qgcnsi(r1.cdifil.view(), st);
  auto& q = qbqgcom1::vars();
  auto& sim = mvinc1::sim();
  closure_setup::qgcvc('c', q.numvc, *q.vcnam, *q.ncp, *q.vcstat, sim.numcvc, *sim.cvcnam, *sim.cvcncp, st);
  if (st.is_error()) return part_result::go_on;
  if (r1.wrsvi) {
    info_files::write_information_file("svi", r1.svifil, st);
    if (st.is_error()) return part_result::go_on;
  }
  if (r1.ksinta != 1 || !(s.pgdsim || r1.usoebc || r.setup.doclos)) return part_result::go_on;
  // A new file that the WRITEs left open is closed first.
  auto& du = logical_files::vars();
  if (du.lfnowr != 0) {
    if (du.lffowr == 'h') {
      clnwhf(du.wrun, "keep", st);
    } else {
      clseq(du.wrun, "keep", st);
    }
    if (st.is_error()) return part_result::go_on;
    du.lfnowr = 0;
    du.lffowr = ' ';
  }
  // A closure analysis ("simulation = analyse-closure ;") reads the closure
  // under the context "qgmven1clos". What returns inside it: every stop of
  // the closure's reading and checks (closure_setup::qgen and all it calls:
  // the closure statements and commands, the Environment and LU files, the
  // complementarity closure), whatever its class, except a signal's. The
  // stop says that the run will go on to write the SLC and Solution files
  // and returns with its status text set; the routines up to qgen return
  // with the status as they test it (some after the next calls of the
  // statement at hand), and qgen returns it in st. Here the status is
  // cleared and the closure marked failed (below).
  const bool context = qgclospluszeros::vars().solnisclosurepluszeros;
  termination_types::error_context analysis(termination_types::context::closure_analysis, context);
  closure_setup::qgen("qg", r1.usoebc, r.informative, qgun1::vars().envun, r.sw.cl.ludecomposetranspose,
                      std::span<char>(*mvinc5::vars().env), true, m.points.closure, c.step, r.cm, st);
  analysis.close();
  // A closure analysis is for a closure that does not solve: its errors have
  // been reported, and the run goes on to write the Solution file of the
  // closure as it stands (with the SLC file) and ends with the error that
  // says so. Its shock and subtotal statements are then passed over.
  if (context && st.is_error()) {
    st.set("");
    m.points.closure = {};
    m.points.closure_failed = true;
  }
  if (st.is_error()) return part_result::go_on;
  // A closure that fixes nothing the model's homogeneity moves leaves the
  // solution undetermined: refused here, before anything is solved (a
  // closure analysis only says so).
  if (!m.points.closure_failed) {
    closure_homogeneity::check_closure(r.md, context || qganalpolclosure::vars().analysepolclosure, st);
    if (st.is_error()) return part_result::go_on;
  }
  // What the closure settled for the step: the pivot threshold, an old LU
  // file open to be used and an LU file to be saved.
  qgpf1::vars().uma28 = m.points.closure.uma28;
  qglg1::vars().luop = m.points.closure.luop;
  qglg1::vars().savelu = m.points.closure.savelu;
  qgun1::vars().saveun = m.points.closure.saveun;
  if (m.points.closure.abtsim) r.sw.abtsim = true;
  if (r.sw.abtsim && !s.svef) return part_result::end_run;
  if (r1.wrcli) {
    info_files::write_information_file("cli", r1.clifil, st);
    if (st.is_error()) return part_result::go_on;
  }
  return !s.pgdsim && r1.usoebc ? part_result::end_run : part_result::go_on;
}

// The subtotal statements of a closure analysis whose closure has errors:
// with the shock statements passed over they have nothing to sum over, so
// they are taken as read, with a note, and no subtotal is defined.
void pass_over_subtotals(step_data::step_columns& step, const krcm::cmf_store& cm, termination::status_ref st) {
  const std::array<std::string_view, 1> keywords{"subtotal"};
  shock_statements::pass_over_statements(keywords, "subtotal", cm, st);
  step.set_nsubto(0);
}

// Reading the shocks, then the subtotals they define.
void shock_processing(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  auto& r1 = qgrun1::vars();
  auto& du = logical_files::vars();
  shock_driver::qgshk_args a{.step = c.step};
  a.caller = "qg";
  a.swkun = qgun1::vars().swkun;
  a.szendn = s.szendn;
  a.npassa = r1.npassa;
  a.shun = qgun1::vars().shun;
  a.pgdocp = s.pgdocp;
  a.nsint = r1.nsint;
  a.autac0 = cplog4::vars().autac0;
  a.ssinav = true;
  a.lfnowr = &du.lfnowr;
  a.lffowr = &du.lffowr;
  a.wrun = du.wrun;
  a.wrfsno = du.wrfsno;
  a.wrshk = s.pgdsim;
  a.autshk = r.sw.autshk;
  a.usenwt = s.usenwt;
  a.numucs = r.numucs;
  // A closure analysis needs no shock statement: one zero shock stands in,
  // also for the statements of a closure that failed.
  a.closure_analysis = qgclospluszeros::vars().solnisclosurepluszeros || qganalpolclosure::vars().analysepolclosure;
  a.closure_failed = c.pass.points.closure_failed;
  shock_driver::qgshk(a, r.cm, st);
  if (st.is_error()) return;
  if (r.md.shock_notes != nullptr && !a.closure_analysis) {
    r.md.shock_notes(c.step, st);
    if (st.is_error()) return;
  }
  if (a.closure_analysis && a.closure_failed) {
    pass_over_subtotals(c.step, r.cm, st);
    return;
  }
  if (c.step.nsubto() <= 0) return;
  if (cplog::vars().cpdoap && !cmf_settings::vars().cpskac && !cmf_settings::vars().cpsubtotonapprox) {
    termination::status_stop(tag, "E-Expect NSUBTO=0 here", termination::prog_err_id, st);
    return;
  }
  pass_subtotals::define_subtotals(r, c.step, st);
}

}  // namespace

const point_work& program_work() {
  static const point_work work{closure_block, shock_processing};
  return work;
}

void find_points(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  if (!s.fstpas || !(s.pgdoeq || r.setup.doclos)) return;
  action_flags::qglssw(r.counts.numigo, false, m.points.shactp_closure, m.points.shacno_closure, m.points.noxssw_closure, st);
  if (st.is_error()) return;
  action_flags::qglssw(r.counts.numigo, r.setup.isfnlv, m.points.shactp_shocks, m.points.shacno_shocks, m.points.noxssw_shocks, st);
  m.points.points_known = true;
}

part_result before_blocks(run_context& c, termination::status_ref st, const point_work& work) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  if (closure_wanted(r, s) && s.fstpas && m.points.noxssw_closure && !s.szendn) {
    const part_result closed = work.closure(c, st);
    if (st.is_error() || closed == part_result::end_run) return closed;
  }
  if (shocks_wanted(r, s) && m.points.noxssw_shocks && !r.setup.isfnlv) {
    work.shocks(c, st);
    if (st.is_error()) return part_result::go_on;
    // The shocks are read: the check at the end of the part expects it (an
    // unset flag here would stop every simulation there).
    s.shdone = true;
  }
  return part_result::go_on;
}

void between_blocks(run_context& c, termination::status_ref st, const point_work& work) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  const pass_state& m = c.pass;
  const auto& r1 = qgrun1::vars();
  if (r1.ksinta != 1 || !(s.pgdsim || r.setup.doshck)) return;
  if (s.fstpas && m.points.noxssw_shocks && r.setup.isfnlv && !s.shdone) {
    work.shocks(c, st);
    if (st.is_error()) return;
    s.shdone = true;
  }
}

part_result after_blocks(run_context& c, termination::status_ref st, const point_work& work) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  if (!m.points.points_known) return part_result::go_on;
  if (closure_wanted(r, s) && s.fstpas && !s.szendn && same_kind(m.points.shactp_closure, s.lsactp) &&
      m.points.shacno_closure == s.lsacno) {
    const part_result closed = work.closure(c, st);
    if (st.is_error() || closed == part_result::end_run) return closed;
  }
  if (shocks_wanted(r, s) && same_kind(m.points.shactp_shocks, s.lsactp) && s.lsacno >= m.points.shacno_shocks) {
    work.shocks(c, st);
    if (st.is_error()) return part_result::go_on;
    s.shdone = true;
  }
  return part_result::go_on;
}

constexpr std::string_view tag_checks = "QGPROG";

void consistency_checks(run_context& c, int check, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  if (!s.pgdoeq || !s.fstpas) return;
  if (!s.szendn) {
    // The first check's text has two blanks before "true".
    termination::status_stop(tag_checks, check == 1 ? "E-Expect SZENDN  true" : "E-Expect SZENDN true",
                             termination::prog_err_id, st);
    return;
  }
  if (s.pgdsim && !s.shdone && !r.sw.abtsim) {
    termination::status_stop(tag_checks, "E-Expect SHDONE true", termination::prog_err_id, st);
  }
}

void presimulation_levels(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  const auto& r1 = qgrun1::vars();
  if (r1.kstepa != 1 || !s.pgdsim) return;
  auto& m5 = mvinc5::vars();
  const bool cpdoap = cplog::vars().cpdoap;
  if (r1.kmstsl == 1 && r1.ksinta == 1 && r.setup.dolev) {
    if (!cplog::vars().cpdoac) {
      std::int32_t n = std::max(1, m5.tlval);
      mvinc5::alllva(n, st);
      if (st.is_error()) return;
      m5.mmlval = n;
    }
    levels_values::qgorlv(false, c.step.mbncol(), m5.dlevres, *m5.levres, m5.mmlval, *m5.prelev, st);
    if (st.is_error()) return;
    if (cpdoap) levels_values::qgorlv(true, c.step.mbncol(), m5.dlevres, *m5.levres, m5.mmlval, *m5.prelvi, st);
  } else if (cpdoap) {
    levels_values::qgorlv(true, c.step.mbncol(), m5.dlevres, *m5.levres, m5.mmlval, *m5.prelvi, st);
  }
}

}  // namespace trov::run_control::closure_point
