// Adding one range of component numbers to a comma-separated output line.
#include "base/krlspr.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/numconv.h"

namespace {
constexpr std::string_view tag_krlspr = "KRLSPR";

// Writes text into buf from 0-based position pos; what falls beyond the end of
// the line is dropped.
void put(std::string& buf, std::int64_t pos, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t p = pos + static_cast<std::int64_t>(i);
    if (p >= 0 && p < static_cast<std::int64_t>(buf.size())) buf[static_cast<std::size_t>(p)] = text[i];
  }
}

// line(1:n) without trailing blanks, through the output routing.
void print_head(std::int32_t lunit, const std::string& buf, std::int64_t n) {
  const std::size_t len = static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(buf.size())));
  kr_output::kr_to_out_1("u", lunit, std::string(fixed_text::trim_right(std::string_view(buf).substr(0, len))));
}
}  // namespace

void krlspr(std::int32_t lunit, krrun::field_ref line, std::int32_t actwid, std::int32_t& curend,
            std::int32_t rngst, std::int32_t rngend, bool mustpr, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krlspr);
  std::string digits(20, ' ');
  std::int32_t ndigits = 0;
  krpitc(rngst, digits, ndigits, errmes);
  std::string range(fixed_text::trim_right(digits));
  if (rngend > rngst) {
    krpitc(rngend, digits, ndigits, errmes);
    range += "-";
    range += fixed_text::trim_right(digits);
  }
  const std::int64_t len = static_cast<std::int64_t>(range.size());

  std::string buf(line.view());
  // Sizes are compared in 8 bytes so that no sum can overflow.
  if (static_cast<std::int64_t>(curend) + len + 1 < static_cast<std::int64_t>(actwid) - 1) {
    if (curend <= 0) {
      put(buf, 0, " " + range);
      curend = static_cast<std::int32_t>(len + 1);
    } else {
      put(buf, curend, ", " + range);
      curend = static_cast<std::int32_t>(curend + len + 2);
    }
  } else {
    put(buf, curend, ",");
    print_head(lunit, buf, static_cast<std::int64_t>(curend) + 1);
    buf.assign(buf.size(), ' ');
    put(buf, 0, range);
    curend = static_cast<std::int32_t>(len);
  }
  if (mustpr) {
    print_head(lunit, buf, curend);
    buf.assign(buf.size(), ' ');
    curend = 0;
  }
  line.set(buf);
}
