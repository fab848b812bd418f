// Module qglowacc: whether the accuracy of an extrapolated simulation proved
// too low, so that the run finishes its files and then stops with an error
// (multistep/accuracy_reports.h).
#pragma once

namespace qglowacc {
struct qglowacc_state {
  bool programaccuracytoolow = false;  // finish the files, then stop with an error
};
qglowacc_state& vars();
}  // namespace qglowacc
