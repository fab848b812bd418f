#include "modules/har/har_hooks.h"

#include <string>

#include "modules/har/har_files.h"
#include "modules/har_array/seq_layout.h"
#include "subs/startup/unit_pool.h"

namespace har_files {

// The closer of files drops the unit's entry of the index.
void remove_har_file_index(std::int32_t unit) { drop_har_file_index(unit); }

}  // namespace har_files

void rcrepw(std::int32_t /*unit*/, std::string_view /*ftype*/, bool /*write*/, std::int32_t /*outun*/,
            termination::status_ref /*errmes*/) {
  // No creation information can be read yet; the file stays where it is.
}

void setishaifmaybe(std::int32_t unit, std::string_view /*fname*/, termination::status_ref errmes) {
  // The file's write type (header XXWT, "4b" when there is none) decides.
  std::string write_type(2, ' ');
  krflwt("rd", unit, write_type, errmes);
  if (write_type == "ha") krbas1_procedures::setkrishafile(unit, true, errmes);
}
