// The SET statement parser: name, qualifier, information, size, element
// lists and ranges, elements read from a file.

#include "statements/set_statement.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "textnum/numconv.h"
#include "base/qgdebg.h"
#include "base/qbunits.h"
#include "textnum/text_scan.h"
#include "startup/direct_records.h"
#include "startup/krmanref.h"
#include "statements/product_names.h"
#include "statements/statement_blocks.h"
#include "base/io_reports.h"
#include "statements/statement_lookup.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace set_statement {

namespace {

using kr_output::num;
using statement_reader::is_word;
using statement_reader::same_name;
using statement_reader::upper_name;
using statement_reader::qbsnt2;
using statement_reader::semantic;
using statement_reader::token;
using table_store::at;

constexpr std::string_view tag = "QBSST";
// Nine digits give at most 999999999, which is below the 32-bit limit of 2147483647, so a size
// that passes this length test fits the std::int32_t that krchti fills. Ten digits could go past
// that limit.
constexpr std::size_t max_size_digits = 9;
// Terms and single elements one set expression may hold.
constexpr std::size_t max_terms = 500;
// Single element k is coded -(20 + k) among the terms, so this limit keeps the codes between -21
// and -520, clear of the range -1 to -19 that expression_end takes for operators.
constexpr std::size_t max_singles = 500;

// Plain range tests on the ASCII letters, so the result does not depend on the locale. An empty
// text gives false. element uses this to tell an operator that is spelled as a word from a sign
// such as ")" or ",".
bool all_letters(std::string_view t) {
  for (const char c : t) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return !t.empty();
}

// An empty text gives false. range applies it to what follows the stem at both ends, so that a
// name such as c1a, with a letter after its digits, is refused before the digits are turned into a
// number.
bool all_digits(std::string_view t) {
  for (const char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return !t.empty();
}

// The parse of one statement.
class parser {
 public:
  // The entry number is fixed here as numst + 1, so one parser serves one statement. That entry
  // lies past the counted sets until finish raises numst, and a statement that fails half-way
  // therefore leaves the counted entries as they were.
  parser(std::int32_t& tpstel, set_facts& f, const statement_reader::statement_text& s, termination::status_ref e)
      : tpstel_(tpstel), f_(f), s_(s), errmes_(e), q_(qbqgcom1::vars()), e_(q_.numst + 1) {}

  // Drives the parse as a state machine: a token is read, step hands it to the method for the
  // current state_, and that method checks it, records facts and picks the next state. Errors that
  // leave the parse able to go on are reported and reading continues, so one pass can show several
  // of them. The loop ends when a step returns false, through failed, through finished or after an
  // error already reported.
  void run();

 private:
  // The steps of the parse, each for a few states; false when the statement
  // has ended.
  bool step(const token& t);
  bool name_step(const token& t);
  bool after_name_step(const token& t);
  bool size_step(const token& t);
  bool elements_source_step(const token& t);
  bool element_list_step(const token& t);
  bool range_step(const token& t);
  bool expression_step(const token& t);
  bool derived_step(const token& t);
  bool end_step(const token& t);
  // Lets a step write "return failed(t)": the report is made and the false result stops run.
  // finish is not reached on this path, so the new set is not counted.
  bool failed(const token& t) {
    fail(t);
    return false;
  }
  // The normal end of a statement. finish checks krok itself, so this is also the way out when
  // errors were reported on the way; the false result only tells run to stop.
  bool finished() {
    finish();
    return false;
  }

  // An ending syntax error: the report (unless the tokenizer made it) and the
  // state's line.
  void fail(const token& t) {
    // A token of type 'e' was already reported by the tokenizer, and reporting it here again would
    // count one mistake twice. The explanation is still wanted, since it says what the current
    // state could accept.
    if (t.type != 'e') statement_reader::qbsse2(t.sttok, s_, errmes_);
    statement_reader::explain(explanation());
  }
  // An error with its own message that ends the statement.
  void fail_with(const token& t, std::string_view message) {
    statement_reader::qbsse2(t.sttok, s_, errmes_);
    statement_reader::explain(message);
  }
  std::string explanation() const;
  bool element(const token& t);
  void range(std::string_view end);
  void store(std::string_view name);
  void repeated_names();
  void finish();
  void equality();
  void product(std::int32_t setno2);
  void ranking(const token& t);
  void add_pair();
  // Set expressions.
  token peek();
  void add_term(std::int32_t code, int which);
  void add_single(const token& t, int which);
  // The operator codes are obtained here both when a term is stored and when expression_end
  // compares terms, so the two uses cannot drift apart.
  std::int32_t op(char c) { return qgbas1::qgsetopasint(c, errmes_); }
  void expression_end();
  void add_subset(std::int32_t small, std::int32_t big);
  void unknown_elements(const token& t, std::int32_t setno);
  // For errors that show up when a clause is complete and belong to no single token, such as a
  // wrong element count. The position reported is the reader's current one, rdcpos.
  void semantic_at_end(std::string_view message) {
    statement_reader::qbsme2(qbsdec::vars().rdcpos, s_, errmes_);
    statement_reader::explain(message);
  }

  // The last element record in use, owned by the caller. Elements of this set are written after
  // it, at tpstel_ + 1, tpstel_ + 2 and so on, while the variable itself is moved in finish.
  // Records of a failed statement are thus left uncounted and the next set can overwrite them.
  std::int32_t& tpstel_;
  set_facts& f_;
  const statement_reader::statement_text& s_;
  termination::status_ref errmes_;
  qbqgcom1::qbqgcom1_state& q_;
  // Tables are indexed from 1, so this is the first free entry. Every write to it before finish is
  // provisional.
  const std::int32_t e_;  // the new set's entry
  // The step methods change this after they have accepted a token. On a refusal it must still hold
  // the state that refused, because explanation picks its text from it.
  int state_ = 1;
  bool tkproc_ = true;  // the next token is read before the next step (else the step sees this one again)
  // Set once each and not cleared: qualifier_ when the closing bracket of a qualifier is read,
  // information_ at the first information text, maxrec_ at MAXIMUM. They change what is accepted
  // later, for example a ";" straight after the size is refused while maxrec_ is set.
  bool qualifier_ = false, information_ = false, maxrec_ = false;
  // Elements written so far for a bracketed list. It is also the offset from tpstel_ of the last
  // one written, so store must raise it before it writes.
  std::int32_t size_ = 0;
  // The last name given singly, kept as the possible start of a range. It has been stored already
  // by the time a dash is met.
  std::string first_;
  // comma_ stays set once a comma is seen and decides whether repeated_names runs. dash_ says that
  // the next name closes a range; a comma clears it.
  bool comma_ = false, dash_ = false;
  // Where the dash stood. Errors in range are reported there, which is why their messages speak of
  // the names before and after this.
  std::int32_t dshcp_ = 0;
  // The first set on the right of "=", as found by qbsmst. Tests for > 0 guard its uses as an
  // index, since the parse goes on to look for further errors when no set was found.
  std::int32_t setno1_ = 0;
  bool down_ = false;
  // The terms of a set expression (set numbers, -(20 + k) for single element
  // k, operator codes), its single elements, the open brackets and the
  // complement form (B - C with C's elements not known).
  std::vector<std::int32_t> terms_;
  // Names padded to 16 characters. The matching entry of terms_ holds the code, so for code -22
  // the name is the second one here.
  std::vector<std::string> singles_;
  // Raised at "(" and lowered at ")". If it is still above zero at the final ";" the brackets do
  // not match, and end_step reports that.
  std::int32_t depth_ = 0;
  bool complement_ = false;
  // An intertemporal range: the stems of its two ends, the start element
  // being read, and inside one element the sign and what has been read.
  std::string stem1_ = std::string(6, ' '), stem2_ = std::string(6, ' ');
  // Chooses which end of the range the tokens describe: iscn and isin for the start, iecn and iein
  // for the end. If it is still true when the range closes, a single element was given.
  bool at_start_ = true;
  // Sign for the integer that comes next. In [N - 2] the minus makes it -1 and the stored offset
  // becomes -2.
  std::int32_t sign_ = 1;
  // What has been seen inside the present brackets: a coefficient, an integer, a leading minus.
  // The three are cleared at each "[" so that the second end starts afresh.
  bool coef_ = false, int_ = false, minus_ = false;
  void range_offset_name(const token& t);
  void range_sizes();
  bool intertemporal_end();
  statement_lookup::file_clause clause_;
};

// Chooses the text from state_ and the flags, so it must be called before the state moves on. Some
// states share a token but not a message: in state 7 an intertemporal set may have "(" next, while
// another set may not.
std::string parser::explanation() const {
  const bool inter = at(q_.sttp, e_) == 'i';
  switch (state_) {
    case 1: return qualifier_ ? "Expecting set name." : "Expecting set name or '('.";
    case 2:
      return maxrec_        ? "Expecting 'SIZE'."
             : information_ ? "Expecting 'MAXIMUM', 'SIZE' or '('."
                            : "Looking for information, 'MAXIMUM', 'SIZE' or '('.";
    case 3: return maxrec_ ? "Expecting set maximum size." : "Expecting set size.";
    case 4:
      return size_ == 0 && !dash_ ? R"x(Expecting a set element name [or ")" if defining empty set].)x"
                                  : "Expecting a set element name.";
    case 5: return "Expecting ',' or '-' or ')' as part of list of fixed set elements.";
    case 7:
      if (!inter) return maxrec_ ? "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'." : "Expecting ';' or 'READ ELEMENTS FROM ...'.";
      return maxrec_ ? "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'." : "Expecting '(', ';' or 'READ ELEMENTS FROM ...'.";
    case 8: return "Expecting integer coefficient name.";
    case 12: return " Expecting 'ELEMENTS'.";
    case 13: return " Expecting the file clause of READ ELEMENTS.";
    case 20: return R"(Expecting ";" to end a SET statement.)";
    case 41: return "Expecting first set name as part of set complement statement.";
    case 42: return R"x(Expecting "x", "ranked" or ";" in set product/ranked/equality.)x";
    case 43: return "Expecting second set name as part of set product statement.";
    case 44: return R"x(Expecting "UP" or "DOWN" as part of Set Ranked statement.)x";
    case 46: return "Expecting Coefficient or Variable name as part of Set Ranked statement.";
    case 31: return "Expecting intertemporal element stem.";
    case 32: return "Expecting '[' as part of intertemporal element specification.";
    case 33:
      return coef_ || minus_ ? "Expecting integer as part of intertemporal element."
                             : "Expecting coefficient or integer as part of intertemporal element.";
    case 34:
      return int_ ? "Expecting ']' as part of intertemporal element specification."
                  : "Expecting '+', '-' or ']' as part of intertemporal element.";
    case 35:
      return at_start_ ? "Expecting '-' or ')' as part of intertemporal element specification."
                       : "Expecting ')' as part of intertemporal element specification.";
    case 51: return "Expecting set name or element or ( as part of set expression.";
    case 52: return "Expecting set operator or ) as part of set expression.";
    case 22: return "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.";
    case 23: return R"x(Expecting ")" to end SET qualifier.)x";
    default: break;
  }
  termination::status_stop(tag, "E-Unexpected message state", termination::prog_err_id, errmes_);
  return {};
}

// Appends one element to the scratch file as a 52-character record, the 12-character short name
// followed by the 40-character long one. Other code here depends on that layout: repeated_names
// compares the first 12 characters, and equality copies whole records.
void parser::store(std::string_view name) {
  const std::int32_t eltun = qbunits::vars().eltun;
  if (eltun == 0) {
    termination::status_stop(tag, "E-Expect ELTUN nonzero", termination::prog_err_id, errmes_);
    return;
  }
  std::string shortn(12, ' '), longn(40, ' ');
  mvhlngelt(name, shortn, longn, errmes_);
  // Raised before the write because records are numbered from tpstel_ + 1. With tpstel_ at 20, the
  // first element goes to record 21 and the second to 22.
  ++size_;
  qbptrc(eltun, tpstel_ + size_, shortn + longn, errmes_);
}

// Expands "first - end" once the closing name is read. Both names are split into a shared stem and
// trailing digits, the digits are checked to count upwards in a consistent width, and the names
// after the start are stored. For "ind1 - ind3" the stem is "ind", the numbers are 1 and 3, and
// ind2 and ind3 are written, ind1 having been stored by element.
void parser::range(std::string_view end) {
  const auto bad = [&](std::string_view message) {
    statement_reader::qbsme2(dshcp_, s_, errmes_);
    statement_reader::explain(message);
  };
  const std::string_view start = first_;
  std::size_t common = 0;
  while (common < start.size() && common < end.size() && start[common] == end[common]) ++common;
  if (common == 0) return bad(" Element names before and after this have no common stem.");
  // The shared part can run into the numbers, so digits at its end are given back. For "c19 -
  // c110" the shared part is "c1"; backing up gives stem "c" with 19 and 110, which is 92
  // elements. Without this step the digits would be 9 and 10, and the range would hold just c19
  // and c110.
  std::size_t lstem = common;
  while (lstem > 0 && start[lstem - 1] >= '0' && start[lstem - 1] <= '9') --lstem;
  if (lstem >= start.size() || lstem >= end.size()) {
    return bad(" Expected at least one digit after common stem in names before and after this.");
  }
  const std::string_view d1 = start.substr(lstem), d2 = end.substr(lstem);
  if (!all_digits(d1) || !all_digits(d2)) {
    return bad(" Expected digits only after common stem in names before and after this.");
  }
  // The numbers of a range, as 64-bit values (a run of more digits than
  // element addresses can count is refused with the too-many message).
  const auto value = [](std::string_view d) {
    // The cap at 2 to the 40th keeps v * 10 + 9 inside 64 bits however many digits there are, and
    // it is still far above a 32-bit element address.
    std::int64_t v = 0;
    for (const char c : d) v = std::min<std::int64_t>(v * 10 + (c - '0'), std::int64_t{1} << 40);
    return v;
  };
  const std::int64_t int1 = value(d1), int2 = value(d2);
  // Equal numbers are refused too, so a range that gets past here adds at least one element to the
  // start already stored.
  if (int1 >= int2) return bad(" After the common stem, expected first integer to be less than the second.");
  const std::string_view stem = start.substr(0, lstem);
  // Widths must agree, or the numbers must be written without leading zeros. "c1 - c10" and "c01 -
  // c10" pass. "c01 - c100" is refused because a shorter start begins with 0, and "c1 - c010"
  // because the longer end does. A lone "0" is allowed as a start, so "c0 - c10" passes.
  if (d1.size() > d2.size() || (d1.size() < d2.size() && ((d1[0] == '0' && d1.size() > 1) || d2[0] == '0'))) {
    bad(" Digits before and after the common stem do not match.");
    const std::string t1 = num(int1), t2 = num(int2);
    std::string line = "   Expected '" + std::string(stem) + t1 + " - " + std::string(stem) + t2 + "'";
    // With numbers of different length a second spelling is offered, the start padded to the width
    // of the end. For "c01 - c100" the line reads: Expected 'c1 - c100' or 'c001 - c100'.
    if (t1.size() < t2.size()) {
      line += " or '" + std::string(stem) + std::string(t2.size() - t1.size(), '0') + t1 + " - " +
              std::string(stem) + t2 + "'";
    }
    statement_reader::explain(fixed_text::trim_right(line.substr(0, 75)));
    return;
  }
  // Element addresses are 32-bit: a range that would pass them is refused.
  if (int2 - int1 > std::int64_t{std::numeric_limits<std::int32_t>::max()} - tpstel_ - size_) {
    return bad(" Too many elements in this set.");
  }
  // After an error the set will not be kept, so the names are not written. The checks above still
  // run and can report further mistakes.
  if (!qbsdec::vars().krok) return;
  // Begins at int1 + 1 because element stored the start itself. The counter is 64-bit, and the
  // loop also ends when a write sets the error status.
  for (std::int64_t j = int1 + 1; j <= int2 && !errmes_.is_error(); ++j) {
    std::string digits = num(j);
    // Padding applies when both ends have the same width. In "c08 - c11" the number 9 becomes
    // "09", giving c09, c10 and c11. In "c8 - c11" the widths differ and 9 stays as it is.
    if (d1.size() == d2.size() && digits.size() < d2.size()) {
      const std::size_t fill = d2.size() - digits.size();
      digits = (d2.size() <= 20 ? std::string(fill, '0') : std::string(fill, ' ')) + digits;
    }
    store(std::string(stem) + digits);
  }
}

// Handles one name of a bracketed list. A false result means that the token cannot stand here and
// the caller must report it. A bad but readable name is reported here and the result is still
// true, so that the rest of the list is read.
bool parser::element(const token& t0) {
  token t = t0;
  // A word that the tokenizer takes for an operator may still name an element, so it is treated as
  // a plain name. The copy t is changed for this; the caller's token keeps its type for the error
  // report.
  if (t.type == 'o' && all_letters(t.text)) t.type = 'n';
  if (t.type == 'o') {
    // Accepts "()" as the empty set. Once a name has been stored or a dash read, a closing bracket
    // in this place is refused, so a list cannot end in a comma.
    if (t.text == ")" && size_ == 0 && !dash_) {
      at(q_.stszub, e_) = 0;
      state_ = 20;
      return true;
    }
    return false;
  }
  if (t.type != 'n' && t.type != 'd' && t.type != 'q') return false;
  if (t.type == 'q') {
    statement_reader::qbsse2(t.sttok, s_, errmes_);
    statement_reader::explain(" Quoted strings not allowed as set elements.");
  }
  bool isok = false;
  std::string why(120, ' ');
  krchname("Set element", t.text, true, isok, why, errmes_);
  if (!isok) {
    statement_reader::qbsse2(t.sttok, s_, errmes_);
    statement_reader::explain(" " + std::string(fixed_text::trim_right(why)));
  }
  // After a dash the name closes a range and range stores it along with those between. Otherwise
  // it is stored alone and remembered as the start of a range that may follow.
  if (dash_) {
    range(t.text);
  } else {
    store(t.text);
    first_ = t.text;
  }
  state_ = 5;
  return true;
}

// Reads the records of this set back and keeps the short names in a map from upper-case name to
// position. Names that differ only in case therefore clash. The search stops at the first clash
// and reports both positions, for example elements 2 and 5.
void parser::repeated_names() {
  const std::int32_t eltun = qbunits::vars().eltun;
  std::unordered_map<std::string, std::int32_t> seen;
  for (std::int32_t k = 1; k <= size_; ++k) {
    std::string rec(52, ' ');
    qbgtrc(eltun, tpstel_ + k, rec, errmes_);
    if (errmes_.is_error()) return;
    const std::string name(fixed_text::trim_right(std::string_view(rec).substr(0, 12)));
    // emplace leaves an existing entry alone, so on a clash the iterator gives the position of the
    // earlier element, whose record is then read again to show it as it was written.
    const auto [it, added] = seen.emplace(upper_name(name), k);
    if (added) continue;
    std::string first(52, ' ');
    qbgtrc(eltun, tpstel_ + it->second, first, errmes_);
    statement_reader::qbsme2(qbsdec::vars().rdcpos, s_, errmes_);
    kr_output::kr_to_out(qbunits::vars().infun != 0 ? "b" : "t", qbunits::vars().infun,
                         R"( The same name (ignoring case) ")" +
                             std::string(fixed_text::trim_right(std::string_view(first).substr(0, 12))) +
                             R"(" has been used for\\n  element numbers )",
                         num(it->second) + " and " + num(k) + " in this set.");
    return;
  }
}

// The pair of subset entries saying that the new set and set1 have the same
// elements, each with a statement of its own.
void parser::add_pair() {
  // Both tables are checked for room before anything is written. A failure then leaves numig and
  // numss as they were, with no half of the pair recorded.
  incpar(std::int64_t{q_.numig} + 2, q_.mmnig, "MMNIG", errmes_);
  incpar(std::int64_t{q_.numss} + 2, q_.mmnss, "MMNSS", errmes_);
  if (errmes_.is_error()) return;
  at(q_.igtp, q_.numig + 1) = "ss";
  at(q_.igtp, q_.numig + 2) = "ss";
  q_.numig += 2;
  // Equality is recorded as two subset relations, set1 in the new set and the new set in set1. A
  // later search for either one, such as the subset test in expression_end, finds it directly.
  at(q_.ssltsn, q_.numss + 1) = setno1_;
  at(q_.ssbgsn, q_.numss + 1) = e_;
  at(q_.ssltsn, q_.numss + 2) = e_;
  at(q_.ssbgsn, q_.numss + 2) = setno1_;
  q_.numss += 2;
  f_.stp = 'e';
  f_.tbn2 = q_.numss;
}

// Runs at the ";" of "set1 = set2 ;". It checks the source set, copies its size facts and fixed
// elements to the new entry, and leaves the counting to finish. Copying an intertemporal set
// passes the first check only when the statement has a qualifier and that qualifier did not make
// the new set intertemporal.
void parser::equality() {
  f_.stcui = '=';
  if (setno1_ > 0) {
    if (at(q_.sttp, setno1_) == 'i') {
      if (qualifier_ && at(q_.sttp, e_) == 'i') {
        semantic_at_end(R"x( Set statments of the form "SET (INTERTEMPORAL) set1 = set2 ;"\\n   where set2 is an intertemporal set are not allowed.)x");
      } else if (!qualifier_) {
        semantic_at_end(R"x( Intertemporal sets are only allowed in SET statements\\n  of the form "set1 = set2 ;" when an explicit qualifier\\n   "(INTERTEMPORAL)" or "(NON_INTETEMPORAL)" is included.)x");
      }
    }
    if (at(q_.stelst, setno1_) == 'u') {
      semantic_at_end(R"x( Sets in set equality statements must have element names.\\n   But this set ')x" +
                      std::string(at(q_.stnam, setno1_).trimmed()) + "' has unknown elements.");
    }
  }
  if (qbsdec::vars().krok && setno1_ > 0) {
    f_.szst = at(q_.stszst, setno1_);
    at(q_.stszub, e_) = at(q_.stszub, setno1_);
    at(q_.stelst, e_) = '=';
    // A source with fixed elements gives the new set fixed elements of its own: the records are
    // copied to the free place after tpstel_, and finish sets the address. For other kinds of
    // source the mark '=' is kept and no records are copied.
    if (at(q_.stelst, setno1_) == 'f') {
      at(q_.stelst, e_) = 'f';
      const std::int32_t eltun = qbunits::vars().eltun;
      for (std::int32_t i = 0; i < at(q_.stszub, setno1_) && !errmes_.is_error(); ++i) {
        std::string rec(52, ' ');
        qbgtrc(eltun, at(q_.stadd, setno1_) + i, rec, errmes_);
        qbptrc(eltun, tpstel_ + 1 + i, rec, errmes_);
      }
    }
    // Negative values in iscn and iecn mark how the set was made: -130 here, -140 for a product,
    // -150 for an expression, -210 for a ranking and -100 for a complement. Positive values are
    // coefficient positions, so finish must test for > 0 before it uses them as an index.
    f_.iscn = f_.iecn = -130;
    f_.isin = f_.iein = setno1_;
    // The pair of subset relations is added when both sets are of the same type. A
    // non-intertemporal copy of an intertemporal set gets none.
    if (at(q_.sttp, setno1_) == at(q_.sttp, e_)) add_pair();
  }
  f_.enfn = 0;
  f_.enhd = "    ";
}

// Sets the size, the type and the kind of elements of "set1 x set2". Element names are made when
// both sets have fixed elements. If either has unknown elements the product is marked 'u', and in
// the remaining cases 'p'. Sets of 3 and 4 elements give a size of 12.
void parser::product(std::int32_t setno2) {
  if (setno1_ <= 0 || setno2 <= 0) return;
  f_.szst = 'p';
  // Multiplied in 64 bits, because two valid 32-bit sizes can have a product beyond 32 bits: 50000
  // times 50000 is 2500000000.
  const std::int64_t n = std::int64_t{at(q_.stszub, setno1_)} * at(q_.stszub, setno2);
  at(q_.stszub, e_) = n < 0 || n > std::numeric_limits<std::int32_t>::max() ? 0 : static_cast<std::int32_t>(n);
  const char e1 = at(q_.stelst, setno1_), e2 = at(q_.stelst, setno2);
  at(q_.sttp, e_) = 'n';
  if (e1 != 'f' || e2 != 'f') {
    at(q_.stelst, e_) = e1 == 'u' || e2 == 'u' ? 'u' : 'p';
    return;
  }
  at(q_.stelst, e_) = 'f';
  bool doneok = false;
  std::string prbel1(12, ' '), prbel2(12, ' '), cut1(12, ' '), cut2(12, ' ');
  std::int64_t prben1 = 0, prben2 = 0;
  std::int32_t probsetno = 0;
  std::vector<fixed_text::text<12>> none(1);
  qgelpr(qbunits::vars().eltun, 1, none, at(q_.stnam, setno1_).view(), at(q_.stnam, setno2).view(),
         at(q_.stnam, e_).view(), at(q_.stadd, setno1_), at(q_.stadd, setno2), tpstel_ + 1, at(q_.stszub, setno1_),
         at(q_.stszub, setno2), doneok, prbel1, prbel2, prben1, prben2, probsetno, cut1, cut2, errmes_);
  // doneok false without an error status means that two shortened names of one set clash. That is
  // a mistake in the statement, so it is reported to the user below; a set number other than 1 or
  // 2 stops the program instead.
  if (errmes_.is_error() || doneok) return;
  if (probsetno != 1 && probsetno != 2) {
    kr_output::kr_to_out("t", 0, "ProbSetNo=", num(probsetno));
    termination::status_stop(tag, "E-Unexpected ProbSetNo", termination::prog_err_id, errmes_);
    return;
  }
  semantic_at_end(R"( Unable to assign names for elements of Set product.\\n [Problem occurs with elements ")" + prbel1 +
                  R"(" (number )" + num(prben1) + R"() and\\n   ")" + prbel2 + R"(" (number )" + num(prben2) +
                  ") of the " + (probsetno == 1 ? "first " : "second") + " set.");
  kr_output::out(R"(  When trying to assign elements, these elements are both\\n   truncated to ")" +
                 std::string(fixed_text::trim_right(cut1)) + R"(".])");
  krmanref::manreftt("krd2.4.6.10", "[See Section 4.6.10 of KRD-2.]", errmes_);
}

// The coefficient or variable whose values rank the elements of set1.
void parser::ranking(const token& t) {
  // Looks the name up among coefficients and variables, then tests it in a chain, so at most one
  // complaint is made per name. A coefficient must be real, have one argument and range over set1.
  // A variable needs the same argument and is accepted in post-sim statements only.
  bool found = false;
  char which = ' ', postsimch = ' ';
  std::int32_t pos = 0;
  statement_reader::qbsmcv(t.text, found, which, pos, postsimch);
  const bool postsim = qbsdec::vars().currentpostsim == 'y';
  const auto& tb = table::vars();
  // Follows two tables: stnp gives the place of the first argument of pos, and stn gives the set
  // at that place. The result is 0 when a table is absent or there is no such place, and 0 cannot
  // equal a valid setno1_.
  const auto argument_set = [&](const auto& stnp, const auto& stn) {
    return stnp && stn && at(stnp, pos) >= 1 ? at(stn, at(stnp, pos)) : 0;
  };
  const std::string name = "\"" + t.text + "\"";
  const std::string set1 = setno1_ > 0 ? "\"" + std::string(at(q_.stnam, setno1_).trimmed()) + "\"" : "";
  if (which == 'c') {
    if (!postsim && postsimch == 'y') {
      semantic(t, " This coefficient " + name + " is a Postsim one, so is  only allowed in Postsim statements.", s_,
               errmes_);
    } else if (at(q_.cstp, pos) != 'r') {
      semantic(t, " This Coefficient " + name + " is not a REAL Coefficient so is not allowed here.", s_, errmes_);
    } else if (at(q_.csnind, pos) != 1) {
      semantic(t,
               R"x( Only Coefficients with one argument are allowed here, but\\n  this Coefficient has )x" +
                   num(at(q_.csnind, pos)) + " arguments.",
               s_, errmes_);
    } else if (setno1_ > 0 && argument_set(q_.csstnp, tb.csstn) != setno1_) {
      semantic(t, " The argument of this Coefficient does not range over the set " + set1 + ".", s_, errmes_);
    }
  } else if (which == 'v') {
    if (!postsim) {
      semantic(t, " This variable " + name + " is only allowed in Postsim statements.", s_, errmes_);
    } else if (at(q_.vcnind, pos) != 1) {
      semantic(t,
               R"x( Only variables with one argument are allowed here, but\\n  this variable has )x" +
                   num(at(q_.vcnind, pos)) + " arguments.",
               s_, errmes_);
    } else if (setno1_ > 0 && argument_set(q_.vcstnp, tb.vcstn) != setno1_) {
      semantic(t, " The argument of this variable does not range over the set " + set1 + ".", s_, errmes_);
    }
  } else {
    semantic(t, " Unknown coefficient or variable.", s_, errmes_);
  }
  f_.iscn = f_.iecn = -210;
  f_.isin = setno1_;
  // The sign says which table the position belongs to. Coefficient 7 is stored as 7 and variable 7
  // as -7; 0 means that neither was found, which has been reported above.
  f_.iein = which == 'c' ? pos : which == 'v' ? -pos : 0;
  f_.istm = down_ ? "d     " : "u     ";
  if (qbsdec::vars().krok && setno1_ > 0) {
    f_.szst = at(q_.stszst, setno1_);
    at(q_.stszub, e_) = at(q_.stszub, setno1_);
    at(q_.stelst, e_) = 'R';
    // Ranking changes the order of the elements but not which ones there are, so the new set and
    // set1 are recorded as subsets of each other.
    add_pair();
  }
}

// Commits the set. The order matters: the checks that can still refuse the statement come first,
// expression_end adds its relations next, and numst and tpstel_ are raised last. An error along
// the way returns before the set is counted.
void parser::finish() {
  if (!qbsdec::vars().krok) return;
  // Tested before expression_end, when an expression still has the initial element mark 'u'. An
  // expression declared INTERTEMPORAL is therefore refused here.
  if (at(q_.sttp, e_) == 'i' && !intertemporal_end()) return;
  for (const std::int32_t c : {f_.szcn, f_.iscn, f_.iecn}) {
    // The loop covers the coefficients for the size, the range start and the range end. Codes of
    // zero or below name no coefficient, and the test of csow itself allows for a table that was
    // not made.
    if (c > 0 && q_.csow && at(q_.csow, c)) {
      statement_reader::qbsme2(qbsdec::vars().rdcpos, s_, errmes_);
      statement_reader::explain(" Coefficient '" + std::string(at(q_.csnam, c).trimmed()) +
                                R"(' cannot be used in the definition of\\n  an "extra" set since it is not in memory.)");
    }
  }
  if (!qbsdec::vars().krok) return;
  if (f_.stcui == 'e') expression_end();
  if (!qbsdec::vars().krok || errmes_.is_error()) return;
  // From here on the new entry counts as a set.
  q_.numst = e_;
  if (at(q_.stszub, e_) < 0) at(q_.stszub, e_) = 0;
  // Element records are claimed by moving tpstel_ past them. With tpstel_ at 20 and a fixed set of
  // 5, the address becomes 21 and tpstel_ becomes 25. An intertemporal set claims its places too,
  // except when dopre is set; other kinds take no space.
  if (at(q_.stelst, e_) == 'f' || (at(q_.stelst, e_) == 'i' && !mvinc1::sim().dopre)) {
    at(q_.stadd, e_) = tpstel_ + 1;
    tpstel_ += at(q_.stszub, e_);
  }
  f_.tbn = e_;
  // Must come after expression_end, which has set 'e', 'E' and -150 for the same fields. For a
  // complement these are replaced, while isin and iein keep the two sets noted in expression_step.
  if (complement_) {
    f_.stp = 'C';
    at(q_.stelst, e_) = 'u';
    f_.iscn = f_.iecn = -100;
  }
}

// ---- Intertemporal ranges.

// A coefficient at one end of a range: an integer parameter without
// arguments, as a size coefficient.
void parser::range_offset_name(const token& t) {
  // The position goes to iscn or iecn, and the matching offset is set to 0 in case no integer
  // follows. For [N] the pair is thus the position of N and 0, and for [N + 2] the integer step
  // later puts 2 in place of the 0.
  bool found = false;
  char which = ' ', postsimch = ' ';
  std::int32_t p = 0;
  statement_reader::qbsmcv(t.text, found, which, p, postsimch);
  if (which == 'c') {
    if (qbsdec::vars().currentpostsim == 'n' && postsimch == 'y') {
      semantic(t, " This coefficient \"" + t.text + "\" is a Postsim one, so is  only allowed in Postsim statements.", s_,
               errmes_);
      return;
    }
    (at_start_ ? f_.iscn : f_.iecn) = p;
    (at_start_ ? f_.isin : f_.iein) = 0;
    if (at(q_.cstp, p) != 'i') {
      semantic(t, " This is not an integer coefficient.", s_, errmes_);
    } else if (at(q_.csnind, p) != 0) {
      semantic(t, " Set size coefficients must have no arguments.", s_, errmes_);
    } else if (q_.csdif && at(q_.csdif, p) != 0 && qbsdec::vars().dfpostsim != 'y') {
      semantic(t, " Set size coefficients must be parameters.", s_, errmes_);
    }
  } else if (which == 'v') {
    semantic(t, " Variables are not expected here.", s_, errmes_);
  } else {
    semantic(t, " Unknown coefficient.", s_, errmes_);
  }
}

// The size of a range once it closes.
void parser::range_sizes() {
  // Handles the form "(stem[offset])" with one end: the start is copied to the end, which gives a
  // span of 1 through the same formula.
  const bool single = at_start_;
  if (single) {
    f_.iecn = f_.iscn;
    f_.iein = f_.isin;
  }
  // Counts both ends, so p[0] - p[4] gives 5. When the same coefficient stands at both ends it
  // cancels out: p[N - 1] - p[N + 2] gives 2 - (-1) + 1 = 4 whatever N is. The sum is made in 64
  // bits, and a range that runs backwards is clamped to 0.
  const std::int64_t span = std::int64_t{f_.iein} - f_.isin + 1;
  const auto n = static_cast<std::int32_t>(std::clamp<std::int64_t>(span, 0, std::numeric_limits<std::int32_t>::max()));
  // Three cases follow. If SIZE was given, the count must be known and must agree. If no size or a
  // maximum was given but both ends rest on the same coefficient, or on none, the size turns out
  // to be fixed. Otherwise it depends on coefficient values and is marked 'i'.
  if (f_.szst == 'f') {
    bool counted = true;
    std::int32_t k = 1;
    if (!single) {
      if (f_.iscn != f_.iecn) {
        semantic_at_end(R"( Set size fixed but not a fixed number of elements.\\n  [ Use 'MAXIMUM SIZE', not 'SIZE'. ])");
        counted = false;
      } else {
        k = n;
      }
    }
    if (counted && k != at(q_.stszub, e_)) {
      semantic_at_end(" Number of elements " + num(k) + " does not agree with set size " + num(at(q_.stszub, e_)) +
                      " specified.");
    }
  } else if (f_.iscn >= 0 && f_.iscn == f_.iecn) {
    f_.szst = 'f';
    if (!maxrec_) {
      at(q_.stszub, e_) = n;
    } else if (n != at(q_.stszub, e_)) {
      semantic_at_end(" The fixed number " + num(n) + R"( of elements does not agree with the\\n  MAXIMUM SIZE )" +
                      num(at(q_.stszub, e_)) + " specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]");
    }
  } else {
    f_.szst = 'i';
  }
  if (qbsdec::vars().krok) {
    at(q_.stelst, e_) = 'i';
    f_.istm = stem1_;
  }
}

// An intertemporal set needs fixed or intertemporal elements (or a copy).
bool parser::intertemporal_end() {
  // Equality has already set its mark by now, and range_sizes has set 'i' with a size kind of 'f'
  // or 'i'. A fixed list also needs the size kind 'f'. Sets with the marks 'u' or 'R' fall through
  // to the error.
  const char el = at(q_.stelst, e_);
  if (el == '=' || (f_.szst == 'f' && el == 'f') || (el == 'i' && (f_.szst == 'i' || f_.szst == 'f'))) return true;
  semantic_at_end(
      R"( Intertemporal sets must have fixed elements or intertemporal elements.\\n  Fixed elements should be specified as in case (1) of the reference\\n  given here. Intertemporal elements should be specified as in case (5)\\n  of the reference given here.)");
  krmanref::manreftt("krd2.3.1f", "[See Section 3.1 of KRD-2.]", errmes_);
  return false;
}

// ---- Set expressions.

token parser::peek() {
  // Reads one token and puts the reader back, so the next read by run returns the same token. The
  // reader holds a single saved position, so this must not be called between another qbssrp and
  // its qbsrrp.
  statement_reader::qbssrp(errmes_);
  token next;
  qbsnt2(next, s_, errmes_);
  statement_reader::qbsrrp(errmes_);
  return next;
}

// Reports a set whose elements have no names, since an expression cannot be worked out from it.
// expression_step leaves this call out for the form "B - C", where an unknown C makes a
// complement.
void parser::unknown_elements(const token& t, std::int32_t setno) {
  if (at(q_.stelst, setno) != 'u') return;
  semantic(t,
           R"x( Sets in set expression statements must have element names.\\n   But this set ')x" +
               std::string(at(q_.stnam, setno).trimmed()) + "' has unknown elements.",
           s_, errmes_);
}

// The argument which tells the call sites apart in the stop message. Callers test errmes_
// afterwards, because the term is not stored when the limit is reached.
void parser::add_term(std::int32_t code, int which) {
  if (terms_.size() >= max_terms) {
    kr_output::kr_to_out("t", 0, "NTermsExpression=", num(static_cast<std::int64_t>(terms_.size()) + 1),
                         ", MaxTermsExpression=", num(static_cast<std::int64_t>(max_terms)));
    termination::status_stop(tag, "E-MaxTermsExpression is too small [" + num(which) + "]",
                             termination::prog_err_id, errmes_);
    return;
  }
  terms_.push_back(code);
}

void parser::add_single(const token& t, int which) {
  if (singles_.size() >= max_singles) {
    kr_output::kr_to_out("t", 0, "NSingletonExpression=", num(static_cast<std::int64_t>(singles_.size()) + 1),
                         ", MaxSingletonExpression=", num(static_cast<std::int64_t>(max_singles)));
    termination::status_stop(tag, "E-MaxSingletonExpression is too small [" + num(which) + "]",
                             termination::prog_err_id, errmes_);
    return;
  }
  // The name is stored in a fixed 16 characters, longer text being cut, and expression_end passes
  // on the first 12. The code is made after the push, so the first single element is -21.
  std::string name = t.text.substr(0, 16);
  name.resize(16, ' ');
  singles_.push_back(name);
  add_term(-(20 + static_cast<std::int32_t>(singles_.size())), which);
}

// Records one relation, small within big, as an entry of type "ss" and a pair in the subset
// tables. Room in both tables is checked first, so the two counts rise together or not at all.
void parser::add_subset(std::int32_t small, std::int32_t big) {
  incpar(std::int64_t{q_.numig} + 1, q_.mmnig, "MMNIG", errmes_);
  incpar(std::int64_t{q_.numss} + 1, q_.mmnss, "MMNSS", errmes_);
  if (errmes_.is_error()) return;
  at(q_.igtp, ++q_.numig) = "ss";
  ++q_.numss;
  at(q_.ssltsn, q_.numss) = small;
  at(q_.ssbgsn, q_.numss) = big;
}

// The expression stored with the set, evaluated when every set in it has
// fixed elements, and the subset relations its form implies.
void parser::expression_end() {
  // Works in three stages: the terms and single elements are appended to the shared stores, the
  // set is evaluated if its parts have fixed elements, and the subset relations that follow from
  // the form are added. Relations come last because an error in evaluation must leave numss and
  // numig unchanged.
  auto& b = qgbas1::vars();
  const std::int32_t growth = qgdebg::is_on(qgdebg::small_set_expression_stacks) ? 1 : 2;
  const auto nterms = static_cast<std::int32_t>(terms_.size());
  const auto nsingle = static_cast<std::int32_t>(singles_.size());
  std::int64_t offset = 0, offset2 = 0;
  // The stores hold the expressions of the sets one after another, without an index, so the start
  // is found by adding the lengths of the earlier sets. If those hold 3 and 5 terms, the offset is
  // 8 and the new terms go to 9 onwards.
  for (std::int32_t k = 1; k <= q_.numst; ++k) {
    offset += at(b.ntermssetexp, k);
    offset2 += at(b.numsetsingleton, k);
  }
  // Half the 32-bit limit is used because the size may be doubled by growth below and must still
  // fit std::int32_t.
  if (offset + nterms > std::numeric_limits<std::int32_t>::max() / 2 ||
      offset2 + nsingle > std::numeric_limits<std::int32_t>::max() / 2) {
    termination::status_stop(tag, "E-Set expression store too large", termination::prog_err_id, errmes_);
    return;
  }
  at(b.ntermssetexp, e_) = nterms;
  // The store is made on first use (a model without set expressions may have
  // none) and enlarged keeping what it holds.
  if (!b.setexparray) {
    qgbas1::qgasetexparray(static_cast<std::int32_t>((offset + nterms) * growth), errmes_);
    if (errmes_.is_error()) return;
  } else if (b.dimsetexparray < offset + nterms) {
    // Enlarged to twice what is needed now, so that following statements can often append without
    // another move. With growth 1 each addition to a full store enlarges it again.
    qgbas1::qgrasetexparray(static_cast<std::int32_t>((offset + nterms) * growth), errmes_);
    if (errmes_.is_error()) return;
  }
  for (std::int32_t k = 0; k < nterms; ++k) at(b.setexparray, offset + 1 + k) = terms_[static_cast<std::size_t>(k)];
  at(b.numsetsingleton, e_) = nsingle;
  if (!b.setsingletonarray) {
    // At least one entry is asked for, as an expression may have no single elements and the
    // request would otherwise be for size zero.
    qgbas1::qgasetsingletonarray(static_cast<std::int32_t>(std::max<std::int64_t>(offset2 + nsingle, 1) * growth),
                                 errmes_);
    if (errmes_.is_error()) return;
  } else if (b.dimsetsingletonarray < offset2 + nsingle) {
    qgbas1::qgrasetsingletonarray(static_cast<std::int32_t>((offset2 + nsingle) * growth), errmes_);
    if (errmes_.is_error()) return;
  }
  for (std::int32_t k = 0; k < nsingle; ++k) {
    at(b.setsingletonarray, offset2 + 1 + k) = std::string_view(singles_[static_cast<std::size_t>(k)]).substr(0, 12);
  }
  f_.szst = 'e';
  f_.iscn = f_.iecn = -150;
  at(q_.stelst, e_) = 'E';
  bool all_fixed = true;
  for (const std::int32_t term : terms_) {
    // Operators and single elements have negative codes and do not affect the test. One set
    // without fixed elements is enough to leave the expression marked 'E' and unevaluated.
    if (term > 0 && at(q_.stelst, term) != 'f') all_fixed = false;
  }
  if (all_fixed) {
    f_.szst = 'f';
    at(q_.stelst, e_) = 'f';
    at(q_.stadd, e_) = tpstel_ + 1;
    bool doneok = false;
    std::string errortype(12, ' ');
    std::int32_t size = 0, start = 0;
    const auto& u = qbunits::vars();
    statement_blocks::call(statement_blocks::hooks().qgstexp, "qgstexp", "qb", e_, u.eltun, true, false, u.infun,
                           true, qbsdec::vars().rdlno, qbsdec::vars().rdcpos, s_.cmdnum, s_.cm, doneok,
                           krrun::field_ref(errortype), size, start, errmes_);
    if (errmes_.is_error()) return;
    if (doneok) {
      at(q_.stszub, e_) = size;
    } else {
      // The evaluator has explained the problem; it is an error of the
      // statement.
      statement_reader::qbsme2(qbsdec::vars().rdcpos, s_, errmes_);
    }
  }
  if (!qbsdec::vars().krok) return;
  // The subset relations implied by the form of the expression.
  const std::int32_t lparen = op('('), rparen = op(')'), uni = op('u'), inter = op('i'), plus = op('+'),
                     minus = op('-'), rel = op('\\');
  // Codes from -1 to -19 are operators and brackets, single elements start at -21, and set numbers
  // are positive.
  const auto is_op = [&](std::int32_t t) { return t < 0 && t >= -19; };
  std::vector<std::int32_t> ops;
  for (const std::int32_t t : terms_) {
    if (is_op(t) && t != lparen && t != rparen) ops.push_back(t);
  }
  const auto all_of = [&](std::initializer_list<std::int32_t> codes) {
    for (const std::int32_t o : ops) {
      if (std::find(codes.begin(), codes.end(), o) == codes.end()) return false;
    }
    return true;
  };
  // With unions and "+" only, each set named lies within the result: "A + B" records A and B as
  // subsets of the new set. An expression without an operator, such as "(A)", also comes here
  // because the test holds for an empty list.
  if (all_of({uni, plus})) {
    for (const std::int32_t t : terms_) {
      if (t > 0) add_subset(t, e_);
    }
  } else if (all_of({inter})) {
    for (const std::int32_t t : terms_) {
      if (t > 0) add_subset(e_, t);
    }
  } else if (terms_.back() > 0) {
    std::int32_t last = 0;
    for (const std::int32_t t : terms_) {
      if (is_op(t)) last = t;
    }
    if (last == inter) add_subset(e_, terms_.back());
    if (last == uni || last == plus) add_subset(terms_.back(), e_);
  }
  if (errmes_.is_error()) return;
  if (nterms == 3 && terms_[0] > 0 && (terms_[1] == minus || terms_[1] == rel)) {
    if (terms_[1] == minus && terms_[2] > 0) {
      bool inside = terms_[2] == terms_[0];
      for (std::int32_t j = 1; j <= q_.numss && !inside; ++j) {
        // A relation made by a post-sim statement does not count for an ordinary statement.
        if (qbsdec::vars().currentpostsim == 'n' && at(q_.sspostsim, j) == 'y') continue;
        inside = at(q_.ssltsn, j) == terms_[2] && at(q_.ssbgsn, j) == terms_[0];
      }
      if (!inside) {
        semantic_at_end(" Set '" + std::string(at(q_.stnam, terms_[2]).trimmed()) + "' is not a subset of set '" +
                        std::string(at(q_.stnam, terms_[0]).trimmed()) + "'.");
      }
    }
    if (qbsdec::vars().krok) add_subset(e_, terms_[0]);
  } else if (nterms > 3) {
    // For longer expressions the result lies in the first set when that set leads and the
    // operators outside brackets just take away. "A - (B + C)" qualifies: the "+" is at depth 1
    // and is not counted, so outside_minus stays true although all_minus becomes false.
    bool all_minus = true, outside_minus = terms_[0] > 0;
    std::int32_t depth = 0;
    for (const std::int32_t t : terms_) {
      if (t == lparen) ++depth;
      if (t == rparen) --depth;
      if (!is_op(t) || t == lparen || t == rparen) continue;
      const bool m = t == minus || t == rel;
      all_minus = all_minus && m;
      if (depth == 0) outside_minus = outside_minus && m;
    }
    if (all_minus || outside_minus) {
      std::int32_t first = 0;
      for (const std::int32_t t : terms_) {
        if (t > 0) {
          first = t;
          break;
        }
      }
      if (first == 0) {
        termination::status_stop(tag, "E-Expected FirstSetFound TRUE", termination::prog_err_id, errmes_);
        return;
      }
      add_subset(e_, first);
    }
  }
  // Set after the relations are added, so that it points at the last of them.
  f_.tbn2 = q_.numss;
  f_.stp = 'e';
}

// One token of the statement by the state it finds the parse in; false when
// the statement has ended.
bool parser::step(const token& t) {
  switch (state_) {
    case 1: case 22: case 23:
      return name_step(t);
    case 2:
      return after_name_step(t);
    case 3: case 8:
      return size_step(t);
    case 7: case 12: case 13:
      return elements_source_step(t);
    case 4: case 5:
      return element_list_step(t);
    case 31: case 32: case 33: case 34: case 35:
      return range_step(t);
    case 41: case 51: case 52:
      return expression_step(t);
    case 42: case 43: case 44: case 45: case 46:
      return derived_step(t);
    case 20:
      return end_step(t);
    default:
      termination::status_stop(tag, "E-Unexpected state", termination::prog_err_id, errmes_);
      return false;
  }
}

// The set's name, and a qualifier before it.
bool parser::name_step(const token& t) {
  switch (state_) {
    case 1:
      if (t.type == 'n' || t.type == 'd') {
        bool isok = false;
        std::string why(120, ' ');
        // A bad or repeated name is reported, and the parse goes on with it so that the rest of
        // the statement is checked as well.
        krchname("set", t.text, false, isok, why, errmes_);
        if (!isok) {
          statement_reader::qbsse2(t.sttok, s_, errmes_);
          statement_reader::explain(" " + std::string(fixed_text::trim_right(why)));
        }
        for (std::int32_t k = 1; k <= q_.numst; ++k) {
          if (same_name(at(q_.stnam, k).trimmed(), t.text)) {
            semantic(t, " This has already been used as a set.", s_, errmes_);
            break;
          }
        }
        at(q_.stnam, e_) = t.text;
        state_ = 2;
      } else if (t.is('o', "(") && !qualifier_) {
        state_ = 22;
      } else if (t.type == 'o') {
        fail_with(t, " " + t.text + " is reserved as an operator. It cannot be used as a SET name.");
        krmanref::manreftt("krd2.4.2.1", "[See Section 4.2.1 of KRD-2.]", errmes_);
        return false;
      } else {
        return failed(t);
      }
      break;
    case 22:
      if (t.type != 'n') return failed(t);
      if (is_word(t, "INTERTEMPORAL")) {
        at(q_.sttp, e_) = 'i';
      } else if (is_word(t, "NON_INTERTEMPORAL")) {
        at(q_.sttp, e_) = 'n';
      } else {
        at(q_.sttp, e_) = 'u';
        semantic(t, " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.", s_, errmes_);
      }
      state_ = 23;
      break;
    case 23:
      if (!t.is('o', ")")) return failed(t);
      qualifier_ = true;
      state_ = 1;
      break;
  }
  return true;
}

// What follows the name: information, SIZE, MAXIMUM, "=" or "(".
bool parser::after_name_step(const token& t) {
  switch (state_) {
    case 2:
      if (t.type == 'i') {
        if (information_) {
          statement_reader::qbsse2(t.sttok, s_, errmes_);
          statement_reader::explain(" More than one lot of information given.  All but the first are ignored.");
        } else {
          at(q_.stlb, e_) = t.text;
          information_ = true;
        }
      } else if (maxrec_ && t.type != 'n') {
        // After MAXIMUM the next token must be a word; signs and numbers end the statement here.
        // The test stands before those for "=" and "(" so that they cannot follow MAXIMUM.
        return failed(t);
      } else if (is_word(t, "SIZE")) {
        // A plain SIZE fixes the size kind at once. After MAXIMUM it is left open, to be settled
        // by a coefficient, by reading elements or by range_sizes.
        if (!maxrec_) f_.szst = 'f';
        state_ = 3;
      } else if (is_word(t, "MAXIMUM")) {
        maxrec_ = true;
      } else if (t.type == 'n') {
        state_ = 7;
        // The word belongs to the next state, so it is kept and state 7 sees it again. No token is
        // lost when the size is left out, as in a name followed directly by READ.
        tkproc_ = false;
      } else if (t.is('o', "=")) {
        // The position is saved so that qbsiq can look ahead through the statement for a
        // condition. After the restore, the token following "=" is read as if nothing had been
        // looked at.
        statement_reader::qbssrp(errmes_);
        bool syer = false, cond = false;
        statement_reader::qbsiq(3, syer, cond, s_, errmes_);
        statement_reader::qbsrrp(errmes_);
        if (syer) return false;
        if (cond) {
          f_.setcnd = true;
          semantic(t, R"( At present, sets defined by a condition are not\\n  allowed in "extra" statements (that is, those on a Command file).)", s_, errmes_);
          return false;
        }
        statement_reader::qbssrp(errmes_);
        token next;
        qbsnt2(next, s_, errmes_);
        statement_reader::qbsrrp(errmes_);
        // A bracket after "=" can only open an expression, so state 51 takes it. Otherwise state
        // 41 reads the first set and decides from what follows whether this is a copy, a product,
        // a ranking or an expression.
        state_ = next.is('o', "(") ? 51 : 41;
      } else if (t.is('o', "(")) {
        // Both "(p[0] - p[4])" and "(p0, p1)" can follow the name of an intertemporal set. The
        // second token inside settles it: "[" means a range and sends the "(" on to state 7, while
        // a comma in that place means a list of fixed elements.
        if (at(q_.sttp, e_) == 'i') {
          // An intertemporal range when the second token after "(" is "[".
          statement_reader::qbssrp(errmes_);
          token stem, bracket;
          qbsnt2(stem, s_, errmes_);
          qbsnt2(bracket, s_, errmes_);
          statement_reader::qbsrrp(errmes_);
          if (bracket.is('o', "[")) {
            state_ = 7;
            tkproc_ = false;
            break;
          }
        }
        f_.szst = 'f';
        size_ = 0;
        at(q_.stelst, e_) = 'f';
        state_ = 4;
      } else {
        return failed(t);
      }
      break;
  }
  return true;
}

// The size: a number, or an integer coefficient without arguments.
bool parser::size_step(const token& t) {
  switch (state_) {
    case 3:
      if (t.type == 'd') {
        std::int32_t maxsiz = 0;
        // A number that is too long is reported and not converted, so maxsiz keeps the value 0 and
        // the message about size zero is not added.
        if (t.text.size() > max_size_digits) {
          statement_reader::qbsse2(t.sttok, s_, errmes_);
          statement_reader::explain(" Set sizes are restricted to 9 characters.");
        } else {
          krchti(t.text, maxsiz, errmes_);
          if (maxsiz == 0) semantic(t, " At present, size zero is not allowed.", s_, errmes_);
        }
        at(q_.stszub, e_) = maxsiz;
        state_ = 7;
      } else if (t.type == 'r') {
        fail_with(t, " Set sizes cannot contain a decimal point.");
        return false;
      } else if (t.type == 'n') {
        f_.szst = 'c';
        state_ = 8;
        // The name is kept for state 8, which looks it up. State 8 is also reached from state 7
        // after MAXIMUM, and there the name is read as a new token.
        tkproc_ = false;
      } else {
        return failed(t);
      }
      break;
    case 8: {
      if (t.type != 'n') return failed(t);
      std::int32_t p = 0;
      for (std::int32_t k = 1; k <= q_.numcs; ++k) {
        if (same_name(at(q_.csnam, k).trimmed(), t.text)) {
          p = k;
          break;
        }
      }
      if (p == 0) {
        semantic(t, " Unknown coefficient.", s_, errmes_);
      } else {
        f_.szcn = p;
        if (at(q_.cstp, p) != 'i') {
          semantic(t, " This is not an integer coefficient.", s_, errmes_);
        } else if (at(q_.csnind, p) != 0) {
          // A size coefficient stands for one number, so it must be an integer without arguments.
          // The parameter condition that follows is waived while dfpostsim is 'y'.
          semantic(t, " Set size coefficients must have no arguments.", s_, errmes_);
        } else if (q_.csdif && at(q_.csdif, p) != 0 && qbsdec::vars().dfpostsim != 'y') {
          semantic(t, " Set size coefficients must be parameters.", s_, errmes_);
        }
      }
      state_ = 20;
      break;
    }
  }
  return true;
}

// Where the elements come from: "READ ELEMENTS FROM FILE ..." or an intertemporal range.
bool parser::elements_source_step(const token& t) {
  switch (state_) {
    case 7:
      if (at(q_.sttp, e_) == 'i') {
        if (is_word(t, "READ")) {
          fail_with(t, R"( "READ ELEMENTS" is not allowed for intertemporal sets.)");
          krmanref::manreftt("krd2.3.1f", "[See Section 3.1 of KRD-2.]", errmes_);
          return false;
        }
        if (t.is('o', "(")) {
          at_start_ = true;
          state_ = 31;
          break;
        }
        if (maxrec_ && is_word(t, "SIZE")) {
          f_.szst = 'c';
          state_ = 8;
          break;
        }
        return failed(t);
      }
      // The elements may be left out altogether. The mark 'u' set in run then stays, and the set
      // has unknown elements.
      if (t.is('o', ";") && !maxrec_) return finished();
      if (is_word(t, "READ")) {
        at(q_.stelst, e_) = 'r';
        // A size already fixed by SIZE is kept. Without one, the size kind 'e' is set along with
        // the reading of the elements.
        if (f_.szst != 'f') f_.szst = 'e';
        state_ = 12;
      } else if (maxrec_ && is_word(t, "SIZE")) {
        f_.szst = 'c';
        state_ = 8;
      } else {
        return failed(t);
      }
      break;
    case 12: {
      bool syer = false;
      statement_reader::qbsxw(t, "ELEMENTS", syer, s_, errmes_);
      if (syer) return false;
      clause_ = {};
      clause_.loctp = 'r';
      clause_.hdreq = true;
      state_ = 13;
      break;
    }
    case 13:
      // The file clause spans several tokens. It is handed one token per step and keeps its
      // progress in clause_, with the state staying at 13 until it reports that it is done.
      statement_lookup::qbsloc(clause_, t, s_, errmes_);
      if (clause_.syer || errmes_.is_error()) return false;
      if (clause_.done) {
        f_.elfn = clause_.fileno;
        f_.elhd = clause_.header;
        state_ = 20;
        // The clause may end on a token it has not used. Its tkproc is passed on so that state 20
        // can then see that token, for example the ";".
        tkproc_ = clause_.tkproc;
      }
      break;
  }
  return true;
}

// A list of elements and ranges between brackets.
bool parser::element_list_step(const token& t) {
  switch (state_) {
    case 4:
      if (!element(t)) return failed(t);
      if (errmes_.is_error()) return false;
      break;
    case 5:
      if (t.is('o', ",")) {
        comma_ = true;
        dash_ = false;
        state_ = 4;
      } else if (t.is('o', "-")) {
        dash_ = true;
        dshcp_ = t.sttok;
        state_ = 4;
      } else if (t.is('o', ")")) {
        // The count includes the names added by ranges, so "(a, c1 - c3)" gives 4.
        at(q_.stszub, e_) = size_;
        if (comma_) repeated_names();
        state_ = 20;
      } else {
        return failed(t);
      }
      break;
  }
  return true;
}

// An intertemporal range "(stem[offset] - stem[offset])".
bool parser::range_step(const token& t) {
  switch (state_) {
    case 31: {
      if (t.type != 'n') return failed(t);
      if (t.text.size() > 6) {
        statement_reader::qbsse2(t.sttok, s_, errmes_);
        statement_reader::explain(" Intertemporal element stem names are restricted to 6 characters.");
      }
      // A stem that is too long is cut to 6 characters after the report, so the comparison of the
      // two stems and the rest of the range can go on.
      std::string stem = t.text.substr(0, 6);
      stem.resize(6, ' ');
      if (at_start_) {
        stem1_ = stem;
      } else {
        stem2_ = stem;
        if (!same_name(stem2_, stem1_)) semantic(t, " Intertemporal elements stems are different.", s_, errmes_);
      }
      state_ = 32;
      break;
    }
    case 32:
      if (!t.is('o', "[")) return failed(t);
      sign_ = 1;
      coef_ = int_ = minus_ = false;
      state_ = 33;
      break;
    case 33:
      // A coefficient must come first inside the brackets: [N - 1] is accepted, while [-N] and [1
      // + N] are refused.
      if (t.type == 'n' && !coef_ && !minus_) {
        coef_ = true;
        range_offset_name(t);
        minus_ = false;
        state_ = 34;
      } else if (t.type == 'd' && !int_) {
        std::int32_t v = 0;
        krchti(t.text, v, errmes_);
        (at_start_ ? f_.isin : f_.iein) = v * sign_;
        // Without a coefficient the entry is set to 0, which marks a plain number. For [3] the
        // pair is 0 and 3; for [N - 1] it is the position of N and -1.
        if (!coef_) (at_start_ ? f_.iscn : f_.iecn) = 0;
        int_ = true;
        state_ = 34;
      } else if (t.is('o', "-") && !minus_) {
        minus_ = true;
        sign_ = -1;
      } else {
        return failed(t);
      }
      break;
    case 34:
      if (t.is('o', "]")) {
        state_ = 35;
      } else if (!int_ && (t.is('o', "+") || t.is('o', "-"))) {
        sign_ = t.text == "+" ? 1 : -1;
        state_ = 33;
      } else {
        return failed(t);
      }
      break;
    case 35:
      if (t.is('o', "-") && at_start_) {
        at_start_ = false;
        state_ = 31;
      } else if (t.is('o', ")")) {
        // Skipped after an error, as the ends may then be incomplete and the count would mean
        // nothing.
        if (qbsdec::vars().krok) range_sizes();
        state_ = 20;
      } else {
        return failed(t);
      }
      break;
  }
  return true;
}

// A set expression: sets and single elements joined by operators and brackets.
bool parser::expression_step(const token& t) {
  switch (state_) {
    case 41:
      if (t.type == 'q') {
        add_single(t, 1);
        if (errmes_.is_error()) return false;
        f_.stcui = 'e';
        state_ = 52;
        break;
      }
      if (t.type != 'n') return failed(t);
      setno1_ = statement_lookup::qbsmst(t, s_, errmes_);
      {
        // The token after the set name decides. An operator makes this an expression with the set
        // as its first term; anything else leaves the choice to state 42, which reads that token
        // next.
        const token next = peek();
        if (next.is('o', "-") || next.is('o', "\\") || next.is('o', "+") || is_word(next, "UNION") ||
            is_word(next, "INTERSECT")) {
          if (setno1_ > 0) {
            unknown_elements(t, setno1_);
            if (at(q_.sttp, setno1_) == 'i') {
              semantic(t, R"x( Intertemporal sets are not allowed in SET statements\\n  of the form "set1 = set2 <etc> ;".)x",
                       s_, errmes_);
            }
          }
          f_.stcui = 'e';
          add_term(setno1_, 1);
          if (errmes_.is_error()) return false;
          state_ = 52;
        } else {
          state_ = 42;
        }
      }
      break;
    case 51:
      f_.stcui = 'e';
      if (t.is('o', "(")) {
        add_term(op('('), 2);
        if (errmes_.is_error()) return false;
        ++depth_;
        break;
      }
      if (t.type == 'q') {
        add_single(t, 3);
        if (errmes_.is_error()) return false;
      } else if (t.type == 'n') {
        const std::int32_t setno3 = statement_lookup::qbsmst(t, s_, errmes_);
        const token next = peek();
        if (setno3 > 0) {
          if (at(q_.sttp, setno3) == 'i') {
            semantic(t, R"x( Intertemporal sets are not allowed in SET statements\\n  of the form "set1 = set2 <etc> ;".)x",
                     s_, errmes_);
          }
          // True for exactly "B - C ;", where B is a set with known elements and neither set is
          // intertemporal. In this form C may have unknown elements: both sets are then noted in
          // isin and iein and the statement becomes a complement. In other forms C goes through
          // unknown_elements.
          const bool form = next.is('o', ";") && terms_.size() == 2 && terms_[0] > 0 && terms_[1] == op('-') &&
                            at(q_.sttp, terms_[0]) != 'i' && at(q_.sttp, setno3) != 'i' &&
                            at(q_.stelst, terms_[0]) != 'u';
          if (form) {
            if (at(q_.stelst, setno3) == 'u' || complement_) {
              f_.isin = terms_[0];
              f_.iein = setno3;
              complement_ = true;
            }
          } else {
            unknown_elements(t, setno3);
          }
        }
        // The term is added even when the set was not found, so that the count of terms and the
        // form of the expression stay right for the rest of the parse.
        add_term(setno3, 4);
        if (errmes_.is_error()) return false;
        // The ";" is looked at but not used, so end_step can read it and check the brackets.
        // Otherwise an operator or ")" must come next.
        state_ = next.is('o', ";") ? 20 : 52;
        break;
      } else {
        return failed(t);
      }
      state_ = peek().is('o', ";") ? 20 : 52;
      break;
    case 52:
      if (t.is('o', ")")) {
        add_term(op(')'), 5);
        if (errmes_.is_error()) return false;
        if (depth_ > 0) {
          --depth_;
        } else {
          // The closing bracket has no partner. It is reported and depth_ stays at 0, so one stray
          // bracket does not upset the count of those that follow.
          statement_reader::qbsse2(t.sttok, s_, errmes_);
          statement_reader::explain(R"x( Is no earlier matching "(")x");
        }
        // If no ";" follows, the state stays 52, since another ")" or an operator may come after a
        // closed bracket.
        if (peek().is('o', ";")) state_ = 20;
      } else if (t.is('o', "+") || t.is('o', "-") || t.is('o', "\\") || is_word(t, "UNION") ||
                 is_word(t, "INTERSECT")) {
        const char c = t.type == 'o' ? t.text[0] : is_word(t, "UNION") ? 'u' : 'i';
        add_term(op(c), 5);
        if (errmes_.is_error()) return false;
        state_ = 51;
      } else {
        return failed(t);
      }
      break;
  }
  return true;
}

// A set equal to another, a product "set1 x set2", or a ranked set.
bool parser::derived_step(const token& t) {
  switch (state_) {
    case 42:
      if (t.is('o', ";")) {
        equality();
        return finished();
      }
      if (is_word(t, "RANKED")) {
        f_.stcui = 'r';
        if (setno1_ > 0 && at(q_.stelst, setno1_) == 'u') {
          semantic(t,
                   R"x( Sets in set union/intersect/prod/complement/ranked  \\n    statements must have element names.\\n   But the earlier set ")x" +
                       std::string(at(q_.stnam, setno1_).trimmed()) + R"x(" has unknown elements.)x",
                   s_, errmes_);
        }
        if (setno1_ > 0 && at(q_.sttp, setno1_) == 'i') {
          semantic(t, R"x( Intertemporal sets are not allowed in SET\\n   union/interesct/prod/complement/ranked statements.)x",
                   s_, errmes_);
        }
        state_ = 44;
        break;
      }
      if (!is_word(t, "x")) return failed(t);
      f_.stcui = 'p';
      if (setno1_ > 0 && at(q_.sttp, setno1_) == 'i') {
        semantic(t, R"( Intertemporal sets are not allowed in SET\\n   union/interesct/prod/complement/ranked statements.)",
                 s_, errmes_);
      }
      if (qualifier_ && at(q_.sttp, e_) == 'i') {
        semantic(t, R"x( The set qualifier "(INTERTEMPORAL)" is not allowed in SET\\n   union/interesct/prod/complement/ranked statements.)x",
                 s_, errmes_);
      }
      state_ = 43;
      break;
    case 43: {
      if (t.type != 'n') return failed(t);
      const std::int32_t setno2 = statement_lookup::qbsmst(t, s_, errmes_);
      // The product is worked out after a parse without errors only, because sizes and addresses
      // of both sets are used directly. The facts below are set in either case.
      if (qbsdec::vars().krok) product(setno2);
      if (errmes_.is_error()) return false;
      f_.iscn = f_.iecn = -140;
      f_.isin = setno1_;
      f_.iein = setno2;
      state_ = 20;
      break;
    }
    case 44:
      if (!is_word(t, "UP") && !is_word(t, "DOWN")) return failed(t);
      down_ = is_word(t, "DOWN");
      state_ = 45;
      break;
    case 45: {
      bool syer = false;
      statement_reader::qbsxw(t, "BY", syer, s_, errmes_);
      if (syer) return false;
      state_ = 46;
      break;
    }
    case 46:
      if (t.type != 'n') return failed(t);
      ranking(t);
      if (errmes_.is_error()) return false;
      state_ = 20;
      break;
  }
  return true;
}

// The end of the statement.
bool parser::end_step(const token& t) {
  switch (state_) {
    case 20:
      if (!t.is('o', ";")) return failed(t);
      // Brackets still open at the ";" are reported here. finish then sees the error through krok
      // and does not store the set.
      if (depth_ > 0) {
        statement_reader::qbsse2(t.sttok, s_, errmes_);
        statement_reader::explain(" Bracket mismatch problem in set expression.");
      }
      return finished();
  }
  return true;
}

void parser::run() {
  // The free entry may hold values from an earlier statement that failed, so its fields are reset
  // before parsing.
  at(q_.stnam, e_) = "";
  at(q_.stadd, e_) = 0;
  at(q_.stszub, e_) = 0;
  at(q_.stelst, e_) = 'u';
  at(q_.stlb, e_) = "";
  at(q_.sttp, e_) = 'n';
  auto& b = qgbas1::vars();
  if (q_.numst >= b.dimntermssetexp) {
    termination::status_stop(tag, "E-DimNTermsSetExp is too small", termination::prog_err_id, errmes_);
    return;
  }
  if (q_.numst >= b.dimnumsetsingleton) {
    termination::status_stop(tag, "E-DimNumSetSingleton is too small", termination::prog_err_id, errmes_);
    return;
  }
  // Sets without an expression must hold 0 here, because expression_end adds up these counts to
  // find where the next expression starts.
  at(b.ntermssetexp, e_) = 0;
  at(b.numsetsingleton, e_) = 0;
  token t;
  for (;;) {
    if (tkproc_) {
      qbsnt2(t, s_, errmes_);
      if (errmes_.is_error()) return;
      if (t.type == 'f') f_.eof = true;
      if (t.type == 'f' || t.type == 'e') return fail(t);
    }
    // Set back before the step runs, so a step that wants the same token again must clear it each
    // time. The token lives outside the loop for that purpose.
    tkproc_ = true;
    if (!step(t)) return;
  }
}

}  // namespace

// Parses one SET statement into entry numst + 1 and the facts f, which are reset first. The table
// counts are noted beforehand and compared afterwards: if an error was reported and numst, numss
// or numig has still moved, the program stops, since a refused statement must leave no trace in
// the counts.
void qbsst(std::int32_t& tpstel, set_facts& f, const statement_reader::statement_text& s,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const auto& q = qbqgcom1::vars();
  const std::int32_t numst = q.numst, numss = q.numss, numig = q.numig;
  f = set_facts{};
  parser(tpstel, f, s, errmes).run();
  if (!qbsdec::vars().krok && (q.numst != numst || q.numss != numss || q.numig != numig)) {
    termination::status_stop(tag, "E-Must not increase NUMST/SS/IG if KROK is false", termination::prog_err_id,
                             errmes);
  }
}

}  // namespace set_statement
