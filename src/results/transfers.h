// TRANSFER statements of the model and of the Command file ("xtransfer")
// carried out (qgtrhd): headers copied unchanged from an old Header Array
// data file to a new Header Array file, or to the updated version of the
// data file, on the first pass only.
//
// A statement copies one named header (with (IFHEADEREXISTS) only when the
// source holds it), or every header of the source that no READ takes
// ("unread") or that no WRITE puts on the destination ("unwritten"). Those
// two never copy the file's own creation and history headers (names
// beginning with "XX") nor a header that another TRANSFER to the same
// destination names; "unread" also leaves the element headers of the sets
// and subsets read from the source, and the headers FORMULA(INITIAL)s write
// their updated values to. A new destination is closed (its index
// completed) and opened again for writing after each statement; the updated
// file is opened after its last header and closed again.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace transfers {

// Carries out TRANSFER statement igno (its kind must be "tr"); doud: the
// transfers to updated files are carried out on this pass. caller is not
// used. Every failure stops the run. Tag "QGTRHD". Before anything is copied it stops, as internal errors, with
// "E-Expect transfer here", "E-FLN1 problem", "E-FLN2 problem", "E-FLFM(FLN1) problem", "E-FLFM(FLN2) problem",
// "E-FLTYP(FLN2) problem", "E-FLTYP(FLN1) problem" (a source not "old", a destination not a new Header Array file),
// "E-TRHEAD is blank"; an updated file that cannot be opened for writing at its end with
// "E-WRO header file not opened" (user error), and "E-ENDSEQ failed" (internal error) when it cannot be placed at its
// end. The stop ends the run.
void qgtrhd(std::string_view caller, std::int32_t igno, bool doud, termination::status_ref errmes);

}  // namespace transfers
