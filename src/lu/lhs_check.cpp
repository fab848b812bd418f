// The final check of the left-hand side before its factorisation (lnflhm).
#include "lu/lhs_check.h"

#include <algorithm>
#include <string>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "closure/list_walkers.h"
#include "lu/failure_reports.h"
#include "lu/lu_hooks.h"
#include "textnum/array_view.h"

namespace lu_check {

namespace {
// Shrinks a column-compressed matrix in place to its endogenous columns, then tests whether what
// is left is square and has no empty row or column. The column pointers are checked first, because
// the compaction trusts them when it copies entries. The pass over the variables then moves
// values, row numbers and pointers together, and the closing pointer gives the entry count from
// which the column number of each entry is filled in. Only this finished form goes to the hook
// that looks for empty rows and columns, and the comparison of the column count with the number of
// equations comes last.
constexpr std::string_view tag = "LNFLHM";

using kr_output::out;
using arrays::at;
}  // namespace

void lnflhm(std::string_view caller, std::span<const fixed_text::text<15>> vnam, std::span<const std::int32_t> vectle,
            std::int32_t nequat, std::span<const std::int32_t> orendc, std::int32_t mmaxli, std::int32_t torndl,
            std::span<const std::int32_t> orendl, std::span<float> a, std::span<std::int32_t> icn,
            std::span<std::int32_t> irn, std::span<std::int32_t> colptr, std::int32_t& nz,
            std::span<std::int32_t> nendco, std::int32_t drowp, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  if (caller != "ln" && caller != "qg") {
    termination::status_stop(tag, "E-Unexpected CALLER", termination::prog_err_id, errmes);
    return;
  }
  const auto nvar = static_cast<std::int32_t>(vectle.size());
  // The pointers of the columns passed must describe stretches inside a and
  // irn: a damaged column pointer would move entries from outside them.
  std::int64_t totcol = 0;
  for (std::int32_t v : vectle) totcol += v;
  // An entry position indexes both a and irn, so the shorter of the two sets the limit.
  const auto room = static_cast<std::int64_t>(std::min(a.size(), irn.size()));
  auto bad_pointers = [&] {
    // This test must come first: it guarantees that colptr has at least one element before
    // colptr[0] is read, even when there are no variables and totcol is 0.
    if (static_cast<std::int64_t>(colptr.size()) < totcol + 1) return true;
    if (colptr[0] < 1) return true;
    for (std::int64_t m = 1; m <= totcol; ++m) {
      // Equal neighbouring pointers describe an empty column and pass. As the first pointer is at
      // least 1 and none decreases, no start can lie below the arrays.
      if (colptr[at(m + 1)] < colptr[at(m)] || colptr[at(m + 1)] - 1 > room) return true;
    }
    return false;
  };
  if (bad_pointers()) {
    termination::status_stop(tag, lu_check::lhs_pointers_out_of_range, termination::prog_err_id, errmes);
    return;
  }

  // Compact to the endogenous columns, in place: a kept column never moves
  // to a higher number and an entry never to a later position, and both
  // bounds of a column are read before its new start is written.
  std::int32_t nendog = 0;
  // kept counts the entries already written, passed the original columns of the variables already
  // handled. nlistu, the position in orendl, is changed by nothing here except, through its
  // argument, cntpos.
  std::int64_t kept = 0;
  std::int64_t passed = 0;
  std::int32_t nlistu = 0;
  for (std::int32_t iv = 1; iv <= nvar; ++iv) {
    const std::int32_t len = vectle[at(iv)];
    const std::int32_t nend = orendc[at(iv)];
    if (nend > 0) {
      // Only a partly endogenous variable needs list entries. With len 5, nend 3 and nlistu 4 it
      // uses entries 5 to 7, so the list must hold at least 7; with nend 5 it would need none.
      if (nend > len || len > static_cast<std::int32_t>(nendco.size()) ||
          nlistu + (nend < len ? nend : 0) > std::min<std::int32_t>(torndl, static_cast<std::int32_t>(orendl.size()))) {
        termination::status_stop(tag, "E-Endogenous component list too short", termination::prog_err_id, errmes);
        return;
      }
      for (std::int32_t i = 1; nend < len && i <= nend; ++i) {
        const std::int32_t c = orendl[at(nlistu + i)];
        if (c < 1 || c > len) {
          termination::status_stop(tag, "E-Endogenous component out of range", termination::prog_err_id, errmes);
          return;
        }
      }
      closure_lists::cntpos(len, nend, mmaxli, torndl, orendl, nlistu, nendco, errmes);
      for (std::int32_t k = 1; k <= len; ++k) {
        if (nendco[at(k)] == 0) continue;
        const std::int64_t old = passed + k;
        // Example: pointers 1, 3, 4, 6 with the second column dropped. Column 3 has entries 4 and
        // 5, which move to 3 and 4; it becomes column 2 with start 3, and the closing pointer
        // becomes 5.
        const std::int32_t first = colptr[at(old)], last = colptr[at(old + 1)] - 1;
        ++nendog;
        colptr[at(nendog)] = static_cast<std::int32_t>(kept + 1);
        for (std::int32_t e = first; e <= last; ++e) {
          ++kept;
          a[at(kept)] = a[at(e)];
          irn[at(kept)] = irn[at(e)];
        }
      }
    }
    // Counted for a variable with no endogenous component too, since its columns still take up
    // numbers in the original pointers.
    passed += len;
  }
  colptr[at(nendog + 1)] = static_cast<std::int32_t>(kept + 1);

  if (nendog > drowp - 1) {
    // The check code spelled out, as a user error: the row pointers of the
    // listing are too few for this left-hand side.
    out("\\\\n %% One integer with value " + std::to_string(nendog) + "  should not have been greater than " +
        std::to_string(drowp - 1) + ".\\\\n");
    dcdev("E 3 250", errmes);
    // Copied out of errmes first, because errmes itself is also handed to the stop.
    const std::string text(errmes.view());
    termination::status_stop(tag, text, termination::user_err_id, errmes);
    return;
  }
  // The narrowing cannot overflow: kept is at most the last original pointer less 1, which is
  // itself a 4-byte number.
  nz = static_cast<std::int32_t>(kept);
  if (static_cast<std::int64_t>(icn.size()) < kept) {
    termination::status_stop(tag, "E-ICN too short", termination::prog_err_id, errmes);
    return;
  }
  // Expands the pointers to one column number per entry: pointers 1, 3, 5 give 1, 1, 2, 2.
  for (std::int32_t j = 1; j <= nendog; ++j) {
    for (std::int32_t e = colptr[at(j)]; e < colptr[at(j + 1)]; ++e) icn[at(e)] = j;
  }

  const lu_hooks::lhs_names names{.vnam = vnam, .vectle = vectle, .orendc = orendc, .orendl = orendl};
  // The spans end at kept because the positions behind it still hold values from before the
  // compaction. The names passed beside them still describe all variables, including those without
  // kept columns.
  const lu_hooks::lhs_triplets m{nequat,
                                 nendog,
                                 kept,
                                 std::span<const float>(a.data(), static_cast<std::size_t>(kept)),
                                 std::span<const std::int32_t>(irn.data(), static_cast<std::size_t>(kept)),
                                 std::span<const std::int32_t>(icn.data(), static_cast<std::size_t>(kept)),
                                 nequat + 2,
                                 nendog + 2};
  const auto found = lu_hooks::call(lu_hooks::hooks().eqrcz2, "eqrcz2", m, names, errmes);
  if (errmes.is_error()) return;

  out("\\\\n  (Total number of endogenous variables is " + std::to_string(nendog) + ".)");
  out("  (Total number of nonzero entries \\\\n   in the left hand side matrix is " + std::to_string(nz) + ".)");
  if (found.rowne || found.colne) {
    out("\\\\n  LHS matrix must be structurally singular, because ");
    out("   at least one row or column contains no entries.");
    out("  See above for detailed information about which row(s) and/or column(s).");
    // Set before the stop, as control need not come back from it.
    lu_failures::qgsin1().lhsing = true;
    termination::status_stop(tag, lu_check::lhs_row_or_column_empty, termination::user_err_id,
                             errmes);
    return;
  }
  if (nendog != nequat) {
    out(" **STOP since NENDOG is not equal to the number of equations.");
    out(" DO NOT do LU decomposition.");
    termination::status_stop(tag, "E-NENDOG does not equal NEQUAT", termination::user_err_id, errmes);
  }
}

}  // namespace lu_check
