// The residual check of a step's linear system (lnrsid) and its repetition
// on the system before scaling (lnrsos).
#include "lu/residual_check.h"

#include <omp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "lu/report_labels.h"
#include "startup/file_close.h"
#include "startup/krmanref.h"
#include "tables/qgbas1.h"
#include "textnum/array_view.h"
#include "textnum/parallel_rows.h"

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
  // terms[row_end[p - 1] .. row_end[p] - 1], row_end[0] = 0, for a matrix
  // of order terms_n (none when 0), with each term's place in MA48's copy
  // (from 1) and the column pointers of the pattern they came from. A later
  // matrix of that pattern takes its coefficients into them: its column
  // pointers equal those kept and the entry at each term's place in the
  // term's row is the same pattern, entry for entry.
  // Of a matrix checked by column: its order and the fingerprint of its
  // pattern, by which the same pattern met again is recognised.
  std::vector<std::int32_t> row_end;
  std::vector<row_term> terms;
  std::vector<std::int32_t> places, ptrs;
  std::int32_t terms_n = 0;
  std::int32_t seen_n = 0;
  std::uint64_t seen_print = 0;
  // The matrices counted (new_matrix) and the one whose pattern was seen.
  std::uint64_t matrix_no = 0, seen_matrix = 0;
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
      termination::status_stop(tag_lnrsid, lu_residual::lhs_work_entry_out_of_range, termination::prog_err_id,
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

void abs_terms_work::size_for(std::int32_t n, const lhs_source& src) {
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  if (!src.use48) return;
  if (src.transposed) {
    invrow.resize(un);
    invcol.resize(un);
  } else {
    by_row.resize(un);
  }
}

bool abs_terms(std::int32_t n, const lhs_source& src, std::span<const float> x, std::span<float> t,
               abs_terms_work& work) {
  if (src.uwflhs && !src.use48) return false;
  work.size_for(n, src);
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  const float* const xv = x.data();
  float* const tv = t.data();
  if (!src.use48) {
    std::fill(tv, tv + un, 0.0f);
    const std::int32_t* const rows = src.rowor.data();
    const std::int32_t* const cols = src.color.data() + (src.lhsst - 1);
    const float* const coef = src.coefor.data() + (src.lhsst - 1);
    for (std::int64_t k = 0; k < src.lhsnz; ++k) tv[rows[k] - 1] += std::fabs(coef[k] * xv[cols[k] - 1]);
    return true;
  }
  // Positions from 1, as the package counts them.
  const std::int32_t* const keep0 = src.keep.data();
  const float* const coef0 = src.coefor.data();
  const std::int32_t* const row0 = src.rowor.data();
  const auto keep = [keep0](std::int64_t k) { return static_cast<std::int64_t>(keep0[k - 1]); };
  const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
  if (src.transposed) {
    // Equation i is a stored column; its terms' unknowns are the stored
    // rows, each by its permuted position.
    std::int32_t* const invrow = work.invrow.data();
    std::int32_t* const invcol = work.invcol.data();
    for (std::int32_t i = 1; i <= n; ++i) {
      invrow[static_cast<std::size_t>(keep(i) - 1)] = i;
      invcol[static_cast<std::size_t>(keep(n + i) - 1)] = i;
    }
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int64_t j = invcol[static_cast<std::size_t>(i - 1)];
      float abv = 0.0f;
      for (const std::int64_t from : {iptrd, iptro}) {
        const std::int64_t hi = keep(from + j + 1);
        for (std::int64_t jj = keep(from + j); jj < hi; ++jj) {
          abv += std::fabs(coef0[jj - 1] * xv[invrow[static_cast<std::size_t>(row0[jj - 1] - 1)] - 1]);
        }
      }
      tv[i - 1] = abv;
    }
    return true;
  }
  // Permuted column j holds the unknown keep(n+j); its terms add into the
  // sums of the permuted rows, brought back to equation order at the end.
  float* const rs = work.by_row.data();
  std::fill(rs, rs + un, 0.0f);
  for (std::int32_t j = 1; j <= n; ++j) {
    const float xj = xv[keep(n + j) - 1];
    for (const std::int64_t from : {iptrd, iptro}) {
      const std::int64_t hi = keep(from + j + 1);
      for (std::int64_t jj = keep(from + j); jj < hi; ++jj) rs[row0[jj - 1] - 1] += std::fabs(coef0[jj - 1] * xj);
    }
  }
  for (std::int32_t q = 1; q <= n; ++q) tv[q - 1] = rs[keep(q) - 1];
  return true;
}

void forget_kept_sums() {
  g_scratch.slot[0] = {};
  g_scratch.slot[1] = {};
  g_scratch.gathered = {};
}

namespace {

// A work array of len elements. One that must grow gets room for exactly
// len, its contents dropped: growing by resize would give it room for twice
// as many, and a large model's left-hand side, whose pattern gains a few
// entries at a later step, would pay for that in memory.
template <typename T>
void fit(std::vector<T>& v, std::size_t len) {
  if (v.capacity() < len) {
    std::vector<T> exact;
    exact.reserve(len);
    v.swap(exact);
  }
  v.resize(len);
}

// The parts of MA48's copy: the column pointers of the diagonal blocks'
// part and of the other part (n + 1 each, side by side in keep) and the
// rows of their entries.
struct copy_parts {
  const std::int32_t* keep;
  const std::int32_t* rowor;
  const float* coef;
  std::int64_t iptrd, iptro;
  std::int32_t d0, d1, o0, o1;
  std::int64_t entries() const { return static_cast<std::int64_t>(d1 - d0) + (o1 - o0); }
};

copy_parts parts_of(std::int32_t n, const lhs_source& src) {
  const std::int32_t* keep = src.keep.data();
  const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
  return {keep,         src.rowor.data(), src.coefor.data(), iptrd, iptro, keep[iptrd], keep[iptrd + n],
          keep[iptro], keep[iptro + n]};
}

// The fingerprint of a pattern: its order, its column pointers and the rows
// of its entries. Equal prints only suggest the same pattern (it decides
// whether to gather, never what a check reads).
std::uint64_t print_of(std::int32_t n, const copy_parts& cp) {
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint32_t>(n);
  auto mix = [&h](const std::int32_t* v, std::int64_t len) {
    for (std::int64_t i = 0; i < len; ++i) h = (h ^ static_cast<std::uint32_t>(v[i])) * 1099511628211ull;
  };
  mix(cp.keep + cp.iptrd, 2 * static_cast<std::int64_t>(n) + 2);
  mix(cp.rowor + cp.d0 - 1, std::max(cp.d1 - cp.d0, 0));
  mix(cp.rowor + cp.o0 - 1, std::max(cp.o1 - cp.o0, 0));
  return h;
}

// Each entry of permuted column j in the order in which lnrsid meets it:
// the diagonal blocks' part, then the other part.
template <typename Visit>
void walk_columns(std::int32_t n, const copy_parts& cp, Visit&& visit) {
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t jj = cp.keep[cp.iptrd + j - 1]; jj < cp.keep[cp.iptrd + j]; ++jj) visit(jj, j);
    for (std::int32_t jj = cp.keep[cp.iptro + j - 1]; jj < cp.keep[cp.iptro + j]; ++jj) visit(jj, j);
  }
}

// The terms by row of this matrix, with its coefficients.
void gather_terms(residual_scratch& sc, std::int32_t n, const copy_parts& cp) {
  const std::size_t un = static_cast<std::size_t>(n);
  fit(sc.row_end, un + 1);
  sc.size_for(n);
  std::int32_t* end = sc.row_end.data();
  std::int32_t* next = sc.invrow.data();
  // Counts by row, then each row's first place. The columns' parts follow
  // one another: the count runs over each whole part.
  std::fill(end, end + un + 1, 0);
  for (std::int32_t jj = cp.d0; jj < cp.d1; ++jj) ++end[cp.rowor[jj - 1]];
  for (std::int32_t jj = cp.o0; jj < cp.o1; ++jj) ++end[cp.rowor[jj - 1]];
  std::int64_t total = 0;
  for (std::size_t p = 1; p <= un; ++p) {
    next[p - 1] = static_cast<std::int32_t>(total);
    total += end[p];
    end[p] = static_cast<std::int32_t>(total);
  }
  fit(sc.terms, static_cast<std::size_t>(total));
  fit(sc.places, static_cast<std::size_t>(total));
  row_term* terms = sc.terms.data();
  std::int32_t* places = sc.places.data();
  walk_columns(n, cp, [&](std::int32_t jj, std::int32_t j) {
    const std::int32_t t = next[cp.rowor[jj - 1] - 1]++;
    terms[t] = {cp.coef[jj - 1], j};
    places[t] = jj;
  });
  sc.ptrs.assign(cp.keep + cp.iptrd, cp.keep + cp.iptrd + 2 * un + 2);
  sc.terms_n = n;
}

// This matrix's coefficients into the terms, in the terms' order, where its
// pattern is theirs. Its column pointers equal those kept, so each place
// lies in the column and part it lay in; the entry there lies in the term's
// row; and the places, all different, are as many as the entries: the
// pattern is the same, entry for entry. False (the terms released) where
// it is not, a matrix of another order included.
bool take_coefficients(residual_scratch& sc, std::int32_t n, const copy_parts& cp) {
  const std::int32_t* const end = sc.row_end.data();
  const std::int32_t* const places = sc.places.data();
  row_term* const terms = sc.terms.data();
  bool same = sc.terms_n == n && std::equal(sc.ptrs.begin(), sc.ptrs.end(), cp.keep + cp.iptrd);
  for (std::int32_t p = 1; same && p <= n; ++p) {
    for (std::int32_t t = end[p - 1]; t < end[p]; ++t) {
      const std::int32_t jj = places[t];
      if (cp.rowor[jj - 1] != p) {
        same = false;
        break;
      }
      terms[t].c = cp.coef[jj - 1];
    }
  }
  if (!same) {
    std::vector<row_term>().swap(sc.terms);
    std::vector<std::int32_t>().swap(sc.places);
    std::vector<std::int32_t>().swap(sc.ptrs);
    sc.terms_n = 0;
  }
  return same;
}

void now_gathered(residual_scratch& sc, std::int32_t n, const lhs_source& src) {
  sc.gathered = {n, src.keep.data(), src.coefor.data()};
}

}  // namespace

void new_matrix() { ++g_scratch.matrix_no; }

void gather_rows_permuted(std::int32_t n, const lhs_source& src) {
  auto& sc = g_scratch;
  sc.gathered = {};
  if (n < 1) return;
  const copy_parts cp = parts_of(n, src);
  if (!take_coefficients(sc, n, cp)) gather_terms(sc, n, cp);
  now_gathered(sc, n, src);
}

void gather_rows_if_met_again(std::int32_t n, const lhs_source& src) {
  auto& sc = g_scratch;
  sc.gathered = {};
  if (n < 1) return;
  const copy_parts cp = parts_of(n, src);
  if (take_coefficients(sc, n, cp)) {
    now_gathered(sc, n, src);
    return;
  }
  // Checked by column; gathered when the pattern was seen at an earlier
  // matrix.
  const std::uint64_t print = print_of(n, cp);
  if (sc.seen_n != n || sc.seen_print != print) {
    sc.seen_n = n;
    sc.seen_print = print;
    sc.seen_matrix = sc.matrix_no;
    return;
  }
  if (sc.seen_matrix == sc.matrix_no) return;
  gather_terms(sc, n, cp);
  now_gathered(sc, n, src);
}

void release_row_walk() {
  auto& sc = g_scratch;
  std::vector<row_term>().swap(sc.terms);
  std::vector<std::int32_t>().swap(sc.places);
  std::vector<std::int32_t>().swap(sc.ptrs);
  std::vector<std::int32_t>().swap(sc.row_end);
  std::vector<row_sums>().swap(sc.rows[0]);
  std::vector<row_sums>().swap(sc.rows[1]);
  sc.terms_n = 0;
  forget_kept_sums();
}

bool rows_gathered(std::int32_t n) { return n > 0 && g_scratch.gathered.n == n; }

std::size_t row_walk_bytes() {
  const auto& sc = g_scratch;
  return sc.terms.capacity() * sizeof(row_term) +
         (sc.places.capacity() + sc.ptrs.capacity() + sc.row_end.capacity()) * sizeof(std::int32_t);
}

bool holds_kept_sums(std::int32_t slot, std::int32_t n) {
  return (slot == 0 || slot == 1) && n > 0 && g_scratch.slot[slot].n == n;
}

namespace {

void residual_sums(std::int32_t neq, lhs_source& src, bool warn, std::string_view cldesc, std::span<const float> rhs,
                   std::span<const float> soln, const residual_work& w, std::int32_t debg10, double& sumresidrat,
                   double& maxresidrat, termination::status_ref errmes, const kept_sums& kept) {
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

}  // namespace

void lnrsid(std::int32_t neq, lhs_source& src, bool warn, std::string_view cldesc, std::span<const float> rhs,
            std::span<const float> soln, const residual_work& w, std::int32_t debg10, double& sumresidrat,
            double& maxresidrat, termination::status_ref errmes, const kept_sums& kept) {
  kr_callinfo::guard g(tag_lnrsid);
  try {
    residual_sums(neq, src, warn, cldesc, rhs, soln, w, debg10, sumresidrat, maxresidrat, errmes, kept);
  } catch (const std::bad_alloc&) {
    termination::out_of_memory(tag_lnrsid, "the residual check of the solution (" + std::to_string(neq) +
                                               " equations)");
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

// One term of a row walk: its product into the row's sums. mx starts at
// zero and takes only values that compare above it: it is never NaN, and
// the walk by column's test of a NaN mx is left out.
[[gnu::always_inline]] inline void add_term(const row_term& term, const float* soln_p, row_sums& v) {
  const float c = term.c;
  const float x = soln_p[term.j - 1];
  const float cx = c * x;
  v.val += static_cast<double>(cx);
  v.abv += std::fabs(cx);
  if (c != 0.0f && x > v.mx) v.mx = x;
}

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
    // Four equations at a time, their terms taken in turn (each row's sums
    // still in its own terms' order, the equations' totals in equation
    // order): four independent chains of additions instead of one.
    std::int32_t q = 1;
    for (; q + 3 <= n; q += 4) {
      std::int32_t p[4], t0[4], len[4];
      row_sums v[4];
      for (int r = 0; r < 4; ++r) {
        p[r] = keep[q - 1 + r];
        t0[r] = end[p[r] - 1];
        len[r] = end[p[r]] - t0[r];
        v[r] = {0.0, 0.0f, 0.0f};
      }
      const std::int32_t common = std::min(std::min(len[0], len[1]), std::min(len[2], len[3]));
      for (std::int32_t t = 0; t < common; ++t) {
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r) add_term(terms[t0[r] + t], soln_p, v[r]);
      }
      for (int r = 0; r < 4; ++r) {
        for (std::int32_t t = common; t < len[r]; ++t) add_term(terms[t0[r] + t], soln_p, v[r]);
      }
      for (int r = 0; r < 4; ++r) {
        rs[p[r] - 1] = v[r];
        tot.add(rhsv[q - 1 + r], v[r], resid_p + (p[r] - 1));
      }
    }
    for (; q <= n; ++q) {
      const std::int32_t p = keep[q - 1];
      row_sums v{0.0, 0.0f, 0.0f};
      for (std::int32_t t = end[p - 1]; t < end[p]; ++t) add_term(terms[t], soln_p, v);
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
