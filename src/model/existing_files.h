// A run that starts from an existing Equations file and BCV file: the sets
// from the BCV file (preliminary pass) or the coefficient values (first
// pass, after which the file is closed), in place of the reads and formulas
// of that pass. (The storage set-up checks the Equations file's counts and
// sizes the LU store from it: storage_setup.h.)
#pragma once

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::existing_files {

void bcv_start(run_context& c, termination::status_ref st);

}  // namespace trov::run_control::existing_files
