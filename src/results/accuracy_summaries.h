// The accuracy summaries of an extrapolated simulation on the Solution file:
// the lines that the extrapolation-accuracy writer gathers (module kraccsum)
// become the character headers "ACSV" (variables) and "ACSD" (updated data).
// krwiacs resets the store ("i"), writes the headers ("w") or copies them
// from one file to another ("rw").
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace accuracy_summaries {

// Its stops, internal errors under its tag "KRWIACS": "E-Unexpected ACTION:" and the action (nothing done),
// "E-Unexpected VarAccSumType:" and "E-Unexpected DataAccSumType:", each followed by the type letter (for ACSV before
// anything is written, for ACSD after ACSV is). Each ends the run.
void krwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, termination::status_ref errmes);

}  // namespace accuracy_summaries
