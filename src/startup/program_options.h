// Program options: the three-letter codes that set how a run talks to its
// user and where its records go (batch mode, brief prompts, a Stored-input
// file to take answers from or to finish, a store-inputs file, a LOG file, a
// report file, keeping the temporary LOG file, files to delete at the end of
// the run, and how Header Array files are written). They are chosen at the
// start of a run: from the command line, at the options menu, or as the first
// answers of a Stored-input file.
//
// krpbop applies one selection or deselection to the dialogue's option state,
// which its caller keeps; krdbop prints one half of the menu; krcbop runs the
// library's own options dialogue; krsbop2 applies the selection when a
// dialogue ends; krdbsl asks for DEBUG option numbers. The Command-file
// reader's own options dialogue uses the same routines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace program_options {

// Length of the result message of krpbop.
inline constexpr std::size_t message_width = 70;
// Most DEBUG switches krdbsl can set.
inline constexpr std::int32_t max_debug_options = 500;

// The units of the files that krpbop opened itself (-1: none). They live for
// the whole run; the report, DRO and DRE units are kept in the run-control
// block instead.
struct program_options_state {
  std::int32_t sti_unit = -1;  // Stored-input file (STI or ASI)
  std::int32_t log_unit = -1;  // LOG file
  std::int32_t sif_unit = -1;  // store-inputs file
};

program_options_state& vars();

}  // namespace program_options

// isoption: code (compared in lower case, first 3 characters) is one of the
// 16 option codes BAT, BPR, STI, ASI, SIF, LOG, RPT, KLG, DRO, DRE, WHS, ESH,
// SH2, SH3, RH2, RH3.
void krbop(std::string_view code, bool& isoption, termination::status_ref errmes);

// Applies one option: sign "+" selects, "-" deselects (any other sign stops the
// run). The option state (batch, brief prompts, Stored-input state "n", "u" or
// "a", store inputs, LOG file, temporary LOG file in use, report file, keep
// temporary LOG file) is read and changed. message receives the result (left as
// it was where a refusal prints its own text). banner heads a new LOG file.
// Stops, tag "KRPBOP": "E-Unexpcted ONOFF" (so spelt) for any other sign
// (internal error; krpbop returns with nothing changed when a context gives it
// back); a LOG file named on the command line that cannot be locked, with
// run_lock::explain's text (user error; no LOG, the unit given back); in batch
// or from a Stored-input file, an option that cannot be applied (a Stored-input
// file already in use or not to be turned off, a LOG file already in use, a
// file not opened, an invalid code) as unacceptable input in non-recovery mode
// ("E-Unexpected input in non-recovery mode"), which returns in recovery mode,
// krpbop then going on as outside batch.
void krpbop(std::string_view sign, std::string_view code, bool& batch, bool& brief, char& stistate,
            bool& storeinputs, bool& logfile, krrun::field_ref message, std::string_view banner,
            bool& templogused, bool& reportfile, bool& keeptemplog, termination::status_ref errmes);

// Prints the "top" (title and the six menu options with "-->" against those in
// effect) or the "bot" half of the options menu. Any other part stops with
// "E-Unexpected PART" (internal error, tag "KRDBOP"), which ends the run.
void krdbop(std::string_view title, std::string_view part, bool batch, bool brief, char stistate,
            bool storeinputs, bool logfile, termination::status_ref errmes);

// The options dialogue of the library. With cmdoptions, the options given on
// the command line (-sti, -cmf, -log, -lon) are applied first; with cmdonly
// nothing else is asked.
void krcbop(std::string_view banner, bool cmdoptions, bool cmdonly, termination::status_ref errmes);

// Applies the selection at the end of a dialogue: batch switches recovery
// mode off, brief prompts switch prompts to brief; clear sets every debug
// switch to 0; the release and the Stored-input file are named in the report
// file.
void krsbop2(bool batch, bool brief, bool clear, termination::status_ref errmes);
// krsbop2 with the debug switches cleared.
void krsbop(bool batch, bool brief, termination::status_ref errmes);

// Asks for DEBUG option numbers and switches them on in switches(1..size)
// (switches[0] is switch 1); all others become 0. A size above
// max_debug_options stops with "E-Must increase DDNO" (internal error, tag
// "KRDBSL"), which ends the run.
void krdbsl(std::int32_t size, std::span<std::int32_t> switches, termination::status_ref errmes);
