// Module nd_random_number: the program's own pseudo-random generator, its
// state and the routines that seed it and draw from it.
#pragma once

#include <string>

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
