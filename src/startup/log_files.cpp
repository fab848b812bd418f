// The temporary LOG file, its copy into the user's LOG file, the LOG file and
// report-file lines of the end of run, and the appending of a text file to an
// open unit.
#include "startup/log_files.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "fileio/fio_discard.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "textnum/program_identity.h"

namespace {

// The unit of the temporary LOG file while it is open (0: none).
struct temporary_log_state {
  std::int32_t unit = 0;
};
temporary_log_state g_temporary;
const bool g_temporary_reg = run_state::add_reset([] { g_temporary = temporary_log_state{}; });

constexpr std::string_view tag_krtlog = "KRTLOG";
constexpr std::string_view tag_krplog = "KRPLOG";
constexpr std::string_view tag_krtlg = "KRTLG";
constexpr std::string_view tag_krlfrp = "KRLFRP";
constexpr std::string_view tag_kraptf = "KRAPTF";
constexpr std::string_view check_log_tag = "CheckLogWritten";

// Records read from the temporary LOG file and from an appended text file.
constexpr std::size_t log_record_width = 1024;
constexpr std::size_t text_record_width = 256;
// Width of the time stamp texts and of the release text.
constexpr std::size_t stamp_text_width = 40;
constexpr std::size_t release_text_width = 80;
// Width of a file name.
constexpr std::size_t file_name_width = 512;
// Longest line " This run ended " + time stamp.
constexpr std::size_t run_ended_width = 75;

std::string blank_status() { return std::string(termination::status_width, ' '); }

// A record as it is copied: trimmed to its last non-blank, at least one character.
std::string copied_line(std::string_view record, std::size_t width) {
  const std::string_view trimmed = fixed_text::trim_right(record.substr(0, std::min(record.size(), width)));
  return trimmed.empty() ? std::string(" ") : std::string(trimmed);
}

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// The work folder of a servant, from its word "-servant<k>=<folder>" on the
// command line (read before the command line is taken apart); empty for a
// run that is no servant. A servant keeps its temporary LOG there, among
// the files its master removes when the run ends with an error, and not
// beside its master's files.
std::string servant_folder() {
  for (int i = 1; i <= process_args::count(); ++i) {
    const std::string w = trimmed(process_args::word(i));
    if (w.size() > 10 && w.compare(0, 8, "-servant") == 0 && w[8] >= '1' && w[8] <= '3' && w[9] == '=')
      return w.substr(10);
  }
  return {};
}

// Says that the temporary LOG file could not be made in its folder (the
// current one, or a servant's work folder) for a reason no retry changes.
void unwritable_folder(const std::string& folder, const std::string& name, int error) {
  std::error_code ec;
  // The current folder removed or moved after the run's shell entered it:
  // it has no name left to give.
  if (folder.empty()) {
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec || here.empty()) {
      kr_output::kr_to_out("t", 0, "\\\\n %% The folder this run was started in is no longer there (it was removed");
      kr_output::kr_to_out("t", 0, "  or moved): its temporary LOG file '", kr_output::literal_text(name),
                           "' cannot be made there (", kr_output::literal_text(std::strerror(error)), ").");
      kr_output::kr_to_out_1("t", 0, "  The run writes there before anything else: run the program in a folder");
      kr_output::kr_to_out_1("t", 0, "  that exists and that it may write. (Nothing has been written.)");
      return;
    }
  }
  std::filesystem::path where = std::filesystem::absolute(folder.empty() ? std::string(".") : folder, ec);
  where = std::filesystem::weakly_canonical(where, ec);
  if (!where.has_filename()) where = where.parent_path();
  kr_output::kr_to_out("t", 0, "\\\\n %% This run cannot write in the folder '", kr_output::literal_text(where.string()),
                       "':");
  kr_output::kr_to_out("t", 0, "  its temporary LOG file '", kr_output::literal_text(name), "' cannot be made there (",
                       kr_output::literal_text(std::strerror(error)), ").");
  kr_output::kr_to_out_1("t", 0, "  The run writes there before anything else: run the program in a folder");
  kr_output::kr_to_out_1("t", 0, "  that it may write. (Nothing has been written.)");
}

// Makes the temporary LOG file under a name that no file has: the creation
// itself takes the name (O_EXCL), so that of two runs started together in one
// folder, which may both have found it free, one has it and the other's open
// fails (EEXIST) and tries the next name. Gives the open's status.
int make_temporary_log(std::int32_t unit, const std::string& name) {
  fio::open_spec spec;
  spec.name = name;
  spec.status = fio::file_status::new_file;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::formatted;
  spec.action = fio::file_action::readwrite;
  // A report of the run: it stays after a run that does not complete.
  spec.report = true;
  return fio::open(unit, spec);
}

}  // namespace

// ---- Temporary LOG file ------------------------------------------------------------

void krtlog(std::string_view banner, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krtlog);
  // Only a LOG of the program is taken for the earlier LOG that a run left
  // beside its LOG (and removed when a run completes).
  fio::set_report_recogniser(&log_files::is_log_head);
  std::int32_t unit = 0;
  krunit("new", unit, errmes);
  std::string suffix(file_names::suffix_width, ' ');
  std::int32_t lsuf = 0;
  krsuf("log", suffix, lsuf, errmes);

  // The opening of the temporary file is not announced.
  std::string st = blank_status();
  krsefo(false, st);
  std::string tried(file_name_width, ' ');
  std::string fname(file_name_width, ' ');
  bool openok = false;
  const std::string folder = servant_folder();
  for (int attempt = 1; attempt <= log_files::max_temporary_names && !openok; ++attempt) {
    krtmn2(suffix, tried, fname, errmes);
    tried = fname;
    if (!folder.empty()) fname = fixed_text::pad(folder + "/" + trimmed(fname), file_name_width);
    const std::string name = trimmed(fname);
    const int ios = make_temporary_log(unit, name);
    openok = ios == 0;
    // A name another run took since it was found free (or one taken in a
    // servant's folder) is passed over; a folder that may not be written (or
    // is not there) stays so: another name there fails alike, so the first
    // such failure ends the run.
    if (!openok && file_open::is_permanent_open_error(ios)) {
      krsefo(true, st);
      unwritable_folder(folder, name, ios);
      errmes.set("E-Unable to open temporary log file");
      termination::error_stop(tag_krtlog, "E-Unable to open temporary log file", termination::user_err_id);
      return;
    }
    if (openok) {
      termination_types::add_file_handle(unit, "created", "keep", name);
      g_temporary.unit = unit;
    }
  }
  krsefo(true, st);
  if (!openok) {
    errmes.set("E-Unable to open temporary log file");
    termination::error_stop(tag_krtlog, "E-Unable to open temporary log file", termination::user_err_id);
    return;
  }
  krslog(true, unit, "b", st);

  std::string when(stamp_text_width, ' ');
  krtdc(when, errmes);
  std::string release(release_text_width, ' ');
  relinf(release, errmes);
  kr_output::kr_to_out_1("f", unit,
                         "\\\\n " + std::string(log_files::first_words) + trimmed(when) + " by the program\\\\n  " +
                             trimmed(banner) + "\\\\n " +
                             "which accesses some of the routines in the KORAMEL software release\\\\n  " +
                             trimmed(release) + "\\\\n");
}

void krplog(std::int32_t newunit, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krplog);
  std::string st = blank_status();
  const bool silent = krsil(st);
  char mode = 'n';
  std::int32_t tempunit = 0;
  krlog(mode, tempunit, st);
  if (mode != (silent ? 'l' : 'b')) {
    errmes.set("E-Unexpected TLOGCH");
    termination::error_stop(tag_krplog, "E-Unexpected TLOGCH", termination::prog_err_id);
    return;
  }

  // What the temporary LOG holds must reach its file before it is read back
  // (a full disk fails it here): when it cannot, the user's LOG gets nothing
  // of it and stays as it was before the run (an earlier LOG of that name
  // whole, no empty new one), and the run ends as a write error.
  int ios = fio::flush(tempunit);
  if (ios != 0) {
    fio::discard(newunit);
    termination_types::delete_file_handle(newunit);
    termination::error_stop(tag_krplog, errmes.view(), termination::write_err_id, ios, tempunit);
    return;
  }
  // The marker bounds the copy: what is written after it (nothing, as the
  // copy writes only to the new unit) is not copied.
  ios = fio::write_line(tempunit, log_files::marker_line);
  if (ios != 0) {
    termination::error_stop(tag_krplog, errmes.view(), termination::write_err_id, ios, tempunit);
    return;
  }
  krrew(tempunit, errmes);

  std::string record;
  for (;;) {
    ios = fio::read_line(tempunit, record);
    if (ios == fio::iostat_end) {
      errmes.set("E--END OF FILE DURING READ");
      termination::error_stop(tag_krplog, "E--END OF FILE DURING READ", termination::end_in_read_err_id,
                              std::nullopt, tempunit);
      return;
    }
    if (ios != 0) {
      errmes.set("E--READ ERROR");
      termination::error_stop(tag_krplog, "E--READ ERROR", termination::read_err_id, ios, tempunit);
      return;
    }
    const std::string line = copied_line(record, log_record_width);
    if (line == log_files::marker_line) {
      clseq(tempunit, "delete", errmes);
      g_temporary.unit = 0;
      return;
    }
    ios = fio::write_line(newunit, line);
    if (ios != 0) {
      termination::error_stop(tag_krplog, errmes.view(), termination::write_err_id, ios, newunit);
      return;
    }
  }
}

void krtlg(bool& inuse, bool keep, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krtlg);
  if (inuse) {
    std::string st = blank_status();
    char mode = 'n';
    std::int32_t unit = 0;
    krlog(mode, unit, st);
    if (mode != 'b') {
      errmes.set("E-Unexpected TLOGCH");
      termination::error_stop(tag_krtlg, "E-Unexpected TLOGCH", termination::prog_err_id);
      return;
    }
    if (!keep) {
      clseq(unit, "delete", errmes);
      krslog(false, 0, " ", st);
    }
    g_temporary.unit = 0;
    inuse = false;
  }
  krlfrp(errmes);
}

void krlfrp(termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krlfrp);
  const bool carry_on = errmes.is_error() || [] {
    std::string st = blank_status();
    return kristp(st);
  }();
  std::int32_t rptunit = 0;
  if (!krrpt(rptunit, errmes)) return;
  char mode = 'n';
  std::int32_t logunit = 0;
  krlog(mode, logunit, errmes);
  if (mode == 'n') return;
  krfnrp("Log file", logunit, errmes);
  if (errmes.is_error() && !carry_on) peret(tag_krlfrp);
}

// ---- Appending a text file -------------------------------------------------------

void kraptf(std::int32_t unit, std::string_view fname, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_kraptf);
  std::int32_t textunit = 0;
  std::string description = "TXTFIL";
  kruni2("new", textunit, description, errmes);
  bool openok = false;
  opflpn(textunit, fname, "old", "formatted", openok, errmes);
  if (!openok) {
    errmes.set("E-Unable to open old text file");
    termination::error_stop(tag_kraptf, "E-Unable to open old text file", termination::user_err_id);
    return;
  }
  krrew(textunit, errmes);
  std::string record;
  for (;;) {
    int ios = fio::read_line(textunit, record);
    if (ios == fio::iostat_end) break;
    if (ios != 0) {
      termination::error_stop(tag_kraptf, errmes.view(), termination::read_err_id, ios, textunit);
      return;
    }
    ios = fio::write_line(unit, copied_line(record, text_record_width));
    if (ios != 0) {
      termination::error_stop(tag_kraptf, errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
  }
  clseq(textunit, "keep", errmes);
  krunit("end", textunit, errmes);
}

// ---- End of run --------------------------------------------------------------------

namespace log_files {

bool is_log_head(std::string_view head) {
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos) return line.substr(first).starts_with(first_words);
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  return false;
}

bool finish_log_file(char logmode, std::int32_t logunit, bool silent, termination::status_ref errmes) {
  if (logmode != 'l' && logmode != 'b') return true;
  std::string st = blank_status();
  krslog(false, logunit, "n", st);
  const std::string name = fio::name_of(logunit).value_or(std::string());
  // The run stopped before its LOG was opened: the temporary LOG goes,
  // unless what the run said went to it alone; it then stays, and is named.
  const bool temporary = g_temporary.unit != 0 && logunit == g_temporary.unit;
  g_temporary.unit = temporary ? 0 : g_temporary.unit;
  if (temporary && !silent && logmode != 'l') {
    if (fio::is_open(logunit)) clseq(logunit, "delete", errmes);
    return true;
  }
  if (temporary) {
    kr_output::kr_to_out("t", 0, " (The messages of this run are in the temporary LOG file '", trimmed(name), "'.)");
  } else if (!silent) {
    kr_output::kr_to_out("t", 0, "Output has also been written to log file ", trimmed(name));
  }
  if (!fio::is_open(logunit)) return true;
  std::string when(stamp_text_width, ' ');
  krtdc(when, st);
  kr_output::kr_to_out_1("f", logunit, " ");
  kr_output::kr_to_out_1("f", logunit, (" This run ended " + trimmed(when)).substr(0, run_ended_width));
  // Whole on the disk before the run ends, as its files are: a power cut
  // after the run leaves the LOG that says how it ended. A sync that fails
  // is said as the file layer gives it (the LOG is written to the end of
  // its buffers, but the disk has not confirmed it).
  const int synced = fio::sync(logunit);
  const std::string failure = synced == 0 ? std::string() : fio::last_message(logunit);
  clseq(logunit, "keep", errmes);
  if (synced == 0) return true;
  kr_output::kr_to_out("t", 0, " %% The LOG file could not be made sure on the disk: ",
                       kr_output::literal_text(failure), ".");
  return false;
}

void check_log_written(char logmode, std::int32_t logunit, std::string_view status) {
  if (logmode != 'l' && logmode != 'b') return;
  if (termination::is_error(status)) return;
  if (!fio::is_open(logunit)) return;
  const int ios = fio::flush(logunit);
  if (ios != 0) termination::error_stop(check_log_tag, status, termination::write_err_id, ios, logunit);
}

void write_report_file_lines(std::string_view final_status, termination::status_ref errmes) {
  std::string st = blank_status();
  std::int32_t unit = 0;
  if (!krrpt(unit, st)) return;
  const auto& v = krbas1::vars();
  const auto line = [unit](const std::string& text) { kr_output::kr_to_out_1("f", unit, text); };
  const auto yes_no = [](bool b) { return std::string(b ? "yes" : "no"); };
  line("Full path name of EXE known = " + yes_no(v.programfullpathnameknown));
  if (v.programfullpathnameknown) line("Full path name of EXE = " + v.programfullpathname.str());
  line("Current directory known = " + yes_no(v.currentdirectoryknown));
  if (v.currentdirectoryknown) line("CurrentDirectory = " + v.currentdirectory.str());
  line("Internal error = " + yes_no(v.krinternalerroroccurred));
  const bool error = termination::is_error(final_status);
  line(error ? "Status = error" : "Status = ok");
  if (error) line("Error = " + std::string(final_status));
  if (fio::is_open(unit)) clseq(unit, "keep", errmes);
}

}  // namespace log_files
