// The TRANSFER statement parser (qbstr).

#include "statements/transfer_statement.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "statements/header_conflicts.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace transfer_statement {

namespace {

using statement_reader::is_word;
using statement_reader::semantic;
using statement_reader::syntax;
using table_store::at;

// Turns the tokens of one TRANSFER statement into a row of the transfer table, by a loop that
// reads one token per pass and switches on a state number. The fields go straight into the row
// after the last counted one, and the row joins the table only when numtr is raised at the closing
// ";". A semantic message lets parsing go on, so one statement can draw several; a syntax message
// ends it.
constexpr std::string_view tag = "QBSTR ";

// The logical file named by t, 0 when there is none of that name.
std::int32_t logical_file(const statement_reader::token& t) {
  const auto& q = qbqgcom1::vars();
  for (std::int32_t f = 1; f <= q.numfl; ++f) {
    if (statement_reader::same_name(at(q.fllnam, f).trimmed(), t.text)) return f;
  }
  return 0;
}

// The checks of a source (type "old") or destination (type "new") file;
// the file's number, 0 when it is unknown.
std::int32_t file_checks(const statement_reader::token& t, std::string_view type, std::string_view required,
                         const statement_reader::statement_text& s, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  // Number 0 must leave before the checks below, which index the file tables with f. A file that
  // is known but of the wrong format or age is reported, yet its number is still returned.
  const std::int32_t f = logical_file(t);
  if (f == 0) {
    semantic(t, " Unknown logical file.", s, errmes);
    return 0;
  }
  if (at(q.flfm, f) != 'h') {
    semantic(t,
             R"( Transfer statements only apply to Header Array files.\\n  Logical file ")" +
                 std::string(at(q.fllnam, f).trimmed()) + R"(" is not a Header Array file.)",
             s, errmes);
  }
  if (at(q.fltyp, f).trimmed() != type) semantic(t, required, s, errmes);
  return f;
}

}  // namespace

void qbstr(bool& eof, std::int32_t& tbn, const statement_reader::statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  eof = false;
  tbn = 0;
  auto& q = qbqgcom1::vars();
  // Scratch row until numtr is raised: with numtr 4 the fields go to row 5. An abandoned statement
  // leaves its values there, so the four assignments below must reset the row on entry.
  const std::int32_t e = q.numtr + 1;
  at(q.trhd, e) = "    ";
  at(q.trfln1, e) = 0;
  at(q.trfln2, e) = 0;
  at(q.trifheaderexists, e) = 'n';
  bool found_ifheaderexists = false;
  bool trupd = false;
  std::int32_t state = 1;
  for (;;) {
    statement_reader::token t;
    statement_reader::qbsnt2(t, s, errmes);
    if (errmes.is_error()) return;
    // Only noted here; the token still goes to the current state.
    if (t.type == 'f') eof = true;
    bool syer = false;
    switch (state) {
      case 1:
        // After the qualifier, UNREAD or UNWRITTEN draws this message but still moves on to state
        // 2, so the rest of the statement is checked too. A second "(" falls through to the syntax
        // message.
        if (found_ifheaderexists && t.type != 'q') {
          semantic(t, " Expecting header after qualifier (IFHEADEREXISTS).", s, errmes);
        }
        if (t.is('o', "(") && !found_ifheaderexists) {
          state = 8;
        } else if (t.type == 'q') {
          if (t.ltoken() > 4) semantic(t, " Headers are limited to 4 characters.", s, errmes);
          // A blank header has nothing to copy and would fail the header
          // check as an internal error.
          if (fixed_text::trim_right(t.text.substr(0, 4)).empty()) semantic(t, " A header cannot be blank.", s, errmes);
          // The stored header is four characters wide: "AB" is padded with two blanks, and a
          // longer one, already reported, is cut.
          std::string h = t.text.substr(0, 4);
          h.resize(4, ' ');
          at(q.trhd, e) = h;
          state = 2;
        } else if (is_word(t, "UNREAD") || is_word(t, "UNWRITTEN")) {
          // The header field then holds a marker in place of a header; state 6 and the conflict
          // check get it from there.
          at(q.trhd, e) = is_word(t, "UNREAD") ? header_conflicts::all_unread : header_conflicts::all_unwritten;
          state = 2;
        } else {
          syntax(t,
                 found_ifheaderexists ? " Expecting header."
                                      : R"x( Expecting header or "UNREAD" or "UNWRITTEN" or "(IFHEADEREXISTS)".)x",
                 s, errmes);
          return;
        }
        break;
      case 8:
        if (t.type == 'n') {
          statement_reader::qbsxw(t, "IFHEADEREXISTS", syer, s, errmes);
          if (syer) return;
          found_ifheaderexists = true;
          at(q.trifheaderexists, e) = 'y';
          state = 9;
        } else {
          syntax(t, R"( Expecting qualifier "IFHEADEREXISTS".)", s, errmes);
          return;
        }
        break;
      case 9:
        if (!t.is('o', ")")) {
          syntax(t, " Expecting ')'.", s, errmes);
          return;
        }
        // Back to state 1, where found_ifheaderexists now bars a second qualifier.
        state = 1;
        break;
      case 2:
      case 3:
      case 5:
      case 11:
        if (t.type == 'e') return;
        statement_reader::qbsxw(t, state == 2 ? "FROM" : state == 5 ? "TO" : "FILE", syer, s, errmes);
        if (syer) return;
        // Keyword steps share this code: 2 FROM to 3, 3 FILE to 4, 5 TO to 6, 11 FILE to 20.
        state = state == 2 ? 3 : state == 3 ? 4 : state == 5 ? 6 : 20;
        break;
      case 4:
        if (t.type != 'n') {
          syntax(t, " Expecting logical name of file original data is on.", s, errmes);
          return;
        }
        at(q.trfln1, e) = file_checks(t, "old", " Old file required here.", s, errmes);
        state = 5;
        break;
      case 6:
        if (t.type == 'e') return;
        if (is_word(t, "FILE")) {
          state = 7;
        } else if (is_word(t, "UPDATED")) {
          trupd = true;
          // A negative destination means the source file itself is updated: source 3 gives -3.
          // This relies on state 4 having stored trfln1 first.
          at(q.trfln2, e) = -at(q.trfln1, e);
          if (at(q.trhd, e).view() == header_conflicts::all_unwritten) {
            semantic(t,
                     R"x( "Transfer Unwritten from File xx to Updated File" is not allowed.\\n  Use "Transfer Unread (etc)" instead.)x",
                     s, errmes);
          }
          state = 11;
        } else {
          statement_reader::qbsse2(t.sttok, s, errmes);
          return;
        }
        break;
      case 7:
        if (t.type != 'n') {
          syntax(t, " Expecting logical name of file data is to be transferred to.", s, errmes);
          return;
        }
        at(q.trfln2, e) = file_checks(t, "new", " New file required here.", s, errmes);
        state = 20;
        break;
      case 20:
        if (!t.is('o', ";")) {
          syntax(t, " Expecting ';'.", s, errmes);
          return;
        }
        // An updated file is checked under its positive source number, since trfln2 is negative
        // there. krok is tested again after the conflict check, so a clash found by it also keeps
        // the row out of the count.
        if (qbsdec::vars().krok) {
          const std::int32_t f = trupd ? at(q.trfln1, e) : at(q.trfln2, e);
          header_conflicts::qbswtr(f, at(q.trhd, e).view(), trupd ? 'u' : 'w', t.sttok, s, errmes);
          if (errmes.is_error()) return;
          if (qbsdec::vars().krok) {
            q.numtr = e;
            tbn = e;
          }
        }
        return;
      default:
        termination::status_stop(tag, "E-Unexpected state", termination::prog_err_id, errmes);
        return;
    }
  }
}

}  // namespace transfer_statement
