// The counted-block arrays of the older sequential layout: the writers (wr1i1b,
// wr1r1b, wr1c1b), the readers (r1i1bd, r1r1bd, r1c1bd, rd1i1b) with their size
// checks, and the stream reader xmrcbd.

#include "har_array/seq_layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har/har_records.h"

namespace {

// Moves arrays to and from files as a run of blocks, each holding an optional fill string, the
// counters krec, total and nhere, and then nhere values. krec counts down to 1 at the last block,
// which is how a reader knows where to stop. The typed routines wrap their array in a source or
// target and share write_array and read_array; xmrcbd does the reading itself on stream units,
// length words included. Checks return false once their stop has come back, and the caller must
// then leave at once.
constexpr std::int64_t int4_max = std::numeric_limits<std::int32_t>::max();
// Bytes of the three counters krec, total and nhere.
constexpr std::size_t counter_bytes = 12;

constexpr std::string_view wr1i1b_tag = "WR1I1B";
constexpr std::string_view wr1r1b_tag = "WR1R1B";
constexpr std::string_view wr1c1b_tag = "WR1C1B";
constexpr std::string_view r1i1bd_tag = "R1I1BD";
constexpr std::string_view r1r1bd_tag = "R1R1BD";
constexpr std::string_view r1c1bd_tag = "R1C1BD";
constexpr std::string_view rd1i1b_tag = "RD1I1B";
constexpr std::string_view xmrcbd_tag = "XMRCBD";

// The checks put their verdict into this text, so each check starts from a fresh blank one and an
// earlier status in errmes cannot be taken for a failure.
std::string blank_status() { return std::string(termination::status_width, ' '); }

// After a check: true when it passed. When it failed and its stop returned
// (an error-handling context), the routine stops the run itself as a user
// error with the check's status text.
bool after_check(std::string_view tag, const std::string& st, termination::status_ref errmes) {
  // A passed check leaves errmes as it was; it is overwritten only on failure.
  if (!termination::is_error(st)) return true;
  errmes.set(st);
  termination::error_stop(tag, st, termination::user_err_id);
  return false;
}

// The values are shown clamped to the 4-byte range (the callers' values lie
// within it, except a block size from a record length near its lower end).
std::int32_t clamp4(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), int4_max));
}

// Passes when first <= second. The code goes to the test unchanged and tells apart the places a
// check is made from.
bool check_le(std::string_view tag, std::int64_t first, std::int64_t second, std::string_view code,
              termination::status_ref errmes) {
  std::string st = blank_status();
  tstlei(clamp4(first), clamp4(second), code, st);
  return after_check(tag, st, errmes);
}

bool check_eq(std::string_view tag, std::int64_t first, std::int64_t second, std::string_view code,
              termination::status_ref errmes) {
  // Counts beyond the 4-byte range differ from any 4-byte value; they are
  // shown at the range's end.
  if (first > int4_max && second == int4_max) {
    // Clamping first would make the two sides equal here and let the check pass, so a comparison
    // that is bound to fail, int4_max <= int4_max - 1, is made in its place.
    return check_le(tag, int4_max, int4_max - 1, code, errmes);
  }
  std::string st = blank_status();
  // Only first is capped. second is cast as it is, so callers must pass a value within the 4-byte
  // range.
  tsteqi(static_cast<std::int32_t>(std::min(first, int4_max)), static_cast<std::int32_t>(second), code, st);
  return after_check(tag, st, errmes);
}

bool check_eqc(std::string_view tag, std::string_view first, std::string_view second, std::string_view code,
               termination::status_ref errmes) {
  std::string st = blank_status();
  tsteqc(first, second, code, st);
  return after_check(tag, st, errmes);
}

// arrst + total - 1 <= dim, where 1 <= arrst <= dim. The sum is formed in 64
// bits; when it is beyond the 4-byte range the equivalent test
// total <= dim - arrst + 1 is shown instead.
bool check_end(std::string_view tag, std::int64_t arrst, std::int64_t total, std::int64_t dim,
               std::string_view code, termination::status_ref errmes) {
  // The last position filled: arrst 3 with total 5 ends at 7, which fits dim 7, while total 6
  // would end at 8 and fail.
  const std::int64_t end = arrst + total - 1;
  if (end <= int4_max) return check_le(tag, end, dim, code, errmes);
  return check_le(tag, total, dim - arrst + 1, code, errmes);
}

// The size check of the readers that name their array: the array must have
// room for positions arrst to arrst + total - 1.
bool check_room(std::string_view tag, std::int64_t arrst, std::int64_t total, std::int64_t dim,
                std::string_view dimnam, termination::status_ref errmes) {
  std::string st = blank_status();
  // incpar gets the needed size, the present size and the array's name. Its status text is not
  // looked at: the comparison below decides, and errmes gets a text of its own.
  incpar(arrst + total - 1, dim, dimnam, st);
  if (arrst + total - 1 <= dim) return true;
  errmes.set("E-Parameter value problem");
  termination::error_stop(tag, errmes.view(), termination::user_err_id);
  return false;
}

using counted_blocks::source;
using counted_blocks::target;

// Elements the caller's array really holds.
std::int64_t available(const source& a) {
  switch (a.what) {
    case source::kind::ints: return static_cast<std::int64_t>(a.ints.size());
    case source::kind::reals: return static_cast<std::int64_t>(a.reals.size());
    case source::kind::chars:
      // The division drops an incomplete string at the end: 11 characters of width 4 count as 2
      // strings. Strings of width 0 need no storage, so int4_max leaves the caller's declared size
      // as the only limit.
      return a.width > 0 ? static_cast<std::int64_t>(a.chars.size()) / a.width : int4_max;
  }
  return 0;
}

// Same rule as for a source; read_array relies on it to keep its copies inside the caller's span.
std::int64_t available(const target& a) {
  switch (a.what) {
    case target::kind::ints: return static_cast<std::int64_t>(a.ints.size());
    case target::kind::reals: return static_cast<std::int64_t>(a.reals.size());
    case target::kind::chars:
      return a.width > 0 ? static_cast<std::int64_t>(a.chars.size()) / a.width : int4_max;
  }
  return 0;
}

// Bytes of one value on file.
std::int64_t value_width(bool chars, std::int32_t width) { return chars ? std::max(width, 0) : 4; }

}  // namespace

// write_array sends integers and reals as their bytes in memory, and read_array copies them back
// without swapping, so a big-endian build has to fail here.
static_assert(std::endian::native == std::endian::little, "counted blocks hold their numbers as this machine does");

namespace counted_blocks {

// Writes total values from position arrst (1-based), split into as many records as mrecl requires.
// The arguments are checked before the first record goes out, so a failed check there leaves
// nothing on the file.
void write_array(std::string_view tag, std::int32_t unit, std::int32_t dimarr, const source& arr, std::int32_t arrst,
                 std::int32_t total, std::int32_t mrecl, std::optional<std::string_view> filpb,
                 termination::status_ref errmes) {
  // The smaller of the declared size and what the span really holds, so that a dimarr that is too
  // large cannot lead past the storage.
  const std::int64_t dim = std::min<std::int64_t>(dimarr, available(arr));
  if (total > 0) {
    if (!check_le(tag, 1, arrst, "E 1 110", errmes)) return;
    if (!check_le(tag, arrst, dim, "E 1 120", errmes)) return;
  }
  if (!check_le(tag, 0, total, "E 1 130", errmes)) return;
  if (total > 0 && !check_end(tag, arrst, total, dim, "E 1 140", errmes)) return;

  const bool chars = arr.what == source::kind::chars;
  // The fill string costs one unit of mrecl, as each of the three counters does, whatever its
  // length in bytes.
  const std::int64_t counters = filpb ? 4 : 3;
  // Strings of length 0 take no room: one value unit each.
  const std::int64_t unit_per_value = chars ? std::max<std::int64_t>(arr.width, 1) : 1;
  // For numbers mrecl counts values, for strings characters. With a fill string and mrecl 100, a
  // record takes 96 numbers, or 96 / 12 = 8 strings of width 12.
  const std::int64_t per_record = (static_cast<std::int64_t>(mrecl) - counters) / unit_per_value;
  // Must come before the block count: a per_record of 0 would divide by zero there, and the loop
  // below would make no progress.
  if (!check_le(tag, 1, per_record, "E 1 150", errmes)) return;

  const std::int64_t w = value_width(chars, arr.width);
  // Rounded up: 200 values at 96 per record make 3 blocks of 96, 96 and 8, with krec 3, 2 and 1. A
  // total of 0 still gets one block.
  std::int64_t krec = total == 0 ? 1 : (static_cast<std::int64_t>(total) + per_record - 1) / per_record;
  std::int64_t nhere = std::min<std::int64_t>(total, per_record);
  std::int64_t next = arrst;
  std::int64_t left = total;
  // The test for the end stands after the write, so an empty array yields one record with krec 1,
  // total 0 and nhere 0, which read_array accepts and stops at.
  for (;;) {
    har_records::payload_out p;
    p.reserve(static_cast<std::size_t>((filpb ? filpb->size() : 0) + counter_bytes + nhere * w));
    if (filpb) p.text(*filpb, filpb->size());
    p.i4(static_cast<std::int32_t>(krec)).i4(total).i4(static_cast<std::int32_t>(nhere));
    // Numbers go as they are held (the file is little-endian, as is this
    // machine): one move per record.
    const auto first = static_cast<std::size_t>(next - 1), count = static_cast<std::size_t>(nhere);
    switch (arr.what) {
      case source::kind::ints: p.raw(std::as_bytes(arr.ints.subspan(first, count))); break;
      case source::kind::reals: p.raw(std::as_bytes(arr.reals.subspan(first, count))); break;
      case source::kind::chars:
        for (std::size_t k = first; k < first + count; ++k) {
          p.text(arr.chars.substr(k * static_cast<std::size_t>(w), static_cast<std::size_t>(w)),
                 static_cast<std::size_t>(w));
        }
        break;
    }
    // Blocks written in earlier passes stay on the file when a later one fails.
    if (const int ios = fio::write_record(unit, p.bytes()); ios != 0) {
      termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
    --krec;
    left -= nhere;
    next += nhere;
    if (left <= 0) break;
    nhere = std::min(left, per_record);
  }
  // krec was worked out before the first write and is already in the records, so this confirms
  // that the announced number of blocks matches the number written.
  check_eq(tag, krec, 0, "E 4 210", errmes);
}

// Reads blocks until krec falls to 1, storing from position arrst. total is an output, set from
// the first block. Each block is checked before its values are copied, but blocks already copied
// stay in the array when a later one fails.
void read_array(std::string_view tag, std::int32_t unit, std::int32_t dimarr, target& arr, std::int32_t arrst,
                std::int32_t& total, const read_extras& x, termination::status_ref errmes) {
  const std::optional<std::string_view>& filpb = x.filpb;
  krrun::field_ref* const tfilpb = x.tfilpb;
  const std::optional<std::string_view>& dimnam = x.dimnam;
  const std::int64_t dim = std::min<std::int64_t>(dimarr, available(arr));
  // arrst is checked without a condition, unlike in write_array, because the number of values is
  // not known until the first record has been read.
  if (!check_le(tag, 1, arrst, "E 1 110", errmes)) return;
  if (!check_le(tag, arrst, dim, "E 1 120", errmes)) return;
  std::size_t nfill = 0;
  if (filpb) {
    // A missing tfilpb counts as size -1, which no fill string has, so a fill string without a
    // field to receive it fails the check.
    const std::int64_t got = tfilpb ? static_cast<std::int64_t>(tfilpb->size()) : -1;
    if (!check_eq(tag, static_cast<std::int64_t>(filpb->size()), got, "E 1 130", errmes)) return;
    nfill = filpb->size();
  }

  const bool chars = arr.what == target::kind::chars;
  const std::int64_t w = value_width(chars, arr.width);
  std::int64_t next = arrst;
  std::int64_t count = 0;
  std::int32_t prevkrec = 0;
  bool first = true;
  std::vector<std::byte> payload;
  for (;;) {
    if (const int ios = fio::read_record(unit, payload); ios != 0) {
      termination::read_stop(tag, ios, unit, errmes);
      return;
    }
    const auto length = static_cast<std::int64_t>(payload.size());
    // The counters are taken at fixed offsets, so the record must reach past them: at least 16
    // bytes with a fill string of 4.
    if (length < static_cast<std::int64_t>(nfill + counter_bytes)) {
      termination::read_stop(tag, fio::err_corrupt_file, unit, errmes);
      return;
    }
    const har_records::payload_in in(payload);
    const std::string fill = in.text(0, nfill);
    // Set before the checks, so that the caller can see the fill found on file even when it is not
    // the expected one.
    if (tfilpb) tfilpb->set(fill);
    const std::int32_t krec = in.i4(nfill);
    const std::int32_t rtotal = in.i4(nfill + 4);
    const std::int32_t nhere = in.i4(nfill + 8);

    // This and the next check give 0 <= nhere <= rtotal, which the size arithmetic and the clamp
    // further down depend on.
    if (!check_le(tag, 0, nhere, "E 1 210", errmes)) return;
    if (!check_le(tag, nhere, rtotal, "E 1 220", errmes)) return;
    if (filpb && !check_eqc(tag, fill, *filpb, "E 2 225", errmes)) return;
    // The first block fixes total and is the one tested for room. Later blocks must continue the
    // countdown: after krec 3 only 2 is accepted, so a lost or repeated block is noticed.
    if (first) {
      total = rtotal;
      if (dimnam) {
        if (!check_room(tag, arrst, total, dim, *dimnam, errmes)) return;
      } else if (!check_end(tag, arrst, total, dim, "E 3 240", errmes)) {
        return;
      }
    } else if (!check_eq(tag, krec, static_cast<std::int64_t>(prevkrec) - 1, "E 2 230", errmes)) {
      return;
    }
    // Every block repeats the total; for the first one this holds by construction.
    if (!check_eq(tag, rtotal, total, "E 4 250", errmes)) return;

    // The values; the record must hold them all. Values beyond the array's
    // end are passed over.
    const std::size_t values_at = nfill + counter_bytes;
    // Formed in 64 bits, as nhere and w come from different sources and their product may pass the
    // 4-byte range. A record longer than needed is accepted.
    if (length < static_cast<std::int64_t>(values_at) + nhere * w) {
      termination::read_stop(tag, fio::err_corrupt_file, unit, errmes);
      return;
    }
    // The room check covers total, not the sum of the blocks. With dim 10, arrst 1 and total 8,
    // two blocks of 6 pass the checks so far; the second finds room for 4, and the final count of
    // 12 then fails.
    const std::int64_t nstore = std::clamp<std::int64_t>(dim - next + 1, 0, nhere);
    // The values' bytes as they are on file (little-endian numbers, as this
    // machine holds them; strings of w characters one after another).
    if (nstore > 0) {
      // A 0-based index, which hides the loop's bool of the same name until this block ends.
      const auto first = static_cast<std::size_t>(next - 1);
      const auto bytes = static_cast<std::size_t>(nstore * w);
      std::byte* to = nullptr;
      switch (arr.what) {
        case target::kind::ints: to = reinterpret_cast<std::byte*>(arr.ints.data() + first); break;
        case target::kind::reals: to = reinterpret_cast<std::byte*>(arr.reals.data() + first); break;
        case target::kind::chars:
          to = reinterpret_cast<std::byte*>(arr.chars.data() + first * static_cast<std::size_t>(w));
          break;
      }
      std::memcpy(to, payload.data() + values_at, bytes);
    }
    count += nhere;
    next += nhere;
    prevkrec = krec;
    first = false;
    // A krec of 0 or less also ends the loop, so the first block's krec bounds the number of
    // records read.
    if (krec <= 1) break;
  }
  // Finds blocks whose nhere values do not add up to total, which the tests on single blocks
  // cannot see.
  check_eq(tag, count, total, "E 4 260", errmes);
}

}  // namespace counted_blocks

// ------------------------------------------------------------ writers

void wr1i1b(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, termination::status_ref errmes) {
  // Members not named here keep their defaults; what tells write_array which span to use, so the
  // two must agree.
  const source s{.ints = arr, .what = source::kind::ints};
  counted_blocks::write_array(wr1i1b_tag, unit, dimarr, s, arrst, total, mrecl, filpb, errmes);
}

void wr1r1b(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, termination::status_ref errmes) {
  const source s{.reals = arr, .what = source::kind::reals};
  counted_blocks::write_array(wr1r1b_tag, unit, dimarr, s, arrst, total, mrecl, filpb, errmes);
}

void wr1c1b(std::int32_t unit, std::int32_t dimarr, std::string_view arr, std::int32_t lenarr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, termination::status_ref errmes) {
  // lenarr is both the distance between strings in arr and their length on file.
  const source s{.chars = arr, .width = lenarr, .what = source::kind::chars};
  counted_blocks::write_array(wr1c1b_tag, unit, dimarr, s, arrst, total, mrecl, filpb, errmes);
}

// ------------------------------------------------------------ readers

void r1i1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<std::int32_t> arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, krrun::field_ref tfilpb,
            termination::status_ref errmes) {
  target t{.ints = arr, .what = target::kind::ints};
  // The address of the by-value parameter tfilpb is valid here because read_array uses it only
  // during the call. Passing dimnam selects check_room, which names the array, for the size check.
  counted_blocks::read_array(r1i1bd_tag, unit, dimarr, t, arrst, total, {filpb, &tfilpb, dimnam}, errmes);
}

void r1r1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<float> arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, krrun::field_ref tfilpb,
            termination::status_ref errmes) {
  target t{.reals = arr, .what = target::kind::reals};
  counted_blocks::read_array(r1r1bd_tag, unit, dimarr, t, arrst, total, {filpb, &tfilpb, dimnam}, errmes);
}

void r1c1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<char> arr,
            std::int32_t lenarr, std::int32_t arrst, std::int32_t& total, std::string_view filpb,
            krrun::field_ref tfilpb, termination::status_ref errmes) {
  // The width serves as the string length on file too: read_array has no separate length for it,
  // as xmrcbd has.
  target t{.chars = arr, .width = lenarr, .what = target::kind::chars};
  counted_blocks::read_array(r1c1bd_tag, unit, dimarr, t, arrst, total, {filpb, &tfilpb, dimnam}, errmes);
}

void rd1i1b(std::int32_t unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, krrun::field_ref tfilpb, termination::status_ref errmes) {
  target t{.ints = arr, .what = target::kind::ints};
  // Without an array name the size check is check_end, which reports through the code "E 3 240".
  counted_blocks::read_array(rd1i1b_tag, unit, dimarr, t, arrst, total, {filpb, &tfilpb, std::nullopt}, errmes);
}

// ------------------------------------------------------------ stream reader

namespace {

// Reads bytes at a 1-based stream position; false after a stop for the
// end of the file or a read error.
bool stream_read(std::int32_t unit, std::int64_t pos, std::span<std::byte> bytes, termination::status_ref errmes) {
  // The end of the file gets its own error class and no I/O status; other failures pass the status
  // on. errmes is filled in both cases.
  const int ios = fio::read_stream(unit, pos, bytes);
  if (ios == 0) return true;
  if (ios == fio::iostat_end) {
    termination::status_stop(xmrcbd_tag, "E--END OF FILE DURING READ", termination::end_in_read_err_id, errmes,
                             std::nullopt, unit);
  } else {
    termination::status_stop(xmrcbd_tag, "E--READ ERROR", termination::read_err_id, errmes, ios, unit);
  }
  return false;
}

std::int32_t le32(const std::byte* b) {
  std::uint32_t v = 0;
  // Starts at the highest byte: 01 02 00 00 gives 513. The work is done unsigned, since the top
  // byte may set the sign bit.
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::to_integer<std::uint32_t>(b[i]);
  return static_cast<std::int32_t>(v);
}

}  // namespace

// Follows the block rules of read_array, but finds the record bounds itself. lentor is the string
// length on file, lenarr the length of an array element; the two may differ.
void xmrcbd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<char> arr,
            std::int32_t lenarr, std::int32_t arrst, std::int32_t lentor, std::int32_t& total,
            std::string_view filpb, krrun::field_ref tfilpb, termination::status_ref errmes) {
  if (arrst <= 0) {
    termination::status_stop(xmrcbd_tag, "Header Corrupted: Array start too small", termination::user_err_id, errmes);
    return;
  }
  if (filpb.size() != tfilpb.size()) {
    termination::status_stop(xmrcbd_tag, "Header Corrupted: Wrong size for fill string", termination::user_err_id,
                             errmes);
    return;
  }
  // Past this point lentor fits an element whenever there is an element to store into. With dimarr
  // of 0 or less nothing is stored, so the lengths need not agree.
  if (dimarr > 0 && lentor > lenarr) {
    kr_output::kr_to_out_1("t", 0,
                           "\\\\n  **STOP because of attempt to read  more characters from unit " +
                               kr_output::num(unit));
    kr_output::kr_to_out_1("t", 0, "\\\\n   than there is room for in the receiving character variables.");
    kr_output::kr_to_out_1("t", 0, "    LENTOREAD = " + kr_output::num(lentor));
    kr_output::kr_to_out_1("t", 0, "    LEN(ARR(1)) = " + kr_output::num(lenarr));
    termination::status_stop(xmrcbd_tag, "E-ATTEMPT TO READ TOO MANY CHARACTERS", termination::user_err_id, errmes);
    return;
  }

  const std::int64_t len = std::max(lenarr, 0);
  const std::int64_t avail = len > 0 ? static_cast<std::int64_t>(arr.size()) / len : int4_max;
  const std::int64_t dim = std::min<std::int64_t>(dimarr, avail);
  const std::int64_t lt = std::max(lentor, 0);
  const std::size_t nfill = filpb.size();
  // Reading starts where the unit stands, so the caller must have placed it at a record's leading
  // length word; position 1 is taken when the unit reports none.
  std::int64_t pos = fio::position(unit).value_or(1);
  std::int64_t next = arrst;
  std::int64_t count = 0;
  std::int32_t prevkrec = 0;
  bool first = true;
  // With a fill string of 4 this is 20 bytes: length at 0, fill at 4, krec at 8, total at 12 and
  // nhere at 16.
  std::vector<std::byte> head(4 + nfill + counter_bytes);
  std::vector<std::byte> strings;
  for (;;) {
    // Leading length, fill, krec, total, nhere.
    if (!stream_read(unit, pos, head, errmes)) return;
    const std::int32_t lead = le32(head.data());
    const std::string fill(reinterpret_cast<const char*>(head.data() + 4), nfill);
    tfilpb.set(fill);
    const std::int32_t krec = le32(head.data() + 4 + nfill);
    const std::int32_t rtotal = le32(head.data() + 8 + nfill);
    const std::int32_t nhere = le32(head.data() + 12 + nfill);
    pos += static_cast<std::int64_t>(head.size());

    // The strings: those that have room in the array are read, the others
    // passed over. The buffer never holds more than the array can take.
    const std::int64_t nvalues = std::max<std::int64_t>(nhere, 0);
    // This bound matters before any check has passed: nhere is still unverified, and only the
    // array's room limits the buffer. With dim 1, nhere 3 and strings of 2, one string is read.
    const std::int64_t nstore = std::clamp<std::int64_t>(dim - next + 1, 0, nvalues);
    strings.resize(static_cast<std::size_t>(nstore * lt));
    if (!strings.empty() && !stream_read(unit, pos, strings, errmes)) return;
    // Moves over all strings of the block, stored or not, to reach the closing length word: 6
    // bytes in that example.
    pos += nvalues * lt;
    std::array<std::byte, 4> tail{};
    if (!stream_read(unit, pos, tail, errmes)) return;
    pos += 4;

    // The closing word is sought where nhere and lentor put it, so a wrong value of either usually
    // shows up here first. A negative nhere counted as 0 above and is reported only if the two
    // words agree.
    if (lead != le32(tail.data())) {
      termination::status_stop(xmrcbd_tag, "Header Corrupted: record length do not match [1]", termination::user_err_id,
                               errmes);
      return;
    }
    if (nhere < 0) {
      termination::status_stop(xmrcbd_tag, "Header Corrupted: NHERE too small", termination::user_err_id, errmes);
      return;
    }
    if (nhere > rtotal) {
      termination::status_stop(xmrcbd_tag, "Header Corrupted: NHERE too large", termination::user_err_id, errmes);
      return;
    }
    if (fill != filpb) {
      termination::status_stop(xmrcbd_tag, "Header Corrupted: Non blanks at start", termination::user_err_id, errmes);
      return;
    }
    // As in read_array, the first block sets total and is tested for room, and later ones must
    // lower krec by exactly 1.
    if (first) {
      total = rtotal;
      if (!check_room(xmrcbd_tag, arrst, total, dim, dimnam, errmes)) return;
    } else if (krec != static_cast<std::int64_t>(prevkrec) - 1) {
      termination::status_stop(xmrcbd_tag, "Header Corrupted: Records missing", termination::user_err_id, errmes);
      return;
    }
    if (rtotal != total) {
      termination::status_stop(xmrcbd_tag, "Header Corrupted: Different number of entries", termination::user_err_id,
                               errmes);
      return;
    }
    // File strings lie lt bytes apart, array elements len apart. With lentor 2 and lenarr 4, the
    // last two characters of each element keep what the caller put there.
    for (std::int64_t i = 0; i < nstore; ++i) {
      std::memcpy(arr.data() + static_cast<std::size_t>((next - 1 + i) * len),
                  strings.data() + static_cast<std::size_t>(i * lt), static_cast<std::size_t>(lt));
    }
    count += nhere;
    next += nhere;
    prevkrec = krec;
    first = false;
    if (krec <= 1) break;
  }
  // Reached only after a block with krec 1 or less; a sum above total is refused just as one below
  // it.
  if (count != total)
    termination::status_stop(xmrcbd_tag, "Header Corrupted: Not enough data in Header", termination::user_err_id,
                             errmes);
}
