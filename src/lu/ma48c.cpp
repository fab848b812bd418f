// The solves: ma50c with the factors of one block, ma48d along the block
// triangular form, ma48c with iterative refinement, backward errors and (JOB
// 4) the forward error estimate through the norm estimator mc41a.
#include "lu/ma48.h"

#include <cblas.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "textnum/parallel_rows.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "lu/lu_common.h"
#include "lu/ma48_listings.h"
#include "lu/ma50.h"
#include "lu/ma50_messages.h"

using lu::i32;
using lu::i64;
using lu::v1;

namespace {

// Progress of one norm estimate, kept between calls because mc41a returns to its caller whenever
// it needs a matrix product. There is a single global copy, so two estimates must not be
// interleaved: the second would overwrite the jump, iter and j of the first.
struct mc41a_state {
  i32 jump = 1, iter = 0, j = 0, jlast = 0;
};
mc41a_state g_mc41;
// The bool exists only so that its initialiser registers the reset during static initialisation.
const bool registered = run_state::add_reset([] { g_mc41 = mc41a_state{}; });

std::string istr(i64 v) { return std::to_string(v); }
using kr_output::real_text;

}  // namespace

// Solves with one factorized block. Column j has its U part in iptrl[j-1]+1..iptru[j] and, for j
// up to np, its L part in iptru[j]+1..iptrl[j], which starts with the reciprocal of the pivot. U
// entries are stored negated, so they are added below while L entries are subtracted. With
// iptrl[1]=3, iptru[2]=5 and iptrl[2]=8, column 2 has U in 4..5, its pivot in 6 and multipliers in
// 7..8. b is only read; x receives n values, or m when trans is set.
void ma50c(i32 m, i32 n, const i32* icntl_, const i32* iq_, i32 np, bool trans, i32 lfact, const float* fact_,
           const i32* irnf_, const i32* iptrl_, const i32* iptru_, const float* b_, float* x_, float* w_,
           i32* info_) {
  v1<const i32> icntl(icntl_), iq(iq_), irnf(irnf_), iptrl(iptrl_), iptru(iptru_);
  v1<const float> fact(fact_), b(b_);
  v1<float> x(x_), w(w_);
  v1<i32> info(info_);
  const ma50_messages::units msg = ma50_messages::units_of(icntl_);
  if (m < 1 || n < 1) {
    info[1] = -1;
    if (msg.lp > 0) ma50_messages::ma50c_error(msg, m, n);
    return;
  }
  if (msg.list > 0) {
    ma50_messages::ma50c_entry(msg, {.m = m, .n = n, .np = np, .fact = fact_, .irnf = irnf_, .iptrl = iptrl_,
                                     .iptru = iptru_},
                               trans);
    ma50_messages::ma50c_rhs(msg, trans ? n : m, b_);
  }
  // The full part of mf rows and nf columns follows the sparse columns. In irnf its row numbers
  // start at if1 and the pivots for ma50h at if1+mf; in fact its values start at if1.
  const i32 if1 = iptrl[n] + 1;
  const i32 mf = irnf[2];
  const i32 nf = n - np;
  // Entries of iq past the first are read only when iq[1] is positive, so a caller with no column
  // order can pass a single zero, as ma48d and ma48c do.
  const bool permq = iq[1] > 0;
  if (trans) {
    for (i32 i = 1; i <= n; ++i) w[i] = permq ? b[iq[i]] : b[i];
    for (i32 i = 1; i <= m; ++i) x[i] = 0.0f;
    // Forward substitution with U transposed. Each w[i] uses finished values of earlier pivots,
    // hence the ascending order. It starts at 2 because column 1 has no U part and its lower bound
    // would be read from iptrl[0], outside the array.
    for (i32 i = 2; i <= n; ++i) {
      float prod = 0.0f;
      for (i32 ii = iptrl[i - 1] + 1; ii <= iptru[i]; ++ii) prod += fact[ii] * w[irnf[ii]];
      w[i] = w[i] + prod;
    }
    for (i32 i = 1; i <= nf; ++i) x[i] = w[np + i];
    if (mf > 0 && nf > 0) {
      lu::blas_one_thread one;
      ma50h(true, mf, nf, fact.ptr(if1), mf, irnf.ptr(if1 + mf), x_, icntl[5]);
    } else {
      for (i32 i = 1; i <= mf; ++i) x[i] = 0.0f;
    }
    // Moves the dense solution from positions 1..mf to the real row numbers in place. Going
    // downward is needed: with rows 2, 5, 7 it does x[7]=x[3], x[5]=x[2], x[2]=x[1], whereas going
    // upward would overwrite x[2] before it is read. This relies on the i-th row number being at
    // least i.
    for (i32 i = mf; i >= 1; --i) {
      i32 j = irnf[if1 + i - 1];
      if (j != i) x[j] = x[i];
    }
    // Back substitution with L transposed. The pivot row of column i is solved from rows that are
    // already final, and the product with fact[ia1] is the division by the pivot. Columns without
    // a pivot entry are skipped.
    for (i32 i = np; i >= 1; --i) {
      i32 ia1 = iptru[i] + 1;
      if (ia1 > iptrl[i]) continue;
      float prod = 0.0f;
      for (i32 ii = ia1 + 1; ii <= iptrl[i]; ++ii) prod += fact[ii] * x[irnf[ii]];
      x[irnf[ia1]] = (w[i] - prod) * fact[ia1];
    }
    if (msg.list > 0) ma50_messages::ma50c_exit(msg, m, x_);
    return;
  }
  const bool trace = qgdebg::is_on(qgdebg::trace_solve);
  const i32 c = x0impdr_vars().x0impdrelcolno;
  for (i32 i = 1; i <= m; ++i) w[i] = b[i];
  if (!trace) {
    // The same solve with no trace: the same operations in the same order,
    // with the loops over the factors' columns free of the trace's tests.
    const float* const fp = fact_;
    const i32* const rp = irnf_;
    float* const wp = w_;
    float* const xp = x_;
    // Forward elimination with L. The pivot row's value in w times the stored reciprocal gives
    // x[i], which is then eliminated from the other rows of the column. A zero x[i] changes
    // nothing, so its column is not swept, which saves work for sparse right-hand sides.
    for (i32 i = 1; i <= np; ++i) {
      const i32 ia1 = iptru[i] + 1;
      const i32 last = iptrl[i];
      if (ia1 > last) continue;
      const float xi = wp[rp[ia1 - 1] - 1] * fp[ia1 - 1];
      xp[i - 1] = xi;
      if (xi != 0.0f) {
        for (i32 ii = ia1 + 1; ii <= last; ++ii) {
          const i32 r = rp[ii - 1];
          wp[r - 1] = wp[r - 1] - fp[ii - 1] * xi;
        }
      }
    }
    if (mf > 0 && nf > 0) {
      lu::blas_one_thread one;
      // Gathers the remaining rows to the front of w in place, which again needs the i-th row
      // number to be at least i: rows 2, 5, 7 give w[1]=w[2], w[2]=w[5], w[3]=w[7]. ma50h then
      // replaces the mf right-hand sides in w by nf solution values.
      for (i32 i = 1; i <= mf; ++i) w[i] = w[irnf[if1 + i - 1]];
      ma50h(false, mf, nf, fact.ptr(if1), mf, irnf.ptr(if1 + mf), w_, icntl[5]);
      for (i32 i = 1; i <= nf; ++i) x[np + i] = w[i];
    } else {
      for (i32 i = 1; i <= nf; ++i) x[np + i] = 0.0f;
    }
    // Adds column j of U, times the known x[j], into the rows above it. It must not be called with
    // j = 1, since it reads iptrl[j-1]; the loops below stop at 2 for that reason.
    auto ucol = [&](i32 j, float prod) {
      const i32 last = iptru[j];
      for (i32 ii = iptrl[j - 1] + 1; ii <= last; ++ii) {
        const i32 r = rp[ii - 1];
        xp[r - 1] = xp[r - 1] + fp[ii - 1] * prod;
      }
    };
    for (i32 j = n; j >= std::max(2, np + 1); --j) ucol(j, x[j]);
    // Back substitution through the sparse pivots. A column with an empty L part has no pivot, so
    // the forward loop never set its x; it is set to zero at its turn, after later columns may
    // have added into it, and its own U part is not applied. Column 1 gets the same treatment
    // after the loop.
    for (i32 j = np; j >= 2; --j) {
      if (iptru[j] < iptrl[j]) {
        ucol(j, x[j]);
      } else {
        x[j] = 0.0f;
      }
    }
    if (np >= 1 && iptru[1] >= iptrl[1]) x[1] = 0.0f;
    // The solution is in pivot order; w serves as a copy because a permutation cannot be applied
    // by plain assignments within x.
    if (permq) {
      for (i32 i = 1; i <= n; ++i) w[i] = x[i];
      for (i32 i = 1; i <= n; ++i) x[iq[i]] = w[i];
    }
    if (msg.list > 0) ma50_messages::ma50c_exit(msg, n, x_);
    return;
  }
  // The traced solve. Its arithmetic and order must stay equal to those of the branch above, or
  // switching the trace on would change the results it is meant to show.
  for (i32 i = 1; i <= np; ++i) {
    i32 ia1 = iptru[i] + 1;
    if (ia1 > iptrl[i]) continue;
    x[i] = w[irnf[ia1]] * fact[ia1];
    if (trace && i == c) {
      kr_output::kr_to_out_1("t", 0, "MA50C. Case 0. When I=X0ImpDRelColNo, IA1=" + istr(ia1) + ", IRNF(IA1)=" +
                                          istr(irnf[ia1]) + ", X(I)=" + real_text(x[i]) + ", FACT(IA1)=" + real_text(fact[ia1]));
      kr_output::kr_to_out_1("t", 0, "MA50C. Case 0. When I=X0ImpDRelColNo, IA1=" + istr(ia1) + ", IRNF(IA1)=" +
                                          istr(irnf[ia1]) + ", W(IRNF(IA1))=" + real_text(w[irnf[ia1]]));
    }
    float xi = x[i];
    if (xi != 0.0f) {
      for (i32 ii = ia1 + 1; ii <= iptrl[i]; ++ii) {
        i32 r = irnf[ii];
        float before = w[r];
        w[r] = w[r] - fact[ii] * xi;
        if (trace && r == c) {
          kr_output::kr_to_out_1("t", 0, "MA50C. Case 1. I=" + istr(i) + ", II=" + istr(ii) + ", FACT(II)=" +
                                              real_text(fact[ii]) + ", X(I)=" + real_text(xi));
          kr_output::kr_to_out_1("t", 0, "MA50C. Case 1. I=" + istr(i) + ", II=" + istr(ii) +
                                              ", W(X0ImpDRelColNo)=" + real_text(w[r]) + ", was " + real_text(before));
        }
      }
    }
  }
  if (mf > 0 && nf > 0) {
    lu::blas_one_thread one;
    for (i32 i = 1; i <= mf; ++i) w[i] = w[irnf[if1 + i - 1]];
    ma50h(false, mf, nf, fact.ptr(if1), mf, irnf.ptr(if1 + mf), w_, icntl[5]);
    for (i32 i = 1; i <= nf; ++i) x[np + i] = w[i];
  } else {
    for (i32 i = 1; i <= nf; ++i) x[np + i] = 0.0f;
  }
  auto ucol = [&](i32 j, float prod, const char* tag) {
    for (i32 ii = iptrl[j - 1] + 1; ii <= iptru[j]; ++ii) {
      i32 r = irnf[ii];
      float before = x[r];
      x[r] = x[r] + fact[ii] * prod;
      if (trace && r == c) {
        kr_output::kr_to_out_1("t", 0, std::string(tag) + istr(ii) + ", FACT(II)=" + real_text(fact[ii]) + ", PROD=" +
                                            real_text(prod));
        kr_output::kr_to_out_1("t", 0, std::string(tag) + istr(ii) + ", J=" + istr(j) + ", X(X0ImpDRelColNo)=" +
                                            real_text(x[r]) + ", was " + real_text(before));
      }
    }
  };
  for (i32 j = n; j >= std::max(2, np + 1); --j) ucol(j, x[j], "MA50C. Case 2. II=");
  for (i32 j = np; j >= 2; --j) {
    if (iptru[j] < iptrl[j]) {
      ucol(j, x[j], "MA50C. Case 3. II=");
    } else {
      x[j] = 0.0f;
    }
  }
  // The loop stops at 2, so a first column without a pivot is zeroed here.
  if (np >= 1 && iptru[1] >= iptrl[1]) x[1] = 0.0f;
  if (permq) {
    for (i32 i = 1; i <= n; ++i) w[i] = x[i];
    for (i32 i = 1; i <= n; ++i) x[iq[i]] = w[i];
  }
  if (msg.list > 0) ma50_messages::ma50c_exit(msg, n, x_);
  if (trace)
    for (i32 i = 1; i <= n; ++i)
      if (std::fabs(x[i]) > 1000000.0f)
        kr_output::kr_to_out_1("t", 0, "MA50C. Large value. I=" + istr(i) + ", X(I)=" + real_text(x[i]));
}

// Solves with a matrix in block upper triangular form. For block jb, iblock holds the size, the
// kind (negative for a triangular block solved straight from aa, otherwise the number of sparse
// pivots for ma50c) and, from the second block on, the start of its factors. The third entry of
// block 1 holds the number of blocks instead, so that block's factors are taken to start at 1. rhs
// is used as work space and is destroyed.
void ma48d(i32 n, i32 ne, i32 la, const float* a_, const float* aa_, const i32* irn_, const i32* irna_,
           const i32* iptrd_, const i32* iptro_, i32 nb, const i32* iblock_, const i32* iptrl_, const i32* iptru_,
           float* rhs_, float* x_, bool trans, const i32* icntl5, float* w) {
  v1<const float> a(a_), aa(aa_);
  v1<const i32> irn(irn_), irna(irna_), iptrd(iptrd_), iptro(iptro_), iptrl(iptrl_), iptru(iptru_);
  v1<float> rhs(rhs_), x(x_);
  auto iblock = [&](i32 r, i32 jb) { return iblock_[(r - 1) + 3 * static_cast<i64>(jb - 1)]; };
  const i32 iqb = 0;
  i32 info5[7] = {0, 0, 0, 0, 0, 0, 0};
  const i32 numb = iblock(3, 1);
  if (!trans) {
    i32 k1 = n + 1;
    // Backward over the blocks, because entries outside the diagonal blocks lie in rows of earlier
    // blocks. With sizes 2, 3 and 1 the ranges solved are 6..6, 3..5 and 1..2.
    for (i32 jb = numb; jb >= 1; --jb) {
      i32 nc = iblock(1, jb);
      i32 k2 = k1 - 1;
      k1 = k1 - nc;
      if (iblock(2, jb) < 0) {
        // Column-wise back substitution. The diagonal entry comes first in each column, so it is
        // the divisor and the entries after it update the right-hand side.
        for (i32 j = k2; j >= k1; --j) {
          x[j] = rhs[j] / aa[iptrd[j]];
          for (i32 jj = iptrd[j] + 1; jj <= iptrd[j + 1] - 1; ++jj) rhs[irna[jj]] = rhs[irna[jj]] - aa[jj] * x[j];
        }
      } else {
        i32 j1 = jb == 1 ? 1 : iblock(3, jb);
        if (qgdebg::is_on(qgdebg::trace_solve)) {
          // ma50c numbers the columns of a block from 1, so the traced column is shifted: column
          // 12 in a block that starts at 10 becomes 3. Outside the block the result matches no
          // index of that solve.
          x0impdr_vars().x0impdrelcolno = x0impd_vars().x0impdwellpermcolno - k1 + 1;
          kr_output::kr_to_out_1("t", 0, "MA48D. X0ImpDRelColNo=" + istr(x0impdr_vars().x0impdrelcolno));
        }
        ma50c(nc, nc, icntl5, &iqb, iblock(2, jb), false, la + 1 - j1, a.ptr(j1), irn.ptr(j1), iptrl.ptr(k1),
              iptru.ptr(k1), rhs.ptr(k1), x.ptr(k1), w, info5);
      }
      // Takes the solved block out of the equations of earlier blocks before they are solved. The
      // first block has none before it.
      if (jb > 1)
        for (i32 j = k1; j <= k2; ++j)
          for (i32 jj = iptro[j]; jj <= iptro[j + 1] - 1; ++jj) rhs[irna[jj]] = rhs[irna[jj]] - aa[jj] * x[j];
    }
  } else {
    i32 k2 = 0;
    // The transposed form is lower triangular, so the blocks run forward. Stored columns act as
    // rows, and each right-hand side gathers the already known x before its block is solved.
    for (i32 jb = 1; jb <= numb; ++jb) {
      i32 nc = iblock(1, jb);
      i32 k1 = k2 + 1;
      k2 = k2 + nc;
      if (jb > 1)
        for (i32 j = k1; j <= k2; ++j)
          for (i32 jj = iptro[j]; jj <= iptro[j + 1] - 1; ++jj) rhs[j] = rhs[j] - x[irna[jj]] * aa[jj];
      if (iblock(2, jb) < 0) {
        for (i32 j = k1; j <= k2; ++j) {
          float prod = rhs[j];
          for (i32 jj = iptrd[j] + 1; jj <= iptrd[j + 1] - 1; ++jj) prod = prod - x[irna[jj]] * aa[jj];
          x[j] = prod / aa[iptrd[j]];
        }
      } else {
        i32 j1 = jb == 1 ? 1 : iblock(3, jb);
        ma50c(nc, nc, icntl5, &iqb, iblock(2, jb), true, la + 1 - j1, a.ptr(j1), irn.ptr(j1), iptrl.ptr(k1),
              iptru.ptr(k1), rhs.ptr(k1), x.ptr(k1), w, info5);
      }
    }
  }
}

// Estimates the 1-norm of a matrix B known only through products. Start with kase 0; on return
// with kase 1 replace x by B times x, with kase 2 by the transpose times x, and call again until
// kase is 0. Between calls x, w, iw and est belong to the estimator: iw holds the last signs, w
// the last product and est the bound that the final stage compares with.
void mc41a(i32 n, i32& kase, float* x_, float& est, float* w_, i32* iw_) {
  v1<float> x(x_), w(w_);
  v1<i32> iw(iw_);
  auto& st = g_mc41;
  const i32 itmax = 5;
  if (n < 1) {
    kase = -1;
    return;
  }
  auto sgn = [](float v) { return std::signbit(v) ? -1.0f : 1.0f; };
  // Asks for the product with the j-th unit vector, that is, column j of B, whose absolute sum is
  // a lower bound on the norm.
  auto unit_stage = [&]() {
    for (i32 i = 1; i <= n; ++i) x[i] = 0.0f;
    x[st.j] = 1.0f;
    kase = 1;
    st.jump = 3;
  };
  // Last try with a vector of alternating signs and growing size, which catches cases where
  // cancellation misled the search. For n = 3 it is 1, -1.5, 2. The division by n-1 is never by
  // zero, since n = 1 finishes in the default branch.
  auto final_stage = [&]() {
    est = 0.0f;
    for (i32 i = 1; i <= n; ++i) est += std::fabs(w[i]);
    float altsgn = 1.0f;
    for (i32 i = 1; i <= n; ++i) {
      x[i] = altsgn * (1.0f + static_cast<float>(i - 1) / static_cast<float>(n - 1));
      altsgn = -altsgn;
    }
    kase = 1;
    st.jump = 5;
  };
  if (kase == 0) {
    for (i32 i = 1; i <= n; ++i) x[i] = 1.0f / static_cast<float>(n);
    kase = 1;
    st.jump = 1;
    return;
  }
  switch (st.jump) {
    case 2:
      st.j = static_cast<i32>(cblas_isamax(n, x_, 1)) + 1;
      st.iter = 2;
      unit_stage();
      return;
    case 3: {
      for (i32 i = 1; i <= n; ++i) w[i] = x[i];
      bool change = false;
      // Equal signs would lead to the same transposed product as before, so the search ends. The
      // sign bit is used, so a negative zero counts as -1.
      for (i32 i = 1; i <= n; ++i)
        if (static_cast<i32>(std::lround(sgn(x[i]))) != iw[i]) {
          change = true;
          break;
        }
      if (change) {
        for (i32 i = 1; i <= n; ++i) {
          x[i] = sgn(x[i]);
          iw[i] = static_cast<i32>(std::lround(x[i]));
        }
        kase = 2;
        st.jump = 4;
        return;
      }
      final_stage();
      return;
    }
    case 4: {
      st.jlast = st.j;
      st.j = static_cast<i32>(cblas_isamax(n, x_, 1)) + 1;
      float a1 = std::fabs(x[st.jlast]), a2 = std::fabs(x[st.j]);
      // Goes on only if the largest entry differs in size from the one at the previous index. iter
      // runs from 2 to 5, so at most four unit vectors are tried, and an estimate needs at most 1
      // + 1 + 4*2 + 1 = 11 products.
      if (!(a1 == a2) && st.iter <= itmax - 1) {
        ++st.iter;
        unit_stage();
        return;
      }
      final_stage();
      return;
    }
    case 5: {
      float sum = 0.0f;
      for (i32 i = 1; i <= n; ++i) sum += std::fabs(x[i]);
      // The alternating vector has absolute sum 3n/2 (4.5 for n = 3), so this is the ratio of the
      // two norms, again a lower bound; it replaces est only if larger.
      float temp = 2.0f * (sum / static_cast<float>(3 * n));
      if (temp > est) {
        for (i32 i = 1; i <= n; ++i) w[i] = x[i];
        est = temp;
      }
      kase = 0;
      return;
    }
    default:
      if (n == 1) {
        w[1] = x[1];
        est = std::fabs(w[1]);
        kase = 0;
        return;
      }
      for (i32 i = 1; i <= n; ++i) {
        x[i] = sgn(x[i]);
        iw[i] = static_cast<i32>(std::lround(x[i]));
      }
      kase = 2;
      st.jump = 2;
      return;
  }
}

// Job 1 solves once, job 2 also forms backward errors, job 3 refines until they stop improving,
// and job 4 adds the forward error estimate. Except in job 1 and the shortcut for job 2 without
// errors, rhs is overwritten. Most of the work is in permuted order, and x is put back in the
// caller's order at the end.
void ma48c(i32 m, i32 n, bool trans, i32 job, i32 la, const float* a_, const i32* irn_, const i32* keep_,
           const float* cntl_, const i32* icntl_, float* rhs_, float* x_, float* error_, float* w_, i32* iw_,
           i32* info_) {
  v1<const float> a(a_), cntl(cntl_);
  v1<const i32> irn(irn_), keep(keep_), icntl(icntl_);
  v1<float> rhs(rhs_), x(x_), error(error_), w(w_);
  v1<i32> iw(iw_), info(info_);
  const ma48_listings::units u = ma48_listings::units_of(icntl_);
  using ma48_listings::write;
  if (n < 1 || m < 1) {
    info[1] = -1;
    write(u.lp, "(' Error return from MA48C/CD because M =',I10,' and N =',          I10)", {m, n});
    return;
  }
  if (job < 1 || job > 4) {
    info[1] = -6;
    write(u.lp, "(' Error return from MA48C/CD because ','JOB = ',I10)", {job});
    return;
  }
  auto nonconvergence = [&]() {
    write(u.lp,
          "(' Error return from MA48C/CD because of ','nonconvergenc','e of iterative refinement'/' Error INFO(1) = ',"
          "I2,'  wit','h ICNTL','(9) = ',I10)",
          {info[1], icntl[9]});
  };
  info[1] = 0;
  lu::blas_one_thread one;  // once for all block solves of this call
  float omega[2] = {0.0f, 0.0f}, oldomg[2] = {0.0f, 0.0f};
  // Offsets into keep, each one less than the first entry: row and column permutations, then the
  // pointers for L, U, the diagonal blocks and the rest, then three entries per block. For m = n =
  // 4 they are iptrl 8, iptru 12, iptrd 16 and iptro 21; the last pointer is keep[26] and the
  // block table starts at keep[27].
  const i32 iptrl = m + n, iptru = iptrl + n, iptrd = iptru + n, iptro = iptrd + n + 1;
  const i32 nblock = iptro + n - 1, mblock = nblock + 1, kblock = nblock + 2;
  // The matrix itself takes the first ne entries of a and irn, and the factors follow from ne+1.
  const i32 ne = keep[iptro + n + 1] - 1;
  const i32 nb = keep[kblock + 3];
  // error_ may be null for jobs 1 to 3. Job 4 on a square matrix adds to error[3] and needs it.
  const bool want_errors = error_ != nullptr;
  if (want_errors) error[3] = 0.0f;
  const float ctau = 1000.0f * fd05a(1);
  const i32 icntl5[7] = {0, 0, 0, 0, icntl[5], 0, 0};
  const i32 iqb = 0;
  const i32 neq = trans ? n : m;
  const i32 nvar = trans ? m : n;
  ma48_listings::ma48c_entry(
      u, {.m = m, .n = n, .job = job, .la = la, .cntl = cntl_, .icntl = icntl_, .a = a_, .irn = irn_, .keep = keep_},
      trans, rhs_);

  if (!trans) {
    // Into permuted order: keep[1] = 3 sends the first right-hand side to position 3. The
    // transposed system uses the column permutation here and the row permutation for its result.
    for (i32 i = 1; i <= m; ++i) w[keep[i]] = rhs[i];
  } else {
    for (i32 i = 1; i <= n; ++i) w[i] = rhs[keep[m + i]];
  }
  // A single factorized block goes straight to ma50c, the only route that takes m and n
  // separately. The other route, ma48d, handles square matrices and overwrites b, so callers must
  // not need b afterwards.
  auto block_solve = [&](float* b, float* xx, float* ww, bool tr) {
    if (nb == 1 && keep[mblock + 3] >= 0) {
      ma50c(m, n, icntl5, &iqb, keep[mblock + 3], tr, la - ne, a.ptr(ne + 1), irn.ptr(ne + 1), keep.ptr(iptrl + 1),
            keep.ptr(iptru + 1), b, xx, ww, info_);
    } else {
      ma48d(n, ne, la - ne, a.ptr(ne + 1), a_, irn.ptr(ne + 1), irn_, keep.ptr(iptrd + 1), keep.ptr(iptro + 1), nb,
            keep.ptr(nblock + 3), keep.ptr(iptrl + 1), keep.ptr(iptru + 1), b, xx, tr, icntl5, ww);
    }
  };
  if (job == 2 && !want_errors && icntl[9] >= 1) {
    // One solve, its solution (zero plus the block solution, as the
    // refinement's first iterate is) put back in the original order.
    block_solve(w.ptr(1), w.ptr(neq + 1), w.ptr(m + n + 1), trans);
    if (!trans) {
      // Adding zero turns a negative zero into a positive one, so the result agrees with the
      // refinement path to the last bit.
      for (i32 i = 1; i <= n; ++i) x[keep[m + i]] = 0.0f + w[neq + i];
    } else {
      for (i32 i = 1; i <= m; ++i) x[i] = 0.0f + w[neq + keep[i]];
    }
    ma48_listings::ma48c_exit(u, nvar, job, info_, nullptr, x_);
    return;
  }
  i32 kiter = 0;
  if (job == 1) {
    block_solve(w.ptr(1), x_, w.ptr(neq + 1), trans);
    kiter = 0;
  } else {
    // x starts at zero, so the first pass solves the system itself and later passes solve for a
    // correction from the residual left in w. rhs keeps the permuted right-hand side for forming
    // residuals.
    for (i32 i = 1; i <= nvar; ++i) x[i] = 0.0f;
    for (i32 i = 1; i <= neq; ++i) rhs[i] = w[i];
    float om1 = 0.0f, om2 = 0.0f, dxmax = 0.0f;
    bool estimate = false;
    if (icntl[9] < 1) {
      kiter = 0;
      info[1] = -8;
      nonconvergence();
    } else {
      bool left = false;
      for (kiter = 1; kiter <= icntl[9]; ++kiter) {
        block_solve(w.ptr(1), w.ptr(neq + 1), w.ptr(m + n + 1), trans);
        for (i32 i = 1; i <= nvar; ++i) x[i] = x[i] + w[neq + i];
        // The three stretches of w collect, for each equation, the residual b - Ax, the sum of
        // |a||x| and the sum of |a|. Here columns scatter into shared rows, so this form is not
        // split among threads.
        for (i32 i = 1; i <= neq; ++i) {
          w[i] = rhs[i];
          w[neq + i] = 0.0f;
          w[2 * neq + i] = 0.0f;
        }
        if (!trans) {
          for (i32 j = 1; j <= n; ++j) {
            auto add = [&](i32 jj) {
              i32 i = irn[jj];
              float p = a[jj] * x[j];
              w[i] = w[i] - p;
              w[neq + i] = w[neq + i] + std::fabs(p);
              w[2 * neq + i] = w[2 * neq + i] + std::fabs(a[jj]);
            };
            for (i32 jj = keep[iptrd + j]; jj <= keep[iptrd + j + 1] - 1; ++jj) add(jj);
            for (i32 jj = keep[iptro + j]; jj <= keep[iptro + j + 1] - 1; ++jj) add(jj);
          }
        } else {
          // Rows of A^T are stored columns: each row's sums are independent,
          // formed in storage order whatever the number of threads, which
          // are only those that pay (parallel_rows.h).
          const int threads = parallel_rows::threads_for(n);
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
          for (i32 i = 1; i <= n; ++i) {
            float wi = w[i], s1 = 0.0f, s2 = 0.0f;
            for (i32 jj = keep[iptrd + i]; jj <= keep[iptrd + i + 1] - 1; ++jj) {
              float p = a[jj] * x[irn[jj]];
              wi -= p;
              s1 += std::fabs(p);
              s2 += std::fabs(a[jj]);
            }
            for (i32 jj = keep[iptro + i]; jj <= keep[iptro + i + 1] - 1; ++jj) {
              float p = a[jj] * x[irn[jj]];
              wi -= p;
              s1 += std::fabs(p);
              s2 += std::fabs(a[jj]);
            }
            w[i] = wi;
            w[neq + i] = s1;
            w[2 * neq + i] = s2;
          }
        }
        dxmax = 0.0f;
        for (i32 i = 1; i <= nvar; ++i) dxmax = std::max(dxmax, std::fabs(x[i]));
        omega[0] = omega[1] = 0.0f;
        for (i32 i = 1; i <= neq; ++i) {
          // An equation whose |b| + |A||x| is clearly above rounding level is measured against
          // that sum and put in class 1. Otherwise the denominator could be tiny, so class 2 uses
          // the row sum times the largest |x|. A zero tau is skipped, which avoids 0/0 for an
          // empty row with a zero right-hand side.
          float tau = ((w[2 * neq + i] * dxmax + std::fabs(rhs[i])) * static_cast<float>(nvar)) * ctau;
          if (std::fabs(rhs[i]) + w[neq + i] > tau) {
            iw[i] = 1;
            float rat = std::fabs(w[i]) / (std::fabs(rhs[i]) + w[neq + i]);
            if (rat > omega[0]) omega[0] = rat;
          } else {
            iw[i] = 2;
            if (tau > 0.0f) {
              float rat = std::fabs(w[i]) / (w[2 * neq + i] * dxmax + w[neq + i]);
              if (rat > omega[1]) omega[1] = rat;
            }
          }
        }
        if (job == 2) {
          left = true;
          break;
        }
        om2 = omega[0] + omega[1];
        // Converged once the error vanishes beside 1 in single precision: 5e-8 is lost in the sum,
        // 2e-7 is not.
        if (om2 + 1.0f <= 1.0f) {
          left = true;
          estimate = true;
          break;
        }
        // Stops when the error did not shrink by the factor cntl[5]. With a factor of 0.5 and a
        // previous error of 1e-4, 8e-5 stops and keeps the new x, while 2e-4 stops and restores
        // the previous x and its errors, so kiter is stepped back too.
        if (kiter > 1 && om2 > cntl[5] * om1) {
          if (om2 > om1) {
            omega[0] = oldomg[0];
            omega[1] = oldomg[1];
            for (i32 i = 1; i <= nvar; ++i) x[i] = w[3 * neq + i];
            --kiter;
          }
          left = true;
          estimate = true;
          break;
        }
        for (i32 i = 1; i <= nvar; ++i) w[3 * neq + i] = x[i];
        oldomg[0] = omega[0];
        oldomg[1] = omega[1];
        om1 = om2;
      }
      // Without convergence the last iterate is still returned, but no forward error is estimated.
      if (!left) {
        info[1] = -8;
        nonconvergence();
        kiter = icntl[9];
      }
    }
    if (estimate && job == 4 && m == n) {
      // Forward error estimate (square matrices only).
      bool lcond[2] = {false, false};
      // Splits the equations by class into two weight vectors, w[1..n] and w[n+1..2n], with zeros
      // for the other class. This has to come before mc41a is called, because mc41a reuses iw for
      // its signs.
      for (i32 i = 1; i <= n; ++i) {
        if (iw[i] == 1) {
          w[i] = std::fabs(rhs[i]) + w[n + i];
          w[n + i] = 0.0f;
          lcond[0] = true;
        } else {
          w[n + i] = w[n + i] + w[2 * n + i] * dxmax;
          w[i] = 0.0f;
          lcond[1] = true;
        }
      }
      i32 kase = 0;
      float cond[2] = {0.0f, 0.0f};
      // The estimator keeps its vector in RHS between products, so the block
      // solves get work space of their own instead of RHS.
      std::vector<float> work(static_cast<std::size_t>(std::max(m, n)));
      // For each class, estimates the largest entry of |inverse| times the weights, as the 1-norm
      // of the weighted transposed inverse. That is why kase 1 solves with !trans and then scales,
      // and kase 2 scales first and then solves with trans. A finished estimate leaves kase at 0,
      // which starts the next one afresh.
      for (int k = 0; k < 2 && info[1] != -9; ++k) {
        if (!lcond[k]) continue;
        bool done = false;
        for (int rep = 0; rep < 40; ++rep) {
          mc41a(n, kase, w.ptr(3 * n + 1), cond[k], rhs_, iw_);
          if (kase == 0) {
            done = true;
            break;
          }
          if (kase == 1) {
            block_solve(w.ptr(3 * n + 1), w.ptr(2 * n + 1), work.data(), !trans);
            for (i32 i = 1; i <= n; ++i) w[3 * n + i] = w[2 * n + i] * w[k * n + i];
          } else {
            for (i32 i = 1; i <= n; ++i) w[2 * n + i] = w[3 * n + i] * w[k * n + i];
            block_solve(w.ptr(2 * n + 1), w.ptr(3 * n + 1), work.data(), trans);
          }
        }
        if (!done) {
          info[1] = -9;
          write(u.lp, "(' Error return from MA48C/CD because of ','error in MC41','A/AD'/' ERROR(3) not calculated')",
                {});
          break;
        }
        // Made relative to the largest solution entry; the bound is the sum of each class's
        // condition number times its backward error.
        if (dxmax > 0.0f) cond[k] = cond[k] / dxmax;
        error[3] = error[3] + cond[k] * omega[k];
      }
    }
  }
  for (i32 i = 1; i <= nvar; ++i) w[i] = x[i];
  if (job > 2) kr_output::kr_to_out_1("t", 0, " [Number of iterations in MA48C was " + istr(kiter - 1) + ".]");
  if (!trans) {
    for (i32 i = 1; i <= n; ++i) x[keep[m + i]] = w[i];
  } else {
    for (i32 i = 1; i <= m; ++i) x[i] = w[keep[i]];
  }
  if (job > 1 && want_errors) {
    error[1] = omega[0];
    error[2] = omega[1];
  }
  ma48_listings::ma48c_exit(u, nvar, job, info_, want_errors ? error_ : nullptr, x_);
}

// The block solve of ma48c for a square, untransposed system whose vectors are already in permuted
// order, so no permutation is applied. bp may be overwritten. add_zero gives the same signs of
// zero as ma48c.
void ma48c_permuted(i32 n, const permuted_factors& f, float* bp, float* xp, float* w, bool add_zero) {
  const i32 la = f.la;
  const float* const a_ = f.a;
  const i32* const irn_ = f.irn;
  const i32* const keep_ = f.keep;
  const i32* const icntl_ = f.icntl;
  i32* const info_ = f.info;
  v1<const float> a(a_);
  v1<const i32> irn(irn_), keep(keep_), icntl(icntl_);
  v1<i32> info(info_);
  if (n < 1) {
    info[1] = -1;
    return;
  }
  info[1] = 0;
  lu::blas_one_thread one;
  // The pointers of keep and the block solve of ma48c with M = N.
  const i32 iptrl = n + n, iptru = iptrl + n, iptrd = iptru + n, iptro = iptrd + n + 1;
  const i32 nblock = iptro + n - 1, mblock = nblock + 1, kblock = nblock + 2;
  const i32 ne = keep[iptro + n + 1] - 1;
  const i32 nb = keep[kblock + 3];
  const i32 icntl5[7] = {0, 0, 0, 0, icntl[5], 0, 0};
  const i32 iqb = 0;
  if (nb == 1 && keep[mblock + 3] >= 0) {
    ma50c(n, n, icntl5, &iqb, keep[mblock + 3], false, la - ne, a.ptr(ne + 1), irn.ptr(ne + 1), keep.ptr(iptrl + 1),
          keep.ptr(iptru + 1), bp, xp, w, info_);
  } else {
    ma48d(n, ne, la - ne, a.ptr(ne + 1), a_, irn.ptr(ne + 1), irn_, keep.ptr(iptrd + 1), keep.ptr(iptro + 1), nb,
          keep.ptr(nblock + 3), keep.ptr(iptrl + 1), keep.ptr(iptru + 1), bp, xp, false, icntl5, w);
  }
  // The refinement's first iterate: zero plus the block solution.
  if (add_zero)
    for (i32 j = 0; j < n; ++j) xp[j] = 0.0f + xp[j];
}

// Checks that the index arrays of a factorization stay within bounds, so that the solves can read
// them without tests. Returns an empty string if they fit, otherwise the name of the first part
// that does not. The order matters: each check makes the reads of later ones valid.
std::string ma48_factors_misfit(i32 n, i32 lunz, std::span<const i32> irn_s, std::span<const i32> keep_s) {
  if (n < 1) return "order";
  if (lunz < 0 || static_cast<i64>(irn_s.size()) < lunz) return "factor count";
  const i64 nn = n;
  // 1-based reads that can never leave the arrays.
  auto keep = [&](i64 p) { return keep_s[static_cast<std::size_t>(p - 1)]; };
  auto irn = [&](i64 p) { return irn_s[static_cast<std::size_t>(p - 1)]; };
  // The same offsets as in ma48c with m = n, in 64 bits because 6n can exceed the 32-bit range: n
  // = 400 million gives 2.4e9.
  const i64 iptrl = 2 * nn, iptru = 3 * nn, iptrd = 4 * nn, iptro = 5 * nn + 1;
  const i64 nblock = 6 * nn, mblock = nblock + 1, kblock = nblock + 2;
  if (static_cast<i64>(keep_s.size()) < kblock + 3) return "keep array";
  const i32 nb = keep(kblock + 3);
  if (nb < 1 || nb > n || static_cast<i64>(keep_s.size()) < kblock + 3LL * nb) return "block count";

  // Row and column permutations.
  for (i64 base : {i64{0}, nn}) {
    // n values within 1..n with no repeat form a permutation, so no position is left unset when
    // vectors are reordered.
    std::vector<char> seen(static_cast<std::size_t>(n) + 1, 0);
    for (i64 i = 1; i <= nn; ++i) {
      const i32 p = keep(base + i);
      if (p < 1 || p > n || seen[static_cast<std::size_t>(p)]) return "permutations";
      seen[static_cast<std::size_t>(p)] = 1;
    }
  }
  // The matrix by permuted columns: its parts inside and outside the
  // diagonal blocks, in the first ne entries, with rows inside 1..n.
  const i64 ne = static_cast<i64>(keep(iptro + nn + 1)) - 1;
  if (ne < 0 || ne > lunz) return "matrix pointers";
  for (i64 base : {iptrd, iptro}) {
    if (keep(base + 1) < 1) return "matrix pointers";
    for (i64 j = 1; j <= nn; ++j) {
      if (keep(base + j + 1) < keep(base + j) || keep(base + j + 1) > ne + 1) return "matrix pointers";
    }
  }
  for (i64 k = 1; k <= ne; ++k) {
    if (irn(k) < 1 || irn(k) > n) return "matrix indices";
  }

  // The diagonal blocks, in matrix order.
  i64 k1 = 1;
  for (i64 jb = 1; jb <= nb; ++jb) {
    const i32 nc = keep(nblock + 3 * jb);
    const i32 kind = keep(mblock + 3 * jb);
    if (nc < 1 || k1 + nc - 1 > nn) return "block table";
    if (kind < 0) {
      // Triangular: each column's diagonal entry comes first.
      for (i64 j = k1; j < k1 + nc; ++j) {
        // A column must not be empty, since ma48d reads its first entry as the divisor.
        if (keep(iptrd + j) >= keep(iptrd + j + 1)) return "triangular block";
      }
    } else {
      // A block with factors of its own from position ne + j1 of a and irn:
      // fact(p) and irnf(p) are the entries ne + j1 - 1 + p.
      const i32 np = kind;
      const i64 j1 = jb == 1 ? 1 : keep(kblock + 3 * jb);
      if (np > nc || j1 < 1) return "block factors";
      const i64 f0 = ne + j1 - 1;
      const i64 lf = lunz - f0;  // entries of fact and irnf
      // The size of the full part is read from irnf(2), so at least two entries must exist.
      if (lf < 2) return "block factors";
      auto irnf = [&](i64 p) { return irn(f0 + p); };
      auto l = [&](i64 k) { return static_cast<i64>(keep(iptrl + k1 - 1 + k)); };
      auto u = [&](i64 k) { return static_cast<i64>(keep(iptru + k1 - 1 + k)); };
      // A stretch lo..hi of the factors whose indices lie in 1..nc.
      auto stretch_fits = [&](i64 lo, i64 hi) {
        if (lo > hi) return true;
        if (lo < 1 || hi > lf) return false;
        for (i64 p = lo; p <= hi; ++p)
          if (irnf(p) < 1 || irnf(p) > nc) return false;
        return true;
      };
      for (i64 i = 1; i <= np; ++i) {
        if (!stretch_fits(u(i) + 1, l(i))) return "block factors";
      }
      // The U stretches start at column 2, as in ma50c, because column 1 would need a pointer
      // before the first.
      for (i64 j = 2; j <= nc; ++j) {
        if (!stretch_fits(l(j - 1) + 1, u(j))) return "block factors";
      }
      // The full part: mf rows (their numbers at if1), nf columns (their
      // pivots behind), values from if1 by columns of mf.
      const i64 mf = irnf(2), nf = nc - np, if1 = l(nc) + 1;
      if (mf > nc) return "full part";
      if (mf > 0) {
        if (if1 < 1 || !stretch_fits(if1, if1 + mf - 1)) return "full part";
        if (nf > 0) {
          // Pivots and values have separate ends because they lie in different arrays. With if1 =
          // 11, mf = 3 and nf = 2, rows are in 11..13, pivots in 14..15 and values in 11..16, so
          // lf must be at least 16.
          if (if1 + mf + nf - 1 > lf || if1 - 1 + mf * nf > lf) return "full part";
          // As the dense solve reads them: positive row pivots up to its
          // rank, column interchanges (negated) after it.
          auto piv = [&](i64 k) { return static_cast<i64>(irnf(if1 + mf + k - 1)); };
          i64 rank = 0;
          // The last positive pivot among the first min(mf, nf) marks the rank. With mf = 3, nf =
          // 4 and pivots 3, 2, -4, -4 the rank is 2, and the numbers checked are 3, 2, 4, 4. A
          // zero is rejected on either side of the rank.
          for (i64 k = std::min(mf, nf); k >= 1; --k)
            if (piv(k) > 0) {
              rank = k;
              break;
            }
          for (i64 k = 1; k <= nf; ++k) {
            const i64 p = k <= rank ? piv(k) : -piv(k);
            if (p < 1 || p > std::max(mf, nf)) return "full part";
          }
        }
      }
    }
    k1 += nc;
  }
  // The block sizes must add up to exactly n, or some unknowns would belong to no block.
  if (k1 != nn + 1) return "block table";
  return {};
}
