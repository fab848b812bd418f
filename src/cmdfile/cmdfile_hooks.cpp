// The Command file's part in reading text data: the text data routines parse
// argument lists with clas through their hook table, filled here when the
// program is loaded.
#include "cmdfile/argument_lists.h"
#include "textdata/textdata_hooks.h"

namespace {

const bool g_hooks = [] {
  textdata_hooks::hooks().clas = &clas;
  return true;
}();

}  // namespace
