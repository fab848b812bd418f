// The value routines' own hook table, which the result files fill; apart from
// the value routines' entries in the lower groups' tables (values_hooks.cpp),
// so that the routines that call through it and those entries call no file
// that calls them back.
#include "values/values_hooks.h"

namespace values_hooks {

table& hooks() {
  static table t;  // filled once by the result files
  return t;
}

}  // namespace values_hooks

