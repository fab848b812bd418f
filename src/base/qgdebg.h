// Module qgdebg: the debug switches. Each switch turns on diagnostic output or
// an alternative strategy; they are set by the Command-file statement
// "debug options = ... ;" and by the command line.
#pragma once

#include <array>
#include <cstdint>

namespace qgdebg {

inline constexpr std::int32_t mmdebg = 400;  // number of debug switches

struct qgdebg_state {
  // Switch n (1 to mmdebg) is debg[n - 1]: 0 off, 1 on (any non-zero value is on).
  std::array<std::int32_t, mmdebg> debg{};
};

qgdebg_state& vars();

// True when debug switch n (1 to mmdebg) is on; a number outside that range is off.
inline bool is_on(std::int32_t n) {
  return n >= 1 && n <= mmdebg && vars().debg[static_cast<std::size_t>(n - 1)] != 0;
}

}  // namespace qgdebg
