// Analysis of a sparse matrix: ma48a (arrays passed in) and ma48ag (the
// nonzero store of qgmnz, grown on demand), written once. The adapted form
// stops the run on bad arguments and bad entries, calls the resumable block
// kernel and grows the store when it asks, and reports through the output
// layer under its debug switches.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma48_listings.h"
#include "lu/ma50.h"
#include "lu/qgmnz.h"
#include "lu/structural.h"
#include "startup/answers.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"

using lu::i32;
using lu::i64;
using lu::out_t;
using lu::v1;

namespace {

using lu::f122;
using lu::istr;

// The arrays the analysis works on, re-addressed after every enlargement.
struct store {
  float* a = nullptr;
  i32* irn = nullptr;
  i32* jcn = nullptr;
  i32 la = 0;
  bool adapted = false;
  void refresh() {
    auto& g = qgmnz::vars();
    a = g.eqcoef.data();
    irn = g.eqrow.data();
    jcn = g.eqcol.data();
    std::size_t s = std::min({g.eqcoef.size(), g.eqrow.size(), g.eqcol.size()});
    la = lu::clamp4(static_cast<i64>(s));
  }
};

struct adapted_out {
  const i32* debg;
  i32 mmdebg;
  i32* maxnz;
  i32* maxnzblock;
  i32* maxnzsize;
  i32* tottri;
  i32* totoff;
  termination::status_ref* errmes;
  bool on(qgdebg::option o) const { return o.number >= 1 && o.number <= mmdebg && debg[o.index()] != 0; }
};

// The arguments of one analysis other than the store, named as the entry
// points name them.
struct ma48a_call {
  i32 m, n, ne, job;
  i32* keep;
  const float* cntl;
  const i32* icntl;
  i32 *iw, *info;
  float& rinfo;
};

// One analysis: its arguments, the block form found so far and the totals of
// the trial eliminations, with the steps of the analysis.
struct ma48a_analysis {
  i32 m, n, ne, job;
  store& st;
  i32* keep_;
  const float* cntl_;
  const i32* icntl_;
  i32* iw_;
  i32* info_;
  float& rinfo;
  adapted_out* ad;

  v1<i32> keep, iw, info;
  v1<const float> cntl;
  v1<const i32> icntl;
  v1<float> a;
  v1<i32> irn, jcn;
  ma48_listings::units u{};

  // Places in KEEP of the pointers and of the block records.
  i32 iptrl = 0, iptru = 0, iptrd = 0, iptro = 0;
  i32 nblock = 0, mblock = 0, kblock = 0, lblock = 0;

  // Controls of the block kernel and the least block size.
  float cntl5[4] = {};
  i32 icntl5[7] = {};
  i32 minblk = 0;

  // Heads of the column lists and the row marker (top of IW).
  v1<i32> head, mark;

  bool btf = false;
  bool dups_counted = false;
  i32 nb = 1;
  i32 ndiag = 0, noff = 0;

  i32 nmc = 0;  // blocks handed to the block kernel so far
  float cpuforcompressions = 0.0f, cpuforreallocates = 0.0f;
  i32 numberreallocates = 0;
  lu::block_cpu_record slow_blocks;

  ma48a_analysis(const ma48a_call& c, store& st_, adapted_out* ad_)
      : m(c.m), n(c.n), ne(c.ne), job(c.job), st(st_), keep_(c.keep), cntl_(c.cntl), icntl_(c.icntl), iw_(c.iw),
        info_(c.info), rinfo(c.rinfo), ad(ad_), keep(c.keep), iw(c.iw), info(c.info), cntl(c.cntl), icntl(c.icntl),
        a(st_.a), irn(st_.irn), jcn(st_.jcn) {}

  void readdress() {
    a = v1<float>(st.a);
    irn = v1<i32>(st.irn);
    jcn = v1<i32>(st.jcn);
  }

  void la_message() {
    ma48_listings::write(u.lp, "(' Error return from MA48A/AD because LA is',I10/' and mu','st be at least',I10)",
                         {st.la, info[3]});
  }

  void closing() {
    if (!ad) return;
    out_t(" [MA48AG. Minimum value of MMNZ to analyse is " + istr(info[3]) +
          ".\\\\n    Estimate of minimum value to factorise is " + istr(info[4]) + ".]");
  }

  template <class Fn>
  void for_column(i32 j, Fn&& fn) {
    for (i32 k = head[j]; k != 0; k = jcn[k]) fn(k);
  }

  // Checks, before any array is sized or addressed. The adapted form stops
  // the run where the published one writes its message.
  bool check_arguments() {
    using ma48_listings::write;
    for (int q = 1; q <= 12; ++q) info[q] = 0;
    rinfo = 0.0f;
    u = ma48_listings::units_of(icntl_);
    if (m < 1 || n < 1) {
      info[1] = -1;
      if (ad) {
        termination::status_stop("MA48AG", "E-Expect M and N > 0", termination::prog_err_id, *ad->errmes);
      } else {
        write(u.lp, "(' Error return from MA48A/AD because M =',I10,' and N =',          I10)", {m, n});
      }
      return false;
    }
    if (ne < 1) {
      info[1] = -2;
      if (ad) termination::status_stop("MA48AG", "E-Expect NE > 0", termination::prog_err_id, *ad->errmes);
      else write(u.lp, "(' Error return from MA48A/AD because NE =',I10)", {ne});
      return false;
    }
    if (static_cast<i64>(st.la) < 2 * static_cast<i64>(ne)) {
      info[1] = -3;
      info[3] = lu::clamp4(2 * static_cast<i64>(ne));
      if (ad) {
        out_t("LA=" + istr(st.la) + ", NE=" + istr(ne));
        termination::status_stop("MA48AG", "E-Expect LA >= 2*NE", termination::prog_err_id, *ad->errmes);
      } else {
        la_message();
      }
      return false;
    }
    if (job < 1 || job > 3) {
      info[1] = -6;
      if (ad) {
        out_t("JOB=" + istr(job));
        termination::status_stop("MA48AG", "E-Unexpected JOB", termination::prog_err_id, *ad->errmes);
      } else {
        write(u.lp, "(' Error return from MA48A/AD because ','JOB = ',I10)", {job});
      }
      return false;
    }
    // The KEEP and IW lengths are M+5N+4NB+2 and 6M+3N: both must be countable.
    if (static_cast<i64>(m) + 9 * static_cast<i64>(n) + 2 > lu::int4_max ||
        6 * static_cast<i64>(m) + 3 * static_cast<i64>(n) > lu::int4_max) {
      info[1] = -1;
      return false;
    }
    return true;
  }

  // With JOB = 2 the given row and column orders must be permutations.
  bool check_given_orders() {
    if (job != 2) return true;
    for (i32 i = 1; i <= std::max(m, n); ++i) iw[i] = 0;
    bool bad = false;
    for (i32 i = 1; i <= m && !bad; ++i) {
      i32 k = keep[i];
      if (k < 1 || k > m || iw[k] != 0) bad = true;
      else iw[k] = 1;
    }
    for (i32 i = 1; i <= n; ++i) iw[i] = 0;
    for (i32 j = 1; j <= n && !bad; ++j) {
      i32 k = keep[m + j];
      if (k < 1 || k > n || iw[k] != 0) bad = true;
      else iw[k] = 1;
    }
    if (bad) {
      info[1] = -5;
      ma48_listings::write(u.lp, "(' Error return from MA48A/AD because ','faulty permutati','ons input when JOB = 2')",
                           {});
      closing();
      return false;
    }
    return true;
  }

  // The entry listing, the first estimates and the block kernel's controls.
  void begin() {
    ma48_listings::ma48a_entry(u, ad != nullptr, {m, n, ne, job, st.la, cntl_, icntl_, st.a, st.irn, st.jcn, keep_},
                               iw_);
    info[3] = lu::clamp4(2 * static_cast<i64>(ne));
    info[4] = ne;
    info[10] = std::min(m, n);
    const float c5[4] = {cntl[1], cntl[2], cntl[3], cntl[4]};
    const i32 i5[7] = {icntl[1], icntl[2], 0, job == 2 ? 1 : icntl[4], icntl[5], 0, job == 1 ? 0 : job == 2 ? 2 : 1};
    std::copy(c5, c5 + 4, cntl5);
    std::copy(i5, i5 + 7, icntl5);
    minblk = std::max(1, icntl[6]);
  }

  // Work space of the set-up: heads of the column lists and a row marker at
  // the top of IW, so that IW(1..N) (input with ICNTL(8)) survives. The
  // entries out of range leave the lists.
  void column_lists() {
    head = iw.at(6 * static_cast<i64>(m) + 2 * n + 1);
    mark = iw.at(5 * static_cast<i64>(m) + 2 * n + 1);
    for (i32 j = 1; j <= n; ++j) head[j] = 0;
    for (i32 i = 1; i <= m; ++i) mark[i] = 0;
    for (i32 k = 1; k <= ne; ++k) {
      i32 i = irn[k], j = jcn[k];
      if (i < 1 || i > m || j < 1 || j > n) {
        if (ad) {
          out_t("\\\\n Index out of range for entry in position" + istr(k) + "." + "\\\\n Row and column indices are " +
                istr(i) + " and " + istr(j) + " while N=" + istr(n) + ".");
          termination::status_stop("MA48AG", "E-Index out of range in MA48AG", termination::prog_err_id,
                                   *ad->errmes);
        }
        if (++info[12] <= 10)
          ma48_listings::write(u.warn, "(A,I7,A,2I6)", {" Message from MA48A/AD .. indices for entry ", k, " are", i, j});
        jcn[k] = 0;
        continue;
      }
      jcn[k] = head[j];
      head[j] = k;
    }
    // The lists were built by insertion at the head: reverse each once so that
    // every later pass sees a column's entries in input order (the matching
    // takes the first free row of a column, so the order decides its work).
    for (i32 j = 1; j <= n; ++j) {
      i32 prev = 0, k = head[j];
      while (k != 0) {
        i32 nx = jcn[k];
        jcn[k] = prev;
        prev = k;
        k = nx;
      }
      head[j] = prev;
    }
  }

  // Column structure without duplicates in IRN(NE+1..); the end of it.
  i32 structure_without_duplicates() {
    i32 pos = ne;
    for (i32 j = 1; j <= n; ++j) {
      keep[iptrl + j] = pos + 1;
      for_column(j, [&](i32 k) {
        i32 i = irn[k];
        if (mark[i] == j) {
          if (++info[11] <= 10)
            ma48_listings::write(u.warn, "(A,I7,A,2I6)",
                                 {" Message from MA48A/AD .. duplicate in position ", pos + 1 - ne, " with indices", i,
                                  j});
          if (ad) {
            out_t("\\\\n Duplicate entry in position " + istr(pos + 1 - ne) + " with indices " + istr(i) + " and " +
                  istr(j));
            termination::status_stop("MA48AG", "E-Duplicate entry", termination::prog_err_id, *ad->errmes);
          }
          return;
        }
        mark[i] = j;
        irn[++pos] = i;
      });
      keep[iptru + j] = pos + 1 - keep[iptrl + j];
    }
    for (i32 i = 1; i <= m; ++i) mark[i] = 0;
    dups_counted = true;
    return pos;
  }

  // A structurally singular matrix: the error, and for its report the rows
  // the maximum transversal leaves unmatched from KEEP(5N+1) on, and the
  // column paired with each row r in IW(5N+1+r) (an unmatched column for an
  // unmatched row).
  void report_singular(v1<i32> iperm) {
    info[1] = -4;
    ma48_listings::write(u.lp, "(A,A/A,I7,A,I7)",
                         {" Error return from MA48A/AD because matrix structurally ", " singular", " order is ", n,
                          " and structural rank", info[10]});
    i32 unmatched = 0;
    for (i32 r = 1; r <= n; ++r) {
      const i32 c = iperm[r];
      bool matched = false;
      for (i32 q = keep[iptrl + c]; q < keep[iptrl + c] + keep[iptru + c]; ++q) {
        if (irn[q] == r) {
          matched = true;
          break;
        }
      }
      if (!matched) keep[5 * n + (++unmatched)] = r;
    }
    for (i32 r = 1; r <= n; ++r) iw[5 * n + 1 + r] = iperm[r];
    closing();
  }

  // The block triangular form from a full transversal: the strong
  // components, their orders (runs of order 1 joined into triangular blocks,
  // small blocks merged with the next) and the permutations.
  void blocks_from_transversal(v1<i32> iperm, i32 pos) {
    btf = true;
    for (i32 k = 1; k <= n; ++k) {
      keep[iptrd + k] = keep[iptrl + iperm[k]];
      keep[iptro + k] = keep[iptru + iperm[k]];
    }
    v1<i32> ior = iw.at(2 * n + 1), ib = iw.at(3 * n + 1);
    i32 num = 0;
    mc13d(n, irn.ptr(1), pos, keep.ptr(iptrd + 1), keep.ptr(iptro + 1), ior.p, ib.p, num, iw.ptr(4 * n + 1));
    // Block orders, runs of order 1 joined into triangular blocks (negative).
    v1<i32> ord = iw.at(4 * n + 1);
    i32 cnt = 0;
    for (i32 b = 1; b <= num; ++b) {
      i32 o = (b < num ? ib[b + 1] : n + 1) - ib[b];
      if (o == 1 && cnt > 0 && ord[cnt] < 0) {
        --ord[cnt];
      } else if (o == 1) {
        ord[++cnt] = -1;
      } else {
        ord[++cnt] = o;
      }
    }
    // Blocks below the minimum size are merged with the next ones.
    nb = 0;
    i32 cur = ord[1];
    for (i32 b = 2; b <= cnt; ++b) {
      if (std::abs(cur) < minblk) {
        cur = std::abs(cur) + std::abs(ord[b]);
      } else {
        ++nb;
        keep[nblock + 3 * nb] = std::abs(cur);
        keep[mblock + 3 * nb] = cur;
        cur = ord[b];
      }
    }
    ++nb;
    keep[nblock + 3 * nb] = std::abs(cur);
    keep[mblock + 3 * nb] = cur;
    // Permutations: node IOR(k) (row IOR(k), column IPERM(IOR(k))) to position k.
    for (i32 k = 1; k <= n; ++k) iw[4 * n + k] = iperm[ior[k]];
    for (i32 k = 1; k <= n; ++k) {
      keep[ior[k]] = k;
      keep[m + k] = iw[4 * n + k];
    }
  }

  // The block triangular form of a square matrix analysed afresh; false
  // when the analysis ends (structurally singular with ICNTL(7) set).
  bool block_form() {
    if (!(minblk < n && m == n && job == 1)) return true;
    const i32 pos = structure_without_duplicates();
    v1<i32> iperm = iw.at(n + 1);
    i32 numnz = 0;
    mc21a(n, irn.ptr(1), pos, keep.ptr(iptrl + 1), keep.ptr(iptru + 1), iperm.p, numnz, iw.ptr(2 * n + 1));
    info[10] = numnz;
    if (numnz < n) {
      if (icntl[7] != 0) {
        report_singular(iperm);
        return false;
      }
    } else {
      blocks_from_transversal(iperm, pos);
    }
    return true;
  }

  // Without a block form: one block, in the given or the identity order.
  void single_block() {
    if (!btf) {
      if (job != 2) {
        for (i32 i = 1; i <= m; ++i) keep[i] = i;
        for (i32 j = 1; j <= n; ++j) keep[m + j] = j;
      }
      nb = 1;
      keep[nblock + 3] = n;
      keep[mblock + 3] = 0;
    }
    keep[kblock + 3] = nb;
    lblock = kblock + 3 * nb;
  }

  // Changing columns (ICNTL(8)): of each block, those last in its order.
  void changing_columns() {
    if (icntl[8] == 0) return;
    if (job == 2) {
      i32 first = 0;
      for (i32 j = 1; j <= n; ++j)
        if (iw[j] == 0) {
          first = j;
          break;
        }
      keep[lblock + 1] = first == 0 ? 0 : n - first + 1;
    } else {
      i32 j2 = 0;
      for (i32 jb = 1; jb <= nb; ++jb) {
        i32 nc = keep[nblock + 3 * jb];
        i32 j1 = j2 + 1;
        j2 += nc;
        keep[lblock + jb] = 0;
        if (keep[mblock + 3 * jb] < 0 || nc <= 1) continue;
        i32 lo = j1, hi = j2;
        while (true) {
          while (lo <= hi && iw[keep[m + lo]] != 0) ++lo;
          while (hi >= lo && iw[keep[m + hi]] == 0) --hi;
          if (lo >= hi) break;
          std::swap(keep[m + lo], keep[m + hi]);
        }
        keep[lblock + jb] = j2 - lo + 1;
      }
    }
  }

  // The permuted structure, block by block: diagonal-block parts upward from
  // NE+1, off-diagonal parts downward from 2NE. JCN(k) keeps the place of
  // entry k: d >= 1 for the d-th diagonal-part slot, -(t+1) for the t-th
  // off-diagonal one, 0 out of range.
  void permuted_structure() {
    for (i32 i = 1; i <= m; ++i) mark[i] = 0;
    i32 j2b = 0, jb = 0, j1b = 1;
    bool tri = false;
    for (i32 p = 1; p <= n; ++p) {
      if (p > j2b) {
        ++jb;
        j1b = j2b + 1;
        j2b += keep[nblock + 3 * jb];
        tri = keep[mblock + 3 * jb] < 0;
      }
      i32 c = keep[m + p];
      keep[iptrd + p] = ndiag + 1;
      keep[iptro + p] = noff;
      i32 dstart = ndiag + 1, ostart = noff;
      i32 dslot = 0;
      if (tri) {
        ++ndiag;
        irn[ne + ndiag] = p;
        a[ne + ndiag] = 0.0f;
        dslot = ndiag;
      }
      // The entries of input column c, in input order.
      i32 k = head[c];
      while (k != 0) {
        i32 nx = jcn[k];
        i32 i = keep[irn[k]];
        bool indiag = m != n || (i >= j1b && i <= j2b);
        i32 slot = 0;
        i32 mk = mark[i];
        bool dup = false;
        if (indiag) {
          if (mk >= dstart && mk <= ndiag && irn[ne + mk] == i) dup = true;
        } else {
          if (mk < 0 && -mk - 1 >= ostart && -mk - 1 < noff && irn[2 * ne - (-mk - 1)] == i) dup = true;
        }
        if (dup) {
          slot = mk;
          if (!dups_counted && ++info[11] <= 10)
            ma48_listings::write(u.warn, "(A,I7,A,2I6)",
                                 {" Message from MA48A/AD .. duplicate in position ", k, " with indices", irn[k], c});
          if (indiag) a[ne + mk] += a[k];
        } else if (indiag) {
          if (tri && i == p) {
            slot = dslot;
            a[ne + dslot] = a[k];
          } else {
            slot = ++ndiag;
            irn[ne + ndiag] = i;
            a[ne + ndiag] = a[k];
          }
          mark[i] = slot;
        } else {
          slot = -(noff + 1);
          irn[2 * ne - noff] = i;
          ++noff;
          mark[i] = slot;
        }
        jcn[k] = slot;
        k = nx;
      }
    }
    keep[iptrd + n + 1] = ndiag + 1;
    for (i32 d = 1; d <= ndiag; ++d) irn[d] = irn[ne + d];
    for (i32 t = 0; t < noff; ++t) irn[ne - noff + 1 + t] = irn[2 * ne - t];
    for (i32 q = ndiag + 1; q <= ne - noff; ++q) irn[q] = 0;
    for (i32 p = 1; p <= n; ++p) keep[iptro + p] += ne - noff + 1;
    keep[iptro + n + 1] = ne + 1;
  }

  // The adapted block kernel on block JB (rows NR, columns NCOL, its NZB
  // entries from NE+K on), called again with a larger store while it stops
  // for room; its time noted under the debug switches.
  void adapted_block_kernel(i32 jb, i32 nr, i32 ncol, i32 nzb, i32 k, i32 j1, i32* info5, float& rinfo5, i32& np5) {
    if (ad->on(qgdebg::trace_ma50a_calls)) out_t(" [MA48AX. Calling MA50AX, JB=" + istr(jb) + ", NR=" + istr(nr) + ".]");
    std::string place = "before calling MA50AG for block number " + *ffmt::format_int(jb, "I8");
    std::string e(70, ' ');
    kraprw(place, "", e);
    i32 holdint[58] = {};
    float holdreal[11] = {};
    bool notdone = false;
    float cpu1 = 0.0f;
    auto& kb = krbas1::vars();
    while (true) {
      if (ad->on(qgdebg::pause_around_ma50a)) {
        out_t("About to call MA50AG. C/R to continue");
        std::string ans(80, ' ');
        krincs(ans, e);
      }
      if (ad->on(qgdebg::slowest_blocks) || ad->on(qgdebg::block_times)) krcpu(cpu1);
      ma50ag(nr, ncol, nzb, st.la - ne - k + 1, a.ptr(ne + k), irn.ptr(ne + k), jcn.ptr(ne + 1), iw.ptr(m + j1),
             cntl5, icntl5, iw.ptr(j1), np5, iw.ptr(m + 2 * n + 1), iw.ptr(2 * m + 2 * n + 1),
             iw.ptr(3 * m + 2 * n + 1), iw.ptr(4 * m + 2 * n + 1), iw.ptr(5 * m + 2 * n + 1), iw.ptr(m + n + j1),
             keep.ptr(iptru + nmc + 1), keep.ptr(iptrl + nmc + 1), iw.ptr(6 * m + 2 * n + 1), info5, rinfo5,
             ad->mmdebg, ad->debg, holdint, holdreal, kb.compressma48a.view(), notdone, cpuforcompressions,
             *ad->errmes);
      place = "after calling MA50AG for block number " + *ffmt::format_int(jb, "I8");
      kraprw(place, "", e);
      if (info5[0] != 11) break;
      float t0, t1;
      krcpu(t0);
      bool trymore = !ad->on(qgdebg::no_store_retry);
      i64 newmin = static_cast<i64>(holdint[56]) + ne + k - 1;
      out_t("\\\\n [Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2\\\\n   from " + istr(st.la) +
            " to at least " + istr(newmin) + ".]");
      qgmnz::qgsvramnz("ma48ag", "3", trymore, newmin, notdone, *ad->errmes);
      st.refresh();
      readdress();
      krcpu(t1);
      ++numberreallocates;
      cpuforreallocates += t1 - t0;
    }
    if (ad->on(qgdebg::slowest_blocks) || ad->on(qgdebg::block_times)) {
      float now;
      krcpu(now);
      slow_blocks.note("MA48AG", ad->on(qgdebg::block_times), ad->on(qgdebg::slowest_blocks), now - cpu1, jb, nr);
    }
  }

  // Trial elimination of non-triangular block JB (columns J1..J2 of NC).
  void eliminate_block(i32 jb, i32 j1, i32 j2, i32 nc) {
    i32 nr = nc, ncol = nc;
    if (nb == 1) {
      nr = m;
      ncol = n;
    }
    i32 k = keep[iptrd + j1];
    i32 nzb = keep[iptrd + j2 + 1] - k;
    for (i32 q = ne + k; q < ne + k + nzb; ++q) irn[q] -= j1 - 1;
    for (i32 c = 1; c <= ncol; ++c) iw[m + j1 + c - 1] = keep[iptrd + j1 + c - 1] - k + 1;
    if (job == 2) {
      for (i32 i = 1; i <= nr; ++i) iw[j1 + i - 1] = i;
      for (i32 c = 1; c <= ncol; ++c) iw[m + n + j1 + c - 1] = c;
    }
    if (ad) {
      if (nzb > *ad->maxnz) {
        *ad->maxnz = nzb;
        *ad->maxnzblock = jb;
        *ad->maxnzsize = nr;
      }
    } else if (nzb > qgma48a1_vars().maxnzbeforediag) {
      qgma48a1_vars() = qgma48a1{nzb, jb, nr};
    }
    info[7] = std::max(info[7], nr);
    info[8] += ncol;
    info[9] += nzb;
    icntl5[5] = icntl[8] != 0 ? keep[lblock + jb] : 0;
    i32 info5[7] = {0, 0, 0, 0, 0, 0, 0};
    float rinfo5 = 0.0f;
    i32 np5 = 0;
    if (!ad) {
      ma50a(nr, ncol, nzb, st.la - ne - k + 1, a.ptr(ne + k), irn.ptr(ne + k), jcn.ptr(ne + 1), iw.ptr(m + j1),
            cntl5, icntl5, iw.ptr(j1), np5, iw.ptr(m + 2 * n + 1), iw.ptr(2 * m + 2 * n + 1),
            iw.ptr(3 * m + 2 * n + 1), iw.ptr(4 * m + 2 * n + 1), iw.ptr(5 * m + 2 * n + 1), iw.ptr(m + n + j1),
            keep.ptr(iptru + nmc + 1), keep.ptr(iptrl + nmc + 1), iw.ptr(6 * m + 2 * n + 1), info5, rinfo5);
    } else {
      adapted_block_kernel(jb, nr, ncol, nzb, k, j1, info5, rinfo5, np5);
    }
    keep[mblock + 3 * jb] = np5;
    for (i32 i = 1; i <= nr; ++i) iw[j1 + i - 1] += j1 - 1;
    for (i32 c = 1; c <= ncol; ++c) iw[m + j1 + c - 1] += j1 - 1;
    switch (info5[0]) {
      case 1: if (info[1] == 0 || info[1] == 4) info[1] += 2; break;
      case 2: if (info[1] == 0 || info[1] == 2) info[1] += 4; break;
      case 3: if (info[1] >= 0) info[1] = 6; break;
      case -3: info[1] = -3; break;
      default: break;
    }
    info[2] += info5[1];
    info[3] = std::max<i32>(info[3], lu::clamp4(static_cast<i64>(ne) + k - 1 + info5[2]));
    info[5] += info5[4];
    info[6] += info5[5];
    rinfo += rinfo5;
    ++nmc;
    keep[iptrl + nmc] = info5[3];
    keep[iptru + nmc] = info5[3] - 2 * nr;
  }

  // Trial elimination of every non-triangular block, last block first; the
  // triangular ones only count their nonzero diagonal entries.
  void trial_eliminations() {
    if (ad) {
      *ad->maxnz = 0;
      *ad->maxnzblock = -1;
      *ad->maxnzsize = -1;
    } else {
      qgma48a1_vars() = qgma48a1{0, -1, -1};
    }
    i32 j2 = n;
    for (i32 jb = nb; jb >= 1; --jb) {
      i32 nc = keep[nblock + 3 * jb];
      i32 j1 = j2 - nc + 1;
      if (keep[mblock + 3 * jb] < 0) {
        float tol = std::max(cntl[4], 0.0f);
        for (i32 j = j1; j <= j2; ++j) {
          if (std::fabs(a[ne + keep[iptrd + j]]) > tol) ++info[5];
          iw[j] = j;
          iw[m + j] = j;
        }
        j2 = j1 - 1;
        continue;
      }
      eliminate_block(jb, j1, j2, nc);
      j2 = j1 - 1;
    }
    if (ad && ad->on(qgdebg::slowest_blocks)) slow_blocks.report();
    {
      i64 s = ne, best = ne;
      for (i32 c = nmc; c >= 1; --c) {
        best = std::max<i64>(best, s + keep[iptrl + c]);
        s += keep[iptru + c];
      }
      info[4] = lu::clamp4(best);
    }
  }

  void finish_adapted() {
    if (!ad) return;
    closing();
    auto& kb = krbas1::vars();
    kb.totalcpuforreallocatesma48 += cpuforreallocates;
    if (ad->on(qgdebg::compression_times) && kb.pgknowscputimes && cpuforcompressions > 0.0f)
      out_t(" CPU time for compressions in MA50A is " + f122(cpuforcompressions) + " seconds");
    kb.totalcpuforcompressionsma48a += cpuforcompressions;
    if (ad->on(qgdebg::reallocation_times) && kb.pgknowscputimes && numberreallocates >= 1) {
      out_t(" There were " + istr(numberreallocates) + " reallocations of MMNZ etc in " + "MA48AG" +
            " via routine QGSVRAMNZ.");
      out_t("  CPU time for these reallocations was " + f122(cpuforreallocates) + " seconds.");
    }
  }

  // Final structure: pivots of every block on its diagonal, in order.
  void final_structure() {
    // IW(1..M): new position of each row of the block form; IW(M+1..M+N): the
    // column of the block form standing in each new position.
    for (i32 i = 1; i <= m; ++i) keep[i] = iw[keep[i]];
    v1<i32> tmp = iw.at(m + n + 1);
    for (i32 p = 1; p <= n; ++p) tmp[p] = keep[m + iw[m + p]];
    // New pointers go to the scratch stretches IPTRL and IPTRU; the structure
    // is rewritten into the upper half and copied down.
    i32 pos = 0;
    for (i32 p = 1; p <= n; ++p) {
      i32 q = iw[m + p];
      keep[iptrl + p] = pos + 1;
      for (i32 s = keep[iptrd + q]; s < keep[iptrd + q + 1]; ++s) {
        ++pos;
        irn[ne + pos] = iw[irn[s]];
        jcn[ne + s] = pos;
      }
    }
    i32 newndiag = pos;
    for (i32 p = 1; p <= n; ++p) {
      i32 q = iw[m + p];
      keep[iptru + p] = pos + 1;
      for (i32 s = keep[iptro + q]; s < keep[iptro + q + 1]; ++s) {
        ++pos;
        irn[ne + pos] = iw[irn[s]];
        jcn[ne + s] = pos;
      }
    }
    const i32 newne = pos;
    for (i32 q = 1; q <= newne; ++q) irn[q] = irn[ne + q];
    for (i32 q = newne + 1; q <= ne; ++q) irn[q] = 0;
    for (i32 p = 1; p <= n; ++p) {
      keep[m + p] = tmp[p];
      keep[iptrd + p] = keep[iptrl + p];
      keep[iptro + p] = keep[iptru + p];
    }
    keep[iptrd + n + 1] = newndiag + 1;
    keep[iptro + n + 1] = newne + 1;
    // Map of every input entry to its final position.
    for (i32 k = 1; k <= ne; ++k) {
      i32 t = jcn[k];
      if (t == 0) {
        jcn[k] = ne;
      } else {
        i32 stage = t > 0 ? t : ne - noff + 1 + (-t - 1);
        jcn[k] = jcn[ne + stage];
      }
    }
    // Triangular blocks: count their diagonal-part positions.
    i32 tottri = 0;
    i32 j2 = 0;
    for (i32 jb = 1; jb <= nb; ++jb) {
      i32 nc = keep[nblock + 3 * jb];
      i32 j1 = j2 + 1;
      j2 += nc;
      if (keep[mblock + 3 * jb] < 0) tottri += keep[iptrd + j2 + 1] - keep[iptrd + j1];
    }
    if (ad) {
      *ad->tottri = tottri;
      *ad->totoff = noff;
    } else {
      qgma48a2_vars() = qgma48a2{tottri, noff};
    }
  }

  // The warnings of duplicates and entries out of range, the rank, the exit
  // listing.
  void close_analysis() {
    using ma48_listings::write;
    if (info[11] > 0 || info[12] > 0) info[1] += 1;
    if (info[11] > 0) write(u.warn, "(' Message from MA48A/AD ..',I8,' duplicates found')", {info[11]});
    if (info[12] > 0) write(u.warn, "(' Message from MA48A/AD ..',I8,' out-of-range indices fo','und')", {info[12]});
    if (info[11] > 0) jcn[1] = -jcn[1];
    if (info[10] < info[5]) {
      info[5] = info[10];
      if (!(info[1] == 2 || info[1] == 3 || info[1] > 5)) info[1] += 2;
    }
    ma48_listings::ma48a_exit(
        u, {.m = m, .n = n, .ne = ne, .icntl = icntl_, .irn = st.irn, .jcn = st.jcn, .keep = keep_}, info_, rinfo);
    finish_adapted();
  }

  void run() {
    if (!check_arguments()) return;
    lu::blas_one_thread one;
    iptrl = m + n;
    iptru = iptrl + n;
    iptrd = iptru + n;
    iptro = iptrd + n + 1;
    nblock = iptro + n - 1;
    mblock = nblock + 1;
    kblock = nblock + 2;
    if (!check_given_orders()) return;
    begin();
    column_lists();
    if (!block_form()) return;
    single_block();
    changing_columns();
    permuted_structure();
    trial_eliminations();
    if (info[1] == -3) {
      la_message();
      finish_adapted();
      return;
    }
    final_structure();
    close_analysis();
  }
};

}  // namespace

void ma48a(i32 m, i32 n, i32 ne, i32 job, i32 la, float* a, i32* irn, i32* jcn, i32* keep, const float* cntl,
           const i32* icntl, i32* iw, i32* info, float& rinfo) {
  store st;
  st.a = a;
  st.irn = irn;
  st.jcn = jcn;
  st.la = la;
  const ma48a_call c{.m = m, .n = n, .ne = ne, .job = job, .keep = keep, .cntl = cntl, .icntl = icntl, .iw = iw,
                     .info = info, .rinfo = rinfo};
  ma48a_analysis(c, st, nullptr).run();
}

void ma48ag(i32 m, i32 n, i32 ne, i32 job, i32* keep, const float* cntl, const i32* icntl, i32* iw, i32* info,
            float& rinfo, i32 mmdebg_loc, const i32* debg_loc, i32& maxnzbeforediag, i32& maxnzbeforediagblocknumber,
            i32& maxnzbeforediagblocksize, i32& totnztriangblocks, i32& totnzoffdiagonal,
            termination::status_ref errmes) {
  store st;
  st.adapted = true;
  st.refresh();
  adapted_out ad{debg_loc,          mmdebg_loc,         &maxnzbeforediag, &maxnzbeforediagblocknumber,
                 &maxnzbeforediagblocksize, &totnztriangblocks, &totnzoffdiagonal, &errmes};
  const ma48a_call c{.m = m, .n = n, .ne = ne, .job = job, .keep = keep, .cntl = cntl, .icntl = icntl, .iw = iw,
                     .info = info, .rinfo = rinfo};
  ma48a_analysis(c, st, &ad).run();
}
