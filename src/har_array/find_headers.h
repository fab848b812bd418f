// Finding, sizing, skipping and listing headers.
//
// A file of the older sequential layout has no index: a header is found by
// reading its records one after another until a record begins with the
// wanted name. psfils and posfil do that for any sequential unformatted file
// whose records begin with a four-character key (the Auxiliary Statement
// file's sections, records of the LU work files, ...). rhmd1v2, rhmd1 and
// skarb size and skip counted-block arrays (on sequential units and on units
// opened for stream access, where the routines keep the byte position of the
// next record themselves). rhmdv2, rhmd1h and lsthd2 answer for either
// layout: from the header index of a Header Array file ("ha") or by reading
// through a file of the older layout ("4b").
//
// A named record is a record whose first four characters are not all blank;
// on files written with the fill of four blanks only header name records are
// named records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// Searches the unit for the record whose first len(char_) characters equal
// char_ (exact, case-sensitive): from the current position to the end of the
// file, then once from the start of the file. tempch, of the same length as
// char_, receives the characters read. Found: succes true and the unit stands
// right after that record. Not found: succes false and the unit is rewound.
// Lengths that differ stop the run ("CHAR and TMPCH not the same length",
// class prog_err_id); a read error (also a record shorter than char_) writes
// "Header is: <name>" and stops the run as a read error with errmes.
void psfils(std::int32_t unit, std::string_view char_, krrun::field_ref tempch, bool& succes,
            termination::status_ref errmes);

// psfils, but a header that is not found is reported on the terminal with the
// unit number and the name, the file on the unit is described, and the run
// stops as a user error with "E-Header \"<name>\" not found".
void posfil(std::int32_t unit, std::string_view char_, krrun::field_ref tempch, termination::status_ref errmes);

// Reads the first counted-block record at the current position (isblnk: its
// records carry the four-character fill) and returns its total in ndata.
// noskip: the unit is left at the start of that record; otherwise after the
// whole array (records after the first are skipped with skarb; without the
// fill that stops the run with "Deprecated feature HAR without blank").
void rhmd1v2(std::int32_t unit, bool isblnk, bool noskip, std::int32_t& ndata, termination::status_ref errmes);
// rhmd1v2 with noskip false.
void rhmd1(std::int32_t unit, bool isblnk, std::int32_t& ndata, termination::status_ref errmes);

// Skips nskip (>= 1) whole counted-block arrays from the current position.
// filpb is the fill expected, tfilpb a buffer of the same length for the fill
// read. On a stream unit an array may use the 8-byte counter form (first
// record's counter -1); on a sequential unit that form is refused. Damaged
// arrays stop the run under the tag "SKARB": texts with no "E-" as user errors
// ("File size is wrong" for a fill buffer of another length,
// "Header Corrupted: Non blank at start" and
// "Header Corrupted: Non blank at start:" followed by the fill read); internal
// errors "E-V3-Header not allowed on 4B file",
// "E-Expect NRECI8 to be at least 1", "E-Expect KRECI8 to decrease by 1 [1]",
// "E-Expect KRECI8=1 at the end", "E-Unexpected negative NREC"; broken 4-byte
// counters and an nskip below 1 as user errors with errmes; a record that
// cannot be read with the read error. A context that takes the class gives the
// stop back, and skarb returns with the unit where the walk left it.
void skarb(std::int32_t unit, std::int32_t nskip, std::string_view filpb, krrun::field_ref tfilpb,
           termination::status_ref errmes);

// Whether the file on thisunit holds header (found) and its number of data
// items (ndata, -1 when missing). readstyle "ha": from the header index;
// "4b": by psfils (the name must have 4 characters), after which the unit
// stands after the header's first array. Another style stops the run with
// "E-Unexpected ReadStyle:<style>". With headermustexist a missing header
// writes "Header \"<name>\" not found." and stops the run
// ("E-Header not found", class prog_err_id). Tag "RHMDV2"; a context that takes
// the class gives the stop back, and rhmdv2 returns (found false; ndata -1
// after a missing header, unchanged after a bad style).
void rhmdv2(std::int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, std::int32_t& ndata, termination::status_ref errmes);
// The file's write type from krflwt, then rhmdv2 with headermustexist true.
void rhmd1h(std::int32_t unit, std::string_view header, std::int32_t& ndata, termination::status_ref errmes);

// Counts the headers of the file on unit in nhead and, unless counto, stores
// their names blank-padded in head(1 .. nhead). The elements of head are the
// caller's strings; their length (the size of each std::string, normally 40) is
// the element length and must be at least 40 unless counto
// ("E-Strings in HEAD() array may be too short", class prog_err_id, tag
// "LSTHD2"). mmhead is the number of elements that may be filled (at most
// head.size() are), dname its name for the size message of incpar. ishafile:
// names from the Header Array index; otherwise the first four characters of
// every named record of the file, a record that cannot be read stopping the run
// with the read error (read_stop). The unit is rewound at the end. Each stop
// ends the run.
void lsthd2(std::int32_t unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname,
            std::span<std::string> head, std::int32_t& nhead, termination::status_ref errmes);
