// The MA48 analysis of a step (qgsim5) and the stage clock.
#include "simstep/ma48_analysis.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "lu/failure_reports.h"
#include "lu/lhs_memory.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/qgmnz.h"
#include "lu/start_sizes.h"
#include "simstep/memory_report.h"
#include "simstep/step_records.h"
#include "tables/qgrun1.h"
#include "startup/answers.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/qgpf1.h"
#include "tables/sim_work_arrays.h"

namespace ma48_analysis {

namespace {
constexpr std::string_view tag_qgsim5 = "QGSIM5";
using kr_output::out;
using kr_output::num;

constexpr std::string_view tag_qgsim5a = "QGSIM5A";
}  // namespace

// Only collects figures and passes them on; the module data is read through const references.
// Current sizes come from qgmnz, the run's largest from qgnzbg.
void memory_report_now(bool autacc, bool pgdsim, bool svef, bool use48, termination::status_ref errmes) {
  const auto& g = qgmnz::vars();
  const auto& big = lu_memory::qgnzbg();
  const auto& w = qgmemwf::vars();
  memory_report::run_kind run{autacc, qgrun1::vars().nsint, pgdsim, svef, use48};
  memory_report::lu_sizes sizes{g.mmnz, g.mmnz1, g.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big, big.lhsnzbig};
  // The estimates are copied field by field. A field added to memory_estimates must be added here
  // too, or the report shows its default.
  memory_report::memory_estimates est;
  est.formulasmem = w.formulasmem;
  est.lusolvememexcmmnz = w.lusolvememexcmmnz;
  est.backsolvemem = w.backsolvemem;
  est.updatemem = w.updatemem;
  est.extrapmem = w.extrapmem;
  est.tmem2 = w.tmem2;
  est.unshareableqgmem1 = w.unshareableqgmem1;
  est.coeffmem = w.coeffmem;
  est.updatedcoeffmem = w.updatedcoeffmem;
  est.variablesmem = w.variablesmem;
  est.dimmvmem = w.dimmvmem;
  est.vnfgamem = w.vnfgamem;
  est.sol1mem = w.sol1mem;
  est.mstsolmem = w.mstsolmem;
  memory_report::qgtmem(run, sizes, est, errmes);
}

qgsim5a_result qgsim5a(std::int32_t pwkun, std::int32_t totrow, std::int32_t lhsnz, bool rcpu,
                       const pivot_work_file::pivot_marks& marks, bool justikeep1, termination::status_ref errmes,
                       bool keepinplace) {
  kr_callinfo::guard guard(tag_qgsim5a);
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  float t0 = 0.0f;
  krcpu(t0);
  // A negative mmnz48 is taken as 0, since the cast to an unsigned length would otherwise turn it
  // into a huge one. The .afteranalysis flag follows the same debug switch that makes qgsim5 write
  // the block straight after the analysis, so reading and writing agree on the form.
  const auto r = pivot_work_file::read_ma48_block(
      pwkun, totrow, lhsnz, marks,
      {.justikeep1 = justikeep1,
       .afteranalysis = qgdebg::is_on(qgdebg::no_pivot_work_file),
       .eqrow = std::span<std::int32_t>(g.eqrow).first(static_cast<std::size_t>(std::max(g.mmnz48, 0))),
       .eqcol = std::span<std::int32_t>(g.eqcol),
       .ikeep1 = std::span<std::int32_t>(*mv.ikeep1)},
      errmes, keepinplace);
  float t1 = 0.0f;
  krcpu(t1);
  if (rcpu && qgdebg::is_on(qgdebg::pivot_reuse_messages)) {
    out("\\\\n  [CPU time for reading pivot info for MA48B is " + lu::f122(t1 - t0) + " seconds.]");
  }
  return {r.nkeep1, r.numdiagblocks, r.sizeeqrowread};
}

// Sets the first pair of starts, from which qgsim5 times MA48A and decompose times MA28.
void stage_clock::start(termination::status_ref errmes) {
  krcpu(xxx1);
  krielaps(year1, day1, seconds1, errmes);
}

// Sets the second pair and must run before factorisation_end. Each call replaces the earlier
// start, so a repeated factorisation is timed on its own.
void stage_clock::factorisation_start(termination::status_ref errmes) {
  krcpu(xxx2);
  krielaps(year2, day2, seconds2, errmes);
}

void stage_clock::factorisation_end(std::string_view what, termination::status_ref errmes) {
  float xxx3 = 0.0f;
  krcpu(xxx3);
  if (!qgpf1::vars().rcpu) return;
  out("  [CPU time for " + std::string(what) + " is " + lu::f122(xxx3 - xxx2) + " seconds.]");
  krrelaps("  Elapsed time for " + std::string(what) + " is:", " ", " ", " ", year2, day2, seconds2, errmes);
}

void shared_memory(qgsim5_args& a, termination::status_ref errmes);

void qgsim5(qgsim5_args& a, termination::status_ref errmes) {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  auto& big = lu_memory::qgnzbg();
  auto& mn = lnnz2::vars();
  const bool nzshm = qgmemwf::vars().nzshm;
  const std::int32_t totrow = mvinc1::sim().totrow;
  a.realnz = false;
  // Without a fresh analysis the store is brought to its shared size first, so the arrays have
  // their final lengths when the stored block is read into them. The outputs us48a and info3 keep
  // their initial values.
  if (!a.nd48a) {
    shared_memory(a, errmes);
    if (errmes.is_error()) return;
    if (!a.modifypivotinfo)
      qgsim5a(a.pwkun, totrow, a.lhsnz, qgpf1::vars().rcpu, *a.marks, false, errmes, a.ikeep1read);
    return;
  }
  // The sizes before the call are kept because the analysis can grow the store. The comparison
  // further down prints a new memory report only if it did.
  const std::int32_t mmnz0 = g.mmnz, mmnz10 = g.mmnz1, mmnz20 = g.mmnz2;
  big.lhsnzbig = std::max(big.lhsnzbig, a.lhsnz);
  kraprw("before call to MA48A", " ", errmes);
  auto& s1 = qgma48a1_vars();
  auto& s2 = qgma48a2_vars();
  const bool orig = qg48or::vars().use48orig;
  if (orig) {
    out(" [Calling MA48A.]");
    kr_output::write_out();
    ma48a(totrow, totrow, a.lhsnz, a.job, g.mmnz48, g.eqcoef.data(), g.eqrow.data(), g.eqcol.data(),
          mv.ikeep1->data(), a.cntl, a.icntl, mv.iww->data(), a.info, a.rinfo);
  } else {
    if (qgdebg::is_on(qgdebg::pause_before_lu_calls)) {
      out("About to call MA48AG. C/R to continue");
      std::string answer(80, ' ');
      krincs(answer, errmes);
    }
    out(" [Calling MA48AG with LHSNZ=" + num(a.lhsnz) + ".]");
    kr_output::write_out();
    // JOB=2 works from an earlier pivot order, so ikeep1 must hold it before the call. Only ikeep1
    // is read (justikeep1 is true), because eqrow and eqcol already hold the left-hand side to be
    // analysed. The flag ikeep1read prevents a second read.
    if (a.use48ajob2) {
      if (!a.ikeep1read) {
        qgsim5a(a.pwkun, totrow, a.lhsnz, qgpf1::vars().rcpu, *a.marks, true, errmes);
        if (errmes.is_error()) return;
        a.ikeep1read = true;
      }
      a.job = 2;
      out("Calling MA48AG with JOB=2");
    }
    // This switch comes after the JOB=2 choice and so overrides it. Since job is a reference, the
    // caller sees the change too.
    if (qgdebg::is_on(qgdebg::ma48a_job3)) {
      a.job = 3;
      (*mv.iww)[0] = 1;
      (*mv.iww)[1] = 1;
      (*mv.iww)[2] = 0;
    }
    ma48ag(totrow, totrow, a.lhsnz, a.job, mv.ikeep1->data(), a.cntl, a.icntl, mv.iww->data(), a.info, a.rinfo,
           qgdebg::mmdebg, qgdebg::vars().debg.data(), s1.maxnzbeforediag, s1.maxnzbeforediagblocknumber,
           s1.maxnzbeforediagblocksize, s2.totnztriangblocks, s2.totnzoffdiagonal, errmes);
  }
  kraprw("during call to MA48A", " ", errmes);
  a.us48a = true;
  // INFO(3) is the storage the analysis needs. It is kept for the caller's comparison of LU
  // alternatives and raises all three minimum sizes.
  a.info3 = a.info[2];
  mn.minnz = std::max(mn.minnz, a.info[2]);
  mn.minnz1 = std::max(mn.minnz1, a.info[2]);
  mn.minnz2 = std::max(mn.minnz2, a.info[2]);
  // With shared memory the largest sizes of the run are tracked, because shared_memory later
  // raises the store to them.
  if (nzshm) {
    big.mmnzbig = std::max(big.mmnzbig, g.mmnz);
    big.mmnz1big = std::max(big.mmnz1big, g.mmnz1);
    big.mmnz2big = std::max(big.mmnz2big, g.mmnz2);
  }
  if (g.mmnz > mmnz0 || g.mmnz1 > mmnz10 || g.mmnz2 > mmnz20) memory_report_now(a.autacc, true, false, true, errmes);
  if (qgdebg::is_on(qgdebg::compression_times)) {
    const std::string n = num(a.info[1]);
    if (orig) out(" [There were " + n + " compressions in MA48A.]");
    else if (qgdebg::is_on(qgdebg::no_ma48a_compressions)) out(" [" + n + " compressions in MA48AG were suppressed by DEBG(115).]");
    else out(" [There were " + n + " compressions in MA48AG.]");
  }
  if (a.info[0] == -3) {
    auto& nw = nwnz::vars();
    nw.nwmnz1 = nw.nwmnz = a.info[2];
    // A shortage is believed only if the size asked for exceeds at least one length. With 5000
    // asked for, lengths of 4000 and 6000 lead to a redo, while 6000 and 6000 stop the run, as a
    // redo would change nothing.
    if (a.info[2] <= g.mmnz1 && a.info[2] <= g.mmnz) {
      termination::status_stop(tag_qgsim5, "E-NWMNZ,NWMNZ1 problem", termination::prog_err_id, errmes);
      return;
    }
    if (qgdebg::is_on(qgdebg::lu_store_growth_messages)) out(" [QGSIM5. Need to increase MMNZ etc found in MA48A.]");
    a.realnz = true;
    return;
  }
  // There is no return after the report: timing and shared_memory still follow, and the caller
  // judges INFO(1) and the status.
  if (a.info[0] != 0 && (a.caller == "qg" || a.caller == "mv")) {
    const std::string namec =
        a.caller == "qg" ? "MMNZ1 declared in the main program" : "MMNZ1 declared in MOVRIK Include file MVINC";
    lu_failures::lniflg(a.caller, "ma48a", 0, std::span<const std::int32_t>(a.info, 12), "m", g.mmnz1, namec, g.mmnz,
                        "MMNZ", 0, 0, errmes);
  }
  float xxx2 = 0.0f;
  // MA48A is timed from the stage's start, so work done since then is included.
  krcpu(xxx2);
  if (qgpf1::vars().rcpu) {
    out("  [CPU time for MA48A is " + lu::f122(xxx2 - a.clock.xxx1) + " seconds.]");
    krrelaps("  Elapsed time for MA48A is:", " ", " ", " ", a.clock.year1, a.clock.day1, a.clock.seconds1, errmes);
  }
  // With this switch on, the block is written here, right after the analysis, and
  // write_pivot_block of the MA48 stage writes nothing.
  if (qgpf1::vars().rupiv && qgdebg::is_on(qgdebg::no_pivot_work_file)) {
    pivot_work_file::step_place at;
    at.kstepa = a.kstepa;
    at.rupiv = true;
    pivot_work_file::write_ma48_block(a.pwkun, at,
                                      {.l = 0,
                                       .lhsnz = a.lhsnz,
                                       .n = totrow,
                                       .after_analysis = true,
                                       .eqrow = g.eqrow,
                                       .eqcol = g.eqcol,
                                       .ikeep1 = *mv.ikeep1,
                                       .eqcoef = g.eqcoef},
                                      *a.marks, errmes);
    if (errmes.is_error()) return;
  }
  shared_memory(a, errmes);
}

// Does nothing unless memory is shared. Otherwise it raises the store to the largest sizes the run
// has needed. qgsim5 calls it on the reuse path before reading pivots, and after a fresh analysis
// as its last step.
void shared_memory(qgsim5_args& a, termination::status_ref errmes) {
  auto& g = qgmnz::vars();
  auto& big = lu_memory::qgnzbg();
  const bool nzshm = qgmemwf::vars().nzshm;
  if (nzshm) {
    const auto& st = qgstmnz::vars();
    // Starting sizes count only when both are given; one alone is ignored.
    if (st.stmnz > 0 && st.stmnz1 > 0) {
      big.mmnzbig = std::max(big.mmnzbig, st.stmnz);
      big.mmnz1big = std::max(big.mmnz1big, st.stmnz1);
    }
    if (g.mmnz < big.mmnzbig || g.mmnz1 < big.mmnz1big || a.nd48a) {
      qgmnz::qgsvraeqcol(a.lhsnz, errmes);
      // The sizes are tested again because a fresh analysis alone also leads in here, with a store
      // that may already be large enough.
      if (g.mmnz < big.mmnzbig || g.mmnz1 < big.mmnz1big) {
        bool notdone = false;
        // One size serves both lengths, the larger of the two: 4000 and 5000 ask for 5000.
        qgmnz::qgsvramnz("QGSIM5", "fr", false, std::max(big.mmnzbig, big.mmnz1big), notdone, errmes);
      }
    }
  }
}

}  // namespace ma48_analysis
