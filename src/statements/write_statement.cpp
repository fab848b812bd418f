// The WRITE and DISPLAY statement parser and the recorder of the extra ones.

#include "statements/write_statement.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "statements/argument_lists.h"
#include "statements/extra_driver.h"
#include "statements/header_conflicts.h"
#include "statements/statement_lookup.h"
#include "tables/argument_sets.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace write_statement {

namespace {

using argument_lists::index_stack;
using statement_reader::is_word;
using statement_reader::same_name;
using statement_reader::semantic;
using statement_reader::syntax;
using statement_reader::token;
using table_store::at;

// Reads one WRITE or DISPLAY statement into a set of facts and, for extra statements, stores those
// facts in the model's tables and on the extra-statement file. qgpe3t makes room for a WRITE,
// calls qbsrwd, and that runs a parser object whose states lead from quantifiers and qualifiers
// through the name to the file clause and the closing ";". The parser raises numwr or numds
// itself, and qgpe3t then fills the row of that number. Besides the facts, the two share global
// state: the post-sim flags in qbsdec, the seteltisin array in qbsrwd1 and the statement table,
// which can grow while the arguments are read.
constexpr std::string_view tag = "QBSRWD";
// Most names one WRITE(TABLE) may list; table_name checks it before adding a name.
constexpr std::int32_t maxnumcvtable = 200;
// The rows of a table range over one set or the pairs of two: the table
// writer writes no more.
constexpr std::int32_t max_table_args = 2;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// One object serves one statement. State 1 takes quantifiers and the name, 2 the file clause of a
// WRITE, 7 the label and ";", 30 and 31 the WRITE qualifiers, 41 and 42 the DISPLAY qualifier. The
// step methods return true to go on with state_ and false when the statement is over, whether it
// ended well or not.
class parser {
 public:
  parser(std::string_view igtype, rwd_facts& f, const statement_reader::statement_text& s,
         termination::status_ref errmes)
      : wr_(igtype == "wr"), f_(f), s_(s), errmes_(errmes) {}
  void run();

 private:
  bool next(token& t);
  bool at_end(const token& t);
  bool state1();
  bool name(const token& t);
  bool qualifier(const token& t);
  bool file_clause(token& t);
  void destinations();
  bool finish(const token& t);
  bool table_name(std::int32_t number, bool isvar, const token& t);
  // Looks only at errmes_; whether the statement was found wrong is kept apart, in krok and semok.
  bool ok() const { return !errmes_.is_error(); }

  const bool wr_;
  rwd_facts& f_;
  const statement_reader::statement_text& s_;
  termination::status_ref errmes_;
  qbqgcom1::qbqgcom1_state& q_ = qbqgcom1::vars();
  std::int32_t state_ = 1;
  // One token of push-back: a step that has read a token belonging to the next state puts it in
  // held_ and sets this flag.
  bool handed_back_ = false;
  token held_;
  bool qualifiers_read_ = false, kind_given_ = false, postsim_given_ = false, table_ = false;
  bool shortsetelt_ = false, longsetelt_ = false, nofirstcol_ = false, by_elements_ = false;
  bool name_is_var_ = false;
  std::int32_t nquant_ = 0;
  index_stack ix_;
  std::int32_t labels_ = 0;
  // Keeps the progress of the file clause from token to token, so it must be reset before state 2
  // is entered.
  statement_lookup::file_clause clause_;
  // The first name of a TABLE: its argument sets and element arguments.
  std::int32_t first_nargs_ = 0;
  // Assigned whole from an array of mvinc5::max_full_args entries, so the two sizes must stay
  // equal.
  std::array<std::int32_t, 15> first_sets_{};
  // An empty string means that the argument is a set and not a single element.
  std::array<std::string, 15> first_elements_{};
};

// A handed-back token is delivered once, before anything new is read from the text.
bool parser::next(token& t) {
  if (handed_back_) {
    t = held_;
    handed_back_ = false;
    return true;
  }
  statement_reader::qbsnt2(t, s_, errmes_);
  return ok();
}

// The end of the text (reported with the message of the state) or an error
// the tokenizer reported: true, the statement is over.
bool parser::at_end(const token& t) {
  // Nothing is reported for type 'e', because the tokenizer has already done so. At the end of the
  // text the message depends on state_, so state_ must still name the step that was waiting for
  // the token.
  if (t.type == 'e') return true;
  if (t.type != 'f') return false;
  f_.eof = true;
  std::string_view message = " End of file reached while still processing statement.";
  if (state_ == 7) {
    message = !wr_               ? " Expected information or ';'."
              : f_.wrtype == 'S' ? " Expected labelling information or ';'.\\\\n (Neither header nor long name allowed here.)"
                                 : " Expected information, ';' or 'LONGNAME'.";
  } else if (state_ == 30) {
    message = " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.";
  } else if (state_ == 31) {
    message = " Expecting ')' to end WRITE qualifier SET.";
  }
  syntax(t, message, s_, errmes_);
  return true;
}

void parser::run() {
  f_ = rwd_facts{};
  // This array is global and qgpe3t copies it into the tables after the parse, so values from an
  // earlier statement must be cleared here.
  qbsrwd1::vars().seteltisin.fill(0);
  auto& d = qbsdec::vars();
  // The statement starts with the default post-sim setting; a POSTSIM qualifier raises
  // currentpostsim for this statement alone, and the next run sets it back.
  d.currentpostsim = d.dfpostsim;
  for (;;) {
    token t;
    switch (state_) {
      case 1:
        if (!state1()) return;
        break;
      case 2:
        if (!next(t) || at_end(t)) return;
        if (!file_clause(t)) return;
        break;
      case 7:
        if (!next(t) || at_end(t)) return;
        if (!finish(t)) return;
        break;
      case 30:
      case 31:
      case 41:
      case 42:
        if (!next(t) || at_end(t)) return;
        if (!qualifier(t)) return;
        break;
      default:
        termination::status_stop(tag, "E-Unexpected state", termination::prog_err_id, errmes_);
        return;
    }
  }
}

// Quantifiers, the qualifier list and the name: false when the statement
// ends.
bool parser::state1() {
  constexpr std::string_view looking = " Looking for a quantifier or a coefficient name.";
  for (;;) {
    // The read position is saved, qbsiq tests for a quantifier, and the position is restored
    // before anything is consumed. qbsgq, or the name read below, thus starts at the same token
    // that was tested.
    statement_reader::qbssrp(errmes_);
    bool syer = false, answer = false;
    statement_reader::qbsiq(3, syer, answer, s_, errmes_);
    if (!ok()) return false;
    if (syer) {
      statement_reader::explain(looking);
      return false;
    }
    statement_reader::qbsrrp(errmes_);
    if (!answer) break;
    argument_lists::quantifier qf;
    argument_lists::qbsgq(wr_ ? "wr" : "ds", qf, ix_, s_, errmes_);
    if (!ok()) return false;
    if (qf.eof) f_.eof = true;
    if (qf.eof || qf.syer) return false;
    // Compared in name() with the number of indices on ix_.
    ++nquant_;
  }
  token t;
  if (!next(t) || at_end(t)) return false;
  // The qualifier list is accepted once. State 1 is entered again after it, so quantifiers may
  // follow the list; a second "(" fails the test for a name below.
  if (!qualifiers_read_ && t.is('o', "(")) {
    qualifiers_read_ = true;
    state_ = wr_ ? 30 : 41;
    return true;
  }
  if (t.type != 'n') return syntax(t, looking, s_, errmes_);
  return name(t);
}

// A WRITE or DISPLAY qualifier (states 30, 31, 41, 42).
bool parser::qualifier(const token& t) {
  auto& d = qbsdec::vars();
  switch (state_) {
    case 30: {
      constexpr std::string_view expecting = " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.";
      if (t.type != 'n') return syntax(t, expecting, s_, errmes_);
      // SET, ALLSETS and BY_ELEMENTS exclude one another. A second one is reported and the first
      // choice stays. A blank argument means that the field is left alone.
      const auto kind = [&](char wrtype, char maptp) {
        if (kind_given_) {
          semantic(t, " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.", s_, errmes_);
          return;
        }
        kind_given_ = true;
        if (wrtype != ' ') f_.wrtype = wrtype;
        if (maptp != ' ') by_elements_ = true;
      };
      if (is_word(t, "SET")) {
        kind('s', ' ');
      } else if (is_word(t, "ALLSETS")) {
        kind('S', ' ');
      } else if (is_word(t, "BY_ELEMENTS")) {
        kind(' ', 'c');
      } else if (is_word(t, "PostSim")) {
        if (postsim_given_) semantic(t, R"(Qualifier "PostSim" has already been specified.)", s_, errmes_);
        postsim_given_ = true;
        d.currentpostsim = 'y';
      } else if (is_word(t, "TABLE")) {
        if (table_) semantic(t, R"(Qualifier "TABLE" has already been specified.)", s_, errmes_);
        table_ = true;
      } else if (is_word(t, "ShortSetElt") || is_word(t, "LongSetElt") || is_word(t, "NoFirstCol")) {
        (is_word(t, "ShortSetElt") ? shortsetelt_ : is_word(t, "LongSetElt") ? longsetelt_ : nofirstcol_) = true;
        // Counts the distinct words given: ShortSetElt with NoFirstCol makes 2 and is reported,
        // while the same word twice still makes 1.
        if (int{shortsetelt_} + int{longsetelt_} + int{nofirstcol_} >= 2) {
          semantic(t, R"(At most one of "ShortSetElt", "LongSetElt", "NoFirstCol" is allowed .)", s_, errmes_);
        }
      } else {
        return syntax(t, expecting, s_, errmes_);
      }
      state_ = 31;
      return true;
    }
    case 31:
      if (t.is('o', ",")) {
        state_ = 30;
        return true;
      }
      if (!t.is('o', ")")) return syntax(t, " Expecting ')' to end WRITE qualifier SET.", s_, errmes_);
      // WRITE(ALLSETS) names nothing, so it skips state 1 and goes straight to the file clause
      // with csn 0. The other kinds return to state 1 for quantifiers and a name.
      if (f_.wrtype == 'S') {
        f_.csn = 0;
        clause_ = statement_lookup::file_clause{};
        state_ = 2;
      } else {
        state_ = 1;
      }
      return true;
    case 41:
      if (!is_word(t, "POSTSIM")) return syntax(t, " Expecting the DISPLAY qualifier POSTSIM.", s_, errmes_);
      d.currentpostsim = 'y';
      state_ = 42;
      return true;
    default:
      if (!t.is('o', ")")) return syntax(t, " Expecting ')' to end a DISPLAY qualifier.", s_, errmes_);
      state_ = 1;
      return true;
  }
}

// The name after the quantifiers and its arguments; for a TABLE every name.
bool parser::name(const token& t) {
  const auto& d = qbsdec::vars();
  const std::string action = wr_ ? " write" : " display";
  // Stays 0 when the name is unknown or is a variable that is not allowed here. Parsing goes on
  // all the same, and the later lookups that index a table with it test for a positive number
  // first.
  std::int32_t number = 0;
  bool isvar = false;
  if (f_.wrtype == 's') {
    for (std::int32_t k = 1; k <= q_.numst && number == 0; ++k) {
      if (same_name(at(q_.stnam, k).trimmed(), t.text)) number = k;
    }
    if (number == 0) {
      semantic(t, " Unknown set.", s_, errmes_);
    } else if (at(q_.stelst, number) == 'u') {
      semantic(t, " The elements of this set have not been specified.", s_, errmes_);
    } else if (d.currentpostsim == 'n' && q_.stpostsim && at(q_.stpostsim, number) == 'y') {
      semantic(t,
               R"( This set ")" + trimmed(at(q_.stnam, number).view()) +
                   R"(" is a Postsim one, so is  only allowed in Postsim statements.)",
               s_, errmes_);
    }
    // A set is stored with its number negated, so that it can't be taken for a coefficient: set 4
    // gives -4.
    f_.csn = -number;
  } else {
    bool found = false;
    char which = ' ', postsim = ' ';
    std::int32_t pos = 0;
    statement_reader::qbsmcv(t.text, found, which, pos, postsim);
    if (!found) {
      semantic(t, " Unknown coefficient.", s_, errmes_);
    } else if (which == 'v') {
      if (d.dfpostsim == 'y' || d.currentpostsim == 'y') {
        number = pos;
        isvar = true;
      } else {
        semantic(t, " Can only write/display a Variable in a post-sim statement.", s_, errmes_);
      }
    } else {
      number = pos;
      const std::string cname = trimmed(at(q_.csnam, pos).view());
      if (d.currentpostsim == 'n' && postsim == 'y') {
        semantic(t,
                 R"( This coefficient ")" + cname + R"(" is a Postsim one, so is  only allowed in Postsim statements.)",
                 s_, errmes_);
      }
      if (wr_ && by_elements_) {
        // A coefficient counts as a mapping when both its domain and its codomain set are known.
        // The codomain's status is looked up only after this test, since the index could otherwise
        // be 0.
        const bool mapping = at(q_.csmpdm, pos) > 0 && at(q_.csmpcd, pos) > 0;
        if (!mapping) {
          semantic(t, " Only set mappings can be read/written BY_ELEMENTS.", s_, errmes_);
        } else if (at(q_.stelst, at(q_.csmpcd, pos)) == 'u') {
          semantic(t,
                   R"( Elements of codomain set ")" + trimmed(at(q_.stnam, at(q_.csmpcd, pos)).view()) +
                       R"(" are not known.\\n  Hence cannot read/write values of mapping BY_ELEMENTS.)",
                   s_, errmes_);
        }
      }
      const char as = at(q_.csas, pos);
      if (as == 'n') {
        semantic(t,
                 " Coefficient '" + cname +
                     R"(' cannot be written or displayed in an "extra"\\n  statement since no values have been assigned to it.)",
                 s_, errmes_);
      } else {
        // Partly assigned values bring a warning only, and the check that the coefficient is in
        // memory still follows.
        if (as == 's') {
          statement_reader::explain(
              R"(\\n %%WARNING.Only some values have been assigned to coefficient\\n ')" + cname +
              R"(' which is being written or displayed in an "extra" statement.\\n)");
          termination::krwrn("in", 1);
          errmes_.set(R"(W-Only some values assigned to coefficient in "extra" write/display)");
        }
        if (at(q_.csow, pos)) {
          semantic(t,
                   " Coefficient '" + cname +
                       R"(' cannot be written or displayed in an "extra"\\n  statement since it is not in memory.)",
                   s_, errmes_);
        }
      }
    }
    if (wr_) {
      // Only the first name of a TABLE decides var and csn; for later names the list is no longer
      // empty.
      if (f_.table.empty()) f_.var = isvar;
      if (table_ && f_.table.empty()) name_is_var_ = isvar;
    }
    // The two statements mark a variable differently: variable 7 gives csn -7 in a DISPLAY, but
    // csn 7 with var set in a WRITE. qgpe3t relies on this when it collects the variables to
    // check.
    if (f_.table.empty()) f_.csn = !wr_ && isvar ? -number : number;
    if (wr_ && by_elements_ && number > 0 && !isvar) f_.maptp = 'c';
  }
  if (table_) return table_name(number, isvar, t);
  // The arguments.
  if (f_.wrtype == 's') {
    if (nquant_ > 0) syntax(t, " No quantifiers are allowed when writing a set.", s_, errmes_);
    f_.astp = 'a';
  } else {
    argument_lists::argument_record r;
    const char which = isvar ? 'v' : 'c';
    // A look ahead: the token after the name is read and the position put back, so that the
    // argument readers below still find the "(".
    statement_reader::qbssrp(errmes_);
    token after;
    statement_reader::qbsnt2(after, s_, errmes_);
    statement_reader::qbsrrp(errmes_);
    if (!ok()) return false;
    argument_lists::found_arguments fa;
    // Without quantifiers a "(" opens a list of sets and elements, which qbsgsea collects first.
    // With quantifiers the arguments are left to qbsga, which gets the index stack.
    const bool found_mode = nquant_ == 0 && after.is('o', "(");
    if (found_mode) {
      argument_lists::qbsgsea(true, fa, s_, errmes_);
      if (!ok()) return false;
      if (fa.eof) f_.eof = true;
      if (fa.syer || fa.eof) return false;
    }
    // A list whose entries were all unknown sets (each reported) leaves
    // nothing to check.
    if (!found_mode || fa.numargfound > 0) {
      argument_lists::qbsga(wr_ ? "wr" : "ds", number, which, r, found_mode ? &fa : nullptr, fa.sttok, ix_, s_,
                            errmes_);
      if (!ok()) return false;
    }
    if (r.eof) f_.eof = true;
    if (r.eof || r.syer) return false;
    // 'a' marks a name written without quantifiers and without arguments, that is, as a whole.
    f_.astp = nquant_ == 0 && r.narg == 0 ? 'a' : r.astp;
    // The argument entries.
    f_.arg.fill(0);
    if (r.narg > 0) {
      // An entry of arg is a set number when positive and a negated element number when negative:
      // element 12 gives -12, an index ranging over set 5 gives 5. Entries past maxarg are not
      // stored.
      for (std::int32_t k = 0; k < std::min(r.narg, argument_lists::maxarg); ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (r.isinel[kk] == 'e') {
          f_.arg[kk] = -r.ieint[kk];
        } else if (r.isinel[kk] != 'i') {
          termination::status_stop(tag, "E-Unexpected ISINEL value", termination::prog_err_id, errmes_);
          return false;
        } else if (found_mode) {
          f_.arg[kk] = fa.argsetnumbers[kk];
        } else {
          for (std::int32_t j = 0; j < ix_.tpinsk; ++j) {
            if (ix_.innisk[static_cast<std::size_t>(j)] == r.ieint[kk]) {
              // The set of an index comes from the index stack. A negative set number there is
              // raised to 0, because a negative entry would read as an element.
              f_.arg[kk] = std::max(ix_.stnisk[static_cast<std::size_t>(j)], 0);
              break;
            }
          }
        }
      }
    } else if (number > 0) {
      std::int32_t nargs = 0;
      std::array<std::int32_t, mvinc5::max_full_args> sets{};
      mvinc5::getfullargsetno(isvar ? "vc" : "cs", number, nargs, sets, errmes_);
      if (!ok()) return false;
      for (std::int32_t k = 0; k < std::min(nargs, argument_lists::maxarg); ++k) {
        f_.arg[static_cast<std::size_t>(k)] = sets[static_cast<std::size_t>(k)];
      }
    }
    if (d.krok && number > 0) {
      // Tests the declared number of arguments, because arg holds no more than maxarg of them and
      // the loops above simply stop there.
      const std::int32_t nind = isvar ? at(q_.vcnind, number) : at(q_.csnind, number);
      if (nind > argument_lists::maxarg) {
        semantic(t, " Cannot " + action + " " + (isvar ? "Variables" : "Coefficients") + " with more than 7 arguments.",
                 s_, errmes_);
      }
    }
  }
  // A consistency check: each quantifier read in state 1 should have left one index on the stack.
  if (nquant_ != ix_.tpinsk) {
    termination::status_stop(tag, "E-Unexpected value of TPINSK", termination::prog_err_id, errmes_);
    return false;
  }
  clause_ = statement_lookup::file_clause{};
  // A DISPLAY has no file clause and goes straight on to the label and ";".
  state_ = wr_ ? 2 : 7;
  return true;
}

// One name of a WRITE(TABLE): counted, its arguments agreeing with those of
// the first name; a ":" brings the next name.
bool parser::table_name(std::int32_t number, bool isvar, const token& t) {
  if (nquant_ > 0 && f_.table.empty()) {
    return syntax(t, " Quantifiers not allowed in WRITE(TABLE) statement.", s_, errmes_);
  }
  // Asks for the count including this name: with 200 names held it asks for 201 against the limit
  // of 200. This comes before the push, so a refused name is not added.
  incpar(static_cast<std::int64_t>(f_.table.size()) + 1, maxnumcvtable, "MaxNumCVTable declared in QBSRWD", errmes_);
  if (!ok()) return false;
  const bool first = f_.table.empty();
  const std::int32_t first_number = first ? number : f_.table.front();
  // Variables are negated, so coefficient 3 followed by variable 8 gives 3, -8. An unknown name is
  // added as 0: it keeps its place, and the next name is not taken for the first.
  f_.table.push_back(isvar ? -number : number);
  statement_reader::qbssrp(errmes_);
  token after;
  statement_reader::qbsnt2(after, s_, errmes_);
  statement_reader::qbsrrp(errmes_);
  if (!ok()) return false;
  std::int32_t nargs = 0;
  std::array<std::int32_t, mvinc5::max_full_args> sets{};
  if (number > 0) {
    mvinc5::getfullargsetno(isvar ? "vc" : "cs", number, nargs, sets, errmes_);
    if (!ok()) return false;
  }
  // Testing the first name is enough, as the later ones must have the same number of arguments.
  if (first && nargs > max_table_args) {
    semantic(t,
             " A WRITE(TABLE) takes at most " + kr_output::num(max_table_args) +
                 " arguments (its rows range over one set or two),\\\\n  but the first Coeff/Var here has " +
                 kr_output::num(nargs) + ". Write it without TABLE, or tabulate\\\\n  a Coeff/Var of one or two arguments.",
             s_, errmes_);
    if (!ok()) return false;
  }
  if (first) {
    first_nargs_ = nargs;
    first_sets_ = sets;
    first_elements_.fill(std::string());
    // The full argument sets are the default; an explicit argument list after the first name
    // overwrites them below.
    f_.arg.fill(0);
    for (std::int32_t k = 0; k < std::min(nargs, argument_lists::maxarg); ++k) {
      f_.arg[static_cast<std::size_t>(k)] = sets[static_cast<std::size_t>(k)];
    }
    if (after.is('o', "(")) {
      argument_lists::found_arguments fa;
      argument_lists::qbsgsea(true, fa, s_, errmes_);
      if (!ok()) return false;
      if (fa.eof) f_.eof = true;
      if (fa.syer || fa.eof) return false;
      if (number > 0 && fa.numargfound > 0) {
        argument_lists::argument_record r;
        argument_lists::qbsga("wr", number, isvar ? 'v' : 'c', r, &fa, fa.sttok, ix_, s_, errmes_);
        if (!ok()) return false;
        if (r.eof || r.syer) return false;
        for (std::int32_t k = 0; k < std::min(fa.numargfound, argument_lists::dimarrays); ++k) {
          const auto kk = static_cast<std::size_t>(k);
          // A set number of 0 from qbsgsea means an element. Its name is kept as well as its
          // number, because later names may have a different set in that position and the element
          // must then be looked up by name there.
          first_sets_[kk] = fa.argsetnumbers[kk] > 0 ? fa.argsetnumbers[kk] : sets[kk];
          if (fa.argsetnumbers[kk] == 0) first_elements_[kk] = trimmed(fa.argelementnames[kk]);
          if (k < argument_lists::maxarg) {
            f_.arg[kk] = fa.argsetnumbers[kk] > 0 ? fa.argsetnumbers[kk] : -r.ieint[kk];
          }
        }
        f_.astp = r.astp;
      }
    }
  } else if (first_number != 0 && number > 0) {
    if (after.is('o', "(")) {
      semantic(after, " Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.", s_,
               errmes_);
    }
    if (nargs != first_nargs_) {
      semantic(t,
               " This Coeff/Var has " + kr_output::num(nargs) +
                   " arguments but the first Coeff/Var\\\\n  in this Write(TABLE) statement has a different number " +
                   kr_output::num(first_nargs_) + ".\\\\n These two numbers are meant to be the same.",
               s_, errmes_);
    } else {
      for (std::int32_t i = 1; i <= nargs && i <= 15; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (!first_elements_[k].empty()) {
          std::int32_t eltno = 0, elstno = 0;
          // Called for its check alone: the element fixed in the first name must also belong to
          // this name's set. The two numbers it returns are not used.
          argument_lists::qbscen(first_elements_[k], sets[k], eltno, elstno, t.sttok, s_, errmes_);
        } else if (!argument_lists::is_subset(first_sets_[k], sets[k], errmes_)) {
          semantic(t,
                   " Argument number " + kr_output::num(i) + " of the first Coeff/Var \"" +
                       trimmed(at(q_.stnam, first_sets_[k]).view()) + "\" is not a\\\\n  subset of the corresponding argument \"" +
                       trimmed(at(q_.stnam, sets[k]).view()) + "\" of this Coeff/Var.",
                   s_, errmes_);
        }
        if (!ok()) return false;
      }
    }
  }
  // The next name after ":".
  token sep;
  if (!next(sep)) return false;
  // name() looks up the next name and, as table_ is set, comes back to this method. The calls nest
  // one level per name, which the limit on names also bounds.
  if (sep.is('o', ":")) {
    token n;
    if (!next(n) || at_end(n)) return false;
    if (n.type != 'n') return syntax(n, " Looking for a quantifier or a coefficient name.", s_, errmes_);
    return name(n);
  }
  // The token after the last name already belongs to the file clause, so it is handed back for
  // state 2.
  held_ = sep;
  handed_back_ = true;
  clause_ = statement_lookup::file_clause{};
  state_ = 2;
  return true;
}

// One token of the file clause of a WRITE.
bool parser::file_clause(token& t) {
  clause_.loctp = f_.wrtype == 'S' ? 'S' : 'w';
  clause_.hdreq = f_.wrtype == 'S';
  statement_lookup::qbsloc(clause_, t, s_, errmes_);
  if (!ok() || clause_.syer) return false;
  // An unfinished clause stays in state 2, and clause_ carries what has been gathered to the next
  // token.
  if (!clause_.done) return true;
  // The clause ended on a token it did not use, such as one that belongs to the label or the end
  // of the statement; state 7 must see it again.
  if (!clause_.tkproc) {
    held_ = t;
    handed_back_ = true;
  }
  state_ = 7;
  f_.fln = clause_.fileno;
  // ALLSETS has no header of its own. This marker is stored in its place, and destinations()
  // compares against it for later writes to the same file.
  f_.hd = f_.wrtype == 'S' ? "xXaS" : clause_.header;
  f_.ln = clause_.lname;
  destinations();
  return ok();
}

// Where the write may go: earlier writes to the same file, TABLE and GAMS
// files.
void parser::destinations() {
  // This copy serves the first block only. The later blocks read the flag afresh, so a message
  // reported in between can switch them off.
  const bool semok = qbpflags::vars().semok;
  const std::int32_t fl = f_.fln;
  token t;
  // A bare token that only carries the current text position, for the messages below.
  t.sttok = qbsdec::vars().rdcpos;
  // File number -1 stands for the terminal, so only a positive number may index the file tables.
  const bool header_file = fl > 0 && at(q_.flfm, fl) == 'h';
  if (semok && header_file) {
    // The present statement is not yet counted in numwr, so the loop meets earlier writes only.
    // ALLSETS clashes with any earlier write to the file, and any write clashes with an earlier
    // ALLSETS.
    for (std::int32_t w = 1; w <= q_.numwr; ++w) {
      if (at(q_.wrfln, w) != fl) continue;
      if (f_.wrtype == 'S') {
        semantic(t, " Cannot WRITE(ALLSETS) to this file since is\\\\n  an earlier write to this same file.", s_, errmes_);
      } else if (at(q_.wrhd, w).view() == "xXaS") {
        semantic(t, " Cannot write again to this file since is an.\\\\n  an earlier WRITE(ALLSETS) to this file.", s_,
                 errmes_);
      }
    }
  }
  if (qbpflags::vars().semok && table_) {
    if (fl == -1) {
      semantic(t, " Write(TABLE) to terminal is not allowed.", s_, errmes_);
    } else if (fl > 0) {
      const std::string_view order = at(q_.fltoo, fl).trimmed();
      // All three must hold: text format, type "new", and an order of "sse" or "sso".
      if (at(q_.flfm, fl) != 't' || at(q_.fltyp, fl).trimmed() != "new" || (order != "sse" && order != "sso")) {
        semantic(t, " Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order.", s_, errmes_);
      }
    }
  }
  if (fl > 0 && at(q_.flfm, fl) == 'g') {
    if (nquant_ > 0) semantic(t, " No ALL quantifiers are allowed in WRITEs to a GAMS file.", s_, errmes_);
    if (qbsdec::vars().dfpostsim == 'y') {
      semantic(t, " Writes to a GAMS file are not allowed in the Postsim of a QVT file.", s_, errmes_);
    }
    // Leaves out sets, whose csn is negative, ALLSETS, whose csn is 0, and variables, for which
    // csn is not a coefficient number.
    if (f_.csn > 0 && !f_.var) {
      std::int32_t nargs = 0;
      std::array<std::int32_t, mvinc5::max_full_args> sets{};
      mvinc5::getfullargsetno("cs", f_.csn, nargs, sets, errmes_);
      for (std::int32_t k = 0; k < nargs && k < 15; ++k) {
        const std::int32_t st = sets[static_cast<std::size_t>(k)];
        if (st > 0 && at(q_.stelst, st) == 'u') {
          semantic(t,
                   " Elements have not been specified for the set '" + trimmed(at(q_.stnam, st).view()) +
                       "' over\\\\n  which one of the arguments of the coefficient '" +
                       trimmed(at(q_.csnam, f_.csn).view()) + "' range.",
                   s_, errmes_);
        }
      }
    }
  }
  if (qbpflags::vars().semok && header_file) {
    header_conflicts::qbswtr(fl, f_.hd, 'w', t.sttok, s_, errmes_);
    if (!ok()) return;
    // Looks for the same header in earlier writes to this file, comparing without trailing blanks;
    // one message is enough, so the loop stops at the first match.
    for (std::int32_t w = 1; w <= q_.numwr; ++w) {
      if (at(q_.wrfln, w) != fl || !same_name(at(q_.wrhd, w).trimmed(), fixed_text::trim_right(f_.hd))) continue;
      semantic(t,
               " Header '" + trimmed(f_.hd) + "' has already been used on the WRITE file with\\\\n  logical name '" +
                   trimmed(at(q_.fllnam, fl).view()) + "'.",
               s_, errmes_);
      break;
    }
  }
}

// The end of the statement: labels and ";".
bool parser::finish(const token& t) {
  if (t.type == 'i') {
    // The first label is cut or padded to 80 characters. Further ones are reported and dropped,
    // and state 7 goes on waiting for ";".
    if (++labels_ == 1) {
      f_.lb = t.text.substr(0, 80);
      f_.lb.resize(80, ' ');
    } else {
      syntax(t, " More than one lot of information given.  All but the first are ignored.", s_, errmes_);
    }
    return true;
  }
  if (!t.is('o', ";")) {
    const std::string_view message = !wr_ ? " Expected information or ';'."
                                     : f_.wrtype == 'S'
                                         ? " Expected labelling information or ';'.\\\\n (Neither header nor long name allowed here.)"
                                         : " Expected information, ';' or 'LONGNAME'.";
    return syntax(t, message, s_, errmes_);
  }
  if (wr_) {
    // The order matters: TABLE wins over a variable, and a variable over the SET or ALLSETS
    // letter.
    f_.vltp = table_ ? 'T' : f_.var ? 'v' : f_.wrtype;
    // Settles maptp for good, replacing what name() set: a mapping gets 'c' when written
    // BY_ELEMENTS and 'i' otherwise, and anything else a blank.
    if (f_.csn > 0 && !f_.var && at(q_.csmpdm, f_.csn) > 0 && at(q_.csmpcd, f_.csn) > 0) {
      f_.maptp = by_elements_ ? 'c' : 'i';
    } else {
      f_.maptp = ' ';
    }
    // The number is taken only now, after destinations() has searched the earlier rows. qgpe3t
    // must have made room for it beforehand.
    f_.tbn = ++q_.numwr;
    if (table_) {
      // 'S' is the default when none of the three words was given; 'n' below means that the write
      // is not a TABLE.
      f_.tabletype = nofirstcol_ ? 'N' : longsetelt_ ? 'L' : 'S';
      if (f_.table.empty()) errmes_.set("E-Expect NumCVTable > 0 [wrTableSpec]");
    } else {
      f_.tabletype = 'n';
      if (shortsetelt_ || longsetelt_ || nofirstcol_) {
        semantic(t,
                 R"("ShortSetElt", "LongSetElt" and "NoFirstCol" only allowed\\n  if qualifier "TABLE" also specified.)",
                 s_, errmes_);
      }
    }
  } else {
    f_.tbn = ++q_.numds;
  }
  if (qbsdec::vars().currentpostsim == 'y') f_.igpsim = 'y';
  // False is also the normal end: it makes run() return once the ";" has been handled.
  return false;
}

}  // namespace

void qbsrwd(std::string_view igtype, rwd_facts& f, const statement_reader::statement_text& s,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  // The parser treats whatever is not "wr" as a DISPLAY, so other types must be stopped here.
  if (igtype != "wr" && igtype != "ds") {
    termination::status_stop(tag, "Unexpected statement type", termination::prog_err_id, errmes);
    return;
  }
  parser p(igtype, f, s, errmes);
  p.run();
}

// Parses an extra WRITE or DISPLAY whose statement entry is already the last one, numig, and then
// records it. Reading the arguments may append set and subset entries behind it; these are moved
// in front, numbered and written to exsun before the statement itself. exsuse is set once the
// statement's record is written and is otherwise left as it was.
void qgpe3t(std::string_view caller, std::string_view igtype, std::int32_t exsun, bool& exsuse,
            const statement_reader::statement_text& s, termination::status_ref errmes) {
  constexpr std::string_view rtag = "QGPE3T";
  kr_callinfo::guard g(rtag);
  if (caller != "qg" && caller != "mv") {
    termination::status_stop(rtag, "E-unexpected caller", termination::prog_err_id, errmes);
    return;
  }
  if (igtype != "wr" && igtype != "ds") {
    termination::status_stop(rtag, "E-Unexpected IGTYPE", termination::prog_err_id, errmes);
    return;
  }
  auto& q = qbqgcom1::vars();
  const bool wr = igtype == "wr";
  if (wr) {
    // Room must exist before the parse, because finish() raises numwr.
    incpar(std::int64_t{q.numwr} + 1, q.mmnwr, "MMNWR", errmes);
    if (errmes.is_error()) return;
  }
  // The counts before the parse; comparing them with the later ones shows which statements, sets
  // and subsets were added.
  const std::int32_t igno = q.numig, numst0 = q.numst, numss0 = q.numss;
  rwd_facts f;
  qbsrwd(igtype, f, s, errmes);
  if (errmes.is_error()) return;
  if (f.eof) {
    termination::status_stop(rtag, "E-EOF encountered", termination::prog_err_id, errmes);
    return;
  }
  // Statements with semantic errors leave here: no table row is filled, no record is written and
  // exsuse keeps its value.
  if (!qbpflags::vars().semok) return;
  at(q.igtbn, igno) = f.tbn;
  incpar(std::int64_t{q.tcsrig} + 1, q.dcsrig, "DCSRIG", errmes);
  if (errmes.is_error()) return;
  ++q.tcsrig;
  at(q.ncsrig, igno) = 1;
  // The sets and subsets the elements needed come before the statement.
  if (q.numig > igno) {
    // With igno 10 and numig 12 after the parse, entries 11 and 12 move to 10 and 11 and the
    // statement takes 12. Going upwards reads each entry before it is overwritten.
    for (std::int32_t k = igno; k < q.numig; ++k) {
      at(q.igtp, k) = at(q.igtp, k + 1).view();
      at(q.igtbn, k) = at(q.igtbn, k + 1);
      at(q.ncsrig, k) = at(q.ncsrig, k + 1);
    }
    at(q.igtp, q.numig) = igtype;
    at(q.igtbn, q.numig) = f.tbn;
    at(q.ncsrig, q.numig) = 1;
  }
  const std::int32_t tbn = f.tbn;
  const auto& seteltisin = qbsrwd1::vars().seteltisin;
  if (wr) {
    at(q.wrfln, tbn) = f.fln;
    at(q.wrhd, tbn) = f.hd;
    at(q.wrvltp, tbn) = f.vltp;
    at(q.wrcsn, tbn) = f.csn;
    at(q.wrlb, tbn) = f.lb;
    at(q.wrln, tbn) = f.ln;
    for (std::int32_t k = 1; k <= 7; ++k) {
      const auto kk = static_cast<std::size_t>(k - 1);
      // The seven argument columns lie one after another, each mmnwr long: with mmnwr 100,
      // argument 2 of row 3 is cell 103. The product is formed in 64 bits so that a large table
      // can't overflow it.
      const std::int64_t cell = std::int64_t{k - 1} * q.mmnwr + tbn;
      at(q.wrarg, cell) = f.arg[kk];
      at(q.wrseteltisin, cell) = seteltisin[kk];
    }
    at(q.wrvar, tbn) = f.var;
    at(q.wrtp, tbn) = f.wrtype;
    at(q.wrmaptp, tbn) = f.maptp;
    at(q.wrtabletype, tbn) = f.tabletype;
    at(q.numcvwritetable, tbn) = static_cast<std::int32_t>(f.table.size());
    if (!f.table.empty()) {
      incpar(std::int64_t{q.totcvwritetable} + static_cast<std::int64_t>(f.table.size()), qbqgcom1::dimcvwritetable,
             "DimCVWriteTable", errmes);
      if (errmes.is_error()) return;
      // The names of all tables share one list. With 5 entries in use, three new names take
      // entries 6 to 8, and totcvwritetable ends at 8.
      for (const std::int32_t c : f.table) q.cvwritetable[static_cast<std::size_t>(q.totcvwritetable++)] = c;
    }
  } else {
    at(q.dscsn, tbn) = f.csn;
    at(q.dslb, tbn) = f.lb;
    for (std::int32_t k = 1; k <= 7; ++k) {
      const auto kk = static_cast<std::size_t>(k - 1);
      // Same layout as for a WRITE, but the column length is mmnds.
      const std::int64_t cell = std::int64_t{k - 1} * q.mmnds + tbn;
      at(q.dsarg, cell) = f.arg[kk];
      at(q.dsseteltisin, cell) = seteltisin[kk];
    }
  }
  // The added sets and subsets get the same flag as the statement that needed them.
  const char flag = f.igpsim == 'y' ? 'y' : qbsdec::vars().dfpostsim;
  for (std::int32_t k = igno; k <= q.numig; ++k) at(q.igpostsim, k) = flag;
  // The added sets and subsets are numbered in statement order from the old counts: with 4 sets
  // before, the first added one becomes set 5.
  std::int32_t kst = numst0, kss = numss0;
  for (std::int32_t k = igno; k < q.numig; ++k) {
    at(q.ncsrig, k) = 0;
    const std::string_view kind = at(q.igtp, k).trimmed();
    if (kind == "st") {
      extra_driver::write_exs_record(exsun, "st", k, errmes);
      at(q.igtbn, k) = ++kst;
      at(q.stpostsim, kst) = flag;
    } else if (kind == "ss") {
      extra_driver::write_exs_record(exsun, "ss", k, errmes);
      at(q.igtbn, k) = ++kss;
      at(q.sspostsim, kss) = flag;
    } else {
      termination::status_stop(rtag, "E - Unexpected IGTP", termination::prog_err_id, errmes);
      return;
    }
    if (errmes.is_error()) return;
  }
  at(q.csrig, q.tcsrig) = f.csn;
  // The subset entries met in the loop must account for all the subsets that were added.
  if (q.numig > igno && kss != q.numss) {
    termination::status_stop(rtag, "E-expect NUMSS=KSS here", termination::prog_err_id, errmes);
    return;
  }
  // Written last, so that the records on exsun follow the order of the statement table.
  extra_driver::write_exs_record(exsun, igtype, q.numig, errmes);
  if (errmes.is_error()) return;
  at(q.igtbn, q.numig) = wr ? q.numwr : q.numds;
  at(q.igtp, q.numig) = igtype;
  exsuse = true;
  // A variable substituted out of the model has no values to write.
  std::vector<std::int32_t> vars;
  if (!wr && f.csn < 0) vars.push_back(-f.csn);
  // csn is positive for a variable in a plain WRITE, and var tells it from a coefficient. In a
  // TABLE the sign of each entry does that, so the list is searched instead.
  if (wr && f.table.empty() && f.var) vars.push_back(f.csn);
  for (const std::int32_t c : f.table) {
    if (c < 0) vars.push_back(-c);
  }
  for (const std::int32_t v : vars) {
    const char st = at(q.vcstat, v);
    if (st == 'b' || st == 'c') continue;
    kr_output::kr_to_out("t", 0, R"(\\n %% Sorry, cannot write or display values of variable ")",
                         fixed_text::pad(at(q.vcnam, v).view(), 15),
                         R"("\\n  since it has been substituted out of the model.\\n)");
    termination::status_stop(rtag, "E-Cannot write subbed out variable", termination::user_err_id, errmes);
    return;
  }
}

}  // namespace write_statement
