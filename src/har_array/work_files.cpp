// Arrays on the run's own work files: counted-block arrays without fill on
// sequential units (wr1i1, wr1r1, wr1c1, rd1i1, rd1r1, rd1c1) and long real
// vectors on the direct-access Data Work file (wrvda, rdvda).

#include "har_array/work_files.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/seq_layout.h"
#include "textnum/install_constants.h"

namespace {

// Moves arrays between memory and the run's own files in two ways. The sequential routines wrap
// the caller's array in a source or target that states its kind, and the shared counted-block code
// does the rest under the routine's tag. The long-vector pair lays out its own direct-access
// records: after vector_choice_ok passes, wrvda writes a counter record and then data records
// counting down to 1, and rdvda checks that chain while copying values out. wrvda takes its record
// capacity from values_per_record, while rdvda trusts the count stored in each record, so the two
// share only the counter layout.
constexpr std::string_view wr1i1_tag = "WR1I1";
constexpr std::string_view wr1r1_tag = "WR1R1";
constexpr std::string_view wr1c1_tag = "WR1C1";
constexpr std::string_view rd1i1_tag = "RD1I1";
constexpr std::string_view rd1r1_tag = "RD1R1";
constexpr std::string_view rd1c1_tag = "RD1C1";
constexpr std::string_view wrvda_tag = "WRVDA";
constexpr std::string_view rdvda_tag = "RDVDA";

// Counters of the long-vector records: krec and T of the first record, and
// krec, numhere and stpos of a data record.
constexpr std::size_t first_record_bytes = 16;
// 8 + 4 + 8 bytes, at offsets 0, 8 and 12. It is also the offset of the first value, so wrvda's
// field order, the offsets rdvda reads and this constant must change together.
constexpr std::size_t data_counter_bytes = 20;

using counted_blocks::source;
using counted_blocks::target;

// The checks common to both directions: exactly one vector chosen, its size
// the length asked for and within the vector.
bool vector_choice_ok(std::string_view tag, std::int64_t length, bool single, std::int64_t singlesize,
                      std::size_t singlehas, bool dbl, std::int64_t doublesize, std::size_t doublehas,
                      termination::status_ref errmes) {
  // Equality catches both wrong cases at once: neither vector chosen and both chosen.
  if (single == dbl) {
    termination::status_stop(tag, "E-Error specifying logicals", termination::prog_err_id, errmes);
    return false;
  }
  // Only the chosen vector's size is looked at; the arguments for the other one may hold anything.
  // The span's size is made signed so that a negative length compares as negative. Length 0
  // passes, because an empty vector is a valid block.
  const std::int64_t size = single ? singlesize : doublesize;
  const auto has = static_cast<std::int64_t>(single ? singlehas : doublehas);
  if (size != length || length < 0 || length > has) {
    termination::status_stop(tag, single ? "E-Size error, single case" : "E-Size error, double case",
                             termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// Values per data record: the record size of direct-access real work files
// less the 20 taken by the counters.
std::int64_t values_per_record(termination::status_ref errmes) {
  // The lookup gets a status text of its own, which leaves errmes as the caller set it; wrvda
  // reports that text if a write fails. A value of 200 gives 180 values per record for either
  // width, so a full record takes 740 bytes with 4-byte reals and 1460 with 8-byte ones.
  std::int32_t mmrdr = 0;
  std::string st(termination::status_width, ' ');
  krbnf1("mmrdr", mmrdr, st);
  return static_cast<std::int64_t>(mmrdr) - 20;
}

}  // namespace

// ------------------------------------------------------------ sequential arrays

void wr1i1(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, termination::status_ref errmes) {
  // The source only views the caller's array. The missing optional argument stands for the fill
  // text, which these work files do not have.
  const source s{.ints = arr, .what = source::kind::ints};
  counted_blocks::write_array(wr1i1_tag, unit, dimarr, s, arrst, total, mrecl, std::nullopt, errmes);
}

void wr1r1(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, termination::status_ref errmes) {
  const source s{.reals = arr, .what = source::kind::reals};
  counted_blocks::write_array(wr1r1_tag, unit, dimarr, s, arrst, total, mrecl, std::nullopt, errmes);
}

void wr1c1(std::int32_t unit, std::int32_t dimarr, std::string_view arr, std::int32_t lenarr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, termination::status_ref errmes) {
  // Characters also need the width of one string, since the array is one unbroken run of
  // lenarr-character strings.
  const source s{.chars = arr, .width = lenarr, .what = source::kind::chars};
  counted_blocks::write_array(wr1c1_tag, unit, dimarr, s, arrst, total, mrecl, std::nullopt, errmes);
}

void rd1i1(std::int32_t unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst,
           std::int32_t& total, termination::status_ref errmes) {
  // The target views the caller's array, so the values land there directly; kind tells the shared
  // reader which of its members is in use.
  target t{.ints = arr, .what = target::kind::ints};
  counted_blocks::read_array(rd1i1_tag, unit, dimarr, t, arrst, total, {}, errmes);
}

void rd1r1(std::int32_t unit, std::int32_t dimarr, std::span<float> arr, std::int32_t arrst, std::int32_t& total,
           termination::status_ref errmes) {
  target t{.reals = arr, .what = target::kind::reals};
  counted_blocks::read_array(rd1r1_tag, unit, dimarr, t, arrst, total, {}, errmes);
}

void rd1c1(std::int32_t unit, std::int32_t dimarr, std::span<char> arr, std::int32_t lenarr, std::int32_t arrst,
           std::int32_t& total, termination::status_ref errmes) {
  target t{.chars = arr, .width = lenarr, .what = target::kind::chars};
  counted_blocks::read_array(rd1c1_tag, unit, dimarr, t, arrst, total, {}, errmes);
}

// ------------------------------------------------------------ long vectors

static_assert(std::endian::native == std::endian::little, "work-file vectors hold their numbers as this machine does");

// Writes the counter record at dirst and the data records from dirst + 1 on, stopping at the first
// failed write. The caller must leave room for all of them: 400 values at 180 per record take
// records dirst to dirst + 3.
void wrvda(std::int32_t outunit, std::int64_t dirst, std::int64_t totalsizevectortowrite, bool writesinglevector,
           std::int64_t totalsizesinglevector, std::span<const float> singlevector, bool writedoublevector,
           std::int64_t totalsizedoublevector, std::span<const double> doublevector,
           termination::status_ref errmes) {
  const std::int64_t length = totalsizevectortowrite;
  if (!vector_choice_ok(wrvda_tag, length, writesinglevector, totalsizesinglevector, singlevector.size(),
                        writedoublevector, totalsizedoublevector, doublevector.size(), errmes))
    return;
  const std::int64_t per_record = values_per_record(errmes);

  // Gives false after reporting a failure, so that each caller can leave at once.
  const auto put = [&](std::int64_t record, const har_records::payload_out& p) {
    const int ios = fio::write_direct(outunit, record, p.bytes());
    if (ios != 0) termination::error_stop(wrvda_tag, errmes.view(), termination::write_err_id, ios, outunit);
    return ios == 0;
  };

  // One more than the number of data records. For 400 values at 180 each, 399 / 180 + 2 = 4, and
  // the data records then carry 3, 2 and 1. Exactly 180 values give 2, and 181 give 3. For length
  // 0 the division truncates -1 / 180 to 0, which gives 2 and hence one empty data record.
  std::int64_t krec = (length - 1) / per_record + 2;
  {
    har_records::payload_out p;
    p.i8(krec).i8(length);
    if (!put(dirst, p)) return;
  }
  std::int64_t left = length;
  std::int64_t stpos = 1;
  std::int64_t record = dirst;
  // The test comes last so that an empty vector still gets its single data record, which rdvda
  // expects to find.
  do {
    --krec;
    // Full records until the remainder: 400 values go out as 180, 180 and 40, with stpos 1, 181
    // and 361.
    const std::int64_t numhere = std::min(left, per_record);
    har_records::payload_out p;
    p.reserve(data_counter_bytes + static_cast<std::size_t>(numhere) * (writesinglevector ? 4 : 8));
    p.i8(krec).i4(static_cast<std::int32_t>(numhere)).i8(stpos);
    // The values as they are held (the file is little-endian, as is this
    // machine).
    const auto first = static_cast<std::size_t>(stpos - 1), count = static_cast<std::size_t>(numhere);
    if (writesinglevector) {
      p.raw(std::as_bytes(singlevector.subspan(first, count)));
    } else {
      p.raw(std::as_bytes(doublevector.subspan(first, count)));
    }
    if (!put(++record, p)) return;
    left -= numhere;
    stpos += numhere;
  } while (left > 0);
  // Ties the count computed up front to the records really written; a change to either formula
  // alone shows up here.
  if (krec != 1) termination::status_stop(wrvda_tag, "E-Expect KREC=1", termination::prog_err_id, errmes);
}

// Follows the chain from the counter record until all wanted values are in. Values are copied
// record by record, so a stop at a later record leaves the earlier ones already stored in the
// vector.
void rdvda(std::int32_t readunit, std::int64_t dirst, std::int64_t totalsizevectortoread, bool readsinglevector,
           std::int64_t totalsizesinglevector, std::span<float> singlevector, bool readdoublevector,
           std::int64_t totalsizedoublevector, std::span<double> doublevector, termination::status_ref errmes) {
  const std::int64_t wanted = totalsizevectortoread;
  if (!vector_choice_ok(rdvda_tag, wanted, readsinglevector, totalsizesinglevector, singlevector.size(),
                        readdoublevector, totalsizedoublevector, doublevector.size(), errmes))
    return;
  const std::size_t width = readsinglevector ? 4 : 8;

  // One record of the file's record length; a record too short for what it
  // claims to hold is a read error.
  const std::int64_t recl = fio::spec_of(readunit) ? fio::spec_of(readunit)->recl : 0;
  // A unit without a known record length gets an empty buffer, which get then turns into a
  // record-length error without reading.
  std::vector<std::byte> buffer(static_cast<std::size_t>(std::max<std::int64_t>(recl, 0)));
  const auto get = [&](std::int64_t record, std::size_t needed) {
    // The size is tested before the read because the counters are afterwards taken from fixed
    // offsets in the buffer.
    int ios = buffer.size() < needed ? fio::err_record_length : fio::read_direct(readunit, record, buffer);
    if (ios != 0) termination::error_stop(rdvda_tag, errmes.view(), termination::read_err_id, ios, readunit);
    return ios == 0;
  };

  if (!get(dirst, first_record_bytes)) return;
  // Starts as the counter record's own count, so the first data record must hold exactly one less.
  std::int64_t prevkrec = 0;
  {
    const har_records::payload_in in(buffer);
    prevkrec = in.i8(0);
    const std::int64_t stored = in.i8(8);
    if (stored != wanted) {
      kr_output::kr_to_out("t", 0, "TotalNumHere=", kr_output::num(stored), ", TotalSizeVectorToRead=",
                           kr_output::num(wanted));
      termination::status_stop(rdvda_tag, "E-Expect TotalNumHere=TotalSizeVectorToRead", termination::prog_err_id,
                               errmes);
      return;
    }
  }

  std::int64_t left = wanted;
  // The number of records is not worked out beforehand: the loop ends when no values are left or a
  // check stops it. With nothing wanted, one data record is still read and must count 1.
  for (std::int64_t record = dirst + 1;; ++record) {
    if (!get(record, data_counter_bytes)) return;
    const har_records::payload_in in(buffer);
    const std::int64_t krec = in.i8(0);
    const std::int32_t numhere = in.i4(8);
    const std::int64_t stpos = in.i8(12);
    if (krec != prevkrec - 1) {
      termination::status_stop(rdvda_tag, "E-Expect KREC to decrease by 1", termination::prog_err_id, errmes);
      return;
    }
    // The values of a record continue where those of the record before ended.
    const std::int64_t expected = wanted - left + 1;
    // With 400 wanted and 220 left, the next record must start at 400 - 220 + 1 = 181. This rules
    // out gaps, overlaps and records out of order.
    if (stpos != expected) {
      kr_output::kr_to_out("t", 0, "StPos=", kr_output::num(stpos), ", expected StPos=",
                           kr_output::num(expected));
      termination::status_stop(rdvda_tag, "E-Expect StPos to follow the values before", termination::prog_err_id,
                               errmes);
      return;
    }
    // Keeps the copy inside the vector, whose size was checked against the wanted length: a record
    // starting at 361 may hold 40 of 400 values, but 41 would end at 401.
    if (stpos + numhere - 1 > wanted) {
      termination::status_stop(rdvda_tag, "E-Too many numbers on the file", termination::prog_err_id, errmes);
      return;
    }
    if (numhere > 0) {
      // The count comes from the file, so the bytes it implies must be present in the buffer
      // before they are copied.
      if (buffer.size() < data_counter_bytes + static_cast<std::size_t>(numhere) * width) {
        termination::error_stop(rdvda_tag, errmes.view(), termination::read_err_id, fio::err_record_length,
                                readunit);
        return;
      }
      const auto first = static_cast<std::size_t>(stpos - 1);
      std::byte* to = readsinglevector ? reinterpret_cast<std::byte*>(singlevector.data() + first)
                                       : reinterpret_cast<std::byte*>(doublevector.data() + first);
      // Copied as bytes because the values start 20 bytes into the record, which is not a multiple
      // of 8, so they cannot be read in place as 8-byte reals.
      std::memcpy(to, buffer.data() + data_counter_bytes, static_cast<std::size_t>(numhere) * width);
    }
    left -= numhere;
    prevkrec = krec;
    if (left == 0) {
      // The values ran out here, so the countdown must end here too; otherwise the counter record
      // and the data records disagree.
      if (krec != 1)
        termination::status_stop(rdvda_tag, "E-Expect KREC=1 at the end", termination::prog_err_id, errmes);
      return;
    }
    if (left < 0) {
      termination::status_stop(rdvda_tag, "E-Expect NumLeft>=0", termination::prog_err_id, errmes);
      return;
    }
  }
}
