// The elimination engine of the MA28 family: ma30ax, which factorises the
// diagonal blocks with Markowitz pivoting under a threshold, and the
// compression of its row and column files (ma30d). The refactorisation and
// solve are in ma30_refactor.cpp.

#include "lu/ma30.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "lu/ma28_data.h"
#include "lu/ma28_support.h"

using ma28_support::iw;
using ma28_support::one;
using ma28_support::one_based;
using ma28_support::say;

namespace {

constexpr const char* structural_line =
    " ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS STRUCTURALLY SINGULAR";
constexpr const char* numerical_line =
    " ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR";
constexpr const char* discard_line = " LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE";
constexpr const char* licn_line = " ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH";
constexpr const char* lirn_line = " ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH";
constexpr const char* both_line = " ERROR RETURN FROM MA30A/AD LIRN AND LICN TOO SMALL";

// The elimination of ma30ax: the arrays of the call, the positions of the row
// and column files and the counts of the current block. Positions are 64-bit;
// they are stored into the 4-byte arrays only once known to lie in 1..LICN
// (or 1..LIRN), which the driver keeps below 2^31 - 1.
class engine {
 public:
  // Row i holds LENR(i) entries in A/ICN from IPTR(i), its LENRL(i) multipliers first and its
  // active entries behind them; column j lists LENC(j) rows in IRN from IPC(j). A zero in ICN or
  // IRN within the files marks a free place. Once a step has taken a row and a column, LASTR(row)
  // holds the step and IPC(column) holds minus the step.
  one_based<std::int32_t> icn, lenr, lenrl, idisp, ip, iq, irn, lenc, ifirst, lastr, nextr,
      lastc, nextc, iptr, ipc;
  one_based<float> a;
  std::span<float> a_s;
  std::span<std::int32_t> icn_s, irn_s, iptr_s, ipc_s;
  std::int32_t nn = 0;
  std::int64_t licn = 0, lirn = 0;
  float u = 0.0f;
  std::int32_t& iflag;

  // Settings and results.
  float tol = 0.0f;
  float big = 0.0f;
  bool lbig = true;
  bool abort1 = true, abort2 = true, abort3 = true;
  std::int32_t nsrch = 0, msrch = 0;
  // Column count lists are kept only when NSRCH exceeds the order of the matrix; otherwise the
  // search goes by rows alone and LASTC serves just for the marks of the pivot row.
  bool collists = false;
  std::int64_t ndrop = 0, minirn = 0, minicn = 0;
  std::int32_t irank = 0;

  // Files.
  std::int64_t ibeg = 0, iactiv = 0, itop = 0, nzrow = 0, nzcol = 0, morei = 0, dispc = 0;
  // Stored factors fill IDISP(1)..IBEG-1 and active rows begin at IACTIV. Places in the gap
  // between them are free even when they still hold old nonzero numbers.
  std::int64_t idisp1 = 0;
  // Current block and step.
  std::int32_t istart = 0, ilast = 0, n = 0, pivot = 0, iblock = 0, nzmin = 1;
  // Pivot row copy of the current step: position of the pivot, U entries.
  std::int64_t pivpos = 0;
  std::int32_t lenpiv = 0;

  explicit engine(std::int32_t& flag) : iflag(flag) {}

  void run();

 private:
  // Count lists.
  void row_insert(std::int32_t i, std::int32_t nz) {
    // One head word serves two lists. IFIRST(nz) > 0 is the first row of count nz, and LASTR of
    // that row holds minus the first column; IFIRST(nz) < 0 is minus the first column when no row
    // has that count. With row 5 and column 7 at count 3, IFIRST(3) = 5 and LASTR(5) = -7.
    const std::int32_t isw = ifirst[nz];
    ifirst[nz] = i;
    if (isw > 0) {
      lastr[i] = lastr[isw];
      lastr[isw] = i;
      nextr[i] = isw;
    } else {
      lastr[i] = isw;
      nextr[i] = 0;
    }
  }
  // The count nz must be the one the row was listed under. A removed head hands its column link to
  // the next row, or back to IFIRST when it was the last row: in the example above, removing row 5
  // leaves IFIRST(3) = -7.
  void row_remove(std::int32_t i, std::int32_t nz) {
    const std::int32_t prev = lastr[i];
    const std::int32_t next = nextr[i];
    if (prev > 0) {
      nextr[prev] = next;
      if (next > 0) lastr[next] = prev;
    } else if (next > 0) {
      ifirst[nz] = next;
      lastr[next] = prev;
    } else {
      ifirst[nz] = prev;
    }
  }
  // The new column becomes the head, and its number goes, negated, into LASTR of the first row or
  // into IFIRST when there is no row of this count. LASTC = 0 says that no column stands before
  // it.
  void col_insert(std::int32_t j, std::int32_t nz) {
    const std::int32_t isw = ifirst[nz];
    std::int32_t first;
    if (isw > 0) {
      first = -lastr[isw];
      lastr[isw] = -j;
    } else {
      first = -isw;
      ifirst[nz] = -j;
    }
    lastc[j] = 0;
    nextc[j] = first;
    if (first > 0) lastc[first] = j;
  }
  // Must run before LENC(j) changes, because the head word to correct is found through the old
  // count nz.
  void col_remove(std::int32_t j, std::int32_t nz) {
    const std::int32_t prev = lastc[j];
    const std::int32_t next = nextc[j];
    if (prev > 0) {
      nextc[prev] = next;
      if (next > 0) lastc[next] = prev;
      return;
    }
    if (next > 0) lastc[next] = 0;
    const std::int32_t isw = ifirst[nz];
    if (isw > 0) {
      lastr[isw] = -next;
    } else {
      ifirst[nz] = -next;
    }
  }

  // Takes row i out of the column file of column j.
  void remove_from_column(std::int32_t j, std::int32_t i) {
    // The last row of the column fills the hole and its old place is zeroed, so add_to_column can
    // reuse it. Row i has to be present, since the length drops by one in any case; the order of
    // the remaining rows is not kept.
    const std::int64_t k1 = ipc[j];
    const std::int64_t klast = k1 + lenc[j] - 1;
    for (std::int64_t k = k1; k <= klast; ++k) {
      if (irn[k] == i) {
        irn[k] = irn[klast];
        irn[klast] = 0;
        break;
      }
    }
    --lenc[j];
  }

  // The subspan holds the pointers of the current block only, so ma30d numbers its rows 1..n. IPTR
  // and IACTIV may both change, and positions read before the call are stale afterwards.
  void compress_rows() {
    ma30d(a_s, icn_s, iptr_s.subspan(static_cast<std::size_t>(istart - 1), static_cast<std::size_t>(n)),
          n, iactiv, itop, true);
  }
  // Works on IRN from DISPC to LIRN and leaves A alone. Any column pointer read earlier must be
  // fetched again.
  void compress_columns() {
    ma30d(a_s, irn_s, ipc_s.subspan(static_cast<std::size_t>(istart - 1), static_cast<std::size_t>(n)),
          n, dispc, lirn, false);
  }

  void stage_line() {
    // The stage is 0 while the column file is still being built, because larger_block sets PIVOT
    // to ISTART - 1 before that check.
    const std::int64_t stage = pivot - istart + 1;
    say(" AT STAGE " + iw(stage, 5) + " IN BLOCK " + iw(iblock, 5) + " WITH FIRST ROW " +
        iw(istart, 5) + " AND LAST ROW " + iw(ilast, 5));
  }
  void licn_failure() {
    idisp[2] = static_cast<std::int32_t>(iactiv);
    say(licn_line);
    stage_line();
  }
  void lirn_failure() {
    // A shortage of IRN after the factors were already discarded for lack of A/ICN gives -6, both
    // arrays too small; on its own it gives -3.
    iflag = (iflag == -5 || iflag == -6) ? -6 : -3;
    idisp[2] = static_cast<std::int32_t>(iactiv);
    say(iflag == -6 ? both_line : lirn_line);
    stage_line();
    if (pivot - istart + 1 == 0) {
      say(" TO CONTINUE SET LIRN TO AT LEAST " + iw(minirn, 8));
    }
  }
  // Gives up the factors stored so far in this call, keeping the first keep
  // places after IDISP(1) uncounted (the current pivot row's copy).
  void discard(std::int64_t keep) {
    // The discarded entries stay counted in MOREI, so MINICN still measures the storage a run
    // without discarding would take. The caller moves IBEG back itself.
    morei += ibeg - idisp1 - keep;
    say(discard_line);
    iflag = -5;
  }

  // Room for a row of len entries at the top of the LU part: the active rows
  // are compressed, then the factors so far discarded; false (after the
  // report) when there is still no room.
  bool room_for_row(std::int64_t len) {
    // Free places are those from IBEG to IACTIV - 1: with IBEG = 31 and IACTIV = 36 a row of 5
    // just fits.
    if (iactiv - ibeg >= len) return true;
    compress_rows();
    if (iactiv - ibeg >= len) return true;
    discard(0);
    ibeg = idisp1;
    if (abort3) {
      licn_failure();
      return false;
    }
    // Moving the L part would overwrite active entries: no room at all.
    if (iactiv - ibeg < len) {
      iflag = -4;
      licn_failure();
      return false;
    }
    return true;
  }

  bool order_one_block();
  bool larger_block();
  bool search(std::int32_t& ipiv, std::int32_t& jpiv, std::int64_t& ijpos);
  bool singular_rest();
  bool eliminate(std::int32_t ipiv, std::int32_t jpiv, std::int64_t ijpos);
  void drop_small(std::int32_t i);
  bool make_room(std::int32_t i, std::int32_t jmore);
  bool add_to_column(std::int32_t j, std::int32_t i, std::int32_t r);
  void finish();
};

bool engine::order_one_block() {
  // A block of order one needs no search: its row and column numbers are also the step, hence
  // LASTR(i) = i and IPC(i) = -i below.
  const std::int32_t i = istart;
  lenrl[i] = 0;
  bool singular = false;
  if (lenr[i] == 0) {
    --irank;
    singular = true;
    // A warning of 1 does not replace an earlier 2 or -5, so the numerical finding or the lost
    // factors stay visible to the caller.
    if (iflag != 2 && iflag != -5) iflag = 1;
    if (abort1) {
      idisp[2] = static_cast<std::int32_t>(iactiv);
      iflag = -1;
      say(structural_line);
      return false;
    }
  } else {
    const float scale = std::fabs(a[iactiv]);
    if (scale == 0.0f) {
      singular = true;
      --irank;
      iptr[i] = 0;
      if (iflag != -5) iflag = 2;
      if (abort2) {
        idisp[2] = static_cast<std::int32_t>(iactiv);
        iflag = -2;
        say(numerical_line);
        return false;
      }
    } else if (lbig) {
      big = std::max(big, scale);
    }
    // The entry goes into the factors even when its value is zero; in that case the step is marked
    // by the sign of IQ.
    a[ibeg] = a[iactiv];
    icn[ibeg] = icn[iactiv];
    ++iactiv;
    ++ibeg;
    --nzrow;
    iptr[i] = 0;
  }
  lastr[i] = i;
  ipc[i] = -i;
  // A negative IQ at a step marks it as singular; finish keeps the sign when it puts in the final
  // column number.
  if (singular) iq[i] = -iq[i];
  return true;
}

bool engine::larger_block() {
  // The rows of later blocks lie directly above ITOP, so compressing this block's rows leaves them
  // where they are.
  itop = (ilast == nn) ? licn : static_cast<std::int64_t>(iptr[ilast + 1]) - 1;
  for (std::int32_t i = istart; i <= ilast; ++i) {
    lenrl[i] = 0;
    lenc[i] = 0;
    lastc[i] = 0;
  }
  pivot = istart - 1;
  if (itop - iactiv >= lirn) {
    minirn = itop - iactiv + 1;
    lirn_failure();
    return false;
  }
  // Column file from the block's entries, each column listing its rows from
  // the highest to the lowest.
  for (std::int64_t k = iactiv; k <= itop; ++k) ++lenc[icn[k]];
  // IPC(j) starts one past the end of column j and moves down as entries are filled in, ending at
  // the column's first place. With LIRN = 10 and column lengths 2 and 3, the pointers start at 8
  // and 11 and end at 6 and 8.
  ipc[ilast] = static_cast<std::int32_t>(lirn + 1);
  for (std::int32_t j = ilast - 1; j >= istart; --j) ipc[j] = ipc[j + 1] - lenc[j + 1];
  for (std::int32_t r = istart; r <= ilast; ++r) {
    const std::int64_t j1 = iptr[r];
    const std::int64_t j2 = j1 + lenr[r] - 1;
    for (std::int64_t k = j1; k <= j2; ++k) {
      const std::int32_t j = icn[k];
      const std::int32_t pos = ipc[j] - 1;
      irn[pos] = r;
      ipc[j] = pos;
    }
  }
  dispc = ipc[istart];
  nzcol = lirn - dispc + 1;
  minirn = std::max(minirn, nzcol);
  nzmin = 1;

  // Count lists: rows first in increasing order, then columns.
  for (std::int32_t k = 1; k <= n; ++k) ifirst[k] = 0;
  for (std::int32_t j = ilast; j >= istart; --j) {
    if (lenc[j] == 0) {
      // An empty column or row gets pointer 0, so that ma30d passes over it; a marker for it would
      // land on a place belonging to another one.
      ipc[j] = 0;
      continue;
    }
    if (collists) col_insert(j, lenc[j]);
  }
  // Each insertion goes to the front, so running downwards leaves the lowest row number first.
  for (std::int32_t i = ilast; i >= istart; --i) {
    if (lenr[i] == 0) {
      iptr[i] = 0;
      lastr[i] = 0;
      continue;
    }
    row_insert(i, lenr[i]);
  }

  for (pivot = istart; pivot <= ilast; ++pivot) {
    std::int32_t ipiv = 0, jpiv = 0;
    std::int64_t ijpos = 0;
    // A failed search means that no active entry is left in the block, and the remaining steps are
    // paired off without pivots.
    if (!search(ipiv, jpiv, ijpos)) return singular_rest();
    if (!eliminate(ipiv, jpiv, ijpos)) return false;
  }
  if (ilast != nn) iactiv = iptr[ilast + 1];
  return true;
}

bool engine::search(std::int32_t& ipiv, std::int32_t& jpiv, std::int64_t& ijpos) {
  // An entry costs (active row count - 1) * (column count - 1). The start n * n lies above the
  // dearest possible cost, (n - 1) * (n - 1), so the first candidate replaces it. Floats hold
  // products that would overflow 4-byte integers.
  float jcost = static_cast<float>(n) * static_cast<float>(n);
  const std::int32_t nz2 = nzmin;
  bool have = false;
  // Pass 1 takes only entries above the threshold. Pass 2 runs when pass 1 found none and accepts
  // any entry, a zero one included; eliminate then treats the zero pivot as singular.
  for (int l = 1; l <= 2; ++l) {
    float pivrat = 0.0f;
    std::int64_t isrch = 1;
    bool ended = false;
    for (std::int32_t nz = nz2; nz <= n && !ended; ++nz) {
      const float nzm1 = static_cast<float>(nz - 1);
      // With the column lists in use, every row and column of a smaller count has been looked at
      // by now, so anything left costs at least (nz - 1) squared. At nz = 3 a candidate of cost 4
      // cannot be beaten. Without those lists this is just a stopping rule.
      if (jcost <= nzm1 * nzm1) {
        ended = true;
        break;
      }
      const std::int32_t ijfir = ifirst[nz];
      if (ijfir == 0) {
        // NZMIN rises past empty lists only while they are contiguous from the bottom, so the next
        // step can start there. eliminate and drop_small lower it again when a row or column gets
        // a smaller count.
        if (l == 1 && nzmin == nz) nzmin = nz + 1;
        continue;
      }
      // Rows of count nz.
      for (std::int32_t i = ijfir > 0 ? ijfir : 0; i > 0 && !ended; i = nextr[i]) {
        if (jcost <= nzm1 * nzm1) {
          ended = true;
          break;
        }
        // The row limit counts only once a candidate is in hand, so that a
        // step always has a pivot when one passes the threshold.
        if (isrch > msrch && have) {
          ended = true;
          break;
        }
        const std::int64_t j1 = static_cast<std::int64_t>(iptr[i]) + lenrl[i];
        const std::int64_t j2 = static_cast<std::int64_t>(iptr[i]) + lenr[i] - 1;
        float amax = 0.0f;
        for (std::int64_t k = j1; k <= j2; ++k) amax = std::max(amax, std::fabs(a[k]));
        const float au = amax * u;
        ++isrch;
        for (std::int64_t k = j1; k <= j2; ++k) {
          const float aa = std::fabs(a[k]);
          // The comparison is strict, so a zero entry cannot pass in pass 1, even with U = 0.
          if (l == 1 && aa <= au) continue;
          const std::int32_t j = icn[k];
          const float kcost = nzm1 * static_cast<float>(lenc[j] - 1);
          if (kcost > jcost) continue;
          const float pivr = amax != 0.0f ? aa / amax : 0.0f;
          // At equal cost the larger ratio to the row's maximum wins, but only for NSRCH up to NN
          // + 1; above that the candidate found first stays.
          if (kcost == jcost && !(pivr > pivrat && nsrch <= nn + 1)) continue;
          jcost = kcost;
          ijpos = k;
          ipiv = i;
          jpiv = j;
          pivrat = pivr;
          have = true;
          if (msrch > nn + 1 && jcost <= nzm1 * nzm1) {
            ended = true;
            break;
          }
        }
      }
      if (ended) break;
      // Columns of count nz.
      if (msrch <= nn) continue;
      const float nzf = static_cast<float>(nz);
      // The rows of count nz are done, so what is left has at least nz + 1 entries in its row and
      // nz in its column, and costs at least nz * (nz - 1): 6 at nz = 3.
      if (jcost <= nzf * nzm1) {
        ended = true;
        break;
      }
      // The first column is stored behind the first row when there is one, otherwise in IFIRST
      // itself, negated in both cases.
      std::int32_t j = ijfir > 0 ? -lastr[ijfir] : -ijfir;
      for (std::int32_t cnt = 1; j > 0 && cnt <= n && !ended; ++cnt, j = nextc[j]) {
        const std::int64_t k1 = ipc[j];
        const std::int64_t k2 = k1 + lenc[j] - 1;
        for (std::int64_t kk = k1; kk <= k2; ++kk) {
          const std::int32_t i = irn[kk];
          const float kcost = nzm1 * static_cast<float>(lenr[i] - lenrl[i] - 1);
          if (kcost >= jcost) continue;
          // The threshold is relative to the row, so the whole active part of row i has to be
          // scanned to judge one entry of column j; the same scan finds the entry's position.
          const std::int64_t j1 = static_cast<std::int64_t>(iptr[i]) + lenrl[i];
          const std::int64_t j2 = static_cast<std::int64_t>(iptr[i]) + lenr[i] - 1;
          float amax = 0.0f;
          std::int64_t pos = 0;
          for (std::int64_t k = j1; k <= j2; ++k) {
            amax = std::max(amax, std::fabs(a[k]));
            if (icn[k] == j) pos = k;
          }
          if (pos == 0) continue;
          if (l == 1 && std::fabs(a[pos]) <= amax * u) continue;
          jcost = kcost;
          ipiv = i;
          jpiv = j;
          ijpos = pos;
          if (amax != 0.0f) pivrat = std::fabs(a[pos]) / amax;
          have = true;
          if (jcost <= nzf * nzm1) {
            ended = true;
            break;
          }
        }
      }
    }
    if (ended || have) return true;
    // The new limit is not above NN, so from here on the column part of the search is skipped.
    msrch = n;
    // Each pass that finds nothing takes one off the rank: one for a zero pivot from pass 2, two
    // when the block has no entry left, which singular_rest allows for.
    --irank;
  }
  return false;
}

bool engine::singular_rest() {
  if (iflag != 2 && iflag != -5) iflag = 1;
  // search has already taken off 2. With rank 5, ILAST = 5 and PIVOT = 4, two steps are missing:
  // search leaves 3, and 3 - 5 + 4 + 1 = 3 is the rank without those two.
  irank = irank - ilast + pivot + 1;
  if (abort1) {
    idisp[2] = static_cast<std::int32_t>(iactiv);
    iflag = -1;
    say(structural_line);
    return false;
  }
  std::int32_t k = pivot - 1;
  for (std::int32_t i = istart; i <= ilast; ++i) {
    // LASTR is 0 exactly for the rows without a step, as larger_block and eliminate zero it for
    // rows whose active part is empty. They take the steps from PIVOT on, in increasing row order.
    if (lastr[i] != 0) continue;
    lastr[i] = ++k;
    const std::int32_t len = lenrl[i];
    if (len == 0) continue;
    // The need is counted with the row present twice, in the active file and in the factors. With
    // NZROW = 40, IBEG = 31, MOREI = 0 and len = 5 it is 75 places.
    minicn = std::max(minicn, nzrow + ibeg - 1 + morei + len);
    if (!room_for_row(len)) return false;
    const std::int64_t src = iptr[i];
    for (std::int64_t t = 0; t < len; ++t) {
      a[ibeg] = a[src + t];
      icn[ibeg] = icn[src + t];
      icn[src + t] = 0;
      ++ibeg;
    }
    iptr[i] = 0;
    nzrow -= len;
  }
  k = pivot - 1;
  for (std::int32_t j = istart; j <= ilast; ++j) {
    // Negative means the column already has its step. The others fill the same open steps as the
    // rows above, each marked singular in IQ.
    if (ipc[j] < 0) continue;
    ++k;
    ipc[j] = -k;
    iq[k] = -iq[k];
  }
  return true;
}

void engine::drop_small(std::int32_t i) {
  // Scans the whole active part, so small entries that the current step did not change are dropped
  // too. The multipliers in front are kept, and with TOL = 0 nothing is dropped.
  const std::int64_t first = static_cast<std::int64_t>(iptr[i]) + lenrl[i];
  const std::int64_t last = static_cast<std::int64_t>(iptr[i]) + lenr[i] - 1;
  std::int64_t kn = first;
  std::int32_t removed = 0;
  for (std::int64_t k = first; k <= last; ++k) {
    if (std::fabs(a[k]) < tol) {
      const std::int32_t j = icn[k];
      // A column still in the count lists moves to the list of its new count.
      const bool listed = collists && lastc[j] >= 0;
      if (listed) col_remove(j, lenc[j]);
      remove_from_column(j, i);
      if (lenc[j] == 0) {
        ipc[j] = 0;
      } else if (listed) {
        col_insert(j, lenc[j]);
        nzmin = std::min(nzmin, lenc[j]);
      }
      ++removed;
    } else {
      a[kn] = a[k];
      icn[kn] = icn[k];
      ++kn;
    }
  }
  // The tail left by closing up the row is zeroed, which lets make_room reuse it and ma30d squeeze
  // it out.
  for (std::int64_t k = kn; k <= last; ++k) icn[k] = 0;
  lenr[i] -= removed;
  ndrop += removed;
  nzrow -= removed;
  nzcol -= removed;
}

bool engine::make_room(std::int32_t i, std::int32_t jmore) {
  const std::int64_t s = iptr[i];
  const std::int64_t len = lenr[i];
  const std::int64_t end = s + len - 1;
  std::int64_t k = 0;
  // Counts the free places directly behind the row; reaching JMORE means the row can grow where it
  // stands.
  for (; k < jmore; ++k) {
    const std::int64_t p = end + 1 + k;
    if (p > licn || icn[p] != 0) break;
  }
  if (k == jmore) return true;
  // Only the shortfall is looked for in front of the row. A row at 20..24 that needs 3 places with
  // only 25 free has JDIFF = 2; if 18 and 19 are free it slides to 18..22 and 23..25 become its
  // reserve.
  const std::int64_t jdiff = jmore - k;
  bool before_free = s - jdiff >= 1;
  for (std::int64_t p = s - jdiff; before_free && p < s; ++p) {
    if (p >= iactiv && icn[p] != 0) before_free = false;
  }
  // Without room on either side the row moves, reserve included, to just below the active file.
  std::int64_t newstart = before_free ? s - jdiff : iactiv - len - jmore;
  if (newstart < ibeg) {
    compress_rows();
    newstart = iactiv - len - jmore;
    if (newstart < ibeg) {
      // The kept part is the pivot with its LENPIV U entries, which the rest of this step still
      // reads; the multipliers of the pivot row go with the other factors.
      discard(lenpiv + 1);
      if (abort3) {
        licn_failure();
        return false;
      }
      // Keep the pivot and the U part of the current pivot row.
      for (std::int64_t t = 0; t <= lenpiv; ++t) {
        a[idisp1 + t] = a[pivpos + t];
        icn[idisp1 + t] = icn[pivpos + t];
      }
      pivpos = idisp1;
      ibeg = idisp1 + lenpiv + 1;
      if (newstart < ibeg) {
        iflag = -4;
        licn_failure();
        return false;
      }
    }
  }
  // Read again, since compress_rows may have moved the row.
  const std::int64_t old = iptr[i];
  if (newstart != old) {
    for (std::int64_t t = 0; t < len; ++t) {
      a[newstart + t] = a[old + t];
      icn[newstart + t] = icn[old + t];
    }
    // Only old places that the moved row does not cover are cleared. In the move from 20 to 18
    // with length 5 those are 23 and 24.
    for (std::int64_t p = std::max(old, newstart + len); p <= old + len - 1; ++p) icn[p] = 0;
    iptr[i] = static_cast<std::int32_t>(newstart);
    if (newstart < iactiv) iactiv = newstart;
  }
  return true;
}

bool engine::add_to_column(std::int32_t j, std::int32_t i, std::int32_t r) {
  // The estimate allows for a second copy of the column, as a move needs both at once.
  minirn = std::max(minirn, nzcol + 1 + lenc[j]);
  const std::int64_t len = lenc[j];
  const std::int64_t jend = static_cast<std::int64_t>(ipc[j]) + len;
  if (ipc[j] > 0 && jend <= lirn && irn[jend] == 0) {
    irn[jend] = i;
  } else {
    bool placed = false;
    // The first attempt uses the gap as it is; the second follows a compression, which may have
    // raised DISPC.
    for (int attempt = 0; attempt < 2 && !placed; ++attempt) {
      if (len + r < dispc) {
        // The column moves below DISPC with r - 1 spare places behind the new entry, one for each
        // later row of this step that could fill in here. With DISPC = 8, length 3 and r = 4 it
        // starts at 1, the new row goes to 4, and 5..7 are spare.
        const std::int64_t ns = dispc - (len + r);
        const std::int64_t old = ipc[j];
        for (std::int64_t t = 0; t < len; ++t) {
          irn[ns + t] = irn[old + t];
          irn[old + t] = 0;
        }
        irn[ns + len] = i;
        // Places below DISPC may hold old numbers, so the spare ones are zeroed to be recognised
        // as free by the next call.
        for (std::int64_t p = ns + len + 1; p < dispc; ++p) irn[p] = 0;
        ipc[j] = static_cast<std::int32_t>(ns);
        dispc = ns;
        placed = true;
      } else if (attempt == 0) {
        compress_columns();
      }
    }
    if (!placed) {
      // Without the full reserve, one place more than the present length is enough.
      if (dispc - 1 > len) {
        // The whole of IRN becomes the column file, the column at its front.
        const std::int64_t old = ipc[j];
        for (std::int64_t t = 0; t < len; ++t) {
          irn[1 + t] = irn[old + t];
          irn[old + t] = 0;
        }
        irn[1 + len] = i;
        for (std::int64_t p = len + 2; p < dispc; ++p) irn[p] = 0;
        ipc[j] = 1;
        dispc = 1;
      } else {
        lirn_failure();
        return false;
      }
    }
  }
  ++lenc[j];
  ++nzcol;
  return true;
}

bool engine::eliminate(std::int32_t ipiv, std::int32_t jpiv, std::int64_t ijpos) {
  const bool zero = a[ijpos] == 0.0f;
  if (zero) {
    if (iflag != -5) iflag = 2;
    if (abort2) {
      idisp[2] = static_cast<std::int32_t>(iactiv);
      iflag = -2;
      say(numerical_line);
      return false;
    }
  }
  // Out of the count lists: the pivot row's columns, the pivot column's rows.
  {
    const std::int64_t j1 = static_cast<std::int64_t>(iptr[ipiv]) + lenrl[ipiv];
    const std::int64_t j2 = static_cast<std::int64_t>(iptr[ipiv]) + lenr[ipiv] - 1;
    if (collists) {
      // Done before any count changes, because both kinds of list are addressed by the current
      // counts. The column loop below covers the pivot row as well.
      for (std::int64_t k = j1; k <= j2; ++k) col_remove(icn[k], lenc[icn[k]]);
    }
    const std::int64_t k1 = ipc[jpiv];
    for (std::int64_t k = k1; k < k1 + lenc[jpiv]; ++k) {
      const std::int32_t i = irn[k];
      row_remove(i, lenr[i] - lenrl[i]);
    }
    // The pivot to the first active place of its row.
    std::swap(a[ijpos], a[j1]);
    std::swap(icn[ijpos], icn[j1]);
  }
  const std::int32_t len = lenr[ipiv];
  const std::int32_t lrl = lenrl[ipiv];
  minicn = std::max(minicn, nzrow + ibeg - 1 + morei + len);
  // May compress the active file or reset IBEG, so the row's start and PIVPOS are taken only after
  // it.
  if (!room_for_row(len)) return false;
  // Copy the pivot row to the LU part; mark its U columns by their offsets.
  {
    const std::int64_t src = iptr[ipiv];
    pivpos = ibeg + lrl;
    for (std::int64_t t = 0; t < len; ++t) {
      a[ibeg] = a[src + t];
      icn[ibeg] = icn[src + t];
      // The mark is minus the distance from the pivot, so PIVPOS - LASTC(j) finds column j's U
      // entry directly. With PIVPOS = 33, a mark of -2 leads to place 35.
      if (t > lrl) lastc[icn[ibeg]] = -static_cast<std::int32_t>(t - lrl);
      icn[src + t] = 0;
      ++ibeg;
    }
    lenpiv = len - lrl - 1;
    nzrow -= len;
    iptr[ipiv] = 0;
  }
  // The pivot row leaves the column file (its pivot column included).
  for (std::int32_t t = 0; t <= lenpiv; ++t) {
    const std::int32_t j = icn[pivpos + t];
    remove_from_column(j, ipiv);
    // The pivot column keeps its pointer even when it is now empty, because the row loop and the
    // clean-up still go through it.
    if (t > 0 && lenc[j] == 0) ipc[j] = 0;
  }
  nzcol -= lenpiv + 1;

  const float piv = a[pivpos];
  const std::int32_t nrows = lenc[jpiv];
  for (std::int32_t t = 0; t < nrows; ++t) {
    // Counts the rows still to be treated, this one included; add_to_column sizes its reserve by
    // it.
    const std::int32_t r = nrows - t;
    // IPC is read anew for each row, because fill-in for the previous one may have compressed the
    // column file.
    const std::int32_t i = irn[static_cast<std::int64_t>(ipc[jpiv]) + t];
    std::int64_t i1 = static_cast<std::int64_t>(iptr[i]) + lenrl[i];
    const std::int64_t iend = static_cast<std::int64_t>(iptr[i]) + lenr[i] - 1;
    std::int64_t jpos = i1;
    for (std::int64_t k = i1; k <= iend; ++k) {
      if (icn[k] == jpiv) {
        jpos = k;
        break;
      }
    }
    // The multiplier is stored with its sign reversed, so the update adds: entries 6 and pivot 3
    // give -2. A zero pivot gives multiplier 0 and avoids the division.
    const float au = piv != 0.0f ? -a[jpos] / piv : 0.0f;
    if (lbig) big = std::max(big, std::fabs(au));
    std::swap(a[jpos], a[i1]);
    std::swap(icn[jpos], icn[i1]);
    // The multiplier takes the first active place, and raising LENRL puts it into the L part. This
    // has to come before drop_small, which must not see it as an active entry.
    a[i1] = au;
    ++lenrl[i];
    ++i1;
    std::int32_t met = 0;
    std::int32_t small = 0;
    for (std::int64_t k = i1; k <= iend; ++k) {
      const std::int32_t j = icn[k];
      if (lastc[j] >= 0) continue;
      const std::int64_t pk = pivpos - lastc[j];
      a[k] = a[k] + au * a[pk];
      if (lbig) big = std::max(big, std::fabs(a[k]));
      // Negating the U entry's column number records that this row already has it; entries left
      // positive become fill-in below.
      icn[pk] = -icn[pk];
      ++met;
      if (std::fabs(a[k]) < tol) ++small;
    }
    if (small > 0) drop_small(i);
    // U columns not met in the row are the most fill-in it can get. With LENPIV = 5 and 3 met, 2
    // places are reserved; small products may leave some of them unused.
    const std::int32_t jmore = lenpiv - met;
    if (jmore > 0) {
      minicn = std::max(minicn, nzrow + ibeg - 1 + morei + jmore + lenr[i]);
      nzrow += jmore;
      if (!make_room(i, jmore)) return false;
      std::int64_t pos = static_cast<std::int64_t>(iptr[i]) + lenr[i];
      const std::int64_t reserved_end = pos + jmore - 1;
      for (std::int32_t t2 = 1; t2 <= lenpiv; ++t2) {
        const std::int64_t pk = pivpos + t2;
        if (icn[pk] < 0) continue;
        const std::int32_t j = icn[pk];
        const float v = au * a[pk];
        if (std::fabs(v) < tol) {
          ++ndrop;
          --minicn;
          --nzrow;
          continue;
        }
        if (lbig) big = std::max(big, std::fabs(v));
        a[pos] = v;
        icn[pos] = j;
        ++pos;
        ++lenr[i];
        if (!add_to_column(j, i, r)) return false;
      }
      // Reserved places that received no entry may hold old numbers when the row was moved, and
      // must read as free.
      for (std::int64_t p = pos; p <= reserved_end; ++p) icn[p] = 0;
    }
    for (std::int32_t t2 = 1; t2 <= lenpiv; ++t2) {
      const std::int64_t pk = pivpos + t2;
      // The next row starts with the U part unmarked again, and the copy in the factors keeps
      // positive column numbers.
      icn[pk] = std::abs(icn[pk]);
    }
  }

  // The rows of the pivot column return to the row lists by their new counts.
  {
    nzcol -= lenc[jpiv];
    const std::int64_t k1 = ipc[jpiv];
    for (std::int64_t k = k1; k < k1 + lenc[jpiv]; ++k) {
      const std::int32_t i = irn[k];
      irn[k] = 0;
      const std::int32_t nz = lenr[i] - lenrl[i];
      // A row without active entries enters no list; the zero in LASTR is how singular_rest
      // recognises it.
      if (nz == 0) {
        lastr[i] = 0;
        continue;
      }
      row_insert(i, nz);
      nzmin = std::min(nzmin, nz);
    }
    lenc[jpiv] = 0;
  }
  ipc[jpiv] = -pivot;
  lastr[ipiv] = pivot;
  if (zero) iq[pivot] = -iq[pivot];
  // U columns lose their marks and return to the column lists.
  for (std::int32_t t = 1; t <= lenpiv; ++t) {
    // PIVPOS is used afresh here because a discard in make_room may have moved the pivot row.
    const std::int32_t j = icn[pivpos + t];
    lastc[j] = 0;
    if (lenc[j] == 0) {
      ipc[j] = 0;
      continue;
    }
    if (collists) {
      col_insert(j, lenc[j]);
      nzmin = std::min(nzmin, lenc[j]);
    }
  }
  return true;
}

void engine::finish() {
  // Column numbers of the LU part become steps; pivotal columns hold minus
  // their step in IPC.
  for (std::int64_t p = idisp1; p < ibeg; ++p) icn[p] = -ipc[icn[p]];
  for (std::int32_t i = 1; i <= nn; ++i) {
    // NEXTR and IFIRST are no longer needed as lists and hold the reordered lengths, since writing
    // straight into LENR would overwrite lengths not yet read.
    nextr[lastr[i]] = lenr[i];
    ifirst[lastr[i]] = lenrl[i];
  }
  for (std::int32_t s = 1; s <= nn; ++s) {
    lenr[s] = nextr[s];
    lenrl[s] = ifirst[s];
  }
  for (std::int32_t r = 1; r <= nn; ++r) iptr[lastr[r]] = std::abs(ip[r]);
  // The sign belongs to the position and marks a block's last row. It can stay because a block's
  // pivots take just that block's steps. With LASTR(4) = 2 and IP(4) = -9, step 2 gets row 9 and
  // keeps its own sign.
  for (std::int32_t s = 1; s <= nn; ++s) ip[s] = ip[s] < 0 ? -iptr[s] : iptr[s];
  ip[nn] = std::abs(ip[nn]);
  for (std::int32_t k = 1; k <= nn; ++k) lenc[-ipc[k]] = std::abs(iq[k]);
  for (std::int32_t s = 1; s <= nn; ++s) iq[s] = iq[s] < 0 ? -lenc[s] : lenc[s];
  idisp[2] = static_cast<std::int32_t>(ibeg - 1);
}

void engine::run() {
  msrch = nsrch;
  iflag = 0;
  irank = nn;
  ndrop = 0;
  minirn = 0;
  // Below 1, the largest entry of a row can pass the strict threshold test; a U of 1 would reject
  // it. NaN is caught first, since it fails the comparison.
  if (std::isnan(u) || u > 0.9999f) u = 0.9999f;
  if (u < 0.0f) u = 0.0f;
  collists = nsrch > nn;
  idisp1 = idisp[1];
  ibeg = idisp1;
  iactiv = idisp[2];
  // The diagonal blocks are taken to fill A/ICN from IDISP(2) up to LICN without gaps.
  nzrow = licn - iactiv + 1;
  morei = 0;
  minicn = nzrow + idisp1 - 1;

  std::int32_t num = 1;
  iptr[1] = static_cast<std::int32_t>(iactiv);
  for (std::int32_t i = 1; i < nn; ++i) {
    iptr[i + 1] = iptr[i] + lenr[i];
    if (ip[i] < 0) ++num;
  }
  if (nn > 1) {
    auto& q = ma28_data::vars().qgma28a;
    q = {};
    std::int32_t rows = 0, blk = 0;
    std::int64_t nzb = 0, tot = 0;
    for (std::int32_t i = 1; i <= nn; ++i) {
      ++rows;
      nzb += lenr[i];
      tot += lenr[i];
      if (ip[i] < 0 || i == nn) {
        ++blk;
        // The strict comparison keeps the first of equally large blocks. The lengths are read
        // before the elimination changes them.
        if (rows > q.maxdiagnumrows) {
          q.maxdiagnumrows = rows;
          q.maxdiagnumnz = ma28_data::clamp_to_word(nzb);
          q.maxdiagblocknumber = blk;
        }
        rows = 0;
        nzb = 0;
      }
    }
    q.totdiagnumnz = ma28_data::clamp_to_word(tot);
  }

  ilast = 0;
  for (iblock = 1; iblock <= num; ++iblock) {
    istart = ilast + 1;
    // The last block ends at NN whether or not its last row is marked. With NN = 3 and only IP(2)
    // negative, the blocks are rows 1..2 and row 3.
    ilast = nn;
    for (std::int32_t r = istart; r <= nn; ++r) {
      if (ip[r] < 0) {
        ilast = r;
        break;
      }
    }
    n = ilast - istart + 1;
    pivot = istart;
    const bool ok = (n == 1) ? order_one_block() : larger_block();
    // A failed block skips finish, so the permutations and lengths are left in their unfinished
    // state and IDISP(2) holds IACTIV.
    if (!ok) return;
  }
  finish();
}

}  // namespace

void ma30ax(std::int32_t nn, std::span<std::int32_t> icn, std::span<float> a, std::int32_t licn,
            std::span<std::int32_t> lenr, std::span<std::int32_t> lenrl,
            std::span<std::int32_t> idisp, std::span<std::int32_t> ip,
            std::span<std::int32_t> iq, std::span<std::int32_t> irn, std::int32_t lirn,
            std::span<std::int32_t> lenc, std::span<std::int32_t> ifirst,
            std::span<std::int32_t> lastr, std::span<std::int32_t> nextr,
            std::span<std::int32_t> lastc, std::span<std::int32_t> nextc,
            std::span<std::int32_t> iptr, std::span<std::int32_t> ipc, float& u,
            std::int32_t& iflag, termination::status_ref errmes) {
  auto& d = ma28_data::vars();
  // Reset here because ma30d counts straight into the package data, not through the engine.
  d.ma30f.irncp = 0;
  d.ma30f.icncp = 0;
  engine e(iflag);
  e.icn = one(icn);
  e.lenr = one(lenr);
  e.lenrl = one(lenrl);
  e.idisp = one(idisp);
  e.ip = one(ip);
  e.iq = one(iq);
  e.irn = one(irn);
  e.lenc = one(lenc);
  e.ifirst = one(ifirst);
  e.lastr = one(lastr);
  e.nextr = one(nextr);
  e.lastc = one(lastc);
  e.nextc = one(nextc);
  e.iptr = one(iptr);
  e.ipc = one(ipc);
  e.a = one(a);
  e.a_s = a;
  e.icn_s = icn;
  e.irn_s = irn;
  e.iptr_s = iptr;
  e.ipc_s = ipc;
  e.nn = nn;
  e.licn = licn;
  e.lirn = lirn;
  e.u = u;
  e.tol = d.ma30i.tol;
  e.big = d.ma30i.big;
  e.lbig = d.ma30i.lbig;
  e.nsrch = d.ma30i.nsrch;
  e.abort1 = d.ma30e.abort1;
  e.abort2 = d.ma30e.abort2;
  e.abort3 = d.ma30e.abort3;
  e.run();
  // The caller sees the threshold as used, for instance 0.9999 after passing 1. The figures are
  // written back after a failure too, with MINICN and MINIRN limited to what a 4-byte word holds.
  u = e.u;
  d.ma30i.big = e.big;
  d.ma30i.ndrop = ma28_data::clamp_to_word(e.ndrop);
  d.ma30f.irank = e.irank;
  d.ma30f.minirn = ma28_data::clamp_to_word(e.minirn);
  d.ma30f.minicn = ma28_data::clamp_to_word(e.minicn);
}

void ma30d(std::span<float> a, std::span<std::int32_t> icn, std::span<std::int32_t> iptr,
           std::int32_t n, std::int64_t& iactiv, std::int64_t itop, bool reals) {
  auto& f = ma28_data::vars().ma30f;
  if (reals) {
    if (f.icncp < INT32_MAX) ++f.icncp;
  } else {
    if (f.irncp < INT32_MAX) ++f.irncp;
  }
  auto ia = one(icn);
  auto ip = one(iptr);
  auto av = one(a);
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int64_t k = ip[j];
    // Pointers below IACTIV belong to finished or empty rows (for columns, also to minus a step)
    // and are left alone.
    if (k < iactiv) continue;
    // The first index of each row is parked in its pointer and replaced by -j, so the scan can
    // tell whose start it has reached without a work array.
    ip[j] = ia[k];
    ia[k] = -j;
  }
  std::int64_t kn = itop + 1;
  // Moving from the top down, KN is never below k, so no unread entry is overwritten. Row 1 at 3
  // and row 2 at 5..6 with ITOP = 8 end up at 6 and 7..8, and IACTIV becomes 6.
  for (std::int64_t k = itop; k >= iactiv; --k) {
    if (ia[k] == 0) continue;
    --kn;
    if (reals) av[kn] = av[k];
    if (ia[k] < 0) {
      const std::int32_t j = -ia[k];
      ia[kn] = ip[j];
      ip[j] = static_cast<std::int32_t>(kn);
    } else {
      ia[kn] = ia[k];
    }
  }
  iactiv = kn;
}
