// Records of the simulation step that live for the whole run: which MA48
// routines and pivot search are used (qg48or, qgmkow, declared with the
// Command-file settings that set them), the sizes asked for after the LU
// storage proved too small, the smallest sufficient LU sizes so far (the
// largest are lu_memory::qgnzbg, the equations overflow work file is in
// run_counts), whether the pivot-information work file holds a block a later
// step may reuse, and the singular-LHS switches.
// Each is reset with the run (run_state::add_reset).
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <cstdint>

// qg48or and qgmkow, which the Command file sets, live with its settings.
#include "cmdfile/cmf_settings.h"
#include "simstep/nwnz.h"
#include "simstep/lnnz2.h"
#include "simstep/qgpiv2lh2.h"
#include "simstep/orsng.h"
