// Carrying out one action of an extra Command-file statement as a model
// statement of its kind (qgdeac).

#include "values/extra_actions.h"

#include <string>

#include "base/kr_callinfo.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "values/read_write_display.h"
#include "values/set_statements.h"
#include "values/subset_statements.h"
#include "values/values_hooks.h"

namespace extra_actions {

namespace {

constexpr std::string_view tag = "QGDEAC";

}  // namespace

// Sends one action to the routine for its kind and records it through lsactp and lsacno. igtbn
// turns the statement number into the row of the table for its kind, so a SET or SUBSET reports
// that row, while a write reports igno itself.
void qgdeac(std::string_view caller, std::string_view actp, std::int32_t igno, bool lowmem, bool sertab,
            krrun::field_ref lsactp, std::int32_t& lsacno, bool doud, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  if (lowmem) {
    termination::status_stop(tag, "E-Cannot work when LOWMEM is true", termination::prog_err_id, errmes);
    return;
  }
  // Set before the dispatch, so a transfer needs no further step; the read and display branch has
  // to replace it afterwards.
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
      // The kind letter comes from the set that ssltsn gives for this subset row, not from the row
      // itself. Subsets whose sstp is 'C' have already gone to qgssc and are not tested for it.
      const char settp = at(q.sttp, at(q.ssltsn, ssno));
      if (settp == 'n') {
        subset_statements::qgniss(igno, errmes);
      } else if (settp == 'i') {
        subset_statements::qgiss(igno, errmes);
      } else {
        termination::status_stop(tag, "E-Unexpected SETTP: " + std::string(1, settp), termination::prog_err_id, errmes);
        return;
      }
    }
    lsacno = ssno;
  } else if (actp == "tr") {
    values_hooks::call(values_hooks::hooks().qgtrhd, "qgtrhd", caller, igno, doud, errmes);
  } else {
    termination::status_stop(tag, "E-Unexpected ACTP: " + std::string(actp), termination::prog_err_id, errmes);
  }
}

}  // namespace extra_actions
