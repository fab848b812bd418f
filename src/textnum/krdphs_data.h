// Module krdphs_data: what krdphs (textnum/krdphs.h) keeps between calls, the
// first file on which duplicate headers were found.
#pragma once

#include "base/krrun.h"

namespace krdphs_data {
struct krdphs_state {
  // Name of the first file on which duplicate headers were found; blank until then.
  std::string dupfil = std::string(512, ' ');
};
krdphs_state& vars();
}  // namespace krdphs_data
