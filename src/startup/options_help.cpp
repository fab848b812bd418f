// Help on the program options (krhop, kribop, krbhop) and the heading and
// pause of help pages (krbhm, krbbm).
#include "startup/options_help.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "startup/answers.h"
#include "startup/krmanref.h"
#include "startup/program_options.h"
#include "startup/startup_hooks.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_krhop = "KRHOP";
constexpr std::string_view tag_kribop = "KRIBOP";
constexpr std::string_view tag_krbhop = "KRBHOP";
constexpr std::string_view tag_krbbm = "KRBBM";
constexpr std::string_view tag_krbhm = "KRBHM";

// Shortest working copy of a help request, so that a request typed after
// "Please enter help option" has room however short the caller's text is.
constexpr std::size_t request_width = 80;

// Column at which the text of a heading starts when it fits, and otherwise.
constexpr std::size_t heading_column = 15;
constexpr std::size_t heading_column_narrow = 5;

// Left margins of the manual-reference lines that end a page.
constexpr std::int32_t manref_margin1 = 11;
constexpr std::int32_t manref_margin2 = 12;

using kr_output::out;

// One help page: the option's code as shown, its heading title, the topic of
// the manual section it refers to (empty: none) and its text lines, each
// starting with the 10-blank indent.
struct help_page {
  std::string_view code;
  std::string_view title;
  std::string_view topic;
  std::vector<std::string_view> text;
};

const std::vector<help_page>& pages() {
  static const std::vector<help_page> table = {
      {"BAT",
       "Run in batch",
       "krd1.5.3",
       {
           "           If you are running in any mode where it is not possible to",
           "           correct invalid input (for example when the input comes",
           "           from a Stored-input file, or when the program runs as a",
           "           batch job), you should choose option BAT.",
           "           Then, if invalid input is found, the program stops after",
           "           giving an error message, instead of asking you to enter",
           "           the input again.",
           "           Choosing option STI, SIF or ASI selects option BAT as well.",
       }},
      {"BPR",
       "Brief Prompts",
       "krd1.5.4",
       {
           "           With option BPR, the amount of screen output is reduced in",
           "           some places. For example, where sets of variables are",
           "           chosen, shorter prompts and fewer explanations are shown.",
           "           Experienced users may prefer brief prompts.",
       }},
      {"LOG",
       "Output to a log file",
       "krd1.5.3.3",
       {
           "           If you choose the option LOG, you will be asked",
           "           for the name of the LOG file. All output that would",
           "           normally go to the screen is then recorded on that file.",
           "           In an interactive run, output goes both to the terminal",
           "           and to the LOG file. When the inputs are taken from a",
           "           Stored-input file you may choose to send the output just",
           "           to the LOG file, so that nothing appears on the screen.",
       }},
      {"STI",
       "Take inputs from a Stored-input file",
       "krd1.5.3",
       {
           "           The program takes all its inputs from a Stored-input",
           "           file. This is a text file holding the responses you would",
           "           otherwise type at the terminal, one per line, in the order",
           "           in which the program asks for them.",
           "           The run then goes through to completion without further",
           "           input; control returns to the terminal only at its end.",
       }},
      {"SIF",
       "Store inputs on a file",
       "krd1.5.3",
       {
           "           The program stores all your terminal inputs on a text file",
           "           (a new Stored-input file) whose name you give when asked.",
           "           Later you can rerun the program with the same inputs by",
           "           choosing option STI and giving the name of this file.",
           "           You may edit the file with a text editor before the rerun.",
           "           Comments after \"!\" on a line are ignored by the program;",
           "           they help to explain the inputs.",
       }},
      {"ASI",
       "Add to a Stored-Input file",
       "krd1.5.3",
       {
           "           A Stored-input file is a text file containing input",
           "           for the program, one response per line. If such a file is",
           "           incomplete (it ends before all questions are answered),",
           "           choose option ASI: the program reads the file to its end,",
           "           then the terminal takes over, and the responses you type",
           "           are added to the end of the file.",
       }},
      {"WHS",
       "Write Header arrays in Sparse format",
       "",
       {
           "           If you choose the option WHS, this program may",
           "           write Header Arrays in sparse format, which saves space",
           "           when arrays hold many zeros. Sparse Header Arrays can be",
           "           read only by programs of the suite released from about",
           "           September 2005 on. If the files are to be read by older",
           "           programs (such as older versions of Glimpra), deselect",
           "           this option by entering -WHS.",
       }},
      {"SH2",
       "Set when to write Version 2 header arrays",
       "",
       {
           "           If you choose the option SH2, you will be asked",
           "           when this program is to write Version 2 header arrays:",
           "           never, always, or only when needed.",
           "           Version 2 headers can be read by the solver programs of",
           "           the suite (such as MOVRIK) of Release 11 (2011) or later,",
           "           but not by its Windows programs (such as Glimpra) of that",
           "           release. So take care before choosing to write them.",
       }},
      {"RH2",
       "Report when this program writes Version 2 header arrays",
       "",
       {
           "           If you choose the option RH2, you will be told",
           "           when this program writes Version 2 header arrays, as set",
           "           by option SH2 (never, always, or only when needed).",
       }},
  };
  return table;
}

// The lines of one page, each padded to the page width.
std::vector<std::string> page_lines(const help_page& page, termination::status_ref errmes) {
  const auto width = static_cast<std::size_t>(options_help::page_width);
  std::vector<std::string> lines(3, std::string(width, ' '));
  std::array<krrun::field_ref, 3> heading{lines[0], lines[1], lines[2]};
  krbhm(page.code, page.title, options_help::page_width, heading, errmes);
  for (const std::string_view t : page.text) lines.push_back(fixed_text::pad(t, width));
  if (!page.topic.empty()) {
    std::string mess1(width, ' ');
    std::string mess2(width, ' ');
    std::int32_t len1 = 0;
    std::int32_t len2 = 0;
    krmanref::manrefr2l(page.topic, "", options_help::page_width, manref_margin1, mess1, len1,
                        manref_margin2, mess2, len2, errmes);
    lines.push_back(mess1);
    if (!fixed_text::trim_right(mess2).empty()) lines.push_back(mess2);
  }
  return lines;
}

}  // namespace

void krhop(std::string_view line, std::int32_t limit, krrun::field_ref code,
           termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krhop);
  bool isoption = false;
  bool all = false;
  kribop(line, limit, code, isoption, all, errmes);
  if (all || isoption) {
    krbhop(code.view(), all, errmes);
  } else {
    out(" Either '" + kr_output::literal_text(fixed_text::trim_right(code.view())) +
        "' is not an option or no help is available yet.");
  }
}

void kribop(std::string_view line, std::int32_t limit, krrun::field_ref code, bool& isoption,
            bool& all, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_kribop);
  isoption = false;
  all = false;
  std::string request = fixed_text::pad(line, std::max(line.size(), request_width));
  bool found = false;
  std::int32_t first = 0;
  std::int32_t last = 0;
  krgnwl(request, 1, found, first, last, errmes);
  while (!found) {
    out("Please enter help option");
    krincs(request, errmes);
    krgnwl(request, 1, found, first, last, errmes);
  }
  const std::string_view word =
      std::string_view(request).substr(static_cast<std::size_t>(first - 1),
                                       static_cast<std::size_t>(last - first + 1));
  if (word == "?") {
    all = true;
    code.set("");
    return;
  }
  const auto keep = static_cast<std::size_t>(std::max(limit, 0));
  code.set(word.substr(0, std::min(keep, word.size())));
  krbop(code.view(), isoption, errmes);
}

void krbhop(std::string_view code, bool all, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krbhop);
  const std::string wanted = fixed_text::pad(fixed_text::trim_right(code), 3);
  for (const help_page& page : pages()) {
    if (!all && wanted != m_str::lower(page.code).view()) continue;
    const std::vector<std::string> lines = page_lines(page, errmes);
    const auto n = static_cast<std::int32_t>(lines.size());
    startup_hooks::call(startup_hooks::hooks().krtoac, "krtoac", "t", 0, n, lines, 1, n, errmes);
    if (all) {
      bool stop = false;
      krbbm(stop, errmes);
      if (stop) break;
    }
  }
  out("\\\\n End of help - Returned to main menu\\\\n");
}

void krbbm(bool& stop, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krbbm);
  out(" ");
  out(" " + std::string(77, '='));
  out(" ");
  out(" Enter <Carriage Return> to continue HELP information, or");
  out(" any other key to stop HELP information.");
  std::string answer(1, ' ');
  krincs(answer, errmes);
  stop = answer[0] != ' ';
}

void krbhm(std::string_view code, std::string_view title, std::int32_t width,
           std::span<krrun::field_ref> lines, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krbhm);
  const std::string_view c = fixed_text::trim_right(code);
  const std::string_view t = fixed_text::trim_right(title);
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  std::string rule(w, '=');
  if (w > 0) rule[0] = ' ';
  const std::string text = " " + std::string(c) + "  " + std::string(t) + " ";
  const std::size_t column =
      static_cast<std::int64_t>(width) > static_cast<std::int64_t>(c.size() + t.size() + 19)
          ? heading_column
          : heading_column_narrow;
  // The text overwrites the rule from its column, as far as the rule reaches.
  for (std::size_t i = 0; i < text.size() && column - 1 + i < rule.size(); ++i) {
    rule[column - 1 + i] = text[i];
  }
  for (std::size_t i = 0; i < lines.size() && i < 3; ++i) lines[i].set(i == 1 ? rule : "");
}
