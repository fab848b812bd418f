// Reading a set mapping (qgrmpe): an integer coefficient of one argument that
// holds, for each element of its domain set, the position of its image in
// the codomain set. The data give the images as element names, one per
// value, from a Header Array file (a character header), a text data file or
// the terminal; every name must be an element of the codomain (letter case
// not counted). A READ over a subset of the domain places each name at the
// subset element's position in the domain through the subset maps.
//
// Names typed at the terminal in the preliminary pass are kept as a header
// of the file of terminal answers (unit mvinc1 rdtun), named by the read row
// in four digits; the first pass reads them back from there.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace mapping_reads {

// igno: the READ statement; actun: unit of the open file (0 the terminal); argument 1 of fullargsetno / argsetno /
// argeltno is used (declared set, set the statement names, element it names or 0); dftopt (out) the text layout found.
// Every failure stops the run. Tag "QGRMPE". User errors: "E-Unexpected number of strings",
// "E-Unexpected length of strings", "E-Expected character data, found " followed by "real data" or "integer data",
// "E-Element not in codomain"; internal errors: "E-Expect set mapping here", "E-Unexpected data type: " and
// "E-Unexpected SSTP: " (each followed by the letter), "E-Not a subset", "E-Mapping position outside its storage".
// Each ends the run.
void qgrmpe(std::int32_t igno, std::int32_t actun, const std::array<std::int32_t, 15>& fullargsetno,
            const std::array<std::int32_t, 15>& argsetno, const std::array<std::int32_t, 15>& argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, krrun::field_ref dftopt, termination::status_ref errmes);

// The header of a read row on the file of terminal answers: "0007" for row 7.
std::string terminal_header(std::int32_t rdno);

}  // namespace mapping_reads
