// Applying a choice of components of one variable to a status-letter array.
#include "cmdfile/component_choice.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/message_text.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/statement_access.h"
#include "tables/krcm.h"
#include "textdata/krcta2.h"
#include "textnum/array_view.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_cai1v2 = "CAI1V2";

using arrays::at;
using kr_output::num;
using message_text::trimmed::lit;

using message_text::say;

}  // namespace

void cai1v2(std::int32_t nvar, std::span<const std::int32_t> ncomp, const krdup1::name_list& vnam,
            std::span<const std::int32_t> colbf, std::string_view bsdesc, std::string_view ssdesc,
            std::int32_t /*dbset*/, std::int32_t skbset, std::span<const char> bigset, std::int32_t /*dsset*/,
            std::int32_t sksset, std::span<char> subset, std::string_view vname, char which, char newval,
            char tmpval, std::int32_t& vnum, std::int32_t /*mmcomp*/, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew,
            bool levok, const krdup1::name_list* cvclvn, const component_choice::label_tables* labels,
            const component_choice::statement_position* pos, bool& doneok, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_cai1v2);
  doneok = false;
  nadd = 0;
  notnew = 0;
  if (llinew > component_choice::max_line) {
    termination::status_stop(tag_cai1v2, "E-LINE not long enough", termination::prog_err_id, errmes);
    return;
  }
  const std::string purpose(fixed_text::trim_right(ssdesc));
  if (purpose.size() > component_choice::max_description) {
    termination::status_stop(tag_cai1v2, "E-SSDSC2 not long enough", termination::prog_err_id, errmes);
    return;
  }
  if (which != 'a' && which != 's') {
    termination::status_stop(tag_cai1v2, "E-Unexpected WHICH", termination::prog_err_id, errmes);
    return;
  }
  const std::string big(fixed_text::trim_right(bsdesc));
  const bool shock_form = purpose == "shocked" && tmpval == '?' && (newval == 'a' || newval == 't');
  const std::string desc = shock_form ? (newval == 'a' ? "\"ashocked\"" : "\"tshocked\"") : purpose;
  const char final_letter = shock_form ? (newval == 'a' ? 'A' : 'T') : newval;

  // Shows the statement with the variable marked, when its place is known.
  auto mark = [&] {
    if (pos == nullptr || pos->cmdnum < 1) return;
    std::string st(70, ' ');
    cmsep("sm", pos->cmdnum, pos->cmdpos, pos->cm, st);
  };
  // The end of a failed choice: nothing has changed.
  auto fail = [&](bool no_change_line) {
    if (no_change_line) say(" (No change made to components of '" + lit(vnam(vnum)) + "'.)");
    termination::error_stop(tag_cai1v2, errmes.view(), termination::inp_non_recov_err_id);
  };

  bool found = false;
  vnum = 0;
  gicfd(vname, nvar, vnam, 1, nvar, found, vnum, errmes);
  if (!found && levok && cvclvn != nullptr) gicfd(vname, nvar, *cvclvn, 1, nvar, found, vnum, errmes);
  if (!found) {
    vnum = 0;
    mark();
    say(" '" + lit(vname) + "' is not one of the variables.");
    fail(false);
    return;
  }
  const std::string name = lit(vnam(vnum));
  const std::int32_t size = ncomp[at(vnum)];
  const std::int64_t bbase = static_cast<std::int64_t>(skbset) + colbf[at(vnum)];
  const std::int64_t sbase = static_cast<std::int64_t>(sksset) + colbf[at(vnum)];
  auto bigletter = [&](std::int32_t c) { return bigset[at(bbase + c)]; };
  auto letter = [&](std::int32_t c) -> char& { return subset[at(sbase + c)]; };
  const std::int32_t listed = which == 's' ? number : size;
  auto component = [&](std::int32_t k) { return which == 's' ? comps[at(static_cast<std::int64_t>(skcomp) + k)] : k; };

  // Nothing to choose from.
  if (chkbig && bgcomp[at(vnum)] == 0) {
    const bool excepted = which == 'a' && (size == 0 || purpose == "summed over" ||
                                           (purpose == "shocked" && cmf_settings::vars().sh0xok));
    if (!(which == 's' && number <= 0) && !excepted) {
      mark();
      say("\\\\n No components of '" + name + "' are " + big + ".");
      say(" Hence none can be chosen to be " + purpose + ".");
      fail(true);
      return;
    }
  }

  // Checks of a list, before any letter changes.
  if (which == 's') {
    const std::string size_line = " Variable '" + name + "' only has " + num(size) + " components.";
    if (number > size) {
      mark();
      say("\\\\n The number of components nominated (" + num(number) + ") is out of range.");
      say(size_line);
      fail(true);
      return;
    }
    for (std::int32_t k = 1; k <= number; ++k) {
      const std::int32_t c = component(k);
      if (c < 1 || c > size) {
        mark();
        say("\\\\n Component number " + num(c) + " chosen is out of range.");
        say(size_line);
        fail(true);
        return;
      }
      if (chkbig && bigletter(c) != bigval) {
        mark();
        if (labels != nullptr) {
          std::string label(200, ' ');
          std::int32_t lchar = 0;
          krcta2(vnum, c, labels->numvc, labels->numvc, labels->vcnam, labels->vcnind,
                 static_cast<std::int32_t>(labels->vcstn.size()), labels->vcstn,
                 static_cast<std::int32_t>(labels->ssz.size()), labels->stelst, labels->ssz, labels->elad,
                 static_cast<std::int32_t>(labels->stel.size()), labels->stel, ",", false, label, lchar, errmes);
          say("\\\\n " + lit(label.substr(0, static_cast<std::size_t>(std::max(lchar, 0)))) +
              " [this is component number " + num(c) + "] is not\\\\b " + big);
        } else {
          say("\\\\n Component number " + num(c) + " of variable '" + name + "' is not\\\\b " + big);
        }
        say("  and so it cannot be chosen to be " + purpose + ".");
        fail(true);
        return;
      }
    }
  }

  // Marking.
  std::int32_t count = 0;
  std::int32_t newly = 0;
  for (std::int32_t k = 1; k <= listed; ++k) {
    const std::int32_t c = component(k);
    if (chkbig && bigletter(c) != bigval) continue;
    ++count;
    char& l = letter(c);
    if (!shock_form) {
      if (l == newval) ++notnew;
      l = tmpval;
      continue;
    }
    if (l == 'n') {
      l = tmpval;
      ++newly;
    } else if (l == 'a' && newval == 't') {
      l = '+';
      ++notnew;
    } else if (l == 'a' || l == 'q' || l == 't' || l == 'y') {  // a second target on a component is a repeat
      if (l == newval) ++notnew;
      l = '+';
    } else {
      termination::status_stop(tag_cai1v2, "E-Unexpected SUBSET case 0", termination::prog_err_id, errmes);
      return;
    }
  }
  sscomp[at(vnum)] += shock_form ? newly : count - notnew;
  if (which == 'a' && chkbig && count != bgcomp[at(vnum)]) {
    termination::status_stop(tag_cai1v2, "E-BGCOMP,BIGSET,BIGVAL problem", termination::prog_err_id, errmes);
    return;
  }

  // Report and final letters.
  auto finish = [&](char& l) -> bool {
    if (!shock_form) {
      l = newval;
      return true;
    }
    if (l == '?') {
      l = 'N';
    } else if (l == '+') {
      l = final_letter;
    } else {
      termination::status_stop(tag_cai1v2, "E-Unexpected SUBSET case 1", termination::prog_err_id, errmes);
      return false;
    }
    return true;
  };
  const char marked = shock_form ? '+' : tmpval;
  if (count == size) {
    say(" (All components of '" + name + "' chosen to be\\\\b " + desc + ".)");
    for (std::int32_t c = 1; c <= size; ++c) {
      if (!finish(letter(c))) return;
    }
  } else {
    std::string line(static_cast<std::size_t>(component_choice::max_line), ' ');
    bool islast = false;
    std::int32_t last = 0;
    std::int32_t rngst = 0;
    std::int32_t curend = 0;
    bool any = false;
    for (std::int32_t c = 1; c <= size; ++c) {
      char& l = letter(c);
      if (l != marked && !(shock_form && l == tmpval)) continue;
      if (!any) say(" (The following components of '" + name + "' have been chosen to be\\\\b " + desc + " :");
      any = true;
      krlstc(0, llinew, line, true, c, islast, last, rngst, curend, errmes);
      if (!finish(l)) return;
    }
    if (any) {
      krlstc(0, llinew, line, false, 0, islast, last, rngst, curend, errmes);
    } else {
      say(" (Zero components of '" + name + "' have been chosen to be\\\\b " + desc + ".)");
    }
  }
  if (notnew > 0) say("\\\\n (" + num(notnew) + " of these components were already " + desc + ".)");
  nadd = count - notnew;
  doneok = true;
}

void chai1v(std::int32_t nvar, std::span<const std::int32_t> ncomp, const krdup1::name_list& vnam,
            std::span<const std::int32_t> colbf, std::string_view bsdesc, std::string_view ssdesc,
            std::int32_t dbset, std::int32_t skbset, std::span<const char> bigset, std::int32_t dsset,
            std::int32_t sksset, std::span<char> subset, std::string_view vname, char which, char newval,
            char tmpval, std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew,
            bool& doneok, termination::status_ref errmes) {
  cai1v2(nvar, ncomp, vnam, colbf, bsdesc, ssdesc, dbset, skbset, bigset, dsset, sksset, subset, vname, which,
         newval, tmpval, vnum, mmcomp, skcomp, number, comps, chkbig, bigval, bgcomp, sscomp, llinew, nadd, notnew,
         false, nullptr, nullptr, nullptr, doneok, errmes);
}
