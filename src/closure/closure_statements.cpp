// The closure statements of the Command file taken in file order (enincf)
// and the refusal of closure statements beside a whole closure taken from a
// file (cmusck); the swap itself is in swap_statement.cpp. enincf is a short
// driver over named steps that share one record of the run: the next
// statement, the sides of a statement, the choice applied to the letters,
// the form that takes components by the values on a file, swap, rest, and
// the check that every component has a status.
#include "closure/closure_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/message_text.h"
#include "closure/list_forms.h"
#include "closure/outside_system.h"
#include "cmdfile/argument_lists.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/component_choice.h"
#include "cmdfile/statement_access.h"
#include "har_array/header_queries.h"
#include "har_array/partial_access.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "textdata/how_much_data.h"
#include "textdata/real_arrays.h"
#include "textnum/array_view.h"
#include "textnum/text_scan.h"

namespace closure_statements {
namespace {

constexpr std::string_view tag_enincf = "ENINCF";

using arrays::at;
using kr_output::num;
using message_text::trimmed::lit;
using message_text::say;

using fixed_text::lower;

const char* word_of(char letter) { return letter == 'x' ? "exogenous" : "endogenous"; }

// The kind of an exogenous ('x') or endogenous statement.
outside_system::statement_kind kind_of(char letter) {
  return letter == 'x' ? outside_system::statement_kind::exogenous : outside_system::statement_kind::endogenous;
}

}  // namespace

void cmusck(bool& found, std::string_view inkey, const krcm::cmf_store& cm, termination::status_ref errmes) {
  found = false;
  for (const std::string_view key : {"exogenous", "endogenous", "swap"}) {
    std::int32_t n = 0;
    cmgnck(key, n, cm, errmes);
    if (n > 0) found = true;
  }
  if (!found) return;
  say(" %% Error in command file syntax ");
  kr_output::kr_to_out("t", 0, " '", lit(inkey), "' cannot be used with statements: \\\\n ",
                       " 'exogenous...' 'endogenous...' 'swap...'");
  say(" To modify a existing closure, the statement is :\\\\n  'modify closure from .....'");
}

void lists_from_letters(const closure_model& m, const closure_arrays& c, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  for (std::int32_t v = 1; v <= m.nvar; ++v) {
    std::int32_t nx = 0, nn = 0;
    for (std::int32_t k = 1; k <= m.ncomp[at(v)]; ++k) {
      const char l = c.subset[at(m.colbf[at(v)] + k)];
      nx += l == 'x' ? 1 : 0;
      nn += l == 'n' ? 1 : 0;
    }
    c.exog[at(v)] = nx;
    c.endog[at(v)] = nn;
  }
  closure_lists::ssctl('x', static_cast<std::int32_t>(c.subset.size()), 1, c.subset, m.nvar, m.ncomp, m.nvar, 0, c.exog,
                       c.mmlist, c.mmnam1, 0, c.exlst, *c.texlst, st.text);
  if (st.is_error()) return;
  closure_lists::ssctl('n', static_cast<std::int32_t>(c.subset.size()), 1, c.subset, m.nvar, m.ncomp, m.nvar, 0,
                       c.endog, c.mmlist, c.mmnam1, 0, c.endlst, *c.tndlst, st.text);
}

namespace {

// The closure statements by their first word, in the order in which they
// are looked for ("rest" only for a fresh closure).
enum class keyword { exogenous, endogenous, swap, rest };
constexpr std::array<std::string_view, 4> keywords{"exogenous", "endogenous", "swap", "rest"};

// What the steps of enincf share: the model, the closure being built, the
// work arrays of component numbers and the Command file; the status of the
// routines they call; the argument work space and the component labels of
// the statement routines.
struct closure_run {
  const closure_model& m;
  const bool hvclos;
  const closure_arrays& c;
  const std::int32_t mmcomp;
  const std::string_view dname;
  const std::span<std::int32_t> comps;
  const std::span<std::int32_t> comp2;
  const krcm::cmf_store& cm;
  termination::status_ref errmes;
  termination::inner_status st;
  const std::int32_t width;  // of the reports of a choice
  const std::optional<component_choice::label_tables> labels;
  std::vector<std::int32_t> arg = std::vector<std::int32_t>(component_statements::max_arguments, 0);
  std::vector<std::string> arge = std::vector<std::string>(component_statements::max_arguments);
};

// The tables that label components with their elements, when the model has
// them.
std::optional<component_choice::label_tables> label_tables_of(const closure_model& m) {
  if (m.tables == nullptr) return std::nullopt;
  const auto& t = *m.tables;
  return component_choice::label_tables{t.numvc, t.vcnam, t.vcnind, t.vcstn, t.stelst, t.ssz, t.elad, t.stel};
}

// One side of a choice: the variable's name and its chosen components
// (ncmp numbers in comps, -1 for all).
struct side {
  std::string vname;
  std::span<std::int32_t> comps;
  std::int32_t ncmp = 0;
};

// The words of a closure-values form: the variable, the condition, the file
// and, for a Header Array file, its header.
struct values_statement {
  std::int32_t v = 0;
  std::string cond;
  std::string fname;
  bool on_header = false;
  std::string header;
};

// A closure loaded from a file: its letters from its counts and its list of
// exogenous components ("n" everywhere, then "x"). False after a stop.
bool letters_from_loaded(closure_run& r) {
  std::int32_t ncol = 0;
  for (std::int32_t v = 1; v <= r.m.nvar; ++v) ncol += r.m.ncomp[at(v)];
  closure_lists::ssltc('x', 'n', r.c.exog, r.c.exlst, r.m.ncomp, ncol, r.m.nvar, r.c.mmlist,
                       static_cast<std::int32_t>(r.c.subset.size()), 1, r.c.subset, r.st.text);
  return !r.st.is_error();
}

// The statement: the earliest one not yet taken that begins with one of the
// keywords, then taken: its kind (none when no statement is left), its
// number and the position after its keyword. False after a stop.
bool next_statement(closure_run& r, std::optional<keyword>& kind, std::int32_t& cmdnum, std::int32_t& positn) {
  const std::size_t nkinds = r.hvclos ? 3 : 4;
  std::int32_t best = r.cm.ncm + 5;
  kind.reset();
  for (std::size_t k = 0; k < nkinds; ++k) {
    std::int32_t n = 0;
    cmgnck(keywords[k], n, r.cm, r.st.text);
    if (r.st.is_error()) return false;
    if (n > 0) {
      krcm::release_statement(r.cm, n);
      if (n < best) {
        best = n;
        kind = static_cast<keyword>(k);
      }
    }
  }
  if (!kind) return true;
  cmgnck(keywords[static_cast<std::size_t>(*kind)], cmdnum, r.cm, r.st.text);  // takes it
  if (r.st.is_error()) return false;
  std::string w;
  std::int32_t start = 0;
  argument_lists::statement_word(cmdnum, 1, w, start, positn, r.cm, r.st.text);  // the keyword
  return !r.st.is_error();
}

// A side whose variable has arguments in parentheses: the name before "("
// and the components its arguments cover. False after a stop.
bool side_with_arguments(closure_run& r, std::int32_t cmdnum, const std::string& w, std::int32_t start,
                         std::int32_t& after, side& s) {
  const auto& m = r.m;
  const auto paren = w.find('(');
  if (m.tables == nullptr || !m.ssinav) {
    argument_lists::mark_statement(cmdnum, start, r.cm, r.st.text);
    say("Cannot process '" + lit(w) + "'.\\\\n Set,subset and/or variable argument info is not available.");
    termination::status_stop(tag_enincf, "E-Set or variable info not available", termination::user_err_id, r.errmes);
    return false;
  }
  if (paren == 0) {
    argument_lists::mark_statement(cmdnum, start, r.cm, r.st.text);
    say("\\\\n Variable name expected immediately before '('.\\\\n  (Check that you have not unintentionally "
        "left a \\\\n   space between a variable name and its arguments\\\\n   in the Command file.)");
    termination::status_stop(tag_enincf, "E-No variable name before '('", termination::user_err_id, r.errmes);
    return false;
  }
  s.vname = w.substr(0, std::min<std::size_t>(paren, 25));
  std::int32_t narg = 0;
  cmgas(cmdnum, start, after, m.tables->numst, m.tables->numst, m.tables->stnam, true,
        component_statements::max_arguments, narg, r.arg, r.arge, r.cm, r.st.text);
  if (r.st.is_error()) return false;
  bool argok = false;
  bool isinc = true;
  s.ncmp = 0;
  const component_choice::statement_position where{cmdnum, argument_lists::statement_absolute(cmdnum, start, r.cm),
                                                   r.cm};
  clcmpa(s.vname, component_statements::max_arguments, narg, r.arg, r.arge, *m.tables, r.mmcomp, r.dname, 0, s.comps,
         s.ncmp, m.levok, &where, argok, isinc, r.st.text);
  if (r.st.is_error()) return false;
  if (!argok) {
    termination::status_stop(tag_enincf, "E-CLCMPA error", termination::prog_err_id, r.errmes);
    return false;
  }
  return true;
}

// A side: a variable with component numbers or with arguments, read from
// the word w at relative position start of statement cmdnum, of the kind
// given; after: the position after it. False after a stop.
bool read_side(closure_run& r, outside_system::statement_kind kind, std::int32_t cmdnum, const std::string& w,
               std::int32_t start, std::int32_t& after, side& s) {
  const auto& m = r.m;
  const auto paren = w.find('(');
  // A variable of the model that the condensed system does not hold.
  const std::string word = w.substr(0, paren);
  if (find_variable(word, m) == 0 &&
      outside_system::refused(word, m.levok, kind, cmdnum, start, r.cm, tag_enincf, r.errmes)) {
    return false;
  }
  if (paren != std::string::npos) return side_with_arguments(r, cmdnum, w, start, after, s);
  std::string name(80, ' ');
  char which = 'a';
  std::int32_t vnum = 0;
  bool isinc = true;
  s.ncmp = 0;
  cmgvcl(cmdnum, start, after, name, which, vnum, m.nvar, *m.vcnam, m.ncomp, m.levok && m.cvclvn != nullptr,
         m.cvclvn != nullptr ? *m.cvclvn : *m.vcnam, r.mmcomp, r.dname, s.comps, s.ncmp, isinc, r.cm,
         r.st.text);
  if (r.st.is_error()) return false;
  s.vname = std::string(fixed_text::trim_right(name));
  if (which == 'a') s.ncmp = -1;
  return true;
}

// The choice: the components of one side (in comps) given letter target,
// the other count of the variable recounted from the letters; naming a
// component twice refused for a fresh closure. False after a stop.
bool apply_choice(closure_run& r, std::int32_t cmdnum, std::int32_t start, const side& s, char target) {
  const auto& m = r.m;
  const auto& c = r.c;
  const bool exo = target == 'x';
  std::int32_t vnum = 0, nadd = 0, notnew = 0;
  bool doneok = false;
  const component_choice::statement_position where{cmdnum, argument_lists::statement_absolute(cmdnum, start, r.cm),
                                                   r.cm};
  const std::span<std::int32_t> counts = exo ? c.exog : c.endog;
  cai1v2(m.nvar, m.ncomp, *m.vcnam, m.colbf, " ", word_of(target), 0, 0, {}, static_cast<std::int32_t>(c.subset.size()),
         0, c.subset, s.vname, s.ncmp == -1 ? 'a' : 's', target, 't', vnum, r.mmcomp, 0, std::max(s.ncmp, 0), s.comps,
         false, 'y', counts, counts, r.width, nadd, notnew, m.levok && m.cvclvn != nullptr, m.cvclvn,
         r.labels ? &*r.labels : nullptr, &where, doneok, r.st.text);
  if (r.st.is_error()) return false;
  if (!doneok) {
    termination::status_stop(tag_enincf, "E-CHAI1V error", termination::prog_err_id, r.errmes);
    return false;
  }
  const char other = exo ? 'n' : 'x';
  std::int32_t count = 0;
  for (std::int32_t k = 1; k <= m.ncomp[at(vnum)]; ++k) {
    if (c.subset[at(m.colbf[at(vnum)] + k)] == other) ++count;
  }
  (exo ? c.endog : c.exog)[at(vnum)] = count;
  if (!r.hvclos && notnew > 0) {
    argument_lists::mark_statement(cmdnum, start, r.cm, r.st.text);
    say("\\\\n %% Some components of '" + lit((*m.vcnam)(vnum)) + "' have been specified more than once.");
    termination::status_stop(tag_enincf, "E-NOTNEW > 0 after CHAI1V called.", termination::user_err_id, r.errmes);
    return false;
  }
  return true;
}

// Shows statement cmdnum marked at relative position rel, says message and
// stops the run with status (a fault of the user's).
void refuse(closure_run& r, std::int32_t cmdnum, std::int32_t rel, const std::string& message,
            std::string_view status) {
  argument_lists::mark_statement(cmdnum, rel, r.cm, r.st.text);
  say(message);
  termination::status_stop(tag_enincf, status, termination::user_err_id, r.errmes);
}

// Values on file, the words: "v = zero|nonzero|positive|negative value on
// file <name> [header "XXXX"] ;", vword the variable's word at relative
// position vstart, after the position after "=". False after a stop (also
// when the stop returns).
bool read_values_statement(closure_run& r, std::int32_t cmdnum, const std::string& vword, std::int32_t vstart,
                           std::int32_t after, char target, values_statement& vs) {
  const auto& m = r.m;
  bool found = false;
  std::string lookup(termination::status_width, ' ');
  gicfd(vword, m.nvar, *m.vcnam, 1, m.nvar, found, vs.v, lookup);
  if (!found && outside_system::refused(vword, false, kind_of(target), cmdnum, vstart, r.cm, tag_enincf, r.errmes)) {
    return false;
  }
  if (!found) {
    refuse(r, cmdnum, vstart, " \\\\n %% Unknown variable '" + lit(vword) + "'.", "E-Unknown variable");
    return false;
  }
  std::string w;
  std::int32_t wstart = 0, next = 0;
  argument_lists::statement_word(cmdnum, after, w, wstart, next, r.cm, r.st.text);
  vs.cond = lower(w);
  if (vs.cond != "zero" && vs.cond != "nonzero" && vs.cond != "positive" && vs.cond != "negative") {
    refuse(r, cmdnum, wstart,
           "\\\\n %% Expected 'zero', 'nonzero', 'positive' or\\\\n   'negative' but found '" + lit(w) + "'.",
           "E-Expected zero/nonzero etc");
    return false;
  }
  for (const std::string_view word : {"value", "on", "file"}) {
    cmexwd(word, next, next, 0, cmdnum, r.cm, r.st.text);
    if (r.st.is_error()) return false;
  }
  argument_lists::statement_word(cmdnum, next, vs.fname, wstart, next, r.cm, r.st.text);
  if (vs.fname.size() > 512) vs.fname.resize(512);
  argument_lists::statement_word(cmdnum, next, w, wstart, next, r.cm, r.st.text);
  if (r.st.is_error()) return false;
  vs.on_header = lower(w) == "header";
  if (!vs.on_header) {
    if (w == ";") return true;
    refuse(r, cmdnum, wstart, "\\\\n %% Expected \"header\" or \";\" but found \"" + lit(w) + "\".",
           "E-Expected \"header\" or \";\"");
    return false;
  }
  argument_lists::statement_word(cmdnum, next, w, wstart, next, r.cm, r.st.text);
  if (r.st.is_error()) return false;
  if (!(w.size() > 2 && w.front() == '"' && w.back() == '"')) {
    refuse(r, cmdnum, wstart, "\\\\n %% Expected header to be specified between \"\" but found " + lit(w),
           "E-Unexpected header");
    return false;
  }
  const std::string inner = w.substr(1, w.size() - 2);
  if (inner.size() > 4) {
    refuse(r, cmdnum, wstart, "\\\\n %% Headers are restricted to 4 characters but found header '" + lit(inner) + "'.",
           "E-Header is too long");
    return false;
  }
  vs.header = std::string(fixed_text::pad(inner, 4));
  cmexwd(";", next, next, 0, cmdnum, r.cm, r.st.text);
  return !r.st.is_error();
}

// Values on file, the opening: the file of the statement on a unit of the
// pool, without echoing the Command file's input meanwhile. False after a
// stop.
bool open_values_file(closure_run& r, const values_statement& vs, std::int32_t& unit) {
  const bool echo = kreci(r.st.text);
  krseci(false, r.st.text);
  krunit("new", unit, r.st.text);
  if (r.st.is_error()) return false;
  std::string name = vs.fname;
  name.resize(512, ' ');
  qgecmf(name, r.st.text);
  if (r.st.is_error()) return false;
  bool openok = false;
  opflpn(unit, fixed_text::trim_right(name), "old", vs.on_header ? "header" : "formatted", openok, r.st.text);
  krseci(echo, r.st.text);
  if (!openok) {
    krunit("end", unit, r.st.text);
    termination::status_stop(tag_enincf, "E-Closure values file not opened", termination::user_err_id, r.errmes);
    return false;
  }
  return true;
}

// Values on file, the size: the number of values of the header or of the
// text file's first array (the text file rewound). False after a stop.
bool values_size(closure_run& r, const values_statement& vs, std::int32_t unit, std::int32_t& size) {
  std::array<std::int32_t, 15> dimsz{};
  std::int32_t numdim = 0;
  char datatp = 'r';
  if (vs.on_header) {
    hahmd7(unit, vs.header, true, false, true, 'r', datatp, numdim, dimsz, size, r.st.text);
    return !r.st.is_error();
  }
  txhmd2(unit, true, datatp, numdim, dimsz, r.st.text);
  if (r.st.is_error()) return false;
  size = 1;
  for (std::int32_t k = 0; k < numdim; ++k) size *= dimsz[static_cast<std::size_t>(k)];
  krrew(unit, r.st.text);
  return !r.st.is_error();
}

// Values on file, the reading: size values into rvect, the file then closed
// and its unit given back. False after a stop.
bool read_values(closure_run& r, const values_statement& vs, std::int32_t unit, std::int32_t size,
                 std::vector<float>& rvect) {
  if (vs.on_header) {
    partial_access::read_request req;
    req.readunit = unit;
    req.header = vs.header;
    req.readintosingle = true;
    req.singlearr = rvect;
    req.dimarray[0] = size;
    req.hmtoreadarray[0] = size;
    std::string lname(70, ' ');
    std::int32_t ndim = 0;
    krbas1_procedures::tphasetandeltinfo seinfo;
    krbas1_procedures::tphabasicinfo basic;
    getv3hace(req, partial_access::read_results{lname, ndim, seinfo, basic}, r.st.text);
    if (r.st.is_error()) return false;
  } else {
    std::array<std::int32_t, 7> d{}, s{}, nread{}, stn{}, eln{};
    d.fill(1);
    s.fill(1);
    d[0] = size;
    std::string dftopt = "  ";
    bool doneok = false;
    rwr7tx("r", unit, 'v', false, false, 1, d, rvect, s, size, "DRVECT", rvect, 1, nread, dftopt, " ", false, 0, false,
           false, " ", stn, eln, textdata::set_tables{}, false, doneok, false, "", "", r.st.text);
    if (r.st.is_error()) return false;
    if (!doneok) {
      termination::status_stop(tag_enincf, "E-Error reading closure values file", termination::user_err_id, r.errmes);
      return false;
    }
  }
  clseq(unit, "keep", r.st.text);
  krunit("end", unit, r.st.text);
  return !r.st.is_error();
}

// Values on file, the selection: the numbers of the components whose value
// meets the condition, in comps; count how many. False after a stop.
bool select_on_values(closure_run& r, const std::string& cond, const std::vector<float>& rvect, std::int32_t n,
                      std::int32_t& count) {
  count = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const float x = rvect[at(i)];
    const bool take = cond == "zero"       ? x == 0.0f
                      : cond == "nonzero"  ? !(x == 0.0f)
                      : cond == "positive" ? x > 0.0f
                                           : x < 0.0f;
    if (!take) continue;
    ++count;
    if (count > r.mmcomp || static_cast<std::size_t>(count) > r.comps.size()) {
      incpar(count, std::min<std::int32_t>(r.mmcomp, static_cast<std::int32_t>(r.comps.size())), r.dname, r.st.text);
      return false;
    }
    r.comps[at(count)] = i;
  }
  return true;
}

// Values on file: the components of a variable whose value in an array of a
// file meets the condition of the statement get the target letter. vword:
// the variable's word at relative position vstart; after: the position
// after "=". The form ends the statement.
void values_on_file(closure_run& r, std::int32_t cmdnum, const std::string& vword, std::int32_t vstart,
                    std::int32_t after, char target) {
  values_statement vs;
  if (!read_values_statement(r, cmdnum, vword, vstart, after, target, vs)) return;
  std::int32_t unit = 0, size = 0;
  if (!open_values_file(r, vs, unit)) return;
  if (!values_size(r, vs, unit, size)) return;
  const std::int32_t n = r.m.ncomp[at(vs.v)];
  if (size != n) {
    refuse(r, cmdnum, vstart, "\\\\n Expected " + num(n) + " values but found " + num(size) + ".",
           "E-Unexpected amount of data on closure values file");
    return;
  }
  std::vector<float> rvect(static_cast<std::size_t>(std::max(size, 1)), 0.0f);
  if (!read_values(r, vs, unit, size, rvect)) return;
  std::int32_t count = 0;
  if (!select_on_values(r, vs.cond, rvect, n, count)) return;
  const std::string vname(fixed_text::trim_right((*r.m.vcnam)(vs.v)));
  if (count == 0) {
    say("\\\\n (No components of '" + lit(vname) + "' set " + word_of(target) + ".)");
    return;
  }
  apply_choice(r, cmdnum, vstart, side{vname, r.comps, count}, target);
}

// An "exogenous" or "endogenous" statement from relative position positn:
// each variable with its components, until ";", given letter target; a
// values-on-file form ends it. False when enincf is to return.
bool choice_statement(closure_run& r, std::int32_t cmdnum, std::int32_t positn, char target) {
  std::string w;
  std::int32_t start = 0, next = 0;
  for (;;) {
    if (!argument_lists::statement_word(cmdnum, positn, w, start, next, r.cm, r.st.text)) return !r.st.is_error();
    if (w == ";") return true;
    if (w.find('(') == std::string::npos) {
      std::string peek;
      std::int32_t pstart = 0, pnext = 0;
      if (argument_lists::statement_word(cmdnum, next, peek, pstart, pnext, r.cm, r.st.text) && peek == "=") {
        values_on_file(r, cmdnum, w, start, pnext, target);
        return !(r.st.is_error() || r.errmes.is_error());
      }
      if (r.st.is_error()) return false;
    }
    side s{{}, r.comps, 0};
    std::int32_t after = 0;
    if (!read_side(r, kind_of(target), cmdnum, w, start, after, s)) return false;
    if (!apply_choice(r, cmdnum, start, s, target)) return false;
    positn = after;
  }
}

// A "swap" statement from relative position positn: "left = right ;", the
// left side into comps, the right one into comp2, swapped by encksw. False
// after a stop.
bool swap_statement(closure_run& r, std::int32_t cmdnum, std::int32_t positn) {
  std::string w;
  std::int32_t start = 0, next = 0;
  if (!argument_lists::statement_word(cmdnum, positn, w, start, next, r.cm, r.st.text)) {
    termination::status_stop(tag_enincf, "E-Word not found", termination::prog_err_id, r.errmes);
    return false;
  }
  const std::int32_t lhs_start = start;
  side left{{}, r.comps, 0}, right{{}, r.comp2, 0};
  std::int32_t after = 0;
  if (!read_side(r, outside_system::statement_kind::swap, cmdnum, w, start, after, left)) return false;
  cmexwd("=", after, after, 0, cmdnum, r.cm, r.st.text);
  if (r.st.is_error()) return false;
  argument_lists::statement_word(cmdnum, after, w, start, next, r.cm, r.st.text);
  if (r.st.is_error()) return false;
  if (!read_side(r, outside_system::statement_kind::swap, cmdnum, w, start, after, right)) return false;
  cmexwd(";", after, after, 0, cmdnum, r.cm, r.st.text);
  if (r.st.is_error()) return false;
  encksw(r.mmcomp, left.vname, left.comps, left.ncmp, right.vname, right.comps, right.ncmp, r.m, r.c.endog, r.c.exog,
         r.c.subset, cmdnum, argument_lists::statement_absolute(cmdnum, lhs_start, r.cm), r.cm, r.st.text);
  return !r.st.is_error();
}

// A "rest exogenous|endogenous" statement from relative position positn:
// every component without a status gets the letter. False after a stop.
bool rest_statement(closure_run& r, std::int32_t cmdnum, std::int32_t positn) {
  std::string w;
  std::int32_t start = 0, next = 0;
  argument_lists::statement_word(cmdnum, positn, w, start, next, r.cm, r.st.text);
  if (r.st.is_error()) return false;
  const std::string head = lower(w.substr(0, std::min<std::size_t>(3, w.size())));
  if (head != "exo" && head != "end") {
    termination::status_stop(tag_enincf, "E-Unexpected word", termination::prog_err_id, r.errmes);
    return false;
  }
  const char letter = head == "exo" ? 'x' : 'n';
  for (std::int32_t v = 1; v <= r.m.nvar; ++v) {
    for (std::int32_t k = 1; k <= r.m.ncomp[at(v)]; ++k) {
      char& l = r.c.subset[at(r.m.colbf[at(v)] + k)];
      if (l == 'x' || l == 'n') continue;
      l = letter;
      ++(letter == 'x' ? r.c.exog : r.c.endog)[at(v)];
    }
  }
  return true;
}

// One statement of the kind given, number cmdnum, from relative position
// positn after its keyword. False when enincf is to return.
bool apply_statement(closure_run& r, keyword kind, std::int32_t cmdnum, std::int32_t positn) {
  switch (kind) {
    case keyword::exogenous:
      return choice_statement(r, cmdnum, positn, 'x');
    case keyword::endogenous:
      return choice_statement(r, cmdnum, positn, 'n');
    case keyword::swap:
      return swap_statement(r, cmdnum, positn);
    case keyword::rest:
      return rest_statement(r, cmdnum, positn);
  }
  return true;
}

// Every component must have been given a status: the table of the
// variables with components left unspecified, then the stop. False after
// the stop.
bool all_specified(closure_run& r) {
  const auto& m = r.m;
  bool reported = false;
  for (std::int32_t v = 1; v <= m.nvar; ++v) {
    const std::int32_t n = m.ncomp[at(v)];
    if (n == 0) continue;
    std::int32_t nx = 0, nn = 0, nu = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      const char l = r.c.subset[at(m.colbf[at(v)] + k)];
      if (l == 'x') {
        ++nx;
      } else if (l == 'n') {
        ++nn;
      } else {
        ++nu;
      }
    }
    if (nu == 0) continue;
    if (!reported) {
      say("\\\\n %% Some components of the following variables have\\\\n  not been specified exogenous or "
          "endogenous:");
      say("   Variable              Exog        Endog       Unspecified  Total");
      reported = true;
    }
    std::string line = "    " + std::string(fixed_text::pad((*m.vcnam)(v).substr(0, 12), 12));
    for (const std::int32_t x : {nx, nn, nu, n}) {
      line += ffmt::format_int(x, "I12").value_or("");
    }
    say(lit(line));
  }
  if (!reported) return true;
  say("\\\\n ? Maybe put \"rest endogenous ;\" in Command file?\\\\n");
  termination::status_stop(tag_enincf, "E-not all variables specified exogenous or endogenous",
                           termination::user_err_id, r.errmes);
  return false;
}

}  // namespace

void enincf(const closure_model& m, bool hvclos, const closure_arrays& c, std::int32_t mmcomp, std::string_view dname,
            std::span<std::int32_t> comps, std::span<std::int32_t> comp2, std::int32_t llinew,
            const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_enincf);
  closure_run r(m, hvclos, c, mmcomp, dname, comps, comp2, cm, errmes, termination::inner_status(errmes),
                std::min<std::int32_t>(llinew, component_choice::max_line), label_tables_of(m));
  if (hvclos && !letters_from_loaded(r)) return;
  // The statements one at a time, in the order in which they stand.
  for (;;) {
    std::optional<keyword> kind;
    std::int32_t cmdnum = 0, positn = 0;
    if (!next_statement(r, kind, cmdnum, positn)) return;
    if (!kind) break;
    if (!apply_statement(r, *kind, cmdnum, positn)) return;
  }
  if (!all_specified(r)) return;
  lists_from_letters(m, c, r.st.text);
  if (r.st.is_error()) return;
  say("(Finished specifying closure.)");
}

}  // namespace closure_statements
