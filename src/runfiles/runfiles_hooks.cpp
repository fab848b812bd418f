// The run files' hook table, one for the run, filled by the result-file group.

#include "runfiles/runfiles_hooks.h"

namespace runfiles_hooks {

table& hooks() {
  static table t;
  return t;
}

}  // namespace runfiles_hooks
