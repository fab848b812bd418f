// Module qbpflags: whether the extra statements get their semantic checks and
// whether all of them have passed so far.
#pragma once

namespace qbpflags {
struct qbpflags_state {
  bool semchk = false;  // semantic checks are made
  bool semok = true;    // no error in any extra statement so far
};
qbpflags_state& vars();
}  // namespace qbpflags
