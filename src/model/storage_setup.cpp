// The end of the preliminary pass: the sizes of the main arrays checked, the
// model report, the storage layout of updated coefficients and results, the
// lists of the backsolved and the levels variables, the memory estimates,
// the simulation arrays, every coefficient, the memory report and, in a
// simulation, the model's variable and update arrays; a run that starts from
// an existing Equations file checks the file's counts and sizes its LU store
// from the file.

#include <algorithm>
#include <limits>
#include <string>

#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "closure/closure_setup.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "diagnostics/memory_estimate.h"
#include "diagnostics/model_report.h"
#include "har_array/char_headers.h"
#include "lu/qgmnz.h"
#include "lu/start_sizes.h"
#include "model/pass_common.h"
#include "model/pass_memory.h"
#include "model/storage_setup.h"
#include "multistep/levels_values.h"
#include "results/equations_file.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "simstep/condensed_layout.h"
#include "simstep/memory_report.h"
#include "simstep/step_records.h"
#include "simstep/storage_layout.h"
#include "tables/char_coefficients.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "textnum/install_constants.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"

namespace trov::run_control::storage_setup {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;

std::int32_t at_least_1(std::int64_t n) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, std::numeric_limits<std::int32_t>::max()));
}

bool gragg_like(std::string_view method) {
  const auto m = fixed_text::trim_right(method);
  return m == "gragg" || m == "midpt";
}

// The rows and columns of the condensed system as the model's tables give
// them: the components of its equations and of its variables.
std::int32_t condensed_total(std::span<const char> status, std::span<const std::int32_t> counts, std::int32_t n) {
  std::int32_t total = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (status[static_cast<std::size_t>(i - 1)] == 'c') total += counts[static_cast<std::size_t>(i - 1)];
  }
  return total;
}

// A run that starts from an existing Equations file: the file's counts
// checked against the Auxiliary files, and the LU store sized from its
// nonzeros.
void existing_equations_store(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  auto& q = qbqgcom1::vars();
  if (qgbas1::vars().isqgprog) {
    coefficient_storage::qgalanpc(st);
    if (st.is_error()) return;
  }
  equations_file::file_counts counts;
  const termination::reading_run_file reading("an Equations file", qgun1::vars().eqsun);
  equations_file::rdneq(qgun1::vars().eqsun, false, "", counts, st);
  if (st.is_error()) return;
  const std::int32_t rows = condensed_total(std::span<const char>(*q.eqstat), std::span<const std::int32_t>(*q.neq),
                                            q.numeq);
  const std::int32_t cols = condensed_total(std::span<const char>(*q.vcstat), std::span<const std::int32_t>(*q.ncp),
                                            q.numvc);
  if (counts.nvar != mvinc1::sim().numcvc || counts.nequat != rows || counts.numcol != cols) {
    out(R"(\\n Is count mismatch between some features of the\\n  Equations file being used and the Auxiliary files.)");
    termination::status_stop(tag, "E-Eq file not compatible with Auxiliary files", termination::user_err_id, st);
    return;
  }
  // The LU store from the file's nonzero count n (none in the accurate run
  // of complementarities, which has its store from the approximate run).
  const std::int32_t n = counts.eqnz;
  if (!(s.pgdsim && cplog::vars().cpdoac)) {
    const auto& sz = qgstmnz::vars();
    // Twice the file's count, in 64 bits: a store the 4-byte sizes cannot
    // hold is refused.
    const std::int64_t twice = s.pgdsim ? 2 * static_cast<std::int64_t>(n) : n;
    if (n < 0 || twice > std::numeric_limits<std::int32_t>::max()) {
      out("\\\\n %% The Equations file \"" + std::string(fixed_text::trim_right(new_files::vars().eqsfil)) +
          "\" holds more nonzeros (" + std::to_string(n) + ") than this program can store.");
      termination::status_stop(tag, "E-Too many nonzeros in Equations file", termination::user_err_id, st);
      return;
    }
    const auto least = static_cast<std::int32_t>(twice);
    pass_memory::lu_store_sizes want{least, least, least};
    if (s.pgdsim) want = {std::max(least, sz.stmnz), std::max(least, sz.stmnz1), std::max(least, sz.stmnz2)};
    const auto report = [&](const memory_report::lu_sizes& z, termination::status_ref s2) {
      pass_memory::memory_report_for(r, s, z, s2);
    };
    pass_memory::allocate_lu_store(want, report, st);
    if (st.is_error()) return;
    auto& mn = lnnz2::vars();
    mn.minnz = std::max(mn.minnz, least);
    mn.minnz1 = std::max(mn.minnz1, least);
  }
  if (qgdebg::is_on(qgdebg::memory_reports)) {
    float rmbyte = 0.0f;
    krhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", rmbyte, st);
  }
  nwnz::vars().nmnzal = 1;
}

}  // namespace

void set_up(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& sim = mvinc1::sim();
  auto& q = qbqgcom1::vars();
  auto& m5 = mvinc5::vars();
  const auto& counts = r.counts;
  const bool simulating = s.pgdsim;
  if (qgmemwf::vars().csshm) {
    coefficient_storage::qgdaac(st);
    if (st.is_error()) return;
  }
  qgapr1(sim.prelim, sim.didpre, st);
  if (st.is_error()) return;
  // The equations are sized when the model has them or the closure is needed.
  const bool doeqmd = s.pgdoeq || r.setup.doclos || qgrun1::vars().wrsvi;
  model_report::system_sizes sizes;
  qgapr2("qg", doeqmd, simulating, sizes, st);
  if (st.is_error()) return;
  m.sizes.xmnrow = sizes.xmnrow;
  m.sizes.xmncol = sizes.xmncol;
  m.sizes.xmcomp = sizes.xmcomp;
  storage_layout::layout_flags lf;
  lf.didpre = sim.didpre;
  lf.runtcs = sim.runtcs;
  lf.simrun = simulating;
  lf.ucshm = counts.ucshm;
  lf.xmnrow = sizes.xmnrow;
  const auto totals = storage_layout::qgapr3(lf, st);
  if (st.is_error()) return;
  q.totucmem = totals.tpucmi8;
  c.step.qbcol() = totals.numcbval;
  m.sizes.xbncol = totals.numcbval;
  m.sizes.xsmres = at_least_1(totals.xsmresi8);
  if (s.pgdoeq) {
    qbqgcom1::setupvcwkst(st);
    if (st.is_error()) return;
    const auto& t = table::vars();
    condensed_layout::qgobsz(q.numvc, *q.vcnind, *t.vcstn, *q.vcpgch, *q.ssz, *q.ncp, st);
    if (st.is_error()) return;
    condensed_layout::qgobsz(q.numeq, *q.eqnind, *q.eqstn, *q.eqpgch, *q.ssz, *q.neq, st);
    if (st.is_error()) return;
  }
  if (simulating) {
    closure_setup::qgcvc('b', q.numvc, *q.vcnam, *q.ncp, *q.vcstat, sim.numbvc, *sim.bvcnam, *sim.bvcncp, st);
    if (st.is_error()) return;
  }
  m5.tlval = 0;
  if (simulating && r.setup.dolev) {
    levels_values::qglevc(sim.numbvc, *sim.vclvc1, m5.tlval, st);
    if (st.is_error()) return;
  }
  if (sim.dopre) {
    memory_estimate::qgmem1_args a1;
    a1.doshck = r.setup.doshck;
    a1.doeq = counts.pgdoeq;
    a1.doeqmd = doeqmd;
    a1.scaleq = r.ondf.s.scaleq;
    a1.tlval = m5.tlval;
    a1.xmncol = sizes.xmncol, a1.xmnrow = sizes.xmnrow, a1.xmcomp = sizes.xmcomp;
    a1.xmncoldouble = sizes.xmncoldouble, a1.xmnrowdouble = sizes.xmnrowdouble, a1.xmcompdouble = sizes.xmcompdouble;
    a1.newterr_dim = m5.newterr_dim;
    a1.tpucm = at_least_1(q.totucmem);
    a1.xsmres = m.sizes.xsmres;
    a1.xbncol = m.sizes.xbncol + 1;
    a1.xrcow = at_least_1(totals.maxucsize);
    a1.mmsbt = m5.mmsbt;
    a1.nsint = qgrun1::vars().nsint;
    a1.autacc = c.loops.autacc;
    a1.nmstsl = c.step.nmstsl();
    qgmem1(a1, st);
    if (st.is_error()) return;
    memory_estimate::qgmem2_args a2;
    a2.doeq = counts.pgdoeq;
    a2.pgdsim = simulating;
    a2.tcsmvc = counts.tcsmvc, a2.xnumig = q.numig, a2.xcsrig = q.tcsrig, a2.xnumst = q.numst, a2.xnumss = q.numss;
    a2.numcs = q.numcs, a2.ncsstn = counts.ncsstn, a2.xnumwr = q.numwr, a2.numrd = q.numrd, a2.xnumfl = q.numfl;
    a2.numvc = counts.numvc, a2.nvcstn = counts.nvcstn, a2.numeq = counts.numeq, a2.neqstn = counts.neqstn;
    a2.numcvc = counts.numcvc, a2.numbvc = counts.numbvc, a2.xcvcsn = counts.xcvcsn, a2.xbvcsn = counts.xbvcsn;
    qgmem2(a2, st);
    if (st.is_error()) return;
  }

  // The simulation arrays.
  const auto& mw = qgmemwf::vars();
  const bool autac0 = cplog4::vars().autac0;
  const bool several = qgrun1::vars().nsint > 1 || autac0;
  std::string_view method = sim.method.view();
  if (cplog::vars().cpdoap) method = cpch1::vars().meth0.view();
  const auto alloc = [&](auto fn, std::int32_t n) {
    if (st.is_error()) return;
    fn(n, st);
  };
  m5.mmcomp = std::max(sizes.xmcomp, 1);
  if (doeqmd) {
    alloc(mvinc5::allmnr, sizes.xmnrow + 1);
    alloc(mvinc5::all_newterr, r.setup.delnewtavailable ? sizes.xmnrow + 2 : 1);
    alloc(mvinc5::allmnc, sizes.xmncol + 1);
  }
  alloc(mvinc5::allmli, (simulating || r.setup.doshck || r.setup.doclos) ? sizes.xmncol + 1 : 1);
  alloc(mvinc5::allsh,
        (simulating || r.setup.doshck) ? sizes.xmncol + 2 * sizes.xmcomp - sizes.xmnrow + 1 : 1);
  if (sim.runtcs) {
    simres0::allsmr(1, st);
    alloc(mvinc5::allbnc, (simulating || r.setup.doshck) ? m.sizes.xbncol + 1 : 1);
    const std::int32_t mbncol = c.step.mbncol();
    alloc(mvinc5::all_sol1, simulating && !mw.usesol1wk ? mbncol : 1);
    alloc(mvinc5::all_lstsol, simulating && !mw.usesol1wk && gragg_like(method) ? mbncol : 1);
    alloc(mvinc5::all_mstsol, simulating && !mw.usemstsolwk ? mbncol : 1);
    alloc(mvinc5::all_levres, simulating ? mbncol : 1);
    alloc(mvinc5::allsrw, simulating && !mw.nzshm ? std::max(1, 5 * sizes.xmnrow) : 1);
    if (!st.is_error()) {
      const bool cow = simulating && (gragg_like(sim.method.view()) || cplog::vars().cpdoap);
      mvinc8::allcow("d", cow ? at_least_1(totals.maxucsize) : 1, st);
    }
  }
  alloc(mvinc5::allfga, simulating && several && !mw.usefgawk ? c.step.mbncol() : 1);
  alloc(mvinc5::allmv, simulating && several ? c.step.mbncol() : 1);
  alloc(mvinc5::alldatnfga, simulating && several ? at_least_1(q.totucmem) : 1);
  alloc(mvinc5::all_sim1, simulating && !mw.nzshm ? c.step.mmnrow() : 1);
  alloc(mvinc5::all_scal, simulating && r.ondf.s.scaleq && !mw.nzshm ? c.step.mmnrow() : 1);
  if (st.is_error()) return;
  // With memory sharing the single and multi-step solutions live on their
  // work files, which every part reads back before it uses them: their
  // start contents (zeros, as the arrays in memory start) go there first.
  if (simulating && sim.runtcs) {
    if (mw.usesol1wk) {
      mvinc5::qgarsol1(false, c.step.qbcol(), method, st);
      if (!st.is_error()) mvinc5::qgwdsol1(c.step.qbcol(), method, st);
    }
    if (mw.usemstsolwk && !st.is_error()) {
      mvinc5::qgarmstsol(false, c.step.qbcol(), false, st);
      if (!st.is_error()) mvinc5::qgwdmstsol(c.step.qbcol(), false, st);
    }
    if (st.is_error()) return;
  }
  // The accuracy codes of the subintervals: one per result column; on their
  // work file, blank to start with.
  m5.tvnfga = c.step.qbcol();
  if (simulating && several && mw.usefgawk) {
    mvinc5::qgarfga(false, st);
    if (!st.is_error()) mvinc5::qgwfga(st);
    if (!st.is_error()) mvinc5::dalfga(st);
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
  if (st.is_error()) return;
  {
    std::string svfm(1, ' ');
    std::string lname(70, ' ');
    getcvc(qgun1::vars().axtun, "SVFM", std::span<char>(svfm.data(), 1), 1, 1, 1, 1, 1, lname, st);
    if (st.is_error()) return;
    if (svfm[0] == 'y') {
      coefficient_storage::qgchmmtog(st);
      if (st.is_error()) return;
    }
  }
  if (!qgrun1::vars().usoebc) {
    // The memory report with every LU store size given as 1.
    pass_memory::memory_report_for(r, s, memory_report::lu_sizes{}, st);
  } else {
    existing_equations_store(c, st);
  }
  if (st.is_error()) return;
  if (simulating) {
    if (b.isqgprog && r.md.allocate_variables) r.md.allocate_variables(st);
    if (st.is_error()) return;
    if (r.md.allocate_updates) r.md.allocate_updates(st);
  }
}

}  // namespace trov::run_control::storage_setup
