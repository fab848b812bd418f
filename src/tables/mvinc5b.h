// Module mvinc5b: a store of sparse triplets, with its allocator.
#pragma once

#include "base/termination.h"

namespace mvinc5b {

struct mvinc5b_state {
  std::optional<std::vector<std::int32_t>> adr, icn, lrw;
  std::optional<std::vector<float>> ent;
  std::int32_t mco = 0;
};

mvinc5b_state& vars();

// Frees the four arrays when lrw is allocated, mco := n, allocates lrw, adr,
// icn and ent. Tag "ALLMCO1".
void allmco1(std::int32_t n, termination::status_ref errmes);

}  // namespace mvinc5b
