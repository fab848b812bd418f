#include "modules/har/har_hooks.h"

#include "modules/har/har_files.h"

namespace har_files {

// The closer of files drops the unit's entry of the index.
void remove_har_file_index(std::int32_t unit) { drop_har_file_index(unit); }

}  // namespace har_files
