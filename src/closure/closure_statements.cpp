// The closure statements of the Command file taken in file order (enincf),
// the swap statement (encksw, enchvc) and the refusal of closure statements
// beside a whole closure taken from a file (cmusck).
#include "closure/closure_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/array_view.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/text_scan.h"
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
#include "startup/krmanref.h"
#include "startup/unit_pool.h"
#include "textdata/how_much_data.h"
#include "textdata/krcta2.h"
#include "textdata/real_arrays.h"

namespace closure_statements {
namespace {

constexpr std::string_view tag_enincf = "ENINCF";
constexpr std::string_view tag_encksw = "ENCKSW";

using arrays::at;
using kr_output::num;
std::string lit(std::string_view s) { return kr_output::literal_text(fixed_text::trim_right(s)); }
void say(const std::string& text) { kr_output::kr_to_out_1("t", 0, text); }

using fixed_text::lower;

// The number of a variable named name: among the variable names, or with
// levok among the levels names; 0 when neither holds it.
std::int32_t find_variable(std::string_view name, const closure_model& m) {
  std::string st(termination::status_width, ' ');
  bool found = false;
  std::int32_t pos = 0;
  gicfd(fixed_text::trim_right(name), m.nvar, *m.vcnam, 1, m.nvar, found, pos, st);
  if (found) return pos;
  if (m.levok && m.cvclvn != nullptr) {
    gicfd(fixed_text::trim_right(name), m.nvar, *m.cvclvn, 1, m.nvar, found, pos, st);
    if (found) return pos;
  }
  return 0;
}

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

void enchvc(char type, std::span<const std::int32_t> comp, std::int32_t ncmp, std::int32_t ncomp, std::int32_t colbf,
            std::span<char> env, std::int32_t& exog, std::int32_t& endog) {
  const std::int32_t n = ncmp == -1 ? ncomp : ncmp;
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t c = ncmp == -1 ? k : comp[at(k)];
    env[at(colbf + c)] = type;
    if (type == 'n') {
      --exog;
      ++endog;
    } else {
      ++exog;
      --endog;
    }
  }
}

void encksw(std::int32_t /*mmcomp*/, std::string_view vname1, std::span<const std::int32_t> comm1, std::int32_t ncmp1,
            std::string_view vname2, std::span<const std::int32_t> comm2, std::int32_t ncmp2, const closure_model& m,
            std::span<std::int32_t> endog, std::span<std::int32_t> exog, std::span<char> subset, std::int32_t cmdnum,
            std::int32_t cmdpos, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_encksw);
  std::string st(termination::status_width, ' ');
  if (!krcmdf(st)) {
    termination::status_stop(tag_encksw, "E-Expect Command file", termination::prog_err_id, errmes);
    return;
  }
  auto show_statement = [&] { cmsep("sm", cmdnum, cmdpos, cm, st); };
  auto fail = [&] { termination::status_stop(tag_encksw, "E-Swap failed", termination::user_err_id, errmes); };
  const std::int32_t v1 = find_variable(vname1, m);
  const std::int32_t v2 = v1 > 0 ? find_variable(vname2, m) : 0;
  if (v1 == 0 || v2 == 0) {
    show_statement();
    say("\\\\n There is no variable called '" + lit(v1 == 0 ? vname1 : vname2) + "'.");
    fail();
    return;
  }
  const std::string n1 = lit(vname1), n2 = lit(vname2);
  const std::string header = "\\\\n Swap of components of variables '" + n1 + "' and '" + n2 + "' failed because:";
  const std::int32_t size1 = m.ncomp[at(v1)], size2 = m.ncomp[at(v2)];
  const std::int32_t ncv1 = ncmp1 == -1 ? size1 : ncmp1;
  const std::int32_t ncv2 = ncmp2 == -1 ? size2 : ncmp2;
  for (const auto& [ncv, size, name] : {std::tuple{ncv1, size1, n1}, std::tuple{ncv2, size2, n2}}) {
    if (ncv > size) {
      say(header);
      say(" The number of swap components (" + num(ncv) + ") of '" + name + "' is greater than");
      say(" the total number of components of '" + name + "', (" + num(size) + ").");
      fail();
      return;
    }
  }
  if (ncv1 != ncv2) {
    say("\\\\n Number of components to be swapped between '" + n1 + "'\\\\n  and '" + n2 + "' not compatible.");
    say(" This is because the number of swap components (" + num(ncv1) + ") of  on the left hand side");
    say(" is not equal to the number (" + num(ncv2) + ") on the right hand side.");
    fail();
    return;
  }
  const bool labelled = m.tables != nullptr;
  // The label of component k of variable v: its name with its elements.
  auto label = [&](std::int32_t v, std::int32_t k) {
    std::string text(128, ' ');
    std::int32_t len = 0;
    const auto& t = *m.tables;
    // The label tables describe all variables of the model: find v there.
    bool found = false;
    std::int32_t vc = 0;
    gicfd(fixed_text::trim_right((*m.vcnam)(v)), t.numvc, t.vcnam, 1, t.numvc, found, vc, st);
    if (!found) return lit((*m.vcnam)(v)) + "(" + num(k) + ")";
    krcta2(vc, k, t.numvc, t.numvc, t.vcnam, t.vcnind, static_cast<std::int32_t>(t.vcstn.size()), t.vcstn, t.numst,
           t.stelst, t.ssz, t.elad, static_cast<std::int32_t>(t.stel.size()), t.stel, ",", true, text, len, st);
    return kr_output::literal_text(std::string_view(text).substr(0, static_cast<std::size_t>(std::max(len, 0))));
  };
  const char* side_names[2] = {"LHS", "RHS"};
  auto not_specified = [&](std::int32_t v, std::int32_t k, int side) {
    show_statement();
    if (labelled) {
      say("\\\\n " + label(v, k) + " [this is component number " + num(k) + "] on the " + side_names[side] +
          " of the swap\\\\n  statement has not been specified as exogenous or endogenous.");
    } else {
      say("\\\\n Component number " + num(k) + " of " + lit((*m.vcnam)(v)) + " on the " + side_names[side] +
          " of the swap\\\\n  statement has not been specified as exogenous or endogenous.");
    }
    say("  [Remember that the order of exog/endog/swap statements is important.]");
    krmanref::manreftt("krd3.5.2.4", "[See section 5.2.4 of KRD-3]", st);
    fail();
  };
  auto letter = [&](std::int32_t v, std::int32_t k) { return subset[at(m.colbf[at(v)] + k)]; };
  auto component = [&](std::span<const std::int32_t> comm, std::int32_t ncmp, std::int32_t j) {
    return ncmp == -1 ? j : comm[at(j)];
  };
  auto in_range = [&](std::span<const std::int32_t> comm, std::int32_t ncmp, std::int32_t v, const std::string& name) {
    if (ncmp == -1) return true;
    for (std::int32_t j = 1; j <= ncmp; ++j) {
      const std::int32_t k = comm[at(j)];
      if (k < 1 || k > m.ncomp[at(v)]) {
        say(header);
        say(" Component " + num(k) + " is not in range of valid components for " + name + ".");
        fail();
        return false;
      }
    }
    return true;
  };
  char tp1 = ' ';
  if (ncv2 != 0) {
    if (!in_range(comm1, ncmp1, v1, n1)) return;
    const std::int32_t first = component(comm1, ncmp1, 1);
    tp1 = letter(v1, first);
    if (tp1 != 'x' && tp1 != 'n') return not_specified(v1, first, 0);
    for (std::int32_t j = 2; j <= ncv1; ++j) {
      const std::int32_t k = component(comm1, ncmp1, j);
      const char l = letter(v1, k);
      if (l != 'x' && l != 'n') return not_specified(v1, k, 0);
      if (l != tp1) {
        show_statement();
        if (labelled) {
          say("\\\\n " + label(v1, first) + " [this is component number " + num(first) + "] and\\\\n  " + label(v1, k) +
              " [this is component number " + num(k) +
              "] on the LHS side of the swap\\\\n  statement are of different exogenous/endogenous types.");
        } else {
          say("\\\\n Component numbers " + num(first) + " and " + num(k) + " of " + lit((*m.vcnam)(v1)) +
              "\\\\n  on the LHS side of the swap statement are\\\\n  of different exogenous/endogenous types.");
        }
        say(std::string("   [First is ") + word_of(tp1) + " while the second is " + word_of(l) + ".]");
        fail();
        return;
      }
    }
    const char wanted = tp1 == 'x' ? 'n' : 'x';
    if (!in_range(comm2, ncmp2, v2, n2)) return;
    for (std::int32_t j = 1; j <= ncv2; ++j) {
      const std::int32_t k = component(comm2, ncmp2, j);
      const char l = letter(v2, k);
      if (l != 'x' && l != 'n') return not_specified(v2, k, 1);
      if (l != wanted) {
        show_statement();
        if (labelled) {
          say("\\\\n " + label(v2, k) + " [this is component number " + num(k) +
              "] on the RHS side of the\\\\n  swap statement is of the SAME exogenous/endogenous type as all\\\\n"
              "  components on the LHS of the swap statement, namely " +
              word_of(tp1) + ".");
        } else {
          say("\\\\n Component number " + num(k) + " of " + lit((*m.vcnam)(v2)) +
              " on the RHS side of the\\\\n  swap statement is of the SAME exogenous/endogenous type as all\\\\n"
              "  components on the LHS of the swap statement, namely " +
              word_of(tp1) + ".");
        }
        say("  [Those on RHS should be of opposite type from those on LHS.]");
        fail();
        return;
      }
    }
    enchvc(wanted, comm1, ncmp1, size1, m.colbf[at(v1)], subset, exog[at(v1)], endog[at(v1)]);
    enchvc(tp1, comm2, ncmp2, size2, m.colbf[at(v2)], subset, exog[at(v2)], endog[at(v2)]);
  }
  say(" (Swapped " + num(ncv1) + " component(s) of '" + lit((*m.vcnam)(v1)) + "' and '" + lit((*m.vcnam)(v2)) + "'.)");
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

void enincf(const closure_model& m, bool hvclos, const closure_arrays& c, std::int32_t mmcomp, std::string_view dname,
            std::span<std::int32_t> comps, std::span<std::int32_t> comp2, std::int32_t llinew,
            const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_enincf);
  termination::inner_status st(errmes);
  std::int32_t ncol = 0;
  for (std::int32_t v = 1; v <= m.nvar; ++v) ncol += m.ncomp[at(v)];
  if (hvclos) {
    closure_lists::ssltc('x', 'n', c.exog, c.exlst, m.ncomp, ncol, m.nvar, c.mmlist,
                         static_cast<std::int32_t>(c.subset.size()), 1, c.subset, st.text);
    if (st.is_error()) return;
  }
  std::optional<component_choice::label_tables> labels;
  if (m.tables != nullptr) {
    const auto& t = *m.tables;
    labels.emplace(
        component_choice::label_tables{t.numvc, t.vcnam, t.vcnind, t.vcstn, t.stelst, t.ssz, t.elad, t.stel});
  }
  std::vector<std::int32_t> arg(component_statements::max_arguments, 0);
  std::vector<std::string> arge(arg.size());
  const std::int32_t width = std::min<std::int32_t>(llinew, component_choice::max_line);

  // The components of one side (a variable with component numbers or with
  // arguments) read from the word at relative position start of statement
  // cmdnum, of the kind given, into out; ncmp -1 for all components. False
  // after a stop.
  auto read_side = [&](outside_system::statement_kind kind, std::int32_t cmdnum, const std::string& w,
                       std::int32_t start, std::int32_t& after, std::string& vname, std::span<std::int32_t> out,
                       std::int32_t& ncmp) -> bool {
    const auto paren = w.find('(');
    // A variable of the model that the condensed system does not hold.
    const std::string word = w.substr(0, paren);
    if (find_variable(word, m) == 0 &&
        outside_system::refused(word, m.levok, kind, cmdnum, start, tag_enincf, errmes)) {
      return false;
    }
    if (paren == std::string::npos) {
      std::string name(80, ' ');
      char which = 'a';
      std::int32_t vnum = 0;
      bool isinc = true;
      ncmp = 0;
      cmgvcl(cmdnum, start, after, name, which, vnum, m.nvar, *m.vcnam, m.ncomp, m.levok && m.cvclvn != nullptr,
             m.cvclvn != nullptr ? *m.cvclvn : *m.vcnam, mmcomp, dname, out, ncmp, isinc, st.text);
      if (st.is_error()) return false;
      vname = std::string(fixed_text::trim_right(name));
      if (which == 'a') ncmp = -1;
      return true;
    }
    if (m.tables == nullptr || !m.ssinav) {
      argument_lists::mark_statement(cmdnum, start, st.text);
      say("Cannot process '" + lit(w) + "'.\\\\n Set,subset and/or variable argument info is not available.");
      termination::status_stop(tag_enincf, "E-Set or variable info not available", termination::user_err_id, errmes);
      return false;
    }
    if (paren == 0) {
      argument_lists::mark_statement(cmdnum, start, st.text);
      say("\\\\n Variable name expected immediately before '('.\\\\n  (Check that you have not unintentionally "
          "left a \\\\n   space between a variable name and its arguments\\\\n   in the Command file.)");
      termination::status_stop(tag_enincf, "E-No variable name before '('", termination::user_err_id, errmes);
      return false;
    }
    vname = w.substr(0, std::min<std::size_t>(paren, 25));
    std::int32_t narg = 0;
    cmgas(cmdnum, start, after, m.tables->numst, m.tables->numst, m.tables->stnam, true,
          component_statements::max_arguments, narg, arg, arge, st.text);
    if (st.is_error()) return false;
    bool argok = false;
    bool isinc = true;
    ncmp = 0;
    const component_choice::statement_position where{cmdnum, argument_lists::statement_absolute(cmdnum, start)};
    clcmpa(vname, component_statements::max_arguments, narg, arg, arge, *m.tables, mmcomp, dname, 0, out, ncmp, m.levok,
           &where, argok, isinc, st.text);
    if (st.is_error()) return false;
    if (!argok) {
      termination::status_stop(tag_enincf, "E-CLCMPA error", termination::prog_err_id, errmes);
      return false;
    }
    return true;
  };

  // Applies the choice of one variable with letter target; recounts the
  // other side from the letters.
  auto apply = [&](std::int32_t cmdnum, std::int32_t start, const std::string& vname, char target,
                   std::int32_t ncmp) -> bool {
    const bool exo = target == 'x';
    std::int32_t vnum = 0, nadd = 0, notnew = 0;
    bool doneok = false;
    const component_choice::statement_position where{cmdnum, argument_lists::statement_absolute(cmdnum, start)};
    const std::span<std::int32_t> counts = exo ? c.exog : c.endog;
    cai1v2(m.nvar, m.ncomp, *m.vcnam, m.colbf, " ", word_of(target), 0, 0, {},
           static_cast<std::int32_t>(c.subset.size()), 0, c.subset, vname, ncmp == -1 ? 'a' : 's', target, 't', vnum,
           mmcomp, 0, std::max(ncmp, 0), comps, false, 'y', counts, counts, width, nadd, notnew,
           m.levok && m.cvclvn != nullptr, m.cvclvn, labels ? &*labels : nullptr, &where, doneok, st.text);
    if (st.is_error()) return false;
    if (!doneok) {
      termination::status_stop(tag_enincf, "E-CHAI1V error", termination::prog_err_id, errmes);
      return false;
    }
    const char other = exo ? 'n' : 'x';
    std::int32_t count = 0;
    for (std::int32_t k = 1; k <= m.ncomp[at(vnum)]; ++k) {
      if (c.subset[at(m.colbf[at(vnum)] + k)] == other) ++count;
    }
    (exo ? c.endog : c.exog)[at(vnum)] = count;
    if (!hvclos && notnew > 0) {
      argument_lists::mark_statement(cmdnum, start, st.text);
      say("\\\\n %% Some components of '" + lit((*m.vcnam)(vnum)) + "' have been specified more than once.");
      termination::status_stop(tag_enincf, "E-NOTNEW > 0 after CHAI1V called.", termination::user_err_id, errmes);
      return false;
    }
    return true;
  };

  // "v = zero|nonzero|positive|negative value on file <name> [header "XXXX"] ;":
  // the components of v whose value in the array on the file meets the
  // condition get the target letter. vword: the variable's word at relative
  // position vstart; after: the position after "=".
  auto values_form = [&](std::int32_t cmdnum, const std::string& vword, std::int32_t vstart, std::int32_t after,
                         char target) {
    auto refuse = [&](std::int32_t rel, const std::string& message, std::string_view status) {
      argument_lists::mark_statement(cmdnum, rel, st.text);
      say(message);
      termination::status_stop(tag_enincf, status, termination::user_err_id, errmes);
    };
    bool found = false;
    std::int32_t v = 0;
    std::string lookup(termination::status_width, ' ');
    gicfd(vword, m.nvar, *m.vcnam, 1, m.nvar, found, v, lookup);
    if (!found && outside_system::refused(vword, false, kind_of(target), cmdnum, vstart, tag_enincf, errmes)) return;
    if (!found) return refuse(vstart, " \\\\n %% Unknown variable '" + lit(vword) + "'.", "E-Unknown variable");
    std::string w, cond;
    std::int32_t wstart = 0, next = 0;
    argument_lists::statement_word(cmdnum, after, w, wstart, next, st.text);
    cond = lower(w);
    if (cond != "zero" && cond != "nonzero" && cond != "positive" && cond != "negative") {
      return refuse(wstart,
                    "\\\\n %% Expected 'zero', 'nonzero', 'positive' or\\\\n   'negative' but found '" + lit(w) + "'.",
                    "E-Expected zero/nonzero etc");
    }
    for (const std::string_view word : {"value", "on", "file"}) {
      cmexwd(word, next, next, 0, cmdnum, cm, st.text);
      if (st.is_error()) return;
    }
    std::string fname;
    argument_lists::statement_word(cmdnum, next, fname, wstart, next, st.text);
    if (fname.size() > 512) fname.resize(512);
    argument_lists::statement_word(cmdnum, next, w, wstart, next, st.text);
    if (st.is_error()) return;
    const bool on_header = lower(w) == "header";
    std::string header;
    if (on_header) {
      argument_lists::statement_word(cmdnum, next, w, wstart, next, st.text);
      if (st.is_error()) return;
      if (w.size() > 2 && w.front() == '"' && w.back() == '"') {
        const std::string inner = w.substr(1, w.size() - 2);
        if (inner.size() > 4) {
          return refuse(wstart,
                        "\\\\n %% Headers are restricted to 4 characters but found header '" + lit(inner) + "'.",
                        "E-Header is too long");
        }
        header = std::string(fixed_text::pad(inner, 4));
        cmexwd(";", next, next, 0, cmdnum, cm, st.text);
        if (st.is_error()) return;
      } else {
        return refuse(wstart, "\\\\n %% Expected header to be specified between \"\" but found " + lit(w),
                      "E-Unexpected header");
      }
    } else if (w != ";") {
      return refuse(wstart, "\\\\n %% Expected \"header\" or \";\" but found \"" + lit(w) + "\".",
                    "E-Expected \"header\" or \";\"");
    }
    // Opening, without echoing the Command file's input meanwhile.
    const bool echo = kreci(st.text);
    krseci(false, st.text);
    std::int32_t unit = 0;
    krunit("new", unit, st.text);
    if (st.is_error()) return;
    std::string name = fname;
    name.resize(512, ' ');
    qgecmf(name, st.text);
    if (st.is_error()) return;
    bool openok = false;
    opflpn(unit, fixed_text::trim_right(name), "old", on_header ? "header" : "formatted", openok, st.text);
    krseci(echo, st.text);
    if (!openok) {
      krunit("end", unit, st.text);
      termination::status_stop(tag_enincf, "E-Closure values file not opened", termination::user_err_id, errmes);
      return;
    }
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t numdim = 0, size = 0;
    char datatp = 'r';
    if (on_header) {
      hahmd7(unit, header, true, false, true, 'r', datatp, numdim, dimsz, size, st.text);
      if (st.is_error()) return;
    } else {
      txhmd2(unit, true, datatp, numdim, dimsz, st.text);
      if (st.is_error()) return;
      size = 1;
      for (std::int32_t k = 0; k < numdim; ++k) size *= dimsz[static_cast<std::size_t>(k)];
      krrew(unit, st.text);
      if (st.is_error()) return;
    }
    const std::int32_t n = m.ncomp[at(v)];
    if (size != n) {
      return refuse(vstart, "\\\\n Expected " + num(n) + " values but found " + num(size) + ".",
                    "E-Unexpected amount of data on closure values file");
    }
    std::vector<float> rvect(static_cast<std::size_t>(std::max(size, 1)), 0.0f);
    if (on_header) {
      partial_access::read_request req;
      req.readunit = unit;
      req.header = header;
      req.readintosingle = true;
      req.singlearr = rvect;
      req.dimarray[0] = size;
      req.hmtoreadarray[0] = size;
      std::string lname(70, ' ');
      std::int32_t ndim = 0;
      krbas1_procedures::tphasetandeltinfo seinfo;
      krbas1_procedures::tphabasicinfo basic;
      getv3hace(req, partial_access::read_results{lname, ndim, seinfo, basic}, st.text);
      if (st.is_error()) return;
    } else {
      std::array<std::int32_t, 7> d{}, s{}, nread{}, stn{}, eln{};
      d.fill(1);
      s.fill(1);
      d[0] = size;
      std::string dftopt = "  ";
      bool doneok = false;
      rwr7tx("r", unit, 'v', false, false, 1, d, rvect, s, size, "DRVECT", rvect, 1, nread, dftopt, " ", false, 0,
             false, false, " ", stn, eln, textdata::set_tables{}, false, doneok, false, "", "", st.text);
      if (st.is_error()) return;
      if (!doneok) {
        termination::status_stop(tag_enincf, "E-Error reading closure values file", termination::user_err_id, errmes);
        return;
      }
    }
    clseq(unit, "keep", st.text);
    krunit("end", unit, st.text);
    if (st.is_error()) return;
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const float x = rvect[at(i)];
      const bool take = cond == "zero"       ? x == 0.0f
                        : cond == "nonzero"  ? !(x == 0.0f)
                        : cond == "positive" ? x > 0.0f
                                             : x < 0.0f;
      if (!take) continue;
      ++count;
      if (count > mmcomp || static_cast<std::size_t>(count) > comps.size()) {
        incpar(count, std::min<std::int32_t>(mmcomp, static_cast<std::int32_t>(comps.size())), dname, st.text);
        return;
      }
      comps[at(count)] = i;
    }
    const std::string vname(fixed_text::trim_right((*m.vcnam)(v)));
    if (count == 0) {
      say("\\\\n (No components of '" + lit(vname) + "' set " + word_of(target) + ".)");
      return;
    }
    apply(cmdnum, vstart, vname, target, count);
  };

  const std::array<std::string_view, 4> keywords{"exogenous", "endogenous", "swap", "rest"};
  const std::int32_t nkinds = hvclos ? 3 : 4;
  for (;;) {
    // The earliest statement not yet taken of any kind.
    std::int32_t best = cm.ncm + 5;
    std::int32_t kind = -1;
    for (std::int32_t k = 0; k < nkinds; ++k) {
      std::int32_t n = 0;
      cmgnck(keywords[static_cast<std::size_t>(k)], n, cm, st.text);
      if (st.is_error()) return;
      if (n > 0) {
        krcm::release_statement(cm, n);
        if (n < best) {
          best = n;
          kind = k;
        }
      }
    }
    if (kind < 0) break;
    std::int32_t cmdnum = 0;
    cmgnck(keywords[static_cast<std::size_t>(kind)], cmdnum, cm, st.text);  // takes it
    if (st.is_error()) return;
    std::string w;
    std::int32_t start = 0, next = 0;
    argument_lists::statement_word(cmdnum, 1, w, start, next, st.text);  // the keyword
    if (st.is_error()) return;
    std::int32_t positn = next;

    if (kind == 3) {  // rest exogenous|endogenous
      argument_lists::statement_word(cmdnum, positn, w, start, next, st.text);
      if (st.is_error()) return;
      const std::string head = lower(w.substr(0, std::min<std::size_t>(3, w.size())));
      if (head != "exo" && head != "end") {
        termination::status_stop(tag_enincf, "E-Unexpected word", termination::prog_err_id, errmes);
        return;
      }
      const char letter = head == "exo" ? 'x' : 'n';
      for (std::int32_t v = 1; v <= m.nvar; ++v) {
        for (std::int32_t k = 1; k <= m.ncomp[at(v)]; ++k) {
          char& l = c.subset[at(m.colbf[at(v)] + k)];
          if (l == 'x' || l == 'n') continue;
          l = letter;
          ++(letter == 'x' ? c.exog : c.endog)[at(v)];
        }
      }
      continue;
    }

    if (kind == 2) {  // swap left = right ;
      if (!argument_lists::statement_word(cmdnum, positn, w, start, next, st.text)) {
        termination::status_stop(tag_enincf, "E-Word not found", termination::prog_err_id, errmes);
        return;
      }
      const std::int32_t lhs_start = start;
      std::string vname1, vname2;
      std::int32_t ncmp1 = 0, ncmp2 = 0, after = 0;
      if (!read_side(outside_system::statement_kind::swap, cmdnum, w, start, after, vname1, comps, ncmp1)) return;
      cmexwd("=", after, after, 0, cmdnum, cm, st.text);
      if (st.is_error()) return;
      argument_lists::statement_word(cmdnum, after, w, start, next, st.text);
      if (st.is_error()) return;
      if (!read_side(outside_system::statement_kind::swap, cmdnum, w, start, after, vname2, comp2, ncmp2)) return;
      cmexwd(";", after, after, 0, cmdnum, cm, st.text);
      if (st.is_error()) return;
      encksw(mmcomp, vname1, comps, ncmp1, vname2, comp2, ncmp2, m, c.endog, c.exog, c.subset, cmdnum,
             argument_lists::statement_absolute(cmdnum, lhs_start), cm, st.text);
      if (st.is_error()) return;
      continue;
    }

    // exogenous / endogenous: variables until ";".
    const char target = kind == 0 ? 'x' : 'n';
    bool return_now = false;
    for (;;) {
      if (!argument_lists::statement_word(cmdnum, positn, w, start, next, st.text)) {
        if (st.is_error()) return;
        break;
      }
      if (w == ";") break;
      if (w.find('(') == std::string::npos) {
        std::string peek;
        std::int32_t pstart = 0, pnext = 0;
        if (argument_lists::statement_word(cmdnum, next, peek, pstart, pnext, st.text) && peek == "=") {
          // The components chosen by the values of an array on a file; this
          // form ends the statement.
          values_form(cmdnum, w, start, pnext, target);
          return_now = st.is_error() || errmes.is_error();
          break;
        }
        if (st.is_error()) return;
      }
      std::string vname;
      std::int32_t ncmp = 0, after = 0;
      if (!read_side(kind_of(target), cmdnum, w, start, after, vname, comps, ncmp)) return;
      if (!apply(cmdnum, start, vname, target, ncmp)) return;
      positn = after;
    }
    if (return_now) return;
  }

  // Every component must have been given a status.
  bool reported = false;
  for (std::int32_t v = 1; v <= m.nvar; ++v) {
    const std::int32_t n = m.ncomp[at(v)];
    if (n == 0) continue;
    std::int32_t nx = 0, nn = 0, nu = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      const char l = c.subset[at(m.colbf[at(v)] + k)];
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
  if (reported) {
    say("\\\\n ? Maybe put \"rest endogenous ;\" in Command file?\\\\n");
    termination::status_stop(tag_enincf, "E-not all variables specified exogenous or endogenous",
                             termination::user_err_id, errmes);
    return;
  }
  lists_from_letters(m, c, st.text);
  if (st.is_error()) return;
  say("(Finished specifying closure.)");
}

}  // namespace closure_statements
