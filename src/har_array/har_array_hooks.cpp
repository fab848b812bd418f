// The array interface's part in opening files: the opener of start-up marks an
// old unformatted file whose write type says "ha" as a Header Array file
// (setishaifmaybe), shows the creation information of an old file (rcrepw) and
// converts files written in another compiler's record layout (krtclf,
// krlahtbf). Start-up reaches them through its hook table; the text data
// routines reach the type and size checks (krcdt, krchmd) and the access echo
// (rprwhsv3) through theirs. Both are filled here when the program is loaded.
#include "har_array/creation_info.h"
#include "har_array/echo.h"
#include "har_array/header_queries.h"
#include "har_array/krtclf.h"
#include "startup/startup_hooks.h"
#include "textdata/textdata_hooks.h"

namespace {

const bool g_hooks = [] {
  auto& h = startup_hooks::hooks();
  h.setishaifmaybe = &setishaifmaybe;
  h.rcrepw = &rcrepw;
  h.krtclf = &krtclf;
  h.krlahtbf = &krlahtbf;
  auto& t = textdata_hooks::hooks();
  t.krcdt = &krcdt;
  t.krchmd = &krchmd;
  t.rprwhsv3 = &rprwhsv3;
  return true;
}();

}  // namespace
