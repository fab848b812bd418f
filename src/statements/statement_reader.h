// Reading model-language statements of the Command file: the parser state,
// the character reader, the tokenizer and the two error reporters every
// statement parser goes through.
//
// A statement is a stretch of the stored Command file (module krcm): the
// driver sets the read position rdcpos just past the statement's keyword and
// hands over the position of its last character (cmchen); qbsgnc then gives
// one character after the other, qbsnt2 one token after the other. A parser
// that must look ahead saves the read position with qbssrp and goes back to it
// once with qbsrrp.
//
// Errors are reported, never stopped on: qbsse2 (syntax) and qbsme2
// (semantic) show the statement with a marker under the position and clear
// the no-error flags; the caller then writes its explanation, a line that
// begins with a blank, to the terminal or LOG and the Information file
// (explain). A statement is entered in the tables only while krok is true;
// semok covers all extra statements of the run.
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "tables/krcm.h"
#include "statements/qbsdec.h"
#include "statements/qbpflags.h"

namespace statement_reader {

// The statement being read: the stored Command file, the statement's number
// and the position of its last character.
struct statement_text {
  krcm::cmf_store cm;
  std::int32_t cmdnum = 0;
  std::int32_t cmchen = 0;
};

// Longest token text (names, numbers, quoted texts).
inline constexpr std::size_t token_width = 255;

// One token: kind "f" end of text, "o" symbol or operator, "n" name, "d"
// unsigned integer, "r" real number, "$" the word $POS, "q" text between
// double quotes, "i" text between "#" characters, "e" an error already
// reported. text is the token's text (its length ltoken; a blank of length 1
// for "f", "e" and an empty quoted text); sttok the position of its first
// character.
struct token {
  char type = ' ';
  std::string text = " ";
  std::int32_t sttok = 0;
  std::int32_t ltoken() const { return static_cast<std::int32_t>(text.size()); }
  bool is(char t, std::string_view s) const { return type == t && text == s; }
};

// The next character: eof (with a blank) when rdcpos has reached cmchen.
void qbsgnc(bool& eof, char& ch, const statement_text& s);
// Saves the read position (one slot) and goes back to it (once). Going back with no position saved stops with
// "E-values not stored" (internal error, tag "QBSRRP"); it ends the run.
void qbssrp(termination::status_ref errmes);
void qbsrrp(termination::status_ref errmes);

// The next token of the statement. Tag "QBSNT2".
void qbsnt2(token& t, const statement_text& s, termination::status_ref errmes);

// Reports a syntax or semantic error at absolute position secpos of the
// statement. Tags "QBSSE2", "QBSME2". A semantic error while semantic checks are off (semchk false) stops with
// "E-Cannot be semantic error if SEMCHK is FALSE" (internal error); it ends the run.
void qbsse2(std::int32_t secpos, const statement_text& s, termination::status_ref errmes);
void qbsme2(std::int32_t secpos, const statement_text& s, termination::status_ref errmes);

// Writes an explanation line after a report: to the terminal or LOG and the
// Information file (mode "b" on infun; the terminal alone while no
// Information file is open).
void explain(std::string_view message);

// Reports a syntax error at the token and explains it; false, so that a
// state of a parser writes `return syntax(...)`.
bool syntax(const token& t, std::string_view message, const statement_text& s, termination::status_ref errmes);
// Reports a semantic error at the token and explains it.
void semantic(const token& t, std::string_view message, const statement_text& s, termination::status_ref errmes);

// syer false when t is the name exword (letter case ignored, same length);
// otherwise a syntax error with " Expecting '<exword>'.".
void qbsxw(const token& t, std::string_view exword, bool& syer, const statement_text& s,
           termination::status_ref errmes);

// Whether t is the name word (letter case ignored, same length).
bool is_word(const token& t, std::string_view word);

// Whether two names are equal with ASCII letter case ignored, and a name in
// capitals (the key under which names are compared).
bool same_name(std::string_view a, std::string_view b);
std::string upper_name(std::string_view name);

// Looks ahead whether "(", "ALL" and "," (the first nmchrq of them, 1 to 3)
// come next; consumes what it reads. syer: the tokenizer reported an error.
// Tag "QBSIQ". An nmchrq outside 1 to 3 stops with "E-Unexpected value of NMCHRQ" (internal error); it ends the
// run.
void qbsiq(std::int32_t nmchrq, bool& syer, bool& answer, const statement_text& s, termination::status_ref errmes);

// The model's coefficient (which "c", with its post-sim flag in postsimch) or
// variable ("v") of this name, letter case ignored; which blank and pos 0
// when neither.
void qbsmcv(std::string_view name, bool& found, char& which, std::int32_t& pos, char& postsimch);

}  // namespace statement_reader
