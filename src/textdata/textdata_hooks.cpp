// Start-up reads numbers of typed answers (krinrdia), prints help pages
// (krtoac) and labels the component of an arithmetic problem (krcta2) through
// its hook table, filled here when the program is loaded.
#include "startup/startup_hooks.h"
#include "textdata/krcta2.h"
#include "textdata/krinrdia.h"
#include "textdata/krtoac.h"

namespace {

const bool g_hooks = [] {
  auto& h = startup_hooks::hooks();
  h.krinrdia = &krinrdia;
  h.krtoac = &krtoac;
  h.krcta2 = &krcta2;
  return true;
}();

}  // namespace
