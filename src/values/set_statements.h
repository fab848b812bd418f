// SET statements at run time. qgst carries out one SET statement of the
// model: it works out the set's size (fixed, from an integer coefficient,
// from the number of names at a header of a data file, from a stem and index
// numbers, a copy of another set, a product, a selection by a condition, a
// ranking or a set expression), gives a set whose names are known only at run
// time its slot in the element-name table (mvinc3::stel / longstel), writes
// the names there, checks names read from files, and tests the table's
// layout: the sets with element names own contiguous slots laid end to end in
// set-number order from position 1, and mvinc1 tpstel is their total.
//
// qgincp grows the element-name table to at least 3/2 of its length, keeping
// the names (the table's allocator frees the names on "d"). qgmels turns
// every element-list code other than "u" into "k" once before the first pass.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace set_statements {

// Carries out SET statement igno. Stops, tag "QGST": user errors of the names read or built,
// "E-Illegal element name (QORVA style)", "E-Unexpected number of names", "E-One name blank", "E-Duplicate names",
// "E-Product not set up"; internal errors "E-Coeff not allocated", "E-ELAD,SSZ,STELST not consistent",
// "E-Expect TPSTEL=SKIP", "E-Unexpected ProbSetNo", "E-Expect set here", "E-Unexpected ISCOMP/SETCND,TYPE",
// "E-Expected simple KU set complement", "E-Unexpected TYPE, SZST and/or ELST",
// "E-Unexpected STTP combination in Set Equality case", "E-ELPOS problem", "E-Unexpected SZCN",
// "E-Size and Max size expected equal", "E-Expect DoneOK true [1]", "E-Expect stelstUnknown",
// "E-Expect Non-Intertemporal sets", "E-SSZ(SETNO) problem", "E-ISTEM too long", "E-Expect SETCND",
// "E-Unexpected IEIN value for ranked set", "E-Unexpected ISTEM value for Set Ranked:" followed by the value; and,
// without "E-" in front, "nread /= n1" (user error) and "mmel < elpos+i", "mmel < stnew+k1-1" (internal errors).
// Each ends the run.
void qgst(std::string_view caller, std::int32_t igno, bool sertab, termination::status_ref errmes);

// Grows the table named dname ("MMEL": the element-name table, curval its
// allocated length mmel) to hold at least minsiz positions. Stops with "E-Unexpected DNAME '" followed by
// dname and "'", or "E-curval/MMEL problem" (internal errors, tag "QGINCP"); it ends the run.
void qgincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, termination::status_ref errmes);

// stelst(1..numst): every code other than "u" becomes "k".
void qgmels(std::int32_t mmnst, std::int32_t numst, std::span<char> stelst, termination::status_ref errmes);

}  // namespace set_statements
