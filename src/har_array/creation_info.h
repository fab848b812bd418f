// The metadata that every written file carries about where it came from, and
// two related kinds of file metadata:
//
// - creation information: the program text (its name and version), the
//   release text of the run-time library and the time and date of writing;
//   on a Header Array file also the compiler that built the program. It is
//   written in one of four forms, chosen by the kind of file:
//     "header"      the character headers XXCR (program and release texts,
//                   70 characters each), XXCD (time-and-date text, 70) and
//                   XXCP (compiler name, 6);
//     "formatted"   the lines "CREI", program text, release text;
//     "unformatted" the records "CREI" (4 bytes) and 4 blanks + program text
//                   + release text + time-and-date text (214 bytes; older
//                   files have 144 bytes without the time);
//     "print"       comment lines at the top of a print file;
// - time-and-date records: a text of 40 characters under a header name, in a
//   Header Array file ("unformatted") or a text file ("formatted");
// - the history header XXHS of a Header Array file (strings of 60 characters).
//
// Metadata headers (names beginning "XX") written here are never echoed: the
// echo switch putcv_write_log_report is cleared around their writes.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace creation_info {

// Length of each text of the creation record.
inline constexpr std::int32_t llcr = 70;
// Length of the strings of the history header.
inline constexpr std::int32_t llhist = 60;
// Length of a time-and-date text.
inline constexpr std::int32_t lltmdt = 40;

}  // namespace creation_info

// Writes the creation information on the open unit, right after the file was
// opened for writing. ftype ("header", "formatted", "unformatted", "print")
// must have exactly that length and is compared without regard to letter case;
// another value stops the run with "E-UNEXPECTED FILE TYPE" (internal error,
// tag "WRCREF"), and a failed record of a text or unformatted file stops it
// with the status text errmes holds (write error). A context that takes the
// class gives the stop back, and wrcref returns (nothing written after the bad
// type). prognv is cut or blank-padded to 70 characters.
void wrcref(std::int32_t unit, std::string_view prognv, std::string_view ftype, termination::status_ref errmes);

// Reads the creation information of the old file on inun (opened as
// "header", "formatted" or "unformatted") and, with write true, shows it in
// output mode "u" on outun (0: terminal and LOG file). A text or unformatted
// sequential file with a CREI block is left positioned after the block; a file
// without creation information, and every Header Array file, is left rewound.
// A file without creation information is no failure. Tag "RCREPW". A CREI block
// that breaks off stops the run with "E--ERROR READING CREATION INFORMATION"
// (user error, after the file type and IOSTAT value); other stops:
// "E-Print file creation read error" (ftype "print") and "E-Expected CREI" (the
// block not found again), internal errors; "E-UNEXPECTED FILE TYPE " and the
// type (user error); the read error of a Header Array file that cannot be
// connected again as it was (read_stop). A context that takes the class gives
// the stop back, and rcrepw returns with the unit where the read left it.
void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun,
            termination::status_ref errmes);

// Writes tmdate (exactly 40 characters) under header: filtyp "unformatted"
// writes a character header of one string of 40 characters with long name
// lname on a Header Array file; "formatted" writes two lines, header and
// tmdate. filtyp is compared exactly, trailing blanks ignored. Stops (tag
// "WRTMDT") with "E-Unexpected TMDATE length" or "E-Unexpected FILTYP"
// (internal errors), or with the status text errmes holds when a line cannot be
// written (write error), besides putcv's stops; the stop ends the run.
void wrtmdt(std::int32_t outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, termination::status_ref errmes);

// Looks for header (filtyp as for wrtmdt) and reads its 40-character text into
// tmdate (which must be 40 long). found tells whether the header was there;
// tmdate is "??" + blanks and a non-empty lname "?" + blanks when not. lname
// receives the long name of a Header Array header. A text file is read from its
// start, line by line, for a line equal to header. Stops (tag "RDTMDT") with
// "E-Unexpected TMDATE length", "E-TEMPLN too short" (a header of 80 characters
// or more) or "E-Unexpected FILTYP" (internal errors), and with the read error
// of a line that cannot be read (read_stop); the stop ends the run.
void rdtmdt(std::int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found,
            krrun::field_ref tmdate, krrun::field_ref lname, termination::status_ref errmes);

// Writes the history header XXHS: the nhist strings from position 1 of hist,
// an array of mmhist strings of lenhist characters held one after another.
// lenhist must be 60, else the run stops with
// "E-UNEXPECTED LENGTH OF HISTORY RECORDS" (user error, tag "WRHIST"); it ends
// the run.
void wrhist(std::int32_t unit, std::int32_t mmhist, std::string_view hist, std::int32_t lenhist,
            std::int32_t nhist, termination::status_ref errmes);

// After an old file was opened as a plain unformatted file: marks thisunit as
// a Header Array file when its write type (header XXWT) is "ha"; otherwise the
// mark is left as it was. thisfilename plays no part in the decision.
void setishaifmaybe(std::int32_t thisunit, std::string_view thisfilename, termination::status_ref errmes);

// Writes the header "XXPR" to the Header Array file being written on unit: an
// integer matrix of 2 rows and 1 column holding the program version integer
// (krpvi) and the release version integer (krrcni(14)), with the long name
// "Program and KORAMEL Release version integers". Not echoed (an "XX" name).
void krwpri(std::int32_t unit, termination::status_ref errmes);
