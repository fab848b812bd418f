// Text files held in result files: the lines of a text file (or of a
// direct-access file of fixed-length character records) copied into a file of
// results, as one character header of a Header Array file or as one group of
// records of the older sequential layout, and copied back out. The opening of
// a run's new files stores the Command file under "CMDF" this way.
//
// Record group of the older sequential layout (each record framed by the
// 4-byte record lengths, no counted blocks):
//   1            the header name (4 characters)
//   2            4 blanks, line count (4-byte integer), line width (4-byte integer)
//   3 .. n + 2   4 blanks, then the first line-width characters of one line
// The line width is the largest length of a line without trailing blanks, at
// least 1. On a Header Array file the text is a character header of n strings
// of the line width, with the long name "Lines of the Command file" (CMDF),
// "Lines of the STI file used to run QORVA" (STFL), "Lines of the QORVA Input
// file" (QBFL) or "[Written by KRDT4B]".
//
// Lines are handled in a buffer of 512 characters: longer lines are cut.
// Copied out to a text file, each line is written without its trailing blanks
// but at least one character long (an empty line comes back as one blank).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

// Width of the line buffer.
inline constexpr std::int32_t krdt4b_mmline = 512;

// action (compared exactly) names the source and the destination:
//   "tto4b" "ttoha" "dto4b" "dtoha"   text (t) or direct-access (d) file on
//                                     drtun into the file on unfun
//   "4btot" "4btod" "hatot" "hatod"   header on unfun out to the text or
//                                     direct-access file on drtun
//   "4bto4b"                          group on drtun to the file on unfun
// drtun: formatted sequential for t, direct access with records of lldaf
// characters (at most 512) for d. unfun: a Header Array file (indexed, for
// reading) or a file of the older sequential layout (unformatted sequential;
// a group is searched from its current position, then from its start).
// header: exactly 4 characters.
// headfd (out, "from" actions): whether the header was found; when it was
// not, nothing is written and totlin is left as it was.
// totlin: t sources (out) lines copied; d sources (in) records to copy;
// "from" actions (out) lines copied.
// errmes: the caller's status text, with which failures of reading and writing
// stop the run (read read_err_id, end of file end_in_read_err_id, write
// write_err_id). Wrong arguments and stored sizes stop the run as internal
// errors (class prog_err_id, tag "KRDT4B"): "E-Unexpected ACTION: " and the
// action, "E-MMLINE is too small" (lldaf or a stored line longer than 512),
// "E-HEADER problem" (header not 4 characters), "E-LLDAF,MAXL problem" and
// "E-ChLRead is too large" (stored lines longer than the records of drtun),
// "E-NSRead problem" (fewer lines read than the header holds). The stop ends
// the run.
void krdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin, termination::status_ref errmes);
