// The inner loop of the factorisation with a known pivot sequence (ma50b):
// one earlier column of L times its multiplier added into the work column.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace lu {

#if defined(__SSE2__)
// Lane K of S, moved to the bottom by an integer shuffle, which leaves S
// as it is (a float shuffle would overwrite it and cost a copy first).
template <int K>
[[gnu::always_inline]] inline float lane(__m128 s) {
  return _mm_cvtss_f32(_mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(s), K)));
}
#endif

// W(ROW(T)) += VAL(T)*AMULT for T = 0..LEN-1 (W indexed from 1): one
// column's update of the work column, the loop the factorisation spends
// most of its time in. The columns are long (hundreds to thousands of
// entries) and read from memory, so the entries 2 KB ahead are fetched
// early. Eight entries at a time: the rows, distinct within a column, are
// read two to a load, the products formed four to an instruction and added
// four to an instruction to the values of W loaded for them, and the sums
// stored back one by one. Every entry of W gets the same single sum, and
// every product and sum the same rounding, as in the plain loop.
[[gnu::always_inline]] inline void scatter_update(const std::int32_t* __restrict row, const float* __restrict val,
                                                  std::int32_t len, float amult, float* __restrict w) {
  std::int32_t t = 0;
#if defined(__SSE2__)
  constexpr std::int32_t ahead = 512;  // entries: 2 KB of values and 2 KB of rows
  const __m128 am = _mm_set1_ps(amult);
  for (; t + 8 <= len; t += 8) {
    __builtin_prefetch(val + t + ahead);
    __builtin_prefetch(row + t + ahead);
    std::uint64_t p01, p23, p45, p67;
    std::memcpy(&p01, row + t, 8);
    std::memcpy(&p23, row + t + 2, 8);
    std::memcpy(&p45, row + t + 4, 8);
    std::memcpy(&p67, row + t + 6, 8);
    // The row numbers widened to 64 bits before the 1 is taken off, so
    // that the offset folds into each address.
    const std::int64_t r0 = static_cast<std::int64_t>(static_cast<std::uint32_t>(p01)) - 1;
    const std::int64_t r1 = static_cast<std::int64_t>(p01 >> 32) - 1;
    const std::int64_t r2 = static_cast<std::int64_t>(static_cast<std::uint32_t>(p23)) - 1;
    const std::int64_t r3 = static_cast<std::int64_t>(p23 >> 32) - 1;
    const std::int64_t r4 = static_cast<std::int64_t>(static_cast<std::uint32_t>(p45)) - 1;
    const std::int64_t r5 = static_cast<std::int64_t>(p45 >> 32) - 1;
    const std::int64_t r6 = static_cast<std::int64_t>(static_cast<std::uint32_t>(p67)) - 1;
    const std::int64_t r7 = static_cast<std::int64_t>(p67 >> 32) - 1;
    const __m128 m0 = _mm_mul_ps(_mm_loadu_ps(val + t), am), m1 = _mm_mul_ps(_mm_loadu_ps(val + t + 4), am);
    const __m128 s0 = _mm_add_ps(_mm_set_ps(w[r3], w[r2], w[r1], w[r0]), m0);
    const __m128 s1 = _mm_add_ps(_mm_set_ps(w[r7], w[r6], w[r5], w[r4]), m1);
    w[r0] = _mm_cvtss_f32(s0);
    w[r1] = lane<1>(s0);
    w[r2] = lane<2>(s0);
    w[r3] = lane<3>(s0);
    w[r4] = _mm_cvtss_f32(s1);
    w[r5] = lane<1>(s1);
    w[r6] = lane<2>(s1);
    w[r7] = lane<3>(s1);
  }
#endif
  for (; t < len; ++t) w[row[t] - 1] += val[t] * amult;
}

}  // namespace lu
