// The user's multi-step calculations and their step counts.
#pragma once

#include "base/fixed_text.h"

namespace cpin1 {
struct cpin1_state {
  std::int32_t nmsts0 = 0;
  std::array<std::int32_t, 3> mstsl0{};
};
cpin1_state& vars();
}  // namespace cpin1
