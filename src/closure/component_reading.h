// Reading component numbers typed at the terminal (or taken from the
// Stored-input file), and asking for the components of one variable.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace closure_lists {

// One line of component numbers parsed with clcmp2, the variable's name and
// size not being known.
void clcmp(std::string_view action, std::string_view line, std::int32_t dcomp, std::string_view dname,
           std::span<std::int32_t> comp, std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar, bool& ok,
           bool& isinc, bool& fndend, std::int32_t& endpos, bool endni, bool endsco, bool dupok,
           termination::status_ref errmes);

// Reads exactly ntot component numbers typed on one or more lines into comp
// after skip positions (capacity dcomp named dname), lines of llinew
// characters (at most 200 are read). reply: "ok" when read, "no" when a line
// was refused (the parser has told the user why).
void rdcmp(std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp, std::int32_t ntot,
           std::int32_t skip, std::int32_t llinew, std::string& reply, termination::status_ref errmes);

// Asks for the number of components of vname to set to desc (1 to ncomp0)
// and then for that many component numbers; doneok false when the list could
// not be read.
void chgcn(std::string_view vname, std::int32_t ncomp0, std::string_view desc, std::int32_t mmcomp,
           std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, std::int32_t llinew,
           std::int32_t& ncmp, bool& doneok, termination::status_ref errmes);

}  // namespace closure_lists
