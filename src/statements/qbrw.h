// Module qbrw: how the expression walker (statements/expression_walker.h) was
// called, to fix or only to check.
#pragma once

namespace qbrw {
struct qbrw_state {
  bool arefixing = false;  // the walker was called with "fix" (this program only checks)
};
qbrw_state& vars();
}  // namespace qbrw
