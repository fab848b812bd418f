// Floating-point exception flags and the program's pseudo-random generator.
#include "textnum/fp_random.h"

#include <cfenv>
#include <chrono>
#include <memory>

#include "base/fortran_format.h"
#include "base/run_state.h"

namespace m_ieee {

namespace {
m_ieee_state g;
// A fresh start has no floating-point exception flag raised: the run-wide
// reset clears the hardware flags with the module's copy, so that a flag an
// earlier run (or test) left raised cannot reach the next one's checks.
const bool registered = run_state::add_reset([] {
  g = m_ieee_state{};
  std::feclearexcept(FE_ALL_EXCEPT);
});

// The three flags this module looks after. Traps are never enabled: a problem
// only raises a flag, which the arithmetic-problem checks read afterwards.
constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}  // namespace

m_ieee_state& vars() { return g; }

void reset_ieee() { std::feclearexcept(watched); }

void testflag() {
  const int raised = std::fetestexcept(watched);
  g.flags[0] = (raised & FE_OVERFLOW) != 0;
  g.flags[1] = (raised & FE_DIVBYZERO) != 0;
  g.flags[2] = (raised & FE_INVALID) != 0;
}

}  // namespace m_ieee

namespace nd_random_number {

namespace {
nd_random_state g;
const bool registered = run_state::add_reset([] { g = nd_random_state{}; });

// Signed 64-bit operations with two's-complement wrap-around, carried out on
// the unsigned representation so that no signed overflow occurs.
std::uint64_t u(std::int64_t v) { return static_cast<std::uint64_t>(v); }
std::int64_t s(std::uint64_t v) { return static_cast<std::int64_t>(v); }
std::int64_t add(std::int64_t a, std::int64_t b) { return s(u(a) + u(b)); }
std::int64_t shl(std::int64_t a, int n) { return s(u(a) << n); }
std::int64_t shr(std::int64_t a, int n) { return s(u(a) >> n); }  // logical: zeros come in at the top
// Absolute value; the most negative value stays as it is.
std::int64_t abs64(std::int64_t a) { return a < 0 ? s(std::uint64_t{0} - u(a)) : a; }
}  // namespace

nd_random_state& vars() { return g; }

void seed_random() {
  // The address of a fresh block only adds variation between runs.
  auto block = std::make_unique<std::int64_t>(0);
  const std::int64_t p = s(reinterpret_cast<std::uintptr_t>(block.get()));
  const std::int64_t c =
      static_cast<std::int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::int64_t m = shl(p, 55) ^ shl(p, 32);
  const std::int64_t t = c ^ shr(c, 26) ^ m ^ shr(m, 17);
  g.s2 = abs64(t);
  g.s1 = c ^ abs64(add(g.s2, c));
}

std::int64_t next_random_i8() {
  std::int64_t x = g.s1;
  const std::int64_t y = g.s2;
  g.s1 = y;
  x = x ^ shl(x, 23);
  const std::int64_t t = x ^ y ^ shr(x, 17) ^ shr(y, 26);
  g.s2 = abs64(t);
  // When s2 + y wraps to the most negative value the result stays negative.
  return abs64(add(g.s2, y));
}

std::string random_str_ch19() {
  return ffmt::format_int(next_random_i8(), "I19.19").value_or(std::string(19, '*'));
}

}  // namespace nd_random_number
