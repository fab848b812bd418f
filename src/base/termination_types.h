// Module termination_types: the open-file registry that the fatal stop and the
// end of run act on, and the list of active error-handling contexts.
#pragma once

#include <cstdint>
#include <memory>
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

}  // namespace termination_types
