// The classic step of a pass (qgsim): the options of the call, then tries of
// the step (start of a try, right-hand sides, the left-hand side's
// preparation, the decomposition and what follows it) until one needs no
// larger LU storage.
#include "simstep/step_driver.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "cmdfile/cmf_root.h"
#include "fileio/fio.h"
#include "lu/failure_reports.h"
#include "lu/lhs_check.h"
#include "lu/lhs_memory.h"
#include "lu/lu_common.h"
#include "lu/lu_hooks.h"
#include "lu/ma28_data.h"
#include "lu/ma48.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "lu/scaling.h"
#include "lu/structural.h"
#include "runfiles/qgun1.h"
#include "simstep/after_solve.h"
#include "simstep/lhs_scaling.h"
#include "simstep/lu_file_step.h"
#include "simstep/step_file_hooks.h"
#include "simstep/step_records.h"
#include "simstep/step_rhs.h"
#include "simstep/step_solve.h"
#include "simstep/step_state.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/krmanref.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "textdata/kroardie.h"
#include "textnum/array_view.h"

namespace step_driver {

namespace {

using arrays::at;
using kr_output::num;
using kr_output::out;

// Runs one step of a simulation pass, from the call's options to the work after the solve. qgsim
// calls options once and then repeats one_try until it stops asking for a redo. A try resets its
// state, forms the right-hand side, prepares the left-hand side, obtains a decomposition by
// computing or reading it, and solves. The step object carries state between these stages, and
// each stage returns a next value saying whether to go on, repeat or leave. The run's counters,
// entry arrays and work arrays are shared through the vars() records, so the stages depend on
// their order.
bool first_pass_of_run(const qgsim_args& a) {
  const auto& r = qgrun1::vars();
  return a.kstepa == 1 && r.kmstsl == 1 && r.ksint == 1;
}

// Phase 2: the options of the call.
next options(step& s) {
  auto& pf = qgpf1::vars();
  const bool nzshm = qgmemwf::vars().nzshm;
  s.use48 = s.a.use48;
  if (pf.rupiv) {
    // Any text other than "no" or "yes" selects the default, which is the opposite of nzshm.
    // Without rupiv, keepadding keeps the value it had.
    const std::string_view k = fixed_text::trim_right(s.a.keepaddingrupivcmffile);
    if (k == "no") s.keepadding = false;
    else if (k == "yes") s.keepadding = true;
    else s.keepadding = !nzshm;
  }
  if (qgdebg::is_on(qgdebg::pivot_strategy_messages)) {
    if (s.keepadding) {
      out(" [Release 10 reuse of pivots idea - always increase\\\\n    set of entries sent to MA48A - now in force.]");
    } else if (fixed_text::trim_right(s.a.modifypivotinfocmffile) == "no") {
      out(" ** KeepAddingToRUPivLHSMA48 and MayModifyPivotInfo are false\\\\n  so get Rel 9 reuse of pivots strategy. **");
    } else {
      out(" ** KeepAddingToRUPivLHSMA48 is false. **");
    }
  }
  if (qgdebg::is_on(qgdebg::test_lu_alternatives)) {
    out("Setting TestLUAlternatives true");
    // The test mode overrides the run's own choices. Turning rupiv off here makes the later stages
    // skip their rupiv branches, and it comes after keepadding was derived from the old value.
    pf.rcpu = true;
    qgdebg::set(qgdebg::ma50_stops_on_full_store, 1);
    krbas1::vars().compressma48a = "no ";
    pf.rupiv = false;
    if (s.a.ludecomposetranspose) {
      termination::status_stop(tag, "E-LUDecomposeTranspose must not be true when DEBG(177) is set",
                               termination::prog_err_id, s.errmes);
      return next::leave;
    }
    s.testlualternatives = true;
  }
  // Phase 7, once per call: a redone try is the same pass.
  if (s.a.newtcn) *s.a.newtcn = s.a.newtan == 'n' ? *s.a.newtcn + 1 : 0;
  return next::go_on;
}

// Phases 3 to 8: the start of a try.
next start_of_try(step& s) {
  auto& a = s.a;
  auto& nw = nwnz::vars();
  // Clears the mark that qgsimsing sets after modifying a singular left-hand side, so that each
  // try starts as unmodified.
  orsng::vars().orsing = false;
  s.lh101part1done = false;
  s.carried = false;
  s.pvfail = false;
  s.modifypivotinfo = s.modifypivotinfoallabove = false;
  s.ikeep1read = false;
  s.nd48a = true;
  s.us48a = s.us28a = false;
  s.shrdhd = cplog::vars().cpdoac ? "SHCI" : "SHOC";
  // canupv must be taken before nwalnz is cleared on the next line, or it would come out true
  // every time.
  s.canupv = !nw.nwalnz;
  nw.nwalnz = false;
  const bool pgdsim = mvinc1::sim().pgdsim, nzshm = qgmemwf::vars().nzshm;
  // Phase 4: the solve's work arrays exist only inside the step (once per
  // call: the simulation arrays are on their work file already in a redo).
  if (pgdsim && nzshm && !s.low_memory_done) {
    std::int32_t n = a.step.mmnrow(), n5 = 5 * a.step.mmnrow();
    mvinc5::all_sim1(n, s.errmes);
    mvinc5::allsrw(n5, s.errmes);
    if (a.scaleq) mvinc5::all_scal(n, s.errmes);
    mvinc5::qgwdsimwk(mvinc1::sim().totcol, true, s.errmes);
    if (s.errmes.is_error()) return next::leave;
    s.low_memory_done = true;
  }
  auto& lg = qglg1::vars();
  auto& un = qgun1::vars();
  // An LU file that is already open is checked against use48 and the scaling choice before the
  // run's first pass relies on it.
  if (first_pass_of_run(a) && lg.luop) {
    lu_file_step::check_old_lu(un.envun, s.use48, a.scaleq, s.errmes);
    if (s.errmes.is_error()) return next::leave;
  }
  s.uwfref = false;
  // With use48 the left-hand side is addressed from entry 1. In the other case prepare_lhs chooses
  // the two starts.
  if (s.use48) s.lhscst = s.lhsrst = 1;
  // From the second subinterval on, automatic accuracy has no more use for the LU file. Clearing
  // luop also keeps later steps from closing it again.
  if (a.autacc && qgrun1::vars().ksint > 1 && lg.luop) {
    clseq(un.envun, "keep", s.errmes);
    lg.luop = false;
  }
  if (s.use48) {
    // ma48i fills both control arrays with defaults, so the adjustments have to follow it. The
    // indexes count from 0: icntl[3] is the fourth control.
    ma48i(s.cntl.data(), s.icntl.data());
    if (qgmkow::vars().markowitzpivots) s.icntl[3] = 0;
    if (qgdebg::is_on(qgdebg::full_pivoting_threshold)) s.cntl[0] = 1.0f;
  } else {
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
  }
  // Phase 8: where pivot reuse starts from.
  auto& pf = qgpf1::vars();
  const auto& r = qgrun1::vars();
  auto& m = saved().marks;
  // At the first step of the first calculation in the first subinterval, no stored pivots or
  // left-hand side belong to this simulation yet. The marks are therefore set to a value that
  // names no block.
  if ((pf.rupiv || a.autacc) && a.kstepa == 1 && r.kmstsl == 1 && a.ksinta == 1) {
    m.pivath = m.lhsath = "????";
    qgpiv2lh2::vars().piv2lh2valid = false;
  }
  // In these cases pass 1 made no decomposition of its own: a later calculation copies the stored
  // solution, and rustp1 reads the factors back. Step 2 therefore has to settle which stored
  // pivots it starts from.
  if (pf.rupiv && a.kstepa == 2 && (r.kmstsl > 1 || a.rustp1)) {
    bool restart = false;
    if (!s.use48) {
      restart = true;
    } else if (!s.keepadding || mslave::vars().isslave || qgdebg::is_on(qgdebg::restart_lu_always)) {
      // The tests are tried in order and the first match decides. Under likeserv1 the restart
      // happens in the last calculation alone: with nmstsl 3, calculation 2 goes on from the
      // current marks and calculation 3 restarts. The likeserv2 and PIV2 tests are then not
      // reached.
      restart = true;
    } else if (a.likeserv1) {
      if (r.kmstsl == a.step.nmstsl()) {
        out(" LikeServ1 set so starting this KMSTSL at PIV1, LH1");
        restart = true;
      }
    } else if (a.likeserv2) {
      out(" LikeServ2 set so starting this KMSTSL at PIV1, LH1");
      restart = true;
    } else if (a.rustp1 && !qgpiv2lh2::vars().piv2lh2valid) {
      restart = true;
    }
    if (restart) {
      m.pivath = "PIV1";
      m.lhsath = "LH1 ";
      // The stored entry count has to belong to the same block as the marks, so it moves to LH1
      // together with them.
      if (s.use48) m.lhsnzpivot = a.lhsnz1;
    }
  }
  return next::go_on;
}

// Phase 12: the progress lines.
void progress_lines(step& s) {
  const auto& r = qgrun1::vars();
  if (s.a.kstepa > 1) {
    out(" (There are now " + num(qgmnz::vars().eqnz) +
        " nonzeros in those parts of\\\\n   the equations calculated for this step.)\\\\n");
  }
  if (r.nsint == 1) {
    // The short wording is for a simulation of a single pass. Pass 1 of 2 gets the numbered line,
    // and the subinterval is added when there are several.
    if (s.a.kstepa == 1 && s.a.npassa == 1) out("\\\\n (Beginning a simulation.)");
    else out("\\\\n (Beginning simulation for pass number " + num(s.a.kstepa) + " of a " + num(s.a.npassa) + "-pass simulation.)");
  } else {
    out("\\\\n (Beginning simulation for pass number " + num(s.a.kstepa) + " of a " + num(s.a.npassa) +
        "-pass simulation,\\\\n   subinterval " + num(r.ksint) + ".)");
  }
  if (qgdebg::is_on(qgdebg::time_stamps)) {
    std::string tmdate(40, ' ');
    krtdc(tmdate, s.errmes);
    out(std::string(fixed_text::trim_right(tmdate)) + " -- starting SIMULATION [qgsim]");
  }
}

// Phase 13: the shocked columns of pass 1 from the shock-columns work file
// (the decomposition of pass 1 is read back, so only the right-hand side is
// formed).
next shocked_columns(step& s) {
  auto& g = qgmnz::vars();
  const std::int32_t n = s.a.strhnz;
  // Both limits are tested before reading, because the loop fills positions 1 to n of all three
  // entry arrays.
  if (n > g.mmnz || n > g.minmmnz) {
    termination::status_stop(tag, "E-STRHNZ exceeds MMNZ", termination::prog_err_id, s.errmes);
    return next::leave;
  }
  const std::int32_t ewkun = qgun1::vars().ewkun;
  krrew(ewkun, s.errmes);
  for (std::int32_t k = 1; k <= n; ++k) {
    int ios = 0;
    lu_intake::read_entry(ewkun, g.eqcoef[at(k)], g.eqrow[at(k)], g.eqcol[at(k)], ios);
    if (ios != 0) {
      termination::read_stop(tag, ios, ewkun, s.errmes);
      return next::leave;
    }
  }
  // The sort spans totcol columns, not the totrow used for the left-hand side, because shocked
  // columns lie outside the endogenous ones.
  sort_by_column(s.a.step, mvinc1::sim().totcol, n);
  return next::go_on;
}

// The structural test of the left-hand side: a row or a column without
// entries (rows or columns with only zero entries are listed, not fatal).
next empty_rows_and_columns(step& s) {
  const auto& sim = mvinc1::sim();
  const auto& g = qgmnz::vars();
  const auto& mv = mvinc5::vars();
  const std::int32_t n = sim.totrow;
  // The name tables may be longer than the number of variables in use, so only their first numcvc
  // items are passed. An absent endlst is passed as an empty span.
  lu_hooks::lhs_names names{std::span<const fixed_text::text<15>>(*sim.cvcnam).first(static_cast<std::size_t>(sim.numcvc)),
                            std::span<const std::int32_t>(*sim.cvcncp).first(static_cast<std::size_t>(sim.numcvc)),
                            std::span<const std::int32_t>(*sim.endcmp).first(static_cast<std::size_t>(sim.numcvc)),
                            mv.endlst ? std::span<const std::int32_t>(*mv.endlst) : std::span<const std::int32_t>()};
  const lu_hooks::lhs_triplets m{n,
                                 n,
                                 static_cast<std::int64_t>(s.lhsnz),
                                 std::span<const float>(g.eqcoef),
                                 std::span<const std::int32_t>(g.eqrow),
                                 std::span<const std::int32_t>(g.eqcol),
                                 n + 2,
                                 n + 2};
  const auto f = lu_hooks::call(lu_hooks::hooks().eqrcz2, "eqrcz2", m, names, s.errmes);
  if (s.errmes.is_error()) return next::leave;
  // Rows or columns that hold nothing but zeros do not set either flag and let the step continue.
  // An empty row or column rules out a nonzero pivot for it, so the step ends before any
  // decomposition is tried.
  if (!f.rowne && !f.colne) return next::go_on;
  out("\\\\n  The LHS Matrix must be structurally singular because\\\\n   at least one row or column contains no entries.");
  krmanref::manreftt("krd1.2.13.2", "[See section 2.13.2 of KRD-1.]", s.errmes);
  krmanref::manreftt("krd3.15.1", "[See section 15.1 of KRD-3.]", s.errmes);
  krmanref::manreftt("krd3.15.2", "[See section 15.2 of KRD-3.]", s.errmes);
  out("  See above for detailed information about the row(s)   and/or column(s) which show these problems.");
  // Set before the stop so that code reading this record can tell a singular left-hand side from
  // other errors.
  lu_failures::qgsin1().lhsing = true;
  termination::status_stop(tag, step_driver::lhs_row_or_column_empty, termination::user_err_id,
                           s.errmes);
  return next::leave;
}

// The final check of a left-hand side formed apart from the right-hand side
// (lnflhm): the columns that are not endogenous dropped, the count set.
next final_lhs_check(step& s) {
  auto& sim = mvinc1::sim();
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  // At least one element is allocated, even when mmcomp is 0.
  std::vector<std::int32_t> nendco(static_cast<std::size_t>(std::max(s.a.step.mmcomp(), 1)), 0);
  // nz goes in as the count of all entries and comes back as the count left after the check. It is
  // worked on as a local, so lhsnz is not updated if the check fails.
  std::int32_t nz = g.eqnz;
  lu_check::lnflhm("qg", std::span<const fixed_text::text<15>>(*sim.cvcnam).first(static_cast<std::size_t>(sim.numcvc)),
                   std::span<const std::int32_t>(*sim.cvcncp), sim.totrow, std::span<const std::int32_t>(*sim.endcmp),
                   mv.mmlist, mv.tndlst, mv.endlst ? std::span<const std::int32_t>(*mv.endlst) : std::span<const std::int32_t>(),
                   g.eqcoef, g.eqcol, g.eqrow, s.a.step.colptr(), nz, nendco, s.a.step.mmnrow() + 1, s.errmes);
  if (s.errmes.is_error()) return next::leave;
  s.lhsnz = nz;
  return next::go_on;
}

// Phase 16: the left-hand side made ready for the decomposition.
next prepare_lhs(step& s) {
  auto& a = s.a;
  auto& g = qgmnz::vars();
  auto& pf = qgpf1::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  // Skipped when the decomposition is read from a file and neither itref nor wrnens needs the
  // matrix itself.
  if (s.fmlhs) {
    carry_lhs(s);
    if (s.errmes.is_error()) return next::leave;
    // With lhrhdn the stored entries are already the left-hand side, so eqnz is its count.
    // Otherwise final_lhs_check has to drop the columns that are not endogenous first.
    if (a.lhrhdn) {
      s.lhsnz = g.eqnz;
      if (first_pass_of_run(a)) out("\\\\n  (Total number of endogenous variables is " + num(totrow) + ".)");
      out("  (Total number of nonzero entries \\\\n   in the left hand side matrix is " + num(s.lhsnz) + ".)");
      // Column order for the reuse of pivots and for the repair of a
      // structurally singular left-hand side (which works by columns).
      if (s.use48 && (pf.rupiv || a.autacc || orsng::vars().stsgse)) sort_by_column(a.step, totrow, s.lhsnz);
      // Done before any transposing or scaling, so that the rows and columns it names are still
      // equations and variables.
      if (empty_rows_and_columns(s) == next::leave) return next::leave;
    } else {
      if (final_lhs_check(s) == next::leave) return next::leave;
    }
    s.lhnzor = s.lhsnz;
    if (!transpose_and_scale(a.step, totrow, s.lhsnz, a.ludecomposetranspose, a.scaleq, a.kstepa, a.ksinta, s.errmes)) {
      return next::leave;
    }
    if (!s.use48) {
      // MA28 overwrites the matrix with its factors, so when the original is needed later a second
      // copy is put at the top end of the arrays.
      if (pf.itref || pf.wrnens) {
        if (g.mmnz1 < g.mmnz) {
          termination::status_stop(tag, "E-MMNZ,MMNZ1 problem", termination::prog_err_id, s.errmes);
          return next::leave;
        }
        // Two copies have to fit, hence twice the entry count, formed in 64 bits before it is
        // compared or used as a size.
        incpar(2 * static_cast<std::int64_t>(s.lhnzor), g.mmnz, "MMNZ", s.errmes);
        if (s.errmes.is_error()) return next::leave;
        if (g.mmnz2 < g.mmnz1) {
          out("MMNZ1=" + num(g.mmnz1) + ", MMNZ2=" + num(g.mmnz2) + ". Expect MMNZ2 >= MMNZ1.");
          termination::status_stop(tag, "E-MMNZ1,MMNZ2 problem (MA28) case", termination::prog_err_id, s.errmes);
          return next::leave;
        }
        // The copy ends exactly at the end of the arrays. With 300 entries and mmnz1 1000,
        // coefficients and columns occupy 701 to 1000. Rows are placed by mmnz instead, so the two
        // starts can differ.
        s.lhscst = g.mmnz1 - s.lhnzor + 1;
        s.lhsrst = g.mmnz - s.lhnzor + 1;
        // Copying from the last entry down means that, when moving upwards, no entry is
        // overwritten before it has been copied, even if the two ranges meet.
        for (std::int32_t i = s.lhnzor; i >= 1; --i) {
          g.eqcoef[at(s.lhscst + i - 1)] = g.eqcoef[at(i)];
          g.eqcol[at(s.lhscst + i - 1)] = g.eqcol[at(i)];
          g.eqrow[at(s.lhsrst + i - 1)] = g.eqrow[at(i)];
        }
      } else {
        // No copy is kept. The starts point one past the end, so they refer to no stored entry.
        s.lhscst = g.mmnz1 + 1;
        s.lhsrst = g.mmnz + 1;
      }
    }
  }
  if (qgdebg::is_on(qgdebg::transparent_lu_file)) {
    termination::status_stop(tag, "E-Need to fix up DEBG option 101 - open transparent", termination::user_err_id,
                             s.errmes);
    return next::leave;
  }
  if (qgdebg::is_on(qgdebg::list_column_pointers)) {
    const std::span<const std::int32_t> colptr = s.a.step.colptr();
    out("DEBG(170). " + num(totrow) + " (TOTROW+1) COLPTR values follow:");
    krtoai("t", 0, static_cast<std::int32_t>(colptr.size()), colptr, 1, totrow + 1, 1, s.errmes);
    out("LHSNZ=" + num(s.lhsnz) + ", TOTROW=" + num(totrow) + ". Nonzeros in LHS follow in order EQCOEF,EQROW.");
    krtoar("t", 0, g.mmnz1, g.eqcoef, s.lhscst, s.lhsnz, 1, s.errmes);
    krtoai("t", 0, g.mmnz, g.eqrow, s.lhsrst, s.lhsnz, 1, s.errmes);
  }
  if (s.fmlhs) {
    // Applies to both packages: 300 entries need at least 600 places in each of the three sizes.
    // Doubling in 64 bits keeps a large count from overflowing.
    const std::int64_t need = 2 * static_cast<std::int64_t>(s.lhsnz);
    if (g.mmnz < need || g.mmnz1 < need || g.mmnz2 < need) {
      termination::status_stop(tag, "E-MMNZ,1,2/LHSNZ problem", termination::prog_err_id, s.errmes);
      return next::leave;
    }
  }
  return next::go_on;
}

// Phase 9: pass 1 of a later calculation takes the solution the first
// calculation's pass 1 stored for it.
void copy_stored_first_pass(step_data::step_columns& step) {
  // Fills cumcol from calculation m of mstsol, the cumulative column and the nsubto subtotal
  // columns alike. This replaces the solve, so one_try returns straight after it.
  const std::int32_t m = qgrun1::vars().kmstsl;
  auto cum = step.cumcol();
  auto ms = step.mstsol();
  for (std::int32_t i = 1; i <= step.totrow(); ++i)
    for (std::int32_t c = 1; c <= step.nsubto() + 1; ++c) cum(i, c) = ms(i, c, m);
}

// Phase 17: the decomposition, from its source.
next decomposition(step& s) {
  if (s.uselu || s.reuslu) return lu_file_stage(s);
  // The loop repeats in two cases: a stage asks for another decomposition of the same matrix, or
  // the test mode moves to its next alternative. A request to redo the whole try is not handled
  // here but returned to qgsim.
  for (;;) {
    announce(s);
    if (s.testlualternatives && alternatives_start(s) == next::leave) return next::leave;
    const next n = s.use48 ? ma48_stage(s) : ma28_stage(s);
    if (n == next::decompose_again) continue;
    // In test mode the loop is left through next::leave, so the reports made here are not repeated
    // by one_try.
    if (n != next::go_on || !s.testlualternatives) return n;
    // The next of the six alternatives, or the comparison and the end.
    reports_after_decomposition(s);
    if (alternatives_record(s) == next::leave) return next::leave;
  }
}

// Phase 18 from the solve on.
next solve(step& s) {
  auto& a = s.a;
  auto& mv = mvinc5::vars();
  if (qgdebg::is_on(qgdebg::trace_solve)) {
    std::string st(termination::status_width, ' ');
    const std::int32_t totrow = mvinc1::sim().totrow;
    std::int32_t x0impdwellcolno = 0;
    // Finds the column with this label, then its place in the permuted order. The second loop
    // looks through ikeep1 from position totrow + 1: with totrow 100 and the label on column 57,
    // ikeep1(103) = 57 gives place 3. Without such a label the number stays 0 and the second loop
    // does not run.
    for (std::int32_t i = 1; i <= totrow; ++i) {
      const std::string name = step_file_hooks::call(step_file_hooks::hooks().column_text, "column_text", i, st);
      if (fixed_text::trim_right(name) == "x0imp(\"Dwellings\")") {
        x0impdwellcolno = i;
        out("X0ImpDwellColNo=" + num(i));
      }
    }
    x0impd_vars().x0impdwellpermcolno = 0;
    for (std::int32_t j = 1; j <= totrow && x0impdwellcolno > 0; ++j) {
      if ((*mv.ikeep1)[at(totrow + j)] == x0impdwellcolno) {
        x0impd_vars().x0impdwellpermcolno = j;
        out("X0ImpDwellPermColNo=" + num(j));
      }
    }
  }
  if (qgdebg::is_on(qgdebg::list_rhs)) {
    out("DEBG(206). CUMCOL (RHS entries) going to QGS3C follow");
    const auto cum = a.step.cumcol_all();
    krtoar("t", 0, static_cast<std::int32_t>(cum.size()), cum, 1, a.step.totrow(), 1, s.errmes);
  }
  // The members are filled by position, so this list has to keep the order of the fields in
  // qgs3c_args. use48 is set by name afterwards.
  step_solve::qgs3c_args sa{a.kstepa,       s.lhscst,      s.lhsrst,       s.lhnzor,      s.uwfref,
                            a.ludecomposetranspose, a.scaleq, s.cntl.data(), s.icntl.data(), s.error.data(),
                            s.info.data()};
  sa.use48 = s.use48;
  step_solve::qgs3c(sa, a.step, s.errmes);
  if (s.errmes.is_error()) return next::leave;
  return next::go_on;
}

// One try of the step.
next one_try(step& s) {
  auto& a = s.a;
  if (start_of_try(s) == next::leave) return next::leave;
  const auto& r = qgrun1::vars();
  auto& mv = mvinc5::vars();
  auto& pf = qgpf1::vars();
  // Returning go_on rather than leave matters here: qgsim still runs the work after the solve on
  // the copied solution.
  if (a.kstepa == 1 && r.kmstsl > 1) {
    copy_stored_first_pass(a.step);
    return next::go_on;
  }
  if (first_pass_of_run(a)) incpar(mvinc1::sim().totrow, a.step.mbncol(), "MBNCOL", s.errmes);
  // Phase 11: the argument counts and sets of the condensed variables, and the
  // system from an old Equations file.
  if (!condensed_tables_and_equations_file(s.a, std::min(qgmnz::vars().mmnz, qgmnz::vars().mmnz1), s.errmes)) {
    return next::leave;
  }
  progress_lines(s);
  // The factors of pass 1 are reused and the shocks are new, so the shocked columns are all that
  // has to be loaded before the right-hand side is formed.
  if (a.rhonew && a.rustp1 && a.kstepa == 1 && r.kmstsl == 1) {
    if (shocked_columns(s) == next::leave) return next::leave;
  }
  if (qgdebg::is_on(qgdebg::pause_before_lu_calls)) {
    out("About to call QGSIM1. C/R to continue");
    std::string answer(80, ' ');
    krincs(answer, s.errmes);
  }
  step_rhs::qgsim1(rhs_args(a), a.step, s.errmes);
  if (s.errmes.is_error()) return next::leave;
  // Phase 15: where the decomposition comes from.
  s.uselu = s.reuslu = false;
  if (first_pass_of_run(a)) {
    saved().usedlu = qglg1::vars().luop;
    s.uselu = saved().usedlu;
  }
  if (!s.uselu && a.rustp1 && a.kstepa == 1 && r.kmstsl == 1) s.reuslu = true;
  // The matrix is prepared when it is to be decomposed, and also when an LU file supplies the
  // factors but itref or wrnens still needs the original entries. Under reuslu it is not prepared.
  s.fmlhs = !(s.uselu || s.reuslu) || (s.uselu && (pf.itref || pf.wrnens));
  if (prepare_lhs(s) == next::leave) return next::leave;
  // prepare_lhs did not set the counts in this case, so both come from the stored entries.
  if (!s.fmlhs) s.lhsnz = s.lhnzor = qgmnz::vars().eqnz;
  const next d = decomposition(s);
  // Passes a redo request up as well as a leave. The new try then starts over from start_of_try,
  // since the resized storage makes the rest of this one useless.
  if (d != next::go_on) return d;
  // Phase 18.
  if (!s.uselu && !s.reuslu) reports_after_decomposition(s);
  if (s.errmes.is_error()) return next::leave;
  auto& lg = qglg1::vars();
  if (r.ksint == 1 && a.kstepa == 1 && r.kmstsl == 1 && lg.savelu) {
    // Local copies of the two flags go into the call. reuslu is stored back afterwards, while
    // uselu in the step stays as it was for the tests below.
    bool reuslu = s.reuslu, uselu = s.uselu;
    lu_file_step::lu_flags f{lg.luop, lg.savelu, uselu, reuslu};
    lu_file_step::lu_store st = lu_file_step::nonzero_store();
    st.idisp[0] = s.idisp[0];
    st.idisp[1] = s.idisp[1];
    lu_file_step::step_at sa;
    sa.use48 = s.use48;
    sa.scaleq = a.scaleq;
    lu_file_step::write_new_lu(qgun1::vars().saveun, krbas1::vars().programenvfilewritetype.view(), mvinc1::sim().totrow,
                               pf.uma28, sa, st, s.uselu ? s.idisp[1] : s.info[3], f, s.errmes);
    s.reuslu = reuslu;
    if (s.errmes.is_error()) return next::leave;
  }
  // The MA28 pivot block for later steps.
  if ((pf.rupiv || (a.autacc && a.kstepa == 1 && r.kmstsl == 1)) && !s.use48 && (s.us28a || s.uselu)) {
    auto& g = qgmnz::vars();
    pivot_work_file::step_place p;
    p.kstepa = a.kstepa;
    p.kmstsl = r.kmstsl;
    p.ksint = r.ksint;
    p.rupiv = pf.rupiv;
    p.autacc = a.autacc;
    p.rustp1 = a.rustp1;
    p.scaleq = a.scaleq;
    pivot_work_file::kept_lhs kept{s.lhscst, s.lhsrst, pf.itref, pf.wrnens};
    pivot_work_file::write_ma28_block(
        qgun1::vars().pwkun, p,
        {.n = mvinc1::sim().totrow,
         .idisp = s.idisp,
         .eqrow = g.eqrow,
         .eqcol = g.eqcol,
         .ikeep1 = *mv.ikeep1,
         .eqcoef = g.eqcoef,
         .rscal = mv.rscal ? std::span<const float>(*mv.rscal) : std::span<const float>(),
         .cscal = mv.cscal ? std::span<const float>(*mv.cscal) : std::span<const float>(),
         .mmnz1 = g.mmnz1},
        kept, saved().marks, s.errmes);
    if (s.errmes.is_error()) return next::leave;
  }
  return solve(s);
}

// Gives back what start_of_try allocated by shrinking the work arrays to size 1. qgsim calls it on
// its early exits and at its normal end, and without low_memory_done it does nothing. The scaling
// arrays are included under the same scaleq test as when they were allocated.
void end_of_step(step& s) {
  if (mvinc1::sim().pgdsim && qgmemwf::vars().nzshm && s.low_memory_done) {
    std::int32_t one = 1;
    mvinc5::all_sim1(one, s.errmes);
    mvinc5::allsrw(one, s.errmes);
    if (s.a.scaleq) mvinc5::all_scal(one, s.errmes);
    mvinc5::qgarsimwk(mvinc1::sim().totcol, s.errmes);
  }
}
}  // namespace

bool condensed_tables_and_equations_file(const qgsim_args& a, std::int64_t room, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  auto& sim = mvinc1::sim();
  const auto& vcstn = *table::vars().vcstn;
  // offset has to move past the arguments of every variable, while ncv and nargs count the
  // condensed ones ('c') alone. With argument counts 2, 3, 1 and the second variable condensed,
  // entries 3 to 5 of vcstn become entries 1 to 3 of cvcstn.
  std::int32_t ncv = 0, nargs = 0, offset = 0;
  for (std::int32_t i = 1; i <= q.numvc; ++i) {
    const std::int32_t n = table_store::at(q.vcnind, i);
    if (table_store::at(q.vcstat, i) == 'c') {
      ++ncv;
      (*sim.cvcnin)[at(ncv)] = n;
      for (std::int32_t k = 1; k <= n; ++k) {
        // The count is raised and tested before the store, so the entry that would exceed dcvcsn
        // is not written.
        if (++nargs > sim.dcvcsn) return termination::status_stop(tag, "E-DCVCSN error", termination::prog_err_id, errmes);
        (*sim.cvcstn)[at(nargs)] = vcstn[at(offset + k)];
      }
    }
    offset += n;
  }
  const auto& r = qgrun1::vars();
  // The Equations file is read at pass 1 of the first subinterval only, and there just for the
  // listed cases. Otherwise the tables alone were wanted and the call has succeeded.
  if (!(r.ksint == 1 && a.kstepa == 1 && (r.usoebc || (r.kmstsl == 1 && a.rustp1 && !a.rhonew)))) return true;
  auto& g = qgmnz::vars();
  const std::int32_t eqsun = qgun1::vars().eqsun;
  krrew(eqsun, errmes);
  const auto n = static_cast<std::size_t>(room);
  // The spans are cut to room entries, so room must not exceed the size of either array. The
  // caller passes the smaller of the two.
  const auto m = step_file_hooks::call(step_file_hooks::hooks().rdeq4, "rdeq4", eqsun, a.step.mmnrow(),
                                       std::span<float>(g.eqcoef).first(n), std::span<std::int32_t>(g.eqrow).first(n),
                                       a.step.colptr(), errmes);
  if (errmes.is_error()) return false;
  // The first calculation takes its sizes from the file. Later ones must find the same sizes,
  // because arrays and stored solutions already depend on them.
  if (r.kmstsl == 1) {
    sim.totrow = m.nequat;
    sim.totcol = m.totnum;
    g.eqnz = m.totnz;
  } else if (sim.totrow != m.nequat) {
    return termination::status_stop(tag, "TOTROW is not equal TROW1", termination::prog_err_id, errmes);
  } else if (sim.totcol != m.totnum) {
    return termination::status_stop(tag, "TOTCOL is not equal TCOL1", termination::prog_err_id, errmes);
  }
  if (sim.numcvc != m.nvar) return termination::status_stop(tag, "NUMCVC is not equal NCVC1", termination::prog_err_id, errmes);
  // The columns of the entries, from the pointers read.
  const std::span<const std::int32_t> colptr = a.step.colptr();
  // The file gives column starts but no column for each entry. Entry colptr(j+1) already belongs
  // to the next column, so starts 1, 3, 3, 6 give column 1 entries 1-2, column 2 none and column 3
  // entries 3-5. The start after the last column must therefore be set.
  for (std::int32_t j = 1; j <= sim.totcol; ++j)
    for (std::int32_t k = colptr[at(j)]; k < colptr[at(j + 1)]; ++k) g.eqcol[at(k)] = j;
  return true;
}

bool transpose_and_scale(step_data::step_columns& step, std::int32_t totrow, std::int32_t lhsnz, bool transpose, bool scaleq, std::int32_t kstepa,
                         std::int32_t ksinta, termination::status_ref errmes) {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  if (transpose) {
    // Swapping the row and column of each entry transposes the matrix but leaves it ordered by its
    // old columns, so it is sorted again. Scaling comes afterwards, which means that the scale
    // factors belong to the transposed rows and columns.
    for (std::int32_t i = 1; i <= lhsnz; ++i) std::swap(g.eqrow[at(i)], g.eqcol[at(i)]);
    sort_by_column(step, totrow, lhsnz);
    out(" [Have formed transpose of LHS matrix.]");
  }
  if (scaleq) {
    lhs_scaling::qgsim2(totrow, lhsnz, {kstepa, qgrun1::vars().kmstsl, ksinta}, *mv.rscal, *mv.cscal, g.eqcoef, g.eqrow,
                        g.eqcol, *mv.simrw, errmes);
    if (errmes.is_error()) return false;
  }
  return true;
}

// The pass number and the accuracy options come from the call, while the calculation, step and
// subinterval counters come from the run's shared record. Those counters must be up to date before
// this is called.
step_rhs::qgsim1_args rhs_args(const qgsim_args& a) {
  const auto& r = qgrun1::vars();
  step_rhs::qgsim1_args ra;
  ra.lhrhdn = a.lhrhdn;
  ra.rustp1 = a.rustp1;
  ra.kstep = r.kstep;
  ra.kstepa = a.kstepa;
  ra.kmstsl = r.kmstsl;
  ra.nstep = r.nstep;
  ra.ksint = r.ksint;
  ra.nsint = r.nsint;
  ra.newtan = a.newtan;
  ra.autacc = a.autacc;
  ra.sidone = a.sidone;
  ra.silen = a.silen;
  ra.approximate_steps = a.approximate_steps;
  return ra;
}

void qgsim(qgsim_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  step s{a, errmes};
  // The exit for a step that ends early: the work arrays are given back whether or not there is an
  // error, and peret is called just for an error.
  const auto leave = [&] {
    end_of_step(s);
    if (errmes.is_error()) peret(tag);
  };
  if (options(s) == next::leave) return leave();
  // Starting from redo_try makes the loop run at least once. Options are not repeated, so what
  // they set holds for all tries.
  next n = next::redo_try;
  while (n == next::redo_try) n = one_try(s);
  if (n == next::leave) return leave();
  // A caller that keeps no count of successive passes gives a null newtcn, and 0 is passed on for
  // it.
  after_solve::after_args aa{a.kstepa, a.npassa, a.newtan, a.newtcn ? *a.newtcn : 0, a.autacc, a.sidone, a.silen,
                             a.prevas, a.approximate_steps, a.step};
  after_solve::after_the_solve(aa, errmes);
  // Comes after after_the_solve so that the work arrays are still at full size while the solution
  // is processed.
  end_of_step(s);
  if (errmes.is_error()) peret(tag);
}

}  // namespace step_driver
