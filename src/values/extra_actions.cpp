#include "values/extra_actions.h"

#include <string>

#include "base/kr_callinfo.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "values/read_write_display.h"
#include "values/set_statements.h"
#include "values/subset_statements.h"

namespace extra_actions {

namespace {

constexpr std::string_view tag = "QGDEAC";

void internal_stop(std::string_view text, termination::status_ref errmes) {
  termination::status_stop(tag, text, termination::prog_err_id, errmes);
}

}  // namespace

void qgdeac(std::string_view caller, std::string_view actp, std::int32_t igno, bool lowmem, bool sertab,
            krrun::field_ref lsactp, std::int32_t& lsacno, bool doud, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  if (lowmem) {
    internal_stop("E-Cannot work when LOWMEM is true", errmes);
    return;
  }
  lsactp.set(actp);
  const auto& q = qbqgcom1::vars();
  using table_store::at;

  if (actp == "rd" || actp == "wr" || actp == "ds") {
    read_write_display::qgdorwd(igno, errmes);
    if (actp == "wr") {
      lsacno = igno;
    } else {
      lsactp.set("??");
    }
  } else if (actp == "st") {
    set_statements::qgst(caller, igno, sertab, errmes);
    lsacno = at(q.igtbn, igno);
  } else if (actp == "ss") {
    const std::int32_t ssno = at(q.igtbn, igno);
    if (at(q.sstp, ssno) == 'C') {
      subset_statements::qgssc(igno, errmes);
    } else {
      const char settp = at(q.sttp, at(q.ssltsn, ssno));
      if (settp == 'n') {
        subset_statements::qgniss(igno, errmes);
      } else if (settp == 'i') {
        subset_statements::qgiss(igno, errmes);
      } else {
        internal_stop("E-Unexpected SETTP: " + std::string(1, settp), errmes);
        return;
      }
    }
    lsacno = ssno;
  } else if (actp == "tr") {
    // The TRANSFER statements of the result files are not there yet.
    internal_stop("E-Routine not available: QGTRHD", errmes);
    return;
  } else {
    internal_stop("E-Unexpected ACTP: " + std::string(actp), errmes);
  }
}

}  // namespace extra_actions
