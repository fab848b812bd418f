// Module qbunits: units of the files of the extra Command-file statements.
#pragma once

#include <cstdint>

namespace qbunits {

struct qbunits_state {
  // Unit of the Information file; 0 until a unit is taken for it.
  std::int32_t infun = 0;
};

qbunits_state& vars();

}  // namespace qbunits
