// The writers and readers of version-3 character data blocks, full and sparse,
// for strings held side by side (form c) and for string objects (form s).

#include "har/har_char_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/har_blocks_common.h"
#include "har/har_blocks_v3.h"
#include "har/har_record_checks.h"
#include "textnum/install_constants.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace rweh = read_write_error_handler;

namespace {

using har_blocks::byte_vec;

constexpr std::string_view msg_nrec = "Nrec /= 0 at end of write";
constexpr std::string_view msg_total = "Total output /= WriteSize";
constexpr std::string_view msg_unused = "Not all data_used";

constexpr std::size_t fixed_bytes = 32;
// Characters of strings (with their length fields) that a record may hold.
constexpr std::int64_t record_room = 29996;
// Bytes of a record that the string writer builds on the stack.
constexpr std::size_t small_record_room = 4096;

// ------------------------------------------------------------------ writing

// Writes the block of the strings that visit(take, take_run, take_objects)
// hands over in file order: a run of string objects to take_objects (first,
// count, spacing: each as its stored characters, as take stores it), one
// string at a time to take (as its stored characters) or a
// run of strings of exactly len characters side by side to take_run (first
// character, number of strings), which stores each without its trailing
// blanks. nstrings: the number of strings; len: the string
// length that sets the strings per record; room: the characters a record may
// hold; nnon_zero: the number of non-blank strings (sparse form). in_place:
// only take_run is used, so that a record never outgrows its room and is
// built where the unit's records are laid out, with no copy of its own.
template <typename Visit>
void write_strings(std::int32_t unit, Visit&& visit, std::int64_t nstrings, std::int64_t len, std::int64_t room,
                   std::int64_t nnon_zero, bool sparse, std::string_view tag, bool in_place = false) {
  const std::int64_t expected = sparse ? nnon_zero : nstrings;
  const std::int64_t per_record =
      std::max<std::int64_t>(1, std::min(room / (std::max<std::int64_t>(0, len) + (sparse ? 12 : 4)), expected));
  std::int64_t nrec = std::max<std::int64_t>(1, expected <= 0 ? 1 : (expected - 1) / per_record + 1);

  // The record: fixed fields (blanks, records left, strings in it, ordinal of
  // its first), the positions (sparse form) and the entries (a 4-byte length
  // and the stored characters each). The buffer is sized once for a whole
  // record (room bounds it); the entries go straight to their place after
  // room for per_record positions, and only a shorter last record of the
  // sparse form moves its entries down to follow its fewer positions.
  const std::size_t slots = sparse ? 8 * static_cast<std::size_t>(per_record) : 0;
  const std::int64_t record_bytes = per_record * (std::max<std::int64_t>(0, len) + 4);
  const std::size_t record_max = fixed_bytes + slots + static_cast<std::size_t>(record_bytes);
  // A record of a few strings (a name, a set's elements) is built on the
  // stack; a larger one, or one that a long string outgrows, in a buffer of
  // its own.
  std::array<std::byte, small_record_room> small;
  har_blocks::record_buffer grown;
  bool on_stack = !in_place && record_max <= small_record_room;
  if (!in_place && !on_stack) grown.resize(record_max);
  std::byte* buffer = on_stack ? small.data() : grown.data();
  std::size_t buffer_size = in_place ? 0 : record_max;
  std::byte* base = buffer;  // the record being filled
  std::byte* entries = nullptr;
  std::byte* at = nullptr;
  bool begun = false;
  // Gives the next record its room (the same buffer each time, unless in place).
  auto begin = [&] {
    if (begun) return;
    if (in_place) base = har_records::begin_record_up_to(unit, record_max);
    std::memset(base, ' ', 8);
    entries = base + fixed_bytes + slots;
    at = entries;
    begun = true;
  };
  if (!in_place) begin();
  std::int64_t held = 0;
  std::int64_t written = 0;
  bool failed = false;
  auto emit = [&](std::int32_t place) {
    begin();
    har_blocks::store_le<std::int64_t>(base + 8, nrec);
    har_blocks::store_le<std::int64_t>(base + 16, held);
    har_blocks::store_le<std::int64_t>(base + 24, written + 1);
    const auto entry_bytes = static_cast<std::size_t>(at - entries);
    std::size_t size = fixed_bytes + slots + entry_bytes;
    if (sparse && held < per_record) {
      std::byte* to = base + fixed_bytes + 8 * static_cast<std::size_t>(held);
      if (entry_bytes > 0) std::memmove(to, entries, entry_bytes);
      size = fixed_bytes + 8 * static_cast<std::size_t>(held) + entry_bytes;
    }
    bool ok;
    if (in_place) {
      ok = har_records::end_record(unit, size, tag, place);
      begun = false;
    } else {
      ok = har_records::write_record(unit, std::nullopt, std::span<const std::byte>(base, size), tag, place);
    }
    nrec -= 1;
    written += held;
    held = 0;
    at = entries;
    if (!ok) failed = true;
    return ok;
  };

  std::int64_t ordinal = 0;
  // One string, as its stored characters.
  auto take = [&](std::string_view stored) {
    ++ordinal;
    if (har_blocks::value_count.on) {
      har_blocks::value_count.n += static_cast<std::int64_t>(!stored.empty());
      har_blocks::value_count.seen += 1;
    }
    if (sparse && stored.empty()) return true;
    if (sparse) har_blocks::store_le<std::int64_t>(base + fixed_bytes + 8 * static_cast<std::size_t>(held), ordinal);
    // A string longer than len (string objects may be) is stored whole, as
    // before: the buffer grows for it.
    const std::size_t need = 4 + stored.size();
    if (static_cast<std::size_t>(buffer + buffer_size - at) < need) {
      const std::size_t offset = static_cast<std::size_t>(at - buffer);
      const std::size_t first = static_cast<std::size_t>(entries - buffer);
      buffer_size = offset + need + static_cast<std::size_t>(record_bytes);
      if (on_stack) {
        // What the record holds so far goes along to its own buffer.
        grown.resize(buffer_size);
        std::memcpy(grown.data(), small.data(), offset);
        on_stack = false;
      } else {
        grown.resize(buffer_size);
      }
      buffer = grown.data();
      base = buffer;
      at = base + offset;
      entries = base + first;
    }
    har_blocks::put_le(at, static_cast<std::int32_t>(stored.size()));
    har_blocks::copy_bytes(at, stored.data(), stored.size());
    at += stored.size();
    if (++held == per_record) return emit(__LINE__);
    return true;
  };
  // count strings of exactly len characters side by side from chars, each
  // stored without its trailing blanks (never longer than len: the record
  // has room for them).
  auto take_run = [&](const char* chars, std::int64_t count) {
    const auto ulen = static_cast<std::size_t>(std::max<std::int64_t>(len, 0));
    if (!sparse) {
      // Every string is stored: the strings up to the end of the record at a
      // time, with no test per string but its length.
      const bool two_moves = ulen >= 8 && ulen <= 16;
      while (count > 0) {
        begin();
        const std::int64_t m = std::min(count, per_record - held);
        if (two_moves) {
          // The cursors live in locals over the run: a store of characters
          // may alias anything, so the captured ones would be reloaded after
          // every string.
          std::byte* out = at;
          const char* from = chars;
          std::int64_t k = 0;
          std::int64_t stored = 0;  // strings of the run not blank
#if defined(__SSE2__)
          if (ulen > 8) {
            // Each string but the chunk's last read as sixteen characters
            // (those past its end belong to the strings after it, in the
            // same run) and stored as sixteen: the four-byte length and the
            // characters past the stored n lie within the next entry's
            // room, which that entry then overwrites. Its stored length is
            // one past its last character other than a blank, from one
            // comparison of all sixteen.
            const __m128i blanks = _mm_set1_epi8(' ');
            const unsigned in_string = (1u << ulen) - 1u;
            // One bit above the string's characters and a bit below them
            // make the scan's argument never zero: the highest bit set is
            // then the stored length itself (0 for a blank string).
            auto stored_length = [&](__m128i v) {
              const unsigned blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks)));
              return static_cast<std::size_t>(31 ^ __builtin_clz(((~blank & in_string) << 1) | 1u));
            };
            // Two strings a step, both lengths found before either is stored.
            for (; k + 2 < m; k += 2, from += 2 * ulen) {
              // The strings are mostly met here for the first time: asked
              // for from memory a kilobyte ahead.
              __builtin_prefetch(from + 1024);
              const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
              const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + ulen));
              const std::size_t n0 = stored_length(v0);
              const std::size_t n1 = stored_length(v1);
              stored += static_cast<std::int64_t>(n0 != 0) + static_cast<std::int64_t>(n1 != 0);
              har_blocks::store_le(out, static_cast<std::int32_t>(n0));
              _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), v0);
              out += 4 + n0;
              har_blocks::store_le(out, static_cast<std::int32_t>(n1));
              _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), v1);
              out += 4 + n1;
            }
            for (; k + 1 < m; ++k, from += ulen) {
              const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
              const std::size_t n = stored_length(v);
              stored += static_cast<std::int64_t>(n != 0);
              har_blocks::store_le(out, static_cast<std::int32_t>(n));
              _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), v);
              out += 4 + n;
            }
          }
#endif
          // Two strings a step: their loads and lengths are independent of
          // each other, only the cursor joins them.
          for (; k + 2 <= m; k += 2, from += 2 * ulen) {
            std::uint64_t head0;
            std::uint64_t tail0;
            std::uint64_t head1;
            std::uint64_t tail1;
            std::memcpy(&head0, from, 8);
            std::memcpy(&tail0, from + ulen - 8, 8);
            std::memcpy(&head1, from + ulen, 8);
            std::memcpy(&tail1, from + 2 * ulen - 8, 8);
            const std::size_t n0 = har_blocks::trimmed_length_of_words(head0, tail0, ulen);
            const std::size_t n1 = har_blocks::trimmed_length_of_words(head1, tail1, ulen);
            stored += static_cast<std::int64_t>(n0 != 0) + static_cast<std::int64_t>(n1 != 0);
            har_blocks::store_le(out, static_cast<std::int32_t>(n0));
            std::memcpy(out + 4, &head0, 8);
            std::memcpy(out + 4 + ulen - 8, &tail0, 8);
            out += 4 + n0;
            har_blocks::store_le(out, static_cast<std::int32_t>(n1));
            std::memcpy(out + 4, &head1, 8);
            std::memcpy(out + 4 + ulen - 8, &tail1, 8);
            out += 4 + n1;
          }
          for (; k < m; ++k, from += ulen) {
            // The string read once, as its first and last eight characters:
            // its stored length comes from those two words, and all len
            // characters go in two overlapping moves (those past the stored
            // n lie where the next entry goes, or past the record's end,
            // inside the room of a record of full-length strings).
            std::uint64_t head;
            std::uint64_t tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + ulen - 8, 8);
            const std::size_t n = har_blocks::trimmed_length_of_words(head, tail, ulen);
            stored += static_cast<std::int64_t>(n != 0);
            har_blocks::store_le(out, static_cast<std::int32_t>(n));
            std::memcpy(out + 4, &head, 8);
            std::memcpy(out + 4 + ulen - 8, &tail, 8);
            out += 4 + n;
          }
          at = out;
          chars = from;
          if (har_blocks::value_count.on) {
            har_blocks::value_count.n += stored;
            har_blocks::value_count.seen += m;
          }
        } else {
          for (std::int64_t k = 0; k < m; ++k, chars += ulen) {
            const std::size_t n = har_blocks::trimmed_length(chars, ulen);
            if (har_blocks::value_count.on) {
              har_blocks::value_count.n += static_cast<std::int64_t>(n != 0);
              har_blocks::value_count.seen += 1;
            }
            har_blocks::put_le(at, static_cast<std::int32_t>(n));
            har_blocks::copy_bytes(at, chars, n);
            at += n;
          }
        }
        ordinal += m;
        held += m;
        count -= m;
        if (held == per_record && !emit(__LINE__)) return false;
      }
      return true;
    }
    if (har_blocks::value_count.on) har_blocks::value_count.missed = true;
    for (std::int64_t k = 0; k < count; ++k, chars += ulen) {
      const std::size_t n = har_blocks::trimmed_length(chars, ulen);
      ++ordinal;
      if (sparse) {
        if (n == 0) continue;
        begin();
        har_blocks::store_le<std::int64_t>(base + fixed_bytes + 8 * static_cast<std::size_t>(held), ordinal);
      }
      har_blocks::put_le(at, static_cast<std::int32_t>(n));
      har_blocks::copy_bytes(at, chars, n);
      at += n;
      if (++held == per_record && !emit(__LINE__)) return false;
    }
    return true;
  };
  // count string objects from first, step apart, each stored as its
  // characters as take stores it; the cursors live in locals over the run
  // (see take_run). A string that outgrows the record's buffer goes through
  // take, which makes room for it.
  auto take_objects = [&](const m_str::str* first, std::int64_t count, std::int64_t step) {
    if (har_blocks::value_count.on) har_blocks::value_count.missed = true;
    if (sparse) {
      for (std::int64_t k = 0; k < count; ++k, first += step) {
        if (!take(first->view())) return false;
      }
      return true;
    }
    while (count > 0) {
      const std::int64_t m = std::min(count, per_record - held);
      std::byte* out = at;
      const std::byte* end = buffer + buffer_size;
      std::int64_t k = 0;
      for (; k < m; ++k, first += step) {
        const std::string_view stored = first->view();
        if (static_cast<std::size_t>(end - out) < 4 + stored.size()) break;
        har_blocks::store_le(out, static_cast<std::int32_t>(stored.size()));
        har_blocks::copy_bytes(out + 4, stored.data(), stored.size());
        out += 4 + stored.size();
      }
      at = out;
      ordinal += k;
      held += k;
      count -= k;
      if (k < m) {
        if (!take(first->view())) return false;
        first += step;
        --count;
        continue;
      }
      if (held == per_record && !emit(__LINE__)) return false;
    }
    return true;
  };
  visit(take, take_run, take_objects);
  if (failed) return;
  if ((held > 0 || expected == 0) && !emit(__LINE__)) return;
  if (written != expected) termination::error_stop(tag, msg_total, termination::prog_err_id);
  // Given back by a context: the count of records is checked too.
  if (nrec != 0) termination::error_stop(tag, msg_nrec, termination::prog_err_id);
}

// Number of strings that a walk visits (0 for a walk that is already done).
std::int64_t strings_walked(const indexing_types::indexer& d, std::int32_t first_level) {
  return *d.at_end ? 0 : har_blocks::region_count(d, first_level);
}

// ------------------------------------------------------------------ reading

struct entry {
  std::size_t at = 0;      // offset of its characters in the payload
  std::size_t length = 0;  // stored length
};

// Splits the entries of a character record from offset on: n entries, each an
// int4 stored length (0 to file_clen) and its characters, filling the record
// exactly. Returns false when a failure was reported and the stop returned.
bool parse_entries(const har_records::record& rec, std::size_t offset, std::int64_t n, std::int64_t file_clen,
                   std::vector<entry>& entries, std::string_view routine, std::int32_t place) {
  const std::size_t size = rec.payload.size();
  entries.resize(static_cast<std::size_t>(n));
  std::size_t at = offset;
  for (std::int64_t e = 0; e < n; ++e) {
    if (at > size || size - at < 4) {
      rweh::report_failure(routine, place, rweh::err_length_mismatch);
      return false;
    }
    const auto k = har_blocks::load_le<std::int32_t>(rec.payload.data() + at);
    at += 4;
    if (k < 0 || k > file_clen) {
      rweh::report_failure(routine, place, rweh::err_bad_size);
      return false;
    }
    if (size - at < static_cast<std::size_t>(k)) {
      rweh::report_failure(routine, place, rweh::err_length_mismatch);
      return false;
    }
    entries[static_cast<std::size_t>(e)] = {at, static_cast<std::size_t>(k)};
    at += static_cast<std::size_t>(k);
  }
  if (at != size) {
    rweh::report_failure(routine, place, rweh::err_length_mismatch);
    return false;
  }
  return true;
}

std::string_view text_of(const har_records::record& rec, const entry& e) {
  return {reinterpret_cast<const char*>(rec.payload.data()) + e.at, e.length};
}

// Fills n characters with blanks; a short fill in two overlapping stores.
inline void fill_blanks(char* to, std::size_t n) {
  constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
  if (n >= 8 && n <= 16) {
    std::memcpy(to, &eight_blanks, 8);
    std::memcpy(to + n - 8, &eight_blanks, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, &eight_blanks, 4);
    std::memcpy(to + n - 4, &eight_blanks, 4);
  } else if (n < 4) {
    if (n > 0) to[0] = ' ';
    if (n > 1) to[1] = ' ';
    if (n > 2) to[2] = ' ';
  } else {
    std::memset(to, ' ', n);
  }
}

// Memory form c: each string is the memory string length of characters from
// the position the walk gives; shorter texts are padded with blanks. String t
// (from 0) of a run at pos starts at pos + t * length. This one places through
// a view with any step.
struct char_target {
  har_arrays::view1d<char> array;
  std::int64_t length = 0;
  std::int64_t at(std::int64_t pos, std::int64_t t) const { return pos + t * length; }
  void place(std::int64_t pos, std::string_view text) const {
    const auto keep = std::min<std::int64_t>(length, static_cast<std::int64_t>(text.size()));
    for (std::int64_t j = 0; j < keep; ++j) array(pos + j) = text[static_cast<std::size_t>(j)];
    for (std::int64_t j = keep; j < length; ++j) array(pos + j) = ' ';
  }
  void blank(std::int64_t pos) const { place(pos, {}); }
};

// Memory form c with adjacent characters (a step of 1): the text and its
// blanks in a few moves.
struct adjacent_char_target {
  char* first;  // the character at position 1
  std::size_t width = 0;
  std::int64_t at(std::int64_t pos, std::int64_t t) const { return pos + t * static_cast<std::int64_t>(width); }
  void place(std::int64_t pos, std::string_view text) const {
    char* to = first + (pos - 1);
    const std::size_t keep = std::min(width, text.size());
    har_blocks::copy_bytes(reinterpret_cast<std::byte*>(to), text.data(), keep);
    fill_blanks(to + keep, width - keep);
  }
  void blank(std::int64_t pos) const { fill_blanks(first + (pos - 1), width); }
};

// Memory form s: each element becomes a string object of exactly the text.
// Element t of a run at pos is pos + t.
struct str_target {
  har_arrays::view1d<m_str::str> array;
  static std::int64_t at(std::int64_t pos, std::int64_t t) { return pos + t; }
  void place(std::int64_t pos, std::string_view text) const { array(pos).set(text); }
  // As place, for a text that lies in a record whose bytes end at end: a text
  // of at most sixteen characters with sixteen bytes of the record from its
  // start is set as those sixteen (a move of a fixed size, not a call) and
  // cut at its length.
  void place_from_record(std::int64_t pos, std::string_view text, const char* end) const {
    m_str::str& s = array(pos);
    const std::size_t n = text.size();
    if (n <= 16 && end - text.data() >= 16) {
      s.set(std::string_view(text.data(), 16));
      s.chars()[n] = 0;
      s.length = static_cast<std::int32_t>(n);
    } else {
      s.set(text);
    }
  }
  void blank(std::int64_t pos) const { array(pos).set(std::string_view()); }
};

// The entries of a character record read one at a time from offset on, each
// an int4 stored length (0 to file_clen) and its characters; the entries must
// fill the record exactly. Each entry is checked before its text is handed
// over, and the end of the record once its last entry is taken.
class entry_reader {
 public:
  entry_reader(const har_records::record& rec, std::size_t offset, std::int64_t file_clen)
      : data_(reinterpret_cast<const char*>(rec.payload.data())), size_(rec.payload.size()), at_(offset),
        file_clen_(file_clen) {}
  // Hands the texts of the next count entries to take(e, text), e = 0, 1,
  // ...; false (with the failure reported) when an entry does not fit.
  template <typename Take>
  bool next(std::int64_t count, Take&& take, std::string_view routine, std::int32_t place) {
    const char* const data = data_;
    const std::size_t size = size_;
    const std::int64_t file_clen = file_clen_;
    std::size_t at = at_;
    for (std::int64_t e = 0; e < count; ++e) {
      if (at > size || size - at < 4) return failure(routine, place, rweh::err_length_mismatch);
      const auto k = har_blocks::load_le<std::int32_t>(reinterpret_cast<const std::byte*>(data + at));
      at += 4;
      if (k < 0 || k > file_clen) return failure(routine, place, rweh::err_bad_size);
      if (size - at < static_cast<std::size_t>(k)) return failure(routine, place, rweh::err_length_mismatch);
      take(e, std::string_view(data + at, static_cast<std::size_t>(k)));
      at += static_cast<std::size_t>(k);
      at_ = at;
    }
    return true;
  }
  // As next, with the texts placed as strings of width characters side by
  // side from to, each cut or padded with blanks. The checks and their order
  // are those of next. A string of 8 to 16 characters whose width characters
  // of the record lie inside it is moved as two overlapping words, the
  // characters past the stored length turned into blanks by masks.
  bool next_adjacent(std::int64_t count, char* to, std::size_t width, std::string_view routine,
                     std::int32_t place) {
    if (file_clen_ < 0 || !(width >= 8 && width <= 16) || std::endian::native != std::endian::little) {
      const adjacent_char_target target{to, width};
      return next(
          count, [&](std::int64_t e, std::string_view text) { target.place(1 + e * static_cast<std::int64_t>(width), text); },
          routine, place);
    }
    if (count > 0 && at_ > size_) return failure(routine, place, rweh::err_length_mismatch);
    // Masks by the number of characters kept (0 to width): of the first eight
    // characters, and of the last eight.
    std::uint64_t head_keep[17];
    std::uint64_t tail_keep[17];
    for (std::size_t keep = 0; keep <= width; ++keep) {
      head_keep[keep] = first_bytes(std::min<std::size_t>(keep, 8));
      tail_keep[keep] = first_bytes(keep > width - 8 ? keep - (width - 8) : 0);
    }
    constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
    // The string at text, of which keep characters are kept, placed at to as
    // two overlapping words (width characters of the record are readable).
    auto place_words = [&](const char* text, std::size_t keep) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, text, 8);
      std::memcpy(&tail, text + width - 8, 8);
      head = eight_blanks ^ ((head ^ eight_blanks) & head_keep[keep]);
      tail = eight_blanks ^ ((tail ^ eight_blanks) & tail_keep[keep]);
      std::memcpy(to, &head, 8);
      std::memcpy(to + width - 8, &tail, 8);
    };
    const char* const data = data_;
    const auto file_clen = static_cast<std::uint64_t>(file_clen_);
    std::size_t at = at_;
    std::int64_t e = 0;
    // While the record holds a longest entry (4 + file_clen bytes) and width
    // characters past a length field from at on, an entry's length fields
    // and characters lie inside it once its stored length is within the file
    // string length: that is the only test, the others cannot fail there.
    // Each entry takes at most 4 + file_clen bytes, so the stretch goes in
    // runs of entries that cannot leave it, counted beforehand.
    const std::size_t widest = 4 + std::max<std::size_t>(width, static_cast<std::size_t>(file_clen));
    const std::size_t longest = 4 + static_cast<std::size_t>(file_clen);
    while (e < count && size_ - at >= widest) {
      const auto run = static_cast<std::int64_t>(
          std::min<std::size_t>(static_cast<std::size_t>(count - e), (size_ - at - widest) / longest + 1));
      // The walk from entry to entry is one chain of loads: each length
      // field is found by the one before. In a group of four entries the
      // fields are addressed as q + 4 i, q the group's start plus the stored
      // lengths so far, so that each step of the chain is one addition and a
      // load at a fixed offset. A negative length, read without its sign, is
      // beyond any file string length (those fit 31 bits).
      const char* field = data + at;
      bool bad = false;
      auto one = [&](const char* q, std::size_t i) {
        const auto stored =
            static_cast<std::size_t>(har_blocks::load_le<std::uint32_t>(reinterpret_cast<const std::byte*>(q + 4 * i)));
        if (stored > file_clen) {
          bad = true;
          field = q + 4 * i;
          return std::size_t{0};
        }
        place_words(q + 4 * i + 4, std::min(width, stored));
        to += width;
        return stored;
      };
      std::int64_t j = 0;
      for (; j + 4 <= run; j += 4) {
        const char* q = field;
        q += one(q, 0);
        if (bad) break;
        q += one(q, 1);
        if (bad) break;
        q += one(q, 2);
        if (bad) break;
        q += one(q, 3);
        if (bad) break;
        field = q + 16;
      }
      for (; !bad && j < run; ++j) {
        const std::size_t stored = one(field, 0);
        if (!bad) field += 4 + stored;
      }
      if (bad) return failure_at(static_cast<std::size_t>(field - data) + 4, routine, place, rweh::err_bad_size);
      at = static_cast<std::size_t>(field - data);
      e += run;
    }
    std::size_t left = size_ - at;  // bytes of the record from at on
    for (; e < count; ++e, to += width) {
      if (left < 4) return failure_at(at, routine, place, rweh::err_length_mismatch);
      const auto k = har_blocks::load_le<std::int32_t>(reinterpret_cast<const std::byte*>(data + at));
      at += 4;
      left -= 4;
      // A negative length is beyond any file length as an unsigned number.
      if (static_cast<std::uint64_t>(static_cast<std::int64_t>(k)) > file_clen) {
        return failure_at(at, routine, place, rweh::err_bad_size);
      }
      const auto stored = static_cast<std::size_t>(k);
      if (left < stored) return failure_at(at, routine, place, rweh::err_length_mismatch);
      const char* text = data + at;
      const std::size_t keep = std::min(width, stored);
      if (left >= width) {
        place_words(text, keep);
      } else {
        // Near the record's end: blanks over the whole string, then the text.
        std::memcpy(to, &eight_blanks, 8);
        std::memcpy(to + width - 8, &eight_blanks, 8);
        har_blocks::copy_bytes(reinterpret_cast<std::byte*>(to), text, keep);
      }
      at += stored;
      left -= stored;
    }
    at_ = at;
    return true;
  }
  // The entries taken fill the record.
  bool at_end(std::string_view routine, std::int32_t place) const {
    return at_ == size_ || failure(routine, place, rweh::err_length_mismatch);
  }

 private:
  static bool failure(std::string_view routine, std::int32_t place, std::string_view code) {
    rweh::report_failure(routine, place, code);
    return false;
  }
  bool failure_at(std::size_t at, std::string_view routine, std::int32_t place, std::string_view code) {
    at_ = at;
    return failure(routine, place, code);
  }
  // The mask of the first n (0 to 8) bytes of a word in text order (little endian).
  static std::uint64_t first_bytes(std::size_t n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  }
  const char* data_;
  std::size_t size_;
  std::size_t at_;
  std::int64_t file_clen_;
};

struct read_tags {
  std::string_view record;  // record checks
  std::string_view end;     // end checks
};

// The walks hand over runs of strings: f(pos, count) for count strings from
// pos, placed at the target's at(pos, t).

// Full block: the strings go, in file order, to the strings the walk visits;
// a record is read when the previous one's strings are used up, and a record
// without strings ends the block. Each entry is checked as it is placed; the
// entries of the last record that the walk leaves are checked after it.
template <typename Target, typename Walk>
void read_full_strings(std::int32_t unit, const Target& target, Walk&& walk, std::int64_t file_clen,
                       std::int64_t slots, const read_tags& tags) {
  constexpr std::int32_t place_entries = __LINE__;
  har_records::record rec;
  har_blocks::v3_record_head head;
  entry_reader entries(rec, fixed_bytes, file_clen);
  std::int64_t i = 0;
  bool failed = false;
  walk([&](std::int64_t pos, std::int64_t count) {
    for (std::int64_t t = 0; t < count;) {
      if (i == head.n) {
        if (!har_blocks::read_v3_record(unit, rec, head, tags.record, __LINE__, slots, 0, false)) {
          failed = true;
          return false;
        }
        entries = entry_reader(rec, fixed_bytes, file_clen);
        i = 0;
        if (head.n == 0) {
          if (!entries.at_end(tags.record, place_entries)) failed = true;
          return false;
        }
      }
      // The strings of this record that the run takes.
      const std::int64_t take = std::min(count - t, head.n - i);
      bool placed;
      if constexpr (std::is_same_v<Target, adjacent_char_target>) {
        placed = entries.next_adjacent(take, target.first + (target.at(pos, t) - 1), target.width, tags.record,
                                       place_entries);
      } else if constexpr (std::is_same_v<Target, str_target>) {
        const char* const end = reinterpret_cast<const char*>(rec.payload.data() + rec.payload.size());
        placed = entries.next(
            take,
            [&](std::int64_t e, std::string_view text) { target.place_from_record(target.at(pos, t + e), text, end); },
            tags.record, place_entries);
      } else {
        placed = entries.next(
            take, [&](std::int64_t e, std::string_view text) { target.place(target.at(pos, t + e), text); },
            tags.record, place_entries);
      }
      if (!placed) {
        failed = true;
        return false;
      }
      i += take;
      t += take;
      if (i == head.n && !entries.at_end(tags.record, place_entries)) {
        failed = true;
        return false;
      }
    }
    return true;
  });
  if (failed) return;
  // The strings of the last record that no element takes are checked all the same.
  if (i < head.n) {
    if (!entries.next(head.n - i, [](std::int64_t, std::string_view) {}, tags.record, place_entries)) return;
    if (!entries.at_end(tags.record, place_entries)) return;
  }
  if (head.nrec != 1) rweh::report_damaged(tags.end, msg_nrec, rweh::damaged_records_left);
}

// Sparse block: the walk numbers its strings 1, 2, ...; a string whose number
// is the position of the current entry receives it, every other one is blank.
template <typename Target, typename Walk>
void read_sparse_strings(std::int32_t unit, const Target& target, Walk&& walk, std::int64_t nstrings,
                         std::int64_t file_clen, std::int64_t slots, const read_tags& tags) {
  har_records::record rec;
  har_blocks::v3_record_head head;
  std::vector<std::int64_t> positions;
  std::vector<entry> entries;
  std::int64_t number = 0;
  std::int64_t e = 0;  // current entry (1-based), 0 for none
  bool due = true;
  bool failed = false;
  walk([&](std::int64_t run, std::int64_t count) {
    for (std::int64_t t = 0; t < count; ++t) {
      const std::int64_t pos = target.at(run, t);
      ++number;
      if (due) {
        if (!har_blocks::read_v3_record(unit, rec, head, tags.record, __LINE__, slots, 0, true) ||
            !har_blocks::read_v3_positions(rec, head.n, nstrings, positions, tags.record, __LINE__) ||
            !parse_entries(rec, fixed_bytes + 8 * static_cast<std::size_t>(head.n), head.n, file_clen, entries,
                           tags.record, __LINE__)) {
          failed = true;
          return false;
        }
        e = head.n > 0 ? 1 : 0;
        due = false;
      }
      if (e >= 1 && positions[static_cast<std::size_t>(e - 1)] == number) {
        target.place(pos, text_of(rec, entries[static_cast<std::size_t>(e - 1)]));
        if (e < head.n) {
          ++e;
        } else if (head.nrec > 1) {
          due = true;
        } else {
          e = 0;
        }
      } else {
        target.blank(pos);
      }
    }
    return true;
  });
  if (failed) return;
  if (e != 0) rweh::report_failure(tags.end, __LINE__, msg_unused);
  if (head.nrec != 1) rweh::report_damaged(tags.end, msg_nrec, rweh::damaged_records_left);
}

// Buffer slots of a reader: per characters of the file string length, at
// least one.
std::int64_t slots_for(std::int64_t chars, std::int64_t file_clen) {
  return std::max<std::int64_t>(1, chars / std::max<std::int64_t>(1, file_clen));
}

}  // namespace

// ------------------------------------------------------------------ form c

namespace har_data_write_c_c {

namespace {
constexpr std::string_view tag_write_full = "write_header_c_c_full";
constexpr std::string_view tag_write_sparse = "write_header_c_c_cparse";
constexpr read_tags tags_full{"read_header_c_c_full", "read_Header_c_c"};
constexpr read_tags tags_sparse{"read_header_c_c_Sparse", "read_header_c_c_cparse"};
}  // namespace

void write_header_c_c(std::int32_t unit, har_arrays::view1d<const char> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  if (index == nullptr) return;
  har_blocks::restart_on_exit restart(index);
  const std::int64_t len = har_blocks::string_length(*index);
  const std::int64_t nstrings = strings_walked(*index, 2);
  auto visit = [&](auto&& take, auto&& take_run, auto&& /*take_objects*/) {
    if (array.step() == 1 && len > 0) {
      har_blocks::walk_string_runs(*index, [&](std::int64_t pos, std::int64_t n) { return take_run(array.at(pos), n); });
      return;
    }
    // A strided array (or strings without characters): each string gathered
    // and stored without its trailing blanks.
    std::string gathered(static_cast<std::size_t>(std::max<std::int64_t>(len, 0)), ' ');
    har_blocks::walk_strings(*index, [&](std::int64_t pos) {
      for (std::int64_t j = 0; j < len; ++j) gathered[static_cast<std::size_t>(j)] = array(pos + j);
      return take(std::string_view(gathered.data(), har_blocks::trimmed_length(gathered.data(), gathered.size())));
    });
  };
  write_strings(unit, visit, nstrings, len, record_room, nnon_zero, issparse,
                issparse ? tag_write_sparse : tag_write_full, array.step() == 1 && len > 0);
}

void read_header_c_c(std::int32_t unit, har_arrays::view1d<char> array, indexing_types::indexer* index,
                     bool issparse, std::int32_t file_clen) {
  if (index == nullptr) return;
  har_blocks::restart_on_exit restart(index);
  const read_tags& tags = issparse ? tags_sparse : tags_full;
  if (file_clen < 0) {
    rweh::report_failure(tags.record, __LINE__, rweh::err_bad_size);
    return;
  }
  if (har_blocks::has_empty_dimension(*index) || *index->at_end) {
    // No string to fill; the block is passed over as a whole.
    har_blocks::consume_block_v3(unit, tags.record, __LINE__);
    return;
  }
  const std::int64_t length = har_blocks::string_length(*index);
  // With the string length whole, the walk goes in runs of strings that stand
  // one after another in memory; otherwise string by string.
  const bool whole_strings = index->nmemcontdim >= 1 && length >= 1;
  auto walk = [&](auto&& f) {
    if (whole_strings) {
      har_blocks::walk_runs(*index, [&](std::int64_t p, std::int64_t count) { return f(p, count / length); });
    } else {
      har_blocks::walk_strings(*index, [&](std::int64_t p) { return f(p, 1); });
    }
  };
  auto read = [&](const auto& target) {
    if (issparse) {
      read_sparse_strings(unit, target, walk, har_blocks::region_count(*index, 2), file_clen,
                          slots_for(32000, file_clen), tags);
    } else {
      read_full_strings(unit, target, walk, file_clen, slots_for(36000, file_clen), tags);
    }
  };
  if (array.step() == 1) {
    read(adjacent_char_target{array.at(1), static_cast<std::size_t>(std::max<std::int64_t>(length, 0))});
  } else {
    read(char_target{array, length});
  }
}

}  // namespace har_data_write_c_c

// ------------------------------------------------------------------ form s

namespace har_data_write_s_c {

namespace {
constexpr std::string_view tag_write_full = "write_header_s_c_full";
constexpr std::string_view tag_write_sparse = "write_header_s_c_sparse";
constexpr read_tags tags_full{"read_header_c_s_full", "read_header_c_s_full"};
constexpr read_tags tags_sparse{"read_header_c_s_Sparse", "read_header_c_s_Sparse"};

}  // namespace

void write_header_s_c(std::int32_t unit, har_arrays::view1d<const m_str::str> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse, std::int32_t c_len) {
  if (index == nullptr) return;
  har_blocks::restart_on_exit restart(index);
  // The installation's record length for characters.
  const std::int64_t room = har_blocks::install_constant("mmrlch") - 4;
  auto visit = [&](auto&& /*take*/, auto&& /*take_run*/, auto&& take_objects) {
    har_blocks::walk_runs(*index,
                          [&](std::int64_t p, std::int64_t count) { return take_objects(array.at(p), count, array.step()); });
  };
  write_strings(unit, visit, strings_walked(*index, 1), c_len, room, nnon_zero, issparse,
                issparse ? tag_write_sparse : tag_write_full);
}

void write_header_names(std::int32_t unit, const char* chars, std::size_t stride, std::int64_t count,
                        std::int64_t nnon_zero, bool issparse, std::int32_t c_len) {
  const std::int64_t room = har_blocks::install_constant("mmrlch") - 4;
  auto visit = [&](auto&& take, auto&& /*take_run*/, auto&& /*take_objects*/) {
    const char* p = chars;
    for (std::int64_t k = 0; k < count; ++k, p += stride) {
      if (!take(std::string_view(p, har_blocks::trimmed_name_length(p, stride)))) return;
    }
  };
  write_strings(unit, visit, count, c_len, room, nnon_zero, issparse, issparse ? tag_write_sparse : tag_write_full);
}

namespace {

// A block read as read_header_c_s reads it, for the elements that `elements`
// walks (empty(), done() and walk(f) as an indexer's region gives them,
// count() of them) into target: every check made once, whatever the target.
template <typename Elements, typename Target>
void read_c_s(std::int32_t unit, Elements& elements, const Target& target, bool issparse, std::int32_t file_clen) {
  const read_tags& tags = issparse ? tags_sparse : tags_full;
  if (file_clen < 0) {
    rweh::report_failure(tags.record, __LINE__, rweh::err_bad_size);
    return;
  }
  if (elements.empty()) {
    // No element to fill; the block is passed over as a whole.
    har_blocks::consume_block_v3(unit, tags.record, __LINE__);
    return;
  }
  if (elements.done()) {
    if (!issparse) {
      rweh::report_failure(tags.end, __LINE__, msg_nrec);
    } else {
      har_blocks::consume_block_v3(unit, tags.record, __LINE__);
    }
    return;
  }
  auto walk = [&](auto&& f) { elements.walk(f); };
  const std::int64_t slots = slots_for(32000, file_clen);
  if (issparse) {
    read_sparse_strings(unit, target, walk, elements.count(), file_clen, slots, tags);
  } else {
    read_full_strings(unit, target, walk, file_clen, slots, tags);
  }
}

// The region of an indexer.
struct indexed_elements {
  indexing_types::indexer& d;
  bool empty() const { return har_blocks::has_empty_dimension(d); }
  bool done() const { return *d.at_end; }
  std::int64_t count() const { return har_blocks::region_count(d); }
  template <typename F>
  void walk(F&& f) {
    har_blocks::walk_runs(d, f);
  }
};

// Elements 1 to n (n at least 1) of a whole array, in one run.
struct counted_elements {
  std::int64_t n;
  static bool empty() { return false; }
  static bool done() { return false; }
  std::int64_t count() const { return n; }
  template <typename F>
  void walk(F&& f) const {
    f(std::int64_t{1}, n);
  }
};

// A target that keeps no string but the first element's (blank when the
// block gives it none).
struct first_only_target {
  std::string* first;
  static std::int64_t at(std::int64_t pos, std::int64_t t) { return pos + t; }
  void place(std::int64_t pos, std::string_view text) const {
    if (pos == 1 && first != nullptr) first->assign(text);
  }
  void blank(std::int64_t pos) const {
    if (pos == 1 && first != nullptr) first->clear();
  }
};

}  // namespace

void read_header_c_s(std::int32_t unit, har_arrays::view1d<m_str::str> array, indexing_types::indexer* index,
                     bool issparse, std::int32_t file_clen) {
  if (index == nullptr) return;
  har_blocks::restart_on_exit restart(index);
  indexed_elements elements{*index};
  read_c_s(unit, elements, str_target{array}, issparse, file_clen);
}

void check_header_c_s(std::int32_t unit, std::int64_t n, bool issparse, std::int32_t file_clen, std::string* first) {
  if (first != nullptr) first->clear();
  counted_elements elements{n};
  read_c_s(unit, elements, first_only_target{first}, issparse, file_clen);
}

}  // namespace har_data_write_s_c
