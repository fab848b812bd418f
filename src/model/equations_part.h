// Pieces of the equations part of a pass that the main program takes on its
// own: the sizes of the first LU nonzero store and its allocation.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace trov::equations_part {

struct lu_store_sizes {
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
};

// The first store: 50000 entries per array, 10 with debug option 71 (so that
// it grows during the first solve); the "start with MMNZ" sizes instead when
// they were given (stmnz > 0; an absent statement leaves 0 or -1), unless
// the LU nonzeros share memory.
lu_store_sizes first_lu_store_sizes(bool debug71, bool nzshm, std::int32_t stmnz, std::int32_t stmnz1,
                                    std::int32_t stmnz2);

// Allocates the first store with those sizes. When the allocation fails the
// run stops there as a failed allocation (class 24200, status 5014), with
// the allocator's status text.
void allocate_first_lu_store(bool nzshm, termination::status_ref st);

}  // namespace trov::equations_part
