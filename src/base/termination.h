// Module termination: the fatal stop, the end of run and the warning counters.
// The stop's entries here (error_stop, out_of_memory and the routines built on
// them) call nothing that calls them back: what the stop prints and reports
// is start-up's (startup/fatal_stop.h), reached through the base hook table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/krrun.h"
#include "base/m_dict.h"
#include "base/stop.h"

namespace termination {

// Error classes.
inline constexpr int prog_err_id = 15300;           // internal program error
inline constexpr int user_err_id = 15500;           // user error
inline constexpr int inp_non_recov_err_id = 17000;  // unacceptable input in non-recovery mode
inline constexpr int int_write_err_id = 23200;      // internal write failed
inline constexpr int end_in_read_err_id = 23500;    // end of file during a read
inline constexpr int write_err_id = 23600;          // write failed
inline constexpr int read_err_id = 23700;           // read failed
inline constexpr int alloc_err_id = 24200;          // allocation failed
inline constexpr int dealloc_err_id = 24300;        // deallocation failed
// The run was stopped by a signal (run_signals): reported as a user error,
// and no error-handling context lets the caller carry on.
inline constexpr int signal_err_id = 90000;

// The usual width of a status text; the working copy of the fatal stop is at
// least this wide (plus the six characters of room for an "E-" prefix).
inline constexpr std::size_t status_width = 70;

// The one test of a status text: an error is a text that begins "E" (a
// warning begins "W", all is well when it is blank). A status_ref and an
// inner_status ask the same with their is_error().
inline bool is_error(std::string_view status) { return !status.empty() && status.front() == 'E'; }

// A status text passed for writing: a std::string (its current size is its
// length) or a fixed_text::text<N>; setting it cuts or blank-pads the new text
// to that length. The same argument shape as the run-control routines take.
class status_ref : public krrun::field_ref {
 public:
  using krrun::field_ref::field_ref;
  status_ref(const krrun::field_ref& f) : krrun::field_ref(f) {}  // NOLINT(implicit)
  bool is_error() const { return termination::is_error(view()); }
  // Replaces the first character (nothing for a text of length 0).
  void set_first(char c) {
    if (size() == 0) return;
    std::string t(view());
    t[0] = c;
    set(t);
  }
};

// Stops the run with the class report, the common error format and the end of
// run (the steps behind the hook table's entry error_stop; a program without
// them stops at once, "STOP Service not linked: error_stop", exit status 4).
// Not [[noreturn]]: under an active error-handling context or in recovery
// mode it may return, so call sites are written `error_stop(...); return;`
// (the contexts and what each gives back: base/termination_types.h,
// error_context; recovery mode: base/krrun.h, krsrec). The status is errmes,
// with "E-" put before it when it does not begin "E"; the class report may
// give it a text of its own (a write error's "E-WRITE ERROR").
void error_stop(std::string_view caller, std::string_view errmes, int error_type,
                std::optional<std::int32_t> iostatus = std::nullopt,
                std::optional<std::int32_t> unit_nr = std::nullopt);

// A failed allocation of the program's own storage (std::bad_alloc, or a
// size no container can hold): says what could not be had (" %% There is not
// enough memory for <what>.") and stops the run as an allocation failure
// with the status "E-Insufficient memory" (exit status 1). Never returns:
// when an error-handling context gives the stop back, the run ends here all
// the same, since the caller has nothing to go on with. (Its line and the
// stop are the steps behind the hook table's entry out_of_memory.)
[[noreturn]] void out_of_memory(std::string_view caller, std::string_view what);

// A failed read under the caller's status text: the end of the file stops as an
// end of file during a read (with the unit), any other I/O status as a read
// error (with the status and the unit). Returns when error_stop does.
void read_stop(std::string_view caller, int ios, std::int32_t unit, status_ref errmes);

// Puts text into the caller's status text and stops the run with it in the
// given class (with the I/O status and the unit where the class reports
// them): the one way a routine stops the run with a status of its own.
// Returns when error_stop does, always false, so that a routine that reports
// failure writes `return status_stop(...);`; the status text then reads as an
// error ("E-" put before a text that does not begin "E", which the stop
// printed as it is).
bool status_stop(std::string_view caller, std::string_view text, int error_type, status_ref errmes,
                 std::optional<std::int32_t> iostatus = std::nullopt,
                 std::optional<std::int32_t> unit_nr = std::nullopt);

// Status text of a routine called by another: an error it reports (a text
// beginning "E") is passed on to the caller's status text, also when the run
// ends inside it; a status the caller brought in does not count as a failure.
class inner_status {
 public:
  explicit inner_status(status_ref outer) : outer_(outer) {}
  inner_status(const inner_status&) = delete;
  inner_status& operator=(const inner_status&) = delete;
  ~inner_status() { pass_on(); }
  // The status test (as for any status text), with the error passed on to
  // the caller's status text at once.
  bool is_error() {
    if (!termination::is_error(text)) return false;
    pass_on();
    return true;
  }
  std::string text = std::string(status_width, ' ');

 private:
  void pass_on() {
    if (termination::is_error(text)) outer_.set(text);
  }
  status_ref outer_;
};

// The end of run: summaries, report file, closing of files, exit status
// (4 after an internal error, 2 for a status beginning "E2", 1 for any other
// "E", else 0). Never returns: ends by throwing run_stop.
[[noreturn]] void krstop(std::string_view errmes);

// The end of a run that writes no results by design (the factorisation
// tuning test, the comparison of the older path's LU alternatives): as
// krstop, with the exit status errmes calls for, but every file the run
// opened is undone as after a failure (earlier files keep their contents,
// new ones are removed, its reports stay), and the last lines list them.
// Never returns.
[[noreturn]] void krstop_writing_nothing(std::string_view errmes);
// The run is ending through krstop_writing_nothing: the end of run undoes
// its files whatever the status.
bool ends_writing_nothing();

// Exit status of the process for a final status text (table of the end of run).
int exit_status_for(std::string_view errmes);

// Warning counters: action "in" adds counter to the category's count (starting
// from 0), "st" sets it. The category is "general" when absent and is compared
// without regard to letter case. Any other action stops the process at once.
void krwrn(std::string_view action, std::int32_t counter,
           std::optional<std::string_view> wtype = std::nullopt);
// The same with the category before the count.
inline void krwrn(std::string_view action, std::string_view category, std::int32_t counter) {
  krwrn(action, counter, category);
}

// Count of a warning category (0 when the category was never counted).
std::int32_t warning_count_of(std::string_view category);
// Number of warning categories, -1 while the counters do not exist.
std::int32_t warning_categories();

// Module variables.
struct termination_state {
  // Warning counts by category ("WARNINGS"); created by the first krwrn and
  // freed by the end of run after its summary.
  kr_dict_str_int::dict_str_int warning_count;
  // Lines about each registered file and the call stack during a fatal stop.
  // Starts off; cleared for user errors and unexpected input.
  bool print_file_mess = false;
  // The run files being read (reading_run_file), innermost last: the kind
  // ("an Equations file"), the unit, and whether a line naming the file has
  // been written.
  struct run_file_read {
    std::string kind;
    std::int32_t unit = 0;
    bool named = false;
  };
  std::vector<run_file_read> run_files_read;
  // Files of WRITEs that the run did not write ("NWR = yes ;") and that hold
  // an earlier run's contents under their names: named in the last lines.
  std::vector<std::string> unwritten_earlier;
};
termination_state& vars();

// While a routine reads a run file that the user names (an Equations, SLC,
// LU, Environment or Solution file of an earlier run), what stops the
// reading is the file's doing (a header missing or damaged, a count no file
// can have, a record cut short, another kind of file given): the fatal stop
// of an internal program error, a user error, or a failed or short read
// names the file before its status, " %% The file "<name>" cannot be read
// as <kind>: it is damaged, or it is not one." (kind with its article: "an
// Equations file"), once, and reports an internal program error as a user
// error (exit status 1). A routine that has said what is wrong with the
// file in a line naming it calls named() first.
class reading_run_file {
 public:
  reading_run_file(std::string_view kind, std::int32_t unit);
  ~reading_run_file();
  reading_run_file(const reading_run_file&) = delete;
  reading_run_file& operator=(const reading_run_file&) = delete;
  // The file has been named in a line of its own: the stop adds none.
  static void named();
  // Names the file being read in a line of its own, " %% The file "<name>"
  // " followed by what (what is wrong with it), and marks it named.
  static void say(std::string_view what);
};

}  // namespace termination

// suffix receives fname from its first "." to its end (blank-padded, blank
// without a "."); lsuffix the length of suffix without trailing blanks, at least 1.
void krflsf(std::string_view fname, termination::status_ref suffix, std::int32_t& lsuffix);
