// Answers to the program's questions. Every answer is one line of text read
// from the terminal (standard input) or, when a Stored-input file is in use,
// from that file. krinc2 reads every such line: it picks the source, refuses
// control characters, echoes the line and copies it to the store-inputs file,
// removes "!" comments and skips comment-only lines, and handles the end of a
// Stored-input file. The typed readers (one line, integers, a letter from a
// list, a yes/no question, a pause) sit on top of it.
//
// A wrong answer is asked for again in recovery mode (run-control position 1
// "r"); in non-recovery (batch) mode it stops the run.
//
// Texts the routines write (krrun::field_ref, termination::status_ref) keep
// their own length: results are blank-padded or cut to it. Every routine takes
// the caller's status text errmes last.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace answers {

// Longest line read from the terminal or a Stored-input file, and longest
// answer (text in front of the comment) accepted from them.
inline constexpr std::int32_t line_limit = 512;
inline constexpr std::int32_t answer_limit = 500;
// Longest line taken in at all (comments included); a longer line is an
// error of the reading, reported with this bound.
inline constexpr std::int32_t max_line_read = 8 * line_limit;

// Bookkeeping of one input source (krstil): lines read so far and a
// remembered Control-Z with its line and column.
struct input_slot {
  std::int32_t count = 0;
  char remembered = ' ';
  std::int32_t line = 0;
  std::int32_t column = 0;
};

// Slot 1 (index 0) for the terminal, slot 2 (index 1) for the Stored-input file.
struct answers_state {
  input_slot slots[2];
};
answers_state& vars();

}  // namespace answers

// Reads one line. unit 0: the terminal or the Stored-input file in use; any
// other unit: an open formatted file (not checked for control characters, not
// echoed, not stored). answer receives the text in front of the comment; done
// is true when a line was delivered. Stops, tag "KRINC2": "E-Unexpected ISSTI"
// (internal error); "E-Repeated errors reading input" (five read errors in a
// row in recovery mode), "E--END OF FILE DURING READ" (the end of the terminal
// input), "E-Control character in Stored-input file/terminal input",
// "E-Terminal input too long" (user errors); "E--END OF FILE DURING READ" as an
// end of file during a read at the end of a Stored-input file that is not
// continued at the terminal. In non-recovery mode a read error stops as
// unacceptable input (the stop's text then
// "E-Unexpected input in non-recovery mode"), and a failed copy to the
// store-inputs file as a write error. A context that takes the class gives the
// stop back, and krinc2 returns with done false.
void krinc2(std::int32_t unit, krrun::field_ref answer, bool& done, termination::status_ref errmes);

// krinc2 with unit 0; a line that cannot be had stops the run
// ("E-DONEOK problem", internal error, tag "KRINCS"), which ends the run.
void krincs(krrun::field_ref answer, termination::status_ref errmes);

// Waits for one answer line (the caller has said what to press).
void krpaus(krrun::field_ref answer, termination::status_ref errmes);

// Reads number integers into array(start), array(start+step), ... (array[0]
// is array(1); dim its declared size) from unit (0: terminal or Stored-input
// file) in the style "kr" (lines of numbers) or, for a file, "ft".
void krini3(std::int32_t unit, std::string_view style, std::int64_t dim, std::span<std::int32_t> array,
            std::int64_t start, std::int64_t number, std::int64_t step, bool& done,
            termination::status_ref errmes);
// krini3 with 4-byte sizes; a status beginning "E" afterwards stops the run
// with that text (user error, tag "KRINI2"), which ends the run.
void krini2(std::int32_t unit, std::string_view style, std::int32_t dim, std::span<std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t step, bool& done,
            termination::status_ref errmes);
// krini2 from the terminal or Stored-input file, style "kr". No line read stops
// with "E-DONEOK problem" (internal error, tag "KRINIA"), which ends the run.
void krinia(std::int32_t dim, std::span<std::int32_t> array, std::int32_t start, std::int32_t number,
            std::int32_t step, termination::status_ref errmes);
// One integer.
void krinnt(std::int32_t& value, termination::status_ref errmes);
// Integers until one is at least minimum. In non-recovery mode a smaller one
// stops as unacceptable input ("E-Unexpected input in non-recovery mode", tag
// "KRINIM"); it ends the run.
void krinim(std::int32_t& value, std::int32_t minimum, termination::status_ref errmes);
// Integers until one lies in low..high. low above high stops the run through
// tstlei (internal error), then with that status as a user error (tag
// "KRBET "); in non-recovery mode a value outside the range stops with
// "E-INVALID INPUT IN NON-RECOVERY MODE" (user error, tag "KRBET "). The stop
// ends the run.
void krbet(std::int32_t low, std::int32_t high, std::int32_t& value, termination::status_ref errmes);

// Reads answers until the first character of one is among allowed (each
// character of allowed is one allowed letter; a blank may be one of them).
// Letters are accepted in either case and returned in the case of the list.
// choice must be exactly one character long (else tsteqi stops the run as an
// internal error and ansck returns). In non-recovery mode a letter not in the
// list stops with "E-Unexpected choice in batch" (user error, tag "ANSCK "); it
// ends the run.
void ansck(krrun::field_ref choice, std::string_view allowed, termination::status_ref errmes);

// Asks whether to enter a different file name after a failed open. In
// non-recovery mode it asks nothing and stops as unacceptable input
// ("E-Unexpected input in non-recovery mode", tag "KRDFNM"); it ends the run.
void krdfnm(bool& tryagain, termination::status_ref errmes);

// Line bookkeeping of the two sources. action "b" resets both slots, "i" counts
// a line (count receives the new count), "s" remembers character's first
// character with line and column, "?" gives the remembered character, line,
// column and the count, "L" the count. state "n" is the terminal, anything else
// the Stored-input file. Any other action stops with "E-Unexpected ACTION="
// followed by the action (internal error, tag "KRSTIL"); it ends the run.
void krstil(std::string_view action, char state, krrun::field_ref character, std::int32_t& line,
            std::int32_t& column, std::int32_t& count, termination::status_ref errmes);
