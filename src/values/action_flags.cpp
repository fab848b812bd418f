// Pass action flags (qgrftd) and the last write to a new file (qglssw).
#include "values/action_flags.h"

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "har_array/char_headers.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace action_flags {

namespace {

constexpr std::string_view rftd_tag = "QGRFTD";
constexpr std::string_view lssw_tag = "QGLSSW";

using table_store::at;

// The analysis of one call: switches, the pass and the tables.
class analysis {
 public:
  // The object borrows both the arguments and the shared qbqgcom1 tables. The arguments must
  // outlive it, and every flag it sets is at once visible to the rest of the program.
  analysis(const rftd_args& a, termination::status_ref errmes)
      : a_(a), c_(qbqgcom1::vars()), st_(errmes) {
    const auto& sim = mvinc1::sim();
    p_ = sim.prelim;
    // True on the very first pass, when step, subinterval and solution counters are all 1. With
    // kstep 1, kmstsl 2 and ksint 1 it is already false.
    f_ = a.kstep == 1 && a.kmstsl == 1 && a.ksint == 1;
    s1_ = a.postsimpass1;
    s2_ = a.postsimpass2;
    s3_ = a.postsimpass3;
    dopre_ = sim.dopre;
    // Statements of the post-sim part are considered in post-sim passes 2
    // and 3 only, all others in every other pass.
    part_ = (s2_ || s3_) ? 'y' : 'n';
  }

  // List entries can be zero or negative codes instead of coefficient numbers. Testing cs first
  // keeps such codes from being used as an index into cscalc, so they count as not needed.
  bool needed(std::int32_t cs) const { return cs > 0 && at(c_.cscalc, cs) == 'y'; }
  void mark(std::int32_t cs) {
    if (cs > 0) at(c_.cscalc, cs) = 'y';
  }
  bool mapping(std::int32_t cs) const { return cs > 0 && at(c_.csmpdm, cs) > 0 && at(c_.csmpcd, cs) > 0; }
  // Entry k (1-based) of the list that starts after position skip of csrig.
  std::int32_t entry(std::int64_t skip, std::int32_t k) const { return at(c_.csrig, skip + k); }

  // Steps 3 to 8: the coefficients the pass must produce.
  bool requests() {
    // Both tables are cleared once, before the repeated part of qgrftd. mark can only turn a flag
    // on, so leftovers from an earlier pass would otherwise keep statements running.
    for (std::int32_t ig = 1; ig <= c_.numig; ++ig) at(c_.doig, ig) = 'n';
    for (std::int32_t cs = 1; cs <= c_.numcs; ++cs) at(c_.cscalc, cs) = 'n';
    if (f_ && a_.inrtst != 'n' && c_.numcs > 0) {
      std::string lname(70, ' ');
      // getcvc is handed the cscalc table itself, so the call has to stand between the clearing
      // loop and the first mark. On an error the backward analysis is not started.
      getcvc(a_.axtun, "CSRC", *c_.cscalc, 1, c_.numcs, 1, c_.numcs, 1, lname, st_);
      if (st_.is_error()) return false;
    }
    for (std::int32_t cs = 1; cs <= c_.numcs; ++cs) {
      if (!mapping(cs) || at(c_.csmptp, cs)[1] != 'p') continue;
      const char ps = at(c_.cspostsim, cs);
      if ((ps == 'n' && (f_ || p_)) || (ps == 'y' && (s2_ || s3_))) mark(cs);
    }
    if (a_.alluc1 || a_.alluc2) {
      // alluc1 takes precedence over alluc2: with both set, coefficients outside the post-sim part
      // are requested and post-sim ones are not. The range is the first numucs coefficients unless
      // slcasc widens it to numcs.
      const std::int32_t last = a_.slcasc ? c_.numcs : a_.numucs;
      for (std::int32_t cs = 1; cs <= last; ++cs) {
        if (at(c_.csow, cs)) continue;
        if ((a_.alluc1 && at(c_.cspostsim, cs) == 'n') || (!a_.alluc1 && a_.alluc2)) mark(cs);
      }
    }
    if (f_ && (a_.dolev || qgbas1::vars().homotypetocheck != ' ')) {
      for (std::int32_t v = 1; v <= c_.numvc; ++v) mark(at(c_.vclev, v));
    }
    const bool postsim = s1_ || s2_ || s3_;
    if (a_.pgdsim && !p_ && !postsim) {
      for (std::int32_t cs = 1; cs <= c_.numcs; ++cs) {
        if (at(c_.csnud, cs) == 'y') mark(cs);
      }
    }
    if (a_.doeq && !p_ && !postsim) {
      const auto& t = table::vars();
      // csmvc holds the lists of the variables one after another. With list lengths 2 and 3,
      // variable 2 owns positions 3 to 5. pos therefore moves on by n even for a variable whose
      // smnd is not 'y'.
      std::int64_t pos = 0;
      for (std::int32_t v = 1; v <= c_.numvc; ++v) {
        const std::int32_t n = at(c_.ncsmvc, v);
        if (at(c_.smnd, v) == 'y') {
          for (std::int32_t k = 1; k <= n; ++k) mark(at(t.csmvc, pos + k));
        }
        pos += n;
      }
    }
    return true;
  }

  // Step 9: the backward analysis over all statements.
  bool backward() {
    // skip starts as the total length of the csrig lists and statement() lowers it by the length
    // of its own list. With lengths 2, 1 and 3 it starts at 6, and statement 3 finds its entries
    // after position 3.
    std::int64_t skip = 0;
    for (std::int32_t ig = 1; ig <= c_.numig; ++ig) skip += at(c_.ncsrig, ig);
    random_found_ = false;
    std::int32_t ig = c_.numig;
    while (ig >= 1) {
      bool done = false;
      if (at(c_.igtp, ig).view() == "lp" && loop_record(ig).beginendtype == 'e') {
        // An end marker at 9 whose begin marker is 6 gives count 4: statements 9 down to 6 are
        // gone through four times, then the walk goes on at 5. Repetition lets a need found near
        // the top of the loop reach statements further down, whose results the next turn of the
        // loop uses. An inner loop is walked as plain statements of the outer block.
        const std::int32_t bottom = loop_record(ig).matchingigno;
        const std::int64_t top_skip = skip;
        const std::int32_t count = ig - bottom + 1;
        loop_begin_ = bottom;
        for (std::int32_t rep = 0; rep < count; ++rep) {
          // Each repetition reads the same lists again, so the position returns to the end of the
          // block. After the last repetition skip has moved past the whole block, ready for
          // statement bottom - 1. done is not reset between repetitions.
          skip = top_skip;
          for (std::int32_t k = ig; k >= bottom; --k) {
            if (!statement(k, skip, done)) return false;
          }
        }
        loop_begin_ = 0;
        ig = bottom - 1;
      } else {
        if (!statement(ig, skip, done)) return false;
        --ig;
      }
    }
    return true;
  }

  // Step 10: reads that come in pairs.
  void paired_reads() {
    if (!(f_ || p_)) return;
    // Unlike the backward walk, this step jumps between arbitrary statements, so it needs the list
    // offset of each one: the entries of statement ig follow position start[ig].
    std::vector<std::int64_t> start(static_cast<std::size_t>(c_.numig) + 1, 0);
    for (std::int32_t ig = 2; ig <= c_.numig; ++ig) {
      start[static_cast<std::size_t>(ig)] = start[static_cast<std::size_t>(ig - 1)] + at(c_.ncsrig, ig - 1);
    }
    auto is_pair_read = [&](std::int32_t ig) { return at(c_.igtp, ig).view() == "rd" && at(c_.ncsrig, ig) == 2; };
    for (std::int32_t ig = c_.numig; ig >= 1; --ig) {
      if (!is_pair_read(ig) || at(c_.doig, ig) != 'y') continue;
      const std::int32_t second = entry(start[static_cast<std::size_t>(ig)], 2);
      // In the preliminary pass a read that is done brings in partners on both sides of it.
      // Otherwise it brings in earlier ones alone: if reads 3, 8 and 12 share the same second
      // entry and 8 is done, 3 is turned on and 12 is left as it is.
      const std::int32_t last = p_ ? c_.numig : ig - 1;
      for (std::int32_t k = 1; k <= last; ++k) {
        if (k != ig && is_pair_read(k) && entry(start[static_cast<std::size_t>(k)], 2) == second) at(c_.doig, k) = 'y';
      }
    }
  }

  // Step 11: assertions and writes in the set passes; true when one changed.
  bool fixed_point_changed() {
    // A change means a flag turned on here. cscalc does not go back to 'n' during the repetition,
    // so a condition once met stays met and the loop in qgrftd must end. Another round matters
    // because a newly done statement can turn on loop markers and block formulas through done.
    bool changed = false;
    const char other = p_ ? 'y' : 'n';
    std::int64_t skip = 0;
    for (std::int32_t ig = 1; ig <= c_.numig; ++ig) {
      const std::int32_t n = at(c_.ncsrig, ig);
      const char pf = at(c_.igpostsim, ig);
      char& flag = at(c_.doig, ig);
      // An assertion runs in these passes when the coefficients it uses are already needed; it
      // does not request them itself. In the preliminary pass that covers every positive entry, in
      // post-sim pass 2 those with cspostsim 'y'.
      if (at(c_.igtp, ig).view() == "fm" && n >= 1 && entry(skip, 1) == -100) {
        bool ok = pf != other && qgbas1::vars().doasch != 'n';
        for (std::int32_t k = 2; ok && k <= n; ++k) {
          const std::int32_t cs = entry(skip, k);
          const bool counts = p_ ? cs > 0 : (cs > 0 && at(c_.cspostsim, cs) == 'y');
          if (counts && !needed(cs)) ok = false;
        }
        if (!ok) {
          flag = 'n';
        } else {
          if (flag != 'y') changed = true;
          flag = 'y';
        }
      } else if (at(c_.igtp, ig).view() == "wr" && n >= 1) {
        const std::int32_t m = entry(skip, 1);
        if (pf == other || !qgrun1::vars().dowr || (m > 0 && !needed(m))) {
          flag = 'n';
        } else if (m > 0) {
          if (flag != 'y') changed = true;
          flag = 'y';
        }
      }
      skip += n;
    }
    return changed;
  }

  bool p() const { return p_; }
  bool s2() const { return s2_; }

 private:
  const qbqgcom1::tploopig& loop_record(std::int32_t ig) const {
    // igtbn counts records from 1 while loopigarray is indexed from 0. The statement must be of
    // kind "lp", because for other kinds igtbn points into a different table.
    return c_.loopigarray[static_cast<std::size_t>(at(c_.igtbn, ig) - 1)];
  }

  // Statements numbered above numigo are extra ones, which the model's own switch does not hold
  // back. With numigo 20 and dodso false, display 20 is off but display 21 can still run.
  bool own(std::int32_t ig, bool model_switch) const { return ig > a_.numigo || model_switch; }

  // One statement of the backward analysis; skip is lowered by its list.
  bool statement(std::int32_t ig, std::int64_t& skip, bool& done) {
    const std::int32_t n = at(c_.ncsrig, ig);
    // This must come before any early return. A statement of the other part is skipped below, yet
    // its list still has to be passed, or all earlier statements would read the wrong entries.
    skip -= n;
    const std::string_view kind = at(c_.igtp, ig).view();
    const char pf = at(c_.igpostsim, ig);
    char& flag = at(c_.doig, ig);
    if (kind == "ds" && n != 1) {
      termination::status_stop(rftd_tag, "E-Expect NCSRIG=1 for display", termination::prog_err_id, st_);
      return false;
    }
    if (pf != part_) return true;
    if (kind == "ds") {
      if (!(p_ || s1_ || s2_)) {
        const bool sw = a_.dods && own(ig, a_.dodso);
        // In post-sim pass 3 the switch alone decides. Elsewhere a display also needs the first
        // pass, the request for displays on every pass, or an accurate run whose first pass is not
        // yet done.
        const bool yes = s3_ ? sw : ((sw && (f_ || a_.dsalls)) || (a_.cpdoac && !a_.cpfstpasdoneaccrun && sw));
        if (yes) {
          flag = 'y';
          mark(entry(skip, 1));
        }
      }
    } else if (kind == "wr") {
      if (!(p_ || s1_ || s2_)) {
        const bool sw = qgrun1::vars().dowr;
        const bool yes = s3_ ? sw : ((sw && (f_ || a_.wtalls)) || (a_.cpdoac && !a_.cpfstpasdoneaccrun && sw));
        if (yes) {
          flag = 'y';
          if (!mark_write(ig, n, skip)) return false;
        }
      }
    } else if (kind == "zd") {
      if (n > 1) {
        termination::status_stop(rftd_tag, "E-NCSIV/zd problem", termination::prog_err_id, st_);
        return false;
      }
      // The statement's own flag is left alone: this kind asks for its coefficient, but is not
      // turned on by that.
      if (n == 1) mark(entry(skip, 1));
    } else if (kind == "st") {
      // The begin marker is turned on directly. When the walk reaches it, done becomes true, and
      // the next repetition then turns on the end marker as well. Outside a loop loop_begin_ is 0
      // and there is nothing to set.
      if (loop_begin_ > 0) at(c_.doig, loop_begin_) = 'y';
      if ((p_ && pf == 'n') || (s2_ && pf == 'y')) {
        for (std::int32_t k = 1; k <= n; ++k) mark(entry(skip, k));
      }
    } else if (kind == "rd") {
      if (!read(ig, n, skip)) return false;
    } else if (kind == "fm") {
      if (!formula(ig, n, skip, done)) return false;
    }
    // done is raised by any statement with its flag on, including flags left from an earlier
    // repetition or round. Loop markers follow it, so a block in which nothing runs keeps its
    // markers off.
    if (flag == 'y') {
      done = true;
    } else if (kind == "lp" && done) {
      flag = 'y';
    }
    return true;
  }

  bool mark_write(std::int32_t ig, std::int32_t n, std::int64_t skip) {
    const std::int32_t w = at(c_.igtbn, ig);
    const char vt = at(c_.wrvltp, w);
    const char tt = at(c_.wrtabletype, w);
    if (vt == 'c' && tt == 'n') {
      if (n >= 1) mark(entry(skip, 1));
    } else if ((vt == 'c' || vt == 'T') && tt != 'n') {
      // cvwritetable packs the coefficients of table writes in write order, and writes with table
      // type 'n' take no room in it. If writes 1 and 3 are tables of 4 and 2 coefficients and
      // write 2 is not a table, write 3 starts at index 4.
      std::int32_t from = 0;
      for (std::int32_t k = 1; k < w; ++k) {
        if (at(c_.wrtabletype, k) != 'n') from += at(c_.numcvwritetable, k);
      }
      for (std::int32_t k = 0; k < at(c_.numcvwritetable, w); ++k) {
        mark(c_.cvwritetable[static_cast<std::size_t>(from + k)]);
      }
    } else if (vt == 'T') {
      termination::status_stop(rftd_tag, "E-Expect WRVLTP to be c or v", termination::prog_err_id, st_);
      return false;
    }
    return true;
  }

  bool read(std::int32_t ig, std::int32_t n, std::int64_t skip) {
    if (n < 1) return true;
    const char pf = at(c_.igpostsim, ig);
    const std::int32_t m = entry(skip, 1);
    bool yes;
    // Reads of mapping coefficients follow the pass, whether or not something asked for them.
    // Other reads follow doalli or need, with exceptions for certain passes.
    if (mapping(m)) {
      yes = ((f_ || p_) && pf == 'n') || ((s2_ || s3_) && pf == 'y');
    } else {
      yes = a_.doalli != 0 || needed(m);
      if (!yes) {
        yes = (s1_ && pf == 'n') || (s3_ && pf == 'y') || (p_ && n == 2 && entry(skip, 2) == -1);
      }
    }
    if (yes) {
      at(c_.doig, ig) = 'y';
      // Marking m makes earlier reads and formulas for the same coefficient run too. A later
      // statement does not end the search, since it may set just part of the values.
      mark(m);
    }
    return true;
  }

  bool formula(std::int32_t ig, std::int32_t n, std::int64_t skip, bool block_done) {
    if (n < 1) return true;
    const char pf = at(c_.igpostsim, ig);
    const std::int32_t m = entry(skip, 1);
    const std::int32_t fno = at(c_.igtbn, ig);
    bool yes = false;
    if (m == -1) {
      // With dopre set, these formulas run in the preliminary pass and not again on the first
      // ordinary one. Without it they run wherever f_ holds. Post-sim ones run in pass 2.
      yes = pf == 'n' ? (p_ ? (dopre_ || f_) : (f_ && !dopre_)) : s2_;
    } else if (m == -100) {
      yes = !p_ && !s2_ && a_.doas && own(ig, a_.doaso);
    } else if (m == -101 || m == -102) {
      // These run when something else in the loop block runs: a later statement, or any statement
      // in an earlier repetition. Outside a loop done starts false for each statement, so they
      // stay off.
      yes = block_done;
    } else if (m < 1) {
      termination::status_stop(rftd_tag, "E-Unexpected CSNO here: " + std::to_string(m), termination::prog_err_id, st_);
      return false;
    } else if (mapping(m)) {
      yes = ((f_ || p_) && pf == 'n') || ((s2_ || s3_) && pf == 'y');
    } else {
      yes = a_.doalli != 0 || needed(m);
    }
    if (at(c_.fmhasrandom, fno) == 'y') {
      // Once one formula with random numbers is done, those before it are done as well, even if
      // nobody needs their results. Otherwise leaving one out could change the numbers drawn by
      // later formulas.
      if (random_found_ && ((pf == 'n' && (f_ || p_)) || (pf == 'y' && s2_))) yes = true;
    }
    const char ras = at(c_.fmhasras, fno);
    if (ras == 'y' || ras == 'Y') {
      if (n != 7 && n != 8) {
        kr_output::kr_to_out("t", 0, "  [NCSIV=", std::to_string(n), "]");
        termination::status_stop(rftd_tag, "E-Unexpected NCSIV for RAS formula", termination::prog_err_id, st_);
        return false;
      }
      // The three entries tested are the last three for 'y', but for 'Y' the three before the
      // last. So 7 entries with 'y' and 8 entries with 'Y' both test entries 5 to 7. One needed
      // coefficient among them is enough to run the formula.
      const std::int32_t first = ras == 'y' ? n - 2 : n - 3;
      for (std::int32_t k = first; k < first + 3; ++k) {
        if (needed(entry(skip, k))) yes = true;
      }
    }
    if (s3_ && pf == 'y' && m > 0) yes = true;
    if (s1_ && pf == 'n' && m >= 1 && m <= a_.numucs) yes = true;
    // The pass rules above can overrule a missing need, so this exit must follow them. A formula
    // that is not run marks nothing.
    if (!yes) return true;
    if (at(c_.fmhasrandom, fno) == 'y') random_found_ = true;
    at(c_.doig, ig) = 'y';
    // Entry 1 is the result or a negative code, so the inputs start at 2. A non-positive input is
    // passed over in post-sim passes 2 and 3 and is an error in the others.
    for (std::int32_t k = 2; k <= n; ++k) {
      const std::int32_t cs = entry(skip, k);
      if (cs > 0) {
        mark(cs);
      } else if (!(s3_ || s2_)) {
        termination::status_stop(rftd_tag, "E-Expect CSRIG positive except on PostSimPass3 or 2",
                                 termination::prog_err_id, st_);
        return false;
      }
    }
    mark(m);
    return true;
  }

  const rftd_args& a_;
  qbqgcom1::qbqgcom1_state& c_;
  termination::status_ref st_;
  bool p_ = false, f_ = false, s1_ = false, s2_ = false, s3_ = false, dopre_ = false;
  char part_ = 'n';
  bool random_found_ = false;
  std::int32_t loop_begin_ = 0;  // begin marker of the loop block being examined
};

}  // namespace

void qgrftd(const rftd_args& a, termination::status_ref errmes) {
  kr_callinfo::guard g(rftd_tag);
  std::string eha(5, ' ');
  std::string st(70, ' ');
  kreha(eha, st);
  krseha("off", st);
  analysis an(a, errmes);
  auto restore = [&] { krseha(fixed_text::trim(eha), st); };
  if (an.p() && a.doalli != 0) {
    restore();
    termination::status_stop(rftd_tag, "E-PRELIM/DOALLI problem", termination::prog_err_id, errmes);
    return;
  }
  if (!an.requests()) return;
  for (;;) {
    if (!an.backward()) return;
    an.paired_reads();
    // One round is enough outside the preliminary pass and post-sim pass 2, because there
    // displays, writes and assertions are settled within backward().
    if (!(an.p() || an.s2())) break;
    if (!an.fixed_point_changed()) break;
  }
  if (qgdebg::is_on(qgdebg::list_action_flags)) {
    const auto& c = qbqgcom1::vars();
    kr_output::kr_to_out("t", 0, "DOIG values at end of QGRFTD:");
    for (std::int32_t ig = 1; ig <= c.numig; ++ig) kr_output::kr_to_out("t", 0, std::string(1, at(c.doig, ig)));
  }
  restore();
}

void qglssw(std::int32_t numigo, bool isfnlv, std::string& shactp, std::int32_t& shacno, bool& noxssw,
            termination::status_ref errmes) {
  (void)errmes;
  const auto& c = qbqgcom1::vars();
  // The write number of statement ig: the count of writes among statements 1 to ig.
  std::vector<std::int32_t> wrno(static_cast<std::size_t>(c.numig) + 1, 0);
  // The tables of writes are indexed by write number, not statement number. If statements 2 and 5
  // are writes, wrno[5] is 2.
  std::int32_t count = 0;
  for (std::int32_t ig = 1; ig <= c.numig; ++ig) {
    if (at(c.igtp, ig).view() == "wr") ++count;
    wrno[static_cast<std::size_t>(ig)] = count;
  }
  auto new_file_write = [&](std::int32_t ig) {
    if (at(c.igpostsim, ig) != 'n' || at(c.igtp, ig).view() != "wr") return false;
    const std::int32_t fl = at(c.wrfln, wrno[static_cast<std::size_t>(ig)]);
    return fl != -1 && fl > 0 && at(c.fltyp, fl).view() == "new";
  };
  shactp = "1";
  shacno = 0;
  // This first search covers the model's own statements too and gives the answer when no extra
  // write is found. With numig 10, numigo 7 and new-file writes at 4 and 9, the result is 9 and
  // noxssw false. With 4 alone it is 4 and noxssw true.
  for (std::int32_t ig = c.numig; ig >= 1; --ig) {
    if (new_file_write(ig)) {
      shactp = "wr";
      shacno = ig;
      break;
    }
  }
  for (std::int32_t ig = c.numig; ig > numigo; --ig) {
    if (new_file_write(ig)) {
      shactp = "wr";
      shacno = ig;
      noxssw = false;
      return;
    }
  }
  noxssw = true;
  // This replaces even a write found among the model's own statements. In the example with a write
  // at 4 alone, the result becomes "eu" and 11.
  if (isfnlv) {
    shactp = "eu";
    shacno = c.numig + 1;
  }
}

}  // namespace action_flags
