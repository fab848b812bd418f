// The labels by which the LU layer names a row of the left-hand side and a
// column of the condensed system in its reports. The model's equation tables
// and the result files, which hold the names, are not reached from here yet:
// until they are, a row or column is named by its number ("number 17"), as
// the label routines themselves do when the model's tables are not at hand.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"

namespace lu_labels {

std::string row_label(std::int32_t eqnum, termination::status_ref errmes);
std::string column_label(std::int32_t colno, termination::status_ref errmes);

}  // namespace lu_labels
