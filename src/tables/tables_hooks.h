// Hooks through which the model tables reach routines of higher groups while
// the program runs. The higher group fills them at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/termination.h"

namespace tables_hooks {

struct hooks_t {
  // Number of values of a coefficient ("cs") or variable ("vc") (qgcvsizi8).
  std::function<std::int64_t(std::string_view kind, std::int32_t number, termination::status_ref errmes)>
      qgcvsizi8;
  // The fill switch of new coefficient storage: true with the value to fill
  // with when new values are to be set (qgincf::incflg, qgincf::incfrl).
  std::function<bool(double& value)> initial_fill;
};

hooks_t& hooks();

}  // namespace tables_hooks
