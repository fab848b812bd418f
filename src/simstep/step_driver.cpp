// The classic step of a pass (qgsim): options, right-hand sides, the
// left-hand side's preparation, the MA48 decomposition, its reports, the
// solve and the checks after it.
#include "simstep/step_driver.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "lu/failure_reports.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/qgmnz.h"
#include "lu/structural.h"
#include "simstep/after_solve.h"
#include "simstep/lhs_scaling.h"
#include "simstep/ma48_analysis.h"
#include "simstep/step_records.h"
#include "simstep/step_reports.h"
#include "simstep/step_rhs.h"
#include "simstep/step_solve.h"
#include "startup/answers.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "textdata/kroardie.h"

namespace step_driver {

namespace {
constexpr std::string_view tag = "QGSIM";

saved_records g_saved;
const bool g_reset = [] {
  run_state::add_reset([] { g_saved = saved_records{}; });
  return true;
}();

std::size_t at(std::int64_t k) { return static_cast<std::size_t>(k - 1); }
std::string num(std::int64_t v) { return std::to_string(v); }
void out(const std::string& s) { kr_output::kr_to_out("t", 0, s); }
std::string real_text(float v) {
  std::string t = ffmt::list_directed(v);
  const auto b = t.find_first_not_of(' ');
  const auto e = t.find_last_not_of(' ');
  return b == std::string::npos ? t : t.substr(b, e - b + 1);
}

// A path of the step whose service is not in this program yet.
void not_available(std::string_view what, termination::status_ref errmes) {
  termination::status_stop(tag, "E-" + std::string(what) + " is not available in the step", termination::prog_err_id,
                            errmes);
}

// What a phase asks the driver to do next.
enum class next { go_on, leave };

// The working settings of one call.
struct step {
  qgsim_args& a;
  termination::status_ref errmes;
  bool keepadding = false, testlualternatives = false, modifypivotinfo = false, modifypivotinfoallabove = false;
  bool use48ajob2 = false, canupv = true, uselu = false, reuslu = false, fmlhs = true;
  bool nd48a = true, us48a = false, realnz = false, ikeep1read = false, uwfref = false, lh101part1done = false;
  std::int32_t lhsnz = 0, lhnzor = 0, lhscst = 1, lhsrst = 1, job = 1;
  std::array<float, 5> cntl{};
  std::array<std::int32_t, 9> icntl{};
  std::array<std::int32_t, 12> info{};
  std::array<float, 3> error{};
  float rinfo = 0.0f;
  std::string shrdhd = "SHOC";
  ma48_analysis::stage_clock clock;
};

bool first_pass_of_run(const qgsim_args& a) {
  const auto& r = qgrun1::vars();
  return a.kstepa == 1 && r.kmstsl == 1 && r.ksint == 1;
}

// Phase 2: the options of the call.
next options(step& s) {
  auto& pf = qgpf1::vars();
  const bool nzshm = qgmemwf::vars().nzshm;
  if (pf.rupiv) {
    const std::string_view k = fixed_text::trim_right(s.a.keepaddingrupivcmffile);
    if (k == "no") s.keepadding = false;
    else if (k == "yes") s.keepadding = true;
    else s.keepadding = !nzshm;
  }
  if (qgdebg::is_on(47)) {
    if (s.keepadding) {
      out(" [Release 10 reuse of pivots idea - always increase\\\\n    set of entries sent to MA48A - now in force.]");
    } else if (fixed_text::trim_right(s.a.modifypivotinfocmffile) == "no") {
      out(" ** KeepAddingToRUPivLHSMA48 and MayModifyPivotInfo are false\\\\n  so get Rel 9 reuse of pivots strategy. **");
    } else {
      out(" ** KeepAddingToRUPivLHSMA48 is false. **");
    }
  }
  if (qgdebg::is_on(177)) {
    out("Setting TestLUAlternatives true");
    pf.rcpu = true;
    qgdebg::vars().debg[at(109)] = 1;
    krbas1::vars().compressma48a = "no ";
    pf.rupiv = false;
    if (s.a.ludecomposetranspose) {
      termination::status_stop(tag, "E-LUDecomposeTranspose must not be true when DEBG(177) is set",
                               termination::prog_err_id, s.errmes);
      return next::leave;
    }
    s.testlualternatives = true;
    not_available("Comparing LU alternatives", s.errmes);
    return next::leave;
  }
  return next::go_on;
}

// Phases 3 to 8: the start of a try.
next start_of_try(step& s) {
  auto& a = s.a;
  auto& nw = nwnz::vars();
  orsng::vars().orsing = false;
  s.lh101part1done = false;
  s.shrdhd = cplog::vars().cpdoac ? "SHCI" : "SHOC";
  s.canupv = !nw.nwalnz;
  nw.nwalnz = false;
  auto& mv = mvinc5::vars();
  const bool pgdsim = mvinc1::sim().pgdsim, nzshm = qgmemwf::vars().nzshm;
  if (pgdsim && nzshm) {
    std::int32_t n = mv.mmnrow, n5 = 5 * mv.mmnrow;
    mvinc5::all_sim1(n, s.errmes);
    mvinc5::allsrw(n5, s.errmes);
    if (a.scaleq) mvinc5::all_scal(n, s.errmes);
    mvinc5::qgwdsimwk(mvinc1::sim().totcol, true, s.errmes);
    if (s.errmes.is_error()) return next::leave;
  }
  auto& lg = qglg1::vars();
  if (first_pass_of_run(a) && lg.luop) {
    not_available("An old LU file", s.errmes);
    return next::leave;
  }
  s.uwfref = false;
  if (a.use48) s.lhscst = s.lhsrst = 1;
  if (a.autacc && qgrun1::vars().ksint > 1 && lg.luop) {
    not_available("An old LU file", s.errmes);
    return next::leave;
  }
  if (!a.use48) {
    not_available("MA28", s.errmes);
    return next::leave;
  }
  ma48i(s.cntl.data(), s.icntl.data());
  if (qgmkow::vars().markowitzpivots) s.icntl[3] = 0;
  if (qgdebg::is_on(140)) s.cntl[0] = 1.0f;
  if (a.newtcn) *a.newtcn = a.newtan == 'n' ? *a.newtcn + 1 : 0;
  // Phase 8: where pivot reuse starts from.
  auto& pf = qgpf1::vars();
  const auto& r = qgrun1::vars();
  auto& sv = g_saved;
  if ((pf.rupiv || a.autacc) && a.kstepa == 1 && r.kmstsl == 1 && a.ksinta == 1) {
    sv.pivath = sv.lhsath = "????";
    qgpiv2lh2::vars().piv2lh2valid = false;
  }
  if (pf.rupiv && a.kstepa == 2 && (r.kmstsl > 1 || a.rustp1)) {
    const bool restart = [&] {
      if (!a.use48) return true;
      if (!s.keepadding || mslave::vars().isslave || qgdebg::is_on(160)) return true;
      if (a.likeserv1) {
        if (r.kmstsl != mv.nmstsl) return false;
        out(" LikeServ1 set so starting this KMSTSL at PIV1, LH1");
        return true;
      }
      if (a.likeserv2) {
        out(" LikeServ2 set so starting this KMSTSL at PIV1, LH1");
        return true;
      }
      return a.rustp1 && !qgpiv2lh2::vars().piv2lh2valid;
    }();
    if (restart) {
      sv.pivath = "PIV1";
      sv.lhsath = "LH1 ";
      if (a.use48) sv.lhsnzpivot = a.lhsnz1;
    }
  }
  return next::go_on;
}

// Phase 11: the argument counts and sets of the condensed variables.
next condensed_variable_tables(step& s) {
  auto& q = qbqgcom1::vars();
  auto& sim = mvinc1::sim();
  const auto& vcstn = *table::vars().vcstn;
  std::int32_t ncv = 0, nargs = 0, offset = 0;
  for (std::int32_t i = 1; i <= q.numvc; ++i) {
    const std::int32_t n = table_store::at(q.vcnind, i);
    if (table_store::at(q.vcstat, i) == 'c') {
      ++ncv;
      (*sim.cvcnin)[at(ncv)] = n;
      for (std::int32_t k = 1; k <= n; ++k) {
        if (++nargs > sim.dcvcsn) {
          termination::status_stop(tag, "E-DCVCSN error", termination::prog_err_id, s.errmes);
          return next::leave;
        }
        (*sim.cvcstn)[at(nargs)] = vcstn[at(offset + k)];
      }
    }
    offset += n;
  }
  const auto& r = qgrun1::vars();
  if (r.ksint == 1 && s.a.kstepa == 1 && (r.usoebc || (r.kmstsl == 1 && s.a.rustp1 && !s.a.rhonew))) {
    not_available("Reading the system from an Equations file", s.errmes);
    return next::leave;
  }
  return next::go_on;
}

// Phase 12: the progress lines.
void progress_lines(step& s) {
  const auto& r = qgrun1::vars();
  if (s.a.kstepa > 1) {
    out(" (There are now " + num(qgmnz::vars().eqnz) + " nonzeros in those parts of\\\\n   the equations calculated for this step.)\\\\n");
  }
  if (r.nsint == 1) {
    if (s.a.kstepa == 1 && s.a.npassa == 1) out("\\\\n (Beginning a simulation.)");
    else out("\\\\n (Beginning simulation for pass number " + num(s.a.kstepa) + " of a " + num(s.a.npassa) + "-pass simulation.)");
  } else {
    out("\\\\n (Beginning simulation for pass number " + num(s.a.kstepa) + " of a " + num(s.a.npassa) +
        "-pass simulation,\\\\n   subinterval " + num(r.ksint) + ".)");
  }
  if (qgdebg::is_on(240)) {
    std::string tmdate(40, ' ');
    krtdc(tmdate, s.errmes);
    out(std::string(fixed_text::trim_right(tmdate)) + " -- starting SIMULATION [qgsim]");
  }
}

// Sorts the first n entries of the store by column over ncol columns, sets
// colptr(ncol + 1) and rebuilds the column numbers from colptr (the sort does
// not keep them).
void sort_by_column(std::int32_t ncol, std::int32_t n) {
  auto& g = qgmnz::vars();
  auto& colptr = *mvinc5::vars().colptr;
  mc20a(ncol, n, g.eqcoef.data(), g.eqrow.data(), colptr.data(), g.eqcol.data(), 0);
  colptr[at(ncol + 1)] = n + 1;
  for (std::int32_t j = 1; j <= ncol; ++j)
    for (std::int32_t k = colptr[at(j)]; k < colptr[at(j + 1)]; ++k) g.eqcol[at(k)] = j;
}

// The structural test of the left-hand side: a row or a column without
// entries (or only with zero entries, which is reported but not fatal).
next empty_rows_and_columns(step& s) {
  const std::int32_t n = mvinc1::sim().totrow;
  const auto& g = qgmnz::vars();
  std::vector<char> rowhas(static_cast<std::size_t>(n), 0), colhas(static_cast<std::size_t>(n), 0);
  for (std::int32_t k = 1; k <= s.lhsnz; ++k) {
    const std::int32_t r = g.eqrow[at(k)], c = g.eqcol[at(k)];
    if (r >= 1 && r <= n) rowhas[at(r)] = 1;
    if (c >= 1 && c <= n) colhas[at(c)] = 1;
  }
  std::vector<std::int32_t> rows, cols;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!rowhas[at(i)]) rows.push_back(i);
    if (!colhas[at(i)]) cols.push_back(i);
  }
  if (rows.empty() && cols.empty()) return next::go_on;
  for (auto r : rows) out(" Row " + num(r) + " of the LHS has no entries.");
  for (auto c : cols) out(" Column " + num(c) + " of the LHS has no entries.");
  out("\\\\n  The LHS Matrix must be structurally singular because\\\\n   at least one row or column contains no entries.");
  krmanref::manreftt("krd1.2.13.2", "[See section 2.13.2 of KRD-1.]", s.errmes);
  krmanref::manreftt("krd3.15.1", "[See section 15.1 of KRD-3.]", s.errmes);
  krmanref::manreftt("krd3.15.2", "[See section 15.2 of KRD-3.]", s.errmes);
  out("  See above for detailed information about the row(s)   and/or column(s) which show these problems.");
  lu_failures::qgsin1().lhsing = true;
  termination::status_stop(tag, "E-One row or column of LHS Matrix has no entries", termination::user_err_id,
                           s.errmes);
  return next::leave;
}

// Phase 16: the left-hand side made ready for the decomposition.
next prepare_lhs(step& s) {
  auto& a = s.a;
  auto& g = qgmnz::vars();
  auto& pf = qgpf1::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  if (s.fmlhs) {
    if (!a.lhrhdn) {
      not_available("The final check of a left-hand side formed apart from the right-hand side", s.errmes);
      return next::leave;
    }
    s.lhsnz = g.eqnz;
    if (first_pass_of_run(a)) out("\\\\n  (Total number of endogenous variables is " + num(totrow) + ".)");
    out("  (Total number of nonzero entries \\\\n   in the left hand side matrix is " + num(s.lhsnz) + ".)");
    if (a.use48 && (pf.rupiv || a.autacc)) sort_by_column(totrow, s.lhsnz);
    if (empty_rows_and_columns(s) == next::leave) return next::leave;
    s.lhnzor = s.lhsnz;
    if (a.ludecomposetranspose) {
      for (std::int32_t i = 1; i <= s.lhsnz; ++i) std::swap(g.eqrow[at(i)], g.eqcol[at(i)]);
      sort_by_column(totrow, s.lhsnz);
      out(" [Have formed transpose of LHS matrix.]");
    }
    if (a.scaleq) {
      auto& mv = mvinc5::vars();
      lhs_scaling::qgsim2(totrow, s.lhsnz, {a.kstepa, qgrun1::vars().kmstsl, a.ksinta}, *mv.rscal, *mv.cscal, g.eqcoef,
                          g.eqrow, g.eqcol, *mv.simrw, s.errmes);
      if (s.errmes.is_error()) return next::leave;
    }
  }
  if (qgdebg::is_on(101)) {
    termination::status_stop(tag, "E-Need to fix up DEBG option 101 - open transparent", termination::user_err_id,
                             s.errmes);
    return next::leave;
  }
  if (qgdebg::is_on(170)) {
    const auto& colptr = *mvinc5::vars().colptr;
    out("DEBG(170). " + num(totrow) + " (TOTROW+1) COLPTR values follow:");
    krtoai("t", 0, static_cast<std::int32_t>(colptr.size()), colptr, 1, totrow + 1, 1, s.errmes);
    out("LHSNZ=" + num(s.lhsnz) + ", TOTROW=" + num(totrow) + ". Nonzeros in LHS follow in order EQCOEF,EQROW.");
    krtoar("t", 0, g.mmnz1, g.eqcoef, s.lhscst, s.lhsnz, 1, s.errmes);
    krtoai("t", 0, g.mmnz, g.eqrow, s.lhsrst, s.lhsnz, 1, s.errmes);
  }
  if (s.fmlhs) {
    const std::int64_t need = 2 * static_cast<std::int64_t>(s.lhsnz);
    if (g.mmnz < need || g.mmnz1 < need || g.mmnz2 < need) {
      termination::status_stop(tag, "E-MMNZ,1,2/LHSNZ problem", termination::prog_err_id, s.errmes);
      return next::leave;
    }
  }
  return next::go_on;
}

// Phase 17.2 before the decomposition: whether earlier pivots are used. Only
// the path without reuse is in this program: a fresh analysis, with room for
// it in the store.
next reuse_decision(step& s) {
  if (qgdebg::is_on(39) && s.lhsnz == 3562731) {
    not_available("Omitting entries (debug option 39)", s.errmes);
    return next::leave;
  }
  if (qgpf1::vars().rupiv) {
    not_available("Reuse of pivots between passes", s.errmes);
    return next::leave;
  }
  s.nd48a = true;
  auto& g = qgmnz::vars();
  const std::int64_t need = qgmemwf::vars().nzshm ? 2 * static_cast<std::int64_t>(s.lhsnz)
                                                  : mvinc1::sim().totrow + 2 * static_cast<std::int64_t>(s.lhsnz);
  if (g.minmmnz < need) {
    out("\\\\n [Need to increase MinMMNZ to at least " + num(need) + " (QGSIM3).]");
    bool notdone = false;
    qgmnz::qgsvramnz("QGSIM3", "3", !qgmemwf::vars().nzshm, need, notdone, s.errmes);
    if (s.errmes.is_error()) return next::leave;
  }
  return next::go_on;
}

// Phase 17.2: the decomposition with MA48.
next ma48_decomposition(step& s) {
  auto& a = s.a;
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  auto& pf = qgpf1::vars();
  const auto& r = qgrun1::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  s.clock.start(s.errmes);
  out("\\\\n (Calculating the LU decomposition.)");
  out(" [KSTEPA=" + num(a.kstepa) + ", NPASSA=" + num(a.npassa) + "]");
  if (g.numnwalnz > 0) {
    out(" [Have been " + num(g.numnwalnz) +
        " extra reallocations of MMNZ,MMNZ1. This may be\\\\n   slowing down this sim considerably. A suitable\\\\n   \"start "
        "with MMNZ = <value> ;\" statement\\\\n    may speed things up.]");
    krmanref::manreftt("krd3.13.3", "[See section 13.3 of KRD-3.]", s.errmes);
  }
  if (a.autacc) {
    out(" [Completed " + real_text(static_cast<float>(100.0 * a.sidone)) + " percent of the whole sim. Subint " +
        num(r.ksint) + " will do " + real_text(static_cast<float>(100.0 * a.silen)) + ".]");
  }
  s.job = 1;
  s.cntl[1] = pf.uma28;
  if (qgdebg::is_on(49) || qgdebg::is_on(50)) {
    not_available("Routing the MA48 messages to the LOG file (debug options 49, 50)", s.errmes);
    return next::leave;
  }
  ma48_analysis::qgsim5_args an{s.nd48a, a.caller, a.kstepa, s.lhsnz, s.job, a.autacc, s.cntl.data(), s.icntl.data(),
                                s.info.data(), s.rinfo, s.use48ajob2, s.ikeep1read, s.clock};
  ma48_analysis::qgsim5(an, s.errmes);
  s.us48a = an.us48a;
  s.realnz = an.realnz;
  if (s.nd48a) {
    if (s.info[0] == -4) {
      s.uselu = s.reuslu = false;
      not_available("Repairing a structurally singular left-hand side", s.errmes);
      return next::leave;
    }
    const bool servant_step3 = false;
    if (qgdebg::is_on(46) && ((r.ksint == 1 && a.kstepa == 2) || servant_step3)) {
      lu_failures::qgsin1().lhsing = true;
      termination::status_stop(tag, "E-LHS numerically singular - DEBG(46)", termination::user_err_id, s.errmes);
      return next::leave;
    }
  }
  if (s.errmes.is_error()) return next::leave;
  if (s.us48a && (qgdebg::is_on(102) || qgdebg::is_on(150) || qgdebg::is_on(110))) {
    not_available("The diagonal-block checks (debug options 102, 110, 150)", s.errmes);
    return next::leave;
  }
  if (s.realnz) {
    if (2 * static_cast<std::int64_t>(s.lhnzor) > g.mmnz) {
      termination::status_stop(tag, "E-MMNZ,LHNZOR problem", termination::prog_err_id, s.errmes);
      return next::leave;
    }
    not_available("Growing the LU storage and redoing the step", s.errmes);
    return next::leave;
  }
  // The factorisation.
  s.clock.factorisation_start(s.errmes);
  s.job = 1;
  auto& big = qgnzbg::vars();
  big.lhsnzbig = std::max(big.lhsnzbig, s.lhsnz);
  kraprw(" before call to MA48B", " ", s.errmes);
  const bool orig = qg48or::vars().use48orig;
  if (orig) {
    out(" [Calling MA48B.]");
    ma48b(totrow, totrow, s.lhsnz, s.job, g.mmnz48, g.eqcoef.data(), g.eqrow.data(), g.eqcol.data(),
          mv.ikeep1->data(), s.cntl.data(), s.icntl.data(), mv.simrw->data(), mv.iww->data(), s.info.data(), s.rinfo);
  } else {
    out(" [Calling MA48BG.]");
    ma48bg(totrow, totrow, s.lhsnz, s.job, g.eqcol.data(), mv.ikeep1->data(), s.cntl.data(), s.icntl.data(),
           mv.simrw->data(), mv.iww->data(), s.info.data(), s.rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(),
           s.errmes);
  }
  kraprw("during call to MA48B", " ", s.errmes);
  auto& mn = lnnz2::vars();
  mn.minnz = std::max(mn.minnz, s.info[3]);
  mn.minnz1 = std::max(mn.minnz1, s.info[3]);
  if (qgmemwf::vars().nzshm) {
    big.mmnzbig = std::max(big.mmnzbig, g.mmnz);
    big.mmnz1big = std::max(big.mmnz1big, g.mmnz1);
  }
  // When MA48BG grew the store (mmnz or mmnz1 larger than before the call)
  // the memory report belongs here; it is not part of the program yet.
  if (qgdebg::is_on(38) && s.info[0] == 0 && !s.nd48a) {
    s.info[0] = -7;
    out("\\\\n DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.\\\\n");
  }
  if (s.info[0] == 0) {
    const bool write_pivots = !qgdebg::is_on(53) &&
                              (pf.rupiv || (a.autacc && a.kstepa == 1 && r.kmstsl == 1 && (s.nd48a || s.modifypivotinfo)));
    if (write_pivots) {
      not_available("The pivot-information work file", s.errmes);
      return next::leave;
    }
    s.clock.factorisation_end("MA48B", s.errmes);
    return next::go_on;
  }
  if (s.info[0] == -3) {
    auto& nw = nwnz::vars();
    nw.nwmnz = nw.nwmnz1 = s.info[3];
    if (s.info[3] <= g.mmnz1 && s.info[3] <= g.mmnz && s.info[3] <= g.mmnz2) {
      termination::status_stop(tag, "E-NWMNZ,NWMNZ1,MMNZ2 problem MA48", termination::prog_err_id, s.errmes);
      return next::leave;
    }
    mn.minnz = std::max(mn.minnz, nw.nwmnz);
    mn.minnz1 = std::max(mn.minnz1, nw.nwmnz1);
    if (qgdebg::is_on(107)) out(" [QGSIM. Need to increase MMNZ etc found in MA48B.]");
    not_available("Growing the LU storage and redoing the step", s.errmes);
    return next::leave;
  }
  if (a.caller == "qg" || a.caller == "mv") {
    const std::string namec =
        a.caller == "qg" ? "MMNZ1 declared in the main program" : "MMNZ1 declared in MOVRIK Include file MVINC";
    lu_failures::lniflg(a.caller, "ma48b", 0, s.info, "m", g.mmnz1, namec, g.mmnz, "MMNZ", 0, 0, s.errmes);
    if (s.errmes.is_error()) return next::leave;
  }
  s.clock.factorisation_end("MA48B", s.errmes);
  return next::go_on;
}

// Phase 9: pass 1 of a later calculation takes the solution the first
// calculation's pass 1 stored for it.
void copy_stored_first_pass() {
  auto& mv = mvinc5::vars();
  const std::int32_t m = qgrun1::vars().kmstsl;
  auto cum = mvinc5::cumcol_view();
  auto ms = mvinc5::mstsol_view();
  for (std::int32_t i = 1; i <= mvinc1::sim().totrow; ++i)
    for (std::int32_t c = 1; c <= mv.nsubto + 1; ++c) cum(i, c) = ms(i, c, m);
}

void end_of_step(step& s) {
  if (mvinc1::sim().pgdsim && qgmemwf::vars().nzshm) {
    std::int32_t one = 1;
    mvinc5::all_sim1(one, s.errmes);
    mvinc5::allsrw(one, s.errmes);
    if (s.a.scaleq) mvinc5::all_scal(one, s.errmes);
    mvinc5::qgarsimwk(mvinc1::sim().totcol, s.errmes);
  }
}
}  // namespace

saved_records& saved() { return g_saved; }

void qgsim(qgsim_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  step s{a, errmes};
  const auto leave = [&] {
    if (errmes.is_error()) peret(tag);
  };
  if (options(s) == next::leave) return leave();
  if (start_of_try(s) == next::leave) return leave();
  const auto& r = qgrun1::vars();
  auto& mv = mvinc5::vars();
  if (a.kstepa == 1 && r.kmstsl > 1) {
    copy_stored_first_pass();
  } else {
    if (first_pass_of_run(a)) incpar(mvinc1::sim().totrow, mv.mbncol, "MBNCOL", errmes);
    if (condensed_variable_tables(s) == next::leave) return leave();
    progress_lines(s);
    if (a.rhonew && a.rustp1 && a.kstepa == 1 && r.kmstsl == 1) {
      not_available("Reusing the decomposition of pass 1", errmes);
      return leave();
    }
    if (qgdebg::is_on(135)) {
      out("About to call QGSIM1. C/R to continue");
      std::string answer(80, ' ');
      krincs(answer, errmes);
    }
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
    step_rhs::qgsim1(ra, errmes);
    if (errmes.is_error()) return leave();
    // Phase 15: where the decomposition comes from.
    if (first_pass_of_run(a)) g_saved.usedlu = false;
    if (a.rustp1 && a.kstepa == 1 && r.kmstsl == 1) {
      s.reuslu = true;
      not_available("Reusing the decomposition of pass 1", errmes);
      return leave();
    }
    s.fmlhs = true;
    if (prepare_lhs(s) == next::leave) return leave();
    if (reuse_decision(s) == next::leave) return leave();
    if (ma48_decomposition(s) == next::leave) return leave();
    step_reports::after_decomposition({s.nd48a, s.modifypivotinfo, s.info.data(), s.clock}, errmes);
    if (errmes.is_error()) return leave();
    step_solve::qgs3c_args sa{a.kstepa, s.lhscst, s.lhsrst, s.lhnzor, s.uwfref, a.ludecomposetranspose, a.scaleq,
                              s.cntl.data(), s.icntl.data(), s.error.data(), s.info.data()};
    if (qgdebg::is_on(24)) {
      not_available("Looking up a named column (debug option 24)", errmes);
      return leave();
    }
    if (qgdebg::is_on(206)) {
      out("DEBG(206). CUMCOL (RHS entries) going to QGS3C follow");
      const auto cum = std::span<const float>(*mv.cumcol);
      krtoar("t", 0, static_cast<std::int32_t>(cum.size()), cum, 1, mvinc1::sim().totrow, 1, errmes);
    }
    step_solve::qgs3c(sa, errmes);
    if (errmes.is_error()) return leave();
  }
  after_solve::after_args aa{a.kstepa, a.npassa, a.newtan, a.newtcn ? *a.newtcn : 0, a.autacc, a.sidone, a.silen,
                             a.prevas};
  after_solve::after_the_solve(aa, errmes);
  end_of_step(s);
  if (errmes.is_error()) leave();
}

}  // namespace step_driver
