// The end of a subinterval for one solution slot (qgpext), in the runs
// without extrapolation: the result of the slot's one calculation becomes
// endsol, which goes to the ENS work file. Extrapolation over two or three
// calculations is a later addition: asking for it stops the run as an
// internal error.
#pragma once

#include <cstdint>
#include <span>

#include "base/array_view.h"
#include "base/termination.h"

namespace subinterval_end {

struct pext_args {
  bool isextp = false;
  bool cpsubtotapproxspecial = false;
  std::int32_t nmstsl = 1;
  std::int32_t kmstsl = 2;  // the calculation loop has ended
  std::int32_t mbncol = 0;
  std::int32_t tbcol = 0;
  std::int32_t ksubto = 1;
  arrays::array_view<const float, 3> mstsol;
  std::span<float> endsol;
  bool ensop = false;
  std::int32_t ensun = 0;
};

// Tag "QGPEXT".
void qgpext(const pext_args& a, termination::status_ref errmes);

}  // namespace subinterval_end
