// Pivot choice for one sparse block (ma50a) and its resumable form (ma50ag),
// written once: the adapted form only adds the storage-growth stop and resume,
// its compress policy, the size limit of the full part and its messages.
#include <cblas.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <string>

#include "base/m_str.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "lu/lu_common.h"
#include "lu/ma50.h"
#include "lu/ma50_messages.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "startup/krmanref.h"
#include "textnum/program_identity.h"

using lu::i32;
using lu::i64;
using lu::out_t;
using lu::v1;

namespace {

// Integer working variables saved in HOLDINT50A(2..56) at a stop.
// A doubly linked list of the columns (or rows) of each count: next and
// last link the members, first holds the head of the list of each count, and
// a count outside 1..limit is on no list.
struct count_list {
  v1<i32> next, last, len, first;
  i32 limit;
  void unlink(i32 j) {
    const i32 nxt = next[j], lst = last[j];
    if (lst != 0) {
      next[lst] = nxt;
    } else {
      const i32 l = len[j];
      if (l >= 1 && l <= limit && first[l] == j) first[l] = nxt;
    }
    if (nxt != 0) last[nxt] = lst;
  }
  void link(i32 j) {
    const i32 l = len[j];
    const i32 h = first[l];
    next[j] = h;
    last[j] = 0;
    if (h != 0) last[h] = j;
    first[l] = j;
  }
};

struct work_ints {
  i32 nered, nord, mord, nulli, nullj, jlast, minc, nefact, ndrop, msrch;
  i32 dispc, dispr, pivot, ipiv, jpiv, ijpos, pivbeg, pivend, nord1, nepr;
  i32 lenpiv, idx, j, iop, ifill, kk, nplaced, ndropnew, i, sizelimit;
};
static_assert(sizeof(work_ints) <= 55 * sizeof(i32), "resume state must fit HOLDINT50A(2..56)");

// Real working variables, HOLDREAL50A(1..11): ALEN, AMULT, ANEW, ASW, AU,
// COST, CPIV, MAXENT, PIVR, PIVRAT, U.
struct work_reals {
  float alen, amult, anew, asw, au, cost, cpiv, maxent, pivr, pivrat, u;
};

struct adapted_args {
  const i32* debg;
  i32 mmdebg;
  i32* holdint;
  float* holdreal;
  char policy;  // 'y', 'n' or 'f'
  bool reallocnotdone;
  float* cpu;
  termination::status_ref* errmes;
  bool on(qgdebg::option o) const { return o.number >= 1 && o.number <= mmdebg && debg[o.index()] != 0; }
};


void minmmnz_overflow(const adapted_args& ad, const std::string& terms) {
  out_t("\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum size of MMNZ for LU decomposition.");
  out_t(" Sorry, that means that you cannot access enough memory\\\\n  to complete the LU decomposition.");
  std::string e(70, ' ');
  krmanref::manreftt("krd9.4.1.1", "[See section 4.1.1 of KRD-9.]", e);
  out_t(terms);
  ad.errmes->set("E-MinMMNZ too large");
  termination::error_stop("MA50AG", "E-MinMMNZ too large", termination::user_err_id);
}

using lu::istr;

// The result of a pivot search: a pivot (or a column to eliminate without
// one) found, none acceptable (the rest goes to full processing), or a
// stop of the call.
enum class ma50a_found { pivot, none, quit };

// How far the scan of one count's columns or rows went: on to the next
// count, done (the search ends), or a stop of the call.
enum class ma50a_scan { more, done, quit };

// The arguments of one call of the pivot choice, named as the entry points
// name them.
struct ma50a_call {
  i32 m, n, ne, la;
  float* a;
  i32 *irn, *jcn, *iq;
  const float* cntl;
  const i32* icntl;
  i32* ip;
  i32& np;
  i32 *jfirst, *lenr, *lastr, *nextr, *iw, *ifirst, *lenc, *lastc, *nextc, *info;
  float& rinfo;
};

// One call of the pivot choice: its arguments, the working state that is
// saved at a stop and the count lists, with the steps of the call. A stop
// for room saves the state; the resumed call enters the loops at the step
// that stopped. The steps are always inlined into the one body of each entry
// point, so that the record stays a local of it, as its inner loops need for
// their speed.
struct ma50a_pivoting {
  i32 m, n, ne, la;
  v1<float> a;
  v1<i32> irn, jcn, iq, ip, jfirst, lenr, lastr, nextr, iw, ifirst, lenc, lastc, nextc, info;
  v1<const float> cntl;
  v1<const i32> icntl;
  i32& np;
  float& rinfo;
  adapted_args* ad;

  work_ints s{};
  work_reals r{};

  const bool full;
  const bool given;
  const bool diag_only;
  const float cntl3;
  const float cntl4;
  // The units of the messages, and the duplicated entry of an error -4.
  const ma50_messages::units msg;
  i32 dup_row = 0, dup_col = 0;

  // Count lists (columns by count; rows by count for a full search).
  count_list cols;
  count_list rows;

  ma50a_pivoting(const ma50a_call& c, adapted_args* ad_)
      : m(c.m), n(c.n), ne(c.ne), la(c.la), a(c.a), irn(c.irn), jcn(c.jcn), iq(c.iq), ip(c.ip), jfirst(c.jfirst),
        lenr(c.lenr), lastr(c.lastr), nextr(c.nextr), iw(c.iw), ifirst(c.ifirst), lenc(c.lenc), lastc(c.lastc),
        nextc(c.nextc), info(c.info), cntl(c.cntl), icntl(c.icntl), np(c.np), rinfo(c.rinfo), ad(ad_),
        full(icntl[4] <= 0), given(icntl[7] == 2), diag_only(icntl[7] == 1), cntl3(cntl[3]), cntl4(cntl[4]),
        msg(ma50_messages::units_of(c.icntl)), cols{nextc, lastc, lenc, jfirst, m}, rows{nextr, lastr, lenr, ifirst, n} {}

  // Storage shortage bookkeeping shared by the two kinds of move.
  [[gnu::always_inline]] void stop_for_room(int state, i64 minlanew) {
    ad->holdint[0] = state;
    std::memcpy(ad->holdint + 1, &s, sizeof s);
    std::memcpy(ad->holdreal, &r, sizeof r);
    ad->holdint[56] = lu::clamp4(minlanew);
    info[1] = 11;
  }

  // Store full under the adapted policy: one more compression counted, and
  // the store compressed (timed) when the policy allows it ("y" always, "f"
  // for the first five); debug switch 121 suppresses the compression once
  // the store could not be enlarged. True when it was compressed.
  template <class Compress>
  [[gnu::always_inline]] bool adapted_compress(Compress&& compress_store) {
    ++info[2];
    bool compress = ad->policy == 'y' || (ad->policy == 'f' && info[2] <= 5);
    if (ad->on(qgdebg::no_ma50a_compression) && ad->reallocnotdone) {
      compress = false;
      out_t("  [Suppressing next compression - DEBG(121) is set.]");
    }
    if (!compress) return false;
    float t0, t1;
    krcpu(t0);
    compress_store();
    krcpu(t1);
    *ad->cpu += t1 - t0;
    return true;
  }

  // An empty column is ordered at once: beyond jlast among the null columns
  // at the end, else next in the order nord (when the columns up to jlast
  // are all ordered, the null ones follow them and the limit becomes n).
  [[gnu::always_inline]] void order_empty_column(i32 j, i32& nord) {
    if (j > s.jlast) {
      iq[j] = -(s.jlast + s.nullj + 1);
      ++s.nullj;
      return;
    }
    ++nord;
    iq[j] = -nord;
    if (nord == s.jlast) {
      nord = s.jlast + s.nullj;
      s.jlast = n;
      s.nullj = 0;
    }
  }

  [[gnu::always_inline]] float col_max(i32 j, i32& kmax) const {
    i32 k0 = iq[j];
    i32 len = lenc[j];
    if (len <= 0) {
      kmax = 0;
      return 0.0f;
    }
    i32 off = static_cast<i32>(cblas_isamax(len, a.ptr(k0), 1));
    kmax = k0 + off;
    return std::fabs(a[kmax]);
  }

  // A call after a stop for room takes back the saved state and says where
  // it goes on (1: room for a column's fill, 2: an entry added to a row);
  // 0 for a call from the start, -1 when the call must end.
  [[gnu::always_inline]] int resume_point() {
    if (!(ad && ad->holdint[0] != 0)) return 0;
    if (ad->holdint[0] != 1 && ad->holdint[0] != 2) {
      ad->errmes->set("E-Unexpected value of HoldInt50A(1)");
      termination::error_stop("MA50AG", "E-Unexpected value of HoldInt50A(1)", termination::prog_err_id);
      return -1;
    }
    const int resume = ad->holdint[0];
    std::memcpy(&s, ad->holdint + 1, sizeof s);
    std::memcpy(&r, ad->holdreal, sizeof r);
    ad->holdint[0] = 0;
    info[1] = 0;
    if (resume == 1) {
      i64 need = static_cast<i64>(s.dispc) + lenc[s.j] + s.ifill;
      if (need > static_cast<i64>(la) + 1 && !ad->reallocnotdone) {
        ad->errmes->set("E-Reallocation does not solve col problem");
        termination::error_stop("MA50AG", "E-Reallocation does not solve col problem", termination::prog_err_id);
        return -1;
      }
    } else {
      i64 need = static_cast<i64>(s.dispr) + lenr[s.i];
      if (need > la && !ad->reallocnotdone) {
        ad->errmes->set("E-Reallocation does not solve row problem");
        termination::error_stop("MA50AG", "E-Reallocation does not solve row problem", termination::prog_err_id);
        return -1;
      }
    }
    return resume;
  }

  // Entry: the information cleared and the arguments checked.
  [[gnu::always_inline]] bool enter() {
    info[1] = 0;
    info[2] = 0;
    info[3] = ne;
    info[4] = ne;
    info[5] = 0;
    info[6] = 0;
    info[7] = 0;
    rinfo = 0.0f;
    if (m < 1 || n < 1) {
      info[1] = -1;
      return false;
    }
    if (ne < 1) {
      info[1] = -2;
      return false;
    }
    if (la < ne) {
      info[1] = -3;
      info[3] = ne;
      return false;
    }
    return true;
  }

  // Setting up: the controls, the column counts (small entries dropped), the
  // row-wise copy of the pattern, and the count lists.
  [[gnu::always_inline]] bool set_up() {
    float c2 = cntl[2];
    r.u = std::isnan(c2) ? 1.0f : std::min(std::max(c2, 0.0f), 1.0f);
    s.msrch = icntl[4] == 0 ? n : icntl[4];
    s.jlast = n - icntl[6];
    if (s.jlast < 1 || s.jlast > n) s.jlast = n;
    s.sizelimit = 10000;
    if (ad) {
      std::string bname(6, ' ');
      std::string e(70, ' ');
      krccmp(bname, e);
      if (bname == "IF64  " || bname == "GF64  " || bname == "GFUnix") s.sizelimit = 45000;
    }
    for (i32 j = 1; j < n; ++j) lenc[j] = iq[j + 1] - iq[j];
    lenc[n] = ne - iq[n] + 1;
    s.nered = ne;
    if (cntl3 > 0.0f) {
      // Entries below the drop tolerance are removed at entry.
      i32 k = 1;
      for (i32 j = 1; j <= n; ++j) {
        i32 kbeg = iq[j], kend = iq[j] + lenc[j] - 1;
        iq[j] = k;
        i32 kept = 0;
        for (i32 kk = kbeg; kk <= kend; ++kk) {
          if (std::fabs(a[kk]) >= cntl3) {
            a[k] = a[kk];
            irn[k] = irn[kk];
            ++k;
            ++kept;
          } else {
            ++info[6];
          }
        }
        lenc[j] = kept;
      }
      s.nered = k - 1;
    }
    if (given) {
      for (i32 i = 1; i <= m; ++i) nextr[i] = ip[i];
      if (icntl[4] != 1) {
        info[1] = -6;
        return false;
      }
    }
    s.dispc = s.nered + 1;
    s.dispr = s.nered + 1;
    for (i32 i = 1; i <= m; ++i) {
      iw[i] = 0;
      lenr[i] = 0;
      jfirst[i] = 0;
    }
    for (i32 j = 1; j <= n; ++j)
      for (i32 k = iq[j]; k < iq[j] + lenc[j]; ++k) ++lenr[irn[k]];
    {
      i32 pos = 1;
      for (i32 i = 1; i <= m; ++i) {
        pos += lenr[i];
        ip[i] = pos;  // one past the end of row I; filled downwards
      }
    }
    for (i32 j = 1; j <= n; ++j) {
      for (i32 k = iq[j]; k < iq[j] + lenc[j]; ++k) {
        i32 i = irn[k];
        if (iw[i] == j) {
          info[1] = -4;
          dup_row = i;
          dup_col = j;
          return false;
        }
        iw[i] = j;
        --ip[i];
        jcn[ip[i]] = j;
      }
      for (i32 k = iq[j]; k < iq[j] + lenc[j]; ++k) iw[irn[k]] = 0;
    }
    s.nulli = 0;
    if (full)
      for (i32 l = 1; l <= n; ++l) ifirst[l] = 0;
    for (i32 i = m; i >= 1; --i) {
      if (lenr[i] == 0) {
        ip[i] = s.nulli - m;
        ++s.nulli;
      } else if (full) {
        rows.link(i);
      }
    }
    s.nullj = 0;
    s.nord = 0;
    s.mord = 0;
    s.nefact = 0;
    s.ndrop = 0;
    for (i32 j = n; j >= 1; --j) {
      if (lenc[j] > 0) {
        cols.link(j);
      } else if (!given) {
        order_empty_column(j, s.nord);
        lastc[j] = 0;
        nextc[j] = 0;
      } else {
        lastc[j] = 0;
        nextc[j] = 0;
      }
    }
    s.minc = 1;
    return true;
  }

  // The pivot in the column given by the order (IFIRST): of the entries
  // large enough, the one of the row earliest in the given row order.
  [[gnu::always_inline]] ma50a_found given_pivot() {
    i32 j = ifirst[s.pivot];
    if (j < 1 || j > n || iq[j] < 0) {
      info[1] = -5;
      return ma50a_found::quit;
    }
    s.jpiv = j;
    if (lenc[j] > 0) {
      i32 kmax;
      r.maxent = col_max(j, kmax);
      if (r.maxent > cntl4) {
        r.au = std::max(r.u * r.maxent, cntl4);
        i32 best = 0;
        for (i32 k = iq[j]; k < iq[j] + lenc[j]; ++k) {
          if (std::fabs(a[k]) < r.au) continue;
          i32 i = irn[k];
          if (best == 0 || nextr[i] < nextr[irn[best]]) best = k;
        }
        if (best != 0) {
          s.ijpos = best;
          s.ipiv = irn[best];
          r.cpiv = static_cast<float>(lenc[j] - 1) * static_cast<float>(lenr[s.ipiv] - 1);
        }
      }
    }
    return ma50a_found::pivot;
  }

  // Markowitz search over the columns of count l (nc counts the columns
  // searched); have is set for a column to eliminate without a pivot.
  [[gnu::always_inline]] ma50a_scan search_columns(i32 l, i32& nc, bool& have) {
    i32 j = jfirst[l];
    for (i32 cnt = 1; cnt <= n && j > 0; ++cnt, j = nextc[j]) {
      if (j > s.jlast) continue;
      if (ad && iq[j] < 0) {
        ad->errmes->set("E-Expect IQ(J) positive here");
        termination::error_stop("MA50AG", "E-Expect IQ(J) positive here", termination::prog_err_id);
        return ma50a_scan::quit;
      }
      i32 kmax;
      float maxent = col_max(j, kmax);
      if (maxent <= cntl4) {
        s.ipiv = 0;
        s.jpiv = j;
        have = true;
        return ma50a_scan::done;
      }
      float au = std::max(r.u * maxent, cntl4);
      if (diag_only) {
        i32 kd = 0;
        for (i32 k = iq[j]; k < iq[j] + lenc[j]; ++k)
          if (irn[k] == j) {
            kd = k;
            break;
          }
        if (kd == 0) continue;
        float v = std::fabs(a[kd]);
        if (v >= au) {
          float cost = static_cast<float>(lenr[j] - 1) * r.alen;
          float pivr = v / maxent;
          if (!(cost > r.cpiv) && !(cost == r.cpiv && pivr <= r.pivrat)) {
            r.cpiv = cost;
            r.pivrat = pivr;
            s.ipiv = j;
            s.jpiv = j;
            s.ijpos = kd;
            if (full && cost <= r.alen * r.alen) return ma50a_scan::done;
          }
        }
      } else {
        for (i32 k = iq[j]; k < iq[j] + lenc[j]; ++k) {
          float v = std::fabs(a[k]);
          if (v < au) continue;
          i32 i = irn[k];
          float cost = static_cast<float>(lenr[i] - 1) * r.alen;
          float pivr = v / maxent;
          if (cost > r.cpiv) continue;
          if (cost == r.cpiv && pivr <= r.pivrat) continue;
          r.cpiv = cost;
          r.pivrat = pivr;
          s.ipiv = i;
          s.jpiv = j;
          s.ijpos = k;
          if (full && cost <= r.alen * r.alen) return ma50a_scan::done;
        }
      }
      ++nc;
      if (nc >= s.msrch && r.pivrat > 0.0f) return ma50a_scan::done;
    }
    return ma50a_scan::more;
  }

  // Full search over the rows of count l (only the rows' current entries).
  [[gnu::always_inline]] ma50a_scan search_rows(i32 l, bool& have) {
    i32 i = ifirst[l];
    for (i32 cnt = 1; cnt <= m && i > 0; ++cnt, i = nextr[i]) {
      i32 rb = ip[i], re = ip[i] + lenr[i] - 1;  // the row's current entries only
      for (i32 kr = rb; kr <= re; ++kr) {
        i32 j = jcn[kr];
        if (diag_only && j != i) continue;
        if (j > s.jlast) continue;
        float cost = static_cast<float>(lenc[j] - 1) * r.alen;
        if (!(cost < r.cpiv)) continue;
        i32 kmax;
        float maxent = col_max(j, kmax);
        if (maxent <= cntl4) {
          s.ipiv = 0;
          s.jpiv = j;
          have = true;
          return ma50a_scan::done;
        }
        i32 kpos = 0;
        for (i32 k = iq[j]; k < iq[j] + lenc[j]; ++k)
          if (irn[k] == i) {
            kpos = k;
            break;
          }
        if (kpos == 0) continue;
        float v = std::fabs(a[kpos]);
        if (v < r.u * maxent) continue;
        r.cpiv = cost;
        r.pivrat = v / maxent;
        s.ipiv = i;
        s.jpiv = j;
        s.ijpos = kpos;
        if (cost <= r.alen * (r.alen + 1.0f)) return ma50a_scan::done;
      }
    }
    return ma50a_scan::more;
  }

  // Markowitz search, from the least count that has a column (or a row).
  [[gnu::always_inline]] ma50a_found markowitz_pivot() {
    bool have = false;  // a column to eliminate (with or without pivot)
    {
      i32 l = s.minc;
      for (; l <= m - s.mord; ++l) {
        if (jfirst[l] != 0) break;
        if (full && l <= n && ifirst[l] != 0) break;
      }
      if (l > m - s.mord) return ma50a_found::none;
      s.minc = l;
    }
    r.cpiv = static_cast<float>(m) * static_cast<float>(n);
    r.pivrat = 0.0f;
    i32 nc = 0;
    for (i32 l = s.minc; l <= m - s.mord; ++l) {
      r.alen = static_cast<float>(l - 1);
      if (full && r.cpiv <= r.alen * r.alen) break;
      const ma50a_scan c = search_columns(l, nc, have);
      if (c == ma50a_scan::quit) return ma50a_found::quit;
      if (c == ma50a_scan::done) break;
      if (full) {
        if (r.cpiv <= r.alen * (r.alen + 1.0f)) break;
        if (l <= n - s.nord && search_rows(l, have) == ma50a_scan::done) break;
      }
    }
    if (!have) {
      if (r.pivrat > 0.0f) {
        have = true;
      } else {
        return ma50a_found::none;
      }
    }
    return ma50a_found::pivot;
  }

  // Elimination step with pivot row IPIV (0: none) and column JPIV: the
  // pivot's rows and columns leave their lists, the pivot goes to the head
  // of its column, and the pivot column leaves the rows' patterns.
  [[gnu::always_inline]] void begin_elimination() {
    i32 jpiv = s.jpiv;
    s.nefact += lenc[jpiv];
    s.pivbeg = iq[jpiv];
    s.pivend = s.pivbeg + lenc[jpiv] - 1;
    s.nord1 = s.nord + 1;
    if (s.nord + 1 == s.jlast) {
      s.nord1 = s.jlast + s.nullj;
      s.nullj = 0;
      s.jlast = n;
    }
    if (full)
      for (i32 k = s.pivbeg; k <= s.pivend; ++k) rows.unlink(irn[k]);
    if (s.ipiv > 0) {
      s.nepr = lenr[s.ipiv] - 1;
      s.nefact += s.nepr;
      rinfo += 2.0f * r.cpiv + static_cast<float>(lenr[s.ipiv]);
      for (i32 k = ip[s.ipiv]; k < ip[s.ipiv] + lenr[s.ipiv]; ++k) cols.unlink(jcn[k]);
      std::swap(a[s.ijpos], a[s.pivbeg]);
      std::swap(irn[s.ijpos], irn[s.pivbeg]);
    } else {
      s.nepr = 0;
      if (cntl3 > 0.0f) s.ndrop += lenc[jpiv];
      if (lenc[jpiv] > 0) cols.unlink(jpiv);
    }
    for (i32 k = s.pivbeg + 1; k <= s.pivend; ++k) iw[irn[k]] = k - s.pivbeg;
    s.lenpiv = s.pivend - s.pivbeg;
    for (i32 k = s.pivbeg; k <= s.pivend; ++k) {
      i32 i = irn[k];
      --lenr[i];
      i32 rb = ip[i], re = ip[i] + lenr[i];
      for (i32 kr = rb; kr <= re; ++kr)
        if (jcn[kr] == jpiv) {
          jcn[kr] = jcn[re];
          break;
        }
      jcn[re] = 0;
    }
  }

  // Column J of the pivot row updated in place: its pivot-row entry taken
  // out, the entries of the pivot column's rows updated, small ones dropped.
  // True when it has fill (IFILL new entries) to place.
  [[gnu::always_inline]] bool update_column() {
    i32 j = s.j;
    i32 jbeg = iq[j], jend = iq[j] + lenc[j] - 1;
    i32 kp = jend;
    for (i32 k = jbeg; k < jend; ++k)
      if (irn[k] == s.ipiv) {
        kp = k;
        break;
      }
    r.amult = -a[kp] / a[s.pivbeg];
    a[kp] = a[jend];
    irn[kp] = irn[jend];
    irn[jend] = 0;
    --lenc[j];
    if (s.lenpiv == 0) return false;
    s.iop = 0;
    for (i32 k = jbeg; k < jbeg + lenc[j]; ++k) {
      i32 i = irn[k];
      if (iw[i] > 0) {
        a[k] = a[k] + r.amult * a[s.pivbeg + iw[i]];
        iw[i] = -iw[i];
        ++s.iop;
      }
    }
    if (cntl3 > 0.0f) {
      i32 kk = jbeg;
      i32 removed = 0;
      for (i32 k = jbeg; k < jbeg + lenc[j]; ++k) {
        if (std::fabs(a[k]) >= cntl3) {
          a[kk] = a[k];
          irn[kk] = irn[k];
          ++kk;
        } else {
          i32 i = irn[k];
          --lenr[i];
          i32 rb = ip[i], re = ip[i] + lenr[i];
          for (i32 kr = rb; kr <= re; ++kr)
            if (jcn[kr] == j) {
              jcn[kr] = jcn[re];
              break;
            }
          jcn[re] = 0;
          ++removed;
        }
      }
      for (i32 k = kk; k < jbeg + lenc[j]; ++k) irn[k] = 0;
      lenc[j] -= removed;
      s.nered -= removed;
      info[6] += removed;
    }
    s.ifill = s.lenpiv - s.iop;
    s.nered += s.ifill;
    info[3] = std::max<i32>(info[3], lu::clamp4(static_cast<i64>(s.nered) + lenc[j]));
    if (s.ifill == 0) {
      for (i32 k = s.pivbeg + 1; k <= s.pivend; ++k) iw[irn[k]] = std::abs(iw[irn[k]]);
      return false;
    }
    return true;
  }

  // Room in the column store for IFILL more entries of column J: after it,
  // before it, or with the column moved to the end of the store (compressed
  // first when full). False when the call must end (or stops for room).
  [[gnu::always_inline]] bool room_for_fill() {
    i32 j = s.j;
    i32 jbeg = iq[j], jend = iq[j] + lenc[j] - 1;
    i64 want = static_cast<i64>(jend) + s.ifill;
    i32 blocked = 0;
    for (i32 k = jend + 1; k <= std::min<i64>(want, static_cast<i64>(s.dispc) - 1); ++k)
      if (irn[k] != 0) {
        blocked = k;
        break;
      }
    bool placed = false;
    if (blocked == 0) {
      if (want <= static_cast<i64>(s.dispc) - 1) {
        placed = true;
      } else if (want <= la) {
        s.dispc = static_cast<i32>(want + 1);
        placed = true;
      } else {
        // The store is taken as used up to LA: its unused tail must read as
        // free, or a later compress would take what lies there for entries.
        for (i32 k = s.dispc; k <= la; ++k) irn[k] = 0;
        blocked = la;
        s.dispc = la + 1;
      }
    }
    if (!placed) {
      i64 jmore = want - blocked + 1;
      if (jbeg - jmore >= 1) {
        bool freebefore = true;
        for (i64 k = jbeg - jmore; k <= jbeg - 1; ++k)
          if (irn[k] != 0) {
            freebefore = false;
            break;
          }
        if (freebefore) {
          for (i32 k = jbeg; k <= jend; ++k) {
            a[k - jmore] = a[k];
            irn[k - jmore] = irn[k];
          }
          for (i64 k = std::max<i64>(jend - jmore + 1, jbeg); k <= jend; ++k) irn[k] = 0;
          iq[j] = static_cast<i32>(jbeg - jmore);
          placed = true;
        }
      }
    }
    if (!placed) {
      // Move the column to the end of the store.
      i64 need = static_cast<i64>(s.dispc) + lenc[j] + s.ifill;
      bool fits = need <= static_cast<i64>(la) + 1;
      if (!ad) {
        if (!fits) {
          ma50d(la, a.p, irn.p, iq.p, lenc.p, n, s.dispc, true);
          ++info[2];
          s.pivbeg = iq[s.jpiv];
          s.pivend = s.pivbeg + lenc[s.jpiv] - 1;
          need = static_cast<i64>(s.dispc) + lenc[j] + s.ifill;
          if (need > static_cast<i64>(la) + 1) {
            info[3] = std::max<i32>(info[3], lu::clamp4(need));
            info[1] = -3;
            return false;
          }
        }
      } else {
        if (need > lu::int4_max) {
          minmmnz_overflow(*ad, " [The three integers summed were DISPC=" + istr(s.dispc) + ", LENC(J)=" +
                                    istr(lenc[j]) + " and IFILL=" + istr(s.ifill) + ".]");
          stop_for_room(1, need);
          return false;
        }
        if (ad->policy == 'n') info[3] = std::max<i32>(info[3], static_cast<i32>(need));
        if (!fits) {
          if (adapted_compress([&] { ma50d(la, a.p, irn.p, iq.p, lenc.p, n, s.dispc, true); })) {
            s.pivbeg = iq[s.jpiv];
            s.pivend = s.pivbeg + lenc[s.jpiv] - 1;
            need = static_cast<i64>(s.dispc) + lenc[j] + s.ifill;
          }
          if (need > static_cast<i64>(la) + 1) {
            info[3] = std::max<i32>(info[3], static_cast<i32>(need));
            if (ad->on(qgdebg::ma50_stops_on_full_store)) {
              info[1] = -3;
              return false;
            }
            stop_for_room(1, need);
            return false;
          }
        }
      }
      jbeg = iq[j];
      jend = jbeg + lenc[j] - 1;
      i32 d = s.dispc;
      for (i32 k = jbeg; k <= jend; ++k) {
        a[d + (k - jbeg)] = a[k];
        irn[d + (k - jbeg)] = irn[k];
        irn[k] = 0;
      }
      iq[j] = d;
      s.dispc = d + lenc[j] + s.ifill;
    }
    s.kk = 1;
    s.nplaced = 0;
    s.ndropnew = 0;
    return true;
  }

  // The new value of row I (the KK-th of the pivot column) in column J:
  // false when the row already had an entry there, or the value is dropped.
  [[gnu::always_inline]] bool fill_value() {
    i32 k = s.pivbeg + s.kk;
    s.i = irn[k];
    i32 i = s.i;
    info[3] = std::max<i32>(info[3], lu::clamp4(static_cast<i64>(s.nered) + lenr[i] + 1));
    if (iw[i] < 0) {
      iw[i] = -iw[i];
      return false;
    }
    r.anew = r.amult * a[k];
    if (std::fabs(r.anew) < cntl3) {
      ++s.ndropnew;
      return false;
    }
    return true;
  }

  // Column J joins the pattern of row I (at its end, before it, or with the
  // row moved to the end of the row store, compressed first when full), and
  // the new value joins column J. False when the call must end (or stops
  // for room).
  [[gnu::always_inline]] bool add_to_row() {
    i32 i = s.i;
    i32 j = s.j;
    i64 iend = static_cast<i64>(ip[i]) + lenr[i];
    if (iend < s.dispr && jcn[iend] == 0) {
      jcn[iend] = j;
    } else if (iend >= s.dispr && s.dispr <= la && iend <= la) {
      for (i64 k = s.dispr; k < iend; ++k) jcn[k] = 0;
      jcn[iend] = j;
      s.dispr = static_cast<i32>(iend + 1);
    } else if (ip[i] > 1 && jcn[ip[i] - 1] == 0) {
      --ip[i];
      jcn[ip[i]] = j;
    } else {
      i64 need = static_cast<i64>(s.dispr) + lenr[i];
      bool fits = need <= la;
      if (!ad) {
        if (!fits) {
          ma50d(la, nullptr, jcn.p, ip.p, lenr.p, m, s.dispr, false);
          ++info[2];
          need = static_cast<i64>(s.dispr) + lenr[i];
          if (need > la) {
            info[3] = std::max<i32>(info[3], lu::clamp4(need));
            info[1] = -3;
            return false;
          }
        }
      } else {
        if (need > lu::int4_max) {
          minmmnz_overflow(*ad, " [The two integers added were DISPR=" + istr(s.dispr) + " and LENR(I)=" +
                                    istr(lenr[i]) + ".]");
          stop_for_room(2, need);
          return false;
        }
        if (ad->policy == 'n') info[3] = std::max<i32>(info[3], static_cast<i32>(need));
        if (!fits) {
          if (adapted_compress([&] { ma50d(la, nullptr, jcn.p, ip.p, lenr.p, m, s.dispr, false); })) {
            need = static_cast<i64>(s.dispr) + lenr[i];
          }
          if (need > la) {
            info[3] = std::max<i32>(info[3], static_cast<i32>(need));
            if (ad->on(qgdebg::ma50_stops_on_full_store)) {
              info[1] = -3;
              return false;
            }
            stop_for_room(2, need);
            return false;
          }
        }
      }
      i32 d = s.dispr;
      i32 rb = ip[i];
      for (i32 q = 0; q < lenr[i]; ++q) {
        jcn[d + q] = jcn[rb + q];
        jcn[rb + q] = 0;
      }
      jcn[d + lenr[i]] = j;
      ip[i] = d;
      s.dispr = d + lenr[i] + 1;
    }
    ++lenr[i];
    // The new value joins column J.
    i32 pos = iq[j] + lenc[j] + s.nplaced;
    a[pos] = r.anew;
    irn[pos] = i;
    ++s.nplaced;
    return true;
  }

  // New entries of column J and of the rows of the pivot column, from the
  // KK-th on (a resumed call enters at the entry added to row I).
  [[gnu::always_inline]] bool add_fill(bool at_add_row) {
    for (; s.kk <= s.lenpiv; ++s.kk) {
      if (at_add_row)
        at_add_row = false;
      else if (!fill_value())
        continue;
      if (!add_to_row()) return false;
    }
    return true;
  }

  [[gnu::always_inline]] void finish_column() {
    i32 j = s.j;
    info[6] += s.ndropnew;
    s.nered -= s.ndropnew;
    for (i32 q = s.nplaced; q < s.ifill; ++q) irn[iq[j] + lenc[j] + q] = 0;
    lenc[j] += s.nplaced;
  }

  // The columns of the pivot row, from the IDX-th on (a resumed call enters
  // where it stopped: 1 at the room for a column's fill, 2 at an entry added
  // to a row).
  [[gnu::always_inline]] bool update_columns(int resume) {
    for (; s.idx < s.nepr; ++s.idx) {
      if (resume == 0) {
        s.j = jcn[ip[s.ipiv] + s.idx];
        if (!update_column()) continue;
      }
      if (resume != 2 && !room_for_fill()) return false;
      if (!add_fill(resume == 2)) return false;
      resume = 0;
      finish_column();
    }
    return true;
  }

  // Columns of the pivot row go back to their lists (or are ordered).
  [[gnu::always_inline]] void relink_pivot_row_columns() {
    if (s.ipiv > 0) {
      for (i32 k = ip[s.ipiv]; k < ip[s.ipiv] + s.nepr; ++k) {
        i32 j = jcn[k];
        jcn[k] = 0;
        lastc[j] = 0;
        if (lenc[j] > 0) {
          cols.link(j);
          s.minc = std::min(s.minc, lenc[j]);
        } else if (!given) {
          order_empty_column(j, s.nord1);
        }
      }
    }
  }

  // The pivot row and column are ordered; the rows of the pivot column go
  // back to their lists (or are ordered when empty).
  [[gnu::always_inline]] void close_pivot() {
    i32 kfirst = s.pivbeg;
    if (s.ipiv > 0) {
      lenr[s.ipiv] = 0;
      irn[s.pivbeg] = 0;
      iw[s.ipiv] = 0;
      ++s.mord;
      ip[s.ipiv] = -s.mord;
      kfirst = s.pivbeg + 1;
    }
    s.nered -= s.nepr + s.lenpiv + 1;
    for (i32 k = kfirst; k <= s.pivend; ++k) {
      i32 i = irn[k];
      irn[k] = 0;
      iw[i] = 0;
      if (lenr[i] == 0) {
        ip[i] = -(m - s.nulli);
        ++s.nulli;
      } else if (full) {
        rows.link(i);
        s.minc = std::min(s.minc, lenr[i]);
      }
    }
    iq[s.jpiv] = -(s.nord + 1);
    lenc[s.jpiv] = 0;
    s.nord = s.nord1;
  }

  [[gnu::always_inline]] void report_no_pivot() {
    info[1] += 2;
    if (msg.warn > 0) ma50_messages::ma50a_no_pivot(msg);
    if (ad) {
      out_t(" [Information from MA50AG: no suitable diagonal pivot found,\\\\n   so switched to full matrix processing. INFO(1)=" +
            istr(info[1]) + ".");
      out_t("  Full submatrix has " + istr(m - s.mord) + " rows in a diagonal block with " + istr(m) + " rows.]");
    }
  }

  // End of pivoting: the information on the full part and the row and
  // column orders.
  [[gnu::always_inline]] void end_pivoting() {
    i32 mm = m - s.mord, nn = n - s.nord;
    info[5] = s.mord + std::min(m - s.mord - s.nulli, n - s.nord - s.nullj);
    float fl = 0.0f;
    for (i32 l = 1; l <= std::min(mm, nn); ++l)
      fl += static_cast<float>(mm - l + 1) + 2.0f * static_cast<float>(nn - l) * static_cast<float>(mm - l);
    rinfo += fl;
    np = s.nord;
    info[7] = mm;
    i64 f4 = static_cast<i64>(s.nefact) + 2 + 2 * static_cast<i64>(m) +
             std::max<i64>(static_cast<i64>(nn) + mm, static_cast<i64>(nn) * mm);
    info[4] = lu::clamp4(f4);
    info[6] += s.ndrop;
    if (ad && mm > 46339) {
      out_t("\\\\n %%WARNING. May have integer overflow calculating INFO(4)\\\\n     since M-MORD=" + istr(mm) +
            " in routine MA50AG.");
      termination::krwrn("in", 1, "general");
      ad->errmes->set("W-May have integer overflow calculating INFO(4) in MA50AG");
    }
    i32 k = s.mord;
    for (i32 i = 1; i <= m; ++i) {
      if (ip[i] < 0) {
        ip[i] = -ip[i];
      } else {
        ++k;
        ip[i] = k;
      }
    }
    k = s.nord;
    for (i32 j = 1; j <= n; ++j) {
      if (iq[j] < 0) {
        lastc[j] = -iq[j];
      } else {
        ++k;
        if (k > s.jlast && k <= s.jlast + s.nullj) k = s.jlast + s.nullj + 1;
        lastc[j] = k;
      }
    }
    for (i32 j = 1; j <= n; ++j) iq[lastc[j]] = j;
    if (info[5] < std::min(m, n)) info[1] += 1;
    if (msg.list > 0) ma50_messages::ma50a_exit(msg, m, n, np, rinfo, info.p, ip.p, iq.p);
  }

  // The listing of the arguments, before the set-up changes them.
  void list_entry() const {
    ma50_messages::ma50a_entry(msg, {.m = m, .n = n, .ne = ne, .la = la, .cntl = cntl.p, .icntl = icntl.p, .a = a.p,
                                     .irn = irn.p, .iq = iq.p, .ip = ip.p, .ifirst = ifirst.p});
  }

  // The message of an error return of this call.
  void report_error() const {
    ma50_messages::ma50a_error(msg, info[1], {.m = m, .n = n, .ne = ne, .la = la, .info3 = info[3], .row = dup_row,
                                              .col = dup_col, .pivot = s.pivot, .icntl4 = icntl[4]});
  }

  // The pivot steps, until the rest is dense enough for full processing or
  // has no acceptable pivot; a resumed call enters the step that stopped.
  [[gnu::always_inline]] void run() {
    const int resume = resume_point();
    if (resume < 0) return;
    steps(resume);
    if (info[1] < 0 && msg.lp > 0) report_error();
  }

  [[gnu::always_inline]] void steps(int resume) {
    if (resume == 0) {
      if (!enter()) return;
      if (msg.list > 0) list_entry();
      if (!set_up()) return;
      s.pivot = 1;
    }
    for (; s.pivot <= n; ++s.pivot) {
      if (resume == 0) {
        if (ad && ad->on(qgdebg::trace_ma50a_pivots)) {
          std::cout << (s.pivot == 1 ? ' ' : '+') << " [MA50AG. Finding pivot number " << std::setw(9) << s.pivot
                    << " in block of size " << std::setw(9) << n << ".]\n";
        }
        {
          float c1 = cntl[1];
          float dens = std::isnan(c1) ? 1.0f : std::min(c1, 1.0f);
          float lim = dens * static_cast<float>(n - s.nord) * static_cast<float>(m - s.mord);
          if (static_cast<float>(s.nered) >= lim) {
            if (!ad || m - s.mord <= s.sizelimit) break;
          }
        }
        s.ipiv = 0;
        s.jpiv = 0;
        s.ijpos = 0;
        r.cpiv = 0.0f;
        const ma50a_found f = given ? given_pivot() : markowitz_pivot();
        if (f == ma50a_found::quit) return;
        if (f == ma50a_found::none) {
          report_no_pivot();
          break;
        }
        begin_elimination();
        s.idx = 0;
      }
      if (!update_columns(resume)) return;
      resume = 0;
      relink_pivot_row_columns();
      close_pivot();
    }
    end_pivoting();
  }
};

}  // namespace

void ma50d(i32 la, float* a_, i32* ind_, i32* iptr_, const i32* len_, i32 n, i32& disp, bool reals) {
  v1<float> a(a_);
  v1<i32> ind(ind_), iptr(iptr_);
  v1<const i32> len(len_);
  for (i32 j = 1; j <= n; ++j) {
    if (iptr[j] <= 0 || len[j] <= 0) continue;
    i32 k = iptr[j];
    iptr[j] = ind[k];
    ind[k] = -j;
  }
  i32 kn = 0;
  for (i32 k = 1; k <= disp - 1; ++k) {
    if (ind[k] == 0) continue;
    ++kn;
    if (reals) a[kn] = a[k];
    if (ind[k] < 0) {
      i32 j = -ind[k];
      ind[k] = iptr[j];
      iptr[j] = kn;
    }
    ind[kn] = ind[k];
  }
  disp = kn + 1;
  for (i32 j = 1; j <= n; ++j)
    if (iptr[j] > 0 && len[j] <= 0) iptr[j] = disp;
}

void ma50a(i32 m, i32 n, i32 ne, i32 la, float* a, i32* irn, i32* jcn, i32* iq, const float* cntl, const i32* icntl,
           i32* ip, i32& np, i32* jfirst, i32* lenr, i32* lastr, i32* nextr, i32* iw, i32* ifirst, i32* lenc,
           i32* lastc, i32* nextc, i32* info, float& rinfo) {
  const ma50a_call c{.m = m, .n = n, .ne = ne, .la = la, .a = a, .irn = irn, .jcn = jcn, .iq = iq, .cntl = cntl,
                     .icntl = icntl, .ip = ip, .np = np, .jfirst = jfirst, .lenr = lenr, .lastr = lastr, .nextr = nextr,
                     .iw = iw, .ifirst = ifirst, .lenc = lenc, .lastc = lastc, .nextc = nextc, .info = info,
                     .rinfo = rinfo};
  ma50a_pivoting(c, nullptr).run();
}

void ma50ag(i32 m, i32 n, i32 ne, i32 la, float* a, i32* irn, i32* jcn, i32* iq, const float* cntl, const i32* icntl,
            i32* ip, i32& np, i32* jfirst, i32* lenr, i32* lastr, i32* nextr, i32* iw, i32* ifirst, i32* lenc,
            i32* lastc, i32* nextc, i32* info, float& rinfo, i32 mmdebg, const i32* debg, i32* holdint50a,
            float* holdreal50a, std::string_view compressma48a, bool reallocrequestedbutnotdone,
            float& cpuforcompressions, termination::status_ref errmes) {
  adapted_args ad{};
  ad.debg = debg;
  ad.mmdebg = mmdebg;
  ad.holdint = holdint50a;
  ad.holdreal = holdreal50a;
  std::string pol(compressma48a);
  while (!pol.empty() && pol.back() == ' ') pol.pop_back();
  ad.policy = pol == "no" ? 'n' : pol == "few" ? 'f' : 'y';
  ad.reallocnotdone = reallocrequestedbutnotdone;
  ad.cpu = &cpuforcompressions;
  ad.errmes = &errmes;
  if (ad.on(qgdebg::pause_around_ma50a)) {
    out_t("Called MA50AG. C/R to continue");
    std::string answer(80, ' ');
    std::string e(70, ' ');
    krincs(answer, e);
  }
  const ma50a_call c{.m = m, .n = n, .ne = ne, .la = la, .a = a, .irn = irn, .jcn = jcn, .iq = iq, .cntl = cntl,
                     .icntl = icntl, .ip = ip, .np = np, .jfirst = jfirst, .lenr = lenr, .lastr = lastr, .nextr = nextr,
                     .iw = iw, .ifirst = ifirst, .lenc = lenc, .lastc = lastc, .nextc = nextc, .info = info,
                     .rinfo = rinfo};
  ma50a_pivoting(c, &ad).run();
}
