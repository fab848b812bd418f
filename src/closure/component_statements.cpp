// Choices of variable components by argument lists, set lists, typed lines,
// terminal dialogues and the subtotal and retained-list statements.
#include "closure/component_statements.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/message_text.h"
#include "closure/component_reading.h"
#include "closure/list_forms.h"
#include "closure/list_printing.h"
#include "closure/outside_system.h"
#include "cmdfile/argument_lists.h"
#include "cmdfile/component_choice.h"
#include "cmdfile/statement_access.h"
#include "startup/answers.h"
#include "tables/krcm.h"
#include "textnum/array_view.h"
#include "textnum/text_scan.h"
#include "values/subset_relations.h"

namespace component_statements {

// Turns choices of variable components, typed or from command statements, into letters in a subset
// array and counts per variable. chasl handles a typed line, chfew and chsome ask name by name or
// variable by variable, and cmchss works through keyword statements. chasl and cmchss share two
// helpers: clcmpa turns arguments into component numbers, and chsvs picks variables by their
// argument sets. The letters are changed mainly through chai1v and cai1v2, which also report
// repeats. Except for cmchss, which prepares them itself, these routines need letters and counts
// set up by the caller.
std::vector<std::int32_t> column_offsets(std::span<const std::int32_t> vectle) {
  std::vector<std::int32_t> colbf(vectle.size(), 0);
  std::int32_t sum = 0;
  for (std::size_t v = 0; v < vectle.size(); ++v) {
    // The offset is the number of components before variable v, so component j of v has its letter
    // at position offset + j. Sizes 3, 1, 2 give 0, 3, 4.
    colbf[v] = sum;
    sum += vectle[v];
  }
  return colbf;
}

}  // namespace component_statements

namespace {

using component_statements::model_tables;

constexpr std::string_view tag_clcmpa = "CLCMPA";
constexpr std::string_view tag_chsvs = "CHSVS";
constexpr std::string_view tag_chasl = "CHASL";
constexpr std::string_view tag_chfew = "CHFEW";
constexpr std::string_view tag_chsome = "CHSOME";
constexpr std::string_view tag_cmchss = "CMCHSS";

using arrays::at;
using kr_output::num;
using message_text::trimmed::lit;
using message_text::say;

bool recovery() {
  std::string st(70, ' ');
  return krrec(st);
}

// First argument set of variable v in the flat list vcstn (offset before it).
std::int32_t argument_offset(std::span<const std::int32_t> vcnind, std::int32_t v) {
  std::int32_t off = 0;
  // With vcnind 2, 0, 1 the offset for variable 3 is 2, and its one argument set is entry 3 of
  // vcstn.
  for (std::int32_t i = 1; i < v; ++i) off += vcnind[at(i)];
  return off;
}

// Adds variable v to vord(1..nvch) unless it is there already.
bool remember(std::int32_t v, std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch,
              std::string_view tag, termination::status_ref errmes) {
  for (std::int32_t i = 1; i <= nvch; ++i) {
    if (vord[at(i)] == v) return true;
  }
  // Both the stated capacity and the real length of vord are checked before the write; nvch goes
  // up only on success.
  if (nvch + 1 > dvord || static_cast<std::size_t>(nvch + 1) > vord.size()) {
    termination::status_stop(tag, "E-DVORD is too small", termination::prog_err_id, errmes);
    return false;
  }
  vord[at(++nvch)] = v;
  return true;
}

}  // namespace

// Works out the component numbers of one variable written with arguments. arg holds a set number
// for a set and 0 for a quoted element, whose text is then in arge. After the name and argument
// checks, the loops run over the elements of the argument sets and append to comps after skcomp +
// ncmp, so ncmp must be set on entry. where is null for typed lines.
void clcmpa(std::string_view vname, std::int32_t mmarg, std::int32_t narg, std::span<const std::int32_t> arg,
            std::span<const std::string> arge, const model_tables& t, std::int32_t mmcomp, std::string_view dname,
            std::int32_t skcomp, std::span<std::int32_t> comps, std::int32_t& ncmp, bool levok,
            const component_choice::statement_position* where, bool& argok, bool& isinc,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_clcmpa);
  using component_statements::max_index_arguments;
  if (narg > max_index_arguments) {
    termination::status_stop(tag_clcmpa, "E-XMMARG too small", termination::prog_err_id, errmes);
    return;
  }
  if (mmarg > max_index_arguments) {
    termination::status_stop(tag_clcmpa, "E-XMMARG too small [2]", termination::prog_err_id, errmes);
    return;
  }
  // From here on a return on the way leaves argok false for the caller; it turns true once the
  // numbers are complete.
  argok = false;
  const bool in_statement = where != nullptr && where->cmdnum > 0;
  // Errors in the input go through here: for a statement the position is marked first, then the
  // message is printed. Control can come back in recovery mode, so the code after a call to refuse
  // has to return.
  auto refuse = [&](const std::string& message) {
    if (in_statement) {
      std::string st(70, ' ');
      cmsep("sm", where->cmdnum, where->cmdpos, where->cm, st);
    }
    say(message);
    termination::error_stop(tag_clcmpa, errmes.view(), termination::inp_non_recov_err_id);
  };

  bool found = false;
  std::int32_t v = 0;
  gicfd(vname, t.numvc, t.vcnam, 1, t.numvc, found, v, errmes);
  // A levels name is looked up in a second list with the same numbering, so v is valid for the
  // tables whichever name was used.
  if (!found && levok) gicfd(vname, t.numvc, t.cvclvn, 1, t.numvc, found, v, errmes);
  if (!found && in_statement) {
    // As for the name without arguments (cmgvcl).
    std::string st(70, ' ');
    cmsep("sm", where->cmdnum, where->cmdpos, where->cm, st);
    say(" '" + lit(vname) +
        (levok ? "' is not one of the variables (linear or levels)." : "' is not one of the variables."));
    termination::status_stop(tag_clcmpa, "E-Unknown variable", termination::user_err_id, errmes);
    return;
  }
  if (!found) {
    refuse("\\\\n Unknown variable '" + lit(vname) + "'.");
    return;
  }
  const std::string name = lit(t.vcnam(v));
  const std::int32_t nind = t.vcnind[at(v)];
  // The count must match exactly; the lookups at off + k below would otherwise read the sets of
  // the next variable.
  if (nind != narg) {
    refuse("\\\\n Expected " + num(nind) + " arguments for variable '" + name + "', but found " + num(narg) + ".");
    return;
  }
  const std::int32_t off = argument_offset(t.vcnind, v);

  // Per argument: the clcma1 form (set number, or minus the set for one
  // element at position xarg), and the chain of subsets up to the variable's set.
  std::vector<std::int32_t> a1(static_cast<std::size_t>(std::max(narg, 1)), 0);
  std::vector<std::int32_t> xarg(a1.size(), 0);
  std::vector<std::int32_t> smapsk(a1.size(), 0);
  std::vector<std::int32_t> ssmaps(static_cast<std::size_t>(component_statements::max_chain), 0);
  std::vector<std::int32_t> extent(a1.size(), 1);
  std::int32_t nsmap = 0;
  for (std::int32_t k = 1; k <= narg; ++k) {
    const std::int32_t s = t.vcstn[at(off + k)];
    // The chains of the arguments lie one after another in ssmaps, and smapsk is the number of
    // entries before argument k. If the first argument needs two levels and the second one, smapsk
    // is 0 and 2 and nsmap ends at 3.
    smapsk[at(k)] = nsmap;
    if (arg[at(k)] < 0) break;  // refused below
    if (arg[at(k)] == 0) {
      bool in = false;
      std::int32_t p = 0;
      // Searches just the stretch of stel that belongs to set s. With elad 11 and a hit at p = 13
      // the element is number 3 of the set. The extent stays 1, so a quoted element contributes
      // one value to the loops below.
      gicfd(arge[at(k)], static_cast<std::int32_t>(t.stel.size()), t.stel, t.elad[at(s)], t.ssz[at(s)], in, p,
            errmes);
      if (!in) {
        refuse("\\\\n Argument number " + num(k) + " of variable '" + name + "' is '\"" + lit(arge[at(k)]) +
               "\"'.\\\\n  This is not an element of the required set '" + lit(t.stnam(s)) + "'.");
        return;
      }
      a1[at(k)] = -s;
      xarg[at(k)] = p - t.elad[at(s)] + 1;
      continue;
    }
    const std::int32_t a = arg[at(k)];
    bool answer = a == s;
    if (!answer) {
      std::int32_t level = 0;
      subset_relations::qbsmis(a, s, false, t.numss, t.numss, t.ssltsn, t.ssbgsn, answer, level,
                               component_statements::max_chain, subset_relations::chain_caller, nsmap, ssmaps,
                               errmes);
      if (errmes.is_error()) return;
      if (answer) nsmap += level;
    }
    if (!answer) {
      refuse("\\\\n Argument number " + num(k) + " of variable '" + name + "' is '" + lit(t.stnam(a)) +
             "'.\\\\n  This is not a subset of the required set '" + lit(t.stnam(s)) + "'.");
      return;
    }
    a1[at(k)] = a;
    extent[at(k)] = t.ssz[at(a)];
  }
  if (narg > component_statements::max_arguments) {
    termination::status_stop(tag_clcmpa, "E-NARG too large", termination::prog_err_id, errmes);
    return;
  }
  for (std::int32_t k = 1; k <= narg; ++k) {
    if (arg[at(k)] < 0) {
      termination::status_stop(tag_clcmpa, "E-Unexpected ARG value", termination::prog_err_id, errmes);
      return;
    }
  }

  // Odometer over the arguments, the first running fastest.
  std::vector<std::int32_t> index(a1.size(), 1);
  const std::int32_t first_new = ncmp;
  bool any_empty = false;
  // One empty set leaves no combination, so nothing is added; argok still becomes true and ncmp is
  // unchanged.
  for (std::int32_t k = 1; k <= narg; ++k) any_empty = any_empty || extent[at(k)] < 1;
  // With no arguments the body runs once and gives component 1.
  while (!any_empty) {
    // Components are numbered with the first argument running fastest. For sets of sizes 3 and 2,
    // element 2 of the first with the whole second gives 1 + 1 = 2 and then 1 + 1 + 1 * 3 = 5.
    std::int64_t comp = 1;
    std::int64_t mult = 1;
    for (std::int32_t k = 1; k <= narg; ++k) {
      std::int32_t p = 0;
      closure_lists::clcma1(index[at(k)], k, t.ssmpst, t.sttp, t.numss, t.ssios, narg, a1, xarg,
                            static_cast<std::int64_t>(t.ssmp.size()), t.ssmp, smapsk, nsmap, ssmaps, p, errmes);
      if (errmes.is_error()) return;
      const std::int32_t s = t.vcstn[at(off + k)];
      comp += static_cast<std::int64_t>(p - 1) * mult;
      // The stride grows by the size of the variable's own set, since the numbering covers the
      // whole variable even if the argument is a smaller subset.
      mult *= t.ssz[at(s)];
    }
    ++ncmp;
    incpar(static_cast<std::int64_t>(skcomp) + ncmp, std::min<std::int64_t>(mmcomp, comps.size()), dname, errmes);
    if (errmes.is_error()) return;
    comps[at(static_cast<std::int64_t>(skcomp) + ncmp)] = static_cast<std::int32_t>(comp);
    // Steps to the next combination: exhausted positions go back to 1 and the first one that is
    // not exhausted moves on. Extents 2 and 2 give (1,1), (2,1), (1,2), (2,2); when k passes narg
    // the loop ends.
    std::int32_t k = 1;
    while (k <= narg && index[at(k)] == extent[at(k)]) index[at(k++)] = 1;
    if (k > narg) break;
    ++index[at(k)];
  }
  argok = true;
  isinc = true;
  // Compares the new entries with one another, from the second one on. A subset whose elements
  // stand in another order than in the full set can give falling numbers, and isinc turns false.
  for (std::int32_t i = first_new + 2; i <= ncmp; ++i) {
    if (comps[at(skcomp + i)] <= comps[at(skcomp + i - 1)]) isinc = false;
  }
}

// Chooses the available components of the variables whose argument sets are exactly those in arg;
// a variable over a subset or a larger set does not match. narg 0 selects the variables without
// arguments. nfound = 0 is not an error here: a message is printed and the caller decides.
void chsvs(std::string_view olddes, std::string_view newdes, std::int32_t nvar, const krdup1::name_list& var,
           std::span<const std::int32_t> vectle, std::span<const std::int32_t> colbf, const krdup1::name_list& stnam,
           std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom, std::int32_t llinew,
           std::int32_t dbset, std::int32_t skbset, std::span<const char> bset, std::int32_t dsset,
           std::int32_t sksset, std::span<char> sset, std::span<const std::int32_t> vcnind,
           std::span<const std::int32_t> vcstn, std::int32_t narg, std::span<const std::int32_t> arg,
           std::int32_t& nfound, bool remord, std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch,
           bool chkbig, char newval, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_chsvs);
  nfound = 0;
  std::int32_t off = 0;
  for (std::int32_t v = 1; v <= nvar; ++v) {
    const std::int32_t nind = vcnind[at(v)];
    bool match = oldcom[at(v)] > 0 && nind == narg;
    for (std::int32_t k = 1; match && k <= narg; ++k) match = vcstn[at(off + k)] == arg[at(k)];
    // Has to happen before the continue, or a variable that does not match would leave its
    // argument sets to be read as those of the next one.
    off += nind;
    if (!match) continue;
    ++nfound;
    std::int32_t vnum = 0;
    std::int32_t nadd = 0;
    std::int32_t notnew = 0;
    bool doneok = false;
    const std::span<const std::int32_t> none;
    // 'a' takes the whole variable, so no component list is passed. Components chosen before are
    // reported in notnew, which is not looked at here: reaching a variable twice by its sets is
    // accepted.
    chai1v(nvar, vectle, var, colbf, olddes, newdes, dbset, skbset, bset, dsset, sksset, sset, var(v), 'a', newval,
           't', vnum, 0, 0, 0, none, chkbig, 'y', oldcom, newcom, llinew, nadd, notnew, doneok, errmes);
    if (!doneok) {
      termination::status_stop(tag_chsvs, "E-var by set arg choice not done correctly", termination::user_err_id,
                               errmes);
      return;
    }
    if (remord && !remember(v, dvord, vord, nvch, tag_chsvs, errmes)) return;
  }
  if (nfound > 0) return;
  if (narg == 0) {
    say("\\\\n There are no macro variables available for selection.");
    return;
  }
  std::string sets;
  for (std::int32_t k = 1; k <= narg; ++k) {
    std::string n(fixed_text::trim_right(stnam(arg[at(k)])));
    if (n.empty()) n = " ";
    sets += (k > 1 ? "," : "") + n;
  }
  const std::string line = " '(" + sets + ")'";
  if (line.size() > 80) {
    termination::status_stop(tag_chsvs, "E-LINE not long enough", termination::prog_err_id, errmes);
    return;
  }
  say("\\\\n There are no variables of the form");
  say(kr_output::literal_text(line));
  say("\\\\n available for selection.");
}

// Takes the line word by word from startp and applies each one before reading the next, so words
// before a failed one stay chosen. A word is a set list such as (A,B), a name with arguments, or a
// plain name; for a plain name with p.which 's' the user is asked for the components.
void chasl(std::string_view line, std::int32_t startp, const component_statements::choice_purpose& p,
           std::int32_t mmcomp, std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps,
           const model_tables* tables, bool ssinav, std::int32_t mmarg, bool remord, std::int32_t dvord,
           std::span<std::int32_t> vord, std::int32_t& nvch, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_chasl);
  if (mmarg > component_statements::max_index_arguments) {
    termination::status_stop(tag_chasl, "E-XMMARG too small", termination::prog_err_id, errmes);
    return;
  }
  const krdup1::name_list& vnam = *p.vnam;
  // A failed word: in recovery mode go on with the next word, otherwise stop.
  auto failed_word = [&] {
    termination::error_stop(tag_chasl, errmes.view(), termination::inp_non_recov_err_id);
  };
  std::vector<std::int32_t> arg(static_cast<std::size_t>(std::max(mmarg, 1)), 0);
  std::vector<std::string> arge(arg.size());
  std::int32_t pos = startp;
  bool any = false;
  for (;;) {
    bool found = false;
    std::int32_t tstart = 0;
    std::int32_t tend = 0;
    krgnwl(line, pos, found, tstart, tend, errmes);
    if (!found) break;
    any = true;
    const std::string word(line.substr(at(tstart), static_cast<std::size_t>(tend - tstart + 1)));
    pos = tend + 1;
    const auto paren = word.find('(');
    // A word that starts with "(" is a set list only under 'a'. Under 's' it goes on to the name
    // lookup further down.
    if (paren != std::string::npos && (paren == 0 ? p.which == 'a' : true)) {
      const bool setlist = paren == 0;
      // A set list needs the tables alone, while arguments of a named variable may be subsets and
      // so need the subset maps as well.
      if (tables == nullptr || (!setlist && !ssinav)) {
        say("Cannot process '" + lit(word) + "'.\\\\n " +
            (setlist ? "Set name and/or variable argument info is not available."
                     : "Set,subset and/or variable argument info is not available."));
        failed_word();
        continue;
      }
      // The argument list runs from the "(" to its ")" anywhere on the line.
      const std::int32_t from = tstart + static_cast<std::int32_t>(paren);
      std::int32_t narg = 0;
      bool syntok = true;
      bool argok = true;
      bool fndend = false;
      std::int32_t endpos = 0;
      clas("w", line.substr(at(from)), tables->numst, tables->numst, tables->stnam, !setlist, mmarg, narg, arg,
           arge, syntok, argok, fndend, endpos, false, errmes);
      // After a syntax error the end of the list is not known, so the scan cannot pick up behind
      // it and the line is given up.
      if (!syntok) {
        if (recovery()) {
          say("\\\\n Ignoring the rest of this input line.");
          return;
        }
        failed_word();
        return;
      }
      // endpos is relative to the "(", so it is turned into a position on the line: from 3 and
      // endpos 5 go on at column 8.
      pos = from + endpos;
      // Here the list was read to its end but its content was refused, so the words after it can
      // still be used.
      if (!argok) {
        failed_word();
        continue;
      }
      if (setlist) {
        std::int32_t nfound = 0;
        chsvs(p.bsdesc, p.ssdesc, p.nvar, vnam, p.ncomp, p.colbf, tables->stnam, p.bgcomp, p.sscomp, p.llinew,
              p.dbset, p.skbset, p.bigset, p.dsset, p.sksset, p.subset, tables->vcnind, tables->vcstn, narg, arg,
              nfound, remord, dvord, vord, nvch, p.chkbig, p.newval, errmes);
        if (nfound == 0) failed_word();
        continue;
      }
      const std::string vname = word.substr(0, paren);
      if (vname.size() > 80) {
        termination::status_stop(tag_chasl, "E-VNAME not long enough", termination::prog_err_id, errmes);
        return;
      }
      std::int32_t ncmp = 0;
      bool isinc = true;
      clcmpa(vname, mmarg, narg, arg, arge, *tables, mmcomp, dname, skcomp, comps, ncmp, false, nullptr, argok,
             isinc, errmes);
      if (!argok) continue;  // reported; in non-recovery mode the run has stopped
      std::int32_t vnum = 0;
      std::int32_t nadd = 0;
      std::int32_t notnew = 0;
      bool doneok = false;
      const component_choice::label_tables labels{tables->numvc, tables->vcnam, tables->vcnind, tables->vcstn,
                                                  tables->stelst, tables->ssz,   tables->elad,   tables->stel};
      // The component numbers are known by now, so 's' with ncmp entries of comps is used whatever
      // p.which is. Under 'a' a name with arguments therefore still means just those components.
      cai1v2(p.nvar, p.ncomp, vnam, p.colbf, p.bsdesc, p.ssdesc, p.dbset, p.skbset, p.bigset, p.dsset, p.sksset,
             p.subset, vname, 's', p.newval, p.tmpval, vnum, mmcomp, skcomp, ncmp, comps, p.chkbig, p.bigval,
             p.bgcomp, p.sscomp, p.llinew, nadd, notnew, false, nullptr, &labels, nullptr, doneok, errmes);
      if (!doneok) continue;
      // A repeat is reported after the choice has been applied; in recovery mode the variable is
      // still put in the order list and the scan goes on.
      if (notnew > 0) {
        say("\\\\n Some components of '" + lit(vnam(vnum)) + "' have been specified more than once.");
        failed_word();
      }
      if (remord && !remember(vnum, dvord, vord, nvch, tag_chasl, errmes)) return;
      continue;
    }
    // A variable name.
    std::int32_t ncmp = 0;
    char which = p.which;
    if (which == 's') {
      bool known = false;
      std::int32_t v = 0;
      // The name is looked up first so that the user is not asked for components of an unknown
      // variable. Such a name goes on to chai1v with ncmp 0, and doneok tells the result.
      gicfd(word, p.nvar, vnam, 1, p.nvar, known, v, errmes);
      if (known) {
        bool doneok = false;
        closure_lists::chgcn(vnam(v), p.bgcomp[at(v)], p.ssdesc, mmcomp, dname, skcomp, comps, p.llinew, ncmp,
                             doneok, errmes);
        if (!doneok || ncmp < 1) {
          say(" No change made to the variable '" + lit(word) + "'.)");
          failed_word();
          continue;
        }
      }
    }
    std::int32_t vnum = 0;
    std::int32_t nadd = 0;
    std::int32_t notnew = 0;
    bool doneok = false;
    chai1v(p.nvar, p.ncomp, vnam, p.colbf, p.bsdesc, p.ssdesc, p.dbset, p.skbset, p.bigset, p.dsset, p.sksset,
           p.subset, word, which, p.newval, p.tmpval, vnum, mmcomp, skcomp, ncmp, comps, p.chkbig, p.bigval, p.bgcomp,
           p.sscomp, p.llinew, nadd, notnew, doneok, errmes);
    if (!doneok) continue;
    if (remord && !remember(vnum, dvord, vord, nvch, tag_chasl, errmes)) return;
  }
  if (!any) {
    say("\\\\n No variables specified. (No change made.)");
    failed_word();
  }
}

// Lets the user name whole variables, one per line. numcho is the number of names, with 0 meaning
// that the user is asked for it. One bad name gives up the whole choice with doneok false and
// leaves earlier names in sset, newcom and vord, so the caller has to reset letters and counts
// before calling again.
void chfew(std::int32_t nvar, const krdup1::name_list& var, std::span<const std::int32_t> vectle,
           std::span<const std::int32_t> colbf, std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom,
           std::int32_t dbset, std::span<const char> bset, std::int32_t dsset, std::span<char> sset,
           std::string_view olddes, std::string_view newdes, std::int32_t numcho, bool remord, std::int32_t dvord,
           std::span<std::int32_t> vord, std::int32_t& nvch, std::int32_t llinew, bool& doneok,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag_chfew);
  // Names are read into 80 characters below, so a longer one could not be typed in full.
  for (std::int32_t v = 1; v <= nvar; ++v) {
    if (var(v).size() > 80) {
      tstlei(static_cast<std::int32_t>(var(v).size()), 80, "E 1 110", errmes);
      return;
    }
  }
  // The order list restarts here because a call may follow a failed one.
  if (remord) nvch = 0;
  const std::string olds(fixed_text::trim(olddes));
  const std::string news(fixed_text::trim(newdes));
  std::int32_t count = numcho;
  if (numcho == 0) {
    std::int32_t avail = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) avail += oldcom[at(v)] > 0 ? 1 : 0;
    say("\\\\n  Type in the NUMBER of " + olds + " vector variables you\\\\n   wish to be " + news + ".");
    krbet(1, avail, count, errmes);
    if (errmes.is_error()) return;
  } else if (numcho < 0) {
    termination::status_stop(tag_chfew, "E-Unexpected NUMCHO", termination::prog_err_id, errmes);
    return;
  }
  if (count > 1) {
    say("\\\\n  Type in the " + num(count) + " NAMES of the vectors you want\\\\n   to be " + news +
        "    (one per line).");
  }
  doneok = true;
  for (std::int32_t k = 1; k <= count; ++k) {
    const std::string ordinal = count == 1 ? "" : k == 1 ? "first " : k == count ? "last " : "next ";
    say(" Enter the NAME of the " + ordinal + "vector to be " + news + ".");
    std::string name(80, ' ');
    krincs(name, errmes);
    const std::string vname(fixed_text::trim(name));
    std::int32_t vnum = 0;
    std::int32_t nadd = 0;
    std::int32_t notnew = 0;
    bool ok = false;
    const std::span<const std::int32_t> none;
    chai1v(nvar, vectle, var, colbf, olddes, newdes, dbset, 0, bset, dsset, 0, sset, vname, 'a', 'y', '?', vnum, 0, 0,
           0, none, true, 'y', oldcom, newcom, llinew, nadd, notnew, ok, errmes);
    bool fail = !ok;
    // The lookup can succeed for a variable none of whose components are available; a zero count
    // after the call shows this.
    if (ok && newcom[at(vnum)] == 0) {
      say("\\\\n   No components of '" + lit(vname) + "' are " + news + ".");
      fail = true;
    } else if (ok && notnew > 0) {
      say("\\\\n   This is a repetition since vector '" + lit(vname) + "' has\\\\n    already been chosen to be " +
          news + ".");
      fail = true;
    }
    if (fail) {
      doneok = false;
      if (recovery()) return;
      termination::error_stop(tag_chfew, errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    // Repeats were refused above, so a variable cannot stand twice in vord and the plain append
    // needs no search.
    if (remord) {
      if (nvch + 1 > dvord || static_cast<std::size_t>(nvch + 1) > vord.size()) {
        termination::status_stop(tag_chfew, "E-DVORD is too small", termination::prog_err_id, errmes);
        return;
      }
      vord[at(++nvch)] = vnum;
    }
  }
}

// Goes through the variables in order and asks a, s or n for those with something available,
// repeating the question for a variable until its answer works. Earlier answers are kept, unlike
// in chfew, where one failure ends the choice. finaln gets the number chosen for each variable and
// sset the letters.
void chsome(std::string_view olddes, std::string_view newdes, std::int32_t nvar, const krdup1::name_list& var,
            std::span<const std::int32_t> vectle, std::span<const std::int32_t> colbf,
            std::span<const std::int32_t> orignu, std::int32_t mmlist, std::int32_t totino,
            std::span<const std::int32_t> origli, std::int32_t dbset, std::span<const char> bset, std::int32_t dsset,
            std::span<char> sset, std::int32_t llinew, std::span<std::int32_t> finaln, std::int32_t mmcomp,
            std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, bool& doneok,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_chsome);
  const std::string olds(fixed_text::trim(olddes));
  const std::string news(fixed_text::trim(newdes));
  std::string st(70, ' ');
  const bool full = krfprt(st);
  say("\\\\n What follows is a list of all the " + olds + " variables.");
  if (full) {
    say("\\\\n In each case type:     a, s or n     and RETURN\\\\n depending on whether you wish  ALL, SOME or NONE  "
        "of the ");
    say(" " + olds + " components of this variable to\\\\n  be " + news + ".");
    say(" (Alternatively, type:   w   and RETURN  to find out  which are the ");
    say("  " + olds + " components of this variable.");
  } else {
    say("   In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which \\\\n     are to be " + news + ".");
  }
  say(" ");
  std::int32_t nlistu = 0;  // list entries of the variables passed
  for (std::int32_t k = 1; k <= nvar; ++k) {
    // here is the number of entries of origli before variable k, which avlc is given to list it.
    // Fully available variables take up no entries: sizes 4, 3, 5 with counts 4, 2, 1 give here 0,
    // 0, 2.
    const std::int32_t here = nlistu;
    if (orignu[at(k)] > 0 && orignu[at(k)] < vectle[at(k)]) nlistu += orignu[at(k)];
    if (orignu[at(k)] == 0) {
      finaln[at(k)] = 0;
      continue;
    }
    const std::string name = lit(var(k));
    say(name);
    for (;;) {
      std::string choice(1, ' ');
      ansck(choice, "asnw", errmes);
      if (errmes.is_error()) return;
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(choice[0])));
      while (c == 'w') {
        closure_lists::avlc(olddes, nvar, k, var, vectle, orignu, mmlist, totino, origli, here, llinew, errmes);
        say(" Now enter a response  (a/s/n)  for variable '" + name + "'.");
        ansck(choice, "asnw", errmes);
        if (errmes.is_error()) return;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(choice[0])));
      }
      if (c == 'n') {
        finaln[at(k)] = 0;
        doneok = true;
        break;
      }
      std::int32_t ncmp = 0;
      bool ok = true;
      if (c == 's') {
        closure_lists::chgcn(var(k), orignu[at(k)], news, mmcomp, dname, skcomp, comps, llinew, ncmp, ok, errmes);
      }
      if (ok) {
        std::int32_t vnum = 0;
        std::int32_t nadd = 0;
        std::int32_t notnew = 0;
        finaln[at(k)] = 0;  // the count of this variable's answer
        chai1v(nvar, vectle, var, colbf, olddes, newdes, dbset, 0, bset, dsset, 0, sset, var(k), c, 'y', '?', vnum,
               mmcomp, skcomp, ncmp, comps, true, 'y', orignu, finaln, llinew, nadd, notnew, ok, errmes);
        if (ok) {
          // var(k) was passed by name, so the lookup is checked to have come back to the same
          // variable.
          if (vnum != k) {
            tstlei(vnum, k, "E 1 200", errmes);
            return;
          }
          doneok = true;
          break;
        }
      }
      doneok = false;
      // The status is tested before the mode: an error in it stops the run even in recovery mode,
      // and only a refused answer leads to another round.
      if (errmes.is_error()) {
        termination::error_stop(tag_chsome, errmes.view(), termination::user_err_id);
        return;
      }
      if (!recovery()) {
        termination::error_stop(tag_chsome, errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
      say(" Please enter the information for variable '" + name + "' again.");
      say(" Begin by entering again the response (a/s/n/w) for this variable.");
    }
  }
}

// Builds a component choice from the command statements that start with the keyword in newdes.
// Without such a statement deflt decides. Otherwise the items are applied one after another to
// sset and newcom, and the list is packed once at the end. Statements with the same keyword add
// up, except for subtotal, where one statement is handled per call and its text after "=" becomes
// the description in sbtdes.
void cmchss(std::string_view olddes, std::string_view newdes, char deflt, std::int32_t nvar,
            const krdup1::name_list& var, std::span<const std::int32_t> vectle, std::int32_t mmlist,
            std::string_view name1, std::span<const std::int32_t> oldcom, std::int32_t noldls,
            std::span<const std::int32_t> oldlis, std::span<const std::int32_t> defcom, std::int32_t ndefls,
            std::span<const std::int32_t> deflis, std::span<std::int32_t> newcom, std::int32_t& nnewls,
            std::span<std::int32_t> newlis, std::int32_t& totalc, std::int32_t /*llinew*/, std::int32_t dbset,
            std::span<char> bset, std::int32_t dsset, std::span<char> sset, std::int32_t mmcomp,
            std::string_view dname, std::span<std::int32_t> comps, std::span<const std::int32_t> vcnind,
            std::span<const std::int32_t> vcstn, const model_tables* tables, krrun::field_ref sbtdes, bool ssinav,
            bool levok, const krdup1::name_list* cvclvn, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_cmchss);
  termination::inner_status st(errmes);
  const std::string keyword(fixed_text::trim(newdes));
  const bool subtotal = keyword == "subtotal";
  const std::string purpose = subtotal ? "summed over" : keyword;
  const std::string bigdesc(fixed_text::trim(olddes));
  if (deflt != 'a' && deflt != 'n' && deflt != 'd' && deflt != '?') {
    termination::status_stop(tag_cmchss, "E-Unexpected DEFLT", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t ncol = 0;
  for (std::int32_t v = 1; v <= nvar; ++v) ncol += vectle[at(v)];
  // at turns nvar + 1 into nvar, so this takes the first nvar sizes; vectle may be longer.
  const std::vector<std::int32_t> colbf = component_statements::column_offsets(vectle.first(at(nvar + 1)));
  auto total_line = [&] {
    totalc = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) totalc += newcom[at(v)];
    kr_output::kr_to_out("t", 0, "\\\\n  Total number (of components) chosen to\\\\n   be ", purpose, " is ",
                         num(totalc), ".\\\\n");
  };

  std::int32_t cmdnum = 0;
  cmgnck(keyword, cmdnum, cm, st.text);
  if (st.is_error()) return;
  if (cmdnum == 0) {
    // 'a' takes what is available, 'n' nothing and 'd' the list passed in defcom and deflis; these
    // work on lists, so the letters in sset are not touched. '?' makes the statement compulsory.
    switch (deflt) {
      case 'a':
        closure_lists::eqptr(nvar, oldcom, mmlist, noldls, oldlis, newcom, nnewls, newlis, st.text);
        break;
      case 'n':
        closure_lists::zroptr(nvar, newcom, nnewls, st.text);
        break;
      case 'd':
        closure_lists::eqptr(nvar, defcom, mmlist, ndefls, deflis, newcom, nnewls, newlis, st.text);
        break;
      default:
        say("\\\\n The " + keyword + " variables have not been specified.");
        termination::status_stop(tag_cmchss, "E-set not specified", termination::user_err_id, errmes);
        return;
    }
    total_line();
    return;
  }

  closure_lists::ssltc('y', 'n', oldcom, oldlis, vectle, ncol, nvar, mmlist, dbset, 1, bset, st.text);
  if (st.is_error()) return;
  std::fill(sset.begin(), sset.begin() + ncol, 'n');
  for (std::int32_t v = 1; v <= nvar; ++v) newcom[at(v)] = 0;

  // The keyword can consist of several words, which are stepped over one by one at the start of
  // each statement.
  std::int32_t nkeywords = 0;
  {
    std::istringstream words{std::string(keyword)};
    for (std::string w; words >> w;) ++nkeywords;
  }
  // A subtotal's list stops at "=" because a description follows; the others run to ";".
  const std::string_view end_word = subtotal ? "=" : ";";
  std::optional<component_choice::label_tables> labels;
  if (tables != nullptr) {
    labels.emplace(component_choice::label_tables{tables->numvc, tables->vcnam, tables->vcnind, tables->vcstn,
                                                  tables->stelst, tables->ssz, tables->elad, tables->stel});
  }
  // Marks the word at relative position rel, prints the message and stops.
  auto refuse = [&](std::int32_t rel, const std::string& message, std::string_view status, int cls) {
    argument_lists::mark_statement(cmdnum, rel, cm, st.text);
    say(message);
    termination::status_stop(tag_cmchss, status, cls, errmes);
  };
  std::vector<std::int32_t> arg(component_statements::max_arguments, 0);
  std::vector<std::string> arge(arg.size());
  std::vector<std::int32_t> vord(1, 0);
  std::int32_t nvch = 0;

  while (cmdnum > 0) {
    // The first item follows the keyword's words.
    std::string w;
    std::int32_t start = 0;
    std::int32_t next = 1;
    // statement_word sets start to the word found and next to the place after it; positn below is
    // where the next item is read from.
    for (std::int32_t k = 0; k < nkeywords; ++k) {
      if (!argument_lists::statement_word(cmdnum, next, w, start, next, cm, st.text)) break;
    }
    std::int32_t positn = next;
    for (;;) {
      // Running out of words ends the statement in the same way as the end word, unless the status
      // reports an error.
      if (!argument_lists::statement_word(cmdnum, positn, w, start, next, cm, st.text)) {
        if (st.is_error()) return;
        break;
      }
      if (w == end_word) {
        positn = next;
        break;
      }
      // Applies the choice of variable vname to sset.
      auto apply = [&](const std::string& vname, char which, std::int32_t ncmp, std::string_view status) -> bool {
        std::int32_t vnum = 0;
        std::int32_t nadd = 0;
        std::int32_t notnew = 0;
        bool doneok = false;
        const component_choice::statement_position where{cmdnum, argument_lists::statement_absolute(cmdnum, start, cm),
                                                         cm};
        cai1v2(nvar, vectle, var, colbf, bigdesc, purpose, dbset, 0, bset, dsset, 0, sset, vname, which, 'y', '?',
               vnum, mmcomp, 0, ncmp, comps, true, 'y', oldcom, newcom, component_choice::max_line, nadd, notnew,
               levok, cvclvn, labels ? &*labels : nullptr, &where, doneok, st.text);
        if (st.is_error()) return false;
        if (!doneok) {
          termination::status_stop(tag_cmchss, "E-CHAI1V error", termination::prog_err_id, errmes);
          return false;
        }
        // A component named twice is a user error in a statement. This holds for names and names
        // with arguments; the % commands and set lists take other paths, which accept repeats.
        if (notnew > 0) {
          refuse(start, "\\\\n Some components of '" + lit(var(vnum)) + "' have been specified more than once.",
                 status, termination::user_err_id);
          return false;
        }
        return true;
      };
      if (w.front() == '%') {
        std::string cmd = w.substr(1);
        std::transform(cmd.begin(), cmd.end(), cmd.begin(), [](unsigned char c) { return std::tolower(c); });
        // Lengths outside 2 to 6 match no command; the longest, scalar, has six letters.
        const bool sized = cmd.size() >= 2 && cmd.size() <= 6;
        // Replaces what has been chosen so far instead of adding to it. %none does the same, so
        // after "x %none y" the choice holds y alone.
        if (sized && cmd == "all") {
          std::copy(bset.begin(), bset.begin() + ncol, sset.begin());
          for (std::int32_t v = 1; v <= nvar; ++v) newcom[at(v)] = oldcom[at(v)];
        } else if (sized && cmd == "none") {
          std::fill(sset.begin(), sset.begin() + ncol, 'n');
          for (std::int32_t v = 1; v <= nvar; ++v) newcom[at(v)] = 0;
        } else if (sized && (cmd == "macro" || cmd == "scalar")) {
          std::int32_t nfound = 0;
          const std::vector<std::int32_t> noargs(1, 0);
          // Without arguments chsvs does not use the set names, so var can stand in for them when
          // there are no tables. Unlike in the dialogue, finding no macro here is a user error.
          chsvs(bigdesc, purpose, nvar, var, vectle, colbf, tables != nullptr ? tables->stnam : var, oldcom, newcom,
                component_choice::max_line, dbset, 0, bset, dsset, 0, sset, vcnind, vcstn, 0, noargs, nfound, false, 0,
                vord, nvch, true, 'y', st.text);
          if (st.is_error()) return;
          if (nfound == 0) {
            termination::status_stop(tag_cmchss, "E-No macros chosen", termination::user_err_id, errmes);
            return;
          }
        } else {
          refuse(start, "\\\\n Unknown % command '" + lit(w) + "',.", "E-Unknown % command",
                 termination::user_err_id);
          return;
        }
        positn = next;
        continue;
      }
      const auto paren = w.find('(');
      if (paren != std::string::npos) {
        const bool setlist = paren == 0;
        if (tables == nullptr || (!setlist && !ssinav)) {
          refuse(start,
                 "Cannot process '" + lit(w) + "'.\\\\n " +
                     (setlist ? "Set name and/or variable argument info is not available."
                              : "Set,subset and/or variable argument info is not available."),
                 "E-Set or variable info not available", termination::user_err_id);
          return;
        }
        std::int32_t narg = 0;
        std::int32_t after = 0;
        // The argument list is read from the statement itself and may reach beyond word w; after
        // receives the place where the next item starts.
        cmgas(cmdnum, start, after, tables->numst, tables->numst, tables->stnam, !setlist,
              component_statements::max_arguments, narg, arg, arge, cm, st.text);
        if (st.is_error()) return;
        if (setlist) {
          std::int32_t nfound = 0;
          chsvs(bigdesc, purpose, nvar, var, vectle, colbf, tables->stnam, oldcom, newcom,
                component_choice::max_line, dbset, 0, bset, dsset, 0, sset, tables->vcnind, tables->vcstn, narg, arg,
                nfound, false, 0, vord, nvch, true, 'y', st.text);
          if (st.is_error()) return;
          if (nfound == 0) {
            termination::status_stop(tag_cmchss, "E-None chosen from set specification", termination::user_err_id,
                                     errmes);
            return;
          }
        } else {
          // Asked before clcmpa, which would stop with an unknown-variable error where this check
          // can give the particular reason.
          if (subtotal && outside_system::refused(w.substr(0, paren), levok, outside_system::statement_kind::subtotal,
                                                  cmdnum, start, cm, tag_cmchss, errmes)) {
            return;
          }
          std::int32_t ncmp = 0;
          bool argok = false;
          bool isinc = true;
          const component_choice::statement_position where{cmdnum,
                                                           argument_lists::statement_absolute(cmdnum, start, cm), cm};
          clcmpa(w.substr(0, paren), component_statements::max_arguments, narg, arg, arge, *tables, mmcomp, dname, 0,
                 comps, ncmp, levok, &where, argok, isinc, st.text);
          if (st.is_error()) return;
          if (!argok) {
            termination::status_stop(tag_cmchss, "E-CLCMPA error", termination::prog_err_id, errmes);
            return;
          }
          if (!apply(w.substr(0, paren), 's', ncmp, "E-NOTNEW > 0 after CLCMPA called.")) return;
        }
        positn = after;
        continue;
      }
      // A variable name with an optional component list. A subtotal sums
      // over components of the condensed system only: a variable of the
      // model outside it (backsolved for, say) is refused for what it is, not
      // as unknown. The retained lists choose among the variables with
      // results, the backsolved ones among them.
      if (subtotal && outside_system::refused(w, levok, outside_system::statement_kind::subtotal, cmdnum, start,
                                              cm, tag_cmchss, errmes)) {
        return;
      }
      std::string vname(80, ' ');
      char which = 'a';
      std::int32_t vnum = 0;
      std::int32_t ncmp = 0;
      bool isinc = true;
      std::int32_t after = 0;
      // Reads the name and, if present, its component list. which and ncmp say whether the whole
      // variable or the numbers in comps are meant, and apply passes them on unchanged.
      cmgvcl(cmdnum, start, after, vname, which, vnum, nvar, var, vectle, levok && cvclvn != nullptr,
             cvclvn != nullptr ? *cvclvn : var, mmcomp, dname, comps, ncmp, isinc, cm, st.text);
      if (st.is_error()) return;
      if (!apply(std::string(fixed_text::trim_right(vname)), which, ncmp, "E-NOTNEW > 0 after CHAI1V called.")) {
        return;
      }
      positn = after;
    }

    if (subtotal) {
      std::string text(static_cast<std::size_t>(krcm::rdwid) * 4, ' ');
      cmrfpc(cmdnum, positn, text, cm, st.text);
      if (st.is_error()) return;
      std::string_view d = fixed_text::trim(text);
      // The closing ";" is dropped and the blanks before it go too: "total x ;" becomes "total x".
      if (!d.empty() && d.back() == ';') d = fixed_text::trim(d.substr(0, d.size() - 1));
      if (d.size() > sbtdes.size()) {
        refuse(positn,
               "\\\\n Subtotal description is too long.\\\\n  (Subtotal descriptions cannot exceed " +
                   num(static_cast<std::int64_t>(sbtdes.size())) + " characters.)",
               "E-Subtotal too long", termination::user_err_id);
        return;
      }
      sbtdes.set(d);
      say(" (Subtotal description is\\\\b '" + kr_output::literal_text(d) + "'.)");
      break;
    }
    // Looks for the next statement with the keyword; 0 ends the loop, and letters and counts carry
    // on from the statements before.
    cmgnck(keyword, cmdnum, cm, st.text);
    if (st.is_error()) return;
  }

  // The letters are packed after the last statement, since a later item such as %none may still
  // undo earlier ones.
  closure_lists::ssctl('y', dsset, 1, sset, nvar, vectle, nvar, 0, newcom, mmlist, name1, 0, newlis, nnewls,
                       st.text);
  if (st.is_error()) return;
  total_line();
}
