// The base library's hook table, one for the run: start-up fills its entries
// when the program is loaded, and the base library calls through them.

#include "base/base_hooks.h"

namespace base_hooks {

table& hooks() {
  static table t;  // filled once when the program is loaded
  return t;
}

}  // namespace base_hooks
