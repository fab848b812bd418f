// Module termination_types: the open-file registry that the fatal stop and the
// end of run act on, and the list of active error-handling contexts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Error-handling contexts, kept by name in the list above.
void activate_error_handling(std::string_view rname);
// Removes the first context equal to rname (ASCII letter case ignored).
void deactivate_error_handling(std::string_view rname);

// The error-handling contexts of the program. A caller that can go on after
// a failure of its next step opens one around the step (error_context,
// below); the fatal stop asks every open context, in order of opening,
// whether it takes the stop (takes), and a stop that one takes returns to
// its caller with its status text set, the callers up to the opener
// returning with it; each opener says what it then does. A signal's stop is
// taken by none. Each context, its name in the list and the stops it takes:
enum class context {
  servant,           // "IsSlave": none; its stop first writes the master's
                     // stop file (model/command_words.cpp, the whole run)
  closure_analysis,  // "qgmven1clos": every stop, after the closure-only
                     // message (model/closure_point.cpp, around qgen)
  first_lu_store,    // "qgprog_first_lu_store": allocation failures
                     // (model/pass_memory.cpp, around allmnz2)
  expression_walk,   // "qgier_walk": internal program errors and user errors
                     // (diagnostics/aritherror_expression.cpp)
  singular_step,     // "qgmveqb1_sing": stops whose status text names the
                     // left-hand side (names_the_lhs), after the common error
                     // format under "QGSIM" (model/solve_part.cpp, around qgeqb)
};

// The rule of the singular-step context: the status text holds "LHS" (letter
// case counts). The step's stops of a left-hand side it cannot use say so in
// their texts (lu/failure_reports.h and the others that name the LHS).
bool names_the_lhs(std::string_view status);

// Whether the open context takes a stop of the class with the status text.
bool takes(context c, int error_type, std::string_view status);

// The context's name in the list of active contexts.
std::string_view name_of(context c);

// The open contexts, in order of opening, that the list names: each item
// taken as a 30-character text and compared exactly (letter case counts,
// trailing blanks do not); a name that is no context's is left out.
std::vector<context> open_contexts();

// An error-handling context open while the object lives: the constructor
// activates it, the destructor removes it, on every way out of the opener's
// block, an exception included, so that no context outlives the routine that
// opened it. The program and its tests open the contexts only through this
// object.
class error_context {
 public:
  // Opens the context; with open false the object does nothing (a context
  // that only some runs have).
  explicit error_context(context c, bool open = true) : name_(open ? name_of(c) : std::string_view()) {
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
  // A context opened for the rest of the run, never closed (the servant's:
  // every later stop of the run is the servant's).
  static void open_for_run(context c) { activate_error_handling(name_of(c)); }

 private:
  // The name, empty when not opened. Closing allocates nothing: the list's
  // copy of a name as short as the contexts' stays in its own storage.
  std::string name_;
};

}  // namespace termination_types
