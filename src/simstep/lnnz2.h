// Module lnnz2: the smallest LU store sizes found sufficient so far in the
// run; they only grow.
#pragma once

#include "cmdfile/cmf_settings.h"

namespace lnnz2 {
struct lnnz2_state {
  std::int32_t minnz = 0, minnz1 = 0, minnz2 = 0;  // smallest LU sizes found sufficient; they only grow
};
lnnz2_state& vars();
}  // namespace lnnz2
