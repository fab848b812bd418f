// Where a position of the permuted matrix lies against the stored diagonal
// blocks (qgsim3pm2): asked both by the walk over a step's entries and by the
// modification of the stored pivot sequence, and kept apart from either so
// that neither calls a file that calls it back.
#include <cstdlib>

#include "simstep/pivot_reuse_state.h"

namespace pivot_reuse {

position qgsim3pm2(reuse_call& c, std::int32_t permutedrow, std::int32_t permutedcol) {
  store_view s{c.step};
  const std::int32_t t = c.t;
  position p;
  const std::int32_t r = permutedrow, m = permutedcol;
  if (std::abs(s.iww(c.blockskipiww + r)) > m) {
    p.posstring = "below";
  } else if (s.iww(c.blockskipiww + t + r) < m) {
    p.posstring = "above";
  } else {
    p.posstring = "in";
    p.diagblocknumber = s.iww(c.blockskipiww + 2 * t + r);
    p.diagblocksize = s.iww(c.blockskipiww + 3 * t + r);
  }
  return p;
}

}  // namespace pivot_reuse
