// Record access to direct-access files of fixed-length character records:
// compiled-statement tokens (4 characters), element names of the element
// scratch file (12 or 52 characters) and text lines copied into headers.
// Neither routine handles a stream held in memory: callers with unit 0 use
// their array themselves.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// Reads record recno of the direct-access file on unit into record, as many
// characters as record holds (the start of the record when the record is
// longer). Any error that the file layer reports (a record beyond the end of
// the file among them) stops the run as a read error (tag "QBGTRC", class
// read_err_id) with errmes, the I/O status and the unit (the stop's text then
// "E-Read error"). errmes is unchanged when all is well. The stop ends the run.
void qbgtrc(std::int32_t unit, std::int32_t recno, krrun::field_ref record, termination::status_ref errmes);

// Writes record as record recno of the direct-access file on unit (padded by
// the file layer when shorter than the record length). A failed write stops the
// run as a write error (tag "QBPTRC", class write_err_id) with errmes, the I/O
// status and the unit (the stop's text then "E-WRITE ERROR"); it ends the run.
void qbptrc(std::int32_t unit, std::int32_t recno, std::string_view record, termination::status_ref errmes);
