// Services on the left-hand side of the step. qglhscoldesc names a column by
// its variable and elements (for reports such as the tearing report). After
// an MA48 analysis: qgolhs puts
// the model's row and column numbers back into the store's index arrays
// (after a failed reuse of pivots, so that the left-hand side can be
// analysed afresh); qgcsp compares two matrices in compressed-column form
// entry by entry and stops the run when they differ.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/termination.h"
#include "closure/component_statements.h"

namespace lu_lhs {

// The variable (model number vcno, number cvcno in the condensed system) and
// component behind a column of the left-hand side: the columns are the
// endogenous components of the condensed-system variables (status "c" in
// vcstat), variable after variable; endcmp and cvcncp give per condensed
// variable its endogenous and all components, endlst the component numbers
// of the partly endogenous ones, one variable after another. All 0 beyond the
// last column.
struct lhs_column {
  std::int32_t vcno = 0;
  std::int32_t cmpno = 0;
  std::int32_t cvcno = 0;
};
lhs_column locate_lhs_column(std::int32_t lhscolnumber, std::span<const char> vcstat,
                             std::span<const std::int32_t> endcmp, std::span<const std::int32_t> cvcncp,
                             std::span<const std::int32_t> endlst);

// The label of column lhscolnumber of the run's left-hand side (the tables
// qbqgcom1 vcstat, mvinc1 endcmp and cvcncp, mvinc5 endlst): the variable's
// name and its elements, joined by "," and quoted, from the name tables of
// the condensed system's variables, labels (as closure_run_tables gives
// them; the variable is taken by its condensed number). A column beyond the
// last names no variable and the label routine stops the run ("E-VCNO out of
// range"). Tag "QGLHSCOLDESC".
std::string qglhscoldesc(std::int32_t lhscolnumber, const component_statements::model_tables& labels,
                         termination::status_ref errmes);

// lhsnz entries of a system of order totrow: eqrow(1..lhsnz) holds permuted
// rows (and has room for 2 x lhsnz), keep the keep array of the analysis
// (positions 2N+1..3N are overwritten with the inverse row permutation).
// On return eqrow and eqcol hold the model's rows and columns, in the order the
// analysis left the entries. An entry left with no column stops the run with
// "E-EQCOL problem" (internal error, tag "QGOLHS") after its number; it ends
// the run.
void qgolhs(std::int32_t lhsnz, std::int32_t totrow, std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol,
            std::span<std::int32_t> keep, termination::status_ref errmes);

// Every non-zero entry of matrix 1 must be in matrix 2 with an equal value.
// colpt(j) is the first entry of column j (the last column ends at nz). Tag
// "QGCSP". Stops with "E-NZ problem" when nz1 is less than nz2, and with
// "E-Matrices not equal" after listing up to 20 entries that differ or are
// missing (internal errors); it ends the run.
void qgcsp(std::int32_t nrow, std::int32_t nz1, std::span<const float> coef1, std::span<const std::int32_t> row1,
           std::span<const std::int32_t> colpt1, std::int32_t nz2, std::span<const float> coef2,
           std::span<const std::int32_t> row2, std::span<const std::int32_t> colpt2, termination::status_ref errmes);

}  // namespace lu_lhs
