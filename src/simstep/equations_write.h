// Writing the Equations file on the first step (qgoreq): the size report of
// the coefficient matrix, the check for empty rows and columns, the records
// brought into row order and then column order (so that each column's
// entries lie from colptr(j) to colptr(j+1)-1 and carry eqcol = j), the
// matrix written once in a run, and a stop when a row is empty (the file is
// kept for diagnosis).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace equations_write {

// Run-wide: the Equations file has been written.
struct equations_write_state {
  bool wrdone = false;
};
equations_write_state& vars();

// What the file is written from besides the matrix.
struct file_info {
  std::int32_t eqsun = 0;          // unit of the Equations file
  std::string_view writetype = "ha";
  std::string_view model, modid;
  std::int32_t vers = 0;
  std::int32_t numcvc = 0;         // condensed variables: names and component counts
  std::span<const fixed_text::text<15>> cvcnam;
  std::span<const std::int32_t> cvcncp;
};

// The eqnz records eqcoef/eqrow/eqcol of totrow rows and totcol columns are
// sorted in place; rowptr needs totrow + 1 entries, colptr totcol + 1.
// Entries outside the rows and columns stop the run (internal error) before
// anything is sorted. svef: write the file (kpeqs is then set). Stops, tag
// "QGOREQ": "E-Equations file written twice" (svef on a second call),
// "E-Equations arrays too short", "E-LHS entry outside the matrix" (internal
// errors); "E-One row is zero" (user error, after the file is written and
// kept, when a row has no nonzero entry). The singular-step context gives back
// the one that names the LHS, and qgoreq then returns with the status set,
// nothing sorted; the others end the run.
void qgoreq(const file_info& f, std::int32_t totrow, std::int32_t totcol, std::int32_t eqnz,
            std::span<float> eqcoef, std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, bool svef,
            std::span<std::int32_t> rowptr, std::span<std::int32_t> colptr, bool& kpeqs,
            termination::status_ref errmes);

}  // namespace equations_write
