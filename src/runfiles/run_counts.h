// COMMON niouf, qgaal1, qgaal2, e2wk.
#pragma once

#include <cstdint>

#include "base/fixed_text.h"

namespace run_counts {
struct run_counts_state {
  std::int32_t nioufl = 0;             // report-file entries of opened files
  fixed_text::text<512> aalfil{};      // automatic-accuracy log
  bool doaal = false;
  std::int32_t e2kun = 0;              // equations work file
  bool e2kop = false;
  bool use2un = false;
};
run_counts_state& vars();
}  // namespace run_counts
