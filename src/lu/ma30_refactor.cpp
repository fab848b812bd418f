// Numerical refactorisation (ma30bx) and substitutions (ma30c) with the
// factors that ma30ax left: row by row in pivotal order, L entries holding
// minus the multipliers in increasing column order, then the pivot, then U.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/m_str.h"
#include "lu/ma28_data.h"
#include "lu/ma28_support.h"
#include "lu/ma30.h"

using ma28_support::one;

// Works row by row: a row is spread into the full-length w, reduced by the earlier rows its L part
// names, then gathered back into the same places of a. A failure stops at once, so the rows before
// the failing one already hold new factors while the rows after it still hold the values passed
// in.
void ma30bx(std::int32_t n, std::span<const std::int32_t> icn_s, std::span<float> a_s,
            std::int32_t licn, std::span<const std::int32_t> lenr_s,
            std::span<const std::int32_t> lenrl_s, std::span<const std::int32_t> idisp,
            std::span<const std::int32_t> ip_s, std::span<const std::int32_t> iq_s,
            std::span<float> w_s, std::span<std::int32_t> iw_s, std::int32_t& iflag,
            termination::status_ref errmes) {
  auto& d = ma28_data::vars();
  // Starting at EPS means that only ratios below EPS are ever recorded. A pivot ratio cannot
  // exceed 1, and an EPS above 1 turns the test off.
  float rmin = d.ma30g.eps;
  const bool check = d.ma30g.eps <= 1.0f;
  const bool lbig = d.ma30i.lbig;
  float big = d.ma30i.big;
  iflag = 0;
  if (n < 1) {
    if (!iw_s.empty()) iw_s[0] = idisp[0];
    d.ma30g.rmin = rmin;
    return;
  }
  auto icn = one(icn_s);
  auto a = one(a_s);
  auto lenr = one(lenr_s);
  auto lenrl = one(lenrl_s);
  auto ip = one(ip_s);
  auto iq = one(iq_s);
  auto w = one(w_s);
  auto iw = one(iw_s);
  for (std::int32_t i = 1; i <= n; ++i) w[i] = 0.0f;
  iw[1] = idisp[0];
  for (std::int32_t i = 2; i <= n; ++i) iw[i] = iw[i - 1] + lenr[i - 1];

  // Stores the running rmin and big before the early return, since both live in locals until then.
  // A failure in row 3 gives iflag -3, replacing any positive warning set earlier.
  auto fail = [&](std::int32_t row) {
    ma28_support::say(std::string("\\\\n (Cannot reuse pivots - singularity detected by MA30B in row ") +
                      m_str::str_from_int(row).to_string() + ".)");
    iflag = -row;
    d.ma30g.rmin = rmin;
    d.ma30i.big = big;
  };

  std::int32_t ising = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t s = iw[i];
    const std::int64_t p = s + lenrl[i];
    const std::int64_t f = s + lenr[i] - 1;
    // A row without L entries needs no elimination: its values are already its pivot and U part.
    if (lenrl[i] > 0) {
      for (std::int64_t jj = s; jj <= f; ++jj) w[icn[jj]] = a[jj];
      // The increasing column order of the L entries matters: w[j] must have received the updates
      // of all earlier pivots before its multiplier is formed.
      for (std::int64_t jj = s; jj < p; ++jj) {
        const std::int32_t j = icn[jj];
        const std::int64_t pj = static_cast<std::int64_t>(iw[j]) + lenrl[j];
        // With w[j] = 6 and a pivot of 2, au is -3; a pivot row entry of 4 then changes w[m] from
        // 10 to -2.
        const float au = -w[j] / a[pj];
        if (lbig) big = std::max(big, std::fabs(au));
        w[j] = au;
        const std::int64_t fj = static_cast<std::int64_t>(iw[j]) + lenr[j] - 1;
        // The row's pattern must already include every fill-in position. The gather below reads
        // and clears only that pattern, so a value landing elsewhere in w would leak into later
        // rows.
        for (std::int64_t mm = pj + 1; mm <= fj; ++mm) {
          const std::int32_t m = icn[mm];
          w[m] = w[m] + au * a[mm];
          if (lbig) big = std::max(big, std::fabs(w[m]));
        }
      }
      for (std::int64_t jj = s; jj <= f; ++jj) {
        a[jj] = w[icn[jj]];
        w[icn[jj]] = 0.0f;
      }
    }
    if (iq[i] < 0) {
      // A step that was singular in the analysis must still be singular.
      if (ising == 0) ising = i;
      bool bad = p <= f && a[p] != 0.0f;
      for (std::int64_t jj = s; jj <= f && !bad; ++jj) {
        if (icn[jj] >= ising && a[jj] != 0.0f) bad = true;
      }
      if (bad) {
        fail(i);
        return;
      }
      if (p <= f) a[p] = 1.0f;
    } else {
      // p > f means the row has no pivot entry; testing it first avoids reading into the next row.
      if (p > f || a[p] == 0.0f) {
        fail(i);
        return;
      }
      if (check) {
        float rowmax = 0.0f;
        for (std::int64_t jj = p; jj <= f; ++jj) rowmax = std::max(rowmax, std::fabs(a[jj]));
        const float ratio = std::fabs(a[p]) / rowmax;
        // iflag ends at the row with the smallest ratio, not the last small one: with EPS 0.01,
        // ratios 0.005 and then 0.008 leave the first row recorded.
        if (ratio < rmin) {
          rmin = ratio;
          iflag = i;
        }
      }
    }
    if (ip[i] < 0 || i == n) {
      if (ising != 0) {
        for (std::int32_t r = ising; r <= i; ++r) {
          if (iq[r] < 0 && lenr[r] > lenrl[r]) a[static_cast<std::int64_t>(iw[r]) + lenrl[r]] = 0.0f;
        }
      }
      ising = 0;
    }
  }
  d.ma30g.rmin = rmin;
  d.ma30i.big = big;
}

void ma30c(std::int32_t n, std::span<const std::int32_t> icn_s, std::span<const float> a_s,
           std::int32_t licn, std::span<const std::int32_t> lenr_s,
           std::span<const std::int32_t> lenrl_s, std::span<const std::int32_t> lenoff_s,
           std::span<const std::int32_t> idisp, std::span<const std::int32_t> ip_s,
           std::span<const std::int32_t> iq_s, std::span<float> x_s, std::span<float> w_s,
           std::int32_t mtype) {
  auto& h = ma28_data::vars().ma30h;
  float resid = 0.0f;
  if (n < 1) {
    h.resid = resid;
    return;
  }
  auto icn = one(icn_s);
  auto a = one(a_s);
  auto lenr = one(lenr_s);
  auto lenrl = one(lenrl_s);
  auto lenoff = one(lenoff_s);
  auto ip = one(ip_s);
  auto iq = one(iq_s);
  auto x = one(x_s);
  auto w = one(w_s);
  // A negative first length signals that there is no off-diagonal part, so lenoff is not read
  // further.
  const bool use_off = lenoff[1] >= 0;
  const std::int64_t idisp1 = idisp[0];
  // The last row ends a block like the rows with a negative IP.
  auto block_end = [&](std::int32_t i) { return i == n || ip[i] < 0; };

  if (mtype == 1) {
    // The sign of ip only marks block ends, so the index is its absolute value.
    for (std::int32_t i = 1; i <= n; ++i) w[i] = x[std::abs(ip[i])];
    std::int64_t lt = 1;
    std::int64_t jpos = idisp1;
    std::int32_t ifirst = 1;
    for (std::int32_t i = 1; i <= n; ++i) {
      float wi = w[i];
      if (use_off) {
        // Off-diagonal entries refer to earlier blocks, whose part of w is already final because
        // each block is back-substituted before the next begins.
        for (std::int64_t jj = lt; jj < lt + lenoff[i]; ++jj) wi = wi - a[jj] * w[icn[jj]];
        lt += lenoff[i];
      }
      // Added, not subtracted, because L holds minus the multipliers.
      for (std::int64_t jj = jpos; jj < jpos + lenrl[i]; ++jj) wi = wi + a[jj] * w[icn[jj]];
      w[i] = wi;
      jpos += lenr[i];
      if (!block_end(i)) continue;
      // Back substitution over the block ifirst..i.
      std::int32_t ib = i;
      // Singular steps at the end of a block get a zero solution component, and what remained of
      // the right-hand side there counts towards resid.
      while (ib >= ifirst && iq[ib] < 0) {
        resid = std::max(resid, std::fabs(w[ib]));
        w[ib] = 0.0f;
        --ib;
      }
      std::int64_t rend = jpos - 1;  // last LU position of row r
      // Steps back over the skipped rows: with row lengths 3, 2, 1 from position 1 and the last
      // row singular, rend goes from 6 to 5.
      for (std::int32_t r = i; r > ib; --r) rend -= lenr[r];
      for (std::int32_t r = ib; r >= ifirst; --r) {
        const std::int64_t rs = rend - lenr[r] + 1;
        const std::int64_t pp = rs + lenrl[r];
        float wr = w[r];
        for (std::int64_t jj = pp + 1; jj <= rend; ++jj) wr = wr - a[jj] * w[icn[jj]];
        w[r] = wr / a[pp];
        rend = rs - 1;
      }
      ifirst = i + 1;
    }
    for (std::int32_t i = 1; i <= n; ++i) x[std::abs(iq[i])] = w[i];
  } else {
    // The permutations swap roles for the transposed system: iq on the way in, ip on the way out.
    for (std::int32_t i = 1; i <= n; ++i) w[i] = x[std::abs(iq[i])];
    std::int64_t lu_end = idisp[1];       // last LU position of the blocks not yet done
    std::int64_t off_end = idisp1 - 1;    // last off-diagonal position likewise
    std::int32_t last = n;
    // Blocks run last to first, since transposing turns the block lower triangular form into an
    // upper one.
    while (last >= 1) {
      std::int32_t first = last;
      while (first > 1 && ip[first - 1] >= 0) --first;
      std::int64_t block_len = 0;
      for (std::int32_t r = first; r <= last; ++r) block_len += lenr[r];
      const std::int64_t block_pos = lu_end - block_len + 1;
      // Forward over the rows: U transposed.
      std::int64_t pos = block_pos;
      for (std::int32_t r = first; r <= last; ++r) {
        const std::int64_t rs = pos;
        pos += lenr[r];
        // A zero has nothing to pass on; pos has already moved to the next row.
        if (w[r] == 0.0f) continue;
        if (iq[r] < 0) {
          for (std::int32_t rr = r; rr <= last; ++rr) {
            resid = std::max(resid, std::fabs(w[rr]));
            w[rr] = 0.0f;
          }
          break;
        }
        const std::int64_t pp = rs + lenrl[r];
        const float wr = w[r] / a[pp];
        w[r] = wr;
        for (std::int64_t jj = pp + 1; jj < rs + lenr[r]; ++jj) {
          w[icn[jj]] = w[icn[jj]] - a[jj] * wr;
        }
      }
      // Backward over the rows: L transposed, then the off-diagonal entries.
      std::int64_t rend = lu_end;
      for (std::int32_t r = last; r >= first; --r) {
        const std::int64_t rs = rend - lenr[r] + 1;
        const float wr = w[r];
        // Row r passes its value to earlier rows, so w[r] is final once all later rows are done.
        for (std::int64_t jj = rs; jj < rs + lenrl[r]; ++jj) {
          w[icn[jj]] = w[icn[jj]] + a[jj] * wr;
        }
        rend = rs - 1;
        if (use_off) {
          const std::int64_t os = off_end - lenoff[r] + 1;
          // These updates reach into earlier blocks, which are solved afterwards.
          for (std::int64_t jj = os; jj <= off_end; ++jj) {
            w[icn[jj]] = w[icn[jj]] - a[jj] * wr;
          }
          off_end = os - 1;
        }
      }
      lu_end = block_pos - 1;
      last = first - 1;
    }
    for (std::int32_t i = 1; i <= n; ++i) x[std::abs(ip[i])] = w[i];
  }
  h.resid = resid;
}
