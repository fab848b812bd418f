// Module krrwk: the shared work array of 4-byte reals that a routine borrows
// for one operation (display over subsets, READ/WRITE/DISPLAY executor, shock
// values from files); the borrowing rules are in base/work_arrays.h.
#pragma once

#include "base/termination.h"

namespace krrwk {

// Largest count krarwi8 accepts (2 to the power 62 minus 1): beyond it the
// byte size would overflow.
inline constexpr std::int64_t max_entries = (std::int64_t{1} << 62) - 1;

struct krrwk_state {
  std::optional<std::vector<float>> rwork;  // entries 1..drwork; absent when free
  std::int64_t drwork = 0;                  // number of entries last asked for
};
krrwk_state& vars();

// Allocates rwork with n entries (0.0), by a 4-byte or an 8-byte count.
void krarw(std::int32_t n, termination::status_ref errmes);
void krarwi8(std::int64_t n, termination::status_ref errmes);
// Frees rwork when it is allocated.
void krdrw(termination::status_ref errmes);

}  // namespace krrwk
