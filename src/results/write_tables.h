// WRITE(TABLE): several coefficients or variables side by side in one text
// table (qgwrtbl). The columns of a write stand in cvwritetable after those
// of the earlier table writes (a coefficient by its number, a variable by
// minus its number); the write's own arguments give the rows, one per
// element, or element pair, of the sets it ranges over, the first argument
// varying fastest. Each line is one record beginning with a blank:
//
//    (three blank lines)
//    ! Table with 3 columns of values:
//    ! Table has 6 rows which range over (COM:REG)
//   (a line of one blank)
//       (COM:REG)  , VOUT,  SHARE,  x,
//       food:north ,  10.000000,  0.50000000,  2.5000000,
//
// (row labels from the element names, type "S", or the long element names,
// type "L"; type "N" has no row-label column). Real values are written in
// 1PG15.8E2 with their blanks removed, integers left-justified, strings as
// they are, each column followed by a comma.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace write_tables {

// igno: the statement; thiswriteno: its number among the writes; wrun: the
// unit written (0: the terminal and LOG file). Tag "QGWRTBL". Its stops, all internal errors: before anything is
// written "E-Unexpected wrTableType: " and the letter, and "E-Element " followed by the element's name,
// " not found in " and the set's (a fixed element not in a column's declared set); after the heading lines,
// "E-Not implemented" (more than two arguments); at a row, "E-MaxLenLine is too small" (a line too long to write,
// the rows before it written). Each ends the run.
void qgwrtbl(std::int32_t igno, std::int32_t thiswriteno, std::int32_t wrun, termination::status_ref errmes);

}  // namespace write_tables
