// The Data Work file: the values of every coefficient that has a place on it
// (a first record dwkpos of 1 or more), written at every step so that the
// update of the next step can read them back (the midpoint and Gragg rules
// combine the values of two steps). Each coefficient's values go as one
// block of counted records at its first record, in the precision the run
// holds coefficient values in.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace data_work_file {

// Writes the values of coefficients 1 to numcs with dwkpos(i) >= 1, in
// coefficient-number order, on dwkun (open for direct access). echo1: say "(Writing the Data Work file.)" first.
// mmrdr is not used. Tag "QGWDWK". Its stops, all internal errors: "E-Expect PCSHM to be true" (pcshm false, nothing
// written), "E-Expect CSOW false" (a coefficient with a Data Work place that is read rather than calculated),
// "E-Not implemented for PointerDim > 11". Each ends the run.
void qgwdwk(std::int32_t dwkun, bool pcshm, std::int32_t mmrdr, bool echo1, termination::status_ref errmes);

}  // namespace data_work_file
