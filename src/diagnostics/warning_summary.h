// Range-check and assertion warning summary.
//
// Range checks of coefficient values and failed assertions in warn mode print
// only their first few warnings in full. qgirwa sets the counters and limits
// before the simulation; qgerwa prints at the end of the run how many such
// warnings there were and where to find them, naming the Assert Fail file
// when assertions failed.
#pragma once

#include "base/termination.h"

// Zeroes the range-check and assertion-warning counters and sets the limits:
// 5 range warnings of each kind, 5 warned assertions with their positions,
// 20 positions of one assertion. Tag "QGIRWA".
void qgirwa(termination::status_ref errmes);

// Prints the end-of-run summary of range-check warnings (counting one general
// warning) and of failed assertions in warn mode. Tag "QGERWA".
void qgerwa(termination::status_ref errmes);
