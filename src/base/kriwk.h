// Module kriwk: the shared work array of 4-byte integers that a routine
// borrows for one operation (mapping writer, display over subsets); the
// borrowing rules are in base/work_arrays.h.
#pragma once

#include "base/termination.h"

namespace kriwk {

struct kriwk_state {
  std::optional<std::vector<std::int32_t>> iwork;  // entries 1..diwork; absent when free
  std::int32_t diwork = 0;                         // number of entries last asked for
};
kriwk_state& vars();

// Allocates iwork with n entries (0).
void kraiw(std::int32_t n, termination::status_ref errmes);
// Frees iwork.
void krdiw(termination::status_ref errmes);

}  // namespace kriwk
