// The closure set-up from the Command file (enini), the lists of the
// condensed-system variables (qgcvc) and the choice of economic environment
// (qgen).
#include "closure/closure_setup.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/m_str.h"
#include "base/message_text.h"
#include "closure/closure_commands.h"
#include "closure/closure_hooks.h"
#include "closure/component_dialogue.h"
#include "closure/environment_file.h"
#include "closure/list_walkers.h"
#include "closure/run_tables.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/statement_access.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_prompt.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "textnum/array_view.h"
#include "textnum/text_scan.h"

namespace closure_setup {
namespace {

constexpr std::string_view tag_enini = "ENINI";
constexpr std::string_view tag_qgcvc = "QGCVC ";
constexpr std::string_view tag_qgen = "QGEN  ";

using arrays::at;
using kr_output::num;
using message_text::trimmed::lit;
using message_text::say;

using fixed_text::lower;

// Word n (from 1) of statement cmdnum, without trailing blanks.
std::string word(std::int32_t cmdnum, std::int32_t n, const krcm::cmf_store& cm, termination::status_ref errmes) {
  // The buffer takes a word of up to 512 characters; cmgnwc is given n - 1, so word 4 is asked for
  // with 3.
  std::string w(512, ' ');
  std::int32_t next = 0;
  cmgnwc(w, cmdnum, 1, next, n - 1, cm, errmes);
  return std::string(fixed_text::trim_right(w));
}

// Where a step of the terminal dialogue leaves it: go on, start again, or
// end the set-up.
enum class dialogue_step { on, again, end };

// One closure set-up: its arguments, result and status, with the steps of
// the set-up.
struct closure_setting {
  // The arguments, the result and the statement store are held by reference and must outlive this
  // object; enini builds it on the stack and runs it at once. The closure arrays reached through c
  // belong to the caller and are changed in place.
  const enini_args& a;
  enini_result& r;
  const krcm::cmf_store& cm;
  termination::status_ref errmes;
  // Inner calls report into st.text, and the steps test st.is_error() after them. The stops raised
  // here are given errmes, the caller's status.
  termination::inner_status st;
  const closure_statements::closure_model& m;
  const closure_statements::closure_arrays& c;
  bool isrec = false;
  bool fullpr = false;
  // The total number of components of the variables, set in run before any step that uses it.
  std::int32_t ncol = 0;

  closure_setting(const enini_args& a_, enini_result& r_, const krcm::cmf_store& cm_,
                  termination::status_ref errmes_)
      : a(a_), r(r_), cm(cm_), errmes(errmes_), st(errmes_), m(a_.m), c(a_.c) {}

  // Opens the closure file of kind clfltp (the name from the Command file,
  // or asked for at the terminal when prompt) and reads the closure and its
  // model's variables into the closure arrays. 0: read and compatible; 1: to
  // be started again (at the terminal in recovery mode); 2: stopped.
  int read_file(char clfltp, std::string& fname, bool& uselu, bool modify, bool prompt) {
    // Opening the closure file and reading the closure.
    const std::string_view suffix = clfltp == 'e' ? a.ensuf : clfltp == 's' ? a.slnsuf : a.lusuf;
    // With prompt the name is asked for while opening, and fname is not used.
    if (!prompt) {
      // "<cmf>" in the name stands for the Command file's root, as in the
      // name of every other file of the run: the name gets the room of a
      // file name for it.
      if (fname.size() < 512) fname.resize(512, ' ');
      kromsf(fname, suffix, st.text);
      qgecmf(fname, st.text);
      if (st.is_error()) return 2;
    }
    if (clfltp == 'e') {
      say("\\\\nENVIRONMENT FILE TO BE USED\\\\n---------------------------");
    } else if (clfltp == 's') {
      say("\\\\nSOLUTION FILE TO BE USED\\\\n------------------------");
    } else {
      say("\\\\nLU FILE TO BE USED\\\\n------------------");
    }
    // From the opening on, which reads the file's first records.
    const termination::reading_run_file reading(
        clfltp == 'e' ? "an Environment file" : clfltp == 's' ? "a Solution file" : "an LU file", a.unit1);
    std::string opened(512, ' ');
    bool openok = false;
    if (prompt) {
      // The LU file is opened as "header", the other two kinds as "unformatted".
      opapps(a.unit1, "old", clfltp == 'l' ? "header" : "unformatted", suffix, opened, openok, st.text);
    } else {
      opflps(a.unit1, "old", clfltp == 'l' ? "header" : "unformatted", fixed_text::trim_right(fname), suffix, opened,
             openok, st.text);
    }
    if (st.is_error()) return 2;
    if (!openok) {
      // A return of 1 sends the terminal dialogue back to its menu. It needs both prompt and
      // recovery mode; from the Command file a file that does not open is a stop.
      if (prompt && isrec) return 1;
      termination::status_stop(tag_enini, "E-Closure file not opened", termination::inp_non_recov_err_id, errmes);
      return 2;
    }
    // Kept in the result because qgen hands the name on when it saves the closure.
    r.ofile = std::string(fixed_text::trim_right(opened));
    std::string type(2, ' ');
    krflwt("rd", a.unit1, type, st.text);
    if (st.is_error()) return 2;
    bool hfound = false;
    std::int32_t onvar = 0;
    // The number of names in the file is needed before they are read: the arrays below have room
    // for the variables of the current model, and a file with more has to take another way.
    rhmdv2(a.unit1, type, "VARS", true, hfound, onvar, st.text);
    if (st.is_error()) return 2;
    // The model identity is read with the widths of its writers: the name
    // with 8 characters, the identifier with 60 (the older layout's record
    // holds no more).
    std::string omodel(8, ' '), omodid(60, ' ');
    std::int32_t oversn = 0, nvold = 0, maxncomp = 0;
    // At least one element, so that the arrays are not empty for a model with no variables.
    std::vector<text15> ovar(static_cast<std::size_t>(std::max(m.nvar, 1)));
    std::vector<std::int32_t> oncomp(ovar.size(), 0);
    if (onvar > m.nvar) {
      if (clfltp == 's' && type == "ha") {
        // A Solution file may also hold the backsolved variables.
        std::int32_t numcvcfile = 0;
        // The first call, with true, is made for the number of condensed-system variables in the
        // file. When that equals nvar, the second call, with false, reads what is needed for the
        // closure. Example: 30 names in the file and 20 variables in the model go on if numcvcfile
        // is 20, and stop if it is 22.
        environment_file::rdensl(a.unit1, true, numcvcfile, m.nvar, a.mmcomp, omodel, oversn, omodid, ovar, oncomp,
                                 c.exog, c.endog, c.mmlist, c.mmnam1, *c.texlst, c.exlst, *c.tndlst, c.endlst, true,
                                 st.text);
        if (st.is_error()) return 2;
        if (numcvcfile != m.nvar) {
          say("\\\\n Sorry, the closure specified to use or modify is not\\\\n  suitable since it relates to a model "
              "with");
          say("  " + num(numcvcfile) + " variables in the condensed system but the current model\\\\n  has " +
              num(m.nvar) + " variables in the condensed system.");
          termination::status_stop(tag_enini, "E-Inappropriate closure from Solution file", termination::user_err_id,
                                   errmes);
          return 2;
        }
        environment_file::rdensl(a.unit1, false, numcvcfile, m.nvar, a.mmcomp, omodel, oversn, omodid, ovar, oncomp,
                                 c.exog, c.endog, c.mmlist, c.mmnam1, *c.texlst, c.exlst, *c.tndlst, c.endlst, true,
                                 st.text);
        if (st.is_error()) return 2;
        nvold = numcvcfile;
      } else {
        say("\\\\n The closure specified to use or modify is not\\\\n suitable since it relates to a model with");
        say(" " + num(onvar) + " variables but the current model only has " + num(m.nvar) +
            " variables\\\\n  in the condensed system.");
        if (clfltp == 's') {
          say(" [Note that a pre-Release 9 Solution file containing solutions for\\\\n  variables which are "
              "backsolved for cannot be used\\\\n   to specify a closure for the associated condensed model.]");
        }
        termination::status_stop(tag_enini, "E-Inappropriate closure", termination::user_err_id, errmes);
        return 2;
      }
    } else {
      // Reached when the file has no more names than the model has variables. A file with fewer is
      // still read here; compat then reports the difference in number.
      environment_file::rden4(a.unit1, omodel, oversn, omodid, "MMNVAR", nvold, ovar, oncomp, maxncomp, c.exog, c.endog,
                              c.mmlist, c.mmnam1, *c.texlst, c.exlst, *c.tndlst, c.endlst, true, st.text);
      if (st.is_error()) return 2;
    }
    std::string reply(2, ' ');
    const krdup1::name_list oldvar(ovar);
    closure_report::compat(m.nvar, *m.vcnam, m.ncomp, nvold, oldvar, oncomp, "current model", r.ofile, reply, st.text);
    if (st.is_error()) return 2;
    // The variables agree, yet one has more components than mmcomp allows, so the caller's limit
    // does not fit its own model. That is an internal error, not a bad file. On the Solution file
    // way above maxncomp stays 0.
    if (reply == "ok" && maxncomp > a.mmcomp) {
      say(" Incompatible environment not handled by call to COMPAT");
      termination::status_stop(tag_enini, "E-MMCOMP too small", termination::prog_err_id, errmes);
      return 2;
    }
    if (reply != "ok") {
      say("\\\\n (The environment on file '" + lit(r.ofile) + "' is not compatible with your model.)");
      say(" (Giving up attempt to specify a closure.)");
      // The unit is closed before starting again, so that the next file chosen can be opened on
      // it.
      clseq(a.unit1, "keep", st.text);
      if (prompt && isrec) return 1;
      termination::status_stop(tag_enini, "E-Environment not compatible", termination::inp_non_recov_err_id, errmes);
      return 2;
    }
    if (clfltp == 'l' && !a.olupos) {
      say("\\\\n (Will calculate LU decomposition of LHS matrix from scratch - not reading");
      say("  it from the old LU file accessed.)");
    }
    if (clfltp == 'l' && prompt) {
      // At the terminal: the closure and the LU decomposition, or the closure only.
      say("\\\\n Do you want to use\\\\n    both the closure AND LU decomposition on this file?  [B]\\\\n"
          "               or just take the closure from this file?  [c]");
      std::string answer(1, ' ');
      // The blank in the list of answers is the plain carriage return; not being "c", it means
      // both closure and LU decomposition.
      ansck(answer, "bc ", st.text);
      if (st.is_error()) return 2;
      uselu = answer != "c";
      // From here on the file counts as a source of the closure only, so the test below closes it.
      // clfltp is a copy, and the caller's kind is not changed; uselu is a reference and is.
      if (!uselu) clfltp = 'e';
    }
    // The unit stays open in one case: an LU file whose decomposition is to be used with its
    // closure unchanged. Modifying the closure rules this out, since the decomposition belongs to
    // the closure as it was read. luopen tells the later steps that the unit is still in use.
    if (clfltp == 'l' && a.olupos && uselu && !modify) {
      r.luopen = true;
    } else {
      clseq(a.unit1, "keep", st.text);
      if (st.is_error()) return 2;
    }
    return 0;
  }

  // The start of a closure at the terminal: the menu and the choice, then
  // the closure read from a file, set by prompts, or all exogenous or all
  // endogenous. giving_up is set for the choice to give up.
  dialogue_step start_closure(bool& giving_up) {
    say("\\\\nHow do you want to start specifying your closure ?");
    if (fullpr) {
      say("    From an EXISTING closure (which you may modify if you wish)?   [e]");
      say("    By responding to PROMPTS about the variables one at a time?    [p]");
      say("    By setting all components of all variables EXOGENOUS?          [x]");
      say("    By setting all components of all variables ENDOGENOUS?         [n]");
      say("    GIVE UP trying to specify a closure                            [g]");
      say("\\\\nPlease enter your choice now.   ");
    } else {
      say(" E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)");
    }
    std::string choice(1, ' ');
    ansck(choice, "epxng", st.text);
    if (st.is_error()) return dialogue_step::end;
    // Giving up matches none of the branches below, so the step returns "on"; decide then skips
    // its loop and terminal handles the giving up.
    giving_up = choice == "g";
    if (choice == "e") {
      say("Is the closure on an ENVIRONMENT file [e],\\\\na SOLUTION file [s], or on a LU file [l]?");
      std::string kind(1, ' ');
      ansck(kind, "esl", st.text);
      if (st.is_error()) return dialogue_step::end;
      std::string fname(512, ' ');
      // Starts as true for an LU file; the question in read_file can still turn it off.
      bool uselu = kind == "l";
      const int got = read_file(kind[0], fname, uselu, false, true);
      if (got == 2) return dialogue_step::end;
      if (got == 1) return dialogue_step::again;
    } else if (choice == "p") {
      if (!components_by_prompts()) return dialogue_step::end;
    } else if (choice == "x") {
      std::int32_t k = 0;
      for (std::int32_t v = 1; v <= m.nvar; ++v) {
        c.exog[at(v)] = m.ncomp[at(v)];
        c.endog[at(v)] = 0;
        for (std::int32_t j = 1; j <= m.ncomp[at(v)] && k < static_cast<std::int32_t>(c.exlst.size()); ++j) {
          c.exlst[static_cast<std::size_t>(k++)] = j;
        }
      }
    } else if (choice == "n") {
      for (std::int32_t v = 1; v <= m.nvar; ++v) {
        c.exog[at(v)] = 0;
        c.endog[at(v)] = m.ncomp[at(v)];
      }
    }
    return dialogue_step::on;
  }

  // Some components of each variable in turn become exogenous; the others
  // are endogenous. False on an error.
  bool components_by_prompts() {
    // Work space of one letter for each component of the model, and at least one.
    std::vector<char> bset(static_cast<std::size_t>(std::max(ncol, 1))), sset(bset.size());
    // The dialogue starts from the full component counts: every component can be chosen, and what
    // is chosen becomes exogenous.
    std::vector<std::int32_t> all(m.ncomp.begin(), m.ncomp.begin() + m.nvar);
    std::int32_t totalc = 0, widest = 1;
    component_dialogue::chss_args d;
    d.olddes = " ";
    d.newdes = "exogenous";
    d.globan = "s";
    d.nvar = m.nvar;
    d.var = m.vcnam;
    d.vectle = m.ncomp;
    d.mmlist = c.mmlist;
    d.name1 = c.mmnam1;
    d.oldcom = all;
    d.newcom = c.exog;
    d.totnew = c.texlst;
    d.newlis = c.exlst;
    d.totalc = &totalc;
    d.llinew = a.llinew;
    d.bset = bset;
    d.sset = sset;
    d.tables = m.tables;
    d.ssinav = m.ssinav;
    component_dialogue::chss(d, st.text);
    if (st.is_error()) return false;
    // The work array for opptr is as long as the largest number of components of one variable.
    for (std::int32_t v = 1; v <= m.nvar; ++v) widest = std::max(widest, m.ncomp[at(v)]);
    std::vector<std::int32_t> work(static_cast<std::size_t>(widest), 0);
    // Fills the endogenous counts and list with the components that the dialogue did not make
    // exogenous. It has to follow chss, which sets exog, texlst and exlst.
    closure_lists::opptr(m.nvar, m.ncomp, c.exog, *c.texlst, c.exlst, c.mmlist, widest, c.endog, *c.tndlst,
                         c.endlst, work, st.text);
    if (st.is_error()) return false;
    return true;
  }

  // Deciding at the terminal: the closure used, modified, started again or
  // given up.
  dialogue_step decide(bool giving_up) {
    bool restart = false;
    // Each pass counts the closure afresh, so after a modification the summary and the choices fit
    // the new state. The loop is left by using the closure, starting again, giving up or an error.
    while (!giving_up && !restart) {
      bool enok = false;
      closure_report::ensum(m.nvar, c.exog, ncol, a.nequat, enok);
      std::string ans(1, ' ');
      if (enok) {
        if (fullpr) {
          say("\\\\nDo you wish to USE this closure?      [U]   (the default)\\\\n                   or MODIFY it?      "
              "[m]");
          say("(Alternativly, type [s] to start again");
          say("                 or [g] to give up trying to specify a closure.)");
        } else {
          say("\\\\n U(se) M(odify) S(tart again) G(ive up) ?");
        }
        // The answer "u" is offered only for a valid closure; the list in the other branch lacks
        // it. A carriage return means "use" here and "modify" there.
        ansck(ans, "musg ", st.text);
        if (ans == " ") ans = "u";
      } else {
        say("\\\\nType a CARRIAGE RETURN (or [m]) if you wish");
        say(" to modify the current exogenous/endogenous split.");
        say("(Alternativly, type [s] to start again");
        say("                 or [g] to give up trying to specify a closure.)");
        ansck(ans, "msg ", st.text);
        if (ans == " ") ans = "m";
      }
      if (st.is_error()) return dialogue_step::end;
      // Any answer but "use" drops the open LU file: its decomposition fits the closure as read,
      // and starting again needs the unit free. luopen must be cleared with it, or the run would
      // go on to read a closed unit.
      if (r.luopen && ans != "u") {
        clseq(a.unit1, "keep", st.text);
        r.luopen = false;
      }
      if (ans == "u") {
        say("\\\\n(Completed specifying a closure.)");
        // "end" covers both a finished closure and an error; the caller tells them apart by the
        // status and by giveup.
        return dialogue_step::end;
      }
      if (ans == "s") {
        restart = true;
      } else if (ans == "g") {
        giving_up = true;
      } else {
        // The modification works on the closure arrays themselves, so what enmod changes is there
        // for the next pass without copying back.
        closure_commands::modification mod;
        mod.nvar = m.nvar;
        mod.vname = m.vcnam;
        mod.ncomp = m.ncomp;
        mod.colbf = m.colbf;
        mod.nequat = a.nequat;
        mod.env = c.subset;
        mod.exog = c.exog;
        mod.endog = c.endog;
        mod.mmlist = c.mmlist;
        mod.exlst = c.exlst;
        mod.texlst = c.texlst;
        mod.endlst = c.endlst;
        mod.tndlst = c.tndlst;
        mod.mmcomp = a.mmcomp;
        mod.llinew = a.llinew;
        mod.tables = m.tables;
        mod.ssinav = m.ssinav;
        mod.identity.model = a.model;
        mod.identity.versn = a.versn;
        mod.identity.modid = a.modid;
        mod.identity.vnam = a.vname;
        mod.prognv = a.prognv;
        bool valid = false;
        closure_commands::enmod(mod, valid, st.text);
        if (st.is_error()) return dialogue_step::end;
        // A false valid brings the dialogue back to the first menu, not to this question.
        if (!valid) restart = true;  // aborted
      }
    }
    if (restart) return dialogue_step::again;
    return dialogue_step::on;
  }

  // The dialogue at the terminal: a closure from a file, all exogenous or
  // all endogenous as a start, then used or modified until it is valid, or
  // given up.
  void terminal() {
    for (;;) {  // each start again comes back here
      bool giving_up = false;
      const dialogue_step started = start_closure(giving_up);
      if (started == dialogue_step::end) return;
      if (started == dialogue_step::again) continue;
      const dialogue_step decided = decide(giving_up);
      if (decided == dialogue_step::end) return;
      if (decided == dialogue_step::again) continue;
      // Giving up.
      if (isrec) {
        say("\\\\nAre you sure?   [Y/n]");
        std::string sure(1, ' ');
        ansck(sure, "yn ", st.text);
        if (st.is_error()) return;
        if (sure == "n") continue;
      }
      // Not an error: the status stays good, and qgen reads this flag to end the simulation.
      r.giveup = true;
      return;
    }
  }

  // "take closure from ..." or "modify closure from ...": the kind of file
  // is the fourth word, the name the word after "file". False when the
  // set-up ends.
  bool closure_named(char& clfltp, std::string& fname, bool& modify, std::string_view& inkey) {
    // "take closure from" is looked for first, and when it is found the loop ends without a search
    // for "modify".
    for (const std::string_view key : {"take closure from", "modify"}) {
      std::int32_t n = 0;
      cmgnck(key, n, cm, st.text);
      if (st.is_error()) return false;
      if (n == 0) continue;
      // In "take closure from environment file X" word 4 is "environment" and word 6 is X; "modify
      // closure from ..." has its words in the same places. The kind is compared in lower case.
      const std::string kind = lower(word(n, 4, cm, st.text));
      if (kind == "environment") {
        clfltp = 'e';
      } else if (kind == "solution") {
        clfltp = 's';
      } else if (kind == "lu") {
        clfltp = 'l';
      } else {
        termination::status_stop(tag_enini, "E-Unexpected CLFLTP", termination::prog_err_id, errmes);
        return false;
      }
      std::string name(512, ' ');
      std::int32_t next = 0;
      if (!file_name_word(name, n, 6, next, cm, errmes)) return false;
      fname = fixed_text::trim_right(name);
      std::int32_t again = 0;
      // A second search with the same key; one more statement found is a stop, since a closure can
      // start from one file only.
      cmgnck(key, again, cm, st.text);
      if (again > 0) {
        const char* what = key == "modify" ? "modify closure from" : "take closure from";
        say(std::string("%% Found more than one command beginning with \\\\n '") + what +
            "'\\\\n This should not happen.");
        termination::status_stop(tag_enini, "E-Repeated command not allowed here", termination::user_err_id, errmes);
        return false;
      }
      if (key == "modify") {
        modify = true;
        // Marks a closure that starts from a modified Environment file; qgen passes it on when the
        // closure is saved.
        r.modenv = clfltp == 'e';
      } else {
        // Left empty for "modify": closure_source runs its check for clashing statements only when
        // inkey is set, and a modified closure needs further closure statements.
        inkey = "take closure from...";
      }
      break;
    }
    return true;
  }

  // The source of the closure on the Command file: an LU or Environment
  // file to use, a file to take the closure from or to modify, or none (the
  // closure from the statements alone). False when the set-up ends.
  bool closure_source(char& clfltp, std::string& fname, bool& uselu, bool& modify, bool& hvclos) {
    std::int32_t ival = 0;
    float rval = 0.0f;
    bool found = false;
    std::string_view inkey;
    // The sources are tried in order: LU file, Environment file, then the statements handled by
    // closure_named. A blank clfltp after a step means nothing was found and the next is tried.
    cmpsc("use lu file", "c", 4, found, fname, ival, rval, cm, st.text);
    if (st.is_error()) return false;
    if (found) {
      // The wish to use the decomposition itself is refused when this run cannot take one over;
      // taking just the closure from an LU file goes through closure_named.
      if (!a.olupos) {
        say("\\\\n Cannot use LU file here. Can only take closure from it.");
        termination::status_stop(tag_enini, "E-Cannot use LU file", termination::user_err_id, errmes);
        return false;
      }
      clfltp = 'l';
      uselu = true;
      inkey = "use lu file";
    } else {
      cmpsc("use environment file", "c", 4, found, fname, ival, rval, cm, st.text);
      if (st.is_error()) return false;
      if (found) {
        clfltp = 'e';
        inkey = "use environment file";
      }
    }
    if (clfltp == ' ') {
      if (!closure_named(clfltp, fname, modify, inkey)) return false;
    }
    if (clfltp == ' ') {
      // With no file the closure comes from the statements alone: hvclos tells enincf that no
      // closure has been read, and modify makes from_command_file call it.
      hvclos = false;
      modify = true;
    }
    // Naming a file to use or take from must not be mixed with statements that cmusck finds in
    // conflict with it.
    if (!inkey.empty()) {
      bool clash = false;
      closure_statements::cmusck(clash, inkey, cm, st.text);
      if (st.is_error()) return false;
      if (clash) {
        termination::status_stop(tag_enini, "E-Error in command file input", termination::user_err_id, errmes);
        return false;
      }
    }
    return true;
  }

  // The closure is valid, or the report of the closure on the Command
  // file and the stop.
  void check_closure() {
    bool enok = false;
    // For a closure that is not valid, the summary is printed here and again after the long report
    // by argument types, so that the needed numbers also stand next to the stop.
    closure_report::ensum(m.nvar, c.exog, ncol, a.nequat, enok);
    if (enok) {
      say("\\\\n(Completed specifying a closure.)");
      return;
    }
    say("\\\\n  Current Closure on Command file:\\\\n   [Variables are grouped according to their set arguments.]");
    say("   [Only variables and equations in the condensed system\\\\n     are mentioned in this report.]");
    closure_report::enecl_tables t;
    t.numcvc = m.nvar;
    t.cvcnam = m.vcnam;
    t.cvcncp = m.ncomp;
    t.cvcnin = a.cvcnin;
    t.cvcstn = a.cvcstn;
    t.numeq = a.numeq;
    t.eqnind = a.eqnind;
    t.eqstat = a.eqstat;
    t.eqstn = a.eqstn;
    t.stnam = a.stnam;
    t.ssz = a.ssz;
    t.excmp = c.exog;
    t.endcmp = c.endog;
    // The list arrays have room for more than is in use; enecl gets the part that is filled, and a
    // negative total counts as empty.
    t.exlst = c.exlst.first(static_cast<std::size_t>(std::max(*c.texlst, 0)));
    t.endlst = c.endlst.first(static_cast<std::size_t>(std::max(*c.tndlst, 0)));
    closure_report::enecl(t, st.text);
    if (st.is_error()) return;
    say("\\\\n End of Closure on Command file.");
    say("\\\\n %% E-Environment not ok for using.");
    closure_report::ensum(m.nvar, c.exog, ncol, a.nequat, enok);
    // The required number of exogenous components is then zero or below: 12 equations and 10
    // components give -2, which the summary shows.
    if (a.nequat >= ncol) {
      say("\\\\n %% Serious problem. You do not have more equations\\\\n   than variables so do not have a valid "
          "model.\\\\n [That is why required number of exog is shown as " +
          num(ncol - a.nequat) + ".]");
    }
    // This stop is reached only for an invalid closure; a valid one has returned above.
    termination::status_stop(tag_enini, "E-Environment not ok for using", termination::inp_non_recov_err_id, errmes);
  }

  // The closure from the Command file: its source read, then modified by
  // the Command file's statements.
  void from_command_file() {
    char clfltp = ' ';
    bool hvclos = true, uselu = false, modify = false;
    std::string fname(512, ' ');
    if (!closure_source(clfltp, fname, uselu, modify, hvclos)) return;

    if (clfltp != ' ') {
      // Without prompt the function returns 0 or 2, never 1, so a result other than 0 means that
      // the stop has been raised.
      if (read_file(clfltp, fname, uselu, modify, false) != 0) return;
    }

    // The file is read before the statements are applied, as they change the closure that it
    // gives.
    if (modify) {
      // Two work arrays for enincf, as long as the largest component count allowed and at least 1.
      std::vector<std::int32_t> comps(static_cast<std::size_t>(std::max(a.mmcomp, 1)), 0);
      std::vector<std::int32_t> comp2(comps.size(), 0);
      closure_statements::enincf(m, hvclos, c, a.mmcomp, a.mmnam3, comps, comp2, a.llinew, cm, st.text);
      if (st.is_error()) return;
    }
    check_closure();
  }

  void run() {
    // Checked before anything is read or printed. On this stop and the next one r is left as it
    // was passed in, as it is cleared further down.
    if (a.caller != "ln" && a.caller != "mv" && a.caller != "qg") {
      termination::status_stop(tag_enini, "E-Unexpected CALLER: " + std::string(a.caller), termination::prog_err_id,
                               errmes);
      return;
    }
    const bool iscmdf = krcmdf(st.text);
    ncol = 0;
    for (std::int32_t v = 1; v <= m.nvar; ++v) ncol += m.ncomp[at(v)];
    if (ncol > a.mmncol) {
      // tstlei puts a text on the two numbers into st.text, which then serves as the message of
      // the stop.
      tstlei(ncol, a.mmncol, "E 1 110", st.text);
      termination::status_stop(tag_enini, st.text, termination::user_err_id, errmes);
      return;
    }
    // Clears luopen, giveup, modenv and ofile from an earlier set-up; the steps below only set
    // what applies.
    r = enini_result{};
    isrec = krrec(st.text);
    fullpr = krfprt(st.text);
    if (!iscmdf) {
      terminal();
      return;
    }
    from_command_file();
  }
};

}  // namespace

void enini(const enini_args& a, enini_result& r, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_enini);
  closure_setting setting(a, r, cm, errmes);
  setting.run();
}

// Picks the variables of status 'c', or of 'c' and 'b' with action 'b', in their order in the full
// list, and copies names and component counts. numcvc must be the exact number of them.
void qgcvc(char action, std::int32_t numvc, std::span<const text15> vcnam, std::span<const std::int32_t> ncp,
           std::span<const char> vcstat, std::int32_t numcvc, std::span<text15> cvcnam, std::span<std::int32_t> cvcncp,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgcvc);
  if (action != 'c' && action != 'b') {
    termination::status_stop(tag_qgcvc, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t n = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const char s = vcstat[at(v)];
    if (s != 'c' && !(action == 'b' && s == 'b')) continue;
    ++n;
    // Counting goes on past the room without storing: with numcvc = 5 and 7 matches, 5 are copied
    // and the message below shows 7.
    if (n <= numcvc) {
      cvcnam[at(n)] = vcnam[at(v)];
      cvcncp[at(n)] = ncp[at(v)];
    }
  }
  if (n != numcvc) {
    tsteqi(n, numcvc, "E 1 100", errmes);
    termination::status_stop(tag_qgcvc, errmes.view(), termination::prog_err_id, errmes);
  }
}

void qgen(std::string_view caller, bool usoebc, std::string_view prognv, std::int32_t envun, bool ludecomposetranspose,
          std::span<char> subset, bool ssinav, qgen_result& out, const step_data::step_columns& step,
          const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgen);
  termination::inner_status st(errmes);
  // Narrower than the check in closure_setting::run, which also takes "ln".
  if (caller != "mv" && caller != "qg") {
    termination::status_stop(tag_qgen, "E-Unexpected CALLER: " + std::string(caller), termination::prog_err_id, errmes);
    return;
  }
  std::string slnsuf(20, ' '), ensuf(20, ' '), lusuf(20, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", slnsuf, lsuf, st.text);
  krsuf("env", ensuf, lsuf, st.text);
  krsuf("lu", lusuf, lsuf, st.text);
  // One test serves the three calls for the file name suffixes above.
  if (st.is_error()) return;
  auto& q = qbqgcom1::vars();
  auto& s1 = mvinc1::sim();
  auto& s5 = mvinc5::vars();
  const auto& vcstn = *table::vars().vcstn;
  const std::span<const text15> vcnam(*q.vcnam);
  const std::span<const char> vcstat(*q.vcstat);

  // The argument sets of the condensed variables, and the levels names.
  std::int32_t ncvc = 0, nbvc = 0, ncvcsn = 0;
  // ncvc numbers the condensed variables and nbvc the condensed and backsolved ones together. With
  // the statuses c b c, the third variable is number 2 in the first numbering and 3 in the second.
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const char status = vcstat[at(v)];
    if (status != 'c' && status != 'b') continue;
    const std::int32_t nind = (*q.vcnind)[at(v)];
    if (status == 'c') {
      ++ncvc;
      (*s1.cvcnin)[at(ncvc)] = nind;
      // Tested before the copy, so the packed array of argument sets is not written past its end.
      if (ncvcsn + nind > s1.dcvcsn) {
        termination::status_stop(tag_qgen, "E-DCVCSN error", termination::prog_err_id, errmes);
        return;
      }
      for (std::int32_t k = 0; k < nind; ++k) {
        (*s1.cvcstn)[static_cast<std::size_t>(ncvcsn + k)] = vcstn[at((*q.vcstnp)[at(v)] + k)];
      }
      ncvcsn += nind;
    }
    ++nbvc;
    std::int32_t cs = 0;
    // Looks for the first entry whose csdif is this variable and takes its name as the levels
    // name; a variable without one gets a blank name.
    for (std::int32_t k = 1; k <= q.numcs; ++k) {
      if ((*q.csdif)[at(k)] == v) {
        cs = k;
        break;
      }
    }
    const fixed_text::text<12> lev = cs > 0 ? (*q.csnam)[at(cs)] : fixed_text::text<12>();
    (*s1.bvclvn)[at(nbvc)] = lev;
    if (status == 'c') (*s1.cvclvn)[at(ncvc)] = lev;
  }
  s1.ncvcsn = ncvcsn;
  // The spans made below are cut to numcvc, so the count made here has to agree with the stored
  // one before they are used.
  if (ncvc != s1.numcvc) {
    termination::status_stop(tag_qgen, "E - NUMCVC incorrect", termination::prog_err_id, errmes);
    return;
  }
  if (nbvc != s1.numbvc) {
    termination::status_stop(tag_qgen, "E - NUMBVC incorrect", termination::prog_err_id, errmes);
    return;
  }
  say("\\\\n CHOICE OF ECONOMIC ENVIRONMENT");
  const bool iscmdf = krcmdf(st.text);
  const std::int32_t numcvc = s1.numcvc;
  const std::span<const text15> cvcnam(s1.cvcnam->data(), static_cast<std::size_t>(numcvc));
  const std::span<std::int32_t> cvcncp(s1.cvcncp->data(), static_cast<std::size_t>(numcvc));
  const std::span<std::int32_t> excmp(s1.excmp->data(), static_cast<std::size_t>(numcvc));
  const std::span<std::int32_t> endcmp(s1.endcmp->data(), static_cast<std::size_t>(numcvc));
  // Must come before enini: it gives the closure letters and counts their starting state,
  // including the variables added for complementarities, on which the closure statements then
  // work. The 0 is sksset, so the letters start at the first element of subset.
  closure_hooks::call(closure_hooks::hooks().qgcpbc, "qgcpbc", q.numvc, vcnam, vcstat, numcvc, cvcnam,
                      std::span<const std::int32_t>(cvcncp), excmp, endcmp, static_cast<std::int32_t>(subset.size()), 0,
                      subset, iscmdf, st.text);
  if (st.is_error()) return;

  std::vector<std::int32_t> colbf(static_cast<std::size_t>(std::max(numcvc, 1)), 0);
  // The number of components before each variable: counts 3, 2 and 4 give 0, 3 and 5. Component j
  // of variable v is thus number colbf + j of the whole system.
  for (std::int32_t v = 2; v <= numcvc; ++v) colbf[at(v)] = colbf[at(v - 1)] + cvcncp[at(v - 1)];
  if (s1.colbfc && s1.colbfc->size() >= static_cast<std::size_t>(numcvc)) {
    // The run's own copy is filled only if that array exists and is long enough; enini uses the
    // local one.
    std::copy_n(colbf.begin(), numcvc, s1.colbfc->begin());
  }
  // The name lists and local vectors from here on are handed to enini by pointer or span and have
  // to live until it returns.
  const krdup1::name_list names(cvcnam);
  const std::span<const fixed_text::text<12>> lvn(s1.cvclvn->data(), static_cast<std::size_t>(numcvc));
  const krdup1::name_list levels(lvn);
  const std::span<const fixed_text::text<12>> stn(*q.stnam);
  const krdup1::name_list stnam(stn);
  std::vector<std::int32_t> argsets(vcstn.begin(), vcstn.end());
  // The table gives each equation a start position, while enecl walks through the sets one
  // equation after another; they are therefore packed here in equation order.
  std::vector<std::int32_t> eqstn;  // the argument sets of the equations, one after another
  for (std::int32_t e = 1; e <= q.numeq; ++e) {
    const std::int32_t p = (*q.eqstnp)[at(e)];
    for (std::int32_t k = 0; k < (*q.eqnind)[at(e)]; ++k) eqstn.push_back((*q.eqstn)[at(p + k)]);
  }

  enini_args a;
  a.caller = caller;
  a.m.nvar = numcvc;
  a.m.ncomp = cvcncp;
  a.m.vcnam = &names;
  a.m.colbf = colbf;
  a.m.levok = true;
  a.m.cvclvn = &levels;
  // The set, element and subset tables of the run, for argument lists like
  // x(COM,"north") in the closure statements and commands.
  const closure_run_tables::run_tables run;
  a.m.tables = run.tables();
  // Subset information is announced only when the run tables exist and have their subset maps,
  // whatever the caller passed.
  a.m.ssinav = ssinav && run.tables() != nullptr && run.subset_maps();
  a.vname = cvcnam;
  a.nequat = s1.totrow;
  a.model = s1.model.view();
  a.versn = s1.vers;
  a.modid = s1.modid.view();
  a.unit1 = envun;
  a.prognv = prognv;
  a.ensuf = fixed_text::trim_right(ensuf);
  a.lusuf = fixed_text::trim_right(lusuf);
  a.slnsuf = fixed_text::trim_right(slnsuf);
  // An old LU decomposition can be taken over only if usoebc is set and the transposed matrix is
  // not the one to be decomposed.
  a.olupos = usoebc && !ludecomposetranspose;
  a.mmcomp = step.mmcomp();
  // The largest component count comes from the step columns, and the room for the whole system is
  // the length of subset.
  a.mmncol = static_cast<std::int32_t>(subset.size());
  a.c.subset = subset;
  a.c.exog = excmp;
  a.c.endog = endcmp;
  a.c.mmlist = s5.mmlist;
  a.c.mmnam1 = "MMLIST";
  a.c.exlst = std::span<std::int32_t>(*s5.exlst);
  a.c.texlst = &s5.texlst;
  a.c.endlst = std::span<std::int32_t>(*s5.endlst);
  a.c.tndlst = &s5.tndlst;
  a.numeq = q.numeq;
  a.eqnind = std::span<const std::int32_t>(*q.eqnind);
  a.eqstat = std::span<const char>(*q.eqstat);
  a.eqstn = eqstn;
  a.cvcnin = std::span<const std::int32_t>(*s1.cvcnin);
  a.cvcstn = std::span<const std::int32_t>(*s1.cvcstn);
  a.stnam = &stnam;
  a.ssz = std::span<const std::int32_t>(*q.ssz);
  enini_result r;
  enini(a, r, cm, st.text);
  if (st.is_error()) {
    // Only a stop that returns (a closure analysis) comes back here: the
    // closure it goes on with is the one made so far.
    std::string lists(termination::status_width, ' ');
    closure_statements::lists_from_letters(a.m, a.c, lists);
    return;
  }
  // Handed out before the test for giving up, so the caller learns the state of the unit in both
  // cases.
  out.luop = r.luopen;
  if (r.giveup) {
    // Nothing is saved when the user gave up; the caller sees abtsim with a good status.
    out.abtsim = true;
    return;
  }
  std::string desc = "SAVEUN";
  // Finds a unit for the saved closure, which lnesvkr needs below.
  kruni2("new", out.saveun, desc, st.text);
  if (st.is_error()) return;
  // The record refers to the run's names and arrays, so it is filled after enini has finished the
  // closure and used at once.
  environment_file::closure_record rec;
  rec.model = s1.model.view();
  rec.versn = s1.vers;
  rec.modid = s1.modid.view();
  rec.nvar = numcvc;
  rec.vnam = cvcnam;
  rec.ncomp = cvcncp;
  rec.excmp = excmp;
  rec.endcmp = endcmp;
  rec.mmlist = s5.mmlist;
  rec.texlst = s5.texlst;
  rec.exlst = *s5.exlst;
  rec.tndlst = s5.tndlst;
  rec.endlst = *s5.endlst;
  environment_file::lnesvkr(out.luop, s1.pgdsim, out.saveun, ludecomposetranspose, prognv, rec, out.savelu, r.ofile,
                            r.modenv, cm, st.text);
  if (st.is_error()) return;
  // Without pgdsim, a run with usoebc ends here through abtsim: the closure has been saved and no
  // pivot threshold is settled.
  if (!s1.pgdsim && usoebc) {
    out.abtsim = true;
    return;
  }
  // Last, because with luop the threshold comes from the old LU file that read_file left open on
  // envun; otherwise it comes from the Command file or the terminal.
  closure_hooks::call(closure_hooks::hooks().lnusp, "lnusp", out.luop, envun, out.uma28, cm, st.text);
}

}  // namespace closure_setup
