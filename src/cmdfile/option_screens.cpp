// The main options menu (qgdop) and the extra display, terminal-write and
// text-file options screen (qgcxo1, drawn by qgdxo1).
#include "cmdfile/option_screens.h"

#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "cmdfile/option_help.h"
#include "startup/answers.h"
#include "startup/program_options.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_qgdop = "QGDOP";
constexpr std::string_view tag_qgcxo1 = "QGCXO1";
constexpr std::string_view tag_qgdxo1 = "QGDXO1";

// Length of an answer line and of a confirmation.
constexpr std::size_t select_width = 70;
constexpr std::size_t mes_width = 70;
constexpr std::int32_t code_length = 3;

// Limits of the numbers the extra screen asks for.
constexpr std::int32_t min_page_width = 70;
constexpr std::int32_t max_page_width = 200;
constexpr std::int32_t min_page_length = 20;
constexpr std::int32_t min_decimals = 0;
constexpr std::int32_t max_decimals = 10;

// Left text field of a menu line, and the blanks of a line without a left option.
constexpr std::size_t left_text_width = 21;

using kr_output::out;

std::string_view mark(bool on) { return on ? "-->" : "   "; }

std::string number(std::int32_t value) { return std::string(m_str::str_from_int(value).view()); }

// One line of the main menu. An empty left code leaves the left part blank;
// an empty right code means the right text follows without mark or code field.
struct menu_line {
  std::string_view left_code;
  std::string_view left_text;
  bool left_on;
  std::string_view right_code;
  std::string_view right_text;
  bool right_on;
};

std::string layout(const menu_line& l) {
  std::string s = "  ";
  if (l.left_code.empty()) {
    s += std::string(3 + 5 + left_text_width, ' ');
  } else {
    s += mark(l.left_on);
    s += l.left_code == "CR" ? std::string(" CR  ") : " " + std::string(l.left_code) + " ";
    s += fixed_text::pad(l.left_text, left_text_width);
  }
  if (l.right_code.empty() && l.right_text.empty()) return s;
  s += ' ';
  if (l.right_code.empty()) {
    s += l.right_text;
    return s;
  }
  s += mark(l.right_on);
  if (l.right_code == "SVX" || l.right_code == "RQF") s += "  ";
  s += " " + std::string(l.right_code) + " ";
  s += l.right_text;
  return s;
}

}  // namespace

void qgdop(std::string_view caller, char ceaa, std::int32_t reqf, bool kzc1, bool kzc2, bool iscmdf, bool rcpu,
           bool svslx, bool tneq, bool tnds, bool tnwr, bool tnud, bool rupiv, bool itref, bool tbat, bool tbpr,
           char tsti, bool tsif, bool tlog, bool tnsm, bool tnwe, bool tssi, bool /*tnax*/, bool /*tnsc*/,
           bool /*tnse*/, bool tm28, bool tnwt, bool tnas, bool suvfi, bool tcr, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgdop);
  const std::string_view who = fixed_text::trim_right(caller);
  std::string_view program;
  if (who == "qg") {
    program = "QORVA-GENERATED PROGRAM";
  } else if (who == "mv") {
    program = "MOVRIK";
  } else {
    termination::status_stop(tag_qgdop, "E-Unexpected CALLER", termination::prog_err_id, errmes);
    return;
  }
  const std::array<menu_line, 14> lines = {{
      {"", "", false, "CMF", "Take inputs from a Command file", iscmdf},
      {"EAA", "Echo all activity", ceaa == 'y', "SVX", "Select variables on XAC file (later)", svslx},
      {"CPU", "Report CPU times", rcpu, "RQF", "Required figures agreement (extrap)", reqf != 0},
      {"NRP", "Don't reuse pivots", !rupiv, "NIR", "Don't do solution iterative refinement", !itref},
      {"", "", false, "IZ1", "Ignore zero coefficients in step 1", !kzc1},
      {"", "", false, "KZ2", "Keep zero coefficients in steps 2,3 etc", kzc2},
      {"NEQ", "Do no equations", tneq, "NWE", "Don't warn how well equations solved", tnwe},
      {"NDS", "Do no displays", tnds, "SSI", "Several subintervals; extrap after each", tssi},
      {"NWR", "Do no writes", tnwr, "M28", "Use MA28 routines (rather than MA48)", tm28},
      {"NAS", "Do no assertions", tnas, "SUI", "Save updated formula(initial) data", suvfi},
      {"NUD", "Do no final updates", tnud, "", "           Extra Options Screen", false},
      {"NSM", "Don't do simulation", tnsm, "", "           --------------------", false},
      {"NWT", "Use Newton's method", tnwt, "", "   DTO Display, Terminal/Text write Options", false},
      {"CR", "Check-on-read options", tcr, "", "", false},
  }};
  krdbop(program, "top", tbat, tbpr, tsti, tsif, tlog, errmes);
  for (const menu_line& l : lines) out(layout(l));
  krdbop(program, "bot", tbat, tbpr, tsti, tsif, tlog, errmes);
}

void qgdxo1(bool tdws, bool ttwc, bool tdpl, bool tdpw, bool tddc, bool tdpn, bool td1c, bool tdoi, bool tnel,
            termination::status_ref /*errmes*/) {
  kr_callinfo::guard guard(tag_qgdxo1);
  out("\\\\n\\\\n " + std::string(60, '+'));
  out("\\\\n\\\\n              DISPLAY/TERMINAL/TEXT FILE OPTIONS");
  out("              ( --> indicates those in effect )\\\\n\\\\n");
  struct screen_line {
    std::string_view code;
    std::string_view text;
    bool on;
  };
  const std::array<screen_line, 9> lines = {{
      {"DWS", "Displays, terminal writes at all steps of a multi-step sim", tdws},
      {"TWC", "Terminal writes in column order", ttwc},
      {"DPW", "Change page width of display file", tdpw},
      {"DPL", "Change page length of display file", tdpl},
      {"DDC", "Change number of figures after decimal point in displays", tddc},
      {"DPN", "New page in display files only if needed", tdpn},
      {"D1C", "In display files, show 1-dimensional array as a column", td1c},
      {"DOI", "In display files, omit \"identical\" row messages", tdoi},
      {"NEL", "No element labels on ROW_ORDER or COL_ORDER text files", tnel},
  }};
  for (const screen_line& l : lines) {
    out("    " + std::string(mark(l.on)) + " " + std::string(l.code) + " " + std::string(l.text));
  }
  out("\\\\n  Select an option   :  <opt>      Deselect an option      : -<opt>");
  out("  Help for an option : ?<opt>      Help on all options     : ??");
  out("  Redisplay options  : /           Return to other Options : Carriage return");
}

void qgcxo1(bool tbat, char tsti, bool& tdws, bool& ttwc, bool& tdpl, std::int32_t& dsppl, std::int32_t xdsppl,
            bool& tdpw, std::int32_t& dsppw, std::int32_t xdsppw, bool& tddc, std::int32_t& dspdec,
            std::int32_t ddec, bool& tdpn, bool& td1c, bool& tdoi, bool& tnel, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgcxo1);
  std::string select(select_width, ' ');
  std::string curopt(code_length, ' ');
  std::string mes(mes_width, ' ');
  bool show = true;
  for (;;) {
    if (show) qgdxo1(tdws, ttwc, tdpl, tdpw, tddc, tdpn, td1c, tdoi, tnel, errmes);
    show = false;
    out("\\\\nYour selection >");
    krincs(select, errmes);
    qbtrcs(select, "LOWER", errmes);
    if (fixed_text::trim_right(select).empty()) return;
    const char first = select[0];
    if (first == '/') {
      show = true;
      continue;
    }
    if (first == '?') {
      qghxo1(std::string_view(select).substr(1), code_length, curopt, errmes);
      continue;
    }
    const bool on = first != '-';
    const std::string code = select.substr(on ? 0 : 1, code_length);
    std::string msg;
    if (code == "dws") {
      tdws = on;
      msg = on ? "Doing displays and terminal writes at all steps"
               : "Not doing displays and terminal writes at all steps";
    } else if (code == "twc") {
      ttwc = on;
      msg = on ? "Terminal writes will be in column order" : "Terminal writes will be in row order";
    } else if (code == "dpw") {
      if (on) {
        kr_output::kr_to_out("t", 0,
                             "\\\\n Please enter new page width (between 70 and 200).\\\\n  (Current value is ",
                             m_str::str_from_int(dsppw), ".)");
        krbet(min_page_width, max_page_width, dsppw, errmes);
        msg = "Display page width changed to " + number(dsppw);
      } else {
        dsppw = xdsppw;
        msg = "Resetting display page width to its default value of " + number(xdsppw);
      }
      tdpw = on;
    } else if (code == "dpl") {
      if (on) {
        kr_output::kr_to_out("t", 0, "\\\\n Please enter new page length (at least 20).\\\\n  (Current value is ",
                             m_str::str_from_int(dsppl), ".)");
        krinim(dsppl, min_page_length, errmes);
        msg = "Display page length changed to " + number(dsppl);
      } else {
        dsppl = xdsppl;
        msg = "Resetting display page length to its default value of " + number(xdsppl);
      }
      tdpl = on;
    } else if (code == "ddc") {
      if (on) {
        kr_output::kr_to_out(
            "t", 0,
            "\\\\n Please enter number of figures after the decimal place (between 0 and 10).\\\\n  (Current value is ",
            m_str::str_from_int(dspdec), ".)");
        krbet(min_decimals, max_decimals, dspdec, errmes);
        msg = "Resetting number of figures after decimal point indisplays to " + number(dspdec);
      } else {
        dspdec = ddec;
        msg = "Resetting number of figures after decimal point in displays to " + number(ddec);
      }
      tddc = on;
    } else if (code == "dpn") {
      tdpn = on;
      msg = on ? "Will start a new page on display file only when needed"
               : "Each coefficient displayed will start on a new page";
    } else if (code == "d1c") {
      td1c = on;
      msg = on ? "Any one dimensional array will be displayed as a column"
               : "Any one dimensional array will be displayed as a row";
    } else if (code == "doi") {
      tdoi = on;
      msg = on ? "\"Identical\" messages will be not be given in displays"
               : "\"Identical\" messages will be given in displays";
    } else if (code == "nel") {
      tnel = on;
      msg = on ? "Element labels will be not written onROW_ORDER or COL_ORDER text files"
               : "Element labels will be written onROW_ORDER or COL_ORDER text files.";
    } else {
      out("\\\\n Invalid option code");
      // In batch use or with a Stored-input file the run stops. BAT chosen in
      // this dialogue takes effect only when the dialogue ends, so the run is
      // put into non-recovery mode first: otherwise the stop would be refused
      // as a wrong answer that may be typed again.
      if (tbat || tsti != 'n') {
        krsrec(false, errmes);
        termination::error_stop(tag_qgcxo1, errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
      continue;
    }
    mes = fixed_text::pad(msg, mes_width);
    out(fixed_text::trim_right(mes));
  }
}
