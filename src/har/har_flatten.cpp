/*
 * Stops the run with the message flatten_ptr_array gives for a rank outside 1 to 14.
 */
#include "har/har_flatten.h"

#include <string_view>

#include "base/termination.h"

namespace array_utils {

namespace {
constexpr std::string_view flatten_tag = "flatten_ptr_array";
}

void refuse_pointer_dim() {
  termination::error_stop(flatten_tag, "Pointer Dim to large for Cflatten", termination::prog_err_id);
}

}  // namespace array_utils
