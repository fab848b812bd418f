// The entries of the main left-hand-side nonzero store (qgmnz) in the order
// they were stored, for tests of what submatrix builders put there.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "lu/qgmnz.h"

namespace test_support {

struct stored_entry {
  std::int32_t row = 0, col = 0;
  float value = 0.0F;
  // Equal values, or both NaN.
  bool operator==(const stored_entry& o) const {
    return row == o.row && col == o.col && (value == o.value || (value != value && o.value != o.value));
  }
};
inline std::ostream& operator<<(std::ostream& os, const stored_entry& e) {
  return os << "(" << e.row << "," << e.col << "," << e.value << ")";
}

inline std::vector<stored_entry> stored_entries() {
  const auto& g = qgmnz::vars();
  std::vector<stored_entry> e;
  for (std::int32_t k = 0; k < g.eqnz; ++k) {
    const auto i = static_cast<std::size_t>(k);
    e.push_back({g.eqrow[i], g.eqcol[i], g.eqcoef[i]});
  }
  return e;
}

}  // namespace test_support
