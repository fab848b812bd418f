// The closure routines' hook table, one for the run, filled by the groups
// that provide its entries.
#include "closure/closure_hooks.h"

namespace closure_hooks {

table& hooks() {
  static table t;
  return t;
}

}  // namespace closure_hooks
