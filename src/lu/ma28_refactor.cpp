// Refactorisation (ma28bx with ma28dx) and solve (ma28c) with the structure
// and pivots that ma28ax left in A/ICN, IKEEP and IDISP.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/m_str.h"
#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "lu/ma28_support.h"
#include "lu/ma30.h"

using ma28_support::column;
using ma28_support::one;
using ma28_support::say;

namespace {

using kr_output::num;
using kr_output::real_text;

}  // namespace

// True when the factors recorded in IKEEP and IDISP fit 1..LICN: the counts
// are not negative, the L part of a row lies within it, the rows fill
// exactly the places IDISP gives, and the permutations name rows and
// columns 1..N. Factors can come from a file, so nothing is taken on trust
// that would address past the end of an array.
bool ma28_structure_fits(std::int32_t n, std::int32_t licn, std::span<const std::int32_t> ikeep,
                         std::span<const std::int32_t> idisp) {
  const std::int64_t idisp1 = idisp[0];
  const std::int64_t idisp2 = idisp[1];
  if (idisp1 < 1 || idisp2 > licn || idisp2 < idisp1 - 1) return false;
  auto lenr = one(column(ikeep, n, 1));
  auto ip = one(column(ikeep, n, 2));
  auto iq = one(column(ikeep, n, 3));
  auto lenrl = one(column(ikeep, n, 4));
  auto lenoff = one(column(ikeep, n, 5));
  // One pass without early exits and without a running bound (the answer is
  // the same whichever check fails first), so that the loop runs straight
  // through. The bound on a row's pivot place, IDISP(1) + (the rows before
  // it) + LENRL(i) <= LICN, follows from the others: with every LENR and LENRL
  // in order and the rows summing to IDISP(2) - IDISP(1) + 1, the left side
  // is at most IDISP(2) + 1, and it reaches that only for a row whose L part
  // fills it with nothing but empty rows after it. So the bound matters only
  // when IDISP(2) = LICN, and then only for the rows from the last non-empty
  // one on. The sums of 4-byte counts over at most 2^31 rows cannot overflow
  // 8 bytes.
  const std::uint32_t un = static_cast<std::uint32_t>(n);
  const auto in_range = [un](std::int32_t v) {
    // |v| in 1..N, without forming |v| (v may be the most negative integer).
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    return static_cast<int>((u - 1u < un) | (0u - u - 1u < un));
  };
  std::int64_t sumr = 0;
  std::int64_t sumoff = 0;
  const bool use_off = lenoff[1] >= 0;
  int ok = 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t lr = lenr[i];
    const std::int32_t ll = lenrl[i];
    ok &= static_cast<int>((lr >= 0) & (ll >= 0) & (ll <= lr));
    ok &= in_range(ip[i]) & in_range(iq[i]);
    sumr += lr;
  }
  if (use_off) {
    for (std::int32_t i = 1; i <= n; ++i) {
      ok &= static_cast<int>(lenoff[i] >= 0);
      sumoff += lenoff[i];
    }
  }
  if (!ok) return false;
  if (idisp2 == licn) {
    // The solve reads the pivot's place, behind the L part of the row.
    std::int32_t last = n;
    while (last >= 1 && lenr[last] == 0) --last;
    if (last < n || lenrl[last] == lenr[last]) return false;
  }
  if (sumr != idisp2 - idisp1 + 1) return false;
  if (use_off && sumoff != idisp1 - 1) return false;
  return true;
}

namespace {

// The maps of a placement: block number, inverse permutations and row starts,
// all 1-based over the caller's work columns.
struct dx_maps {
  ma28_support::one_based<std::int32_t> blk, rinv, cinv, offst, lust;
};

// The row structure of the factors: row lengths, their L parts and, with
// use_off, the off-diagonal block rows.
struct dx_rows {
  const ma28_support::one_based<const std::int32_t>& lenr;
  const ma28_support::one_based<const std::int32_t>& lenrl;
  const ma28_support::one_based<const std::int32_t>& lenoff;
  bool use_off;
};

// The place of the entry at pivotal row i, column j in the structure: its
// position in A/ICN, 0 when the pattern has no such place, -1 when it lies in
// a zero off-diagonal block.
inline std::int64_t dx_find_place(std::int32_t n, std::int32_t i, std::int32_t j,
                               const ma28_support::one_based<std::int32_t>& icn, const dx_rows& rows,
                               const dx_maps& m) {
  const auto& lenr = rows.lenr;
  const auto& lenrl = rows.lenrl;
  const auto& lenoff = rows.lenoff;
  const bool use_off = rows.use_off;
  if (m.blk[i] < m.blk[j]) return -1;
  if (m.blk[i] > m.blk[j]) {
    if (use_off) {
      const std::int64_t s = m.offst[i];
      for (std::int64_t q = s; q < s + lenoff[i]; ++q) {
        if (std::abs(icn[q]) == j) return q;
      }
    }
    return 0;
  }
  if (i > j) {
    std::int64_t lo = m.lust[i];
    std::int64_t hi = lo + lenrl[i] - 1;
    for (std::int32_t h = 0; h <= n && lo <= hi; ++h) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      const std::int32_t c = std::abs(icn[mid]);
      if (c == j) return mid;
      if (c < j) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    return 0;
  }
  const std::int64_t s = static_cast<std::int64_t>(m.lust[i]) + lenrl[i];
  const std::int64_t f = static_cast<std::int64_t>(m.lust[i]) + lenr[i] - 1;
  for (std::int64_t q = s; q <= f; ++q) {
    if (std::abs(icn[q]) == j) return q;
  }
  return 0;
}

// Work arrays of the direct placement, kept between calls (the package data
// are process-wide and calls do not overlap).
struct dx_direct_work {
  std::vector<std::int32_t> place;
  std::vector<float> value;
};

dx_direct_work& dx_direct() {
  static dx_direct_work w;
  return w;
}

// The direct placement: every entry's place worked out first, in one pass in
// input order, then the values scattered there. The chain walk puts each
// value at its own place in the same way whenever no two entries share a
// place, every entry has one and no position starts out marked as filled; the
// pass decides exactly that, and otherwise leaves everything as it found it
// and answers false, so the walk runs as before (duplicates, errors and their
// reports). On true the places are filled and marked (ICN negated), the
// other positions untouched.
bool dx_place_direct(std::int32_t n, std::int32_t nz, std::int64_t idisp2,
                  ma28_support::one_based<float>& a,
                  const ma28_support::one_based<const std::int32_t>& ivect,
                  const ma28_support::one_based<const std::int32_t>& jvect,
                  ma28_support::one_based<std::int32_t>& icn, const dx_rows& rows, const dx_maps& m) {
  for (std::int64_t q = 1; q <= idisp2; ++q) {
    if (icn[q] < 0) return false;
  }
  auto& w = dx_direct();
  if (w.place.size() < static_cast<std::size_t>(nz)) {
    w.place.resize(static_cast<std::size_t>(nz));
    w.value.resize(static_cast<std::size_t>(nz));
  }
  std::int32_t* place = w.place.data();
  std::int64_t k = 1;
  for (; k <= nz; ++k) {
    const std::int32_t ir = ivect[k];
    const std::int32_t jc = jvect[k];
    if (ir < 1 || ir > n || jc < 1 || jc > n) break;
    const std::int64_t p = dx_find_place(n, m.rinv[ir], m.cinv[jc], icn, rows, m);
    if (p <= 0 || icn[p] < 0) break;
    icn[p] = -icn[p];
    place[k - 1] = static_cast<std::int32_t>(p);
  }
  if (k <= nz) {
    for (std::int64_t q = 1; q < k; ++q) {
      const std::int32_t p = place[q - 1];
      icn[p] = -icn[p];
    }
    return false;
  }
  float* value = w.value.data();
  for (std::int64_t q = 1; q <= nz; ++q) value[q - 1] = a[q];
  for (std::int64_t q = 1; q <= nz; ++q) a[place[q - 1]] = value[q - 1];
  return true;
}

}  // namespace

void ma28dx(std::int32_t n, std::span<float> a_s, std::int32_t licn,
            std::span<const std::int32_t> ivect_s, std::span<const std::int32_t> jvect_s,
            std::int32_t nz, std::span<std::int32_t> icn_s, std::span<const std::int32_t> lenr_s,
            std::span<const std::int32_t> lenrl_s, std::span<const std::int32_t> lenoff_s,
            std::span<const std::int32_t> ip_s, std::span<const std::int32_t> iq_s,
            std::span<std::int32_t> iw1_s, std::span<std::int32_t> iw_s, float& w1,
            std::int32_t& iflag, termination::status_ref errmes) {
  auto& g = ma28_data::vars().ma28g;
  const std::int64_t idisp1 = g.idisp[0];
  const std::int64_t idisp2 = g.idisp[1];
  auto a = one(a_s);
  auto icn = one(icn_s);
  auto ivect = one(ivect_s);
  auto jvect = one(jvect_s);
  auto lenr = one(lenr_s);
  auto lenrl = one(lenrl_s);
  auto lenoff = one(lenoff_s);
  auto ip = one(ip_s);
  auto iq = one(iq_s);
  const dx_maps m{one(column(iw1_s, n, 1)), one(column(iw1_s, n, 2)),
                     one(column(iw1_s, n, 3)), one(column(iw_s, n, 1)),
                     one(column(iw_s, n, 2))};
  auto blk = m.blk;
  auto rinv = m.rinv;
  auto cinv = m.cinv;
  auto offst = m.offst;
  auto lust = m.lust;
  const bool use_off = lenoff[1] >= 0;

  std::int32_t b = 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    blk[i] = b;
    if (ip[i] < 0) ++b;
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    rinv[std::abs(ip[i])] = i;
    cinv[std::abs(iq[i])] = i;
  }
  if (use_off) {
    offst[1] = 1;
    for (std::int32_t i = 2; i <= n; ++i) offst[i] = offst[i - 1] + lenoff[i - 1];
  }
  lust[1] = static_cast<std::int32_t>(idisp1);
  for (std::int32_t i = 2; i <= n; ++i) lust[i] = lust[i - 1] + lenr[i - 1];

  iflag = 0;
  w1 = 0.0f;
  const dx_rows rows{lenr, lenrl, lenoff, use_off};
  const bool placed = dx_place_direct(n, nz, idisp2, a, ivect, jvect, icn, rows, m);
  bool stop = placed;
  for (std::int64_t k = 1; k <= nz && !stop; ++k) {
    if (k <= idisp2 && icn[k] < 0) continue;
    float v = a[k];
    std::int32_t ir = ivect[k];
    std::int32_t jc = jvect[k];
    for (std::int64_t moves = 0; moves < nz; ++moves) {
      if (ir < 1 || ir > n || jc < 1 || jc > n) {
        say("\\\\n Element " + num(k) + " with value " + real_text(a[k]) + " has");
        say("  indices " + num(ir) + ", " + num(jc) + " which are out of range.");
        iflag = -12;
        stop = true;
        break;
      }
      const std::int32_t i = rinv[ir];
      const std::int32_t j = cinv[jc];
      const std::int64_t p = dx_find_place(n, i, j, icn, rows, m);
      if (p < 0) {
        say("\\\\n (Is nonzero " + num(ir) + ", " + num(jc) + " in zero off-diagonal block.)");
        iflag = -13;
        stop = true;
        break;
      }
      if (p == 0) {
        say("\\\\n (Element " + num(ir) + ", " + num(jc) + " was not in L/U pattern.)");
        iflag = -13;
        stop = true;
        break;
      }
      if (icn[p] < 0) {
        a[p] = a[p] + v;
        iflag = n + 1;
        break;
      }
      if (p > nz || p <= k) {
        a[p] = v;
        icn[p] = -icn[p];
        break;
      }
      const float tv = a[p];
      const std::int32_t tr = ivect[p];
      const std::int32_t tc = jvect[p];
      a[p] = v;
      icn[p] = -icn[p];
      v = tv;
      ir = tr;
      jc = tc;
    }
  }
  // The largest value in a local: W1 is the caller's and could share memory
  // with A, which would make every step of the loop wait on the last store.
  float big = 0.0f;
  for (std::int64_t p = 1; p <= idisp2; ++p) {
    if (icn[p] < 0) {
      icn[p] = -icn[p];
      big = std::max(big, std::fabs(a[p]));
    } else {
      a[p] = 0.0f;
    }
  }
  w1 = big;
}

void ma28bx(std::int32_t n, std::int32_t nz, std::span<float> a_s, std::int32_t licn,
            std::span<const std::int32_t> ivect, std::span<const std::int32_t> jvect,
            std::span<std::int32_t> icn_s, std::span<const std::int32_t> ikeep,
            std::span<std::int32_t> iw_s, std::span<float> w_s, std::int32_t& iflag,
            termination::status_ref errmes) {
  auto& d = ma28_data::vars();
  if (d.ma28h.ndrop != 0) {
    iflag = -15;
    say("\\\\n Error return from MA28B with IFLAG " + num(iflag) + ".\\\\n " + num(d.ma28h.ndrop) +
        " entries dropped from structure by MA28A.");
    return;
  }
  iflag = 0;
  d.ma30g.eps = d.ma28f.eps;
  const std::int64_t nn = n;
  if (n < 1 || static_cast<std::int64_t>(ikeep.size()) < 5 * nn ||
      static_cast<std::int64_t>(iw_s.size()) < 5 * nn || static_cast<std::int64_t>(w_s.size()) < nn) {
    iflag = -11;
    return;
  }
  if (nz < 1 || static_cast<std::int64_t>(ivect.size()) < nz ||
      static_cast<std::int64_t>(jvect.size()) < nz) {
    iflag = -10;
    return;
  }
  const std::span<const std::int32_t> idisp(d.ma28g.idisp, 2);
  if (licn < nz || static_cast<std::int64_t>(licn) > static_cast<std::int64_t>(a_s.size()) ||
      static_cast<std::int64_t>(licn) > static_cast<std::int64_t>(icn_s.size()) ||
      !ma28_structure_fits(n, licn, ikeep, idisp)) {
    iflag = -9;
    return;
  }
  auto lenr = column(ikeep, n, 1);
  auto ip = column(ikeep, n, 2);
  auto iq = column(ikeep, n, 3);
  auto lenrl = column(ikeep, n, 4);
  auto lenoff = column(ikeep, n, 5);

  float themax = 0.0f;
  ma28dx(n, a_s, licn, ivect, jvect, nz, icn_s, lenr, lenrl, lenoff, ip, iq,
         iw_s.subspan(2 * static_cast<std::size_t>(n), 3 * static_cast<std::size_t>(n)),
         iw_s.subspan(0, 2 * static_cast<std::size_t>(n)), themax, iflag, errmes);
  d.ma28h.themax = themax;
  if (d.ma28h.lbig) d.ma30i.big = themax;
  const bool duplicates = iflag == n + 1;
  if (iflag < 0) return;

  ma30bx(n, icn_s, a_s, licn, lenr, lenrl, idisp, ip, iq, w_s.subspan(0, static_cast<std::size_t>(n)),
         iw_s.subspan(0, static_cast<std::size_t>(n)), iflag, errmes);
  if (d.ma28h.lbig) d.ma28h.big = d.ma30i.big;
  d.ma28f.rmin = d.ma30g.rmin;
  if (iflag < 0) {
    iflag = -2;
    return;
  }
  if (d.ma28e.grow) {
    const std::size_t off = static_cast<std::size_t>(idisp[0] - 1);
    mc24a(n, std::span<const std::int32_t>(icn_s).subspan(off),
          std::span<const float>(a_s).subspan(off), licn - idisp[0] + 1, lenr, lenrl, w_s);
    w_s[0] = w_s[0] + themax;
    if (n > 1) w_s[1] = themax;
  }
  if (duplicates && iflag >= 0) iflag = -14;
}

bool ma28c(std::int32_t n, std::span<const float> a, std::int32_t licn,
           std::span<const std::int32_t> icn, std::span<const std::int32_t> ikeep,
           std::span<float> rhs, std::span<float> w, std::int32_t mtype) {
  auto& d = ma28_data::vars();
  const std::int64_t nn = n;
  if (n < 1 || static_cast<std::int64_t>(ikeep.size()) < 5 * nn ||
      static_cast<std::int64_t>(rhs.size()) < nn || static_cast<std::int64_t>(w.size()) < nn ||
      licn < 1 || static_cast<std::int64_t>(licn) > static_cast<std::int64_t>(a.size()) ||
      static_cast<std::int64_t>(licn) > static_cast<std::int64_t>(icn.size())) {
    return false;
  }
  const std::span<const std::int32_t> idisp(d.ma28g.idisp, 2);
  if (!ma28_structure_fits(n, licn, ikeep, idisp)) return false;
  ma30c(n, icn, a, licn, column(ikeep, n, 1), column(ikeep, n, 4), column(ikeep, n, 5), idisp,
        column(ikeep, n, 2), column(ikeep, n, 3), rhs, w, mtype);
  d.ma28f.resid = d.ma30h.resid;
  return true;
}
