// One-line files by which a master and its servants tell each other something
// (the Running, Finished and stop files of a servant's work directory). The
// other process polls for the file's name and reads it as soon as it is
// there, so the file must never be seen half-written: its line is written to
// a file of the same name with ".part" added, in the same directory, which is
// closed and then renamed to the name in one step.
#pragma once

#include <cstdint>
#include <string_view>

namespace signal_files {

// Suffix of the file being written.
inline constexpr std::string_view part_suffix = ".part";

struct outcome {
  // False when the file could not be made or renamed into place: nothing is
  // left behind and nothing stands under the name.
  bool made = false;
  // Non-zero when writing the line failed: the I/O status, with the unit
  // still open (for the caller's write-error report). made is then true.
  int ios = 0;
  std::int32_t unit = 0;
};

// Writes line as the only line of the file name (trailing blanks of the name
// ignored), replacing a file of that name. The unit comes from the unit pool
// under description and is given back.
outcome write_line_file(std::string_view name, std::string_view line, std::string_view description);

}  // namespace signal_files
