// Automatic accuracy (subintervals whose length follows the accuracy of the
// extrapolated results) cannot be combined with every option: qgcaa refuses
// Newton's method, the low-memory options, a run without final updates and
// the SUP and SSL choices, each with its explanation, once the Command file
// has been interpreted.
#pragma once

#include <string_view>

#include "base/termination.h"

namespace accuracy_options {

// sup, ssl: the one-letter choices ("n" for none). usoebc and extuf are
// accepted and not used. The first option refused stops the run, after its
// explanation, as a user error (tag "QGCAA"):
// "E-Aut acc and Newton incompatible",
// "E-Aut acc and low memory options incompatible",
// "E-Aut acc and NUD incompatible" (no final updates) or
// "E-Aut acc and SUP,SSL incompatible". It ends the run.
void qgcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool usoebc, bool extuf, bool doud,
           std::string_view sup, std::string_view ssl, termination::status_ref errmes);

}  // namespace accuracy_options
