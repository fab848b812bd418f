// The labels of rows and columns in the LU layer's reports.
#include "lu/report_labels.h"

namespace lu_labels {

std::string row_label(std::int32_t eqnum, termination::status_ref) { return "number " + std::to_string(eqnum); }
std::string column_label(std::int32_t colno, termination::status_ref) { return "number " + std::to_string(colno); }

}  // namespace lu_labels
