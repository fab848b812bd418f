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
// Arguments (in, out or in-out; size; meaning):
//   caller  in   text of 2    "qg" or "mv": the program the menu is for
//   ceaa    in   letter       EAA: 'y' echo all activity
//   reqf    in   scalar       RQF: figures of accuracy required (0: default)
//   kzc1    in   flag         IZ1 off: keep zero coefficients in step 1
//   kzc2    in   flag         KZ2: keep zero coefficients in steps 2, 3, ...
//   iscmdf  in   flag         CMF: inputs come from a Command file
//   rcpu    in   flag         CPU: report CPU times
//   svslx   in   flag         SVX: select variables for the XAC file later
//   tneq    in   flag         NEQ: do no equations
//   tnds    in   flag         NDS: do no displays
//   tnwr    in   flag         NWR: do no writes
//   tnud    in   flag         NUD: do no final updates
//   rupiv   in   flag         NRP off: reuse pivots
//   itref   in   flag         NIR off: iterative refinement
//   tbat    in   flag         BAT: batch run
//   tbpr    in   flag         BPR: brief prompts
//   tsti    in   letter       Stored-input state 'n', 'u' or 'a'
//   tsif    in   flag         SIF: a Stored-input file is being written
//   tlog    in   flag         LOG: output also to a LOG file
//   tnsm    in   flag         NSM: do no simulation
//   tnwe    in   flag         NWE: no warnings on how well equations are solved
//   tssi    in   flag         SSI: several subintervals
//   tnax    in   flag         unused here: NAX is refused, so the menu has no line for it
//   tnsc    in   flag         unused here: NSC is refused, so the menu has no line for it
//   tnse    in   flag         unused here: NSE is refused, so the menu has no line for it
//   tm28    in   flag         M28: use the MA28 routines
//   tnwt    in   flag         NWT: use Newton's method
//   tnas    in   flag         NAS: do no assertions
//   suvfi   in   flag         SUI: save updated formula(initial) data
//   tcr     in   flag         CRN/CRW/CRF: check-on-read options changed
//   errmes  out  status text  blank, or "E-..." on failure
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
