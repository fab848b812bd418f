// The ends of a run: the immediate stop, the end of the process, and krstop,
// which carries out the steps of the end of run through the base hook table and
// ends with the exit status that the final status text calls for.

#include "base/stop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace termination {

namespace {

// The first failure of standard output: its errno, 0 while it writes.
struct standard_output_state {
  int error = 0;
};
standard_output_state g_stdout;
const bool g_stdout_reg = run_state::add_reset([] { g_stdout = standard_output_state{}; });

// The LOG's write-out ahead of standard output's last flush (the routing's).
before_standard_output_flush g_before_flush = nullptr;

void write_out_log_first() {
  if (g_before_flush != nullptr) g_before_flush();
}

// The exit status of a run whose standard output failed: said on standard
// error, and never a success.
int after_standard_output(int status) {
  // What standard output still holds is in the LOG's file before it leaves.
  write_out_log_first();
  std::cout.flush();
  if (!std::cout.fail()) return status;
  const int error = g_stdout.error != 0 ? g_stdout.error : errno;
  std::cerr << " %% Standard output could not be written";
  if (error != 0) std::cerr << " (" << std::strerror(error) << ")";
  std::cerr << ": what the run printed there is cut short.\n"
               "  Its LOG file, when it has one, holds it all.\n";
  std::cerr.flush();
  return status == 0 ? 1 : status;
}

}  // namespace

void set_before_standard_output_flush(before_standard_output_flush fn) { g_before_flush = fn; }

void note_standard_output() {
  if (g_stdout.error == 0 && std::cout.fail()) g_stdout.error = errno != 0 ? errno : EIO;
}

void end_process(int status) {
  status = after_standard_output(status);
  std::cerr.flush();
  throw run_stop{status};
}

namespace {

// How many end-of-run sequences are under way (entered and not yet left by
// the stop). The end of run runs a second time inside the first only when a
// servant cannot write its Finished file and the fatal stop ends in it again;
// a third would mean that a closing keeps failing through the fatal stop, and
// the process then ends at once instead of recursing without end.
struct end_of_run_state {
  int depth = 0;
  bool writes_nothing = false;  // krstop_writing_nothing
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

}  // namespace

void immediate_stop(std::string_view message, int status) {
  write_out_log_first();
  std::cout.flush();
  std::cerr << "STOP " << message << '\n';
  std::cerr.flush();
  const int exit_status = status == 0 ? 1 : status;
  // The run does not complete, and ends as every stop ends it: its servants
  // stopped, the files it wrote undone and listed, the status line, the LOG
  // finished and its locks released. An immediate stop during the end of
  // run itself, or outside a run of the program (before its start has begun
  // the run's journal: a test of a layer), undoes the files and releases the
  // locks, and nothing more.
  {
    std::string st(status_width, ' ');
    krsstp(true, st);
  }
  const depth_guard nested;
  auto* steps = base_hooks::hooks().end_of_run;
  if (steps != nullptr && g_end.depth == 1 && fio::run_begun()) {
    std::string final_status = "E-" + std::string(message);
    final_status = fixed_text::pad(final_status, std::max(final_status.size(), status_width));
    steps(final_status);
  } else {
    if (auto* servants = base_hooks::hooks().end_servants) servants("E-Immediate stop");
    undo_unlisted();
    if (auto* release = base_hooks::hooks().release_locks) release();
  }
  throw run_stop{after_standard_output(exit_status)};
}

void undo_unlisted() {
  for (const fio::undone_file& f : fio::undo_run()) {
    if (f.error == 0) continue;
    std::cerr << "'" << f.name << "' could not be undone in full (" << std::strerror(f.error) << ")";
    if (!f.earlier.empty()) std::cerr << ": what it held before stays in '" << f.earlier << "'";
    if (!f.left.empty()) std::cerr << ": what the run wrote of it stays in '" << f.left << "'";
    std::cerr << '\n';
  }
}

int exit_status_for(std::string_view errmes) {
  if (krbas1::vars().krinternalerroroccurred) return 4;
  if (errmes.size() >= 2 && errmes[0] == 'E' && errmes[1] == '2') return 2;
  if (is_error(errmes)) return 1;
  return 0;
}

void krstop(std::string_view errmes) {
  const depth_guard nested;
  if (g_end.depth > max_depth) end_process(exit_status_for(errmes));

  // The final status, wide enough for the texts the end of run may put in.
  std::string status = fixed_text::pad(errmes, std::max(errmes.size(), status_width));
  if (auto* steps = base_hooks::hooks().end_of_run) steps(status);
  end_process(exit_status_for(status));
}

void krstop_writing_nothing(std::string_view errmes) {
  g_end.writes_nothing = true;
  krstop(errmes);
}

bool ends_writing_nothing() { return g_end.writes_nothing; }

}  // namespace termination
