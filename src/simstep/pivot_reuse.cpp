// Whether a step reuses the pivots of an earlier step: the preparation of
// the store (qgsim3pr), the walk over this step's entries (qgsim3, with the
// placing of new entries qgsim3pm1; where a position lies, qgsim3pm2, is in
// entry_position.cpp) and the conclusion from the
// new entries (qgsim3cl).
#include "simstep/pivot_reuse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/seq_layout.h"
#include "lu/lu_common.h"
#include "lu/structural.h"
#include "simstep/ma48_analysis.h"
#include "simstep/pivot_reuse_state.h"
#include "simstep/step_file_hooks.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/krmanref.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "textdata/kroardie.h"

namespace pivot_reuse {

namespace {
constexpr std::string_view tag3 = "QGSIM3";
constexpr std::string_view tag3pr = "QGSIM3PR";
constexpr std::string_view tag3cl = "QGSIM3CL";
constexpr std::string_view olh_file = "qgxxx.olh";

using kr_output::out;
using kr_output::num;
using kr_output::real_num;

// Element k (from 1) of the array that starts at p.
template <typename T>
struct one_based {
  T* p = nullptr;
  T& operator[](std::int64_t k) const { return p[k - 1]; }
};

reuse_tables g_tables;
const bool g_tables_registered = run_state::add_reset([] { g_tables = reuse_tables{}; });

// Lends the run's tables to one call (the call enlarges them for order t
// when it first needs them, reuse_call::need_rows and need_columns) and
// takes them back (with what the call left in them) when the call ends,
// however it ends.
class lent_tables {
 public:
  lent_tables(reuse_call& c, std::int32_t t) : c_(c) {
    reuse_tables& w = g_tables;
    if (w.countsdirty) {
      for (auto* v : {&w.numnewincol, &w.numnewindiagpermcol, &w.numnewoffdiagpermcol, &w.newfoundindiagblock})
        std::fill(v->begin(), v->end(), 0);
      w.countsdirty = false;
    }
    for (auto* v : {&w.newsubmateqno, &w.newsubmatcvcno})
      if (v->size() < static_cast<std::size_t>(maxnewsubmat)) v->resize(static_cast<std::size_t>(maxnewsubmat), 0);
    if (w.nextstamp > std::numeric_limits<std::int32_t>::max() - std::max(t, 1)) {
      std::fill(w.rowmarks.begin(), w.rowmarks.end(), reuse_call::row_mark{});
      w.nextstamp = 0;
    }
    c.columnstamp = w.nextstamp;
    w.nextstamp += std::max(t, 1);
    swap_all();
  }
  ~lent_tables() {
    swap_all();
    g_tables.countsdirty = g_tables.countsdirty || c_.countsused;
  }
  lent_tables(const lent_tables&) = delete;
  lent_tables& operator=(const lent_tables&) = delete;

 private:
  void swap_all() noexcept {
    reuse_tables& w = g_tables;
    c_.rowmarks.swap(w.rowmarks);
    c_.numnewincol.swap(w.numnewincol);
    c_.numnewindiagpermcol.swap(w.numnewindiagpermcol);
    c_.numnewoffdiagpermcol.swap(w.numnewoffdiagpermcol);
    c_.wherenewincol.swap(w.wherenewincol);
    c_.wherenewinoffdiagcol.swap(w.wherenewinoffdiagcol);
    c_.wherenewindiagcol.swap(w.wherenewindiagcol);
    c_.eqcoladdindiag.swap(w.eqcoladdindiag);
    c_.eqcoladdoffdiag.swap(w.eqcoladdoffdiag);
    c_.newfoundindiagblock.swap(w.newfoundindiagblock);
    c_.newsubmateqno.swap(w.newsubmateqno);
    c_.newsubmatcvcno.swap(w.newsubmatcvcno);
  }
  reuse_call& c_;
};
// The condensed variable whose block holds column c of the left-hand side,
// and the equation block holding row r (0 when none does).
std::int32_t cvc_of_column(std::int32_t c) {
  const auto& sim = mvinc1::sim();
  std::int64_t acc = 0;
  for (std::int32_t k = 1; k <= sim.numcvc; ++k) {
    acc += table_store::at(sim.endcmp, k);
    if (c <= acc) return k;
  }
  return 0;
}
std::int32_t eq_of_row(std::int32_t r) {
  const auto& q = qbqgcom1::vars();
  for (std::int32_t e = 1; e <= q.numeq; ++e) {
    if (table_store::at(q.eqstat, e) != 'c') continue;
    const std::int32_t bf = table_store::at(q.rowbf, e);
    if (r > bf && r <= bf + table_store::at(q.neq, e)) return e;
  }
  return 0;
}

// The debug file of this step's left-hand side (debug switch 54).
void save_olh(reuse_call& c, termination::status_ref errmes) {
  store_view s{c.step};
  std::int32_t unit = 0;
  krunit("new", unit, errmes);
  bool ok = false;
  opflpn(unit, olh_file, "new", "unformatted", ok, errmes);
  if (!ok) {
    errmes.set("E-OLH not open");
    return;
  }
  wr1r1b(unit, static_cast<std::int32_t>(s.na()), s.g.eqcoef, 1, c.lhsnzorig, 8000, "    ", errmes);
  wr1i1b(unit, static_cast<std::int32_t>(s.nirn()), s.g.eqrow, 1, c.lhsnzorig, 8000, "    ", errmes);
  wr1i1b(unit, static_cast<std::int32_t>(s.step.colptr().size()), s.step.colptr(), 1, c.t, 8000, "    ", errmes);
  if (qgdebg::is_on(qgdebg::list_lhs_entries)) {
    const std::int32_t n = std::min(c.lhsnzorig, 6000);
    out("DEBG(32) output from QGSIM3");
    out("EQCOEF:");
    krtoar("t", 0, static_cast<std::int32_t>(s.na()), s.g.eqcoef, 1, n, 1, errmes);
    out("EQROW:");
    krtoai("t", 0, static_cast<std::int32_t>(s.nirn()), s.g.eqrow, 1, n, 1, errmes);
    out("COLPTR:");
    krtoai("t", 0, static_cast<std::int32_t>(s.step.colptr().size()), s.step.colptr(), 1, c.t, 1, errmes);
    out("End of DEBG(32) output from QGSIM3");
  }
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

// qgsim3pr: the store laid out for the comparison. Returns the outcome code
// (blank to go on, "6499" when reuse must be given up).
std::string qgsim3pr(reuse_call& c, termination::status_ref errmes) {
  kr_callinfo::guard g(tag3pr);
  store_view s{c.step};
  const std::int32_t t = c.t;
  c.localcanreusepivots = true;
  c.lhsnzorig = c.lhsnz;
  c.lhsnzorigset = true;
  if (qgdebg::is_on(qgdebg::check_restored_lhs)) {
    save_olh(c, errmes);
    if (errmes.is_error()) return "";
  }
  // Room for the moved copy in all three arrays (the column array too, so
  // that no move writes beyond it).
  const std::int64_t top = static_cast<std::int64_t>(c.lhsnzorig) + c.copyskippos;
  if (top > s.g.mmnz48 || top > s.njcn()) {
    out("(Unable to reuse pivots - MMNZ too small)");
    return std::string(fresh_code);
  }
  // Moved up whole (the ranges overlap: copied from the top down).
  const auto move_up = [&](auto& v) {
    std::copy_backward(v.begin(), v.begin() + c.lhsnzorig, v.begin() + c.lhsnzorig + c.copyskippos);
  };
  move_up(s.g.eqcoef);
  move_up(s.g.eqrow);
  move_up(s.g.eqcol);
  std::copy(s.step.colptr().begin(), s.step.colptr().begin() + t, s.mv.iww->begin());
  s.iww(t + 1) = c.lhsnzorig + 1;
  // The stored pattern into the low positions; its rows may not reach the
  // moved copy.
  pivot_work_file::read_lhs_pattern(c.pwkun, t, *c.marks,
                                    std::span<std::int32_t>(s.g.eqrow).first(static_cast<std::size_t>(c.copyskippos)),
                                    s.step.colptr(), errmes);
  if (errmes.is_error()) return "";
  std::fill(s.g.eqcoef.begin(), s.g.eqcoef.begin() + c.copyskippos, 0.0f);
  if (!(c.checknewpermutedpos || c.checkallnewpos)) return "";
  if (c.ikeep1read) {
    termination::status_stop(tag3pr, "E-IKEEP1Read should never be true here", termination::prog_err_id, errmes);
    return "";
  }
  const auto r = ma48_analysis::qgsim5a(c.pwkun, t, c.marks->lhsnzpivot, c.rcpu, *c.marks, true, errmes);
  if (errmes.is_error()) return "";
  c.numdiagblocks = r.numdiagblocks;
  c.nkeep1 = r.nkeep1;
  c.ikeep1read = true;
  // Raw 1-based views for the two loops over the order (nothing here
  // reallocates the arrays).
  const one_based<std::int32_t> iw{s.mv.iww->data()};
  const one_based<const std::int32_t> kp{s.mv.ikeep1->data()};
  for (std::int32_t m = 1; m <= t; ++m) iw[t + 1 + kp[t + m]] = m;
  c.iptrl = 2 * t;
  c.iptru = 3 * t;
  c.iptrd = 4 * t;
  c.iptro = 5 * t + 1;
  c.nblock = 6 * t;
  c.mblock = 6 * t + 1;
  c.blockskipiww = 2 * t + 1;
  std::int32_t done = 0;
  for (std::int32_t b = 1; b <= c.numdiagblocks; ++b) {
    const std::int32_t size = kp[c.nblock + 3 * b];
    const bool triang = kp[c.mblock + 3 * b] < 0;
    const one_based<std::int32_t> first{iw.p + c.blockskipiww};
    for (std::int32_t row = done + 1; row <= done + size; ++row) {
      if (row < 1 || row > t) {
        termination::status_stop(tag3pr, "E-ColsBefore problem", termination::prog_err_id, errmes);
        return "";
      }
      first[row] = triang ? -(done + 1) : done + 1;
      first[t + row] = done + size;
      first[2 * t + row] = b;
      first[3 * t + row] = size;
    }
    done += size;
  }
  if (done != t) {
    termination::status_stop(tag3pr, "E-ColsBefore problem", termination::prog_err_id, errmes);
    return "";
  }
  return "";
}

// qgsim3pm1: a new entry of unpermuted row thisrow in permuted column m.
position qgsim3pm1(reuse_call& c, std::int32_t thisrow, std::int32_t m, termination::status_ref errmes) {
  store_view s{c.step};
  c.need_columns();
  const std::int32_t t = c.t;
  const std::int32_t r = s.keep(thisrow);
  c.countsused = true;
  ++reuse_call::el(c.numnewincol, s.keep(t + m));
  position p = qgsim3pm2(c, r, m);
  if (p.posstring == "below") {
    ++c.numnewbelowdiag;
  } else if (p.posstring == "above") {
    ++c.numnewabovediag;
    ++reuse_call::el(c.numnewoffdiagpermcol, m);
  } else if (p.posstring == "in") {
    ++c.numnewindiag;
    ++reuse_call::el(c.numnewindiagpermcol, m);
    ++reuse_call::el(c.newfoundindiagblock, p.diagblocknumber);
  } else {
    termination::status_stop(tag3, "E-Unexpected PosString: " + p.posstring, termination::prog_err_id, errmes);
    return p;
  }
  if (qgdebg::is_on(qgdebg::new_entry_trace)) {
    out(" This entry would be in row " + num(r) + " and col " + num(m) + " of permuted matrix.");
    std::string where = p.posstring;
    if (p.posstring == "in") {
      const bool triang = s.iww(c.blockskipiww + r) < 0;
      where = std::string(m == r ? "in (on " : (m < r ? "in (below " : "in (above ")) +
              (triang ? "diag in triangular)" : "diagonal)");
    }
    out(" This entry would be " + where + " diagonal blocks in permuted matrix.");
    if (p.posstring == "in") {
      out(" This is diagonal block number " + num(p.diagblocknumber) + ", of size " + num(p.diagblocksize) + ".");
    }
  }
  return p;
}

// qgsim3cl: what follows from the new entries. Returns "6600" or "6499".
std::string qgsim3cl(reuse_call& c, termination::status_ref errmes) {
  kr_callinfo::guard g(tag3cl);
  store_view s{c.step};
  const std::int32_t t = c.t;
  if (c.checknewpermutedpos) {
    if (!c.islastlhsentry) {
      termination::status_stop(tag3cl, "E-Expect IsLastLHSEntry to be true", termination::prog_err_id, errmes);
      return "";
    }
    out("Are " + num(c.numnewabovediag) + " \"new\" entries above the diagonal blocks.");
    out("Are " + num(c.numnewindiag) + " \"new\" entries in the diagonal blocks.");
    out("Are " + num(c.numnewbelowdiag) + " \"new\" entries below the diagonal blocks.");
    if (c.numnewindiag > 0 && qgdebg::is_on(qgdebg::new_diagonal_entries)) {
      std::int32_t count = 0, sum = 0;
      for (std::int32_t k = 1; k <= c.numdiagblocks; ++k) {
        if (reuse_call::el(c.newfoundindiagblock, k) <= 0) continue;
        const std::int32_t size = s.keep(c.nblock + 3 * k);
        const bool triang = s.keep(c.mblock + 3 * k) < 0;
        if (!triang) {
          ++count;
          sum += size;
        }
        out("[Found " + num(reuse_call::el(c.newfoundindiagblock, k)) + " \"new\" entries in " +
            (triang ? "originally triangular" : "non-triangular") + " block number " + num(k) + " size " +
            real_num(static_cast<float>(size)) + "]");
      }
      out("Found \"new\" entries in " + num(count) + " non-triangluar blocks of total size " + num(sum));
    }
  }
  if (c.storednewentriesok && c.maymodifypivotinfo && !c.nomodifyasblocknolongertriang &&
      c.numnewabovediag + c.numnewindiag > 0 && c.numnewbelowdiag == 0) {
    if (c.modifypivotinfoonlyifallabove && c.numnewindiag > 0) {
      out("\\\\n [Not reusing pivots since are \"new\" entries in\\\\n   the diagonal blocks.]");
      krmanref::manreftt("krd9.5.2", "[See section 5.2 of KRD-9.]", errmes);
    } else {
      c.modifypivotinfo = true;
      c.modifypivotinfoallabove = c.numnewindiag == 0;
    }
  }
  if (c.modifypivotinfo) {
    qgsim3m(c, errmes);
    if (errmes.is_error()) return "";
    return std::string(reuse_code);
  }
  if (c.storednewentriesok && c.keepadding) {
    const std::int32_t n = c.numbernewentries;
    const std::int32_t lhsnzpivot = c.marks->lhsnzpivot;
    for (std::int32_t j = 1; j <= t; ++j)
      for (std::int32_t p = s.colptr(j); p < s.colptr(j + 1); ++p) s.jcn(p) = j;
    for (std::int32_t k = 1; k <= n; ++k) {
      s.a(lhsnzpivot + k) = s.a(c.newskipeqcoef + k);
      s.jcn(lhsnzpivot + k) = s.jcn(c.newskipeqcol + k);
      s.irn(lhsnzpivot + k) = s.irn(c.newskipeqrow + k);
    }
    c.lhsnz = lhsnzpivot + n;
    mc20a(t, c.lhsnz, s.g.eqcoef.data(), s.g.eqrow.data(), s.step.colptr().data(), s.g.eqcol.data(), 0);
    s.colptr(t + 1) = c.lhsnz + 1;
    for (std::int32_t j = 1; j <= t; ++j)
      for (std::int32_t p = s.colptr(j); p < s.colptr(j + 1); ++p) s.jcn(p) = j;
    if (c.rupivaddsubmatfornewentry) {
      qgsim3sm(c, c.lhsnz, errmes);
      if (errmes.is_error()) return "";
    }
  } else {
    if (c.checkallnewpos && !c.islastlhsentry) {
      termination::status_stop(tag3cl, "E-Should not get here", termination::prog_err_id, errmes);
      return "";
    }
    c.lhsnz = c.lhsnzorig;
    for (std::int32_t k = 1; k <= c.lhsnz; ++k) {
      s.a(k) = s.a(c.copyskippos + k);
      s.irn(k) = s.irn(c.copyskippos + k);
      s.jcn(k) = s.jcn(c.copyskippos + k);
    }
    for (std::int32_t j = 1; j <= t; ++j) s.colptr(j) = s.iww(j);
    s.colptr(t + 1) = c.lhsnz + 1;
  }
  out(c.marks->lhsnzpivot < c.lhsnzorig ? "(Unable to reuse pivots - more LHS entries this time)"
                                         : "(Unable to reuse pivots - one entry in new position)");
  return std::string(fresh_code);
}

// Step 6.5 of the walk: the new entry (row, col) of this step in column j.
// Returns true when the walk must conclude at once.
bool new_entry(reuse_call& c, std::int32_t row, std::int32_t col, float value, std::int32_t pos,
               std::int32_t currentpermutedcol, termination::status_ref errmes) {
  store_view s{c.step};
  const std::int32_t t = c.t;
  const std::int32_t eqrowno = c.ludecomposetranspose ? col : row;
  const std::int32_t varcolno = c.ludecomposetranspose ? row : col;
  const std::int32_t newentrycvcno = cvc_of_column(varcolno);
  if (newentrycvcno < 1) {
    termination::status_stop(tag3, "E-Unknown CVC variable", termination::prog_err_id, errmes);
    return true;
  }
  const std::int32_t newentryeqno = eq_of_row(eqrowno);
  if (newentryeqno < 1) {
    termination::status_stop(tag3, "E-Unknown equation block", termination::prog_err_id, errmes);
    return true;
  }
  if (qgdebg::is_on(qgdebg::new_entry_trace)) {
    std::string st(termination::status_width, ' ');
    auto& h = step_file_hooks::hooks();
    const std::string eq = step_file_hooks::call(h.row_text, "row_text", eqrowno, st);
    const std::string var = step_file_hooks::call(h.column_text, "column_text", varcolno, st);
    out("[QGSIM3. \"New\" entry " + real_num(value) + " in row " + num(row) + ", col " + num(col) +
        " (unpermuted LHS).]\\\\n [Eq: " + std::string(fixed_text::trim_right(eq)) + ". Var: " +
        std::string(fixed_text::trim_right(var)) + ".] [OrigEntryPos=" + num(pos) + "]");
  }
  if (c.checknewpermutedpos) {
    std::string st(termination::status_width, ' ');
    const position p = qgsim3pm1(c, row, currentpermutedcol, st);
    if (termination::is_error(st)) {
      termination::status_stop(tag3, st, termination::user_err_id, errmes);
      return true;
    }
    if (p.posstring == "below") {
      c.checknewpermutedpos = false;
    } else if (p.posstring == "in") {
      if (c.modifypivotinfoonlyifallabove) {
        c.checknewpermutedpos = false;
      } else if (s.keep(row) > currentpermutedcol) {
        const std::int32_t b = s.iww(c.blockskipiww + 2 * t + s.keep(row));
        if (s.keep(c.mblock + 3 * b) < 0 && !qgdebg::is_on(qgdebg::allow_untriangular_blocks)) {
          c.checknewpermutedpos = false;
          c.nomodifyasblocknolongertriang = true;
          out("\\\\n [Not reusing pivots since otherwise triangular diagonal\\\\n  block number " + num(b) +
              " would be no longer triangular.]");
          krmanref::manreftt("krd9.5.4", "[See section 5.4 of KRD-9.]", errmes);
        }
      }
    } else if (p.posstring != "above") {
      termination::status_stop(tag3, "E-Unexpected PosString (1): " + p.posstring, termination::prog_err_id, errmes);
      return true;
    }
    if (!c.checknewpermutedpos && !c.checkallnewpos) {
      c.storednewentriesok = false;
      return true;
    }
  }
  if (!(c.checkallnewpos || c.checknewpermutedpos)) return true;
  if (c.rupivaddsubmatfornewentry) {
    bool known = false;
    for (std::int32_t k = 1; k <= c.numnewsubmat; ++k) {
      if (reuse_call::el(c.newsubmateqno, k) == newentryeqno && reuse_call::el(c.newsubmatcvcno, k) == newentrycvcno) {
        known = true;
        break;
      }
    }
    if (!known) {
      if (c.numnewsubmat >= maxnewsubmat) {
        termination::status_stop(tag3, "E-MaxNewSubmat is too small", termination::prog_err_id, errmes);
        return true;
      }
      ++c.numnewsubmat;
      reuse_call::el(c.newsubmateqno, c.numnewsubmat) = newentryeqno;
      reuse_call::el(c.newsubmatcvcno, c.numnewsubmat) = newentrycvcno;
    }
  }
  if (!c.storednewentriesok) return false;
  const std::int32_t n = c.numbernewentries + 1;
  if (qgdebg::is_on(qgdebg::new_entry_trace)) out("Increasing NumberNewEntries to " + num(n));
  const std::int64_t pa = static_cast<std::int64_t>(c.newskipeqcoef) + n;
  const std::int64_t pc = static_cast<std::int64_t>(c.newskipeqcol) + n;
  const std::int64_t pr = static_cast<std::int64_t>(c.newskipeqrow) + n;
  if (pa > s.na() || pc > s.njcn() || pr > s.nirn()) {
    c.storednewentriesok = false;
    if (qgdebg::is_on(qgdebg::new_entry_trace)) {
      out("SingleEntry. Setting StoredNewEntriesOk false. ThisEqCoefPos=" + num(pa) + ", MaxEqCoefPosUse=" +
          num(c.maxposuse) + ".");
    }
    return false;
  }
  c.numbernewentries = n;
  s.a(pa) = value;
  s.jcn(pc) = col;
  s.irn(pr) = row;
  if (qgdebg::is_on(qgdebg::new_entry_trace)) out("[Added single entry " + real_num(value) + ", row=" + num(row) + ", col=" + num(col) + ".]");
  return false;
}

// The first pass of the walk: when every entry of this step lies in the
// stored pattern of its column, it places each value where the walk would
// (true). It takes the columns in their natural order, so that it reads the
// arrays front to back; when every entry is at an old position the walk's
// order of columns cannot matter (each column's values go to its own
// positions, in the column's entry order, and nothing is concluded). A new
// entry, an entry outside its column or a row out of range ends it (false)
// with the values cleared again as the preparation left them, and the walk
// proper then runs as if it had not been made. The position of a row is its
// last in the column, as the walk's row marks have it; short columns are
// searched directly, longer ones through the row marks with the walk's own
// stamps (the walk marks a column again before it looks anything up in it).
bool all_entries_old(reuse_call& c, const one_based<const std::int32_t>& irn,
                     const one_based<const std::int32_t>& jcn, const one_based<const std::int32_t>& colptr,
                     const one_based<const std::int32_t>& iww, const one_based<float>& a) {
  const std::int32_t t = c.t, skip = c.copyskippos, total = c.lhsnzorig, stamp0 = c.columnstamp;
  one_based<reuse_call::row_mark> mark;  // by row, once a long column needs them
  constexpr std::int32_t searched = 16;  // longest stored column searched directly
  const auto undo = [&] {
    std::fill(a.p, a.p + skip, 0.0f);
    return false;
  };
  // By position from 1: the stored rows and the values they receive; by
  // entry number q from 1: this step's rows, columns and values (moved up).
  const one_based<const std::int32_t> srow{irn.p}, nrow{irn.p + skip}, ncol{jcn.p + skip};
  const one_based<float> sval{a.p};
  const one_based<const float> nval{a.p + skip};
  std::int32_t number = 0;
  for (std::int32_t j = 1; j <= t; ++j) {
    const std::int32_t p0 = colptr[j], p1 = colptr[j + 1];
    const std::int32_t q0 = iww[j], q1 = iww[j + 1];
    if (q1 > q0 && q1 - q0 > total - number) return undo();
    if (p1 - p0 <= searched) {
      for (std::int32_t q = q0; q < q1; ++q) {
        const std::int32_t row = nrow[q];
        if (ncol[q] != j || static_cast<std::uint32_t>(row - 1) >= static_cast<std::uint32_t>(t)) return undo();
        std::int32_t at = p1 - 1;
        while (at >= p0 && srow[at] != row) --at;
        if (at < p0) return undo();
        sval[at] = nval[q];
      }
    } else {
      if (mark.p == nullptr) {
        c.need_rows();
        mark.p = c.rowmarks.data();
      }
      const std::int32_t stamp = stamp0 + j;
      for (std::int32_t p = p0; p < p1; ++p) mark[srow[p]] = {stamp, p};
      for (std::int32_t q = q0; q < q1; ++q) {
        const std::int32_t row = nrow[q];
        if (ncol[q] != j || static_cast<std::uint32_t>(row - 1) >= static_cast<std::uint32_t>(t) ||
            mark[row].stamp != stamp)
          return undo();
        sval[mark[row].address] = nval[q];
      }
    }
    if (q1 > q0) number += q1 - q0;
  }
  return number == total || undo();
}

// The walk (step 6). Returns the outcome code: "6600" when it ends without
// a conclusion, else the conclusion's.
std::string walk(reuse_call& c, termination::status_ref errmes) {
  store_view s{c.step};
  const std::int32_t t = c.t;
  // Raw 1-based views of the arrays the walk reads and writes entry by
  // entry; nothing in the walk reallocates them (a conclusion may, after
  // which the walk returns), and they are taken again after a new entry.
  one_based<const std::int32_t> irn, jcn, colptr, iww;
  one_based<float> a;
  const auto views = [&] {
    irn.p = s.g.eqrow.data();
    jcn.p = s.g.eqcol.data();
    a.p = s.g.eqcoef.data();
    colptr.p = s.step.colptr().data();
    iww.p = s.mv.iww->data();
  };
  views();
  bool check = c.checkallnewpos || c.checknewpermutedpos;  // a new entry may end the checks
  std::int32_t number = c.currentlhsnumber;
  if (number == 0 && c.lhsnzorig > 0 && all_entries_old(c, irn, jcn, colptr, iww, a)) {
    // The walk's result: every entry counted, none new, no conclusion.
    c.currentlhsnumber = c.lhsnzorig;
    c.islastlhsentry = true;
    return std::string(reuse_code);
  }
  c.need_rows();
  const one_based<reuse_call::row_mark> mark{c.rowmarks.data()};
  for (std::int32_t step = 1; step <= t; ++step) {
    const std::int32_t j = c.usepermutedcolorder ? s.keep(t + step) : step;
    const std::int32_t currentpermutedcol = c.usepermutedcolorder ? step : iww[t + 1 + j];
    const std::int32_t stamp = c.columnstamp + j;
    for (std::int32_t p = colptr[j]; p < colptr[j + 1]; ++p) mark[irn[p]] = {stamp, p};
    for (std::int32_t q = iww[j]; q < iww[j + 1]; ++q) {
      const std::int32_t pos = q + c.copyskippos;
      ++number;
      const bool last = number == c.lhsnzorig;
      const std::int32_t col = jcn[pos], row = irn[pos];
      const float v = a[pos];
      if (col != j) {
        c.currentlhsnumber = number;
        c.islastlhsentry = last;
        out(" COL=" + num(col) + ", CurrentCol=" + num(j));
        termination::status_stop(tag3, "E-COL/CurrentCol problem", termination::prog_err_id, errmes);
        return "";
      }
      if (row >= 1 && row <= t && mark[row].stamp == stamp) {
        a[mark[row].address] = v;
        if (check && last && !c.localcanreusepivots) {
          c.currentlhsnumber = number;
          c.islastlhsentry = last;
          return qgsim3cl(c, errmes);
        }
        continue;
      }
      c.currentlhsnumber = number;
      c.islastlhsentry = last;
      if (row < 1 || row > t) {
        termination::status_stop(tag3, "E-Row of LHS entry out of range", termination::prog_err_id, errmes);
        return "";
      }
      c.localcanreusepivots = false;
      const bool conclude = new_entry(c, row, col, v, pos, currentpermutedcol, errmes);
      if (errmes.is_error()) return "";
      if (conclude || last) return qgsim3cl(c, errmes);
      check = c.checkallnewpos || c.checknewpermutedpos;
      views();
    }
  }
  c.currentlhsnumber = number;
  if (number > 0) c.islastlhsentry = number == c.lhsnzorig;
  return std::string(reuse_code);
}
}  // namespace

reuse_tables& tables() { return g_tables; }

void qgsim3(qgsim3_args& a, termination::status_ref errmes) {
  kr_callinfo::guard g(tag3);
  store_view s{a.step};
  reuse_call c{.step = a.step};
  c.t = mvinc1::sim().totrow;
  c.rcpu = a.rcpu;
  c.rupiv = a.rupiv;
  c.kstepa = a.kstepa;
  c.kmstsl = a.kmstsl;
  c.ksint = a.ksint;
  c.pwkun = a.pwkun;
  c.keepadding = a.keepaddingtorupivlhsma48;
  c.ludecomposetranspose = a.ludecomposetranspose;
  c.marks = a.marks;
  c.lhsnz = a.lhsnz;
  const std::int32_t t = c.t;
  const bool nzshm = qgmemwf::vars().nzshm;
  const std::string_view cmf = fixed_text::trim_right(a.modifypivotinfocmffile);
  a.modifypivotinfo = a.modifypivotinfoallabove = false;
  c.ikeep1read = false;
  c.maxposuse = s.g.mmnz48;
  // Under debug option 53 the pivot block is written only after an analysis:
  // a step that modified the stored pivots would leave its pattern group
  // without the block that a later step reads, so it analyses afresh.
  c.maymodifypivotinfo = cmf != "no" && !qgdebg::is_on(qgdebg::no_pivot_work_file);
  c.modifypivotinfoonlyifallabove = cmf == "above" || nzshm || qg48or::vars().use48orig;
  c.checkallnewpos = a.keepaddingtorupivlhsma48;
  if (qgdebg::is_on(qgdebg::new_entry_trace)) c.checkallnewpos = true;
  if (qgdebg::is_on(qgdebg::no_new_position_check)) c.checkallnewpos = false;
  c.checknewpermutedpos = c.maymodifypivotinfo || qgdebg::is_on(qgdebg::new_entry_trace);
  if (qgdebg::is_on(qgdebg::pivot_strategy_messages) && c.maymodifypivotinfo) {
    out(c.modifypivotinfoonlyifallabove
            ? " [Release 10 reuse of pivots idea - call MA48B if all\\\\n  \"new\" entries are above (but not IN) diagonal "
              "of \\\\n   permuted matrix - now in force.]"
            : " [Release 10 reuse of pivots idea - call MA48B if all\\\\n  \"new\" entries are in or above diagonal of "
              "\\\\n   permuted matrix - now in force.]");
  }
  float cpu0 = 0.0f;
  krcpu(cpu0);
  a.nd48a = true;

  // Step 2: whether to attempt.
  bool attempt = a.rupiv && a.canupv && !a.pvfail;
  if (attempt) {
    if (a.kstepa == 1) {
      attempt = a.keepaddingtorupivlhsma48 && a.ksinta != 1 && !cplog::vars().cpdoap && !cplog::vars().cpdoac;
      if (attempt && !qgdebg::is_on(qgdebg::no_lhs_position_enlarging)) {
        c.justenlarginglhspositions = true;
        c.maymodifypivotinfo = false;
        if (!qgdebg::is_on(qgdebg::new_entry_trace)) c.checknewpermutedpos = false;
      }
    } else if (a.usedlu && a.ksint == 1 && a.kstepa == 2) {
      attempt = false;
    }
  }
  std::string code;
  std::optional<lent_tables> lent;
  if (attempt) {
    // Step 3: set-up.
    lent.emplace(c, t);
    c.copyskippos = a.marks->lhsnzpivot;
    const bool check = c.checkallnewpos || c.checknewpermutedpos;
    if (check) {
      c.storednewentriesok = a.keepaddingtorupivlhsma48 || c.maymodifypivotinfo;
      c.numnewsubmat = 0;
      c.numbernewentries = 0;
      c.newskipeqcoef = c.newskipeqcol = c.newskipeqrow = a.marks->lhsnzpivot + a.lhsnz;
    } else {
      c.storednewentriesok = false;
    }
    c.rupivaddsubmatfornewentry = qgdebg::is_on(qgdebg::add_submatrix_for_new_entry) && a.keepaddingtorupivlhsma48;
    if (c.rupivaddsubmatfornewentry && qgdebg::is_on(qgdebg::pivot_strategy_messages)) {
      out(" [Release 10 reuse of pivots idea - add whole\\\\n    submatrix when get \"new\" entry - now in force.]");
    }
    // Step 4: quick refusal.
    if (a.lhsnz > a.marks->lhsnzpivot && !check) {
      out("(Unable to reuse pivots - more LHS entries this time)");
      code = std::string(fresh_code);
    } else {
      // Step 5: preparation.
      code = qgsim3pr(c, errmes);
      if (errmes.is_error()) return;
      if (code.empty()) {
        if (check && c.newfoundindiagblock.size() < static_cast<std::size_t>(std::max(c.numdiagblocks, 1)))
          c.newfoundindiagblock.resize(static_cast<std::size_t>(std::max(c.numdiagblocks, 1)), 0);
        c.numnewabovediag = c.numnewindiag = c.numnewbelowdiag = 0;
        c.nomodifyasblocknolongertriang = false;
        c.usepermutedcolorder = c.maymodifypivotinfo || qgdebg::is_on(qgdebg::permuted_column_order);
        if (c.usepermutedcolorder && !c.ikeep1read) {
          // The permuted order needs the stored keep array.
          c.usepermutedcolorder = false;
        }
        code = walk(c, errmes);
        if (errmes.is_error()) return;
      } else if (code != fresh_code) {
        termination::status_stop(tag3, "E-Unexpected QGSIM3PR gotoString: " + code, termination::prog_err_id, errmes);
        return;
      }
    }
    if (code != reuse_code && code != fresh_code) {
      termination::status_stop(tag3, "E-Unexpected QGSIM3CL gotoString: " + code, termination::prog_err_id, errmes);
      return;
    }
  }

  // Step 9: closing.
  if (attempt && code == reuse_code) {
    c.lhsnz = a.marks->lhsnzpivot;
    a.nd48a = false;
    if (c.justenlarginglhspositions) {
      for (std::int32_t j = 1; j <= t; ++j)
        for (std::int32_t p = s.colptr(j); p < s.colptr(j + 1); ++p) s.jcn(p) = j;
    }
  }
  a.modifypivotinfo = c.modifypivotinfo;
  a.modifypivotinfoallabove = c.modifypivotinfoallabove;
  if (c.lhsnzorigset && c.lhsnz > c.lhsnzorig) {
    if (a.nd48a) {
      out(" (Increased number of entries on left hand side\\\\n    from " + num(c.lhsnzorig) + " to " + num(c.lhsnz) +
          " to assist in reusing pivots.)");
    } else if (c.modifypivotinfo) {
      out(" (Increased number of entries on left hand side\\\\n    from " + num(c.lhsnzorig) + " to " + num(c.lhsnz) +
          " as part of modifying pivots for reuse.)");
    }
  }
  if (c.justenlarginglhspositions) a.nd48a = true;
  a.lhsnz = c.lhsnz;
  const std::int64_t need =
      nzshm ? 2 * static_cast<std::int64_t>(c.lhsnz) : t + 2 * static_cast<std::int64_t>(c.lhsnz);
  if (s.g.minmmnz < need) {
    out("\\\\n [Need to increase MinMMNZ to at least " + num(need) + " (QGSIM3).]");
    bool notdone = false;
    qgmnz::qgsvramnz("QGSIM3", "3", !nzshm, need, notdone, errmes);
    if (errmes.is_error()) return;
  }
  if (a.rupiv && (a.nd48a || c.modifypivotinfo)) {
    pivot_work_file::step_place at;
    at.kstepa = a.kstepa;
    at.kmstsl = a.kmstsl;
    at.ksint = a.ksint;
    at.rupiv = true;
    pivot_work_file::write_lhs_pattern(a.pwkun, at,
                                       {.lhsnz = c.lhsnz,
                                        .n = t,
                                        .modifypivotinfo = c.modifypivotinfo,
                                        .eqrow = s.g.eqrow,
                                        .eqcol = s.g.eqcol,
                                        .eqcolskipforeqrow = c.eqcolskipforeqrow,
                                        .colptr = s.step.colptr()},
                                       *a.marks, errmes);
    if (errmes.is_error()) return;
  }
  if (attempt && qgdebg::is_on(qgdebg::ma48a_job2_on_reuse)) a.use48ajob2 = true;
  a.ikeep1read = c.ikeep1read;
  float cpu1 = 0.0f;
  krcpu(cpu1);
  if (qgdebg::is_on(qgdebg::pivot_reuse_messages)) {
    out("\\\\n  Total CPU time for " +
        std::string(a.nd48a ? "checking if could reuse pivots" : "reordering LHS for MA48B") + " is " +
        lu::f122(cpu1 - cpu0) + " seconds.");
  }
}

}  // namespace pivot_reuse
