// Module krcwk: the shared work array of text lines (1024 characters each)
// that a routine borrows for one operation (the text-file copier); the
// borrowing rules are in base/work_arrays.h.
#pragma once

#include "base/termination.h"

namespace krcwk {

// Width of one work line.
inline constexpr std::int32_t lcwork = 1024;
using work_line = fixed_text::text<lcwork>;

struct krcwk_state {
  std::optional<std::vector<work_line>> cwork;  // lines 1..dcwork (element 0 is line 1); absent when free
  std::int32_t dcwork = 0;                      // number of lines last asked for
};
krcwk_state& vars();

// Allocates cwork with n blank lines.
void kracw(std::int32_t n, termination::status_ref errmes);
// Frees cwork.
void krdcw(termination::status_ref errmes);

}  // namespace krcwk
