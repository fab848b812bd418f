// Analyse-factorise of the MA28 family: ma28ax with the block triangular form
// (mc23ax), the in-place permutation of the off-diagonal blocks (mc22a) and
// the growth estimate (mc24a).
#include "lu/ma28.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/m_str.h"
#include "lu/ma28_data.h"
#include "lu/ma28_support.h"
#include "lu/ma30.h"
#include "lu/structural.h"

using ma28_support::column;
using ma28_support::iw;
using ma28_support::one;
using ma28_support::say;

namespace {

using kr_output::num;
using kr_output::real_text;

// The 79-character line of the driver: the detail from column 37, the
// prefix in the first 36 columns.
void driver_line(const std::string& detail) {
  // Thirty-six blanks hold the place of the prefix so that the detail starts in column 37. The
  // resize to 79 then pads the line or cuts a detail longer than 43 characters.
  std::string line(36, ' ');
  line += detail;
  line.resize(79, ' ');
  std::string prefix = " Error return from MA28A because";
  prefix.resize(36, ' ');
  line.replace(0, 36, prefix);
  say(line);
}

// The block routine's line: the detail from column 32, its prefix in the
// first 30 columns.
void mc23_line(const std::string& detail) {
  std::string line(31, ' ');
  line += detail;
  line.resize(79, ' ');
  // The literal is exactly 30 characters long; another length would make replace shift the detail
  // away from column 32.
  line.replace(0, 30, "Error return from MC23A since ");
  say(line);
}

}  // namespace

// Works in three stages: mc21a pairs rows with columns to put entries on the diagonal, mc13d
// groups the paired rows into diagonal blocks, and the block entries are then moved to the high
// end of A/ICN while the off-diagonal ones stay low. On success idisp[0] is the first place after
// the off-diagonal entries and idisp[1] the first place of the diagonal blocks. The rows must lie
// without gaps from place 1.
void mc23ax(std::int32_t n, std::span<std::int32_t> icn_s, std::span<float> a_s, std::int32_t licn,
            std::span<std::int32_t> lenr_s, std::span<std::int32_t> idisp,
            std::span<std::int32_t> ip_s, std::span<std::int32_t> iq_s,
            std::span<std::int32_t> lenoff_s, std::span<std::int32_t> iw_s,
            std::span<std::int32_t> iw1_s, termination::status_ref errmes) {
  auto& b = ma28_data::vars().mc23b;
  auto icn = one(icn_s);
  auto a = one(a_s);
  auto lenr = one(lenr_s);
  auto ip = one(ip_s);
  auto iq = one(iq_s);
  auto lenoff = one(lenoff_s);
  auto start_s = column(iw1_s, n, 1);
  auto start = one(start_s);
  auto pstart_s = column(iw1_s, n, 2);
  auto pstart = one(pstart_s);

  start[1] = 1;
  for (std::int32_t i = 2; i <= n; ++i) start[i] = start[i - 1] + lenr[i - 1];
  // lenoff keeps the lengths by input row, because lenr is about to be rewritten in permuted
  // order. It later shrinks to the off-diagonal count of each row.
  for (std::int32_t i = 1; i <= n; ++i) lenoff[i] = lenr[i];
  std::int64_t idisp1 = static_cast<std::int64_t>(start[n]) + lenr[n];
  idisp[0] = static_cast<std::int32_t>(idisp1);

  std::int32_t numnz = 0;
  mc21a(n, icn_s.data(), licn, start_s.data(), lenr_s.data(), ip_s.data(), numnz,
        iw_s.subspan(0, 4 * static_cast<std::size_t>(n)).data());
  b.numnz = numnz;
  // With abort off, a matrix of deficient rank goes on with whatever pairing mc21a left in ip.
  // With it on, the return comes before lenr is permuted, so lenr still describes the input rows;
  // ma28ax relies on that for its report.
  if (numnz < n && b.abort) {
    mc23_line(" MATRIX IS STRUCTURALLY SINGULAR, RANK = " + iw(numnz, 6));
    idisp[0] = -1;
    return;
  }
  // The permuted rows are described by starts and lengths alone, so mc13d sees the new row order
  // without an entry being moved.
  for (std::int32_t i = 1; i <= n; ++i) {
    pstart[i] = start[ip[i]];
    lenr[i] = lenoff[ip[i]];
  }
  auto ib_s = column(iw_s, n, 4);
  std::int32_t nblocks = 0;
  mc13d(n, icn_s.data(), licn, pstart_s.data(), lenr_s.data(), iq_s.data(), ib_s.data(), nblocks,
        iw_s.subspan(0, 3 * static_cast<std::size_t>(n)).data());
  b.num = nblocks;
  const std::int64_t nzt = idisp1 - 1;
  // A single block gains nothing from reordering, so the row order of the input is restored and
  // both permutations become the identity.
  if (nblocks == 1) {
    for (std::int32_t i = 1; i <= n; ++i) {
      lenr[i] = lenoff[i];
      ip[i] = i;
      iq[i] = i;
    }
    // The value -1 can't be a row length; here it marks that there is no off-diagonal part.
    lenoff[1] = -1;
    // Source and target ranges can overlap and the move goes upward, so copying starts from the
    // last entry. With licn 10 and nzt 4, place 4 goes to 10 and place 1 to 7, and idisp becomes 1
    // and 7.
    for (std::int64_t k = nzt; k >= 1; --k) {
      a[licn - nzt + k] = a[k];
      icn[licn - nzt + k] = icn[k];
    }
    idisp[0] = 1;
    idisp[1] = static_cast<std::int32_t>(licn - nzt + 1);
    b.large = n;
    return;
  }
  auto ib = one(ib_s);
  auto colnew = one(column(iw_s, n, 2));
  auto tmp = one(column(iw_s, n, 1));
  // The order from mc13d applies to rows and columns alike: colnew turns an old column number into
  // its new one, while ip becomes the combination of both row orders, so ip[i] is the input row at
  // final position i. tmp is needed because ip is read out of order.
  for (std::int32_t i = 1; i <= n; ++i) colnew[iq[i]] = i;
  for (std::int32_t i = 1; i <= n; ++i) tmp[i] = ip[iq[i]];
  for (std::int32_t i = 1; i <= n; ++i) ip[i] = tmp[i];

  std::int64_t iend = static_cast<std::int64_t>(licn) + 1;
  std::int64_t lowfree = 0;  // lowest place freed since the last compaction, 0 none
  std::int32_t large = 0;
  // Squeezes out the freed places, which carry column number 0, and rebuilds the starts from
  // lenoff. This is correct only between rows, when lenoff agrees with the entries still in place.
  // The remaining entries stay in input row order.
  auto compact = [&]() {
    if (lowfree == 0) return;
    std::int64_t kn = lowfree;
    for (std::int64_t p = lowfree; p < idisp1; ++p) {
      if (icn[p] == 0) continue;
      a[kn] = a[p];
      icn[kn] = icn[p];
      ++kn;
    }
    idisp1 = kn;
    lowfree = 0;
    start[1] = 1;
    for (std::int32_t i = 2; i <= n; ++i) start[i] = start[i - 1] + lenoff[i - 1];
  };
  // Blocks and their rows are taken from last to first because iend moves downward; the finished
  // blocks thus lie in ascending order up to licn.
  for (std::int32_t k = nblocks; k >= 1; --k) {
    const std::int32_t i1 = ib[k];
    const std::int32_t i2 = (k == nblocks) ? n : ib[k + 1] - 1;
    large = std::max(large, i2 - i1 + 1);
    for (std::int32_t ii = i2; ii >= i1; --ii) {
      const std::int32_t r = ip[ii];
      // The whole remaining row might belong to the block, so room for all of it is required
      // between the low part and iend before the first entry is moved. If compaction can't provide
      // that, the return leaves the matrix partly moved.
      if (iend - idisp1 < lenoff[r]) {
        const bool can = lowfree != 0;
        compact();
        if (!can || iend - idisp1 < lenoff[r]) {
          mc23_line(" LICN NOT BIG ENOUGH INCREASE BY " + iw(n, 6));
          idisp[0] = -2;
          b.large = large;
          return;
        }
      }
      std::int32_t moved = 0;
      const std::int64_t s = start[r];
      for (std::int64_t jj = s + lenoff[r] - 1; jj >= s; --jj) {
        const std::int32_t newc = colnew[icn[jj]];
        // In the block lower triangular form a column outside the block lies before it, so
        // comparing with i1 is enough. Such an entry stays where it is with its old column number;
        // mc22a renumbers it later.
        if (newc < i1) continue;
        --iend;
        a[iend] = a[jj];
        icn[iend] = newc;
        icn[jj] = 0;
        if (lowfree == 0 || jj < lowfree) lowfree = jj;
        ++moved;
      }
      // The two lengths are indexed differently: lenoff by input row r, lenr by final position ii.
      lenoff[r] -= moved;
      lenr[ii] = moved;
    }
    // A negative sign marks the last row of a block. It is set after the block's rows have been
    // read, since ip serves as an index above. The sign at n is removed after the loop, so the end
    // of the last block is unmarked; readers of ip must take the absolute value.
    ip[i2] = -ip[i2];
  }
  ip[n] = std::abs(ip[n]);
  idisp[1] = static_cast<std::int32_t>(iend);
  compact();
  idisp[0] = static_cast<std::int32_t>(idisp1);
  b.large = large;
}

// Follows the cycles of the permutation, so that one saved entry per cycle is enough instead of a
// second copy of A and ICN. The lengths in lenrow are rewritten from input order to the new row
// order.
void mc22a(std::int32_t n, std::span<std::int32_t> icn_s, std::span<float> a_s, std::int32_t nz,
           std::span<std::int32_t> lenrow_s, std::span<const std::int32_t> ip_s,
           std::span<const std::int32_t> iq_s, std::span<std::int32_t> iw_s,
           std::span<std::int32_t> iw1_s) {
  if (nz < 1 || n < 1) return;
  auto icn = one(icn_s);
  auto a = one(a_s);
  auto lenrow = one(lenrow_s);
  auto ip = one(ip_s);
  auto iq = one(iq_s);
  auto shift = one(column(iw_s, n, 1));
  auto col = one(column(iw_s, n, 2));
  auto iw1 = one(iw1_s);
  shift[1] = 1;
  col[1] = lenrow[1];
  for (std::int32_t i = 2; i <= n; ++i) {
    shift[i] = shift[i - 1] + lenrow[i - 1];
    col[i] = lenrow[i];
  }
  std::int64_t inew = 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    // For input row o, shift becomes new start minus old start, and iw1 names the input row whose
    // entry belongs at each new place. With lengths 1 and 2 and ip = (2, 1), the shifts are 2 for
    // row 1 and -1 for row 2, and iw1 is 2, 2, 1.
    const std::int32_t o = std::abs(ip[i]);
    const std::int32_t len = col[o];
    lenrow[i] = len;
    shift[o] = static_cast<std::int32_t>(inew - shift[o]);
    for (std::int64_t k = inew; k < inew + len; ++k) iw1[k] = o;
    inew += len;
  }
  // The old lengths in col are no longer needed, so its space is reused for the map from old to
  // new column numbers.
  for (std::int32_t j = 1; j <= n; ++j) col[std::abs(iq[j])] = j;
  // Each cycle starts at a place not yet filled; iw1 is zeroed as places are filled. In the
  // example above, place 1 takes entry 2, place 2 takes entry 3, and place 3 takes the saved entry
  // 1. The column number is translated once, during the move.
  for (std::int64_t k = 1; k <= nz; ++k) {
    if (iw1[k] == 0) continue;
    const float savea = a[k];
    const std::int32_t savej = icn[k];
    std::int64_t pos = k;
    while (true) {
      const std::int32_t o = iw1[pos];
      iw1[pos] = 0;
      const std::int64_t src = pos - shift[o];
      if (src == k) {
        a[pos] = savea;
        icn[pos] = col[savej];
        break;
      }
      a[pos] = a[src];
      icn[pos] = col[icn[src]];
      pos = src;
    }
  }
}

// Multiplies the largest absolute row sum in L by the largest absolute off-pivot entry in U, which
// bounds the sums of products formed in elimination. A row holds its lenrl entries of L, then the
// pivot, then the rest of U.
void mc24a(std::int32_t n, std::span<const std::int32_t> icn_s, std::span<const float> a_s,
           std::int32_t licn, std::span<const std::int32_t> lenr_s,
           std::span<const std::int32_t> lenrl_s, std::span<float> w_s) {
  if (n < 1) {
    if (!w_s.empty()) w_s[0] = 0.0f;
    return;
  }
  auto icn = one(icn_s);
  auto a = one(a_s);
  auto lenr = one(lenr_s);
  auto lenrl = one(lenrl_s);
  auto w = one(w_s);
  for (std::int32_t i = 1; i <= n; ++i) w[i] = 0.0f;
  float amaxl = 0.0f;
  std::int64_t j1 = 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (lenr[i] == 0) continue;
    const std::int64_t j2 = j1 + lenr[i] - 1;
    if (lenrl[i] > 0) {
      float suml = 0.0f;
      for (std::int64_t jj = j1; jj < j1 + lenrl[i]; ++jj) suml = suml + std::fabs(a[jj]);
      amaxl = std::max(amaxl, suml);
    }
    // The extra 1 steps over the pivot.
    for (std::int64_t jj = j1 + lenrl[i] + 1; jj <= j2; ++jj) {
      const std::int32_t j = icn[jj];
      w[j] = std::max(w[j], std::fabs(a[jj]));
    }
    j1 = j2 + 1;
  }
  float amaxu = 0.0f;
  for (std::int32_t i = 1; i <= n; ++i) amaxu = std::max(amaxu, w[i]);
  // With a largest L row sum of 2.5 and a largest U entry of 4, W(1) becomes 10. ma28ax then adds
  // the largest input value.
  w[1] = amaxl * amaxu;
}

// Runs in a fixed order: check sizes and indices, sort by rows, sum duplicates, form the blocks,
// factorise, then permute the off-diagonal part. A, ICN and IRN are overwritten on the way, so the
// caller must keep its own copy of the triplets if it needs them again.
void ma28ax(std::int32_t n, std::int32_t nz, std::span<float> a_s, std::int32_t licn,
            std::span<std::int32_t> irn_s, std::int32_t lirn, std::span<std::int32_t> icn_s,
            float u, std::span<std::int32_t> ikeep_s, std::span<std::int32_t> iw_s,
            std::span<float> w_s, std::int32_t& iflag, termination::status_ref errmes) {
  auto& d = ma28_data::vars();
  d.ma30i.tol = d.ma28h.tol;
  d.ma30i.nsrch = d.ma28h.nsrch;
  d.ma30i.lbig = d.ma28h.lbig;
  d.ma30e.abort1 = d.ma28f.abort1;
  d.mc23b.abort = d.ma28f.abort1;
  d.ma30e.abort2 = d.ma28f.abort2;
  d.ma30e.lp = d.ma28e.lp;
  d.mc23b.lp = d.ma28e.lp;
  iflag = 0;
  float upriv = u;

  // Sizes first: each must fit the storage it governs before anything is
  // addressed. Positions up to LICN + 1 and LIRN + 1 must fit a 4-byte word.
  const std::int64_t nn = n;
  if (n < 1 || static_cast<std::int64_t>(ikeep_s.size()) < 5 * nn ||
      static_cast<std::int64_t>(iw_s.size()) < 8 * nn || static_cast<std::int64_t>(w_s.size()) < nn) {
    iflag = -8;
    driver_line("N OUT OF RANGE = " + iw(n, 10));
    return;
  }
  if (nz < 1) {
    iflag = -9;
    driver_line("NZ NON POSITIVE = " + iw(nz, 10));
    return;
  }
  if (licn < nz) {
    iflag = -10;
    driver_line("LICN TOO SMALL = " + iw(licn, 10));
    return;
  }
  if (static_cast<std::int64_t>(licn) > static_cast<std::int64_t>(std::min(a_s.size(), icn_s.size())) ||
      licn == INT32_MAX) {
    iflag = -10;
    driver_line("LICN TOO LARGE = " + iw(licn, 10));
    return;
  }
  if (lirn < nz) {
    iflag = -11;
    driver_line("LIRN TOO SMALL = " + iw(lirn, 10));
    return;
  }
  if (static_cast<std::int64_t>(lirn) > static_cast<std::int64_t>(irn_s.size()) || lirn == INT32_MAX) {
    iflag = -11;
    driver_line("LIRN TOO LARGE = " + iw(lirn, 10));
    return;
  }

  auto a = one(a_s);
  auto irn = one(irn_s);
  auto icn = one(icn_s);
  bool bad = false;
  // The loop runs through to the end so that each bad entry is reported before the return with
  // -12.
  for (std::int32_t k = 1; k <= nz; ++k) {
    const std::int32_t i = irn[k];
    const std::int32_t j = icn[k];
    if (i >= 1 && i <= n && j >= 1 && j <= n) continue;
    if (!bad) say("\\\\n Error return from MA28A because indices found out of range.\\\\n");
    bad = true;
    say(" Element number " + num(k) + " with value " + real_text(a[k]) + " is out of range with");
    say("  indices " + num(i) + " and " + num(j) + ".");
  }
  if (bad) {
    iflag = -12;
    return;
  }

  auto rowstart_s = column(iw_s, n, 1);
  auto rowstart = one(rowstart_s);
  // Row order: the row numbers are the sort key, the column numbers move
  // with the values.
  mc20a(n, nz, a_s.data(), icn_s.data(), rowstart_s.data(), irn_s.data(), 0);

  auto lenr_s = column(ikeep_s, n, 1);
  auto ip_s = column(ikeep_s, n, 2);
  auto iq_s = column(ikeep_s, n, 3);
  auto lenrl_s = column(ikeep_s, n, 4);
  auto lenoff_s = column(ikeep_s, n, 5);
  auto lenr = one(lenr_s);
  auto ip = one(ip_s);
  auto iq = one(iq_s);
  auto lenoff = one(lenoff_s);

  // Sum duplicates, keeping the distinct entries contiguous row by row.
  for (std::int32_t i = 1; i <= n; ++i) {
    lenr[i] = 0;
    ip[i] = 0;
  }
  float themax = 0.0f;
  std::int64_t ndup = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t j1 = rowstart[i];
    const std::int64_t j2 = (i < n) ? static_cast<std::int64_t>(rowstart[i + 1]) - 1 : nz;
    for (std::int64_t k = j1; k <= j2; ++k) {
      const std::int32_t j = icn[k];
      const float aa = a[k];
      // themax covers the single values as well as the running sums, so it can exceed the largest
      // entry left when duplicates cancel.
      themax = std::max(themax, std::fabs(aa));
      if (ip[j] == i) {
        say("\\\\n Duplicate element in position " + num(i) + ", " + num(j) + " with value " + real_text(aa) + ".");
        const std::int64_t p = iq[j];
        a[p] = a[p] + aa;
        themax = std::max(themax, std::fabs(a[p]));
        ++ndup;
      } else {
        ip[j] = i;
        // Entries move down by the duplicates met so far. If row 1 has columns 3, 5, 3, the third
        // value is added to place 1 and the first entry of row 2 moves from place 4 to 3.
        iq[j] = static_cast<std::int32_t>(k - ndup);
        if (ndup > 0) {
          a[k - ndup] = aa;
          icn[k - ndup] = j;
        }
        ++lenr[i];
      }
    }
  }
  d.ma28h.themax = themax;
  const std::int64_t nzd = nz - ndup;

  auto idisp = std::span<std::int32_t>(d.ma28g.idisp, 2);
  if (d.ma28e.lblock) {
    // The two work areas must not overlap: columns 3 to 7 of IW serve as the N by 5 work array and
    // columns 1 and 2 as the N by 2 one.
    mc23ax(n, icn_s, a_s, licn, lenr_s, idisp, ip_s, iq_s, lenoff_s,
           iw_s.subspan(2 * static_cast<std::size_t>(n), 5 * static_cast<std::size_t>(n)),
           iw_s.subspan(0, 2 * static_cast<std::size_t>(n)), errmes);
    if (idisp[0] < 1) {
      iflag = idisp[0] == -1 ? -1 : -7;
      if (iflag == -1) {
        // For the report of a structurally singular matrix: the rows left
        // unmatched by the maximum transversal from IW(5N+1) on, and the
        // column paired with each row r in IKEEP(N+r) (the transversal's
        // row of each column, IP, turned round; an unmatched column for an
        // unmatched row).
        std::vector<std::int32_t> colofrow(static_cast<std::size_t>(n) + 1, 0);
        for (std::int32_t c = 1; c <= n; ++c) {
          const std::int32_t r = ip[c];
          if (r >= 1 && r <= n) colofrow[static_cast<std::size_t>(r)] = c;
        }
        std::int64_t start = 1;
        std::int32_t unmatched = 0;
        auto iwv = one(iw_s);
        for (std::int32_t r = 1; r <= n; ++r) {
          const std::int32_t c = colofrow[static_cast<std::size_t>(r)];
          bool matched = false;
          for (std::int64_t q = start; q < start + lenr[r]; ++q) {
            // A pair in the transversal may be a mere filler, so a row counts as matched when it
            // really has an entry in its paired column.
            if (icn[q] == c) {
              matched = true;
              break;
            }
          }
          start += lenr[r];
          if (!matched) iwv[5 * static_cast<std::int64_t>(n) + (++unmatched)] = r;
        }
        for (std::int32_t r = 1; r <= n; ++r) ip[r] = colofrow[static_cast<std::size_t>(r)];
      }
      driver_line("ERROR RETURN FROM MC23A/AD");
      return;
    }
  } else {
    // Without block form the matrix is treated as one block, laid out as mc23ax leaves it for a
    // single block.
    for (std::int64_t k = nzd; k >= 1; --k) {
      a[licn - nzd + k] = a[k];
      icn[licn - nzd + k] = icn[k];
    }
    idisp[0] = 1;
    idisp[1] = static_cast<std::int32_t>(licn - nzd + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
      ip[i] = i;
      iq[i] = i;
    }
    lenoff[1] = -1;
  }
  if (d.ma28h.lbig) d.ma30i.big = themax;

  ma30ax(n, icn_s, a_s, licn, lenr_s, lenrl_s, idisp, ip_s, iq_s, irn_s, lirn,
         column(iw_s, n, 2), column(iw_s, n, 3), column(iw_s, n, 4), column(iw_s, n, 5),
         column(iw_s, n, 6), column(iw_s, n, 7), column(iw_s, n, 8), column(iw_s, n, 1), upriv,
         iflag, errmes);

  // The figures are copied before iflag is tested, so they reach the caller after a failed
  // factorisation too.
  d.ma28f.minirn = std::max(d.ma30f.minirn, nz);
  d.ma28f.minicn = std::max(d.ma30f.minicn, nz);
  d.ma28f.irncp = d.ma30f.irncp;
  d.ma28f.icncp = d.ma30f.icncp;
  d.ma28f.irank = d.ma30f.irank;
  d.ma28h.ndrop = d.ma30i.ndrop;
  if (d.ma28h.lbig) d.ma28h.big = d.ma30i.big;
  if (iflag < 0) {
    driver_line("ERROR RETURN FROM MA30A/AD");
    return;
  }
  // A value of 1 means no off-diagonal entries, and mc22a is skipped. Otherwise IRN, no longer
  // needed for row numbers, serves as its work array of one element per entry.
  const std::int64_t idisp1 = idisp[0];
  if (idisp1 > 1) {
    mc22a(n, icn_s, a_s, static_cast<std::int32_t>(idisp1 - 1), lenoff_s, ip_s, iq_s,
          iw_s.subspan(static_cast<std::size_t>(n), 2 * static_cast<std::size_t>(n)), irn_s);
  }
  if (d.ma28e.grow) {
    // The factors follow the off-diagonal entries, so mc24a gets spans that begin at the first
    // factor row.
    const std::size_t off = static_cast<std::size_t>(idisp1 - 1);
    mc24a(n, icn_s.subspan(off), a_s.subspan(off), static_cast<std::int32_t>(licn - idisp1 + 1),
          lenr_s, lenrl_s, w_s);
    w_s[0] = w_s[0] + themax;
    if (n > 1) w_s[1] = themax;
  }
  // This code is set after a completed factorisation: it tells that duplicates were summed, and it
  // replaces any non-negative result of ma30ax.
  if (iflag >= 0 && ndup > 0) iflag = -14;
}
