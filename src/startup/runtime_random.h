// The run time's random-number generator (xoshiro256**), whose state is its
// seed: seed_size() 4-byte integers.
#pragma once

#include "base/termination.h"

namespace runtime_random {

struct runtime_random_state {
  std::array<std::uint64_t, 4> s = {0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL, 0x94D049BB133111EBULL,
                                    0x2545F4914F6CDD1DULL};
};
runtime_random_state& vars();

// Number of 4-byte integers of the seed.
std::int32_t seed_size();
// Sets the generator to a seed of seed_size() integers (pairs of integers
// make one 64-bit word, the first of the pair its low half). An all-zero seed,
// which the generator cannot use, gives its default state.
void put_seed(std::span<const std::int32_t> seed);
// The present seed.
std::vector<std::int32_t> get_seed();
// The next number, uniformly from [0, 1).
double random_number();

}  // namespace runtime_random
