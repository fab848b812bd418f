// COMMON qgchel: the check-on-read settings, one letter each for sets,
// elements, coefficients ("y" a discrepancy is fatal, "w" it is a warning,
// "n" no check) and exact matching ("y" or "n").
#pragma once

#include "base/fixed_text.h"

namespace qgchel {

struct qgchel_state {
  fixed_text::text<4> chstel = "wynn";
};

qgchel_state& vars();

}  // namespace qgchel
