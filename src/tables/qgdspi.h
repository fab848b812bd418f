// COMMON qgdspi: the page layout of display files: page width, page length
// and figures after the decimal point. The start-up options dialogue sets
// them (installation page width 132 and length 58, 6 figures).
#pragma once

#include <cstdint>

namespace qgdspi {

struct qgdspi_state {
  std::int32_t dsppw = 132;  // page width of display files
  std::int32_t dsppl = 58;   // page length of display files
  std::int32_t dspdec = 6;   // figures after the decimal point in displays
  std::int32_t dspcpn = 0;   // current page of the Display file
  std::int32_t dspcln = 0;   // current line on that page
};

qgdspi_state& vars();

}  // namespace qgdspi
