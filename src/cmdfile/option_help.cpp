// Help pages of the run options (qghop at the main options menu, qghxo1 at
// the extra display options screen).
#include "cmdfile/option_help.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "startup/krmanref.h"
#include "startup/options_help.h"
#include "textdata/krtoac.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_qghop = "QGHOP";
constexpr std::string_view tag_qghxo1 = "QGHXO1";

// Indentation of every text line of a page; each text piece starts with a
// blank of its own.
constexpr std::string_view sp = "          ";

// Manual-reference lines: at most 67 characters, left margins 11 and 12.
constexpr std::int32_t manref_width = 67;
constexpr std::int32_t manref_margin1 = 11;
constexpr std::int32_t manref_margin2 = 12;

// One entry of a page: a text piece (an empty one is a blank line), or a
// manual reference by topic with the text shown when the reference table is
// not in use.
struct page_item {
  std::string_view text;
  std::string_view topic = {};
  std::string_view oldref = {};
};

page_item ref(std::string_view topic, std::string_view oldref) { return {{}, topic, oldref}; }

struct help_page {
  std::vector<std::string_view> codes;  // codes that ask for this page
  std::string_view heading;             // code shown in the heading
  std::string_view title;
  std::vector<page_item> items;
};

// Pages of the main options menu, in the order of a "??" series.
const std::vector<help_page>& main_pages() {
  static const std::vector<help_page> table = {
      {{"eaa"},
       "EAA",
       "Echo all activity",
       {{" Echoing activity means reporting all reads, formulas, sets,"},
        {" subsets, displays, writes, backsolves and updates as they are"},
        {" calculated, and how many nonzeros each submatrix has."},
        {""},
        {" In a simulation, the default is to echo activity only during the"},
        {" first step. Selecting EAA (or \"eaa = yes ;\" in a Command file)"},
        {" echoes activity during all steps."},
        {""},
        {" When no simulation is carried out, the default is to echo all"},
        {" activity. Then -eaa (or \"eaa = no ;\") echoes nothing."}}},
      {{"cpu"},
       "CPU",
       "Report CPU times",
       {{" Option CPU reports the processing times (not elapsed time) of"},
        {" each stage of the simulation to the screen and to the LOG file."},
        {""},
        {" This option is valid under some operating systems (such as"},
        {" VAX/VMS) but not others."}}},
      {{"cmf"},
       "CMF",
       "Input from a KORAMEL command file",
       {{" QORVA-generated programs can be run from a Command file. This is"},
        {" a text file of brief commands, largely independent of their"},
        {" order, which give the method, the number of steps, the names of"},
        {" files, the closure and the shocks."},
        {""},
        {" After you select CMF and give the name of the Command file, the"},
        {" program runs without further input (except for reads from files"},
        {" or the terminal)."},
        {""},
        ref("krd1.2.8.1", "[See also Section 2.8.1 of KRD-1.]"),
        ref("krd3.2", "[See also Chapter 2 of KRD-3 for further details.]")}},
      {{"neq", "nds", "nwr", "nas", "nud", "nsm"},
       "N**",
       "Do no eq,displays,writes,assertions,updates,simulations",
       {{" These options omit the action named: NEQ (equations), NDS"},
        {" (displays), NWR (writes), NAS (assertions), NUD (final updates)"},
        {" and NSM (simulation)."},
        {""},
        {" With NUD, updates still occur at intermediate steps, but the"},
        {" data file is not finally updated."},
        {""},
        {" With NEQ, no equations are calculated, so no simulation can be"},
        {" carried out."},
        {""},
        ref("krd3.6.1", "[See Section 6.1 of KRD-3.]")}},
      {{"nir"},
       "NIR",
       "Don't do solution iterative refinement",
       {{" Iterative refinement of the solution is done by default. It"},
        {" improves accuracy for little extra time and memory."},
        {""},
        {" Select NIR to turn iterative refinement off if the time it takes"},
        {" is excessive."},
        {""},
        ref("krd3.12.1", "[See Section 12.1 of KRD-3.]")}},
      {{"nrp"},
       "NRP",
       "Don't reuse pivots",
       {{" By default the pivots of the LU decomposition in the first step"},
        {" are saved and reused in later steps. This often speeds up the"},
        {" solution, but it does not work for every model."},
        {""},
        {" Select NRP to turn the reuse of pivots off."},
        {""},
        ref("krd3.12.3", "[See Section 12.3 of KRD-3.]")}},
      {{"iz1", "kz2"},
       "IZ1 and KZ2",
       "Zero coefficients options",
       {{" Zero coefficients are entries of the Equations matrix C which are"},
        {" zero for the current data but could be nonzero for other data."},
        ref("krd3.12.5", "[See Section 12.5 of KRD-3 for definitions.]"),
        {""},
        {" By default zero coefficients are not stored on the Equations"},
        {" file in step 1. Keeping them at step 1 (-IZ1) helps the reuse of"},
        {" pivots, and may be more efficient when there are more than one or"},
        {" two steps."}}},
      {{"rqf"},
       "RQF",
       "Required figures agreement (extrap)",
       {{" The Extrapolation Accuracy (XAC) file reports the figures of"},
        {" accuracy of each component of each endogenous and backsolved"},
        {" variable."},
        {""},
        {" RQF sets the number of figures of agreement required. They"},
        {" decide which results are annotated with the comments ERA and"},
        {" XRA."},
        {""},
        ref("krd3.7.2.3", "[See Section 7.2.3 of KRD-3.]")}},
      {{"svx"},
       "SVX",
       "Select variables on XAC file (later)",
       {{" By default the Extrapolation Accuracy (XAC) file reports ALL"},
        {" endogenous variables plus backsolved variables."},
        {""},
        {" SVX lets you select the variables reported on it."},
        {""},
        ref("krd3.7.2.4", "[See Section 7.2.4.2 of KRD-3.]"),
        ref("krd3.14.2", "[See also Section 14.2 of KRD-3.]")}},
      {{"nwe"},
       "NWE",
       "Dont't warn how well equations solved",
       {{" Normally warnings are given when equations were not solved very"},
        {" accurately (that is, when the LHS differs from the RHS)."},
        {""},
        {" NWE suppresses these warnings. We advise against selecting it."},
        {""},
        ref("krd3.12.6.1", "[See Section 12.6.1 of KRD-3.]")}},
      {{"ssi"},
       "SSI",
       "Several subintervals; extrap after each",
       {{" Normally the extrapolation from 3 multi-step solutions is done"},
        {" after the third solution."},
        {""},
        {" SSI splits the simulation into several subintervals. Each"},
        {" subinterval has its own 3 multi-step calculations and its own"},
        {" extrapolation."},
        {""},
        ref("krd3.7.3", "[See Section 7.3 of KRD-3.]")}},
      {{"dto"},
       "DTO",
       "Display, Terminal/Text write Options",
       {{" DTO shows the extra options screen, with the options for"},
        {" displays and for writes to text files or the terminal."},
        {""},
        {" A Carriage-Return on that screen returns to the main options"},
        {" menu."}}},
      {{"m28"},
       "M28",
       "Use MA28 routines (rather than MA48)",
       {{" By default MOVRIK and QORVA-generated programs solve the linear"},
        {" equations with the newer MA48 Harwell routines."},
        {""},
        {" M28 chooses the older MA28 routines instead."}}},
      {{"sui"},
       "SUI",
       "Save updated formula(initial) data",
       {{" By default the updated values of coefficients whose initial"},
        {" values come from a FORMULA(INITIAL) are not saved."},
        {""},
        {" SUI saves them on an extra updated data file. In a Command file"},
        {" ask for this by"},
        {"     sui = yes ;"},
        {" and"},
        {"     updated formula initial data = <filename> ;"}}},
      {{"nwt"},
       "NWT",
       "Use Newton's method",
       {{" Newton's method may help for models whose equations are all"},
        {" levels equations in the Qorva Input file. It should rarely (if"},
        {" ever) be used in other cases."},
        {""},
        ref("krd3.7.5", "[See Section 7.5 of KRD-3.]")}},
  };
  return table;
}

// Pages of the extra display options screen, in the order of a "??" series.
const std::vector<help_page>& extra_pages() {
  static const std::vector<help_page> table = {
      {{"dpw"},
       "DPW",
       "Change page width of display file",
       {{" DPW changes the page width of DISPLAY files. The width must be"},
        {" from 70 to 200 characters."}}},
      {{"dpl"},
       "DPL",
       "Change page length of display file",
       {{" DPL changes the page length of DISPLAY files. The length must be"},
        {" 20 lines or more."}}},
      {{"ddc"},
       "DDC",
       "Change number of figures after decimal point in displays",
       {{" DDC changes the number of figures after the decimal point in"},
        {" DISPLAY files. The number must be between 0 and 10."}}},
      {{"dws"},
       "DWS",
       "Do displays and terminal writes at all steps",
       {{" By default DISPLAY statements and WRITE statements to the"},
        {" terminal are carried out only at the first step of a multi-step"},
        {" simulation."},
        {""},
        {" DWS carries them out at all steps. With a LOG file, this is a"},
        {" way to trace the values of a coefficient through the steps."}}},
      {{"twc"},
       "TWC",
       "Terminal writes in column order",
       {{" By default arrays written to the terminal are written in row"},
        {" order. TWC writes them in column order (as col_order in the"},
        {" documentation)."},
        {""},
        ref("krd4.6", "[See Chapter 6 of KRD-4.]")}},
      {{"dpn"},
       "DPN",
       "New page in display files only if needed",
       {{" DPN is selected by default: a new page is started in a display"},
        {" file only when needed."},
        {""},
        {" Select -DPN to start a new page for each coefficient displayed."},
        {""},
        {" This default changed with Release 7.0."}}},
      {{"d1c"},
       "D1C",
       "In display files, show 1-dimensional array as a column",
       {{" By default one-dimensional arrays are shown as a row across the"},
        {" page. With D1C they are shown as a column down the page."}}},
      {{"doi"},
       "DOI",
       "In display files, omit \"identical\" row messages",
       {{" By default equal rows of a displayed matrix are replaced by a"},
        {" message saying how many \"identical\" rows there are."},
        {""},
        {" DOI shows all values and suppresses these messages."}}},
      {{"nel"},
       "NEL",
       "No element labels on ROW_ORDER or COL_ORDER text files",
       {{" ROW_ORDER and COL_ORDER text files normally contain element"},
        {" names (or numbers when there are no names) for each number."},
        {""},
        {" NEL omits them. It affects only that output."}}},
  };
  return table;
}

using kr_output::out;

// The code asked for, without trailing blanks, in lower case.
std::string wanted_code(const krrun::field_ref& option) {
  return m_str::lower(fixed_text::trim_right(option.view())).to_string();
}

bool page_has(const help_page& page, std::string_view code) {
  for (const std::string_view c : page.codes) {
    if (c == code) return true;
  }
  return false;
}

bool any_page_has(const std::vector<help_page>& pages, std::string_view code) {
  for (const help_page& p : pages) {
    if (page_has(p, code)) return true;
  }
  return false;
}

// Line 2 of a page: a blank, 77 "=" and a blank, with a blank, the code, two
// blanks, the title and a blank written over it from column 16 (from column 6
// when code and title together have 60 characters or more).
std::string heading_rule(std::string_view code, std::string_view title) {
  const auto width = static_cast<std::size_t>(option_help::lmes);
  std::string rule(width, '=');
  rule.front() = ' ';
  rule.back() = ' ';
  const std::string text = " " + std::string(code) + "  " + std::string(title) + " ";
  const std::size_t column = code.size() + title.size() >= 60 ? 6 : 16;
  for (std::size_t i = 0; i < text.size() && column - 1 + i < width; ++i) rule[column - 1 + i] = text[i];
  return rule;
}

// Builds the page as lines of lmes characters and prints them.
void show_page(const help_page& page, termination::status_ref errmes) {
  const auto width = static_cast<std::size_t>(option_help::lmes);
  std::vector<std::string> m(3, std::string(width, ' '));
  m[1] = heading_rule(page.heading, page.title);
  for (const page_item& item : page.items) {
    if (item.topic.empty()) {
      const std::string line = item.text.empty() ? std::string() : std::string(sp) + std::string(item.text);
      m.push_back(fixed_text::pad(line, width));
      continue;
    }
    std::string mess1(width, ' ');
    std::string mess2(width, ' ');
    std::int32_t len1 = 0;
    std::int32_t len2 = 0;
    krmanref::manrefr2l(item.topic, item.oldref, manref_width, manref_margin1, mess1, len1, manref_margin2, mess2,
                        len2, errmes);
    m.push_back(mess1);
    if (!fixed_text::trim_right(mess2).empty()) m.push_back(mess2);
  }
  const auto nmes = static_cast<std::int32_t>(std::min<std::size_t>(m.size(), option_help::mmes));
  krtoac("t", 0, option_help::mmes, m, 1, nmes, errmes);
}

void not_available(const krrun::field_ref& option) {
  out(" Either '" + kr_output::literal_text(fixed_text::trim_right(option.view())) +
      "' is not an option or help is not available yet.");
}

// Shows the pages of one screen: the page of code, or with all the whole
// series with a pause after each page. Returns false when the series was
// stopped by the user or the run was stopped by the NSC/NSE request.
bool show_pages(const std::vector<help_page>& pages, bool all, std::string_view code, bool nsc_check,
                termination::status_ref errmes) {
  for (const help_page& page : pages) {
    if (all || page_has(page, code)) {
      show_page(page, errmes);
      if (!all) return false;
      bool done = false;
      krbbm(done, errmes);
      if (done) return false;
    }
    if (nsc_check && !all && page.heading == "CMF" && (code == "nsc" || code == "nse")) {
      out("\\\\n %% The options NSC and NSE are no longer available.");
      krmanref::manreftt("krd3.14.4", " [See section 14.4 of KRD-3.]", errmes);
      termination::status_stop(tag_qghop, "E-Options NSC/NSE no longer available", termination::user_err_id, errmes);
      return false;
    }
  }
  return true;
}

}  // namespace

void qghop(std::string_view /*caller*/, std::string_view lineop, std::int32_t lop, krrun::field_ref option,
           termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qghop);
  bool isbop = false;
  bool all = false;
  kribop(lineop, lop, option, isbop, all, errmes);
  if (!all && isbop) {
    krbhop(option.view(), false, errmes);
    return;
  }
  const std::string code = wanted_code(option);
  if (!all && !any_page_has(main_pages(), code) && code != "nsc" && code != "nse") {
    not_available(option);
    return;
  }
  if (!show_pages(main_pages(), all, code, true, errmes)) return;
  if (all) krbhop(option.view(), true, errmes);
}

void qghxo1(std::string_view lineop, std::int32_t lop, krrun::field_ref option, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qghxo1);
  bool isbop = false;
  bool all = false;
  kribop(lineop, lop, option, isbop, all, errmes);
  const std::string code = wanted_code(option);
  if (!all && !any_page_has(extra_pages(), code)) {
    not_available(option);
    return;
  }
  show_pages(extra_pages(), all, code, false, errmes);
}
