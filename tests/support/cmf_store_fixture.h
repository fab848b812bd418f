// Fills the Command-file store (module krcm) directly with statements in
// their stored form (words separated by single blanks, ending with ";"), for
// tests of the routines that read statements.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tables/krcm.h"

namespace test_support {

// Allocates krcm at exactly the needed sizes and stores the statements one
// after another. Returns the absolute start position of each statement.
inline std::vector<std::int32_t> fill_cmf_store(const std::vector<std::string>& statements) {
  std::int32_t nchar = 0;
  for (const auto& s : statements) nchar += static_cast<std::int32_t>(s.size());
  std::string errmes(70, ' ');
  const auto nstat = static_cast<std::int32_t>(statements.size());
  // A store filled before is made anew ("d"), so a test can fill it again.
  const bool filled = krcm::vars().cmch || krcm::vars().cmst || krcm::vars().cmen;
  krcm::kralcm(filled ? "d" : "p", nstat > 0 ? nstat : 1, nchar > 0 ? nchar : 1, errmes);
  auto& v = krcm::vars();
  std::vector<std::int32_t> starts;
  std::int32_t pos = 1;
  for (std::size_t k = 0; k < statements.size(); ++k) {
    const std::string& s = statements[k];
    for (std::size_t i = 0; i < s.size(); ++i) (*v.cmch)[static_cast<std::size_t>(pos - 1) + i] = s[i];
    (*v.cmst)[k] = pos;
    (*v.cmen)[k] = pos + static_cast<std::int32_t>(s.size()) - 1;
    starts.push_back(pos);
    pos += static_cast<std::int32_t>(s.size());
  }
  v.ncm = nstat;
  return starts;
}

// The store as the statement routines take it, and its arrays.
inline krcm::cmf_store store() { return krcm::store(); }
inline std::span<const char> cmch() { return *krcm::vars().cmch; }
inline std::span<std::int32_t> cmst() { return *krcm::vars().cmst; }
inline std::span<const std::int32_t> cmen() { return *krcm::vars().cmen; }

}  // namespace test_support
