// The explanation of a non-zero status of the sparse package (lniflg):
// a structurally or numerically singular left-hand side, too little storage
// (with the parameter to raise and the value to raise it to), the warning
// that MA48C's own refinement did not converge, or an unexplained problem.
// Apart from that warning and the harmless statuses, every case ends the run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace lu_failures {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view lhs_structurally_singular = "E-LHS structurally singular";
inline constexpr std::string_view lhs_numerically_singular = "E-LHS numerically singular";

// COMMON qgsin1: the left-hand side was found singular.
struct qgsin1_state {
  bool lhsing = false;
};
qgsin1_state& qgsin1();

// caller "qg", "mv" or "ln"; whichr "ma28a", "ma48a", "ma48b" or "ma48c";
// iflag MA28A's status; info MA48's information array (info[0] = INFO(1));
// calctp "1" one-step, "m" multi-step; licn/namec and lirn/namer the lengths
// and the users' names of the factor arrays; minicn/minirn MA28A's minimum
// lengths. Its stops, tag "LNIFLG": "E-Unexpected WHICHR",
// "E-Unexpected CALCTP", "E-Unexpected CALLER" (internal errors); after the
// explanation, the user errors "E-LHS structurally singular" and
// "E-LHS numerically singular" (qgsin1().lhsing set first), "E-Must increase "
// with namec, or with namec " and/or " namer (cut to 70 characters),
// "E--Problem detected in MA28A", "E--Problem detected in MA48C" and
// "E--Problem detected in MA48A/MA48B". MA48C's refinement that did not
// converge is no stop: errmes gets
// "W-Iterative refinement in MA48C did not converge". The singular-step
// context gives back the two singular texts, and lniflg then returns at once;
// the others end the run.
void lniflg(std::string_view caller, std::string_view whichr, std::int32_t iflag, std::span<const std::int32_t> info,
            std::string_view calctp, std::int32_t licn, std::string_view namec, std::int32_t lirn,
            std::string_view namer, std::int32_t minicn, std::int32_t minirn, termination::status_ref errmes);

}  // namespace lu_failures
