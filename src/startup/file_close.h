// Closing, rewinding and positioning files: the counterpart of the openers.
// None of these gives the unit back to the pool; the caller does that after
// the close. Closing and rewinding report their failures in words and by
// status text; while the program is stopping after a fatal error, closing
// carries on past failures.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace file_close {

// Number of close attempts of clfile.
inline constexpr int maxtries = 4;
// Milliseconds between close attempts (the sleep service makes it one second).
inline constexpr std::int32_t sleepbeforenexttry = 15;

struct file_close_state {
  // Milliseconds handed to the sleep service between two close attempts;
  // 0 means no wait at all (tests set it so that retries cost no time).
  std::int32_t retry_wait_ms = sleepbeforenexttry;
};

file_close_state& vars();

}  // namespace file_close

// Closes a sequential or stream file at the end of its use: checks that a file
// is connected, rewinds it, drops its header index, closes it with status
// "keep" or "delete" (clfile) and clears its Header Array mark.
void clseq(std::int32_t unit, std::string_view status, termination::status_ref errmes);

// Closes the unit keeping ("keep") or deleting ("delete") its file, with up
// to four attempts, and takes the unit off the open-file registry. A
// temporary copy made by the opener is deleted whatever the status. A kept
// file whose last written lines cannot be written stops the run with the
// write-error class (unless the run is already stopping after an error). A
// status other than those two stops with "E-Unexpected status" (internal
// error, tag "CLFILE"; while the program is stopping the file is left open
// instead). A context that takes the class gives the stop back, and clfile
// returns with the file still open and registered. When every attempt fails
// errmes receives "E-Error closing unit" (an error return, not a stop) and the
// unit stays registered, so that the end of run tries again.
void clfile(std::int32_t unit, std::string_view status, termination::status_ref errmes);

// Rewinds the unit; a failure is reported and gives "E-ERROR REWINDING FILE"
// unless an error is already pending (then it is silent).
void krrew(std::int32_t unit, termination::status_ref errmes);

// Moves the unit back ntimes records; a failure stops the run with
// "E-ERROR backspacing file" (user error, tag "KRBSP "), which ends the run.
void krbsp(std::int32_t unit, std::int32_t ntimes, termination::status_ref errmes);

// Positions a sequential file ("formatted", "unformatted") or a Header Array
// stream file ("header") after its last record, so that writing appends.
// Stops, tag "ENDSEQ": "E-UNEXPECTED FILE TYPE" (user error) for any other
// ftype; "E--END OF FILE DURING READ" (end of file during a read, with the
// unit) when the second pass meets the end early; "E-Read error" (read error,
// with the status and the unit). The stop ends the run.
void endseq(std::int32_t unit, std::string_view ftype, bool& endok, termination::status_ref errmes);
