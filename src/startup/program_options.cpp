// Applying one program option (krpbop) and recognising the option codes (krbop).
#include "startup/program_options.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "startup/command_line.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/file_prompt.h"
#include "startup/log_files.h"
#include "startup/program_options_internal.h"
#include "startup/run_lock.h"
#include "startup/unit_pool.h"
#include "textnum/program_identity.h"
#include "textnum/text_scan.h"

namespace program_options {

namespace {
program_options_state g;
const bool registered = run_state::add_reset([] { g = program_options_state{}; });
}  // namespace

program_options_state& vars() { return g; }

namespace detail {

std::string code3(std::string_view code) {
  std::string c = fixed_text::pad(code.substr(0, std::min<std::size_t>(3, code.size())), 3);
  for (char& ch : c) ch = text_scan_detail::lower_ascii(ch);
  return c;
}

}  // namespace detail

}  // namespace program_options

namespace {

using kr_output::out;

constexpr std::string_view tag_krbop = "KRBOP";
constexpr std::string_view tag_krpbop = "KRPBOP";

constexpr std::array<std::string_view, 16> option_codes = {
    "bat", "bpr", "sti", "asi", "sif", "log", "rpt", "klg",
    "dro", "dre", "whs", "esh", "sh2", "sh3", "rh2", "rh3"};

// Record widths of the store-inputs (and incomplete Stored-input) file and of
// the report file.
constexpr std::string_view answer_file_width = "w512";
constexpr std::string_view report_file_width = "w612";

// Length of the file names asked for here.
constexpr std::size_t name_length = 512;

// The dialogue's option state as krpbop receives it.
struct option_refs {
  bool& batch;
  bool& brief;
  char& stistate;
  bool& storeinputs;
  bool& logfile;
  bool& templogused;
  bool& reportfile;
  bool& keeptemplog;
};

// Whether a refusal of an option is to be reported: answers cannot be
// corrected in batch or when they come from a Stored-input file.
bool strict(const option_refs& s) { return s.batch || s.stistate != 'n'; }

// Closes the file on unit with the status and gives the unit back.
void close_and_free(std::int32_t& unit, std::string_view status, termination::status_ref errmes) {
  clseq(unit, status, errmes);
  krunit("end", unit, errmes);
  unit = -1;
}

void free_unit(std::int32_t& unit, termination::status_ref errmes) {
  krunit("end", unit, errmes);
  unit = -1;
}

// The B/L question: output to terminal and LOG file ("b") or LOG file only ("l").
char ask_log_mode(termination::status_ref errmes) {
  out(" Do you want output to go both to the terminal and the log file   [B]  or just to the "
      "log file  [L]?  ([B] is the default)");
  std::string choice(1, ' ');
  ansck(choice, "bl ", errmes);
  return choice[0] == 'l' ? 'l' : 'b';
}

// STI and ASI selected.
void select_stored_input(bool asi, option_refs s, krrun::field_ref message,
                         termination::status_ref errmes) {
  auto& cl = krbas1::vars();
  auto& own = program_options::vars();
  if (s.stistate != 'n') {
    out(" Input is already being taken from a Stored-input file.");
    termination::error_stop(tag_krpbop, errmes.view(), termination::inp_non_recov_err_id);
    return;  // given back: the Stored-input file in use stays the one
  }
  char logmode = 'b';
  if (!asi && s.logfile) {
    if (cl.sticml) {
      logmode = cl.loncml ? 'l' : 'b';
    } else {
      logmode = ask_log_mode(errmes);
    }
  }
  std::int32_t unit = 0;
  krunit("new", unit, errmes);
  if (!cl.sticml) out("\\\\n STORED-INPUT FILE TO USE");
  krseci(false, errmes);
  bool openok = false;
  if (!asi) {
    if (cl.sticml) {
      out("\\\\n (Opening Stored-input file '" + kr_output::literal_text(fixed_text::trim_right(cl.stifil.view())) + "')");
      opflpn(unit, cl.stifil.view(), "old", "formatted", openok, errmes);
    } else {
      opfile(unit, "old", "formatted", cl.stifil, openok, errmes);
    }
  } else {
    krunit(answer_file_width, unit, errmes);
    std::string name(name_length, ' ');
    opfile(unit, "wro", "formatted", name, openok, errmes);
  }
  krseci(true, errmes);

  if (!openok) {
    message.set("(Not taking inputs from a Stored-input file)");
    if (strict(s)) termination::error_stop(tag_krpbop, errmes.view(), termination::inp_non_recov_err_id);
    // Not strict, or given back in recovery mode: the unit is freed, no file used.
    free_unit(unit, errmes);
    return;
  }
  if (!asi) {
    message.set("Taking inputs from a Stored-input file");
    s.stistate = 'u';
    if (s.logfile) krslog(true, own.log_unit, std::string(1, logmode), errmes);
  } else {
    message.set("Adding to incomplete Stored-input file");
    s.stistate = 'a';
    if (s.storeinputs) {
      if (own.sif_unit > 0) close_and_free(own.sif_unit, "delete", errmes);
      krssif(false, 0, errmes);
      s.storeinputs = false;
    }
  }
  own.sti_unit = unit;
  krssti(std::string(1, s.stistate), unit, errmes);
  s.batch = true;
  krsrec(false, errmes);
}

// STI and ASI deselected.
void deselect_stored_input(bool asi, option_refs s, krrun::field_ref message,
                           termination::status_ref errmes) {
  if (s.stistate == 'n') {
    message.set(asi ? "Not adding to an incomplete Stored-input file"
                    : "Not taking inputs from a Stored-input file");
    return;
  }
  out(asi ? "\\\\n Cannot turn off adding to Stored-input file."
          : "\\\\n Cannot turn off Stored-input file input.");
  termination::error_stop(tag_krpbop, errmes.view(), termination::inp_non_recov_err_id);
}

void select_sif(option_refs s, krrun::field_ref message, termination::status_ref errmes) {
  std::int32_t unit = 0;
  krunit("new", unit, errmes);
  krunit(answer_file_width, unit, errmes);
  out("\\\\n FILE TO STORE INPUTS ON");
  std::string name(name_length, ' ');
  bool openok = false;
  opfile(unit, "nwk", "formatted", name, openok, errmes);
  if (!openok) {
    message.set("(Not storing inputs on a file)");
    if (strict(s)) termination::error_stop(tag_krpbop, errmes.view(), termination::inp_non_recov_err_id);
    // Not strict, or given back in recovery mode: the unit is freed, no file used.
    free_unit(unit, errmes);
    return;
  }
  message.set("Storing inputs on a file");
  s.storeinputs = true;
  program_options::vars().sif_unit = unit;
  krssif(true, unit, errmes);
  s.batch = true;
  krsrec(false, errmes);
  // Used later as a Stored-input file, the file selects BAT first.
  kr_output::kr_to_out_1("f", unit, "bat  !  This runs the program in \"batch\" mode");
}

void deselect_sif(option_refs s, krrun::field_ref message, termination::status_ref errmes) {
  message.set("Not storing inputs on a file");
  s.storeinputs = false;
  auto& own = program_options::vars();
  // Only a store-inputs file opened here is closed (deleted).
  if (own.sif_unit > 0) close_and_free(own.sif_unit, "delete", errmes);
  krssif(false, 0, errmes);
}

// What the LOG holds so far reaches it now, and the LOG takes its name (an
// earlier LOG of that name goes then): it shows the run from its start and
// stays, the run's report, whatever ends the run. A write that fails is the
// LOG's write error (an earlier LOG then stays as it was).
void flush_log(std::int32_t unit, termination::status_ref errmes) {
  if (const int ios = fio::flush(unit); ios != 0)
    termination::error_stop(tag_krpbop, errmes.view(), termination::write_err_id, ios, unit);
}

void select_log(option_refs s, krrun::field_ref message, std::string_view banner,
                termination::status_ref errmes) {
  auto& cl = krbas1::vars();
  if (s.logfile) {
    out(" There is already a log file in use.");
    if (strict(s)) termination::error_stop(tag_krpbop, errmes.view(), termination::inp_non_recov_err_id);
    return;
  }
  char logmode = 'b';
  if (s.stistate != 'n' || s.storeinputs || s.batch) {
    if (cl.logcml) {
      logmode = 'b';
    } else if (cl.loncml) {
      logmode = 'l';
    } else {
      // The question is asked as in batch: a wrong answer stops the run.
      const bool recovery = krrec(errmes);
      krsrec(false, errmes);
      logmode = ask_log_mode(errmes);
      krsrec(recovery, errmes);
    }
  } else {
    logmode = cl.loncml ? 'l' : 'b';
  }

  std::int32_t unit = 0;
  krunit("new", unit, errmes);
  bool openok = false;
  if (cl.logcml || cl.loncml) {
    // One run at a time writes a LOG file: another run's LOG is not
    // written over.
    const std::string logname(fixed_text::trim(cl.logfil.view()));
    // A LOG that cannot be locked (a folder the run may not write, or one
    // whose file system does not lock files) stops the run as well.
    const run_lock::outcome locked = run_lock::take_file(logname);
    if (locked != run_lock::outcome::taken) {
      const std::string why = run_lock::explain("the LOG file", logname, locked);
      free_unit(unit, errmes);
      termination::error_stop(tag_krpbop, why, termination::user_err_id);
      return;
    }
    out("\\\\n (Opening log file '" + kr_output::literal_text(fixed_text::trim_right(cl.logfil.view())) + "')");
    opflpn(unit, cl.logfil.view(), "nwk", "formatted", openok, errmes);
  } else {
    out("\\\\n FILE TO WRITE OUTPUT TO");
    opfile(unit, "nwk", "formatted", cl.logfil, openok, errmes);
  }
  if (!openok) {
    message.set("(Not sending output to a log file)");
    if (strict(s)) termination::error_stop(tag_krpbop, errmes.view(), termination::inp_non_recov_err_id);
    // Not strict, or given back in recovery mode: the unit is freed, no file used.
    free_unit(unit, errmes);
    return;
  }
  // The LOG that stood under the name stays beside it until the run completes.
  fio::keep_earlier_report(unit);
  message.set(logmode == 'l' ? "Sending output just to a log file"
                             : "Sending output to a log file (and the terminal)");
  s.logfile = true;
  program_options::vars().log_unit = unit;
  const std::string mode(1, logmode);
  if (s.templogused) {
    krplog(unit, errmes);
    s.templogused = false;
    krslog(true, unit, mode, errmes);
    flush_log(unit, errmes);
    return;
  }
  krslog(true, unit, mode, errmes);
  std::string when(40, ' ');
  krtdc(when, errmes);
  std::string release(80, ' ');
  relinf(release, errmes);
  kr_output::kr_to_out_1(
      "f", unit,
      "\\\\n This KORAMEL log file was created " + std::string(fixed_text::trim_right(when)) +
          " by the program\\\\n  " + std::string(fixed_text::trim_right(banner)) + "\\\\n " +
          "which accesses some of the routines in the KORAMEL software release\\\\n  " +
          std::string(fixed_text::trim_right(release)) + "\\\\n");
  flush_log(unit, errmes);
}

void deselect_log(option_refs s, krrun::field_ref message, termination::status_ref errmes) {
  const auto& cl = krbas1::vars();
  if (cl.logcml || cl.loncml) {
    message.set("Cannot turn off since -LOG or -LON was on command line");
    return;
  }
  message.set("Not sending output to a log file");
  s.logfile = false;
  auto& own = program_options::vars();
  // Only a LOG file opened here is closed (deleted); the temporary LOG file
  // stays the LOG while it is in use.
  if (own.log_unit > 0) {
    close_and_free(own.log_unit, "delete", errmes);
    krslog(false, 0, " ", errmes);
  }
}

void select_rpt(option_refs s, krrun::field_ref message, termination::status_ref errmes) {
  std::int32_t unit = 0;
  if (krrpt(unit, errmes)) {
    message.set("Is already a report file open");
    return;
  }
  krunit("new", unit, errmes);
  krunit(report_file_width, unit, errmes);
  out("\\\\n FILE TO WRITE REPORTS TO");
  std::string name(name_length, ' ');
  bool openok = false;
  opfile(unit, "nwk", "formatted", name, openok, errmes);
  if (!openok) {
    message.set("(Not writing a report file)");
    free_unit(unit, errmes);
    return;
  }
  message.set("Writing a report file");
  s.reportfile = true;
  kr_output::kr_to_out_1("f", unit, "[Result]");
  krsrpt(true, unit, errmes);
  std::string release(80, ' ');
  relinf(release, errmes);
  const std::int32_t krver = krrun::krrcni(14);
  if (krver > 0) kr_output::kr_to_out_1("f", unit, "KRVer Large = " + kr_output::num(krver));
  std::int32_t prver = 0;
  krpvi(prver, errmes);
  if (prver > 0) kr_output::kr_to_out_1("f", unit, "PRVer Integer = " + kr_output::num(prver));
  std::string compiler(6, ' ');
  krccmp(compiler, errmes);
  kr_output::kr_to_out_1("f", unit, "C++ compiler = " + std::string(fixed_text::trim_right(compiler)));
}

void deselect_rpt(option_refs s, krrun::field_ref message, termination::status_ref errmes) {
  std::int32_t unit = 0;
  if (krrpt(unit, errmes)) {
    clseq(unit, "delete", errmes);
    krsrpt(false, 0, errmes);
    krunit("end", unit, errmes);
  }
  message.set("Not writing a Report file");
  s.reportfile = false;
}

// DRO (which 'o') and DRE (which 'e') selected.
void select_delete_file(char which, krrun::field_ref message, termination::status_ref errmes) {
  bool on = false;
  std::int32_t unit = 0;
  std::string name(name_length, ' ');
  krdfro(std::string("?") + which, on, unit, name, errmes);
  if (on) {
    message.set(which == 'o' ? "DRO already chosen" : "DRE already chosen");
    return;
  }
  krunit("new", unit, errmes);
  out("\\\\n FILE TO DELETE IF RUN OK");
  bool openok = false;
  opfile(unit, "wro", "formatted", name, openok, errmes);
  if (!openok) {
    message.set("(Could not open file to delete)");
    free_unit(unit, errmes);
    return;
  }
  message.set(which == 'o' ? "Deleting specified file if run ok"
                           : "Deleting specified file if run with errors");
  on = true;
  krdfro(std::string("s") + which, on, unit, name, errmes);
}

// SH2 and SH3: asks when version 2 or 3 headers are written.
void set_header_version(char version, krrun::field_ref message, termination::status_ref errmes) {
  const std::string v(1, version);
  out("\\\\n Enter N if never write V" + v + " arrays, \\\\n enter A if always write V" + v +
      " arrays, or \\\\n enter Y (the default) if write V" + v + " arrays if needed.");
  std::string choice(1, ' ');
  ansck(choice, "nay ", errmes);
  const char letter = choice[0] == ' ' ? 'y' : choice[0];
  auto& hv = krbas1::vars();
  (version == '2' ? hv.writehav2char : hv.writehav3char) = letter;
  message.set("Set WriteHAV" + v + "Char=" + std::string(1, letter));
}

// RH2 and RH3: shows the setting.
void report_header_version(char version, krrun::field_ref message) {
  const auto& hv = krbas1::vars();
  const char letter = version == '2' ? hv.writehav2char : hv.writehav3char;
  const std::string v(1, version);
  switch (letter) {
    case 'n':
      message.set("Never writing V" + v + " header arrays");
      break;
    case 'a':
      message.set("Always writing V" + v + " header arrays");
      break;
    case 'y':
      message.set("Only writing V" + v + " header arrays if needed");
      break;
    default:
      break;
  }
}

void invalid_option(option_refs s, krrun::field_ref message, termination::status_ref errmes) {
  if (!s.batch && s.stistate == 'n') {
    message.set("Invalid option");
    return;
  }
  out("\\\\n Invalid option");
  termination::error_stop(tag_krpbop, errmes.view(), termination::inp_non_recov_err_id);
}

}  // namespace

void krbop(std::string_view code, bool& isoption, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krbop);
  const std::string c = program_options::detail::code3(code);
  isoption = std::find(option_codes.begin(), option_codes.end(), c) != option_codes.end();
}

void krpbop(std::string_view sign, std::string_view code, bool& batch, bool& brief, char& stistate,
            bool& storeinputs, bool& logfile, krrun::field_ref message, std::string_view banner,
            bool& templogused, bool& reportfile, bool& keeptemplog, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krpbop);
  const std::string_view on = fixed_text::trim_right(sign);
  if (on != "+" && on != "-") {
    errmes.set("E-Unexpcted ONOFF");
    termination::error_stop(tag_krpbop, "E-Unexpcted ONOFF", termination::prog_err_id);
    return;
  }
  const bool select = on == "+";
  const std::string c = program_options::detail::code3(code);
  const option_refs s{batch, brief, stistate, storeinputs, logfile, templogused, reportfile, keeptemplog};
  auto& hv = krbas1::vars();

  if (c == "sti" || c == "asi") {
    if (select) {
      select_stored_input(c == "asi", s, message, errmes);
    } else {
      deselect_stored_input(c == "asi", s, message, errmes);
    }
  } else if (c == "sif") {
    if (select) {
      select_sif(s, message, errmes);
    } else {
      deselect_sif(s, message, errmes);
    }
  } else if (c == "log") {
    if (select) {
      select_log(s, message, banner, errmes);
    } else {
      deselect_log(s, message, errmes);
    }
  } else if (c == "rpt") {
    if (select) {
      select_rpt(s, message, errmes);
    } else {
      deselect_rpt(s, message, errmes);
    }
  } else if (c == "bat") {
    batch = select;
    message.set(select ? "Running in batch" : "Not running in batch");
  } else if (c == "bpr") {
    brief = select;
    message.set(select ? "Brief prompts" : "Full prompts");
  } else if (c == "klg") {
    keeptemplog = select;
    message.set(select ? "Keeping temporary log file" : "Not keeping temporary log file");
  } else if (c == "whs") {
    hv.writesparseha = select;
    message.set(select ? "Writing Header Arrays in sparse format"
                       : "Not writing Header Arrays in sparse format");
  } else if (c == "esh") {
    hv.echosparseheaderreadswrites = select;
    message.set(select ? "Echoing sparse header reads and writes"
                       : "Not echoing sparse header reads and writes");
  } else if (select && (c == "dro" || c == "dre")) {
    select_delete_file(c[2], message, errmes);
  } else if (select && (c == "sh2" || c == "sh3")) {
    set_header_version(c[2], message, errmes);
  } else if (select && (c == "rh2" || c == "rh3")) {
    report_header_version(c[2], message);
  } else {
    invalid_option(s, message, errmes);
  }
}
