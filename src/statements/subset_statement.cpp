// The SUBSET statement parser and the implied subset relations.

#include "statements/subset_statement.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qbunits.h"
#include "startup/direct_records.h"
#include "startup/krmanref.h"
#include "statements/statement_lookup.h"
#include "tables/qbqgcom1.h"
#include "tables/ss_info.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace subset_statement {

namespace {

using statement_reader::is_word;
using statement_reader::upper_name;
using statement_reader::semantic;
using table_store::at;

constexpr std::string_view tag = "QBSSS";

// The name comes back without its trailing blanks, so it can be set straight between quotes in a
// message.
std::string set_name(std::int32_t s) { return std::string(at(qbqgcom1::vars().stnam, s).trimmed()); }

// The name of element address a (the element scratch file, record a).
std::string element_name(std::int64_t a, termination::status_ref errmes) {
  // Element names are read into a field of 12 characters. The trailing blanks are cut so that
  // names can be used as map keys and in messages.
  std::string rec(12, ' ');
  qbgtrc(qbunits::vars().eltun, static_cast<std::int32_t>(a), rec, errmes);
  return std::string(fixed_text::trim_right(rec));
}

// A semantic error reported at the token (t) with a message written in mode
// "t" only, not on the Information file.
void to_terminal(const statement_reader::token& t, std::string_view message, const statement_reader::statement_text& s,
                 termination::status_ref errmes) {
  statement_reader::qbsme2(t.sttok, s, errmes);
  kr_output::out(message);
}

// The checks of the two sets once both are known.
void pair_checks(const statement_reader::token& t, char stp, const statement_reader::statement_text& s,
                 termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  // Entry numss + 1 is the one being filled: qbsss has put both set numbers there before it calls
  // this function, but numss itself is raised only at the closing ";".
  const std::int32_t e = q.numss + 1;
  const std::int32_t sm = at(q.ssltsn, e), bg = at(q.ssbgsn, e);
  const char ts = at(q.sttp, sm), tb = at(q.sttp, bg);
  // Reporting a mixed pair does not end the checks. The element checks below still run, so one
  // statement can give several reports.
  if ((ts == 'n' && tb == 'i') || (ts == 'i' && tb == 'n')) {
    semantic(t,
             " Sets '" + set_name(sm) + "' and '" + set_name(bg) +
                 R"(' are of different types; one is\\n  intertemporal, the other is not.)",
             s, errmes);
  }
  // The codes decide which comparison is possible: "f" for fixed element names, "i" for
  // intertemporal elements, "u" for a set whose elements are not specified.
  const char es = at(q.stelst, sm), eb = at(q.stelst, bg);
  const auto without_with = [&] {
    semantic(t,
             " Set " + set_name(sm) + " does not have intertemporal elements and set " + set_name(bg) +
                 " has intertemporal elements. This is not allowed in a subset statement.",
             s, errmes);
  };
  const auto with_without = [&] {
    semantic(t,
             " Set " + set_name(sm) + " has intertemporal elements and set " + set_name(bg) +
                 " does not have intertemporal elements. This is not allowed in a subset statement.",
             s, errmes);
  };
  const auto explain_intertemporal = [&] {
    kr_output::out(
        " When using intertemporal sets in a subset statement both sets must be declared as intertemporal sets and "
        "both sets must have fixed elements, or, both sets must have intertemporal elements.");
    krmanref::manreftt("krd2.7.2.1", "[See section 7.2.1 of KRD-2.]", errmes);
  };
  // BY_NUMBERS needs at least one set with unspecified elements, and then returns here, as there
  // are no names to compare. With elements specified in both sets the statement is reported and
  // the element checks below are still made.
  if (stp == 'n') {
    if (es == 'u') {
      if (eb == 'i') without_with(), explain_intertemporal();
      return;
    }
    if (eb == 'u') {
      if (es == 'i') with_without(), explain_intertemporal();
      return;
    }
    semantic(t, " Cannot be 'BY_NUMBERS' as both sets have elements specified.", s, errmes);
  }
  if (es == 'f' && eb == 'f') {
    // Maps each name of the big set, in capitals, to its position from 1. Element k is record
    // stadd + k - 1 of the scratch file, so with stadd 41 the third element is record 43.
    std::unordered_map<std::string, std::int64_t> big;
    for (std::int32_t k = 1; k <= at(q.stszub, bg); ++k) {
      const auto [it, added] = big.emplace(upper_name(element_name(at(q.stadd, bg) + k - 1, errmes)), k);
      // emplace does not replace an existing key, so a failed insertion means the name came
      // earlier. Names that differ only in letter case count as the same element.
      if (!added) {
        termination::status_stop(tag, "E-Big set has duplicate elements", termination::prog_err_id, errmes);
        return;
      }
    }
    // Position in the big set of the last small-set element that was found; 0 until one is found.
    std::int64_t last = 0;
    for (std::int32_t k = 1; k <= at(q.stszub, sm); ++k) {
      const std::string name = element_name(at(q.stadd, sm) + k - 1, errmes);
      const auto it = big.find(upper_name(name));
      if (it == big.end()) {
        semantic(t,
                 R"( Element ")" + name + R"(" of the first set ")" + set_name(sm) + R"(" is not in this set ")" +
                     set_name(bg) + R"(".)",
                 s, errmes);
        continue;
      }
      // Elements of an intertemporal small set must stand next to each other, in order, in the big
      // set. With positions 4, 5, 7 the third gives 5 + 1 = 6, not 7, and is reported. An element
      // that is not found leaves last unchanged.
      if (ts == 'i' && k > 1 && last + 1 != it->second) {
        semantic(t, R"( This intertemporal set ")" + set_name(sm) + R"(" has a gap in its elements.)", s, errmes);
      }
      last = it->second;
    }
  } else if ((es == 'f' && eb == 'i') || (es != 'i' && eb == 'i')) {
    without_with();
    explain_intertemporal();
  } else if (es == 'i' && eb == 'i') {
    if (upper_name(at(q.stistm, sm).view()) != upper_name(at(q.stistm, bg).view())) {
      semantic(t, " The sets have different intertemporal elements stems.", s, errmes);
    }
    // The starts are compared only when both sets have the same stiscn and it is not negative;
    // then stisin decides. With small 0 and big 1 the small set begins too early. With different
    // stiscn values nothing is reported, since the order cannot be told from these fields.
    if (at(q.stiscn, sm) == at(q.stiscn, bg) && at(q.stiscn, sm) >= 0 && at(q.stisin, sm) < at(q.stisin, bg)) {
      to_terminal(t, " The first element of '" + set_name(sm) + "' is not in '" + set_name(bg) + "'.", s, errmes);
    }
    // Mirror of the test above for the last elements: here the small set is reported when its
    // stiein is the larger one.
    if (at(q.stiecn, sm) == at(q.stiecn, bg) && at(q.stiecn, sm) >= 0 && at(q.stiein, sm) > at(q.stiein, bg)) {
      to_terminal(t, " The last element of '" + set_name(sm) + "' is not in '" + set_name(bg) + "'.", s, errmes);
    }
  } else if (es == 'i') {
    with_without();
    explain_intertemporal();
  }
}

}  // namespace

// Runs as a state machine that takes one token per turn. States 1, 21 and 22 read the qualifier
// and small set, 2 to 4 the fixed words, 5 the big set, 11 to 14 the file clause and 6 the
// semicolon. A return before the end of state 6 leaves f.tbn at 0 and the table count unchanged.
void qbsss(subset_facts& f, const statement_reader::statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  auto& q = qbqgcom1::vars();
  auto& d = qbsdec::vars();
  f = subset_facts{};
  const std::int32_t e = q.numss + 1;
  // The entry may still hold numbers from a statement that was given up. State 5 takes a value
  // above 0 as a set that was found, so both are cleared first.
  at(q.ssltsn, e) = 0;
  at(q.ssbgsn, e) = 0;
  bool qualifier = false;
  statement_lookup::file_clause clause;
  statement_reader::token t;
  bool tkproc = true;
  int state = 1;
  // For kind "e" the tokenizer has already shown the statement with its marker, so only the
  // explanation is added.
  const auto fail = [&](std::string_view line) {
    if (t.type != 'e') statement_reader::qbsse2(t.sttok, s, errmes);
    statement_reader::explain(line);
  };
  // Run for the small set and then for the big one. The qualifier stands before both names, so
  // f.stp is settled by then, with "e" when no qualifier was given. A set number of 0 or less is
  // passed over.
  const auto set_checks = [&](std::int32_t setno) {
    if (setno <= 0) return;
    if (f.stp == 'e' && at(q.stelst, setno) == 'u') {
      semantic(t, " Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified.", s, errmes);
    }
    if (f.stp == 'n' && at(q.sttp, setno) == 'i') {
      semantic(t, " Intertemporal sets are not allowed in SUBSET (BY_NUMBERS).", s, errmes);
    }
  };
  // Moves to the next state only when the word matches. On a mismatch qbsxw has already reported
  // it, and the caller just returns.
  const auto word = [&](std::string_view w, int next) {
    bool syer = false;
    statement_reader::qbsxw(t, w, syer, s, errmes);
    if (!syer) state = next;
    return !syer;
  };
  for (;;) {
    // When tkproc is false the current token is used a second time instead of reading a new one.
    // The flag is set again straight after, so this holds for one turn only.
    if (tkproc) {
      statement_reader::qbsnt2(t, s, errmes);
      if (errmes.is_error()) return;
      if (t.type == 'f') f.eof = true;
    }
    tkproc = true;
    switch (state) {
      case 1:
        if (t.is('o', "(") && !qualifier) {
          state = 21;
        } else if (t.type == 'n') {
          const std::int32_t setno = statement_lookup::qbsmst(t, s, errmes);
          at(q.ssltsn, e) = setno;
          set_checks(setno);
          state = 2;
        } else {
          return fail(" Expecting name of the small set.");
        }
        break;
      case 21:
        if (is_word(t, "BY_ELEMENTS") || is_word(t, "BY_NUMBERS")) {
          f.stp = is_word(t, "BY_ELEMENTS") ? 'e' : 'n';
          state = 22;
        } else {
          return fail(" Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).");
        }
        break;
      case 22:
        if (!t.is('o', ")")) return fail(" Expecting ')'.");
        // Lets the parentheses come only once: a second "(" in state 1 is then refused as not
        // being a set name.
        qualifier = true;
        state = 1;
        break;
      case 2:
        if (!word("IS", 3)) return;
        break;
      case 3:
        if (!word("SUBSET", 4)) return;
        break;
      case 4:
        if (!word("OF", 5)) return;
        break;
      case 5: {
        if (t.type != 'n') return fail(" Expecting name of the big set.");
        const std::int32_t setno = statement_lookup::qbsmst(t, s, errmes);
        at(q.ssbgsn, e) = setno;
        set_checks(setno);
        // The pair is checked only while the statement has no error and both sets were found,
        // because pair_checks uses both numbers as table indexes.
        if (d.krok && at(q.ssltsn, e) > 0 && setno > 0) pair_checks(t, f.stp, s, errmes);
        if (errmes.is_error()) return;
        // BY_ELEMENTS must end here with ";", while BY_NUMBERS must go on with the READ clause.
        state = f.stp == 'e' ? 6 : 11;
        break;
      }
      case 11:
        if (!word("READ", 12)) return;
        break;
      case 12:
        if (!word("ELEMENT", 13)) return;
        break;
      case 13:
        if (!word("NUMBERS", 14)) return;
        // The clause is set up once, before state 14, because it carries the progress of qbsloc
        // from one token to the next.
        clause = {};
        clause.loctp = 'r';
        clause.hdreq = true;
        break;
      case 14:
        statement_lookup::qbsloc(clause, t, s, errmes);
        if (clause.syer || errmes.is_error()) return;
        if (clause.done) {
          f.enfn = clause.fileno;
          f.enhd = clause.header;
          // If the clause ended on a token it did not use, tkproc is false and state 6 looks at
          // that same token.
          tkproc = clause.tkproc;
          state = 6;
        }
        break;
      case 6: {
        if (!t.is('o', ";")) return fail(" Expecting ';'.");
        // With semantic checks off or an error found, numss stays as it is, so the next statement
        // fills the same entry again.
        if (!qbpflags::vars().semchk || !d.krok) return;
        const std::int32_t sm = at(q.ssltsn, e), bg = at(q.ssbgsn, e);
        // A set in itself, or a pair already entered, gives the information text but is still
        // appended. In an ordinary statement (currentpostsim "n") an earlier post-sim entry does
        // not count as known.
        bool known = sm == bg;
        for (std::int32_t j = 1; j <= q.numss && !known; ++j) {
          known = at(q.ssltsn, j) == sm && at(q.ssbgsn, j) == bg &&
                  !(d.currentpostsim == 'n' && q.sspostsim && at(q.sspostsim, j) == 'y');
        }
        if (known) {
          statement_reader::explain("Declaration of '" + set_name(sm) + "' as a SUBSET of '" + set_name(bg) +
                                    R"('.\\n%% Information only. \\n    This subset relation is a consequence of earlier subset declarations.)");
        }
        q.numss = e;
        f.tbn = e;
        return;
      }
      default:
        termination::status_stop(tag, "E-Unexpected state", termination::prog_err_id, errmes);
        return;
    }
  }
}

void qbaddss(std::int32_t thisssno, bool ignorepostsimss, std::int32_t& numnewss, termination::status_ref errmes) {
  kr_callinfo::guard g("QBADDSS");
  auto& q = qbqgcom1::vars();
  numnewss = 0;
  const std::int32_t self = thisssno < 0 ? -thisssno : thisssno;
  const std::int32_t sm = at(q.ssltsn, self), bg = at(q.ssbgsn, self);
  if (q.numst <= 0) return;
  const char psim = ignorepostsimss ? 'n' : 'y';
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  // Looks at the pairs collected in this call and at the whole table, so a relation reached by
  // both steps is entered once. Post-sim entries count here too.
  const auto known = [&](std::int32_t a, std::int32_t b) {
    for (const auto& p : pairs) {
      if (p.first == a && p.second == b) return true;
    }
    for (std::int32_t j = 1; j <= q.numss; ++j) {
      if (at(q.ssltsn, j) == a && at(q.ssbgsn, j) == b) return true;
    }
    return false;
  };
  // Step 0 pairs the small set with the sets that contain the big one; step 1 pairs the sets
  // inside the small one with the big set. For entry B in C, with A in B and C in D known, this
  // gives B in D and A in C. A in D is not formed in this call.
  for (int step = 0; step < 2; ++step) {
    for (std::int32_t k = 1; k <= q.numst; ++k) {
      if (k == (step == 0 ? sm : bg)) continue;
      bool is = false;
      if (step == 0) {
        ss_info::a_subset_b(bg, k, psim, q.numss, is, errmes);
      } else {
        ss_info::a_subset_b(k, sm, psim, q.numss, is, errmes);
      }
      if (errmes.is_error()) return;
      const std::pair<std::int32_t, std::int32_t> p = step == 0 ? std::pair{sm, k} : std::pair{k, bg};
      if (is && !known(p.first, p.second)) pairs.push_back(p);
    }
  }
  numnewss = static_cast<std::int32_t>(pairs.size());
  if (numnewss == 0) return;
  // Room for all new entries is made before the first is written. Statement space is needed only
  // when thisssno is positive.
  incpar(std::int64_t{q.numss} + numnewss, q.mmnss, "MMNSS", errmes);
  if (thisssno > 0) incpar(std::int64_t{q.numig} + numnewss, q.mmnig, "MMNIG", errmes);
  if (errmes.is_error()) return;
  for (std::int32_t i = 1; i <= numnewss; ++i) {
    const auto [a, b] = pairs[static_cast<std::size_t>(i - 1)];
    const std::int32_t n = q.numss + i;
    if (a == b) {
      termination::status_stop("QBADDSS", "E-Expect Small/Big SetNos to be different", termination::prog_err_id,
                               errmes);
      return;
    }
    at(q.ssltsn, n) = a;
    at(q.ssbgsn, n) = b;
    at(q.sstp, n) = 's';
    // When post-sim relations are taken into account each new entry is marked post-sim; otherwise
    // only one with a post-sim set is.
    const bool postsim =
        !ignorepostsimss || qbqgcom1::stispostsim(a, errmes) || qbqgcom1::stispostsim(b, errmes);
    at(q.sspostsim, n) = postsim ? 'y' : 'n';
    at(q.ssenfn, n) = 0;
    at(q.ssenhd, n) = "    ";
    if (thisssno > 0) {
      const std::int32_t gno = q.numig + i;
      table::qbnewig(gno, errmes);
      at(q.igtp, gno) = "ss";
      at(q.igtbn, gno) = n;
      at(q.igpostsim, gno) = at(q.sspostsim, n);
      at(q.ncsrig, gno) = 0;
      // numig still has its old value here, so each added statement takes the position of the last
      // statement entered before this call.
      at(q.iglno, gno) = at(q.iglno, q.numig);
      at(q.igcno, gno) = at(q.igcno, q.numig);
    }
    kr_output::out(std::string(postsim ? " [Postsim statement " : " [Statement ") + "\"" + set_name(a) +
                   " is subset of " + set_name(b) + " ;\" added by QORVA.]");
  }
  // The counts are raised only after the loop, since n, gno and the copied positions are all
  // reckoned from the old values.
  q.numss += numnewss;
  if (thisssno > 0) q.numig += numnewss;
}

}  // namespace subset_statement
