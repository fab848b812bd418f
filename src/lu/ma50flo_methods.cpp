// The column kernels of the own pivot ordering: the cost of a column, the
// update of one column by the pivot column, and the membership test of the
// pivot column's rows in a sorted list.
#include <algorithm>
#include <cmath>
#include <limits>

#include "lu/ma50flo.h"

namespace ma50flo_methods {

using namespace ma50flo_types;
using std::int32_t;

namespace {
constexpr int32_t kCostAhead = 8;
}

// Scans base and then aug, skipping used rows, and keeps the cheapest entry that passes the
// threshold. The comparison is strict, so the first of equal costs wins. If no entry qualifies,
// ipiv stays 0 and cost stays at the largest float.
void current_cost(ivec_p& col, const m_ma50flo::rows_t& row_col_map, float& cost, float zero_val, float u,
                  int32_t& ipiv) {
  ipiv = 0;
  const float maxent = get_maxent(col);
  cost = std::numeric_limits<float>::max();
  if (zero_val >= maxent) {
    // An ordinary cost is not below -1 while the column has an active entry and maxent is current,
    // so -100 marks a numerically zero column unmistakably. ipiv is still 0 here.
    cost = -100.0f;
    return;
  }
  float au = u * maxent;
  // An entry must reach both zero_val and u times the column's largest magnitude. With u 0.1,
  // maxent 5 and zero_val 0 the limit is 0.5.
  au = std::isnan(au) ? zero_val : std::max(zero_val, au);
  const auto& fl = used();
  const float colfac = static_cast<float>(col.nelement - 1);
  auto visit = [&](ind_val& l) {
    const int32_t len = l.vec_len;
    for (int32_t p = 1; p <= len; ++p) {
      // The row records a few entries ahead are fetched early (they are
      // scattered over a large array): no value or choice changes.
      if (p + kCostAhead <= len) __builtin_prefetch(&row_col_map[static_cast<std::size_t>(l.row(p + kCostAhead) - 1)]);
      const int32_t r = l.row(p);
      if (fl.row(r)) continue;
      const float v = std::fabs(l.val(p));
      if (au > v) continue;
      const auto& row = row_col_map[static_cast<std::size_t>(r - 1)];
      // The cost is (row count - 1) * (column count - 1) less the relative magnitude, which
      // decides between equal products. A row of 3 and a column of 4 give 6, so the column's
      // largest entry costs 5 and one half as large 5.5. Raising rf to 1 makes rows of one and two
      // entries cost the same.
      float rf = std::ceil(static_cast<float>(row.nelement) + row.nscreened_rows - 1.0f);
      if (rf < 1.0f) rf = 1.0f;
      const float c = rf * colfac - v / maxent;
      if (cost > c) {
        cost = c;
        ipiv = r;
      }
    }
  };
  if (col.base.has_arrays()) visit(col.base);
  if (col.nelement_aug > 0) visit(col.aug);
}

// Both lists must ascend. A match at base position p becomes -(p + shift), while pip gets p
// without the shift. Target {2, 5, 9} against base {1, 5, 7, 9} becomes {2, -2, -4}. Entries
// already negative were matched by an earlier call and are passed over.
void intersect_lists_2_m(int32_t* target, int32_t tar_size, const int32_t* base, int32_t bas_size, int32_t pivpos,
                         int32_t& pip, int32_t shift) {
  if (tar_size <= 0 || bas_size <= 0) return;
  // 1-based views.
  auto t = [target](int32_t k) -> int32_t& { return target[k - 1]; };
  auto b = [base](int32_t k) { return base[k - 1]; };
  if (t(tar_size) > 0 && t(tar_size) < b(1)) return;
  if (b(bas_size) < t(1)) return;
  int32_t i = 1;
  while (i <= tar_size && t(i) < b(1)) ++i;
  int32_t e = tar_size;
  while (e >= i && (t(e) > b(bas_size) || t(e) < 1)) --e;
  if (i > e) return;
  auto match = [&](int32_t tt, int32_t p) {
    t(tt) = -(p + shift);
    if (tt == pivpos) pip = p;
  };
  // The ratio of remaining targets to base length only selects the cheapest search; the matches
  // are the same in each branch. 50 targets against 1000 base rows give 0.05 and so the galloping
  // search.
  const float x = static_cast<float>(e - i + 1) / static_cast<float>(bas_size);
  if (x > 1.1f) {
    // Led by the base list.
    int32_t tt = i;
    for (int32_t p = 1; p <= bas_size && tt <= e; ++p) {
      while (tt <= e && (t(tt) < 0 || t(tt) < b(p))) ++tt;
      if (tt <= e && t(tt) == b(p)) match(tt++, p);
    }
  } else if (x > 0.1f) {
    // Led by the target.
    int32_t p = 1;
    for (int32_t tt = i; tt <= e; ++tt) {
      if (t(tt) < 0) continue;
      while (p <= bas_size && b(p) < t(tt)) ++p;
      if (p > bas_size) break;
      if (b(p) == t(tt)) match(tt, p);
    }
  } else if (x > 0.025f) {
    // Galloping in strides of 32, then a linear search of the last stride.
    constexpr int32_t igallop = 32, ired = 31;
    // Base rows before p are smaller than the current target, so p never moves back. If the target
    // lies above b(64) but not above b(96), p jumps from 1 to 65 and only 65 to 96 are scanned.
    int32_t p = 1;
    for (int32_t tt = i; tt <= e; ++tt) {
      const int32_t v = t(tt);
      if (v < 0) continue;
      while (p + igallop - 1 <= bas_size && b(p + igallop - 1) < v) p += igallop;
      const int32_t hi = std::min(p + ired, bas_size);
      int32_t q = p;
      while (q <= hi && b(q) < v) ++q;
      p = q;
      if (p > bas_size) break;
      if (b(p) == v) match(tt, p);
    }
  } else {
    // Binary search from just after the last match.
    int32_t lo0 = 1;
    for (int32_t tt = i; tt <= e; ++tt) {
      const int32_t v = t(tt);
      if (v < 0) continue;
      int32_t lo = lo0, hi = bas_size;
      while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (b(mid) == v) {
          match(tt, mid);
          lo0 = mid + 1;
          break;
        }
        if (b(mid) < v) {
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
    }
  }
}

// The rows of pivcol's base list are copied into fill_in and matched against col's two lists.
// Negative marks then mean an entry to update, and positive rows mean new fill-in. Only pivcol's
// base list is read, so it must hold the whole pivot column, and fill_in's arrays need room for
// nel entries.
int32_t apply_pivot_to_col(int32_t /*ipiv*/, ivec_p& col, ivec_p& pivcol, m_ma50flo::rows_t& row_col_map,
                           ivec_p& fill_in, int32_t j, int32_t piv_pos, float eps) {
  int32_t dropped = 0;
  const int32_t nel = pivcol.base.vec_len;
  fill_in.nelement = 0;
  fill_in.base.vec_len = 0;
  if (nel == 0) return dropped;
  const float pivval = pivcol.base.val(piv_pos);
  for (int32_t p = 1; p <= nel; ++p) fill_in.base.row(p) = pivcol.base.row(p);
  int32_t pip = 0, pip2 = 0;
  const int32_t lbase = col.base.has_arrays() ? col.base.vec_len : 0;
  if (lbase > 0) intersect_lists_2_m(fill_in.base.ivec.data(), nel, col.base.ivec.data(), lbase, piv_pos, pip, 0);
  // Shifting by lbase lets one number name either list: with lbase 10, a mark of -13 is position 3
  // of aug.
  if (col.nelement_aug > 0)
    intersect_lists_2_m(fill_in.base.ivec.data(), nel, col.aug.ivec.data(), col.aug.vec_len, piv_pos, pip2, lbase);
  col.nelement -= 1;
  float* h = nullptr;
  if (pip > 0) {
    h = &col.base.val(pip);
  } else if (pip2 > 0) {
    h = &col.aug.val(pip2);
    // aug.vec_len stays as it is; its difference from nelement_aug later tells the merges that a
    // stale position has to be dropped.
    col.nelement_aug -= 1;
  } else {
    return dropped;  // the pivot row is not in this column: nothing to eliminate
  }
  const float amult = *h / pivval;
  if (eps > std::fabs(amult)) {
    *h = 0.0f;
    ++dropped;
    return dropped;
  }
  int32_t k = 0;
  for (int32_t t = 1; t <= nel; ++t) {
    const int32_t e = fill_in.base.row(t);
    // With pivot 4 and 2 in the pivot row of this column, amult is 0.5, so a pivot column entry of
    // 6 changes its row by -3.
    const float upd = -amult * pivcol.base.val(t);
    if (e < 0) {
      const int32_t p = -e;
      if (p > lbase) {
        col.aug.val(p - lbase) += upd;
      } else {
        col.base.val(p) += upd;
      }
    } else {
      if (eps >= std::fabs(upd)) {
        ++dropped;
        continue;
      }
      ++k;
      // k never exceeds t, so packing the fill-in in place overwrites only rows already read.
      fill_in.base.row(k) = e;
      fill_in.base.val(k) = upd;
      auto& row = row_col_map[static_cast<std::size_t>(e - 1)];
      row.nelement += 1;
      row.vec_len += 1;
      // Nothing grows the row here, so it must already have a spare position, which resize_row_vec
      // can provide beforehand.
      row.col(row.vec_len) = j;
    }
  }
  *h = 0.0f;
  fill_in.nelement = k;
  fill_in.base.vec_len = k;
  if (k > 0) merge_col_val_fill(col, fill_in);
  return dropped;
}

}  // namespace ma50flo_methods
