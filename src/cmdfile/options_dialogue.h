// The start-up options dialogue of a generated model program (caller "qg") or
// of the interpreting solver ("mv"). It decides how the run takes its inputs:
// with "-cmf" on the command line the Command file named there is opened at
// once; otherwise the options menu is shown and the user selects and
// deselects options by their three-letter codes, asks for help, visits the
// extra display options screen and finally either names a Command file
// ("cmf") or ends the dialogue with an empty answer and goes on interactively.
//
// Every run option the user can choose by a code leaves the dialogue through
// the arguments (and the check-on-read settings in qgchel); when a Command file
// is used they are the starting values that its general statements confirm or
// change. Output goes to the terminal and/or the LOG file (mode "t"); answers
// come from the terminal or the Stored-input file in use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// The run's own switches that the dialogue settles (the members' initial
// values are its start values): zero coefficients in steps 1 and 2 onwards,
// the Command file (iscmdf), displays and writes at every
// step, the Equations file saved, the parts not done (tneq, tnds, tnwr, tnud,
// tnsm, tnas), echo of all activity (ceaa, "y", "n" or blank), MA48 rather
// than MA28, the LOG options, Newton's method, the updated initial values
// saved. The main program keeps them (trov::run_switches).
struct qgcop_switches {
  bool kzc1 = false;
  bool kzc2 = false;
  bool iscmdf = false;
  bool dsalls = false;
  bool wtalls = false;
  bool svef = false;
  bool tneq = false;
  bool tnds = false;
  bool tnwr = false;
  bool tnud = false;
  bool tnsm = false;
  std::string ceaa = std::string(1, ' ');
  bool use48 = true;
  bool tlogop = true;
  bool kptlog = false;
  bool tnas = false;
  bool usenwt = false;
  bool suvfi = false;
};

// The dialogue. The run's switches come back in sw; the library's settings
// the dialogue also settles stay in the modules that own them: the checks of
// coefficient values and the figures required (mvinc1: ascpv, scpvoc, reqf),
// the solve (qgpf1: rcpu, svslx, rupiv, itref, wrnens), displays (qgdspi:
// dsppw, dsppl, dspdec; qgdspl: dspanp, dspoim, d1drow), writes to the
// terminal and the subintervals (qgrun1: wtmo, neltx, nsint), the debug
// options (qgdebg, set by DEB) and the check-on-read settings (qgchel).
// prognv is the banner that heads a LOG file opened by the LOG option.
// On return either iscmdf is true, the Command file (krbas1's cmdfil) was
// opened and closed again, to be read by name, and the run is in batch,
// non-recovery mode; or the run goes on interactively. Stops, tag "QGCOP": a
// caller other than "qg" or "mv", "E-Unexpected CALLER" (internal error); a
// Command file named on the command line that does not open,
// "E-Unable to open Command file", and the retired options,
// "E-Option NAX no longer supported" and "E-Options NSC/NSE no longer available"
// (user errors). Each ends the run.
void qgcop(std::string_view caller, std::string_view prognv, qgcop_switches& sw, termination::status_ref errmes);
