// Variables of the model that the closure cannot reach. The closure divides
// the components of the condensed system into exogenous and endogenous; a
// variable backsolved for (its results computed from the condensed system's
// after each solve), substituted out or omitted from the model is outside
// it. Closure, swap, shock and subtotal statements look names up among the
// condensed system's variables only, so that without this check such a
// variable, which the model lists and whose results the Solution file
// holds, would be reported as unknown. refused says what it is, what the
// statement cannot do with it and what to do instead. (The statements that
// choose results to keep choose among the backsolved variables too: they
// do not call it.)
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "tables/krcm.h"

namespace outside_system {

// The kind of statement that names the variable: what it would do with it.
enum class statement_kind { exogenous, endogenous, swap, shock, subtotal };

// When name (the word of statement cmdnum of the stored Command file cm at
// relative position start) names
// a variable of the model outside the condensed system (with levok also by
// the coefficient that holds the levels value of a variable with results):
// the statement shown with the name marked, what the variable is, what a
// statement of that kind cannot do with it and what to do, and the run
// stopped as a user error under the caller's tag
// ("E-Variable is backsolved for", "E-Variable is substituted out",
// "E-Variable is omitted from the model"). True then (also when the stop
// returns); false for any other name, which the caller looks up as before.
bool refused(std::string_view name, bool levok, statement_kind kind, std::int32_t cmdnum, std::int32_t start,
             const krcm::cmf_store& cm, std::string_view tag, termination::status_ref errmes);

}  // namespace outside_system
