// Sparse row and column structures of the own pivot ordering.
#include "lu/ma50flo_types.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "base/run_state.h"
#include "base/stop.h"

namespace ma50flo_types {

namespace {

used_flags g_used;
// The reset leaves both flag vectors empty, so they must be sized again before a row or column is
// looked up.
const bool registered = run_state::add_reset([] { g_used = used_flags{}; });

void bad() { termination::immediate_stop("BAD"); }

// Discards the old contents and zeroes the arrays, but leaves vec_len for the caller to set.
void alloc_list(ind_val& l, std::int32_t ipow) {
  l.ipow = ipow;
  const auto cap = static_cast<std::size_t>(pow2(ipow));
  l.ivec.assign(cap, 0);
  l.rvec.assign(cap, 0.0f);
}

std::int32_t capacity(const ind_val& l) { return static_cast<std::int32_t>(l.ivec.size()); }

// Drops the positions of used rows from a list, keeping order and values.
void drop_used(ind_val& l) {
  const auto& u = used();
  std::int32_t k = 0;
  for (std::int32_t p = 1; p <= l.vec_len; ++p) {
    const std::int32_t r = l.row(p);
    if (u.row(r)) continue;
    ++k;
    l.row(k) = r;
    l.val(k) = l.val(p);
  }
  l.vec_len = k;
}

}  // namespace

used_flags& used() { return g_used; }

std::int32_t pow2(std::int32_t k) { return static_cast<std::int32_t>(1u << (k - 1)); }

std::int32_t capacity_index(std::int64_t len) {
  // 2^(bit width of len) is the smallest power of two above len.
  const auto w = static_cast<std::int32_t>(std::bit_width(static_cast<std::uint64_t>(std::max<std::int64_t>(len, 0))));
  // Length 5 has bit width 3, giving index 4 and capacity 8; length 8 gives index 5 and capacity
  // 16. From 2^30 positions on, the index would pass 31 and the run stops.
  if (w + 1 > 31) termination::immediate_stop("Integer overflow when calculating the amount of memory to allocate");
  return w + 1;
}

// Merges two ascending lists into base and leaves aug unchanged. Base {2, 7} with capacity 4 and
// aug {5}: 7 moves to position 3, 5 goes to position 2, and 2 is already in place. Working from
// the front instead would overwrite base entries not yet read.
void cv_merge(ind_val& base, ind_val& aug) {
  if (aug.vec_len == 0) return;
  const std::int32_t lb = base.vec_len, la = aug.vec_len, len = lb + la;
  ind_val fresh;
  const bool grow = len > capacity(base);
  if (grow) alloc_list(fresh, capacity_index(len));
  ind_val& dst = grow ? fresh : base;
  if (lb == 0) {
    for (std::int32_t p = 1; p <= la; ++p) {
      dst.row(p) = aug.row(p);
      dst.val(p) = aug.val(p);
    }
  } else {
    // From the ends towards the starts; in place the base entries only move up.
    std::int32_t i = lb, j = la, k = len;
    while (j >= 1) {
      if (i >= 1 && base.row(i) >= aug.row(j)) {
        dst.row(k) = base.row(i);
        dst.val(k) = base.val(i);
        --i;
      } else {
        dst.row(k) = aug.row(j);
        dst.val(k) = aug.val(j);
        --j;
      }
      --k;
    }
    // Once aug is used up, the remaining base entries are already in place, unless the target is a
    // fresh array, which still needs them copied.
    if (grow) {
      for (; i >= 1; --i, --k) {
        dst.row(k) = base.row(i);
        dst.val(k) = base.val(i);
      }
    }
  }
  if (grow) {
    base.ivec.swap(fresh.ivec);
    base.rvec.swap(fresh.rvec);
    base.ipow = fresh.ipow;
  }
  base.vec_len = len;
}

// Folds aug into base and frees it, so that has_arrays turns false and the next fill-in starts a
// new augment list.
void merge_col_val_vec(ivec_p& col) {
  if (col.aug.has_arrays()) {
    // The counts show whether a list still holds pivoted rows: base should have nelement -
    // nelement_aug positions. The cleanup goes by the used flags, so a pivoted row must be flagged
    // before its column is merged.
    if (col.base.vec_len != col.nelement - col.nelement_aug) drop_used(col.base);
    if (col.aug.vec_len != col.nelement_aug) drop_used(col.aug);
    if (!col.base.has_arrays()) alloc_list(col.base, capacity_index(col.aug.vec_len));
    cv_merge(col.base, col.aug);
    col.aug.release();
    col.nelement_aug = 0;
    col.aug.vec_len = 0;
    col.aug.ipow = -1;
  } else if (col.base.vec_len > 0 && col.base.vec_len != col.nelement) {
    drop_used(col.base);
  }
  col.base.vec_len = col.nelement;
}

void merge_col_val_fill(ivec_p& col, ivec_p& fill_in) {
  const std::int32_t k = fill_in.nelement;
  // Raised before the possible merge_col_val_vec below, which derives the active count of base
  // from nelement.
  col.nelement += k;
  if (col.aug.has_arrays()) {
    if (col.aug.vec_len != col.nelement_aug) drop_used(col.aug);
    fill_in.base.vec_len = k;
    cv_merge(col.aug, fill_in.base);
    col.nelement_aug += k;
  } else {
    alloc_list(col.aug, capacity_index(k));
    for (std::int32_t p = 1; p <= k; ++p) {
      col.aug.row(p) = fill_in.base.row(p);
      col.aug.val(p) = fill_in.base.val(p);
    }
    col.nelement_aug = k;
  }
  col.aug.vec_len = col.nelement_aug;
  // Folding waits until aug is large both in itself and relative to base, to avoid rewriting a
  // long base list for little fill-in. 21 entries against 200 are folded, against 300 they are
  // not. An empty base divides to infinity and so also folds.
  if (col.nelement_aug > 20 &&
      static_cast<float>(col.nelement_aug) / static_cast<float>(col.base.vec_len) > 0.1f) {
    merge_col_val_vec(col);
  }
}

// Makes room for nadd more columns, dropping used ones only when the array is replaced. A vec_len
// of 6 and nadd 3 ask for capacity 16; a row that already has it returns untouched, stale columns
// included.
void resize_row_vec(rowvec_p& row, std::int32_t nadd) {
  const std::int32_t ip = capacity_index(static_cast<std::int64_t>(row.vec_len) + nadd);
  if (static_cast<std::int64_t>(row.ivec.size()) >= pow2(ip)) return;
  list_ints fresh(static_cast<std::size_t>(pow2(ip)), 0);
  const auto& u = used();
  std::int32_t k = 0;
  for (std::int32_t p = 1; p <= row.vec_len; ++p) {
    const std::int32_t c = row.col(p);
    if (!u.col(c)) fresh[static_cast<std::size_t>(k++)] = c;
  }
  row.ivec.swap(fresh);
  row.vec_len = row.nelement;
  // The surviving columns must agree with the active count kept during elimination; a difference
  // means the counts and the flags have drifted apart, and the run stops.
  if (k != row.nelement) bad();
}

void filter_row_col(rowvec_p& row) {
  // Equal counts are taken to mean that no column in the list is used, so nelement has to be
  // lowered whenever one of the row's columns is flagged.
  if (row.nelement == row.vec_len) return;
  const auto& u = used();
  std::int32_t k = 0;
  for (std::int32_t p = 1; p <= row.vec_len; ++p) {
    const std::int32_t c = row.col(p);
    if (!u.col(c)) row.col(++k) = c;
  }
  for (std::int32_t p = k + 1; p <= row.vec_len; ++p) row.col(p) = 0;
  row.vec_len = k;
  if (k != row.nelement) bad();
}

}  // namespace ma50flo_types

namespace ma50flo_methods {

using namespace ma50flo_types;

namespace {

// |value| at the first position of largest magnitude (BLAS isamax), 0 for none.
// The largest magnitude that is a number (NaNs never compare above), the
// same whichever order the positions are compared in: four running maxima,
// over every fourth position each, then the largest of them.
float largest(const ind_val& l) {
  const float* const v = l.rvec.data();
  const std::int32_t len = l.vec_len;
  // The start value lies below every magnitude, so even a stored zero replaces it. For 10 entries
  // the main loop takes two rounds of four and the last two go into b0.
  float b0 = -1.0f, b1 = -1.0f, b2 = -1.0f, b3 = -1.0f;
  std::int32_t p = 0;
  for (; p + 3 < len; p += 4) {
    const float v0 = std::fabs(v[p]), v1 = std::fabs(v[p + 1]), v2 = std::fabs(v[p + 2]), v3 = std::fabs(v[p + 3]);
    b0 = v0 > b0 ? v0 : b0;
    b1 = v1 > b1 ? v1 : b1;
    b2 = v2 > b2 ? v2 : b2;
    b3 = v3 > b3 ? v3 : b3;
  }
  for (; p < len; ++p) {
    const float x = std::fabs(v[p]);
    b0 = x > b0 ? x : b0;
  }
  b0 = b1 > b0 ? b1 : b0;
  b2 = b3 > b2 ? b3 : b2;
  const float best = b2 > b0 ? b2 : b0;
  return len > 0 ? std::fabs(best) : 0.0f;
}

}  // namespace

// The result is cached until max_known is cleared. apply_pivot_to_col changes values without
// clearing it, so that falls to its caller. Stale positions are scanned too, which is why the
// eliminated pivot entry is set to zero there.
float get_maxent(ivec_p& col) {
  if (col.max_known) return col.maxent;
  col.max_known = true;
  col.maxent = col.base.has_arrays() ? largest(col.base) : 0.0f;
  if (col.nelement_aug > 0) col.maxent = std::max(col.maxent, largest(col.aug));
  return col.maxent;
}

std::int32_t find_in_ordered_row(std::int32_t itarget, const ind_val& list, std::int32_t istart, std::int32_t iend) {
  std::int32_t lo = istart, hi = iend;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const std::int32_t r = list.ivec[static_cast<std::size_t>(mid - 1)];
    if (r == itarget) return used().row(r) ? 0 : mid;
    if (r < itarget) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return 0;
}

void convert_hsl(std::vector<rowvec_p>& row_col_map, std::vector<ivec_p>& col_row_map, std::int32_t m,
                 std::int32_t n, std::int32_t ne, const std::int32_t* row_numbers, const std::int32_t* col_starts,
                 const float* values) {
  std::vector<std::int32_t> rowlen(static_cast<std::size_t>(m), 0);
  for (std::int32_t k = 0; k < ne; ++k) ++rowlen[static_cast<std::size_t>(row_numbers[k] - 1)];
  std::vector<std::int32_t> perm;
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t s = col_starts[j - 1];
    // The last column has no following start and ends at ne: with s 8 and ne 10 it has 3 entries.
    const std::int32_t len = j < n ? col_starts[j] - s : ne - s + 1;
    ivec_p& c = col_row_map[static_cast<std::size_t>(j - 1)];
    alloc_list(c.base, capacity_index(len));
    c.nelement = len;
    c.base.vec_len = len;
    perm.resize(static_cast<std::size_t>(len));
    std::iota(perm.begin(), perm.end(), 0);
    const std::int32_t* rows = row_numbers + (s - 1);
    // Sorting a permutation keeps each value with its row; entries with the same row number stay
    // separate and in input order.
    std::stable_sort(perm.begin(), perm.end(), [rows](std::int32_t x, std::int32_t y) { return rows[x] < rows[y]; });
    for (std::int32_t p = 0; p < len; ++p) {
      c.base.ivec[static_cast<std::size_t>(p)] = rows[perm[static_cast<std::size_t>(p)]];
      c.base.rvec[static_cast<std::size_t>(p)] = values[s - 1 + perm[static_cast<std::size_t>(p)]];
    }
  }
  for (std::int32_t i = 1; i <= m; ++i) {
    rowvec_p& r = row_col_map[static_cast<std::size_t>(i - 1)];
    const std::int32_t len = rowlen[static_cast<std::size_t>(i - 1)];
    // The capacity is strictly above len, so each row starts with at least one free position for
    // fill-in.
    r.ivec.assign(static_cast<std::size_t>(pow2(capacity_index(len))), 0);
    r.nelement = len;
    r.vec_len = 0;
  }
  // Visiting the columns in ascending order leaves each row's column list ascending. vec_len
  // serves as the write position and ends equal to nelement.
  for (std::int32_t j = 1; j <= n; ++j) {
    ivec_p& c = col_row_map[static_cast<std::size_t>(j - 1)];
    for (std::int32_t p = 1; p <= c.base.vec_len; ++p) {
      rowvec_p& r = row_col_map[static_cast<std::size_t>(c.base.row(p) - 1)];
      r.col(++r.vec_len) = j;
    }
  }
}

}  // namespace ma50flo_methods
