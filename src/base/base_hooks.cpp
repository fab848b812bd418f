#include "base/base_hooks.h"

namespace base_hooks {

table& hooks() {
  static table t;  // filled once when the program is loaded
  return t;
}

}  // namespace base_hooks
