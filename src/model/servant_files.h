// A servant's own files at its start: the short names of its run-time work
// files and the Servant Running file, by whose presence the master learns
// that the servant has started.
#pragma once

#include "base/termination.h"

namespace mslave_methods {

// Sets the short names of the servant's work files: "servant-output"
// followed by the suffix of each kind (SWK, PWK, SBT, BCV, IWK), ".en0" for
// the Environment file and ".pn0" for the other Environment file.
void slaveshortnames(termination::status_ref errmes);

// Writes the single line "Running" to the Servant Running file
// (mslave::thisslaverunningfile). Returns false when the run was stopped.
bool writeslaverunningfile(termination::status_ref errmes);

}  // namespace mslave_methods
