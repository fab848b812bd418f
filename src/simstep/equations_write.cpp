// Writing the Equations file on the first step (qgoreq).
#include "simstep/equations_write.h"

#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "lu/structural.h"
#include "simstep/step_file_hooks.h"
#include "startup/file_names.h"

namespace equations_write {
namespace {

// Reports the size of the whole coefficient matrix, checks and sorts its records and, on request,
// writes them to the Equations file. qgoreq works in a fixed order: bounds checks, the empty-row
// check, two passes through sort_by, then the write hook. The sorts rearrange the caller's arrays
// whether or not a file is saved, so a successful call leaves them in column order.
constexpr std::string_view tag = "QGOREQ";

equations_write_state g;
const bool registered = run_state::add_reset([] { g = equations_write_state{}; });

using kr_output::out;

// Sorts the records by key (1..n) with mc20a, keeping the other index with
// the values, sets the n + 1 pointers and rewrites the key from them (mc20a
// leaves the key array as it was).
void sort_by(std::int32_t n, std::int32_t nz, std::span<float> a, std::span<std::int32_t> other,
             std::span<std::int32_t> key, std::span<std::int32_t> ptr) {
  if (n < 1) return;
  mc20a(n, nz, a.data(), other.data(), ptr.data(), key.data(), 0);
  // mc20a gives the n starting positions; this closing one lets the last group end like the
  // others. With n = 3, nz = 4 and pointers 1, 3, 3, 5, group 2 is empty and the loop below writes
  // the keys 1, 1, 3, 3.
  ptr[static_cast<std::size_t>(n)] = nz + 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t k = ptr[static_cast<std::size_t>(i - 1)]; k < ptr[static_cast<std::size_t>(i)]; ++k) {
      key[static_cast<std::size_t>(k - 1)] = i;
    }
  }
}

}  // namespace

equations_write_state& vars() {
  (void)registered;
  return g;
}

void qgoreq(const file_info& f, std::int32_t totrow, std::int32_t totcol, std::int32_t eqnz,
            std::span<float> eqcoef, std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, bool svef,
            std::span<std::int32_t> rowptr, std::span<std::int32_t> colptr, bool& kpeqs,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  if (svef) {
    if (g.wrdone) {
      termination::status_stop(tag, "E-Equations file written twice", termination::prog_err_id, errmes);
      return;
    }
    // Set before anything is written, so a second saving call is refused even when this one fails
    // further on.
    g.wrdone = true;
    out(" (Writing the Equations file.)");
  }
  out("\\\\nIn the coefficient matrix for all the equations");
  out(" total number of rows is " + std::to_string(totrow) + ",");
  out(" total number of columns is " + std::to_string(totcol) + ", and");
  out(" total number of nonzero entries is " + std::to_string(eqnz) + ".");

  // A negative count becomes 0 here because a direct cast to size_t would wrap to a huge value;
  // the test below still rejects it.
  const auto nz = static_cast<std::size_t>(eqnz < 0 ? 0 : eqnz);
  if (eqnz < 0 || totrow < 0 || totcol < 0 || eqcoef.size() < nz || eqrow.size() < nz || eqcol.size() < nz ||
      rowptr.size() < static_cast<std::size_t>(totrow) + 1 || colptr.size() < static_cast<std::size_t>(totcol) + 1) {
    termination::status_stop(tag, "E-Equations arrays too short", termination::prog_err_id, errmes);
    return;
  }
  for (std::size_t k = 0; k < nz; ++k) {
    if (eqrow[k] < 1 || eqrow[k] > totrow || eqcol[k] < 1 || eqcol[k] > totcol) {
      termination::status_stop(tag, "E-LHS entry outside the matrix", termination::prog_err_id, errmes);
      return;
    }
  }
  const bool rowne = step_file_hooks::call(step_file_hooks::hooks().eqs_empty_rows, "eqs_empty_rows", totrow,
                                           totcol, static_cast<std::int64_t>(eqnz), std::span<const float>(eqcoef),
                                           std::span<const std::int32_t>(eqrow),
                                           std::span<const std::int32_t>(eqcol), errmes);
  if (errmes.is_error()) return;

  sort_by(totrow, eqnz, eqcoef, eqcol, eqrow, rowptr);
  // This pass moves the records again, so rowptr no longer locates rows in the arrays; the
  // difference of neighbouring pointers still tells how many entries a row has.
  sort_by(totcol, eqnz, eqcoef, eqrow, eqcol, colptr);

  if (svef) {
    // No column indices are passed: colptr gives the column starts, and the last column's end has
    // to come from totnz because the closing pointer is left out.
    const step_file_hooks::table::eqs_contents contents{
        .model = f.model,
        .versio = f.vers,
        .modeli = f.modid,
        .nvar = f.numcvc,
        .var = f.cvcnam,
        .ncp = f.cvcncp,
        .tnumro = totrow,
        .totnz = eqnz,
        .a = std::span<const float>(eqcoef).first(nz),
        .irn = std::span<const std::int32_t>(eqrow).first(nz),
        .tnumco = totcol,
        .colptr = std::span<const std::int32_t>(colptr).first(static_cast<std::size_t>(totcol))};
    step_file_hooks::call(step_file_hooks::hooks().wreq4, "wreq4", f.eqsun, f.writetype, contents, errmes);
    if (errmes.is_error()) return;
    kriefn(0, f.eqsun, "Equations file is", errmes);
    kpeqs = true;
    // Complete: kept though the run should end with an error later.
    fio::keep_at_error_end(f.eqsun);
    // Without svef an empty row does not stop the run here. With it, the stop must come after
    // keep_at_error_end, or the file would not yet be marked for keeping.
    if (rowne) {
      out("\\\\n %% Because all entries in one or more rows of the Equations file   are zero (see the earlier message "
          "to check which rows),");
      out("   this file cannot be used for simulations.\\\\n  However the Equations file will be kept to assist you "
          "in\\\\n   remedying this problem.");
      termination::status_stop(tag, "E-One row is zero", termination::user_err_id, errmes);
      return;
    }
  }
}

}  // namespace equations_write
