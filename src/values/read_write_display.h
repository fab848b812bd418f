// READ, WRITE and DISPLAY statements of the model (qgdorwd), by statement
// number. The generated statement blocks call it for every such statement on
// every pass; it decides whether the statement is due on this pass, opens the
// logical file when needed, echoes, and hands the work to the reader of
// coefficient values, the reader of set mappings, or one of the value, set
// and mapping writers.
//
// The writers belong to the result files, a group above this one, and are
// reached through the value routines' hook table (values/values_hooks.h).
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace read_write_display {

// ignopassedin: the statement number; above numig, that statement brought forward (by numig); negative, a write of the
// updated values of statement -ignopassedin. errmes is set only to
// "E-Should just write coeff if WriteUpdatedValues is true" (nothing done); every other failure stops the run. Tag
// "QGDORWD"; its own stops are internal errors: "E-Expect write when IGNOPassedIn < 0",
// "E-Expect CSNO positive for read", "E-Unexpected ACTP: " followed by the action, "E-UPDMOD should be false here",
// "E-Do not expect ArgEltNo negative", "E-Expect write of all sets to go to HA file",
// "E-Expect CSNO>0 for write to GAMS file", "E-GAMS writes not implemented NIND>7", "E-Expect CSNO>0 for read here",
// "E-Expect this to have been done (brought forward)", "E-Coefficient to be written/displayed is not allocated". Each
// ends the run.
void qgdorwd(std::int32_t ignopassedin, termination::status_ref errmes);

}  // namespace read_write_display
