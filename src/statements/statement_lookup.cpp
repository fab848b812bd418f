// The file clause of a statement and the lookup of a set it names.

#include "statements/statement_lookup.h"

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace statement_lookup {

namespace {

using statement_reader::is_word;
using statement_reader::same_name;
using statement_reader::semantic;
using statement_reader::syntax;

// Parses a statement's file clause and finds the sets a statement names, both against the model
// tables. The clause parser takes one token per call and keeps its place in the caller's
// file_clause, where subst says what is expected next. The caller feeds it tokens until done or
// syer is set, and handles the last token again when tkproc is false. A syntax error abandons the
// clause, while a semantic error is reported and parsing goes on.
constexpr std::size_t long_name_width = 70;

// Cuts or pads to exactly width characters, so stored fields keep their fixed size even after an
// over-long text was reported: "ABCDE" at width 4 gives "ABCD", and "X" gives "X" with three
// blanks.
std::string fitted(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

void qbsloc(file_clause& c, const statement_reader::token& t, const statement_reader::statement_text& s,
            termination::status_ref errmes) {
  kr_callinfo::guard g("QBSLOC");
  // "S" follows the same path as a write, except that substate 4 then accepts no HEADER and ends
  // the clause.
  const bool all_sets = c.loctp == 'S';
  const char kind = all_sets ? 'w' : c.loctp;
  if (kind != 'r' && kind != 'w') {
    termination::status_stop("QBSLOC", "E-Unexpected type", termination::prog_err_id, errmes);
    return;
  }
  const auto& q = qbqgcom1::vars();
  using table_store::at;
  c.done = false;
  // Failure is assumed on entry, so each branch that accepts its token must clear syer; a return
  // straight after a syntax report leaves it set.
  c.syer = true;
  c.tkproc = true;
  // Taken from the file found by an earlier call. Substate 3 changes fileno, so it has to read the
  // file's format afresh.
  const bool header_file = c.fileno > 0 && at(q.flfm, c.fileno) == 'h';
  // TO FILE out HEADER "X" takes subst through 1, 2, 3, 4 and 5 to 6; the token after "X" then
  // either opens a LONGNAME or closes the clause.
  switch (c.subst) {
    case 1: {
      const std::string_view word = kind == 'r' ? "FROM" : "TO";
      statement_reader::qbsxw(t, word, c.syer, s, errmes);
      if (c.syer) return;
      c.header = "    ";
      c.fileno = 0;
      c.lname.assign(long_name_width, ' ');
      c.subst = 2;
      return;
    }
    case 2:
      if (is_word(t, "FILE")) {
        c.subst = 3;
      } else if (is_word(t, "TERMINAL") && !c.hdreq) {
        // The terminal ends the clause at once, with the header and long name still blank from
        // substate 1.
        c.fileno = -1;
        c.done = true;
      } else {
        syntax(t, is_word(t, "TERMINAL") ? " Header Array file required here." : " Expecting 'FILE' or 'TERMINAL'.",
               s, errmes);
        return;
      }
      c.syer = false;
      return;
    case 3: {
      if (t.type != 'n') {
        syntax(t, " Expecting a logical file name.", s, errmes);
        return;
      }
      c.syer = false;
      // Moves on before the lookup, so an unknown file leaves fileno 0 and the rest of the clause
      // is still parsed. The later checks test fileno > 0 to avoid follow-on errors.
      c.subst = 4;
      c.fileno = 0;
      for (std::int32_t k = 1; k <= q.numfl; ++k) {
        if (same_name(at(q.fllnam, k).trimmed(), t.text)) {
          c.fileno = k;
          break;
        }
      }
      if (c.fileno == 0) {
        semantic(t, " Unknown logical file.", s, errmes);
        return;
      }
      const std::string_view type = at(q.fltyp, c.fileno).trimmed();
      if (kind == 'r' && type != "old") semantic(t, " Wrong file type to read from.", s, errmes);
      if (kind == 'w' && type != "new") semantic(t, " Wrong file type to write to.", s, errmes);
      if (c.hdreq && at(q.flfm, c.fileno) != 'h') semantic(t, " Header Array file expected.", s, errmes);
      return;
    }
    case 4:
      c.syer = false;
      if (!all_sets && is_word(t, "HEADER")) {
        if (c.fileno > 0 && !header_file) {
          semantic(t, " Header specified but file is not Header Array file.", s, errmes);
        }
        c.subst = 5;
        return;
      }
      if (!all_sets && header_file) semantic(t, " Header not specified but file is Header Array file.", s, errmes);
      c.done = true;
      // The token belongs to whatever follows the clause, so it is handed back.
      c.tkproc = false;
      return;
    case 5: {
      if (t.type != 'q') {
        syntax(t, " Expecting a header.", s, errmes);
        return;
      }
      c.syer = false;
      if (c.fileno > 0) {
        // Tested only after length and blankness, so a header gets at most one message: "XXABC" is
        // reported as too long, not as reserved.
        const bool xx = t.text.size() >= 2 && same_name(t.text.substr(0, 2), "XX");
        if (t.text.size() > 4) {
          semantic(t, " Headers must not have more than 4 characters.", s, errmes);
        } else if (fixed_text::trim_right(t.text).empty()) {
          semantic(t, " Headers must contain an nonblank character.", s, errmes);
        } else if (xx) {
          semantic(t, " Headers beginning with XX are reserved for system use.", s, errmes);
        }
      }
      c.header = fitted(t.text, 4);
      if (kind == 'r') {
        c.done = true;
      } else {
        c.subst = 6;
      }
      return;
    }
    case 6:
      c.syer = false;
      if (is_word(t, "LONGNAME")) {
        if (c.fileno > 0 && !header_file) {
          semantic(t, " Longname specified but file is not Header Array file.", s, errmes);
        }
        c.subst = 7;
        return;
      }
      c.done = true;
      c.tkproc = false;
      return;
    case 7:
      if (t.type != 'q') {
        syntax(t, " Expecting a long name.", s, errmes);
        return;
      }
      c.syer = false;
      if (t.text.size() > long_name_width) {
        semantic(t, " Long names must not have more than 70 characters.", s, errmes);
      }
      c.lname = fitted(t.text, long_name_width);
      // A long name given as blank gets this text, which keeps it distinct from the all-blank
      // lname of a clause without LONGNAME.
      if (fixed_text::trim_right(c.lname).empty()) c.lname = fitted(" % Blank long name %", long_name_width);
      c.done = true;
      return;
    default:
      termination::status_stop("QBSLOC", "E-Unexpected substate", termination::prog_err_id, errmes);
  }
}

std::int32_t qbsmst(const statement_reader::token& t, const statement_reader::statement_text& s,
                    termination::status_ref errmes) {
  kr_callinfo::guard g("QBSMST");
  const auto& q = qbqgcom1::vars();
  using table_store::at;
  std::int32_t setno = 0;
  for (std::int32_t k = 1; k <= q.numst; ++k) {
    if (same_name(at(q.stnam, k).trimmed(), t.text)) {
      setno = k;
      break;
    }
  }
  if (setno == 0) {
    semantic(t, " Unknown set.", s, errmes);
    return 0;
  }
  const char current = qbsdec::vars().currentpostsim;
  if (current == 'n') {
    // Without a post-sim table each set counts as an ordinary one.
    const char flag = q.stpostsim ? at(q.stpostsim, setno) : 'n';
    if (flag == 'y') {
      semantic(t,
               R"( This set ")" + std::string(at(q.stnam, setno).trimmed()) +
                   R"(" is a Postsim one, so is  only allowed in Postsim statements.)",
               s, errmes);
    }
  } else if (current != 'y') {
    termination::status_stop("QBSMST", std::string("E-Unexpected value of CurrentPostsim:") + current,
                             termination::prog_err_id, errmes);
  }
  // A post-sim set refused above still returns its number, so 0 means only that the name is
  // unknown; the refusal shows in the error state set by the semantic report.
  return setno;
}

}  // namespace statement_lookup
