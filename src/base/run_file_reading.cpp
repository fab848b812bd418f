// The run file being read (termination::reading_run_file): the record that
// the fatal stop's steps name a damaged file by, and the line that names it.
// Apart from the stop's entries because the line prints through the output
// routing, which stops the run itself when a write fails.
#include <string>

#include "base/kr_output.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace termination {

reading_run_file::reading_run_file(std::string_view kind, std::int32_t unit) {
  vars().run_files_read.push_back({std::string(kind), unit, false});
}

void reading_run_file::named() {
  if (!vars().run_files_read.empty()) vars().run_files_read.back().named = true;
}

void reading_run_file::say(std::string_view what) {
  auto& files = vars().run_files_read;
  if (files.empty()) return;
  auto& file = files.back();
  const std::string name = fio::name_of(file.unit).value_or("?");
  kr_output::kr_to_out("t", 0, "\\\\n %% The file \"", kr_output::literal_text(name), "\" ", what);
  file.named = true;
}

reading_run_file::~reading_run_file() {
  if (!vars().run_files_read.empty()) vars().run_files_read.pop_back();
}

}  // namespace termination
