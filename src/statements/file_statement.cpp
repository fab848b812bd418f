// The FILE statement parser and the post-sim bracket parser.

#include "statements/file_statement.h"

#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "startup/krmanref.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "textnum/text_scan.h"

namespace file_statement {

namespace {

using statement_reader::is_word;
using statement_reader::qbsnt2;
using statement_reader::semantic;
using statement_reader::syntax;
using statement_reader::token;

// The limit is tested with ">", so a name of exactly 40 characters passes and one of 41 is
// reported.
constexpr std::size_t max_actual = 40;
// The information text is handed back at this fixed length, blank-padded or cut, so a caller can
// tell "none given" by its being all blank.
constexpr std::size_t max_label = 80;

// What one FILE statement has given so far.
struct file_flags {
  // A flag is set once its item has been met, even when that item was refused, so a repeat is
  // reported as a repeat and no default is put over it. closed marks that the bracketed list has
  // ended and a second one may not start.
  bool origin = false, form = false, order = false, separator = false, closed = false;
  bool actual = false, information = false;
  std::int32_t qualifiers = 0;
};

}  // namespace

// A state machine that takes one token per turn: 1 logical name or "(", 2 what follows the name, 3
// a qualifier, 4 "," or ")", 8 the "=" after SEPARATOR, 9 the separator character. Semantic errors
// are reported and reading goes on, so one statement can show several; a token that does not fit
// the state ends the statement with a syntax error. The new entry is filled while reading and
// becomes part of the table only at ";".
void qbsfl(bool& eof, std::int32_t& tbn, std::string& fllab, const statement_reader::statement_text& s,
           termination::status_ref errmes) {
  kr_callinfo::guard g("QBSFL ");
  auto& q = qbqgcom1::vars();
  using table_store::at;
  eof = false;
  tbn = 0;
  fllab.assign(max_label, ' ');
  // Entry numfl + 1 is working space until numfl is raised. A refused statement leaves its values
  // there, so the fields are reset before the first token is read.
  const std::int32_t e = q.numfl + 1;
  at(q.fltyp, e) = "und";
  at(q.flfm, e) = 'u';
  at(q.fltoo, e) = "   ";
  at(q.flspsp, e) = ' ';
  at(q.flanam, e) = "";
  const bool semchk = qbpflags::vars().semchk;
  file_flags f;
  int state = 1;
  for (;;) {
    token t;
    qbsnt2(t, s, errmes);
    if (errmes.is_error()) return;
    // The end of the text is only noted here. The token still goes through the switch, so the
    // state that was waiting for something also reports what it expected.
    if (t.type == 'f') eof = true;
    switch (state) {
      case 1:
        if (t.is('o', "(") && !f.closed) {
          state = 3;
        } else if (t.type == 'n' || t.type == 'd') {
          // Defaults wait until the name is reached, because only then is the qualifier list known
          // to be complete. "xfile abc ;" becomes an old header file; "(NEW, TEXT) abc" gets row
          // order; "(TEXT) abc" is old, so its order stays blank.
          if (!f.origin) at(q.fltyp, e) = "old";
          if (!f.form) at(q.flfm, e) = 'h';
          if (at(q.fltyp, e).trimmed() == "new" && at(q.flfm, e) == 't' && !f.order) at(q.fltoo, e) = "row";
          bool isok = false;
          std::string why(120, ' ');
          krchname("logical file", t.text, true, isok, why, errmes);
          // A badly formed name is reported with the reason from krchname, but reading continues
          // so that the rest of the statement is checked too.
          if (!isok) {
            statement_reader::qbsse2(t.sttok, s, errmes);
            statement_reader::explain(" " + std::string(fixed_text::trim_right(why)));
          }
          if (semchk) {
            // The loop ends at numfl, so the name is not compared with the entry being filled. One
            // message is enough, hence the break at the first match.
            for (std::int32_t k = 1; k <= q.numfl; ++k) {
              if (statement_reader::same_name(at(q.fllnam, k).trimmed(), t.text)) {
                semantic(t, " This has already been used as a logical file name.", s, errmes);
                break;
              }
            }
          }
          at(q.fllnam, e) = t.text;
          // 'u' stands until an actual file name is stored below, which turns it into 'a'.
          at(q.flstat, e) = 'u';
          state = 2;
        } else if (t.type == 'o') {
          syntax(t, " " + t.text + " is reserved as an operator. It cannot be used as the name of a FILE.", s,
                 errmes);
          krmanref::manreftt("krd2.4.2.1", "[See Section 4.2.1 of KRD-2.]", errmes);
          return;
        } else {
          syntax(t, f.closed ? " Expected logical file name." : " Expected logical file name or '('.", s, errmes);
          return;
        }
        break;
      case 2:
        if (t.type == 'q') {
          if (f.actual) {
            syntax(t, " More than one actual file name given. All but the first are ignored.", s, errmes);
          } else {
            if (t.text.size() > max_actual) {
              syntax(t, " Actual file names are restricted to 40 characters.", s, errmes);
            }
            // "" names no file: the run could neither open nor make it.
            if (fixed_text::trim(t.text).empty()) syntax(t, " The actual file name is empty.", s, errmes);
            // Without semantic checking the name is parsed but not entered, in step with the test
            // at ";" that then leaves numfl alone.
            if (semchk) {
              at(q.flanam, e) = t.text;
              at(q.flstat, e) = 'a';
            }
            f.actual = true;
          }
        } else if (t.type == 'i') {
          if (f.information) {
            syntax(t, " More than one lot of information given.  All but the first are ignored.", s, errmes);
          } else {
            fllab.assign(max_label, ' ');
            // A text of 100 characters keeps its first 80; a shorter one leaves the rest of the
            // label blank.
            fllab.replace(0, std::min(t.text.size(), max_label), t.text.substr(0, max_label));
            f.information = true;
          }
        } else if (t.is('o', ";")) {
          // The single place where the entry is accepted. An error earlier in the statement has
          // cleared krok, so numfl stays as it was, tbn stays 0 and the next FILE statement reuses
          // the same entry.
          if (semchk && qbsdec::vars().krok) {
            q.numfl = e;
            tbn = e;
          }
          return;
        } else {
          syntax(t,
                 f.actual && f.information ? " Expected ';'."
                 : f.actual                ? " Expected information or ';'."
                 : f.information           ? " Expected actual file name or ';'."
                                           : " Expected actual file name, information or ';'.",
                 s, errmes);
          return;
        }
        break;
      case 3: {
        const auto word = [&](std::string_view w) { return is_word(t, w); };
        if (word("OLD") || word("NEW") || word("FOR_UPDATES")) {
          if (f.origin) {
            semantic(t, " File origin [OLD/NEW] has already been specified.", s, errmes);
          } else if (word("FOR_UPDATES")) {
            semantic(t, R"( File qualifier FOR_UPDATES is not allowed in "extra" statements.)", s, errmes);
            // The refused qualifier still gets its own value, so the later tests for "new" fail
            // and, with origin set, the default "old" is not written over it.
            at(q.fltyp, e) = "wuv";
          } else {
            at(q.fltyp, e) = word("OLD") ? "old" : "new";
          }
          f.origin = true;
        } else if (word("HEADER") || word("TEXT") || word("GAMS")) {
          if (f.form) {
            semantic(t, " File form [HEADER/TEXT/GAMS] has already been specified.", s, errmes);
          } else {
            // Qualifiers are judged in the order written: "(NEW, GAMS)" passes, while "(GAMS,
            // NEW)" is reported because the origin is still "und" when GAMS is read.
            if (word("GAMS") && at(q.fltyp, e).trimmed() != "new") {
              semantic(t, " This is only valid for a NEW file.", s, errmes);
            }
            at(q.flfm, e) = word("HEADER") ? 'h' : word("TEXT") ? 't' : 'g';
          }
          f.form = true;
        } else if (word("COL_ORDER") || word("ROW_ORDER") || word("SPREADSHEET") || word("SSE")) {
          // NEW and TEXT must both stand before the order in the list, since the entry is tested
          // as filled so far.
          if (at(q.flfm, e) != 't' || at(q.fltyp, e).trimmed() != "new") {
            semantic(t, " This is only valid for a NEW, TEXT file.", s, errmes);
          } else if (f.order) {
            semantic(t, "Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified.",
                     s, errmes);
          } else {
            at(q.fltoo, e) = word("COL_ORDER") ? "col" : word("ROW_ORDER") ? "row" : word("SSE") ? "sse" : "sso";
            // A comma is the default separator of both spreadsheet orders; a SEPARATOR qualifier
            // later in the list replaces it.
            if (word("SPREADSHEET") || word("SSE")) at(q.flspsp, e) = ',';
            f.order = true;
          }
        } else if (word("SEPARATOR")) {
          const auto o = at(q.fltoo, e).trimmed();
          if (o != "sso" && o != "sse") {
            semantic(t, " This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order.", s, errmes);
          } else if (f.separator) {
            semantic(t, "Spreadsheet output separator character has already been specified.", s, errmes);
          }
          // This break leaves the switch, passing over the count and the move to state 4 below.
          // Both are done in state 9, once the character itself has been read.
          state = 8;
          break;
        } else {
          syntax(t,
                 R"( Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],\\n  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.)",
                 s, errmes);
          return;
        }
        ++f.qualifiers;
        state = 4;
        break;
      }
      case 4:
        if (t.is('o', ")")) {
          f.closed = true;
          state = 1;
        } else if (t.is('o', ",")) {
          state = 3;
        } else {
          // There are four kinds of qualifier (origin, form, order, separator), so after four the
          // message no longer suggests a comma. A comma is still accepted, and a further qualifier
          // is then reported as a repeat.
          syntax(t, f.qualifiers > 3 ? " Expected ')'." : " Expected ',' or ')'.", s, errmes);
          return;
        }
        break;
      case 8:
        if (!t.is('o', "=")) {
          syntax(t, " Expected '=' following 'SEPARATOR'.", s, errmes);
          return;
        }
        state = 9;
        break;
      case 9:
        if (t.type != 'q') {
          syntax(t, R"( Expecting "<ch>" - SEPARATOR character.)", s, errmes);
          return;
        }
        // Length is tested first, so any single quoted character, a blank included, is taken as it
        // stands; a longer text must be the word TAB.
        if (t.text.size() == 1) {
          at(q.flspsp, e) = t.text[0];
        } else if (statement_reader::same_name(t.text, "TAB")) {
          at(q.flspsp, e) = '\t';
        } else {
          semantic(t, " The SEPARATOR must be one character or TAB.", s, errmes);
        }
        f.separator = true;
        ++f.qualifiers;
        state = 4;
        break;
      default:
        break;
    }
  }
}

// The bracket is four tokens in fixed order, so the loop counter serves both as the state and as
// the index of the message for the token that was expected. The first misfit ends the reading.
void qbsps(bool& eof, const statement_reader::statement_text& s, termination::status_ref errmes) {
  eof = false;
  auto& d = qbsdec::vars();
  static constexpr std::string_view lines[] = {" Expected '('.", R"( Expected "BEGIN" or "END".)",
                                               " Expected ')'.", " Expected ';'."};
  for (int state = 1; state <= 4; ++state) {
    token t;
    qbsnt2(t, s, errmes);
    if (errmes.is_error()) return;
    if (t.type == 'f') eof = true;
    const bool fits = state == 1   ? t.is('o', "(")
                      : state == 2 ? is_word(t, "BEGIN") || is_word(t, "END")
                      : state == 3 ? t.is('o', ")")
                                   : t.is('o', ";");
    if (!fits) {
      syntax(t, lines[state - 1], s, errmes);
      return;
    }
    // The flag moves as soon as the word is read, before ")" and ";" have been checked, and it
    // keeps that value if one of them is then refused.
    if (state == 2) d.dfpostsim = is_word(t, "BEGIN") ? 'y' : 'n';
  }
}

}  // namespace file_statement
