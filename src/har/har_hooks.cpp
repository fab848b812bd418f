// The Header Array layer's part in opening and closing files: the opener of
// start-up indexes a Header Array file when it opens it and the closer drops
// the unit's index entry. Both reach this layer through start-up's hook table,
// filled here when the program is loaded.
#include "har/har_files.h"
#include "har/har_reader.h"
#include "startup/startup_hooks.h"

namespace har_files {

// The closer of files drops the unit's entry of the index.
void remove_har_file_index(std::int32_t unit) { drop_har_file_index(unit); }

}  // namespace har_files

namespace {

const bool g_hooks = [] {
  auto& h = startup_hooks::hooks();
  h.create_har_file_index = &read_header_methods::create_har_file_index;
  h.remove_har_file_index = &har_files::remove_har_file_index;
  return true;
}();

}  // namespace
