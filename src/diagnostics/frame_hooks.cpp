// The statement frame's hooks, filled from the diagnostics.
#include "diagnostics/frame_hooks.h"

#include <cstdint>
#include <string_view>

#include "diagnostics/action_times.h"
#include "diagnostics/aritherror.h"
#include "diagnostics/assertions.h"
#include "statements/statement_blocks.h"
#include "values/read_write_display.h"

namespace diagnostics {

void install_frame_hooks() {
  auto& h = statement_blocks::hooks();
  h.qgier = qgier;
  h.qbedz = qbedz;
  h.qgicpu1act = qgicpu1act;
  h.qgcpu1act = qgcpu1act;
  h.qgasf1 = qgasf1;
  h.qgasf2 = qgasf2;
  // The Assert Fail file's values go through the writer of WRITE statements:
  // the whole array, as reals, without a text heading.
  assert_fail::hooks().qgwcuvv = [](std::string_view kind, std::int32_t number, std::int32_t unit,
                                    std::string_view header, std::string_view longname,
                                    termination::status_ref errmes) {
    const auto& writer = read_write_display::services().qgwcvva;
    if (!writer) {
      termination::status_stop("QGWCUVV", "E-Value writer not installed: qgwcvva", termination::prog_err_id, errmes);
      return;
    }
    read_write_display::value_write w;
    w.csvctp = kind;
    w.number = number;
    w.writeto = "har";
    w.outunit = unit;
    w.header = header;
    w.lname = longname;
    w.textheading = false;
    w.writereal = true;
    w.usearginfo = false;
    writer(w, errmes);
  };
}

}  // namespace diagnostics
