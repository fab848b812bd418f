// Factorisation of one block with a known pivot sequence (ma50b) and its
// resumable form (ma50bg), written once: the adapted form stops for more
// factor storage and resumes the interrupted column instead of carrying on
// in the measuring mode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/krbas1.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "lu/lu_common.h"
#include "lu/ma50.h"
#include "lu/ma50_messages.h"
#include "lu/scatter_update.h"
#include "startup/krmanref.h"
#include "textnum/int_checks.h"

using lu::i32;
using lu::i64;
using lu::out_t;
using lu::scatter_update;
using lu::v1;

namespace {

struct work_ints {
  i32 k, j, ia1, ia2, if1, if2, il1, il2, iu1, iu2, jlast, mf, mord, neu, nf, nullc, drop, minus3, rank;
};
static_assert(sizeof(work_ints) <= 31 * sizeof(i32), "resume state must fit HOLDINT50B(2..32)");

struct adapted_args {
  const i32* debg;
  i32 mmdebg;
  i32* holdint;
  float* holdreal;
  termination::status_ref* errmes;
  float stability = -1.0f;  // JOB 2: the own ordering's reuse test of every sparse pivot (negative: none)
  bool on(qgdebg::option o) const { return o.number >= 1 && o.number <= mmdebg && debg[o.index()] != 0; }
};

std::string istr(i64 v) { return std::to_string(v); }

// MF*NF for the full part; false when it cannot be held in 4 bytes.
bool full_size(i32 mf, i32 nf, i32 m, int place, adapted_args* ad, i64& size) {
  size = static_cast<i64>(mf) * nf;
  if (!ad) return size <= lu::int4_max;
  auto& kb = krbas1::vars();
  (void)0;
  krintop("*", mf, nf);
  if (size > lu::int4_max || kb.intarithproblem) {
    out_t(" Integer overflow calculating MF*NF since\\\\n    MF=" + istr(mf) + ", NF=" + istr(nf) + " (in pos " +
          istr(place) + ").");
    out_t(" This occurs because wanted to swith to full matrix processing\\\\n  for a submatrix with " + istr(mf) +
          " rows in a diagonal block with " + istr(m) + " rows.");
    out_t(" At present, this software cannot handle such a large full\\\\n  submatrix since it would have more than 2^31 entries\\\\n   so must stop with an error.");
    std::string t = "E-Integer overflow calculating MF*NF, pos " + istr(place);
    ad->errmes->set(t);
    termination::error_stop("MA50BG", t, termination::user_err_id);
    return false;
  }
  return true;
}

// The arguments of one factorisation, named as the entry points name them.
struct ma50b_call {
  i32 m, n, ne, job;
  const float* aa;
  const i32 *irna, *iptra;
  const float* cntl;
  const i32* icntl;
  i32* ip;
  const i32* iq;
  i32 np, lfact;
  float* fact;
  i32 *irnf, *iptrl, *iptru;
  float* w;
  i32 *iw, *info;
  float& rinfo;
};

// One factorisation: its arguments, the working state that is saved at a
// stop for factor storage, with the steps of the factorisation. A resumed
// call enters the column that stopped at the loading of its entries.
struct ma50b_factorising {
  i32 m, n, ne, job;
  v1<const float> aa, cntl;
  v1<const i32> irna, iptra, icntl, iq;
  v1<float> fact, w;
  v1<i32> ip, irnf, iptrl, iptru, iw, info;
  i32 np;
  i32 lfact_in;
  // Positions up to LFACT+1 are formed below; one spare value keeps them in 4 bytes.
  const i32 lfact;
  float& rinfo;
  adapted_args* ad;

  work_ints s{};
  float u = 0.0f;
  const float cntl3, cntl4;
  bool permq = false;  // read once the arguments have been checked
  // The units of the messages, the duplicated row of an error -4 and the
  // column whose pivot was refused (-(7+K)).
  const ma50_messages::units msg;
  i32 dup_row = 0, refused_col = 0;

  // Inlined into each entry point, so that what the steps find set here is
  // known where they are compiled.
  [[gnu::always_inline]] ma50b_factorising(const ma50b_call& c, adapted_args* ad_)
      : m(c.m), n(c.n), ne(c.ne), job(c.job), aa(c.aa), cntl(c.cntl), irna(c.irna), iptra(c.iptra), icntl(c.icntl),
        iq(c.iq), fact(c.fact), w(c.w), ip(c.ip), irnf(c.irnf), iptrl(c.iptrl), iptru(c.iptru), iw(c.iw), info(c.info),
        np(c.np), lfact_in(c.lfact), lfact(std::min<i32>(c.lfact, static_cast<i32>(lu::int4_max - 1))),
        rinfo(c.rinfo), ad(ad_), cntl3(cntl[3]), cntl4(cntl[4]),
        msg(ma50_messages::units_of(c.icntl)) {}

  i32 colof(i32 k) const { return permq ? iq[k] : k; }

  // A call after a stop for factor storage takes back the saved state and
  // moves the back area up into the new room: 1 when it goes on, 0 for a
  // call from the start, -1 when the call must end.
  int resume_point() {
    if (!(ad && ad->holdint[0] != 0)) return 0;
    permq = iq[1] > 0;
    if (ad->holdint[0] != 1) {
      termination::status_stop("MA50BG", "E-Unexpected value of HoldInt50B(1)", termination::prog_err_id, *ad->errmes);
      // Given back by a context: the caller sees the failure in info(1).
      info[1] = -99;
      return -1;
    }
    std::memcpy(&s, ad->holdint + 1, sizeof s);
    u = ad->holdreal[4];
    info[1] = 0;
    if (s.drop != 0 && s.drop != 1) {
      termination::status_stop("MA50BG", "E-Unexpected HoldInt50B(3) value", termination::prog_err_id, *ad->errmes);
      // Given back by a context: the caller sees the failure in info(1).
      info[1] = -99;
      return -1;
    }
    ad->holdint[0] = 0;
    i32 prev = ad->holdint[33];
    i64 extra = static_cast<i64>(lfact) - prev;
    if (extra < 1) {
      out_t("\\\\n [MA50BG. LFACT=" + istr(lfact) + ", PreviousLFACT=" + istr(prev) + ".]");
      termination::status_stop("MA50BG", "E-Expect LFACTExtra > 0", termination::prog_err_id, *ad->errmes);
      // Given back by a context: the caller sees the failure in info(1).
      info[1] = -99;
      return -1;
    }
    // The back area (full-part columns gathered so far and its row list) moves up.
    for (i64 q = s.if2; q >= s.if1; --q) fact[q + extra] = fact[q];
    if (s.k > np) {
      i64 cnt = static_cast<i64>(s.mf) + s.nf;
      for (i64 q = prev; q > prev - cnt && q >= 1; --q) irnf[q + extra] = irnf[q];
    }
    s.il1 += static_cast<i32>(extra);
    s.il2 += static_cast<i32>(extra);
    s.if1 += static_cast<i32>(extra);
    s.if2 += static_cast<i32>(extra);
    if (s.il1 - s.iu2 <= m) {
      termination::status_stop("MA50BG", "E-Reallocation does not solve problem", termination::prog_err_id,
                               *ad->errmes);
      // Given back by a context: the caller sees the failure in info(1).
      info[1] = -99;
      return -1;
    }
    return 1;
  }

  // Entry: the information cleared and the arguments checked.
  bool enter() {
    info[1] = 0;
    for (int q = 4; q <= 7; ++q) info[q] = 0;
    rinfo = 0.0f;
    if (m < 1 || n < 1) {
      info[1] = -1;
      return false;
    }
    if (ne < 1) {
      info[1] = -2;
      return false;
    }
    if (np < 0 || np > n) {
      info[1] = -7;
      return false;
    }
    {
      i64 need = std::max<i64>(m, static_cast<i64>(ne) + 2);
      if (lfact_in < need) {
        info[1] = -3;
        info[4] = lu::clamp4(need);
        return false;
      }
    }
    if (job < 1 || job > 3) {
      info[1] = -5;
      return false;
    }
    if (job > 1 && irnf[1] != 0) {
      info[1] = -6;
      return false;
    }
    return true;
  }

  void set_up() {
    permq = iq[1] > 0;
    s.jlast = 0;
    if (job > 1 && icntl[6] > 0 && icntl[6] < n) s.jlast = std::min(np, n - icntl[6]);
    {
      float c2 = cntl[2];
      u = std::isnan(c2) ? 1.0f : std::min(std::max(c2, 0.0f), 1.0f);
    }
    for (i32 i = 1; i <= m; ++i) {
      w[i] = 0.0f;
      iw[n + i] = 0;
    }
    s.nf = n - np;
    s.mf = 0;
    s.mord = 0;
    s.neu = 0;
    s.if1 = lfact + 1;
    s.iu2 = s.jlast == 0 ? 2 : iptrl[s.jlast];
  }

  // Room for one more column of the full part at IF2: the adapted form stops
  // when the factor array ends before it (a JOB 2 call given less room than
  // its JOB 1 had); true when the column may be gathered.
  bool full_column_room() {
    if (!ad || static_cast<i64>(s.if2) + s.mf <= lfact) return true;
    out_t("\\\\n %% IF2=" + istr(s.if2) + ", MF=" + istr(s.mf) + " so LFACT=" +
          std::string(m_str::str_from_re(static_cast<float>(lfact_in)).view()) + " is too small." +
          (job == 2 ? " [JOB=2]" : ""));
    termination::status_stop("MA50BG",
                             job == 2 ? "E-LFACT too small. Full column case [JOB=2]" : "E-LFACT too small. Full column case",
                             termination::prog_err_id, *ad->errmes);
    // Given back by a context: the caller sees the failure in info(1).
    info[1] = -99;
    return false;
  }

  // JOB 2: the columns after the kept ones refactorised on the pattern of
  // the earlier factorisation; false when a pivot is refused.
  bool refactorise_on_pattern() {
    s.mf = irnf[2];
    i32 p = iptrl[n];
    s.if2 = p;
    for (i32 j = 1; j <= s.jlast; ++j)
      if (iptru[j] < iptrl[j]) ++info[5];  // kept pivots count toward the rank
    for (s.k = s.jlast + 1; s.k <= n; ++s.k) {
      i32 k = s.k;
      i32 j = colof(k);
      i32 ia2 = j == n ? ne : iptra[j + 1] - 1;
      for (i32 i = iptra[j]; i <= ia2; ++i) w[irna[i]] = aa[i];
      for (i32 uu = iptru[k]; uu >= s.iu2 + 1; --uu) {
        i32 j2 = irnf[uu];
        i32 pp = iptru[j2] + 1;
        float amult = -w[irnf[pp]] * fact[pp];
        w[irnf[pp]] = 0.0f;
        fact[uu] = amult;
        scatter_update(irnf.ptr(pp + 1), fact.ptr(pp + 1), iptrl[j2] - pp, amult, w.p);
        rinfo += static_cast<float>(1 + 2 * (iptrl[j2] - pp));
      }
      if (k > np) {
        if (!full_column_room()) return false;
        for (i32 q = 1; q <= s.mf; ++q) {
          i32 r = irnf[p + q];
          fact[s.if2 + q] = w[r];
          w[r] = 0.0f;
        }
        s.if2 += s.mf;
      } else if (iptru[k] < iptrl[k]) {
        for (i32 q = iptru[k] + 1; q <= iptrl[k]; ++q) {
          fact[q] = w[irnf[q]];
          w[irnf[q]] = 0.0f;
        }
        i32 pp = iptru[k] + 1;
        bool refused = !(std::fabs(fact[pp]) > cntl4);
        if (!refused && ad && ad->stability >= 0.0f) {
          // The pivot against the largest magnitude of its column at this
          // step (the pivot and the L part, before the division).
          const float v = std::fabs(fact[pp]);
          float best = v;
          for (i32 q = pp + 1; q <= iptrl[k]; ++q) {
            const float x = std::fabs(fact[q]);
            if (x > best) best = x;
            else if (std::isnan(x)) refused = true;
          }
          if (!(ad->stability <= v / best)) refused = true;
        }
        if (refused) {
          info[1] = -(7 + k);
          refused_col = k;
          for (i32 i = 1; i <= m; ++i) w[i] = 0.0f;
          return false;
        }
        ++info[5];
        rinfo += 1.0f;
        fact[pp] = 1.0f / fact[pp];
      } else {
        // A sparse column without pivot keeps nothing: its values must not
        // reach later columns (the first factorisation discarded them too).
        for (i32 i = iptra[j]; i <= ia2; ++i) w[irna[i]] = 0.0f;
        for (i32 uu = iptru[k]; uu >= s.iu2 + 1; --uu) {
          i32 j2 = irnf[uu];
          for (i32 q = iptru[j2] + 1; q <= iptrl[j2]; ++q) w[irnf[q]] = 0.0f;
        }
      }
      s.iu2 = iptrl[k];
    }
    info[4] = lu::clamp4(static_cast<i64>(p) + std::max<i64>(static_cast<i64>(s.mf) + s.nf,
                                                              static_cast<i64>(s.mf) * s.nf));
    return true;
  }

  // JOB 3: the rows of the kept columns' pivots and of the full part keep
  // their places.
  void keep_first_columns() {
    for (i32 j = 1; j <= np; ++j) {
      if (iptru[j] >= iptrl[j]) continue;
      i32 r = irnf[iptru[j] + 1];
      if (j <= s.jlast) {
        ip[r] = -j;
        ++s.mord;
      } else {
        ip[r] = j;
      }
    }
    for (i32 q = 1; q <= irnf[2]; ++q) ip[irnf[iptrl[n] + q]] = np + q;
    for (i32 j = 1; j <= s.jlast; ++j) iw[m + n + j] = iptrl[j];
    // The pivots of the kept columns count toward the rank found, or every
    // partial refactorisation would report a rank deficiency.
    info[5] += s.mord;
  }

  // At the first column of the full part: its rows listed at the end of the
  // store and the back area for its columns; false when the call must end.
  bool begin_full_columns() {
    s.mf = m - s.mord;
    i32 q = 0;
    for (i32 r = 1; r <= m; ++r) {
      if (ip[r] <= 0) continue;
      ++q;
      iw[n + r] = n;
      irnf[lfact - s.mf + q] = r;
      ip[r] = np + q;
    }
    i64 sz;
    if (!full_size(s.mf, s.nf, m, 1, ad, sz)) {
      if (ad) {
        info[1] = -99;
        return false;
      }
      info[1] = -3;
      info[4] = static_cast<i32>(lu::int4_max);
      return false;
    }
    i64 back = std::max<i64>(sz, static_cast<i64>(s.mf) + s.nf);
    s.if1 = static_cast<i32>(lfact + 1 - back);  // below 1 when the full part cannot fit
    s.if2 = s.if1 - 1;
    return true;
  }

  // The store is too small for column K: the adapted form stops for more
  // room; the published one compresses once into the measuring mode, and
  // gives up when that is not enough either. True when it goes on.
  bool short_of_room(i64& il1) {
    if (ad && !ad->on(qgdebg::ma50_stops_on_full_store)) {
      i64 minl = static_cast<i64>(lfact) + m + s.iu2 + 1 - il1;
      if (minl > lu::int4_max) {
        out_t("\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum size of MMNZ for LU decomposition.");
        out_t(" Sorry, that means that you cannot access enough memory\\\\n  to complete the LU decomposition.");
        std::string e(70, ' ');
        krmanref::manreftt("krd9.4.1.1", "[See section 4.1.1 of KRD-9.]", e);
        out_t(" [Current value of LFACT is " + istr(lfact) + ". Now need to add " +
              istr(static_cast<i64>(s.iu2) + 1 + m - il1) + " to it.]");
        termination::status_stop("MA50BG", "E-MinMMNZ too large", termination::user_err_id, *ad->errmes);
        // Given back by a context: the caller sees the failure in info(1).
        info[1] = -99;
        return false;
      }
      s.il1 = static_cast<i32>(il1);
      std::memcpy(ad->holdint + 1, &s, sizeof s);
      ad->holdreal[4] = u;
      ad->holdint[32] = static_cast<i32>(minl);
      ad->holdint[33] = lfact;
      ad->holdint[0] = 1;
      info[1] = 11;
      return false;
    }
    bool giveup = s.minus3 != 0;
    if (!giveup) {
      info[1] = -3;
      s.minus3 = 1;
      s.neu = lu::clamp4(il1 + lfact - s.mf - s.if1);
      s.if1 = lfact + 1 - s.mf;
      s.if2 = s.if1 - 1;
      i32 pos = 0;
      for (i32 j2 = 1; j2 <= std::min(s.k - 1, np); ++j2) {
        i32 len = iptrl[j2] - iptru[j2];
        for (i32 q = 1; q <= len; ++q) {
          fact[pos + q] = fact[iptru[j2] + q];
          irnf[pos + q] = irnf[iptru[j2] + q];
        }
        iptru[j2] = pos;
        pos += len;
        iptrl[j2] = pos;
        iw[m + n + j2] = pos;
        s.neu -= len;
      }
      s.iu2 = pos;
      il1 = static_cast<i64>(s.if1) - 1 + s.ia1 - s.ia2;
      if (il1 - s.iu2 <= m) giveup = true;
    }
    if (giveup) {
      for (i32 i = 1; i <= m; ++i) iw[i] = 0;
      for (i32 r = 1; r <= m; ++r) {
        if (ip[r] <= 0) {
          ip[r] = -ip[r];
        } else if (ip[r] <= m) {
          iw[ip[r]] = r;
        }
      }
      i32 next = s.k;
      for (i32 q = 1; q <= m; ++q)
        if (iw[q] > 0) ip[iw[q]] = next++;
      for (i32 i = 1; i <= m; ++i) w[i] = 0.0f;
      info[1] = -3;
      return false;
    }
    return true;
  }

  // The input column of position K and the room for its L list below the
  // back area; false when the call must end (or stops for room).
  bool column_room() {
    s.j = colof(s.k);
    s.ia1 = iptra[s.j];
    s.ia2 = s.j == n ? ne : iptra[s.j + 1] - 1;
    i64 il1 = static_cast<i64>(s.if1) - 1 + s.ia1 - s.ia2;
    info[4] = std::max<i32>(info[4], lu::clamp4(static_cast<i64>(s.neu) + lfact - il1 + s.iu2 + 1 + m));
    if (il1 - s.iu2 <= m) {
      if (!short_of_room(il1)) return false;
    }
    s.il1 = static_cast<i32>(il1);
    return true;
  }

  // The entries of column K into W and its row list; false on a duplicate.
  bool load_column(i32 k) {
    s.iu1 = s.iu2 + 1;
    s.il2 = s.il1 - 1;
    i32 pos = s.il1;
    for (i32 i = s.ia1; i <= s.ia2; ++i) {
      i32 r = irna[i];
      if (iw[n + r] == -1) {
        info[1] = -4;
        dup_row = r;
        for (i32 q = 1; q <= m; ++q) w[q] = 0.0f;
        return false;
      }
      irnf[pos++] = r;
      iw[n + r] = -1;
      w[r] = aa[i];
    }
    iptrl[k] = s.if1 - 1;
    iw[m + n + k] = s.if1 - 1;
    iw[k] = s.il1;
    return true;
  }

  // Reach: depth-first walk through the L columns of earlier pivots.
  static constexpr i32 kReachAhead = 16;
  void reach(i32 k) {
    i32 j = k;
    while (true) {
      i32 pos2 = iw[j];
      i32 end = std::abs(iw[m + n + j]);
      bool entered = false;
      for (; pos2 <= end; ++pos2) {
        // The marks and pivot positions of rows a few entries ahead are
        // fetched early (the rows of an L column are scattered): no value
        // or choice changes.
        if (pos2 + kReachAhead <= end) {
          const i32 ra = irnf[pos2 + kReachAhead];
          __builtin_prefetch(iw.ptr(n + ra));
          __builtin_prefetch(ip.ptr(ra));
        }
        i32 r = irnf[pos2];
        if (iw[n + r] >= k) continue;
        if (ip[r] <= 0) {
          i32 j2 = -ip[r];
          iw[n + r] = -j;
          iw[j] = pos2 + 1;
          iw[j2] = iptru[j2] + 2;
          j = j2;
          entered = true;
          break;
        }
        --s.il1;
        irnf[s.il1] = r;
        iw[n + r] = k;
      }
      if (entered) continue;
      if (j == k) break;
      i32 r = irnf[iptru[j] + 1];
      ++s.iu2;
      irnf[s.iu2] = r;
      j = -iw[n + r];
      iw[n + r] = k;
    }
  }

  // Numeric update in a valid elimination order.
  void numeric_update() {
    float ops = rinfo;  // the count summed in the same order, kept in a register
    for (i32 uu = s.iu2; uu >= s.iu1; --uu) {
      // The columns a few updates ahead are fetched early, a level of their
      // chain of indices at a time (the pivot position of the row, then the
      // column's start, then its first entries): no value changes.
      if (uu - 8 >= s.iu1) __builtin_prefetch(ip.ptr(irnf[uu - 8]));
      if (uu - 4 >= s.iu1) {
        const i32 j4 = -ip[irnf[uu - 4]];
        if (j4 >= 1) {
          __builtin_prefetch(iptru.ptr(j4));
          __builtin_prefetch(iptrl.ptr(j4));
        }
      }
      if (uu - 2 >= s.iu1) {
        const i32 j2a = -ip[irnf[uu - 2]];
        if (j2a >= 1) {
          const i32 pa = iptru[j2a] + 1;
          __builtin_prefetch(fact.ptr(pa));
          __builtin_prefetch(irnf.ptr(pa));
        }
      }
      i32 r = irnf[uu];
      i32 j2 = -ip[r];
      i32 p = iptru[j2] + 1;
      float wr = w[r];
      if (cntl3 <= 0.0f || cntl3 <= std::fabs(wr)) {
        float amult = -wr * fact[p];
        w[r] = amult;
        const i32 len = iptrl[j2] - p;
        scatter_update(irnf.ptr(p + 1), fact.ptr(p + 1), len, amult, w.p);
        ops += static_cast<float>(1 + 2 * len);
      }
    }
    rinfo = ops;
  }

  // U part of column K (small values dropped).
  void store_u_part(i32 k) {
    i32 pos3 = s.iu1 - 1;
    i32 stored = 0;
    for (i32 uu = s.iu1; uu <= s.iu2; ++uu) {
      i32 r = irnf[uu];
      if (cntl3 > 0.0f && std::fabs(w[r]) < cntl3) {
        ++info[6];
      } else {
        ++pos3;
        ++stored;
        irnf[pos3] = -ip[r];
        fact[pos3] = w[r];
      }
      w[r] = 0.0f;
    }
    if (s.minus3) {
      s.neu += stored;
      s.iu2 = s.iu1 - 1;
    } else {
      s.iu2 = pos3;
    }
    iptru[k] = s.iu2;
  }

  // A column of the full part: its full-part rows gathered into the back area.
  bool gather_full_column(i32 k) {
    if (!full_column_room()) return false;
    for (i32 q = 1; q <= s.mf; ++q) {
      i32 r = irnf[lfact - s.mf + q];
      fact[s.if2 + q] = w[r];
      w[r] = 0.0f;
    }
    if (!s.minus3) s.if2 += s.mf;
    // Rows of the L list other than full-part rows cannot occur here; clear anyway.
    for (i32 q = s.il1; q <= s.il2; ++q) w[irnf[q]] = 0.0f;
    iptrl[k] = iptru[k];
    return true;
  }

  // A sparse column: its L part stored and its pivot chosen (of the values
  // large enough, the one of the row earliest in the recommended order).
  void pivot_column(i32 k) {
    // One pass over the list moves the values kept into the factor (the
    // dropped ones counted) and finds their largest magnitude; the pivot is
    // then chosen from the stored values.
    float maxent = 0.0f;
    i32 pos4 = s.iu2;
    for (i32 q = s.il1; q <= s.il2; ++q) {
      i32 r = irnf[q];
      float v = w[r];
      w[r] = 0.0f;
      if (cntl3 > 0.0f && std::fabs(v) < cntl3) {
        ++info[6];
        s.drop = 1;
        continue;
      }
      maxent = std::max(maxent, std::fabs(v));
      ++pos4;
      irnf[pos4] = r;
      fact[pos4] = v;
    }
    i32 best = 0;
    float lim = u * maxent;
    for (i32 q = s.iu2 + 1; q <= pos4; ++q) {
      float av = std::fabs(fact[q]);
      if (av >= lim && av > cntl4) {
        if (best == 0 || ip[irnf[q]] < ip[irnf[best]]) best = q;
      }
    }
    if (best == 0) {
      ++s.nullc;
      iptrl[k] = s.iu2;
      iw[m + n + k] = s.iu2;
      if (cntl3 > 0.0f) info[6] += pos4 - s.iu2;
    } else {
      i32 first = s.iu2 + 1;
      std::swap(irnf[best], irnf[first]);
      std::swap(fact[best], fact[first]);
      ++s.mord;
      ++info[5];
      fact[first] = 1.0f / fact[first];
      rinfo += 1.0f;
      ip[irnf[first]] = -k;
      // The caller recommends row K for column K: another row means the
      // recommended pivot was too small.
      if (ad && ad->on(qgdebg::ma50b_changed_pivots) && irnf[first] != k)
        out_t(" [MA50BG. Recommended pivot number " + istr(k) + " changed to be in row " + istr(irnf[first]) + ".]");
      iptrl[k] = pos4;
      iw[m + n + k] = pos4;
      s.iu2 = pos4;
    }
  }

  // Pruning of the L columns that column K reaches.
  void prune(i32 k) {
    if (!s.drop && !s.minus3) {
      i32 ub = k == 1 ? iptru[k] + 1 : iptrl[k - 1] + 1;  // column 1 has no U part
      i32 rk = (k <= np && iptru[k] < iptrl[k]) ? irnf[iptru[k] + 1] : 0;
      for (i32 uu = ub; uu <= iptru[k]; ++uu) {
        i32 j2 = irnf[uu];
        if (iw[m + n + j2] < 0) continue;
        i32 lb = iptru[j2] + 2, le = iptrl[j2];
        if (k <= np) {
          if (rk == 0) continue;
          bool found = false;
          for (i32 q = lb; q <= le; ++q)
            if (irnf[q] == rk) {
              found = true;
              break;
            }
          if (!found) continue;
        }
        i32 lo = lb, hi = le;
        while (true) {
          while (lo <= hi && ip[irnf[lo]] <= 0) ++lo;
          while (hi >= lo && ip[irnf[hi]] > 0) --hi;
          if (lo >= hi) break;
          std::swap(irnf[lo], irnf[hi]);
          std::swap(fact[lo], fact[hi]);
        }
        iw[m + n + j2] = -(lo - 1);
      }
    }
  }

  // Column K from its loaded entries on; false when the call must end.
  bool factorise_column(i32 k) {
    if (!load_column(k)) return false;
    reach(k);
    numeric_update();
    store_u_part(k);
    s.drop = 0;
    if (k > np) {
      if (!gather_full_column(k)) return false;
    } else {
      pivot_column(k);
    }
    prune(k);
    return true;
  }

  // Completion of JOB 1 and 3: the row order, the counts kept in the factor
  // and the full part moved down after the sparse columns. False when the
  // call ends here.
  bool complete_sparse_part() {
    if (np == n) {
      s.mf = m - s.mord;
      i32 q = 0;
      for (i32 r = 1; r <= m; ++r) {
        if (ip[r] <= 0) continue;
        ++q;
        irnf[lfact - s.mf + q] = r;
        ip[r] = np + q;
      }
      s.if1 = lfact + 1 - s.mf;
    }
    {
      i32 q = np;
      for (i32 r = 1; r <= m; ++r) {
        if (ip[r] <= 0) {
          ip[r] = -ip[r];
        } else {
          ip[r] = ++q;
        }
      }
    }
    irnf[1] = info[6];
    irnf[2] = s.mf;
    info[7] = s.mf;
    fact[1] = cntl3;
    fact[2] = cntl4;
    if (s.minus3) return false;
    {
      i32 p = iptrl[n];
      i64 sz;
      if (!full_size(s.mf, s.nf, m, 3, ad, sz)) {
        info[1] = ad ? -99 : -3;
        return false;
      }
      std::memmove(fact.ptr(p + 1), fact.ptr(s.if1), static_cast<std::size_t>(sz) * sizeof(float));
      std::memmove(irnf.ptr(p + 1), irnf.ptr(lfact - s.mf + 1), static_cast<std::size_t>(s.mf) * sizeof(i32));
    }
    return true;
  }

  // The full part factorised by the dense kernel the controls choose.
  void full_part() {
    i32 p = iptrl[n];
    if (s.mf > 0 && s.nf > 0) {
      lu::blas_one_thread one;
      i32 rank = 0;
      if (icntl[5] > 1) {
        ma50g(s.mf, s.nf, fact.ptr(p + 1), s.mf, icntl[5], cntl4, irnf.ptr(p + s.mf + 1), rank);
      } else if (icntl[5] == 1) {
        ma50f(s.mf, s.nf, fact.ptr(p + 1), s.mf, cntl4, irnf.ptr(p + s.mf + 1), rank);
      } else {
        ma50e(s.mf, s.nf, fact.ptr(p + 1), s.mf, cntl4, irnf.ptr(p + s.mf + 1), rank);
      }
      info[5] += rank;
      float fl = 0.0f;
      for (i32 kk = 1; kk <= std::min(s.mf, s.nf); ++kk)
        fl += static_cast<float>(s.mf - kk + 1) + 2.0f * static_cast<float>(s.nf - kk) * static_cast<float>(s.mf - kk);
      rinfo += fl;
    }
    if (info[5] < std::min(m, n)) info[1] = 1;
  }

  // The listing of the arguments, once they have been checked.
  void list_entry() const {
    ma50_messages::ma50b_entry(msg, {.m = m, .n = n, .ne = ne, .job = job, .lfact = lfact_in, .np = np, .cntl = cntl.p,
                                     .icntl = icntl.p, .aa = aa.p, .irna = irna.p, .iptra = iptra.p, .ip = ip.p,
                                     .iq = iq.p});
  }

  void list_exit() const {
    ma50_messages::ma50b_exit(msg, {.m = m, .n = n, .np = np, .fact = fact.p, .irnf = irnf.p, .iptrl = iptrl.p,
                                    .iptru = iptru.p},
                              job, ip.p, info.p, rinfo);
  }

  // The message of an error return of this call (the stops of the adapted
  // form, which return -99, have given theirs).
  void report_error() const {
    if (info[1] <= -8 && refused_col == 0) return;
    ma50_messages::ma50b_error(msg, info[1], {.m = m, .n = n, .ne = ne, .job = job, .np = np, .lfact = lfact_in,
                                              .info4 = info[4], .row = dup_row, .col = s.j});
  }

  void run() {
    steps();
    if (info[1] < 0 && msg.lp > 0) report_error();
  }

  void steps() {
    int resume = resume_point();
    if (resume < 0) return;
    if (resume == 0) {
      if (!enter()) return;
      if (msg.list > 0) list_entry();
      set_up();
      if (job == 2) {
        if (!refactorise_on_pattern()) return;
        full_part();
        if (msg.list > 0) list_exit();
        return;
      }
      if (job == 3) keep_first_columns();
      s.k = s.jlast + 1;
    }
    for (; s.k <= n; ++s.k) {
      if (resume == 0) {
        if (ad && ad->on(qgdebg::lhs_entries_omitted) && s.k % 50 == 0)
          out_t("MA50BG. When K=" + istr(s.k) + ", INFO(4)=" + istr(info[4]));
        if (s.k == np + 1 && !begin_full_columns()) return;
        if (!column_room()) return;
      }
      resume = 0;
      if (!factorise_column(s.k)) return;
    }
    if (!complete_sparse_part()) return;
    full_part();
    if (msg.list > 0) list_exit();
  }
};

}  // namespace

void ma50b(i32 m, i32 n, i32 ne, i32 job, const float* aa, const i32* irna, const i32* iptra, const float* cntl,
           const i32* icntl, i32* ip, const i32* iq, i32 np, i32 lfact, float* fact, i32* irnf, i32* iptrl,
           i32* iptru, float* w, i32* iw, i32* info, float& rinfo) {
  const ma50b_call c{.m = m, .n = n, .ne = ne, .job = job, .aa = aa, .irna = irna, .iptra = iptra, .cntl = cntl,
                     .icntl = icntl, .ip = ip, .iq = iq, .np = np, .lfact = lfact, .fact = fact, .irnf = irnf,
                     .iptrl = iptrl, .iptru = iptru, .w = w, .iw = iw, .info = info, .rinfo = rinfo};
  ma50b_factorising(c, nullptr).run();
}

void ma50bg(i32 m, i32 n, i32 ne, i32 job, const float* aa, const i32* irna, const i32* iptra, const float* cntl,
            const i32* icntl, i32* ip, const i32* iq, i32 np, i32 lfact, float* fact, i32* irnf, i32* iptrl,
            i32* iptru, float* w, i32* iw, i32* info, float& rinfo, i32 mmdebg, const i32* debg, i32* holdint50b,
            float* holdreal50b, termination::status_ref errmes, float stability) {
  adapted_args ad{debg, mmdebg, holdint50b, holdreal50b, &errmes, stability};
  const ma50b_call c{.m = m, .n = n, .ne = ne, .job = job, .aa = aa, .irna = irna, .iptra = iptra, .cntl = cntl,
                     .icntl = icntl, .ip = ip, .iq = iq, .np = np, .lfact = lfact, .fact = fact, .irnf = irnf,
                     .iptrl = iptrl, .iptru = iptru, .w = w, .iw = iw, .info = info, .rinfo = rinfo};
  ma50b_factorising(c, &ad).run();
}
