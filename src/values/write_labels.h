// Labels that go with written values of a coefficient or variable.
//
//   qghasecv  the set and element labelling of a header about to be written:
//             per argument its set, whether its element names are known, the
//             element names stored with the header, and the name with its
//             arguments as text; the arguments are those of the WRITE
//             statement (sets, subsets or single elements) or the declared
//             sets.
//   qghwct    the comment heading (" !" lines) written before a text array
//   qghwct2   of values: the name with its argument sets or elements, the
//             element type (qghwct2 only), the size and an optional label.
//             qghwct takes at most 7 arguments, qghwct2 any number.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "har/har_setinfo.h"

namespace write_labels {

// csvctp "cs" or "vc", csvcno its number. With usearginfo argument i runs over set argsetno(i), or stands for element
// argeltno(i) (1 or more) of it; otherwise over its declared set. The record's old element names are released first.
// Tag "QGHASECV". Stops (internal errors) with "E - csno out of range", "E - vcno out of range",
// "E-Variable not in condensed model" (a variable substituted out or omitted), "E-bad csvctp (cs/vc): " followed by
// csvctp, or "E-NumArgElt/NumSetWithElt problem"; it ends the run.
void qghasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
              const std::array<std::int32_t, 15>& argeltno, krbas1_procedures::tphasetandeltinfo& hasetandeltinfo,
              termination::status_ref errmes);

// Heading of a text array of at most 7 arguments (more stops the run with
// "E-Cannot handle NIND>7. Use QGHWCT2 instead?", internal error, which ends the run). num: sizes; stn, eln: set and
// element number (0 for a whole set) per argument; st is not used. The set and element names come from the model
// tables. Written to unit txun in mode "u" (terminal and LOG file when txun is 0). Tag "QGHWCT".
void qghwct(std::int32_t txun, std::string_view csname, std::int32_t nind, const std::array<std::int32_t, 7>& st,
            const std::array<std::int32_t, 7>& num, char setsep, std::string_view wrlabel,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln,
            termination::status_ref errmes);

// The same for any number of arguments, naming the element type csvcdatatype ('r' real, 'i' integer, 's' string;
// another letter stops the run with "E-Unexpected type: " and the letter, internal error under the tag "QGHWCT",
// which ends the run).
void qghwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             const std::array<std::int32_t, 15>& num, char setsep, std::string_view wrlabel,
             const std::array<std::int32_t, 15>& setnoarray, const std::array<std::int32_t, 15>& eltnoarray,
             termination::status_ref errmes);

}  // namespace write_labels
