// The program's own parts of a pass: the preliminary pass, the pass start, the
// reads-and-formulas part, the storage set-up and the end of the run. The parts
// that solve the model stop the run as not available yet.

#include "model/pass_parts.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/fortran_format.h"
#include "base/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "closure/shock_check.h"
#include "diagnostics/memory_estimate.h"
#include "diagnostics/model_report.h"
#include "diagnostics/warning_summary.h"
#include "har_array/find_headers.h"
#include "model/run_end.h"
#include "runfiles/data_closing.h"
#include "runfiles/main_closing.h"
#include "results/slc_file.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "statements/statement_blocks.h"
#include "tables/char_coefficients.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/action_flags.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"

namespace trov::run_control {
namespace {

constexpr std::string_view qgprog_errors = "QGPROG";
constexpr std::string_view read_formula_label = "read_formula_write";

void out(const std::string& line) { kr_output::kr_to_out_1("t", 0, line); }

std::string f12_2(float v) { return ffmt::format_real(static_cast<double>(v), "F12.2").value_or(std::string(12, '*')); }

std::string trace_time(termination::status_ref st) {
  std::string when(40, ' ');
  krtdc(when, st);
  return std::string(fixed_text::trim(when));
}

}  // namespace

loop_state initial_loop_state(const model_run& r) {
  // The run's settings where the loops and the statement blocks read them.
  const auto& set = r.ondf.s;
  auto& r1 = qgrun1::vars();
  r1.nsint = set.nsint;
  r1.usoebc = r.ondf.usoebc;
  auto& m5 = mvinc5::vars();
  m5.nmstsl = set.nmstsl;
  for (std::size_t k = 0; k < m5.mstsl.size(); ++k) m5.mstsl[k] = set.mstsl[k];
  mvinc1::sim().method = set.method;
  mvinc1::sim().pgdsim = r.counts.pgdsim;
  loop_state s;
  s.pgdoeq = r.counts.pgdoeq;
  s.pgdsim = mvinc1::sim().pgdsim;
  s.extrap = r.sw.extrap;
  s.usenwt = r.sw.usenwt;
  s.echall = r.sw.echall;
  s.svef = r.sw.svef;
  s.dopostsimpass1 = psimmod1::vars().dopostsimpass1;
  s.ssl = r.sw.tssl.empty() ? 'n' : r.sw.tssl.front();
  s.sup = r.sw.tsup.empty() ? 'n' : r.sw.tsup.front();
  return s;
}

// ---- The preliminary pass and the pass start ----------------------------------------

void program_parts::preliminary(loop_state& s, termination::status_ref st) {
  if (qgrun1::vars().usoebc) {
    // The sets and values from an existing BCV file: not in this program yet.
    termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
    return;
  }
  coefficient_storage::qgbpre(st);
  if (st.is_error()) return;
  mvinc4::allchcsmem("p", 1, st);
  psimmod2::allchcsmemps("p", 1, st);
  mvinc8::allcow("p", 1, st);
  mvinc6::allssm("p", 1, st);
  if (st.is_error()) return;
  if (s.strhs != 0) krrew(qgun1::vars().ewkun, st);
  out(R"(\\n --->  Beginning the preliminary pass (aimed at sets and subsets).)");
  if (qgdebg::is_on(240)) out(trace_time(st) + " -- starting PRELIMINARY PASS [qgmvcod3]");
}

void program_parts::pass_start(loop_state& s, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  const auto& m5 = mvinc5::vars();
  const bool prelim = sim.prelim;
  if (!prelim) {
    if (r1.kstepa == 1 && r1.kmstsl == 1) {
      if (s.strhs != 0) krrew(qgun1::vars().ewkun, st);
    } else {
      s.strhs = 0;
    }
    if (!s.closing && r1.kmstsl <= m5.nmstsl) {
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
      if (qgdebg::is_on(240)) {
        out(trace_time(st) + (s.pgdsim ? " -- starting A PASS [qgmvcod3]" : " -- starting READs & FORMULAs [qgmvcod3]"));
      }
    }
  }
  krcpu(pass_cpu_);
  krielaps(year_, dayno_, secondsno_, st);
  s.ctrthr = r1.ksint > 1 || r1.kstepa > 1;
  r1.fstpas = r1.ksint == 1 && r1.kstepa == 1 && r1.kmstsl == 1;
  // The statement blocks read the first pass of the run and the pass counts.
  if (!prelim) sim.kzc = r1.kstepa == 1 ? r_.sw.kzc1 : r_.sw.kzc2;
  if (prelim) {
    sim.echo1 = true;
  } else if (!s.pgdsim) {
    sim.echo1 = s.echall;
  } else {
    sim.echo1 = s.echall || (r1.ksinta == 1 && r1.kstepa == 1 && r1.kmstsl == 1);
  }
  // The random numbers start again from the kept seed on the preliminary
  // pass and on the first pass of the run; elsewhere they go on.
  const auto& seed = qbqgcom1::vars().origseedvalues;
  if ((prelim || r1.fstpas) && seed && !seed->empty()) runtime_random::put_seed(*seed);
  sim.fmrhsc = !((r1.usoebc && r1.ksint == 1) || qgdebg::is_on(12) || !s.pgdsim ||
                 (r1.kstepa == 1 && r1.kmstsl == 1 && r1.ksint == 1 &&
                  (s.svef || qgbas1::vars().homotypetocheck != ' ')));
  if (m5.nsubto > 0) {
    if (r1.usoebc) {
      termination::status_stop(qgprog_errors, "E-Subtotals and reusing old Eq file not compatible",
                               termination::prog_err_id, st);
      return;
    }
    if (s.usenwt) {
      termination::status_stop(qgprog_errors, "E-Subtotals and Newton's method not compatible",
                               termination::prog_err_id, st);
      return;
    }
  }
  krsefo(sim.echo1, st);
  if (sim.isextp) out(R"(\\n ---> Beginning the extrapolation.)");
  r1.calc1 = r1.kstepa == 1 && r1.kmstsl == 1;
  choose_slots();
  krseha(sim.echo1 ? "on" : "off", st);
}

// ---- The reads-and-formulas part ------------------------------------------------------

void program_parts::reads_formulas(loop_state& s, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  const auto& u = qgun1::vars();
  const bool prelim = sim.prelim;
  sim.docbc = true;
  // Action flags: on the preliminary pass always; otherwise unless the
  // flags of an earlier pass are kept.
  if (prelim || !s.flags_kept) {
    action_flags::rftd_args a;
    a.doalli = qgdebg::is_on(14) ? 1 : 0;
    a.axtun = u.axtun;
    a.inrtst = qgrcw2::vars().inrtst;
    a.kstep = r1.kstep;
    a.kmstsl = r1.kmstsl;
    a.ksint = r1.ksint;
    a.dowr = r1.dowr;
    a.dods = r_.counts.pgdods;
    a.doas = r_.counts.pgdoas;
    a.wtalls = r_.sw.wtalls;
    a.dsalls = r_.sw.dsalls;
    a.pgdsim = s.pgdsim;
    a.doeq = s.pgdoeq;
    a.pgdms = r_.sw.pgdms;
    a.usoebc = r1.usoebc;
    a.numigo = r_.counts.numigo;
    a.dodso = a.dods;
    a.dowro = a.dowr;
    a.doaso = a.doas;
    a.numucs = r_.numucs;
    a.postsimpass1 = psimmod1::vars().postsimpass1;
    a.postsimpass2 = psimmod1::vars().postsimpass2;
    a.postsimpass3 = psimmod1::vars().postsimpass3;
    action_flags::qgrftd(a, st);
    if (st.is_error()) return;
    // Kept from the second pass on, unless Newton's method needs them anew.
    if (!prelim && !r1.fstpas && !s.usenwt) s.flags_kept = true;
  }
  std::string tempch(4, ' ');
  posfil(u.axsun, "BCBC", tempch, st);
  if (st.is_error()) return;
  sim.zdzval = 0.0f;
  sim.ndzval = 0.0f;
  {
    // The call-stack entry of the part, taken off again on every way out of
    // the statement blocks and the extra statements (errors included).
    kr_callinfo::guard part(read_formula_label);
    s.lsacno = 0;
    // The closure and the shocks of the first pass.
    if (r1.fstpas && (s.pgdoeq || r1.wrsvi || s.pgdsim || r_.setup.doclos || r_.setup.doshck)) {
      termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
      return;
    }
    const statement_blocks::block_context ctx{u.axtun, r_.sw.sertab, r1.fstpas, st};
    for (auto block : r_.md.read_formula_blocks) {
      block(ctx);
      if (st.is_error()) return;
    }
    s.lsactp = "1 ";
    s.lsacno = 0;
    // The extra statements of the Command file are not carried out yet.
    if (r_.setup.exsuse) {
      termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
      return;
    }
  }

  // The end of the part.
  data_closing::phase_state ps;
  ps.extif = r_.counts.extif;
  ps.ucshm = r_.counts.ucshm;
  ps.autacc = qgrcw1::vars().autacc;
  ps.accok = s.accok;
  ps.ksint = r1.ksint;
  ps.nsint = r1.nsint;
  ps.postsimpass1 = psimmod1::vars().postsimpass1;
  ps.cpdoap = cplog::vars().cpdoap;
  ps.isextp = sim.isextp;
  data_closing::qgcdf('c', ps, st);
  if (st.is_error()) return;
  if (qgpf1::vars().rcpu) {
    float now = 0.0f;
    krcpu(now);
    out("[CPU for reads, formulas etc is " + f12_2(now - pass_cpu_) + " seconds.]");
    krrelaps("Elapsed time for reads, formulas etc is:", "", "", "", year_, dayno_, secondsno_, st);
  }

  // The coefficient-value files of the first pass: the SLC file, or the CVL
  // file of a run without simulation (the sets follow in the post-sim job
  // when it has a pass 1).
  const auto& post = psimmod1::vars();
  const auto& o = r_.ondf;
  if ((o.doslc || o.wrcvl || o.wrudc) && !prelim && r1.fstpas && r1.ksinta == 1 && !post.postsimpass1 &&
      !post.postsimpass3) {
    const auto& nf = new_files::vars();
    slc_file::qgwacv(post.dopostsimpass1 ? "notstss" : "all", "slc", nf.udcun, nf.udcfil, nf.avcun, r1.kmstsl,
                     r_.numucs, sim.echo1, r1.fstpas, mvcomp::vars().numcp, o.wrcvl, true, st);
  }
}

void program_parts::storage_setup(loop_state&, termination::status_ref st) {
  // The simulation arrays belong to a run that solves the model; a run
  // without equations needs only the text-coefficient memory.
  if (r_.counts.pgdoeq || mvinc1::sim().pgdsim) {
    termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
    return;
  }
  auto& sim = mvinc1::sim();
  qgapr1(sim.prelim, sim.didpre, st);
  if (st.is_error()) return;
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  double xmnrowdouble = 0.0, xmncoldouble = 0.0, xmcompdouble = 0.0;
  qgapr2("qg", false, false, xmnrow, xmncol, xmcomp, xmnrowdouble, xmncoldouble, xmcompdouble, st);
  if (st.is_error()) return;
  // The memory estimates of the run, once the sizes are settled.
  if (sim.dopre) {
    const auto& m5 = mvinc5::vars();
    const auto& q = qbqgcom1::vars();
    memory_estimate::qgmem1_args a1;
    a1.doshck = r_.setup.doshck;
    a1.doeq = r_.counts.pgdoeq;
    a1.doeqmd = r_.counts.pgdoeq || r_.setup.doclos || qgrun1::vars().wrsvi;
    a1.scaleq = r_.ondf.s.scaleq;
    a1.xmncol = xmncol, a1.xmnrow = xmnrow, a1.xmcomp = xmcomp;
    a1.xmncoldouble = xmncoldouble, a1.xmnrowdouble = xmnrowdouble, a1.xmcompdouble = xmcompdouble;
    a1.newterr_dim = m5.newterr_dim;
    a1.tpucm = static_cast<std::int32_t>(std::min<std::int64_t>(q.totucmem, std::numeric_limits<std::int32_t>::max()));
    a1.xbncol = m5.mbncol;
    a1.mmsbt = m5.mmsbt;
    a1.nsint = qgrun1::vars().nsint;
    a1.autacc = qgrcw1::vars().autacc;
    a1.nmstsl = m5.nmstsl;
    qgmem1(a1, st);
    if (st.is_error()) return;
    const auto& c = r_.counts;
    memory_estimate::qgmem2_args a2;
    a2.doeq = c.pgdoeq;
    a2.pgdsim = sim.pgdsim;
    a2.tcsmvc = c.tcsmvc, a2.xnumig = q.numig, a2.xcsrig = q.tcsrig, a2.xnumst = q.numst, a2.xnumss = q.numss;
    a2.numcs = q.numcs, a2.ncsstn = c.ncsstn, a2.xnumwr = q.numwr, a2.numrd = q.numrd, a2.xnumfl = q.numfl;
    a2.numvc = c.numvc, a2.nvcstn = c.nvcstn, a2.numeq = c.numeq, a2.neqstn = c.neqstn;
    a2.numcvc = c.numcvc, a2.numbvc = c.numbvc, a2.xcvcsn = c.xcvcsn, a2.xbvcsn = c.xbvcsn;
    qgmem2(a2, st);
    if (st.is_error()) return;
  }
  // Every coefficient gets its storage now (filled with zeros), so that a
  // READ that finds no header, or a statement that does not run on a pass,
  // leaves a coefficient whose values are 0 rather than none; the memory-
  // saving modes allocate each coefficient when its statement needs it.
  const auto& b = qgbas1::vars();
  if (!b.datamaniplowmem && !b.datamanipminmem) {
    coefficient_storage::qgalanpc(st);
    if (st.is_error()) return;
  }
  mvinc4::allchcsmem("d", std::max<std::int64_t>(1, mvinc4::vars().tpchcsmem), st);
}

// ---- The parts that solve the model ------------------------------------------------

void program_parts::equations(loop_state&, termination::status_ref st) {
  termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
}
void program_parts::solve(loop_state&, termination::status_ref st) {
  termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
}
void program_parts::backsolve(loop_state&, termination::status_ref st) {
  termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
}
void program_parts::update(loop_state&, termination::status_ref st) {
  termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
}
void program_parts::end_of_calculation(loop_state&, termination::status_ref st) {
  termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
}
void program_parts::after_calculations(loop_state&, termination::status_ref st) {
  termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
}
void program_parts::end_of_simulation(loop_state&, termination::status_ref st) {
  termination::status_stop(qgprog_errors, not_available_status, termination::prog_err_id, st);
}

// ---- The end of the run --------------------------------------------------------------

void end_of_run(model_run& r, const loop_state& s) {
  const auto& r1 = qgrun1::vars();
  const auto& m5 = mvinc5::vars();
  kr_callinfo::print_time_summary();
  float total = 0.0f;
  krcpu(total);
  if (qgpf1::vars().rcpu) out(" [Total CPU is " + f12_2(total) + " seconds.]");
  if (!mslave::vars().isslave) {
    data_closing::phase_state ps;
    ps.extif = r.counts.extif;
    ps.ucshm = r.counts.ucshm;
    ps.autacc = qgrcw1::vars().autacc;
    ps.accok = s.accok;
    ps.ksint = r1.ksint;
    ps.nsint = r1.nsint;
    data_closing::qgcdfe(ps, r.status);
    run_end::lu_store_notes(s.pgdsim, r.sw.use48, r.status);
    // The summary of range-check and assertion warnings.
    qgerwa(r.status);
  }
  if (orsng::vars().orsing) run_end::structurally_singular_stop(r.status);
  if (s.pgdsim) run_end::residual_ratio_line(mslave::vars().isslave, r.status);
  if (qgdebg::is_on(95)) {
    float rmbyte = 0.0f;
    krhmem("at the end", rmbyte, r.status);
  }
  main_closing::qgcmf_args a;
  a.usoebc = r1.usoebc;
  a.pgdsim = s.pgdsim;
  a.pgdoud = r.counts.pgdoud;
  a.abtsim = r.sw.abtsim;
  a.iscmdf = r.sw.iscmdf;
  a.dolev = false;
  a.nsubto = m5.nsubto;
  a.nsint = r1.nsint;
  a.nmstsl = m5.nmstsl;
  a.mstsl = m5.mstsl;
  a.method = std::string(mvinc1::sim().method.view());
  a.autacc = qgrcw1::vars().autacc;
  main_closing::qgcmf(a, r.status);
  if (shock_check::vars().shsolcheckfatalerror) run_end::shock_solution_stop(r.status);
  termination::krstop(r.status);
}

}  // namespace trov::run_control
