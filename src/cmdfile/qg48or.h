// Module qg48or: which sparse factorisation routines the run uses, set by
// the general Command-file statements (cmdfile/cmf_settings.h).
#pragma once

namespace qg48or {
struct qg48or_state {
  bool use48orig = false;  // the published MA48A/MA48B (else the adapted ones that grow the store)
};
qg48or_state& vars();
}  // namespace qg48or
