// The swap statement: encksw checks that the two sides of a swap can trade
// their statuses and, when they can, makes the trade with enchvc, one side
// at a time. The checks are steps of their own over a record of the swap;
// each failed check shows the statement and stops the run before anything
// changes.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/message_text.h"
#include "closure/closure_statements.h"
#include "cmdfile/statement_access.h"
#include "startup/krmanref.h"
#include "textdata/krcta2.h"
#include "textnum/array_view.h"
#include "textnum/text_scan.h"

namespace closure_statements {
namespace {

constexpr std::string_view tag_encksw = "ENCKSW";

using arrays::at;
using kr_output::num;
using message_text::trimmed::lit;
using message_text::say;

const char* word_of(char letter) { return letter == 'x' ? "exogenous" : "endogenous"; }

}  // namespace

void enchvc(char type, std::span<const std::int32_t> comp, std::int32_t ncmp, std::int32_t ncomp, std::int32_t colbf,
            std::span<char> env, std::int32_t& exog, std::int32_t& endog) {
  const std::int32_t n = ncmp == -1 ? ncomp : ncmp;
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t c = ncmp == -1 ? k : comp[at(k)];
    env[at(colbf + c)] = type;
    if (type == 'n') {
      --exog;
      ++endog;
    } else {
      ++exog;
      --endog;
    }
  }
}

namespace {

// What the checks of a swap share: the model and the letters, the statement
// and the status text of its reports, and the heading of the reports that
// name both variables.
struct swap_check {
  const closure_model& m;
  std::span<const char> subset;
  std::int32_t cmdnum;
  std::int32_t cmdpos;
  const krcm::cmf_store& cm;
  termination::status_ref errmes;
  std::string& st;
  std::string header;
};

// One side of a swap: its variable, its name for the reports, its chosen
// components (ncmp numbers in comm, -1 for all), its size and how many it
// swaps.
struct swap_side {
  std::int32_t v = 0;
  std::string name;
  std::span<const std::int32_t> comm;
  std::int32_t ncmp = 0;
  std::int32_t size = 0;
  std::int32_t ncv = 0;
};

void show_statement(swap_check& w) { cmsep("sm", w.cmdnum, w.cmdpos, w.cm, w.st); }

void swap_failed(swap_check& w) {
  termination::status_stop(tag_encksw, "E-Swap failed", termination::user_err_id, w.errmes);
}

// Component j of a side's choice.
std::int32_t component(const swap_side& s, std::int32_t j) { return s.ncmp == -1 ? j : s.comm[at(j)]; }

// The letter of component k of variable v.
char letter(const swap_check& w, std::int32_t v, std::int32_t k) { return w.subset[at(w.m.colbf[at(v)] + k)]; }

// The label of component k of variable v: its name with its elements.
std::string component_label(swap_check& w, std::int32_t v, std::int32_t k) {
  const auto& m = w.m;
  std::string text(128, ' ');
  std::int32_t len = 0;
  const auto& t = *m.tables;
  // The label tables describe all variables of the model: find v there.
  bool found = false;
  std::int32_t vc = 0;
  gicfd(fixed_text::trim_right((*m.vcnam)(v)), t.numvc, t.vcnam, 1, t.numvc, found, vc, w.st);
  if (!found) return lit((*m.vcnam)(v)) + "(" + num(k) + ")";
  krcta2(vc, k, t.numvc, t.numvc, t.vcnam, t.vcnind, static_cast<std::int32_t>(t.vcstn.size()), t.vcstn, t.numst,
         t.stelst, t.ssz, t.elad, static_cast<std::int32_t>(t.stel.size()), t.stel, ",", true, text, len, w.st);
  return kr_output::literal_text(std::string_view(text).substr(0, static_cast<std::size_t>(std::max(len, 0))));
}

// The refusal of component k of variable v on one side (0 left, 1 right)
// that has no status yet.
void not_specified(swap_check& w, std::int32_t v, std::int32_t k, int side) {
  const char* side_names[2] = {"LHS", "RHS"};
  show_statement(w);
  if (w.m.tables != nullptr) {
    say("\\\\n " + component_label(w, v, k) + " [this is component number " + num(k) + "] on the " + side_names[side] +
        " of the swap\\\\n  statement has not been specified as exogenous or endogenous.");
  } else {
    say("\\\\n Component number " + num(k) + " of " + lit((*w.m.vcnam)(v)) + " on the " + side_names[side] +
        " of the swap\\\\n  statement has not been specified as exogenous or endogenous.");
  }
  say("  [Remember that the order of exog/endog/swap statements is important.]");
  krmanref::manreftt("krd3.5.2.4", "[See section 5.2.4 of KRD-3]", w.st);
  swap_failed(w);
}

// Every chosen component of a side is one of its variable's. False after
// the stop.
bool in_range(swap_check& w, const swap_side& s) {
  if (s.ncmp == -1) return true;
  for (std::int32_t j = 1; j <= s.ncmp; ++j) {
    const std::int32_t k = s.comm[at(j)];
    if (k < 1 || k > w.m.ncomp[at(s.v)]) {
      show_statement(w);
      say(w.header);
      say(" Component " + num(k) + " is not in range of valid components for " + s.name + ".");
      swap_failed(w);
      return false;
    }
  }
  return true;
}

// The left side: every component has a status, all the same one, whose
// letter is handed back. False after the stop.
bool left_letters(swap_check& w, const swap_side& s, char& tp1) {
  if (!in_range(w, s)) return false;
  const std::int32_t first = component(s, 1);
  tp1 = letter(w, s.v, first);
  if (tp1 != 'x' && tp1 != 'n') {
    not_specified(w, s.v, first, 0);
    return false;
  }
  for (std::int32_t j = 2; j <= s.ncv; ++j) {
    const std::int32_t k = component(s, j);
    const char l = letter(w, s.v, k);
    if (l != 'x' && l != 'n') {
      not_specified(w, s.v, k, 0);
      return false;
    }
    if (l == tp1) continue;
    show_statement(w);
    if (w.m.tables != nullptr) {
      say("\\\\n " + component_label(w, s.v, first) + " [this is component number " + num(first) + "] and\\\\n  " +
          component_label(w, s.v, k) + " [this is component number " + num(k) +
          "] on the LHS side of the swap\\\\n  statement are of different exogenous/endogenous types.");
    } else {
      say("\\\\n Component numbers " + num(first) + " and " + num(k) + " of " + lit((*w.m.vcnam)(s.v)) +
          "\\\\n  on the LHS side of the swap statement are\\\\n  of different exogenous/endogenous types.");
    }
    say(std::string("   [First is ") + word_of(tp1) + " while the second is " + word_of(l) + ".]");
    swap_failed(w);
    return false;
  }
  return true;
}

// The right side: every component has the status opposite to that of the
// left side. False after the stop.
bool right_letters(swap_check& w, const swap_side& s, char tp1) {
  const char wanted = tp1 == 'x' ? 'n' : 'x';
  if (!in_range(w, s)) return false;
  for (std::int32_t j = 1; j <= s.ncv; ++j) {
    const std::int32_t k = component(s, j);
    const char l = letter(w, s.v, k);
    if (l != 'x' && l != 'n') {
      not_specified(w, s.v, k, 1);
      return false;
    }
    if (l == wanted) continue;
    show_statement(w);
    if (w.m.tables != nullptr) {
      say("\\\\n " + component_label(w, s.v, k) + " [this is component number " + num(k) +
          "] on the RHS side of the\\\\n  swap statement is of the SAME exogenous/endogenous type as all\\\\n"
          "  components on the LHS of the swap statement, namely " +
          word_of(tp1) + ".");
    } else {
      say("\\\\n Component number " + num(k) + " of " + lit((*w.m.vcnam)(s.v)) +
          " on the RHS side of the\\\\n  swap statement is of the SAME exogenous/endogenous type as all\\\\n"
          "  components on the LHS of the swap statement, namely " +
          word_of(tp1) + ".");
    }
    say("  [Those on RHS should be of opposite type from those on LHS.]");
    swap_failed(w);
    return false;
  }
  return true;
}

}  // namespace

void encksw(std::int32_t /*mmcomp*/, std::string_view vname1, std::span<const std::int32_t> comm1, std::int32_t ncmp1,
            std::string_view vname2, std::span<const std::int32_t> comm2, std::int32_t ncmp2, const closure_model& m,
            std::span<std::int32_t> endog, std::span<std::int32_t> exog, std::span<char> subset, std::int32_t cmdnum,
            std::int32_t cmdpos, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_encksw);
  std::string st(termination::status_width, ' ');
  if (!krcmdf(st)) {
    termination::status_stop(tag_encksw, "E-Expect Command file", termination::prog_err_id, errmes);
    return;
  }
  swap_check w{m, subset, cmdnum, cmdpos, cm, errmes, st, {}};
  const std::int32_t v1 = find_variable(vname1, m);
  const std::int32_t v2 = v1 > 0 ? find_variable(vname2, m) : 0;
  if (v1 == 0 || v2 == 0) {
    show_statement(w);
    say("\\\\n There is no variable called '" + lit(v1 == 0 ? vname1 : vname2) + "'.");
    swap_failed(w);
    return;
  }
  swap_side left{v1, lit(vname1), comm1, ncmp1, m.ncomp[at(v1)], 0};
  swap_side right{v2, lit(vname2), comm2, ncmp2, m.ncomp[at(v2)], 0};
  left.ncv = ncmp1 == -1 ? left.size : ncmp1;
  right.ncv = ncmp2 == -1 ? right.size : ncmp2;
  w.header = "\\\\n Swap of components of variables '" + left.name + "' and '" + right.name + "' failed because:";
  for (const swap_side* s : {&left, &right}) {
    if (s->ncv > s->size) {
      show_statement(w);
      say(w.header);
      say(" The number of swap components (" + num(s->ncv) + ") of '" + s->name + "' is greater than");
      say(" the total number of components of '" + s->name + "', (" + num(s->size) + ").");
      swap_failed(w);
      return;
    }
  }
  if (left.ncv != right.ncv) {
    show_statement(w);
    say("\\\\n Number of components to be swapped between '" + left.name + "'\\\\n  and '" + right.name +
        "' not compatible.");
    say(" This is because the number of swap components (" + num(left.ncv) + ") of  on the left hand side");
    say(" is not equal to the number (" + num(right.ncv) + ") on the right hand side.");
    swap_failed(w);
    return;
  }
  if (right.ncv != 0) {
    char tp1 = ' ';
    if (!left_letters(w, left, tp1)) return;
    if (!right_letters(w, right, tp1)) return;
    const char wanted = tp1 == 'x' ? 'n' : 'x';
    enchvc(wanted, comm1, ncmp1, left.size, m.colbf[at(v1)], subset, exog[at(v1)], endog[at(v1)]);
    enchvc(tp1, comm2, ncmp2, right.size, m.colbf[at(v2)], subset, exog[at(v2)], endog[at(v2)]);
  }
  say(" (Swapped " + num(left.ncv) + " component(s) of '" + lit((*m.vcnam)(v1)) + "' and '" + lit((*m.vcnam)(v2)) +
      "'.)");
}

}  // namespace closure_statements
