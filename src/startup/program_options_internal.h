// Helpers shared by the source files of the program options.
#pragma once

#include <string>
#include <string_view>

namespace program_options::detail {

// The first three characters of an option code, blank-padded, in lower case.
std::string code3(std::string_view code);

}  // namespace program_options::detail
