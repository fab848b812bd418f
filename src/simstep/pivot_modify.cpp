// Modifying the stored pivot sequence so that it takes a step's new
// entries (qgsim3m), in one pass over every array, or entry by entry
// (qgsim3mi, debug switches 108 and 90).
//
// On entry the left-hand side holds the stored pattern in column order
// (positions 1..lhsnzpivot) and the new entries apart (from newskip + 1);
// every new entry lies inside a diagonal block or above the blocks of the
// permuted matrix. The stored analysis is read back; the new entries are
// merged into the left-hand side at the end of their columns and into the
// analysis order at the end of their permuted columns (diagonal-block part
// or the part above the blocks); the analysis pointers shift; the map from
// left-hand-side position to analysis position (eqcol(1..L)) is rebuilt;
// the rows of the entries in column order are kept in eqcol behind
// eqcolskipforeqrow (for the pattern group of the work file). The
// permutations and block boundaries do not change; a triangular block that
// receives an entry below its diagonal becomes a general one.
#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "lu/lu_common.h"
#include "simstep/ma48_analysis.h"
#include "simstep/pivot_reuse_state.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "textdata/kroardie.h"

namespace pivot_reuse {

namespace {
constexpr std::string_view tagm = "QGSIM3M";
constexpr std::string_view tagmi = "QGSIM3MI";

using kr_output::out;
using kr_output::num;
std::int32_t& el(std::vector<std::int32_t>& v, std::int64_t k) { return v[static_cast<std::size_t>(k - 1)]; }

// The new entries copied out of the store.
struct new_list {
  std::vector<float> coef;
  std::vector<std::int32_t> row, col, permcol;
};

// qgsim3mi: the new entries inserted one by one (debug switch 108), or
// classified and reported without any move (debug switch 90 alone).
void qgsim3mi(reuse_call& c, std::int32_t& lhsnzpivot, const new_list& nl, termination::status_ref errmes) {
  kr_callinfo::guard g(tagmi);
  store_view s{c.step};
  const std::int32_t t = c.t;
  const bool d90 = qgdebg::is_on(qgdebg::list_pivot_modification);
  if (!qgdebg::is_on(qgdebg::modify_pivots_by_entry) && !d90) return;
  out("QGSIM3MI. LhsnzPivot=" + num(lhsnzpivot));
  std::int32_t count = lhsnzpivot;
  std::int32_t lastnewonetouse = 0;
  bool skipsomenewones = false;
  if (qgdebg::is_on(qgdebg::new_entries_by_hand) && count == 3563170) {
    out("Input LastNewOneToUse");
    krinnt(lastnewonetouse, errmes);
    out("LastNewOneToUse=" + num(lastnewonetouse));
    skipsomenewones = true;
  }
  const std::int32_t skip = c.eqcolskipforeqrow;
  for (std::int32_t k = 1; k <= c.numbernewentries; ++k) {
    if (skipsomenewones && k > lastnewonetouse) {
      out(" [Exiting from KNewEntry loop]");
      break;
    }
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const std::int32_t n = count;
    const std::int32_t newpermutedrow = s.keep(nl.row[i]);
    const std::int32_t newpermutedcol = nl.permcol[i];
    const std::int32_t neworiglhspos = s.colptr(nl.col[i] + 1);
    if (!d90) {
      for (std::int32_t p = skip + n; p >= skip + neworiglhspos; --p) s.jcn(p + 1) = s.jcn(p);
      s.jcn(skip + neworiglhspos) = nl.row[i];
      for (std::int32_t j = nl.col[i] + 1; j <= t + 1; ++j) ++s.colptr(j);
    }
    const std::int32_t last = s.iww(c.blockskipiww + t + newpermutedrow);
    bool isindiagblock = true;
    std::int32_t newdiagblockpos = 0;
    if (newpermutedcol > last) {
      if (newpermutedrow >= newpermutedcol) {
        termination::status_stop(tagmi, "E-Expect entry above diag blocks", termination::prog_err_id, errmes);
        return;
      }
      isindiagblock = false;
      newdiagblockpos = s.keep(c.iptro + newpermutedcol + 1);
    } else {
      newdiagblockpos = s.keep(c.iptrd + newpermutedcol + 1);
      if (newpermutedcol < newpermutedrow) {
        const std::int32_t b = s.iww(c.blockskipiww + 2 * t + newpermutedrow);
        if (s.keep(c.mblock + 3 * b) < 0) {
          s.keep(c.mblock + 3 * b) = 0;
          out("Block number " + num(b) + " no longer triangular [1]");
        }
      }
      if (newpermutedcol == newpermutedrow && qgdebg::is_on(qgdebg::stop_on_new_diagonal_entry)) {
        out("KNewEntry=" + num(k) + ", NewPermutedRow=" + num(newpermutedrow));
        termination::status_stop(tagmi, "E-new entry on diagonal in permuted matrix [1]",
                                 termination::prog_err_id, errmes);
        return;
      }
    }
    if (d90) continue;
    for (std::int32_t p = n; p >= neworiglhspos; --p) s.a(p + 1) = s.a(p);
    s.a(neworiglhspos) = nl.coef[i];
    for (std::int32_t p = n; p >= newdiagblockpos; --p) s.irn(p + 1) = s.irn(p);
    s.irn(newdiagblockpos) = newpermutedrow;
    if (isindiagblock) {
      for (std::int32_t j = newpermutedcol + 1; j <= t + 1; ++j) ++s.keep(c.iptrd + j);
      for (std::int32_t j = 1; j <= t + 1; ++j) ++s.keep(c.iptro + j);
    } else {
      for (std::int32_t j = newpermutedcol + 1; j <= t + 1; ++j) ++s.keep(c.iptro + j);
    }
    for (std::int32_t p = n; p >= neworiglhspos; --p) s.jcn(p + 1) = s.jcn(p);
    for (std::int32_t p = 1; p <= n + 1; ++p)
      if (s.jcn(p) >= newdiagblockpos) ++s.jcn(p);
    s.jcn(neworiglhspos) = newdiagblockpos;
    count = n + 1;
  }
  if (!d90) lhsnzpivot = count;
}
}  // namespace

void qgsim3m(reuse_call& c, termination::status_ref errmes) {
  kr_callinfo::guard g(tagm);
  c.need_columns();
  store_view s{c.step};
  const std::int32_t t = c.t;
  const std::int32_t nnew = c.numbernewentries;
  std::int32_t& lhsnzpivot = c.marks->lhsnzpivot;
  float cpu0 = 0.0f;
  krcpu(cpu0);
  // Step 1: the new entries apart.
  new_list nl;
  const auto nn = static_cast<std::size_t>(std::max(nnew, 1));
  nl.coef.assign(nn, 0.0f);
  nl.row.assign(nn, 0);
  nl.col.assign(nn, 0);
  nl.permcol.assign(nn, 0);
  for (std::int32_t i = 1; i <= nnew; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    nl.coef[k] = s.a(c.newskipeqcoef + i);
    nl.row[k] = s.irn(c.newskipeqrow + i);
    nl.col[k] = s.jcn(c.newskipeqcol + i);
    nl.permcol[k] = s.iww(t + 1 + nl.col[k]);
  }
  // Step 2: room in eqcol for the map and the rows.
  c.eqcolskipforeqrow = nnew + lhsnzpivot;
  const std::int64_t mindimeqcol = 2 * static_cast<std::int64_t>(c.eqcolskipforeqrow);
  if (s.njcn() < mindimeqcol) {
    if (mindimeqcol > lu::int4_max) {
      termination::status_stop(tagm, "E-EQCOL size above the 4-byte range", termination::alloc_err_id, errmes, 5014);
      return;
    }
    qgmnz::index_array().swap(s.g.eqcol);
    s.g.eqcol.assign(static_cast<std::size_t>(mindimeqcol), 0);
    s.g.mmnz2 = static_cast<std::int32_t>(mindimeqcol);
    s.g.minmmnz = std::min({s.g.mmnz, s.g.mmnz1, s.g.mmnz2});
    out(" [Reallocated EQCOL to have size " + num(mindimeqcol) + ".]");
  } else if (qgdebg::is_on(qgdebg::mark_column_store)) {
    std::fill(s.g.eqcol.begin(), s.g.eqcol.end(), -120);
    out("[DEBG(48). Initialised all of EQCOL to -120.]");
  }
  // Step 3: the rows of the old entries behind the map.
  for (std::int32_t p = 1; p <= lhsnzpivot; ++p) s.jcn(c.eqcolskipforeqrow + p) = s.irn(p);
  // Step 4: the stored analysis; the map may not reach the rows behind it.
  float t0 = 0.0f;
  krcpu(t0);
  const auto r = pivot_work_file::read_ma48_block(
      c.pwkun, t, lhsnzpivot, *c.marks,
      {.justikeep1 = false,
       .afteranalysis = qgdebg::is_on(qgdebg::no_pivot_work_file),
       .eqrow = std::span<std::int32_t>(s.g.eqrow).first(static_cast<std::size_t>(std::max(s.g.mmnz48, 0))),
       .eqcol = std::span<std::int32_t>(s.g.eqcol).first(static_cast<std::size_t>(c.eqcolskipforeqrow)),
       .ikeep1 = *s.mv.ikeep1},
      errmes);
  if (errmes.is_error()) return;
  float t1 = 0.0f;
  krcpu(t1);
  if (c.rcpu && qgdebg::is_on(qgdebg::pivot_reuse_messages)) {
    out("\\\\n  [CPU time for reading pivot info for MA48B is " + lu::f122(t1 - t0) + " seconds.]");
  }
  if (r.numdiagblocks != c.numdiagblocks) {
    termination::status_stop(tagm, "E-NumDiagBlocks2 problem", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t sizeeqrowread = r.sizeeqrowread;
  const std::int32_t origstartoffdiagpos = s.keep(c.iptrd + t + 1);
  // Step 5: debug checks.
  if (qgdebg::is_on(qgdebg::pivot_modification_checks)) {
    for (std::int32_t m = 1; m <= t; ++m) {
      const std::int32_t row = s.irn(s.keep(c.iptrd + m));
      if (row != m) out(" ?? First entry of col " + num(m) + " is in permuted row " + num(row));
    }
  }
  if (qgdebg::is_on(qgdebg::new_entries_by_hand) && lhsnzpivot == 3563170) {
    qgdebg::set(qgdebg::modify_pivots_by_entry, 1);
    out("[Have set DEBG(108) so do inefficient modification of pivots]");
    qgdebg::set(qgdebg::keep_factor_pattern, 0);
    out("[Have set DEBG(34)=0 so DoThis is false in QGSIM3M from now on]");
  }
  // Step 6: keep the factor pattern behind the entries when it is reused.
  if (qgdebg::is_on(qgdebg::keep_factor_pattern) || c.modifypivotinfoallabove) {
    const std::int64_t need = static_cast<std::int64_t>(nnew) + sizeeqrowread;
    if (need > s.g.mmnz) {
      out("[Increasing size of EQROW to at least " + num(need) + ".]");
      bool notdone = false;
      qgmnz::qgsvramnz("QGSIM3M", "fr", false, need, notdone, errmes);
      if (errmes.is_error()) return;
    }
    for (std::int64_t q = sizeeqrowread; q >= lhsnzpivot + 1; --q) s.irn(q + nnew) = s.irn(q);
  }
  // Step 7: the entry-by-entry strategy.
  if (qgdebg::is_on(qgdebg::modify_pivots_by_entry) || qgdebg::is_on(qgdebg::list_pivot_modification)) {
    qgsim3mi(c, lhsnzpivot, nl, errmes);
    if (errmes.is_error()) return;
  }
  if (!qgdebg::is_on(qgdebg::modify_pivots_by_entry)) {
    // Step 8: shifts of the analysis positions per unpermuted column.
    std::int32_t sd = 0, so = c.numnewindiag;
    for (std::int32_t m = 1; m <= t; ++m) {
      const std::int32_t j = s.keep(t + m);
      el(c.eqcoladdindiag, j) = sd;
      el(c.eqcoladdoffdiag, j) = so;
      sd += el(c.numnewindiagpermcol, m);
      so += el(c.numnewoffdiagpermcol, m);
    }
    // Step 9: gaps in the left-hand side.
    const std::int32_t skip = c.eqcolskipforeqrow;
    std::int32_t shift = 0;
    for (std::int32_t j = 1; j <= t - 1; ++j) shift += el(c.numnewincol, j);
    for (std::int32_t j = t; j >= 1; --j) {
      for (std::int32_t p = s.colptr(j + 1) - 1; p >= s.colptr(j); --p) {
        s.a(p + shift) = s.a(p);
        s.jcn(skip + p + shift) = s.jcn(skip + p);
        s.jcn(p + shift) =
            s.jcn(p) + (s.jcn(p) < origstartoffdiagpos ? el(c.eqcoladdindiag, j) : el(c.eqcoladdoffdiag, j));
      }
      if (j > 1) shift -= el(c.numnewincol, j - 1);
    }
    // Step 10: column starts and the free places of each column.
    std::int32_t before = 0;
    for (std::int32_t j = 1; j <= t + 1; ++j) {
      const std::int32_t here = j <= t ? el(c.numnewincol, j) : 0;
      s.colptr(j) += before;
      before += here;
    }
    for (std::int32_t j = 1; j <= t; ++j) el(c.wherenewincol, j) = s.colptr(j + 1) - el(c.numnewincol, j);
    // Step 11: free analysis positions (the end of each permuted column in the new order).
    std::int32_t sumd = 0, sumo = 0;
    for (std::int32_t m = 1; m <= t; ++m) {
      el(c.wherenewindiagcol, m) = s.keep(c.iptrd + m + 1) + sumd;
      el(c.wherenewinoffdiagcol, m) = s.keep(c.iptro + m + 1) + c.numnewindiag + sumo;
      sumd += el(c.numnewindiagpermcol, m);
      sumo += el(c.numnewoffdiagpermcol, m);
    }
    // Step 12: the new entries into the left-hand side.
    for (std::int32_t k = 1; k <= nnew; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      const std::int32_t newpermutedrow = s.keep(nl.row[i]);
      const std::int32_t newpermutedcol = nl.permcol[i];
      const std::int32_t thispos = el(c.wherenewincol, nl.col[i]);
      s.jcn(skip + thispos) = nl.row[i];
      s.a(thispos) = nl.coef[i];
      const position p = qgsim3pm2(c, newpermutedrow, newpermutedcol);
      if (p.posstring == "in") {
        s.jcn(thispos) = el(c.wherenewindiagcol, newpermutedcol)++;
      } else if (p.posstring == "above") {
        s.jcn(thispos) = el(c.wherenewinoffdiagcol, newpermutedcol)++;
      } else {
        std::string pad = p.posstring;
        pad.resize(20, ' ');
        termination::status_stop(tagm, "E-Unexpected PosString (2): " + pad, termination::prog_err_id, errmes);
        return;
      }
      ++el(c.wherenewincol, nl.col[i]);
    }
    // Step 13.
    for (std::int32_t j = 1; j <= t; ++j) {
      if (el(c.wherenewincol, j) != s.colptr(j + 1)) {
        out("J=" + num(j) + ", WhereNewInCol(J)=" + num(el(c.wherenewincol, j)));
        out("COLPTR(J+1)=" + num(s.colptr(j + 1)));
        termination::status_stop(tagm, "E-WhereNewInCol problem", termination::prog_err_id, errmes);
        return;
      }
    }
    // Step 14: gaps in the analysis order, the part above the blocks first.
    const auto open_gaps = [&](std::int32_t ptr, const std::vector<std::int32_t>& cnt, std::int32_t first_shift) {
      std::int32_t sh = first_shift;
      for (std::int32_t m = 1; m <= t - 1; ++m) sh += cnt[static_cast<std::size_t>(m - 1)];
      for (std::int32_t m = t; m >= 1; --m) {
        for (std::int32_t q = s.keep(ptr + m + 1) - 1; q >= s.keep(ptr + m); --q) s.irn(q + sh) = s.irn(q);
        if (m > 1) sh -= cnt[static_cast<std::size_t>(m - 2)];
      }
    };
    open_gaps(c.iptro, c.numnewoffdiagpermcol, c.numnewindiag);
    open_gaps(c.iptrd, c.numnewindiagpermcol, 0);
    // Step 15: new pointers.
    sumd = 0;
    for (std::int32_t m = 2; m <= t + 1; ++m) {
      sumd += el(c.numnewindiagpermcol, m - 1);
      s.keep(c.iptrd + m) += sumd;
    }
    sumo = 0;
    for (std::int32_t m = 1; m <= t + 1; ++m) {
      s.keep(c.iptro + m) += c.numnewindiag + sumo;
      if (m <= t) sumo += el(c.numnewoffdiagpermcol, m);
    }
    for (std::int32_t m = 1; m <= t; ++m) {
      el(c.wherenewindiagcol, m) = s.keep(c.iptrd + m + 1) - el(c.numnewindiagpermcol, m);
      el(c.wherenewinoffdiagcol, m) = s.keep(c.iptro + m + 1) - el(c.numnewoffdiagpermcol, m);
    }
    // Step 16: the new entries into the analysis order.
    for (std::int32_t k = 1; k <= nnew; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      const std::int32_t newpermutedrow = s.keep(nl.row[i]);
      const std::int32_t newpermutedcol = nl.permcol[i];
      const position p = qgsim3pm2(c, newpermutedrow, newpermutedcol);
      if (p.posstring == "in") {
        if (newpermutedcol < newpermutedrow) {
          const std::int32_t b = s.iww(c.blockskipiww + 2 * t + newpermutedrow);
          if (s.keep(c.mblock + 3 * b) < 0) {
            out("Block number " + num(b) + " no longer triangular [2]");
            s.keep(c.mblock + 3 * b) = s.keep(c.mblock + 3 * b - 1);
            out(" [Setting number rows in packed storage to " + num(s.keep(c.mblock + 3 * b)) + ".]");
            if (!qgdebg::is_on(qgdebg::allow_untriangular_blocks)) errmes.set("E-Should not get here unless DEBG 169 is set");
          }
        }
        if (newpermutedcol == newpermutedrow && qgdebg::is_on(qgdebg::stop_on_new_diagonal_entry)) {
          out("KNewEntry=" + num(k) + ", NewPermutedRow=" + num(newpermutedrow));
          termination::status_stop(tagm, "E-new entry on diagonal in permuted matrix [2]",
                                   termination::prog_err_id, errmes);
          return;
        }
        s.irn(el(c.wherenewindiagcol, newpermutedcol)++) = newpermutedrow;
      } else if (p.posstring == "above") {
        s.irn(el(c.wherenewinoffdiagcol, newpermutedcol)++) = newpermutedrow;
      } else {
        termination::status_stop(tagm, "E-Unexpected PosString (3): " + p.posstring, termination::prog_err_id, errmes);
        return;
      }
    }
    for (std::int32_t m = 1; m <= t; ++m) {
      if (el(c.wherenewindiagcol, m) != s.keep(c.iptrd + m + 1)) {
        termination::status_stop(tagm, "E-WhereNewInDiagCol problem", termination::prog_err_id, errmes);
        return;
      }
      if (el(c.wherenewinoffdiagcol, m) != s.keep(c.iptro + m + 1)) {
        termination::status_stop(tagm, "E-WhereNewInOffDiagCol problem", termination::prog_err_id, errmes);
        return;
      }
    }
    lhsnzpivot += nnew;
  }
  // Step 17: listing.
  if (qgdebg::is_on(qgdebg::list_modified_coefficients)) {
    std::string st(termination::status_width, ' ');
    out("lhsnzPivot=" + num(lhsnzpivot) + ". New EQCOEF values are:");
    krtoar("t", 0, static_cast<std::int32_t>(s.na()), s.g.eqcoef, 1, lhsnzpivot, 1, st);
    out("lhsnzPivot=" + num(lhsnzpivot) + ". New EQROW values are:");
    krtoai("t", 0, static_cast<std::int32_t>(s.nirn()), s.g.eqrow, 1, lhsnzpivot, 1, st);
    out("lhsnzPivot=" + num(lhsnzpivot) + ". New EQCOL values are:");
    krtoai("t", 0, static_cast<std::int32_t>(s.njcn()), s.g.eqcol, 1, lhsnzpivot, 1, st);
  }
  // Step 18: the map a permutation.
  if (qgdebg::is_on(qgdebg::check_column_permutation) && 2 * static_cast<std::int64_t>(lhsnzpivot) <= s.g.mmnz2) {
    out("Checking new EQCOL values are a permutation");
    std::vector<std::int32_t> seen(static_cast<std::size_t>(std::max(lhsnzpivot, 1)), 0);
    bool failed = false;
    for (std::int32_t i = 1; i <= lhsnzpivot; ++i) {
      const std::int32_t k = s.jcn(i);
      if (k < 1 || k > lhsnzpivot) {
        out("I=" + num(i) + ". EQCOL(I) is out of range");
        termination::status_stop(tagm, "E-EQCOL permutation problem 1", termination::prog_err_id, errmes);
        return;
      }
      if (el(seen, k) == 0) {
        el(seen, k) = i;
      } else {
        out("K=" + num(k) + ", I=" + num(i));
        out("CheckEqcolPerm(K)=" + num(el(seen, k)));
        out("2 EQCOL values (I above and " + num(el(seen, k)) + ") map onto " + num(k));
        failed = true;
      }
    }
    if (failed) {
      for (std::int32_t k = 1; k <= lhsnzpivot; ++k)
        if (el(seen, k) == 0) out("Nothing maps onto " + num(k));
      termination::status_stop(tagm, "E-EQCOL is not a permutation", termination::prog_err_id, errmes);
      return;
    }
  }
  if (qgdebg::is_on(qgdebg::pivot_modification_time)) {
    float cpu1 = 0.0f;
    krcpu(cpu1);
    out("CPU for ModifyPivotInfo reordering for MA48B is " + lu::f122(cpu1 - cpu0) + " seconds.");
  }
}

}  // namespace pivot_reuse
