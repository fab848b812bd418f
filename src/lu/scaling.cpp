// Curtis-Reid scaling of a sparse matrix: mc29a for an M by N matrix and mc19ax
// for a square one, with its error reports.

#include "lu/scaling.h"

#include <cmath>
#include <string>

#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "lu/ma28_support.h"

using ma28_support::iw;
using ma28_support::one;
using ma28_support::one_based;

namespace mc19b {

namespace {
mc19b_state g;
// The reset puts a default-constructed state back, so that neither ifail nor lp outlives it.
const bool registered = run_state::add_reset([] { g = mc19b_state{}; });
}  // namespace

mc19b_state& vars() { return g; }

}  // namespace mc19b

namespace {

constexpr float smin = 0.1f;
constexpr int maxit = 100;

// The entries and work arrays of one scaling: m rows, n columns, ne entries
// given (zeros and out-of-range ones included; they count in the stopping
// threshold only).
struct scaling_problem {
  std::int32_t m = 0, n = 0, ne = 0;
  one_based<const float> a;
  one_based<const std::int32_t> irn, icn;
  one_based<float> r, c, rowcnt, colcnt, colexp, colupd, rowmean;

  // The zero test keeps ln 0, minus infinity, out of the sums; the range tests keep irn and icn
  // from indexing outside r and c. iterate must skip the same entries that add was not given, or
  // counts and sums would no longer agree.
  bool takes_part(std::int32_t k) const {
    return a[k] != 0.0f && irn[k] >= 1 && irn[k] <= m && icn[k] >= 1 && icn[k] <= n;
  }

  // add and iterate accumulate into these arrays, so they must start at zero; colupd, for one, is
  // read in the first pass before anything is stored in it.
  void clear() {
    for (std::int32_t i = 1; i <= m; ++i) r[i] = rowcnt[i] = rowmean[i] = 0.0f;
    for (std::int32_t j = 1; j <= n; ++j) c[j] = colcnt[j] = colexp[j] = colupd[j] = 0.0f;
  }

  // Step 1 for one entry.
  void add(std::int32_t k) {
    const float u = std::log(std::fabs(a[k]));
    const std::int32_t i = irn[k];
    const std::int32_t j = icn[k];
    rowcnt[i] = rowcnt[i] + 1.0f;
    colcnt[j] = colcnt[j] + 1.0f;
    // Until iterate divides by the counts, r and colexp hold sums of logarithms, not means.
    r[i] = r[i] + u;
    colexp[j] = colexp[j] + u;
  }

  // Steps 2 to 7.
  void iterate() {
    for (std::int32_t i = 1; i <= m; ++i) {
      // An empty row has count 0; dividing by 1 instead avoids 0/0 and leaves its mean, and in the
      // end its factor, at 0. Empty columns are treated alike below.
      if (rowcnt[i] == 0.0f) rowcnt[i] = 1.0f;
      r[i] = r[i] / rowcnt[i];
      // Kept because r is overwritten with residuals from here on; the closing step subtracts this
      // mean.
      rowmean[i] = r[i];
    }
    for (std::int32_t j = 1; j <= n; ++j) {
      if (colcnt[j] == 0.0f) colcnt[j] = 1.0f;
      colexp[j] = colexp[j] / colcnt[j];
    }
    for (std::int32_t k = 1; k <= ne; ++k) {
      if (!takes_part(k)) continue;
      const std::int32_t i = irn[k];
      // The column exponents start at the column means, and r becomes the row's average of what
      // they leave unexplained.
      r[i] = r[i] - colexp[icn[k]] / rowcnt[i];
    }
    float s = 0.0f;
    for (std::int32_t i = 1; i <= m; ++i) s = s + r[i] * r[i] * rowcnt[i];
    // With ne = 50 the threshold is 5. Both callers come here with ne at least 1, so sm is
    // positive, and a half step whose s is not above it leaves the loop before that s could become
    // a zero divisor s1.
    const float sm = smin * static_cast<float>(ne);
    float e = 0.0f;
    float q = 1.0f;
    bool skip_row_scale = false;
    if (s > sm) {
      // A pass makes two half steps, columns then rows, each building its residual from the
      // other's. After maxit passes the current values are taken as they are, without an error.
      for (int iter = 1; iter <= maxit; ++iter) {
        for (std::int32_t k = 1; k <= ne; ++k) {
          if (!takes_part(k)) continue;
          // c is zero in the first pass; later it carries the old column residual times e and the
          // count, set at the end of the pass before.
          c[icn[k]] = c[icn[k]] + r[irn[k]];
        }
        float s1 = s;
        s = 0.0f;
        for (std::int32_t j = 1; j <= n; ++j) {
          const float v = -c[j] / q;
          c[j] = v / colcnt[j];
          s = s + v * c[j];
        }
        const float e1 = e;
        e = q * s / s1;
        q = 1.0f - e;
        if (s <= sm) e = 0.0f;
        for (std::int32_t i = 1; i <= m; ++i) r[i] = r[i] * e * rowcnt[i];
        // The e of 0 has just cleared r, so the closing step gives a row the average of its
        // columns' exponents less its own mean, with no residual left to weight.
        if (s <= sm) {
          skip_row_scale = true;
          break;
        }
        // e1 belongs to the previous pass's row half step and is 0 in the first pass, which
        // removes the old colupd from the update.
        const float em = e * e1;
        for (std::int32_t k = 1; k <= ne; ++k) {
          if (!takes_part(k)) continue;
          r[irn[k]] = r[irn[k]] + c[icn[k]];
        }
        s1 = s;
        s = 0.0f;
        for (std::int32_t i = 1; i <= m; ++i) {
          const float v = -r[i] / q;
          r[i] = v / rowcnt[i];
          s = s + v * r[i];
        }
        e = q * s / s1;
        // The column update divides by the q of both half steps, so this one is saved before it is
        // overwritten.
        const float q1 = q;
        q = 1.0f - e;
        if (s <= sm) q = 1.0f;
        const float qm = q * q1;
        for (std::int32_t j = 1; j <= n; ++j) {
          colupd[j] = (em * colupd[j] + c[j]) / qm;
          colexp[j] = colexp[j] + colupd[j];
        }
        if (s <= sm) break;
        for (std::int32_t j = 1; j <= n; ++j) c[j] = c[j] * e * colcnt[j];
      }
    }
    if (!skip_row_scale) {
      for (std::int32_t i = 1; i <= m; ++i) r[i] = r[i] * rowcnt[i];
    }
    // Turns row residuals into exponents. For a single entry with ln|a| = 2 both means are 2, r
    // and s are 0 and the loop is skipped; the result is R = 2/1 - 2 = 0 and C = -2, which scales
    // the entry to magnitude 1.
    for (std::int32_t k = 1; k <= ne; ++k) {
      if (!takes_part(k)) continue;
      r[irn[k]] = r[irn[k]] + colexp[icn[k]];
    }
    for (std::int32_t i = 1; i <= m; ++i) r[i] = r[i] / rowcnt[i] - rowmean[i];
    for (std::int32_t j = 1; j <= n; ++j) c[j] = -colexp[j];
  }
};

void mc19_error(std::int32_t ifail) {
  kr_output::kr_to_out("t", 0, "\\\\n Error return ", m_str::str_from_int(ifail), " from MC19.");
}

}  // namespace

void bdmc19() { mc19b::vars().lp = 6; }

void mc19ax(std::int32_t n, std::int32_t na, std::span<const float> a,
            std::span<const std::int32_t> irn, std::span<const std::int32_t> icn,
            std::span<float> r, std::span<float> c, std::span<float> w,
            termination::status_ref errmes) {
  auto& b = mc19b::vars();
  // 64 bits, because 5 * n exceeds the 32-bit range at, say, n = 500,000,000.
  const std::int64_t nn = n;
  if (n < 1 || static_cast<std::int64_t>(r.size()) < nn || static_cast<std::int64_t>(c.size()) < nn ||
      static_cast<std::int64_t>(w.size()) < 5 * nn ||
      (na > 0 && (static_cast<std::int64_t>(a.size()) < na || static_cast<std::int64_t>(irn.size()) < na ||
                  static_cast<std::int64_t>(icn.size()) < na))) {
    b.ifail = 1;
    mc19_error(b.ifail);
    return;
  }
  b.ifail = 0;
  scaling_problem p;
  p.m = n;
  p.n = n;
  p.a = lu::v1(a.data());
  p.irn = lu::v1(irn.data());
  p.icn = lu::v1(icn.data());
  p.r = one(r);
  p.c = one(c);
  p.rowcnt = one(ma28_support::column(w, n, 1));
  p.colcnt = one(ma28_support::column(w, n, 2));
  p.colexp = one(ma28_support::column(w, n, 3));
  p.colupd = one(ma28_support::column(w, n, 4));
  p.rowmean = one(ma28_support::column(w, n, 5));
  p.clear();
  // Having no entries is not an error: ifail stays 0 and the cleared r and c mean factors of
  // exp(0) = 1.
  if (na < 1) return;
  p.ne = na;
  for (std::int32_t k = 1; k <= p.ne; ++k) {
    // Tested before the indices, so a zero entry with a bad position passes without a message.
    if (p.a[k] == 0.0f) continue;
    const std::int32_t i = p.irn[k];
    const std::int32_t j = p.icn[k];
    if (i < 1 || i > n || j < 1 || j > n) {
      ma28_support::say(" MC19 ERROR. ELEMENT" + iw(k, 5) + " IS IN ROW" + iw(i, 5) + " AND COL" + iw(j, 5));
      b.ifail = 3;
      // The scan goes on, so that all bad nonzero entries are listed in one call.
      continue;
    }
    p.add(k);
  }
  // On this return r holds partial sums of logarithms, not scaling factors.
  if (b.ifail == 3) {
    mc19_error(b.ifail);
    return;
  }
  p.iterate();
}

void mc29a(std::int32_t m, std::int32_t n, std::int32_t ne, std::span<const float> a,
           std::span<const std::int32_t> irn, std::span<const std::int32_t> icn,
           std::span<float> r, std::span<float> c, std::span<float> w, std::int32_t lp,
           std::int32_t& ifail) {
  const std::int64_t mm = m;
  const std::int64_t nn = n;
  if (m < 1 || n < 1 || static_cast<std::int64_t>(r.size()) < mm ||
      static_cast<std::int64_t>(c.size()) < nn ||
      static_cast<std::int64_t>(w.size()) < 2 * mm + 3 * nn) {
    ifail = -1;
  } else if (ne < 1 || static_cast<std::int64_t>(a.size()) < ne ||
             static_cast<std::int64_t>(irn.size()) < ne || static_cast<std::int64_t>(icn.size()) < ne) {
    ifail = -2;
  } else {
    ifail = 0;
  }
  // r, c and w are still untouched here; lp decides only whether the failure is printed.
  if (ifail != 0) {
    if (lp > 0) {
      kr_output::kr_to_out_1("u", lp, "");
      kr_output::kr_to_out_1("u", lp, " **** Error return from MC29A ****");
      kr_output::kr_to_out("u", lp, " IFAIL =", iw(ifail, 3));
    }
    return;
  }
  scaling_problem p;
  p.m = m;
  p.n = n;
  p.ne = ne;
  p.a = lu::v1(a.data());
  p.irn = lu::v1(irn.data());
  p.icn = lu::v1(icn.data());
  p.r = one(r);
  p.c = one(c);
  auto wv = one(w);
  // Row counts, column counts, column exponents, column updates, row means.
  p.rowcnt = lu::v1(&wv[1]);
  // For m = 3 and n = 2 the parts of w start at 1, 4, 6, 8 and 10 and end at 12, which is 2m + 3n.
  p.colcnt = lu::v1(&wv[mm + 1]);
  p.colexp = lu::v1(&wv[mm + nn + 1]);
  p.colupd = lu::v1(&wv[mm + 2 * nn + 1]);
  p.rowmean = lu::v1(&wv[mm + 3 * nn + 1]);
  p.clear();
  for (std::int32_t k = 1; k <= ne; ++k) {
    // Unlike in mc19ax, an entry out of range is dropped silently.
    if (p.takes_part(k)) p.add(k);
  }
  p.iterate();
}
