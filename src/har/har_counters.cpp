// The counters of non-zero elements, one per memory type, walking the indexer's
// region run by run.

#include "har/har_counters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

using indexing_types::indexer;

// Walks the region as every user of an indexer does: one contiguous run of
// nmemcontel elements per step when leading dimensions are whole, else one
// element; test(p) is called for each element position p.
template <typename Test>
void walk_elements(indexer* d, Test&& test) {
  if (d == nullptr) return;
  indexing_types::index_sub& j = d->inds[static_cast<std::size_t>(d->nmemcontdim)];
  const std::int64_t run = d->nmemcontdim > 0 ? d->nmemcontel : 1;
  while (!*d->at_end) {
    const std::int64_t p0 = *d->offset;
    for (std::int64_t p = p0; p < p0 + run; ++p) test(p);
    j.do_increment(j);
  }
  indexing_types::indexer_restart(d);
}

// How far ahead of the count the caller's array is asked into the cache, in
// bytes: the array is usually met for the first time here, straight from
// memory, and the processor's own prefetch starts afresh at each page.
constexpr std::size_t prefetch_ahead = 1024;

// Asks for the memory prefetch_ahead bytes after p (an address past the
// array's end is only a hint: nothing is read from it).
inline void prefetch_after(const void* p) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + prefetch_ahead));
}

// Elements of a contiguous run that differ from zero: !(v == 0), so that a
// NaN counts and -0.0 does not, as counts() says. Runs of 4-byte reals and
// integers are compared four at a time where the processor offers it.
template <typename T>
std::int64_t entries_in(const T* in, std::int64_t n) {
  std::int64_t e = 0;
  std::int64_t zeros = 0;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, std::int32_t>) {
    // A lane of a true comparison is all ones (-1): subtracting it counts a zero.
    auto zeros_at = [](const T* p) {
      if constexpr (std::is_same_v<T, float>) {
        return _mm_castps_si128(_mm_cmpeq_ps(_mm_loadu_ps(p), _mm_setzero_ps()));
      } else {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
      }
    };
    // Each lane of the two accumulators counts the zeros it met, sixteen
    // elements a step; summed every 2^20 groups of four, long before a lane
    // can wrap.
    while (n - e >= 4) {
      const std::int64_t steps = std::min<std::int64_t>((n - e) / 4, std::int64_t{1} << 20);
      __m128i acc = _mm_setzero_si128();
      __m128i acc2 = _mm_setzero_si128();
      std::int64_t k = 0;
      for (; k + 4 <= steps; k += 4, e += 16) {
        prefetch_after(in + e);
        acc = _mm_sub_epi32(acc, zeros_at(in + e));
        acc2 = _mm_sub_epi32(acc2, zeros_at(in + e + 4));
        acc = _mm_sub_epi32(acc, zeros_at(in + e + 8));
        acc2 = _mm_sub_epi32(acc2, zeros_at(in + e + 12));
      }
      for (; k < steps; ++k, e += 4) acc = _mm_sub_epi32(acc, zeros_at(in + e));
      acc = _mm_add_epi32(acc, acc2);
      alignas(16) std::int32_t lanes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
      zeros += static_cast<std::int64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    }
  }
#endif
  for (; e < n; ++e) zeros += static_cast<std::int64_t>(in[e] == T{});
  return n - zeros;
}

// Counts the elements that differ from zero, run by run. For every type
// counted here "differs from zero" is !(v == 0): a NaN counts, -0.0 does not
// (as counts() says).
template <typename T, typename Counts>
void count_non_zero(har_arrays::view1d<const T> array, indexer* index, std::int64_t& count, Counts /*counts*/) {
  count = 0;
  if (index == nullptr) return;
  indexing_types::index_sub& j = index->inds[static_cast<std::size_t>(index->nmemcontdim)];
  const std::int64_t run = index->nmemcontdim > 0 ? index->nmemcontel : 1;
  const std::int64_t step = array.step();
  std::int64_t n = 0;
  while (!*index->at_end) {
    const T* in = array.at(*index->offset);
    if (step == 1) {
      n += entries_in(in, run);
    } else {
      for (std::int64_t e = 0; e < run; ++e) n += static_cast<std::int64_t>(!(in[e * step] == T{}));
    }
    j.do_increment(j);
  }
  indexing_types::indexer_restart(index);
  count = n;
}

}  // namespace

namespace har_data_write_r_r {
void compute_sparsity_r(har_arrays::view1d<const float> array, indexer* index, std::int64_t& count) {
  count_non_zero<float>(array, index, count, [](float v) { return counts(v); });
}
}  // namespace har_data_write_r_r

namespace har_data_write_d_d {
void compute_sparsity_d(har_arrays::view1d<const double> array, indexer* index, std::int64_t& count) {
  count_non_zero<double>(array, index, count, [](double v) { return counts(v); });
}
}  // namespace har_data_write_d_d

namespace har_data_write_i_i {
void compute_sparsity_i(har_arrays::view1d<const std::int32_t> array, indexer* index, std::int64_t& count) {
  count_non_zero<std::int32_t>(array, index, count, [](std::int32_t v) { return counts(v); });
}
}  // namespace har_data_write_i_i

namespace har_data_write_q_q {
void compute_sparsity_q(har_arrays::view1d<const std::int64_t> array, indexer* index, std::int64_t& count) {
  count_non_zero<std::int64_t>(array, index, count, [](std::int64_t v) { return counts(v); });
}
}  // namespace har_data_write_q_q

namespace har_data_write_l_l {
void compute_sparsity_l(har_arrays::view1d<const har_arrays::logical4> array, indexer* index, std::int64_t& count) {
  count_non_zero<har_arrays::logical4>(array, index, count, [](har_arrays::logical4 v) { return counts(v); });
}
}  // namespace har_data_write_l_l

namespace har_data_write_c_c {

namespace {

// Whether the len characters from p hold one other than the blank; compared
// eight (then four) at a time.
bool not_all_blank(const char* p, std::int64_t len) {
  constexpr std::uint64_t blanks8 = 0x2020202020202020ULL;
  constexpr std::uint32_t blanks4 = 0x20202020U;
  for (; len >= 8; p += 8, len -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w != blanks8) return true;
  }
  if (len >= 4) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    if (w != blanks4) return true;
    p += 4;
    len -= 4;
  }
  for (; len > 0; ++p, --len) {
    if (*p != ' ') return true;
  }
  return false;
}

}  // namespace

std::int64_t non_blank_strings(const char* p, std::int64_t strings, std::int64_t len) {
  std::int64_t n = 0;
  if (len > 8 && len <= 16) {
    // Names and labels: a string whose first character is not a blank
    // counts at once; otherwise the first and the last eight characters
    // (overlapping) cover the string.
    constexpr std::uint64_t blanks8 = 0x2020202020202020ULL;
    auto counted = [len](const char* q) {
      if (*q != ' ') return std::int64_t{1};
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, q, 8);
      std::memcpy(&tail, q + len - 8, 8);
      return static_cast<std::int64_t>(((head ^ blanks8) | (tail ^ blanks8)) != 0);
    };
    // Four strings a step: when all four start with another character than
    // the blank, all four count.
    std::int64_t k = 0;
    for (; k + 4 <= strings; k += 4, p += 4 * len) {
      prefetch_after(p);
      if ((p[0] != ' ') & (p[len] != ' ') & (p[2 * len] != ' ') & (p[3 * len] != ' ')) {
        n += 4;
        continue;
      }
      n += counted(p) + counted(p + len) + counted(p + 2 * len) + counted(p + 3 * len);
    }
    for (; k < strings; ++k, p += len) n += counted(p);
  } else {
    for (std::int64_t k = 0; k < strings; ++k, p += len) n += static_cast<std::int64_t>(not_all_blank(p, len));
  }
  return n;
}

void compute_sparsity_c(har_arrays::view1d<const char> array, indexer* index, std::int64_t& count,
                        std::int32_t /*unused*/) {
  count = 0;
  if (index == nullptr) return;
  std::int64_t n = 0;
  // The first dimension runs over the characters of one string; the level
  // above it steps from string to string.
  if (index->ndim >= 1) {
    const std::int64_t len = index->inds[0].dim_size;
    if (index->nmemcontdim >= 1 && array.step() == 1 && len > 0) {
      // Whole strings lie one after another: each step of the walk gives a
      // run of nmemcontel characters, nmemcontel / len strings.
      indexing_types::index_sub& j = index->inds[static_cast<std::size_t>(index->nmemcontdim)];
      const std::int64_t strings = index->nmemcontel / len;
      while (!*index->at_end) {
        const char* p = array.at(*index->offset);
        n += non_blank_strings(p, strings, len);
        j.do_increment(j);
      }
    } else {
      indexing_types::index_sub& j = index->inds[1];
      while (!*index->at_end) {
        const std::int64_t p0 = *index->offset;
        for (std::int64_t p = p0; p < p0 + len; ++p) {
          if (array(p) != ' ') {
            ++n;
            break;
          }
        }
        j.do_increment(j);
      }
    }
  }
  indexing_types::indexer_restart(index);
  count = n;
}
}  // namespace har_data_write_c_c

namespace har_data_write_s_c {
void compute_sparsity_s(har_arrays::view1d<const m_str::str> array, indexer* index, std::int64_t& count,
                        std::int32_t& longest) {
  std::int64_t n = 0;
  std::int32_t most = 0;
  auto take = [&](const m_str::str& s) {
    const std::int32_t len = s.length;  // m_str::ilen, read in place
    if (len > 0) ++n;
    if (len > most) most = len;
  };
  if (index != nullptr && index->nmemcontdim == index->ndim && array.step() == 1) {
    // The whole region is one run: no step of the walk is needed.
    if (!*index->at_end) {
      const m_str::str* p = array.at(*index->offset);
      for (std::int64_t k = 0; k < index->nmemcontel; ++k) take(p[k]);
    }
    indexing_types::indexer_restart(index);
  } else {
    walk_elements(index, [&](std::int64_t p) { take(array(p)); });
  }
  count = n;
  longest = most;
}
}  // namespace har_data_write_s_c
