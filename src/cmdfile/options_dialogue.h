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
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// The dialogue. Texts written here (wtmo of 3 characters, ceaa of 1) keep the
// caller's length. axsfil, axtfil and scshm are passed through untouched.
// prognv is the banner that heads a LOG file opened by the LOG option;
// debg(1..mmdebg) are the debug switches (debg[0] is switch 1), set by DEB.
// On return either iscmdf is true and cmdfun is the unit on which the Command
// file is open (the run is then in batch, non-recovery mode), or the run goes
// on interactively.
void qgcop(std::string_view caller, bool& ascpv, bool& scpvoc, std::int32_t& reqf, bool& kzc1, bool& kzc2,
           bool& iscmdf, std::int32_t& cmdfun, bool& rcpu, bool& svslx, bool& rupiv, bool& itref,
           std::int32_t& dsppw, std::int32_t& dsppl, std::int32_t& dspdec, bool& dsalls, bool& wtalls,
           krrun::field_ref wtmo, bool& wrnens, std::int32_t& nsint, std::string_view prognv,
           std::int32_t mmdebg, std::span<std::int32_t> debg, krrun::field_ref axsfil, krrun::field_ref axtfil,
           bool& dspanp, bool& dspoim, bool& d1drow, bool& neltx, bool& scshm, bool& svef, bool& tneq,
           bool& tnds, bool& tnwr, bool& tnud, bool& tnsm, krrun::field_ref ceaa, bool& use48, bool& tlogop,
           bool& kptlog, bool& tnas, bool& usenwt, bool& suvfi, termination::status_ref errmes);
