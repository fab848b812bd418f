#include "results/value_text_display.h"

namespace value_writers {

void write_text_region(const region&, std::int32_t, std::string_view, bool, std::string_view, char,
                       const krbas1_procedures::tphasetandeltinfo&, termination::status_ref errmes) {
  errmes.set("E-Routine not available: RWRICTXSS");
  termination::error_stop("QGWCVVA", errmes.view(), termination::prog_err_id);
}

void display_region(const region&, std::int32_t, std::string_view, termination::status_ref errmes) {
  errmes.set("E-Routine not available: QGDSPSS");
  termination::error_stop("QGWCVVA", errmes.view(), termination::prog_err_id);
}

}  // namespace value_writers
