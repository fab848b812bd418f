// The user's solution method, kept while the approximate run uses its own.
#pragma once

#include "base/fixed_text.h"

namespace cpch1 {
struct cpch1_state {
  fixed_text::text<6> meth0{};
};
cpch1_state& vars();
}  // namespace cpch1
