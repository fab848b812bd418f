// The summary, at the end of a simulation, of the warnings that equations
// were not satisfied very accurately (lnrens): how many there were, how many
// came from subintervals that automatic accuracy redid (and so do not affect
// the solution), and whether there are so many that the run must end with an
// error once all its files are written.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace equations_summary {

// More counted warnings than this end the run with an error.
inline constexpr std::int32_t warning_limit = 100;

// nwensalloksubint: the warnings of accepted subintervals (0 without automatic
// accuracy). Sets errmes only on the two error outcomes, which it returns to
// the caller to end the run with. nsint, dmstsl, nmstsl, mstsl and totrow are
// not needed. Tag "LNRENS". It stops nothing itself: the two statuses it sets
// (with the error-return trace line) are "E-Expect NWENSAllOKSubint=0" (without
// automatic accuracy, a count of accepted subintervals' warnings; nothing is
// reported) and "E-Too many equations not well satisfied" (more than
// warning_limit counted warnings, after the summary).
void lnrens(std::int32_t nwens, bool autacc, std::int32_t nwensalloksubint, termination::status_ref errmes);

}  // namespace equations_summary
