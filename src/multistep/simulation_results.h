// The results of a simulation on the Solution file (qgcmst): the stored
// solutions (the subtotals, then the separate multi-step calculations asked
// for by "SSL = NONE|all|last ;") and the cumulative solution, each
// restricted to the cumulatively-retained endogenous components listed under
// CMND on the CND work file.
//
// Header Array layout: NS1A and STLS (when a solution is stored), then per
// group of stored solutions nnnC (component counts), nnnL (component lists)
// and nnnS (retained values), then CUMS, STDS and STNL. A group holds up to
// (stored - 1) / 999 + 1 solutions (2 with debug option 172 when that is 1).
// The older "4b" layout writes STLS, per solution its records and counted
// blocks, then the CUMS records.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "closure/step_data.h"

namespace simulation_results {

// ssl "a", "l" or "n"; xmcndr the length of the "4b" work vector;
// totcumendogretained (tcndr) must hold the number of retained components on
// entry and is checked against the count of the CMND list; sbtop/sbtun and
// ensop/ensun the subtotal and ENS work files; shcomp the shocked counts of the
// condensed variables. Reads the step's record (the number of subtotals and
// calculations, the solution sizes, the multi-step solutions and the
// end-of-subinterval results), the component lists of mvinc5, the CND work file
// name and the Solution file's layout. Tag "QGCMST". Stops, internal errors
// unless said: "E-Unexpected SSL: " followed by the letter,
// "E-Expect ENSOP to be true" (subtotals to store without the ENS work file),
// "TCNLST problem" (no "E-" in front: the CMND list's total not tcnlst),
// "E-TCNDR differs from the retained components on the CND work file",
// "E-XMCNDR smaller than TCNDR", "E-Unexepcted SubtNoRead (ENSUN)" (a subtotal
// record out of order), "E-TBCOL problem after R1R1BD",
// "E-More retained components than TCNDR", "E - Subtotal unit not open" (spaces
// round its dash), the integer comparisons of counts read (tag "TSTEQI"), a
// failed write of a name record (write error, with the status as it then
// stands), and those of reading and writing the work records. Each ends the
// run.
void qgcmst(std::int32_t slnun, char ssl, std::int32_t numbvc, std::span<const std::int32_t> bvcncp,
            std::int32_t xmcndr, std::int32_t numcvc, std::int32_t& totcumendogretained, bool sbtop,
            std::int32_t sbtun, bool ensop, std::int32_t ensun, std::span<const std::int32_t> shcomp,
            step_data::step_columns& step, termination::status_ref errmes);

}  // namespace simulation_results
