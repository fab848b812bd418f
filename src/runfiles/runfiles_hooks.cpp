#include "runfiles/runfiles_hooks.h"

namespace runfiles_hooks {

table& hooks() {
  static table t;
  return t;
}

}  // namespace runfiles_hooks
