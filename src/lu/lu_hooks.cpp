// The LU layer's hook table, and its entries in the hook tables of the lower
// groups: the closure routines reach the pivot threshold of the run and the
// Newton shock. Filled when the program is loaded.
#include "lu/lu_hooks.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "closure/closure_hooks.h"
#include "lu/pivot_threshold.h"
#include "lu/step_vectors.h"

namespace lu_hooks {

table& hooks() {
  static table t;
  return t;
}

namespace {
template <typename Entry>
std::string label_of(Entry entry, std::string_view name, std::int32_t number, status_ref errmes) {
  if (entry == nullptr) return "number " + std::to_string(number);
  std::string text(160, ' ');
  std::int32_t len = 0;
  call(entry, name, number, text, len, errmes);
  return std::string(fixed_text::trim_right(text.substr(0, static_cast<std::size_t>(std::clamp(len, 0, 160)))));
}
}  // namespace

std::string row_label(std::int32_t eqnum, status_ref errmes) { return label_of(hooks().kreqn1, "kreqn1", eqnum, errmes); }
std::string column_label(std::int32_t colno, status_ref errmes) {
  return label_of(hooks().eqdvlh, "eqdvlh", colno, errmes);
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
