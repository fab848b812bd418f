// The services of higher groups that the LU layer calls at run time: the
// check for empty rows and columns of the left-hand side (the result files'
// eqrcz2), which the final check before a factorisation runs, the writer of
// the equation-block headers of the Equations file (wreqi) and the label of
// a row (the equation and its elements) in the layer's reports. The providing
// groups fill the entries when the program is loaded; the LU layer calls
// through `call` (see base/base_hooks.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/termination.h"

namespace lu_hooks {

// What names the columns of the left-hand side in the listing of empty ones:
// per variable its name, its number of components (vectle), its number of
// endogenous components (orendc) and, for the variables with some but not
// all of them endogenous, their component numbers one variable after another
// (orendl). Rows are named by number.
struct lhs_names {
  std::span<const fixed_text::text<15>> vnam;
  std::span<const std::int32_t> vectle, orendc, orendl;
};

// The four findings of the check: a row with no entries, a row whose entries
// are all zero, and the same for columns.
struct empty_findings {
  bool rowne = false, rowaez = false, colne = false, colaez = false;
};

// The left-hand side as the check takes it: nz entries in triplet form
// (values, rows, columns) over totrow rows and totcol columns; dmrwpt and
// dmclpt are the room for row and column pointers (more than totrow + 1 and
// totcol + 1).
struct lhs_triplets {
  std::int32_t totrow = 0;
  std::int32_t totcol = 0;
  std::int64_t nz = 0;
  std::span<const float> a;
  std::span<const std::int32_t> irn;
  std::span<const std::int32_t> icn;
  std::int32_t dmrwpt = 0;
  std::int32_t dmclpt = 0;
};

struct table {
  // Lists the empty rows and columns of the left-hand side m, of type "lhs".
  // Filled by results/results_hooks.cpp.
  empty_findings (*eqrcz2)(const lhs_triplets& m, const lhs_names& names, termination::status_ref errmes) = nullptr;
  // Writes the equation-block headers EQNM, EQSZ, EQNA, EQAR and EQLB of the
  // numeq blocks given to the Equations file on lunit, in the layout
  // writetype ("ha" or "4b"); eqstn holds their set numbers, block after block.
  // Filled by results/results_hooks.cpp.
  void (*wreqi)(std::int32_t lunit, std::string_view writetype, std::int32_t numeq,
                std::span<const fixed_text::text<20>> eqnam, std::span<const std::int32_t> eqsz,
                std::span<const std::int32_t> eqnind, std::span<const std::int32_t> eqstn,
                std::span<const fixed_text::text<80>> eqlb, termination::status_ref errmes) = nullptr;
  // The label of row eqnum of the left-hand side: the equation's name and
  // elements from the run's tables; "number <eqnum>" while they are not
  // there.
  // Filled by results/results_hooks.cpp.
  std::string (*row_label)(std::int32_t eqnum, termination::status_ref errmes) = nullptr;
};

// The one table of the program (wiring, not run state).
table& hooks();

using base_hooks::call;

}  // namespace lu_hooks
