// The list of module resets and reset_run_state, which runs them all and then
// closes every unit of the file layer.

#include "base/run_state.h"

#include <vector>

#include "fileio/fio.h"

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
  // The file layer lies below the base library and keeps no registration of
  // its own: its units are closed last, after every module has let go of them.
  fio::reset();
}
