// The two screens of the start-up options dialogue: the main options menu
// (qgdop), listing the program options and the run options with "-->" against
// those in effect, and the extra screen of display, terminal-write and
// text-file options (qgcxo1 runs it, qgdxo1 draws it). All output goes to the
// terminal and/or the LOG file (output mode "t").
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

// Shows the main options menu. caller is "qg" (generated model program) or
// "mv" (interpreting solver); any other stops the run (class prog_err_id,
// "E-Unexpected CALLER"). ceaa is 'y', 'n' or ' '; tsti is the Stored-input
// state 'n', 'u' or 'a'. All arguments are read only; tnax, tnsc and tnse are
// shown on no line.
void qgdop(std::string_view caller, char ceaa, std::int32_t reqf, bool kzc1, bool kzc2, bool iscmdf, bool rcpu,
           bool svslx, bool tneq, bool tnds, bool tnwr, bool tnud, bool rupiv, bool itref, bool tbat, bool tbpr,
           char tsti, bool tsif, bool tlog, bool tnsm, bool tnwe, bool tssi, bool tnax, bool tnsc, bool tnse,
           bool tm28, bool tnwt, bool tnas, bool suvfi, bool tcr, termination::status_ref errmes);

// Runs the extra options screen until an empty answer. The switches and the
// display page width (70..200), page length (at least 20) and figures after
// the decimal point (0..10) are changed in place; deselecting DPW, DPL or DDC
// restores xdsppw, xdsppl or ddec. An invalid code is asked for again, or,
// when tbat is true or tsti is not 'n', stops the run (class inp_non_recov_err_id, status
// text unchanged).
void qgcxo1(bool tbat, char tsti, bool& tdws, bool& ttwc, bool& tdpl, std::int32_t& dsppl, std::int32_t xdsppl,
            bool& tdpw, std::int32_t& dsppw, std::int32_t xdsppw, bool& tddc, std::int32_t& dspdec,
            std::int32_t ddec, bool& tdpn, bool& td1c, bool& tdoi, bool& tnel, termination::status_ref errmes);

// Draws the extra options screen with "-->" against the switches in effect.
void qgdxo1(bool tdws, bool ttwc, bool tdpl, bool tdpw, bool tddc, bool tdpn, bool td1c, bool tdoi, bool tnel,
            termination::status_ref errmes);
