// The diagnostics that the frame of the generated statement routines reaches
// through the statement blocks' hook table: the action record of the
// arithmetic-error report, the zero-division counts, the time of each action
// and the failed-assertion reports. Filled when the program is loaded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "diagnostics/action_times.h"
#include "diagnostics/aritherror.h"
#include "diagnostics/assertions.h"
#include "statements/statement_blocks.h"

namespace {

void record_division_error(std::int32_t divno, float rval1, float rval2, std::span<const std::string_view> names,
                           std::span<const std::int32_t> values, std::span<const std::int32_t> setnos) {
  auto& a = aritherror::vars();
  a.errordivno = divno;
  a.errorrval1 = rval1;
  a.errorrval2 = rval2;
  const std::size_t n = std::min<std::size_t>(names.size(), aritherror::maxactiveind);
  a.numactiveind = static_cast<std::int32_t>(n);
  for (std::size_t k = 0; k < n; ++k) {
    a.errorindname[k + 1] = names[k];
    a.errorindval[k + 1] = values[k];
    a.errorindsetno[k + 1] = setnos[k];
  }
}

// A logarithm's error replaces any record made before: its ordinal, its
// argument and the active indices; the division's fields are cleared.
void record_log_error(std::int32_t logno, float rval1, std::span<const std::string_view> names,
                      std::span<const std::int32_t> values, std::span<const std::int32_t> setnos) {
  record_division_error(0, rval1, 0.0F, names, values, setnos);
  aritherror::vars().errorlogeno = logno;
}

const bool g_hooks = [] {
  auto& h = statement_blocks::hooks();
  h.record_action = &aritherror::record_action;
  h.record_division_error = &record_division_error;
  h.record_log_error = &record_log_error;
  h.qbedz = &qbedz;
  h.qgicpu1act = &qgicpu1act;
  h.qgcpu1act = &qgcpu1act;
  h.qgasf1 = &qgasf1;
  h.qgasf2 = &qgasf2;
  return true;
}();

}  // namespace
