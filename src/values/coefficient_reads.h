// Reading the values of one coefficient, or of the part of it that a READ
// statement names, straight into its storage (qgrdpcu).
//
// The read is described per argument by a start, a count and a chain of
// subset maps: an argument that names one element reads that position only;
// an argument over a subset of the declared set reads the subset's elements
// and places them through the maps of the declared subsets that lead from the
// subset up to the declared set. Header Array files are read by the array
// layer, which places the values through the chains; a check-on-read of the
// header's labels follows. Text files and the terminal are read by the
// text-array reader of the text data layer (rwrictxss).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace coefficient_reads {

// filetype 'h' Header Array file, 't' text file or terminal; actp "cs" the coefficient's values, "uc" its update array;
// rdargsetno / rdargeltno the set each argument runs over and the element it names (0 none); doingpostsim: the
// statement is of the post-sim part; chstel the check-on-read letters ("nnnn" for none); txoo (out) the text layout
// found. Every failure stops the run. Tag "QGRDPCU". A failed read of a text file or the terminal stops with
// "E-Error from RWRI[C]TXSS" (user error). Internal errors: "E-Unexpected FileType: " and "E-Unexpected ACTP: " (each
// followed by the value), "E-MMCSARG too small", "E-Expect subset", "E-What is happening here?",
// "E-Coefficient storage smaller than its size", "E-Expect NIND at most 7", "E-DimSSMPSK in QGRDPCU is too small",
// "E-Expect PointerDim=1 when are reading into char", "E-Not implemented for NIND>10 [text case]". Each ends the run.
void qgrdpcu(std::int32_t readunit, char filetype, std::string_view header, std::string_view actp, std::int32_t csno,
             const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
             bool doingpostsim, std::string_view chstel, bool report, krrun::field_ref txoo,
             termination::status_ref errmes);

}  // namespace coefficient_reads
