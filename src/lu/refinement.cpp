// Iterative refinement of one right-hand side (m4828i).
#include "lu/refinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "lu/failure_reports.h"
#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "lu/ma48.h"
#include "lu/report_labels.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"
#include "textnum/array_view.h"

namespace lu_refine {

namespace {
constexpr std::string_view tag = "M4828I";
constexpr std::int32_t mxwarn = 10;
using arrays::at;
using kr_output::real_text;
using kr_output::out;

void ma48_solve(std::int32_t n, const factors& f, float* rhs, float* x, float* w, termination::status_ref errmes,
                std::int32_t job) {
  // rhs may be x (see reads_rhs_only).
  // The refinement judges the solution by its own residuals: the backward
  // errors of a single solve are not wanted.
  ma48c(n, n, f.trans, job, f.mmnz48, f.a, f.irn, f.keep, f.cntl, f.icntl, rhs, x, job == 2 ? nullptr : f.error, w,
        f.iww, f.info);
  if (f.info[0] != 0) {
    lu_failures::lniflg("qg", "ma48c", 0, std::span<const std::int32_t>(f.info, 12), "1", 0, "", 0, "", 0, 0, errmes);
  }
}

void ma28_solve(std::int32_t n, const factors& f, std::span<float> b, std::span<float> w) {
  const std::int32_t len = std::min(f.licn, f.dima);
  ma28c(n, std::span<const float>(f.a, static_cast<std::size_t>(len)), len,
        std::span<const std::int32_t>(f.icn, static_cast<std::size_t>(len)),
        std::span<const std::int32_t>(f.keep, 5 * static_cast<std::size_t>(n)), b, w, f.trans ? 2 : 1);
}

// Whether MA48C with this job only reads its right-hand side, all of it
// before it writes the solution (one solve with no error estimates): then
// it may take the caller's right-hand side itself, even in the place of the
// solution, with no copy.
bool reads_rhs_only(const factors& f, std::int32_t job) { return job == 2 && f.icntl[8] >= 1; }

// Whether the refinement of one right-hand side may keep its vectors in the
// permuted order of MA48's matrix (refine_permuted): MA48's factors of the
// untransposed matrix, the residuals from MA48's own copy of it with the
// same permutations, one-solve jobs, and work for three vectors in w; and no
// MA48 listings asked for (print level ICNTL(3) above 2), which only MA48C
// writes.
bool permuted_refinement(std::int32_t n, const factors& f, const lu_residual::lhs_source& lhs, const work& wk,
                         std::int32_t job) {
  return n >= 1 && f.use48 && !f.trans && f.icntl[2] <= 2 && lhs.use48 && !lhs.transposed && lhs.keep.data() == f.keep &&
         reads_rhs_only(f, job) && wk.w.size() >= 3 * static_cast<std::size_t>(n) &&
         wk.y.size() >= static_cast<std::size_t>(n) && wk.r.size() >= static_cast<std::size_t>(n) &&
         wk.abrd.size() >= static_cast<std::size_t>(n);
}

}  // namespace

void solve_once(std::int32_t n, const factors& f, std::span<const float> rhs, std::span<float> x, std::span<float> w,
                termination::status_ref errmes) {
  if (f.use48) {
    // JOB = 1: the block solve alone, no refinement and no error estimates.
    std::vector<float> b(rhs.begin(), rhs.end());
    ma48c(n, n, f.trans, 1, f.mmnz48, f.a, f.irn, f.keep, f.cntl, f.icntl, b.data(), x.data(), nullptr, w.data(), f.iww,
          f.info);
    if (f.info[0] != 0) {
      lu_failures::lniflg("qg", "ma48c", 0, std::span<const std::int32_t>(f.info, 12), "1", 0, "", 0, "", 0, 0, errmes);
    }
    return;
  }
  std::copy(rhs.begin(), rhs.end(), x.begin());
  ma28_solve(n, f, x, w);
}

void solve_apart(std::int32_t n, const factors& f, std::span<const float> rhs, std::span<float> x, std::span<float> w,
                 std::span<std::int32_t, 12> info) {
  std::array<std::int32_t, 9> icntl{};
  std::copy(f.icntl, f.icntl + icntl.size(), icntl.begin());
  icntl[2] = 0;   // ICNTL(3): no listing
  icntl[4] = -1;  // ICNTL(5): the dense part's solve in the program's own loops
  std::fill(info.begin(), info.end(), 0);
  // JOB = 1 only reads the right-hand side and never touches IW: no copy of
  // the one and no room for the other, so that a solve on a thread of its
  // own allocates nothing.
  ma48c(n, n, f.trans, 1, f.mmnz48, f.a, f.irn, f.keep, f.cntl, icntl.data(), const_cast<float*>(rhs.data()),
        x.data(), nullptr, w.data(), nullptr, info.data());
}

void solve_failed(std::span<const std::int32_t, 12> info, termination::status_ref errmes) {
  if (info[0] != 0) lu_failures::lniflg("qg", "ma48c", 0, info, "1", 0, "", 0, "", 0, 0, errmes);
}

void accuracy_warnings(std::int32_t n, std::span<const float> x, std::string_view cldesc, bool all,
                       termination::status_ref errmes) {
  auto& mt = mvinc1::sim();
  auto& mv = mvinc5::vars();
  std::int32_t nwarn = 0, numtested = 0;
  bool shown = false;
  const std::string desc(fixed_text::trim_right(cldesc));
  for (std::int32_t kcvc = 1; kcvc <= mt.numcvc; ++kcvc) {
    const std::int32_t ncomp = (*mt.endcmp)[at(kcvc)];
    const char type = (*mt.cvctp)[at(kcvc)];
    for (std::int32_t k = 1; k <= ncomp; ++k) {
      const std::int32_t e = numtested + k;
      const float ax = std::fabs(x[at(e)]);
      if (!(ax > std::ldexp(1.0f, -23))) continue;
      // A ratio below 999 has a logarithm below 3 by far more than its
      // rounding: the logarithm is taken only where it may reach 3.
      const float ratio = (*mv.itrefaccwarnvalues)[at(e)] / ax;
      if (!(ratio >= 999.0f)) continue;
      const float tempreal = std::log10(ratio);
      if (!(tempreal >= 3.0f)) continue;
      if (!qgdebg::is_on(qgdebg::accuracy_warnings_small_values)) {
        if (type == 'p') {
          if (ax < 0.1f) continue;
        } else if (type == 'c') {
          if (ax < 5.0f) continue;
        } else {
          continue;
        }
      }
      ++nwarn;
      if (!shown) {
        shown = true;
        out("\\\\n ITERATIVE REFINEMENT ACCURACY WARNINGS\\\\n --------------------------------------");
        out(" %%WARNING. Relatively large changes during iterative refinement indicate\\\\n   that the " + desc +
            " results for the following variables");
        out("   may not be very accurate. Please be careful when using/reporting\\\\n   results for these variables.");
        out(" [NOTE. If you are able to backsolve for these variables,\\\\n         you may avoid these problems.]");
      }
      if (nwarn <= mxwarn || all) {
        std::string label = lu_labels::column_label(e, errmes);
        if (label.size() > 160) label.resize(160);
        const std::string lose = (tempreal >= 1.0f && tempreal <= 11.0f)
                                     ? "\\\\b [Lose " + std::to_string(static_cast<std::int32_t>(tempreal)) + " figs.]"
                                     : "\\\\b [Lose at least 10 figs.]";
        out("  " + label + ". Result:" + real_text(x[at(e)]) + ", \\\\bOne candidate:" + real_text((*mv.itrefaccwarnvalues)[at(e)]) +
            lose);
        termination::krwrn("in", "accuracy", 1);
        errmes.set("W-Iterative refinement accuracy warnings");
      }
    }
    numtested += ncomp;
  }
  if (numtested != n) {
    termination::status_stop(tag, "E-numTested/N mismatch", termination::prog_err_id, errmes);
    return;
  }
  if (nwarn > mxwarn && !all) {
    out(" (%% Another " + std::to_string(nwarn - mxwarn) +
        " iterative refinement accurace warnings\\\\n  for this RHS have been suppressed.)");
  }
  if (shown) {
    out(" [End of iterative refinement accuracy warnings for " + desc + "]\\\\n");
    krmanref::manreftt("krd9.7.6", "[See section 7.6 of KRD-9.]", errmes);
  }
}

namespace {

// A refinement pass's sums: of the residual ratios and of the residuals.
struct pass_sums {
  double sumresidrat, maxresidrat, sumres, maxres;
};

// A pass (iterat > 1) judged against the last accepted candidate's sums:
// each figure that did not improve counts in nbad, unless the other one
// improved while this one stayed; then the comparison's debug lines and the
// condition estimate.
// The debug switches the judgement reads: the figures compared are those of
// the absolute residuals (else of their ratios); the condition estimate
// (dbg7) and the comparison's lines (dbg10) are shown.
struct judge_switches {
  bool by_abs, dbg7, dbg10;
};

void judge_pass(std::int32_t iterat, const pass_sums& now, const pass_sums& before, const judge_switches& sw,
                float errmax, float normx, float normrh, std::int32_t& nbad) {
  const double s = sw.by_abs ? now.sumres : now.sumresidrat, s0 = sw.by_abs ? before.sumres : before.sumresidrat;
  const double m = sw.by_abs ? now.maxres : now.maxresidrat, m0 = sw.by_abs ? before.maxres : before.maxresidrat;
  if (!((s < s0 && m == m0) || (s == s0 && m < m0))) {
    if (s >= s0) ++nbad;
    if (m >= m0) ++nbad;
  }
  if (sw.dbg10) {
    if (sw.by_abs) {
      out("ITERATION number " + std::to_string(iterat - 1) + ". NBAD = " + std::to_string(nbad) +
          ". SUMRES=" + real_text(now.sumres) + ", SUMRS0=" + real_text(before.sumres) + ".");
      out("MAXRES=" + real_text(now.maxres) + ", MAXRS0=" + real_text(before.maxres) +
          " [0 ones from previous iteration]");
    } else {
      out("ITERATION number " + std::to_string(iterat - 1) + ". NBAD = " + std::to_string(nbad) +
          ". SumResidRat=" + real_text(now.sumresidrat) + ", SumResidRat0=" + real_text(before.sumresidrat) + ".");
      out("MaxResidRat=" + real_text(now.maxresidrat) + ", MaxResidRat0=" + real_text(before.maxresidrat) +
          " [0 ones from previous iteration]");
    }
  }
  if (now.maxres != 0.0 && normx != 0.0f && normrh != 0.0f) {
    const float cond = (errmax / normx) / (static_cast<float>(now.maxres) / normrh);
    if (sw.dbg7) out("(\"Condition\" estimate=" + real_text(cond) + ", Iteration number=" + std::to_string(iterat - 1) + ")");
  }
}

// The loops of the refinement in the permuted order over its n-long
// vectors, each a function of its own, not inlined, whose largest
// magnitude stays in a register (in the body of the refinement the
// compiler kept it in memory, one store and load per element).
float larger(float m, float a) { return m < a ? a : m; }  // std::max(m, a)

// The right-hand side at the permuted rows (rp(keep(q)) = rhs(q)); returns
// the largest magnitude of the right-hand side.
[[gnu::noinline]] float permute_rows(std::int32_t n, const std::int32_t* keep, const float* rhs, float* rp) {
  float m = 0.0f;
  for (std::int32_t q = 1; q <= n; ++q) {
    const float b = rhs[q - 1];
    rp[keep[q - 1] - 1] = b;
    m = larger(m, std::fabs(b));
  }
  return m;
}

// The first candidate: zero plus the block solution; avp (unless null) gets
// its magnitudes. Returns the largest.
[[gnu::noinline]] float first_candidate(std::size_t un, float* y, float* avp) {
  float m = 0.0f;
  for (std::size_t j = 0; j < un; ++j) {
    const float v = 0.0f + y[j];
    y[j] = v;
    m = larger(m, std::fabs(v));
    if (avp) avp[j] = std::fabs(v);
  }
  return m;
}

// The next candidate: the accepted one plus the correction (zero plus the
// block solution); avp (unless null) keeps the largest magnitudes met.
// Returns the largest magnitude of the correction.
[[gnu::noinline]] float next_candidate(std::size_t un, const float* acc, const float* dp, float* next, float* avp) {
  float errmax = 0.0f;
  for (std::size_t j = 0; j < un; ++j) {
    const float d = 0.0f + dp[j];
    errmax = larger(errmax, std::fabs(d));
    const float y = acc[j] + d;
    next[j] = y;
    if (avp) avp[j] = larger(avp[j], std::fabs(y));
  }
  return errmax;
}

// The refinement of one right-hand side (MA48, its own copy of the matrix
// untransposed, maxit corrections at most) with every vector in the
// permuted matrix's order: the right-hand side goes to the permuted rows
// once, the candidates, corrections and residuals stay in that order from
// solve to check to solve, and the returned solution and the candidates'
// largest magnitudes come back to the unknowns' order once. Each candidate,
// residual, sum and decision is that of the refinement in the unknowns'
// order (the same operations on the same values; the sums in equation
// order). Returns the slot of kept sums that holds those of x.
std::int32_t refine_permuted(std::int32_t n, const factors& f, const lu_residual::lhs_source& lhs,
                             std::span<const float> rhs, std::span<float> x, const work& wk,
                             std::string_view cldesc, bool doitrefaccwarn, termination::status_ref errmes) {
  auto& h = ma28_data::vars().ma28h;
  auto& mv = mvinc5::vars();
  const std::size_t un = static_cast<std::size_t>(n);
  const std::int32_t* keep = f.keep;  // keep[q - 1]: the permuted row of row q; keep[n + j - 1]: column j's unknown
  float* const rp = wk.r.data();      // right-hand side, then residuals
  float* const dp = wk.abrd.data();   // the correction
  float* const blockw = wk.w.data();  // the block solves' work
  float* const avp = blockw + 2 * un; // the largest magnitudes of the candidates
  // The last accepted candidate and the current one, in two arrays that
  // swap their parts when a candidate is accepted (the next candidate, the
  // accepted one plus its correction, goes to the other array): no copy.
  float* acc = wk.y.data();
  float* cur = acc;
  float* spare = blockw + un;
  // The block solves leave the solution itself; the zero that MA48C's
  // first iterate adds to it is added where each solution is first read.
  const permuted_factors pf{f.mmnz48, f.a, f.irn, f.keep, f.icntl, f.info};
  auto solve = [&](float* b, float* out) {
    ma48c_permuted(n, pf, b, out, blockw, false);
    if (f.info[0] != 0) {
      lu_failures::lniflg("qg", "ma48c", 0, std::span<const std::int32_t>(f.info, 12), "1", 0, "", 0, "", 0, 0, errmes);
    }
  };
  const float normrh = permute_rows(n, keep, rhs.data(), rp);
  solve(rp, cur);
  // The checks below walk the matrix by row when its pattern is one met at
  // an earlier matrix.
  lu_residual::gather_rows_if_met_again(n, lhs);
  const float normx = first_candidate(un, cur, doitrefaccwarn ? avp : nullptr);
  const bool dbg7 = qgdebg::is_on(qgdebg::refinement_condition), dbg10 = qgdebg::is_on(qgdebg::residual_details);
  const bool domaxit = qgdebg::is_on(qgdebg::refinement_all_iterations);
  const bool by_abs = qgdebg::is_on(qgdebg::refinement_by_absolute_residual);
  double sumresidrat0 = 0.0, maxresidrat0 = 0.0, sumrs0 = 0.0, maxrs0 = 0.0;
  std::int32_t nbad = 0, x_slot = lu_residual::no_slot;
  for (std::int32_t iterat = 1; iterat <= h.maxit + 1; ++iterat) {
    const std::int32_t slot = (iterat - 1) % 2;
    const auto [sumresidrat, maxresidrat, sumres, maxres] = lu_residual::lnrsid_permuted(n, lhs, rhs, cur, rp, slot);
    if (iterat == 1) {
      x_slot = slot;
      if (maxres == 0.0) break;
      sumresidrat0 = sumresidrat;
      maxresidrat0 = maxresidrat;
    } else {
      judge_pass(iterat, {sumresidrat, maxresidrat, sumres, maxres}, {sumresidrat0, maxresidrat0, sumrs0, maxrs0},
                 {by_abs, dbg7, dbg10}, h.errmax, normx, normrh, nbad);
      if (!domaxit && nbad > 1) break;
      sumresidrat0 = sumresidrat;
      maxresidrat0 = maxresidrat;
      ++h.noiter;
      spare = acc;
      acc = cur;
      x_slot = slot;
      if (h.noiter == h.maxit || maxres == 0.0) break;
    }
    // The correction, from the residuals at the permuted rows; the next
    // candidate in the array the accepted one does not hold.
    solve(rp, dp);
    float* const next = spare;
    h.errmax = next_candidate(un, acc, dp, next, doitrefaccwarn ? avp : nullptr);
    cur = next;
    sumrs0 = sumres;
    maxrs0 = maxres;
  }
  for (std::size_t j = 0; j < un; ++j) {
    const std::size_t v = static_cast<std::size_t>(keep[un + j] - 1);
    x[v] = acc[j];
    if (doitrefaccwarn) (*mv.itrefaccwarnvalues)[v] = avp[j];
  }
  return x_slot;
}

}  // namespace

void m4828i(std::string_view caller, std::int32_t n, const factors& f, lu_residual::lhs_source& lhs,
            std::span<const float> rhs, std::span<float> x, const work& wk, std::string_view cldesc, bool itref,
            termination::status_ref errmes, std::int32_t* x_sums) {
  kr_callinfo::guard guard(tag);
  // Which kept sums of terms are those of x (none until a check forms them).
  std::int32_t x_slot = lu_residual::no_slot;
  if (x_sums) *x_sums = lu_residual::no_slot;
  lu_residual::forget_kept_sums();
  const bool doitrefaccwarn = caller.substr(0, 2) != "ln";
  const bool all_warnings = qgdebg::is_on(qgdebg::all_refinement_warnings);
  auto& h = ma28_data::vars().ma28h;
  auto& mv = mvinc5::vars();
  std::int32_t kpass = 0;
  if (qgdebg::is_on(qgdebg::refinement_three_passes)) {
    kpass = 1;
    qgdebg::set(qgdebg::refinement_by_absolute_residual, 1);
    qgdebg::set(qgdebg::refine_inside_solve, 0);
  }
  const lu_residual::residual_work rw{wk.r, wk.rd, wk.abrd, wk.w};
  const std::size_t un = static_cast<std::size_t>(std::max(n, 0));
  for (;;) {
    const bool dbg7 = qgdebg::is_on(qgdebg::refinement_condition), dbg10 = qgdebg::is_on(qgdebg::residual_details);
    h.noiter = 0;
    h.errmax = 0.0f;
    x_slot = lu_residual::no_slot;
    std::int32_t nbad = 0;
    bool refine = true;
    if (f.use48 && kpass == 0 && itref && f.icntl[8] > 0 &&
        permuted_refinement(n, f, lhs, wk, qgdebg::is_on(qgdebg::refine_inside_solve) ? 4 : 2)) {
      h.maxit = f.icntl[8];
      const std::int32_t slot = refine_permuted(n, f, lhs, rhs, x, wk, cldesc, doitrefaccwarn, errmes);
      if (doitrefaccwarn) accuracy_warnings(n, x, cldesc, all_warnings, errmes);
      if (x_sums) *x_sums = slot;
      return;
    }
    if (f.use48) {
      h.maxit = f.icntl[8];
      const std::int32_t job = itref && qgdebg::is_on(qgdebg::refine_inside_solve) ? 4 : 2;
      float* b = wk.abrd.data();
      if (reads_rhs_only(f, job)) {
        b = const_cast<float*>(rhs.data());
      } else {
        std::copy(rhs.begin(), rhs.begin() + static_cast<std::ptrdiff_t>(un), wk.abrd.begin());
      }
      ma48_solve(n, f, b, x.data(), wk.w.data(), errmes, job);
      if (!itref || job == 4) refine = false;
    } else {
      std::copy(rhs.begin(), rhs.begin() + static_cast<std::ptrdiff_t>(un), x.begin());
      ma28_solve(n, f, x, wk.w);
    }
    if (h.maxit == 0 || !itref) refine = false;
    if (refine) {
      std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(un), wk.y.begin());
      float normx = 0.0f, normrh = 0.0f;
      for (std::size_t i = 0; i < un; ++i) {
        normx = std::max(normx, std::fabs(x[i]));
        if (doitrefaccwarn) (*mv.itrefaccwarnvalues)[i] = std::fabs(x[i]);
        normrh = std::max(normrh, std::fabs(rhs[i]));
      }
      const bool domaxit = qgdebg::is_on(qgdebg::refinement_all_iterations);
      double sumresidrat0 = 0.0, maxresidrat0 = 0.0, sumrs0 = 0.0, maxrs0 = 0.0;
      if (h.maxit < 0) {
        termination::status_stop(tag, "E-Should not reach here", termination::prog_err_id, errmes);
        return;
      }
      const bool by_abs = qgdebg::is_on(qgdebg::refinement_by_absolute_residual);
      for (std::int32_t iterat = 1; iterat <= h.maxit + 1; ++iterat) {
        double sumresidrat = 0.0, maxresidrat = 0.0;
        // Each pass keeps its candidate's sums in the slot the pass before
        // did not use: the last accepted candidate's stay.
        const std::int32_t slot = (iterat - 1) % 2;
        double sumres = 0.0, maxres = 0.0;
        lu_residual::lnrsid(n, lhs, false, cldesc, rhs, wk.y, rw, 0, sumresidrat, maxresidrat, errmes,
                            {slot, lu_residual::no_slot, &sumres, &maxres});
        bool correct = true;
        if (iterat == 1) {
          x_slot = slot;
          if (maxres == 0.0) break;
          sumresidrat0 = sumresidrat;
          maxresidrat0 = maxresidrat;
        } else {
          judge_pass(iterat, {sumresidrat, maxresidrat, sumres, maxres}, {sumresidrat0, maxresidrat0, sumrs0, maxrs0},
                     {by_abs, dbg7, dbg10}, h.errmax, normx, normrh, nbad);
          if (!domaxit && nbad > 1) break;
          sumresidrat0 = sumresidrat;
          maxresidrat0 = maxresidrat;
          ++h.noiter;
          std::copy(wk.y.begin(), wk.y.begin() + static_cast<std::ptrdiff_t>(un), x.begin());
          x_slot = slot;
          if (h.noiter == h.maxit || maxres == 0.0) correct = false;
        }
        if (!correct) break;
        // The correction, solved with the same factors.
        if (f.use48) {
          float* b = wk.r.data();
          if (!reads_rhs_only(f, 2)) {
            std::copy(wk.r.begin(), wk.r.begin() + static_cast<std::ptrdiff_t>(un), wk.abrd.begin());
            b = wk.abrd.data();
          }
          ma48_solve(n, f, b, wk.r.data(), wk.w.data(), errmes, 2);
        } else {
          ma28_solve(n, f, wk.r, wk.w);
        }
        float errmax = 0.0f;
        for (std::size_t i = 0; i < un; ++i) {
          errmax = std::max(errmax, std::fabs(wk.r[i]));
          wk.y[i] = wk.y[i] + wk.r[i];
          if (doitrefaccwarn) {
            float& v = (*mv.itrefaccwarnvalues)[i];
            v = std::max(v, std::fabs(wk.y[i]));
          }
        }
        h.errmax = errmax;
        sumrs0 = sumres;
        maxrs0 = maxres;
      }
      if (doitrefaccwarn) accuracy_warnings(n, x, cldesc, all_warnings, errmes);
    }
    if (kpass == 0) {
      if (x_sums) *x_sums = x_slot;
      return;
    }
    x_slot = lu_residual::no_slot;
    if (x_sums) *x_sums = lu_residual::no_slot;
    double sumresidrat = 0.0, maxresidrat = 0.0;
    lu_residual::lnrsid(n, lhs, false, cldesc, rhs, x, rw, 0, sumresidrat, maxresidrat, errmes);
    out(" KPASS=" + std::to_string(kpass) + ". SumResidRat=" + real_text(sumresidrat) + ", MaxResidRat=" + real_text(maxresidrat));
    if (kpass == 1) {
      kpass = 2;
      qgdebg::set(qgdebg::refine_inside_solve, 1);
      qgdebg::set(qgdebg::refinement_by_absolute_residual, 1);
    } else if (kpass == 2) {
      kpass = 3;
      qgdebg::set(qgdebg::refine_inside_solve, 0);
      qgdebg::set(qgdebg::refinement_all_iterations, 1);
      qgdebg::set(qgdebg::refinement_by_absolute_residual, 0);
    } else if (kpass == 3) {
      kpass = 4;
      qgdebg::set(qgdebg::refinement_all_iterations, 0);
      qgdebg::set(qgdebg::refinement_by_absolute_residual, 0);
    } else {
      qgdebg::set(qgdebg::refinement_by_absolute_residual, 0);
      return;
    }
  }
}

}  // namespace lu_refine
