// Shock values typed at the terminal (or taken from the Stored-input file),
// or read from text files named there (lnshk), for the shocked components
// the user chose in the component dialogue: all equal to one, one uniform
// value per variable, or the values one by one, typed or from a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace shock_terminal {

// Fills shock(1..tshock) in variable order, shkcmp(v) values for variable v;
// shkun is the unit a shock file is opened on, shfile receives its name.
// Stops as user errors, tag "LNSHK": a shock file that does not open,
// "E-Shock file not opened"; one whose values cannot be read,
// "E-Error reading shocks". Either ends the run.
void lnshk(std::int32_t nvar, std::span<const fixed_text::text<15>> vnam, std::span<const std::int32_t> shkcmp,
           std::int32_t mmshk, std::int32_t tshock, std::span<float> shock, std::int32_t shkun, std::string& shfile,
           termination::status_ref errmes);

}  // namespace shock_terminal
