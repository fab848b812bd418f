// The argument text of an array (krses3).

#include "textdata/krses.h"

#include <string>

void krses3(std::int32_t n, std::span<const std::int32_t> setno, std::span<const std::int32_t> eltno, char sep,
            std::span<const fixed_text::text<12>> stnam, std::span<const char> stelst,
            std::span<const std::int32_t> stadd, std::span<const fixed_text::text<12>> stel, krrun::field_ref sech,
            std::int32_t& lsech, termination::status_ref errmes) {
  std::string out;
  if (n > 0) {
    out = "(";
    std::int32_t running = 0;
    for (std::int32_t k = 0; k < n; ++k) {
      if (k > 0) out += sep;
      const std::int32_t s = setno[static_cast<std::size_t>(k)];
      const std::int32_t e = eltno[static_cast<std::size_t>(k)];
      if (s < 1 || static_cast<std::size_t>(s) > stnam.size() ||
          (e > 0 && (static_cast<std::size_t>(s) > stelst.size() || static_cast<std::size_t>(s) > stadd.size()))) {
        errmes.set("E-Set number out of range");
        termination::error_stop("KRSES3", errmes.view(), termination::prog_err_id);
        return;
      }
      const auto su = static_cast<std::size_t>(s - 1);
      if (e == 0) {
        out += fixed_text::trim_right(stnam[su].view());
      } else if (e < 0) {
        out += "%" + std::to_string(++running);
      } else if (stelst[su] != 'k') {
        out += std::to_string(e);
      } else {
        const auto p = static_cast<std::size_t>(stadd[su] + e - 2);
        out += "\"";
        out += p < stel.size() ? fixed_text::trim_right(stel[p].view()) : std::string_view{};
        out += "\"";
      }
    }
    out += ")";
  }
  if (out.size() > sech.size()) {
    errmes.set("E-SECH too small");
    termination::error_stop("KRSES3", errmes.view(), termination::prog_err_id);
    return;
  }
  sech.set(out);
  lsech = static_cast<std::int32_t>(out.size());
}
