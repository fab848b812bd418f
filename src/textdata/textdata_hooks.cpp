// Start-up reads numbers of typed answers (krinrdia), prints help pages
// (krtoac) and labels the component of an arithmetic problem (krcta2) through
// its hook table, filled here when the program is loaded. The text data
// routines' own table of higher services lives here too.
#include "startup/startup_hooks.h"
#include "textdata/krcta2.h"
#include "textdata/krinrdia.h"
#include "textdata/krtoac.h"
#include "textdata/textdata_hooks.h"

namespace textdata_hooks {

table& hooks() {
  static table t;  // filled once when the program is loaded
  return t;
}

}  // namespace textdata_hooks

namespace {

const bool g_hooks = [] {
  auto& h = startup_hooks::hooks();
  h.krinrdia = &krinrdia;
  h.krtoac = &krtoac;
  h.krcta2 = &krcta2;
  return true;
}();

}  // namespace
