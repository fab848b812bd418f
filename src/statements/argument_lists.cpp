// Quantifiers, argument lists, lists of sets and elements and element
// arguments of the WRITE and DISPLAY statements.

#include "statements/argument_lists.h"

#include <algorithm>
#include <initializer_list>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qbunits.h"
#include "base/run_state.h"
#include "startup/direct_records.h"
#include "startup/krmanref.h"
#include "statements/statement_lookup.h"
#include "tables/argument_sets.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace qbsgq_names {
namespace {
qbsgq_names_state g;
const bool g_reg = run_state::add_reset([] { g = qbsgq_names_state{}; });
}  // namespace
qbsgq_names_state& vars() { return g; }
}  // namespace qbsgq_names

namespace qbsrwd1 {
namespace {
qbsrwd1_state g;
const bool g_reg = run_state::add_reset([] { g = qbsrwd1_state{}; });
}  // namespace
qbsrwd1_state& vars() { return g; }
}  // namespace qbsrwd1

namespace argument_lists {

namespace {

using statement_reader::is_word;
using statement_reader::same_name;
using statement_reader::semantic;
using statement_reader::syntax;
using statement_reader::token;
using table_store::at;

std::string set_name(std::int32_t k) { return std::string(at(qbqgcom1::vars().stnam, k).trimmed()); }

std::string cut12(std::string_view name) { return std::string(name.substr(0, 12)); }

// The position of name among the active indices (0: not active).
std::int32_t active_index(const index_stack& ix, std::string_view name) {
  for (std::int32_t k = 1; k <= ix.tpinsk; ++k) {
    if (same_name(ix.inisk[static_cast<std::size_t>(k - 1)], cut12(name))) return k;
  }
  return 0;
}

// The set expected at argument position narg of coefficient or variable cvno.
std::int32_t expected_set(std::int32_t cvno, char which, std::int32_t narg, termination::status_ref errmes) {
  if (cvno <= 0) return 0;
  std::int32_t nargs = 0;
  std::array<std::int32_t, mvinc5::max_full_args> sets{};
  mvinc5::getfullargsetno(which == 'v' ? "vc" : "cs", cvno, nargs, sets, errmes);
  if (narg < 1 || narg > nargs || narg > static_cast<std::int32_t>(sets.size())) return 0;
  return sets[static_cast<std::size_t>(narg - 1)];
}

std::int32_t declared_count(std::int32_t cvno, char which) {
  const auto& q = qbqgcom1::vars();
  return which == 'v' ? at(q.vcnind, cvno) : at(q.csnind, cvno);
}

// The name of element address a on the element file.
std::string element_at(std::int64_t a, termination::status_ref errmes) {
  std::string rec(12, ' ');
  qbgtrc(qbunits::vars().eltun, static_cast<std::int32_t>(a), rec, errmes);
  return rec;
}

std::string padded12(std::string_view name) {
  std::string p(name.substr(0, 12));
  p.resize(12, ' ');
  return p;
}

// The position (from 1) of the element in fixed set k, 0 when absent.
std::int32_t element_position(std::int32_t k, std::string_view name, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const std::string want = padded12(name);
  for (std::int32_t p = 0; p < at(q.stszub, k); ++p) {
    if (same_name(element_at(std::int64_t{at(q.stadd, k)} + p, errmes), want)) return p + 1;
    if (errmes.is_error()) return 0;
  }
  return 0;
}

bool postsim_set(std::int32_t k) {
  const auto& q = qbqgcom1::vars();
  return q.stpostsim && at(q.stpostsim, k) == 'y';
}

// A new statement entry of the kind for table entry tbn.
bool add_statement(std::string_view kind, std::int32_t tbn, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  incpar(std::int64_t{q.numig} + 1, q.mmnig, "MMNIG", errmes);
  if (errmes.is_error()) return false;
  ++q.numig;
  at(q.igtp, q.numig) = kind;
  at(q.igtbn, q.numig) = tbn;
  at(q.ncsrig, q.numig) = 0;
  at(q.igpostsim, q.numig) = qbsdec::vars().currentpostsim;
  return true;
}

// The subset pair making k a subset of big, with its statement.
bool add_subset_pair(std::int32_t k, std::int32_t big, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  incpar(std::int64_t{q.numss} + 1, q.mmnss, "MMNSS", errmes);
  if (errmes.is_error()) return false;
  incpar(std::int64_t{q.numig} + 1, q.mmnig, "MMNIG", errmes);
  if (errmes.is_error()) return false;
  const std::int32_t ss = ++q.numss;
  at(q.ssltsn, ss) = k;
  at(q.ssbgsn, ss) = big;
  at(q.sstp, ss) = 'e';
  at(q.ssenhd, ss) = "";
  at(q.ssenfn, ss) = 0;
  at(q.sspostsim, ss) = qbsdec::vars().currentpostsim;
  return add_statement("ss", ss, errmes);
}

// The name of a new one-element set for the element: "S@" + name, else the
// first free numbered name; empty when none is free.
std::string one_element_set_name(std::string_view name) {
  const auto& q = qbqgcom1::vars();
  const auto taken = [&](std::string_view n) {
    for (std::int32_t k = 1; k <= q.numst; ++k) {
      if (same_name(at(q.stnam, k).trimmed(), n)) return true;
    }
    return false;
  };
  const std::string first = "S@" + std::string(fixed_text::trim_right(name.substr(0, 10)));
  if (!taken(first)) return first;
  for (std::int32_t n = 1; n <= 99999; ++n) {
    const std::string digits = std::to_string(n);
    const std::string candidate = "S@" + std::string(5 - digits.size(), 'x') + digits;
    if (!taken(candidate)) return candidate;
  }
  return {};
}

}  // namespace

bool is_subset(std::int32_t a, std::int32_t b, termination::status_ref errmes) {
  if (a == b) return true;
  const auto& q = qbqgcom1::vars();
  bool answer = false;
  std::int32_t level = 0;
  std::array<std::int32_t, 200> chain{};
  tables_hooks::call(tables_hooks::hooks().qbsmis, "qbsmis", a, b, qbsdec::vars().currentpostsim == 'n', q.numss,
                     answer, level, std::span<std::int32_t>(chain), errmes);
  return answer;
}

void qbsitch(std::int32_t setno, std::int32_t exsetn, char indexexptype, std::string_view thisindexname,
             std::int32_t sttok, const statement_reader::statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSITCH");
  if (indexexptype != 'i') {
    termination::status_stop("QBSITCH", "E-Unexpected IndexExpType: " + std::string(1, indexexptype),
                             termination::prog_err_id, errmes);
    return;
  }
  const std::string description = R"(index ")" + std::string(fixed_text::trim_right(thisindexname)) + R"(")";
  if (setno <= 0 || exsetn <= 0) return;
  const auto& q = qbqgcom1::vars();
  const std::string sname = set_name(setno), ename = set_name(exsetn);
  const auto report = [&](std::initializer_list<std::string> lines, bool reference) {
    statement_reader::qbsme2(sttok, s, errmes);
    for (const auto& line : lines) statement_reader::explain(line);
    if (reference) krmanref::manreftt("krd2.7.4", "[See section 7.4 of KRD-2.]", errmes);
  };
  const bool its = at(q.sttp, setno) == 'i', ite = at(q.sttp, exsetn) == 'i';
  if (its && !ite) {
    return report({" Expected " + description + " to range over non-intertemporal set",
                   R"(    (either ")" + ename + R"(" or a subset of ")" + ename +
                       R"(")\\n    but it is ranging over intertemporal set ")" + sname + R"(".)"},
                  false);
  }
  if (ite && !its) {
    return report({" Expected " + description + " to range over intertemporal set",
                   R"(    (either ")" + ename + R"(" or a subset of ")" + ename +
                       R"(")\\n    but it is ranging over non-intertemporal set ")" + sname + R"(".)"},
                  false);
  }
  if (!its) return;
  const char els = at(q.stelst, setno), ele = at(q.stelst, exsetn);
  const std::string fixed_lines[] = {" Expected " + description,
                                     R"(  to range over ")" + ename + R"(" or a subset of ")" + ename + R"(")",
                                     R"(   since set ")" + ename + R"(" has fixed elements.)"};
  if (els == 'i' && ele == 'i') {
    const std::string_view stem_s = at(q.stistm, setno).view(), stem_e = at(q.stistm, exsetn).view();
    if (stem_s == stem_e) return;
    return report({" Expected " + description + " to range over a set with intertemporal element",
                   R"(  stem ")" + std::string(fixed_text::trim_right(stem_e)) + R"(" (the intertemporal element stem for set ")" + ename +
                       R"("))",
                   R"(   but it is ranging over the set ")" + sname + R"(" with intertemporal element stem ")" +
                       std::string(fixed_text::trim_right(stem_s)) + R"(".)"},
                  true);
  }
  if (els == 'i' && ele == 'f') return report({fixed_lines[0], fixed_lines[1], fixed_lines[2]}, true);
  if (els == 'f' && ele == 'f') {
    const bool sub = is_subset(setno, exsetn, errmes);
    if (errmes.is_error() || sub) return;
    report({fixed_lines[0], fixed_lines[1], fixed_lines[2]}, true);
  }
}

void qbsmix(const token& t, std::int32_t& indno, index_stack& ix, const statement_reader::statement_text& s,
            termination::status_ref errmes) {
  kr_callinfo::guard g("QBSMIX");
  bool letter = false;
  krislt(t.text.empty() ? ' ' : t.text[0], letter, errmes);
  if (!letter) syntax(t, " Index names must begin with a letter.", s, errmes);
  if (t.ltoken() > 12) syntax(t, " Indices are limited to 12 characters.", s, errmes);
  const std::string name = cut12(t.text);
  if (active_index(ix, name) > 0) semantic(t, " Index is already active.", s, errmes);
  auto& names = qbsgq_names::vars().innam;
  bool isloop = false;
  std::int32_t loopindex = 0, loopset = 0;
  qbqgcom1::indexisloopindex(name, qbsgq_names::mmnin, names, isloop, loopindex, loopset, errmes);
  if (errmes.is_error()) return;
  if (isloop) semantic(t, " Index is already used as loop index", s, errmes);
  incpar(std::int64_t{ix.tpinsk} + 1, mminsk, "MMINSK", errmes);
  if (errmes.is_error()) return;
  ++ix.tpinsk;
  const auto top = static_cast<std::size_t>(ix.tpinsk - 1);
  ix.inisk[top] = name;
  indno = 0;
  for (std::size_t p = 0; p < names.size(); ++p) {
    if (same_name(names[p].trimmed(), name)) indno = static_cast<std::int32_t>(p + 1);
    if (indno > 0) break;
  }
  if (indno == 0) {
    incpar(static_cast<std::int64_t>(names.size()) + 1, qbsgq_names::mmnin, "MMNIN declared locally in QGPEAC",
           errmes);
    if (errmes.is_error()) return;
    names.emplace_back(name);
    indno = static_cast<std::int32_t>(names.size());
  }
  ix.innisk[top] = indno;
}

void qbsgq(std::string_view igtype, quantifier& q, index_stack& ix, const statement_reader::statement_text& s,
           termination::status_ref errmes) {
  kr_callinfo::guard g("QBSGQ");
  q = quantifier{};
  static constexpr std::array<std::string_view, 7> messages = {
      " Expecting '(' as part of a quantifier.",         " Expecting 'ALL' as part of a quantifier.",
      " Expecting ',' as part of a quantifier.",         " Expecting 'index name' as part of a quantifier.",
      " Expecting ',' as part of a quantifier.",         " Expecting 'set name' as part of a quantifier.",
      " Expecting ')' as part of a quantifier."};
  for (std::int32_t state = 1;; ++state) {
    token t;
    statement_reader::qbsnt2(t, s, errmes);
    if (errmes.is_error()) return;
    const std::string_view message = messages[static_cast<std::size_t>(state - 1)];
    const auto fail = [&] {
      if (t.type == 'f') q.eof = true;
      if (t.type == 'e') {
        statement_reader::explain(message);
      } else {
        syntax(t, message, s, errmes);
      }
      q.syer = true;
    };
    if (t.type == 'f' || t.type == 'e') return fail();
    switch (state) {
      case 1:
      case 3:
      case 5:
        if (!t.is('o', state == 1 ? "(" : ",")) return fail();
        break;
      case 2:
        if (!is_word(t, "ALL")) return fail();
        break;
      case 4:
        if (t.type != 'n') return fail();
        q.index = t.text;
        qbsmix(t, q.indno, ix, s, errmes);
        if (errmes.is_error()) return;
        break;
      case 6:
        if (t.type != 'n') return fail();
        q.set = t.text;
        q.setno = statement_lookup::qbsmst(t, s, errmes);
        if (errmes.is_error()) return;
        ix.stnisk[static_cast<std::size_t>(ix.tpinsk - 1)] = q.setno > 0 ? q.setno : -1;
        break;
      default:
        if (!t.is('o', ")") && !t.is('o', ":")) return fail();
        if (t.is('o', ":") && (igtype == "rd" || igtype == "wr" || igtype == "ds")) {
          semantic(t, " Conditionals not allowed here.", s, errmes);
        }
        q.iscond = t.is('o', ":");
        return;
    }
  }
}

void qbsgsea(bool allowelements, found_arguments& fa, const statement_reader::statement_text& s,
             termination::status_ref errmes) {
  kr_callinfo::guard g("QBSGSEA");
  fa.eof = fa.syer = false;
  fa.numargfound = 0;
  fa.argsetnumbers.fill(-100);
  fa.argelementnames.fill(std::string(64, ' '));
  static constexpr std::array<std::string_view, 3> messages = {
      R"( Expecting "(" as start of list of sets and elements.)", " Expecting set or element name.",
      R"x( Expecting "," or ")".)x"};
  const auto& q = qbqgcom1::vars();
  std::int32_t state = 1;
  for (;;) {
    token t;
    statement_reader::qbsnt2(t, s, errmes);
    if (errmes.is_error()) return;
    fa.sttok = t.sttok;
    if (t.type == 'e') return;
    bool bad = t.type == 'f';
    if (bad) fa.eof = true;
    const auto too_many = [&] {
      statement_reader::qbsme2(t.sttok, s, errmes);
      statement_reader::explain("At most " + kr_output::num(dimarrays) + " arguments are allowed here.");
    };
    if (!bad && state == 1) {
      bad = !t.is('o', "(");
      state = 2;
    } else if (!bad && state == 2) {
      if (t.type == 'n') {
        std::int32_t found = 0;
        for (std::int32_t k = 1; k <= q.numst && found == 0; ++k) {
          if (same_name(at(q.stnam, k).trimmed(), t.text)) found = k;
        }
        if (found > 0) {
          if (++fa.numargfound > dimarrays) return too_many();
          fa.argsetnumbers[static_cast<std::size_t>(fa.numargfound - 1)] = found;
        } else {
          semantic(t, "Unknown set name.", s, errmes);
        }
        state = 3;
      } else if (t.type == 'q' && allowelements) {
        if (++fa.numargfound > dimarrays) return too_many();
        std::string e = t.text.substr(0, 64);
        e.resize(64, ' ');
        fa.argelementnames[static_cast<std::size_t>(fa.numargfound - 1)] = e;
        fa.argsetnumbers[static_cast<std::size_t>(fa.numargfound - 1)] = 0;
        state = 3;
      } else {
        bad = true;
      }
    } else if (!bad) {
      if (t.is('o', ")")) return;
      if (t.is('o', ",")) {
        state = 2;
      } else {
        bad = true;
      }
    }
    if (bad) {
      fa.syer = true;
      syntax(t, messages[static_cast<std::size_t>(state - 1)], s, errmes);
      return;
    }
  }
}

void qbscen(std::string_view eltnam, std::int32_t exsetn, std::int32_t& eltno, std::int32_t& elstno, std::int32_t sttok,
            const statement_reader::statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSCEN");
  constexpr std::string_view tag = "QBSCEN";
  eltno = elstno = 0;
  std::string name(fixed_text::trim_right(eltnam));
  if (name.empty()) name = " ";
  token at_tok;
  at_tok.sttok = sttok;
  bool isok = false;
  std::string message(256, ' ');
  krchname("Set element", name, true, isok, message, errmes);
  if (errmes.is_error()) return;
  if (!isok) {
    syntax(at_tok, " " + std::string(fixed_text::trim_right(message)), s, errmes);
    return;
  }
  auto& q = qbqgcom1::vars();
  const char status = at(q.stelst, exsetn);
  if (status == 'f') {
    const std::int32_t p = element_position(exsetn, name, errmes);
    if (errmes.is_error()) return;
    if (p > 0) {
      eltno = p;
      elstno = exsetn;
    } else {
      semantic(at_tok, " Expected an element of the set '" + set_name(exsetn) + "'.", s, errmes);
    }
    return;
  }
  if (status == 'i') {
    semantic(at_tok, " Intertemporal elements of intertemporal sets are not\\\\n  allowed as arguments.", s, errmes);
    krmanref::manreftt("krd2.4.2.4", "[See Section 4.2.4 of KRD-2.]", errmes);
    return;
  }
  if (status == 'u') {
    semantic(at_tok, " No elements of the set '" + set_name(exsetn) + "' have been declared.", s, errmes);
    return;
  }
  if (std::string_view("=EFRpr").find(status) == std::string_view::npos) {
    kr_output::kr_to_out("t", 0, "EXSETN=", kr_output::num(exsetn), ", stnam(exsetn)=\"",
                         std::string(at(q.stnam, exsetn).view()), "\"");
    kr_output::kr_to_out("t", 0, "\\\\n %% STELST(EXSETN)=", std::string(1, status));
    termination::status_stop(tag, "E-Unexpected STELST", termination::prog_err_id, errmes);
    return;
  }
  // A run-time set: a one-element set with this element, a subset of it.
  const bool postsim = qbsdec::vars().currentpostsim == 'y';
  for (const bool need_subset : {true, false}) {
    for (std::int32_t k = 1; k <= q.numst; ++k) {
      if (!postsim && postsim_set(k)) continue;
      if (at(q.stelst, k) != 'f' || at(q.stszub, k) != 1) continue;
      if (need_subset && !is_subset(k, exsetn, errmes)) continue;
      if (errmes.is_error()) return;
      if (!same_name(element_at(at(q.stadd, k), errmes), padded12(name))) continue;
      if (!need_subset && !add_subset_pair(k, exsetn, errmes)) return;
      eltno = 1;
      elstno = k;
      return;
    }
  }
  incpar(std::int64_t{q.numst} + 1, q.mmnst, "MMNST", errmes);
  if (errmes.is_error()) return;
  incpar(std::int64_t{q.numig} + 1, q.mmnig, "MMNIG", errmes);
  if (errmes.is_error()) return;
  const std::string setname = one_element_set_name(name);
  if (setname.empty()) {
    kr_output::kr_to_out("t", 0, " Too many elements of run-time sets used in QORVA Input file");
    termination::status_stop(tag, "E - Element set names exhausted", termination::user_err_id, errmes);
    return;
  }
  auto& tpstel = mvinc1::sim().tpstel;
  std::string longn = padded12(name);
  longn.resize(40, ' ');
  qbptrc(qbunits::vars().eltun, tpstel + 1, padded12(name) + longn, errmes);
  if (errmes.is_error()) return;
  ++tpstel;
  const std::int32_t k = ++q.numst;
  at(q.stnam, k) = setname;
  at(q.stlb, k) = ("Set with one element " + name + ", a subset of " + std::string(at(q.stnam, exsetn).view()))
                      .substr(0, 80);
  at(q.stelst, k) = 'f';
  at(q.stszub, k) = 1;
  at(q.sttp, k) = at(q.sttp, exsetn);
  at(q.stadd, k) = tpstel;
  at(q.stelfn, k) = 0;
  at(q.stisin, k) = 0;
  at(q.stiein, k) = 0;
  at(q.stszcn, k) = 0;
  at(q.stiscn, k) = -1;
  at(q.stiecn, k) = -1;
  at(q.stelhd, k) = "";
  at(q.stistm, k) = "";
  at(q.stszst, k) = 'f';
  at(q.stpostsim, k) = qbsdec::vars().currentpostsim;
  if (!add_statement("st", k, errmes)) return;
  if (!add_subset_pair(k, exsetn, errmes)) return;
  eltno = 1;
  elstno = k;
}

void qbsga(std::string_view igtype, std::int32_t cvno, char which, argument_record& r, const found_arguments* fa,
           std::int32_t osttok, const index_stack& ix, const statement_reader::statement_text& s,
           termination::status_ref errmes) {
  kr_callinfo::guard g("QBSGA");
  constexpr std::string_view tag = "QBSGA";
  std::string description;
  if (igtype == "wr") {
    description = "Write statement";
  } else if (igtype == "ds") {
    description = "Display statement";
  } else if (igtype == "rd") {
    description = "Read statement";
  } else {
    termination::status_stop(tag, "E-Unexpected IGTYPE: " + std::string(igtype), termination::prog_err_id, errmes);
    return;
  }
  if (which != 'c' && which != 'v') {
    termination::status_stop(tag, "E-Unexpected WHICH", termination::prog_err_id, errmes);
    return;
  }
  r = argument_record{};
  r.isinel.fill(' ');
  auto& seteltisin = qbsrwd1::vars().seteltisin;
  const bool semok = qbpflags::vars().semok;
  bool fullas = true;
  std::array<std::int32_t, maxarg> el_ieint{};
  std::int32_t exsetn = 0, elsno = 0;
  const auto& d = qbsdec::vars();

  // Looks at the token after the current one: an offset "+" or "-".
  const auto offset_follows = [&]() {
    statement_reader::qbssrp(errmes);
    token t;
    statement_reader::qbsnt2(t, s, errmes);
    statement_reader::qbsrrp(errmes);
    return t.is('o', "+") || t.is('o', "-");
  };
  const auto begin_argument = [&] { exsetn = expected_set(cvno, which, r.narg, errmes); };

  std::int32_t state = 1;
  if (fa == nullptr) {
    statement_reader::qbssrp(errmes);
    token t;
    statement_reader::qbsnt2(t, s, errmes);
    if (errmes.is_error()) return;
    if (t.type == 'e') {
      r.syer = true;
      return;
    }
    statement_reader::qbsrrp(errmes);
    if (!t.is('o', "(")) state = 0;  // no list: straight to the end checks
  }
  while (state != 0) {
    token t;
    if (fa == nullptr) {
      statement_reader::qbsnt2(t, s, errmes);
      if (errmes.is_error()) return;
    } else {
      t.sttok = osttok;
      if (state == 1) {
        t.type = 'o';
        t.text = "(";
      } else if (state == 2) {
        if (r.narg > fa->numargfound) {
          termination::status_stop(tag, "E-NARG too large, HaveFoundArguments case", termination::prog_err_id,
                                   errmes);
          return;
        }
        const auto k = static_cast<std::size_t>(r.narg - 1);
        if (r.narg > dimarrays) {
          t.type = 'o';
          t.text = ")";
        } else if (fa->argsetnumbers[k] != 0) {
          t.type = 'n';
          t.text = set_name(fa->argsetnumbers[k]);
        } else {
          t.type = 'q';
          t.text = std::string(fixed_text::trim_right(fa->argelementnames[k]));
          if (t.text.empty()) t.text = " ";
        }
      } else {
        t.type = 'o';
        t.text = r.narg < fa->numargfound ? "," : ")";
      }
    }
    const std::string_view message =
        state == 2 ? " Expecting a set mapping, index or element name." : " Expecting ',' or ')' to end an argument.";
    if (t.type == 'f' || t.type == 'e') {
      if (state == 1) {
        termination::status_stop(tag, "E-Unexpected state", termination::prog_err_id, errmes);
        return;
      }
      if (t.type == 'f') {
        r.eof = true;
        syntax(t, message, s, errmes);
      } else {
        statement_reader::explain(message);
        r.syer = true;
      }
      return;
    }
    if (state == 1) {
      if (!t.is('o', "(")) {
        termination::status_stop(tag, "E-Expected (", termination::prog_err_id, errmes);
        return;
      }
      r.narg = 1;
      begin_argument();
      state = 2;
      continue;
    }
    if (state == 2) {
      const bool recorded = r.narg <= maxarg;
      const auto k = static_cast<std::size_t>(std::min(r.narg, maxarg) - 1);
      if (r.narg == maxarg + 1) {
        semantic(t, " Number of arguments must not exceed " + kr_output::num(maxarg) + ".", s, errmes);
      }
      if (t.type == 'n') {
        std::int32_t setno = 0, number = 0;
        std::string name = t.text;
        if (fa == nullptr) {
          const std::int32_t a = active_index(ix, t.text);
          bool isloop = false;
          std::int32_t loopindex = 0, loopset = 0;
          if (a > 0) {
            number = ix.innisk[static_cast<std::size_t>(a - 1)];
            setno = ix.stnisk[static_cast<std::size_t>(a - 1)];
          } else {
            qbqgcom1::indexisloopindex(cut12(t.text), qbsgq_names::mmnin, qbsgq_names::vars().innam, isloop,
                                       loopindex, loopset, errmes);
            if (errmes.is_error()) return;
            if (isloop) {
              number = loopindex;
              setno = loopset;
            } else {
              bool found = false;
              char kind = ' ', postsim = ' ';
              std::int32_t pos = 0;
              statement_reader::qbsmcv(t.text, found, kind, pos, postsim);
              if (found) {
                r.syer = true;
                syntax(t, " Set Mappings not allowed in " + description + ".", s, errmes);
                return;
              }
              semantic(t, " Index is not active (or unknown set mapping).", s, errmes);
            }
          }
        } else {
          number = 9999;
          setno = fa->argsetnumbers[static_cast<std::size_t>(r.narg - 1)];
        }
        if (recorded) {
          r.isinel[k] = 'i';
          r.ieint[k] = number;
          if (fa == nullptr && r.narg > 1 && number > 0) {
            for (std::size_t j = 0; j < k; ++j) {
              if (r.isinel[j] == 'i' && r.ieint[j] == number) {
                semantic(t, " Repeated indices not allowed here.", s, errmes);
                break;
              }
            }
          }
          // The intertemporal check, while the statement is without error.
          if (d.krok) {
            const auto& innam = qbsgq_names::vars().innam;
            const std::string itname =
                fa != nullptr ? (setno > 0 ? set_name(setno) : name)
                : number >= 1 && static_cast<std::size_t>(number) <= innam.size()
                    ? std::string(innam[static_cast<std::size_t>(number - 1)].trimmed())
                    : name;
            qbsitch(setno, exsetn, 'i', itname, t.sttok, s, errmes);
            if (errmes.is_error()) return;
          }
          // (In the found-arguments mode the look-ahead reads the statement
          // after the list.)
          if (offset_follows()) {
            r.syer = true;
            syntax(t, " Index offsets not allowed in " + description + ".", s, errmes);
            return;
          }
          if (cvno > 0 && setno > 0 && exsetn > 0) {
            const bool sub = is_subset(setno, exsetn, errmes);
            if (errmes.is_error()) return;
            if (!sub) {
              semantic(t,
                       fa == nullptr ? R"( Expected index ")" + name + R"(" to range over (a subset of) ")" +
                                           set_name(exsetn) + R"(".)"
                                     : R"( Expected set ")" + set_name(setno) + R"(" to be a subset of ")" +
                                           set_name(exsetn) + R"(".)",
                       s, errmes);
            } else if (d.krok && fullas) {
              fullas = is_subset(exsetn, setno, errmes);
              for (std::size_t j = 0; j < k && fullas; ++j) {
                if (r.isinel[j] == 'i' && r.ieint[j] == number) fullas = false;
              }
            }
          }
        }
      } else if (t.type == 'q') {
        if (recorded) {
          r.isinel[k] = 'e';
          r.ieint[k] = 0;
        }
        if (fixed_text::trim_right(t.text).empty()) {
          semantic(t, R"( Expected an element name between the quotes "".)", s, errmes);
        }
        if (fa == nullptr && offset_follows()) {
          r.syer = true;
          syntax(t, " Integer offset not allowed after set element.", s, errmes);
          return;
        }
        fullas = false;
        elsno = 0;
        if (cvno > 0 && exsetn > 0) {
          std::int32_t eltno = 0;
          qbscen(t.text, exsetn, eltno, elsno, t.sttok, s, errmes);
          if (errmes.is_error()) return;
          if (recorded) {
            el_ieint[k] = eltno;
            r.ieint[k] += eltno;
          }
        }
      } else {
        r.syer = true;
        syntax(t, message, s, errmes);
        return;
      }
      state = 3;
      continue;
    }
    // State 3.
    if (!t.is('o', ",") && !t.is('o', ")")) {
      r.syer = true;
      syntax(t, message, s, errmes);
      return;
    }
    if (semok && r.narg <= maxarg) {
      const auto k = static_cast<std::size_t>(r.narg - 1);
      seteltisin[k] = 0;
      if (r.isinel[k] == 'e' && exsetn > 0 && elsno > 0) seteltisin[k] = elsno;
    }
    if (t.is('o', ")")) break;
    ++r.narg;
    begin_argument();
    state = 2;
  }
  // End checks.
  if (cvno > 0) {
    const std::int32_t expected = declared_count(cvno, which);
    if (r.narg != 0 && expected != r.narg) {
      statement_reader::qbsme2(d.rdcpos, s, errmes);
      statement_reader::explain(" Expected " + kr_output::num(expected) + " argument(s), but found " +
                                kr_output::num(r.narg) + ".");
    }
  }
  r.astp = d.krok && fullas ? 'a' : 's';
  if (r.narg <= maxarg) {
    for (std::int32_t k = 1; k <= ix.tpinsk; ++k) {
      const std::int32_t want = ix.innisk[static_cast<std::size_t>(k - 1)];
      bool found = false;
      for (std::int32_t j = 0; j < r.narg; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        if (r.ieint[jj] - el_ieint[jj] == want) found = true;
      }
      if (!found) {
        statement_reader::qbsme2(d.rdcpos, s, errmes);
        const auto& names = qbsgq_names::vars().innam;
        const std::string iname =
            want >= 1 && want <= static_cast<std::int32_t>(names.size())
                ? std::string(names[static_cast<std::size_t>(want - 1)].trimmed())
                : std::string();
        statement_reader::explain(" ALL index '" + iname + "' expected in one argument.");
      }
    }
  }
}

}  // namespace argument_lists
