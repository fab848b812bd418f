// The end of run: pending duplicate headers and arithmetic problems, the
// special files, the final status line, the warning summary, the closing of
// every file still registered, the servant's Finished file and the exit status.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "modules/fileio/fio.h"
#include "modules/fixed_text.h"
#include "modules/har/krdphs.h"
#include "modules/m_dict.h"
#include "modules/mslave.h"
#include "subs/base/kr_output.h"
#include "subs/base/run_state.h"
#include "subs/base/termination.h"
#include "subs/base/termination_close.h"
#include "subs/base/termination_types.h"
#include "subs/startup/arith_checks.h"
#include "subs/startup/clocks.h"
#include "subs/startup/file_close.h"
#include "subs/startup/file_names.h"
#include "subs/startup/file_open.h"
#include "subs/startup/io_reports.h"
#include "subs/startup/krbas1.h"
#include "subs/startup/krrun.h"
#include "subs/startup/log_files.h"
#include "subs/startup/unit_pool.h"

namespace termination {
namespace {

constexpr std::string_view finished_tag = "WriteSlaveFinishFile";

// How many end-of-run sequences are under way (entered and not yet left by
// the stop). The end of run runs a second time inside the first only when a
// servant cannot write its Finished file and the fatal stop ends in it again;
// a third would mean that a closing keeps failing through the fatal stop, and
// the process then ends at once instead of recursing without end.
struct end_of_run_state {
  int depth = 0;
};
end_of_run_state g_end;
const bool g_end_reg = run_state::add_reset([] { g_end = end_of_run_state{}; });
constexpr int max_depth = 2;

class depth_guard {
 public:
  depth_guard() { ++g_end.depth; }
  ~depth_guard() { --g_end.depth; }
  depth_guard(const depth_guard&) = delete;
  depth_guard& operator=(const depth_guard&) = delete;
};

void out(std::string_view message) { kr_output::kr_to_out_1("t", 0, message); }

bool begins_e(std::string_view s) { return !s.empty() && s.front() == 'E'; }

std::string blank_status() { return std::string(status_width, ' '); }

// Closes a special file of the run (clseq), keeping or deleting it. status
// is the closing's own copy of the final status: with an error pending the
// closing carries on past failures.
void close_file(std::int32_t unit, std::string_view action, std::string status) {
  close_at_end(unit, action, close_kind::sequential, status);
}

// A delete-at-end file: closed and deleted when it is open on its unit, else
// deleted by its name.
void close_and_delete(std::int32_t unit, std::string_view name, std::string_view status) {
  if (fio::is_open(unit)) {
    close_file(unit, "delete", std::string(status));
    return;
  }
  const std::string file(fixed_text::trim(name));
  if (file.empty()) return;
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

// Duplicate headers and arithmetic problems still pending.
void pending_problems(std::string& status) {
  std::string letters(1, ' ');
  std::string occurred(1, ' ');
  krdphs("m", letters, occurred, 0, status);

  bool isprob = false;
  std::string names(128, ' ');
  std::string st = blank_status();
  kraprb(true, isprob, names, st);
  const auto& arith = krbas1::vars();
  if (isprob) {
    if (arith.arithmeticproblemfatal) {
      out("%% Have encountered the arithmetic problem:");
      out(names);
      if (!begins_e(status)) status = fixed_text::pad("E-Arithmetic problem", status.size());
    } else {
      out("%%WARNING. Have encountered the arithmetic problem:");
      out(names);
      if (!begins_e(status)) status = fixed_text::pad("W-Arithmetic problem", status.size());
    }
  }
  if (!arith.arithmeticproblemfatal && arith.numberarithmeticproblemsfound > 0) {
    const std::int32_t count = arith.numberarithmeticproblemsfound;
    out(" ");
    out(" %%WARNING. There have been " + io_reports::number_text(count) + " arithmetic problems.");
    if (count <= arith_checks::max_reported_warnings) {
      out(" Search for \"arithmetic problem\" in your LOG file to see them.");
    } else {
      out(" Search for \"arithmetic problem\" in your LOG file ");
      out("  to see the first " + io_reports::number_text(arith_checks::max_reported_warnings) +
          " of these.");
    }
    if (!begins_e(status)) {
      krwrn("in", 1);
      status = fixed_text::pad("W-Have been arithmetic problems", status.size());
    }
  }
}

// Stored-input, store-inputs and the two delete-at-end files.
void close_special_files(std::string_view status) {
  // The getters take a copy of the final status: with an error pending they
  // report no unexpected setting of their own.
  std::string st(status);
  const std::string closing(status);
  char letter = ' ';
  std::int32_t unit = 0;
  krsti(letter, unit, st);
  if (letter == 'u' || letter == 'a') close_file(unit, "keep", closing);

  if (krsif(unit, st)) {
    kriefn(0, unit, "Inputs are stored on file", st);
    close_file(unit, "keep", closing);
  }

  bool on = false;
  std::string name(512, ' ');
  krdfro("?o", on, unit, name, st);
  if (on) {
    if (begins_e(status)) {
      close_file(unit, "keep", closing);
    } else {
      out(" ");
      out("(Ran ok so deleting specified file)");
      out("(Specified file is " + name);
      close_and_delete(unit, name, closing);
    }
  }
  krdfro("?e", on, unit, name, st);
  if (on) {
    if (begins_e(status)) {
      out(" ");
      out("(Ran with error so deleting specified file)");
      out("(Specified file is " + name);
      close_and_delete(unit, name, closing);
    } else {
      close_file(unit, "keep", closing);
    }
  }
}

// The warning summary.
void warning_summary(std::string_view status) {
  auto& counts = vars().warning_count;
  if (!counts.is_created() || kr_dict_str_int::dict_str_int_size(counts) < 1) return;
  const auto items = kr_dict_str_int::dict_str_int_items(counts);
  if (items.size() == 1 && items.front().val == 0) {
    out(" (The program has completed without warnings.)\\\\n");
    return;
  }
  for (const auto& item : items) {
    if (item.val == 0) continue;
    if (item.val == 1) {
      out(" (There was 1 " + item.key.to_string() + " warning.)");
    } else {
      out(" (There were " + io_reports::number_text(item.val) + " " + item.key.to_string() +
          " warnings.)");
    }
  }
  out(" (If you have a LOG file, search for '%%W' to see them.)");
  if (!status.empty() && status.front() == 'W') {
    out(" (The last was:");
    const std::string_view rest = status.size() > 2 ? status.substr(2) : std::string_view();
    out(("  '" + std::string(fixed_text::trim_right(rest)) + "')").substr(0, 75));
  }
}

// Temporary copies made by the opener are deleted.
void delete_temporary_copies(std::string_view status) {
  const auto& pool = krbas1::vars();
  for (std::int32_t slot = 0; slot < krbas1::krunit_slots; ++slot) {
    if (pool.istempcopyopen[static_cast<std::size_t>(slot)] != 'y') continue;
    const std::int32_t unit = krbas1::krunit_first + slot;
    if (fio::is_open(unit)) close_file(unit, "delete", std::string(status));
  }
}

// Every file still registered and open is closed and kept (clfile).
void close_remaining_files(std::string_view status) {
  using termination_types::file_termination;
  file_termination* p = termination_types::vars().ft_start.get();
  while (p != nullptr) {
    file_termination* next = p->next.get();  // closing frees p
    const std::int32_t unit = p->unit_nr;
    if (fio::is_open(unit)) {
      std::string st(status);
      close_at_end(unit, "keep", close_kind::unit, st);
    }
    p = next;
  }
}

// A servant tells its master that it has finished.
void writeslavefinishedfile(std::string_view status) {
  if (!mslave::vars().isslave) return;
  std::string st = blank_status();
  std::int32_t unit = 0;
  std::string description = "SLFIN ";
  kruni2("new", unit, description, st);
  if (begins_e(st)) return;
  bool openok = false;
  std::string openst = blank_status();
  opflpn(unit, mslave::vars().thisslavefinishedfile, "new", "formatted", openok, openst);
  if (!openok) {
    krunit("end", unit, st);
    if (begins_e(status)) return;
    error_stop(finished_tag, "E-Could not open Servant Finished file", user_err_id);
    return;
  }
  const int ios = fio::write_line(unit, "Finished");
  if (ios != 0) {
    error_stop(finished_tag, status, write_err_id, ios, unit);
    return;
  }
  close_file(unit, "keep", std::string(status));
  krunit("end", unit, st);
}

}  // namespace

int exit_status_for(std::string_view errmes) {
  if (krbas1::vars().krinternalerroroccurred) return 4;
  if (errmes.size() >= 2 && errmes[0] == 'E' && errmes[1] == '2') return 2;
  if (begins_e(errmes)) return 1;
  return 0;
}

void krstop(std::string_view errmes) {
  const depth_guard nested;
  if (g_end.depth > max_depth) end_process(exit_status_for(errmes));

  // The final status, wide enough for the texts the steps below may put in.
  std::string status = fixed_text::pad(errmes, std::max(errmes.size(), status_width));
  pending_problems(status);
  close_special_files(status);

  // Status text of the steps below: a copy of the final status, so that with
  // an error pending they report no trouble of their own.
  std::string st = status;

  // The last lines reach the terminal too unless the run ends silently.
  char logmode = 'n';
  std::int32_t logunit = 0;
  krlog(logmode, logunit, st);
  const bool silent = krsil(st);
  if (!silent && logmode == 'l') krslog(true, logunit, "b", st);

  out(" ");
  out(begins_e(status) ? " (The program terminated with an error.)"
                       : " (The program has completed without error.)");

  warning_summary(status);
  if (vars().warning_count.is_created()) kr_dict_str_int::dict_str_int_destroy(vars().warning_count);

  delete_temporary_copies(status);

  clocks::report_total_elapsed_time(st);

  // The LOG file; what follows reaches the terminal only.
  {
    std::string closing = status;
    log_files::finish_log_file(logmode, logunit, silent, closing);
  }

  // The report file.
  {
    std::string closing = status;
    log_files::write_report_file_lines(fixed_text::trim_right(status), closing);
  }

  close_remaining_files(status);
  writeslavefinishedfile(status);

  end_process(exit_status_for(status));
}

}  // namespace termination
