// Module mvinc8: a real work array of the midpoint and Gragg methods, with
// its allocator.
#pragma once

#include "base/termination.h"

namespace mvinc8 {

struct mvinc8_state {
  std::optional<std::vector<float>> rcow;
  std::int32_t drcow = 0;
};

mvinc8_state& vars();

// "p": drcow := n, allocate rcow. "d": free rcow (contents lost), then as "p".
// Tag "ALLCOW".
void allcow(std::string_view action, std::int32_t n, termination::status_ref errmes);

}  // namespace mvinc8
