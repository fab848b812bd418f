// The own analysis with reuse of the matching, the block decomposition and
// the pivot sequences; the sort into block form and the renumbering into
// pivot order.
#include "lu/ma48mod.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#include <string>

#include "base/kr_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "lu/lu_common.h"
#include "lu/ma50flo.h"
#include "lu/mc21_methods.h"
#include "lu/structural.h"

using lu::i32;
using lu::i64;
using lu::v1;

namespace ma48mod {

namespace {

ma48mod_state g;
const bool registered = run_state::add_reset([] { g = ma48mod_state{}; });

// True when the saved block decomposition is still block upper triangular
// for the permuted pattern (column j at pstart(j), plen(j) entries).
bool test_strong_connect(i32 n, v1<const i32> rows, const std::vector<i32>& pstart, const std::vector<i32>& plen) {
  if (static_cast<i32>(g.strong_perm.size()) != n) return false;
  std::vector<i32> block_map(static_cast<std::size_t>(n) + 1, 0);
  for (i32 b = 1; b <= g.nblock_save; ++b) {
    const i32 s = g.block_starts[static_cast<std::size_t>(b - 1)];
    const i32 e = b < g.nblock_save ? g.block_starts[static_cast<std::size_t>(b)] : n + 1;
    for (i32 p = s; p < e; ++p) block_map[static_cast<std::size_t>(g.strong_perm[static_cast<std::size_t>(p - 1)])] = b;
  }
  for (i32 j = 1; j <= n; ++j) {
    const i32 bj = block_map[static_cast<std::size_t>(j)];
    for (i32 q = pstart[static_cast<std::size_t>(j)]; q < pstart[static_cast<std::size_t>(j)] + plen[static_cast<std::size_t>(j)]; ++q)
      if (block_map[static_cast<std::size_t>(rows[q])] > bj) return false;
  }
  return true;
}

enum class outcome { done, redo };

// The arguments of one call of the analysis (npat already within 0..NE),
// named as ma48a_clean names them.
struct clean_call {
  i32 m, n, ne, la;
  float* a;
  i32 *irn, *jcn, *keep;
  const float* cntl;
  const i32* icntl;
  i32* info;
  float& rinfo;
  std::optional<std::vector<i32>>& lindepj;
  i32 npat;
};

// One analysis: its arguments, the compressed pattern, the matching, the
// blocks and the sort into block form, with the steps of the analysis. The
// work arrays pass from step to step (an array done with takes the next
// use), as the record takes them at the end.
//
// The last npat entries are positions of the pattern only (explicit zeros
// that earlier steps had or that the equations can give): they take part in
// the matching and the block decomposition, and nowhere after (the sort
// leaves them out and their JCN is 0, which the factorisation skips).
struct pattern_analysis {
  i32 m, n, ne, la;
  float* a_;
  i32* irn_;
  i32* jcn_;
  i32* keep_;
  float& rinfo;
  std::optional<std::vector<i32>>& lindepj;
  i32 npat;
  m_ma50flo::m_ma50flo_state& mf;
  v1<float> a;
  v1<i32> irn, jcn, keep, info;
  v1<const float> cntl;
  v1<const i32> icntl;

  float cntl5[4] = {};
  i32 icntl5[7] = {};
  float tol = 0.0f;
  i32 minblk = 0;

  // Column lists: the entries of column j are entry[first[j] .. first[j+1] - 1].
  std::vector<i32> first, entry;
  // The compressed pattern in IRN(NE+1 ...): column starts and lengths (and
  // of the entries alone, lenz), the row marks.
  std::vector<i32> start, len, mark, lenz;
  i32 nza = 0;
  v1<const i32> prow;  // prow[q] = IRN(NE+q)

  i32 strank = 0;
  v1<const i32> match;
  std::vector<i32> pstart, plen;
  std::vector<i32> ior, bstart;
  i32 nbraw = 0;
  bool have = false;
  std::vector<i32> arena;
  std::vector<i32> joined;
  i32 nb = 0;
  i32 kb0 = 0;
  v1<i32> row_perms, column_perms;
  v1<i32> dptr, optr;
  i32 nzd = 0, kk = 0;
  bool fits = true;

  std::span<i32> roworder, colorder;
  std::vector<i32> bfirst;
  i32 kb = 0;
  v1<i32> keep_lastc, keep_lenc;

  static std::size_t at(i32 k) { return static_cast<std::size_t>(k); }

  explicit pattern_analysis(const clean_call& c)
      : m(c.m), n(c.n), ne(c.ne), la(c.la), a_(c.a), irn_(c.irn), jcn_(c.jcn), keep_(c.keep), rinfo(c.rinfo),
        lindepj(c.lindepj), npat(c.npat), mf(m_ma50flo::vars()), a(c.a), irn(c.irn), jcn(c.jcn), keep(c.keep),
        info(c.info), cntl(c.cntl), icntl(c.icntl) {}

  void begin() {
    for (i32 k = 1; k <= 12; ++k) info[k] = 0;
    info[3] = lu::clamp4(2 * static_cast<i64>(ne));
    info[4] = ne;
    info[10] = std::min(m, n);
    rinfo = 0.0f;
    const float c5[4] = {cntl[1], cntl[2], cntl[3], cntl[4]};
    const i32 i5[7] = {icntl[1], icntl[2], icntl[3], icntl[4], icntl[5], 0, 0};
    std::copy(c5, c5 + 4, cntl5);
    std::copy(i5, i5 + 7, icntl5);
    tol = std::max(0.0f, cntl[4]);
    minblk = icntl[6];
    g.record.valid = false;
  }

  // Column lists, each from its last entry in input order to its first:
  // the entries of column j are entry[first[j] .. first[j+1] - 1]. They are
  // placed by counting (the order of linked lists through JCN, without
  // following a link per entry, which costs a cache miss each when the
  // entries of a column lie far apart).
  void column_lists() {
    first.assign(at(n) + 2, 0);
    for (i32 k = 1; k <= ne; ++k) {
      if (irn[k] < 1 || irn[k] > m || jcn[k] < 1 || jcn[k] > n) {
        ++info[12];
        jcn[k] = 0;
        continue;
      }
      ++first[at(jcn[k])];
    }
    // first[j] becomes one past the end of column j; the entries, taken in
    // input order, are put at the places below it, so that each column runs
    // from its last entry to its first and first[j] ends at its start.
    for (i32 j = 1; j <= n + 1; ++j) first[at(j)] += first[at(j - 1)];
    entry.assign(at(ne - info[12]) + 1, 0);
    for (i32 k = 1; k <= ne; ++k)
      if (jcn[k] != 0) entry[at(--first[at(jcn[k])])] = k;
  }

  // The compressed pattern in IRN(NE+1 ...), duplicates counted once.
  // The positions of the pattern only follow the entries of their column
  // (lenz counts the entries): the matching is made of entries alone.
  void compress_pattern() {
    start.assign(at(n) + 1, 0);
    len.assign(at(n) + 1, 0);
    mark.assign(at(m) + 1, 0);
    if (npat > 0) lenz.assign(at(n) + 1, 0);
    nza = 0;
    for (i32 j = 1; j <= n; ++j) {
      start[at(j)] = nza + 1;
      for (int part = 0; part < (npat > 0 ? 2 : 1); ++part) {
        for (i32 q = first[at(j)]; q < first[at(j + 1)]; ++q) {
          const i32 k = entry[at(q)];
          if (npat > 0 && (k > ne - npat) != (part == 1)) continue;
          const i32 r = irn[k];
          if (mark[at(r)] == j) {
            if (part == 0) ++info[11];
            continue;
          }
          mark[at(r)] = j;
          irn[ne + ++nza] = r;
        }
        if (npat > 0 && part == 0) lenz[at(j)] = nza + 1 - start[at(j)];
      }
      len[at(j)] = nza + 1 - start[at(j)];
    }
    prow = v1<const i32>(irn_ + ne);
  }

  // Zero-free diagonal: the matching (row -> column) is the saved one, read
  // in place, or found straight into the place where it is saved. False
  // when the matrix is structurally singular (the unmatched columns and rows
  // in KEEP).
  bool zero_free_diagonal() {
    const bool reuse_diag = mf.attempt_reuse && static_cast<i32>(g.diag_perm.size()) == n && g.diag_perm_full;
    if (reuse_diag) {
      lu::out_t(" Reusing permutations for zero free diagonal");
      strank = n;
    } else {
      g.diag_perm.assign(at(n), 0);
      if (npat > 0) {
        // The matching reads its columns one after another: the entries alone,
        // compressed once more.
        std::vector<i32> erows, estart(at(n) + 1);
        erows.reserve(at(nza));
        for (i32 j = 1; j <= n; ++j) {
          estart[at(j)] = static_cast<i32>(erows.size()) + 1;
          for (i32 q = start[at(j)]; q < start[at(j)] + lenz[at(j)]; ++q) erows.push_back(prow[q]);
        }
        const auto ez = static_cast<i32>(erows.size());
        erows.push_back(0);  // room for a pattern without entries
        mc21_methods::mc21a_interface(n, erows.data(), ez, estart.data() + 1, lenz.data() + 1, g.diag_perm.data(),
                                      strank);
      } else {
        mc21_methods::mc21a_interface(n, prow.ptr(1), nza, start.data() + 1, len.data() + 1, g.diag_perm.data(),
                                      strank);
      }
      g.diag_perm_full = strank == n;
    }
    match = v1<const i32>(g.diag_perm.data());
    info[10] = strank;
    if (strank < n) {
      std::vector<std::uint8_t> colmatched(at(n) + 1, 0);
      for (i32 i = 1; i <= n; ++i)
        if (match[i] != 0) colmatched[at(match[i])] = 1;
      i32 q = 0;
      for (i32 j = 1; j <= n; ++j)
        if (!colmatched[at(j)]) keep[m + ++q] = j;
      q = 0;
      for (i32 i = 1; i <= n; ++i)
        if (match[i] == 0) keep[++q] = i;
      info[1] = -4;
      return false;
    }
    return true;
  }

  // Position i takes the column matched to row i. The row marks are done
  // with: their array takes the permuted starts. Then the block triangular
  // form, its order and block starts in the arrays of the unpermuted starts
  // and lengths, done with too (every element the decomposition reads is set
  // by it or by the saved one).
  void block_decomposition() {
    pstart = std::move(mark);
    plen.assign(at(n) + 1, 0);
    for (i32 i = 1; i <= n; ++i) {
      pstart[at(i)] = start[at(match[i])];
      plen[at(i)] = len[at(match[i])];
    }
    ior = std::move(start);
    bstart = std::move(len);
    ior.resize(at(n));
    bstart.resize(at(n));
    nbraw = 0;
    have = false;
    if (!g.strong_perm.empty() && mf.attempt_reuse) {
      if (test_strong_connect(n, prow, pstart, plen)) {
        lu::out_t(" Reusing strong connect permutations");
        nbraw = g.nblock_save;
        ior = g.strong_perm;
        std::copy(g.block_starts.begin(), g.block_starts.end(), bstart.begin());
        have = true;
      } else {
        lu::out_t(" Failed reusing strong connect permutation: recomputing pivot structure");
        kr_output::write_out();
        mf.attempt_reuse = false;
      }
    }
    // One work area serves the block decomposition (3N), then the sort's row
    // table (2 per row position), then the blocks' row and column orders (N + 1
    // each): their uses do not overlap.
    arena.assign(3 * at(n) + 2, 0);
    if (!have) {
      mc13d(n, prow.ptr(1), std::max(nza, 1), pstart.data() + 1, plen.data() + 1, ior.data(), bstart.data(), nbraw,
            arena.data());
      g.strong_perm = ior;
      g.block_starts.assign(bstart.begin(), bstart.begin() + nbraw);
      g.nblock_save = nbraw;
    }
  }

  // Sizes, runs of 1x1 blocks joined into triangular blocks (negative size),
  // then small blocks joined; the block records in KEEP and the
  // permutations in block order.
  void join_blocks() {
    std::vector<i32> sizes;
    for (i32 b = 1; b <= nbraw; ++b) {
      const i32 s = bstart[at(b - 1)], e = b < nbraw ? bstart[at(b)] : n + 1;
      const i32 sz = e - s;
      if (sz == 1 && !sizes.empty() && sizes.back() < 0) {
        sizes.back() -= 1;
      } else {
        sizes.push_back(sz == 1 ? -1 : sz);
      }
    }
    for (std::size_t b = 0; b < sizes.size(); ++b) {
      i32 cur = sizes[b];
      while (std::abs(cur) < std::max(minblk, 1) && b + 1 < sizes.size()) cur = std::abs(cur) + std::abs(sizes[++b]);
      joined.push_back(cur);
    }
    nb = static_cast<i32>(joined.size());
    // A fresh decomposition discards every saved pivot sequence. Only the
    // joined blocks (never more than the raw ones) order pivots, so one empty
    // sequence each is all that is ever read.
    if (!have) {
      mf.pivs.assign(at(nb), m_ma50flo::pivot_save{});
      mf.block_records.clear();
    }
    kb0 = m + 5 * n + 2;
    for (i32 b = 1; b <= nb; ++b) {
      keep[kb0 + 3 * (b - 1) + 1] = std::abs(joined[at(b - 1)]);
      keep[kb0 + 3 * (b - 1) + 2] = joined[at(b - 1)];
    }
    keep[m + 5 * n + 5] = nb;
    // Permutations in block order.
    row_perms = v1<i32>(keep_);
    column_perms = v1<i32>(keep_ + m);
    for (i32 p = 1; p <= n; ++p) {
      const i32 idx = ior[at(p - 1)];
      row_perms[idx] = p;
      column_perms[p] = match[idx];
    }
  }

  // Sort into block form: diagonal-block entries upwards from NE+1, the
  // others downwards from 2NE. False when the two parts meet (the analysis
  // is made again).
  bool sort_into_block_form() {
    dptr = v1<i32>(keep_ + m + 3 * n);
    optr = v1<i32>(keep_ + m + 4 * n + 1);
    // Per row position r: the column position that last met it (seen[2r])
    // and the place its entry took there (seen[2r+1]), side by side (one line
    // of memory per row met).
    i32* const seen = arena.data();
    std::fill(seen, seen + 2 * at(n) + 2, 0);
    nzd = 0;
    kk = ne;
    // A row placed after its column's position in a triangular block, or after
    // the block of its column, would fail the saved decomposition's test.
    fits = true;
    {
      i32 p = 0;
      for (i32 b = 1; b <= nb; ++b) {
        const bool tri = joined[at(b - 1)] < 0;
        const i32 k1 = p + 1, k2 = p + std::abs(joined[at(b - 1)]);
        for (p = k1; p <= k2; ++p) {
          const i32 c = column_perms[p];
          dptr[p] = nzd + 1;
          optr[p] = kk;
          if (tri) {
            if (nzd >= kk) return false;  // the two parts meet
            ++nzd;
            a[ne + nzd] = 0.0f;
            irn[ne + nzd] = p;
            seen[2 * at(p)] = p;
            seen[2 * at(p) + 1] = nzd;
          }
          for (i32 q = first[at(c)]; q < first[at(c + 1)]; ++q) {
            const i32 k = entry[at(q)];
            if (k > ne - npat) {
              jcn[k] = 0;
              continue;
            }
            const i32 r = row_perms[irn[k]];
            if (r > (tri ? p : k2)) fits = false;
            i32* const sr = seen + 2 * at(r);  // mark, place
            if (sr[0] == p) {
              jcn[k] = sr[1];
              a[ne + sr[1]] += a[k];
            } else {
              sr[0] = p;
              if (nzd >= kk) return false;
              if (r >= k1 && r <= k2) {
                ++nzd;
                a[ne + nzd] = a[k];
                irn[ne + nzd] = r;
                sr[1] = nzd;
                jcn[k] = nzd;
              } else {
                a[ne + kk] = a[k];
                irn[ne + kk] = r;
                sr[1] = kk;
                jcn[k] = kk;
                --kk;
              }
            }
          }
        }
        p = k2;
      }
    }
    dptr[n + 1] = nzd + 1;
    optr[n + 1] = kk;
    for (i32 q = 1; q <= nzd; ++q) irn[q] = irn[ne + q];
    for (i32 q = kk + 1; q <= ne; ++q) irn[q] = irn[ne + q];
    for (i32 q = nzd + 1; q <= kk; ++q) irn[q] = 0;
    return true;
  }

  // Block B (positions K1..K2-1) of the sort analysed by the block kernel.
  void analyse_block(i32 b, i32 k1, i32 k2, qgma48a1& a1, bool& lindep_converted) {
    const i32 order = k2 - k1;
    const i32 first = dptr[k1];
    const i32 nzb = dptr[k2] - first;
    const i32 nr = nb == 1 ? m : order;
    if (nzb > a1.maxnzbeforediag) {
      a1.maxnzbeforediag = nzb;
      a1.maxnzbeforediagblocknumber = b;
      a1.maxnzbeforediagblocksize = nr;
    }
    info[7] = std::max(info[7], nr);
    info[8] += order;
    info[9] += nzb;
    for (i32 q = first; q < first + nzb; ++q) irn[ne + q] = irn[q] - (k1 - 1);
    for (i32 p = k1; p < k2; ++p) colorder[at(p)] = dptr[p] - first + 1;
    i32 info5[7] = {0, 0, 0, 0, 0, 0, 0};
    float rinfo5 = 0.0f;
    i32 npb = 0;
    m_ma50flo::ma48interface(nr, order, nzb, la - ne - first + 1, a.ptr(ne + first), irn.ptr(ne + first),
                             colorder.data() + k1, cntl5, icntl5, roworder.data() + k1, npb, info5, rinfo5, b,
                             lindepj);
    keep[kb0 + 3 * (b - 1) + 2] = npb;
    if (info5[4] != nr && !lindep_converted && lindepj.has_value()) {
      lindep_converted = true;
      for (auto& j : *lindepj) j = column_perms[j + k1 - 1];
    }
    for (i32 p = k1; p < k2; ++p) {
      roworder[at(p)] += k1 - 1;
      colorder[at(p)] += k1 - 1;
    }
    if (info5[0] == 1 && info[1] == 0) info[1] = 2;
    info[2] += info5[1];
    info[3] = std::max<i32>(info[3], lu::clamp4(static_cast<i64>(ne) + first - 1 + info5[2]));
    info[5] += info5[4];
    info[6] += info5[5];
    rinfo += rinfo5;
    ++kb;
    keep_lastc[kb] = info5[3];
    keep_lenc[kb] = info5[3] - 2 * nr;
  }

  // Analyse the blocks, from the last to the first; the triangular ones
  // only count their nonzero diagonal entries. Then the storage estimates.
  void analyse_blocks() {
    auto& a1 = qgma48a1_vars();
    a1.maxnzbeforediag = 0;
    a1.maxnzbeforediagblocknumber = -1;
    a1.maxnzbeforediagblocksize = -1;
    // For each block-order position its pivot position (rows), for each pivot
    // position its block-order position (columns); every position is set by
    // its block below. In the work area, the sort being done.
    roworder = std::span<i32>(arena.data(), at(n) + 1);
    colorder = std::span<i32>(arena.data() + at(n) + 1, at(n) + 1);
    bfirst.assign(at(nb) + 2, 0);
    {
      i32 p = 1;
      for (i32 b = 1; b <= nb; ++b) {
        bfirst[at(b)] = p;
        p += std::abs(joined[at(b - 1)]);
      }
      bfirst[at(nb + 1)] = p;
    }
    const bool saved_reuse = mf.attempt_reuse;
    bool reuse_worked = true;
    bool lindep_converted = false;
    kb = 0;
    keep_lastc = v1<i32>(keep_ + m + n);
    keep_lenc = v1<i32>(keep_ + m + 2 * n);
    for (i32 b = nb; b >= 1; --b) {
      const i32 k1 = bfirst[at(b)], k2 = bfirst[at(b + 1)];
      if (joined[at(b - 1)] < 0) {
        for (i32 p = k1; p < k2; ++p) {
          if (std::fabs(a[ne + dptr[p]]) > tol) ++info[5];
          roworder[at(p)] = p;
          colorder[at(p)] = p;
        }
      } else {
        analyse_block(b, k1, k2, a1, lindep_converted);
      }
      if (reuse_worked) reuse_worked = mf.attempt_reuse;
      mf.attempt_reuse = saved_reuse;
    }
    if (mf.attempt_reuse) {
      lu::out_t(reuse_worked ? " ReUse of pivots successful" : " Only part of previous pivots have been reused");
    }
    {
      i64 res = ne, s = ne;
      for (i32 q = kb; q >= 1; --q) {
        res = std::max(res, s + keep_lastc[q]);
        s += keep_lenc[q];
      }
      info[4] = lu::clamp4(res);
      info[3] = std::max(info[3], info[4]);
    }
  }

  // Renumbering when every block is triangular: the row and column orders
  // are the identity, so the diagonal-block part stays where it is (its old
  // place q is its new one) and only the part outside the blocks moves. The
  // work half of IRN still holds the sorted rows there (nothing has written
  // it since the sort) and ends as the general renumbering leaves it.
  void renumber_triangular() {
    for (i32 q = 1; q <= nzd; ++q) irn[ne + q] = q;
    for (i32 q = nzd + 1; q <= kk; ++q) irn[ne + q] = 0;
    i32 o = nzd + 1;
    for (i32 j = 1; j <= n; ++j) {
      const i32 lo = optr[j + 1] + 1, hi = optr[j];
      optr[j] = o;
      for (i32 q = lo; q <= hi; ++q) {
        irn[o] = irn[ne + q];
        irn[ne + q] = o;
        ++o;
      }
    }
    optr[n + 1] = o;
    // JCN: a place inside the blocks keeps its number; a dropped entry
    // (JCN 0) maps to NE.
    for (i32 k = 1; k <= ne; ++k) {
      const i32 q = jcn[k];
      if (q == 0) {
        jcn[k] = ne;
      } else if (q > nzd) {
        jcn[k] = irn[ne + q];
      }
    }
  }

  // Renumbering into pivot order by the blocks' row and column orders.
  void renumber_general() {
    for (i32 q = 1; q <= ne; ++q) irn[ne + q] = irn[q];
    std::vector<i32> dold(at(n) + 2), olo(at(n) + 1), ohi(at(n) + 1);
    for (i32 p = 1; p <= n + 1; ++p) dold[at(p)] = dptr[p];
    for (i32 p = 1; p <= n; ++p) {
      olo[at(p)] = optr[p + 1] + 1;
      ohi[at(p)] = optr[p];
    }
    {
      i32 d = 1, o = nzd + 1;
      for (i32 j = 1; j <= n; ++j) {
        const i32 p = colorder[at(j)];
        dptr[j] = d;
        for (i32 q = dold[at(p)]; q < dold[at(p + 1)]; ++q) {
          irn[d] = roworder[at(irn[ne + q])];
          irn[ne + q] = d;
          ++d;
        }
        optr[j] = o;
        for (i32 q = olo[at(p)]; q <= ohi[at(p)]; ++q) {
          irn[o] = roworder[at(irn[ne + q])];
          irn[ne + q] = o;
          ++o;
        }
      }
      optr[n + 1] = o;
    }
    for (i32 i = 1; i <= m; ++i) row_perms[i] = roworder[at(row_perms[i])];
    {
      std::vector<i32> cp(at(n) + 1);
      for (i32 j = 1; j <= n; ++j) cp[at(j)] = column_perms[colorder[at(j)]];
      for (i32 j = 1; j <= n; ++j) column_perms[j] = cp[at(j)];
    }
    {
      // A dropped entry (JCN 0) reads IRN(NE) and so maps to NE.
      const i32 saved = irn[ne];
      irn[ne] = ne;
      for (i32 k = 1; k <= ne; ++k) jcn[k] = irn[ne + jcn[k]];
      irn[ne] = saved;
    }
  }

  // The closing figures, and the record of an all-triangular analysis.
  void finish() {
    for (i32 k = ne - npat + 1; k <= ne; ++k) jcn[k] = 0;
    if (info[11] > 0) {
      info[1] += 1;
      jcn[1] = -jcn[1];
    } else if (info[12] > 0) {
      info[1] += 1;
    }
    auto& a2 = qgma48a2_vars();
    a2.totnztriangblocks = 0;
    for (i32 b = 1; b <= nb; ++b)
      if (joined[at(b - 1)] < 0) {
        const i32 k1 = bfirst[at(b)], k2 = bfirst[at(b + 1)];
        a2.totnztriangblocks += dptr[k2] - dptr[k1] + (optr[k2] - optr[k1]);
      }
    a2.totnzoffdiagonal = optr[n + 1] - (nzd + 1);
    // Every block triangular, no entry dropped and a decomposition this pattern
    // passes: the next call with the same pattern may take all of this from
    // the record. A decomposition made here fits by construction when no
    // small blocks were joined; the check above says so for certain.
    if (kb == 0 && info[12] == 0 && npat == 0 && (have || (fits && minblk <= 1))) {
      keep_record(a2);
    } else {
      g.record = triangular_record{};  // nothing to keep: its memory goes
    }
    mf.attempt_reuse = true;
  }

  void keep_record(const qgma48a2& a2) {
    auto& r = g.record;
    r.m = m;
    r.n = n;
    r.ne = ne;
    r.minblk = minblk;
    r.nb = nb;
    // Where the record has no arrays yet, it takes work arrays that are done
    // with and large enough (no fresh memory for them).
    auto take = [](std::vector<i32>& to, std::vector<i32>& from, std::size_t size) {
      if (to.capacity() < size && from.capacity() >= size) to = std::move(from);
    };
    take(r.jcn, entry, at(ne));
    take(r.row_perms, pstart, at(m));
    take(r.column_perms, plen, at(n));
    take(r.diag_ptr, ior, at(n) + 1);
    take(r.offd_ptr, bstart, at(n) + 1);
    r.irn.assign(irn.ptr(1), irn.ptr(1) + ne);
    r.jcn.assign(jcn.ptr(1), jcn.ptr(1) + ne);
    r.row_perms.assign(row_perms.ptr(1), row_perms.ptr(1) + m);
    r.column_perms.assign(column_perms.ptr(1), column_perms.ptr(1) + n);
    r.diag_ptr.assign(dptr.ptr(1), dptr.ptr(1) + n + 1);
    r.offd_ptr.assign(optr.ptr(1), optr.ptr(1) + n + 1);
    r.block_words.resize(2 * at(nb));
    for (i32 b = 1; b <= nb; ++b) {
      r.block_words[2 * at(b - 1)] = keep[kb0 + 3 * (b - 1) + 1];
      r.block_words[2 * at(b - 1) + 1] = keep[kb0 + 3 * (b - 1) + 2];
    }
    r.info1 = info[1];
    r.info11 = info[11];
    r.totnztriangblocks = a2.totnztriangblocks;
    r.totnzoffdiagonal = a2.totnzoffdiagonal;
    r.valid = true;
  }

  outcome run() {
    begin();
    column_lists();
    compress_pattern();
    if (!zero_free_diagonal()) return outcome::done;
    block_decomposition();
    join_blocks();
    if (!sort_into_block_form()) return outcome::redo;
    analyse_blocks();
    if (kb == 0)
      renumber_triangular();
    else
      renumber_general();
    finish();
    return outcome::done;
  }
};

// The analysis of a pattern the record was made from, while the matching and
// the decomposition are to be reused: every entry is checked against the
// record (same row and column in the same place of the input), and only then
// is anything written. The result, messages included, is that of the full
// analysis: the same matching, blocks and structure, and the rank figure from
// the diagonal values summed in the same order. False (nothing changed) when
// the pattern is not the recorded one.
bool replay_record(const clean_call& c) {
  const i32 m = c.m, n = c.n, ne = c.ne, npat = c.npat;
  float& rinfo = c.rinfo;
  auto& mf = m_ma50flo::vars();
  const auto& r = g.record;
  v1<const i32> icntl(c.icntl);
  if (!r.valid || !mf.attempt_reuse || r.m != m || r.n != n || r.ne != ne || r.minblk != icntl[6]) return false;
  if (npat != 0) return false;  // records are made of plain patterns only
  if (static_cast<i32>(g.diag_perm.size()) != n || !g.diag_perm_full || g.strong_perm.empty()) return false;
  auto at = [](i32 k) { return static_cast<std::size_t>(k); };
  v1<i32> irn(c.irn), jcn(c.jcn), keep(c.keep), info(c.info);
  v1<const float> a(c.a);
  v1<const float> cntl(c.cntl);
  const float tol = std::max(0.0f, cntl[4]);
  // The pivot position of each column, and each triangular diagonal summed
  // as the sort sums it: from its placeholder 0.0, entries of a column from
  // the last in input order to the first.
  std::vector<i32> colpos(at(n) + 1);
  for (i32 j = 1; j <= n; ++j) colpos[at(r.column_perms[at(j - 1)])] = j;
  std::vector<float> diag(at(n) + 1, 0.0f);
  const i32* dp = r.diag_ptr.data() - 1;  // dp[j], op[j] 1-based
  const i32* op = r.offd_ptr.data() - 1;
  for (i32 k = ne; k >= 1; --k) {
    const i32 i = irn[k], c = jcn[k];
    if (i < 1 || i > m || c < 1 || c > n) return false;
    const i32 q = k == 1 ? std::abs(r.jcn[0]) : r.jcn[at(k - 1)];
    const i32 j = colpos[at(c)];
    if (!((q >= dp[j] && q < dp[j + 1]) || (q >= op[j] && q < op[j + 1]))) return false;
    if (r.irn[at(q - 1)] != r.row_perms[at(i - 1)]) return false;
    if (q == dp[j]) diag[at(j)] += a[k];
  }
  lu::out_t(" Reusing permutations for zero free diagonal");
  lu::out_t(" Reusing strong connect permutations");
  for (i32 k = 1; k <= 12; ++k) info[k] = 0;
  info[1] = r.info1;
  info[11] = r.info11;
  info[4] = ne;
  info[3] = std::max(lu::clamp4(2 * static_cast<i64>(ne)), ne);
  info[10] = n;
  for (i32 j = 1; j <= n; ++j)
    if (std::fabs(diag[at(j)]) > tol) ++info[5];
  rinfo = 0.0f;
  std::copy(r.irn.begin(), r.irn.end(), irn.ptr(1));
  std::copy(r.jcn.begin(), r.jcn.end(), jcn.ptr(1));
  std::copy(r.row_perms.begin(), r.row_perms.end(), keep.ptr(1));
  std::copy(r.column_perms.begin(), r.column_perms.end(), keep.ptr(m + 1));
  std::copy(r.diag_ptr.begin(), r.diag_ptr.end(), keep.ptr(m + 3 * n + 1));
  std::copy(r.offd_ptr.begin(), r.offd_ptr.end(), keep.ptr(m + 4 * n + 2));
  const i32 kb0 = m + 5 * n + 2;
  for (i32 b = 1; b <= r.nb; ++b) {
    keep[kb0 + 3 * (b - 1) + 1] = r.block_words[2 * at(b - 1)];
    keep[kb0 + 3 * (b - 1) + 2] = r.block_words[2 * at(b - 1) + 1];
  }
  keep[m + 5 * n + 5] = r.nb;
  auto& a1 = qgma48a1_vars();
  a1.maxnzbeforediag = 0;
  a1.maxnzbeforediagblocknumber = -1;
  a1.maxnzbeforediagblocksize = -1;
  auto& a2 = qgma48a2_vars();
  a2.totnztriangblocks = r.totnztriangblocks;
  a2.totnzoffdiagonal = r.totnzoffdiagonal;
  // Every block triangular: no saved pivot is tried, all are kept.
  lu::out_t(" ReUse of pivots successful");
  mf.attempt_reuse = true;
  ++g.recorded_analyses;
  return true;
}

}  // namespace

namespace {

void analyse(i32 m, i32 n, i32 ne, i32 job, i32 la, float* a, i32* irn, i32* jcn, i32* keep, const float* cntl,
             const i32* icntl, i32* info, float& rinfo, std::optional<std::vector<i32>>& lindepj,
             bool cpstatechprevstep, i32 npat) {
  auto& mf = m_ma50flo::vars();
  if (cpstatechprevstep) mf.attempt_reuse = false;
  // Only square matrices are analysed (the transversal and the blocks assume
  // it); another shape is refused like an order below 1.
  if (m < 1 || n < 1 || m != n) {
    info[0] = -1;
    return;
  }
  if (ne < 1) {
    info[0] = -2;
    return;
  }
  if (static_cast<i64>(la) < 2 * static_cast<i64>(ne)) {
    info[0] = -3;
    info[2] = lu::clamp4(2 * static_cast<i64>(ne));
    return;
  }
  if (job < 1 || job > 3) {
    info[0] = -6;
    return;
  }
  npat = std::clamp(npat, 0, ne);
  const clean_call c{.m = m, .n = n, .ne = ne, .la = la, .a = a, .irn = irn, .jcn = jcn, .keep = keep,
                     .cntl = cntl, .icntl = icntl, .info = info, .rinfo = rinfo, .lindepj = lindepj, .npat = npat};
  if (replay_record(c)) return;
  // A reused matching is not tested beforehand: keep the pattern so that the
  // analysis can be redone without reuse should it fail to give a zero-free
  // diagonal.
  std::vector<i32> irn0, jcn0;
  if (mf.attempt_reuse && !g.diag_perm.empty()) {
    irn0.assign(irn, irn + ne);
    jcn0.assign(jcn, jcn + ne);
  }
  if (pattern_analysis(c).run() == outcome::done) return;
  // Only a reused matching can leave a triangular block without its diagonal.
  if (irn0.empty()) {
    info[0] = -4;
    return;
  }
  std::copy(irn0.begin(), irn0.end(), irn);
  std::copy(jcn0.begin(), jcn0.end(), jcn);
  mf.attempt_reuse = false;
  g = ma48mod_state{};
  lindepj.reset();
  pattern_analysis(c).run();
}

}  // namespace

ma48mod_state& vars() { return g; }

void ma48a_clean(i32 m, i32 n, i32 ne, i32 job, i32 la, float* a, i32* irn, i32* jcn, i32* keep, const float* cntl,
                 const i32* icntl, i32* info, float& rinfo, std::optional<std::vector<i32>>& lindepj,
                 bool cpstatechprevstep, i32 npat) {
  try {
    analyse(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, info, rinfo, lindepj, cpstatechprevstep, npat);
  } catch (const std::bad_alloc&) {
    termination::out_of_memory("MA48A", "the analysis of the left-hand side (" + std::to_string(n) + " equations, " +
                                            std::to_string(ne) + " nonzeros)");
  }
}

}  // namespace ma48mod
