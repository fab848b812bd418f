// Opening the two Auxiliary files of the run and checking that they belong to
// this program: qgoaxf settles the stems, opens the Statement file (after
// splitting its statement loops) and the Table file, and reports when the
// Table file was created; qgcgrn and qgcaxd check release, compiler, creation
// texts and the generation marker; qgipnv reports the model description and
// Stored-input files the model compiler used and builds the informative
// program line (abtpnv, ssmnth); qgfindscrdir names the scratch directory of
// the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "tables/krcm.h"

namespace aux_open {

// Length of the informative program line.
inline constexpr std::int32_t lenipnv = 70;

// The names a master prepared for a servant: its copies of the Auxiliary
// files (stems).
struct servant_files {
  std::string thisslavexsfile = std::string(512, ' ');
  std::string thisslavextfile = std::string(512, ' ');
};
struct aux_open_state {
  servant_files servant;
  // The scratch directory of the run.
  std::string progscratchdir = std::string(512, ' ');
};
aux_open_state& vars();

// Opens the Auxiliary files. axsfil / axtfil: stems in (defaults) and out (used); axsun / axtun receive the units;
// axsop / axtop the open flags; cm is the stored Command file (its "auxiliary files =" statement). Stops, tag "QGOAXF",
// as user errors: "E-Auxiliary file names not specified" (caller "mv" with a Command file that names none),
// "E-Unable to open Auxiliary Statement file", "E-Unable to open Auxiliary Table file" (on the first trial opening or
// the opening for the run), and on the path that asks for the Statement file at the terminal
// "E-MOVRIK Statement file not opened", "E-Auxiliary file name problem", "E-MOVRIK Table file not opened"; a failure to
// close a file after its trial opening stops it as an internal error with the closing's own text. The stops of
// split_axs_loops come on top. Each ends the run.
void qgoaxf(std::string_view caller, krrun::field_ref axsfil, krrun::field_ref axtfil, std::int32_t& axsun,
            std::int32_t& axtun, bool& axsop, bool& axtop, bool iscmdf, const krcm::cmf_store& cm,
            termination::status_ref errmes);

// Release and compiler recorded in the Table file against this program's. A mismatch stops the run with
// "E-QORVA and libraries from different KORAMEL releases" or "E-QORVA and EXE built with different compilers" (user
// errors, tag "QGCGRN"); it ends the run.
void qgcgrn(std::int32_t axtun, termination::status_ref errmes);
// Creation texts of program, Statement and Table file; datext receives the Table file's. Stops, tag "QGCAXD" (user
// errors, each after a message saying what differs): "E-AX date problem" (Statement and Table file of different times),
// and for caller "qg" "E-PG date problem" (program and Auxiliary files),
// "E-Old QG-program linked with current libraries", "E-Unexpected CH90CD" (the Table file damaged). Each ends the run.
void qgcaxd(std::string_view caller, std::string_view datexs, krrun::field_ref datext, std::int32_t axtun,
            std::string_view datepg, termination::status_ref errmes);

// Reports the model description and Stored-input files and builds the informative program line (70 characters). Stops,
// tag "QGIPNV": "E-Unexpected CALLER: " followed by caller (internal error), "Did not find TSFN on file" (user error, a
// damaged Table file; the text has no "E-" in front). Each ends the run.
void qgipnv(std::string_view caller, std::string_view prognv, std::int32_t axtun, krrun::field_ref informativeprognv,
            termination::status_ref errmes);
// The short form of the program's name-and-version line. A caller other than "qg" or "mv" stops the run with
// "E-Unexpected CALLER: " followed by caller (internal error, tag "ABTPNV"); it ends the run.
void abtpnv(std::string_view caller, std::string_view prognv, krrun::field_ref abbreviatedprognv,
            termination::status_ref errmes);
// A month word as its three-letter form.
void ssmnth(std::string_view longmonth, bool& foundmonth, krrun::field_ref shortmonth, termination::status_ref errmes);

// The scratch directory: the Command file's name without its suffix followed
// by "-xxkrxxx"; nothing without a Command file.
void qgfindscrdir(termination::status_ref errmes);

}  // namespace aux_open
