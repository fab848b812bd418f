// COMMON qgslc1 / qgslc2: the SLC file of the run.
#pragma once

#include <cstdint>

namespace qgslc {
struct qgslc_state {
  std::int32_t slcun = 0;
  bool slcop = false;
  bool kpslc = true;
  bool delnewslc = false;  // the new SLC file is deleted at the end of the run
};
qgslc_state& vars();
}  // namespace qgslc
