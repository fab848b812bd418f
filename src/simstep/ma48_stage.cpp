// The LU decomposition of a step with MA48: the reuse decision, the analysis
// (or the stored pivots read back), the factorisation with the JOB that
// says how much of the stored pivot sequence is reused, the pivot block for
// later steps, a failed reuse (the left-hand side restored and analysed
// afresh), a storage shortage (the step grows and redone) and the
// diagonal-block checks after an analysis.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "textnum/array_view.h"
#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "closure/list_printing.h"
#include "base/krrun.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "har_array/seq_layout.h"
#include "lu/failure_reports.h"
#include "lu/lhs_memory.h"
#include "lu/lhs_utilities.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/qgmnz.h"
#include "runfiles/qgun1.h"
#include "simstep/ma48_analysis.h"
#include "simstep/pivot_reuse.h"
#include "simstep/pivot_work_file.h"
#include "simstep/step_file_hooks.h"
#include "simstep/step_records.h"
#include "simstep/step_state.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/krmanref.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "textdata/kroardie.h"
#include "values/range_checks.h"

namespace step_driver {

namespace {
using arrays::at;
using kr_output::num;
using kr_output::out;
using kr_output::real_num;

// The decision whether this step reuses the pivots of an earlier one.
next reuse_decision(step& s) {
  auto& a = s.a;
  const auto& r = qgrun1::vars();
  const auto& pf = qgpf1::vars();
  // The inputs of the decision are gathered from the step, the run tables and the saved state.
  // After a failed reuse this function runs a second time for the same step, now with pvfail set.
  pivot_reuse::qgsim3_args q{.step = a.step};
  q.rupiv = pf.rupiv;
  q.canupv = s.canupv;
  q.pvfail = s.pvfail;
  q.usedlu = saved().usedlu;
  q.rcpu = pf.rcpu;
  q.kstepa = a.kstepa;
  q.ksint = r.ksint;
  q.ksinta = a.ksinta;
  q.kmstsl = r.kmstsl;
  q.pwkun = qgun1::vars().pwkun;
  q.keepaddingtorupivlhsma48 = s.keepadding;
  q.ludecomposetranspose = a.ludecomposetranspose;
  q.modifypivotinfocmffile = a.modifypivotinfocmffile;
  q.lhsnz = s.lhsnz;
  // The saved marks are passed by address, so what qgsim3 changes in them lasts beyond this step.
  // That is why lhsnz1 is copied to the caller only after the call.
  q.marks = &saved().marks;
  q.use48ajob2 = s.use48ajob2;
  pivot_reuse::qgsim3(q, s.errmes);
  // On an error nothing is copied back, and the step keeps its earlier decisions.
  if (s.errmes.is_error()) return next::leave;
  // The entry count is an output as well as an input, so later code must use the value returned
  // here.
  s.lhsnz = q.lhsnz;
  s.nd48a = q.nd48a;
  s.modifypivotinfo = q.modifypivotinfo;
  s.modifypivotinfoallabove = q.modifypivotinfoallabove;
  s.use48ajob2 = q.use48ajob2;
  s.ikeep1read = q.ikeep1read;
  // The count of pass 1's pattern goes back to the caller, which hands it
  // in again when a later calculation restarts from pass 1's pivots.
  a.lhsnz1 = saved().marks.lhsnz1;
  return next::go_on;
}

// The check of the restored left-hand side against the copy saved before
// the reuse (debug switch 54).
void check_restored(step& s) {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  const std::int32_t lhsnzpivot = saved().marks.lhsnzpivot;
  std::int32_t unit = 0;
  krunit("new", unit, s.errmes);
  bool ok = false;
  opflpn(unit, "qgxxx.olh", "wro", "unformatted", ok, s.errmes);
  if (!ok) {
    s.errmes.set("E-OLH not reopened");
    return;
  }
  std::string fill(4, ' ');
  std::int32_t n1 = 0, n2 = 0, n3 = 0;
  // The saved values and rows are read in behind the restored ones, so both versions lie in the
  // same arrays. With lhsnzpivot = 100 and 95 saved entries, the saved ones fill positions 101 to
  // 195.
  r1r1bd(unit, g.mmnz1, "MMNZ1", g.eqcoef, lhsnzpivot + 1, n1, "    ", fill, s.errmes);
  r1i1bd(unit, g.mmnz, "MMNZ", g.eqrow, lhsnzpivot + 1, n2, "    ", fill, s.errmes);
  if (n1 != n2) {
    termination::status_stop(tag, "n2 is not equal n1", termination::prog_err_id, s.errmes);
    return;
  }
  // The entry count now describes the saved copy, for the comparison below. The caller sets it
  // back to lhsnzpivot after this check.
  s.lhsnz = n1;
  // The file holds one column start for each of the totrow columns. The closing entry lhsnz + 1 is
  // added after the count check, so the end of the last column can be found like that of the
  // others.
  r1i1bd(unit, 9 * s.a.step.mmnrow(), "DIWW", *mv.iww, 1, n3, "    ", fill, s.errmes);
  if (n3 != totrow) {
    termination::status_stop(tag, "totrow is not equal n2", termination::prog_err_id, s.errmes);
    return;
  }
  (*mv.iww)[at(totrow + 1)] = s.lhsnz + 1;
  if (qgdebg::is_on(qgdebg::list_lhs_entries)) {
    // The listing is cut off at 6000 entries; the comparison below still gets the full counts.
    const std::int32_t n = std::min(lhsnzpivot, 6000);
    out("DEBG(32) output from QGSIM");
    out("EQCOEF:");
    krtoar("t", 0, g.mmnz1, g.eqcoef, lhsnzpivot + 1, n, 1, s.errmes);
    out("EQROW:");
    krtoai("t", 0, g.mmnz, g.eqrow, lhsnzpivot + 1, n, 1, s.errmes);
    out("COLPTR:");
    krtoai("t", 0, 9 * s.a.step.mmnrow(), *mv.iww, 1, totrow + 1, 1, s.errmes);
    out("End of DEBG(32) output from QGSIM");
  }
  // The file is deleted once it has been read. When the reuse succeeds, this check does not run
  // and the success branch of analyse_and_factorise deletes the file instead.
  clseq(unit, "delete", s.errmes);
  krunit("end", unit, s.errmes);
  const auto first = static_cast<std::size_t>(lhsnzpivot);
  // Both versions are passed as counts, values, rows and column starts. The restored one begins at
  // the front of the arrays, the saved one at offset lhsnzpivot.
  lu_lhs::qgcsp(totrow, lhsnzpivot, g.eqcoef, g.eqrow, std::as_const(s.a.step).colptr(), s.lhsnz,
                std::span<const float>(g.eqcoef).subspan(first), std::span<const std::int32_t>(g.eqrow).subspan(first),
                *mv.iww, s.errmes);
  out(" [DEBG(54). Checked restored LHS is ok]");
}

// The pivot block of this step for later steps (step 11).
next write_pivot_block(step& s) {
  auto& a = s.a;
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  const auto& r = qgrun1::vars();
  const auto& pf = qgpf1::vars();
  // With this switch on, qgsim5 has already written the block after the analysis, if pivots are
  // being reused at all.
  if (qgdebg::is_on(qgdebg::no_pivot_work_file)) return next::go_on;
  // Only after a new analysis or a modification: a later step positions at
  // "PIV2", which only the pattern group of such a step writes.
  if (!(s.nd48a || s.modifypivotinfo)) return next::go_on;
  // Without rupiv, the block is written only under autacc, and then only for the first step with
  // kmstsl equal to 1.
  if (!(pf.rupiv || (a.autacc && a.kstepa == 1 && r.kmstsl == 1))) return next::go_on;
  pivot_work_file::step_place p;
  p.kstepa = a.kstepa;
  p.kmstsl = r.kmstsl;
  p.ksint = r.ksint;
  p.rupiv = pf.rupiv;
  p.autacc = a.autacc;
  p.rustp1 = a.rustp1;
  p.scaleq = a.scaleq;
  // The first row index is remembered to show whether the write has disturbed the store. An empty
  // eqrow gives 0 here, and the comparison after the write is then left out.
  const std::int32_t row1 = g.eqrow.empty() ? 0 : g.eqrow[0];
  // INFO(4) of the factorisation goes in as the length l, so this may run only after MA48B has
  // succeeded and before info is overwritten. Scaling factors that do not exist are passed as
  // empty spans.
  pivot_work_file::write_ma48_block(
      qgun1::vars().pwkun, p,
      {.l = s.info[3],
       .lhsnz = s.lhsnz,
       .n = mvinc1::sim().totrow,
       .modifypivotinfo = s.modifypivotinfo,
       .eqrow = g.eqrow,
       .eqcol = g.eqcol,
       .ikeep1 = *mv.ikeep1,
       .eqcoef = g.eqcoef,
       .rscal = mv.rscal ? std::span<const float>(*mv.rscal) : std::span<const float>(),
       .cscal = mv.cscal ? std::span<const float>(*mv.cscal) : std::span<const float>()},
      saved().marks, s.errmes);
  if (s.errmes.is_error()) return next::leave;
  if (!g.eqrow.empty() && g.eqrow[0] != row1) {
    out("\\\\n %% An internal error has occurred. This seems to\\\\n  be caused by a compiler bug.\\\\n  We suggest that you "
        "rerun this again, not reusing\\\\n  pivots. [That is, put \"NRP = YES ;\" in your Command file.]");
    out("\\\\n If the rerun crashes again, please notify the KORAMEL developers.\\\\n");
    termination::status_stop(tag, "E-Try \"NRP = YES ;\"", termination::user_err_id, s.errmes);
    return next::leave;
  }
  return next::go_on;
}

// What the analysis and factorisation of one attempt lead to.
enum class attempt { done, reuse_failed, leave, redo, decompose_again };

// One attempt: qgsim5 analyses afresh or reads stored pivots back, then MA48B or MA48BG
// factorises. The result tells ma48_stage what to do next. On reuse_failed the left-hand side has
// already been restored and pvfail set, so the reuse decision can be made again at once; on redo
// the new sizes have gone through grow_and_redo.
attempt analyse_and_factorise(step& s) {
  auto& a = s.a;
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  auto& pf = qgpf1::vars();
  const auto& r = qgrun1::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  // Step 4: the analysis.
  s.job = 1;
  // CNTL(2) is MA48's pivot threshold, which weighs sparsity against stability. It is set on each
  // attempt from the run's uma28.
  s.cntl[1] = pf.uma28;
  if (qgdebg::is_on(qgdebg::ma48_print_level_3) || qgdebg::is_on(qgdebg::ma48_print_level_4)) {
    char mode = ' ';
    std::int32_t logun = 0;
    std::string st(termination::status_width, ' ');
    krlog(mode, logun, st);
    // MA48's messages are sent to the log only if one is open in mode b or l. With both switches
    // on, level 4 wins because it is set last.
    if (mode == 'b' || mode == 'l') {
      s.icntl[0] = s.icntl[1] = logun;
      if (qgdebg::is_on(qgdebg::ma48_print_level_3)) s.icntl[2] = 3;
      if (qgdebg::is_on(qgdebg::ma48_print_level_4)) s.icntl[2] = 4;
    }
  }
  // The fields are filled by position, so their order must match qgsim5_args. The members job,
  // rinfo, ikeep1read and clock are references, and qgsim5 changes them directly in s. The entry
  // count is passed by value, and the outputs us48a, realnz and info3 have to be copied back
  // below.
  ma48_analysis::qgsim5_args an{s.nd48a, a.caller, a.kstepa, s.lhsnz, s.job, a.autacc, s.cntl.data(), s.icntl.data(),
                                s.info.data(), s.rinfo, s.use48ajob2, s.ikeep1read, s.clock};
  an.modifypivotinfo = s.modifypivotinfo;
  an.pwkun = qgun1::vars().pwkun;
  an.marks = &saved().marks;
  ma48_analysis::qgsim5(an, s.errmes);
  s.us48a = an.us48a;
  s.realnz = an.realnz;
  s.info3 = an.info3;
  // Test passes count from 1, and at turns the pass number into an index.
  if (s.testlualternatives && s.lutestpass >= 1) s.altminmmnz2[at(s.lutestpass)] = s.info3;
  // Step 5.
  if (s.nd48a) {
    // A structurally singular matrix is looked for before the error status is tested, so it
    // reaches singular_stage even if an error has been set. INFO(10) holds the structural rank.
    // Both LU flags are cleared because there are no factors to use.
    if (s.info[0] == -4) {
      s.strank = s.info[9];
      s.uselu = s.reuslu = false;
      const next n = singular_stage(s);
      return n == next::decompose_again ? attempt::decompose_again : attempt::leave;
    }
    const bool servant_step3 = false;
    // The pretended singularity strikes only in step 2 of subinterval 1, and only after a fresh
    // analysis.
    if (qgdebg::is_on(qgdebg::pretend_singular_lhs) && ((r.ksint == 1 && a.kstepa == 2) || servant_step3)) {
      lu_failures::qgsin1().lhsing = true;
      termination::status_stop(tag, "E-LHS numerically singular - DEBG(46)", termination::user_err_id, s.errmes);
      return attempt::leave;
    }
  }
  if (s.errmes.is_error()) return attempt::leave;
  // Step 6.
  if (s.us48a) block_checks(s);
  if (s.errmes.is_error()) return attempt::leave;
  // Step 7: too little storage for the analysis.
  if (s.realnz) {
    // The product is formed in 64 bits: an lhnzor of 1200000000 doubled is 2400000000, more than a
    // 32-bit integer can hold.
    if (2 * static_cast<std::int64_t>(s.lhnzor) > g.mmnz) {
      termination::status_stop(tag, "E-MMNZ,LHNZOR problem", termination::prog_err_id, s.errmes);
      return attempt::leave;
    }
    return grow_and_redo(s, growth_trigger::ma48) == next::redo_try ? attempt::redo : attempt::leave;
  }
  // Step 8: the factorisation.
  s.clock.factorisation_start(s.errmes);
  // JOB is chosen anew because qgsim5 may have left the analysis's value in it. A fresh analysis
  // needs a full factorisation, JOB=1.
  if (s.nd48a || qgdebg::is_on(qgdebg::no_pivot_work_file)) {
    s.job = 1;
  } else if (s.modifypivotinfo && !s.modifypivotinfoallabove) {
    // Partly modified pivots need a value that depends on the routine: MA48B takes 1, MA48BG takes
    // 81. The message says JOB=1 in both cases.
    s.job = qg48or::vars().use48orig ? 1 : 81;
    out(" [Calling MA48B with JOB=1 - partial reuse of pivots]");
  } else {
    // JOB=2 keeps the stored pivot sequence unchanged. It is also used for modified pivots when
    // modifypivotinfoallabove is set.
    s.job = 2;
    out(" (Calculating the LU decomposition reusing pivots.)");
  }
  // Kept so that growth of the store during the factorisation can be seen afterwards and the
  // memory report printed again.
  const std::int32_t mmnzorig = g.mmnz, mmnz1orig = g.mmnz1;
  auto& big = lu_memory::qgnzbg();
  big.lhsnzbig = std::max(big.lhsnzbig, s.lhsnz);
  kraprw(" before call to MA48B", " ", s.errmes);
  if (qg48or::vars().use48orig) {
    out(" [Calling MA48B.]");
    kr_output::write_out();
    ma48b(totrow, totrow, s.lhsnz, s.job, g.mmnz48, g.eqcoef.data(), g.eqrow.data(), g.eqcol.data(),
          mv.ikeep1->data(), s.cntl.data(), s.icntl.data(), mv.simrw->data(), mv.iww->data(), s.info.data(), s.rinfo);
  } else {
    out(" [Calling MA48BG.]");
    kr_output::write_out();
    ma48bg(totrow, totrow, s.lhsnz, s.job, g.eqcol.data(), mv.ikeep1->data(), s.cntl.data(), s.icntl.data(),
           mv.simrw->data(), mv.iww->data(), s.info.data(), s.rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(),
           s.errmes);
  }
  kraprw("during call to MA48B", " ", s.errmes);
  auto& mn = lnnz2::vars();
  // INFO(4) is the storage the factorisation needs. It raises two of the minimum sizes; minnz2 is
  // left to the analysis.
  mn.minnz = std::max(mn.minnz, s.info[3]);
  mn.minnz1 = std::max(mn.minnz1, s.info[3]);
  if (qgmemwf::vars().nzshm) {
    big.mmnzbig = std::max(big.mmnzbig, g.mmnz);
    big.mmnz1big = std::max(big.mmnz1big, g.mmnz1);
  }
  if (g.mmnz > mmnzorig || g.mmnz1 > mmnz1orig) {
    ma48_analysis::memory_report_now(a.autacc, mvinc1::sim().pgdsim, false, true, s.errmes);
  }
  // Step 9.
  if (qgdebg::is_on(qgdebg::pretend_pivot_reuse_fails) && s.info[0] == 0 && !s.nd48a) {
    // Turns a successful reuse into a failure so that the recovery in step 12 runs. It has to come
    // before the success test below, which looks at the same INFO(1).
    s.info[0] = -7;
    out("\\\\n DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.\\\\n");
  }
  // Step 10: success.
  if (s.info[0] == 0) {
    if (!s.nd48a && qgdebg::is_on(qgdebg::pivot_reuse_messages)) out("(Reusing pivots successful in MA48B.)");
    // The copy saved for checking a restored left-hand side is not needed after a successful
    // reuse. The file is opened only so that it can be closed with delete.
    if (qgdebg::is_on(qgdebg::check_restored_lhs) && !s.nd48a) {
      std::int32_t unit = 0;
      krunit("new", unit, s.errmes);
      bool ok = false;
      opflpn(unit, "qgxxx.olh", "wro", "unformatted", ok, s.errmes);
      if (!ok) {
        s.errmes.set("E-OLH not reopened");
      } else {
        clseq(unit, "delete", s.errmes);
      }
      krunit("end", unit, s.errmes);
    }
    // Written before the clock is read, so the elapsed and CPU times printed for MA48B include the
    // writing of the pivot block.
    if (write_pivot_block(s) == next::leave) return attempt::leave;
    s.clock.factorisation_end("MA48B", s.errmes);
    return attempt::done;
  }
  // Step 12: reusing the pivots failed.
  if (pf.rupiv && !s.nd48a) {
    // Any nonzero INFO(1) during a reuse ends up here, a storage shortage included. The growth in
    // step 13 is thus reached only with a fresh analysis or without rupiv.
    out(" (For information only - reusing pivots unsuccessful. INFO(1) = " + num(s.info[0]) + ".)");
    out(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the LU "
        "decomposition from scratch.)");
    // The fresh analysis that follows needs the larger MMNZ2, so it is restored before the
    // left-hand side is rebuilt in the store.
    if (qgmemwf::vars().nzshm && g.mmnz2 < big.mmnz2big) {
      out("  [Restoring MMNZ2 to value needed for MA48A.]");
      bool notdone = false;
      qgmnz::qgsvramnz("QGSIM ", "3", false, big.mmnz2big, notdone, s.errmes);
      if (s.errmes.is_error()) return attempt::leave;
    }
    s.clock.factorisation_end("(unsuccessful) MA48B", s.errmes);
    const std::int32_t lhsnzpivot = saved().marks.lhsnzpivot;
    // The left-hand side is rebuilt from the store with the help of ikeep1, so this must run
    // before another analysis overwrites ikeep1. The count is lhsnzpivot, that of the stored
    // pivots, which can differ from the step's own lhsnz. Sorting by column comes next, because
    // the check below compares column by column.
    lu_lhs::qgolhs(lhsnzpivot, totrow, g.eqrow, g.eqcol, *mv.ikeep1, s.errmes);
    if (s.errmes.is_error()) return attempt::leave;
    sort_by_column(s.a.step, totrow, lhsnzpivot);
    // The next reuse_decision passes this on to qgsim3, which is how the failure reaches the
    // decision.
    s.pvfail = true;
    if (qgdebg::is_on(qgdebg::check_restored_lhs)) {
      check_restored(s);
      if (s.errmes.is_error()) return attempt::leave;
    }
    // Set after the check, which uses lhsnz for the count of the saved copy.
    s.lhsnz = lhsnzpivot;
    return attempt::reuse_failed;
  }
  // Step 13: too little storage for the factors.
  if (s.info[0] == -3) {
    auto& nw = nwnz::vars();
    nw.nwmnz = nw.nwmnz1 = s.info[3];
    // The run stops only if all three lengths already hold the size asked for. With 5000 asked
    // for, an MMNZ2 of 4000 is a real shortage even if the other two are 6000.
    if (s.info[3] <= g.mmnz1 && s.info[3] <= g.mmnz && s.info[3] <= g.mmnz2) {
      termination::status_stop(tag, "E-NWMNZ,NWMNZ1,MMNZ2 problem MA48", termination::prog_err_id, s.errmes);
      return attempt::leave;
    }
    mn.minnz = std::max(mn.minnz, nw.nwmnz);
    mn.minnz1 = std::max(mn.minnz1, nw.nwmnz1);
    if (qgdebg::is_on(qgdebg::lu_store_growth_messages)) out(" [QGSIM. Need to increase MMNZ etc found in MA48B.]");
    return grow_and_redo(s, growth_trigger::ma48) == next::redo_try ? attempt::redo : attempt::leave;
  }
  // Step 14: any other failure.
  if (a.caller == "qg" || a.caller == "mv") {
    // If the report leaves no error, the step goes on as done, but no pivot block is written for
    // later steps.
    const std::string namec =
        a.caller == "qg" ? "MMNZ1 declared in the main program" : "MMNZ1 declared in MOVRIK Include file MVINC";
    lu_failures::lniflg(a.caller, "ma48b", 0, s.info, "m", g.mmnz1, namec, g.mmnz, "MMNZ", 0, 0, s.errmes);
    if (s.errmes.is_error()) return attempt::leave;
  }
  s.clock.factorisation_end("MA48B", s.errmes);
  return attempt::done;
}
}  // namespace

next ma48_stage(step& s) {
  // The flag is set when a singular system is to be decomposed again. The next entry then keeps
  // the decisions already in s instead of asking anew.
  if (!s.skip_reuse_decision) {
    if (qgdebg::is_on(qgdebg::omit_lhs_entries_by_hand) && s.lhsnz == 3562731) {
      if (omit_entries(s) == next::leave) return next::leave;
    }
    if (reuse_decision(s) == next::leave) return next::leave;
  }
  // Cleared at once, so it holds for one entry only.
  s.skip_reuse_decision = false;
  // Only a failed reuse goes round again. That outcome requires nd48a to be false, so the loop
  // ends because the decision made with pvfail set asks for a fresh analysis.
  for (;;) {
    switch (analyse_and_factorise(s)) {
      case attempt::done:
        return next::go_on;
      case attempt::leave:
        return next::leave;
      case attempt::redo:
        return next::redo_try;
      case attempt::decompose_again:
        // Set just before leaving, so that when the driver comes back to this stage the reuse
        // decision is skipped.
        s.skip_reuse_decision = true;
        return next::decompose_again;
      case attempt::reuse_failed:
        // Back to the reuse decision, which now asks for a fresh analysis.
        if (reuse_decision(s) == next::leave) return next::leave;
        break;
    }
  }
}

// Must run before the decomposition, because the times of MA48A are counted from the clock started
// here.
void announce(step& s) {
  auto& a = s.a;
  const auto& g = qgmnz::vars();
  s.clock.start(s.errmes);
  out("\\\\n (Calculating the LU decomposition.)");
  out(" [KSTEPA=" + num(a.kstepa) + ", NPASSA=" + num(a.npassa) + "]");
  // The hint appears only after the store has been reallocated at least once.
  if (g.numnwalnz > 0) {
    out(" [Have been " + num(g.numnwalnz) +
        " extra reallocations of MMNZ,MMNZ1. This may be\\\\n   slowing down this sim considerably. A suitable\\\\n   \"start "
        "with MMNZ = <value> ;\" statement\\\\n    may speed things up.]");
    krmanref::manreftt("krd3.13.3", "[See section 13.3 of KRD-3.]", s.errmes);
  }
  if (cplog4::vars().autac0) {
    // Both sidone and silen are fractions of the whole simulation: 0.25 is printed as 25 percent.
    out(" [Completed " + real_num(static_cast<float>(100.0 * a.sidone)) + " percent of the whole sim. Subint " +
        num(qgrun1::vars().ksint) + " will do " + real_num(static_cast<float>(100.0 * a.silen)) + ".]");
  }
  kr_output::write_out();
}

// The diagonal-block checks (debug switches 102, 150, 110) after an
// analysis; the orders of the non-triangular blocks are also kept for the
// block report.
void block_checks(step& s) {
  auto& mv = mvinc5::vars();
  auto& g = qgmnz::vars();
  const std::int32_t n = mvinc1::sim().totrow;
  // Reads ikeep1 with positions counted from 1, as MA48 describes its keep array.
  const auto keep = [&](std::int64_t k) { return (*mv.ikeep1)[at(k)]; };
  // Each block has its order and its marker three places after those of the block before. With n =
  // 10, block 1 has them at 63 and 64, block 2 at 66 and 67, and the number of blocks stands at
  // 65.
  const std::int32_t nblock = 6 * n, mblock = 6 * n + 1;
  const std::int32_t nd = keep(6LL * n + 5);
  s.largestnontriang = s.totsizenontriang = 0;
  std::int32_t totsizetriang = 0, numnontriang = 0;
  for (std::int32_t i = 1; i <= nd; ++i) {
    const std::int32_t size = keep(nblock + 3LL * i);
    // A negative marker means a triangular block. Any other value is the number of rows in packed
    // storage, and the block counts as non-triangular.
    if (keep(mblock + 3LL * i) < 0) {
      totsizetriang += size;
    } else {
      s.totsizenontriang += size;
      ++numnontriang;
      s.largestnontriang = std::max(s.largestnontriang, size);
    }
  }
  if (qgdebg::is_on(qgdebg::diagonal_blocks_report)) {
    out(" \\\\n There are " + num(nd) + " diagonal blocks.");
    std::int32_t total = 0;
    // The orders are summed into end rows, with iww as scratch space: orders 3, 1 and 6 give 3, 4
    // and 10. The last sum must equal n, since the blocks together cover the whole diagonal.
    for (std::int32_t i = 1; i <= nd; ++i) {
      total += keep(nblock + 3LL * i);
      (*mv.iww)[at(i)] = total;
    }
    if (total != n) {
      termination::status_stop(tag, "E-CUREND,TOTROW problem", termination::prog_err_id, s.errmes);
      return;
    }
    out(" Diagonal blocks end at rows: ");
    closure_lists::prcmp(0, static_cast<std::int32_t>(mv.iww->size()), *mv.iww, nd, 0, 80, s.errmes);
  }
  if (qgdebg::is_on(qgdebg::check_diagonal_entries)) {
    out("Beginning check on diag entries");
    std::int32_t thisrow = 0;
    for (std::int32_t i = 1; i <= nd; ++i) {
      const std::int32_t cursize = keep(nblock + 3LL * i);
      out("Block number " + num(i) + ", size " + num(cursize) + ".");
      out("Block begin/end at rows " + num(thisrow + 1) + " and " + num(thisrow + cursize));
      if (keep(mblock + 3LL * i) < 0) out("Block number " + num(i) + ". Block is triangular");
      else out("Block number " + num(i) + ". Has " + num(keep(mblock + 3LL * i)) + " rows in packed storage");
      for (std::int32_t k = 1; k <= cursize; ++k) {
        ++thisrow;
        bool found = false;
        // The entries of a column run from its own start up to, but not including, the start of
        // the next. With n = 10, column 1 lies between keep(41) and keep(42). A missing diagonal
        // entry is only reported and does not stop the run.
        for (std::int32_t p = keep(4LL * n + thisrow); p < keep(4LL * n + thisrow + 1); ++p)
          if (g.eqrow[at(p)] == thisrow) found = true;
        if (!found) out("Diagonal entry not found in row/col " + num(thisrow));
      }
    }
    out("Ended check on diag entries");
  }
  if (qgdebg::is_on(qgdebg::diagonal_block_counts)) {
    // Turns the row permutation round: keep(r) is the pivot position of row r, so keep(3) = 7
    // stores 3 in iww(7). This overwrites the end rows above, which have been printed by then.
    // Columns need no such step, as keep(n + position) gives the column directly.
    for (std::int32_t r = 1; r <= n; ++r) (*mv.iww)[at(keep(r))] = r;
    out(" Are " + num(nd) + " diagonal blocks of which " + num(numnontriang) + " are non-triangular.");
    out(" Total size of non-triangular is " + num(s.totsizenontriang) + ". Largest is of size " +
        num(s.largestnontriang) + ".");
    out(" Total size of triangular blocks is " + num(totsizetriang) + ".");
    std::int32_t thisrow = 0;
    std::string st(termination::status_width, ' ');
    auto& h = step_file_hooks::hooks();
    for (std::int32_t i = 1; i <= nd; ++i) {
      const std::int32_t cursize = keep(nblock + 3LL * i);
      out("Block number " + num(i) + ", size " + num(cursize) + ".");
      out("Block begin/end at rows " + num(thisrow + 1) + " and " + num(thisrow + cursize) + ".");
      if (keep(mblock + 3LL * i) < 0) out("Block number " + num(i) + ". Block is triangular.");
      else out("Block number " + num(i) + ". Non-triangular and has " + num(keep(mblock + 3LL * i)) +
               " rows in packed storage.");
      for (std::int32_t k = 1; k <= cursize; ++k) {
        ++thisrow;
        std::int32_t pivotrow = (*mv.iww)[at(thisrow)], pivotcol = keep(n + thisrow);
        // When the transpose was decomposed, its rows are the variables and its columns the
        // equations. The swap makes sure that row_text is asked for an equation and column_text
        // for a variable.
        if (s.a.ludecomposetranspose) std::swap(pivotrow, pivotcol);
        const std::string varchar = step_file_hooks::call(h.column_text, "column_text", pivotcol, st);
        const std::string eqchar = step_file_hooks::call(h.row_text, "row_text", pivotrow, st);
        out("Block " + num(i) + ", pivot number " + num(k) + ". Eq: " + std::string(fixed_text::trim_right(eqchar)) +
            ", Var: " + std::string(fixed_text::trim_right(varchar)));
      }
    }
  }
}

}  // namespace step_driver
