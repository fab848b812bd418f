// The SET statement after "xset": qbsst reads
//   [ "(" INTERTEMPORAL | NON_INTERTEMPORAL ")" ] name [ #information# ] [ SIZE n | SIZE coef | MAXIMUM SIZE n ]
//   [ "(" element-list ")" | READ ELEMENTS FROM FILE logical HEADER "hdr" | SIZE coef
//     | "=" set1 | "=" set1 x set2 | "=" set1 RANKED UP|DOWN BY coef-or-var ] ;
// where an element list holds names and ranges of numbered names (c1 - c10).
// A copy of a set (S = COM) adds the pair of subset entries S in COM and COM
// in S, with a statement each; a product (P = COM x REG) builds its element
// names from the two sets' names (qgelpr) when both are fixed; a ranked copy
// takes set1's elements in the order of the values of a one-argument real
// coefficient (or, in post-sim statements, variable) over set1, when the
// statement runs.
// The element names go to the element scratch file (unit eltun of qbunits),
// set k's element j in record tpstel + j; the set is appended to the set table
// only when the statement holds no error.
//
// A set expression (S = A + B, S = A UNION "x", S = (A - B) INTERSECT C)
// is stored with the set (qgbas1) and worked out at once when every set in
// it has fixed elements; S = A - B with B's elements not known is the
// complement form, worked out when the statement runs. The subset relations
// the form of the expression implies are added with a statement each.
// An intertemporal set ((INTERTEMPORAL) T ...) takes fixed elements or a
// range of a stem with offsets in brackets, each an integer, an integer
// parameter or a parameter plus or minus an integer (p[0] - p[NT - 1]); its
// element names are made when the statement runs.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "statements/statement_reader.h"

namespace set_statement {

// What an accepted SET statement hands back for its set-table entry.
struct set_facts {
  bool eof = false;          // the text ended before ";"
  std::int32_t tbn = 0;      // the new set's number
  char szst = 'u';           // how the size is known: "f" fixed, "c" by a coefficient, "e" by the elements read
  std::int32_t elfn = 0;     // READ ELEMENTS: logical file
  std::string elhd = "    ";  // and header
  std::int32_t szcn = 0;     // coefficient of the size
  std::int32_t iscn = -1, iecn = -1, isin = 0, iein = 0;
  std::string istm = "      ";
  char stcui = ' ';   // "=" a copy of another set, "p" a product of two, "r" ranked, "e" an expression
  bool setcnd = false;
  std::int32_t tbn2 = 0;  // the last subset entry the statement added (0: none)
  char stp = 'e';         // their kind ("C" for the complement form)
  std::int32_t enfn = 0;
  std::string enhd = "    ";
};

// One SET statement; tpstel (in out) counts the element addresses in use.
// Entry numst + 1 of the set table must exist. Tag "QBSST". Its stops, all internal errors: of the parser,
// "E-DimNTermsSetExp is too small", "E-DimNumSetSingleton is too small" (before the statement is read),
// "E-Unexpected state", "E-Unexpected message state", "E-Expect ELTUN nonzero", "E-Unexpected ProbSetNo",
// "E-MaxTermsExpression is too small [" and "E-MaxSingletonExpression is too small [" (each followed by a number
// and "]"), "E-Set expression store too large", "E-Expected FirstSetFound TRUE"; after it, for a statement found
// wrong (krok false) that still added sets, subsets or statements,
// "E-Must not increase NUMST/SS/IG if KROK is false". Each ends the run.
void qbsst(std::int32_t& tpstel, set_facts& f, const statement_reader::statement_text& s,
           termination::status_ref errmes);

}  // namespace set_statement
