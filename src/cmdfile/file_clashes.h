// Files that the Command file names twice. Before the run opens its first
// file of its own (the LOG of "log file = ... ;"), check_file_clashes reads
// every statement that names a file: the files the run reads (the Equations,
// SLC, LU and Environment files it uses, the Solution, Environment or LU
// file it takes its closure from, the shock files), the files it writes (the
// LOG, the Solution file and its SLC file, the updated data files, the
// Equations, LU and Environment files it saves, the Display file) and the
// data files of "file ... = ... ;", which it reads or writes as the model's
// logical file says. Two statements that name the same file (under any
// spelling of its path) where one of them writes it stop the run before
// anything is written, with both statements shown. The files it reads
// become the run's inputs (fio::note_input), which no file of the run is
// ever written over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "tables/krcm.h"

namespace file_clashes {

enum class use { reads, writes, either };

struct named_file {
  std::string name;       // as the run will open it (suffix and "<cmf>" done)
  std::string statement;  // the statement that names it
  use how = use::reads;
  bool solution = false;  // the Solution file itself (its lock: lock_run_files)
};

// The files the stored Command file names; root is the Command file's name
// without ".cmf" when cmrtok.
std::vector<named_file> named_files(const krcm::cmf_store& cm, bool cmrtok, std::string_view root,
                                    termination::status_ref errmes);

// Refuses the clashes, notes the inputs, then takes the lock of the files
// named after the Solution file (lock_run_files) and of each other file
// the Command file names for writing (lock_written_file). The main program calls it
// before the general statements, the first of which opens the LOG. Stops as
// user errors, tag "QGFCLS", with nothing written: a clash,
// "E-Two statements name the same file"; a file whose full path cannot be
// had, "E-Folder name too long" or "E-Folder name not known". Each ends the
// run (no context is open yet). Then it tidies what runs that died left of
// the files it names (fio::tidy_killed_runs), saying so file by file.
void check_file_clashes(const krcm::cmf_store& cm, termination::status_ref errmes);

// Takes the lock of the files named after the Solution file (run_lock), or
// stops the run at once when another run holds it.
void lock_run_files(std::string_view solution_file, termination::status_ref errmes);

// Takes the lock of one other file the run writes (an updated data file, a
// LOG file, a new data file of the model or of an extra FILE statement), or
// stops the run at once when another run holds it.
void lock_written_file(std::string_view file, termination::status_ref errmes);

// Takes the lock of the work files named after the Command file (root: its
// name without ".cmf"), or stops the run at once when another run holds it.
void lock_work_files(std::string_view root, termination::status_ref errmes);

// Each of these stops the run (exit status 1, nothing written) also when no
// lock can be had: a folder the run may not write, or a file system that
// does not lock files.

}  // namespace file_clashes
