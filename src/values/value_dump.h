// The value dump of a debugging run: at every step, all current coefficient
// values, all updated coefficient values or all variables of the condensed
// model are written to the open dump file (a Header Array file), each array
// under a header that says where in the run it was taken, e.g. I1M2S3C17 for
// coefficient 17 at step 3 of calculation 2 of subinterval 1.
//
// The writer of one array belongs to the result files, a group above this
// one, and is reached through the value routines' hook table
// (values/values_hooks.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace value_dump {

// Where in the run the dump is taken: "PSJ" in the post-sim job, else "I"
// subinterval attempt "M" calculation; then "AP" and the pass in the
// approximate run of a complementarity simulation, else "S" and the pass.
std::string header_prefix();

// Dumps every array of kind csvctp to the dump file (qgrun1:: dumpcuvallstepsunit): "cs" every allocated coefficient of
// the current part (the post-sim coefficients in post-sim pass 3, the others otherwise), as prefix "C" number; "uc"
// every coefficient with an update formula, as prefix "U" number; "vc" every variable of the condensed model, as prefix
// "V" number. Coefficients marked "n" in cssmch are left out. The long name is the array's name. Another kind stops the
// run with "E-Unexpected CSVCTP: " followed by csvctp (internal error, tag "QGDCUVAllS"); it ends the run.
void qgdcuvalls(std::string_view csvctp, termination::status_ref errmes);

}  // namespace value_dump
