// The extra statements of the Command file: model-language statements after
// the keywords xfile, xset, xsubset, xwrite, xdisplay, xtransfer and xpostsim
// (written exactly so, in lower case).
//
// qgpeac checks them once, after the model tables have been filled from the
// Auxiliary files: each gets a number in the statement table, is parsed and
// checked against the model's names, and is entered in the model's tables as
// if the model had it. Every wrong statement is reported before the run stops
// (after the last one). The statements to carry out are recorded, in order,
// on the EXS work file, one record each (four blanks, the two-letter kind,
// the 4-byte statement number), ended by "dn"; the main program reads it back
// on every pass that runs the model's statements and hands each record to
// the executor qgdeac. Messages of the parsers go to the terminal or LOG and
// to the Information file (suffix ".inx"), which is removed once all
// statements are read.
//
// FILE, SET (from listed elements, a size or elements read from a file),
// SUBSET statements with the relations they imply, WRITE, DISPLAY and
// TRANSFER statements and post-sim brackets are read.
#pragma once

#include <cstdint>

#include "base/termination.h"
#include "tables/krcm.h"

namespace extra_driver {

// Length of an EXS record: four blanks, the kind, the 4-byte statement number.
inline constexpr std::int32_t exs_payload = 10;

// Checks and records the extra statements. exsun: the EXS unit (taken here);
// exsop: the file is open; exsuse: at least one record was written (then the
// file is ended with "dn" and rewound); allexs: the model allows extra
// statements; el2un: the element work file. Tag "QGPEAC". Its stops: "E-Unable to open EXS file" and
// "E-Unable to open INF file" (user errors, tag "QGPEBG", before any statement is read); an extra statement in a
// model that does not allow them, "E-Extra statements not allowed" (user error); a statement whose reader met the
// end of its text, "E-EOF error"; a coefficient of a SET statement of an assigned-status letter it does not know,
// "E-Unexpected CSAS"; "E-Unexpected STTP", "E-Expect ss" (internal errors); after the last statement, when any
// was wrong, "E-Errors found in "extra" statements on Command file" (user error, tag "QGPEND"), and then, for
// post-sim flags other than "y" or "n", "E-Bad ST/SSPOSTSIM - see earlier messages" (internal error). The stop ends
// the run.
void qgpeac(std::int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, const krcm::cmf_store& cm,
            std::int32_t el2un, termination::status_ref errmes);

// Writes one record of the EXS file. A failed write stops with "E-Write error on EXS file" (write error, tag
// "QGPEAC", with the status and the unit); it ends the run.
void write_exs_record(std::int32_t exsun, std::string_view kind, std::int32_t igno, termination::status_ref errmes);

// One record of the EXS file: the kind and statement number. A failed read, a short record or the end of the file
// (the file ends with its "dn" record, so an end met here is a fault) is reported for the unit and stops with
// "E-Error reading the EXS file" (user error, tag "QGPROG"); it ends the run.
bool read_exs_record(std::int32_t exsun, std::string& kind, std::int32_t& igno, termination::status_ref errmes);

}  // namespace extra_driver
