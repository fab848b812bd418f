// Writing the servant's Master Stop file (qgcmsf).

#include "startup/servant_stop.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/mslave.h"
#include "startup/signal_files.h"

namespace {
constexpr std::string_view qgcmsf_tag = "QGCMSF";
// Set while the file is written: a failed write stops the run, and the stop
// of a servant comes back here; the second call leaves the file alone.
bool g_writing = false;
}  // namespace

void qgcmsf(std::string_view stop_reason, std::string_view errmes) {
  kr_callinfo::guard guard(qgcmsf_tag);
  const std::string reason(fixed_text::trim_right(stop_reason));
  std::string line;
  if (reason == "fatal") {
    line = std::string(errmes);
  } else if (reason == "outrange") {
    line = reason;
  } else {
    termination::error_stop(qgcmsf_tag, "E-Unexpected StopReason: " + reason,
                            termination::prog_err_id);
    return;
  }

  if (g_writing) return;
  struct writing {
    writing() { g_writing = true; }
    ~writing() { g_writing = false; }
  } now;
  // A stop file that cannot be made is left unwritten.
  const auto r = signal_files::write_line_file(mslave::vars().thisslave_masterstopfile, line, "MASTSF");
  if (r.ios != 0) termination::error_stop(qgcmsf_tag, errmes, termination::write_err_id, r.ios, r.unit);
}
