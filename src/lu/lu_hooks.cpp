// The labels of rows and columns in the LU layer's reports, and the LU
// layer's entries in the hook tables of the lower groups: the closure
// routines reach the pivot threshold of the run and the Newton shock. Filled
// when the program is loaded.
#include "lu/lu_hooks.h"

#include "closure/closure_hooks.h"
#include "lu/pivot_threshold.h"
#include "lu/step_vectors.h"

namespace lu_hooks {

std::string row_label(std::int32_t eqnum, status_ref) { return "number " + std::to_string(eqnum); }
std::string column_label(std::int32_t colno, status_ref) { return "number " + std::to_string(colno); }

}  // namespace lu_hooks

namespace {

const bool g_hooks = [] {
  auto& cl = closure_hooks::hooks();
  cl.lnusp = &lu_threshold::lnusp;
  cl.qgnwsh = &lu_vectors::qgnwsh;
  return true;
}();

}  // namespace
