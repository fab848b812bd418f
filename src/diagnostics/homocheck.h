// Module homocheck: the check of an automated homogeneity simulation's
// results ("homogeneity simulation = real|nominal ;"). The closure's shocks
// raised every exogenous quantity and value (real) or price and value
// (nominal) by 1 per cent; every variable of such a class must then rise by
// 1 per cent (a change variable by its level over 100) and every other
// variable stay put. The check compares each component's result with that
// expectation, prints the variables with components off it (worst first)
// and writes every component's metric, result and expectation to the Header
// Array file "<Solution file>-rhomo-sim.har" or "-nhomo-sim.har".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"

namespace homocheck {

// The check on the results in memory (the step's results at the end, endsol,
// and the levels prelev), as qgbas1::autohomosimtodo ("r" or "n") asks.
// slnun and slnop (the Solution file's unit and open flag) are not used.
// Tag "QGTHSIM". When no variable has meaningful expected results it stops
// with "E-No meaningful \"expected\" results" (user error; the text as a C
// literal, the word expected in double quotes); it ends the run.
void qgthsim(std::int32_t slnun, bool slnop, step_data::step_columns& step, termination::status_ref errmes);

// The metric of a component with expected result e and result s: e - s when
// |e| or |s| is below 1, otherwise |e - s| / min(|e|, |s|).
float calcmetric(float e, float s);

// A variable name of at most 12 characters as it is; a longer one as its
// first 6 characters, ".." and its last 4.
std::string shortenvarname(std::string_view name);

// The name of the result file: the Solution file's name without its suffix,
// then "-rhomo-sim.har" or "-nhomo-sim.har" for kind "r" or "n".
std::string result_file_name(char kind, termination::status_ref errmes);

}  // namespace homocheck
