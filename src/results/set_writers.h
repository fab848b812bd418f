// Writers of set elements and set mappings.
//
//   qgwse   the elements of one set: a Header Array character header, a text
//           data-file string array or a GAMS set block (qgwseg).
//   qgwase  every set with known elements of the current part of the model
//           (the first pass: the main part; post-sim pass 3: the post-sim
//           part) to a Header Array file, one character header per set.
//   qgwmap  a set mapping, as the codomain positions of its domain elements
//           or as the codomain elements' names, over its whole domain, a
//           subset of it or one element.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "values/values_hooks.h"

namespace set_writers {

// flform "h", "t" or "g". Tag "QGWSE ". A set whose elements are not known (stelst not "k") stops with
// "E-Unexpected STELST " and the letter, another flform with "E-Unexpected FLFORM: " and the letter (internal
// errors, nothing written); the stop ends the run.
void qgwse(char flform, std::int32_t actun, std::int32_t setno, std::string_view header, std::string_view lname,
           termination::status_ref errmes);

// Tag "QGWSEG". A set whose elements are not known stops with "E-Unexpected STELST " and the letter (internal
// error); it ends the run.
void qgwseg(std::int32_t actun, std::int32_t setno, termination::status_ref errmes);

// The header of set i on a sets file: its element header unless another
// set's element header is the same (case ignored); otherwise a four-digit
// number, i (blank element header) or first i + numst, raised by numst while
// it clashes with an element header.
std::string set_header(std::int32_t i, termination::status_ref errmes);

// Tag "QGWASE". Neither fstpas nor postsimpass3 stops with "E-Expect FSTPAS or PostsimPass3 to be true here", a
// flform other than "h" with "E-Unexpected FLFORM" (internal errors, no set written); the stop ends the run.
void qgwase(char flform, std::int32_t actun, bool fstpas, bool postsimpass3, termination::status_ref errmes);

// The arguments of qgwmap (the record of the value routines' hook table).
using mapping_args = values_hooks::mapping_args;

// Tag "QGWMAP". Its stops, all internal errors and all before anything is written:
// "E-Expect NIND=1 when writing set mapping", "E-Cannot write header longer than 4 here", "E-Element out of range",
// "E-Not a subset" (the set asked for is not a subset of the domain), "E-Mapping value outside its codomain". Each
// ends the run.
void qgwmap(const mapping_args& a, termination::status_ref errmes);

}  // namespace set_writers
