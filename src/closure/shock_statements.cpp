// The shock statements of the Command file: cmchsh and the values of one
// statement.

#include "closure/shock_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/m_str_ops.h"
#include "base/message_text.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "base/sorting.h"
#include "base/work_arrays.h"
#include "closure/closure_hooks.h"
#include "closure/list_forms.h"
#include "closure/outside_system.h"
#include "closure/shock_conversion.h"
#include "cmdfile/argument_lists.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/component_choice.h"
#include "cmdfile/statement_access.h"
#include "har/har_files.h"
#include "har_array/header_queries.h"
#include "har_array/older_setinfo.h"
#include "har_array/partial_access.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/krmanref.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "textdata/how_much_data.h"
#include "textdata/krcta2.h"
#include "textdata/real_arrays.h"
#include "textnum/array_view.h"
#include "textnum/int_checks.h"
#include "textnum/numconv.h"
#include "textnum/program_identity.h"
#include "textnum/text_scan.h"
#include "values/subset_relations.h"
#include "values/value_access.h"
#include "values/values_hooks.h"

namespace shock_statements {
namespace {

// Reads the shock statements of the Command file and builds one array of total shocks with the
// lists that say which components they belong to. The reader takes statements keyword by keyword;
// for each it chooses components, puts the values in a work area behind the shocks gathered so
// far, converts level, change or percentage forms to plain shocks, and merges them. The letters in
// sset and the counts in shkcmp carry the state from one statement to the next, and finish turns
// them into the final component lists. A Header Array file stays open between statements so that
// several can read from it.
constexpr std::string_view tag = "CMCHSH";
constexpr std::int32_t max_args = 15;
constexpr std::int32_t max_echo = 200;

// The Header Array shock file kept open from one statement to the next.
struct open_file_state {
  // The name is the path after quotes and the "<cmf>" part have been dealt with, and it is the key
  // by which a later statement recognises the open file. The unit is meaningful only while open is
  // true.
  bool open = false;
  std::int32_t unit = 0;
  std::string name;
};
open_file_state g_file;
// The hook forgets the recorded file without closing its unit; closing is the work of
// close_header_file.
const bool registered = run_state::add_reset([] { g_file = open_file_state{}; });

using kr_output::num;
using kr_output::real_text;
using arrays::at;
using message_text::lit;
using fixed_text::lower;

using message_text::say;

// Does nothing when no file is recorded, so callers need not ask first. The record is cleared
// after the close, as the unit number is taken from it.
void close_header_file(termination::status_ref errmes) {
  if (!g_file.open) return;
  clseq(g_file.unit, "keep", errmes);
  g_file = open_file_state{};
}

// The keyword order: the keyword, the class and the form.
struct keyword_row {
  // thistp is the class of the statement: "s", "l", "c" and "p" for ordinary ones, "a" for
  // additional and "t" for target. thistp2 is the form in which the values are given, blank when
  // they are plain shocks. "tchange" is thus "t" with "c".
  std::string_view keyword;
  char thistp, thistp2;
  std::string_view heading;
};
// The order of the rows is the order of processing, whatever the order in the Command file:
// ordinary statements, then additional, then target ones. homogeneity_shocks picks rows 0 and 3 by
// index and headed_ runs parallel to the table, so a row added or moved must be followed up in
// both places.
const std::array<keyword_row, 11> keyword_rows = {{
    {"shock", 's', ' ', ""},
    {"final_level", 'l', 'l', R"(\\n FINAL_LEVEL STATEMENTS\\n ----------------------\\n)"},
    {"change", 'c', 'c', R"(\\n CHANGE STATEMENTS\\n -----------------\\n)"},
    {"percent_change", 'p', 'p', R"(\\n PERCENT_CHANGE STATEMENTS\\n -------------------------\\n)"},
    {"ashock", 'a', ' ', R"(\\n ADDITIONAL SHOCKS (ashocks)\\n ---------------------------\\n)"},
    {"achange", 'a', 'c', R"(\\n ADDITIONAL CHANGE STATEMENTS (AChange)\\n --------------------------------------\\n)"},
    {"apercent_change", 'a', 'p',
     R"(\\n ADDITIONAL PERCENT_CHANGE STATEMENTS (APercent_Change)\\n ------------------------------------------------------\\n)"},
    {"tshock", 't', ' ', R"(\\n TARGET SHOCKS (tshocks)\\n -----------------------\\n)"},
    {"tfinal_level", 't', 'l', R"(\\n TARGET FINAL_LEVEL STATEMENTS (TFinal_Level)\\n --------------------------------------------\\n)"},
    {"tchange", 't', 'c', R"(\\n TARGET CHANGE STATEMENTS (TChange)\\n ----------------------------------\\n)"},
    {"tpercent_change", 't', 'p',
     R"(\\n TARGET PERCENT_CHANGE STATEMENTS (TPercent_Change)\\n --------------------------------------------------\\n)"},
}};

// One call of cmchsh.
class reader {
 public:
  // The arguments and the Command file's store are held by reference and must outlive the reader.
  // Reading starts from the Command file's store.
  reader(const cmchsh_args& a, const krcm::cmf_store& cm, termination::status_ref errmes)
      : a_(a), run_cm_(cm), cm_(&cm), errmes_(errmes), st_(errmes) {}

  void run();

 private:
  // Shows the statement with a mark under relative position rel.
  void mark(std::int32_t rel) { argument_lists::mark_statement(cmd_, rel, *cm_, st_.text); }
  // Returns false when there is no word at the position; next is then the place to go on reading
  // from after a word that was found.
  bool word_at(std::int32_t positn, std::string& w, std::int32_t& start, std::int32_t& next) {
    return argument_lists::statement_word(cmd_, positn, w, start, next, *cm_, st_.text);
  }
  std::string vname() const { return std::string(a_.cvcnam[at(vnum_)].trimmed()); }

  void first_statement();
  void pass_over();
  bool statement(const keyword_row& row);
  bool choose(const keyword_row& row, std::int32_t& positn);
  bool values(std::int32_t& positn);
  bool value_list(std::string w, std::int32_t start, std::int32_t next, std::int32_t expected);
  bool from_file(std::int32_t positn, std::int32_t expected);
  bool from_coefficient(std::int32_t positn, std::int32_t expected);
  bool select_pick();
  bool component_numbers();
  void echo();
  bool convert_and_merge();
  bool levels(std::vector<float>& l0, std::string& coeff);
  bool homogeneity_shocks();
  void finish();

  // The spans and pointers in here are the caller's arrays, so the reader writes its results
  // straight into them.
  const cmchsh_args& a_;
  // The stored Command file, and the store the statement at hand is read
  // from: the Command file's, or the one statement of an automated
  // homogeneity simulation's shock that takes its place.
  const krcm::cmf_store& run_cm_;
  // A pointer and not a reference because homogeneity_shocks aims it at a one-statement store for
  // a moment. Code that reads the statement at hand must go through cm_ and not run_cm_.
  const krcm::cmf_store* cm_;
  termination::status_ref errmes_;
  // Inner routines report into st_.text, and the methods test st_ before using what those routines
  // gave back; stops raised here go to errmes_.
  termination::inner_status st_;
  // Stays true until one statement has been carried through completely. It triggers the setting up
  // in first_statement and later tells finish whether there was a shock statement at all.
  bool first_ = true;
  // One flag for each keyword row, so that a heading is printed once, before the first statement
  // of its kind.
  std::array<bool, 11> headed_{};
  std::int32_t ncol_ = 0;
  std::vector<std::int32_t> before_;  // column offset of each variable
  // The statement being processed.
  std::int32_t cmd_ = 0;
  char thistp_ = 's', thistp2_ = ' ';
  // "a" means the whole variable, which in practice is its exogenous components; "s" means
  // components picked by number or by arguments.
  char which_ = 'a';
  // select_ is set by "select from", isarg_ when the components were given by arguments, isinc_
  // when their numbers increase, and ratepc_ when the values are rates.
  bool select_ = false, isarg_ = false, isinc_ = true, ratepc_ = false;
  // vnum_ is the variable's condensed number and ncsh_ the number of components this statement
  // shocks. number_ is how many entries of the caller's comps are in use, and orshkc_ how many
  // components were shocked before this statement.
  std::int32_t vnum_ = 0, ncsh_ = 0, number_ = 0, orshkc_ = 0;
  // The components already shocked, in increasing order, as they stood before this statement;
  // merge_statement receives them together with orshkc_.
  std::vector<std::int32_t> origcomps_;
  // The name as the user wrote it, which may be the levels name. Messages about the statement use
  // it where vname() would give the linear name.
  std::string written_name_;
  std::int32_t name_at_ = 0;  // where the name starts in the statement
  // The argument list of the statement's variable (set numbers, or 0 and an
  // element name), when it has one.
  std::int32_t narg_ = 0;
  std::vector<std::int32_t> arg_;
  std::vector<std::string> arge_;
};

// The elements of one component of a condensed variable, "(...)", for the
// message of a zero level: the component's label without the variable's name.
struct label_context {
  // Reaches component_elements through a const void pointer, so both this object and the tables
  // must live until convert_statement returns.
  const component_statements::model_tables* tables = nullptr;
  std::int32_t vnum = 0;
};

std::string component_elements(const void* ctx, std::int32_t comp, termination::status_ref errmes) {
  const auto& c = *static_cast<const label_context*>(ctx);
  const auto& t = *c.tables;
  std::string label(200, ' ');
  std::int32_t lchar = 0;
  krcta2(c.vnum, comp, t.numvc, t.numvc, t.vcnam, t.vcnind, static_cast<std::int32_t>(t.vcstn.size()), t.vcstn,
         static_cast<std::int32_t>(t.ssz.size()), t.stelst, t.ssz, t.elad, static_cast<std::int32_t>(t.stel.size()),
         t.stel, ",", false, label, lchar, errmes);
  if (errmes.is_error()) return {};
  // krcta2 reports the used length in lchar; the maximum with 0 keeps a negative length from
  // becoming a huge size.
  label.resize(static_cast<std::size_t>(std::max(lchar, 0)));
  // The variable's name is cut off by length: for a name of 2 characters the label "xs(food,home)"
  // gives "(food,home)". A label with no parenthesis right behind the name is an internal error.
  const std::size_t name = fixed_text::trim_right(t.vcnam(c.vnum)).size();
  if (label.size() <= name || label[name] != '(') {
    termination::status_stop(tag, "E-Problem converting component to string", termination::prog_err_id, errmes);
    return {};
  }
  return label.substr(name);
}

// Sets up the state shared by the statements: bset gets "y" for exogenous components and "n" for
// the rest, sset starts with nothing shocked, and the counts start at 0. It runs when the first
// statement is met, so a run without statements leaves these arrays untouched here.
void reader::first_statement() {
  inttot(a_.numcvc, a_.numcvc, a_.cvcncp, ncol_, st_.text);
  closure_lists::ssltc('y', 'n', a_.exocom, a_.exolis, a_.cvcncp, ncol_, a_.numcvc, a_.mmlist,
                       static_cast<std::int32_t>(a_.bset.size()), 1, a_.bset, st_.text);
  std::fill(a_.sset.begin(), a_.sset.begin() + ncol_, 'n');
  for (std::int32_t v = 1; v <= a_.numcvc; ++v) a_.shkcmp[at(v)] = 0;
  before_.assign(static_cast<std::size_t>(a_.numcvc) + 1, 0);
  // The offset of a variable is the number of columns before it. Sizes 3, 2 and 4 give offsets 0,
  // 3 and 5, and the extra last entry holds the total 9.
  for (std::int32_t v = 1; v <= a_.numcvc; ++v) before_[at(v) + 1] = before_[at(v)] + a_.cvcncp[at(v)];
  if (a_.caller == "ln" || !a_.autshk) return;
  // The automatic shock is entered exactly as a statement would leave it: count, value, total and
  // letter together. With the letter set, a later statement that shocks the same component finds
  // it already taken.
  for (std::int32_t v = 1; v <= a_.numcvc; ++v) {
    bool same = false;
    icceq2(a_.cvcnam[at(v)].trimmed(), "$del_Comp", same, st_.text);
    if (!same) continue;
    a_.shkcmp[at(v)] = 1;
    a_.shock[0] = 1.0f;
    *a_.tshock = 1;
    a_.sset[at(before_[at(v)] + 1)] = 'y';
    kr_output::kr_to_out("t", 0, " (Complementarity variable ", lit(a_.cvcnam[at(v)].trimmed()),
                         " automatically shocked by 1.)");
    break;
  }
}

bool reader::choose(const keyword_row& row, std::int32_t& positn) {
  std::string w;
  std::int32_t start = 0, next = 0;
  // Read only to learn where the keyword ends; its text is known from the row.
  word_at(1, w, start, next);  // the keyword
  const std::int32_t name_start = next;
  if (!word_at(name_start, w, start, next)) return termination::status_stop(tag, "E-Invalid shock statement",
                                                                            termination::user_err_id, errmes_);
  name_at_ = start;
  // A parenthesis attached to the name means an argument list. Without one, cmgvcl works out
  // whether the whole variable or component numbers follow.
  const auto paren = w.find('(');
  which_ = 'a';
  number_ = 0;
  isarg_ = false;
  isinc_ = true;
  std::string name = w;
  narg_ = 0;
  // Only exogenous components can be shocked: a variable of the model that
  // the condensed system does not hold has none.
  if (outside_system::refused(w.substr(0, paren), a_.levok, outside_system::statement_kind::shock, cmd_, start, *cm_,
                              tag, errmes_)) {
    return false;
  }
  if (paren != std::string::npos) {
    // Turning set and element names into component numbers needs the set tables, so without them
    // the statement is refused before its arguments are read.
    if (!a_.ssinav || a_.tables == nullptr) {
      mark(start);
      say("Cannot process '" + lit(w) + R"('.\\n )" + "Set,subset and/or variable argument info is not available.");
      return termination::status_stop(tag, "E-Set or variable info not available", termination::user_err_id, errmes_);
    }
    name = w.substr(0, paren);
    std::vector<std::int32_t> arg(max_args, 0);
    std::vector<std::string> arge(max_args);
    std::int32_t narg = 0;
    cmgas(cmd_, start, next, a_.tables->numst, a_.tables->numst, a_.tables->stnam, true, max_args, narg, arg, arge,
          *cm_, st_.text);
    if (st_.is_error()) return false;
    bool argok = false;
    const component_choice::statement_position where{cmd_, argument_lists::statement_absolute(cmd_, start, *cm_), *cm_};
    // Turns the arguments into component numbers in comps, with their count in number_, and tells
    // through isinc_ whether they increase. values relies on that flag for lists of differing
    // values.
    clcmpa(name, max_args, narg, arg, arge, *a_.tables, a_.mmcomp, "MMCOMP", 0, a_.comps, number_, a_.levok, &where,
           argok, isinc_, st_.text);
    if (st_.is_error()) return false;
    if (!argok) return termination::status_stop(tag, "E-CLCMPA error", termination::prog_err_id, errmes_);
    narg_ = narg;
    arg_ = arg;
    arge_ = arge;
    // Arguments count as picked components even when they cover the whole variable, so comps is in
    // force and component_numbers has nothing to add.
    which_ = 's';
    isarg_ = true;
    positn = next;
  } else {
    std::string vn(80, ' ');
    std::int32_t found = 0;
    // Fills which_, comps, number_ and isinc_ as the argument branch does, and leaves positn
    // behind the component part, where "=" is expected.
    cmgvcl(cmd_, name_start, positn, vn, which_, found, a_.numcvc, a_.cvcnam, a_.cvcncp, a_.levok, a_.cvclvn,
           a_.mmcomp, "MMCOMP", a_.comps, number_, isinc_, *cm_, st_.text);
    if (st_.is_error()) return false;
    name = std::string(fixed_text::trim_right(vn));
  }
  written_name_ = name;
  // The variable's number, by name or by levels name.
  bool found = false;
  // The linear name is tried first; the levels name counts only where levok allows it. Finding
  // neither is an internal error, since the name was already accepted above.
  gicfd(name, a_.numcvc, a_.cvcnam, 1, a_.numcvc, found, vnum_, st_.text);
  if (!found && a_.levok) gicfd(name, a_.numcvc, a_.cvclvn, 1, a_.numcvc, found, vnum_, st_.text);
  if (!found) return termination::status_stop(tag, "E-VNUM,VNUM2 problem", termination::prog_err_id, errmes_);
  // The shocks it has so far.
  origcomps_.clear();
  // Collected before cai1v2 is called, which is handed sset and shkcmp. Taken later, the list
  // could no longer be relied on to show the state before this statement.
  for (std::int32_t j = 1; j <= a_.cvcncp[at(vnum_)]; ++j) {
    if (a_.sset[at(before_[at(vnum_)] + j)] != 'n') origcomps_.push_back(j);
  }
  orshkc_ = static_cast<std::int32_t>(origcomps_.size());
  // The letters and the count describe the same thing in two ways. A difference means an earlier
  // statement left them out of step, and merging on that basis would put values on the wrong
  // components.
  if (orshkc_ != a_.shkcmp[at(vnum_)]) return termination::status_stop(tag, "E-NumShocked problem",
                                                                       termination::prog_err_id, errmes_);

  // The letter for newly shocked components keeps additional and target shocks apart from ordinary
  // ones while statements are read; finish folds "a" and "t" back into "y".
  const char ch1 = row.thistp == 'a' ? 'a' : (row.thistp == 't' ? 't' : 'y');
  std::int32_t vnum2 = 0, nadd = 0, notnew = 0;
  bool doneok = false;
  std::optional<component_choice::label_tables> labels;
  // Labels let messages name components by their elements. Without the set tables the optional
  // stays empty and a null pointer is passed.
  if (a_.tables != nullptr) {
    labels.emplace(component_choice::label_tables{a_.tables->numvc, a_.tables->vcnam, a_.tables->vcnind,
                                                  a_.tables->vcstn, a_.tables->stelst, a_.tables->ssz,
                                                  a_.tables->elad, a_.tables->stel});
  }
  const krdup1::name_list lvn(a_.cvclvn);
  const component_choice::statement_position where{cmd_, argument_lists::statement_absolute(cmd_, name_start, *cm_),
                                                   *cm_};
  // Checks the chosen components against bset, the exogenous ones, and sset, those already
  // shocked. nadd becomes the number of shocks of this statement, and notnew above 0 means some
  // component was chosen before.
  cai1v2(a_.numcvc, a_.cvcncp, a_.cvcnam, before_, "exogenous", "shocked", static_cast<std::int32_t>(a_.bset.size()), 0,
         a_.bset, static_cast<std::int32_t>(a_.sset.size()), 0, a_.sset, name, which_, ch1, '?', vnum2, a_.mmcomp, 0,
         number_, a_.comps, true, 'y', a_.exocom, a_.shkcmp, component_choice::max_line, nadd, notnew, a_.levok,
         &lvn, labels ? &*labels : nullptr, &where, doneok, st_.text);
  if (st_.is_error()) return false;
  if (!doneok) return termination::status_stop(tag, "E-CHAI1V error", termination::prog_err_id, errmes_);
  if (vnum2 != vnum_) return termination::status_stop(tag, "E-VNUM,VNUM2 problem", termination::prog_err_id, errmes_);
  ncsh_ = nadd;
  // Which repetition is refused depends on the class, so the wording differs, but each of the
  // three cases ends in a user error.
  if (notnew > 0) {
    mark(start);
    const std::string head = R"(\\n Some components of )" + std::string("\"") + lit(vname()) + "\"";
    if (row.thistp == 'a') {
      say(head + " have been specified more than once in Additional-type shock [ashock etc] statements.");
      return termination::status_stop(tag, "E-Some components specified more than once in ASHOCK statements.",
                                      termination::user_err_id, errmes_);
    }
    if (row.thistp == 't') {
      say(head + " have been specified more than once  in Target [tshock etc]/Additional [ashock etc] shock statements.");
      say("  [Cannot give two Target-types to the same component of a variable.]  [Cannot give Target-type to component already given Additional-type.]");
      return termination::status_stop(tag, "E-Some components specified more than once in TSHOCK and or ASHOCK statements.", termination::user_err_id, errmes_);
    }
    say(head + " have been specified more than once.");
    return termination::status_stop(tag, "E-Some components specified more than once in SHOCK statements.",
                                    termination::user_err_id, errmes_);
  }
  return true;
}

void reader::run() {
  std::string prn(8, ' ');
  krprn(prn);
  // Under LINRO only plain "shock" statements are accepted; the other classes stop as internal
  // errors further down.
  const bool linro = fixed_text::trim_right(prn) == "LINRO";
  if (a_.caller != "qg" && a_.caller != "mv" && a_.caller != "ln") {
    termination::status_stop(tag, "E-Unexpected CALLER: " + std::string(a_.caller), termination::prog_err_id, errmes_);
    return;
  }
  const bool homogeneity = a_.autohomosimtodo == 'r' || a_.autohomosimtodo == 'n';
  if (homogeneity) say(R"(\\n Shocks are for your automated homogeneity simulation.)");
  *a_.tshock = 0;
  const krcm::cmf_store& cmf = run_cm_;
  // Comes before any statement is looked at, because a closure with errors gives no sound basis
  // for checking components.
  if (a_.closure_failed && (a_.caller == "qg" || a_.caller == "mv")) {
    pass_over();
    return;
  }
  // Each round starts again at the top of the keyword table and takes the first keyword that still
  // has a statement left. r is declared outside the inner loop because it also selects the heading
  // flag. When no keyword yields a statement, cmd_ stays 0 and the loop ends.
  for (;;) {
    std::size_t r = 0;
    cmd_ = 0;
    for (; r < keyword_rows.size(); ++r) {
      cmgnck(keyword_rows[r].keyword, cmd_, cmf, st_.text);
      if (st_.is_error()) return;
      if (cmd_ != 0) break;
    }
    if (cmd_ == 0) break;
    const keyword_row& row = keyword_rows[r];
    if (linro && row.thistp != 's') {
      if (row.thistp == 'a') {
        termination::status_stop(tag, "E-no ashock with linro", termination::prog_err_id, errmes_);
      } else if (row.thistp == 't') {
        termination::status_stop(tag, "E-no tshock with linro", termination::prog_err_id, errmes_);
      } else {
        termination::status_stop(tag, "E-no final_level/change/percent_change with LINRO",
                                 termination::prog_err_id, errmes_);
      }
      return;
    }
    if (!row.heading.empty() && !headed_[r]) {
      say(std::string(row.heading));
      headed_[r] = true;
    }
    if (!statement(row)) return;
    // The test follows the processing of the statement, so an error within the statement itself is
    // reported in preference to this one.
    if (a_.autohomosimtodo == 'r' || a_.autohomosimtodo == 'n') {
      say(R"(\\n %% Because you are carrying out an automated homogeneity simulation,\\n   normal shock statements (or ashock or final_level etc) are not allowed.)");
      say("  Please comment out (or delete) such statements from your Command file.");
      termination::status_stop(tag, "E-Normal shocks not allowed with auto homo sim",
                               termination::user_err_id, errmes_);
      return;
    }
  }
  // The homogeneity shocks go through statement() too, so if no variable qualifies first_ is still
  // true and finish treats the run as one without shock statements.
  if (homogeneity && !homogeneity_shocks()) return;
  finish();
}

// The shock statements of a closure analysis whose closure has errors: each
// taken as read, none checked, and the zero shock of an analysis without
// shock statements put in.
void reader::pass_over() {
  std::array<std::string_view, keyword_rows.size()> keywords{};
  for (std::size_t r = 0; r < keyword_rows.size(); ++r) keywords[r] = keyword_rows[r].keyword;
  // Nothing is stored for these statements, so first_ is still true and finish takes its branch
  // for no statements. That branch works from exocom, exolis and cvcncp and needs nothing that
  // first_statement sets up.
  pass_over_statements(keywords, "shock", run_cm_, st_.text);
  if (st_.is_error()) return;
  finish();
}

// The shocks of an automated homogeneity simulation: a 1 per cent shock to
// every exogenous component of every variable of the kinds the simulation
// tests (values and quantities for real, values and prices for nominal
// homogeneity), each made as a statement of its own, in a store of its own
// that stands in for the Command file's store while it is processed (the
// Command file's store is left as it is).
bool reader::homogeneity_shocks() {
  const bool real_kind = a_.autohomosimtodo == 'r';
  bool ok = true;
  for (std::int32_t v = 1; v <= a_.numcvc && ok; ++v) {
    const char vpq = a_.cvcvpqtype[at(v)];
    // Type "v" is shocked in both kinds of simulation, "q" only in the real and "p" only in the
    // nominal one. Variables without an exogenous component are passed by, as a statement for them
    // would be refused.
    const bool take = vpq == 'v' || (real_kind ? vpq == 'q' : vpq == 'p');
    if (!take || a_.exocom[at(v)] < 1) continue;
    const char tp = a_.cvctp[at(v)];
    const std::string name(a_.cvcnam[at(v)].trimmed());
    std::string text;
    const keyword_row* row = nullptr;
    // For a percentage-change variable a plain shock of 1.0 is already 1 per cent. For a change
    // variable it would be a change of 1 unit, so the percent_change form is used, which
    // convert_and_merge converts with the variable's levels.
    if (tp == 'p') {
      text = "shock " + name + " = uniform 1.0 ;";
      row = &keyword_rows[0];
    } else if (tp == 'c') {
      text = "percent_change " + name + " = uniform 1.0 ;";
      row = &keyword_rows[3];
    } else {
      ok = termination::status_stop(tag, "E-Only change and percent-change allowed here",
                                    termination::prog_err_id, errmes_);
      // Given back by a context: no statement for this component (ok is false).
      break;
    }
    say(R"(\\n Next auto homo sim shock statement is\\b  ")" + lit(text) + "\"");
    // This statement alone: statement 1, its characters 1 to its length.
    const std::vector<char> chars(text.begin(), text.end());
    // The store describes a single statement that begins at character 1 and ends at the length of
    // the text. It borrows these local arrays, so they must stay alive while the statement is
    // processed.
    std::vector<std::int32_t> first{1};
    const std::vector<std::int32_t> last{static_cast<std::int32_t>(text.size())};
    const krcm::cmf_store one{static_cast<std::int32_t>(chars.size()), chars, 1, first, last, 1};
    cmd_ = 1;
    cm_ = &one;
    ok = statement(*row);
    // Put back at once, also after a failed statement, since the local store is gone at the end of
    // this round of the loop.
    cm_ = &run_cm_;
  }
  return ok;
}

// The steps depend on each other: choose fixes the variable and the number of shocks, the room
// check uses that number, values fills the work area, and convert_and_merge adds the result to the
// shocks so far. A false result ends the reading.
bool reader::statement(const keyword_row& row) {
  if (first_) first_statement();
  if (st_.is_error()) return false;
  thistp_ = row.thistp;
  thistp2_ = row.thistp2;
  std::int32_t positn = 0;
  if (!choose(row, positn)) return false;
  // "=" and "select from".
  std::int32_t next = 0;
  cmexwd("=", positn, next, 0, cmd_, *cm_, st_.text);
  if (st_.is_error()) return false;
  positn = next;
  std::string w;
  std::int32_t start = 0;
  select_ = false;
  // When the word is not "select", positn still points at it, so values reads it as the start of
  // the value part.
  if (word_at(positn, w, start, next) && lower(w) == "select") {
    cmexwd("from", next, positn, 0, cmd_, *cm_, st_.text);
    if (st_.is_error()) return false;
    select_ = true;
  }
  const std::int32_t vnum = vnum_;
  // A whole variable none of whose components is exogenous chooses nothing.
  if (ncsh_ == 0 && a_.exocom[at(vnum)] == 0) {
    if (select_ && cmf_settings::vars().sh0xok) {
      say("%% For information only. No components of variable '" + lit(written_name_));
      say("  are exogenous, so none will be shocked.");
    } else {
      mark(name_at_);
      say(R"(\\n No components of ')" + lit(written_name_) + "' are exogenous.");
      say(" Hence none can be chosen to be shocked.");
      return termination::status_stop(tag, "E-Invalid shock statement", termination::user_err_id, errmes_);
    }
  }
  // With "select from" the source gives a value for every component of the variable, not just for
  // those shocked.
  const std::int32_t supplied = select_ ? a_.cvcncp[at(vnum)] : ncsh_;
  // The array holds the shocks so far, then ncsh_ free places, then the values supplied. With 10
  // shocks so far and 4 new ones the values go to 15 to 18; with "select from" on a variable of 9
  // components they go to 15 to 23, so 23 places are needed. Later writes rely on this check.
  if (a_.mmshk < *a_.tshock + ncsh_ + supplied) {
    kr_output::kr_to_out("t", 0, R"(\\n (Need room in SHOCK array for at least )", num(*a_.tshock + ncsh_ + supplied),
                         " numbers.)");
    incpar(*a_.tshock + ncsh_ + supplied, a_.mmshk, "MMSHK", st_.text);
    return !st_.is_error();
  }
  if (!values(positn)) return false;
  if (!convert_and_merge()) return false;
  // Cleared only now, when the shocks of the statement are in the array.
  first_ = false;
  return true;
}

// The value part: "uniform", "rate%", a file, or a list.
bool reader::values(std::int32_t& positn) {
  std::string w;
  std::int32_t start = 0, next = 0;
  if (!word_at(positn, w, start, next)) return termination::status_stop(tag, "E-Too few shock values",
                                                                        termination::user_err_id, errmes_);
  const std::string key = lower(w);
  ratepc_ = false;
  // The same count as supplied in statement(), so a source that gives exactly this many values
  // fits in the room checked there.
  const std::int32_t expected = select_ ? a_.cvcncp[at(vnum_)] : ncsh_;
  const std::int32_t area = *a_.tshock + ncsh_;  // values from area + 1 on
  // Refused first, before the word can be taken for a source of values; the other classes state
  // their form through the keyword.
  if (key == "rate%" && thistp_ != 's') {
    say(R"(\\n %% The word "rate%" is only allowed in statements\\n  beginning "shock", not in ashock,final_level etc statements.)");
    return termination::status_stop(tag, "E-Rate% only allowed in shock statements", termination::user_err_id, errmes_);
  }
  const bool coefficient = key == "coefficient";
  if (coefficient) {
    if (a_.caller == "ln") {
      mark(start);
      say("    Sorry, shocks from Coefficient not allowed with LINRO.");
      return termination::status_stop(tag, "E-Shock from coeff not allowed with LINRO",
                                      termination::user_err_id, errmes_);
    }
    // Values of a coefficient are matched to the variable through sets, and plain component
    // numbers say nothing about sets. Components given by arguments are therefore accepted.
    if (which_ != 'a' && !isarg_) {
      mark(start);
      say(R"(    Sorry, compoment numbers after the variable are not\\n      allowed when taking shocks from a coefficient.)");
      return termination::status_stop(tag, "E-Var comp numbers not allowed with shock from coeff",
                                      termination::user_err_id, errmes_);
    }
    if (qgdebg::is_on(qgdebg::refuse_keyword_coefficient)) return termination::status_stop(tag, "E-Do not allow HaveKeyWordCoefficient to be true",
                                                            termination::prog_err_id, errmes_);
  }
  // With "select from" the words "uniform" and "rate%" are not special, since one value gives
  // nothing to select from. They then go on to value_list and are read there as a value.
  const bool single = !select_ && (key == "uniform" || key == "rate%");
  // Listed and file values are taken in the order of the components, so picked components must be
  // in increasing order for the values to match. One uniform value fits any order, and "select
  // from" with arguments picks by component number, so both are exempt.
  if (!single && !coefficient && which_ == 's' && !isinc_ && !(select_ && isarg_)) {
    mark(start);
    say(R"(\\n %% When specifying non-uniform shocks of only some components,\\n   the component numbers must be given in INCREASING order.)");
    say("   The components of '" + lit(vname()) + "' are not in increasing order.");
    krmanref::manreftt("krd3.5.5.3", " [See section 5.5.3 of KRD-3.]", st_.text);
    return termination::status_stop(tag, "E-Component numbers not in increasing order",
                                    termination::user_err_id, errmes_);
  }
  // One value is spread over ncsh_ places. An absent word becomes an empty string, which is handed
  // to the same conversion test, and ";" must follow the value directly.
  if (single) {
    std::string v;
    if (!word_at(next, v, start, next)) v.clear();
    bool ok = false;
    float value = 0.0f;
    krchtr(v, ok, value, st_.text);
    if (!ok) {
      say(R"(\\n %% Expected a real number but found ")" + lit(v) + "\".");
      return termination::status_stop(tag, "E-problem converting string to real in shock command [1]",
                                      termination::user_err_id, errmes_);
    }
    for (std::int32_t k = 1; k <= ncsh_; ++k) a_.shock[at(area + k)] = value;
    std::int32_t after = 0;
    cmexwd(";", next, after, 0, cmd_, *cm_, st_.text);
    if (st_.is_error()) return false;
    // Set only once the value has been read, as it later sends the statement through the
    // conversion with levels.
    ratepc_ = key == "rate%";
  } else if (key == "file") {
    if (!from_file(next, expected)) return false;
  } else if (coefficient) {
    if (!from_coefficient(next, expected)) return false;
  } else if (!value_list(w, start, next, expected)) {
    return false;
  }
  // The order matters: select_pick moves the wanted values to the front of the work area,
  // component_numbers completes comps, and echo prints the two side by side.
  if (select_ && !select_pick()) return false;
  if (!component_numbers()) return false;
  echo();
  return true;
}

// Takes words up to ";" or the end of the statement. One word may stand for several equal values,
// so with 5 expected a word counting 3 and one counting 2 are enough.
bool reader::value_list(std::string w, std::int32_t start, std::int32_t next, std::int32_t expected) {
  const std::int32_t area = *a_.tshock + ncsh_;
  std::int32_t found = 0;
  for (;;) {
    if (w == ";") break;
    bool ok = false;
    std::int64_t count = 0;
    float value = 0.0f;
    std::string mes(80, ' ');
    std::int32_t errpos = 0;
    krctmr(w, ok, count, value, mes, errpos, st_.text);
    if (!ok) {
      kr_output::kr_to_out("t", 0, R"(\\n Shock value input ")", lit(w), R"(" not as expected. [Error message is:\\n    )",
                           lit(fixed_text::trim_right(mes)), "]");
      return termination::status_stop(tag, "E-problem converting string to real(s) in shock command [2]",
                                      termination::user_err_id, errmes_);
    }
    std::int32_t n4 = 0;
    // The count comes as a 64-bit number and is narrowed by a checked conversion, not by a plain
    // cast.
    kri8toi4(count, n4, st_.text);
    if (st_.is_error()) return false;
    // The sum is formed in 64 bits and tested before the values are written, so a large repeat
    // count can neither overflow nor run past the room checked in statement().
    if (static_cast<std::int64_t>(found) + n4 > expected) {
      mark(start);
      kr_output::kr_to_out("t", 0, R"(\\n Expected to find )", num(expected), " shock values for '", lit(vname()),
                           "', but found at least ", num(static_cast<std::int64_t>(found) + n4), ".");
      return termination::status_stop(tag, "E-Too many shock values", termination::user_err_id, errmes_);
    }
    for (std::int32_t i = 0; i < n4; ++i) a_.shock[at(area + ++found)] = value;
    if (!word_at(next, w, start, next)) {
      if (st_.is_error()) return false;
      break;
    }
  }
  if (found < expected) {
    mark(start);
    kr_output::kr_to_out("t", 0, R"(\\n Expected to find )", num(expected), " shock values for '", lit(vname()),
                         "', but found only ", num(found), ".");
    // A single value where several are expected often means the same shock was wanted for all,
    // hence the hint about "uniform".
    if (found == 1) {
      kr_output::kr_to_out("t", 0, "  If you want the specified ", num(expected), " components of ",
                           "\"" + lit(vname()) + "\"", R"( to have the\\n )", " same shock, use the word ",
                           "\"uniform\"", R"( as in\\n   )", "\"shock x = uniform 5 ;\"", " .");
      krmanref::manreftt("krd3.5.5.4b", "[See sections 5.5 and 5.5.1 of KRD-3.]", st_.text);
    }
    return termination::status_stop(tag, "E-Too few shock values", termination::user_err_id, errmes_);
  }
  return true;
}

// Values from a text or Header Array file.
bool reader::from_file(std::int32_t positn, std::int32_t expected) {
  std::string fname, w;
  std::int32_t start = 0, next = 0;
  if (!word_at(positn, fname, start, next)) return termination::status_stop(tag, "E - Syntax error reading CMF shock statement", termination::user_err_id, errmes_);
  const std::int32_t name_start = start;
  std::string header, slice;
  positn = next;
  if (word_at(positn, w, start, next)) {
    // The header name may be a word of its own or be joined to the keyword, as in header"ABCD"; in
    // the second case the rest of the word after 6 characters is the name.
    const std::string_view t = fixed_text::trim_right(w);
    if (t.size() >= 6 && lower(t.substr(0, 6)) == "header") {
      std::string hw;
      if (t.size() == 6) {
        if (!word_at(next, hw, start, next)) hw.clear();
      } else {
        hw = std::string(t.substr(6));
      }
      // The length includes both quotes, so 3 to 6 means a name of 1 to 4 characters. It is then
      // filled up with blanks to 4, the length of a header name: "AB" becomes AB and two blanks.
      if (hw.size() < 3 || hw.size() > 6 || hw.front() != '"' || hw.back() != '"') {
        mark(start);
        say(" Incorrect syntax for header name [" + lit(hw) + "]");
        return termination::status_stop(tag, "E - Syntax error reading CMF shock statement",
                                        termination::user_err_id, errmes_);
      }
      header = hw.substr(1, hw.size() - 2);
      header.resize(4, ' ');
      positn = next;
      if (word_at(positn, w, start, next) && lower(w) == "slice") {
        std::string sw;
        if (!word_at(next, sw, start, next)) sw.clear();
        // Again with the quotes counted: 3 to 14 allows an element name of 1 to 12 characters,
        // which is filled up with blanks to 12.
        if (sw.size() < 3 || sw.size() > 14 || sw.front() != '"' || sw.back() != '"') {
          mark(start);
          say(" Incorrect syntax for slice element name [" + lit(sw) + "]");
          return termination::status_stop(tag, "E - Syntax error reading CMF shock statement",
                                          termination::user_err_id, errmes_);
        }
        slice = sw.substr(1, sw.size() - 2);
        slice.resize(12, ' ');
        positn = next;
      }
    }
  }
  // The name: quotes removed, "<cmf>" replaced by the Command file's root.
  const bool echo = kreci(st_.text);
  // The setting is off while the file name is worked out and the file opened. It is put back after
  // the open, also when the open fails.
  krseci(false, st_.text);
  std::string name(512, ' ');
  // Names longer than 512 characters are cut at that length, which is the size of the buffer.
  std::copy(fname.begin(), fname.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(fname.size(), 512)),
            name.begin());
  kromq(name, st_.text);
  if (krcmdf(st_.text)) {
    bool ok = false;
    std::string root(512, ' ');
    std::int32_t lroot = 0;
    qgcmrt(ok, root, lroot, st_.text);
    krreps("cmf", ok, std::string_view(root).substr(0, static_cast<std::size_t>(std::max(lroot, 0))), name, st_.text);
    if (st_.is_error()) return false;
  }
  const std::string path(fixed_text::trim_right(name));
  const std::int32_t area = *a_.tshock + ncsh_;
  std::int32_t onfile = 0;
  std::array<std::int32_t, 15> dims{};
  // Dimensions that a file does not have count as 1, so products and shape checks need no special
  // case for them.
  dims.fill(1);
  std::int32_t ndim = 0;
  bool doneok = false;
  std::string dataslice = "data ";
  if (!header.empty()) {
    // The open file is used again only under exactly the same name: names
    // that differ in letter case are different files here.
    if (!(g_file.open && g_file.name == path)) {
      close_header_file(st_.text);
      bool openok = false;
      opflpn(a_.shkun, path, "old", "header", openok, st_.text);
      if (!openok) {
        krseci(echo, st_.text);
        return termination::status_stop(tag, "E-Shock file not opened", termination::user_err_id, errmes_);
      }
      g_file = open_file_state{true, a_.shkun, path};
    }
    krseci(echo, st_.text);
    // Asked for first so that the message can name both the header and the file.
    if (!har_files::file_has_header(g_file.unit, header)) {
      kr_output::kr_to_out("t", 0, " Header ", "\"" + lit(fixed_text::trim_right(header)) + "\"",
                           R"( not found on shock file \\n )", "\"" + lit(path) + "\"");
      return termination::status_stop(tag, "E - Header not found on shock file", termination::user_err_id, errmes_);
    }
    char tp = ' ';
    if (!slice.empty()) {
      // The values whose index, in the dimension where the element stands,
      // is that element.
      std::int32_t slicedim = 0;
      std::array<std::int32_t, 15> nels{};
      nels.fill(1);
      bool sliceok = false, noroom = false;
      std::string lname(80, ' '), mes(120, ' ');
      // Reads the slice straight into the work area from area + 1 on. Lack of room is reported
      // apart from other failures, because it is settled below by comparing counts.
      gtrslc(g_file.unit, header, slice, slicedim, false, a_.shock.subspan(0, static_cast<std::size_t>(a_.mmshk)),
             a_.mmshk, "MMSHK", area + 1, nels, 15, lname, false, sliceok, noroom, mes, st_.text);
      if (st_.is_error()) return false;
      if (!sliceok && !noroom) {
        mark(name_start);
        say(std::string(fixed_text::trim_right(mes)));
        return termination::status_stop(tag, "E - error reading slice of header array",
                                        termination::user_err_id, errmes_);
      }
      dataslice = "slice";
      if (sliceok) {
        dims = nels;
        // nels covers 15 dimensions with 1 for those not in use, so taking ndim as 15 does not
        // change the product.
        ndim = 15;
        doneok = true;
      } else {
        // Not read: the slice's size from the header's dimensions.
        std::int32_t total = 0;
        hahmd7(g_file.unit, header, true, false, true, 'r', tp, ndim, dims, total, st_.text);
        if (st_.is_error()) return false;
        // The sliced dimension gives one index, so it counts as 1: a 4 by 3 by 5 header sliced in
        // its second dimension holds 4 * 1 * 5 = 20 values.
        if (slicedim >= 1 && slicedim <= 15) dims[static_cast<std::size_t>(slicedim - 1)] = 1;
      }
      // In 64 bits: the product of the dimensions a file claims may pass
      // any 4-byte count (the header's own count was checked against the file).
      std::int64_t product = 1;
      // The loop stops as soon as the product passes the 32-bit limit. Before each multiplication
      // both factors are within that limit, so the 64-bit product cannot overflow.
      for (std::int32_t i = 0; i < std::max(ndim, 0) && product <= std::numeric_limits<std::int32_t>::max(); ++i) {
        product *= std::max(dims[static_cast<std::size_t>(i)], 0);
      }
      if (product > std::numeric_limits<std::int32_t>::max()) {
        return termination::status_stop(tag, "E-Shock file header claims too many values",
                                        termination::user_err_id, errmes_);
      }
      onfile = static_cast<std::int32_t>(product);
    } else {
      hahmd7(g_file.unit, header, true, false, true, 'r', tp, ndim, dims, onfile, st_.text);
      if (st_.is_error()) return false;
      if (area + onfile > a_.mmshk) {
        // Room for the expected number was checked in statement(), so too little room with no more
        // than that number on the file is an internal error. With more on the file nothing is
        // read, and the comparison of counts below reports it.
        if (onfile <= expected) return termination::status_stop(tag, "E-MMSHK/NTEMP/NEXTRA problem 1",
                                                                termination::prog_err_id, errmes_);
      } else {
        std::int32_t ndimf = 0;
        krbas1_procedures::tphasetandeltinfo seinfo{};
        krbas1_procedures::tphabasicinfo basic{};
        std::string lname(70, ' ');
        partial_access::read_request req;
        req.readunit = g_file.unit;
        req.header = header;
        // The request covers the full size of each dimension, so the whole header is read, in
        // single precision, into the work area.
        for (std::size_t i = 0; i < 15; ++i) req.dimarray[i] = dims[i];
        req.readintosingle = true;
        req.singlearr = a_.shock.subspan(0, static_cast<std::size_t>(a_.mmshk));
        req.singlearrstpos = area + 1;
        for (std::size_t i = 0; i < 15; ++i) req.hmtoreadarray[i] = dims[i];
        partial_access::getv3hace(req, partial_access::read_results{lname, ndimf, seinfo, basic}, st_.text);
        if (st_.is_error()) return false;
        doneok = true;
      }
    }
  } else {
    // Text files are opened on the same unit as the Header Array file, so that one must be closed
    // first.
    close_header_file(st_.text);
    bool openok = false;
    opflpn(a_.shkun, path, "old", "formatted", openok, st_.text);
    if (!openok) {
      krseci(echo, st_.text);
      return termination::status_stop(tag, "E-Shock file not opened", termination::user_err_id, errmes_);
    }
    krseci(echo, st_.text);
    char tp = ' ';
    txhmd2(a_.shkun, false, tp, ndim, dims, st_.text);
    if (st_.is_error()) return false;
    onfile = 1;
    for (std::int32_t i = 0; i < std::max(ndim, 0); ++i) onfile *= dims[static_cast<std::size_t>(i)];
    // txhmd2 has already read the size information at the top, and rwr7tx reads from the beginning
    // again, so the file is rewound in between.
    krrew(a_.shkun, st_.text);
    bool noroom = false;
    // The same reasoning as for a header: too little room is an internal error unless the file
    // holds more than expected, in which case the read is skipped and the counts decide.
    if (area + onfile > a_.mmshk) {
      if (onfile <= expected) return termination::status_stop(tag, "E-MMSHK/NTEMP/NEXTRA problem 1",
                                                              termination::prog_err_id, errmes_);
      noroom = true;
    } else {
      std::array<std::int32_t, 7> d{1, 1, 1, 1, 1, 1, 1}, s{1, 1, 1, 1, 1, 1, 1}, n{}, stn{}, eln{};
      std::string order;
      std::vector<float> none(1, 0.0f);
      rwr7tx("r", a_.shkun, 'v', false, false, 7, d, none, s, a_.mmshk, "MMSHK", a_.shock, area + 1, n, order, ",",
             false, 0, false, false, "", stn, eln, {}, false, doneok, false, "", "", st_.text);
      if (st_.is_error()) return false;
      if (!doneok) {
        clseq(a_.shkun, "keep", st_.text);
        return termination::status_stop(tag, "E-Error reading shocks (text file case)",
                                        termination::user_err_id, errmes_);
      }
    }
    if (!doneok && !noroom) return termination::status_stop(tag, "E-Expect DONEOK or OkButNotRoomToRead true",
                                                            termination::prog_err_id, errmes_);
  }
  // A mismatch is only noted here, so that a text file can be closed before the stop. A Header
  // Array file stays open for the next statement.
  bool failed = false;
  if (onfile != expected) {
    mark(name_start);
    if (!slice.empty()) {
      kr_output::kr_to_out("t", 0, R"(\\n Expected )", num(expected), " values in slice ",
                           "\"" + lit(fixed_text::trim_right(slice)) + "\"", " at header ",
                           "\"" + lit(fixed_text::trim_right(header)) + "\"");
      kr_output::kr_to_out("t", 0, "    on file ", "\"" + lit(path) + "\"", " but found ", num(onfile), ".");
    } else if (!header.empty()) {
      kr_output::kr_to_out("t", 0, R"(\\n Expected )", num(expected), " values at header ",
                           "\"" + lit(fixed_text::trim_right(header)) + "\"", " on file ", "\"" + lit(path) + "\"",
                           " but found ", num(onfile), ".");
    } else {
      kr_output::kr_to_out("t", 0, R"(\\n Expected )", num(expected), " values on shock file ", "\"" + lit(path) + "\"",
                           " but found ", num(onfile), ".");
    }
    failed = true;
  }
  // The shape of a whole variable's values against its argument sets.
  std::int32_t big = 0;
  // Shape matters only when at least two dimensions are larger than 1. A plain vector of the right
  // length is accepted whatever the arguments of the variable.
  for (std::int32_t i = 0; i < std::max(ndim, 0); ++i) big += dims[static_cast<std::size_t>(i)] > 1 ? 1 : 0;
  if (!failed && (select_ || ncsh_ == a_.cvcncp[at(vnum_)]) && big >= 2 && a_.tables != nullptr) {
    std::array<std::int32_t, 15> rq{};
    rq.fill(1);
    std::int32_t first = 0;
    // cvcstn lists the argument sets of the variables one after another, so those of vnum_ start
    // after the arguments of the variables before it: with 2 and 1 arguments ahead, the third
    // variable starts at offset 3.
    for (std::int32_t v = 1; v < vnum_; ++v) first += a_.cvcnin[at(v)];
    for (std::int32_t i = 0; i < a_.cvcnin[at(vnum_)] && i < 15; ++i) {
      rq[static_cast<std::size_t>(i)] = a_.tables->ssz[at(a_.cvcstn[static_cast<std::size_t>(first + i)])];
    }
    bool szok = false, perfm = false;
    krchmd2(rq, ndim, dims, dataslice, szok, perfm, st_.text);
    if (!szok) {
      krmanref::manreftt("krd3.5.8", R"( [See section 5.8 of KRD-3.]\\n)", st_.text);
      failed = true;
    }
  }
  if (header.empty()) clseq(a_.shkun, "keep", st_.text);
  if (failed) return termination::status_stop(tag, "E-Error reading shocks", termination::user_err_id, errmes_);
  std::int32_t after = 0;
  std::string rest;
  // The end of the statement or ";" is accepted. Another word is passed to cmexwd, which looks for
  // ";" there and reports its absence.
  if (word_at(positn, rest, start, next) && rest != ";") {
    cmexwd(";", positn, after, 0, cmd_, *cm_, st_.text);
    if (st_.is_error()) return false;
  }
  return true;
}

// Values from the current values of a coefficient of the model, whole or the
// part its arguments name, in the order of the variable's components.
bool reader::from_coefficient(std::int32_t positn, std::int32_t expected) {
  std::string w;
  std::int32_t start = 0, next = 0;
  if (!word_at(positn, w, start, next)) return termination::status_stop(tag, "E-Not a coeff",
                                                                        termination::user_err_id, errmes_);
  const auto paren = w.find('(');
  // Without a parenthesis the name is the word up to 100 characters, since npos loses to 100 in
  // the minimum.
  std::string name = w.substr(0, std::min<std::size_t>(paren, 100));
  const auto& q = qbqgcom1::vars();
  bool found = false;
  std::int32_t cs = 0;
  if (q.csnam && q.numcs > 0) gicfd(name, q.numcs, *q.csnam, 1, q.numcs, found, cs, st_.text);
  const auto quoted = [](std::string_view t) { return "\"" + lit(t) + "\""; };
  if (!found) {
    mark(start);
    kr_output::kr_to_out("t", 0, "    Sorry, ", quoted(name), " is not a Coefficient.");
    return termination::status_stop(tag, "E-Not a coeff", termination::user_err_id, errmes_);
  }
  if ((*q.cspostsim)[at(cs)] != 'n') {
    mark(start);
    say("    Sorry, post-simulation Coefficients cannot be used here.");
    return termination::status_stop(tag, "E-Postsim coefficients not allowed", termination::user_err_id, errmes_);
  }
  // Coefficients numbered above numucs are refused; a negative numucs switches this test off.
  if (a_.numucs >= 0 && cs > a_.numucs) {
    mark(start);
    say("    Sorry, system-initiated Coefficients cannot be used here.");
    return termination::status_stop(tag, "E-System-initiated coefficients not allowed",
                                    termination::user_err_id, errmes_);
  }
  const std::string csname(fixed_text::trim_right((*q.csnam)[at(cs)].view()));
  const std::int32_t nind = (*q.csnind)[at(cs)];
  const std::int32_t first = (*q.csstnp)[at(cs)];
  std::vector<std::int32_t> declared(static_cast<std::size_t>(std::max(nind, 0)));
  for (std::int32_t k = 1; k <= nind; ++k) declared[at(k)] = (*table::vars().csstn)[at(first + k - 1)];
  // The part of the coefficient: per argument the set ranged over, or the
  // declared set and the element's position in it.
  values_hooks::args15 argsetno{}, argeltno{};
  // Without an argument list the declared sets stay in place and argeltno stays as initialised,
  // which asks for the whole coefficient.
  for (std::int32_t k = 1; k <= nind && k <= max_args; ++k) argsetno[at(k)] = declared[at(k)];
  std::vector<std::int32_t> coeff_sets;  // its effective arguments
  const component_statements::model_tables* t = a_.tables;
  // Set sizes come from the model tables when these were handed over and otherwise from the common
  // tables, so a coefficient without arguments works without the former.
  const auto size_of = [&](std::int32_t set) { return t != nullptr ? t->ssz[at(set)] : (*q.ssz)[at(set)]; };
  if (paren != std::string::npos) {
    if (!a_.ssinav || t == nullptr) {
      mark(start);
      say("Cannot process '" + lit(w) + R"('.\\n )" + "Set,subset and/or variable argument info is not available.");
      return termination::status_stop(tag, "E-Set or variable info for coefficient not available",
                                      termination::user_err_id, errmes_);
    }
    std::vector<std::int32_t> arg(max_args, 0);
    std::vector<std::string> arge(max_args);
    std::int32_t narg = 0;
    cmgas(cmd_, start, next, t->numst, t->numst, t->stnam, true, max_args, narg, arg, arge, *cm_, st_.text);
    if (st_.is_error()) return false;
    if (narg != nind) {
      kr_output::kr_to_out("t", 0, "   Coefficient ", quoted(csname), " should have ", num(nind),
                           R"( arguments,\\n    but it has )", num(narg));
      say(" arguments in the above statement.");
      return termination::status_stop(tag, "E-Wrong number of arguments for coeff", termination::user_err_id, errmes_);
    }
    for (std::int32_t k = 1; k <= narg; ++k) {
      const std::int32_t set = arg[at(k)], decl = declared[at(k)];
      if (set != 0) {
        // A set other than the declared one must be a subset of it, since the coefficient has
        // values only over its declared set.
        if (set != decl) {
          bool answer = false;
          std::int32_t level = 0;
          std::vector<std::int32_t> ssdecn(60, 0);
          subset_relations::qbsmis(set, decl, false, t->numss, t->numss, t->ssltsn, t->ssbgsn, answer, level, 60,
                                   "DSSDECN local to CMCHSH", 0, ssdecn, st_.text);
          if (st_.is_error()) return false;
          if (!answer) {
            kr_output::kr_to_out("t", 0, "  Sorry, argument number ", num(k), ", ", quoted(fixed_text::trim_right(t->stnam(set))), ", of ",
                                 quoted(csname), R"( is not a subset\\n    of the expected set )",
                                 quoted(fixed_text::trim_right(t->stnam(decl))), ".");
            return termination::status_stop(tag, "E-Not a subset", termination::user_err_id, errmes_);
          }
        }
        argsetno[at(k)] = set;
        // Sets with one element do not affect the number or order of values, so they are left out
        // here and on the variable's side. A coefficient with an extra argument of size 1 can thus
        // still match.
        if (size_of(set) != 1) coeff_sets.push_back(set);
      } else {
        bool in = false;
        std::int32_t p = 0;
        gicfd(arge[at(k)], static_cast<std::int32_t>(t->stel.size()), t->stel, t->elad[at(decl)], t->ssz[at(decl)],
              in, p, st_.text);
        if (!in) {
          kr_output::kr_to_out("t", 0, "  Sorry, element ", quoted(arge[at(k)]), " is not in the expected set ",
                               quoted(fixed_text::trim_right(t->stnam(decl))), ".");
          return termination::status_stop(tag, "E-Element not in expected set", termination::user_err_id, errmes_);
        }
        // The search gives the position in the list of all elements, which is turned into the
        // position within the set: a set that starts at 41 and an element found at 43 give 3.
        // argsetno keeps the declared set.
        argeltno[at(k)] = p - t->elad[at(decl)] + 1;
      }
    }
  } else {
    for (std::int32_t set : declared) {
      if (size_of(set) != 1) coeff_sets.push_back(set);
    }
  }
  // The variable's effective arguments: the sets of its argument list, or
  // its own argument sets.
  std::vector<std::int32_t> var_sets;
  // Without "select from" the values match the part of the variable named in the statement, and
  // elements, with set number 0, add no dimension. With it they must match the whole variable, so
  // its declared sets are used.
  if (isarg_ && !select_) {
    for (std::int32_t k = 1; k <= narg_; ++k) {
      const std::int32_t set = arg_[at(k)];
      if (set != 0 && size_of(set) != 1) var_sets.push_back(set);
    }
  } else {
    std::int32_t off = 0;
    for (std::int32_t v = 1; v < vnum_; ++v) off += a_.cvcnin[at(v)];
    for (std::int32_t k = 1; k <= a_.cvcnin[at(vnum_)]; ++k) {
      const std::int32_t set = a_.cvcstn[at(off + k)];
      if (size_of(set) != 1) var_sets.push_back(set);
    }
  }
  const auto set_name = [&](std::int32_t set) {
    return std::string(t != nullptr ? t->stnam(set) : (*q.stnam)[at(set)].view());
  };
  const auto remember_select = [&] {
    if (!select_) return;
    say(R"(     [Remember that, in the "select from" case it is the sets)");
    say(R"(\\n      over which the whole variable ranges which matter.])");
  };
  if (coeff_sets.size() != var_sets.size()) {
    mark(start);
    kr_output::kr_to_out("t", 0, "    Sorry, the number of arguments in coeff ", quoted(csname),
                         R"( is not as\\n     expected. Expect )", num(static_cast<std::int64_t>(var_sets.size())),
                         R"( arguments (after ignoring \\n     elements and sets of size 1).)");
    remember_select();
    return termination::status_stop(tag, "E-Var and coeff args do not match", termination::user_err_id, errmes_);
  }
  for (std::size_t k = 0; k < var_sets.size(); ++k) {
    // The set numbers must agree, not just the sizes. Two different sets of 5 elements would give
    // the right count, but values would land on components of other elements.
    if (coeff_sets[k] == var_sets[k]) continue;
    mark(start);
    kr_output::kr_to_out("t", 0, "    Sorry, argument number ", num(static_cast<std::int64_t>(k) + 1), " ",
                         quoted(fixed_text::trim_right(set_name(coeff_sets[k]))), " in coeff ", quoted(csname),
                         R"(\\n     (after ignoring elements and sets of size 1)\\n )",
                         "    is not identical to (ie, has a different name from)");
    kr_output::kr_to_out("t", 0, "     the corresponding argument ", quoted(fixed_text::trim_right(set_name(var_sets[k]))),
                         " of the variable ", quoted(vname()), ".");
    remember_select();
    return termination::status_stop(tag, "E-Var and coeff args do not match", termination::user_err_id, errmes_);
  }
  // As many values as the statement expects, and room for them.
  std::int64_t count = 1;
  // Multiplied in 64 bits, since sizes that are harmless one by one can have a large product. No
  // set of size 1 is left in the list, and with an empty list the count is 1.
  for (std::int32_t set : coeff_sets) count *= size_of(set);
  if (count != expected) {
    mark(start);
    kr_output::kr_to_out("t", 0, R"(\\n Expected )", num(expected), " values from coefficient ", quoted(csname),
                         " but found ", num(count), ".");
    return termination::status_stop(tag, "E-Error reading shocks", termination::user_err_id, errmes_);
  }
  const std::int32_t area = *a_.tshock + ncsh_;
  values_hooks::qgwcvva_args c;
  c.csvctp = "cs";
  c.csvcno = cs;
  c.writeto = "arr-nogaps";
  // The values go to area + 1 onwards without gaps, in the place where the other sources leave
  // theirs, so the later steps need not know the source.
  c.outarray = a_.shock.subspan(0, static_cast<std::size_t>(a_.mmshk));
  c.outarraystartpos = area + 1;
  c.usearginfo = true;
  c.argsetno = argsetno;
  c.argeltno = argeltno;
  c.numsstouse = q.numss;
  closure_hooks::call(closure_hooks::hooks().qgwcvva, "qgwcvva", c, st_.text);
  if (st_.is_error()) return false;
  std::int32_t after = 0;
  cmexwd(";", next, after, 0, cmd_, *cm_, st_.text);
  return !st_.is_error();
}

// At this point the work area holds a value for every component of the variable; afterwards its
// first ncsh_ places hold the values of the shocked ones.
bool reader::select_pick() {
  const std::int32_t t = *a_.tshock;
  if (which_ == 's') {
    if (number_ != ncsh_) return termination::status_stop(tag, "E-Expect NCSH=NUMBER",
                                                          termination::prog_err_id, errmes_);
    // Picked components may be in any order, so the values go by way of the free places. With t =
    // 10 and components 3 and 1, places 11 and 12 take the values from 15 and 13, which are then
    // put in 13 and 14. Direct copying would overwrite place 13 before component 1 was read from
    // it.
    for (std::int32_t k = 1; k <= ncsh_; ++k) a_.shock[at(t + k)] = a_.shock[at(t + ncsh_ + a_.comps[at(k)])];
    for (std::int32_t k = 1; k <= ncsh_; ++k) {
      a_.shock[at(t + ncsh_ + k)] = a_.shock[at(t + k)];
      a_.shock[at(t + k)] = 0.0f;
    }
  } else if (which_ == 'a') {
    // If all components are shocked, the values are already in place.
    if (ncsh_ < a_.cvcncp[at(vnum_)]) {
      std::int32_t skip = 0;
      for (std::int32_t j = 1; j < vnum_; ++j) {
        // exolis has entries only for variables that are exogenous in part. With exogenous counts
        // 3 of 3 and 2 of 5 ahead, the entries of the third variable start after 2.
        if (a_.exocom[at(j)] < a_.cvcncp[at(j)]) skip += a_.exocom[at(j)];
      }
      for (std::int32_t k = 2; k <= ncsh_; ++k) {
        // The direct copy below depends on increasing numbers: the k-th entry is then at least k,
        // so a value is read before its place is overwritten.
        if (a_.exolis[at(skip + k)] <= a_.exolis[at(skip + k - 1)]) return termination::status_stop(tag, "E-EXOLIS problem", termination::prog_err_id, errmes_);
      }
      for (std::int32_t k = 1; k <= ncsh_; ++k) a_.shock[at(t + ncsh_ + k)] = a_.shock[at(t + ncsh_ + a_.exolis[at(skip + k)])];
    }
  } else {
    return termination::status_stop(tag, "E-Unexpected WHICH", termination::prog_err_id, errmes_);
  }
  return true;
}

// Fills comps for a statement on a whole variable, so that echo and the conversion find component
// numbers in both cases. Picked components already have theirs.
bool reader::component_numbers() {
  if (which_ == 's') return true;
  if (which_ == 'a' && number_ == 0 && ncsh_ >= 1) {
    if (ncsh_ != a_.exocom[at(vnum_)]) return termination::status_stop(tag, "E-Expect NCSH=EXOCOM(VNUM)",
                                                                       termination::prog_err_id, errmes_);
    // A fully exogenous variable has no entries in exolis, so its numbers are simply 1 to ncsh_.
    if (a_.exocom[at(vnum_)] == a_.cvcncp[at(vnum_)]) {
      for (std::int32_t k = 1; k <= ncsh_; ++k) a_.comps[at(k)] = k;
    } else {
      std::int32_t skip = 0;
      for (std::int32_t j = 1; j < vnum_; ++j) {
        if (a_.exocom[at(j)] < a_.cvcncp[at(j)]) skip += a_.exocom[at(j)];
      }
      if (skip + ncsh_ > a_.texlis) return termination::status_stop(tag, "E-SKIP/TEXLIS problem",
                                                                    termination::prog_err_id, errmes_);
      for (std::int32_t k = 1; k <= ncsh_; ++k) a_.comps[at(k)] = a_.exolis[at(skip + k)];
    }
    // convert_and_merge copies number_ entries of comps and converts only when number_ is above 0,
    // so it must be set together with the list.
    number_ = ncsh_;
    return true;
  }
  // With no shocks number_ stays 0 and the conversion is left out. What remains after this line is
  // a combination that choose should not produce, so the values are printed before the stop.
  if (ncsh_ == 0) return true;
  kr_output::kr_to_out("t", 0, "WHICH=", std::string(1, which_), ", NUMBER=", num(number_));
  kr_output::kr_to_out("t", 0, "VNAME=", lit(vname()), ", NCSH=", num(ncsh_));
  return termination::status_stop(tag, "E-WHICH/NUMBER problem", termination::prog_err_id, errmes_);
}

// Shows the values as the statement gave them, before conversion, which is why the title names
// their form. Additional and target statements get no title here.
void reader::echo() {
  const char* title = nullptr;
  if (thistp_ == 'l') title = "Final Level values:";
  if (thistp_ == 'c') title = "Change values:";
  if (thistp_ == 'p') title = "Percent_change values:";
  if (thistp_ == 's' && ratepc_) title = "Rate% values:";
  if (title != nullptr) say(title);
  const std::int32_t area = *a_.tshock + ncsh_;
  const auto v = [&](std::int32_t k) { return a_.shock[at(area + k)]; };
  // The short form is used from 3 values on and only if they are exactly equal; the loop stops at
  // the first that differs.
  bool equal = ncsh_ >= 3;
  for (std::int32_t k = 2; equal && k <= ncsh_; ++k) equal = v(k) == v(1);
  if (equal) {
    kr_output::kr_to_out("t", 0, "  All ", num(ncsh_), " are equal to ", real_text(v(1)));
    return;
  }
  if (ncsh_ > max_echo && !qgdebg::is_on(qgdebg::echo_all_shocks)) {
    kr_output::kr_to_out("t", 0, "  [Values not echoed - more than ", num(max_echo), " of them]");
    return;
  }
  // Two components go on a line, and an odd last one gets a line to itself.
  for (std::int32_t k = 1; k <= ncsh_; k += 2) {
    if (k + 1 <= ncsh_) {
      kr_output::kr_to_out("t", 0, " Component ", num(a_.comps[at(k)]), ", value ", real_text(v(k)), " ;  component ",
                           num(a_.comps[at(k + 1)]), ", value ", real_text(v(k + 1)));
    } else {
      kr_output::kr_to_out("t", 0, " Component ", num(a_.comps[at(k)]), ",  value ", real_text(v(k)));
    }
  }
}

// The pre-simulation levels of the statement's variable.
bool reader::levels(std::vector<float>& l0, std::string& coeff) {
  auto& q = qbqgcom1::vars();
  const std::string name = vname();
  bool found = false;
  std::int32_t iv = 0;
  // The levels tables are indexed by the number in the full list of variables, not by the
  // condensed number, so the variable is looked up again by name.
  if (q.vcnam) gicfd(name, q.numvc, *q.vcnam, 1, q.numvc, found, iv, st_.text);
  if (!found) return termination::status_stop(tag, "E-Error finding non-condensed number",
                                              termination::prog_err_id, errmes_);
  const std::int32_t vclev = (*q.vclev)[at(iv)];
  const std::int32_t ncomp = a_.cvcncp[at(vnum_)];
  const bool has_levels_name = !a_.cvclvn[at(vnum_)].trimmed().empty();
  shock_conversion::statement st;
  st.thistp2 = thistp2_;
  st.ratepc = ratepc_;
  // A positive vclev is the number of the coefficient that holds the levels. Its values must have
  // been calculated, and they are fetched for all components, not just the shocked ones.
  if (vclev >= 1) {
    coeff = std::string((*q.csnam)[at(vclev)].trimmed());
    if ((*q.cscalc)[at(vclev)] != 'y') {
      return termination::status_stop(tag, "E-Values of coeff " + std::string((*q.csnam)[at(vclev)].view()) + " not calculated", termination::prog_err_id, errmes_);
    }
    l0.assign(static_cast<std::size_t>(std::max(ncomp, 1)), 0.0f);
    // The call takes an array for each kind of number; these one-element arrays fill the places
    // not in use.
    std::vector<double> dnone(1);
    std::vector<std::int32_t> inone(1);
    value_access::qgccuvv("cs", vclev, false, "arr-nogaps", true, ncomp, l0, 1, false, 1, dnone, 1, false, 1, inone, 1, st_.text);
    return !st_.is_error();
  }
  // With -1 and no levels name the level is a number kept as text, and it applies to each
  // component alike.
  if (vclev == -1 && !has_levels_name) {
    bool ok = false;
    float value = 0.0f;
    krchtr(fixed_text::trim((*q.vclevc)[at(iv)].view()), ok, value, st_.text);
    if (!ok) return termination::status_stop(tag, "E-VCLEVC conversion error", termination::prog_err_id, errmes_);
    l0.assign(static_cast<std::size_t>(std::max(ncomp, 1)), value);
    coeff = name;
    return true;
  }
  // No levels are known, so a percentage or final level cannot be turned into a shock. The two
  // messages separate a levels variable whose values are missing from a variable that has no
  // levels at all.
  if (vclev == 0) {
    if (has_levels_name) {
      kr_output::kr_to_out("t", 0, R"(\\n %% The values of the coefficient )",
                           "\"" + lit(a_.cvclvn[at(vnum_)].trimmed()) + "\"",
                           " giving the levels   values assocated with linear variable ", "\"" + lit(name) + "\"",
                           " are not available.");
    } else {
      kr_output::kr_to_out("t", 0, R"(\\n %% No levels values have been specified for variable )",
                           "\"" + lit(name) + "\"", R"(.\\n )",
                           R"( This linear variable is not associated with a\\n    levels variable, and there is no ORIG_LEVEL\\n )",
                           "    qualifier in its declaration.");
    }
    kr_output::kr_to_out("t", 0, "  Hence the corresponding ", "\"" + shock_conversion::form_word(st) + "\"",
                         " statement is not allowed.");
    return termination::status_stop(tag, "E-Values of coeff not available", termination::user_err_id, errmes_);
  }
  return termination::status_stop(tag, "E-VCLEV/CVCLVN problem", termination::prog_err_id, errmes_);
}

bool reader::convert_and_merge() {
  // The array object refers to the caller's shocks, total, counts and letters, so conversion and
  // merging act on them directly.
  shock_conversion::shock_array arr{a_.shock, a_.tshock, a_.shkcmp, a_.sset};
  shock_conversion::statement st;
  st.vnum = vnum_;
  st.before = before_[at(vnum_)];
  st.ncomp = a_.cvcncp[at(vnum_)];
  st.cvctp = a_.cvctp[at(vnum_)];
  st.vname = vname();
  st.thistp = thistp_;
  st.thistp2 = thistp2_;
  st.ratepc = ratepc_;
  st.ncsh = ncsh_;
  st.number = number_;
  // number_ entries are copied; the maximum with 0 keeps the range valid if the number were
  // negative.
  st.comps.assign(a_.comps.begin(), a_.comps.begin() + std::max(number_, 0));
  st.orshkc = orshkc_;
  st.origcomps = origcomps_;
  st.exocom = a_.exocom[at(vnum_)];
  // Plain shocks skip this step, so they also work for variables without levels. Conversion
  // precedes merging because the merged array holds plain shocks only.
  if ((thistp2_ != ' ' || ratepc_) && number_ > 0) {
    std::vector<float> l0;
    std::string coeff;
    if (!levels(l0, coeff)) return false;
    // Without the set tables a component is named by its number.
    const label_context labels{a_.tables, vnum_};
    if (!shock_conversion::convert_statement(arr, st, l0, coeff, a_.tables != nullptr ? component_elements : nullptr,
                                             &labels, st_.text)) {
      return false;
    }
  }
  // Joins the new values, which lie behind a gap of ncsh_ places, with the shocks so far. The
  // earlier components in origcomps show which shocks the variable already had.
  if (!shock_conversion::merge_statement(arr, st, st_.text)) return false;
  return !st_.is_error();
}

void reader::finish() {
  if (first_) {
    *a_.tshock = 0;
    // A closure analysis needs no real shock, so one of zero is put on the first exogenous
    // component. Other runs without a shock statement stop below.
    if ((a_.caller == "qg" || a_.caller == "mv") && a_.closure_analysis) {
      for (std::int32_t v = 1; v <= a_.numcvc; ++v) a_.shkcmp[at(v)] = 0;
      std::int32_t skip = 0;
      for (std::int32_t v = 1; v <= a_.numcvc; ++v) {
        if (a_.exocom[at(v)] >= 1) {
          a_.shkcmp[at(v)] = 1;
          // A fully exogenous variable gives component 1, otherwise its first entry in exolis
          // counts. For 4 components with 2 and 4 exogenous this is component 2.
          const std::int32_t comp = a_.exocom[at(v)] == a_.cvcncp[at(v)] ? 1 : a_.exolis[at(skip + 1)];
          // The list names components only for variables shocked in part. One shock on a variable
          // of a single component covers it wholly, so the list then stays empty.
          if (a_.cvcncp[at(v)] >= 2) {
            *a_.tshlis = 1;
            a_.shockl[0] = comp;
          } else {
            *a_.tshlis = 0;
          }
          a_.shock[0] = 0.0f;
          *a_.tshock = 1;
          say(" [No shock statements so put in one shock of zero.]");
          return;
        }
        // Advances past the entries of partly exogenous variables, so that skip + 1 is the first
        // entry of the next such variable.
        if (a_.exocom[at(v)] < a_.cvcncp[at(v)]) skip += a_.exocom[at(v)];
      }
      // A closure with no exogenous component is a closure problem like any
      // other: the analysis describes it without a shock.
      *a_.tshlis = 0;
      say(" [No shock statements, and no exogenous component to put a shock of zero on.]");
      return;
    }
    kr_output::kr_to_out("t", 0, R"(\\n %% There are no )", "\"shock\"",
                         R"( statements in the Command file.\\n At least one shock must be specified.)");
    termination::status_stop(tag, "E-No shock statements", termination::user_err_id, errmes_);
    return;
  }
  // ssctl collects the letter "y" alone, so the letters for additional and target shocks must be
  // folded into it first or those shocks would be missing from the lists.
  for (std::int32_t c = 1; c <= ncol_; ++c) {
    char& l = a_.sset[at(c)];
    if (l == 'a' || l == 't') l = 'y';
  }
  // Rebuilds the counts in shkcmp and the component list in shockl from the letters, so both
  // describe the shocks of all statements together.
  closure_lists::ssctl('y', static_cast<std::int32_t>(a_.sset.size()), 1, a_.sset, a_.numcvc, a_.cvcncp, a_.numcvc, 0,
                       a_.shkcmp, a_.mmlist, "MMLIST", 0, a_.shockl, *a_.tshlis, st_.text);
  if (st_.is_error()) return;
  say(" ");
  close_header_file(st_.text);
}

}  // namespace

// The reader lives for this one call; between calls only the record of the open file remains.
void cmchsh(const cmchsh_args& a, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  reader r(a, cm, errmes);
  r.run();
}

// Takes the statements of each keyword until cmgnck gives back 0, without looking at their
// contents. n is set to 0 before each request because 0 is the sign that none is left. On an error
// the count so far is returned and no message is printed.
std::int32_t pass_over_statements(std::span<const std::string_view> keywords, std::string_view what,
                                  const krcm::cmf_store& cmf, termination::status_ref errmes) {
  std::int32_t count = 0;
  for (const std::string_view keyword : keywords) {
    for (;;) {
      std::int32_t n = 0;
      cmgnck(keyword, n, cmf, errmes);
      if (errmes.is_error()) return count;
      if (n == 0) break;
      ++count;
    }
  }
  // Says nothing when there was no such statement.
  if (count > 0) {
    say(" [The closure has errors, so its " + kr_output::num(count) + " " + std::string(what) +
        (count == 1 ? " statement is" : " statements are") + " passed over.]");
  }
  return count;
}

// An empty result means that no Header Array shock file is open.
std::string open_header_file() { return g_file.open ? g_file.name : std::string(); }

}  // namespace shock_statements
