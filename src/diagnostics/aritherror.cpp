#include "diagnostics/aritherror.h"

#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "startup/krmanref.h"

namespace aritherror {
namespace {
aritherror_state g_vars;
const bool g_reg = run_state::add_reset([] { g_vars = aritherror_state{}; });
}  // namespace

aritherror_state& vars() { return g_vars; }

}  // namespace aritherror

namespace {
constexpr std::string_view tag_qgier = "QGIER";
}  // namespace

namespace {
// The arithmetic-problem checks of start-up report through qgier.
const bool g_hooks = [] {
  startup_hooks::hooks().qgier = &qgier;
  return true;
}();
}  // namespace

void qgier(std::int32_t ier, std::int32_t axtun, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgier);
  if (ier == 1) {
    termination::error_stop(tag_qgier, "E-Do not expect IER=1 here", termination::prog_err_id);
    return;
  }
  if (ier != aritherror::ier_after_calculation && ier != aritherror::ier_completing_update) {
    std::string text = "E-Unexpected IER=";
    text += m_str::str_from_int(ier).view();
    termination::error_stop(tag_qgier, text, termination::prog_err_id);
    return;
  }
  const auto& a = aritherror::vars();
  const std::string_view t1 = a.currentaction.trimmed();
  const std::string_view t2 = a.currentaction2.trimmed();
  const bool completing_update = ier == aritherror::ier_completing_update;

  // Where the problem occurred: the action, and its origin unless an update
  // was being completed.
  if (completing_update) {
    kr_output::kr_to_out("t", 0, "\\\\n   This occurred while completing ", t1, ".");
  } else {
    kr_output::kr_to_out("t", 0, "\\\\n   This occurred doing ", t1, ",\\\\n    ", t2, ".");
    // Closing line of a report after a calculation: the action once more, so
    // that it stands next to the end of a long report.
    kr_output::kr_to_out("t", 0, "\\\\n    This occurred doing ", t1, ",\\\\n    ", t2, ".");
  }
  krmanref::manreftt("krd9.7.4", "[See section 7.4 of KRD-9.]", errmes);
  kr_output::kr_to_out_1(
      "t", 0,
      "\\\\n    If you have a log file search for \"Arithmetic error report\" to locate the\\\\n"
      "    start of the report.");
  kr_output::kr_to_out_1(
      "t", 0, "\\\\n    End of arithmetic error report\\\\n    ------------------------------");
}
