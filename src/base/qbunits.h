// Module qbunits: units of the files of the extra Command-file statements.
#pragma once

#include <cstdint>

namespace qbunits {

struct qbunits_state {
  // Unit of the Information file; 0 until a unit is taken for it.
  std::int32_t infun = 0;
  // Unit of the element scratch file (52-character records of element names).
  std::int32_t eltun = 0;
  // Unit of the compiled-statement tokens: 0, the tokens stay in memory.
  std::int32_t recun = 0;
};

qbunits_state& vars();

}  // namespace qbunits
