// The root of the Command file's name (qgcmrt, qgcmrt2) and the replacing of
// "<cmf>" in a file name by it (qgecmf).

#include "cmdfile/cmf_root.h"

#include <string>

#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "cmdfile/statement_access.h"
#include "startup/file_names.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view qgcmrt_tag = "QGCMRT";
constexpr std::string_view qgecmf_tag = "QGECMF";
constexpr std::string_view suffix = ".cmf";
constexpr std::size_t root_width = 512;

}  // namespace

void qgcmrt2(std::string_view cmffilenametouse, bool& cmrtok, krrun::field_ref cmroot, std::int32_t& lcmroot,
             termination::status_ref errmes) {
  kr_callinfo::guard g(qgcmrt_tag);
  const std::int32_t n = nlfnam(cmffilenametouse, static_cast<std::int32_t>(cmffilenametouse.size()), errmes);
  cmrtok = false;
  lcmroot = 0;
  bool ends_so = false;
  if (n > 4) {
    iccheq(cmffilenametouse.substr(static_cast<std::size_t>(n) - 4, 4), suffix, ends_so, errmes);
  }
  if (!ends_so) {
    cmroot.set("");
    return;
  }
  cmrtok = true;
  const std::size_t len = static_cast<std::size_t>(n) - 4;
  if (cmroot.view().size() < len) {
    termination::status_stop(qgcmrt_tag, "E-CMROOT not long enough", termination::prog_err_id, errmes);
    return;
  }
  cmroot.set(cmffilenametouse.substr(0, len));
  lcmroot = static_cast<std::int32_t>(len);
}

void qgcmrt(bool& cmrtok, krrun::field_ref cmroot, std::int32_t& lcmroot, termination::status_ref errmes) {
  kr_callinfo::guard g(qgcmrt_tag);
  qgcmrt2(krbas1::vars().cmdfil.view(), cmrtok, cmroot, lcmroot, errmes);
}

void qgecmf(krrun::field_ref thisfilename, termination::status_ref errmes) {
  kr_callinfo::guard g(qgecmf_tag);
  bool cmrtok = false;
  std::string root(root_width, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, errmes);
  krreps("cmf", cmrtok, root, thisfilename, errmes);
}
