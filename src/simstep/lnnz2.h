// Module lnnz2: the smallest LU store sizes found sufficient so far in the
// run; they only grow.
#pragma once

#include "cmdfile/cmf_settings.h"

namespace lnnz2 {
struct lnnz2_state {
  std::int32_t minnz = 0, minnz1 = 0, minnz2 = 0;  // smallest LU sizes found sufficient; they only grow
  // The own LU path's factorisations: how many, the storage the first needed,
  // and the largest that a later one needed with its number (1 the first).
  std::int32_t own_lus = 0, first_own_lu = 0, largest_later_lu = 0, largest_later_at = 0;
};
lnnz2_state& vars();
}  // namespace lnnz2
