// The component choice dialogue: chss, chssl, whichc, chwch.

#include "closure/component_dialogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/message_text.h"
#include "base/sorting.h"
#include "closure/list_forms.h"
#include "closure/list_printing.h"
#include "cmdfile/component_help.h"
#include "startup/answers.h"
#include "textnum/array_view.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace component_dialogue {
namespace {

// Runs the dialogue in which a user picks components out of the available ones, and returns the
// pick as counts per variable plus a packed list. chss repeats its menu until a choice is
// accepted: 'a', 'n' and 'm' build the result straight from the input list, 'w' just lists, and
// the others work on letters. There bset marks what is available and sset what is chosen, one
// letter per component, with the counts kept in step. The letters have to be prepared before a
// choice is read and packed into a list afterwards. chssl does both itself, as chss's command loop
// for 'L'.
constexpr std::string_view tag_chss = "CHSS";
constexpr std::string_view tag_chssl = "CHSSL";
constexpr std::string_view tag_chwch = "CHWCH";
// The letters chss accepts in globan. Checking them up front means that full_entry and brief_word,
// whose default case is the text for 'w', cannot label an unknown letter as 'w'.
constexpr std::string_view choice_letters = "amn1fsLw";
constexpr std::int32_t max_answers = 20;
constexpr std::int32_t template_width = 79;
constexpr std::int32_t max_line = 200;

using arrays::at;
using kr_output::num;
using message_text::lit;
std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
using message_text::say;

std::int32_t total_of(std::span<const std::int32_t> counts, std::int32_t n) {
  std::int32_t t = 0;
  for (std::int32_t v = 1; v <= n; ++v) t += counts[at(v)];
  return t;
}

// The count of one variable, checked against its size; false after a stop.
bool count_in_range(std::int32_t n, std::int32_t size, termination::status_ref errmes) {
  if (n < 0) {
    tstlei(0, n, "E 1 110", errmes);
    return false;
  }
  if (n > size) {
    tstlei(n, size, "E 1 120", errmes);
    return false;
  }
  return true;
}

// The line that says which components of a variable are listed.
void variable_line(std::int32_t unit, std::int32_t n, std::int32_t size, std::string_view name) {
  // The partial form ends in "namely components:", so a caller has to print the component numbers
  // right after it; the full form stands alone.
  if (n == size) {
    kr_output::kr_to_out("u", unit, " All ", num(n), " components of '", lit(name), "'");
  } else {
    kr_output::kr_to_out("u", unit, " Just ", num(n), " of the ", num(size), " components of '", lit(name),
                         "' -- namely components:");
  }
}

// The menu entry of one letter, full and brief.
std::string full_entry(char letter, const std::string& o, const std::string& n) {
  // In these raw strings \\n and \\b are plain characters, two backslashes and a letter, passed on
  // to say as layout codes and not turned into control characters by the language.
  switch (letter) {
    case 'L': return R"(  L     LISTS of variables, all or some of whose\\n         components are to be )" + n + ".";
    case 'a': return R"(  a     ALL components of ALL\\b )" + o + R"( \\n         variables to be )" + n + ".";
    case 'm': return "  m     All " + o + R"( MACRO\\n )" + "          variables to be " + n + ".";
    case 'n': return "  n     NO " + o + R"(\\n )" + "          variables to be " + n + ".";
    case '1': return R"(  1     All components of ONE\\b )" + o + R"( \\n         variable to be )" + n + ".";
    case 'f': return R"(  f     All components of a FEW\\b )" + o + R"( \\n         variables to be )" + n + ".";
    case 's': return R"(  s     SOME components of SOME\\b )" + o + R"( \\n         variables to be )" + n + ".";
    default: return "  w     WHICH are the " + o + " variables. ";
  }
}
std::string_view brief_word(char letter) {
  switch (letter) {
    case 'L': return "L(ists - the default)";
    case 'a': return "A(ll)";
    case 'm': return "M(acros)";
    case 'n': return "N(one)";
    case '1': return "1(one)";
    case 'f': return "F(ew)";
    case 's': return "S(ome)";
    default: return "W(hich)";
  }
}

}  // namespace

// Prints from the packed list. A variable with n = 0 or n = size has no entries there, so the
// position in list moves past the partly listed ones alone. With sizes 4, 3, 5 and counts 4, 2, 1,
// variable 2 is read from skip 0 and variable 3 from skip 2.
void whichc(std::int32_t unit, std::int32_t nvar, const krdup1::name_list& var, std::span<const std::int32_t> len1,
            std::span<const std::int32_t> numcom, std::int32_t totlis, std::span<const std::int32_t> list,
            std::string_view descri, std::int32_t llinew, termination::status_ref errmes) {
  if (unit < 0) {
    tstlei(0, unit, "E 1 110", errmes);
    return;
  }
  kr_output::kr_to_out("u", unit, R"(\\n  TOTAL NUMBER OF )", trimmed(descri), " VARIABLES IS ",
                       num(total_of(numcom, nvar)), R"(.\\n    THEY ARE AS FOLLOWS:\\n)");
  std::int32_t skip = 0;  // entries of the partly listed variables before
  for (std::int32_t v = 1; v <= nvar; ++v) {
    const std::int32_t n = numcom[at(v)], size = len1[at(v)];
    if (n == 0) continue;
    if (!count_in_range(n, size, errmes)) return;
    variable_line(unit, n, size, var(v));
    if (n == size) continue;
    closure_lists::prcmp(unit, totlis, list, n, skip, llinew, errmes);
    skip += n;
  }
}

// Prints from the letters instead of a list, so chssl can show a choice that is still being built.
// The counts in scomp decide whether a variable is skipped, shown whole or listed; the letters
// supply the numbers in the last case, so both have to describe the same choice.
void chwch(std::int32_t unit, std::int32_t nvar, const krdup1::name_list& vnam, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> scomp, std::int32_t sksset, std::span<const char> sset,
           std::string_view setdes, char setch, std::int32_t linwid, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_chwch);
  kr_output::kr_to_out("u", unit, R"(\\n  TOTAL NUMBER OF )", trimmed(setdes), " VARIABLES (SO FAR) IS ",
                       num(total_of(scomp, nvar)), R"(.\\n    THEY ARE AS FOLLOWS:\\n)");
  std::int32_t col = sksset;
  for (std::int32_t v = 1; v <= nvar; ++v) {
    const std::int32_t n = scomp[at(v)], size = ncomp[at(v)];
    if (n != 0) {
      if (!count_in_range(n, size, errmes)) return;
      variable_line(unit, n, size, vnam(v));
      if (n != size) {
        std::string line(static_cast<std::size_t>(std::clamp(linwid, 1, max_line)), ' ');
        bool islast = false;
        std::int32_t last = 0, rngst = 0, curend = 0;
        // krlstc gets the matching component numbers one at a time in rising order, with last,
        // rngst and curend carrying its state between calls. The extra call after the loop, with
        // false and 0, closes the list for this variable.
        for (std::int32_t j = 1; j <= size; ++j) {
          if (sset[at(col + j)] != setch) continue;
          krlstc(unit, linwid, line, true, j, islast, last, rngst, curend, errmes);
        }
        krlstc(unit, linwid, line, false, 0, islast, last, rngst, curend, errmes);
      }
    }
    // Moves on for skipped and fully listed variables too, because sset has a letter for each
    // component of each variable. With sizes 3 and 2 and sksset 0, component 1 of variable 2 is at
    // position 4.
    col += size;
  }
}

// Reads one command per line and applies it to sset and scomp until 'f' finishes or 'q' abandons.
// After 'f' the letters become the list in slist; after 'q' quit is true, nchosn is left as it was
// and slist holds no result, so a caller must test quit first.
void chssl(const chssl_args& a, bool& quit, std::int32_t& nchosn, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_chssl);
  termination::inner_status st(errmes);
  const std::int32_t nvar = a.nvar;
  if (a.remord && a.nvch != nullptr) *a.nvch = 0;
  if (a.tables != nullptr && nvar > static_cast<std::int32_t>(a.tables->vcnind.size())) {
    tstlei(nvar, static_cast<std::int32_t>(a.tables->vcnind.size()), "E 1 95", errmes);
    return;
  }
  const bool isrec = krrec(st.text);
  if (a.mmline > max_line) {
    termination::status_stop(tag_chssl, "E-Variable LINE not long enough", termination::prog_err_id, errmes);
    return;
  }
  const std::array<std::string, 8> legcom = {"a", "s", "w", "f", "q", "m", "c", "?"};
  // The column offsets in slist, the available letters, no component chosen.
  incpar(nvar, a.dslist, a.dslnam, st.text);
  if (st.is_error()) return;
  std::vector<std::int32_t> colbf = component_statements::column_offsets(a.ncomp.first(static_cast<std::size_t>(nvar)));
  std::copy(colbf.begin(), colbf.end(), a.slist.begin());
  std::int32_t ncol = 0;
  inttot(nvar, nvar, a.ncomp, ncol, st.text);
  closure_lists::ssltc('y', 'n', a.bcomp, a.blist, a.ncomp, ncol, nvar, static_cast<std::int32_t>(a.blist.size()),
                       static_cast<std::int32_t>(a.bset.size()), 1, a.bset, st.text);
  if (st.is_error()) return;
  if (ncol > static_cast<std::int32_t>(a.sset.size())) {
    tstlei(ncol, static_cast<std::int32_t>(a.sset.size()), "E 1 110", errmes);
    return;
  }
  // Letters and counts are cleared together: the commands below add to both, and chwch and the
  // closing ssctl work with both.
  std::fill(a.sset.begin(), a.sset.begin() + ncol, 'n');
  std::fill(a.scomp.begin(), a.scomp.begin() + nvar, 0);
  std::int32_t widest = 1;
  for (std::int32_t v = 1; v <= nvar; ++v) widest = std::max(widest, a.ncomp[at(v)]);
  std::vector<std::int32_t> comps(static_cast<std::size_t>(widest), 0);
  // Placeholders handed to chsvs and chasl when the order is not recorded; with remord false
  // neither writes to them.
  std::vector<std::int32_t> vord_none(1, 0);
  std::int32_t nvch_none = 0;
  quit = false;
  for (;;) {
    say(R"(\\n > Next command (or ? for help))");
    std::string line(static_cast<std::size_t>(std::max(a.mmline, 1)), ' ');
    krincs(line, st.text);
    if (st.is_error()) return;
    const std::string_view whole = fixed_text::trim_right(line);
    bool found = false;
    std::int32_t tstart = 0, tend = 0;
    krgnwl(line, 1, found, tstart, tend, st.text);
    if (!found) continue;  // an empty line
    const std::string word(line.substr(at(tstart), static_cast<std::size_t>(tend - tstart + 1)));
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
    // These commands take no arguments and count only when the line, trimmed on the right, is a
    // single character. 'f x' therefore drops through to the message about unexpected commands.
    if (whole.size() == 1 && (first == 'm' || first == 'w' || first == 'c' || first == 'f' || first == 'q')) {
      if (first == 'm') {
        std::int32_t nfound = 0;
        const std::array<std::int32_t, 1> noarg = {0};
        const std::array<std::string_view, 0> no_sets{};
        const krdup1::name_list none(no_sets);
        // Without the argument tables a macro is a variable of one component.
        std::vector<std::int32_t> nind, sets;
        // A variable of another size gets one argument with set number 0, which keeps chsvs,
        // called with no arguments, from matching it. Sizes 1, 4, 1 give nind 0, 1, 0 and a single
        // entry in sets.
        if (a.tables == nullptr) {
          for (std::int32_t v = 1; v <= nvar; ++v) {
            nind.push_back(a.ncomp[at(v)] == 1 ? 0 : 1);
            if (a.ncomp[at(v)] != 1) sets.push_back(0);
          }
        }
        chsvs(a.bname, a.sname, nvar, *a.vname, a.ncomp, colbf, a.tables != nullptr ? a.tables->stnam : none,
              a.bcomp, a.scomp, a.mmline, static_cast<std::int32_t>(a.bset.size()), 0, a.bset,
              static_cast<std::int32_t>(a.sset.size()), 0, a.sset,
              a.tables != nullptr ? a.tables->vcnind : std::span<const std::int32_t>(nind),
              a.tables != nullptr ? a.tables->vcstn : std::span<const std::int32_t>(sets), 0, noarg, nfound, a.remord,
              static_cast<std::int32_t>(a.remord ? a.vord.size() : vord_none.size()),
              a.remord ? a.vord : std::span<std::int32_t>(vord_none), a.remord ? *a.nvch : nvch_none, true, 'y',
              st.text);
      } else if (first == 'w') {
        whichc(0, nvar, *a.vname, a.ncomp, a.bcomp, a.tblist, a.blist, a.bname, a.mmline, st.text);
      } else if (first == 'c') {
        chwch(0, nvar, *a.vname, a.ncomp, a.scomp, 0, a.sset, a.sname, 'y', template_width, st.text);
      } else if (first == 'f') {
        break;
      } else {
        bool sure = true;
        if (isrec) {
          say(R"(\\n Are you sure [y/n] ?   )");
          std::string answer(1, ' ');
          ansck(answer, "yn", st.text);
          if (st.is_error()) return;
          sure = answer == "y";
        }
        if (sure) {
          quit = true;
          return;
        }
      }
      if (st.is_error()) return;
      continue;
    }
    if (word[0] == '?') {
      chhlp(line, tstart + 1, a.bname, a.sname, 8, legcom, st.text);
      if (st.is_error()) return;
      continue;
    }
    // Just the command letter has been read so far; chasl reads the variables from the position
    // after it. It gets the same letters and counts as the other commands, so successive 'a' and
    // 's' lines build up one choice.
    if (word.size() == 1 && (first == 'a' || first == 's')) {
      component_statements::choice_purpose p;
      p.nvar = nvar;
      p.ncomp = a.ncomp;
      p.vnam = a.vname;
      p.colbf = colbf;
      p.bsdesc = a.bname;
      p.ssdesc = a.sname;
      p.dbset = static_cast<std::int32_t>(a.bset.size());
      p.bigset = a.bset;
      p.dsset = static_cast<std::int32_t>(a.sset.size());
      p.subset = a.sset;
      p.which = first;
      // 'y' must be the letter that chosen components end up with, since chwch and the final ssctl
      // look for it.
      p.newval = 'y';
      p.tmpval = 't';
      p.chkbig = true;
      p.bigval = 'y';
      p.bgcomp = a.bcomp;
      p.sscomp = a.scomp;
      p.llinew = a.mmline;
      chasl(line, tend + 1, p, widest, "MMCOMP", 0, comps, a.tables, a.ssinav, component_statements::max_arguments,
            a.remord, static_cast<std::int32_t>(a.remord ? a.vord.size() : vord_none.size()),
            a.remord ? a.vord : std::span<std::int32_t>(vord_none), a.remord ? *a.nvch : nvch_none, st.text);
      if (st.is_error()) return;
      continue;
    }
    say(R"(\\n This is not one of the expected commands.)");
    if (!isrec) {
      termination::error_stop(tag_chssl, errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    say(" Do you want a list of the legal commands?   [Y/n]");
    std::string answer(1, ' ');
    ansck(answer, " yn", st.text);
    if (st.is_error()) return;
    // A blank answer counts as yes: help is shown unless the reply is 'n'. The text "? " with
    // start 2 asks for help as if a bare ? had been typed.
    if (answer != "n") chhlp("? ", 2, a.bname, a.sname, 8, legcom, st.text);
    if (st.is_error()) return;
  }
  closure_lists::ssctl('y', static_cast<std::int32_t>(a.sset.size()), 1, a.sset, nvar, a.ncomp, nvar, 0, a.scomp,
                       a.dslist, a.dslnam, 0, a.slist, *a.tslist, st.text);
  if (st.is_error()) return;
  nchosn = total_of(a.scomp, nvar);
}

// Checks globan, then repeats the choice until it is carried out and gives an acceptable number of
// components. With a single letter in globan there is no menu and that letter is taken as the
// choice. In the menu, 'w' lists the available components and asks again.
void chss(const chss_args& a, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  for (char c : a.globan) {
    if (choice_letters.find(c) == std::string_view::npos) {
      termination::status_stop(tag_chss, "E--UNEXPECTED CHOICE IN GLOBANSCHOICE", termination::user_err_id, errmes);
      return;
    }
  }
  const std::string o = trimmed(a.olddes), n = trimmed(a.newdes);
  const bool single = a.globan.size() == 1;
  // With one allowed choice the heading and the closing total appear just for '1', 'f' and 's',
  // the choices that go on to ask for names or components.
  const bool heading = !single || a.globan == "1" || a.globan == "f" || a.globan == "s";
  const bool lists = a.globan.find('L') != std::string_view::npos;
  // 'n' among the allowed choices also means that a result of zero components is accepted,
  // whichever choice produced it.
  const bool none_ok = a.globan.find('n') != std::string_view::npos;
  const std::int32_t nvar = a.nvar;
  const bool isrec = krrec(st.text);
  std::int32_t ncol = 0;
  inttot(nvar, nvar, a.vectle, ncol, st.text);
  std::vector<std::int32_t> vord_none(1, 0);
  std::int32_t nvch_none = 0;
  char choice = ' ';
  // The letters and the empty choice before "1", "f", "s" and "L".
  const auto prepare = [&] {
    // Run again for each attempt, which wipes what a failed chfew or chsome left in sset and
    // newcom. Without it, names taken in a failed chfew would be refused as repeats the next time.
    closure_lists::ssltc('y', 'n', a.oldcom, a.oldlis, a.vectle, ncol, nvar, a.mmlist,
                         static_cast<std::int32_t>(a.bset.size()), 1, a.bset, st.text);
    std::fill(a.sset.begin(), a.sset.begin() + std::min<std::size_t>(static_cast<std::size_t>(ncol), a.sset.size()),
              'n');
    std::fill(a.newcom.begin(), a.newcom.begin() + nvar, 0);
    incpar(nvar, a.mmlist, a.name1, st.text);
    if (st.is_error()) return;
    const auto off = component_statements::column_offsets(a.vectle.first(static_cast<std::size_t>(nvar)));
    std::copy(off.begin(), off.end(), a.newlis.begin());
  };
  const auto collect = [&] {
    closure_lists::ssctl('y', static_cast<std::int32_t>(a.sset.size()), 1, a.sset, nvar, a.vectle, nvar, 0, a.newcom,
                         a.mmlist, a.name1, 0, a.newlis, *a.totnew, st.text);
  };
  for (;;) {
    if (a.remord && a.nvch != nullptr) *a.nvch = 0;
    if (heading) {
      say(R"(\\n   CHOICE OF WHICH )" + o + R"( VARIABLES YOU WANT\\n )" + "               TO BE " + n + ".");
    }
    if (single) {
      choice = a.globan[0];
    } else {
      say(" Make ONE of the following choices:");
      if (krfprt(st.text)) {
        if (lists) say(full_entry('L', o, n));
        for (char c : a.globan) {
          if (c != 'L') say(full_entry(c, o, n));
        }
        say(lists ? " Enter your choice now. ('L' is the default.)" : " Enter your choice now.");
      } else {
        std::string line = "  ";
        if (lists) line.append(brief_word('L')).append(" ");
        for (char c : a.globan) {
          if (c != 'L') line.append(brief_word(c)).append(" ");
        }
        const auto width = static_cast<std::int32_t>(line.size());
        incpar(width, a.llinew, "LLINEW in CHSS", st.text);
        if (st.is_error()) return;
        incpar(width, template_width, "LLTMPL in CHSS", st.text);
        if (st.is_error()) return;
        say(trimmed(line));
      }
      std::string allowed(a.globan);
      // A bare RETURN reads as a blank, which is a legal answer only when 'L' is offered and is
      // turned into 'L' below.
      if (lists) allowed += ' ';
      tstlei(static_cast<std::int32_t>(allowed.size()), max_answers, "E 1 133", st.text);
      if (st.is_error()) return;
      std::string answer(1, ' ');
      ansck(answer, allowed, st.text);
      if (st.is_error()) return;
      choice = answer[0] == ' ' ? 'L' : answer[0];
    }
    bool ok = true;
    if (choice == 'w') {
      whichc(0, nvar, *a.var, a.vectle, a.oldcom, a.totold, a.oldlis, a.olddes, a.llinew, st.text);
      if (st.is_error()) return;
      say(R"(\\n You will now be asked again to choose the\\n      )" + n + " variables.");
      continue;
    }
    if (choice == 'a') {
      closure_lists::eqptr(nvar, a.oldcom, a.mmlist, a.totold, a.oldlis, a.newcom, *a.totnew, a.newlis, st.text);
    } else if (choice == 'n') {
      closure_lists::zroptr(nvar, a.newcom, *a.totnew, st.text);
    } else if (choice == 'm') {
      std::int32_t navmac = 0;
      closure_lists::mcptr(nvar, a.vectle, a.oldcom, a.newcom, *a.totnew, navmac, st.text);
      if (navmac == 0) {
        say(R"(\\n  None of the )" + o + " variables are macros.");
        ok = false;
      }
    } else {
      prepare();
      if (st.is_error()) return;
      const auto colbf = component_statements::column_offsets(a.vectle.first(static_cast<std::size_t>(nvar)));
      if (choice == '1' || choice == 'f') {
        // The number passed after newdes is 1 for a single name; 0 makes chfew ask first how many
        // names will follow.
        chfew(nvar, *a.var, a.vectle, colbf, a.oldcom, a.newcom, static_cast<std::int32_t>(a.bset.size()), a.bset,
              static_cast<std::int32_t>(a.sset.size()), a.sset, a.olddes, a.newdes, choice == '1' ? 1 : 0, a.remord,
              static_cast<std::int32_t>(a.remord ? a.vord.size() : vord_none.size()),
              a.remord ? a.vord : std::span<std::int32_t>(vord_none), a.remord ? *a.nvch : nvch_none, a.llinew, ok,
              st.text);
      } else if (choice == 's') {
        std::int32_t widest = 1;
        for (std::int32_t v = 1; v <= nvar; ++v) widest = std::max(widest, a.vectle[at(v)]);
        std::vector<std::int32_t> comps(static_cast<std::size_t>(widest), 0);
        chsome(a.olddes, a.newdes, nvar, *a.var, a.vectle, colbf, a.oldcom, a.mmlist, a.totold, a.oldlis,
               static_cast<std::int32_t>(a.bset.size()), a.bset, static_cast<std::int32_t>(a.sset.size()), a.sset,
               a.llinew, a.newcom, widest, "MMCOMP", 0, comps, ok, st.text);
      } else {
        bool quit = false;
        std::int32_t nchosn = 0;
        chssl_args l;
        l.nvar = nvar;
        l.ncomp = a.vectle;
        l.vname = a.var;
        l.bcomp = a.oldcom;
        l.tblist = a.totold;
        l.blist = a.oldlis;
        l.bset = a.bset;
        l.sset = a.sset;
        l.bname = a.olddes;
        l.sname = a.newdes;
        l.scomp = a.newcom;
        l.dslist = a.mmlist;
        l.dslnam = a.name1;
        l.slist = a.newlis;
        l.tslist = a.totnew;
        l.mmline = a.llinew;
        l.tables = a.tables;
        l.ssinav = a.ssinav;
        l.remord = a.remord;
        l.vord = a.vord;
        l.nvch = a.nvch;
        chssl(l, quit, nchosn, st.text);
        ok = !quit;
      }
      if (st.is_error()) return;
      // For 'L' there is nothing left to pack, because chssl has already turned the letters into
      // counts and list.
      if (ok && choice != 'L') collect();
    }
    if (st.is_error()) return;
    if (!ok) {
      say(R"(\\n Please make your choice again.)");
      if (!isrec) {
        termination::error_stop(tag_chss, errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
      continue;
    }
    *a.totalc = total_of(a.newcom, nvar);
    if (heading) {
      say(R"(\\n  Total number (of components) chosen to\\n   be )" + n + " is " + num(*a.totalc) + ".");
    }
    if (none_ok || *a.totalc > 0) break;
    say("This is not a valid choice since there must be at least one.");
    say("   Please choose again. ");
  }
  say(" ");
  // For '1', 'f' and 'L', chfew and chssl have recorded the order while the names were typed. 'a',
  // 'm' and 's' have no typed order, so the variables with chosen components are listed by rising
  // number: counts 2, 0, 3 give vord 1, 3.
  if (!a.remord || a.nvch == nullptr) return;
  if (choice == 'n') {
    *a.nvch = 0;
  } else if (choice == 'a' || choice == 'm' || choice == 's') {
    *a.nvch = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) {
      if (a.newcom[at(v)] <= 0) continue;
      if (*a.nvch >= static_cast<std::int32_t>(a.vord.size())) {
        termination::status_stop(tag_chss, "E-DVORD is too small", termination::prog_err_id, errmes);
        return;
      }
      a.vord[at(++*a.nvch)] = v;
    }
  }
}

}  // namespace component_dialogue
