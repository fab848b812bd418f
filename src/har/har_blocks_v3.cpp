// The readers and writers of version-3 numeric data blocks for every pair of
// memory type and file type, full and sparse, with fast paths for contiguous
// runs, and the block skipper (skip_data_block_v3).

#include "har/har_blocks_v3.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_blocks_common.h"
#include "har/har_record_checks.h"

namespace rweh = read_write_error_handler;

namespace har_blocks {

namespace {

constexpr std::size_t lead_in_width = 8;
constexpr std::size_t fixed_bytes = 32;  // lead-in, records remaining, n, first index

// The records-remaining field of a block's record after one that said
// `previous` (0 before the block's first record): at least 1 in the first,
// one less than before in each further record.
bool nrec_in_step(std::int64_t previous, std::int64_t nrec) { return previous == 0 ? nrec >= 1 : nrec == previous - 1; }

}  // namespace

bool read_v3_record(std::int32_t unit, har_records::record& rec, v3_record_head& head, std::string_view routine,
                    std::int32_t place, std::int64_t capacity, std::int64_t width, bool sparse) {
  if (!har_records::read_record(unit, std::nullopt, rec, routine, place, lead_in_width)) return false;
  if (rec.payload.size() < fixed_bytes) {
    rweh::report_failure(routine, place, rweh::err_length_mismatch);
    return false;
  }
  // Records remaining counts down by one from record to record: the index
  // steps over the middle of a long block, so the reader is where a record
  // out of step is found.
  const std::int64_t previous = head.nrec;
  head.nrec = load_le<std::int64_t>(rec.payload.data() + 8);
  if (!nrec_in_step(previous, head.nrec)) {
    rweh::report_failure(routine, place, rweh::err_bad_size);
    return false;
  }
  head.n = load_le<std::int64_t>(rec.payload.data() + 16);
  head.first = load_le<std::int64_t>(rec.payload.data() + 24);
  // The count is checked before it addresses anything in the record.
  if (head.n < 0 || head.n > capacity) {
    rweh::report_failure(routine, place, rweh::err_bad_size);
    return false;
  }
  if (width > 0) {
    const std::int64_t expected =
        static_cast<std::int64_t>(fixed_bytes) + head.n * (width + (sparse ? 8 : 0));
    if (static_cast<std::int64_t>(rec.payload.size()) != expected) {
      rweh::report_failure(routine, place, rweh::err_length_mismatch);
      return false;
    }
  }
  return true;
}

bool read_v3_positions(const har_records::record& rec, std::int64_t n, std::int64_t nelem,
                       std::vector<std::int64_t>& pos, std::string_view routine, std::int32_t place) {
  if (static_cast<std::int64_t>(rec.payload.size()) < static_cast<std::int64_t>(fixed_bytes) + 8 * n) {
    rweh::report_failure(routine, place, rweh::err_length_mismatch);
    return false;
  }
  pos.resize(static_cast<std::size_t>(n));
  const std::byte* src = rec.payload.data() + fixed_bytes;
  for (std::int64_t e = 0; e < n; ++e) {
    const auto p = load_le<std::int64_t>(src + 8 * e);
    // A position outside the region would name an element that is not there.
    if (p < 1 || p > nelem) {
      rweh::report_failure(routine, place, rweh::err_bad_size);
      return false;
    }
    pos[static_cast<std::size_t>(e)] = p;
  }
  return true;
}

void consume_block_v3(std::int32_t unit, std::string_view routine, std::int32_t place) {
  har_records::record rec;
  std::int64_t previous = 0;
  bool first = true;
  for (;;) {
    if (!har_records::read_record(unit, std::nullopt, rec, routine, place, lead_in_width)) return;
    if (rec.payload.size() < fixed_bytes) {
      rweh::report_failure(routine, place, rweh::err_length_mismatch);
      return;
    }
    const auto nrec = load_le<std::int64_t>(rec.payload.data() + 8);
    if ((first && nrec < 1) || (!first && nrec != previous - 1)) {
      rweh::report_failure(routine, place, rweh::err_bad_size);
      return;
    }
    if (nrec == 1) return;
    previous = nrec;
    first = false;
  }
}

namespace {

constexpr std::string_view msg_nrec = "Nrec /= 0 at end of write";
constexpr std::string_view msg_total = "Total output /= WriteSize";

// Largest values per full record and entries per sparse record a reader takes.
constexpr std::int64_t full_capacity = 10000;
constexpr std::int64_t sparse_capacity = 5000;

struct reader_tags {
  std::string_view full;    // record checks of the full form
  std::string_view sparse;  // record checks of the sparse form
  std::string_view end;     // the end check of the full form
};

struct writer_tags {
  std::string_view full;
  std::string_view sparse;
  std::string_view limit_key;  // installation constant of the record limit
};

// ------------------------------------------------------- run transfers

// Whether values of type T are laid out in memory as on file.
template <typename T>
constexpr bool same_bytes_on_file = std::endian::native == std::endian::little;

// n values of the array from position p on, as file bytes at dst.
template <typename Mem, typename File>
inline void store_run(har_arrays::view1d<const Mem> array, std::int64_t p, std::byte* dst, std::int64_t n) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  const Mem* in = array.at(p);
  const std::int64_t step = array.step();
  if constexpr (std::is_same_v<File, Mem> && same_bytes_on_file<Mem>) {
    if (step == 1) {
      std::memcpy(dst, in, static_cast<std::size_t>(n * width));
      return;
    }
  }
  if (step == 1) {
    for (std::int64_t e = 0; e < n; ++e) store_le<File>(dst + e * width, convert<File>(in[e]));
  } else {
    for (std::int64_t e = 0; e < n; ++e) store_le<File>(dst + e * width, convert<File>(in[e * step]));
  }
}

// Which of the four values from in on are entries of a sparse block (bit b
// for in[b]): !(v == 0), as is_entry, compared four at a time where the
// processor offers it.
template <typename Mem>
inline unsigned entry_mask4(const Mem* in) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Mem, float>) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(in), _mm_setzero_ps())));
  } else if constexpr (std::is_same_v<Mem, std::int32_t>) {
    const __m128i eq = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), _mm_setzero_si128());
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(eq))) ^ 0xfu;
  }
#endif
  unsigned m = 0;
  for (unsigned b = 0; b < 4; ++b) m |= static_cast<unsigned>(is_entry(in[b])) << b;
  return m;
}

// Sixteen 4-byte values at a time, on processors with 512-bit vectors: the
// entries among them (as is_entry: NaN counts, -0.0 does not) are packed
// with their 1-based positions (first for in[0]) into the slots at pos and
// val, written whole vectors at a time: the 16 slots from the next free one
// on must be the record's own. Returns the number of entries.
#if defined(__x86_64__) && defined(__GNUC__)
#define HAR_BLOCKS_WIDE_PACK 1
template <typename T>
__attribute__((target("avx512f"))) std::int64_t pack_wide(const T* in, std::int64_t groups, std::int64_t first,
                                                           std::byte* pos, std::byte* val) {
  std::int64_t h = 0;
  __m512i lo = _mm512_add_epi64(_mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0), _mm512_set1_epi64(first));
  __m512i hi = _mm512_add_epi64(lo, _mm512_set1_epi64(8));
  const __m512i sixteen = _mm512_set1_epi64(16);
  for (std::int64_t g = 0; g < groups; ++g, in += 16) {
    __mmask16 m;
    __m512i packed;
    if constexpr (std::is_same_v<T, float>) {
      const __m512 v = _mm512_loadu_ps(in);
      m = _mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_NEQ_UQ);
      packed = _mm512_castps_si512(_mm512_maskz_compress_ps(m, v));
    } else {
      static_assert(std::is_same_v<T, std::int32_t>);
      const __m512i v = _mm512_loadu_si512(in);
      m = _mm512_test_epi32_mask(v, v);
      packed = _mm512_maskz_compress_epi32(m, v);
    }
    _mm512_storeu_si512(val + 4 * h, packed);
    const auto low = static_cast<__mmask8>(m & 0xffu);
    _mm512_storeu_si512(pos + 8 * h, _mm512_maskz_compress_epi64(low, lo));
    const std::int64_t nlow = std::popcount(static_cast<unsigned>(low));
    _mm512_storeu_si512(pos + 8 * (h + nlow), _mm512_maskz_compress_epi64(static_cast<__mmask8>(m >> 8), hi));
    h += std::popcount(static_cast<unsigned>(m));
    lo = _mm512_add_epi64(lo, sixteen);
    hi = _mm512_add_epi64(hi, sixteen);
  }
  return h;
}

bool wide_pack_available() {
  static const bool available = __builtin_cpu_supports("avx512f");
  return available;
}
#endif

// n zeros into the array from position p on.
template <typename Mem>
inline void zero_run(har_arrays::view1d<Mem> array, std::int64_t p, std::int64_t n) {
  Mem* out = array.at(p);
  const std::int64_t step = array.step();
  if (step == 1) {
    std::fill(out, out + n, Mem{});
  } else {
    for (std::int64_t e = 0; e < n; ++e) out[e * step] = Mem{};
  }
}

// ------------------------------------------------------------------ readers

// A full block whose values are stored as the array holds them (same type,
// little-endian, contiguous): each record's fixed fields and trailing length
// are read and checked first, then its values go from the file layer straight
// into their places, without a record buffer between. A record that fails a
// check is read again by read_v3_record, which reports it as for every block.
template <typename T>
void read_full_direct(std::int32_t unit, har_arrays::view1d<T> array, indexing_types::indexer& d,
                      const reader_tags& tags) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(T));
  constexpr auto head_bytes = static_cast<std::int64_t>(fixed_bytes) + 4;
  const std::int64_t size = fio::file_size(unit).value_or(0);
  std::int64_t b = fio::position(unit).value_or(1);  // the current record
  std::int64_t length = -1;                           // its payload length, -1 before the first
  v3_record_head head;
  std::int64_t i = 0;  // values of the current record used
  bool failed = false;
  auto refuse = [&] {
    har_records::record rec;
    v3_record_head again;
    fio::read_stream(unit, b, std::span<std::byte>());
    if (read_v3_record(unit, rec, again, tags.full, __LINE__, full_capacity, width, false)) {
      rweh::report_failure(tags.full, __LINE__, rweh::err_length_mismatch);  // the file changed under the read
    }
    failed = true;
    return false;
  };
  // The current record's payload while the unit holds it whole (a view
  // valid until the next operation on the unit), else null: its values are
  // then read from the file layer.
  const std::byte* held = nullptr;
  auto next_record = [&] {
    if (length >= 0) b += length + 8;
    std::int32_t l = 0;
    const std::int64_t previous = head.nrec;
    std::byte raw[head_bytes];
    std::byte tail[4];
    const std::byte* fields = raw;  // the length field and the fixed fields
    const std::byte* trailing = tail;
    held = nullptr;
    // The record whole in one view when the unit holds it (the checks of its
    // framing are those of the view), else its parts read apart.
    if (fio::view_framed(unit, b, l, held) == 0 && held != nullptr) {
      if (l < static_cast<std::int32_t>(fixed_bytes)) return refuse();
      fields = held - 4;
      trailing = held + l;
    } else {
      held = nullptr;
      if (har_records::read_length(unit, b, l) != 0 || l < static_cast<std::int32_t>(fixed_bytes) ||
          b + 8 + static_cast<std::int64_t>(l) - 1 > size) {
        return refuse();
      }
      if (fio::read_stream(unit, b, raw) != 0 || fio::peek_stream(unit, b + 4 + l, tail) != 0) return refuse();
    }
    length = l;
    const bool blank =
        std::all_of(fields + 4, fields + 4 + lead_in_width, [](std::byte c) { return c == std::byte{' '}; });
    head.nrec = load_le<std::int64_t>(fields + 12);
    head.n = load_le<std::int64_t>(fields + 20);
    head.first = load_le<std::int64_t>(fields + 28);
    if (!blank || head.n < 0 || head.n > full_capacity || length != static_cast<std::int64_t>(fixed_bytes) + head.n * width ||
        load_le<std::int32_t>(trailing) != l) {
      return refuse();
    }
    if (!nrec_in_step(previous, head.nrec)) {
      rweh::report_failure(tags.full, __LINE__, rweh::err_bad_size);
      failed = true;
      return false;
    }
    i = 0;
    return true;
  };
  // The records after the current one that the run from position p on uses
  // whole, taken to be laid out as the current one (the writer makes every
  // record of a block but the last alike): read in one call, each record's
  // values straight into their places and its fixed fields and trailing
  // length beside, then checked record by record as next_record checks them.
  // The records up to the first that differs are taken; that one and the
  // rest are read one by one. Returns the number of values taken.
  std::vector<std::byte> fields;
  std::vector<std::span<std::byte>> parts;
  auto next_records_alike = [&](std::int64_t p, std::int64_t left) -> std::int64_t {
    // As many records as one system call of the file layer's scattered read
    // takes (512 parts, three a record): reads of many such calls at once
    // were measured slower (median 0.050 s against 0.040 s for 400 MB).
    constexpr std::int64_t most_records = 170;
    constexpr std::int64_t field_bytes = head_bytes + 4;
    if (length < 0 || head.n <= 0 || head.nrec <= 2) return 0;
    const std::int64_t per = head.n;
    const std::int64_t start = b + length + 8;
    std::int64_t k = std::min({left / per, head.nrec - 2, most_records, (size - start + 1) / (length + 8)});
    if (k < 2) return 0;
    fields.resize(static_cast<std::size_t>(k * field_bytes));
    parts.clear();
    for (std::int64_t r = 0; r < k; ++r) {
      std::byte* f = fields.data() + r * field_bytes;
      parts.emplace_back(f, static_cast<std::size_t>(head_bytes));
      parts.emplace_back(reinterpret_cast<std::byte*>(array.at(p + r * per)), static_cast<std::size_t>(per * width));
      parts.emplace_back(f + head_bytes, std::size_t{4});
    }
    if (fio::read_stream_scattered(unit, start, parts) != 0) return 0;  // read again one by one, and reported
    std::int64_t good = 0;
    for (; good < k; ++good) {
      const std::byte* f = fields.data() + good * field_bytes;
      const bool blank = std::all_of(f + 4, f + 4 + lead_in_width, [](std::byte c) { return c == std::byte{' '}; });
      if (!blank || load_le<std::int32_t>(f) != length || load_le<std::int64_t>(f + 12) != head.nrec - 1 - good ||
          load_le<std::int64_t>(f + 20) != per || load_le<std::int32_t>(f + head_bytes) != length) {
        break;
      }
    }
    if (good == 0) return 0;
    const std::byte* f = fields.data() + (good - 1) * field_bytes;
    b = start + (good - 1) * (length + 8);
    head.nrec = load_le<std::int64_t>(f + 12);
    head.first = load_le<std::int64_t>(f + 28);
    i = head.n;
    return good * per;
  };
  walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    std::int64_t q = 0;
    while (q < count) {
      if (i == head.n) {
        if (const std::int64_t taken = next_records_alike(p + q, count - q); taken > 0) {
          q += taken;
          continue;
        }
        if (!next_record()) return false;
        if (head.n == 0) return false;  // an empty record ends the block
      }
      const std::int64_t take = std::min(count - q, head.n - i);
      const std::span<std::byte> to(reinterpret_cast<std::byte*>(array.at(p + q)), static_cast<std::size_t>(take * width));
      if (held != nullptr) {
        std::memcpy(to.data(), held + fixed_bytes + i * width, to.size());
        i += take;
        q += take;
        continue;
      }
      const int status = fio::read_stream(unit, b + head_bytes + i * width, to);
      if (status != 0) {
        rweh::check_read(tags.full, __LINE__, status, 0, 0, "");
        failed = true;
        return false;
      }
      i += take;
      q += take;
    }
    return true;
  });
  if (failed) return;
  if (length >= 0) fio::read_stream(unit, b + length + 8, std::span<std::byte>());  // after the last record read
  if (head.nrec != 1) rweh::report_damaged(tags.end, msg_nrec, rweh::damaged_records_left);
}

template <typename File, typename Mem>
void read_full(std::int32_t unit, har_arrays::view1d<Mem> array, indexing_types::indexer& d,
               const reader_tags& tags) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  if (*d.at_end) {
    // Nothing to place; the block is still passed over as a whole.
    consume_block_v3(unit, tags.full, __LINE__);
    return;
  }
  if constexpr (std::is_same_v<File, Mem> && same_bytes_on_file<Mem>) {
    if (array.step() == 1) {
      read_full_direct<Mem>(unit, array, d, tags);
      return;
    }
  }
  har_records::record rec;
  v3_record_head head;
  std::int64_t i = 0;  // values of the current record used
  bool failed = false;
  walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    std::int64_t q = 0;
    while (q < count) {
      if (i == head.n) {
        if (!read_v3_record(unit, rec, head, tags.full, __LINE__, full_capacity, width, false)) {
          failed = true;
          return false;
        }
        i = 0;
        if (head.n == 0) return false;  // an empty record ends the block
      }
      const std::int64_t take = std::min(count - q, head.n - i);
      load_values<File, Mem>(array, p + q, rec.payload.data() + fixed_bytes + i * width, take);
      i += take;
      q += take;
    }
    return true;
  });
  if (failed) return;
  if (head.nrec != 1) rweh::report_damaged(tags.end, msg_nrec, rweh::damaged_records_left);
}

// The sparse block of a region that is one contiguous run of nelem elements
// from position p0: the run is zeroed at once and each record's values put in
// their places. Returns 0 when read, 1 when a failure was reported, -1 when
// the positions do not ascend (the element-by-element reader then reads the
// block from its start, as it always did).
template <typename File, typename Mem>
int read_sparse_run(std::int32_t unit, har_arrays::view1d<Mem> array, std::int64_t p0, std::int64_t nelem,
                    const reader_tags& tags) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  zero_run(array, p0, nelem);
  har_records::record rec;
  v3_record_head head;
  std::int64_t last = 0;  // position of the last entry placed
  for (;;) {
    if (!read_v3_record(unit, rec, head, tags.sparse, __LINE__, sparse_capacity, width, true)) return 1;
    const std::byte* positions = rec.payload.data() + fixed_bytes;
    const std::byte* values = positions + 8 * head.n;
    std::int64_t previous = last;
    for (std::int64_t e = 0; e < head.n; ++e) {
      const auto p = load_le<std::int64_t>(positions + 8 * e);
      // A position outside the region would name an element that is not there.
      if (p < 1 || p > nelem) {
        rweh::report_failure(tags.sparse, __LINE__, rweh::err_bad_size);
        return 1;
      }
      if (p <= previous) return -1;
      previous = p;
    }
    for (std::int64_t e = 0; e < head.n; ++e) {
      const auto p = load_le<std::int64_t>(positions + 8 * e);
      array(p0 + p - 1) = convert<Mem>(load_le<File>(values + e * width));
    }
    last = previous;
    // As the element-by-element reader: a record without entries, the block's
    // last record or an entry at the region's last element ends the read.
    if (head.n == 0 || head.nrec == 1 || last == nelem) return 0;
  }
}

// The sparse block of a contiguous run of nelem elements from position p0,
// read in large pieces: the file's bytes go a piece at a time from the file
// layer into a buffer of this reader, where each record is checked and its
// entries placed. The elements from the previous record's last entry to this
// record's last entry are zeroed just before its entries go in, so every
// element is written about once while its memory is at hand; the elements
// after the last entry are zeroed at the end. Returns true when the block was
// read; false, having reported nothing, when a record is not as the writer
// makes it (damaged, cut short, positions not ascending): the caller then
// reads the block again from its start by the record reader, which places
// every element anew and reports what is wrong. Used for blocks of at least
// bulk_min_bytes, judged from the first record's length and count.
template <typename File, typename Mem>
bool read_sparse_bulk(std::int32_t unit, har_arrays::view1d<Mem> array, std::int64_t p0, std::int64_t nelem) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  constexpr std::int64_t head_bytes = static_cast<std::int64_t>(fixed_bytes) + 4;
  constexpr std::int64_t longest = static_cast<std::int64_t>(fixed_bytes) + sparse_capacity * (8 + width);
  constexpr std::int64_t piece_bytes = std::int64_t{1} << 20;
  constexpr std::int64_t bulk_min_bytes = std::int64_t{1} << 18;
  const std::int64_t start = fio::position(unit).value_or(1);
  const std::int64_t file_end = fio::file_size(unit).value_or(0) + 1;  // position after the last byte

  // The first record's length and count give the block's expected size:
  // every record of a block but the last is as long as the first.
  std::byte first[head_bytes];
  if (start + head_bytes > file_end || fio::peek_stream(unit, start, first) != 0) return false;
  const auto first_length = static_cast<std::int64_t>(load_le<std::int32_t>(first));
  const auto first_nrec = load_le<std::int64_t>(first + 12);
  if (first_length < static_cast<std::int64_t>(fixed_bytes) || first_length > longest || first_nrec < 1) return false;
  const std::int64_t expected_end =
      first_nrec > (file_end - start) / (first_length + 8) ? file_end : start + first_nrec * (first_length + 8);
  if (expected_end - start < bulk_min_bytes) return false;

  const std::int64_t cap = std::max(std::min(piece_bytes, expected_end - start), longest + 8);
  const auto buf = std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(cap));
  std::int64_t at = start;  // file position of buf[0]
  std::int64_t have = 0;    // bytes held
  std::int64_t c = 0;       // the current record's place in buf
  // At least k bytes from the current record on in the buffer.
  auto need = [&](std::int64_t k) {
    if (have - c >= k) return true;
    if (c > 0) {
      std::memmove(buf.get(), buf.get() + c, static_cast<std::size_t>(have - c));
      at += c;
      have -= c;
      c = 0;
    }
    const std::int64_t from = at + have;
    std::int64_t want = std::min(cap - have, std::max(expected_end - from, k - have));
    want = std::min(want, file_end - from);
    if (have + want < k) return false;
    if (fio::read_stream(unit, from, std::span<std::byte>(buf.get() + have, static_cast<std::size_t>(want))) != 0)
      return false;
    have += want;
    return true;
  };

  Mem* const base = array.at(p0);
  const std::int64_t step = array.step();
  auto zero = [&](std::int64_t from, std::int64_t to) {  // positions from+1 to `to`
    if (step == 1) {
      std::fill(base + from, base + to, Mem{});
    } else {
      for (std::int64_t q = from; q < to; ++q) base[q * step] = Mem{};
    }
  };
  std::int64_t last = 0;  // position of the last entry placed
  std::int64_t previous_nrec = 0;
  for (;;) {
    if (!need(head_bytes)) return false;
    const auto length = static_cast<std::int64_t>(load_le<std::int32_t>(buf.get() + c));
    if (length < static_cast<std::int64_t>(fixed_bytes) || length > longest || !need(length + 8)) return false;
    const std::byte* rec = buf.get() + c + 4;
    const auto nrec = load_le<std::int64_t>(rec + 8);
    const auto n = load_le<std::int64_t>(rec + 16);
    if (!nrec_in_step(previous_nrec, nrec)) return false;
    previous_nrec = nrec;
    if (std::any_of(rec, rec + lead_in_width, [](std::byte b) { return b != std::byte{' '}; }) || n < 0 ||
        n > sparse_capacity || length != static_cast<std::int64_t>(fixed_bytes) + n * (8 + width) ||
        load_le<std::int32_t>(rec + length) != length) {
      return false;
    }
    if (n > 0) {
      const std::byte* positions = rec + fixed_bytes;
      const std::byte* values = positions + 8 * n;
      const auto top = load_le<std::int64_t>(positions + 8 * (n - 1));
      if (top <= last || top > nelem) return false;
      zero(last, top);
      std::int64_t previous = last;
      for (std::int64_t e = 0; e < n; ++e) {
        const auto p = load_le<std::int64_t>(positions + 8 * e);
        if (p <= previous || p > top) return false;
        base[(p - 1) * step] = convert<Mem>(load_le<File>(values + e * width));
        previous = p;
      }
      last = top;
    }
    c += length + 8;
    // As the record reader: a record without entries, the block's last record
    // or an entry at the region's last element ends the read.
    if (n == 0 || nrec == 1 || last == nelem) break;
  }
  zero(last, nelem);
  fio::read_stream(unit, at + c, std::span<std::byte>());  // the unit just after the last record read
  return true;
}

template <typename File, typename Mem>
void read_sparse(std::int32_t unit, har_arrays::view1d<Mem> array, indexing_types::indexer& d,
                 const reader_tags& tags) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  if (*d.at_end) {
    consume_block_v3(unit, tags.sparse, __LINE__);
    return;
  }
  const std::int64_t nelem = region_count(d);
  if ((d.nmemcontdim > 0 ? d.nmemcontel : 1) == nelem) {
    const std::int64_t start = fio::position(unit).value_or(1);
    if (read_sparse_bulk<File, Mem>(unit, array, *d.offset, nelem)) return;
    if (fio::read_stream(unit, start, std::span<std::byte>()) != 0) return;
    if (read_sparse_run<File, Mem>(unit, array, *d.offset, nelem, tags) >= 0) return;
    if (fio::read_stream(unit, start, std::span<std::byte>()) != 0) return;
  }
  har_records::record rec;
  v3_record_head head;
  std::vector<std::int64_t> pos;
  std::int64_t k0 = 0;  // elements visited before the current run
  std::int64_t i = 0;   // current entry (1-based), 0 for none
  bool due = true;
  bool failed = false;
  // Every element of the walk is visited in order: the one whose ordinal is
  // the current entry's position takes its value, every other one zero. The
  // next record is read when an element is visited after the last entry of a
  // record that is not the block's last. Runs of zeros are filled at once.
  walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    std::int64_t q = 0;  // elements of this run done
    while (q < count) {
      if (due) {
        if (!read_v3_record(unit, rec, head, tags.sparse, __LINE__, sparse_capacity, width, true) ||
            !read_v3_positions(rec, head.n, nelem, pos, tags.sparse, __LINE__)) {
          failed = true;
          return false;
        }
        i = head.n > 0 ? 1 : 0;
        due = false;
      }
      // The place in this run of the current entry; an entry behind the
      // walk (positions not ascending) is never met again.
      std::int64_t until = count;
      if (i >= 1) {
        const std::int64_t at = pos[static_cast<std::size_t>(i - 1)] - k0 - 1;
        if (at >= q && at < count) until = at;
      }
      zero_run(array, p + q, until - q);
      q = until;
      if (q == count) break;
      const std::byte* src = rec.payload.data() + fixed_bytes + 8 * head.n + (i - 1) * width;
      array(p + q) = convert<Mem>(load_le<File>(src));
      ++q;
      if (i == head.n) {
        if (head.nrec != 1) due = true;
      } else {
        ++i;
      }
    }
    k0 += count;
    return true;
  });
}

template <typename File, typename Mem>
void read_block(std::int32_t unit, har_arrays::view1d<Mem> array, indexing_types::indexer* index, bool issparse,
                const reader_tags& tags) {
  if (index == nullptr) return;
  if (has_empty_dimension(*index)) {
    // No element to fill: the indexer stays as it is, but the block's record
    // is passed over so that a scan reading on from here stays in step.
    consume_block_v3(unit, issparse ? tags.sparse : tags.full, __LINE__);
    return;
  }
  restart_on_exit restart(index);
  if (issparse) {
    read_sparse<File, Mem>(unit, array, *index, tags);
  } else {
    read_full<File, Mem>(unit, array, *index, tags);
  }
}

// ------------------------------------------------------------------ writers

// Whole records of a block laid out one after another and handed to the
// file layer together: in the open header batch of the unit (see
// har_records::write_batch) when a record fits it, else in a buffer of the
// block's own, which a record too long for the batch needs; a buffer of this
// size goes to the file without a further copy, and a block of many records
// costs a few large writes instead of three small ones per record. The bytes
// are those that har_records::write_record writes for each record.
class record_stage {
 public:
  // record_max: the most bytes of one framed record; expected: the bytes of
  // the whole block as far as known (the buffer is never larger than needed).
  record_stage(std::int32_t unit, std::int64_t record_max, std::int64_t expected)
      : unit_(unit), record_max_(record_max) {
    // A block that fits a header's batch is laid out there; a larger one is
    // staged in pieces of up to 1 MiB of its own, written straight through
    // (fewer and larger writes than batches of 256 KiB).
    if (expected <= static_cast<std::int64_t>(har_records::batch_bytes)) {
      room_ = har_records::batch_room(unit, static_cast<std::size_t>(record_max), pending_);
      if (room_ != nullptr) return;
    }
    constexpr std::int64_t stage_bytes = std::int64_t{1} << 20;
    const std::int64_t size = std::max(record_max, std::min(expected, stage_bytes));
    buf_.reset(new std::byte[static_cast<std::size_t>(size)]);  // every byte handed over is stored first
    room_ = buf_.get();
    size_ = static_cast<std::size_t>(size);
  }
  // The payload of the record being built (room for record_max bytes framed).
  std::byte* payload() { return room_ + used_ + 4; }
  // Frames the record of `length` payload bytes (checked under routine and
  // place); hands the bytes over when the next record might not fit. Returns
  // the file layer's status.
  int close(std::int64_t length, std::string_view routine, std::int32_t place) {
    const auto l = static_cast<std::int32_t>(length);
    store_le<std::int32_t>(room_ + used_, l);
    store_le<std::int32_t>(room_ + used_ + 4 + length, l);
    const std::size_t framed = static_cast<std::size_t>(length) + 8;
    if (!buf_) {
      har_records::commit_room(framed, routine, place);
      int status = pending_;
      room_ = har_records::batch_room(unit_, static_cast<std::size_t>(record_max_), pending_);
      if (status == 0) status = pending_;
      pending_ = 0;
      return status;
    }
    used_ += framed;
    if (static_cast<std::int64_t>(size_ - used_) < record_max_) return flush();
    return 0;
  }
  int flush() {
    if (!buf_ || used_ == 0) return 0;
    const int status = har_records::write_records(unit_, std::span<const std::byte>(buf_.get(), used_));
    used_ = 0;
    return status;
  }

 private:
  std::int32_t unit_;
  std::int64_t record_max_;
  std::byte* room_ = nullptr;  // where the records go: the batch's room or buf_
  std::unique_ptr<std::byte[]> buf_;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
  int pending_ = 0;  // status of a hand-over of the batch that making room caused
};

void put_head_at(std::byte* payload, std::int64_t nrec, std::int64_t n, std::int64_t first) {
  std::fill(payload, payload + 8, std::byte{' '});
  store_le<std::int64_t>(payload + 8, nrec);
  store_le<std::int64_t>(payload + 16, n);
  store_le<std::int64_t>(payload + 24, first);
}

template <typename Mem, typename File>
void write_full(std::int32_t unitnr, har_arrays::view1d<const Mem> array, indexing_types::indexer& d,
                std::int64_t limit, const writer_tags& tags) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  const std::int64_t writesize = region_count(d);
  const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min(writesize, limit - 4));
  std::int64_t nrec = std::max<std::int64_t>(writesize - 1, 0) / maxwrt + 1;

  // The values go straight from the array into the records' places in the
  // stage, which goes to the file in large pieces.
  const std::int64_t record_max = static_cast<std::int64_t>(fixed_bytes) + maxwrt * width + 8;
  record_stage stage(unitnr, record_max, nrec * record_max);
  std::byte* payload = stage.payload();
  std::int64_t held = 0;
  std::int64_t written = 0;
  auto emit = [&](std::int32_t place) {
    put_head_at(payload, nrec, held, written + 1);
    const int status = stage.close(static_cast<std::int64_t>(fixed_bytes) + held * width, tags.full, place);
    nrec -= 1;
    written += held;
    held = 0;
    payload = stage.payload();
    return rweh::check_write(tags.full, place, status);
  };

  bool failed = false;
  walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    std::int64_t q = 0;
    while (q < count) {
      const std::int64_t take = std::min(count - q, maxwrt - held);
      std::byte* dst = payload + fixed_bytes + held * width;
      if (value_count.on) {
        value_count.seen += take;
        if constexpr (std::is_same_v<File, Mem> && same_bytes_on_file<Mem> && sizeof(Mem) == 4) {
          if (array.step() == 1) {
            value_count.n += copy_counting(dst, array.at(p + q), take);
          } else {
            store_run<Mem, File>(array, p + q, dst, take);
            value_count.missed = true;
          }
        } else {
          store_run<Mem, File>(array, p + q, dst, take);
          value_count.missed = true;
        }
      } else {
        store_run<Mem, File>(array, p + q, dst, take);
      }
      held += take;
      q += take;
      if (held == maxwrt && !emit(__LINE__)) {
        failed = true;
        return false;
      }
    }
    return true;
  });
  if (failed) return;
  if ((held > 0 || writesize == 0) && !emit(__LINE__)) return;
  if (!rweh::check_write(tags.full, __LINE__, stage.flush())) return;
  if (written != writesize) termination::error_stop(tags.full, msg_total, termination::prog_err_id);
  // Given back by a context: the count of records is checked too.
  if (nrec != 0) termination::error_stop(tags.full, msg_nrec, termination::prog_err_id);
}

template <typename Mem, typename File>
void write_sparse(std::int32_t unitnr, har_arrays::view1d<const Mem> array, indexing_types::indexer& d,
                  std::int64_t nnon_zero, std::int64_t limit, const writer_tags& tags) {
  constexpr auto width = static_cast<std::int64_t>(sizeof(File));
  const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min(nnon_zero, limit / 2 - 4));
  std::int64_t nrec = std::max<std::int64_t>(1, (nnon_zero - 1) / maxwrt + 1);

  // One pass over the array finds the entries and packs them: the record is
  // laid out in place as if full (the fixed part, maxwrt positions, then the
  // values); a record closed with fewer entries has its values moved down to
  // follow its positions.
  const std::int64_t record_max = static_cast<std::int64_t>(fixed_bytes) + maxwrt * (8 + width) + 8;
  record_stage stage(unitnr, record_max, nrec * record_max);
  std::byte* payload = stage.payload();
  std::int64_t held = 0;
  std::int64_t written = 0;
  auto emit = [&](std::int32_t place) {
    std::byte* values = payload + fixed_bytes + 8 * maxwrt;
    if (held < maxwrt && held > 0) {
      std::memmove(payload + fixed_bytes + 8 * held, values, static_cast<std::size_t>(held * width));
    }
    put_head_at(payload, nrec, held, written + 1);
    const int status = stage.close(static_cast<std::int64_t>(fixed_bytes) + held * (8 + width), tags.sparse, place);
    nrec -= 1;
    written += held;
    held = 0;
    payload = stage.payload();
    return rweh::check_write(tags.sparse, place, status);
  };

  // Every element is put in the next free slot and the slot taken only when
  // the element is an entry: no branch per element. A piece of the run never
  // holds more elements than the record has free slots, so the slots written
  // are always the record's own.
  std::int64_t k = 0;  // walk position
  bool failed = false;
  const std::int64_t step = array.step();
  walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    const Mem* in = array.at(p);
    std::int64_t q = 0;
    while (q < count) {
      const std::int64_t take = std::min(count - q, maxwrt - held);
      std::byte* pos = payload + fixed_bytes;
      std::byte* val = pos + 8 * maxwrt;
      std::int64_t h = held;
      std::int64_t e = q;
      if (step == 1) {
#if defined(HAR_BLOCKS_WIDE_PACK)
        constexpr bool wide = std::is_same_v<Mem, File> && (std::is_same_v<Mem, float> || std::is_same_v<Mem, std::int32_t>);
        if constexpr (wide) {
          if (const std::int64_t groups = take / 16; groups > 0 && wide_pack_available()) {
            h += pack_wide<Mem>(in + e, groups, k + e + 1, pos + 8 * h, val + width * h);
            e += 16 * groups;
          }
        }
#endif
        // Four elements at a time: one comparison finds the entries among
        // them, and four zeros cost no more than that comparison.
        for (; e + 4 <= q + take; e += 4) {
          for (unsigned m = entry_mask4(in + e); m != 0; m &= m - 1) {
            const int b = std::countr_zero(m);
            store_le<std::int64_t>(pos + 8 * h, k + e + b + 1);
            store_le<File>(val + width * h, convert<File>(in[e + b]));
            ++h;
          }
        }
      }
      for (; e < q + take; ++e) {
        const Mem v = in[e * step];
        store_le<std::int64_t>(pos + 8 * h, k + e + 1);
        store_le<File>(val + width * h, convert<File>(v));
        h += static_cast<std::int64_t>(is_entry(v));
      }
      held = h;
      q += take;
      if (held == maxwrt && !emit(__LINE__)) {
        failed = true;
        return false;
      }
    }
    k += count;
    return true;
  });
  if (failed) return;
  if ((held > 0 || nnon_zero == 0) && !emit(__LINE__)) return;
  if (!rweh::check_write(tags.sparse, __LINE__, stage.flush())) return;
  if (written != nnon_zero) termination::error_stop(tags.sparse, msg_total, termination::prog_err_id);
  // Given back by a context: the count of records is checked too.
  if (nrec != 0) termination::error_stop(tags.sparse, msg_nrec, termination::prog_err_id);
}

template <typename Mem, typename File>
void write_block(std::int32_t unitnr, har_arrays::view1d<const Mem> array, indexing_types::indexer* index,
                 std::int64_t nnon_zero, bool issparse, const writer_tags& tags) {
  if (index == nullptr) return;
  restart_on_exit restart(index);
  const std::int64_t limit = install_constant(tags.limit_key);
  if (issparse) {
    write_sparse<Mem, File>(unitnr, array, *index, nnon_zero, limit, tags);
  } else {
    write_full<Mem, File>(unitnr, array, *index, limit, tags);
  }
}

}  // namespace

}  // namespace har_blocks

// ------------------------------------------------------------ the skipper

namespace har_data_read {

namespace {
constexpr std::string_view tag_skip = "skip_data_block_v3";
}

void skip_data_block_v3(std::int32_t unit) {
  using har_blocks::load_le;
  std::int64_t previous = 0;
  bool first = true;
  for (;;) {
    const std::int64_t start = fio::position(unit).value_or(1);
    std::byte fixed[20] = {};
    int status = fio::read_stream(unit, start, fixed);
    const auto length = load_le<std::int32_t>(fixed);
    const std::string lead(reinterpret_cast<const char*>(fixed + 4), 8);
    const auto nrec = load_le<std::int64_t>(fixed + 12);
    if (!rweh::check_read(tag_skip, __LINE__, status, length, length, status == 0 ? lead : std::string()))
      return;
    // A record too short for its own fixed fields cannot be stepped over.
    if (length < 16) {
      rweh::report_failure(tag_skip, __LINE__, rweh::err_length_mismatch);
      return;
    }
    std::byte trailing[4] = {};
    status = fio::read_stream(unit, start + 4 + length, trailing);
    if (!rweh::check_read(tag_skip, __LINE__, status, length, load_le<std::int32_t>(trailing), "")) return;
    if ((first && nrec < 1) || (!first && nrec != previous - 1)) {
      rweh::report_failure(tag_skip, __LINE__, "nrec problem");
      return;
    }
    if (nrec == 1) return;
    previous = nrec;
    first = false;
  }
}

}  // namespace har_data_read

// ------------------------------------------------------------ the members
// Each module holds the reader of its file type (first letter) to memory type
// (second letter) and the writer of its memory type to file type.

namespace har_data_write_r_r {

constexpr har_blocks::reader_tags read_tags{"read_header_r_r_full", "read_header_r_r_sparse",
                                              "read_Headerr_r"};
void read_header_r_r(std::int32_t unit, har_arrays::view1d<float> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<float, float>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_r_r_full", "write_header_r_r_sparse",
                                              "mmrlr"};
void write_header_r_r(std::int32_t unitnr, har_arrays::view1d<const float> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<float, float>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_r_r

namespace har_data_write_r_d {

constexpr har_blocks::reader_tags read_tags{"read_header_r_d_full", "read_header_r_d_sparse",
                                              "read_Headerr_d"};
void read_header_r_d(std::int32_t unit, har_arrays::view1d<double> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<float, double>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_r_d_full", "write_header_r_d_sparse",
                                              "mmrlr"};
void write_header_r_d(std::int32_t unitnr, har_arrays::view1d<const float> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<float, double>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_r_d

namespace har_data_write_r_i {

constexpr har_blocks::reader_tags read_tags{"read_header_r_i_full", "read_header_r_i_sparse",
                                              "read_Headerr_i"};
void read_header_r_i(std::int32_t unit, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<float, std::int32_t>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_r_i_full", "write_header_r_i_sparse",
                                              "mmrli"};
void write_header_r_i(std::int32_t unitnr, har_arrays::view1d<const float> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<float, std::int32_t>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_r_i

namespace har_data_write_d_r {

constexpr har_blocks::reader_tags read_tags{"read_header_d_r_full", "read_header_d_r_sparse",
                                              "read_Headerd_r"};
void read_header_d_r(std::int32_t unit, har_arrays::view1d<float> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<double, float>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_d_r_full", "write_header_d_r_sparse",
                                              "mmrlr"};
void write_header_d_r(std::int32_t unitnr, har_arrays::view1d<const double> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<double, float>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_d_r

namespace har_data_write_d_d {

constexpr har_blocks::reader_tags read_tags{"read_header_d_d_full", "read_header_d_d_sparse",
                                              "read_Headerd_d"};
void read_header_d_d(std::int32_t unit, har_arrays::view1d<double> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<double, double>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_d_d_full", "write_header_d_d_sparse",
                                              "mmrlr"};
void write_header_d_d(std::int32_t unitnr, har_arrays::view1d<const double> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<double, double>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_d_d

namespace har_data_write_d_i {

constexpr har_blocks::reader_tags read_tags{"read_header_d_i_full", "read_header_d_i_sparse",
                                              "read_Headerd_i"};
void read_header_d_i(std::int32_t unit, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<double, std::int32_t>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_d_i_full", "write_header_d_i_sparse",
                                              "mmrli"};
void write_header_d_i(std::int32_t unitnr, har_arrays::view1d<const double> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<double, std::int32_t>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_d_i

namespace har_data_write_i_r {

constexpr har_blocks::reader_tags read_tags{"read_header_i_r_full", "read_header_i_r_sparse",
                                              "read_Headeri_r"};
void read_header_i_r(std::int32_t unit, har_arrays::view1d<float> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<std::int32_t, float>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_i_r_full", "write_header_i_r_sparse",
                                              "mmrlr"};
void write_header_i_r(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<std::int32_t, float>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_i_r

namespace har_data_write_i_d {

constexpr har_blocks::reader_tags read_tags{"read_header_i_d_full", "read_header_i_d_sparse",
                                              "read_Headeri_d"};
void read_header_i_d(std::int32_t unit, har_arrays::view1d<double> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<std::int32_t, double>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_i_d_full", "write_header_i_d_sparse",
                                              "mmrlr"};
void write_header_i_d(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<std::int32_t, double>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_i_d

namespace har_data_write_i_i {

constexpr har_blocks::reader_tags read_tags{"read_header_i_i_full", "read_header_i_i_sparse",
                                              "read_Headeri_i"};
void read_header_i_i(std::int32_t unit, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<std::int32_t, std::int32_t>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_i_i_full", "write_header_i_i_sparse",
                                              "mmrli"};
void write_header_i_i(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<std::int32_t, std::int32_t>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_i_i

namespace har_data_write_l_l {

constexpr har_blocks::reader_tags read_tags{"read_header_l_l_full", "read_header_l_l_sparse",
                                              "read_Headerl_l"};
void read_header_l_l(std::int32_t unit, har_arrays::view1d<har_arrays::logical4> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<har_arrays::logical4, har_arrays::logical4>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_l_l_full", "write_header_l_l_sparse",
                                              "mmrli"};
void write_header_l_l(std::int32_t unitnr, har_arrays::view1d<const har_arrays::logical4> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<har_arrays::logical4, har_arrays::logical4>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_l_l

namespace har_data_write_q_q {

constexpr har_blocks::reader_tags read_tags{"read_header_q_q_full", "read_header_q_q_sparse",
                                              "read_Headerq_q"};
void read_header_q_q(std::int32_t unit, har_arrays::view1d<std::int64_t> array, indexing_types::indexer* index,
                     bool issparse) {
  har_blocks::read_block<std::int64_t, std::int64_t>(unit, array, index, issparse, read_tags);
}

constexpr har_blocks::writer_tags write_tags{"write_header_q_q_full", "write_header_q_q_sparse",
                                              "mmrli"};
void write_header_q_q(std::int32_t unitnr, har_arrays::view1d<const std::int64_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  har_blocks::write_block<std::int64_t, std::int64_t>(unitnr, array, index, nnon_zero, issparse, write_tags);
}

}  // namespace har_data_write_q_q
