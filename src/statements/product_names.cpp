// Names of the elements of a product set.
#include "statements/product_names.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/m_str.h"
#include "startup/direct_records.h"

void qgelpr(std::int32_t eltun, std::int64_t mmel, std::span<fixed_text::text<12>> stel, std::string_view /*stnam1*/,
            std::string_view /*stnam2*/, std::string_view /*stnam3*/, std::int64_t stelt1, std::int64_t stelt2,
            std::int64_t stelt3, std::int64_t size1, std::int64_t size2, bool& doneok, krrun::field_ref prbel1,
            krrun::field_ref prbel2, std::int64_t& prben1, std::int64_t& prben2, std::int32_t& probsetno,
            krrun::field_ref origprobelt1, krrun::field_ref origprobelt2, termination::status_ref errmes) {
  kr_callinfo::guard g("QGELPR");
  doneok = false;
  probsetno = 0;
  prben1 = prben2 = 0;
  const auto name_at = [&](std::int64_t p) -> std::string {
    if (eltun == 0) {
      if (p < 1 || p > mmel || static_cast<std::size_t>(p) > stel.size()) return std::string(12, ' ');
      return std::string(stel[static_cast<std::size_t>(p - 1)].view());
    }
    std::string rec(52, ' ');
    qbgtrc(eltun, static_cast<std::int32_t>(p), rec, errmes);
    return rec.substr(0, 12);
  };
  std::vector<std::string> a, b;
  for (std::int64_t i = 0; i < size1; ++i) a.push_back(name_at(stelt1 + i));
  for (std::int64_t j = 0; j < size2; ++j) b.push_back(name_at(stelt2 + j));
  std::int64_t f = 0, gl = 0;
  for (const auto& n : a) f = std::max<std::int64_t>(f, fixed_text::len_trim(n));
  for (const auto& n : b) gl = std::max<std::int64_t>(gl, fixed_text::len_trim(n));
  std::int64_t len1 = f, len2 = gl;
  if (f + gl > 11) {
    if (f > 5 && gl < 6) {
      len1 = 11 - gl;
    } else if (f > 5) {
      len1 = 6;
      len2 = 5;
    } else {
      len2 = 11 - f;
    }
  }
  // Cut names of one set; false with the clash reported when two agree.
  const auto cut_all = [&](const std::vector<std::string>& names, std::int64_t len, std::int32_t setno,
                           std::vector<std::string>& cut) {
    std::unordered_map<std::string, std::int64_t> seen;
    for (std::size_t k = 0; k < names.size(); ++k) {
      cut.push_back(std::string(fixed_text::trim_right(names[k].substr(0, static_cast<std::size_t>(len)))));
      const auto [it, fresh] = seen.emplace(m_str::lower(cut.back()).to_string(), static_cast<std::int64_t>(k) + 1);
      if (!fresh) {
        probsetno = setno;
        prben1 = it->second;
        prben2 = static_cast<std::int64_t>(k) + 1;
        origprobelt1.set(names[static_cast<std::size_t>(prben1 - 1)]);
        origprobelt2.set(names[k]);
        prbel1.set(cut.back());
        prbel2.set(cut.back());
        return false;
      }
    }
    return true;
  };
  std::vector<std::string> ca, cb;
  if (!cut_all(a, len1, 1, ca) || !cut_all(b, len2, 2, cb)) return;
  std::int64_t p = stelt3;
  for (std::int64_t j = 0; j < size2; ++j) {
    for (std::int64_t i = 0; i < size1; ++i, ++p) {
      const std::string name = ca[static_cast<std::size_t>(i)] + "_" + cb[static_cast<std::size_t>(j)];
      if (eltun == 0) {
        stel[static_cast<std::size_t>(p - 1)] = name;
      } else {
        std::string rec(52, ' ');
        rec.replace(0, std::min<std::size_t>(name.size(), 12), name.substr(0, 12));
        qbptrc(eltun, static_cast<std::int32_t>(p), rec, errmes);
      }
    }
  }
  doneok = true;
}
