// Module qgpiv2lh2: whether the pivot-information work file holds a block
// that a later step may reuse.
#pragma once

namespace qgpiv2lh2 {
struct qgpiv2lh2_state {
  bool piv2lh2valid = false;  // the "LH2 " group and "PIV2" block may be reused by a later step
};
qgpiv2lh2_state& vars();
}  // namespace qgpiv2lh2
