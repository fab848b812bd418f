// 1C, 2I and 2R data records of version-1 headers.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/stop.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "har/har_blocks_common.h"
#include "har/har_counters.h"
#include "har/har_record_checks.h"
#include "har/har_v1_records.h"

namespace rweh = read_write_error_handler;

namespace {

using har_blocks::byte_vec;

constexpr std::int64_t int4_max = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t lead_in = 4;
// Characters of strings a 1C record holds; values of a 2I / 2R record.
constexpr std::int64_t chars_per_record = putheaders_v1::crecl - 4;
constexpr std::int64_t values_per_record = putheaders_v1::rrecl - 4;

constexpr std::string_view msg_nrec = "Nrec /= 0 at end of write";

byte_vec lead_payload() { return byte_vec(lead_in, std::byte{' '}); }

std::int32_t field4(const har_records::record& rec, std::size_t offset) {
  return har_blocks::load_le<std::int32_t>(rec.payload.data() + offset);
}

// The slicing of the array being written (its lists keep their room from
// header to header; a writer is never entered again while it writes).
struct slice_lists {
  std::vector<std::int32_t> st_end_pos;
  std::vector<std::int32_t> nwrites;
};
slice_lists slices;
const bool slices_registered = run_state::add_reset([] { slices = {}; });

// ------------------------------------------------------------------ 1C writers

// Writes nstrings strings that visit hands over, k to a record, each as len
// characters: a longer string is cut, a shorter one padded with blanks.
// visit(take, take_run, take_objects) hands them over in file order, a run of
// string objects to take_objects(first, count, spacing), one string at a time
// to take(text) or a run of strings of exactly len characters that lie side
// by side to take_run(first character, number of strings); both return false
// when the writing failed. Any
// inconsistency stops at once with "BAD 1C" (a string length that gives no
// valid record included).
template <typename Visit>
void write_1c(std::int32_t unitnr, Visit&& visit, std::int64_t nstrings, std::int64_t len, std::string_view tag) {
  if (nstrings > int4_max) termination::immediate_stop("BAD 1C");
  if (nstrings == 0) {
    byte_vec p = lead_payload();
    har_blocks::append_le<std::int32_t>(p, 1);
    har_blocks::append_le<std::int32_t>(p, 0);
    har_blocks::append_le<std::int32_t>(p, 0);
    har_records::write_record(unitnr, std::nullopt, p, tag, __LINE__);
    return;
  }
  if (len < 1 || len > chars_per_record) termination::immediate_stop("BAD 1C");

  // The record: the lead-in, the records left, the number of strings in all,
  // the strings in this record and their characters. Each record is built in
  // place where it is written (see har_records::begin_record_up_to), begun
  // with its first string and sized for a full record; the strings go
  // straight to their place in it.
  constexpr std::size_t head = 16;
  const std::int64_t k = std::min(chars_per_record / len, nstrings);
  const auto ulen = static_cast<std::size_t>(len);
  const std::size_t full_record = head + static_cast<std::size_t>(k) * ulen;
  std::int64_t remaining = (nstrings - 1) / k + 1;
  std::int64_t held = 0;
  std::int64_t written = 0;
  std::byte* rec = nullptr;
  auto begin = [&] {
    rec = har_records::begin_record_up_to(unitnr, full_record);
    std::memset(rec, ' ', lead_in);
  };
  auto emit = [&](std::int32_t place) {
    std::byte* at = rec + lead_in;
    har_blocks::put_le(at, static_cast<std::int32_t>(remaining));
    har_blocks::put_le(at, static_cast<std::int32_t>(nstrings));
    har_blocks::put_le(at, static_cast<std::int32_t>(held));
    const std::size_t size = head + static_cast<std::size_t>(held) * ulen;
    const bool ok = har_records::end_record(unitnr, size, tag, place);
    remaining -= 1;
    written += held;
    held = 0;
    return ok;
  };
  bool failed = false;
  // One string at at, cut or padded to ulen. A short width (names of 12
  // characters) is blanked by two word stores and the text copied over them,
  // without library calls. Its settings are copied in, so that a store of
  // characters does not make them be read again.
  const bool short_width = ulen >= 8 && ulen <= 16;
  auto place = [short_width, ulen](std::byte* at, std::string_view text) {
    const std::size_t n = std::min(text.size(), ulen);
    if (short_width) {
      constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
      std::memcpy(at, &eight_blanks, 8);
      std::memcpy(at + ulen - 8, &eight_blanks, 8);
      har_blocks::copy_bytes(at, text.data(), n);
    } else {
      if (n > 0) std::memcpy(at, text.data(), n);
      if (n < ulen) std::memset(at + n, ' ', ulen - n);
    }
  };
  auto take = [&](std::string_view text) {
    if (har_blocks::value_count.on) har_blocks::value_count.missed = true;
    if (held == 0) begin();
    place(rec + head + static_cast<std::size_t>(held) * ulen, text);
    if (++held == k && !emit(__LINE__)) {
      failed = true;
      return false;
    }
    return true;
  };
  // count strings of exactly len characters side by side from chars. While
  // value_count is on, the strings not blank are counted as each piece is
  // stored, from the characters just read (a pass of their own would meet
  // them in memory once more).
  auto take_run = [&](const char* chars, std::int64_t count) {
    while (count > 0) {
      if (held == 0) begin();
      const std::int64_t m = std::min(count, k - held);
      std::memcpy(rec + head + static_cast<std::size_t>(held) * ulen, chars, static_cast<std::size_t>(m) * ulen);
      if (har_blocks::value_count.on) {
        har_blocks::value_count.seen += m;
        har_blocks::value_count.n += har_data_write_c_c::non_blank_strings(chars, m, len);
      }
      chars += m * len;
      count -= m;
      held += m;
      if (held == k && !emit(__LINE__)) {
        failed = true;
        return false;
      }
    }
    return true;
  };
  // count string objects from first, step apart, each cut or padded as take
  // does it; the cursors live in locals over the run (a store of characters
  // may alias anything, so captured ones would be reloaded per string).
  auto take_objects = [&](const m_str::str* first, std::int64_t count, std::int64_t step) {
    if (har_blocks::value_count.on) har_blocks::value_count.missed = true;
    while (count > 0) {
      if (held == 0) begin();
      const std::int64_t m = std::min(count, k - held);
      std::byte* at = rec + head + static_cast<std::size_t>(held) * ulen;
      for (std::int64_t q = 0; q < m; ++q, first += step, at += ulen) {
        place(at, first->view());
      }
      held += m;
      count -= m;
      if (held == k && !emit(__LINE__)) {
        failed = true;
        return false;
      }
    }
    return true;
  };
  visit(take, take_run, take_objects);
  if (failed) return;
  if (held > 0 && !emit(__LINE__)) return;
  if (remaining != 0 || written != nstrings) termination::immediate_stop("BAD 1C");
}

// ------------------------------------------------------------------ 2I / 2R writers

template <typename Mem>
void write_2d(std::int32_t unitnr, header_info_types::header_info* hinfo, har_arrays::view1d<const Mem> array,
              std::int64_t& max_rec_len, std::string_view tag, std::string_view bad_count) {
  const auto& dims = hinfo->onfile_dim;
  const std::int64_t s1 = dims && !dims->empty() ? (*dims)[0] : 1;
  const std::int64_t s2 = dims && dims->size() >= 2 ? (*dims)[1] : 1;
  if (s1 < 0 || s2 < 0 || s1 * s2 > int4_max) termination::immediate_stop("BAD 1I");

  // A record: the lead-in, the records left, the two sizes, the ranges of the
  // slice and its values. Each record is built in place where it is written
  // (see har_records::begin_record_up_to), begun with the first value of its
  // slice and sized for the slice; the values are stored straight to their
  // place.
  constexpr std::size_t head = 32;
  std::byte* rec = nullptr;
  auto record = [&](std::int32_t remaining, const std::array<std::int32_t, 4>& ranges, std::size_t size,
                    std::int32_t place) {
    std::memset(rec, ' ', lead_in);
    std::byte* at = rec + lead_in;
    har_blocks::put_le(at, remaining);
    har_blocks::put_le(at, static_cast<std::int32_t>(s1));
    har_blocks::put_le(at, static_cast<std::int32_t>(s2));
    for (std::int32_t r : ranges) har_blocks::put_le(at, r);
    max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(size));
    return har_records::end_record(unitnr, size, tag, place);
  };

  if (s1 == 0 || s2 == 0) {
    rec = har_records::begin_record_up_to(unitnr, head);
    record(1, {1, static_cast<std::int32_t>(s1), 1, static_cast<std::int32_t>(s2)}, head, __LINE__);
    return;
  }

  indexing_types::indexer* d = hinfo->in_data.index;
  if (d == nullptr) termination::immediate_stop("BAD 1I");
  har_blocks::restart_on_exit restart(d);
  const std::int64_t maxwrt = std::min<std::int64_t>(std::max<std::int64_t>(1, s1 * s2), values_per_record);
  const std::array<std::int64_t, 2> sizes{s1, s2};
  std::vector<std::int32_t>& st_end_pos = slices.st_end_pos;
  std::vector<std::int32_t>& nwrites = slices.nwrites;
  std::int32_t nrec = 0;
  har_data_write_methods::compute_appropriate_slice(2, sizes, maxwrt, st_end_pos, nwrites, nrec);

  std::int32_t remaining = nrec;
  std::int32_t slice = 0;
  std::int64_t held = 0;
  std::int64_t written = 0;
  std::int64_t want = nrec > 0 ? nwrites[0] : 0;  // values of the current slice
  std::byte* at = nullptr;
  const std::int64_t step = array.step();
  bool failed = false;
  har_blocks::walk_runs(*d, [&](std::int64_t first, std::int64_t count) {
    while (count > 0) {
      if (slice >= nrec) {  // beyond the last slice: left over
        held += count;
        return true;
      }
      if (held == 0) {
        rec = har_records::begin_record_up_to(unitnr, head + 4 * static_cast<std::size_t>(std::max<std::int64_t>(want, 0)));
        at = rec + head;
      }
      const std::int64_t take = std::min(count, want - held);
      har_blocks::put_run<Mem>(at, array.at(first), take, step);
      held += take;
      first += take;
      count -= take;
      if (held < want) continue;
      const std::size_t col = static_cast<std::size_t>(slice) * 14;
      if (!record(remaining, {st_end_pos[col], st_end_pos[col + 1], st_end_pos[col + 2], st_end_pos[col + 3]},
                  head + 4 * static_cast<std::size_t>(held), __LINE__)) {
        failed = true;
        return false;
      }
      remaining -= 1;
      written += held;
      held = 0;
      ++slice;
      want = slice < nrec ? nwrites[static_cast<std::size_t>(slice)] : 0;
    }
    return true;
  });
  if (failed) return;
  if (held > 0) termination::immediate_stop(bad_count);
  if (remaining != 0 || written != s1 * s2) termination::immediate_stop("BAD 1I");
}

// ------------------------------------------------------------------ 1C readers

// Reads the 1C records of nstrings strings of len characters. The walk hands
// over runs of strings that follow one another: f(pos, count) for count
// strings from pos; place(pos, t, take, chars) receives the strings t to
// t + take - 1 (from 0) of the run at pos, which stand one after another,
// len characters each, at chars. The strings of a run that one record holds
// are placed at once. max_rec_len is raised to the longest record read.
template <typename Walk, typename Place>
void read_1c(std::int32_t unitnr, Walk&& walk, Place&& place, bool empty, std::int64_t nstrings, std::int64_t len,
             std::int64_t& max_rec_len, std::string_view tag) {
  constexpr std::string_view tag_end = "read_1C_v1";
  har_records::record rec;
  std::int32_t remaining = 0;
  std::int64_t n = 0;
  auto next_record = [&](std::int32_t site) {
    if (!har_records::read_record(unitnr, std::nullopt, rec, tag, site, lead_in)) return false;
    if (rec.payload.size() < 16) {
      rweh::report_failure(tag, site, rweh::err_length_mismatch);
      return false;
    }
    remaining = field4(rec, 4);
    n = field4(rec, 12);
    if (n < 0) {
      rweh::report_failure(tag, site, rweh::err_bad_size);
      return false;
    }
    if (static_cast<std::int64_t>(rec.payload.size()) != 16 + n * len) {
      rweh::report_failure(tag, site, rweh::err_length_mismatch);
      return false;
    }
    max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(rec.payload.size()));
    return true;
  };

  // A string length that gives no valid record.
  if ((len < 1 && nstrings > 0) || len > chars_per_record) {
    rweh::report_failure(tag, __LINE__, rweh::err_bad_size);
    return;
  }
  if (empty) {
    next_record(__LINE__);
    return;
  }

  std::int64_t i = 0;
  bool failed = false;
  walk([&](std::int64_t pos, std::int64_t count) {
    for (std::int64_t t = 0; t < count;) {
      if (i == n) {
        if (!next_record(__LINE__)) {
          failed = true;
          return false;
        }
        i = 0;
        // The walk still needs strings: a record without any is damaged.
        if (n == 0) {
          rweh::report_failure(tag, __LINE__, rweh::err_bad_size);
          failed = true;
          return false;
        }
      }
      const std::int64_t take = std::min(count - t, n - i);
      const char* chars = reinterpret_cast<const char*>(rec.payload.data()) + 16 + static_cast<std::size_t>(i * len);
      place(pos, t, take, chars);
      i += take;
      t += take;
    }
    return true;
  });
  if (failed) return;
  if (i != n) rweh::report_failure(tag_end, __LINE__, "Not fully processed");
  if (remaining != 1) rweh::report_failure(tag_end, __LINE__, "IREC > 1, not all data read");
}

// ------------------------------------------------------------------ 2I / 2R readers

template <typename File, typename Mem>
void read_2d(std::int32_t unitnr, har_arrays::view1d<Mem> array, indexing_types::indexer* index,
             std::int64_t capacity, std::string_view tag, std::string_view tag_end) {
  if (index == nullptr || har_blocks::has_empty_dimension(*index)) return;
  har_blocks::restart_on_exit restart(index);
  har_records::record rec;
  std::int32_t remaining = 0;
  std::int64_t n = 0;
  std::int64_t i = 0;
  auto next_record = [&]() {
    if (!har_records::read_record(unitnr, std::nullopt, rec, tag, __LINE__, lead_in)) return false;
    if (rec.payload.size() < 32) {
      rweh::report_failure(tag, __LINE__, rweh::err_length_mismatch);
      return false;
    }
    remaining = field4(rec, 4);
    const std::int64_t rows = static_cast<std::int64_t>(field4(rec, 20)) - field4(rec, 16) + 1;
    const std::int64_t cols = static_cast<std::int64_t>(field4(rec, 28)) - field4(rec, 24) + 1;
    // A slice without values in the middle of the data, or more values than
    // the header's longest record holds, comes from no valid file.
    if (rows < 1 || cols < 1 || rows * cols > capacity) {
      rweh::report_failure(tag, __LINE__, rweh::err_bad_size);
      return false;
    }
    n = rows * cols;
    if (static_cast<std::int64_t>(rec.payload.size()) != 32 + 4 * n) {
      rweh::report_failure(tag, __LINE__, rweh::err_length_mismatch);
      return false;
    }
    i = 0;
    return true;
  };
  bool failed = false;
  // The values of a run that one record holds are placed together.
  har_blocks::walk_runs(*index, [&](std::int64_t p, std::int64_t count) {
    for (std::int64_t q = 0; q < count;) {
      if (i == n && !next_record()) {
        failed = true;
        return false;
      }
      const std::int64_t take = std::min(count - q, n - i);
      har_blocks::load_values<File, Mem>(array, p + q, rec.payload.data() + 32 + 4 * static_cast<std::size_t>(i), take);
      i += take;
      q += take;
    }
    return true;
  });
  if (failed) return;
  if (remaining != 1) rweh::report_damaged(tag_end, msg_nrec, rweh::damaged_records_left);
}

}  // namespace

namespace putheaders_v1 {

namespace {
constexpr std::string_view tag_write_1c = "write_header_1C";
constexpr std::string_view tag_write_1c_s = "write_header_1C_S";
constexpr std::string_view tag_write_2i = "write_header_2I";
constexpr std::string_view tag_write_2r = "write_header_2R";
constexpr std::string_view tag_read_1c = "read_header_1C";
constexpr std::string_view tag_read_1c_s = "read_header_1C_S";
}  // namespace

void write_header_1c(std::int32_t unitnr, header_info_types::header_info* hinfo) {
  indexing_types::indexer* d = hinfo->in_data.index;
  const har_arrays::view1d<const char> array = hinfo->in_data.c_dat;
  if (d == nullptr) termination::immediate_stop("BAD 1C");
  har_blocks::restart_on_exit restart(d);
  const std::int64_t len = har_blocks::string_length(*d);
  std::string text;
  auto visit = [&](auto&& take, auto&& take_run, auto&& /*take_objects*/) {
    if (array.step() == 1 && len > 0) {
      har_blocks::walk_string_runs(*d, [&](std::int64_t pos, std::int64_t n) { return take_run(array.at(pos), n); });
      return;
    }
    // A strided array: each string gathered.
    har_blocks::walk_strings(*d, [&](std::int64_t pos) {
      text.resize(static_cast<std::size_t>(std::max<std::int64_t>(len, 0)));
      for (std::int64_t j = 0; j < len; ++j) text[static_cast<std::size_t>(j)] = array(pos + j);
      return take(std::string_view(text));
    });
  };
  write_1c(unitnr, visit, har_blocks::region_count(*d, 2), len, tag_write_1c);
}

void write_header_1c_s(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int32_t len_out) {
  indexing_types::indexer* d = hinfo->in_data.index;
  const har_arrays::view1d<const m_str::str> array = hinfo->in_data.str_dat;
  if (d == nullptr) termination::immediate_stop("BAD 1C");
  har_blocks::restart_on_exit restart(d);
  // Each string is cut or padded with blanks to len_out characters by write_1c.
  auto visit = [&](auto&& /*take*/, auto&& /*take_run*/, auto&& take_objects) {
    har_blocks::walk_runs(*d, [&](std::int64_t p, std::int64_t count) { return take_objects(array.at(p), count, array.step()); });
  };
  write_1c(unitnr, visit, har_blocks::region_count(*d), len_out, tag_write_1c_s);
}

void write_header_1c_names(std::int32_t unitnr, const char* chars, std::size_t stride, std::int64_t count,
                           std::int32_t len_out) {
  auto visit = [&](auto&& take, auto&& take_run, auto&& /*take_objects*/) {
    // Names as wide as the record's strings are those strings already: the
    // characters past a name's trimmed length are blanks.
    if (stride == static_cast<std::size_t>(len_out)) {
      take_run(chars, count);
      return;
    }
    const char* p = chars;
    for (std::int64_t k = 0; k < count; ++k, p += stride) {
      if (!take(std::string_view(p, har_blocks::trimmed_name_length(p, stride)))) return;
    }
  };
  write_1c(unitnr, visit, count, len_out, tag_write_1c_s);
}

void write_header_2i(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len) {
  write_2d<std::int32_t>(unitnr, hinfo, hinfo->in_data.i_dat, max_rec_len, tag_write_2i, "BAD 2I Count");
}

void write_header_2r(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len) {
  max_rec_len = 0;
  write_2d<float>(unitnr, hinfo, hinfo->in_data.r_dat, max_rec_len, tag_write_2r, "BAD 2R Count");
}

void read_header_1c(std::int32_t unitnr, har_arrays::view1d<char> cvec, indexing_types::indexer* index,
                    std::int64_t& max_rec_len, std::int64_t onfile_clen) {
  if (index == nullptr) return;
  const std::int64_t len = har_blocks::string_length(*index);
  const std::int64_t nstrings = index->ndim >= 1 ? har_blocks::region_count(*index, 2) : 0;
  const bool empty = har_blocks::has_empty_dimension(*index);
  // The records hold strings of the stored length; a walk without room for a
  // single character keeps its own length so that it is refused.
  const std::int64_t stored_len = (onfile_clen > 0 && len >= 1) ? onfile_clen : len;
  const std::int64_t copied = std::min(len, stored_len);
  std::optional<har_blocks::restart_on_exit> restart;
  if (!empty) restart.emplace(index);
  // With the string length whole, the walk goes in runs of strings that stand
  // one after another in memory; otherwise string by string.
  const bool whole_strings = index->nmemcontdim >= 1 && len >= 1;
  auto walk = [&](auto&& f) {
    if (whole_strings) {
      har_blocks::walk_runs(*index, [&](std::int64_t p, std::int64_t count) { return f(p, count / len); });
    } else {
      har_blocks::walk_strings(*index, [&](std::int64_t p) { return f(p, 1); });
    }
  };
  auto place = [&](std::int64_t pos, std::int64_t t, std::int64_t take, const char* chars) {
    if (cvec.step() == 1 && copied == len && stored_len == len) {
      std::memcpy(cvec.at(pos + t * len), chars, static_cast<std::size_t>(take * len));
      return;
    }
    for (std::int64_t k = 0; k < take; ++k) {
      const std::int64_t at = (t + k) * len;
      if (cvec.step() == 1) {
        std::memcpy(cvec.at(pos + at), chars + k * stored_len, static_cast<std::size_t>(std::max<std::int64_t>(copied, 0)));
      } else {
        for (std::int64_t j = 0; j < copied; ++j) cvec(pos + at + j) = chars[k * stored_len + j];
      }
    }
  };
  read_1c(unitnr, walk, place, empty, nstrings, stored_len, max_rec_len, tag_read_1c);
}

void read_header_1c_s(std::int32_t unitnr, har_arrays::view1d<m_str::str> svec, indexing_types::indexer* index,
                      std::int32_t ch_len, std::int64_t& max_rec_len) {
  if (index == nullptr) return;
  const bool empty = har_blocks::has_empty_dimension(*index);
  std::optional<har_blocks::restart_on_exit> restart;
  if (!empty) restart.emplace(index);
  auto walk = [&](auto&& f) { har_blocks::walk_runs(*index, f); };
  const auto len = static_cast<std::size_t>(std::max(ch_len, 0));
  auto place = [&](std::int64_t pos, std::int64_t t, std::int64_t take, const char* chars) {
    for (std::int64_t k = 0; k < take; ++k) {
      // Trailing blanks are removed; a string of blanks becomes empty.
      const std::string_view text(chars + static_cast<std::size_t>(k) * len, len);
      const std::size_t last = text.find_last_not_of(' ');
      svec(pos + t + k).set(last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1));
    }
  };
  read_1c(unitnr, walk, place, empty, empty ? 0 : har_blocks::region_count(*index), ch_len, max_rec_len,
          tag_read_1c_s);
}

void read_header_2i(std::int32_t unitnr, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                    std::int64_t max_rec_len) {
  read_2d<std::int32_t, std::int32_t>(unitnr, array, index, max_rec_len / 4, "read_Header_2I", "read_Header_2I");
}

void read_header_2r(std::int32_t unitnr, har_arrays::view1d<float> array, indexing_types::indexer* index,
                    std::int64_t max_rec_len) {
  read_2d<float, float>(unitnr, array, index, max_rec_len / 4, "read_Header_2R", "read_Header_2R");
}

void read_header_2r_d(std::int32_t unitnr, har_arrays::view1d<double> array, indexing_types::indexer* index,
                      std::int64_t max_rec_len) {
  read_2d<float, double>(unitnr, array, index, max_rec_len, "read_header_2R_d", "read_Header_2R_d");
}

}  // namespace putheaders_v1
