// Module termination_types: the open-file registry that the fatal stop and the
// end of run act on, and the list of active error-handling contexts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/m_list.h"

namespace termination_types {

// One registered file. The registry owns its records through `next`.
struct file_termination {
  std::int32_t unit_nr = 0;
  fixed_text::text<80> fname;             // file name, cut to 80
  fixed_text::text<50> file_description;  // description used in messages
  fixed_text::text<10> faction;           // "keep", "delete" or "werr"
  std::unique_ptr<file_termination> next;
};

struct termination_types_state {
  // The registry: a chain in order of registration; both absent while empty.
  std::unique_ptr<file_termination> ft_start;
  file_termination* ft_last = nullptr;
  // Active error-handling contexts in order of activation; not created
  // (size -1) until the first activation.
  kr_list_str::list_str extra_output;
};

termination_types_state& vars();

// Appends a record for the unit. A broken chain stops the process at once.
void add_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname);
// Replaces description and action of the first record with the unit; an
// unknown unit gives a notice line on standard output.
void set_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction);
// Removes the first record with the unit (nothing when there is none).
void delete_file_handle(std::int32_t unit_nr);
// One line per record on standard output: unit, description, action.
void print_file_handles();
// Frees every record.
void destroy_file_termination_type();
// First record with the unit, or null.
file_termination* find_file_handle(std::int32_t unit_nr);

// Error-handling contexts.
void activate_error_handling(std::string_view rname);
// Removes the first context equal to rname (ASCII letter case ignored).
void deactivate_error_handling(std::string_view rname);

// An error-handling context open while the object lives: the constructor
// activates it, the destructor removes it, on every way out of the opener's
// block, an exception included, so that no context outlives the routine that
// opened it. The program opens its contexts only through this object. What a
// context gives back is decided by the fatal stop's steps
// (startup/fatal_stop.cpp, error_stop_steps):
//   "qgmven1clos"            every stop except a signal's (model/closure_point.cpp)
//   "qgprog_first_lu_store"  allocation failures (model/pass_memory.cpp)
//   "qgier_walk"             internal program errors and user errors
//                            (diagnostics/aritherror_expression.cpp)
//   "qgmveqb1_sing"          stops whose status text holds "LHS" (model/solve_part.cpp)
//   "IsSlave"                none: the servant's stop writes its report to the
//                            master and ends the run (model/command_words.cpp)
// A stop given back returns to its caller with its status text set, and the
// callers up to the opener return with it; each opener says what it then does.
class error_context {
 public:
  // Opens the context rname; with open false the object does nothing (a
  // context that only some runs have).
  explicit error_context(std::string_view rname, bool open = true) : name_(open ? rname : std::string_view()) {
    if (open) activate_error_handling(name_);
  }
  ~error_context() { close(); }
  error_context(const error_context&) = delete;
  error_context& operator=(const error_context&) = delete;
  // Closes the context before the end of the opener's block (once: the
  // destructor then does nothing).
  void close() {
    if (!name_.empty()) deactivate_error_handling(name_);
    name_.clear();
  }
  // A context opened for the rest of the run, never closed (the servant's
  // "IsSlave": every later stop of the run is the servant's).
  static void open_for_run(std::string_view rname) { activate_error_handling(rname); }

 private:
  // The name, empty when not opened. Closing allocates nothing: the list's
  // copy of a name as short as the contexts' stays in its own storage.
  std::string name_;
};

}  // namespace termination_types
