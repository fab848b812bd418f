// Opening sequential and stream files: opseq with its retries and test record,
// the general openers opsfpn and opflpn with their explanations of a failure,
// and the indexing of Header Array files as they open.

#include "startup/file_open.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "fileio/fio_discard.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/foreign_records.h"
#include "startup/krjobs.h"
#include "startup/startup_hooks.h"
#include "startup/unit_pool.h"
#include "textnum/install_constants.h"
#include "textnum/program_identity.h"
#include "textnum/text_scan.h"

namespace file_open {
namespace {
file_open_state g;
const bool g_reg = run_state::add_reset([] { g = file_open_state{}; });
}  // namespace

file_open_state& vars() { return g; }

bool is_permanent_open_error(int ios) {
  return ios == EROFS || ios == EACCES || ios == EPERM || ios == ENOENT || ios == ENOTDIR;
}

}  // namespace file_open

namespace {

constexpr std::string_view opseq_tag = "OPSEQ ";
constexpr std::string_view opsfpn_tag = "OPSFPN";
constexpr std::string_view opnofh_tag = "OPNOFH";

using kr_output::num;

// Indexes the headers of the Header Array file just opened on the unit.
void index_har_file(std::int32_t unit) {
  startup_hooks::call(startup_hooks::hooks().create_har_file_index, "create_har_file_index", unit);
}

enum class open_status { old, wro, new_file, nwk };
enum class open_form { formatted, unformatted, stream };
enum class file_kind { header, formatted, unformatted, print };

using kr_output::out;

// The word matched on its exact length without regard to letter case.
bool is_word(std::string_view text, std::string_view word) {
  bool answer = false;
  std::string st(termination::status_width, ' ');
  iccheq(text, word, answer, st);
  return answer;
}

std::optional<open_status> decode_status(std::string_view status) {
  if (is_word(status, "old")) return open_status::old;
  if (is_word(status, "wro")) return open_status::wro;
  if (is_word(status, "new")) return open_status::new_file;
  if (is_word(status, "nwk")) return open_status::nwk;
  return std::nullopt;
}

std::optional<open_form> decode_form(std::string_view form) {
  if (is_word(form, "formatted")) return open_form::formatted;
  if (is_word(form, "unformatted")) return open_form::unformatted;
  if (is_word(form, "stream")) return open_form::stream;
  return std::nullopt;
}

std::optional<file_kind> decode_kind(std::string_view kind) {
  if (is_word(kind, "header")) return file_kind::header;
  if (is_word(kind, "formatted")) return file_kind::formatted;
  if (is_word(kind, "unformatted")) return file_kind::unformatted;
  if (is_word(kind, "print")) return file_kind::print;
  return std::nullopt;
}

std::string_view kind_word(file_kind kind) {
  switch (kind) {
    case file_kind::header: return "header";
    case file_kind::formatted: return "formatted";
    case file_kind::unformatted: return "unformatted";
    case file_kind::print: return "print";
  }
  return "";
}

// The type word of the echo of an open.
std::string_view type_word(file_kind kind) {
  switch (kind) {
    case file_kind::header: return "header";
    case file_kind::formatted: return "text";
    case file_kind::unformatted: return "binary";
    case file_kind::print: return "print";
  }
  return "";
}

bool is_old_group(open_status s) { return s == open_status::old || s == open_status::wro; }

// The parameters of the open of one pass.
fio::open_spec spec_for(const std::string& name, open_status status, open_form form, std::int32_t acrecl) {
  fio::open_spec spec;
  spec.name = name;
  spec.access = form == open_form::stream ? fio::file_access::stream : fio::file_access::sequential;
  spec.form = form == open_form::formatted ? fio::file_form::formatted : fio::file_form::unformatted;
  switch (status) {
    case open_status::old:
      spec.status = fio::file_status::old;
      spec.action = fio::file_action::read;
      break;
    case open_status::wro:
      spec.status = fio::file_status::old;
      spec.action = fio::file_action::readwrite;
      break;
    case open_status::new_file:
    case open_status::nwk:
      spec.status = fio::file_status::replace;
      spec.action = fio::file_action::readwrite;
      break;
  }
  // The files opened "nwk" are the run's reports (its LOG, the temporary
  // LOG, the report file, the stored inputs): they stay after a failed run.
  spec.report = status == open_status::nwk;
  if (form == open_form::formatted && status != open_status::old) spec.recl = acrecl;
  return spec;
}

// Writes the test record "OPSEQ " that proves a new file can be written.
int write_test_record(std::int32_t unit, open_form form) {
  constexpr std::string_view text = "OPSEQ ";
  const auto bytes = std::as_bytes(std::span<const char>(text.data(), text.size()));
  switch (form) {
    case open_form::formatted: return fio::write_line(unit, text);
    case open_form::unformatted: return fio::write_record(unit, bytes);
    case open_form::stream: return fio::write_stream(unit, bytes);
  }
  return 0;
}

void wait_before_next_try() {
  const std::int32_t ms = file_open::vars().retry_wait_ms;
  if (ms > 0) krjobs::krsleep(ms);
}

// How a pass ended. refused: the name is one the run must not write over
// (a file it reads, or one open on another unit): no further try.
enum class pass_end { passed, kept, next_try, open_failed, refused };

// The refusals of a new file that no retry can change: besides the file
// layer's own, a folder that may not be written (read-only, or no write
// permission) or is not there, and a file that may not be written over.
bool is_refusal(int ios) {
  return ios == fio::err_run_input || ios == fio::err_already_open || ios == fio::err_dangling_link ||
         ios == fio::err_changed_under_run ||
         file_open::is_permanent_open_error(ios);
}

// One pass for "old" and "wro".
pass_end old_pass(std::int32_t unit, const std::string& name, open_status status, open_form form,
                  const fio::open_spec& spec, int pass, int passes, int& open_ios,
                  termination::status_ref errmes) {
  auto& oseq = file_open::vars().oseq;
  // A file of the run that another hand replaced or moved away: refused,
  // whatever stands under its name now.
  if (const int changed = fio::changed_under_run(name, true)) {
    open_ios = changed;
    krbas1::vars().iomsgstring = "Cannot open file '" + name + "': " + fio::message_of(changed);
    return pass_end::refused;
  }
  if (!fio::exists(name)) {
    oseq.omess = 4;
    return pass_end::next_try;
  }
  // A pipe or socket is never a file to read by position: refused at once
  // (the open says why), since no retry can change that.
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    open_ios = fio::open(unit, spec);
    if (open_ios != 0) {
      krbas1::vars().iomsgstring = fio::last_message(unit);
      return pass_end::refused;
    }
  }
  if (status == open_status::old && form != open_form::formatted) {
    startup_hooks::call(startup_hooks::hooks().krlahtbf, "krlahtbf", name, oseq.omess, errmes);
    if (oseq.omess != 0) return pass_end::next_try;
  }
  open_ios = fio::open(unit, spec);
  if (open_ios != 0) {
    krbas1::vars().iomsgstring = fio::last_message(unit);
    return pass_end::open_failed;
  }
  if (!fio::is_open(unit)) {
    oseq.omess = 1;
    return pass_end::next_try;
  }
  if (pass == passes && fio::rewind(unit) != 0) {
    oseq.omess = 1;
    return pass_end::next_try;
  }
  if (status == open_status::wro && pass == 1) {
    if (oseq.omess != 0) return pass_end::next_try;
    if (fio::close(unit, false) != 0) {
      oseq.omess = 1;
      return pass_end::next_try;
    }
  }
  return oseq.omess != 0 ? pass_end::next_try : pass_end::passed;
}

// One pass for "new" and "nwk".
pass_end new_pass(std::int32_t unit, const std::string& name, open_form form, const fio::open_spec& spec,
                  int pass, int& open_ios) {
  auto& oseq = file_open::vars().oseq;
  if (const std::optional<int> other = fio::unit_of(name)) {
    // A file open on another unit of the run (its LOG, a file it reads or
    // writes) is never deleted to make room for a new one: the open is
    // refused before anything is written.
    if (*other != unit) {
      const std::optional<fio::open_spec> other_spec = fio::spec_of(*other);
      std::string what = other_spec && other_spec->action == fio::file_action::read ? "is being read by this run"
                                                                                   : "is open in this run";
      char log_mode = 'n';
      std::int32_t log_unit = -1;
      std::string st(termination::status_width, ' ');
      krlog(log_mode, log_unit, st);
      if (log_mode != 'n' && log_unit == *other) what += " as its LOG file";
      open_ios = fio::err_already_open;
      krbas1::vars().iomsgstring = "File '" + name + "' " + what + " (unit " + std::to_string(*other) +
                                   "): a new file may not take its name";
      return pass_end::refused;
    }
    // The file is open on the caller's own unit: close it, deleting it.
    if (fio::close(*other, true) != 0) {
      oseq.omess = 3;
    } else {
      termination_types::delete_file_handle(*other);
    }
    kr_output::kr_to_out("t", 0, R"(\\n  (Existing file \\b')", name, R"('\\b has been deleted.))");
  }
  // The first pass is a trial: what it writes is discarded.
  fio::open_spec opened = spec;
  opened.trial = pass == 1;
  open_ios = fio::open(unit, opened);
  if (open_ios != 0) {
    krbas1::vars().iomsgstring = fio::last_message(unit);
    return is_refusal(open_ios) ? pass_end::refused : pass_end::open_failed;
  }
  if (!fio::exists(name) || !fio::is_open(unit)) return pass_end::next_try;
  // A pipe or device cannot take a trial record back, and closing it would end
  // the stream for its reader: its first open is the one kept.
  if (pass == 1 && fio::passes_through(unit)) return pass_end::kept;
  if (pass == 1) {
    if (write_test_record(unit, form) != 0) oseq.omess = 3;
    // The trial record goes; a file being replaced stays as it was until the
    // second pass's file is closed.
    if (oseq.omess == 0 && fio::discard(unit) != 0) oseq.omess = 3;
    if (fio::exists(name) && oseq.omess != 0) return pass_end::next_try;
  }
  return pass_end::passed;
}

// The reasons of a failed open, by status group and reason code.
void explain_reason(open_status status, std::int32_t omess, std::string_view given, termination::status_ref errmes) {
  const auto may_be_in_use = [] {
    out(R"( This may be because this file does not exist, or\\n  because this is not a legal file name,\\n  or an existing version of this file may be in use\\n  in another application. [If so, you will need to)");
    out(R"(  close the file in that application before\\n  proceeding here.])");
    out(R"( Alternatively, perhaps the file is owned by another \\n  user, or is read only.)");
  };
  if (is_old_group(status)) {
    switch (omess) {
      case 0:
        may_be_in_use();
        return;
      case 1:
        out(" It seems that the file may be in use in another application.");
        out(R"( [If so, you will need to close the file in \\n  that application before proceeding here.])");
        out(R"( Alternatively, perhaps the file is owned by another \\n  user, or is read only.)");
        return;
      case 4:
        out("  It seems that the file does not exist.");
        return;
      case 22:
        out(R"(This file is a Lahey binary file. You need to convert it\\n to a Fujitsu binary file before this program read it.)");
        return;
      default:
        out(" [OMESS=" + num(omess) + "]");
        termination::status_stop(opsfpn_tag, "E-Expect OMESS=0. old/wro cases", termination::prog_err_id, errmes);
        return;
    }
  }
  switch (omess) {
    case 0:
      may_be_in_use();
      return;
    case 3:
      out(R"( Unable to write to new file \\n)" + std::string(fixed_text::trim_right(given)));
      out(R"( Is this file open in another application or\\n is writing not permitted in this directory?)");
      return;
    default:
      termination::status_stop(opsfpn_tag, "E-Expect OMESS=0. new/nwk cases", termination::prog_err_id, errmes);
      return;
  }
}

void explain_failure(open_status status, std::string_view given, termination::status_ref errmes) {
  const std::string name(fixed_text::trim_right(given));
  if (is_old_group(status)) {
    out(R"(\\n %% UNABLE TO OPEN FILE \\b')" + name + "'.");
  } else {
    out(R"(\\n %% UNABLE TO CREATE NEW FILE \\b')" + name + "'.");
  }
  const auto& oseq = file_open::vars().oseq;
  if (oseq.openiostatset && oseq.openiostat == fio::err_run_input) {
    out("  This run reads that file: a file of the run is never written over it.");
  } else if (oseq.openiostatset && oseq.openiostat == fio::err_already_open && !is_old_group(status)) {
    out("  That file is open in this run: a new file is never written over it.");
  } else if (oseq.openiostatset && oseq.openiostat == fio::err_changed_under_run) {
    out("  This run wrote that file, and another hand has replaced it (by a symbolic");
    out("  link or another file), moved it away or removed it since: the run writes");
    out("  and reads only the file it made, never what stands under the name now.");
  } else if (oseq.openiostatset && oseq.openiostat == fio::err_dangling_link) {
    out("  That name is a symbolic link to no file: no file is made where it points.");
  } else {
    explain_reason(status, oseq.omess, given, errmes);
  }
  io_reports::say_missing_folder(name, false);
  if (oseq.openiostatset) {
    krtios(oseq.openiostat);
    kr_output::kr_to_out("t", 0, "     [IOSTAT value is ", num(oseq.openiostat),
                         oseq.inqerr ? ", an Inquire error.]" : ".]");
  }
}

}  // namespace

void opseq(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, termination::status_ref errmes) {
  kr_callinfo::guard guard(opseq_tag);
  auto& oseq = file_open::vars().oseq;
  oseq = file_open::oseq_record{};
  openok = false;

  const std::optional<open_status> st = decode_status(status);
  const std::optional<open_form> fm = decode_form(form);
  if (!st || !fm) {
    termination::status_stop(opseq_tag, "E-Unexpected STATUS or FORM", termination::prog_err_id, errmes);
    return;
  }

  const std::string name(fixed_text::trim_right(fname));
  if (name.empty()) return;

  acrecl = 0;
  if (*fm == open_form::formatted && dsrecl > 0) {
    std::int32_t mxrecl = 0;
    krbnf1("mxrecl", mxrecl, errmes);
    acrecl = std::max(std::min(dsrecl, mxrecl), 80);
    const std::string action = acrecl > 999 ? std::string("w999") : "w" + num(acrecl);
    std::int32_t u = unit;
    krunit(action, u, errmes);
  }

  if (is_old_group(*st)) krjobs::ic_filename(name);

  const fio::open_spec spec = spec_for(name, *st, *fm, acrecl);
  const int passes = *st == open_status::old ? 1 : 2;
  int open_ios = 0;
  pass_end last = pass_end::next_try;
  for (int attempt = 1; attempt <= file_open::maxtries; ++attempt) {
    oseq.omess = 0;
    last = pass_end::passed;
    for (int pass = 1; pass <= passes && last == pass_end::passed; ++pass) {
      last = is_old_group(*st) ? old_pass(unit, name, *st, *fm, spec, pass, passes, open_ios, errmes)
                               : new_pass(unit, name, *fm, spec, pass, open_ios);
    }
    if (last == pass_end::kept) last = pass_end::passed;
    if (last == pass_end::passed || last == pass_end::refused) break;
    if (attempt < file_open::maxtries) wait_before_next_try();
  }

  if (last != pass_end::passed) {
    // Given up: the unit is left without a file, so that it can go back to
    // the pool as it came.
    fio::close(unit, false);
    if (last == pass_end::open_failed || last == pass_end::refused) {
      oseq.openiostat = open_ios;
      oseq.openiostatset = true;
      opnofh(name, static_cast<std::int32_t>(name.size()), open_ios, errmes);
    }
    return;
  }

  openok = true;
  // A file the run reads that it did not make is one of its inputs: no new
  // file of the run may take its name.
  if (*st == open_status::old) fio::note_input(name);
  termination_types::add_file_handle(unit, "created", "keep", name);
}

void opsfpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, termination::status_ref errmes) {
  auto& state = file_open::vars();
  state.oseq.omess = 0;
  openok = false;

  const std::optional<open_status> st = decode_status(status);
  std::optional<file_kind> kind = decode_kind(ftype);
  if (!st || !kind) {
    termination::status_stop(opsfpn_tag,
                             "E-UNEXPECTED STATUS: " + std::string(status) + " OR TYPE: " + std::string(ftype),
                             termination::prog_err_id, errmes);
    return;
  }
  if (*kind == file_kind::print && is_old_group(*st)) {
    termination::status_stop(opsfpn_tag, "E-PRINT FILES CANNOT BE OLD FILES", termination::prog_err_id, errmes);
    return;
  }
  auto& cv = state.krcvnm;
  if (fname.size() > cv.convnm.width) {
    termination::status_stop(opsfpn_tag, "E-CONVNM not long enough", termination::prog_err_id, errmes);
    return;
  }

  // A binary file of another compiler's run time is opened as a converted copy.
  const bool old_binary = *st == open_status::old && (*kind == file_kind::header || *kind == file_kind::unformatted);
  if (old_binary) {
    std::int32_t converted = 0;
    krcvbf(fname, converted, cv.convnm, errmes);
    cv.convch = converted == 1 ? 'y' : 'n';
  } else {
    cv.convnm = fname;
    cv.convch = 'n';
  }
  cv.convor = fname;

  open_form form = open_form::formatted;
  if (*kind == file_kind::header || (*kind == file_kind::unformatted && *st == open_status::old)) {
    form = open_form::stream;
  } else if (*kind == file_kind::unformatted) {
    form = open_form::unformatted;
  }
  const std::string opened(cv.convnm.trimmed());
  opseq(unit, opened, status, form == open_form::stream ? "stream"
                              : form == open_form::unformatted ? "unformatted"
                                                               : "formatted",
        dsrecl, acrecl, openok, errmes);
  if (!openok) {
    explain_failure(*st, fname, errmes);
    return;
  }

  krbas1_procedures::setkrishafile(unit, *kind == file_kind::header, errmes);
  if (*kind == file_kind::header) index_har_file(unit);

  if (*kind == file_kind::unformatted && *st == open_status::old) {
    startup_hooks::call(startup_hooks::hooks().setishaifmaybe, "setishaifmaybe", unit, opened, errmes);
    bool is_header_array = false;
    krbas1_procedures::getkrishafile(unit, is_header_array, errmes);
    if (is_header_array) {
      kind = file_kind::header;
      index_har_file(unit);
    } else {
      // Not a Header Array file: open it again as a sequential unformatted file.
      clseq(unit, "keep", errmes);
      bool again = false;
      opseq(unit, opened, status, "unformatted", dsrecl, acrecl, again, errmes);
    }
  }

  if (cv.convch == 'y') {
    std::string st70(termination::status_width, ' ');
    std::int32_t u = unit;
    kruni2("tempcopy", u, "      ", st70);
    std::string answer(1, ' ');
    kruni2("tempc?", u, answer, st70);
    if (answer != "y") {
      termination::status_stop(opsfpn_tag, "E-Expect UNDESC=y but found UNDESC=" + answer, termination::prog_err_id,
                               errmes);
      return;
    }
  }

  const bool echo = krefo(errmes);
  const bool show = echo && kreci(errmes);
  if (echo) {
    const std::string tw(type_word(*kind));
    std::string message;
    switch (*st) {
      case open_status::new_file:
      case open_status::nwk: message = "Opened new " + tw + " file"; break;
      case open_status::old: message = "Opened, as " + tw + ", existing file"; break;
      case open_status::wro: message = "Opened, for writing, " + tw + " file"; break;
    }
    kriefn(0, unit, message, errmes);
  }

  if (*st == open_status::new_file || *st == open_status::nwk) return;

  if (*st == open_status::old) {
    const bool error_before = errmes.is_error();
    startup_hooks::call(startup_hooks::hooks().rcrepw, "rcrepw", unit, kind_word(*kind), show, 0, errmes);
    if (!error_before && errmes.is_error()) {
      errmes.set("W-Problem reading Creation Information");
      termination::krwrn("in", 1);
      openok = false;
      out(R"(\\n  %% WARNING. Problem in reading the Creation Information from this file..)");
      if (*kind == file_kind::header) out("    (Is this file really a Header Array file?)");
      out(" Despite that, continue executing the program.");
    }
  }

  if (*kind == file_kind::header) krrew(unit, errmes);
}

void opflpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            bool& openok, termination::status_ref errmes) {
  std::int32_t acrecl = 0;
  opsfpn(unit, fname, status, ftype, 0, acrecl, openok, errmes);
}

void opnofh(std::string_view fname, std::int32_t /*flen*/, std::int32_t iostat, termination::status_ref errmes) {
  kr_callinfo::guard guard(opnofh_tag);
  // The run times of other compilers run out of file handles of their own;
  // the compiler is asked for, and nothing of that is reported on this
  // system.
  fixed_text::text<6> compiler;
  krccmp(compiler, errmes);
  if (!say_out_of_open_files("open \"" + kr_output::literal_text(fname) + "\"", iostat)) return;
  termination::status_stop(opnofh_tag, "E-Run out of open files", termination::user_err_id, errmes);
}

bool say_out_of_open_files(std::string_view what, int error) {
  if (error != EMFILE && error != ENFILE) return false;
  std::string limit;
  if (rlimit l{}; ::getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur != RLIM_INFINITY) {
    limit = " (" + std::to_string(l.rlim_cur) + ")";
  }
  out("\\\\n %% The run has run out of open files: it cannot " + std::string(what) + ",");
  if (error == EMFILE) {
    out("   as it holds as many files open as the system lets one run" + limit + ".\\\\n"
        "   Raise the limit (\"ulimit -n\") and run the program again.");
  } else {
    out("   as the system's table of open files is full.\\\\n"
        "   Run the program again when other programs have closed some of theirs.");
  }
  return true;
}
