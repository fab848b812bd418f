// COMMON newtl, newtc, newti: the Newton switches (defaults set by the main
// program before the settings are read).
#pragma once

#include <cstdint>

namespace newt {
struct newt_state {
  bool nwtask = false;  // ask the user for each step's Newton choice
  bool nwtopt = false;  // the NWT option was chosen
  bool nwtyes = false;  // "NWT = yes ;" is present
  bool nwmeth = false;  // "method = newton"
  char nwtucd = 'c';    // "c": Newton correction added to the shocks, "u": usual shocks
  std::int32_t nwtcad = 2;  // Newton corrections after each Euler step
  std::int32_t nwtext = 4;  // extra corrections after the last step
};
newt_state& vars();
}  // namespace newt
