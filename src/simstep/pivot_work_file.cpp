// The pivot-information work file: heads, counted integers and counted-block
// arrays, written and read back by the step's reuse of pivots.

#include "simstep/pivot_work_file.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "base/io_reports.h"
#include "har_array/seq_layout.h"
#include "simstep/step_records.h"
#include "startup/file_close.h"
#include "tables/memory_sharing.h"

namespace pivot_work_file {
namespace {

// Writes a step's pivot information to a sequential file and reads it back, as runs of records set
// apart by four-character heads. For MA48 with reuse the order is the LH1 pattern, the PIV1 block,
// the LH2 pattern and the PIV2 block. A write under a head discards what lay behind it, so a
// step's pattern goes out before its block and ends with the PIV head that the block writer looks
// for. Writes are mirrored in one shared memory image. Most block readers try that image first and
// copy only once their checks pass; otherwise they read the file.
constexpr std::string_view tag = "QGPWK ";
constexpr std::string_view fill = "    ";

using kr_output::out;

// Turns a 1-based position, as the keep array's layout is described, into a vector index: position
// 20 is index 19. The caller has to rule out positions below 1, which would wrap to a huge index.
std::size_t at1(std::int32_t pos) { return static_cast<std::size_t>(pos - 1); }

// The file's records as this run wrote them, kept in memory while the run's
// memory plan does not share memory (nzshm): a later step then takes its
// pivot information from here instead of searching and reading the file.
// The file is still written record for record. The image starts when a
// writer rewinds the file and writes it from its start, follows every write
// (a write after a position discards what followed, as on the file) and is
// given up when the file closes. A read that the image cannot serve exactly
// as the file would (a missing head, a wrong head or count, too little room)
// goes to the file, which gives the failure its message.
struct image_item {
  // An array is one item however many blocks the file splits it into. The readers rely on this
  // when they step from a head to its arrays by fixed index offsets.
  enum class kind : char { head, counted, ints, reals } what = kind::head;
  std::string head;        // kind::head, four characters
  std::int32_t value = 0;  // kind::counted
  std::vector<std::int32_t> ints;
  std::vector<float> reals;
};
// The write position never exceeds the number of items: it is 0 after a rewind, the index behind a
// found head, or the end after a put. Cutting the list there therefore never adds empty items.
struct file_image {
  std::int32_t unit = -1;
  bool valid = false;
  std::vector<image_item> items;
  std::size_t at = 0;  // where the next write goes
  // Must never fall back while a keep copy is remembered, since an equal count is what proves that
  // the image has not changed since that copy.
  std::uint64_t writes = 0;  // raised by every change of the image
  // The keep array last copied from the image into a caller's array: the
  // item, the image's write count then, and the array it went to.
  const std::vector<std::int32_t>* keepsource = nullptr;
  // Compared with the current write count. keepsource is only compared and never dereferenced, so
  // it does no harm that it may dangle after the item list was reallocated or cut: any such change
  // has also raised the count.
  std::uint64_t keepwrites = 0;
  const std::int32_t* keeptarget = nullptr;
};
file_image g_image;
// The flag exists for its initializer, which registers the reset at program start, so that a new
// run cannot be served items left by the previous one.
const bool g_image_registered = run_state::add_reset([] { g_image = file_image{}; });

// Empties the image but carries the write count on, raised by one. With a count restarted at 0, a
// later image could reach an old count again and make a stale keep copy look current.
void image_drop() {
  const std::uint64_t writes = g_image.writes + 1;
  g_image = file_image{};
  g_image.writes = writes;
}

// A writer rewinds: the image restarts at the file's start.
void image_rewind(std::int32_t unit) {
  if (qgmemwf::vars().nzshm) {
    image_drop();
    return;
  }
  // An image of the same unit is kept and only its write position moves. The old items stay until
  // the next put cuts them off, just as a rewound file keeps its records until something is
  // written.
  if (!g_image.valid || g_image.unit != unit) {
    image_drop();
    g_image.unit = unit;
    g_image.valid = true;
  }
  g_image.at = 0;
  ++g_image.writes;
}

// Tells whether writes to this unit are being mirrored. The image covers one unit at a time, so
// writes to another unit pass it by.
bool image_follows(std::int32_t unit) { return g_image.valid && g_image.unit == unit; }

// The index just after the first head `head` from index `from`.
std::optional<std::size_t> image_after(std::string_view head, std::size_t from = 0) {
  // The comparison covers the full stored head, so the caller must pass all four characters,
  // trailing blank included: "LH1 " is found, "LH1" is not.
  for (std::size_t i = from; i < g_image.items.size(); ++i) {
    const auto& it = g_image.items[i];
    if (it.what == image_item::kind::head && it.head == head) return i + 1;
  }
  return std::nullopt;
}

// A writer positions just after a head (the file has found it).
void image_position(std::int32_t unit, std::string_view head) {
  if (!image_follows(unit)) return;
  const auto i = image_after(head);
  // The file has this head but the image does not, so the image no longer matches the file and
  // must not serve reads.
  if (!i) {
    image_drop();
    return;
  }
  g_image.at = *i;
  // Counts as a change although no item is altered. A keep array copied earlier is thus copied
  // again after any positioning, which costs time but cannot give a stale result.
  ++g_image.writes;
}

void image_put(std::int32_t unit, image_item item) {
  if (!image_follows(unit)) return;
  // Cuts off the items behind the write position before appending. With 9 items and the position
  // at 2, the put leaves 3 items, as a write in the middle of a sequential file ends the file
  // there.
  g_image.items.resize(g_image.at);
  g_image.items.push_back(std::move(item));
  ++g_image.at;
  ++g_image.writes;
}

// The image when it can serve a read of unit.
bool image_serves(std::int32_t unit) {
  // Memory sharing and the open state are asked again at each read, because either may have
  // changed since the image was started.
  return image_follows(unit) && !qgmemwf::vars().nzshm && fio::is_open(unit);
}
// Gives null both past the end and for another kind of item. The readers can therefore probe fixed
// offsets from a head without checking the length of the list first.
const image_item* image_item_at(std::size_t i, image_item::kind k) {
  if (i >= g_image.items.size() || g_image.items[i].what != k) return nullptr;
  return &g_image.items[i];
}
const std::vector<std::int32_t>* image_ints(std::size_t i) {
  const auto* it = image_item_at(i, image_item::kind::ints);
  return it ? &it->ints : nullptr;
}
bool image_head_is(std::size_t i, std::string_view head) {
  const auto* it = image_item_at(i, image_item::kind::head);
  return it && it->head == head;
}
// Copies v into arr from its start when it fits the room the file reader
// would allow (the smaller of dim and the span).
bool fits(const std::vector<std::int32_t>& v, std::span<const std::int32_t> arr, std::int64_t dim) {
  // Both limits are compared in 64 bits, so a vector longer than the 4-byte range cannot wrap to a
  // small size and seem to fit.
  return static_cast<std::int64_t>(v.size()) <= std::min<std::int64_t>(dim, static_cast<std::int64_t>(arr.size()));
}
// Does no check of its own: fits must have been true for the same pair, or the copy runs past the
// end of arr.
void put(const std::vector<std::int32_t>& v, std::span<std::int32_t> arr) { std::copy(v.begin(), v.end(), arr.begin()); }

void write_payload(std::int32_t unit, const std::vector<std::byte>& bytes, termination::status_ref errmes) {
  const int ios = fio::write_record(unit, bytes);
  if (ios != 0) termination::status_stop(tag, "E-Write error on PWK file", termination::write_err_id, errmes, ios, unit);
}

// The record is 8 bytes: four blanks, then the value in the machine's own byte order. read_counted
// skips the first four bytes, so the two must be changed together.
void write_counted(std::int32_t unit, std::int32_t value, termination::status_ref errmes) {
  std::vector<std::byte> b(8);
  std::memcpy(b.data(), fill.data(), 4);
  std::memcpy(b.data() + 4, &value, 4);
  write_payload(unit, b, errmes);
  image_item it;
  it.what = image_item::kind::counted;
  it.value = value;
  image_put(unit, std::move(it));
}

std::int32_t read_counted(std::int32_t unit, termination::status_ref errmes) {
  std::vector<std::byte> b;
  const int ios = fio::read_record(unit, b);
  if (ios != 0) {
    termination::read_stop(tag, ios, unit, errmes);
    return 0;
  }
  // Checked before the copy, which takes bytes 4 to 7 and would read past the end of a shorter
  // record.
  if (b.size() < 8) {
    termination::status_stop(tag, "E-Counted integer record too short", termination::prog_err_id, errmes);
    return 0;
  }
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + 4, 4);
  return v;
}

// Arrays of `count` values from position `first` (1-based) of arr. The
// count is checked against the array so that a writer never reads past it.
void write_ints(std::int32_t unit, std::span<const std::int32_t> arr, std::int32_t first, std::int32_t count,
                termination::status_ref errmes) {
  // The order of the tests matters: count and first are known to be in range before they are cast
  // to an unsigned type, where a negative value would become huge. For an array of 7, first 5 with
  // count 3 passes (4 + 3 = 7), while count 4 stops.
  if (count < 0 || first < 1 || static_cast<std::size_t>(first - 1) + static_cast<std::size_t>(count) > arr.size()) {
    termination::status_stop(tag, "E-PWK array beyond its dimension", termination::prog_err_id, errmes);
    // Given back by a context: the file's image, now incomplete, is dropped.
    image_drop();
    return;
  }
  wr1i1b(unit, static_cast<std::int32_t>(arr.size()), arr, first, count, mmi, fill, errmes);
  if (!image_follows(unit)) return;
  image_item it;
  it.what = image_item::kind::ints;
  const auto from = arr.begin() + (first - 1);
  // The image takes its own copy of just the part written, so the caller may reuse or reallocate
  // the array afterwards.
  it.ints.assign(from, from + count);
  image_put(unit, std::move(it));
}
// Works as write_ints does. The image item is needed even where no image reader asks for the
// values, since it keeps the sequence of items in step with the file.
void write_reals(std::int32_t unit, std::span<const float> arr, std::int32_t first, std::int32_t count,
                 termination::status_ref errmes) {
  if (count < 0 || first < 1 || static_cast<std::size_t>(first - 1) + static_cast<std::size_t>(count) > arr.size()) {
    termination::status_stop(tag, "E-PWK array beyond its dimension", termination::prog_err_id, errmes);
    // Given back by a context: the file's image, now incomplete, is dropped.
    image_drop();
    return;
  }
  wr1r1b(unit, static_cast<std::int32_t>(arr.size()), arr, first, count, mmr, fill, errmes);
  if (!image_follows(unit)) return;
  image_item it;
  it.what = image_item::kind::reals;
  const auto from = arr.begin() + (first - 1);
  it.reals.assign(from, from + count);
  image_put(unit, std::move(it));
}

// Writers start the file afresh here.
void rewind_for_writing(std::int32_t unit, termination::status_ref errmes) {
  // The file is rewound first and the image follows, so that both continue from the start with the
  // next write.
  krrew(unit, errmes);
  image_rewind(unit);
}

// Readers: values land from position first; dim is the caller's declared
// room (never more than the span holds), named dimnam in the size stop.
std::int32_t read_ints(std::int32_t unit, std::span<std::int32_t> arr, std::int32_t first, std::int32_t dim,
                       std::string_view dimnam, termination::status_ref errmes) {
  const auto room = static_cast<std::int32_t>(arr.size());
  // The room is cut to the span because the reader is told only dim as its limit; a larger
  // declared dimension would let it store past the end of the array.
  if (dim > room) dim = room;
  std::int32_t total = 0;
  std::string tfilpb(4, ' ');
  r1i1bd(unit, dim, dimnam, arr, first, total, fill, tfilpb, errmes);
  // The number of values read from the file, which callers compare with the count they expect. It
  // stays 0 when the reader sets none.
  return total;
}
std::int32_t read_reals(std::int32_t unit, std::span<float> arr, std::int32_t first, std::int32_t dim,
                        std::string_view dimnam, termination::status_ref errmes) {
  const auto room = static_cast<std::int32_t>(arr.size());
  if (dim > room) dim = room;
  std::int32_t total = 0;
  std::string tfilpb(4, ' ');
  r1r1bd(unit, dim, dimnam, arr, first, total, fill, tfilpb, errmes);
  return total;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// NB = ikeep1(6N+5), checked against N and against the keep array itself.
std::int32_t diag_blocks(std::span<const std::int32_t> ikeep1, std::int32_t n, std::string_view text,
                         termination::status_ref errmes) {
  // Computed in 64 bits, since 6 times a large order can pass the 4-byte range. For n = 3 the
  // block count is at position 23 and the array needs at least 23 elements.
  const std::int64_t pos = 6LL * n + 5;
  if (n < 0 || pos > static_cast<std::int64_t>(ikeep1.size())) {
    termination::status_stop(tag, "E-N1 problem", termination::prog_err_id, errmes);
    return 0;
  }
  const std::int32_t nb = ikeep1[static_cast<std::size_t>(pos - 1)];
  // The count is bounded by the order, as each diagonal block holds at least one row. It also
  // fixes the length of the keep array, 6n + 3nb + 2, so a bad value here would give a wrong
  // length to every caller.
  if (nb > n || nb < 0) {
    termination::status_stop(tag, text, termination::prog_err_id, errmes);
    return 0;
  }
  return nb;
}

// Decides whether the factor values follow the pivot information. Only steps with kstepa 1
// qualify, which is why read_stored_lu looks under PIV1 alone.
bool values_kept(const step_place& p) { return p.autacc && p.kstepa == 1 && p.kmstsl == 1 && !p.rustp1; }

}  // namespace

void write_head(std::int32_t unit, std::string_view head, termination::status_ref errmes) {
  std::vector<std::byte> b(4, std::byte{' '});
  // A shorter head is padded with blanks from the line above and a longer one is cut to four
  // characters. The image stores these padded bytes and not the argument, so that searches in both
  // find the same head.
  std::memcpy(b.data(), head.data(), head.size() < 4 ? head.size() : 4);
  write_payload(unit, b, errmes);
  image_item it;
  it.head.assign(reinterpret_cast<const char*>(b.data()), 4);
  image_put(unit, std::move(it));
}

std::string read_head(std::int32_t unit, termination::status_ref errmes) {
  std::vector<std::byte> b;
  const int ios = fio::read_record(unit, b);
  if (ios != 0) {
    termination::read_stop(tag, ios, unit, errmes);
    // Four blanks match none of the heads that callers compare with, so a failed read that returns
    // here also fails their test.
    return std::string(4, ' ');
  }
  std::string h(4, ' ');
  std::memcpy(h.data(), b.data(), b.size() < 4 ? b.size() : 4);
  return h;
}

// Leaves the file just behind the head, counted from the start of the file, so the first of
// several equal heads is the one found. Writers then replace what follows the head, and readers
// take it from there.
void position_at(std::int32_t unit, std::string_view head, termination::status_ref errmes) {
  krrew(unit, errmes);
  if (errmes.is_error()) return;
  std::string tempch(head.size(), ' ');
  posfil(unit, head, tempch, errmes);
  // The file was searched without success, so an image that might still hold the head can no
  // longer be relied on and is given up.
  if (errmes.is_error()) {
    image_drop();
    return;
  }
  image_position(unit, head);
}

// Leaves the image alone when it belongs to another unit, so dropping one file does not cost the
// image of another.
void forget(std::int32_t unit) {
  if (g_image.unit == unit) image_drop();
}

void write_lhs_pattern(std::int32_t unit, const step_place& at, const lhs_pattern& p, pivot_marks& marks,
                       termination::status_ref errmes) {
  const std::int32_t lhsnz = p.lhsnz, n = p.n;
  kr_callinfo::guard g(tag);
  // Selects the pattern slot by both counters: LH1 when both are 1, LH2 otherwise. The slot goes
  // into marks.lhsath, from which read_lhs_pattern later knows where to look.
  const bool first = at.kstepa == 1 && at.kmstsl == 1;
  const std::string head = first ? "LH1 " : "LH2 ";
  marks.lhsath = head;
  // Only the very first pattern starts the file afresh. In the other cases the head must already
  // be there: LH2, for instance, was left by the writer of the PIV1 block or by write_skeleton.
  if (first && at.ksint == 1) {
    rewind_for_writing(unit, errmes);
    write_head(unit, head, errmes);
  } else {
    position_at(unit, head, errmes);
  }
  // With modified pivots the row indices of the pattern lie in the column store behind
  // eqcolskipforeqrow, and eqrow does not hold them in this form. With a skip of 500, they are
  // taken from position 501.
  if (p.modifypivotinfo) {
    write_ints(unit, p.eqcol, p.eqcolskipforeqrow + 1, lhsnz, errmes);
  } else {
    write_ints(unit, p.eqrow, 1, lhsnz, errmes);
  }
  // Only the n column starts are stored. The closing one, n + 1, follows from the entry count, and
  // read_lhs_pattern rebuilds it from marks.lhsnzpivot.
  write_ints(unit, p.colptr, 1, n, errmes);
  write_head(unit, first ? "PIV1" : "PIV2", errmes);
  // The new LH2 pattern has cut off the old PIV2 block and only an empty PIV2 head stands behind
  // it, so the pair is invalid until the block is written.
  if (!first) qgpiv2lh2::vars().piv2lh2valid = false;
  marks.lhsnzpivot = lhsnz;
  if (first) marks.lhsnz1 = lhsnz;
}

void write_ma48_block(std::int32_t unit, const step_place& at, const ma48_block& b, pivot_marks& marks,
                      termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  std::int32_t l = b.l;
  const std::int32_t lhsnz = b.lhsnz, n = b.n;
  const bool modifypivotinfo = b.modifypivotinfo, after_analysis = b.after_analysis;
  const std::span<const std::int32_t> eqrow = b.eqrow, eqcol = b.eqcol, ikeep1 = b.ikeep1;
  const std::span<const float> eqcoef = b.eqcoef, rscal = b.rscal, cscal = b.cscal;
  if (modifypivotinfo && !after_analysis) out(" [ModifyPivotInfo is true. Writing pivot info in QGSIM.]");
  const bool first = at.kstepa == 1;
  const std::string piv = first ? "PIV1" : "PIV2";
  if (after_analysis) {
    // The analysis driver writes only when pivots are reused; L is the
    // count of row indices the analysis kept.
    const std::int64_t pos = 6LL * n + 2;
    if (pos > static_cast<std::int64_t>(ikeep1.size())) {
      termination::status_stop(tag, "E-N1 problem", termination::prog_err_id, errmes);
      return;
    }
    // Position 6n + 2 of the keep array holds one more than the number of row indices kept. For n
    // = 3 that is position 20, and a value of 13 there gives l = 12.
    l = ikeep1[static_cast<std::size_t>(pos - 1)] - 1;
    if (l > lhsnz) {
      termination::status_stop(tag, "E-ROWKP problem", termination::prog_err_id, errmes);
      return;
    }
  }
  // With reuse, the pattern and the PIV head are already on the file and must survive, so the
  // block goes in behind the head. Without reuse no pattern is needed and the file starts again
  // with PIV1.
  if (at.rupiv) {
    position_at(unit, piv, errmes);
  } else {
    rewind_for_writing(unit, errmes);
    write_head(unit, "PIV1", errmes);
  }
  write_head(unit, "MA48", errmes);
  // The two arrays differ in length: l row indices but lhsnz column indices. Readers check the
  // column count against lhsnz and, after an analysis, the row count against the keep array.
  write_ints(unit, eqrow, 1, l, errmes);
  write_ints(unit, eqcol, 1, lhsnz, errmes);
  const std::int32_t nb =
      diag_blocks(ikeep1, n, after_analysis ? "E-NunDiagBlocks problem" : "E-NumDiagBlocks problem", errmes);
  // The used length of the keep array; anything behind it is not written. For n = 3 and 2 blocks
  // it is 18 + 6 + 2 = 26, and the readers accept no other length for that n and block count.
  const std::int32_t nkeep1 = 6 * n + 3 * nb + 2;
  write_head(unit, std::string("IKP") + piv.back(), errmes);
  write_ints(unit, ikeep1, 1, nkeep1, errmes);
  // No head marks these optional arrays. Whoever reads them has to know from its own switches that
  // they are there, and must take them in this order.
  if (!after_analysis && values_kept(at)) {
    write_reals(unit, eqcoef, 1, l, errmes);
    if (at.scaleq) {
      write_reals(unit, rscal, 1, n, errmes);
      write_reals(unit, cscal, 1, n, errmes);
    }
  }
  if (first) {
    marks.pivath = "PIV1";
    // Leaves the place where the pattern of a later step goes. Writing under PIV1 has also cut off
    // any older LH2 and PIV2 parts, hence the flag is cleared with it.
    write_head(unit, "LH2 ", errmes);
    qgpiv2lh2::vars().piv2lh2valid = false;
  } else {
    marks.pivath = "PIV2";
    qgpiv2lh2::vars().piv2lh2valid = true;
  }
}

void write_ma28_block(std::int32_t unit, const step_place& at, const ma28_block& b, const kept_lhs& kept,
                      pivot_marks& marks, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const std::int32_t n = b.n, mmnz1 = b.mmnz1;
  const std::int32_t* const idisp = b.idisp;
  const std::span<const std::int32_t> eqrow = b.eqrow, eqcol = b.eqcol, ikeep1 = b.ikeep1;
  const std::span<const float> eqcoef = b.eqcoef, rscal = b.rscal, cscal = b.cscal;
  if (at.kstepa == 1) {
    rewind_for_writing(unit, errmes);
    write_head(unit, "PIV1", errmes);
    marks.pivath = "PIV1";
    qgpiv2lh2::vars().piv2lh2valid = false;
  } else {
    position_at(unit, "PIV2", errmes);
    marks.pivath = "PIV2";
    qgpiv2lh2::vars().piv2lh2valid = true;
  }
  write_head(unit, "MA28", errmes);
  write_counted(unit, idisp[0], errmes);
  // The value idisp[1] gets no record of its own: it is the length of this array, and the readers
  // recover it from the count they read.
  write_ints(unit, eqcol, 1, idisp[1], errmes);
  write_ints(unit, ikeep1, 1, 5 * n, errmes);
  if (values_kept(at)) {
    write_reals(unit, eqcoef, 1, idisp[1], errmes);
    if (at.scaleq) {
      write_reals(unit, rscal, 1, n, errmes);
      write_reals(unit, cscal, 1, n, errmes);
    }
    if (kept.itref || kept.wrnens) {
      // The left-hand side fills the end of the store, from lhscst to mmnz1 inclusive. With mmnz1
      // = 1000 and lhscst = 901, 100 entries are written. The row indices start at their own
      // place, lhsrst.
      const std::int32_t count = mmnz1 - kept.lhscst + 1;
      write_counted(unit, count, errmes);
      write_reals(unit, eqcoef, kept.lhscst, count, errmes);
      write_ints(unit, eqcol, kept.lhscst, count, errmes);
      write_ints(unit, eqrow, kept.lhsrst, count, errmes);
    }
  }
  // A later step positions at PIV2 before it writes, so the head has to be there even though no
  // block follows it yet.
  if (marks.pivath == "PIV1") write_head(unit, "PIV2", errmes);
}

// Writes the heads without data, so that a later position_at finds LH1, PIV1 or LH2. PIV2 is left
// out; write_lhs_pattern adds it behind the LH2 pattern.
void write_skeleton(std::int32_t unit, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  rewind_for_writing(unit, errmes);
  write_head(unit, "LH1 ", errmes);
  write_head(unit, "PIV1", errmes);
  write_head(unit, "LH2 ", errmes);
  qgpiv2lh2::vars().piv2lh2valid = false;
}

ma48_read read_ma48_block(std::int32_t unit, std::int32_t n, std::int32_t lhsnz, const pivot_marks& marks,
                          const ma48_read_into& into, termination::status_ref errmes, bool keepinplace) {
  kr_callinfo::guard g(tag);
  const bool justikeep1 = into.justikeep1, afteranalysis = into.afteranalysis;
  const std::span<std::int32_t> eqrow = into.eqrow, eqcol = into.eqcol, ikeep1 = into.ikeep1;
  ma48_read r;
  // The keep head takes its digit from the pivot head: PIV2 gives IKP2. The mark must therefore be
  // set, as back() on an empty string is undefined.
  const std::string keephead = std::string("IKP") + marks.pivath.back();
  if (image_serves(unit)) {
    // Items behind the pivot head, counted from *i: the MA48 head, rows, columns, the keep head at
    // +3 and the keep array at +4. With justikeep1 the keep head is searched for instead, as the
    // file branch does.
    if (const auto i = image_after(marks.pivath); i && image_head_is(*i, "MA48")) {
      const std::vector<std::int32_t>*rows = nullptr, *cols = nullptr, *keep = nullptr;
      if (!justikeep1) {
        rows = image_ints(*i + 1);
        cols = image_ints(*i + 2);
        if (rows && cols && image_head_is(*i + 3, keephead)) keep = image_ints(*i + 4);
      } else if (const auto j = image_after(keephead, *i + 1)) {
        keep = image_ints(*j);
      }
      const std::int64_t k = keep ? static_cast<std::int64_t>(keep->size()) : 0;
      // Makes sure that position 6n + 5 exists before the block count is read from it below. In
      // the full case keep is set only when rows and cols were found too, so they can be
      // dereferenced once this holds.
      bool ok = keep && fits(*keep, ikeep1, static_cast<std::int64_t>(ikeep1.size())) && 6LL * n + 4 < k && n >= 0;
      if (ok && !justikeep1) {
        ok = fits(*rows, eqrow, static_cast<std::int64_t>(eqrow.size())) &&
             fits(*cols, eqcol, static_cast<std::int64_t>(eqcol.size())) &&
             static_cast<std::int64_t>(cols->size()) == lhsnz;
      }
      if (ok) {
        const std::int32_t nb = (*keep)[static_cast<std::size_t>(6LL * n + 4)];
        // The length must match the block count exactly. Together with the test above this rules
        // out a count of 0, whose length 6n + 2 would fall short of position 6n + 5.
        ok = nb >= 0 && nb <= n && k == 6LL * n + 3LL * nb + 2;
        if (ok && afteranalysis && !justikeep1) {
          ok = (*keep)[at1(6 * n + 2)] - 1 == static_cast<std::int64_t>(rows->size());
        }
        // Nothing has been copied up to here, so a failed check leaves the caller's arrays
        // untouched for the file branch.
        if (ok) {
          if (!justikeep1) {
            put(*rows, eqrow);
            put(*cols, eqcol);
            r.sizeeqrowread = static_cast<std::int32_t>(rows->size());
          } else {
            r.sizeeqrowread = -1;
          }
          // A keep array that this very item put into ikeep1, with no
          // change of the image since and the caller vouching that ikeep1
          // still holds it, is not copied again.
          const bool inplace = keepinplace && g_image.keepsource == keep && g_image.keepwrites == g_image.writes &&
                               g_image.keeptarget == ikeep1.data();
          if (!inplace) {
            put(*keep, ikeep1);
            g_image.keepsource = keep;
            g_image.keepwrites = g_image.writes;
            g_image.keeptarget = ikeep1.data();
          }
          r.numdiagblocks = nb;
          r.nkeep1 = static_cast<std::int32_t>(k);
          if (qgdebg::is_on(qgdebg::pivot_reuse_messages)) {
            out("\\\\n (Pivot info read from '" + trimmed(marks.pivath) + "', ready for MA48B.)");
          }
          return r;
        }
      }
    }
  }
  // Clearing the target here prevents a later call from skipping its copy on the strength of an
  // earlier image copy.
  g_image.keeptarget = nullptr;  // the file's keep array goes to ikeep1
  position_at(unit, marks.pivath, errmes);
  if (read_head(unit, errmes) != "MA48") {
    termination::status_stop(tag, "E-THEAD should be MA48", termination::prog_err_id, errmes);
    return r;
  }
  if (!justikeep1) {
    r.sizeeqrowread = read_ints(unit, eqrow, 1, static_cast<std::int32_t>(eqrow.size()), "MMNZ48", errmes);
    const std::int32_t c = read_ints(unit, eqcol, 1, static_cast<std::int32_t>(eqcol.size()), "MMNZ2", errmes);
    if (c != lhsnz) {
      termination::status_stop(tag, "lhsnz /= n1", termination::user_err_id, errmes);
      return r;
    }
    if (read_head(unit, errmes) != keephead) {
      termination::status_stop(tag, "E-THEAD should be " + keephead, termination::prog_err_id, errmes);
      return r;
    }
  } else {
    std::string tempch(4, ' ');
    posfil(unit, keephead, tempch, errmes);
  }
  const std::int32_t k = read_ints(unit, ikeep1, 1, static_cast<std::int32_t>(ikeep1.size()), "DKEEP1", errmes);
  if (!(6LL * n + 4 < k)) {
    termination::status_stop(tag, "E-N1 problem", termination::prog_err_id, errmes);
    return r;
  }
  r.numdiagblocks = diag_blocks(ikeep1, n, "E-NumDiagBlocks problem", errmes);
  r.nkeep1 = 6 * n + 3 * r.numdiagblocks + 2;
  if (k != r.nkeep1) {
    termination::status_stop(tag, "nkeep1 /= n1", termination::user_err_id, errmes);
    return r;
  }
  // The same relation that the writer used to get l after an analysis: the keep array's own entry,
  // less one, must equal the number of row indices read.
  if (afteranalysis && !justikeep1 && ikeep1[at1(6 * n + 2)] - 1 != r.sizeeqrowread) {
    termination::status_stop(tag, "ikeep1(6*totrow+2)-1 /= n2", termination::user_err_id, errmes);
    return r;
  }
  if (qgdebg::is_on(qgdebg::pivot_reuse_messages)) out("\\\\n (Pivot info read from '" + trimmed(marks.pivath) + "', ready for MA48B.)");
  return r;
}

void read_ma28_block(std::int32_t unit, std::int32_t n, const pivot_marks& marks, std::int32_t idisp[2],
                     std::span<std::int32_t> eqcol, std::span<std::int32_t> ikeep1, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  if (image_serves(unit)) {
    if (const auto i = image_after(marks.pivath); i && image_head_is(*i, "MA28")) {
      const auto* first = image_item_at(*i + 1, image_item::kind::counted);
      const auto* cols = image_ints(*i + 2);
      const auto* keep = image_ints(*i + 3);
      // For MA28 the keep array has a fixed length of 5n, with no part that depends on blocks, so
      // its size alone can be checked against n.
      if (first && cols && keep && fits(*cols, eqcol, static_cast<std::int64_t>(eqcol.size())) &&
          static_cast<std::int64_t>(keep->size()) == 5LL * n && fits(*keep, ikeep1, 5LL * n)) {
        idisp[0] = first->value;
        put(*cols, eqcol);
        idisp[1] = static_cast<std::int32_t>(cols->size());
        put(*keep, ikeep1);
        if (qgdebg::is_on(qgdebg::pivot_reuse_messages)) {
          out("\\\\n (Pivot info read from '" + trimmed(marks.pivath) + "', ready for MA28B.)");
        }
        return;
      }
    }
  }
  position_at(unit, marks.pivath, errmes);
  if (read_head(unit, errmes) != "MA28") {
    termination::status_stop(tag, "E-THEAD should be MA28", termination::prog_err_id, errmes);
    return;
  }
  idisp[0] = read_counted(unit, errmes);
  idisp[1] = read_ints(unit, eqcol, 1, static_cast<std::int32_t>(eqcol.size()), "MMNZ1", errmes);
  const std::int32_t k = read_ints(unit, ikeep1, 1, 5 * n, "5*TOTROW", errmes);
  if (k != 5 * n) {
    termination::status_stop(tag, "5*totrow is not equal N1", termination::prog_err_id, errmes);
    return;
  }
  if (qgdebg::is_on(qgdebg::pivot_reuse_messages)) out("\\\\n (Pivot info read from '" + trimmed(marks.pivath) + "', ready for MA28B.)");
}

// Returns true when the stored factors, which occupy positions 1 to idisp[1], would reach the
// left-hand side starting at lhscst. With lhscst = 901, a count of 900 gives false and 901 gives
// true. True is also the answer when there are no earlier pivots to use, in which case idisp stays
// as it was.
bool read_ma28_head(std::int32_t unit, const step_place& at, bool canupv, std::int32_t lhscst,
                    const pivot_marks& marks, std::int32_t idisp[2], termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  if ((at.kstepa == 1 && at.kmstsl == 1) || !at.rupiv || !canupv) return true;
  if (image_serves(unit)) {
    if (const auto i = image_after(marks.pivath); i && image_head_is(*i, "MA28")) {
      const auto* first = image_item_at(*i + 1, image_item::kind::counted);
      const auto* cols = image_ints(*i + 2);
      if (first && cols) {
        idisp[0] = first->value;
        idisp[1] = static_cast<std::int32_t>(cols->size());
        return idisp[1] >= lhscst;
      }
    }
  }
  position_at(unit, marks.pivath, errmes);
  const std::string head = read_head(unit, errmes);
  tsteqc(head, "MA28", "E 1 928", errmes);
  if (errmes.is_error()) {
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return true;
  }
  idisp[0] = read_counted(unit, errmes);
  std::int32_t total = 0;
  // Only the count of the column array is wanted, so no array is handed over and its size need not
  // be provided for.
  rhmd1v2(unit, true, true, total, errmes);
  idisp[1] = total;
  return idisp[1] >= lhscst;
}

void read_lhs_pattern(std::int32_t unit, std::int32_t n, const pivot_marks& marks, std::span<std::int32_t> eqrow,
                      std::span<std::int32_t> colptr, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  if (image_serves(unit)) {
    if (const auto i = image_after(marks.lhsath)) {
      const auto* rows = image_ints(*i);
      const auto* starts = image_ints(*i + 1);
      if (rows && starts && fits(*rows, eqrow, static_cast<std::int64_t>(eqrow.size())) &&
          static_cast<std::int64_t>(rows->size()) == marks.lhsnzpivot &&
          fits(*starts, colptr, static_cast<std::int64_t>(colptr.size())) &&
          static_cast<std::int64_t>(starts->size()) == n &&
          static_cast<std::int64_t>(colptr.size()) >= static_cast<std::int64_t>(n) + 1) {
        put(*rows, eqrow);
        put(*starts, colptr);
        // Closes the last column, so that column j runs from colptr(j) to colptr(j+1) - 1 for j =
        // n too. With starts 1, 3, 6 and 7 entries, colptr(4) becomes 8 and column 3 holds entries
        // 6 and 7.
        colptr[at1(n + 1)] = marks.lhsnzpivot + 1;
        return;
      }
    }
  }
  position_at(unit, marks.lhsath, errmes);
  const std::int32_t r = read_ints(unit, eqrow, 1, static_cast<std::int32_t>(eqrow.size()), "MMNZ", errmes);
  if (r != marks.lhsnzpivot) {
    termination::status_stop(tag, "lhsnzPivot /= n1", termination::user_err_id, errmes);
    return;
  }
  const std::int32_t c = read_ints(unit, colptr, 1, static_cast<std::int32_t>(colptr.size()), "MMNCOL", errmes);
  if (c != n || static_cast<std::int64_t>(colptr.size()) < static_cast<std::int64_t>(n) + 1) {
    termination::status_stop(tag, "totrow /= n1", termination::user_err_id, errmes);
    return;
  }
  colptr[at1(n + 1)] = marks.lhsnzpivot + 1;
}

// Restores a decomposition with its values from the PIV1 block, always from the file itself. The
// records carry no sign of which optional parts were written, so scaleq, itref and wrnens must
// agree with the switches of the writing call, or the reads fall out of step.
stored_lu read_stored_lu(std::int32_t unit, std::int32_t n, bool use48, bool scaleq, bool itref, bool wrnens,
                         const lu_arrays& lu, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  stored_lu s;
  position_at(unit, "PIV1", errmes);
  const std::string head = read_head(unit, errmes);
  if (use48 && head != "MA48") {
    termination::status_stop(tag, "E-THEAD should be MA48", termination::prog_err_id, errmes);
    return s;
  }
  if (!use48 && head != "MA28") {
    termination::status_stop(tag, "E-THEAD should be MA28", termination::prog_err_id, errmes);
    return s;
  }
  std::int32_t r = 0;
  if (use48) {
    r = read_ints(unit, lu.eqrow, 1, lu.mmnz48, "MMNZ48", errmes);
    // The number of column indices equals the entry count of the left-hand side, because the
    // writer stores lhsnz of them; both counts are set from it.
    s.lhsnz = s.lhnzor = read_ints(unit, lu.eqcol, 1, lu.mmnz2, "MMNZ2", errmes);
    if (read_head(unit, errmes) != "IKP1") {
      termination::status_stop(tag, "E-Expect IKP1 here", termination::prog_err_id, errmes);
      return s;
    }
  } else {
    s.idisp[0] = read_counted(unit, errmes);
    s.idisp[1] = read_ints(unit, lu.eqcol, 1, lu.mmnz2, "MMNZ2", errmes);
  }
  const std::int32_t k = read_ints(unit, lu.ikeep1, 1, static_cast<std::int32_t>(lu.ikeep1.size()), "DKEEP1", errmes);
  if (use48) {
    if (!(6LL * n + 4 < k)) {
      termination::status_stop(tag, "E-N1 problem", termination::prog_err_id, errmes);
      return s;
    }
    s.numdiagblocks = diag_blocks(lu.ikeep1, n, "E-NumDiagBlocks problem", errmes);
    s.nkeep1 = 6 * n + 3 * s.numdiagblocks + 2;
    if (k != s.nkeep1) {
      termination::status_stop(tag, "nkeep1 is not equal n1", termination::prog_err_id, errmes);
      return s;
    }
  } else if (k != 5 * n) {
    termination::status_stop(tag, "E-N1 problem", termination::prog_err_id, errmes);
    return s;
  }
  const std::int32_t v = read_reals(unit, lu.eqcoef, 1, lu.mmnz48, "MMNZ48", errmes);
  // The writer gives the row indices and the values the same length l, so a difference shows that
  // the records do not belong together.
  if (use48 && r != v) {
    termination::status_stop(tag, "n2 is not equal n3", termination::prog_err_id, errmes);
    return s;
  }
  if (!use48 && s.idisp[1] != v) {
    termination::status_stop(tag, "idisp(2) is not equal n3", termination::prog_err_id, errmes);
    return s;
  }
  if (scaleq) {
    for (auto* scal : {&lu.rscal, &lu.cscal}) {
      if (read_reals(unit, *scal, 1, static_cast<std::int32_t>(scal->size()), "DSCAL", errmes) != n) {
        termination::status_stop(tag, "totrow is not equal n3", termination::prog_err_id, errmes);
        return s;
      }
    }
  }
  out(" (Read LU decomposition from PWK file.)");
  if (!use48 && (itref || wrnens)) {
    s.lhsnz = s.lhnzor = read_counted(unit, errmes);
    // The first sum keeps the left-hand side clear of the factors in positions 1 to idisp[1]. With
    // idisp[1] = 900 and mmnz1 = 1000, 100 entries just fit and 101 stop. The last test does the
    // same for the separate row store.
    if (s.lhsnz < 0 || static_cast<std::int64_t>(s.idisp[1]) + s.lhsnz > lu.mmnz1 || s.lhsnz > lu.mmnz) {
      termination::status_stop(tag, "E-Problem reading in LHS", termination::prog_err_id, errmes);
      return s;
    }
    // The entries are set against the end of this run's store and not at the position they were
    // written from, so the store may have another size now. For mmnz1 = 1200 and 100 entries they
    // start at 1101.
    s.lhscst = lu.mmnz1 - s.lhsnz + 1;
    s.lhsrst = lu.mmnz - s.lhsnz + 1;
    const std::int32_t a = read_reals(unit, lu.eqcoef, s.lhscst, lu.mmnz1, "MMNZ1", errmes);
    const std::int32_t b = read_ints(unit, lu.eqcol, s.lhscst, lu.mmnz2, "MMNZ2", errmes);
    const std::int32_t c = read_ints(unit, lu.eqrow, s.lhsrst, lu.mmnz, "MMNZ", errmes);
    if (a != s.lhsnz || b != s.lhsnz || c != s.lhsnz) {
      termination::status_stop(tag, "lhsnz is not equal n3", termination::prog_err_id, errmes);
      return s;
    }
    out(" (Read LHS from PWK file.)");
  }
  return s;
}

}  // namespace pivot_work_file
