// Range-test modes from the Command file: initial values "y", "n" or "w";
// updated and extrapolated values "u", "e", "b", "n" or "w".
#pragma once

namespace qgrcw2 {
struct qgrcw2_state {
  char inrtst = 'y';
  char udrtst = 'b';
};
qgrcw2_state& vars();
}  // namespace qgrcw2
