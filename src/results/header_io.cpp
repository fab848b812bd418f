// Shared steps of the result-file header writers and readers.
#include "results/header_io.h"

#include <cstddef>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "textnum/install_constants.h"

namespace header_io {

// Settles whether a result file is in the "ha" or "4b" layout and handles the records that "4b"
// needs done by hand. Writers pass their write type through the check here before producing
// anything, while readers take the caller's layout or ask the file. In a "4b" file a name record
// is found first, then one descriptor record is skipped, and only then can the integer data
// records be decoded. That order matters because the unit's position is the only state these steps
// share.
std::optional<std::string> write_type(std::string_view tag, std::string_view writetype,
                                      termination::status_ref errmes) {
  const std::string type = fixed_text::pad(writetype.substr(0, std::min<std::size_t>(2, writetype.size())), 2);
  if (type == "ha" || type == "4b") return type;
  termination::status_stop(tag, "E-Unexpected WriteType:" + type, termination::prog_err_id, errmes);
  return std::nullopt;
}

// A layout given by the caller is cut or padded to two characters but not checked, so the caller
// must still reject values other than "ha" and "4b".
std::string read_type(std::int32_t unit, bool knowreadtype, std::string_view readtype,
                      termination::status_ref errmes) {
  if (knowreadtype) return fixed_text::pad(readtype.substr(0, std::min<std::size_t>(2, readtype.size())), 2);
  fixed_text::text<2> wt;
  krflwt("rd", unit, wt, errmes);
  if (errmes.is_error()) return {};
  return std::string(wt.view());
}

bool name_record(std::string_view tag, std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  har_records::payload_out rec;
  rec.text(name, 4);
  if (const int ios = fio::write_record(unit, rec.bytes()); ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

bool find_record(std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  // Work space of the same length as the name being searched for; its contents are not used
  // afterwards.
  std::string tempch(name.size(), ' ');
  bool found = false;
  psfils(unit, name, tempch, found, errmes);
  return found;
}

// Passes over exactly one record without looking at it, so a second call would lose the first data
// record.
bool v1_skip_descriptor(std::string_view tag, std::int32_t unit, termination::status_ref errmes) {
  if (const int ios = fio::skip_record(unit); ios != 0) {
    termination::read_stop(tag, ios, unit, errmes);
    return false;
  }
  return true;
}

bool v1_read_ints(std::string_view tag, std::int32_t unit, std::string_view name, std::int32_t rows,
                  std::int32_t cols, std::span<std::int32_t> values, termination::status_ref errmes) {
  const std::string damaged = "E-" + std::string(name) + " damaged";
  // Integer k, counted from 0, starts at byte 4 + 4k because the four-byte fill comes first. Bytes
  // are combined lowest first, so the result depends neither on the machine's byte order nor on
  // alignment.
  auto int_at = [](const std::vector<std::byte>& p, std::size_t k) {
    std::uint32_t v = 0;
    for (std::size_t b = 0; b < 4; ++b) v |= std::to_integer<std::uint32_t>(p[4 + 4 * k + b]) << (8 * b);
    return static_cast<std::int32_t>(v);
  };
  std::vector<std::byte> p;
  for (;;) {
    if (const int ios = fio::read_record(unit, p); ios != 0) {
      termination::read_stop(tag, ios, unit, errmes);
      return false;
    }
    // The fill and seven integers take 4 + 28 = 32 bytes. This test must precede the int_at calls,
    // which do not check the record's length.
    if (p.size() < 32 || (p.size() - 32) % 4 != 0) break;
    const std::int32_t remaining = int_at(p, 0), r1 = int_at(p, 3), r2 = int_at(p, 4), c1 = int_at(p, 5),
                       c2 = int_at(p, 6);
    if (int_at(p, 1) != rows || int_at(p, 2) != cols || r1 < 1 || r2 < r1 || r2 > rows || c1 < 1 || c2 < c1 ||
        c2 > cols) {
      break;
    }
    // The first factor is widened so that the product is formed in 64 bits; the range checks above
    // keep both differences small enough for 32 bits. A box of rows 1 to 3 in column 2 gives n = 3
    // and needs a 44-byte record.
    const std::int64_t n = static_cast<std::int64_t>(r2 - r1 + 1) * (c2 - c1 + 1);
    if (static_cast<std::int64_t>(p.size() - 32) != 4 * n ||
        static_cast<std::int64_t>(rows) * cols > static_cast<std::int64_t>(values.size())) {
      break;
    }
    std::size_t k = 7;
    for (std::int32_t c = c1; c <= c2; ++c) {
      for (std::int32_t r = r1; r <= r2; ++r) {
        // Each box lands at its place in the full table: with 3 rows, row 2 of column 2 goes to
        // index 1 + 1 * 3 = 4.
        values[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows)] =
            int_at(p, k++);
      }
    }
    // The count includes the current record, so 1 marks the last one. Every break above leads to
    // the common "damaged" stop, possibly after earlier boxes have been stored.
    if (remaining <= 1) return true;
  }
  termination::status_stop(tag, damaged, termination::user_err_id, errmes);
  return false;
}

std::int32_t int_capacity(termination::status_ref errmes) {
  std::int32_t v = 0;
  krbnf1("mmrli", v, errmes);
  return v;
}

std::int32_t char_capacity(termination::status_ref errmes) {
  std::int32_t v = 0;
  krbnf1("mmrlch", v, errmes);
  return v;
}

std::optional<std::string> descriptor(std::string_view tag, char whichvar, termination::status_ref errmes) {
  switch (whichvar) {
    case 'c': return fixed_text::pad("(condensed only)", 32);
    case 'b': return fixed_text::pad("(condensed+backsolved)", 32);
    case '?': return std::string(32, ' ');
    default: break;
  }
  termination::status_stop(tag, std::string("E-Unexpected WhichVar:") + whichvar, termination::prog_err_id, errmes);
  return std::nullopt;
}

std::string long_name(std::string_view text) { return fixed_text::pad(text.substr(0, std::min<std::size_t>(70, text.size())), 70); }

}  // namespace header_io
