// Listing lines of a character array (krtoac).
#include "textdata/krtoac.h"

#include <algorithm>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"

namespace {
constexpr std::string_view tag_krtoac = "KRTOAC";
}  // namespace

void krtoac(std::string_view act, std::int32_t unit, std::int32_t dim, const krdup1::name_list& lines,
            std::int32_t first, std::int32_t count, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krtoac);
  // The range must lie in the declared array and in the lines actually passed.
  const auto size = static_cast<std::int64_t>(lines.size());
  const auto limit = static_cast<std::int32_t>(std::min<std::int64_t>(dim, size));
  // Each failed check is reported by tstlei; the run stops whatever the
  // caller's status text held before.
  const auto checked = [&](std::int64_t a, std::int64_t b, std::string_view code) {
    if (a <= b) return true;
    tstlei(static_cast<std::int32_t>(std::clamp<std::int64_t>(a, -2147483647, 2147483647)),
           static_cast<std::int32_t>(b), code, errmes);
    termination::error_stop(tag_krtoac, errmes.view(), termination::user_err_id);
    return false;
  };
  if (!checked(0, count, "E 1 110")) return;
  if (!checked(1, first, "E 1 120")) return;
  if (!checked(static_cast<std::int64_t>(first) + count - 1, limit, "E 1 130")) return;
  for (std::int32_t i = 0; i < count; ++i) {
    kr_output::kr_to_out_1(act, unit, lines(first + i));
  }
}
