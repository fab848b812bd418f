// The start-up options dialogue (qgcop).
#include "cmdfile/options_dialogue.h"

#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "cmdfile/option_help.h"
#include "cmdfile/option_screens.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/file_prompt.h"
#include "startup/program_options.h"
#include "startup/unit_pool.h"
#include "tables/mvinc1.h"
#include "tables/qgchel.h"
#include "tables/qgdspi.h"
#include "tables/qgdspl.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "textnum/install_constants.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_qgcop = "QGCOP";

// Length of an answer line, of an option code and of a confirmation.
constexpr std::size_t selection_width = 70;
constexpr std::int32_t code_length = 3;
constexpr std::size_t message_width = 70;
// Figures after the decimal point in displays unless DDC changes them.
constexpr std::int32_t default_decimals = 6;
// The least number of subintervals SSI accepts.
constexpr std::int32_t min_subintervals = 2;

using kr_output::out;

// The state of one dialogue: the caller's switches, and the options in
// effect until it ends. The library's settings it changes are those of their
// modules (mvinc1, qgpf1, qgdspi, qgdspl, qgrun1).
struct dialogue {
  std::string_view caller;
  std::string_view prognv;
  qgcop_switches& sw;

  // Program options in effect.
  bool tbat = false;
  bool tbpr = false;
  char tsti = 'n';
  bool tsif = false;
  bool tlog = false;
  bool trpt = false;
  // The unit the Command file is opened on to show that it can be read; the
  // dialogue closes it again as it ends (the file is read by name).
  std::int32_t cmdfun = 0;
  // Run options kept here until the dialogue ends.
  bool tcr = false;
  bool tdws = false;
  bool ttwc = false;
  bool tdpl = false;
  bool tdpw = false;
  bool tddc = false;
  bool tdpn = true;
  bool td1c = false;
  bool tdoi = false;
  bool tnel = false;
  bool tm28 = false;
  bool tnwe = false;
  bool tssi = false;
  std::int32_t xdsppw = 0;
  std::int32_t xdsppl = 0;

  void show_menu(termination::status_ref errmes) const {
    const auto& pf = qgpf1::vars();
    qgdop(caller, sw.ceaa.empty() ? ' ' : sw.ceaa[0], mvinc1::vars().reqf, sw.kzc1, sw.kzc2, sw.iscmdf, pf.rcpu,
          pf.svslx, sw.tneq, sw.tnds, sw.tnwr, sw.tnud, pf.rupiv, pf.itref, tbat, tbpr, tsti, tsif, tlog, sw.tnsm,
          tnwe, tssi, false, false, false, tm28, sw.usenwt, sw.tnas, sw.suvfi, tcr, errmes);
  }
};

// An option that only turns one switch on or off: the switch, the value that
// selecting gives it (deselecting gives the other), and the confirmations.
struct switch_option {
  std::string_view code;
  bool& (*target)(dialogue&);  // the switch: the caller's, a library setting or one kept in the dialogue
  bool on_select;
  std::string_view select_message;
  std::string_view deselect_message;
};

constexpr std::array<switch_option, 16> switch_options{{
    {"iz1", [](dialogue& d) -> bool& { return d.sw.kzc1; }, false, "Ignoring zero coefficients in step 1",
     "Not ignoring zero coefficients in step 1"},
    {"kz2", [](dialogue& d) -> bool& { return d.sw.kzc2; }, true, "Keeping zero coefficients in steps 2,3 etc",
     "Not keeping zero coefficients in steps 2,3 etc"},
    {"cpu", [](dialogue&) -> bool& { return qgpf1::vars().rcpu; }, true,
     "Reporting CPU times", "Not reporting CPU times"},
    {"svx", [](dialogue&) -> bool& { return qgpf1::vars().svslx; }, true, "Selecting variables on SLX file (later)",
     "Not selecting variables on SLX file"},
    {"neq", [](dialogue& d) -> bool& { return d.sw.tneq; }, true, "Not doing equations", "Doing equations"},
    {"nds", [](dialogue& d) -> bool& { return d.sw.tnds; }, true, "Not doing displays", "Doing displays"},
    {"nwr", [](dialogue& d) -> bool& { return d.sw.tnwr; }, true, "Not doing writes", "Doing writes"},
    {"nud", [](dialogue& d) -> bool& { return d.sw.tnud; }, true, "Not doing updates", "Doing updates"},
    {"nsm", [](dialogue& d) -> bool& { return d.sw.tnsm; }, true, "Not doing simulation", "Doing simulation"},
    {"nir", [](dialogue&) -> bool& { return qgpf1::vars().itref; }, false,
     "Not doing iterative refinement", "Doing iterative refinement"},
    {"nrp", [](dialogue&) -> bool& { return qgpf1::vars().rupiv; }, false, "Not reusing pivots", "Reusing pivots"},
    {"nwe", [](dialogue& d) -> bool& { return d.tnwe; }, true,
     "Warnings will not be given re how well equations are solved",
     "Warnings will be given re how well equations are solved"},
    {"m28", [](dialogue& d) -> bool& { return d.tm28; }, true, "Will use MA28 routines to solve equations",
     "Will use MA48 routines to solve equations"},
    {"nwt", [](dialogue& d) -> bool& { return d.sw.usenwt; }, true, "Will use Newton's method to solve equations",
     "Will not use Newton's method to solve equations"},
    {"nas", [](dialogue& d) -> bool& { return d.sw.tnas; }, true, "Not checking assertions", "Will check assertions"},
    {"sui", [](dialogue& d) -> bool& { return d.sw.suvfi; }, true,
     "Saving updated values of data initialised via formula(initial)s",
     "Not saving updated values of data initialised via formula(initial)s"},
}};

// The check-on-read options: the settings a selection gives and its confirmation.
struct check_on_read_option {
  std::string_view code;
  std::string_view chstel;
  std::string_view message;
};

constexpr std::array<check_on_read_option, 3> check_on_read_options{{
    {"crn", "nnnn", "Check-on-read turned off"},
    {"crw", "wwwn", "Check-on-read discrepancies generate warnings"},
    {"crf", "yyyn", "Check-on-read discrepancies are fatal"},
}};
constexpr std::string_view check_on_read_default = "wynn";

void explain_check_on_read() {
  out(R"(\\n There are several options related to how check-on-read\\n  discrepancies are treated.)");
  out(R"(\\n You can select these options directly from the main\\n  options menu (even though they are not shown on it).)");
  out(R"(\\n   Option      Meaning\\n    CRN       No check-on-read (ie, turned off))");
  out(R"(    CRW       Check-on-read discrepancies generate warnings\\n    CRF       Check-on-read discrepancies are fatal\\n)");
}

// What became of a Command-file request.
enum class cmf_outcome { opened, not_opened, stopped };

// Asks, where it applies, where the output is to go, then opens the Command
// file: the one named on the command line, or one whose name is the next answer.
cmf_outcome open_command_file(dialogue& d, termination::status_ref errmes) {
  auto& cl = krbas1::vars();
  char outch = '?';
  bool chklog = false;
  char logch = ' ';
  std::int32_t logun = 0;
  if (d.tlog && d.tsti == 'n' && !d.tbat && !d.tsif && !cl.cmfcml) {
    krlog(logch, logun, errmes);
    out(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  "
        "[L]?  ([B] is the default)");
    std::string an(1, ' ');
    ansck(an, "bl ", errmes);
    outch = an[0] == 'l' ? 'l' : 'b';
    chklog = true;
  }
  if (!cl.cmfcml) out(R"(\\n Command file to use)");

  kruni2("new", d.cmdfun, "CMDFUN", errmes);
  bool openok = false;
  krseci(false, errmes);
  if (cl.cmfcml) {
    opflpn(d.cmdfun, cl.cmdfil.view(), "old", "formatted", openok, errmes);
  } else {
    opfile(d.cmdfun, "old", "formatted", cl.cmdfil, openok, errmes);
  }
  krseci(true, errmes);

  if (!openok) {
    // The unit goes back to the pool, so that repeated tries do not use it up.
    krunit("end", d.cmdfun, errmes);
    d.cmdfun = 0;
    if (cl.cmfcml) {
      termination::status_stop(tag_qgcop, "E-Unable to open Command file", termination::user_err_id, errmes);
      return cmf_outcome::stopped;
    }
    return cmf_outcome::not_opened;
  }
  d.sw.iscmdf = true;
  out(" (Taking inputs from a command file.)");
  krscmf(true, errmes);
  d.tbat = true;
  krsrec(false, errmes);
  if (chklog) krslog(true, logun, std::string(1, outch), errmes);
  return cmf_outcome::opened;
}

// What an answer asked for.
enum class step { next, finish, leave };

// Acts on one option code; mes receives its confirmation (blank when it has none).
step act(dialogue& d, std::string_view code, bool select, std::string& mes, termination::status_ref errmes) {
  for (const auto& o : switch_options) {
    if (code != o.code) continue;
    const bool value = select ? o.on_select : !o.on_select;
    o.target(d) = value;
    mes = select ? o.select_message : o.deselect_message;
    return step::next;
  }
  for (const auto& o : check_on_read_options) {
    if (code != o.code) continue;
    d.tcr = select;
    qgchel::vars().chstel = select ? o.chstel : check_on_read_default;
    mes = select ? o.message : "Check-on-read reverts to the default checks";
    return step::next;
  }
  if (code == "eaa") {
    if (!d.sw.ceaa.empty()) d.sw.ceaa[0] = select ? 'y' : 'n';
    mes = select ? "Echoing all activity" : "Not echoing all activity";
  } else if (code == "rqf") {
    if (select) {
      out(R"(\\n Input number of figures required)");
      std::int32_t figures = 0;
      krinnt(figures, errmes);
      mvinc1::vars().reqf = figures < 0 ? 0 : figures;
      mes = "Default figures of accuracy changed";
    } else {
      mvinc1::vars().reqf = 0;
      mes = "Not changing default figures of accuracy";
    }
  } else if (code == "ssi") {
    if (select) {
      out(R"(\\n How many subintervals?)");
      krinim(qgrun1::vars().nsint, min_subintervals, errmes);
      d.tssi = true;
      mes = "More than one subinterval";
    } else {
      d.tssi = false;
      qgrun1::vars().nsint = 1;
      mes = "Only one subinterval";
    }
  } else if (code == "nax") {
    termination::status_stop(tag_qgcop, "E-Option NAX no longer supported", termination::user_err_id, errmes);
    return step::leave;
  } else if (code == "nsc" || code == "nse") {
    out(R"(\\n %% The options NSC and NSE are no longer available.\\n See section 14.4 of the Release 8 version of KRD-3.)");
    termination::status_stop(tag_qgcop, "E-Options NSC/NSE no longer available", termination::user_err_id, errmes);
    return step::leave;
  } else if (code == "cr " && select) {
    explain_check_on_read();
  } else if (code == "deb" && select) {
    krdbsl(qgdebg::mmdebg, qgdebg::vars().debg, errmes);
    mes = "Debug options selected";
  } else if (code == "dto") {
    auto& di = qgdspi::vars();
    qgcxo1(d.tbat, d.tsti, d.tdws, d.ttwc, d.tdpl, di.dsppl, d.xdsppl, d.tdpw, di.dsppw, d.xdsppw, d.tddc,
           di.dspdec, default_decimals, d.tdpn, d.td1c, d.tdoi, d.tnel, errmes);
    d.show_menu(errmes);
  } else if (code == "cmf") {
    if (!select) {
      mes = "Not taking inputs from a Command file";
    } else {
      switch (open_command_file(d, errmes)) {
        case cmf_outcome::opened:
          return step::finish;
        case cmf_outcome::stopped:
          return step::leave;
        case cmf_outcome::not_opened:
          mes = "Unable to open command file";
          break;
      }
    }
  } else {
    out(R"(\\n Invalid option code)");
    if (d.tbat || d.tsti != 'n') {
      // BAT chosen at the menu takes effect only when the dialogue ends: put
      // the run into non-recovery mode now, so that the stop is not refused
      // as a wrong answer that may be typed again.
      krsrec(false, errmes);
      termination::error_stop(tag_qgcop, errmes.view(), termination::inp_non_recov_err_id);
      return step::leave;
    }
  }
  return step::next;
}

}  // namespace

void qgcop(std::string_view caller, std::string_view prognv, qgcop_switches& sw, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgcop);
  const std::string_view who = fixed_text::trim_right(caller);
  if (who != "qg" && who != "mv") {
    termination::status_stop(tag_qgcop, "E-Unexpected CALLER", termination::prog_err_id, errmes);
    return;
  }

  // Start values.
  auto& mv = mvinc1::vars();
  auto& pf = qgpf1::vars();
  auto& di = qgdspi::vars();
  auto& r1 = qgrun1::vars();
  mv.ascpv = true;
  mv.scpvoc = false;
  mv.reqf = 0;
  sw.kzc1 = false;
  sw.kzc2 = false;
  sw.iscmdf = false;
  pf.rcpu = true;
  pf.svslx = false;
  pf.rupiv = true;
  pf.itref = true;
  r1.nsint = 1;
  sw.tneq = sw.tnds = sw.tnwr = sw.tnud = sw.tnsm = false;
  sw.ceaa = " ";
  sw.tlogop = true;
  sw.kptlog = false;
  sw.tnas = false;
  sw.usenwt = false;
  sw.suvfi = false;
  qgchel::vars().chstel = check_on_read_default;

  dialogue d{who, prognv, sw};
  krbnf1("page width", d.xdsppw, errmes);
  krbnf1("page length", d.xdsppl, errmes);
  di.dsppw = d.xdsppw;
  di.dsppl = d.xdsppl;
  di.dspdec = default_decimals;

  const auto& cl = krbas1::vars();
  if (cl.sticml) d.tsti = 'u';
  if (cl.logcml || cl.loncml) {
    d.tlog = true;
    sw.tlogop = false;
  }
  d.show_menu(errmes);

  std::string select(selection_width, ' ');
  std::string curopt(code_length, ' ');
  std::string mes(message_width, ' ');
  for (;;) {
    if (cl.cmfcml) {
      select = fixed_text::pad("cmf", selection_width);
      d.tbat = true;
      krsrec(false, errmes);
    } else {
      out("Your selection >");
      select.assign(selection_width, ' ');
      krincs(select, errmes);
      qbtrcs(select, "LOWER", errmes);
    }
    if (select.starts_with("?cr")) select = fixed_text::pad("cr", selection_width);
    if (fixed_text::trim_right(select).empty()) break;

    const std::string_view line = select;
    if (line[0] == '/') {
      d.show_menu(errmes);
      continue;
    }
    if (line[0] == '?') {
      curopt.assign(code_length, ' ');
      qghop(who, line.substr(1), code_length, curopt, errmes);
      continue;
    }
    const bool selecting = line[0] != '-';
    const std::string code(line.substr(selecting ? 0 : 1, code_length));

    mes.clear();
    bool isbop = false;
    krbop(code, isbop, errmes);
    if (isbop) {
      mes.assign(message_width, ' ');
      krpbop(selecting ? "+" : "-", code, d.tbat, d.tbpr, d.tsti, d.tsif, d.tlog, mes, prognv, sw.tlogop, d.trpt,
             sw.kptlog, errmes);
    } else {
      const step next = act(d, code, selecting, mes, errmes);
      if (next == step::leave) return;
      if (next == step::finish) break;
    }
    if (!mes.empty()) out(fixed_text::trim_right(mes));
  }

  // End of the dialogue: the chosen program options take effect and the run
  // options kept during the dialogue become the caller's.
  krsbop2(d.tbat, d.tbpr, false, errmes);
  auto& dl = qgdspl::vars();
  sw.wtalls = d.tdws;
  sw.dsalls = d.tdws;
  r1.wtmo = d.ttwc ? "col" : "row";
  pf.wrnens = !d.tnwe;
  sw.svef = false;
  dl.dspanp = !d.tdpn;
  dl.dspoim = d.tdoi;
  dl.d1drow = !d.td1c;
  r1.neltx = d.tnel;
  sw.use48 = !d.tm28;
  // The Command file is read by name from here on (its copy with the
  // command-line parameters put in, its statements): the unit it was opened
  // on is given up where it was taken.
  if (sw.iscmdf) clseq(d.cmdfun, "keep", errmes);
}
