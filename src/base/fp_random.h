// Floating-point exception flags (module m_ieee) and the program's own
// pseudo-random generator (module nd_random_number).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace m_ieee {

struct m_ieee_state {
  // The three exception flags as the last testflag read them, in this order:
  // overflow, division by zero, invalid operation.
  std::array<bool, 3> flags{false, false, false};
};

m_ieee_state& vars();

// Clears the overflow, division-by-zero and invalid-operation flags of the
// floating-point environment; the other flags and vars().flags stay as they are.
void reset_ieee();

// Copies those three flags of the floating-point environment into
// vars().flags without clearing them.
void testflag();

}  // namespace m_ieee

namespace nd_random_number {

// The generator state: a 128-bit xorshift-plus generator held as two signed
// 64-bit integers; zero until seed_random runs.
struct nd_random_state {
  std::int64_t s1 = 0;
  std::int64_t s2 = 0;
};

nd_random_state& vars();

// Seeds the state from the system clock and the address of a fresh block.
void seed_random();

// The next value, a non-negative 64-bit integer (see the note in the source
// on the one value that stays negative).
std::int64_t next_random_i8();

// The next value as exactly 19 decimal digits with leading zeros (19
// asterisks for a value that does not fit).
std::string random_str_ch19();

}  // namespace nd_random_number
