// The servant's Master Stop file: a servant that stops writes why, so that its
// master learns of it (the fatal stop calls qgcmsf in the "IsSlave" context).
#pragma once

#include <string_view>

// Servant side: writes this servant's Master Stop file, so that the master
// learns that the servant stops. Reason "fatal" writes the status text,
// "outrange" the reason itself. Any other reason stops with
// "E-Unexpected StopReason: " followed by the reason (internal error, tag
// "QGCMSF"); a file that cannot be written stops as a write error with errmes
// (the stop of a servant comes back here and leaves the file alone). The stop
// ends the run.
void qgcmsf(std::string_view stop_reason, std::string_view errmes);
