// Module qgmkow: whether the factorisation searches for pivots over the whole
// matrix, set by the general Command-file statements (cmdfile/cmf_settings.h).
#pragma once

namespace qgmkow {
struct qgmkow_state {
  bool markowitzpivots = false;  // full Markowitz pivot search in MA48 (ICNTL(4) = 0)
};
qgmkow_state& vars();
}  // namespace qgmkow
