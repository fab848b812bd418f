// The array interface's part in opening files: the opener of start-up marks an
// old unformatted file whose write type says "ha" as a Header Array file
// (setishaifmaybe), shows the creation information of an old file (rcrepw) and
// converts files written in another compiler's record layout (krtclf,
// krlahtbf). Start-up reaches them through its hook table, filled here when
// the program is loaded.
#include "har_array/creation_info.h"
#include "har_array/krtclf.h"
#include "startup/startup_hooks.h"

namespace {

const bool g_hooks = [] {
  auto& h = startup_hooks::hooks();
  h.setishaifmaybe = &setishaifmaybe;
  h.rcrepw = &rcrepw;
  h.krtclf = &krtclf;
  h.krlahtbf = &krlahtbf;
  return true;
}();

}  // namespace
