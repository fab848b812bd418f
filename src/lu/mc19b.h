// Module mc19b: the common data of the square-matrix scaling mc19ax
// (lu/scaling.h), its message unit and its outcome.
#pragma once

#include "base/termination.h"

namespace mc19b {

struct mc19b_state {
  std::int32_t lp = 6;     // message unit (not read)
  std::int32_t ifail = 0;  // 0 success, 1 order below 1, 3 an entry out of range
};

mc19b_state& vars();

}  // namespace mc19b
