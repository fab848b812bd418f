// The residual check of a step's linear system (lnrsid) and its repetition
// on the system before scaling (lnrsos).
#include "lu/residual_check.h"

#include <omp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/array_view.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "base/parallel_rows.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "lu/report_labels.h"
#include "startup/file_close.h"
#include "startup/krmanref.h"
#include "tables/qgbas1.h"

namespace lu_residual {

namespace {
lnwens_state g_lnwens;
// Work arrays of the checks of MA48's copy of the matrix, kept from one
// check to the next at the largest order met (what the kept sums and the
// terms by row hold is recorded beside them).
// One term of a permuted row: its coefficient (copied from MA48's copy of
// the matrix when the terms are gathered, so that a check reads the row's
// terms in one stream) and its permuted column.
struct row_term {
  float c;
  std::int32_t j;
};
// The three sums of a permuted row lie together, so that bringing them back
// to equation order reads one cache line per equation.
struct row_sums {
  double val;
  float abv, mx;
};
// Two such arrays: the slots of kept sums (slot 0 is also where a check
// that keeps nothing forms its sums, and forgets what slot 0 held).
struct residual_scratch {
  std::vector<row_sums> rows[2];
  std::vector<std::int32_t> invrow, invcol;
  // The terms by permuted row (gather_rows_permuted): row p's are
  // terms[row_end[p - 1] .. row_end[p] - 1], row_end[0] = 0; the pattern
  // they were gathered from (of order pattern_n: the column pointers of the
  // two parts of keep, then the rows of their entries), kept so that the
  // same pattern met again (a later step's matrix) is recognised by
  // comparison and not gathered again; and the matrix whose checks may use
  // them now (none when n is 0).
  std::vector<std::int32_t> row_end;
  std::vector<row_term> terms;
  std::vector<std::int32_t> places;  // each term's place in MA48's copy (from 1)
  std::int32_t pattern_n = 0;
  std::vector<std::int32_t> pattern;
  // The matrices counted (new_matrix), the one at which the pattern was
  // recorded, and whether its terms by row are there.
  std::uint64_t matrix_no = 0, pattern_matrix = 0;
  bool pattern_gathered = false;
  struct {
    std::int32_t n = 0;
    const void* keep = nullptr;
    const void* coef = nullptr;
  } gathered;
  // What each slot holds: the order and the arrays of the matrix whose
  // products it sums (none when n is 0).
  struct held {
    std::int32_t n = 0;
    const void* keep = nullptr;
    const void* coef = nullptr;
  } slot[2];
  void size_for(std::int32_t n) {
    const std::size_t un = static_cast<std::size_t>(std::max(n, 1));
    if (invrow.size() >= un) return;
    invrow.resize(un);
    invcol.resize(un);
  }
  row_sums* slot_rows(std::int32_t k, std::int32_t n) {
    auto& r = rows[k];
    const std::size_t un = static_cast<std::size_t>(std::max(n, 1));
    if (r.size() < un) r.resize(un);
    return r.data();
  }
};
residual_scratch g_scratch;
const bool registered = run_state::add_reset([] {
  g_lnwens = lnwens_state{};
  g_scratch = residual_scratch{};
});

constexpr std::string_view tag_lnrsid = "LNRSID";
constexpr std::string_view tag_lnrsos = "LNRSOS";
constexpr std::int32_t mxwarn = 10;

using arrays::at;

using kr_output::real_text;
using kr_output::out;

// One term: coefficient c of variable j in equation i.
struct sums {
  const residual_work& w;
  std::span<const float> soln;
  void add(std::int64_t i, float c, std::int64_t j) const {
    const float s = soln[at(j)];
    const float t = c * s;
    w.lhsval[at(i)] += static_cast<double>(t);
    w.lhsabv[at(i)] += std::fabs(t);
    if (c != 0.0f) {
      float& m = w.mxsleq[at(i)];
      if (std::isnan(m) || s > m) m = s;
    }
  }
};

// The entries of one record of the work file: fill (optional), c, row, col.
bool read_lhs_record(std::int32_t unit, bool fill, float& c, std::int32_t& row, std::int32_t& col, int& ios) {
  std::vector<std::byte> rec;
  ios = fio::read_record(unit, rec);
  const std::size_t off = fill ? 4 : 0;
  if (ios == 0 && rec.size() < off + 12) ios = fio::err_record_length;
  if (ios != 0) return false;
  std::memcpy(&c, rec.data() + off, 4);
  std::memcpy(&row, rec.data() + off + 4, 4);
  std::memcpy(&col, rec.data() + off + 8, 4);
  return true;
}

void term_sums(std::int32_t n, lhs_source& src, const sums& s, const kept_sums& kept, termination::status_ref errmes) {
  const residual_work& w = s.w;
  if (src.use48) {
    auto keep = [&](std::int64_t k) { return src.keep[at(k)]; };
    const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
    if (src.transposed) {
      // The stored matrix is the transpose: equation i is one stored column.
      auto& sc = g_scratch;
      sc.size_for(n);
      std::int32_t* invrow = sc.invrow.data();
      std::int32_t* invcol = sc.invcol.data();
      for (std::int32_t i = 1; i <= n; ++i) {
        invrow[keep(i) - 1] = i;
        invcol[keep(n + i) - 1] = i;
      }
      const float* coef = src.coefor.data();
      const std::int32_t* rowor = src.rowor.data();
      const float* soln = s.soln.data();
      // Each thread writes only its own equations; static split of 1..n.
      // Small systems stay on the calling thread and large ones take only
      // the threads that pay (parallel_rows.h); the sums are the same.
      const int threads = parallel_rows::threads_for(n);
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
      for (std::int32_t i = 1; i <= n; ++i) {
        const std::int64_t j = invcol[i - 1];
        double val = 0.0;
        float abv = 0.0f, mx = 0.0f;
        auto walk = [&](std::int64_t lo, std::int64_t hi) {
          for (std::int64_t jj = lo; jj < hi; ++jj) {
            const float c = coef[at(jj)];
            const float x = soln[at(invrow[rowor[at(jj)] - 1])];
            const float t = c * x;
            val += static_cast<double>(t);
            abv += std::fabs(t);
            if (c != 0.0f && (std::isnan(mx) || x > mx)) mx = x;
          }
        };
        walk(keep(iptrd + j), keep(iptrd + j + 1));
        walk(keep(iptro + j), keep(iptro + j + 1));
        w.lhsval[at(i)] = val;
        w.lhsabv[at(i)] = abv;
        w.mxsleq[at(i)] = mx;
      }
      return;
    }
    // Permuted column j holds variable keep(n+j); its entries add into the
    // sums of permuted rows, which are then brought back to equation order
    // (the sums of terms stay double on the way).
    // The sums by permuted row in the kept scratch arrays (no fresh pages
    // for every check of every right-hand side).
    // A slot that holds this candidate's sums is read back as it is.
    auto& sc = g_scratch;
    const bool take = kept.take_from != no_slot && holds_kept_sums(kept.take_from, n) &&
                      sc.slot[kept.take_from].keep == src.keep.data() &&
                      sc.slot[kept.take_from].coef == src.coefor.data();
    const std::int32_t k = take ? kept.take_from : (kept.keep_in == 1 ? 1 : 0);
    row_sums* rs = sc.slot_rows(k, n);
    if (take) {
      for (std::int32_t q = 1; q <= n; ++q) {
        const row_sums& v = rs[keep(q) - 1];
        w.lhsval[at(q)] = v.val;
        w.lhsabv[at(q)] = v.abv;
        w.mxsleq[at(q)] = v.mx;
      }
      return;
    }
    // Slot k is being overwritten: it holds these sums only when asked to.
    sc.slot[k] = {};
    std::fill(rs, rs + n, row_sums{0.0, 0.0f, 0.0f});
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t var = keep(n + j);
      const float x = s.soln[at(var)];
      auto walk = [&](std::int64_t lo, std::int64_t hi) {
        for (std::int64_t jj = lo; jj < hi; ++jj) {
          const std::int32_t r = src.rowor[at(jj)];
          const float c = src.coefor[at(jj)];
          const float t = c * x;
          row_sums& q = rs[r - 1];
          q.val += static_cast<double>(t);
          q.abv += std::fabs(t);
          if (c != 0.0f && (std::isnan(q.mx) || x > q.mx)) q.mx = x;
        }
      };
      walk(keep(iptrd + j), keep(iptrd + j + 1));
      walk(keep(iptro + j), keep(iptro + j + 1));
    }
    for (std::int32_t q = 1; q <= n; ++q) {
      const row_sums& v = rs[keep(q) - 1];
      w.lhsval[at(q)] = v.val;
      w.lhsabv[at(q)] = v.abv;
      w.mxsleq[at(q)] = v.mx;
    }
    if (kept.keep_in != no_slot) sc.slot[k] = {n, src.keep.data(), src.coefor.data()};
    return;
  }
  if (!src.uwflhs) {
    for (std::int64_t k = 1; k <= src.lhsnz; ++k) {
      const std::int64_t p = src.lhsst + k - 1;
      s.add(src.rowor[at(k)], src.coefor[at(p)], src.color[at(p)]);
    }
    return;
  }
  // The work file.
  krrew(src.lhsun, errmes);
  int ios = 0;
  if (src.lhblnk) {
    std::string tempch(4, ' ');
    posfil(src.lhsun, src.lhhead, tempch, errmes);
    std::vector<std::byte> rec;
    ios = fio::read_record(src.lhsun, rec);
    if (ios == 0 && rec.size() < 8) ios = fio::err_record_length;
    if (ios != 0) {
      termination::read_stop(tag_lnrsid, ios, src.lhsun, errmes);
      return;
    }
    std::memcpy(&src.lhsnz, rec.data() + 4, 4);
  }
  for (std::int32_t k = 1; k <= src.lhsnz; ++k) {
    float c = 0.0f;
    std::int32_t row = 0, col = 0;
    if (!read_lhs_record(src.lhsun, src.lhblnk, c, row, col, ios)) {
      termination::read_stop(tag_lnrsid, ios, src.lhsun, errmes);
      return;
    }
    if (row < 1 || row > n || col < 1 || col > n) {
      termination::status_stop(tag_lnrsid, "E-Entry of the LHS work file out of range", termination::prog_err_id,
                               errmes);
      return;
    }
    s.add(row, c, col);
  }
}

bool begins_number(const std::string& label) {
  if (label.size() <= 7) return false;
  const std::string_view w = "number ";
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(label[i])) != w[i]) return false;
  }
  return true;
}
}  // namespace

lnwens_state& lnwens() { return g_lnwens; }

void forget_kept_sums() {
  g_scratch.slot[0] = {};
  g_scratch.slot[1] = {};
  g_scratch.gathered = {};
}

namespace {

// The pattern of MA48's copy: the two parts' column pointers (n + 1 each,
// side by side in keep) and the rows of each part's entries, which follow
// one another.
struct copy_pattern {
  const std::int32_t* ptrs;
  std::size_t nptrs;
  const std::int32_t* diag_rows;
  std::size_t nd;
  const std::int32_t* off_rows;
  std::size_t no;
};

copy_pattern pattern_of(std::int32_t n, const lhs_source& src) {
  const std::size_t un = static_cast<std::size_t>(n);
  const std::int32_t* keep = src.keep.data();
  const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
  const std::int32_t* rowor = src.rowor.data();
  const std::int32_t d0 = keep[iptrd], d1 = keep[iptrd + n], o0 = keep[iptro], o1 = keep[iptro + n];
  return {keep + iptrd,
          2 * un + 2,
          rowor + d0 - 1,
          static_cast<std::size_t>(std::max(d1 - d0, 0)),
          rowor + o0 - 1,
          static_cast<std::size_t>(std::max(o1 - o0, 0))};
}

bool same_pattern(const residual_scratch& sc, std::int32_t n, const copy_pattern& cp) {
  if (sc.pattern_n != n || sc.pattern.size() != cp.nptrs + cp.nd + cp.no) return false;
  const std::int32_t* p = sc.pattern.data();
  return std::equal(cp.ptrs, cp.ptrs + cp.nptrs, p) && std::equal(cp.diag_rows, cp.diag_rows + cp.nd, p + cp.nptrs) &&
         std::equal(cp.off_rows, cp.off_rows + cp.no, p + cp.nptrs + cp.nd);
}

void record_pattern(residual_scratch& sc, std::int32_t n, const copy_pattern& cp) {
  sc.pattern.resize(cp.nptrs + cp.nd + cp.no);
  std::int32_t* p = sc.pattern.data();
  std::copy(cp.ptrs, cp.ptrs + cp.nptrs, p);
  std::copy(cp.diag_rows, cp.diag_rows + cp.nd, p + cp.nptrs);
  std::copy(cp.off_rows, cp.off_rows + cp.no, p + cp.nptrs + cp.nd);
  sc.pattern_n = n;
  sc.pattern_matrix = sc.matrix_no;
  sc.pattern_gathered = false;
}

// The terms by row of the recorded pattern: their places and columns.
void gather_terms(residual_scratch& sc, std::int32_t n, const lhs_source& src) {
  const std::size_t un = static_cast<std::size_t>(n);
  const std::int32_t* keep = src.keep.data();
  const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
  const std::int32_t* rowor = src.rowor.data();
  const std::int32_t d0 = keep[iptrd], d1 = keep[iptrd + n], o0 = keep[iptro], o1 = keep[iptro + n];
  if (sc.row_end.size() < un + 1) sc.row_end.resize(un + 1);
  sc.size_for(n);
  std::int32_t* end = sc.row_end.data();
  std::int32_t* next = sc.invrow.data();
  // Counts by row, then each row's first place. The columns' parts follow
  // one another: the count runs over each whole part.
  std::fill(end, end + un + 1, 0);
  for (std::int32_t jj = d0; jj < d1; ++jj) ++end[rowor[jj - 1]];
  for (std::int32_t jj = o0; jj < o1; ++jj) ++end[rowor[jj - 1]];
  std::int64_t total = 0;
  for (std::size_t p = 1; p <= un; ++p) {
    next[p - 1] = static_cast<std::int32_t>(total);
    total += end[p];
    end[p] = static_cast<std::int32_t>(total);
  }
  if (sc.terms.size() < static_cast<std::size_t>(total)) sc.terms.resize(static_cast<std::size_t>(total));
  if (sc.places.size() < static_cast<std::size_t>(total)) sc.places.resize(static_cast<std::size_t>(total));
  row_term* terms = sc.terms.data();
  std::int32_t* places = sc.places.data();
  // The columns walked as lnrsid walks them: each row gets its terms in
  // the order of its sums.
  auto place = [&](std::int32_t jj, std::int32_t j) {
    const std::int32_t t = next[rowor[jj - 1] - 1]++;
    places[t] = jj;
    terms[t].j = j;
  };
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t jj = keep[iptrd + j - 1]; jj < keep[iptrd + j]; ++jj) place(jj, j);
    for (std::int32_t jj = keep[iptro + j - 1]; jj < keep[iptro + j]; ++jj) place(jj, j);
  }
  sc.pattern_gathered = true;
}

// This matrix's coefficients into the terms, in the terms' order; the
// checks of this matrix walk them.
void take_coefficients(residual_scratch& sc, std::int32_t n, const lhs_source& src) {
  row_term* const terms = sc.terms.data();
  const std::int32_t* const places = sc.places.data();
  const float* const coef = src.coefor.data();
  const std::size_t nt = static_cast<std::size_t>(sc.row_end[static_cast<std::size_t>(n)]);
  for (std::size_t t = 0; t < nt; ++t) terms[t].c = coef[places[t] - 1];
  sc.gathered = {n, src.keep.data(), src.coefor.data()};
}

}  // namespace

void new_matrix() { ++g_scratch.matrix_no; }

void gather_rows_permuted(std::int32_t n, const lhs_source& src) {
  auto& sc = g_scratch;
  sc.gathered = {};
  if (n < 1) return;
  const copy_pattern cp = pattern_of(n, src);
  if (!same_pattern(sc, n, cp)) record_pattern(sc, n, cp);
  if (!sc.pattern_gathered) gather_terms(sc, n, src);
  take_coefficients(sc, n, src);
}

void gather_rows_if_met_again(std::int32_t n, const lhs_source& src) {
  auto& sc = g_scratch;
  sc.gathered = {};
  if (n < 1) return;
  const copy_pattern cp = pattern_of(n, src);
  if (!same_pattern(sc, n, cp)) {
    record_pattern(sc, n, cp);
    return;
  }
  if (!sc.pattern_gathered) {
    if (sc.pattern_matrix == sc.matrix_no) return;
    gather_terms(sc, n, src);
  }
  take_coefficients(sc, n, src);
}

bool rows_gathered(std::int32_t n) { return n > 0 && g_scratch.gathered.n == n; }

bool holds_kept_sums(std::int32_t slot, std::int32_t n) {
  return (slot == 0 || slot == 1) && n > 0 && g_scratch.slot[slot].n == n;
}

void lnrsid(std::int32_t neq, lhs_source& src, bool warn, std::string_view cldesc, std::span<const float> rhs,
            std::span<const float> soln, const residual_work& w, std::int32_t debg10, double& sumresidrat,
            double& maxresidrat, termination::status_ref errmes, const kept_sums& kept) {
  kr_callinfo::guard g(tag_lnrsid);
  const std::size_t n = static_cast<std::size_t>(std::max(neq, 0));
  // MA48's copy sets every equation's sums; the other sources add into them.
  if (!src.use48) {
    std::fill(w.lhsval.begin(), w.lhsval.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    std::fill(w.lhsabv.begin(), w.lhsabv.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    std::fill(w.mxsleq.begin(), w.mxsleq.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
  }
  term_sums(neq, src, sums{w, soln}, kept, errmes);
  double sumres = 0.0, maxres = 0.0;
  sumresidrat = 0.0;
  maxresidrat = 0.0;
  float classmax[3] = {0.0f, 0.0f, 0.0f};
  std::int32_t classrow[3] = {0, 0, 0};
  std::int32_t nwarn = 0;
  auto& qb = qgbas1::vars();
  float* whole[3] = {&qb.maxresidrat1wholesim, &qb.maxresidrat2wholesim, &qb.maxresidrat3wholesim};
  // Each equation's residual, then its ratio, in one pass; the sums are
  // kept in locals and the arrays read through plain pointers, so that the
  // stores of the residuals need not be taken to change them.
  float* const resid = w.resid.data();
  const double* const lhsval = w.lhsval.data();
  const float* const lhsabv = w.lhsabv.data();
  const float* const mxsleq = w.mxsleq.data();
  const float* const rhsv = rhs.data();
  double sumrat = 0.0, maxrat = 0.0;
  for (std::int32_t i = 1; i <= neq; ++i) {
    const float ri = static_cast<float>(static_cast<double>(rhsv[i - 1]) - lhsval[i - 1]);
    resid[i - 1] = ri;
    const double absres = std::fabs(static_cast<double>(ri));
    sumres += absres;
    maxres = std::max(maxres, absres);
    if (rhsv[i - 1] == 0.0f && mxsleq[i - 1] <= 1e-5f) continue;
    const float entry = std::fabs(rhsv[i - 1]) + lhsabv[i - 1];
    const double ratio = entry >= 1e-5f ? absres / static_cast<double>(entry) : 0.0;
    sumrat += ratio;
    maxrat = std::max(maxrat, ratio);
    if (!warn) continue;
    int cls = -1;
    float limit = 0.0f;
    if (entry >= 1.0f) {
      cls = 0;
      limit = entry / 50.0f;
    } else if (entry >= 0.01f) {
      cls = 1;
      limit = entry / 10.0f;
    } else if (entry >= 1e-5f) {
      cls = 2;
      limit = entry / 5.0f;
    }
    if (cls < 0) continue;
    const float r4 = static_cast<float>(ratio);
    if (r4 > classmax[cls]) {
      classmax[cls] = r4;
      classrow[cls] = i;
      if (r4 > *whole[cls]) *whole[cls] = r4;
    }
    if (std::fabs(w.resid[at(i)]) < limit) continue;
    ++nwarn;
    if (nwarn == 1) out("\\\\n " + std::string(fixed_text::trim_right(cldesc)));
    if (nwarn <= mxwarn) {
      const std::string label = lu_labels::row_label(i, errmes);
      out(" %%WARNING. Equation " + label + " is not satisfied very accurately.\\\\n (Sum of its terms is " +
          real_text(w.resid[at(i)]) + " while\\\\b sum of their absolute values is " + real_text(entry) + ".)");
      out(" This is serious since it means that the LHS matrix may\\\\n  not be really invertible.");
      krmanref::manreftt("krd3.12.6.1", "[See Section 12.6.1 of KRD-3.]", errmes);
      if (begins_number(label)) {
        out(" (Look at Map produced by program NODRA to see which \\\\n  equation this is.)");
      }
      termination::krwrn("in", "accuracy", 1);
      errmes.set("W-One equation is not satisfied very accurately");
    }
  }
  sumresidrat = sumrat;
  maxresidrat = maxrat;
  if (kept.sumres) *kept.sumres = sumres;
  if (kept.maxres) *kept.maxres = maxres;
  if (warn) {
    if (qgdebg::is_on(qgdebg::residual_classes)) {
      for (int c = 0; c < 3; ++c) {
        if (classrow[c] == 0) continue;
        out("MaxResidRat" + std::to_string(c + 1) + "=" + real_text(classmax[c]) + ", Eqno=" + std::to_string(classrow[c]) +
            ". " + lu_labels::row_label(classrow[c], errmes));
      }
      out(" MaxResidRat1WholeSim=" + real_text(*whole[0]) + ", MaxResidRat2WholeSim=" + real_text(*whole[1]));
      out(" MaxResidRat3WholeSim=" + real_text(*whole[2]));
    }
    if (nwarn > mxwarn) {
      out(" (%% Another " + std::to_string(nwarn - mxwarn) + " such warnings for this RHS have been suppressed.)");
    }
    g_lnwens.nwens += nwarn;
  }
  if (debg10 != 0) {
    float sumres = 0.0f, mxres = 0.0f, smresr = 0.0f, mxresr = 0.0f;
    std::int32_t nresr = 0;
    for (std::int32_t i = 1; i <= neq; ++i) {
      const float a = std::fabs(w.resid[at(i)]);
      sumres += a;
      mxres = std::max(mxres, a);
      if (rhs[at(i)] == 0.0f && w.mxsleq[at(i)] <= 1e-5f) continue;
      const float entry = std::fabs(rhs[at(i)]) + w.lhsabv[at(i)];
      if (entry == 0.0f) continue;
      const float r = a / entry;
      smresr += r;
      mxresr = std::max(mxresr, r);
      ++nresr;
    }
    out("\\\\n Max (absolute) residual is " + real_text(mxres) + ".\\\\n Sum of (absolute) residuals is " + real_text(sumres) + ".");
    out(" Average (absolute) residual is " + real_text(neq > 0 ? sumres / static_cast<float>(neq) : 0.0f) + ".");
    out("\\\\n Number of residual ratios is " + std::to_string(nresr) + ".\\\\n Max residual ratio is " + real_text(mxresr) +
        ".\\\\n Sum of residual ratios is " + real_text(smresr) + ".");
    if (nresr > 0) out(" Average residual ratio is " + real_text(smresr / static_cast<float>(nresr)) + ".");
  }
}

namespace {

// The statistics of the refinement's check, equation by equation in
// equation order: the equation's residual (stored at its permuted row) from
// its right-hand side b and its sums of terms, then its ratio.
struct check_totals {
  double sr = 0.0, mr = 0.0, sumrat = 0.0, maxrat = 0.0;
  [[gnu::always_inline]] void add(float b, const row_sums& v, float* resid_at) {
    const float ri = static_cast<float>(static_cast<double>(b) - v.val);
    *resid_at = ri;
    const double absres = std::fabs(static_cast<double>(ri));
    sr += absres;
    mr = std::max(mr, absres);
    if (b == 0.0f && v.mx <= 1e-5f) return;
    const float entry = std::fabs(b) + v.abv;
    const double ratio = entry >= 1e-5f ? absres / static_cast<double>(entry) : 0.0;
    sumrat += ratio;
    maxrat = std::max(maxrat, ratio);
  }
  void give(double& sumresidrat, double& maxresidrat, double& sumres, double& maxres) const {
    sumresidrat = sumrat;
    maxresidrat = maxrat;
    sumres = sr;
    maxres = mr;
  }
};

}  // namespace

residual_figures lnrsid_permuted(std::int32_t n, const lhs_source& src, std::span<const float> rhs,
                                 const float* soln_p, float* resid_p, std::int32_t keep_in) {
  kr_callinfo::guard g(tag_lnrsid);
  residual_figures fig;
  auto& sc = g_scratch;
  const std::int32_t k = keep_in == 1 ? 1 : 0;
  row_sums* rs = sc.slot_rows(k, n);
  sc.slot[k] = {};
  if (n >= 1 && sc.gathered.n == n && sc.gathered.keep == src.keep.data() && sc.gathered.coef == src.coefor.data()) {
    // Equation by equation, each one's sums over its permuted row's terms
    // in their order (those of the walk by column below), then its residual
    // (stored at its permuted row) and ratio; the sums in equation order.
    const std::int32_t* keep = src.keep.data();
    const std::int32_t* const end = sc.row_end.data();
    const row_term* const terms = sc.terms.data();
    const float* const rhsv = rhs.data();
    check_totals tot;
    for (std::int32_t q = 1; q <= n; ++q) {
      const std::int32_t p = keep[q - 1];
      double val = 0.0;
      float abv = 0.0f, mx = 0.0f;
      for (std::int32_t t = end[p - 1]; t < end[p]; ++t) {
        const float c = terms[t].c;
        const float x = soln_p[terms[t].j - 1];
        const float cx = c * x;
        val += static_cast<double>(cx);
        abv += std::fabs(cx);
        // mx starts at zero and takes only values that compare above it:
        // it is never NaN, and the walk by column's test of a NaN mx is
        // left out.
        if (c != 0.0f && x > mx) mx = x;
      }
      const row_sums v{val, abv, mx};
      rs[p - 1] = v;
      tot.add(rhsv[q - 1], v, resid_p + (p - 1));
    }
    tot.give(fig.sumresidrat, fig.maxresidrat, fig.sumres, fig.maxres);
    if (keep_in != no_slot) sc.slot[k] = {n, src.keep.data(), src.coefor.data()};
    return fig;
  }
  std::fill(rs, rs + std::max(n, 0), row_sums{0.0, 0.0f, 0.0f});
  const std::int32_t* keep = src.keep.data();
  const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
  const float* coef = src.coefor.data();
  const std::int32_t* rowor = src.rowor.data();
  // The terms of permuted column j, whose unknown's value is soln_p(j), add
  // into the sums of their permuted rows, as lnrsid forms them.
  for (std::int32_t j = 1; j <= n; ++j) {
    const float x = soln_p[j - 1];
    auto walk = [&](std::int64_t lo, std::int64_t hi) {
      for (std::int64_t jj = lo; jj < hi; ++jj) {
        const float c = coef[jj - 1];
        const float t = c * x;
        row_sums& q = rs[rowor[jj - 1] - 1];
        q.val += static_cast<double>(t);
        q.abv += std::fabs(t);
        if (c != 0.0f && (std::isnan(q.mx) || x > q.mx)) q.mx = x;
      }
    };
    walk(keep[iptrd + j - 1], keep[iptrd + j]);
    walk(keep[iptro + j - 1], keep[iptro + j]);
  }
  // Equation by equation, as lnrsid: the residual (stored at its permuted
  // row), then the ratio; the sums in equation order.
  const float* const rhsv = rhs.data();
  check_totals tot;
  for (std::int32_t q = 1; q <= n; ++q) {
    const std::int32_t p = keep[q - 1];
    tot.add(rhsv[q - 1], rs[p - 1], resid_p + (p - 1));
  }
  tot.give(fig.sumresidrat, fig.maxresidrat, fig.sumres, fig.maxres);
  if (keep_in != no_slot) sc.slot[k] = {n, src.keep.data(), src.coefor.data()};
  return fig;
}

void lnrsos(std::int32_t neq, lhs_source& src, std::string_view cldesc, std::span<float> rhs,
            std::span<const float> soln, const residual_work& w, std::int32_t debg10, std::span<const float> rscal,
            std::span<const float> cscal, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_lnrsos);
  forget_kept_sums();  // the coefficients change below
  const std::int32_t n = neq;
  // Visits every coefficient with its row and column factors.
  auto each = [&](auto&& f) {
    if (src.use48) {
      auto keep = [&](std::int64_t k) { return src.keep[at(k)]; };
      const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
      for (std::int32_t j = 1; j <= n; ++j) {
        const float cf = cscal[at(keep(n + j))];
        for (std::int64_t jj = keep(iptrd + j); jj < keep(iptrd + j + 1); ++jj) f(jj, rscal[at(src.rowor[at(jj)])], cf);
        for (std::int64_t jj = keep(iptro + j); jj < keep(iptro + j + 1); ++jj) f(jj, rscal[at(src.rowor[at(jj)])], cf);
      }
    } else {
      for (std::int64_t k = 1; k <= src.lhsnz; ++k) {
        const std::int64_t p = src.lhsst + k - 1;
        f(p, rscal[at(src.rowor[at(k)])], cscal[at(src.color[at(p)])]);
      }
    }
  };
  each([&](std::int64_t p, float rf, float cf) { src.coefor[at(p)] = src.coefor[at(p)] / (rf * cf); });
  for (std::int32_t i = 1; i <= n; ++i) {
    rhs[at(i)] = rhs[at(i)] / rscal[at(src.use48 ? src.keep[at(i)] : i)];
  }
  out("\\\\n [Above relates to scaled problem, below to original.]");
  double sum = 0.0, mx = 0.0;
  lnrsid(neq, src, true, cldesc, rhs, soln, w, debg10, sum, mx, errmes);
  each([&](std::int64_t p, float rf, float cf) { src.coefor[at(p)] = src.coefor[at(p)] * rf * cf; });
}

}  // namespace lu_residual
