#include "subs/base/run_state.h"

#include <vector>

namespace run_state {
namespace {
std::vector<reset_fn>& resets() {
  static std::vector<reset_fn> list;  // registration table, not run state
  return list;
}
}  // namespace

bool add_reset(reset_fn fn) {
  resets().push_back(fn);
  return true;
}

}  // namespace run_state

void reset_run_state() {
  for (auto fn : run_state::resets()) fn();
}
