// Start-up's hook table, one for the run, filled by the groups that provide its
// services.

#include "startup/startup_hooks.h"

namespace startup_hooks {

table& hooks() {
  static table t;  // filled once when the program is loaded
  return t;
}

}  // namespace startup_hooks
