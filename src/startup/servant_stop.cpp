// Writing the servant's Master Stop file (qgcmsf).

#include "startup/servant_stop.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/mslave.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"

namespace {
constexpr std::string_view qgcmsf_tag = "QGCMSF";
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

  std::string st(termination::status_width, ' ');
  std::int32_t unit = 0;
  std::string description = "MASTSF";
  kruni2("new", unit, description, st);
  if (st.front() == 'E') return;
  bool openok = false;
  opflpn(unit, mslave::vars().thisslave_masterstopfile, "new", "formatted", openok, st);
  if (!openok) return;

  const int ios = fio::write_line(unit, line);
  if (ios != 0) {
    termination::error_stop(qgcmsf_tag, errmes, termination::write_err_id, ios, unit);
    return;
  }
  clseq(unit, "keep", st);
}
