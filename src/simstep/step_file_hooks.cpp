// The hook table of the step's files (filled by the result files).
#include "simstep/step_file_hooks.h"

namespace step_file_hooks {

table& hooks() {
  static table t;
  return t;
}

}  // namespace step_file_hooks
