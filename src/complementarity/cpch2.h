// Where the approximate solution goes among the subtotals: "f" first, "l"
// last, blank not a subtotal.
#pragma once

namespace cpch2 {
struct cpch2_state {
  char cpapproxassubtot = ' ';
};
cpch2_state& vars();
}  // namespace cpch2
