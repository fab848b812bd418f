// The structural kernels: sorting triples into column order (mc20a), the
// maximum transversal (mc21a, mc21b) and the block lower triangular form
// (mc13d, mc13e).

#include "lu/structural.h"

#include <new>
#include <vector>

#include "base/termination.h"
#include "lu/lu_common.h"

using lu::i32;
using lu::i64;
using lu::v1;

// Sorts sparse entries into column order with a counting sort, and searches row-wise patterns for
// a transversal and for diagonal blocks. Both searches are depth-first walks kept in work arrays
// instead of recursion; their cursors store the number of entries still to scan minus one, so -1
// means a row is finished. mc21a and mc13d only cut iw into pieces of n and pass them on to mc21b
// and mc13e. The sort moves the values and row numbers but leaves jnum as it was, so jnum no
// longer matches them afterwards.
void mc20a(i32 nc, i32 maxa, float* a_, i32* inum_, i32* jptr_, const i32* jnum_, i32 jdisp) {
  if (nc < 1 || maxa < 0) return;
  v1<float> a(a_);
  v1<i32> inum(inum_), jptr(jptr_);
  v1<const i32> jnum(jnum_);
  std::vector<float> acopy;
  std::vector<i32> icopy, start, fill;
  try {
    // The entries are scattered back into the same arrays, so they must be read from copies.
    acopy.assign(a_, a_ + maxa);
    icopy.assign(inum_, inum_ + maxa);
    start.assign(static_cast<std::size_t>(nc) + 1, 0);
    fill.assign(static_cast<std::size_t>(nc), 0);
  } catch (const std::bad_alloc&) {
    termination::out_of_memory("MC20A", "sorting the entries of the left-hand side by column");
  }
  for (i32 j = 1; j <= nc; ++j) jptr[j] = 0;
  // A column outside 1..NC is a caller's fault; such entries are left where
  // they would fall last rather than addressing outside JPTR.
  for (i32 k = 1; k <= maxa; ++k) {
    i32 j = jnum[k] + jdisp;
    if (j >= 1 && j <= nc) ++jptr[j];
  }
  start[0] = 1;
  // Counts 2, 0, 3 give starts 1, 3, 3, 6: an empty column shares its start with the next one.
  for (i32 j = 1; j <= nc; ++j) start[j] = start[j - 1] + jptr[j];
  for (i32 k = 1; k <= maxa; ++k) {
    i32 j = jnum[k] + jdisp;
    if (j < 1 || j > nc) continue;
    i32 p = start[j - 1] + fill[j - 1]++;
    inum[p] = icopy[k - 1];
    a[p] = acopy[k - 1];
  }
  for (i32 j = 1; j <= nc; ++j) jptr[j] = start[j - 1];
}

void mc21a(i32 n, const i32* icn, i32 licn, const i32* ip, const i32* lenr, i32* iperm, i32& numnz,
           i32* iw) {
  if (n < 1) {
    numnz = 0;
    return;
  }
  // iw must hold 4 * n values; the 64-bit products keep the offsets from overflowing.
  mc21b(n, icn, licn, ip, lenr, iperm, numnz, iw, iw + n, iw + 2 * static_cast<i64>(n),
        iw + 3 * static_cast<i64>(n));
}

void mc21b(i32 n, const i32* icn_, i32 licn, const i32* ip_, const i32* lenr_, i32* iperm_, i32& numnz,
           i32* pr_, i32* arp_, i32* cv_, i32* out_) {
  numnz = 0;
  if (n < 1) return;
  v1<const i32> icn(icn_), ip(ip_), lenr(lenr_);
  v1<i32> iperm(iperm_), pr(pr_), arp(arp_), cv(cv_), out(out_);
  for (i32 i = 1; i <= n; ++i) {
    // For a row of 3 entries starting at 5 the cursor is 2 and the scan begins at 7 - 2 = 5; after
    // a hit at 5 it is 1 and resumes at 6.
    arp[i] = lenr[i] - 1;
    cv[i] = 0;
    iperm[i] = 0;
  }
  for (i32 jord = 1; jord <= n; ++jord) {
    i32 j = jord;
    pr[j] = -1;
    bool assigned = false;
    i32 i = 0;
    for (i32 k = 1; k <= jord; ++k) {
      // Look-ahead: a free column among the entries of row J not looked at yet.
      i32 in1 = arp[j];
      if (in1 >= 0) {
        i32 in2 = ip[j] + lenr[j] - 1;
        in1 = in2 - in1;
        bool found = false;
        for (i32 ii = in1; ii <= in2; ++ii) {
          i = icn[ii];
          if (iperm[i] == 0) {
            arp[j] = in2 - ii - 1;
            found = true;
            break;
          }
        }
        if (found) {
          assigned = true;
          break;
        }
        // A matched column stays matched, since later paths only change its row, so these entries
        // need no second look.
        arp[j] = -1;
      }
      // Depth-first step.
      out[j] = lenr[j] - 1;
      bool advanced = false;
      for (i32 kk = 1; kk <= jord; ++kk) {
        i32 in1b = out[j];
        if (in1b >= 0) {
          i32 in2 = ip[j] + lenr[j] - 1;
          in1b = in2 - in1b;
          for (i32 ii = in1b; ii <= in2; ++ii) {
            i = icn[ii];
            // Stamping columns with jord marks them as visited in this pass without clearing cv
            // each time.
            if (cv[i] == jord) continue;
            i32 j1 = j;
            j = iperm[i];
            cv[i] = jord;
            pr[j] = j1;
            out[j1] = in2 - ii - 1;
            advanced = true;
            break;
          }
          if (advanced) break;
        }
        // Backtrack.
        j = pr[j];
        if (j == -1) break;
      }
      if (!advanced) break;
    }
    if (assigned) {
      iperm[i] = j;
      ++numnz;
      for (i32 k = 1; k <= jord; ++k) {
        j = pr[j];
        if (j == -1) break;
        // Recovers the entry by which row j was left: start 5, length 3 and cursor 0 give 5 + 3 -
        // 0 - 2 = 6. Each row on the path then takes that column, which its successor gave up.
        i32 ii = ip[j] + lenr[j] - out[j] - 2;
        i = icn[ii];
        iperm[i] = j;
      }
    }
  }
  if (numnz == n) return;
  // Complete the permutation: unmatched columns receive unmatched rows.
  for (i32 i = 1; i <= n; ++i) arp[i] = 0;
  i32 k = 0;
  for (i32 i = 1; i <= n; ++i) {
    if (iperm[i] != 0) {
      arp[iperm[i]] = i;
    } else {
      ++k;
      out[k] = i;
    }
  }
  k = 0;
  for (i32 i = 1; i <= n; ++i) {
    if (arp[i] != 0) continue;
    ++k;
    iperm[out[k]] = i;
  }
}

void mc13d(i32 n, const i32* icn, i32 licn, const i32* ip, const i32* lenr, i32* ior, i32* ib, i32& num,
           i32* iw) {
  if (n < 1) {
    num = 0;
    return;
  }
  mc13e(n, icn, licn, ip, lenr, ior, ib, num, iw, iw + n, iw + 2 * static_cast<i64>(n));
}

void mc13e(i32 n, const i32* icn_, i32 licn, const i32* ip_, const i32* lenr_, i32* arp_, i32* ib_, i32& num,
           i32* lowl_, i32* numb_, i32* prev_) {
  num = 0;
  if (n < 1) return;
  v1<const i32> icn(icn_), ip(ip_), lenr(lenr_);
  v1<i32> arp(arp_), ib(ib_), lowl(lowl_), numb(numb_), prev(prev_);
  i32 icnt = 0;
  for (i32 j = 1; j <= n; ++j) {
    numb[j] = 0;
    arp[j] = lenr[j] - 1;
  }
  for (i32 isn = 1; isn <= n; ++isn) {
    if (numb[isn] != 0) continue;
    i32 iv = isn;
    i32 ist = 1;
    lowl[iv] = 1;
    numb[iv] = 1;
    // ib is used from both ends: the stack grows down from n while block starts fill it from 1
    // upwards.
    ib[n] = iv;
    for (i64 dummy = 1; dummy <= 2 * static_cast<i64>(n) - 1; ++dummy) {
      i32 i1 = arp[iv];
      bool descended = false;
      if (i1 >= 0) {
        i32 i2 = ip[iv] + lenr[iv] - 1;
        i1 = i2 - i1;
        for (i32 ii = i1; ii <= i2; ++ii) {
          i32 iw = icn[ii];
          if (numb[iw] == 0) {
            arp[iv] = i2 - ii - 1;
            prev[iw] = iv;
            iv = iw;
            ++ist;
            lowl[iv] = ist;
            numb[iv] = ist;
            ib[n + 1 - ist] = iv;
            descended = true;
            break;
          }
          if (lowl[iw] < lowl[iv]) lowl[iv] = lowl[iw];
        }
        if (descended) continue;
        arp[iv] = -1;
      }
      if (lowl[iv] >= numb[iv]) {
        // IV is the root of a block: pop it and the nodes above it.
        // The block start is stored after the pop: it may share its place
        // with the deepest popped stack entry.
        ++num;
        i32 lcnt = icnt + 1;
        i32 stp = n + 1 - ist;
        while (stp <= n) {
          i32 iw = ib[stp];
          // A low link of n + 1 keeps finished nodes from lowering the link of a node still on the
          // stack.
          lowl[iw] = n + 1;
          ++icnt;
          numb[iw] = icnt;
          ++stp;
          --ist;
          if (iw == iv) break;
        }
        ib[num] = lcnt;
        if (ist == 0) break;  // stack empty: next starting node
        // Nodes remain: back to the node below the popped root.
        iv = prev[iv];
        continue;
      }
      // Backtrack.
      i32 iw = iv;
      iv = prev[iv];
      if (lowl[iw] < lowl[iv]) lowl[iv] = lowl[iw];
    }
    if (icnt >= n) break;
  }
  // Inverts numb: new positions 3, 1, 2 of nodes 1 to 3 become the order 2, 3, 1.
  for (i32 i = 1; i <= n; ++i) arp[numb[i]] = i;
}
