// Set expressions: a set defined by unions, intersections, disjoint unions,
// complements and relative complements of other sets and quoted single
// elements, grouped by brackets. The model compiler stores each expression as
// a run of terms in qgbas1 (set numbers, operator codes and singleton marks;
// see tables/qgbas1.h). qgstexp evaluates one set's expression, left to right
// with only brackets changing the order, into the names of its elements on
// qgbas1's element stack (or only into its size). Membership tests go through
// the duplicate-test hash table of krdup1, names compared on 12 characters
// ignoring letter case.
//
// Two callers: the SET statement executor ("qg": names from the element-name
// table mvinc3) and the SET parser of extra statements ("qb": names from the
// element scratch file, 52-character records). A user error (a disjoint union
// that is not disjoint, a complement of a set that is not inside) stops a
// "qg" run; a "qb" caller gets doneok false and errortype.
//
// qgstexp1 writes the text of a span of an expression for the messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"
#include "tables/krcm.h"

namespace set_expressions {

// Evaluates the expression of set setno for caller "qg" or "qb". Stops, tag "QGSTEXP": in a "qg" run the user errors
// "E-Sets not disjoint" and "E-Error forming set complement" (after a message naming the element; a "qb" caller gets
// doneok false instead); internal errors of its arguments: "E-Expect ELTUN nonzero for QBSST",
// "E-Expect ELTUN zero for QGST", "E-Unexpected CALLER: " followed by caller,
// "E-Do not allow both JustDoSize and DoElements true"; and internal errors of the evaluation:
// "E-CheckSetSize problem for union", "E-CheckSetSize problem for intersect", "E-CheckSetSize problem",
// "E-Check Elt2 problem, union", "E-Check Elt1 problem, intersect", "E-Check elt problem",
// "E-Check Long Elt2 problem, union", "E-Check Long Elt1 problem, intersect", "E-Check long elt problem",
// "E-Expect 2 sets on set expression stack", "E-When JustDoSize is true, do not expect " followed by the operator,
// "E-Found duplicate elements when putting set1 into hash table",
// "E-Found duplicate elements when putting set2 into hash table",
// "E-Found duplicate elements in set after complement operator", "E-Unexpected STAT value",
// "E-Unexpected STAT value, intersect", "E-Union elt start Set2 problem", "E-Unexpected OP: " and
// "E-Unexpected OP in state 1: " (each followed by the operator), "E-DimSetSingletonArray problem",
// "E-Expect STATE=2 at end of expression", "E-Unexpected value in state 2",
// "E-Expect at least one operator on stack in STATE 2", "E-Expect TopSetExpStack=1 and TopSetExpOpStack=1",
// "E-Expect ELTUN nonzero". Each ends the run.
void qgstexp(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool doelements, bool justdosize,
             std::int32_t infun, bool extras, std::int32_t rdlno, std::int32_t sttok, std::int32_t cmdnum,
             const krcm::cmf_store& cm, bool& doneok, krrun::field_ref errortype,
             std::int32_t& setsize, std::int32_t& neweltstart, termination::status_ref errmes);

// Text of terms startpos..endpos (positions in setexparray); isset when the
// span is one set term. thisexpression is cut to its width (2048 as a rule);
// a longer text stops the run with "E-ThisExpression not long enough" (internal error, tag "QGSTEXP1"),
// which ends the run.
void qgstexp1(std::int64_t wholeexpressionstartpos, std::int64_t setsingletonarrayskipthisexp,
              std::int64_t startpos, std::int64_t endpos, std::int32_t mmnst,
              std::span<const fixed_text::text<12>> stnam, bool& isset, krrun::field_ref thisexpression,
              termination::status_ref errmes);

}  // namespace set_expressions
