// RL and RE data records (FULL and SPSE) and the slicing of a dense array
// into boxes of bounded size.
#include "har/har_v1_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "base/run_state.h"
#include "base/termination.h"
#include "har/har_blocks_common.h"
#include "har/har_record_checks.h"

namespace rweh = read_write_error_handler;

namespace har_data_write_methods {

void compute_appropriate_slice(std::int32_t acdim, std::span<const std::int64_t> numtousearray, std::int64_t maxwrt,
                               std::vector<std::int32_t>& st_end_pos, std::vector<std::int32_t>& nwrites,
                               std::int32_t& nrec) {
  constexpr std::int64_t cap = std::int64_t{1} << 62;
  const std::int32_t ndim = std::max(acdim, 0);
  const std::int32_t nsize = std::max(ndim, 1);
  const std::int64_t m = std::max<std::int64_t>(maxwrt, 1);
  auto size = [&](std::int32_t k) {  // n(k), 1-based
    const auto i = static_cast<std::size_t>(k - 1);
    return i < numtousearray.size() ? std::max<std::int64_t>(numtousearray[i], 0) : 1;
  };

  // Cumulative sizes c(k) and strides t(k), 1-based (on the stack for up to
  // seven dimensions, all that version-1 records hold).
  constexpr std::size_t inline_sizes = 8;
  std::array<std::int64_t, inline_sizes> c_inline;
  std::array<std::int64_t, inline_sizes> t_inline;
  std::vector<std::int64_t> c_long;
  std::vector<std::int64_t> t_long;
  const std::size_t nsizes = static_cast<std::size_t>(nsize) + 1;
  std::int64_t* c = c_inline.data();
  std::int64_t* t = t_inline.data();
  if (nsizes > inline_sizes) {
    c_long.resize(nsizes);
    t_long.resize(nsizes);
    c = c_long.data();
    t = t_long.data();
  }
  std::fill(c, c + nsizes, std::int64_t{1});
  std::fill(t, t + nsizes, std::int64_t{1});
  for (std::int32_t k = 1; k <= nsize; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    t[uk] = c[uk - 1];
    const std::int64_t n = size(k);
    c[uk] = (n != 0 && c[uk - 1] > cap / n) ? cap : c[uk - 1] * n;
  }

  // The cutting dimension: the first whose cumulative size reaches m.
  std::int32_t d = 1;
  if (ndim > 0) {
    d = ndim;
    for (std::int32_t k = 1; k <= ndim; ++k) {
      if (c[static_cast<std::size_t>(k)] >= m) {
        d = k;
        break;
      }
    }
  }
  const std::int64_t td = t[static_cast<std::size_t>(d)];
  const std::int64_t nd = size(d);
  const std::int64_t q = std::max<std::int64_t>(1, m / td);
  const std::int64_t r = std::max<std::int64_t>(1, (nd + q - 1) / q);
  std::int64_t later = 1;
  for (std::int32_t k = d + 1; k <= ndim; ++k) later *= std::max<std::int64_t>(size(k), 1);
  nrec = static_cast<std::int32_t>(r * later);

  nwrites.assign(static_cast<std::size_t>(nrec), 0);
  for (std::int64_t combo = 0; combo < later; ++combo) {
    for (std::int64_t run = 0; run < r; ++run) {
      const std::int64_t values = (run < r - 1 ? q : nd - (r - 1) * q) * td;
      nwrites[static_cast<std::size_t>(combo * r + run)] = static_cast<std::int32_t>(values);
    }
  }

  st_end_pos.assign(static_cast<std::size_t>(nrec) * 14, 1);
  std::int64_t p = 0;  // values in the earlier slices
  const std::int32_t ranged = std::min(ndim, 7);
  for (std::int32_t s = 0; s < nrec; ++s) {
    const std::int64_t last = p + nwrites[static_cast<std::size_t>(s)] - 1;
    for (std::int32_t k = 1; k <= ranged; ++k) {
      const auto uk = static_cast<std::size_t>(k);
      const auto row = static_cast<std::size_t>(s) * 14 + static_cast<std::size_t>(2 * k - 2);
      st_end_pos[row] = static_cast<std::int32_t>((p % c[uk]) / t[uk] + 1);
      st_end_pos[row + 1] = static_cast<std::int32_t>((last % c[uk]) / t[uk] + 1);
    }
    p += nwrites[static_cast<std::size_t>(s)];
  }
}

}  // namespace har_data_write_methods

namespace {

using har_blocks::byte_vec;

constexpr std::string_view msg_nrec = "Nrec /= 0 at end of write";
constexpr std::string_view msg_total = "Total output /= WriteSize";
// A region whose counts the file cannot hold in 4 bytes, or of more than
// seven dimensions.
constexpr std::string_view msg_too_large = "Array too large for version 1 records";

constexpr std::int64_t int4_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t max_dims = 7;
constexpr std::size_t lead_in = 4;
constexpr std::int32_t dims_record_length = 40;
constexpr std::int32_t bounds_record_length = 64;
constexpr std::int32_t sparse_head_length = 96;
// The most values of a FULL values record and entries of an SPSE entries
// record that a reader takes.
constexpr std::int64_t full_capacity = 10000;
constexpr std::int64_t sparse_capacity = 5000;

// A payload that begins with the 4-blank lead-in.
byte_vec lead_payload() { return byte_vec(lead_in, std::byte{' '}); }

// The slicing of the array being written (its lists keep their room from
// header to header; a writer is never entered again while it writes).
struct slice_lists {
  std::vector<std::int32_t> st_end_pos;
  std::vector<std::int32_t> nwrites;
};
slice_lists slices;
const bool slices_registered = run_state::add_reset([] { slices = {}; });

struct v1_writer_tags {
  std::string_view own;     // dimensions record and the records of an empty array
  std::string_view full;    // bounds and values records
  std::string_view sparse;  // head and entries records
};

struct v1_reader_tags {
  std::string_view full;
  std::string_view sparse;
  std::string_view end;
};

// ------------------------------------------------------------------ writers

template <typename Mem>
void write_v1_full(std::int32_t unitnr, har_arrays::view1d<const Mem> array, indexing_types::indexer& d,
                   const std::array<std::int64_t, 7>& sizes, std::int64_t writesize, std::int64_t limit,
                   const v1_writer_tags& tags) {
  // The dimensions record: the lead-in, the records left, 7 and the sizes.
  std::array<std::byte, dims_record_length> dims_payload;
  auto dims_record = [&](std::int32_t remaining) {
    std::memset(dims_payload.data(), ' ', lead_in);
    std::byte* at = dims_payload.data() + lead_in;
    har_blocks::put_le(at, remaining);
    har_blocks::put_le(at, max_dims);
    for (std::int64_t s : sizes) har_blocks::put_le(at, static_cast<std::int32_t>(s));
    return std::span<const std::byte>(dims_payload);
  };

  if (writesize == 0) {
    // The empty array: dimensions, one bounds record spanning every size, no values.
    if (!har_records::write_record(unitnr, std::nullopt, dims_record(3), tags.own, __LINE__)) return;
    byte_vec bounds = lead_payload();
    har_blocks::append_le<std::int32_t>(bounds, 2);
    for (std::int64_t s : sizes) {
      har_blocks::append_le<std::int32_t>(bounds, 1);
      har_blocks::append_le(bounds, static_cast<std::int32_t>(s));
    }
    if (!har_records::write_record(unitnr, std::nullopt, bounds, tags.own, __LINE__)) return;
    byte_vec values = lead_payload();
    har_blocks::append_le<std::int32_t>(values, 1);
    har_records::write_record(unitnr, std::nullopt, values, tags.own, __LINE__);
    return;
  }

  har_blocks::restart_on_exit restart(&d);
  const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min(limit - 4, writesize));
  std::vector<std::int32_t>& st_end_pos = slices.st_end_pos;
  std::vector<std::int32_t>& nwrites = slices.nwrites;
  std::int32_t nrec = 0;
  har_data_write_methods::compute_appropriate_slice(d.ndim, sizes, maxwrt, st_end_pos, nwrites, nrec);

  if (!har_records::write_record(unitnr, std::nullopt, dims_record(2 * nrec + 1), tags.own, __LINE__)) return;
  std::int64_t remaining = 2 * static_cast<std::int64_t>(nrec);

  // Each slice is a bounds record and a values record (the lead-in, the
  // records left after it, the values). The two are laid out together in the
  // open header batch (har_records::batch_room), both framed, and taken as
  // written only when the slice is complete; the values are stored straight
  // to their place there. Where the batch gives no room, the values go to a
  // buffer of their own, sized once for the largest slice, and both records
  // are written from there.
  constexpr std::size_t values_head = 8;
  constexpr std::size_t bounds_framed = bounds_record_length + 8;
  std::array<std::byte, bounds_record_length> bounds;
  std::memset(bounds.data(), ' ', lead_in);
  har_blocks::record_buffer values;
  std::byte* pair = nullptr;  // the slice's two records in the batch, or nullptr
  int pending = 0;            // status of a hand-over that making room for them caused
  std::byte* at = nullptr;    // where the next value goes
  std::int32_t slice = 0;
  std::int64_t want = nrec > 0 ? nwrites[0] : 0;  // values of the current slice
  std::int64_t held = 0;
  std::int64_t total = 0;
  const std::int64_t step = array.step();
  bool failed = false;
  // Room for the slice's records, at its first value.
  auto begin_slice = [&] {
    const std::size_t values_bytes = values_head + 4 * static_cast<std::size_t>(want);
    pair = har_records::batch_room(unitnr, bounds_framed + values_bytes + 8, pending);
    if (pair != nullptr) {
      at = pair + bounds_framed + 4 + values_head;
      return;
    }
    pending = 0;
    if (values.size() == 0) {
      values.resize(values_head +
                    4 * static_cast<std::size_t>(*std::max_element(nwrites.begin(), nwrites.end())));
      std::memset(values.data(), ' ', lead_in);
    }
    at = values.data() + values_head;
  };
  // The bounds payload of the current slice at b (lead-in included).
  auto store_bounds = [&](std::byte* b) {
    std::memset(b, ' ', lead_in);
    b += lead_in;
    har_blocks::put_le(b, static_cast<std::int32_t>(remaining));
    for (std::size_t row = 0; row < 14; ++row)
      har_blocks::put_le(b, st_end_pos[static_cast<std::size_t>(slice) * 14 + row]);
  };
  // Writes the complete slice; false when a write failed.
  auto emit = [&] {
    const std::size_t values_bytes = values_head + 4 * static_cast<std::size_t>(held);
    if (pair != nullptr) {
      har_blocks::store_le<std::int32_t>(pair, bounds_record_length);
      store_bounds(pair + 4);
      har_blocks::store_le<std::int32_t>(pair + 4 + bounds_record_length, bounds_record_length);
      std::byte* v = pair + bounds_framed;
      const auto l = static_cast<std::int32_t>(values_bytes);
      har_blocks::store_le<std::int32_t>(v, l);
      std::memset(v + 4, ' ', lead_in);
      har_blocks::store_le<std::int32_t>(v + 4 + lead_in, static_cast<std::int32_t>(remaining - 1));
      har_blocks::store_le<std::int32_t>(v + 4 + values_bytes, l);
      har_records::commit_room(bounds_framed + values_bytes + 8, tags.full, __LINE__);
      return rweh::check_write(tags.full, __LINE__, pending);
    }
    store_bounds(bounds.data());
    std::byte* v = values.data() + lead_in;
    har_blocks::put_le(v, static_cast<std::int32_t>(remaining - 1));
    return har_records::write_record(unitnr, std::nullopt, bounds, tags.full, __LINE__) &&
           har_records::write_record(unitnr, std::nullopt, values.first(values_bytes), tags.full, __LINE__);
  };
  har_blocks::walk_runs(d, [&](std::int64_t first, std::int64_t count) {
    while (count > 0) {
      if (slice >= nrec) {
        held += count;  // more values than slices: counted, never written
        return true;
      }
      if (held == 0) begin_slice();
      const std::int64_t take = std::min(count, want - held);
      har_blocks::put_run<float>(at, array.at(first), take, step);
      held += take;
      first += take;
      count -= take;
      if (held < want) continue;
      if (!emit()) {
        failed = true;
        return false;
      }
      total += held;
      held = 0;
      remaining -= 2;
      ++slice;
      want = slice < nrec ? nwrites[static_cast<std::size_t>(slice)] : 0;
    }
    return true;
  });
  if (failed) return;
  if (total != writesize) termination::error_stop(tags.full, msg_total, termination::prog_err_id);
  // Given back by a context: the count of records is checked too.
  if (remaining != 0) termination::error_stop(tags.full, msg_nrec, termination::prog_err_id);
}

template <typename Mem>
void write_v1_sparse(std::int32_t unitnr, har_arrays::view1d<const Mem> array, indexing_types::indexer& d,
                     std::int64_t nnon_zero, std::int64_t limit, const v1_writer_tags& tags) {
  har_blocks::restart_on_exit restart(&d);
  const auto total = static_cast<std::int32_t>(nnon_zero);
  const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min<std::int64_t>(limit / 2 - 4, total));
  std::int64_t nrec = std::max<std::int64_t>(1, (total - 1) / maxwrt + 1);

  byte_vec head = lead_payload();
  har_blocks::append_le<std::int32_t>(head, total);
  har_blocks::append_le<std::int32_t>(head, 4);  // byte width of a position
  har_blocks::append_le<std::int32_t>(head, 4);  // byte width of a value
  har_blocks::append_blanks(head, 80);           // comment
  if (!har_records::write_record(unitnr, std::nullopt, head, tags.sparse, __LINE__)) return;

  std::vector<std::int32_t> positions;
  std::vector<float> values;
  positions.reserve(static_cast<std::size_t>(maxwrt));
  values.reserve(static_cast<std::size_t>(maxwrt));
  std::int64_t written = 0;
  // An entries record: the lead-in, the records left, the total, its number
  // of entries, their positions and their values; sized once per record.
  har_blocks::record_buffer p;
  auto emit = [&](std::int32_t place) {
    p.resize(16 + 8 * positions.size());
    std::memset(p.data(), ' ', lead_in);
    std::byte* at = p.data() + lead_in;
    har_blocks::put_le(at, static_cast<std::int32_t>(nrec));
    har_blocks::put_le(at, total);
    har_blocks::put_le(at, static_cast<std::int32_t>(positions.size()));
    har_blocks::put_run<std::int32_t>(at, positions.data(), static_cast<std::int64_t>(positions.size()), 1);
    har_blocks::put_run<float>(at, values.data(), static_cast<std::int64_t>(values.size()), 1);
    const bool ok = har_records::write_record(unitnr, std::nullopt, p.first(p.size()), tags.sparse, place);
    nrec -= 1;
    written += static_cast<std::int64_t>(positions.size());
    positions.clear();
    values.clear();
    return ok;
  };

  std::int64_t k = 0;
  bool failed = false;
  har_blocks::walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    for (std::int64_t q = 0; q < count; ++q) {
      ++k;
      const Mem v = array(p + q);
      if (!har_blocks::is_entry(v)) continue;
      positions.push_back(static_cast<std::int32_t>(k));
      values.push_back(har_blocks::convert<float>(v));
      if (static_cast<std::int64_t>(positions.size()) == maxwrt && !emit(__LINE__)) {
        failed = true;
        return false;
      }
    }
    return true;
  });
  if (failed) return;
  if ((!positions.empty() || total == 0) && !emit(__LINE__)) return;
  if (written != total) termination::error_stop(tags.sparse, msg_total, termination::prog_err_id);
  // Given back by a context: the count of records is checked too.
  if (nrec != 0) termination::error_stop(tags.sparse, msg_nrec, termination::prog_err_id);
}

template <typename Mem>
void write_v1(std::int32_t unitnr, har_arrays::view1d<const Mem> array, indexing_types::indexer* index,
              std::int64_t nnon_zero, bool issparse, const v1_writer_tags& tags) {
  if (index == nullptr) return;
  // Sizes of the walk, padded with 1 up to seven dimensions.
  std::array<std::int64_t, 7> sizes{1, 1, 1, 1, 1, 1, 1};
  if (index->ndim > max_dims) {
    termination::error_stop(tags.own, msg_too_large, termination::prog_err_id);
    return;
  }
  for (std::int32_t i = 0; i < index->ndim; ++i)
    sizes[static_cast<std::size_t>(i)] = index->inds[static_cast<std::size_t>(i)].dim_size;
  const std::int64_t ncont = har_blocks::region_count(*index);
  if (ncont > int4_max || nnon_zero > int4_max) {
    termination::error_stop(tags.own, msg_too_large, termination::prog_err_id);
    return;
  }
  const std::int64_t limit = har_blocks::install_constant("mmrlr");
  if (issparse) {
    write_v1_sparse<Mem>(unitnr, array, *index, nnon_zero, limit, tags);
  } else {
    write_v1_full<Mem>(unitnr, array, *index, sizes, ncont, limit, tags);
  }
}

// ------------------------------------------------------------------ readers

// Reads a record with the 4-blank lead-in whose length must be `length`
// exactly (or at least `length` when exact is false).
bool read_v1_record(std::int32_t unit, har_records::record& rec, std::string_view routine, std::int32_t place,
                    std::int64_t length, bool exact) {
  if (!har_records::read_record(unit, std::nullopt, rec, routine, place, lead_in)) return false;
  const auto size = static_cast<std::int64_t>(rec.payload.size());
  if (exact ? size != length : size < length) {
    rweh::report_failure(routine, place, rweh::err_length_mismatch);
    return false;
  }
  return true;
}

std::int32_t field4(const har_records::record& rec, std::size_t offset) {
  return har_blocks::load_le<std::int32_t>(rec.payload.data() + offset);
}

template <typename Mem>
void read_v1_full(std::int32_t unit, har_arrays::view1d<Mem> array, indexing_types::indexer& d,
                  const v1_reader_tags& tags) {
  har_records::record rec;
  if (!read_v1_record(unit, rec, tags.full, __LINE__, 12, false)) return;
  std::int32_t remaining = field4(rec, 4);
  const std::int32_t ndim = field4(rec, 8);
  if (ndim < 0 || ndim > max_dims) {
    rweh::report_failure(tags.full, __LINE__, rweh::err_bad_size);
    return;
  }
  if (rec.payload.size() != 12 + 4 * static_cast<std::size_t>(ndim)) {
    rweh::report_failure(tags.full, __LINE__, rweh::err_length_mismatch);
    return;
  }
  bool empty = false;
  for (std::int32_t k = 0; k < ndim; ++k) {
    const std::int32_t s = field4(rec, 12 + 4 * static_cast<std::size_t>(k));
    if (s < 0) {
      rweh::report_failure(tags.full, __LINE__, rweh::err_bad_size);
      return;
    }
    if (s == 0) empty = true;
  }
  if (empty) return;

  std::int64_t i = 0;
  std::int64_t n = 0;
  bool failed = false;
  auto next_slice = [&]() {
    if (!read_v1_record(unit, rec, tags.full, __LINE__, bounds_record_length, true)) return false;
    // The ranges only count the slice's values.
    std::int64_t values = 1;
    for (std::int32_t k = 0; k < ndim; ++k) {
      const std::int64_t start = field4(rec, 8 + 8 * static_cast<std::size_t>(k));
      const std::int64_t end = field4(rec, 12 + 8 * static_cast<std::size_t>(k));
      values = end < start ? 0 : std::min(values * (end - start + 1), full_capacity + 1);
    }
    // A slice without values in the middle of the data, or more than the
    // buffer holds, comes from no valid file.
    if (values < 1 || values > full_capacity) {
      rweh::report_failure(tags.full, __LINE__, rweh::err_bad_size);
      return false;
    }
    if (!read_v1_record(unit, rec, tags.full, __LINE__, 8 + 4 * values, true)) return false;
    remaining = field4(rec, 4);
    n = values;
    i = 0;
    return true;
  };
  // The values of a run that one slice holds are placed together.
  har_blocks::walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    for (std::int64_t q = 0; q < count;) {
      if (i == n && !next_slice()) {
        failed = true;
        return false;
      }
      const std::int64_t take = std::min(count - q, n - i);
      har_blocks::load_values<float, Mem>(array, p + q, rec.payload.data() + 8 + 4 * i, take);
      i += take;
      q += take;
    }
    return true;
  });
  if (failed) return;
  if (remaining != 1) rweh::report_damaged(tags.end, msg_nrec, rweh::damaged_records_left);
}

template <typename Mem>
Mem sparse_value(float v) {
  if constexpr (std::is_same_v<Mem, std::int32_t>) {
    return har_blocks::truncate_to_int4(v);
  } else {
    return har_blocks::convert<Mem>(v);
  }
}

template <typename Mem>
void read_v1_sparse(std::int32_t unit, har_arrays::view1d<Mem> array, indexing_types::indexer& d,
                    const v1_reader_tags& tags) {
  har_records::record rec;
  if (!read_v1_record(unit, rec, tags.sparse, __LINE__, sparse_head_length, true)) return;
  const std::int32_t nnon_zero = field4(rec, 4);
  if (nnon_zero < 0) {
    rweh::report_failure(tags.sparse, __LINE__, rweh::err_bad_size);
    return;
  }
  const std::int64_t capacity = std::min<std::int64_t>(nnon_zero, sparse_capacity);
  const std::int64_t nelem = har_blocks::region_count(d);

  std::vector<std::int32_t> positions;
  std::int64_t n = 0;        // entries of the current record
  std::int64_t cursor = 0;   // entries of the current record placed
  std::int64_t placed = 0;   // entries placed in all
  std::int64_t total = -1;   // total field of the last record read (none yet)
  bool finished = false;     // no record is read any more
  bool failed = false;
  auto next_record = [&]() {
    if (!read_v1_record(unit, rec, tags.sparse, __LINE__, 16, false)) return false;
    total = field4(rec, 8);
    const std::int32_t count = field4(rec, 12);
    if (total < 0) {
      rweh::report_failure(tags.sparse, __LINE__, rweh::err_bad_size);
      return false;
    }
    if (count < 1) {
      // A record without entries ends the reading.
      if (count < 0 || rec.payload.size() != 16) {
        rweh::report_failure(tags.sparse, __LINE__, count < 0 ? rweh::err_bad_size : rweh::err_length_mismatch);
        return false;
      }
      finished = true;
      n = 0;
      cursor = 0;
      return true;
    }
    if (count > capacity) {
      rweh::report_failure(tags.sparse, __LINE__, rweh::err_bad_size);
      return false;
    }
    if (rec.payload.size() != 16 + 8 * static_cast<std::size_t>(count)) {
      rweh::report_failure(tags.sparse, __LINE__, rweh::err_length_mismatch);
      return false;
    }
    positions.resize(static_cast<std::size_t>(count));
    for (std::int32_t e = 0; e < count; ++e) {
      const std::int32_t p = field4(rec, 16 + 4 * static_cast<std::size_t>(e));
      if (p < 1 || p > nelem) {
        rweh::report_failure(tags.sparse, __LINE__, rweh::err_bad_size);
        return false;
      }
      positions[static_cast<std::size_t>(e)] = p;
    }
    n = count;
    cursor = 0;
    return true;
  };

  std::int64_t k = 0;
  har_blocks::walk_runs(d, [&](std::int64_t p, std::int64_t count) {
    for (std::int64_t q = 0; q < count; ++q) {
      ++k;
      if (!finished && (total < 0 || (cursor == n && placed != total)) && !next_record()) {
        failed = true;
        return false;
      }
      Mem& target = array(p + q);
      if (!finished && cursor < n && positions[static_cast<std::size_t>(cursor)] == k) {
        const auto at = 16 + 4 * static_cast<std::size_t>(n + cursor);
        target = sparse_value<Mem>(har_blocks::load_le<float>(rec.payload.data() + at));
        ++cursor;
        ++placed;
      } else {
        target = Mem{};
      }
    }
    return true;
  });
}

template <typename Mem>
void read_v1(std::int32_t unitnr, har_arrays::view1d<Mem> array, indexing_types::indexer* index, bool issparse,
             const v1_reader_tags& tags) {
  if (index == nullptr || har_blocks::has_empty_dimension(*index)) return;
  har_blocks::restart_on_exit restart(index);
  if (issparse) {
    read_v1_sparse<Mem>(unitnr, array, *index, tags);
  } else {
    read_v1_full<Mem>(unitnr, array, *index, tags);
  }
}

}  // namespace

// ------------------------------------------------------------ the members

namespace har_data_write_r_r {
namespace {
constexpr v1_writer_tags write_tags_v1{"write_header_r_r_v1", "write_header_r_r_v1_full",
                                       "write_header_r_r_v1_sparse"};
constexpr v1_reader_tags read_tags_v1{"read_header_r_r_full_v1", "read_header_r_r_sparse_v1", "read_Header_r_r_v1"};
}  // namespace
void write_header_r_r_v1(std::int32_t unitnr, har_arrays::view1d<const float> array, indexing_types::indexer* index,
                         std::int64_t nnon_zero, bool issparse) {
  write_v1<float>(unitnr, array, index, nnon_zero, issparse, write_tags_v1);
}
void read_header_r_r_v1(std::int32_t unitnr, har_arrays::view1d<float> array, indexing_types::indexer* index,
                        bool issparse) {
  read_v1<float>(unitnr, array, index, issparse, read_tags_v1);
}
}  // namespace har_data_write_r_r

namespace har_data_write_i_r {
namespace {
constexpr v1_writer_tags write_tags_v1{"write_header_i_r_v1", "write_header_i_r_v1_full",
                                       "write_header_i_r_v1_sparse"};
}  // namespace
void write_header_i_r_v1(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                         indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  write_v1<std::int32_t>(unitnr, array, index, nnon_zero, issparse, write_tags_v1);
}
}  // namespace har_data_write_i_r

namespace har_data_write_d_r {
namespace {
constexpr v1_writer_tags write_tags_v1{"write_header_d_r_v1", "write_header_d_r_v1_full",
                                       "write_header_d_r_v1_sparse"};
}  // namespace
void write_header_d_r_v1(std::int32_t unitnr, har_arrays::view1d<const double> array,
                         indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse) {
  write_v1<double>(unitnr, array, index, nnon_zero, issparse, write_tags_v1);
}
}  // namespace har_data_write_d_r

namespace har_data_write_r_d {
namespace {
constexpr v1_reader_tags read_tags_v1{"read_header_r_d_full_v1", "read_header_r_d_sparse_v1", "read_Header_r_d_v1"};
}  // namespace
void read_header_r_d_v1(std::int32_t unitnr, har_arrays::view1d<double> array, indexing_types::indexer* index,
                        bool issparse) {
  read_v1<double>(unitnr, array, index, issparse, read_tags_v1);
}
}  // namespace har_data_write_r_d

namespace har_data_write_r_i {
namespace {
constexpr v1_reader_tags read_tags_v1{"read_header_r_i_full_v1", "read_header_r_i_sparse_v1", "read_Header_r_i_v1"};
}  // namespace
void read_header_r_i_v1(std::int32_t unitnr, har_arrays::view1d<std::int32_t> array,
                        indexing_types::indexer* index, bool issparse) {
  read_v1<std::int32_t>(unitnr, array, index, issparse, read_tags_v1);
}
}  // namespace har_data_write_r_i
