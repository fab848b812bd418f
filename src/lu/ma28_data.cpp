// The package data of the MA28 family and the setters of their defaults
// (bdma28, bdma30, bdmc23).

#include "lu/ma28_data.h"

#include <limits>

#include "base/run_state.h"

namespace ma28_data {

namespace {
ma28_data_state g;
// The initialiser registers the reset during static initialisation; a reset assigns a fresh state,
// so the result words return to zero together with the settings.
const bool registered = run_state::add_reset([] { g = ma28_data_state{}; });
}  // namespace

ma28_data_state& vars() { return g; }

std::int32_t clamp_to_word(std::int64_t value) {
  // The bounds are held in 64 bits and tested before the narrowing cast, so 3000000000 becomes
  // 2147483647 rather than wrapping to a negative number.
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  if (value > hi) return static_cast<std::int32_t>(hi);
  if (value < lo) return static_cast<std::int32_t>(lo);
  return static_cast<std::int32_t>(value);
}

}  // namespace ma28_data

// Result words such as RMIN, IRANK, NDROP and BIG keep their values, so restoring the settings
// does not lose the last figures.
void bdma28() {
  auto& d = ma28_data::vars();
  d.ma28f.eps = 1.0e-4f;
  d.ma28h.tol = 0.0f;
  d.ma28h.cgce = 0.5f;
  d.ma28h.maxit = 16;
  d.ma28e.lp = 6;
  d.ma28e.mp = 6;
  d.ma28h.nsrch = 32768;
  d.ma28h.istart = 0;
  d.ma28e.lblock = true;
  d.ma28e.grow = true;
  d.ma28h.lbig = true;
  d.ma28f.abort1 = true;
  d.ma28f.abort2 = true;
}

void bdma30() {
  auto& d = ma28_data::vars();
  d.ma30i.tol = 0.0f;
  d.ma30i.big = 0.0f;
  d.ma30i.nsrch = 32768;
  d.ma30i.lbig = true;
  d.ma30g.eps = 1.0e-4f;
  d.ma30e.lp = 6;
  d.ma30e.abort1 = true;
  d.ma30e.abort2 = true;
  d.ma30e.abort3 = true;
}

void bdmc23() {
  auto& d = ma28_data::vars();
  d.mc23b.lp = 6;
  d.mc23b.abort = false;
}
