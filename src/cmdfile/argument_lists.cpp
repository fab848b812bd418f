// Argument lists of sets and elements, and variables with component lists.
#include "cmdfile/argument_lists.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "cmdfile/component_lists.h"
#include "cmdfile/statement_access.h"
#include "tables/krcm.h"
#include "textnum/array_view.h"
#include "textnum/install_constants.h"
#include "textnum/text_scan.h"

namespace argument_lists {
namespace {

// clas leaves its parse state here between calls, so a list can arrive in several pieces; a second
// list started before the first ends overwrites it.
clas_state g;
// The flag is there for its initialiser, which registers the reset at load time; a reset puts the
// state back to 1 and drops the statement number and store pointer.
const bool reg = run_state::add_reset([] { g = clas_state{}; });

}  // namespace

clas_state& vars() { return g; }

void mark_word(std::string_view line, std::int32_t pos, std::int32_t maxpos, std::string_view explanation,
               termination::status_ref errmes) {
  // The check comes first, so a position past maxpos goes to tstlei and no marker line is drawn
  // for it.
  if (pos > maxpos) {
    tstlei(pos, maxpos, "E 1 140", errmes);
    return;
  }
  component_lists::show_marked_word(line, pos, explanation.substr(0, std::min<std::size_t>(explanation.size(), 80)),
                                    errmes);
}

}  // namespace argument_lists

namespace {

constexpr std::string_view tag_clas = "CLAS";
constexpr std::string_view tag_cmgas = "CMGAS";
constexpr std::string_view tag_cmgvcl = "CMGVCL";

using arrays::at;

// A statement store, with the positions the argument lists need.
struct store {
  const krcm::cmf_store& cm;
  // Absolute position of relative position rel of statement cmdnum.
  std::int32_t absolute(std::int32_t cmdnum, std::int32_t rel) const {
    // The sign of the stored start is dropped, so a negative cmst entry gives the same position as
    // a positive one. Relative positions count from 1: with a start of -200, rel 1 is 200 and rel
    // 5 is 204.
    return std::abs(cm.cmst[at(cmdnum)]) + rel - 1;
  }
  // Relative position just after the statement's last character.
  std::int32_t end_rel(std::int32_t cmdnum) const {
    // One past the last relative position. A statement stored at 200 to 209 has relative positions
    // 1 to 10, and this gives 209 - 200 + 2 = 11.
    return cm.cmen[at(cmdnum)] - std::abs(cm.cmst[at(cmdnum)]) + 2;
  }
  // Word at or after relative position positn: its text and the relative
  // positions of its first character and just after it. False when there is
  // no word left.
  bool word(std::int32_t cmdnum, std::int32_t positn, std::string& w, std::int32_t& start, std::int32_t& next,
            termination::status_ref errmes) const {
    // A position at or past the end is answered here, without calling cmgnwc.
    if (positn >= end_rel(cmdnum)) return false;
    std::string buf(krcm::rdwid, ' ');
    cmgnwc(buf, cmdnum, positn, next, 0, cm, errmes);
    // False stands for an error as well as for no word left, so callers test the status after a
    // false result to tell the two apart.
    if (errmes.is_error()) return false;
    w = std::string(fixed_text::trim_right(buf));
    // cmgnwc returns the position after the word, so the start is found by stepping back over its
    // trimmed length: next 12 and "COM" give 9.
    start = next - static_cast<std::int32_t>(w.size());
    return !w.empty();
  }
};

}  // namespace

namespace argument_lists {

bool statement_word(std::int32_t cmdnum, std::int32_t positn, std::string& word, std::int32_t& start,
                    std::int32_t& next, const krcm::cmf_store& cm, termination::status_ref errmes) {
  return store{cm}.word(cmdnum, positn, word, start, next, errmes);
}

std::int32_t statement_absolute(std::int32_t cmdnum, std::int32_t rel, const krcm::cmf_store& cm) {
  return store{cm}.absolute(cmdnum, rel);
}

void mark_statement(std::int32_t cmdnum, std::int32_t rel, const krcm::cmf_store& cm, termination::status_ref errmes) {
  cmsep("sm", cmdnum, store{cm}.absolute(cmdnum, rel), cm, errmes);
}

}  // namespace argument_lists

// A state machine over the words of line: 1 leads to 2, then 2 and 3 alternate over the arguments
// until ")" in state 3 ends the list. Running out of words leaves the state for the next "c" call,
// which also needs narg, syntok and argok handed back as the previous call left them.
void clas(std::string_view action, std::string_view line, std::int32_t /*mmnst*/, std::int32_t numst,
          const krdup1::name_list& stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg,
          std::span<std::int32_t> arg, std::span<std::string> arge, bool& syntok, bool& argok, bool& fndend,
          std::int32_t& endpos, bool cfchk, termination::status_ref errmes) {
  auto& st = argument_lists::vars();
  if (action == "s" || action == "w") {
    st.state = 1;
    narg = 0;
    syntok = true;
    argok = true;
    fndend = false;
    for (std::int32_t i = 1; i <= mmarg && at(i) < arge.size(); ++i) arge[at(i)] = "";
  } else if (action != "c") {
    termination::status_stop(tag_clas, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  // Bounded by the real sizes of both spans as well as by mmarg, so a caller's short span is not
  // written past its end.
  const std::int32_t capacity =
      std::min<std::int32_t>(mmarg, static_cast<std::int32_t>(std::min(arg.size(), arge.size())));
  // The text with the wrong word marked, or its statement ("sy" syntax,
  // "sm" meaning), and the explanation.
  auto report = [&](std::string_view type, std::int32_t pos, std::string_view text) {
    // Without a statement number the text itself is shown. Otherwise pos is moved to the store:
    // with cmdpos 340, a word at position 4 of the text is marked at 343.
    if (st.cmdnum < 1) {
      argument_lists::mark_word(line, pos, argument_lists::max_marker, text, errmes);
      return;
    }
    cmsep(type, st.cmdnum, st.cmdpos + pos - 1, *st.cm, errmes);
    kr_output::kr_to_out_1("t", 0, " " + std::string(text.substr(0, std::min<std::size_t>(text.size(), 80))));
  };
  // Each use inside the loop is followed by a return, since the state no longer says what may come
  // next.
  auto syntax = [&](std::int32_t pos, std::string_view text) {
    report("sy", pos, text);
    syntok = false;
  };
  // Parsing goes on after this one, so one run can report several wrong arguments in the same
  // list.
  auto argerr = [&](std::int32_t pos, std::string_view text) {
    report("sm", pos, text);
    argok = false;
  };
  const std::string too_many = "Too many arguments. At most " + kr_output::num(mmarg) + " are allowed.";
  // The switch compares these characters as whole words, so krgnw2 has to be given them; ":" is on
  // the list only in the colon form.
  const std::string special = cfchk ? "(),:" : "(),";

  bool colon = false;
  std::int32_t startp = 1;
  for (;;) {
    bool found = false;
    std::int32_t tstart = 0;
    std::int32_t tend = 0;
    krgnw2(line, startp, true, special, found, tstart, tend, errmes);
    if (errmes.is_error()) return;
    if (!found) break;
    // tstart and tend are both inclusive, hence the + 1 here and in the word's length below.
    startp = tend + 1;
    const std::string_view w = line.substr(at(tstart), static_cast<std::size_t>(tend - tstart + 1));
    switch (st.state) {
      case 1:
        if (w == "(") {
          st.state = 2;
        } else {
          syntax(tstart, "Expecting '('.");
          return;
        }
        break;
      case 2:
        if (w.front() == '"') {
          // Three characters is the least that leaves a name between the quotes; a lone quote or
          // an empty pair is refused.
          if (w.size() < 3 || w.back() != '"') {
            syntax(tstart, "Element name must begin and end with \" and contain no spaces.");
            argok = false;
            return;
          }
          // Counted before the checks, so a refused argument still takes a number. With room for
          // 2, a third argument makes narg 3 and stores nothing; callers must look at argok before
          // they use the entries up to narg. After a colon the argument is already counted.
          if (!colon) ++narg;
          const std::string_view name = w.substr(1, w.size() - 2);
          if (!argeok) {
            argerr(tstart, "Element names not allowed here");
          } else if (name.size() > argument_lists::max_element_name) {
            argerr(tstart, "Element names are restricted to 12 characters.");
          } else if (narg > capacity) {
            argerr(tstart, too_many);
          } else {
            arg[at(narg)] = 0;
            arge[at(narg)] = std::string(name);
          }
          st.state = cfchk ? 4 : 3;
        } else {
          // The cast is needed because isalpha is undefined for negative char values.
          if (!std::isalpha(static_cast<unsigned char>(w.front()))) {
            syntax(tstart, "Expecting a set name");
            return;
          }
          st.state = 3;
          if (!colon) ++narg;
          bool known = false;
          std::int32_t setno = 0;
          gicfd(w, numst, stnam, 1, numst, known, setno, errmes);
          if (!known) {
            argerr(tstart, "Unknown set name '" + std::string(w) + "'.");
          } else if (narg > capacity) {
            argerr(tstart, too_many);
          } else if (colon) {
            // The set name after the colon goes to the slot of its element: for "usa" followed by
            // : and set number 3, narg stays 1, arge(1) is usa and arg(1) becomes -3.
            arg[at(narg)] = -setno;
            colon = false;
          } else {
            arg[at(narg)] = setno;
            arge[at(narg)] = "";
          }
          // Cleared on the error branches too, so that the next argument gets a number of its own.
          colon = false;
        }
        break;
      case 3:
        if (w == ",") {
          st.state = 2;
        } else if (w == ")") {
          // Whatever follows the ")" in line is not looked at; endpos lets the caller find it.
          fndend = true;
          endpos = tstart;
          return;
        } else {
          syntax(tstart, "Expected ',' or ')'.");
          return;
        }
        break;
      case 4:
        if (w == ":") {
          colon = true;
          st.state = 2;
        } else {
          syntax(tstart, "Expected ':' and setname.");
          return;
        }
        break;
      default:
        termination::status_stop(tag_clas, "E-Unexpected state", termination::prog_err_id, errmes);
        return;
    }
  }
  // For "s" and "c" an open list is no error: fndend stays false and the caller supplies more
  // text.
  if (action != "w") return;
  // The whole list was in this text: say what is missing.
  const auto after = static_cast<std::int32_t>(fixed_text::trim_right(line).size()) + 1;
  // A closed list has returned already, so each state here means something is missing. The marker
  // goes just after the last non-blank character.
  switch (st.state) {
    case 1:
      syntax(after, "Expecting '('.");
      break;
    case 2:
      syntax(after, argeok ? "Expecting set/element followed by ')' to end arguments"
                           : "Expecting set followed by ')' to end arguments");
      break;
    case 3:
      syntax(after, "Expecting ')' to end arguments");
      break;
    default:
      syntax(after, "Expected ':' and setname.");
      break;
  }
}

// The name and "(" may share a word, as in x(COM,REG), so the first word is cut at its "(" and
// passed with "s"; the words after it follow with "c" until the list closes, a syntax error comes
// or the statement ends.
void cmgas(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, std::int32_t mmnst, std::int32_t numst,
           const krdup1::name_list& stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg,
           std::span<std::int32_t> arg, std::span<std::string> arge, const krcm::cmf_store& cm,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag_cmgas);
  termination::inner_status st(errmes);
  const store s{cm};
  std::string w;
  std::int32_t start = 0;
  std::int32_t next = 0;
  if (!s.word(cmdnum, beginp, w, start, next, st.text) || w.find('(') == std::string::npos) {
    if (st.is_error()) return;
    termination::status_stop(tag_cmgas, "E-no (", termination::prog_err_id, errmes);
    return;
  }
  bool syntok = true;
  bool argok = true;
  bool fndend = false;
  std::int32_t endpos = 0;
  // clas reports a wrong argument on the statement, where the text it reads stands.
  struct statement_source {
    argument_lists::clas_state& st = argument_lists::vars();
    statement_source(std::int32_t cmdnum, const krcm::cmf_store& cm) {
      st.cmdnum = cmdnum;
      st.cm = &cm;
    }
    // Runs on each way out, early returns included. Without it a later clas call on typed text
    // would be reported on this statement, through a pointer to a store that may be gone.
    ~statement_source() {
      st.cmdnum = 0;
      st.cmdpos = 0;
      st.cm = nullptr;
    }
    statement_source(const statement_source&) = delete;
    statement_source& operator=(const statement_source&) = delete;
  } source(cmdnum, cm);
  const auto paren = static_cast<std::int32_t>(w.find('('));
  // paren counts from 0, so the sum is the position of the "(" itself: a word x(COM starting at 5
  // has it at 6. cmdpos has to be set before each clas call, as clas works out its marks from it.
  source.st.cmdpos = s.absolute(cmdnum, start + paren);
  clas("s", std::string_view(w).substr(static_cast<std::size_t>(paren)), mmnst, numst, stnam, argeok, mmarg, narg,
       arg, arge, syntok, argok, fndend, endpos, false, st.text);
  if (st.is_error()) return;
  // Only syntok ends the loop early; after a wrong argument the rest of the list is still read and
  // reported.
  while (syntok && !fndend) {
    if (!s.word(cmdnum, next, w, start, next, st.text)) {
      if (st.is_error()) return;
      break;
    }
    source.st.cmdpos = s.absolute(cmdnum, start);
    clas("c", w, mmnst, numst, stnam, argeok, mmarg, narg, arg, arge, syntok, argok, fndend, endpos, false,
         st.text);
    if (st.is_error()) return;
  }
  nextp = next;
  // fndend is tested as well because a statement that runs out before ")" leaves the other two
  // flags true.
  if (!syntok || !argok || !fndend) {
    termination::status_stop(tag_cmgas, "E-Error reading set arguments", termination::user_err_id, errmes);
    return;
  }
}

void cmgvcl(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, krrun::field_ref vnam, char& which,
            std::int32_t& vnum, std::int32_t nvar, const krdup1::name_list& var,
            std::span<const std::int32_t> vectle, bool levok, const krdup1::name_list& cvclvn,
            std::int32_t mmcomp, std::string_view dname, std::span<std::int32_t> comps, std::int32_t& ncmp,
            bool& isinc, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_cmgvcl);
  termination::inner_status st(errmes);
  const store s{cm};
  // These values already mean "all components", so the returns taken when no list follows have
  // nothing more to set.
  which = 'a';
  ncmp = 0;
  isinc = true;
  vnum = 0;
  std::string name;
  std::int32_t start = 0;
  std::int32_t next = 0;
  if (!s.word(cmdnum, beginp, name, start, next, st.text)) {
    if (st.is_error()) return;
    termination::status_stop(tag_cmgvcl, "E-Word not found", termination::prog_err_id, errmes);
    return;
  }
  // Set before the lookup, so the caller gets the name as written even when it is unknown.
  vnam.set(name);
  bool found = false;
  gicfd(name, nvar, var, 1, nvar, found, vnum, st.text);
  // The levels names are tried only after var has no match. Both lists share one numbering, so
  // vnum indexes vectle whichever list matched.
  if (!found && levok) gicfd(name, nvar, cvclvn, 1, nvar, found, vnum, st.text);
  if (!found) {
    vnum = 0;
    cmsep("sm", cmdnum, s.absolute(cmdnum, start), s.cm, st.text);
    kr_output::kr_to_out("t", 0, " '", kr_output::literal_text(name),
                         levok ? "' is not one of the variables (linear or levels)."
                               : "' is not one of the variables.");
    termination::status_stop(tag_cmgvcl, "E-Unknown variable", termination::user_err_id, errmes);
    return;
  }
  const std::int32_t size = vectle[at(vnum)];
  std::int32_t positn = next;
  nextp = positn;
  for (;;) {
    std::string w;
    if (!s.word(cmdnum, positn, w, start, next, st.text)) {
      if (st.is_error()) return;
      nextp = positn;
      if (which == 'a') return;
      // The statement ran out inside the list: end it here.
      bool ok = true;
      bool fndend = false;
      std::int32_t endpos = 0;
      // "e" closes a list that no following word has ended. If clcmp2 refuses it, control goes to
      // the user error at the end.
      clcmp2("e", " ", true, name, size, mmcomp, dname, comps, 0, 0, ncmp, ok, isinc, fndend, endpos, true, false,
             false, st.text);
      if (st.is_error()) return;
      if (ok) return;
      break;
    }
    // The first word of the list starts it ("s"), later words continue it ("c").
    bool starting = false;
    if (which == 'a') {
      // Only a word beginning with a digit opens a list. In "x 3 - 5 9" the 3 does, and the other
      // words continue it; after "x to" the answer stays 'a' and nextp points at "to", left for
      // the caller.
      if (!std::isdigit(static_cast<unsigned char>(w.front()))) {
        nextp = start;
        return;
      }
      which = 's';
      starting = true;
    }
    const std::string_view part = starting ? "s" : "c";
    bool ok = true;
    bool fndend = false;
    std::int32_t endpos = 0;
    clcmp2(part, w, true, name, size, mmcomp, dname, comps, 0, 0, ncmp, ok, isinc, fndend, endpos, true, false, false,
           st.text);
    if (st.is_error()) return;
    if (!ok) break;
    if (fndend) {
      // endpos counts from 1 within the word: with the word at 20, endpos 1 gives 20, so the whole
      // word is left unused, and endpos 3 gives 22.
      nextp = start + endpos - 1;
      return;
    }
    positn = next;
  }
  // Reached from both breaks: clcmp2 refused a word, or refused the end of the list.
  termination::status_stop(tag_cmgvcl, "E- can not find components.", termination::user_err_id, errmes);
}
