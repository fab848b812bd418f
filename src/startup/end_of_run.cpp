// The steps of the end of run over the run's files: pending duplicate headers
// and arithmetic problems, the special files, the final status line, the
// warning summary, the LOG and report files, the closing of every file still
// registered and the servant's Finished file. The fatal stop of the base
// library (termination::krstop) calls them through its hook table and then
// ends the process with the exit status. Start-up's entries of that table are
// all filled here, the steps of the fatal stop (fatal_stop.h) among them.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/m_dict.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/run_signals.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"
#include "startup/fatal_stop.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/krjobs.h"
#include "startup/log_files.h"
#include "startup/run_lock.h"
#include "startup/signal_files.h"
#include "startup/termination_close.h"
#include "startup/unit_pool.h"
#include "textnum/krdphs.h"

namespace termination {
namespace {

constexpr std::string_view finished_tag = "WriteSlaveFinishFile";
constexpr std::string_view tag_krstop = "KRSTOP";
// How long a servant still running at its master's end is given to stop
// after SIGTERM before it is killed.
constexpr std::int32_t servant_grace_ms = 5000;

using kr_output::out;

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
  fio::remove(file);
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
      if (!termination::is_error(status)) status = fixed_text::pad("E-Arithmetic problem", status.size());
    } else {
      out("%%WARNING. Have encountered the arithmetic problem:");
      out(names);
      if (!termination::is_error(status)) status = fixed_text::pad("W-Arithmetic problem", status.size());
    }
  }
  if (!arith.arithmeticproblemfatal && arith.numberarithmeticproblemsfound > 0) {
    const std::int32_t count = arith.numberarithmeticproblemsfound;
    out(" ");
    out(" %%WARNING. There have been " + kr_output::num(count) + " arithmetic problems.");
    if (count <= arith_checks::max_reported_warnings) {
      out(" Search for \"arithmetic problem\" in your LOG file to see them.");
    } else {
      out(" Search for \"arithmetic problem\" in your LOG file ");
      out("  to see the first " + kr_output::num(arith_checks::max_reported_warnings) +
          " of these.");
    }
    if (!termination::is_error(status)) {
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
    if (termination::is_error(status)) {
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
    if (termination::is_error(status)) {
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
      out(" (There were " + kr_output::num(item.val) + " " + item.key.to_string() +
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
  const auto r = signal_files::write_line_file(mslave::vars().thisslavefinishedfile, "Finished", "SLFIN ");
  if (!r.made) {
    if (termination::is_error(status)) return;
    error_stop(finished_tag, "E-Could not open Servant Finished file", user_err_id);
    return;
  }
  if (r.ios != 0) error_stop(finished_tag, status, write_err_id, r.ios, r.unit);
}

// Files whose new contents could not take their names (their earlier files
// stay): said file by file with where the new contents are.
void report_not_named(const std::vector<fio::undone_file>& not_named) {
  if (not_named.empty()) return;
  out(" (Files whose new contents could not take their names; the earlier files stay:)");
  for (const fio::undone_file& f : not_named) {
    const std::string why = f.error == EEXIST ? std::string("another file was put under its name during the run")
                                              : kr_output::literal_text(std::strerror(f.error));
    if (f.left.empty()) {
      kr_output::kr_to_out("t", 0, "   ", kr_output::literal_text(f.name), "  (", why, ")");
      continue;
    }
    kr_output::kr_to_out("t", 0, "   ", kr_output::literal_text(f.name), "  (", why, "): they are in");
    kr_output::kr_to_out("t", 0, "     '", kr_output::literal_text(f.left), "'");
  }
}

void list_undone(const std::vector<fio::undone_file>& undone);

// A commit that could not finish, said: why, and what the names hold now
// (the earlier set, the run's files undone and listed; or, where names had
// changed already, which still wait for their new contents, which the next
// run in the folder gives them).
void report_unfinished(const fio::commit_outcome& c) {
  using kr_output::literal_text;
  using kr_output::kr_to_out;
  const std::string why = literal_text(std::strerror(c.error));
  const std::string file = literal_text(c.file);
  std::string what;
  if (c.what == "record") {
    what = "the run's record of the change could not be written (" + why + ")";
  } else if (c.what == "rename") {
    what = "'" + file + "' could not take its name (" + why + ")";
  } else if (c.what == "delete") {
    what = "'" + file + "' could not be deleted (" + why + ")";
  } else if (c.what == "open") {
    what = "'" + file + "' could not be opened to make its data sure on the disk (" + why + ")";
  } else if (c.what == "data") {
    what = "the data of '" + file + "' could not be made sure on the disk (" + why + ")";
  } else {
    what = "the folder '" + file + "' could not be synced (" + why + ")";
  }
  out(" ");
  if (c.undone) {
    out(" (The run's files did not take their names:");
    kr_to_out("t", 0, "  ", what, ".");
    out("  Files it would have replaced or deleted are left as they were; new files are removed:)");
    list_undone(c.undone_files);
    return;
  }
  out(" (Not all of the run's files took their names:");
  kr_to_out("t", 0, "  ", what, ".");
  out("  The run's record stays beside them: the next run in this folder finishes the change.");
  if (c.pending.empty()) {
    out("  Every file of the run stands under its name already.)");
    return;
  }
  out("  Until then these names hold what they held before this run:)");
  for (const fio::undone_file& f : c.pending) {
    if (f.left.empty()) {
      kr_to_out("t", 0, "   ", literal_text(f.name), "  (to be deleted)");
      continue;
    }
    kr_to_out("t", 0, "   ", literal_text(f.name), "  (its new contents are in");
    kr_to_out("t", 0, "     '", literal_text(f.left), "')");
  }
}

// What a commit did, said; an error status where not every file of the run
// stands under its name.
void report_commit(const fio::commit_outcome& c, std::string& status) {
  report_not_named(c.not_named);
  if (c.error != 0) report_unfinished(c);
  if (c.record_error != 0) {
    kr_output::kr_to_out("t", 0, " (The run's record of its files could not be removed (",
                         kr_output::literal_text(std::strerror(c.record_error)),
                         "): every change it names is made, and a later run removes it.)");
  }
  if (c.error == 0 && c.not_named.empty()) return;
  status = fixed_text::pad("E-Files of the run could not take their names", status.size());
}

// A run that ends with an error once files of it are complete (accuracy
// too low, a model structurally singular: the files closed as at a normal
// end; an error after the simulation: its Solution file, and the updated
// data and Extrapolation Accuracy files when complete) keeps those files:
// they take their names as at a completed run, and the last lines say which
// and what a file kept lacks of what a completed run gives it.
void commit_kept_files() {
  if (!fio::keeps_at_error_end()) return;
  std::vector<fio::kept_file> kept;
  const fio::commit_outcome c = fio::commit_kept(kept);
  if (!kept.empty()) {
    out(" ");
    out(" (These files of the run are complete and stay, though the run ends with an error:)");
    for (const fio::kept_file& f : kept) {
      kr_output::kr_to_out("t", 0, "   ", kr_output::literal_text(f.name));
      // What a file kept so lacks of what a completed run gives it.
      if (!f.note.empty()) out(f.note);
    }
  }
  std::string ignored(termination::status_width, ' ');  // the run ends with its error already
  report_commit(c, ignored);
}

// A run that does not complete, or one that writes no results by design,
// leaves the files it wrote as they were before it: every file it would have
// replaced or deleted takes its name back, every file it made goes (its
// reports stay), and the last lines say which files were not written.
void undo_files(bool completed) {
  const std::vector<fio::undone_file> undone = fio::undo_run();
  if (undone.empty()) return;
  out(" ");
  out(completed ? " (The run writes no results, so its files were not written. Files it would"
                : " (The run did not complete, so its files were not written. Files it would");
  out("  have replaced or deleted are left as they were; new files are removed:)");
  list_undone(undone);
}

// The files an undo undid, one a line, with what failed.
void list_undone(const std::vector<fio::undone_file>& undone) {
  using kr_output::literal_text;
  using kr_output::kr_to_out;
  for (const fio::undone_file& f : undone) {
    if (f.error == 0) {
      kr_to_out("t", 0, "   ", literal_text(f.name), f.kept_earlier ? "  (left as it was)" : "  (removed)");
      continue;
    }
    // A name gone from under the run: its folder was moved or removed.
    const bool gone = f.error == ENOENT || f.error == ENOTDIR;
    const std::string why = gone                 ? std::string("the file or its folder was moved or removed during the run")
                            : f.error == EEXIST ? std::string("another file was put under its name during the run")
                                                : literal_text(std::strerror(f.error));
    if (!f.earlier.empty()) {
      // The earlier contents stay where they are, the only copy of them.
      kr_to_out("t", 0, "   ", literal_text(f.name), "  (NOT put back: ", why, ")");
      kr_to_out("t", 0, gone ? "     what it held before this run was put in '" : "     what it held before this run is in '",
                literal_text(f.earlier), "'");
    } else if (!f.left.empty()) {
      kr_to_out("t", 0, "   ", literal_text(f.name),
                f.kept_earlier ? "  (left as it was; what this run wrote of it is in"
                               : "  (not made; what this run wrote of it is in");
      kr_to_out("t", 0, "     '", literal_text(f.left), "', which could not be removed: ", why, ")");
    } else if (gone) {
      kr_to_out("t", 0, "   ", literal_text(f.name), "  (not found: ", why, ")");
    } else {
      kr_to_out("t", 0, "   ", literal_text(f.name), "  (NOT removed: ", why, ")");
    }
  }
}

// The LOG that stood under the name of this run's LOG before it, kept beside
// it since the run did not complete (or wrote nothing): said with its name.
void say_earlier_log() {
  const std::string earlier = fio::earlier_report();
  if (earlier.empty()) return;
  out(" ");
  out(" (This run's LOG took the place of the LOG that stood under its name; that one");
  kr_output::kr_to_out("t", 0, "  is kept as '", kr_output::literal_text(earlier), "' until a run completes.)");
}

// What stands under the LOG's earlier name and is not a LOG of this program
// (a file of the user's, a symbolic link, a folder, a pipe): no run removes
// it, and the LOG that stood under the LOG's name was not kept there.
void say_earlier_left() {
  const std::string left = fio::earlier_report_left();
  if (left.empty()) return;
  out(" ");
  kr_output::kr_to_out("t", 0, " ('", kr_output::literal_text(left),
                       "' is not a LOG of this program: the run leaves it as it is,");
  out("  and kept no earlier LOG beside this run's LOG.)");
}

// The servants end before their master: any still running is stopped (it
// would go on writing in its work directory). After a run that does not
// complete, what they wrote there goes with the run's own files, so that a
// later run of the same names finds the directories as its own.
// With debug option 124 the directories are kept as the servants left them,
// and stay the run's own.
void end_servants(std::string_view status) {
  krjobs::stop_jobs(servant_grace_ms);
  if (!termination::is_error(status) || qgdebg::is_on(qgdebg::keep_work_files)) return;
  for (std::int32_t k = 1; k <= 3; ++k) mslave::clear_servant_work_directory(k);
}

// The files of WRITEs that the run skipped ("NWR = yes ;") and that stand
// under their names from an earlier run: they do not hold this run's results.
void report_unwritten_earlier() {
  const auto& names = vars().unwritten_earlier;
  if (names.empty()) return;
  out(" ");
  out(" (These files of WRITEs were not written by this run (NWR): each holds an earlier run's results:)");
  for (const std::string& name : names) kr_output::kr_to_out("t", 0, "   ", kr_output::literal_text(name));
}

// A signal that came once the run's files had begun to take their names:
// the run did not stop for it (it would have contradicted what the names
// hold), and says so once, where it first can.
void say_signal_after_commit() {
  const std::string name = run_signals::after_commit();
  if (name.empty()) return;
  out(" ");
  out(" (" + name + " came after this run's files had begun to take their names:");
  out("  the run did not stop for it, and ends as it would have without it.)");
}

void end_of_run(std::string& status) {
  pending_problems(status);
  end_servants(status);
  const bool failed = termination::is_error(status);
  if (failed) commit_kept_files();
  if (failed || ends_writing_nothing()) {
    undo_files(!failed);
    say_earlier_log();
  }
  report_unwritten_earlier();
  if (failed) {
    if (qgdebg::is_on(qgdebg::keep_work_files)) {
      for (std::int32_t k = 1; k <= 3; ++k) mslave::remark_servant_work_directory(k);
    }
  }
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
  log_files::check_log_written(logmode, logunit, status);

  // Complete: what the run wrote takes its names, the earlier contents go.
  // Only then does the run say how it ended; a commit that could not
  // finish ends it with an error, its status line here.
  if (!termination::is_error(status)) {
    // A signal that came before stops the run here, as at any routine: its
    // files stay as they were. From here on a signal is only noted.
    while (!run_signals::begin_commit()) run_signals::stop(tag_krstop);
    report_commit(fio::commit_run(), status);
    if (termination::is_error(status)) {
      out(" ");
      out("(" + std::string(fixed_text::trim(status)) + ")");
    }
  }

  say_earlier_left();
  say_signal_after_commit();
  out(" ");
  out(termination::is_error(status) ? " (The program terminated with an error.)"
                       : " (The program has completed without error.)");

  warning_summary(status);
  // The tidy after a killed run is said at the start of a LOG that may be
  // long: its count stands here too.
  if (const int tidied = fio::tidied_at_start(); tidied > 0) {
    out(" (This run tidied " + std::to_string(tidied) + (tidied == 1 ? " file" : " files") +
        " left by an earlier run that did not finish: the start of its LOG says which.)");
  }
  if (vars().warning_count.is_created()) kr_dict_str_int::dict_str_int_destroy(vars().warning_count);

  delete_temporary_copies(status);

  clocks::report_total_elapsed_time(st);

  // The LOG file; what follows reaches the terminal only.
  say_signal_after_commit();
  {
    std::string closing = status;
    if (!log_files::finish_log_file(logmode, logunit, silent, closing) && !termination::is_error(status))
      status = fixed_text::pad("E-LOG file not made sure on the disk", status.size());
  }

  // The report file.
  {
    std::string closing = status;
    log_files::write_report_file_lines(fixed_text::trim_right(status), closing);
  }

  close_remaining_files(status);
  writeslavefinishedfile(status);
  // The files are final: another run may write them now.
  run_lock::release();
  const std::vector<std::string> locks = run_lock::left_behind();
  if (!locks.empty()) {
    out(" (Lock files that could not be removed; they block no later run:)");
    for (const std::string& l : locks) kr_output::kr_to_out("t", 0, "   ", kr_output::literal_text(l));
  }
  say_signal_after_commit();
}

const bool g_hooks = [] {
  auto& h = base_hooks::hooks();
  h.error_stop = &error_stop_steps;
  h.out_of_memory = &out_of_memory_steps;
  h.end_of_run = &end_of_run;
  h.release_locks = &run_lock::release;
  h.krtun = &krtun;
  h.end_servants = &end_servants;
  return true;
}();

}  // namespace

}  // namespace termination
