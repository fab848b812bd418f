// The closure modification commands at the terminal (so far "save").
#include "closure/closure_commands.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/m_str.h"
#include "base/message_text.h"
#include "closure/closure_report.h"
#include "closure/list_forms.h"
#include "closure/list_printing.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_prompt.h"
#include "startup/unit_pool.h"
#include "textnum/array_view.h"
#include "textnum/text_scan.h"

namespace closure_commands {
namespace {

// Shared by enmod, ensave and enwxn: enmod and ensave open their call guard with it, and the stops
// of all three carry it, so the tag alone does not tell which of them stopped.
constexpr std::string_view tag_enmod = "ENMOD";

// Used for the one stop in enchv, which opens no call guard of its own.
constexpr std::string_view tag_enchv = "ENCHV";

using message_text::say;
using kr_output::num;
using message_text::trimmed::lit;
using arrays::at;

// The detailed help of each command, one message a line.
const std::vector<std::string>& help_of(std::string_view command) {
  // Built on the first call and kept for the whole run, so the references handed out stay valid.
  // The keys are spelled as in legal_commands; a command added there needs an entry here too, or
  // its detailed help prints nothing, as is the case for "?".
  static const std::vector<std::pair<std::string_view, std::vector<std::string>>> help = {
      {"sx",
       {"\\\\nTo set ALL components of a variable exogenous.\\\\n---------------------------------------------",
        "\\\\nCommand: sx <list>  (for 'Setting all eXogenous')",
        "\\\\n  <list> Is the variables which are to have all\\\\n         components set exogenous."}},
      {"sn",
       {"\\\\nTo set ALL components of a variable endogenous.\\\\n----------------------------------------------",
        "\\\\nCommand: sn <list>  (for 'Setting all eNdogenous')",
        "\\\\n  <list> Is the variables which are to have all\\\\n         components set endogenous."}},
      {"sw",
       {"\\\\nTo SWAP two variables.\\\\n---------------------",
        "\\\\nCommand: sw <v1> <v2>  (for 'SWap two variables')", "\\\\n<v1> and <v2> are variables.",
        "\\\\nRules for use:", "      - Variables v1 and v2 must have the same number of components.",
        "      - Both variables must either have all components being exogenous,",
        "        or all components being endogenous.",
        "      - If v1 has all components being exogenous, then v2 must have",
        "        all components being endogenous (and vice-versa)."}},
      {"sxs",
       {"\\\\nTo set SOME components of a variable exdogenous.\\\\n----------------------------------------------",
        "\\\\nCommand: sxs <list>  (for 'Setting eXogenous Some')",
        "\\\\n  <list> Is the variables which are to have some\\\\n         components set exogenous.",
        "\\\\n  Prompted for: The number of components to be set.", "                The ACTUAL components."}},
      {"sns",
       {"\\\\nTo set SOME components of a variable endogenous.\\\\n-----------------------------------------------",
        "\\\\nCommand: sns <list>  (for 'Setting eNdogenous Some')",
        "\\\\n  <list> Is the variables which are to have some\\\\n         components set endogenous.",
        "\\\\n  Prompted for: The number of components to be set.", "                The ACTUAL components."}},
      {"wx",
       {"\\\\nTo see which components of variables are exogenous.", std::string(50, '-'), "\\\\nCommands: wx",
        "          wx <list>  (for 'Which variables are eXogenous')",
        "\\\\n   <list> Is the variables which are to be viewed.",
        "   (Note if NO list is specified all variables are shown.)"}},
      {"wn",
       {"\\\\nTo see which components of variables are endogenous.", std::string(51, '-'), "\\\\nCommands: wn",
        "          wn <list>  (for 'Which variables are eNdogenous')",
        "\\\\n   <list> Is the variables which are to be viewed.",
        "   (Note if NO list is specified all variables are shown.)"}},
      {"f",
       {"\\\\nTo finish modification.\\\\n----------------------", "\\\\nCommand: f    (for 'Finish')",
        "\\\\nRules for use:", "      - Must have the correct numbers of exogenous and",
        "        endogenous variables."}},
      {"a",
       {"\\\\nTo abort an attempt at specifying a closure.\\\\n-------------------------------------------",
        "\\\\nCommand: a    (for 'Abort')", "\\\\n(Note that if you abort you will lose any changes you have",
        "made, and you will have to start again from Step 1.)"}},
      {"save",
       {"\\\\nTo save a closure.\\\\n-----------------", "Command: save  (for 'SAVE a closure')",
        "\\\\nPrompted for:  The name of the file to be saved.", "\\\\nRules for use:",
        "      - Must have the correct numbers of exogenous and\\\\n        endogenous variables."}},
  };
  static const std::vector<std::string> none;
  // The comparison is exact, case included. That is enough because enhlp passes the table's own
  // spelling and not the word the user typed.
  for (const auto& [word, lines] : help) {
    if (word == command) return lines;
  }
  // A static empty list, since a reference to a local one would dangle. The caller's loop then
  // writes no lines.
  return none;
}

}  // namespace

// Works on a whole variable at once, so the counts can be set outright instead of adjusted. The
// counts must describe the same variable as vname, ncomp and colbf; nothing here checks that they
// belong together.
void enchv(char comp, bool report, std::string_view vname, std::int32_t ncomp, std::int32_t colbf, std::span<char> env,
           std::int32_t& exog, std::int32_t& endog, termination::status_ref errmes) {
  // Tested before env or the counts are touched, so a wrong letter leaves the closure as it was.
  if (comp != 'x' && comp != 'n') {
    termination::status_stop(tag_enchv, "E-invalid value for variable COMP.", termination::prog_err_id, errmes);
    return;
  }
  const std::string word = comp == 'x' ? "exogenous" : "endogenous";
  // colbf is the number of columns before the variable, which is also the zero-based index of its
  // first letter. With colbf 4 and ncomp 3 the range covers indexes 4 to 6, that is columns 5 to
  // 7.
  const auto first = env.begin() + colbf, last = first + ncomp;
  // The counts are left alone here, which relies on them already agreeing with the letters. A
  // variable without components also ends here, because all_of is true for an empty range.
  if (std::all_of(first, last, [&](char l) { return l == comp; })) {
    say("\\\\n All " + num(ncomp) + " component(s) of variable '" + lit(vname) + "' were already " + word + ".");
    return;
  }
  std::fill(first, last, comp);
  // With one letter throughout, one count is the full size and the other zero: 5 components set to
  // "x" give exog 5 and endog 0.
  exog = comp == 'x' ? ncomp : 0;
  endog = comp == 'x' ? 0 : ncomp;
  if (report) say("\\\\n All " + num(ncomp) + " component(s) of variable '" + lit(vname) + "' set " + word + ".");
}

// Answers from the counts when the variable is uniform and reads the letters only for a mixture,
// so counts that lag behind env would give a wrong answer without any error.
void endec(char comp, std::string_view type, std::string_view vname, std::span<const char> env, std::int32_t exog,
           std::int32_t endog, std::int32_t ncomp, std::int32_t colbf, termination::status_ref errmes) {
  const std::string word = lit(type);
  // For another letter the two counts say nothing about how often it occurs, so both short answers
  // are skipped and the letters themselves are searched.
  const bool known = comp == 'x' || comp == 'n';
  const std::int32_t asked = comp == 'x' ? exog : endog;
  const std::int32_t other = comp == 'x' ? endog : exog;
  // Comes before the "All" test, so a variable with no components, where both counts are zero, is
  // reported as "None of the 0".
  if (known && asked == 0) {
    say(" None of the " + num(ncomp) + " component(s) of '" + lit(vname) + "' are " + word + ".");
    return;
  }
  if (known && other == 0) {
    say(" All of the " + num(ncomp) + " component(s) of '" + lit(vname) + "' are " + word + ".");
    return;
  }
  // Collects component numbers within the variable, counted from 1, not columns of env. With colbf
  // 4 and the letters n, x, x in columns 5 to 7, asking for "x" gives 2 and 3.
  std::vector<std::int32_t> cmplst;
  for (std::int32_t j = 1; j <= ncomp; ++j) {
    if (env[at(colbf + j)] == comp) cmplst.push_back(j);
  }
  say("The following component(s) of '" + lit(vname) + "' are " + word + ".");
  if (!cmplst.empty()) {
    closure_lists::prcmp(0, static_cast<std::int32_t>(cmplst.size()), cmplst, static_cast<std::int32_t>(cmplst.size()),
                         0, 78, errmes);
  }
}

// Scans the line twice over in effect: the first search only decides between the command table and
// detailed help, and its result is then the first word of the loop below.
void enhlp(std::string_view line, std::int32_t startp, termination::status_ref errmes) {
  std::int32_t pos = startp;
  bool found = false;
  std::int32_t tstart = 0, tend = 0;
  krgnwl(line, pos, found, tstart, tend, errmes);
  if (!found) {
    for (const char* l : {"\\\\nThe commands are:\\\\n\\\\nCOMMAND           MEANING",
                          "sx  <list>        Set eXogenous   all components of all variables in the list.",
                          "sn  <list>        Set eNdogenous  all components of all variables in the list.",
                          "sxs <list>        Set eXogenous  Some components of the variables in the list.",
                          "sns <list>        Set eNdogenous Some components of the variables in the list.",
                          "sw <v1> <v2>      SWap v1 and v2 (two variables).",
                          "wx                Which components of all variables are eXogenous?",
                          "wn                Which components of all variables are eNdogenous?",
                          "wx <list>         Which components of the listed variables are eXogenous?",
                          "wn <list>         Which components of the listed variables are eNdogenous?",
                          "save              SAVE the current closure.", "?                 Help.",
                          "?  <list>         Detailed help for the specified commands.", "f                 Finish.",
                          "a                 Abort (Give up this attempt to specify closure)."}) {
      say(l);
    }
    return;
  }
  while (found) {
    // tstart and tend are 1-based and both inclusive, hence the + 1: a word from 3 to 5 has three
    // characters.
    const std::string_view w = line.substr(at(tstart), static_cast<std::size_t>(tend - tstart + 1));
    std::string_view matched;
    // The whole word must match here, while enmod looks at the first four characters of a command.
    // So "saved" runs "save" at the prompt, but "? saved" is answered as an unknown command.
    for (const auto c : legal_commands) {
      if (m_str::equals_text(w, c)) matched = c;
    }
    if (matched.empty()) {
      say("\\\\n There is no command called '" + kr_output::literal_text(w) + "'.");
    } else {
      for (const auto& l : help_of(matched)) say(l);
    }
    // The next search starts just behind this word; without moving pos the same word would be
    // found again without end.
    pos = tend + 1;
    krgnwl(line, pos, found, tstart, tend, errmes);
  }
}

// The order matters: validity is settled before a file name is asked for, the file is open before
// the lists are rebuilt, and the lists are complete before the record is written. rec is taken by
// value, so filling it in does not alter the caller's record.
void ensave(bool enok, std::int32_t unit, std::string_view prognv, std::span<const char> env,
            environment_file::closure_record rec, const list_arrays& lists, termination::status_ref errmes) {
  const std::span<std::int32_t> exlst = lists.exlst, endlst = lists.endlst;
  std::int32_t& texlst = lists.texlst;
  std::int32_t& tndlst = lists.tndlst;
  kr_callinfo::guard g(tag_enmod);
  termination::inner_status st(errmes);
  if (!enok) {
    say("(Your current closure cannot be used,");
    say(" and will NOT be saved to an Environment file.)");
    // In recovery mode the refusal is just a message: the function returns without an error and
    // the user can go on correcting the closure.
    if (!krrec(st.text)) {
      termination::status_stop(tag_enmod, "E-Closure not valid", termination::inp_non_recov_err_id, errmes);
    }
    return;
  }
  say("\\\\nENVIRONMENT FILE TO BE SAVED\\\\n----------------------------");
  std::string ensuf(20, ' ');
  std::int32_t lsuf = 0;
  krsuf("env", ensuf, lsuf, st.text);
  if (st.is_error()) return;
  // Opened as the writer of Environment files writes them: a Header Array
  // file, or an unformatted file in the older layout.
  std::string fname(512, ' ');
  bool openok = false;
  opapps(unit, "new", environment_file::environment_file_kind(), fixed_text::trim_right(ensuf), fname, openok, st.text);
  if (st.is_error()) return;
  // A file that was not opened is not an error by itself. Returning with a clean status lets enmod
  // release the unit and ask for the next command.
  if (!openok) {
    say("(Current closure NOT saved to an Environment file.)");
    return;
  }
  // The modification commands change the letters and counts but not the two lists, so the lists
  // may be out of date by now. Both are rebuilt from env before anything is written.
  const auto dchlst = static_cast<std::int32_t>(env.size());
  closure_lists::ssctl('x', dchlst, 1, env, rec.nvar, rec.ncomp, rec.nvar, 0, rec.excmp, rec.mmlist, "MMLIST", 0, exlst,
                       texlst, st.text);
  if (st.is_error()) return;
  closure_lists::ssctl('n', dchlst, 1, env, rec.nvar, rec.ncomp, rec.nvar, 0, rec.endcmp, rec.mmlist, "MMLIST", 0,
                       endlst, tndlst, st.text);
  if (st.is_error()) return;
  // Set only after both rebuilds have succeeded. The spans cover the caller's whole arrays, so
  // texlst and tndlst are needed to tell how many leading entries belong to the lists.
  rec.texlst = texlst;
  rec.exlst = exlst;
  rec.tndlst = tndlst;
  rec.endlst = endlst;
  environment_file::write_environment('e', unit, prognv, rec, st.text);
  if (st.is_error()) return;
  clseq(unit, "keep", st.text);
  if (st.is_error()) return;
  // Reached only when writing and closing both went through, so the message confirms a finished
  // file.
  say("(Environment saved.)");
}

}  // namespace closure_commands

namespace closure_commands {
namespace {

// The number of the variable called name (case ignored); 0 when none is.
std::int32_t variable_number(const modification& m, std::string_view name) {
  // Stored names may carry trailing blanks, which are cut before comparing; a typed word has none.
  // Variables are numbered from 1, which leaves 0 free to mean "not found".
  for (std::int32_t v = 1; v <= m.nvar; ++v) {
    if (m_str::equals_text(fixed_text::trim_right((*m.vname)(v)), name)) return v;
  }
  return 0;
}

// The words of line from startp on.
std::vector<std::string> words_of(std::string_view line, std::int32_t startp, termination::status_ref errmes) {
  std::vector<std::string> out;
  std::int32_t pos = startp, tstart = 0, tend = 0;
  bool found = false;
  // The same search stands in the start and the step of the loop, and pos is moved behind each
  // word in between. A word at 4 to 6 makes the next search start at 7. A line without further
  // words gives an empty vector, which callers use to detect a missing argument.
  for (krgnwl(line, pos, found, tstart, tend, errmes); found; krgnwl(line, pos, found, tstart, tend, errmes)) {
    out.emplace_back(line.substr(at(tstart), static_cast<std::size_t>(tend - tstart + 1)));
    pos = tend + 1;
  }
  return out;
}

// The number of components of all variables together, which enmod passes on as the column total
// when the letters are set up and when the closure is summed up.
std::int32_t total_columns(const modification& m) {
  std::int32_t ncol = 0;
  for (std::int32_t v = 1; v <= m.nvar; ++v) ncol += m.ncomp[at(v)];
  return ncol;
}

}  // namespace

// Every check comes before the first change, so a refused swap leaves letters and counts
// untouched. Refusals are messages and not errors, in non-recovery mode too. Words after the
// second are ignored.
void enswp(const modification& m, std::string_view line, std::int32_t startp, termination::status_ref errmes) {
  const auto w = words_of(line, startp, errmes);
  auto no_change = [] { say("(No change made.)"); };
  if (w.empty()) {
    say("\\\\nNo variables specified.");
    return no_change();
  }
  const std::int32_t v1 = variable_number(m, w[0]);
  // No return yet: the second name is looked up first, so that two unknown names are both reported
  // by one command.
  if (v1 == 0) say("\\\\nThere is no variable called '" + kr_output::literal_text(w[0]) + "'.");
  if (w.size() < 2) {
    say("\\\\nOnly one variable specified.");
    return no_change();
  }
  const std::int32_t v2 = variable_number(m, w[1]);
  if (v2 == 0) say("\\\\nThere is no variable called '" + kr_output::literal_text(w[1]) + "'.");
  if (v1 == 0 || v2 == 0) return no_change();
  const std::string n1 = kr_output::literal_text(w[0]), n2 = kr_output::literal_text(w[1]);
  // Equal sizes keep the total number of exogenous components unchanged: with 4 components each, 4
  // + 0 becomes 0 + 4.
  if (m.ncomp[at(v1)] != m.ncomp[at(v2)]) {
    say("\\\\n'" + n1 + "' does not have the same number of components as '" + n2 + "'.");
    return no_change();
  }
  // A variable that is not mixed has a single letter throughout, which the reading of one letter
  // per variable further down depends on.
  auto mixed = [&](std::int32_t v) { return m.exog[at(v)] > 0 && m.endog[at(v)] > 0; };
  if (mixed(v1)) {
    say("\\\\nComponents of '" + n1 + "' are a mixture of exogenous/endogenous.");
    return no_change();
  }
  // Since v1 is known not to be mixed, a zero exogenous count for both means that neither has
  // anything to exchange. Two variables without components also end here, before a first letter is
  // read that they do not have.
  if (m.exog[at(v1)] == 0 && m.exog[at(v2)] == 0) {
    say("\\\\nBoth variables are all endogenous.");
    return no_change();
  }
  if (mixed(v2)) {
    say("\\\\nComponents of '" + n2 + "' are a mixture of exogenous/endogenous.");
    return no_change();
  }
  // Past this test one variable is all exogenous and the other all endogenous. Naming the same
  // variable twice never gets this far: it is mixed, all endogenous or all exogenous, and each
  // case has returned.
  if (m.endog[at(v1)] == 0 && m.endog[at(v2)] == 0) {
    say("\\\\nBoth variables are all exogenous.");
    return no_change();
  }
  // The first letter stands for the whole variable. Both letters must be read before the first
  // enchv call, which overwrites those of v1; read later, l1 would already be the new letter and
  // v2 would not change.
  const char l1 = m.env[at(m.colbf[at(v1)] + 1)];
  const char l2 = m.env[at(m.colbf[at(v2)] + 1)];
  enchv(l2, true, (*m.vname)(v1), m.ncomp[at(v1)], m.colbf[at(v1)], m.env, m.exog[at(v1)], m.endog[at(v1)], errmes);
  // Stops before the second half, so its status is not overwritten by another call.
  if (errmes.is_error()) return;
  enchv(l1, true, (*m.vname)(v2), m.ncomp[at(v2)], m.colbf[at(v2)], m.env, m.exog[at(v2)], m.endog[at(v2)], errmes);
}

void enwxn(const modification& m, char comp, std::string_view line, std::int32_t startp,
           termination::status_ref errmes) {
  if (comp != 'x' && comp != 'n') {
    termination::status_stop(tag_enmod, "E-illegal value in the variable COMParer.", termination::prog_err_id, errmes);
    return;
  }
  const std::string type = comp == 'x' ? "exogenous" : "endogenous";
  auto describe = [&](std::int32_t v) {
    endec(comp, type, (*m.vname)(v), m.env, m.exog[at(v)], m.endog[at(v)], m.ncomp[at(v)], m.colbf[at(v)], errmes);
  };
  const auto w = words_of(line, startp, errmes);
  // No names means all variables, in their numbering order. With names, the order typed is kept
  // and a repeated name is described again.
  if (w.empty()) {
    for (std::int32_t v = 1; v <= m.nvar; ++v) describe(v);
    return;
  }
  for (const auto& name : w) {
    const std::int32_t v = variable_number(m, name);
    if (v > 0) {
      describe(v);
      continue;
    }
    say("\\\\nThere is no variable called '" + kr_output::literal_text(name) + "'.");
    // In recovery mode an unknown name is skipped and the remaining words are still handled.
    // Otherwise the stop comes at the first unknown name, after the variables named before it have
    // been described.
    if (!krrec(errmes)) {
      termination::status_stop(tag_enmod, "E-Not a variable", termination::inp_non_recov_err_id, errmes);
      return;
    }
  }
}

// The letters in env and the counts exog and endog are the working state, and every command must
// leave them in agreement. The lists are brought up to date by "f" and "save" alone, so code that
// reads them in between may see an older closure.
void enmod(const modification& m, bool& enok, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_enmod);
  termination::inner_status st(errmes);
  say("(Starting modifying your current closure.)");
  // Asked once, before the loop; the unknown-command, "f" and "a" branches all use this answer.
  const bool isrec = krrec(st.text);
  const std::int32_t ncol = total_columns(m);
  const auto dchlst = static_cast<std::int32_t>(m.env.size());
  // Must precede the loop, because the commands read and change the letters in env and not the
  // exogenous list.
  closure_lists::ssltc('x', 'n', m.exog, m.exlst, m.ncomp, ncol, m.nvar, m.mmlist, dchlst, 1, m.env, st.text);
  if (st.is_error()) return;
  // Turns the letters back into both lists with their counts. On false the error is already in st,
  // so the caller just returns.
  auto rebuild_lists = [&] {
    closure_lists::ssctl('x', dchlst, 1, m.env, m.nvar, m.ncomp, m.nvar, 0, m.exog, m.mmlist, "MMLIST", 0, m.exlst,
                         *m.texlst, st.text);
    if (st.is_error()) return false;
    closure_lists::ssctl('n', dchlst, 1, m.env, m.nvar, m.ncomp, m.nvar, 0, m.endog, m.mmlist, "MMLIST", 0, m.endlst,
                         *m.tndlst, st.text);
    return !st.is_error();
  };
  // Work space for the component choices, shared by all commands of the loop. The lower bound of 1
  // keeps a zero or negative mmcomp from giving an empty or absurdly large vector.
  std::vector<std::int32_t> comps(static_cast<std::size_t>(std::max(m.mmcomp, 1)), 0);
  for (;;) {
    // Run before each prompt, so that enok describes the closure after the latest change when "f"
    // or "save" tests it.
    closure_report::ensum(m.nvar, m.exog, ncol, m.nequat, enok);
    say("\\\\n > Next command (or ? for help)\\\\n");
    std::string line(80, ' ');
    krincs(line, st.text);
    if (st.is_error()) return;
    std::int32_t tstart = 0, tend = 0;
    bool found = false;
    krgnwl(line, 1, found, tstart, tend, st.text);
    if (!found) continue;
    const std::string_view word =
        std::string_view(line).substr(at(tstart), static_cast<std::size_t>(tend - tstart + 1));
    std::string_view command;
    // The first character decides, so "?sx" without a blank is accepted as well as "? sx".
    if (word.front() == '?') {
      command = "?";
    } else {
      // Longer words are cut to four characters, which matters for "save" alone: "saves" is taken
      // as "save", while "sxsab" becomes "sxsa" and matches nothing.
      const std::string_view head = word.substr(0, std::min<std::size_t>(4, word.size()));
      for (const auto c : legal_commands) {
        if (m_str::equals_text(head, c)) command = c;
      }
    }
    if (command.empty()) {
      say("\\\\nThis is not one of the expected commands.");
      if (!isrec) {
        termination::status_stop(tag_enmod, "E-Not a command", termination::inp_non_recov_err_id, errmes);
        return;
      }
      say("(Enter '?' for a list of legal commands)");
      continue;
    }
    // After "?" the rest begins right behind the mark and not behind the word. For "?sx" in column
    // 1 it starts at 2, so "sx" is still read as an argument.
    const std::int32_t rest = command == "?" ? tstart + 1 : tend + 1;
    if (command == "sx" || command == "sxs" || command == "sn" || command == "sns") {
      // The second letter of these four commands carries the status, and a third letter, "s",
      // means some components instead of all. The settings below are derived from these two facts.
      const bool exo = command[1] == 'x';
      component_statements::choice_purpose p;
      p.nvar = m.nvar;
      p.ncomp = m.ncomp;
      p.vnam = m.vname;
      p.colbf = m.colbf;
      p.bsdesc = " ";
      p.ssdesc = exo ? "exogenous" : "endogenous";
      p.dsset = dchlst;
      // The span refers to the closure's own letters and not to a copy, so there is no separate
      // step that stores the choice afterwards.
      p.subset = m.env;
      p.which = command.size() == 3 ? 's' : 'a';
      p.newval = exo ? 'x' : 'n';
      p.tmpval = 't';
      p.chkbig = false;
      // Both count fields refer to the counts of the status being set; those of the opposite
      // status are not handed over and are worked out after the call.
      p.bgcomp = exo ? m.exog : m.endog;
      p.sscomp = exo ? m.exog : m.endog;
      p.llinew = m.llinew;
      std::vector<std::int32_t> vord(1, 0);
      std::int32_t nvch = 0;
      chasl(line, rest, p, m.mmcomp, "MMCOMP", 0, comps, m.tables, m.ssinav, component_statements::max_arguments, false,
            0, vord, nvch, st.text);
      if (st.is_error()) return;
      // Each component is either exogenous or endogenous, so the other count is the remainder: 5
      // components with 2 now exogenous leave 3 endogenous. It is done for all variables because
      // the command may have named several.
      for (std::int32_t v = 1; v <= m.nvar; ++v) {
        (exo ? m.endog : m.exog)[at(v)] = m.ncomp[at(v)] - (exo ? m.exog : m.endog)[at(v)];
      }
    } else if (command == "sw") {
      enswp(m, line, rest, st.text);
    } else if (command == "wx" || command == "wn") {
      enwxn(m, command[1], line, rest, st.text);
    } else if (command == "?") {
      enhlp(line, rest, st.text);
    } else if (command == "save") {
      std::int32_t unit = 0;
      std::string desc = "ENVSAV";
      kruni2("new", unit, desc, st.text);
      if (st.is_error()) return;
      // A copy of the identity with the current counts added; the lists are left for ensave to
      // fill in once it has rebuilt them.
      environment_file::closure_record rec = m.identity;
      rec.nvar = m.nvar;
      rec.ncomp = m.ncomp;
      rec.excmp = m.exog;
      rec.endcmp = m.endog;
      rec.mmlist = m.mmlist;
      ensave(enok, unit, m.prognv, m.env, rec, {m.exlst, *m.texlst, m.endlst, *m.tndlst}, st.text);
      if (st.is_error()) return;
      // Also reached when ensave returned without writing, for an invalid closure or an unopened
      // file, so that repeated "save" commands do not each keep a unit.
      krunit("end", unit, st.text);
    } else if (command == "f") {
      if (enok) {
        // The lists must be rebuilt before leaving, since the caller goes on with them and the
        // commands have changed only the letters. This is the one way out of the loop that reports
        // a finished closure.
        if (!rebuild_lists()) return;
        say("(Finished specifying closure.)");
        return;
      }
      say("(Because your current closure is invalid,");
      say("you must use the 'a' command to finish closure selection.)");
      if (!isrec) {
        termination::status_stop(tag_enmod, "E-Closure not valid", termination::inp_non_recov_err_id, errmes);
        return;
      }
    } else if (command == "a") {
      say("\\\\nWARNING - If you abort you will have lost all the changes you made");
      say("and will have to specify the closure from the start.");
      // Without recovery there is no question and the abort goes ahead. With it, "n" alone returns
      // to the loop; a blank answer counts as yes.
      if (isrec) {
        say("\\\\nDo you still wish to abort?  [Y/n]");
        std::string answer(1, ' ');
        ansck(answer, "yn ", st.text);
        if (st.is_error()) return;
        if (answer == "n") {
          say("\\\\n(Continuing to modify your current closure.)");
          continue;
        }
      } else {
        say("(Aborting in non-recovery mode)");
      }
      // Cleared even if the closure was valid at that moment, because enok is how the caller tells
      // an abort from a finish. The changed letters are not put back.
      enok = false;
      say("(Giving up attempt to specify closure.)");
      return;
    }
    // Catches errors from the branches that do not test st themselves, such as "sw", "wx", "wn"
    // and "?", before the loop prompts again.
    if (st.is_error()) return;
  }
}

}  // namespace closure_commands
