// COMMON qgpf1: run options chosen at start-up that the solution stages read:
// CPU-time reports, selection of the variables on the Extrapolation Accuracy
// file, reuse of pivots, iterative refinement and warnings on how well the
// equations are solved. The start-up options dialogue sets them; the general
// Command-file statements may change them.
#pragma once

#include <cstdint>

namespace qgpf1 {

struct qgpf1_state {
  bool rcpu = true;     // report CPU times
  bool svslx = false;   // select the variables reported on the Extrapolation Accuracy file later
  bool rupiv = true;    // reuse pivots between steps
  bool itref = true;    // iterative refinement of solutions
  bool wrnens = true;   // warn how well the equations are solved
  float uma28 = 0.1f;   // pivot threshold u of the sparse factorisation
  std::int32_t mmi = 8000, mmr = 8000;  // longest work-file records: integers, reals
};

qgpf1_state& vars();

}  // namespace qgpf1
