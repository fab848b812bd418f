// The labels by which the LU layer names a row and a column of the
// left-hand side in its reports: a row by its equation and elements (the
// result files' label routine, through lu/lu_hooks.h), a column by its
// variable and elements (qglhscoldesc over the condensed system's tables).
// While the run's tables are not there, a row or column is named by its
// number ("number 17"), as the label routines do.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"

namespace lu_labels {

std::string row_label(std::int32_t eqnum, termination::status_ref errmes);
std::string column_label(std::int32_t colno, termination::status_ref errmes);

}  // namespace lu_labels
