// Module qgstmnz: the start sizes of the LU nonzero store given by "start
// with MMNZ = n ;" and its two companions (-1 when not given); qgsnz
// (lu/start_sizes.h) reads and settles them.
#pragma once

#include "tables/krcm.h"

namespace qgstmnz {
// -1: not given.
struct qgstmnz_state {
  std::int32_t stmnz = -1, stmnz1 = -1, stmnz2 = -1;
};
qgstmnz_state& vars();
}  // namespace qgstmnz
