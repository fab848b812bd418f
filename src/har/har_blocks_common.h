// Shared pieces of the data-block readers, writers and copiers: the value
// conversions between memory and file types, little-endian packing of
// record fields, and the walk of an indexer in runs.
//
// Conversions (the same in readers, writers and copiers):
//   to a 4-byte real    rounding to nearest, ties to even; an 8-byte value
//                       beyond the 4-byte range becomes an infinity of its
//                       sign, NaN stays NaN;
//   to an 8-byte real   exact;
//   to a 4-byte integer from a 4-byte real: nearest integer, halves away
//                       from zero; from an 8-byte real through the nearest
//                       4-byte real first; NaN and results outside the
//                       4-byte range give -2147483648 (never undefined
//                       behaviour).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/har_counters.h"
#include "har/har_indexer.h"
#include "har/har_records.h"
#include "har/har_view.h"
#include "textnum/install_constants.h"

namespace har_blocks {

using har_records::byte_vec;

// ------------------------------------------------------------ conversions

// The integer that stands for a value without a 4-byte integer.
inline constexpr std::int32_t int4_invalid = std::numeric_limits<std::int32_t>::min();

// Nearest 4-byte real of an 8-byte real.
inline float to_real4(double v) {
  // From 2^128 - 2^103 on, rounding to nearest gives infinity.
  constexpr double overflow = 0x1.ffffffp127;
  if (std::isnan(v)) return static_cast<float>(v);
  if (v >= overflow) return std::numeric_limits<float>::infinity();
  if (v <= -overflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// A 4-byte real to a 4-byte integer, halves away from zero.
inline std::int32_t round_to_int4(float v) {
  if (std::isnan(v)) return int4_invalid;
  const float r = std::round(v);
  if (r < -2147483648.0f || r >= 2147483648.0f) return int4_invalid;
  return static_cast<std::int32_t>(r);
}

// A 4-byte real to a 4-byte integer, truncated toward zero.
inline std::int32_t truncate_to_int4(float v) {
  if (std::isnan(v)) return int4_invalid;
  const float r = std::trunc(v);
  if (r < -2147483648.0f || r >= 2147483648.0f) return int4_invalid;
  return static_cast<std::int32_t>(r);
}

// One value of type Src as type Dst.
template <typename Dst, typename Src>
inline Dst convert(Src v) {
  if constexpr (std::is_same_v<Dst, Src>) {
    return v;
  } else if constexpr (std::is_same_v<Dst, float>) {
    if constexpr (std::is_same_v<Src, double>) return to_real4(v);
    else return static_cast<float>(v);  // a 4-byte integer: nearest 4-byte real
  } else if constexpr (std::is_same_v<Dst, double>) {
    static_assert(std::is_same_v<Src, float> || std::is_same_v<Src, std::int32_t>);
    return static_cast<double>(v);
  } else if constexpr (std::is_same_v<Dst, std::int32_t>) {
    if constexpr (std::is_same_v<Src, float>) return round_to_int4(v);
    else {
      static_assert(std::is_same_v<Src, double>);
      return round_to_int4(to_real4(v));
    }
  } else {
    static_assert(std::is_same_v<Dst, Src>, "no conversion between these types");
    return Dst{};
  }
}

// The non-zero test of the counter of a memory type, on the memory value.
inline bool is_entry(float v) { return har_data_write_r_r::counts(v); }
inline bool is_entry(double v) { return har_data_write_d_d::counts(v); }
inline bool is_entry(std::int32_t v) { return har_data_write_i_i::counts(v); }
inline bool is_entry(std::int64_t v) { return har_data_write_q_q::counts(v); }

// -------------------------------------------------------- little endian

template <typename T>
inline void store_le(std::byte* dst, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(dst, &v, sizeof(T));
  } else {
    std::byte tmp[sizeof(T)];
    std::memcpy(tmp, &v, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) dst[i] = tmp[sizeof(T) - 1 - i];
  }
}

template <typename T>
inline T load_le(const std::byte* src) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, src, sizeof(T));
  } else {
    std::byte tmp[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) tmp[i] = src[sizeof(T) - 1 - i];
    std::memcpy(&v, tmp, sizeof(T));
  }
  return v;
}

// Places the n File values little endian at src into array(p), array(p + 1),
// ... (each converted as convert<Mem> does): one copy when the types agree
// and the elements are adjacent.
template <typename File, typename Mem>
inline void load_values(har_arrays::view1d<Mem> array, std::int64_t p, const std::byte* src, std::int64_t n) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  Mem* out = array.at(p);
  const std::int64_t step = array.step();
  if constexpr (std::is_same_v<File, Mem> && std::endian::native == std::endian::little) {
    if (step == 1) {
      if (n > 0) std::memcpy(out, src, static_cast<std::size_t>(n * width));
      return;
    }
  }
  if (step == 1) {
    for (std::int64_t e = 0; e < n; ++e) out[e] = convert<Mem>(load_le<File>(src + e * width));
  } else {
    for (std::int64_t e = 0; e < n; ++e) out[e * step] = convert<Mem>(load_le<File>(src + e * width));
  }
}

template <typename T>
inline void append_le(byte_vec& out, T v) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  store_le(out.data() + at, v);
}

inline void append_blanks(byte_vec& out, std::size_t n) { out.insert(out.end(), n, std::byte{' '}); }

// The bytes of a record being built, made without setting them (the writers
// store every byte of a record before they hand it over, so a fill would only
// be overwritten). Growing keeps the bytes stored so far; the storage is kept
// when the size shrinks.
class record_buffer {
 public:
  record_buffer() = default;
  explicit record_buffer(std::size_t n) { resize(n); }
  std::byte* data() { return bytes_.get(); }
  const std::byte* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  void resize(std::size_t n) {
    if (n > capacity_) {
      std::unique_ptr<std::byte[]> grown(new std::byte[n]);
      if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
      bytes_ = std::move(grown);
      capacity_ = n;
    }
    size_ = n;
  }
  // The first n bytes, as handed to the record writer.
  std::span<const std::byte> first(std::size_t n) const { return {bytes_.get(), n}; }

 private:
  std::unique_ptr<std::byte[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Stores v little endian at the cursor and moves the cursor past it. The
// writers size a record's buffer once and fill it through a cursor: no
// growth (and no zero fill) per value.
template <typename T>
inline void put_le(std::byte*& cursor, T v) {
  store_le(cursor, v);
  cursor += sizeof(T);
}

// The count of the values that a full block's writer stores, taken on the
// way when `on` (the writer of a header held as a record decides its storage
// after the values have been read once, not in a pass of their own): values
// other than zero, strings other than blank, as the counters count them.
// A writer that stored values without counting them sets `missed`; `seen`
// is the number of values (strings) stored, so that a write cut short is
// known by it.
struct value_count_state {
  bool on = false;
  bool missed = false;
  std::int64_t n = 0;
  std::int64_t seen = 0;
};
inline value_count_state value_count;

// Copies n 4-byte reals or integers to dst, returning how many differ from
// zero (!(v == 0): a NaN counts, -0.0 does not), four at a time where the
// processor offers it.
template <typename T>
inline std::int64_t copy_counting(std::byte* dst, const T* src, std::int64_t n) {
  static_assert(sizeof(T) == 4);
  std::int64_t zeros = 0;
  std::int64_t e = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  __m128i acc2 = _mm_setzero_si128();
  auto zeros_at = [](__m128i v) {
    if constexpr (std::is_same_v<T, float>) {
      return _mm_castps_si128(_mm_cmpeq_ps(_mm_castsi128_ps(v), _mm_setzero_ps()));
    } else {
      return _mm_cmpeq_epi32(v, _mm_setzero_si128());
    }
  };
  // A lane of a true comparison is all ones (-1): subtracting it counts a
  // zero. A lane counts at most n / 8 zeros, far below its wrap for any run
  // a record holds.
  for (; e + 8 <= n; e += 8) {
    // The values are mostly met here for the first time, straight from
    // memory: they are asked for a kilobyte ahead.
    __builtin_prefetch(reinterpret_cast<const char*>(src + e) + 1024);
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + e));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + e + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * e), v0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * e + 16), v1);
    acc = _mm_sub_epi32(acc, zeros_at(v0));
    acc2 = _mm_sub_epi32(acc2, zeros_at(v1));
  }
  acc = _mm_add_epi32(acc, acc2);
  alignas(16) std::int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
  zeros = static_cast<std::int64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
#endif
  for (; e < n; ++e) {
    std::memcpy(dst + 4 * e, src + e, 4);
    zeros += static_cast<std::int64_t>(src[e] == T{});
  }
  return n - zeros;
}

// Stores the n values src[0], src[step], ... as File values (each converted
// as convert<File> does) little endian at the cursor and moves the cursor past
// them. A contiguous run of values that are already File values on a
// little-endian machine is one copy.
// While value_count is on, the values stored are counted there.
template <typename File, typename Mem>
inline void put_run(std::byte*& cursor, const Mem* src, std::int64_t n, std::int64_t step) {
  if constexpr (std::is_same_v<File, Mem> && std::endian::native == std::endian::little) {
    if (step == 1) {
      if constexpr (sizeof(File) == 4 && (std::is_same_v<Mem, float> || std::is_same_v<Mem, std::int32_t>)) {
        if (value_count.on) {
          value_count.seen += std::max<std::int64_t>(n, 0);
          value_count.n += copy_counting(cursor, src, std::max<std::int64_t>(n, 0));
          cursor += static_cast<std::size_t>(std::max<std::int64_t>(n, 0)) * sizeof(File);
          return;
        }
      }
      if (value_count.on) {
        value_count.seen += std::max<std::int64_t>(n, 0);
        for (std::int64_t i = 0; i < n; ++i) value_count.n += static_cast<std::int64_t>(!(src[i] == Mem{}));
      }
      if (n > 0) std::memcpy(cursor, src, static_cast<std::size_t>(n) * sizeof(File));
      cursor += static_cast<std::size_t>(std::max<std::int64_t>(n, 0)) * sizeof(File);
      return;
    }
  }
  if (value_count.on) {
    value_count.seen += std::max<std::int64_t>(n, 0);
    for (std::int64_t i = 0; i < n; ++i) value_count.n += static_cast<std::int64_t>(!(src[i * step] == Mem{}));
  }
  for (std::int64_t i = 0; i < n; ++i) put_le(cursor, convert<File>(src[i * step]));
}

// The installation's integer constant of key (record limits). The record
// limits of the table are fixed when the program is built, so the three that
// the block writers ask for per block are asked once per process; any other
// key is asked each time.
inline std::int64_t install_constant(std::string_view key) {
  auto ask = [](std::string_view k) {
    std::int32_t value = 0;
    fixed_text::text<termination::status_width> errmes;
    krbnf1(k, value, errmes);
    return static_cast<std::int64_t>(value);
  };
  if (key == "mmrlr") {
    static const std::int64_t reals = ask("mmrlr");
    return reals;
  }
  if (key == "mmrli") {
    static const std::int64_t integers = ask("mmrli");
    return integers;
  }
  if (key == "mmrlch") {
    static const std::int64_t characters = ask("mmrlch");
    return characters;
  }
  return ask(key);
}

// -------------------------------------------------------------- walking

// Number of elements the walk of the indexer visits: the product of the
// levels' cycle sizes (1 without levels), in 64 bits; a negative size counts
// as 0 and a product beyond 2^62 is held at 2^62.
inline std::int64_t region_count(const indexing_types::indexer& d, std::int32_t first_level = 1) {
  constexpr std::int64_t cap = std::int64_t{1} << 62;
  std::int64_t n = 1;
  for (std::int32_t i = first_level; i <= d.ndim; ++i) {
    const std::int64_t s = d.inds[static_cast<std::size_t>(i - 1)].dim_size;
    if (s <= 0) return 0;
    n = n > cap / s ? cap : n * s;
  }
  return n;
}

// True when the indexer has dimensions and one of them walks no position.
inline bool has_empty_dimension(const indexing_types::indexer& d) {
  return d.ndim > 0 && region_count(d) == 0;
}

// Walks the region in file order: f(first position, run length) for each
// contiguous run (nmemcontel elements when leading dimensions are whole, else
// one element). f returns false to end the walk early. The indexer is not
// restarted here.
template <typename F>
inline void walk_runs(indexing_types::indexer& d, F&& f) {
  indexing_types::index_sub& j = d.inds[static_cast<std::size_t>(d.nmemcontdim)];
  const std::int64_t run = d.nmemcontdim > 0 ? d.nmemcontel : 1;
  while (!*d.at_end) {
    if (!f(*d.offset, run)) return;
    j.do_increment(j);
  }
}

// Walks the strings of a character array whose indexer has the string length
// as its first dimension: f(position of the string's first character) for
// each string, stepping the level above the first. f returns false to end
// the walk early.
template <typename F>
inline void walk_strings(indexing_types::indexer& d, F&& f) {
  const std::size_t level = d.ndim >= 1 ? 1 : 0;
  indexing_types::index_sub& j = d.inds[level];
  while (!*d.at_end) {
    if (!f(*d.offset)) return;
    j.do_increment(j);
  }
}

// The string length of a character indexer (its first dimension).
inline std::int64_t string_length(const indexing_types::indexer& d) {
  return d.ndim >= 1 ? d.inds[0].dim_size : 0;
}

// Walks the strings of a character array as walk_strings does, a run of
// strings that lie side by side at a time: f(position of the run's first
// character, number of strings in it). When the leading dimensions are whole
// a run holds every string of the contiguous run of characters; otherwise
// each string is a run of its own. f returns false to end the walk early.
template <typename F>
inline void walk_string_runs(indexing_types::indexer& d, F&& f) {
  const std::int64_t len = string_length(d);
  if (d.nmemcontdim >= 1 && len > 0 && d.nmemcontel % len == 0) {
    const std::int64_t n = d.nmemcontel / len;
    walk_runs(d, [&](std::int64_t first, std::int64_t /*run*/) { return f(first, n); });
  } else {
    walk_strings(d, [&](std::int64_t pos) { return f(pos, std::int64_t{1}); });
  }
}

// The length of the text without its trailing blanks, found eight
// characters at a time.
inline std::size_t trimmed_length(const char* s, std::size_t n) {
  constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, s + n - 8, 8);
    const std::uint64_t other = w ^ eight_blanks;  // non-zero bytes: characters other than a blank
    if (other != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        // The last character of the eight is the word's highest byte.
        return n - 8 + static_cast<std::size_t>(63 - std::countl_zero(other)) / 8 + 1;
      } else {
        break;
      }
    }
    n -= 8;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

// The length without its trailing blanks of a text of n characters (8 <= n
// <= 16) given as its first eight characters (head) and its last eight (tail),
// each as read from memory into a word: no further read of the text. The
// blanks at the end are found in the tail, and only when it is all blank in
// the characters before it, which all lie in the head.
inline std::size_t trimmed_length_of_words(std::uint64_t head, std::uint64_t tail, std::size_t n) {
  constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
  auto last_other = [](std::uint64_t other) -> std::size_t {
    // Byte index (in text order) of the last character other than a blank, plus one.
    if constexpr (std::endian::native == std::endian::little) {
      // 63 ^ (leading zeros), in unsigned arithmetic: a single bit scan,
      // with no sign extension on the way.
      return static_cast<std::size_t>(63u ^ static_cast<unsigned>(std::countl_zero(other))) / 8 + 1;
    } else {
      return static_cast<std::size_t>(63 - std::countr_zero(other)) / 8 + 1;
    }
  };
  if (const std::uint64_t other = tail ^ eight_blanks; other != 0) return n - 8 + last_other(other);
  // The characters before the tail: the first n - 8 of the head.
  const std::size_t before = n - 8;
  if (before == 0) return 0;
  std::uint64_t other = head ^ eight_blanks;
  if (before < 8) {
    const std::uint64_t kept = (std::uint64_t{1} << (8 * before)) - 1;  // the first `before` bytes in text order
    if constexpr (std::endian::native == std::endian::little) {
      other &= kept;
    } else {
      other &= kept << (8 * (8 - before));
    }
  }
  return other != 0 ? last_other(other) : 0;
}

// The length without trailing blanks of a name of len characters: one of 8
// to 16 characters from its first and last eight, others eight at a time.
inline std::size_t trimmed_name_length(const char* p, std::size_t len) {
  if (len >= 8 && len <= 16) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, p, 8);
    std::memcpy(&tail, p + len - 8, 8);
    return trimmed_length_of_words(head, tail, len);
  }
  return trimmed_length(p, len);
}

// Copies n bytes; a short text in two overlapping moves, not a call.
inline void copy_bytes(std::byte* dst, const char* src, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<std::byte>(src[i]);
  } else {
    std::memcpy(dst, src, n);
  }
}

// Restarts the indexer when it goes out of scope.
class restart_on_exit {
 public:
  explicit restart_on_exit(indexing_types::indexer* d) : d_(d) {}
  ~restart_on_exit() { indexing_types::indexer_restart(d_); }
  restart_on_exit(const restart_on_exit&) = delete;
  restart_on_exit& operator=(const restart_on_exit&) = delete;

 private:
  indexing_types::indexer* d_;
};

}  // namespace har_blocks
