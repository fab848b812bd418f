// The Command-file reader: turns the Command file's lines held in memory
// (krcm::cmflines(1..numcmflines)) into the statement store of module krcm,
// one normalised text per statement, checking every statement word by word
// against a table of statement templates.
//
// Stored form of a statement: its words separated by exactly one blank and
// ending with the word ";". A word that matched a literal template word is
// stored in the template's spelling ("exo pop;" is stored "exogenous pop ;");
// a word that matched "*" or "..." is stored as typed (a double-quoted text
// is one word and keeps its quotes). From the second line of a verbal
// description on, each line is stored whole, pieces separated by the
// character with code 1 instead of a blank.
//
// Template grammar: words separated by blanks; a literal word may list
// alternatives separated by "|", any prefix of exactly one alternative being
// accepted (ASCII case ignored); "*" matches any one word (";" included,
// which then ends the statement); "..." matches any number of words up to the
// ";" ending the statement; "=" and ";" are literal words.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "textnum/text_scan.h"

namespace cmf_reader {

// Width of one statement template.
inline constexpr std::int32_t template_width = 256;
// Longest verbal-description line stored in one piece.
inline constexpr std::int32_t lvbdsc = 79;

}  // namespace cmf_reader

// Reads all lines krcm::cmflines(1..numcmflines) against the templates
// scmd(1..nscmd) (texts of 256 characters, blank-padded; a text_list accepts
// std::vector<std::string>, arrays of fixed_text::text<256>, ...).
// prelim true: counting pass, nothing echoed, stored or reported; at the end
// krcm ncm holds the number of statements and cmst(1) the number of characters
// needed (the store must have room for at least one statement).
// prelim false: storing pass; echoes the lines, reports each wrong statement
// (" %% Unknown keyword 'w'" and the like) and fills cmch, cmst, cmen, ncm.
// doneok is false when a statement was wrong. Statement errors do not stop
// the reader; a control character (other than one Ctrl-Z at the very end of
// the file) stops the run in both passes, and a line whose statement part
// exceeds 500 characters stops the storing pass (both user errors, user_err_id).
void cmrdf(std::int32_t nscmd, const text_list& scmd, bool prelim, bool& doneok,
           termination::status_ref errmes);

// The nword-th word (from 1) of str, words being runs of non-blank
// characters: found, and its first and last positions (1-based; 0 when not
// found). nword below 1 stops with "E-Word number below 1" (internal error,
// tag "CMSUBW"), which ends the run.
void cmsubw(std::string_view str, std::int32_t nword, bool& found, std::int32_t& stpos,
            std::int32_t& endpos, termination::status_ref errmes);

// Matches one word of the file against one template word target. On a match
// ismat is true, match receives the text to store (blank-padded to its
// length) and endm its length; otherwise match is blank and endm is 1.
// "*" and "..." match any word (match: the word itself); else target is split
// at "|" and exactly one alternative must have word as a case-insensitive
// prefix (match: that alternative as spelled). A match buffer shorter than
// endm is an internal error "E-MATCH too short" (prog_err_id).
void cmmat(std::string_view word, std::string_view target, bool& ismat, krrun::field_ref match,
           std::int32_t& endm, termination::status_ref errmes);
