// The options menu (krdbop), the library's options dialogue (krcbop), the
// end of a dialogue (krsbop2, krsbop) and the DEBUG options (krdbsl).
#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "startup/answers.h"
#include "startup/file_names.h"
#include "startup/log_files.h"
#include "startup/options_help.h"
#include "startup/program_options.h"
#include "startup/program_options_internal.h"
#include "textnum/program_identity.h"
#include "textnum/text_scan.h"

namespace {

using kr_output::out;

// Names handed to the call guard on entry to each public routine below; those of krdbop and krdbsl
// also label the stops they raise.
constexpr std::string_view tag_krdbop = "KRDBOP";
constexpr std::string_view tag_krcbop = "KRCBOP";
constexpr std::string_view tag_krsbop2 = "KRSBOP2";
constexpr std::string_view tag_krsbop = "KRSBOP";
constexpr std::string_view tag_krdbsl = "KRDBSL";

// Length of an answer at the options menu.
constexpr std::size_t selection_width = 70;
// Length of the code that a help request may give.
constexpr std::int32_t help_code_length = 3;

// The release text "<KORAMEL Release ...>" from its 18th character on, so
// without "<KORAMEL Release ", and the width it is padded to.
constexpr std::size_t release_skip = 17;
constexpr std::size_t release_line_width = 100;

// Both results are three characters wide, so the menu columns line up whether or not an option is
// in effect.
const char* marker(bool on) { return on ? "-->" : "   "; }

// The option state of the library's dialogue.
struct dialogue_state {
  bool batch = false;
  bool brief = false;
  // One character holds both Stored-input choices, 'u' for STI and 'a' for ASI, so the menu can
  // mark at most one of them.
  char stistate = 'n';
  bool storeinputs = false;
  bool logfile = false;
  // Starts true because krstrt calls krtlog before it reaches this dialogue; the final value goes
  // to krtlg.
  bool templogused = true;
  bool reportfile = false;
  bool keeptemplog = false;
};

// The fields go to krpbop by reference, so whatever it changes stays in d for the next option, the
// next menu and the end of the dialogue.
void apply(dialogue_state& d, std::string_view sign, std::string_view code, krrun::field_ref message,
           std::string_view banner, termination::status_ref errmes) {
  krpbop(sign, code, d.batch, d.brief, d.stistate, d.storeinputs, d.logfile, message, banner,
         d.templogused, d.reportfile, d.keeptemplog, errmes);
}

void show_menu(const dialogue_state& d, termination::status_ref errmes) {
  krdbop("KORAMEL", "top", d.batch, d.brief, d.stistate, d.storeinputs, d.logfile, errmes);
  krdbop(" ", "bot", d.batch, d.brief, d.stistate, d.storeinputs, d.logfile, errmes);
}

}  // namespace

void krdbop(std::string_view title, std::string_view part, bool batch, bool brief, char stistate,
            bool storeinputs, bool logfile, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krdbop);
  // Trailing blanks are dropped, so a blank-padded "top" still matches, but the case must be
  // exact.
  const std::string_view p = fixed_text::trim_right(part);
  if (p == "top") {
    out("\\\\n\\\\n " + std::string(60, '+'));
    out("\\\\n\\\\n" + std::string(19, ' ') + kr_output::literal_text(fixed_text::trim_right(title)) + " OPTIONS");
    out("              ( --> indicates those in effect )");
    // Only six of the option codes have a place here; selecting another, such as RPT or KLG,
    // changes nothing in the menu.
    kr_output::kr_to_out("t", 0, "\\\\n  ", marker(batch), " BAT Run in batch          ", marker(stistate == 'u'),
                         " STI Take inputs from a Stored-input file");
    kr_output::kr_to_out("t", 0, "  ", marker(brief), " BPR Brief prompts         ", marker(storeinputs),
                         " SIF Store inputs on a file");
    kr_output::kr_to_out("t", 0, "  ", marker(logfile), " LOG Output to log file    ", marker(stistate == 'a'),
                         " ASI Add to incomplete Stored-input file");
    return;
  }
  if (p == "bot") {
    out("\\\\n Select an option   :  <opt>      Deselect an option      : -<opt>");
    out(" Help for an option : ?<opt>      Help on all options     : ??");
    out(" Redisplay options  : /           Finish option selection : Carriage return\\\\n");
    return;
  }
  termination::status_stop(tag_krdbop, "E-Unexpected PART", termination::prog_err_id, errmes);
}

void krcbop(std::string_view banner, bool cmdoptions, bool cmdonly, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krcbop);
  const auto& cl = krbas1::vars();
  dialogue_state d;
  std::string message(program_options::message_width, ' ');

  bool ask = true;
  if (cmdoptions && (cl.sticml || cl.cmfcml || cl.logcml || cl.loncml)) {
    out("\\\\n (Processing command line options.)\\\\n");
    // Set before any option is applied, so that krpbop already treats an option it cannot apply as
    // it does in batch. The -cmf flag has no other effect here; the flag also makes krsbop switch
    // recovery mode off at the end.
    d.batch = cl.sticml || cl.cmfcml;
    // The LOG file first, so that what the Stored-input file brings is logged.
    if (cl.logcml || cl.loncml) apply(d, "+", "log", message, banner, errmes);
    if (cl.sticml) apply(d, "+", "sti", message, banner, errmes);
    ask = !cmdonly;
  }

  if (ask) {
    show_menu(d, errmes);
    std::string line(selection_width, ' ');
    for (;;) {
      out("Your selection >");
      line.assign(selection_width, ' ');
      krincs(line, errmes);
      qbtrcs(line, "LOWER", errmes);
      // A blank answer ends the selection; the tests below can therefore rely on there being a
      // first character.
      if (fixed_text::trim_right(line).empty()) break;
      const std::string_view l = line;
      if (l[0] == '/') {
        show_menu(d, errmes);
        continue;
      }
      if (l[0] == '?') {
        std::string code(help_code_length, ' ');
        krhop(l.substr(1), help_code_length, code, errmes);
        continue;
      }
      // A refusal leaves the message as it was: start each option from a
      // blank one, so that an earlier result is not shown again.
      message.assign(program_options::message_width, ' ');
      // Three characters are taken after any minus sign: "-log" deselects "log", and "batch"
      // selects "bat". A plus sign is not skipped, so "+log" would give the code "+lo".
      if (l[0] == '-') {
        apply(d, "-", l.substr(1, 3), message, banner, errmes);
      } else {
        apply(d, "+", l.substr(0, 3), message, banner, errmes);
      }
      out(std::string(fixed_text::trim_right(message)) + "\\\\n");
    }
  }

  // Reached with or without the menu. Recovery mode and prompts change only here, after the last
  // answer has been read.
  krsbop(d.batch, d.brief, errmes);
  // With cmdonly and neither LOG option on the command line, krtlg is not called.
  if (!cmdonly || cl.logcml || cl.loncml) krtlg(d.templogused, d.keeptemplog, errmes);
}

void krsbop2(bool batch, bool brief, bool clear, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krsbop2);
  // These flags work one way: false leaves the current setting alone and does not restore recovery
  // mode or full prompts.
  if (batch) krsrec(false, errmes);
  if (brief) krsfpr(false, errmes);
  if (clear) qgdebg::vars().debg.fill(0);
  std::int32_t rptunit = 0;
  if (krrpt(rptunit, errmes)) {
    // Sized for the 17 characters skipped plus 100 kept; the substr below needs at least those 17
    // to be there.
    std::string release(release_skip + release_line_width, ' ');
    relinf(release, errmes);
    const std::string line =
        fixed_text::pad("Release = " + release.substr(release_skip), release_line_width);
    kr_output::kr_to_out_1("f", rptunit, fixed_text::trim_right(line));
  }
  // krsti overwrites both values; in state 'n' no file is named.
  char state = 'n';
  std::int32_t stiunit = 0;
  krsti(state, stiunit, errmes);
  if (state == 'u') krfnrp("STI file", stiunit, errmes);
  if (state == 'a') krfnrp("ASI file", stiunit, errmes);
}

// A caller that must keep the debug switches has to call krsbop2 with clear false.
void krsbop(bool batch, bool brief, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krsbop);
  krsbop2(batch, brief, true, errmes);
}

void krdbsl(std::int32_t size, std::span<std::int32_t> switches, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krdbsl);
  out("\\\\n Setting DEBUG options");
  // A negative size counts as 0, and the fill stops at the end of the span if that is shorter.
  // Clearing comes before the size check, so a size that is refused has still cleared the
  // switches.
  const auto nswitch = static_cast<std::size_t>(std::max(size, 0));
  std::fill(switches.begin(), switches.begin() + static_cast<std::ptrdiff_t>(std::min(nswitch, switches.size())),
            0);
  if (size > program_options::max_debug_options) {
    termination::status_stop(tag_krdbsl, "E-Must increase DDNO", termination::prog_err_id, errmes);
    return;
  }
  out("\\\\n Enter the total number of DEBUG options:");
  std::int32_t count = 0;
  // The upper limit keeps count within the 500 entries of numbers; a count of 0 leaves all the
  // switches off.
  krbet(0, std::min(size, program_options::max_debug_options), count, errmes);
  out("\\\\n Enter the list of DEBUG numbers:");
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(program_options::max_debug_options), 0);
  krinia(program_options::max_debug_options, numbers, 1, count, 1, errmes);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t n = numbers[static_cast<std::size_t>(i)];
    // Both bounds matter, since the span may be shorter than size. With size 10 and a span of 10,
    // number 3 sets switches[2], while 0 and 11 are reported. A repeated number just sets the same
    // switch again.
    if (n >= 1 && n <= size && static_cast<std::size_t>(n) <= switches.size()) {
      switches[static_cast<std::size_t>(n - 1)] = 1;
      continue;
    }
    out(" DEBUG option number " + kr_output::num(n) + " is invalid and has been ignored.");
    // If this returns, the loop goes on with the next number, so the valid entries after a bad one
    // still take effect.
    termination::error_stop(tag_krdbsl, errmes.view(), termination::inp_non_recov_err_id);
  }
}
