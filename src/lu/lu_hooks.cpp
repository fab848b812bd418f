// The LU layer's entries in the hook tables of the lower groups: the closure
// routines reach the pivot threshold of the run and the Newton shock. Filled
// when the program is loaded. Also the LU layer's own table (lu/lu_hooks.h),
// which the higher groups fill.
#include "lu/lu_hooks.h"

#include "closure/closure_hooks.h"
#include "lu/pivot_threshold.h"
#include "lu/step_vectors.h"

namespace lu_hooks {

table& hooks() {
  static table t;
  return t;
}

}  // namespace lu_hooks

namespace {

const bool g_hooks = [] {
  auto& cl = closure_hooks::hooks();
  cl.lnusp = &lu_threshold::lnusp;
  cl.qgnwsh = &lu_vectors::qgnwsh;
  return true;
}();

}  // namespace
