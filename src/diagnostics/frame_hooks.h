// The diagnostics that the frame of the generated statement routines reaches
// through its hook table: the zero-division counts, the time of each action,
// the arithmetic-error report and the failed-assertion reports.
#pragma once

namespace diagnostics {

// Fills those entries of the statement frame's hook table, and the value
// writer of the Assert Fail file (the writer of WRITE statements).
void install_frame_hooks();

}  // namespace diagnostics
