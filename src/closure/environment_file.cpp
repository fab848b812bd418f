// Writing and reading the closure headers of Environment, LU and Solution
// files (wren4, rden4) and saving Environment and LU files (lnesvkr).
#include "closure/environment_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "base/message_text.h"
#include "closure/closure_hooks.h"
#include "closure/list_files.h"
#include "closure/list_walkers.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/statement_access.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/char_headers.h"
#include "har_array/creation_info.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_prompt.h"
#include "textnum/install_constants.h"

namespace environment_file {
namespace {

// Saves a closure, that is the variables with their exogenous and endogenous component lists, in
// Environment and LU files and reads it back. lnesvkr settles which files are wanted, from the
// Command file or by asking, opens them, and has write_environment put the version header ahead of
// what wren4 writes. rden4 reads those parts back in the order wren4 wrote them. rdensl builds the
// same data from a Solution file, where it has to be picked out of the condensed and backsolved
// variables. The status is tested between the steps, so a failure leaves the later ones undone.
constexpr std::string_view tag_lnesv = "LNESV";
constexpr std::string_view tag_rden4 = "RDEN4";
constexpr std::string_view tag_rdensl = "RDENSL";

using message_text::say;

// Returns a copy of the program-wide layout code. "ha" selects header arrays in write_version, and
// "4b" makes the file kind "unformatted" and adds a creation record in write_environment.
std::string write_type() { return std::string(krbas1::vars().programenvfilewritetype.view()); }

// The version header XXVN: one integer, 1.
void write_version(std::int32_t unit, std::string_view type, std::string_view lname, termination::status_ref errmes) {
  const std::vector<std::int32_t> one = {1};
  if (type == "ha") {
    putiv(unit, "XXVN", one, 1, 1, 1, 1, lname, errmes);
    return;
  }
  // Outside the "ha" layout the header becomes two records: the four letters of its name, then the
  // integer. The long name lname is not stored in this case. mmrli, fetched from krbnf1, is handed
  // to wr1i1b as a limit for the integer record.
  std::int32_t mmrli = 0;
  krbnf1("mmrli", mmrli, errmes);
  if (errmes.is_error()) return;
  har_records::payload_out name;
  name.text("XXVN", 4);
  if (const int ios = fio::write_record(unit, name.bytes()); ios != 0) {
    termination::error_stop(tag_lnesv, "E-Write error", termination::write_err_id, ios, unit);
    return;
  }
  wr1i1b(unit, 1, one, 1, 1, mmrli, "    ", errmes);
}

// A component list of the file on unit whose entries are not in strictly
// increasing order (rptrd has said where): such a list was not written by
// this program, the file is damaged, and a closure read from it would be
// another than the one saved. The run stops as the user's error, the file
// named: by the reading of a run file under way, or here.
void damaged_list(std::string_view tag, std::int32_t unit, std::string_view header, termination::status_ref errmes) {
  if (termination::vars().run_files_read.empty()) {
    const std::string name = fio::name_of(unit).value_or("?");
    kr_output::kr_to_out("t", 0, "\\\\n %% The file \"", kr_output::literal_text(name),
                         "\" is damaged: the components of its list \"", header,
                         "\" are not in increasing order.");
  }
  // The "t" message above is given only when no run file is being read, but the stop itself
  // happens in both cases. Control can come back from it with the status in errmes, which is why
  // callers return straight after this function.
  termination::status_stop(tag, "E-Components not in increasing order", termination::user_err_id, errmes);
}

}  // namespace

std::string_view environment_file_kind() { return write_type() == "4b" ? "unformatted" : "header"; }

// Writes model, variables, exogenous list and endogenous list, in that order, each step only if
// the one before left no error. The model and variable parts go through hooks, which have to be
// set before the call. rden4 reads in the same sequence, so a change of order here needs the same
// change there.
void wren4(std::int32_t unit, const closure_record& c, termination::status_ref errmes) {
  const std::string type = write_type();
  // The name and identifier go at least as wide as their readers take them
  // (8 and 60 characters): the older layout's record carries them with the
  // widths given, and a shorter record cannot be read back.
  const auto widened = [](std::string_view text, std::size_t width) {
    // Pads with blanks but never cuts: a model name of 5 characters becomes 8, while one of 12
    // stays 12.
    return text.size() < width ? fixed_text::pad(text, width) : std::string(text);
  };
  const std::string model = widened(c.model, 8), modid = widened(c.modid, 60);
  closure_hooks::call(closure_hooks::hooks().wmodel, "wmodel", unit, type, std::string_view(model), c.versn,
                      std::string_view(modid), errmes);
  if (errmes.is_error()) return;
  closure_hooks::call(closure_hooks::hooks().wrvars, "wrvars", unit, type, '?', c.nvar, c.vnam, c.ncomp, errmes);
  if (errmes.is_error()) return;
  closure_lists::wrptr(unit, "OREX", type, "Exogenous components", c.nvar, c.nvar, c.excmp, c.texlst, c.mmlist, c.exlst,
                       errmes);
  if (errmes.is_error()) return;
  closure_lists::wrptr(unit, "ORND", type, "Endogenous components", c.nvar, c.nvar, c.endcmp, c.tndlst, c.mmlist,
                       c.endlst, errmes);
}

// Takes the layout from the file through krflwt and not from the program's write type, so the
// layout in force for writing does not matter here. With echmod the model information is shown as
// soon as it has been read, before the variables and lists.
void rden4(std::int32_t unit, krrun::field_ref model, std::int32_t& versn, krrun::field_ref modid,
           std::string_view name1, std::int32_t& nvar, std::span<text15> vnam, std::span<std::int32_t> ncomp,
           std::int32_t& maxncomp, std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t mmlist,
           std::string_view name3, std::int32_t& texlst, std::span<std::int32_t> exlst, std::int32_t& tndlst,
           std::span<std::int32_t> endlst, bool echmod, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_rden4);
  std::string type(2, ' ');
  krflwt("rd", unit, type, errmes);
  if (errmes.is_error()) return;
  const auto& h = closure_hooks::hooks();
  closure_hooks::call(h.rmodel, "rmodel", unit, true, type, model, versn, modid, errmes);
  if (errmes.is_error()) return;
  if (echmod) {
    say(" INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
    closure_hooks::call(h.tmodel, "tmodel", 0, model.view(), versn, modid.view(), errmes);
    if (errmes.is_error()) return;
  }
  closure_hooks::call(h.rdvars, "rdvars", unit, true, type, name1, maxncomp, nvar, vnam, ncomp, errmes);
  if (errmes.is_error()) return;
  closure_lists::rptrd(unit, "OREX", true, type, nvar, ncomp, excmp, texlst, mmlist, name3, exlst, errmes);
  if (errmes.is_error()) return;
  // An unordered list is not covered by is_error, so it needs this test of its own after each
  // rptrd. Without it the reading would go on with a damaged list.
  if (closure_lists::is_unordered(errmes.view())) return damaged_list(tag_rden4, unit, "OREX", errmes);
  closure_lists::rptrd(unit, "ORND", true, type, nvar, ncomp, endcmp, tndlst, mmlist, name3, endlst, errmes);
  if (errmes.is_error()) return;
  if (closure_lists::is_unordered(errmes.view())) return damaged_list(tag_rden4, unit, "ORND", errmes);
}

// Works in two stages. The number of condensed variables is counted first, and with justnumcvcfile
// the call ends there, with the output arrays and the model data untouched. Otherwise the
// exogenous list is read for condensed and backsolved variables together, reduced to the condensed
// ones, and the endogenous list is derived from it.
void rdensl(std::int32_t rdunit, bool justnumcvcfile, std::int32_t& numcvcfile, std::int32_t rqnumcvcfile,
            std::int32_t mmcomp, krrun::field_ref model, std::int32_t& versn, krrun::field_ref modid,
            std::span<text15> cvcnamfile, std::span<std::int32_t> cvcncpfile, std::span<std::int32_t> excmp,
            std::span<std::int32_t> endcmp, std::int32_t mmlist, std::string_view name3, std::int32_t& texlst,
            std::span<std::int32_t> exlst, std::int32_t& tndlst, std::span<std::int32_t> endlst, bool echmod,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_rdensl);
  auto stop = [&](std::string_view text) {
    termination::status_stop(tag_rdensl, text, termination::prog_err_id, errmes);
  };
  std::string type(2, ' ');
  krflwt("rd", rdunit, type, errmes);
  if (errmes.is_error()) return;
  if (type != "ha") return stop("E-Can only read HA Solution file");
  const auto& h = closure_hooks::hooks();
  // The condensed and backsolved variables of the file.
  bool found = false;
  std::int32_t nbvc = 0;
  rhmdv2(rdunit, type, "VARS", true, found, nbvc, errmes);
  if (errmes.is_error()) return;
  // At least one element is kept even for a count of zero, so the arrays are never empty. bex,
  // further down, takes its size from this one and so stays parallel to it.
  std::vector<text15> bvcnam(static_cast<std::size_t>(std::max(nbvc, 1)));
  std::vector<std::int32_t> bvcncp(bvcnam.size(), 0);
  std::int32_t maxle = 0, nread = 0;
  closure_hooks::call(h.rdvars, "rdvars", rdunit, true, type, "NUMBVCFILE", maxle, nread, std::span<text15>(bvcnam),
                      std::span<std::int32_t>(bvcncp), errmes);
  if (errmes.is_error()) return;
  // All variables of the model and their status letters.
  std::int32_t nvc = 0;
  rhmdv2(rdunit, type, "VCNM", true, found, nvc, errmes);
  if (errmes.is_error()) return;
  // The names lie end to end, 15 characters each, without separators: name 3 occupies offsets 30
  // to 44. The loop below cuts them out by that rule.
  std::vector<char> vcnm(static_cast<std::size_t>(std::max(nvc, 1)) * 15, ' ');
  std::vector<char> vcs0(static_cast<std::size_t>(std::max(nvc, 1)), ' ');
  std::string lname(70, ' ');
  getcvc(rdunit, "VCNM", vcnm, 15, nvc, 1, nvc, 15, lname, errmes);
  if (errmes.is_error()) return;
  getcvc(rdunit, "VCS0", vcs0, 1, nvc, 1, nvc, 1, lname, errmes);
  if (errmes.is_error()) return;
  numcvcfile = static_cast<std::int32_t>(std::count(vcs0.begin(), vcs0.begin() + nvc, 'c'));
  if (justnumcvcfile) return;
  closure_hooks::call(h.rmodel, "rmodel", rdunit, true, type, model, versn, modid, errmes);
  if (errmes.is_error()) return;
  if (echmod) {
    say(" INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
    closure_hooks::call(h.tmodel, "tmodel", 0, model.view(), versn, modid.view(), errmes);
    if (errmes.is_error()) return;
  }
  std::vector<std::int32_t> bex(bvcnam.size(), 0);
  std::vector<std::int32_t> blist(static_cast<std::size_t>(std::max(mmlist, 1)), 0);
  std::int32_t tb = 0;
  closure_lists::rptrd(rdunit, "OREX", true, type, nread, bvcncp, bex, tb, mmlist, name3, blist, errmes);
  if (errmes.is_error()) return;
  if (closure_lists::is_unordered(errmes.view())) return damaged_list(tag_rdensl, rdunit, "OREX", errmes);
  // pos counts the variables with letter c or b, which is the numbering of the file's own variable
  // list, and kcond counts those with c, the numbering of the result. Letters c, b, x, c give pos
  // 1, 2, 2, 3 and kcond 1, 1, 1, 2, so the third entry of the file's list becomes the second
  // condensed variable.
  std::int32_t kcond = 0, pos = 0;
  for (std::int32_t i = 1; i <= nvc; ++i) {
    const char s = vcs0[static_cast<std::size_t>(i - 1)];
    if (s != 'c' && s != 'b') continue;
    ++pos;
    // Keeps the index within the entries read. Leaving the loop here makes pos equal nread + 1, so
    // one of the two count checks after the loop is certain to stop the run.
    if (pos > nread) break;
    const auto p = static_cast<std::size_t>(pos - 1);
    if (s == 'b') {
      // A backsolved variable must have no exogenous components. The copy of the list after the
      // loop relies on this: with nothing in it belonging to a backsolved variable, it fits the
      // condensed variables as it stands.
      if (bex[p] != 0) return stop("E-Expect EXCMPFile=0");
      continue;
    }
    ++kcond;
    if (kcond > rqnumcvcfile) continue;
    const auto k = static_cast<std::size_t>(kcond - 1);
    cvcnamfile[k] = text15(std::string_view(vcnm.data() + static_cast<std::size_t>(i - 1) * 15, 15));
    excmp[k] = bex[p];
    cvcncpfile[k] = bvcncp[p];
    // mmcomp is the size of the work array given to opptr below, so no condensed variable may have
    // more components than that.
    if (bvcncp[p] > mmcomp) return stop("E-MMCOMP too small");
  }
  if (kcond != numcvcfile) return stop("E-KCOND,NUMCVCFILE problem");
  if (pos != nread) return stop("E-KCONDPLUSBS,NUMBVCFILE problem");
  texlst = tb;
  std::copy_n(blist.begin(), tb, exlst.begin());
  std::vector<std::int32_t> work(static_cast<std::size_t>(std::max(mmcomp, 1)), 0);
  // The endogenous counts and list are worked out from the exogenous ones, not read from the file
  // as rden4 does.
  closure_lists::opptr(numcvcfile, cvcncpfile, excmp, texlst, exlst, mmlist, mmcomp, endcmp, tndlst, endlst, work,
                       errmes);
}

void write_environment(char kind, std::int32_t unit, std::string_view prognv, const closure_record& c,
                       termination::status_ref errmes) {
  std::string type = write_type();
  if (type == "4b") {
    // The creation record goes in before the version header and only for the "4b" layout.
    wrcref(unit, prognv, "unformatted", errmes);
    if (errmes.is_error()) return;
  }
  krflwt("wr", unit, type, errmes);
  if (errmes.is_error()) return;
  // kind changes nothing but the long name of the version header. The closure data that follow are
  // the same for Environment and LU files.
  write_version(unit, type, kind == 'l' ? "LU file Version number" : "Environment file Version number", errmes);
  if (errmes.is_error()) return;
  wren4(unit, c, errmes);
}

// When this returns without error, savelu true means that an LU file is open on savun with its
// closure headers written, left open for the caller. An Environment file is finished and closed
// here, and savelu is false if nothing else was saved.
void lnesvkr(bool useolu, bool dosim, std::int32_t savun, bool ludecomposetranspose, std::string_view prognv,
             const closure_record& c, bool& savelu, std::string_view spfile, bool modenv, const krcm::cmf_store& cm,
             termination::status_ref errmes) {
  kr_callinfo::guard g(tag_lnesv);
  termination::inner_status st(errmes);
  savelu = false;
  std::string ensuf(20, ' '), lusuf(20, ' ');
  std::int32_t lsuf = 0;
  krsuf("env", ensuf, lsuf, st.text);
  krsuf("lu", lusuf, lsuf, st.text);
  if (st.is_error()) return;
  const std::string en(fixed_text::trim_right(ensuf)), lu(fixed_text::trim_right(lusuf));
  const bool iscmdf = krcmdf(st.text);
  // Any one of these conditions rules out an LU file. The dialogue then simply does not offer it,
  // whereas the Command-file branch tests them one by one to give each its own message.
  const bool cannot_lu = useolu || !dosim || ludecomposetranspose;
  std::string envfil(512, ' '), lufil(512, ' ');
  char savean = 'n';
  auto refuse = [&](const std::string& message, std::string_view status) {
    say(message);
    termination::status_stop(tag_lnesv, status, termination::user_err_id, errmes);
  };

  if (iscmdf) {
    bool foundenv = false, foundlu = false;
    std::int32_t ival = 0;
    float rval = 0.0f;
    cmpsc("save Environment file", "c", 4, foundenv, envfil, ival, rval, cm, st.text);
    if (st.is_error()) return;
    if (foundenv) {
      kromsf(envfil, en, st.text);
      qgecmf(envfil, st.text);
      if (st.is_error()) return;
      if (modenv) {
        // Works on a copy, since spfile belongs to the caller. Both names pass through kromsf with
        // the same suffix and lose trailing blanks before they are compared.
        std::string old(spfile);
        kromsf(old, en, st.text);
        if (m_str::equals_text(fixed_text::trim_right(envfil), fixed_text::trim_right(old))) {
          refuse(
              "\\\\n %% Cannot save a new Environment file with same name as the old Environment file being "
              "modified.",
              "E-Modify/Save Environment file must not have same name");
          return;
        }
      }
    }
    cmpsc("save LU file", "c", 4, foundlu, lufil, ival, rval, cm, st.text);
    if (st.is_error()) return;
    // The two statements are independent: Environment alone gives 'e', LU alone 'l', both 'b', and
    // neither returns at once with savelu still false. The refusals below come before any file is
    // opened, so a forbidden LU request also prevents the Environment file from being saved.
    if (!foundlu) {
      if (!foundenv) return;
      savean = 'e';
    } else {
      if (useolu)
        return refuse("\\\\n Cannot save an LU file when are using one.", "E-Cannot save LU file if using one");
      if (!dosim) {
        return refuse("\\\\n Cannot save an LU file when are not doing a simulation.",
                      "E-Cannot save LU file when no sim");
      }
      if (ludecomposetranspose) {
        return refuse("\\\\n Cannot save an LU file when are LU decomposing transpose of LHS Matrix.",
                      "E-Cannot save LU file when LU decompose transpose");
      }
      kromsf(lufil, lu, st.text);
      qgecmf(lufil, st.text);
      if (st.is_error()) return;
      savean = foundenv ? 'b' : 'l';
    }
  } else {
    std::string answer(1, ' ');
    if (cannot_lu) {
      say("\\\\n  Do you wish to save an Environment file  [e] or not [N]?");
      ansck(answer, "en ", st.text);
    } else {
      if (krfprt(st.text)) {
        say("\\\\n  Do you wish to save an");
        say("  LU file                     [l]\\\\n  or an Environment file      [e]");
        say("  or both of these            [b]\\\\n  or neither of these?        [N] (the default)");
      } else {
        say("\\\\n  Save E(nvironment file) L(U file) B(oth) N(one:default) ?");
      }
      ansck(answer, "lebn ", st.text);
    }
    if (st.is_error()) return;
    // A blank answer counts as the default, no file.
    savean = answer[0] == ' ' ? 'n' : answer[0];
  }
  if (savean == 'n') return;

  const std::string_view kind = environment_file_kind();
  // Opens and writes one file on savun. The result is false only for an error; a file that was not
  // opened without an error gives true, so with 'b' the LU file is still tried after the
  // Environment file was not opened.
  auto save = [&](char which) -> bool {
    bool openok = false;
    std::string& name = which == 'e' ? envfil : lufil;
    std::string fname(512, ' ');
    if (iscmdf) {
      say(" ");
      opflps(savun, "new", kind, fixed_text::trim_right(name), which == 'e' ? en : lu, fname, openok, st.text);
    } else {
      if (which == 'e') {
        say("\\\\n  NAME OF ENVIRONMENT FILE TO BE SAVED");
        say("  ------------------------------------");
      } else {
        say("\\\\n  NAME OF LU FILE TO BE SAVED");
        say("  ---------------------------");
      }
      opapps(savun, "new", kind, which == 'e' ? en : lu, fname, openok, st.text);
    }
    if (st.is_error()) return false;
    savelu = openok;
    if (!openok) return true;
    write_environment(which, savun, prognv, c, st.text);
    if (st.is_error()) return false;
    if (which == 'e') {
      kriefn(0, savun, " Saved Environment file", st.text);
      clseq(savun, "keep", st.text);
      if (st.is_error()) return false;
      // Cleared because the unit has just been closed. Left true, it would tell the caller that an
      // LU file is waiting on savun.
      savelu = false;
    }
    return true;
  };
  // The Environment file has to come first: both use the unit savun, and it is closed after the
  // Environment file but stays open after the LU file.
  if (savean == 'e' || savean == 'b') {
    if (!save('e')) return;
  }
  if (savean == 'l' || savean == 'b') save('l');
}

}  // namespace environment_file
