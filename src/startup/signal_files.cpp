// One-line signal files written under a temporary name and renamed into place.
#include "startup/signal_files.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "startup/unit_pool.h"

namespace signal_files {

outcome write_line_file(std::string_view name, std::string_view line, std::string_view description) {
  namespace fs = std::filesystem;
  outcome r;
  const std::string target(fixed_text::trim_right(name));
  if (target.empty()) return r;
  const std::string part = target + std::string(part_suffix);

  std::string st(termination::status_width, ' ');
  std::string desc(description);
  std::int32_t unit = 0;
  kruni2("new", unit, desc, st);
  if (termination::is_error(st)) return r;

  // A part-written file left by an earlier attempt is not ours to keep.
  std::error_code ec;
  fs::remove(part, ec);
  fio::open_spec spec;
  spec.name = part;
  spec.status = fio::file_status::new_file;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::formatted;
  if (fio::open(unit, spec) != 0) {
    krunit("end", unit, st);
    return r;
  }
  r.made = true;
  int ios = fio::write_line(unit, line);
  if (ios == 0) ios = fio::flush(unit);
  if (ios != 0) {
    r.ios = ios;
    r.unit = unit;
    return r;
  }
  ios = fio::close(unit);
  krunit("end", unit, st);
  if (ios != 0) {
    fs::remove(part, ec);
    r.ios = ios;
    return r;
  }
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    r.made = false;
  } else {
    fio::forget_made(part);  // gone into the signal's place
  }
  return r;
}

}  // namespace signal_files
