// Writers that complete the text data-file format for output files: the
// preamble at the top of a new text file (txtbgf), a character array as a
// "strings" array (txwcar), and a set mapping as an integer or a character
// array with a comment on each value (wrmptx).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "textnum/krdup1.h"

// action "top": the nine preamble lines on outun. Tag "TXTBGF". Stops with
// "E-Unexpected ACTION" (internal error) for any other action, and as a
// write error (the unit and the I/O status reported) when a line is not
// written; the stop ends the run.
void txtbgf(std::string_view action, std::int32_t outun, termination::status_ref errmes);

// Strings arrst .. arrst+nput-1 of arr (dimarr declared), chl characters
// each, after their how-much-data line (with header and long name when
// wrhdln). Tag "TXWCAR". A length or position out of range (chl not in 1 to
// the names' length and 2048, arrst below 1, nput below 0, the last string
// beyond dimarr) stops the run in tstlei with the check's code spelled out
// ("E--TYPE: 1  POSITION: 110" to 160, internal error), which ends the run.
void txwcar(std::int32_t unit, const krdup1::name_list& arr, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t nput, std::int32_t chl, bool wrhdln, std::string_view header, std::string_view lname,
            termination::status_ref errmes);

// The mapping mapint(mapisk + k) of the elements k of set domstn into set
// codstn, as integers (wrtp 'i') or codomain names (wrtp 'c'). The set
// tables are numbered from 1. Tag "WRMPTX". Its stops, all internal errors:
// "E-Unexpected WRTP" for another kind, "E-Unexpected CODESK for WRTP c"
// (names asked for a codomain set whose names are not known), and a negative
// integer of the map
// ("E-At line __LINE__: Negative integer not allowed in krpitc", tag "KRPITC",
// the text put in errmes). They end the run.
void wrmptx(char wrtp, std::int32_t outun, std::string_view mapnam, std::int32_t dmapi,
            std::span<const std::int32_t> mapint, std::int32_t mapisk, std::int32_t domstn, std::int32_t codstn,
            std::int32_t mmnst, std::span<const std::int32_t> ssz, std::span<const fixed_text::text<12>> stnam,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes);
