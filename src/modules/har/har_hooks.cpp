#include "modules/har/har_hooks.h"

#include "modules/har/har_files.h"

namespace har_files {

// The closer of files drops the unit's entry of the index.
void remove_har_file_index(std::int32_t unit) { drop_har_file_index(unit); }

}  // namespace har_files

void rcrepw(std::int32_t /*unit*/, std::string_view /*ftype*/, bool /*write*/, std::int32_t /*outun*/,
            termination::status_ref /*errmes*/) {
  // No creation information can be read yet; the file stays where it is.
}

void setishaifmaybe(std::int32_t /*unit*/, std::string_view /*fname*/, termination::status_ref /*errmes*/) {
  // The write type of the file cannot be read yet: the mark stays as it is.
}
