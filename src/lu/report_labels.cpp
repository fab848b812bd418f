// The labels of rows and columns in the LU layer's reports.
#include "lu/report_labels.h"

#include <algorithm>

#include "closure/run_tables.h"
#include "lu/lhs_utilities.h"
#include "lu/lu_hooks.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"

namespace lu_labels {

// The wording matters to the caller: residual_sums tests whether the label begins with "number "
// and then adds a hint to its warning.
std::string row_label(std::int32_t eqnum, termination::status_ref errmes) {
  return lu_hooks::call(lu_hooks::hooks().row_label, "row_label", eqnum, errmes);
}

std::string column_label(std::int32_t colno, termination::status_ref errmes) {
  const std::string by_number = "number " + std::to_string(colno);
  const closure_run_tables::run_tables run;
  if (run.tables() == nullptr) return by_number;
  // Only a column the tables place gets a name.
  const auto& q = qbqgcom1::vars();
  const auto& s = mvinc1::sim();
  // The count is held between 0 and the table's size: a numvc of -1 gives an empty span instead of
  // wrapping to a huge size_t, and 12 over 10 entries gives 10, as first() must not pass the end.
  const auto vcstat = table_store::whole(q.vcstat).first(
      std::min<std::size_t>(table_store::whole(q.vcstat).size(), static_cast<std::size_t>(std::max(q.numvc, 0))));
  const auto c = lu_lhs::locate_lhs_column(colno, vcstat, table_store::whole(s.endcmp), table_store::whole(s.cvcncp),
                                           table_store::whole(mvinc5::vars().endlst));
  // Numbers count from 1, so a cvcno or cmpno of 0 falls back to the number.
  if (c.cvcno < 1 || c.cvcno > run.tables()->numvc || c.cmpno < 1) return by_number;
  return lu_lhs::qglhscoldesc(colno, *run.tables(), errmes);
}

}  // namespace lu_labels
