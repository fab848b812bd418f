// The steps of the fatal stop that print and report (error_stop_steps,
// out_of_memory_steps), the common error format, the internal-error banner
// and the small reports kept with them. The stop's entries in the base
// library reach the steps through the base hook table, filled at start-up.
#include "startup/fatal_stop.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/qbunits.h"
#include "base/support_info.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/servant_stop.h"
#include "startup/termination_close.h"

namespace termination {
namespace {

// The message names the statement that the user wrote (the one that
// activates the context), not an older name of it.
constexpr std::string_view closure_only_message =
    "\\\\n %% Since you have \"simulation = analyse-closure ;\" in your Command file,\\\\n"
    "   will ignore the above errors and continue to write\\\\n"
    " out SLC and Solution files you can load into Quelvanto..";

void file_message(std::string_view what, const termination_types::file_termination& rec) {
  if (!vars().print_file_mess) return;
  kr_output::kr_to_out_1("t", 0,
                         std::string(what) + std::string(rec.file_description.trimmed()) +
                             " file \\\\b" + std::string(rec.fname.trimmed()));
}

// Takes the special files of the run out of the registry: the end of run
// closes them itself.
void remove_special_files() {
  std::string st(status_width, ' ');
  st[0] = 'E';  // the getters report nothing more while an error is pending
  char letter = ' ';
  std::int32_t unit = 0;
  bool on = false;
  std::string name(512, ' ');

  krsti(letter, unit, st);
  if (letter == 'u' || letter == 'a') termination_types::delete_file_handle(unit);
  krdfro("?o", on, unit, name, st);
  if (on) termination_types::delete_file_handle(unit);
  krdfro("?e", on, unit, name, st);
  if (on) termination_types::delete_file_handle(unit);
  letter = ' ';
  krlog(letter, unit, st);
  if (letter == 'b' || letter == 'l') termination_types::delete_file_handle(unit);
  if (krrpt(unit, st)) termination_types::delete_file_handle(unit);
  if (krsif(unit, st)) termination_types::delete_file_handle(unit);
}

// Closes, keeps or deletes every registered file by its end-of-run action
// (clfile with "keep" or "delete"; the working status text begins with "E", so
// the closing carries on past failures).
void perform_abort_file_handling(std::optional<std::int32_t> unit_nr, const std::string& work) {
  using termination_types::file_termination;
  file_termination* p = termination_types::vars().ft_start.get();
  while (p != nullptr) {
    file_termination* next = p->next.get();  // closing frees p
    const std::string_view action = p->faction.view();
    const std::int32_t unit = p->unit_nr;
    std::string st = work;  // the closing's own copy: the final status stays as it is
    if (action == "keep      ") {
      file_message("Retained ", *p);
      close_at_end(unit, "keep", close_kind::unit, st);
    } else if (action == "delete    ") {
      file_message("Deleted ", *p);
      close_at_end(unit, "delete", close_kind::unit, st);
    } else if (action == "werr      ") {
      if (unit_nr && *unit_nr == unit) {
        file_message("Deleted ", *p);
        close_at_end(unit, "delete", close_kind::unit, st);
        krrpwe("");
        if (vars().print_file_mess) kr_output::kr_to_out_1("t", 0, " Incomplete new file deleted.");
      } else {
        file_message("Retained ", *p);
        close_at_end(unit, "keep", close_kind::unit, st);
      }
    }
    p = next;
  }
}

}  // namespace

void error_stop_steps(std::string_view caller, std::string& status, int error_type,
                      std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr) {
  const std::size_t width = status.size();
  // The open error-handling contexts, in order of opening: each asked
  // whether it takes the stop; the decision is taken after the last.
  using termination_types::context;
  bool give_back = false;
  for (const context c : termination_types::open_contexts()) {
    if (c == context::servant) qgcmsf("fatal", status);  // whatever the stop
    if (!termination_types::takes(c, error_type, status)) continue;
    give_back = true;
    if (c == context::closure_analysis) kr_output::kr_to_out_1("t", 0, closure_only_message);
    if (c == context::singular_step) print_original_err_format("QGSIM", status);
  }
  // A context lets the caller carry on.
  if (give_back) return;

  // A run file being read that the reading cannot make sense of: named
  // before the status (once), and the file's fault, not the program's.
  const bool reading_fault = error_type == prog_err_id || error_type == user_err_id ||
                             error_type == read_err_id || error_type == end_in_read_err_id;
  if (reading_fault && !vars().run_files_read.empty()) {
    auto& file = vars().run_files_read.back();
    if (!file.named) {
      const std::string name = fio::name_of(file.unit).value_or("?");
      kr_output::kr_to_out("t", 0, "\\\\n %% The file \"", kr_output::literal_text(name), "\" cannot be read as ",
                           file.kind, ": it is damaged, or it is not one.");
      file.named = true;
    }
    if (error_type == prog_err_id) error_type = user_err_id;
  }

  // The class report.
  switch (error_type) {
    case prog_err_id: {
      krpger(0, status);
      const std::int32_t infun = qbunits::vars().infun;
      if (infun != 0 && fio::is_open(infun)) krpger(infun, status);
      break;
    }
    case user_err_id:
    case signal_err_id:
      vars().print_file_mess = false;
      break;
    case inp_non_recov_err_id: {
      std::string st = status;
      if (krrec(st)) return;
      status = fixed_text::pad("E-Unexpected input in non-recovery mode", width);
      vars().print_file_mess = false;
      break;
    }
    case int_write_err_id:
      kriwer(iostatus.value_or(0), status);
      break;
    case end_in_read_err_id:
      kreofe(unit_nr.value_or(0), status);
      break;
    case write_err_id:
      krwerr(unit_nr.value_or(0), iostatus.value_or(0), status);
      break;
    case read_err_id:
      krrerr(unit_nr.value_or(0), iostatus.value_or(0), status);
      break;
    case alloc_err_id:
      kraerr(iostatus.value_or(0), status);
      break;
    case dealloc_err_id:
      krderr(iostatus.value_or(0), status);
      break;
    default:
      break;
  }

  // The special files are left to the end of run; the others are closed
  // by their actions.
  remove_special_files();
  perform_abort_file_handling(unit_nr, status);

  // The common error format.
  print_original_err_format(caller, status);
  if (vars().print_file_mess) kr_callinfo::print_callstack(caller);

  // The end of run.
  krstop(status);
}

void out_of_memory_steps(std::string_view caller, std::string_view what, std::string_view status) {
  // The operating system's code for "no memory": the allocation-failure
  // report then says "Unable to allocate sufficient memory" and gives the
  // status "E-Insufficient memory".
  constexpr std::int32_t no_memory = 12;
  kr_output::kr_to_out("t", 0, "\\\\n %% There is not enough memory for ", kr_output::literal_text(what), ".");
  error_stop(caller, status, alloc_err_id, no_memory);
  // Given back by a context: the common format all the same (the entry then ends the run).
  print_original_err_format(caller, status);
}

void print_original_err_format(std::string_view caller, std::string_view errmes) {
  kr_output::kr_to_out_1("t", 0, " ");
  kr_output::kr_to_out_1("t", 0, "(ERROR RETURN FROM ROUTINE:" + std::string(caller) + ")");
  kr_output::kr_to_out_1("t", 0, "(" + std::string(fixed_text::trim(errmes)) + ")");
}

}  // namespace termination

namespace {
constexpr std::string_view krpger_tag = "KRPGER";
constexpr std::string_view kriwer_tag = "KRIWER";
constexpr std::string_view krrpwe_tag = "KRRPWE";
}  // namespace

void krpger(std::int32_t unit, std::string_view /*errmes*/) {
  kr_callinfo::guard guard(krpger_tag);
  krbas1::vars().krinternalerroroccurred = true;
  const std::string percent = "  " + std::string(56, '%');
  const auto out = [unit](std::string_view line) { kr_output::kr_to_out_1("u", unit, line); };
  out(" ");
  out(percent);
  out("  A fatal error has occurred while running this program.");
  out(" This is probably the result of an internal program error.");
  out(" Please notify the suppliers of the code");
  out(" (" + std::string(support_info::suppliers) + ") about this error.");
  out(" To do this, please send email to");
  out("   " + std::string(support_info::support_email));
  out(" Please keep a copy of all relevant files EXACTLY as they");
  out("  are now in case they are needed to reproduce the error.");
  out("  (Ideally ZIP them into a single ZIP file now");
  out("   and attach that ZIP file to your email.)");
  out(percent);
  out("  ");
}

void kriwer(std::int32_t iostatus, termination::status_ref errmes) {
  kr_callinfo::guard guard(kriwer_tag);
  kr_output::kr_to_out_1("t", 0,
                         "\\\\n  ** ERROR during internal write.\\\\n     (IOSTAT value is " +
                             kr_output::num(iostatus) + ".)");
  krtios(iostatus);
  errmes.set("E-Internal write error");
}

void krrpwe(std::string_view /*errmes*/) {
  kr_callinfo::guard guard(krrpwe_tag);
  kr_output::kr_to_out_1("t", 0, " ");
  kr_output::kr_to_out_1("t", 0, " ** There has been a write error. Is the disk full?? **");
  kr_output::kr_to_out_1("t", 0, " ");
}
