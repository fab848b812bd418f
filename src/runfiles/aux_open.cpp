// Opening the Auxiliary files (qgoaxf), the checks that they belong to this
// program (qgcgrn, qgcaxd), the model description line (qgipnv, abtpnv, ssmnth)
// and the scratch directory of the run (qgfindscrdir).

#include "runfiles/aux_open.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "base/mslave.h"
#include "textnum/numconv.h"
#include "textnum/program_identity.h"
#include "base/run_state.h"
#include "cmdfile/cmf_root.h"
#include "fileio/fio.h"
#include "cmdfile/statement_access.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "runfiles/axs_splitting.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/file_prompt.h"
#include "startup/unit_pool.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"

namespace aux_open {

namespace {
// Opens the Statement and Table files of a run, checks that they fit the program and each other,
// and builds the line describing the model. qgoaxf settles the file name stems, tests and opens
// the files and hands back their units; qgcgrn, qgcaxd and qgipnv then read headers through the
// Table file's unit, so it must be open by then. qgipnv gets its shortened program text from
// abtpnv, which uses ssmnth for the month. qgfindscrdir stands apart and just derives a directory
// name from the Command file. The state g holds that name and the stems given to a servant. Errors
// found here set errmes and go to termination::error_stop.
aux_open_state g;
// The flag exists for its initializer, which registers the reset that puts g back to a fresh
// state. It stands after g so that g is constructed first.
const bool registered = run_state::add_reset([] { g = aux_open_state{}; });

// Removes trailing blanks only; leading ones stay. The copy lets the result outlive the buffer it
// came from.
std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// One string read from a character header of the Table file, echo off.
std::string read_string(std::int32_t unit, std::string_view hdr, std::int32_t len, termination::status_ref errmes) {
  // The echo setting is saved, switched off for the read and put back afterwards, so the caller's
  // setting survives. The result keeps its full length with trailing blanks, and callers trim it
  // where that matters.
  std::string saved(5, ' ');
  kreha(saved, errmes);
  krseha("off", errmes);
  std::string buf(static_cast<std::size_t>(len), ' ');
  std::string lname(70, ' ');
  getcvc(unit, hdr, std::span<char>(buf.data(), buf.size()), len, 1, 1, 1, len, lname, errmes);
  krseha(fixed_text::trim_right(saved), errmes);
  return buf;
}

// The line naming a Table file that holds what no valid one holds.
void table_file_damaged(std::int32_t axtun) {
  // This only prints the line; the caller still has to set errmes and stop. A unit whose name
  // can't be found is reported as "(unnamed)".
  std::string name;
  if (!fio::name_into(axtun, name)) name = "(unnamed)";
  kr_output::kr_to_out("t", 0, "\\\\n %% The Auxiliary Table file \"", kr_output::literal_text(name), "\" is damaged.");
}

// Probes, closes and, for the Statement file, splits; then opens for the run.
bool probe(std::int32_t unit, const std::string& name, const char* what, termination::status_ref errmes) {
  // Returns true only if the file could be opened and closed again, and then leaves the unit
  // closed. Splitting the loops and the final open are done by the caller.
  constexpr std::string_view tag = "QGOAXF";
  std::int32_t acrecl = 0;
  bool ok = false;
  opsfpn(unit, name, "old", "unformatted", 0, acrecl, ok, errmes);
  // A file that can't be opened is reported as a user error, together with the Command file the
  // name may have come from; a failed close further down counts as a program error.
  if (!ok) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Unable to open Auxiliary ", what, " file: ", kr_output::literal_text(name));
    kr_output::kr_to_out("t", 0, "\\\\n Inputs have been taken from the Command file: ",
                         kr_output::literal_text(trim(krbas1::vars().cmdfil.view())));
    errmes.set(std::string("E-Unable to open Auxiliary ") + what + " file");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return false;
  }
  std::string st(termination::status_width, ' ');
  clseq(unit, "keep", st);
  if (termination::is_error(st)) {
    errmes.set(st);
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return false;
  }
  return true;
}

// When the Table file was created.
void creation_text(std::int32_t axtun, std::string_view heading, termination::status_ref errmes) {
  // On the prompted path the switch is still off from the start of qgoaxf and is turned on here;
  // the other path has already done so before opening the Table file.
  krseci(true, errmes);
  const std::string dtxt = read_string(axtun, "DTXT", 40, errmes);
  kr_output::kr_to_out("t", 0, heading, " Table File was created by QORVA ", trim(dtxt));
}

// The prompting path of the interpreting solver without a Command file: the
// Statement file by the name typed (its suffix added, asked again after a
// failure), its loops split, then reopened; the Table file by the same stem.
// Returns false when the run stops.
bool prompted_files(krrun::field_ref axsfil, krrun::field_ref axtfil, std::int32_t axsun, std::int32_t axtun,
                    bool& axsop, bool& axtop, const std::string& axssuf, const std::string& axtsuf,
                    termination::status_ref errmes) {
  constexpr std::string_view tag = "QGOAXF";
  // Returns false so that a failure can be reported and passed to the caller in one return
  // statement.
  const auto stop = [&](std::string_view text) {
    errmes.set(text);
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return false;
  };
  kr_output::kr_to_out("t", 0, "\\\\n MOVRIK STATEMENT FILE\\\\n ---------------------");
  std::int32_t acrecl = 0;
  // opsfl returns the complete name, suffix included, in this buffer and its length in lfull; the
  // stem is worked out from these below.
  std::string full(512, ' ');
  std::int32_t lfull = 0;
  opsfl(axsun, false, "", "old", "unformatted", true, axssuf, false, "", 0, acrecl, full, lfull, false, axsop,
        errmes);
  if (!axsop) return stop("E-MOVRIK Statement file not opened");
  const std::string name = trim(full.substr(0, static_cast<std::size_t>(std::max(lfull, 0))));
  const auto lsuf = static_cast<std::int32_t>(trim(axssuf).size());
  // The stem must have at least one character. A 9-character name with a 4-character suffix leaves
  // a stem of 5, while a name as short as the suffix is refused.
  if (lsuf >= lfull) return stop("E-Auxiliary file name problem");
  std::string st(termination::status_width, ' ');
  // The file is closed before its loops are split and opened again afterwards on the same unit.
  clseq(axsun, "keep", st);
  axs_splitting::split_axs_loops(axsun, name, errmes);
  if (errmes.is_error()) return false;
  opflpn(axsun, name, "old", "unformatted", axsop, errmes);
  if (!axsop) return stop("E-MOVRIK Statement file not opened");
  // The stem goes back to the caller without its suffix, and the Table file takes the same stem
  // with its own suffix.
  axsfil.set(name.substr(0, static_cast<std::size_t>(lfull - lsuf)));
  axtfil.set(axsfil.view());
  opflpn(axtun, trim(axtfil.view()) + trim(axtsuf), "old", "header", axtop, errmes);
  if (!axtop) return stop("E-MOVRIK Table file not opened");
  return true;
}

}  // namespace

// Hands out the live state, not a copy: servant stems stored through it are the ones qgoaxf reads.
aux_open_state& vars() { return g; }

// The stems come from the first source that applies: the servant's stored names, the program's own
// path for "qg", then the Command file. If none supplies a name, the stems passed in are used,
// except where "mv" stops or prompts. On success both files are left open on the new units, with
// axsop and axtop set.
void qgoaxf(std::string_view caller, krrun::field_ref axsfil, krrun::field_ref axtfil, std::int32_t& axsun,
            std::int32_t& axtun, bool& axsop, bool& axtop, bool iscmdf, const krcm::cmf_store& cm,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QGOAXF";
  kr_callinfo::guard guard(tag);
  const bool qg = caller == "qg";
  std::string d1 = "AXSUN ";
  std::string d2 = "AXTUN ";
  kruni2("new", axsun, d1, errmes);
  kruni2("new", axtun, d2, errmes);
  std::string axssuf(4, ' ');
  std::string axtsuf(4, ' ');
  std::int32_t lsuf = 0;
  // A "qg" caller gets the suffixes for axs and axt, any other caller those for mvs and mvt. They
  // are added to the stems below.
  krsuf(qg ? "axs" : "mvs", axssuf, lsuf, errmes);
  krsuf(qg ? "axt" : "mvt", axtsuf, lsuf, errmes);
  const std::string heading = qg ? "Auxiliary" : "MOVRIK";
  krseci(false, errmes);

  // The stems.
  const auto& kb = krbas1::vars();
  // A servant takes its stems from g.servant, which must therefore be filled before this call.
  // This test comes first, so neither the program path nor the Command file can override them.
  if (mslave::vars().isslave) {
    axsfil.set(g.servant.thisslavexsfile);
    axtfil.set(g.servant.thisslavextfile);
  } else if (qg && kb.programfullpathnameknown) {
    const std::string path = trim(kb.programfullpathname.view());
    // The files are looked for beside the program under its name, so an ending of .exe in upper or
    // lower case is removed: "work/trov.EXE" gives "work/trov". A path of four characters or fewer
    // leaves the incoming stem as it is.
    if (path.size() > 4) {
      const bool exe = m_str::lower(path.substr(path.size() - 4)).view() == ".exe";
      axsfil.set(exe ? path.substr(0, path.size() - 4) : path);
    }
    axtfil.set(axsfil.view());
  } else if (iscmdf) {
    bool found = false;
    std::string value(512, ' ');
    std::int32_t ival = 0;
    float rval = 0;
    // One statement names both files, since they share a stem. If it is absent, "mv" stops, while
    // "qg" goes on with the stems it was given.
    cmpsc("auxiliary files =", "c", 4, found, value, ival, rval, cm, errmes);
    if (found) {
      qgecmf(value, errmes);
      axsfil.set(value);
      axtfil.set(value);
    } else if (caller == "mv") {
      kr_output::kr_to_out("t", 0, "\\\\n %% Auxiliary file names not specified\\\\n");
      errmes.set("E-Auxiliary file names not specified");
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
      return;
    }
  }
  if (caller == "mv" && !mslave::vars().isslave && !iscmdf) {
    // The interpreting solver without a Command file: the Statement file's
    // name is asked, the Table file is its namesake.
    if (!prompted_files(axsfil, axtfil, axsun, axtun, axsop, axtop, axssuf, axtsuf, errmes)) return;
    // prompted_files has already opened both files, so only the creation line remains and the
    // probing below is skipped.
    creation_text(axtun, heading, errmes);
    return;
  }

  // Statement file.
  kr_output::kr_to_out("t", 0, "\\\\n ", heading, " Statement File\\\\n ---------------------");
  const std::string axsname = trim(axsfil.view()) + axssuf;
  // The probe comes first so that a missing file gets its own message naming the file and the
  // Command file. It also leaves the unit closed for the splitting that follows.
  if (!probe(axsun, axsname, "Statement", errmes)) return;
  // The loops are split before the final open, so the unit opened for the run reads the file as
  // the splitting left it.
  axs_splitting::split_axs_loops(axsun, axsname, errmes);
  {
    std::int32_t acrecl = 0;
    std::string used(512, ' ');
    std::int32_t lused = 0;
    // Here opsfl receives the stem and true as its second argument; the prompted path passes false
    // and an empty name, because there the user types it.
    opsfl(axsun, true, trim(axsfil.view()), "old", "unformatted", true, axssuf, false, "", 0, acrecl, used, lused,
          true, axsop, errmes);
    if (!axsop) {
      kr_output::kr_to_out("t", 0, "\\\\n Unable to open Auxiliary Statement file.");
      errmes.set("E-Unable to open Auxiliary Statement file");
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
      return;
    }
  }

  // Table file.
  kr_output::kr_to_out("t", 0, "\\\\n ", heading, " Table File\\\\n -----------------");
  const std::string axtname = trim(axtfil.view()) + axtsuf;
  // The probe opens the file as plain "unformatted"; the open for the run below asks for "header",
  // the form the later header reads work on.
  if (!probe(axtun, axtname, "Table", errmes)) return;
  krseci(true, errmes);
  {
    std::int32_t acrecl = 0;
    std::string used(512, ' ');
    std::int32_t lused = 0;
    opsfl(axtun, true, trim(axtfil.view()), "old", "header", true, axtsuf, false, "", 0, acrecl, used, lused, true,
          axtop, errmes);
    if (!axtop) {
      kr_output::kr_to_out("t", 0, "\\\\n Unable to open Auxiliary Table file.");
      errmes.set("E-Unable to open Auxiliary Table file");
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
      return;
    }
  }

  creation_text(axtun, heading, errmes);
}

// Compares the release and the compiler recorded in the Table file with those of the running
// program, and returns silently when both agree. The release is tested first, so a file that
// differs in both reports just the release.
void qgcgrn(std::int32_t axtun, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCGRN";
  kr_callinfo::guard guard(tag);
  std::string reltext(70, ' ');
  relinf(reltext, errmes);
  const std::int32_t release = krrun::krrcni(14);
  std::vector<std::int32_t> xxpr(2, 0);
  std::string lname(70, ' ');
  {
    // The echo setting is saved and restored around the read, as read_string does for character
    // headers.
    std::string saved(5, ' ');
    kreha(saved, errmes);
    krseha("off", errmes);
    getimc(axtun, "XXPR", xxpr, 2, 1, 2, 1, lname, errmes);
    krseha(fixed_text::trim_right(saved), errmes);
  }
  // The second of the two numbers read is the release that wrote the file. The test is for
  // equality, so a newer file is refused just like an older one.
  if (xxpr[1] != release) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% The QORVA which wrote this QORVA-generated program (the generated source of trov)"
                         "\\\\n  was from a different KORAMEL release than");
    kr_output::kr_to_out("t", 0,
                         "   the KORAMEL libraries used to make this executable\\\\n    version (.EXE file) of the "
                         "QG-program.");
    kr_output::kr_to_out("t", 0, "  [Qorva Release number=", std::to_string(xxpr[1]),
                         ", QG-program Library Release number=", std::to_string(release), ".]");
    kr_output::kr_to_out("t", 0,
                         "\\\\n Please run QORVA and then Compile and Link (LQG) again,\\\\n  ensuring that you use the "
                         "same release of KORAMEL for each of these steps.\\\\n");
    errmes.set("E-QORVA and libraries from different KORAMEL releases");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }
  const std::string filecomp = read_string(axtun, "XXCP", 6, errmes);
  std::string mycomp(6, ' ');
  krccmp(mycomp, errmes);
  // Both texts are 6 characters wide with trailing blanks, so they can be compared without
  // trimming.
  if (filecomp != mycomp) {
    kr_output::kr_to_out("t", 0, "\\\\n %% The QORVA which wrote this QORVA-generated program was built with the compiler ",
                         trim(filecomp), ".");
    kr_output::kr_to_out("t", 0, "   This QG-program was built with the compiler ", trim(mycomp), ".");
    kr_output::kr_to_out("t", 0,
                         "\\\\n Please run QORVA and then Compile and Link (LQG) again,\\\\n  ensuring that you use the "
                         "same compiler for each of these steps.\\\\n");
    errmes.set("E-QORVA and EXE built with different compilers");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }
}

// Checks that the Statement file, the Table file and, for "qg", the program carry the same
// creation date. The dates are compared as text, so a different spelling of the same moment counts
// as a mismatch.
void qgcaxd(std::string_view caller, std::string_view datexs, krrun::field_ref datext, std::int32_t axtun,
            std::string_view datepg, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCAXD";
  kr_callinfo::guard guard(tag);
  const bool qg = caller == "qg";
  if (qg) kr_output::kr_to_out("t", 0, "[This QG-program was created by QORVA ", trim(datepg), ".]");
  const std::string dtxt = read_string(axtun, "DTXT", 40, errmes);
  // The Table file's date is handed back before any comparison, so the caller has it even when the
  // check fails.
  datext.set(dtxt);
  // Both sides are trimmed because the header text is padded to 40 characters and the caller's may
  // have another width.
  if (trim(datexs) != trim(dtxt)) {
    // Other callers get the same error without these explanatory lines.
    if (qg || caller == "mv") {
      const std::string a = qg ? "AXS" : "MVS";
      const std::string t = qg ? "AXT" : "MVT";
      kr_output::kr_to_out("t", 0, "\\\\n %% Auxiliary files were created at different times.\\\\n ", a,
                           " file was created ", trim(datexs), " while\\\\n ", t, " was created ", trim(dtxt), ".");
    }
    errmes.set("E-AX date problem");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }
  // The remaining checks concern the generated program itself, so other callers finish here.
  if (!qg) return;
  // The two file dates are known to be equal at this point, so one comparison covers both files.
  if (trim(datepg) != trim(datexs)) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% Program and Auxiliary files were created at different times.\\\\n Program was created ",
                         trim(datepg), " while\\\\n AXS,AXT files were created ", trim(datexs), ".");
    errmes.set("E-PG date problem");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }
  // One letter tells the generation of the program: "y" passes and "n" stops with advice to
  // rebuild. Anything else, a capital "Y" included, is reported as a damaged file.
  const std::string cd = read_string(axtun, "90CD", 1, errmes);
  if (cd == "y") return;
  if (cd == "n") {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% This QG-program is of the older generation of QORVA-generated programs\\\\n"
                         "   but has been linked to libraries of the current generation.\\\\n"
                         " Please run QORVA and then Compile and Link (LQG) again.");
    errmes.set("E-Old QG-program linked with current libraries");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }
  table_file_damaged(axtun);
  errmes.set("E-Unexpected CH90CD");
  termination::error_stop(tag, errmes.view(), termination::user_err_id);
}

// Looks only at the first three letters, in upper or lower case: "SEPTEMBER" gives "Sep". Longer
// words that merely begin like a month are accepted too.
void ssmnth(std::string_view longmonth, bool& foundmonth, krrun::field_ref shortmonth, termination::status_ref errmes) {
  static constexpr std::string_view months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                "jul", "aug", "sep", "oct", "nov", "dec"};
  // Shorter input is padded to three characters, so "Ma" becomes "Ma " and matches no month.
  const std::string first = fixed_text::pad(longmonth.substr(0, std::min<std::size_t>(3, longmonth.size())), 3);
  // Set before the search, so an unknown word still returns its first three characters as typed,
  // with foundmonth false.
  shortmonth.set(first);
  foundmonth = false;
  const std::string low = m_str::lower(first).to_string();
  for (auto m : months) {
    if (low == m) {
      std::string cap(m);
      // toupper is defined for values of unsigned char and EOF, hence the cast.
      cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
      shortmonth.set(cap);
      foundmonth = true;
      return;
    }
  }
  (void)errmes;
}

// Shortens the program text so that more of the description line is left for file names. The
// result starts as the full text and is replaced only when the expected form is recognised.
void abtpnv(std::string_view caller, std::string_view prognv, krrun::field_ref abbreviatedprognv,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "ABTPNV";
  kr_callinfo::guard guard(tag);
  if (caller != "qg" && caller != "mv") {
    errmes.set("E-Unexpected CALLER: " + std::string(caller));
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string line = trim(prognv);
  abbreviatedprognv.set(prognv);
  if (caller == "qg") {
    constexpr std::string_view remark = "(a QORVA-generated program)";
    const auto i = line.find(remark);
    if (i == std::string::npos) return;
    // Cuts out the remark together with the character before it, so that no double blank is left:
    // "<trov (a QORVA-generated program) v2>" becomes "<trov v2>". If the remark starts the line,
    // nothing precedes it and the head is empty.
    const std::string head = i >= 1 ? line.substr(0, i - 1) : std::string();
    abbreviatedprognv.set(head + line.substr(i + remark.size()));
    return;
  }
  // "mv": <name Version number day-month year> or similar words.
  std::vector<std::string> words;
  std::string w;
  // Blanks and angle brackets both end a word, and runs of them produce no empty words. The last
  // word is added after the loop, since no separator may follow it.
  for (char ch : line) {
    if (ch == ' ' || ch == '<' || ch == '>') {
      if (!w.empty()) words.push_back(w), w.clear();
    } else {
      w += ch;
    }
  }
  if (!w.empty()) words.push_back(w);
  // The whole word must be consumed by strtod, so "2.5" is a number and "2.5a" is not.
  auto is_number = [](const std::string& s) {
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
  };
  std::string name, version, month, year;
  bool found_month = false, version_word = false;
  // Each word is judged by its position counted from 0, and word 0 is ignored. With a four-digit
  // year Y, "<my trov Version 2.5 March Y>" gives trov, 2.5, Mar and Y.
  for (std::size_t k = 0; k < words.size(); ++k) {
    const auto& x = words[k];
    if (k == 1 && !is_number(x) && x != "Version") name = x;
    if (k == 2 && x == "Version") version_word = true;
    if (k == 3 && is_number(x)) version = x;
    if (k == 4) {
      std::string sm(3, ' ');
      ssmnth(x, found_month, sm, errmes);
      if (found_month) month = sm;
    }
    if (k == 5 && is_number(x) && x.size() == 4) year = x;
  }
  // All five parts are needed. If one is missing or out of place, the full text set at the start
  // stays; otherwise the example becomes "<trov v2.5 Mar Y>".
  if (!name.empty() && version_word && !version.empty() && !month.empty() && !year.empty()) {
    abbreviatedprognv.set("<" + name + " v" + version + " " + month + " " + year + ">");
  }
}

// Builds the line from the shortened program text and the names of the two files used by the model
// compiler run. It also stores those names in qgbas1, so later code that reads them there depends
// on this call.
void qgipnv(std::string_view caller, std::string_view prognv, std::int32_t axtun, krrun::field_ref informativeprognv,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QGIPNV";
  kr_callinfo::guard guard(tag);
  // Echo is switched off for the header reads below; the saved setting is put back at the end.
  std::string saved(5, ' ');
  kreha(saved, errmes);
  krseha("off", errmes);
  if (caller != "qg" && caller != "mv") {
    errmes.set("E-Unexpected CALLER: " + std::string(caller));
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return;
  }
  std::string ptext(70, ' ');
  abtpnv(caller, prognv, ptext, errmes);
  // A blank program text becomes a single blank, so P is at least 1 in the width sums below.
  const std::string p = trim(ptext).empty() ? std::string(" ") : trim(ptext);
  const auto P = static_cast<std::int32_t>(p.size());

  bool found = false;
  std::int32_t nd = 0;
  // The header is looked for before it is read, so that its absence can be reported as a damaged
  // file.
  rhmdv2(axtun, "ha", "TSFN", false, found, nd, errmes);
  if (!found) {
    // The model compiler always writes it: a Table file without it is damaged.
    table_file_damaged(axtun);
    errmes.set("Did not find TSFN on file");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }
  std::string buf(512, ' ');
  std::string lname(70, ' ');
  // Two strings of 256 characters arrive one behind the other: the first fills places 0 to 255 of
  // the buffer, the second 256 to 511.
  getcvc(axtun, "TSFN", std::span<char>(buf.data(), buf.size()), 256, 2, 1, 2, 256, lname, errmes);
  // The names of the model description and Stored-input files of the model
  // compiler run, which the reports of the statements name.
  const std::string qvt = trim(buf.substr(0, 256));
  const std::string sti = trim(buf.substr(256, 256));
  qgbas1::vars().qvtfilename = std::string_view(qvt);
  qgbas1::vars().qorvastifilename = std::string_view(sti);

  kr_output::kr_to_out("t", 0, "[QORVA file used here is \\\\b\"", kr_output::literal_text(qvt), "\".]");
  if (sti.empty()) {
    kr_output::kr_to_out("t", 0, "[No QORVA STI file used when QORVA was run.]");
  } else {
    kr_output::kr_to_out("t", 0, "[QORVA STI file used here is \\\\b\"", kr_output::literal_text(sti), "\".]");
  }
  // Names after their last directory separator.
  auto short_name = [](const std::string& s) {
    const auto k = s.find_last_of("/\\");
    return k == std::string::npos ? s : s.substr(k + 1);
  };
  std::string t = short_name(qvt);
  // Keeps T at 1 or more. S may be 0, which selects the layouts without a second name.
  if (t.empty()) t = " ";
  const std::string s = short_name(sti);
  const auto T = static_cast<std::int32_t>(t.size());
  const auto S = static_cast<std::int32_t>(s.size());
  // Fits a name into w characters by way of krptcs2 and trims the result, so it can be shorter
  // than w. A negative width is taken as 0.
  auto fit = [&](const std::string& x, std::int32_t w) {
    std::string field(static_cast<std::size_t>(std::max(0, w)), ' ');
    std::string st(termination::status_width, ' ');
    krptcs2("l", x, field, "d", st);
    if (termination::is_error(st)) {
      errmes.set(st);
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
    }
    return trim(field);
  };
  std::string line = p;
  if (S >= 1) {
    // The brackets, the comma and the blank take 4 characters, so the layouts with two names stay
    // within 70: P + T + S may be at most 66.
    if (P + T + S <= 66) {
      line = p + " [" + t + "," + s + "]";
    } else if (caller == "qg" && P > 60) {
      line = p;
    } else if (P + T <= 61 && 66 - P - T > 9) {
      line = p + " [" + t + "," + fit(s, 66 - P - T) + "]";
    } else if (P + T <= 61) {
      line = p + " [" + t + ",<sti>]";
    } else if (61 - P <= 1) {
      line = p;
    } else {
      // The first name gets what remains beside the mark: P = 40 leaves 21 characters, and 40 + 2
      // + 21 + 1 + 5 + 1 is again 70.
      line = p + " [" + fit(t, 61 - P) + ",<sti>]";
    }
  } else {
    // Without a second name the blank and brackets take 3 characters, so P + T may reach 67. A
    // longer name is cut to 67 - P, unless the program text leaves too little room and stands
    // alone.
    if (P + T <= 67) {
      line = p + " [" + t + "]";
    } else if (caller == "qg" && P > 60) {
      line = p;
    } else if (67 - P <= 1) {
      line = p;
    } else {
      line = p + " [" + fit(t, 67 - P) + "]";
    }
  }
  informativeprognv.set(fixed_text::pad(line, lenipnv));
  krseha(fixed_text::trim_right(saved), errmes);
}

// Derives the name of the scratch directory from the Command file and stores it in g; nothing is
// created on disk here. Without a Command file the stored name is left unchanged.
void qgfindscrdir(termination::status_ref errmes) {
  std::string st(termination::status_width, ' ');
  if (!krcmdf(st)) return;
  // The root is cut at the last "." of the file-name part only: a dot in a
  // directory name does not count.
  const std::string name = trim(krbas1::vars().cmdfil.view());
  const auto sep = name.find_last_of('/');
  const auto dot = name.find_last_of('.');
  // The dot must come after the last slash: "runs.d/base.cmf" gives "runs.d/base", while
  // "runs.d/base" is kept whole. The stored names are then both "runs.d/base-xxkrxxx".
  const std::string root = dot != std::string::npos && (sep == std::string::npos || dot > sep) ? name.substr(0, dot) : name;
  const std::string r = trim(root);
  std::string dir;
  // A root of one character gives the same form as a longer one. An empty root, as from ".cmf",
  // has a blank put in its place before the ending.
  if (r.size() <= 1) {
    dir = (root.empty() ? std::string(" ") : root.substr(0, 1)) + "-xxkrxxx";
  } else {
    dir = r + "-xxkrxxx";
  }
  // The name is cut to 512 characters and then padded to that width, so readers of the field have
  // to trim it.
  g.progscratchdir = fixed_text::pad(dir.substr(0, std::min<std::size_t>(dir.size(), 512)), 512);
  (void)errmes;
}

}  // namespace aux_open
