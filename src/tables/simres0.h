// Module simres0: the results array of variables that have no storage of
// their own, with its allocator.
#pragma once

#include "base/termination.h"

namespace simres0 {

struct simres0_state {
  std::optional<std::vector<float>> simres;
  std::int32_t dsmres = 0;
};

simres0_state& vars();

// dsmres := n and allocate simres(n). Tag "ALLSMR".
void allsmr(std::int32_t n, termination::status_ref errmes);

}  // namespace simres0
