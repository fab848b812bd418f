// The parser state, the character reader, the tokenizer and the error
// reporters of the statement parsers.

#include "statements/statement_reader.h"

#include <array>
#include <cctype>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qbunits.h"
#include "base/run_state.h"
#include "cmdfile/statement_access.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace qbsdec {
namespace {
// Turns the characters of a statement into typed tokens and reports the errors found in them. The
// reading position rdcpos is shared by all the readers here: qbsgnc advances it, the tokenizer
// steps it back by one when it has read past a token, and a caller can save and restore it for
// lookahead. An error report marks the position, counts the error and clears the ok flags, and an
// explanation follows it. The name lookup at the end uses the same case-blind comparison as the
// keyword tests.
qbsdec_state g;
// The constant exists for its initialiser, which registers a reset that puts the state back to its
// defaults.
const bool g_reg = run_state::add_reset([] { g = qbsdec_state{}; });
}  // namespace
qbsdec_state& vars() { return g; }
}  // namespace qbsdec

namespace qbpflags {
namespace {
qbpflags_state g;
const bool g_reg = run_state::add_reset([] { g = qbpflags_state{}; });
}  // namespace
qbpflags_state& vars() { return g; }
}  // namespace qbpflags

namespace statement_reader {

namespace {

using kr_output::num;

// Each of these is a token on its own. The semicolon and the dot are absent because the tokenizer
// treats them separately.
constexpr std::string_view symbols = ",()+-*/=[]{}^:<>&\\";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_name_char(char c) { return is_digit(c) || is_letter(c) || c == '_' || c == '@'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }


// The operator words, returned in capitals.
constexpr std::array<std::string_view, 14> operator_words = {"LT",  "LE",  "GT",  "GE",  "EQ",   "NE",   "OR",
                                                             "IF",  "AND", "NOT", "SUM", "PROD", "MAXS", "MINS"};

// The result views the constant table, not the argument, so it stays valid when the caller
// overwrites the token's text.
std::string_view operator_word(std::string_view w) {
  for (const auto ow : operator_words) {
    if (same_name(w, ow)) return ow;
  }
  return {};
}

// The error token, after the report and its explanation.
void error_token(token& t, std::int32_t pos, std::string_view message, const statement_text& s,
                 termination::status_ref errmes) {
  // Marks the place where reading failed, which may lie well after the token's start. Type "e"
  // then tells syntax() that the error is already counted.
  qbsse2(pos, s, errmes);
  explain(message);
  t.type = 'e';
  t.text = " ";
}

// A real number's fraction, after the "." that t.text ends with.
void fraction(token& t, const statement_text& s, termination::status_ref errmes) {
  auto& d = qbsdec::vars();
  for (;;) {
    bool eof = false;
    char ch = ' ';
    qbsgnc(eof, ch, s);
    // The end of the text does not advance rdcpos, so there is nothing to step back here.
    if (eof) break;
    if (is_digit(ch)) {
      if (t.text.size() >= token_width) {
        error_token(t, d.rdcpos, " Number too long.", s, errmes);
        return;
      }
      t.text += ch;
      continue;
    }
    if (ch == '.') {
      error_token(t, d.rdcpos, " Two decimal points.", s, errmes);
      return;
    }
    // The character belongs to the next token. In "2.5+" reading "+" moves rdcpos to 4; back at 3,
    // the next read gives "+" again.
    --d.rdcpos;
    break;
  }
  t.type = 'r';
  // "5." and ".5" are both accepted as reals; only a dot with no digit on either side is reported.
  if (t.text == ".") {
    qbsse2(d.rdcpos, s, errmes);
    explain(" Not a real number. (No digit before or after dot.)");
  }
}

}  // namespace

void qbsgnc(bool& eof, char& ch, const statement_text& s) {
  auto& d = qbsdec::vars();
  eof = false;
  // rdcpos counts the characters already read, so it is also the 1-based position of the last one.
  // With cmchen 3 the values 0 to 2 still yield a character and 3 is the end. Further calls at the
  // end keep returning eof and a blank.
  if (d.rdcpos >= s.cmchen || d.rdcpos < 0 || d.rdcpos >= static_cast<std::int32_t>(s.cm.cmch.size())) {
    ch = ' ';
    eof = true;
    return;
  }
  ++d.rdcpos;
  ch = s.cm.cmch[static_cast<std::size_t>(d.rdcpos - 1)];
}

void qbssrp(termination::status_ref) {
  kr_callinfo::guard g("QBSSRP");
  auto& d = qbsdec::vars();
  // There is one slot, so a second save overwrites the first and lookaheads cannot be nested.
  d.stcpos = d.rdcpos;
  d.stok = true;
}

void qbsrrp(termination::status_ref errmes) {
  kr_callinfo::guard g("QBSRRP");
  auto& d = qbsdec::vars();
  if (!d.stok) {
    termination::status_stop("QBSRRP", "E-values not stored", termination::prog_err_id, errmes);
    return;
  }
  d.rdcpos = d.stcpos;
  // A saved position serves one restore; going back again needs a new save.
  d.stok = false;
}

void qbsnt2(token& t, const statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSNT2");
  auto& d = qbsdec::vars();
  t.type = ' ';
  t.text = " ";
  char ch = ' ';
  bool eof = false;
  for (;;) {
    qbsgnc(eof, ch, s);
    if (eof) {
      t.type = 'f';
      t.sttok = d.rdcpos;
      return;
    }
    if (ch != ' ' && ch != '\t') break;
  }
  t.sttok = d.rdcpos;
  if (symbols.find(ch) != std::string_view::npos) {
    t.type = 'o';
    // Two-character comparisons are not joined here: "<=" arrives as LT followed by "=", and the
    // parser has to combine them.
    t.text = ch == '<' ? "LT" : ch == '>' ? "GT" : std::string(1, ch);
    return;
  }
  if (ch == ';') {
    t.type = 'o';
    t.text = ";";
    return;
  }
  if (ch == '!') {
    error_token(t, d.rdcpos, R"( QORVA-like comments are not allowed in "extra" statements.)", s, errmes);
    return;
  }
  if (ch == '"' || ch == '#') {
    const char close = ch;
    std::string text;
    for (;;) {
      qbsgnc(eof, ch, s);
      if (eof) {
        error_token(t, d.rdcpos, std::string(" Expected '") + close + "'.", s, errmes);
        return;
      }
      // The closing mark is tested before the length, so a text of exactly token_width characters
      // is accepted. There is no escape: the first matching mark ends the text.
      if (ch == close) break;
      if (text.size() >= token_width) {
        --d.rdcpos;  // the last character that fitted
        error_token(t, d.rdcpos, std::string(" Expected '") + close + "'.", s, errmes);
        return;
      }
      text += ch;
    }
    t.type = close == '"' ? 'q' : 'i';
    // An empty quotation becomes one blank, so the token text is never empty.
    t.text = text.empty() ? " " : text;
    return;
  }
  if (ch == '.') {
    t.text = ".";
    fraction(t, s, errmes);
    return;
  }
  // With semchk off such a character is let through and starts a word of type "n".
  if (qbpflags::vars().semchk && !is_name_char(ch) && ch != '$') {
    // Through unsigned char, a code above 127 prints as a positive number even where char is
    // signed.
    const auto code = static_cast<unsigned char>(ch);
    // The character is shown as it is, unless the routing would read it.
    const std::string shown = kr_output::literal_text(std::string_view(&ch, 1));
    error_token(t, d.rdcpos,
                " Unexpected character '" + shown + R"('.\\n   [ICHAR value is )" + num(code) + ".]", s,
                errmes);
    return;
  }
  t.text = std::string(1, ch);
  // Stays true while only digits have been read: "12" ends as "d", "12A" as "n", and "12.5" goes
  // on to fraction(). After a name a dot ends the word, so "A.5" gives "A" and then ".5".
  bool digits = is_digit(ch);
  for (;;) {
    qbsgnc(eof, ch, s);
    if (eof) break;
    if (is_name_char(ch)) {
      if (t.text.size() >= token_width) {
        error_token(t, d.rdcpos, " Word too long.", s, errmes);
        return;
      }
      t.text += ch;
      digits = digits && is_digit(ch);
      continue;
    }
    if (ch == '.' && digits) {
      t.text += ch;
      fraction(t, s, errmes);
      return;
    }
    --d.rdcpos;
    break;
  }
  t.type = digits ? 'd' : 'n';
  // The operator words have two to four letters, so other lengths skip the search. A match such as
  // "sum" becomes operator SUM and can no longer pass as a name or keyword, since is_word wants
  // type "n".
  if (t.text.size() >= 2 && t.text.size() <= 4) {
    const std::string_view ow = operator_word(t.text);
    if (!ow.empty()) {
      t.type = 'o';
      t.text = std::string(ow);
      return;
    }
  }
  if (t.type == 'n' && t.text[0] == '$') {
    if (same_name(t.text, "$POS")) {
      t.type = '$';
      t.text = "$POS";
    } else {
      error_token(t, d.rdcpos, " Unexpected word.", s, errmes);
    }
  }
}

void qbsse2(std::int32_t secpos, const statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSSE2");
  cmsep("sy", s.cmdnum, secpos, s.cm, errmes);
  auto& d = qbsdec::vars();
  ++d.nsyer;
  qbpflags::vars().semok = false;
  d.krok = false;
  // Only a syntax error clears krsyok; a semantic one leaves it, so the two kinds can be told
  // apart afterwards.
  d.krsyok = false;
}

void qbsme2(std::int32_t secpos, const statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSME2");
  // Callers must reach a semantic check only while semchk is on, because a report without it is an
  // internal error.
  if (!qbpflags::vars().semchk) {
    termination::status_stop("QBSME2", "E-Cannot be semantic error if SEMCHK is FALSE", termination::prog_err_id,
                             errmes);
    return;
  }
  cmsep("sm", s.cmdnum, secpos, s.cm, errmes);
  auto& d = qbsdec::vars();
  ++d.nsmer;
  qbpflags::vars().semok = false;
  d.krok = false;
}

void explain(std::string_view message) {
  const std::int32_t infun = qbunits::vars().infun;
  kr_output::kr_to_out(infun != 0 ? "b" : "t", infun, std::string(message));
}

bool syntax(const token& t, std::string_view message, const statement_text& s, termination::status_ref errmes) {
  // A token the tokenizer reported already needs only the explanation.
  if (t.type != 'e') qbsse2(t.sttok, s, errmes);
  explain(message);
  // False in every case, so a parser can report and fail in one return statement.
  return false;
}

void semantic(const token& t, std::string_view message, const statement_text& s, termination::status_ref errmes) {
  qbsme2(t.sttok, s, errmes);
  explain(message);
}

bool same_name(std::string_view a, std::string_view b) {
  // Names must match in full, so callers trim the padding of stored names first.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string upper_name(std::string_view name) {
  std::string u(name);
  for (char& c : u) c = upper(c);
  return u;
}

bool is_word(const token& t, std::string_view word) { return t.type == 'n' && same_name(t.text, word); }

void qbsxw(const token& t, std::string_view exword, bool& syer, const statement_text& s,
           termination::status_ref errmes) {
  syer = !is_word(t, fixed_text::trim_right(exword));
  if (!syer) return;
  qbsse2(t.sttok, s, errmes);
  explain(" Expecting '" + std::string(fixed_text::trim_right(exword)) + "'.");
}

void qbsiq(std::int32_t nmchrq, bool& syer, bool& answer, const statement_text& s, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSIQ");
  syer = false;
  answer = false;
  // nmchrq says how many tokens of the opening "(", ALL, "," to test: 2 accepts "(all" whatever
  // follows, 3 also wants the comma. The tokens stay consumed, so a caller that needs them again
  // must save the position beforehand.
  if (nmchrq < 1 || nmchrq > 3) {
    termination::status_stop("QBSIQ", "E-Unexpected value of NMCHRQ", termination::prog_err_id, errmes);
    return;
  }
  for (std::int32_t k = 1; k <= nmchrq; ++k) {
    token t;
    qbsnt2(t, s, errmes);
    if (t.type == 'f') return;
    if (t.type == 'e') {
      syer = true;
      return;
    }
    const bool fits = k == 1 ? t.is('o', "(") : k == 2 ? is_word(t, "ALL") : t.is('o', ",");
    // A mismatch or the end of the text is simply a "no"; syer is set only when the tokenizer
    // reports an error.
    if (!fits) return;
  }
  answer = true;
}

void qbsmcv(std::string_view name, bool& found, char& which, std::int32_t& pos, char& postsimch) {
  const auto& q = qbqgcom1::vars();
  using table_store::at;
  postsimch = ' ';
  which = ' ';
  pos = 0;
  found = false;
  const std::string_view n = fixed_text::trim_right(name);
  // The table pointer is tested too, so an absent table counts as empty. This table comes first,
  // so a name in both is returned as "c".
  for (std::int32_t i = 1; i <= q.numcs && q.csnam; ++i) {
    if (same_name(at(q.csnam, i).trimmed(), n)) {
      found = true;
      which = 'c';
      pos = i;
      postsimch = q.cspostsim ? at(q.cspostsim, i) : 'n';
      return;
    }
  }
  for (std::int32_t i = 1; i <= q.numvc && q.vcnam; ++i) {
    if (same_name(at(q.vcnam, i).trimmed(), n)) {
      found = true;
      // postsimch stays blank for this kind; only a "c" result carries a flag.
      which = 'v';
      pos = i;
      return;
    }
  }
}

}  // namespace statement_reader
