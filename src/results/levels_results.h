// The levels results at the end of the Solution file (wrlsl4): which
// variables of the results have levels values (LVOK), where each one's
// values start (PLEV, "ha" only), and the pre- and post-simulation levels
// (LEVB, LEVA). The older "4b" layout also carries the linear solution
// (LINS) and, under STLV, the levels restricted to the cumulatively-retained
// components of the CND work file (1.0E10 for a variable without levels).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace levels_results {

// whichtowrite: "A" all, "v" the variable flags, "L" the linear solution,
// "b" the pre-simulation and "a" the post-simulation levels. Tag "WRLSL4". Its stops, all internal errors:
// "E-Unexpected WhichToWrite:" and the letter, "E-TLVAL exceeds MMLVAL" (both before anything is written),
// "SKIP/TLVAL problem" and "TCNLST problem" (texts without the "E-" in front), "E-Check after SBSET failed",
// "E-LevResXSkip problem", "E-Cmpwk3Skip problem", "E-LvalSkip problem" (counts of the STLV part that do not agree).
// Each ends the run.
void wrlsl4(std::int32_t slnun, std::string_view writetype, char whichtowrite, std::int32_t numbvc,
            std::span<const char> vclvc1, std::int32_t mbncol, std::int32_t tbcol, std::span<const float> endsol,
            std::int32_t mmlval, std::int32_t tlval, std::span<const float> prelev, std::span<const float> pstlev,
            std::span<const std::int32_t> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp,
            termination::status_ref errmes);

}  // namespace levels_results
