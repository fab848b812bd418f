// The header reader: indexing a Header Array file header by header with every
// record checked and long data blocks stepped over, reading the data of a
// sub-header from its recorded position, and copying whole headers between
// files.

#include "har/har_reader.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <span>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_char_blocks.h"
#include "har/har_construct.h"
#include "har/har_container.h"
#include "har/har_files.h"
#include "har/har_labels.h"
#include "har/har_read_dispatch.h"
#include "har/har_record_checks.h"
#include "har/har_records.h"
#include "har/har_v1_records.h"

namespace read_header_methods {

namespace {

namespace dict = m_dict_str_header_info;
namespace rweh = read_write_error_handler;
using header_index_types::header_index;
using header_index_types::data_key;
using header_index_types::data_key_hash;
using header_index_types::subheader_of;
using header_info_types::header_info;

constexpr std::string_view tag_next = "parse_next_header";
constexpr std::string_view tag_main = "parse_main_header";
constexpr std::string_view tag_set_el = "parse_set_el_v1";
constexpr std::string_view tag_v3 = "parse_header_v3";
constexpr std::string_view tag_skip = "skip_data_block_v3";
constexpr std::string_view tag_read_data = "read_header_data";
constexpr std::string_view tag_transfer = "transfer_header";

// Places of the record checks, one per read site.
enum place : std::int32_t {
  place_name_length = 10,
  place_name = 11,
  place_descriptor = 20,
  place_set_element = 30,
  place_set_sizes = 31,
  place_key = 40,
  place_block_head = 50,
  place_block_tail = 51,
  place_walk_length = 60,
  place_walk_tail = 61,
  place_transfer = 70,
};

// The bytes of a block record's lead-in and records-remaining field.
constexpr std::int32_t block_head_bytes = 16;
// Most bytes copied at once by transfer_header.
constexpr std::int64_t transfer_piece = std::int64_t{1} << 20;

std::int64_t file_size(std::int32_t unit) { return fio::file_size(unit).value_or(0); }

void position_at(std::int32_t unit, std::int64_t pos) {
  if (fio::read_stream(unit, pos, std::span<std::byte>()) != 0) fio::write_stream(unit, pos, std::span<const std::byte>());
}

// Checks the leading length L of a record at q before it is used: not
// negative, and the whole record inside the file. Reports and returns false
// otherwise.
bool length_fits(std::int32_t unit, std::int64_t q, std::int32_t length, std::string_view tag, std::int32_t place) {
  if (length < 0) {
    rweh::report_failure(tag, place, rweh::err_length_mismatch);
    return false;
  }
  if (q + 8 + static_cast<std::int64_t>(length) - 1 > file_size(unit)) {
    rweh::report_failure(tag, place, rweh::err_end_of_file);
    return false;
  }
  return true;
}

// Reads the trailing length of the record at q (of leading length L) and
// checks the two lengths.
bool trailing_matches(std::int32_t unit, std::int64_t q, std::int32_t length, std::string_view tag,
                      std::int32_t place) {
  std::byte raw[4] = {};
  const int status = fio::peek_stream(unit, q + 4 + length, raw);
  const std::int32_t trailing = har_records::payload_in(raw).i4(0);
  return rweh::check_read(tag, place, status, length, trailing, "");
}

// The fixed fields of a data record after its leading length: lead-in,
// records remaining, count of values and first index.
constexpr std::int64_t block_fixed_bytes = 32;
// Fewest records of a block that is stepped over by its two ends; a shorter
// block is walked record by record, which costs little.
constexpr std::int64_t fewest_stepped_records = 16;

// True when the 8 bytes at p are blanks, the lead-in of a data record.
bool blank_lead_in(const std::byte* p) {
  return std::all_of(p, p + har_records::long_lead_in, [](std::byte c) { return c == std::byte{' '}; });
}

// The ends of the framed record at q when they are at hand (mapped or
// buffered) and the record lies whole within the file (of size bytes), its
// payload at least head_bytes long: the leading length, the first head_bytes
// bytes of the payload (into head) and the trailing length, read without a
// touch of the bytes between. False leaves the record to a walk that reads it
// (and reports what it finds). The unit is left after the record.
template <std::size_t head_bytes>
bool framed_ends(std::int32_t unit, std::int64_t q, std::int64_t size, std::int32_t& length,
                 std::byte (&head)[head_bytes + 1], std::int32_t& trailing) {
  const std::byte* p = nullptr;
  if (fio::view_stream(unit, q, 4 + head_bytes, p) != 0 || p == nullptr) return false;
  length = har_records::payload_in(std::span<const std::byte>(p, 4)).i4(0);
  if (length < static_cast<std::int32_t>(head_bytes) || q - 1 + 8 + static_cast<std::int64_t>(length) > size)
    return false;
  std::copy(p + 4, p + 4 + head_bytes, head);
  const std::byte* t = nullptr;
  if (fio::view_stream(unit, q + 4 + length, 4, t) != 0 || t == nullptr) return false;
  trailing = har_records::payload_in(std::span<const std::byte>(t, 4)).i4(0);
  return true;
}

// Steps over a long block written as the writers write it (its first
// record's length and fixed fields read at b into first), every record but
// the last of one length, without visiting the records between its ends: the
// block ends where its first record's length and count of records say. It is
// stepped over only when both ends agree with that: the first record's fixed
// fields and trailing length, the trailing length just before the predicted
// last record, and that record's fixed fields (blank lead-in, records
// remaining 1, a first index that follows from the first record's count, a
// length no larger than the first's) and trailing length. The framing of the
// records between is checked by the reader that reads them. Reports nothing:
// false leaves the block to the record-by-record walk, which reports what it
// finds. The block's end goes to *end when given, else the unit moves there.
bool step_over_uniform_block(std::int32_t unit, std::int64_t b, const std::byte (&first)[4 + block_fixed_bytes],
                             std::int64_t* max_rec_len, std::int64_t* end) {
  const std::int64_t size = file_size(unit);
  const har_records::payload_in head(first);
  const std::int32_t length = head.i4(0);
  const std::int64_t nrec = head.i8(12);
  const std::int64_t n = head.i8(20);
  if (length < block_fixed_bytes || !blank_lead_in(first + 4) || nrec < fewest_stepped_records || n < 1 ||
      head.i8(28) != 1)
    return false;
  const std::int64_t stride = static_cast<std::int64_t>(length) + 8;
  if (b + stride - 1 > size || nrec - 1 > (size - b) / stride) return false;
  std::byte raw[4] = {};
  if (fio::peek_stream(unit, b + 4 + length, raw) != 0 || har_records::payload_in(raw).i4(0) != length) return false;
  // The trailing length of the record before the last, then the last's head.
  const std::int64_t last = b + (nrec - 1) * stride;
  std::byte around[8 + block_fixed_bytes] = {};
  if (fio::peek_stream(unit, last - 4, around) != 0) return false;
  const har_records::payload_in tail(around);
  const std::int32_t last_length = tail.i4(4);
  if (tail.i4(0) != length || last_length < block_fixed_bytes || last_length > length ||
      !blank_lead_in(around + 8) || tail.i8(16) != 1 || tail.i8(24) < 1 || tail.i8(32) != (nrec - 1) * n + 1)
    return false;
  if (last + 8 + last_length - 1 > size) return false;
  if (fio::peek_stream(unit, last + 4 + last_length, raw) != 0 || har_records::payload_in(raw).i4(0) != last_length)
    return false;
  if (max_rec_len != nullptr) *max_rec_len = std::max<std::int64_t>(*max_rec_len, length);
  if (end != nullptr) {
    *end = last + 8 + last_length;
  } else {
    position_at(unit, last + 8 + last_length);
  }
  return true;
}

// Walks over one version-3 data block from the unit's current position,
// checking each record's framing, lead-in and count of records to come, and
// leaves the unit after it. Raises max_rec_len when given. A long block whose
// two ends agree is stepped over by them alone (step_over_uniform_block).
// With end given, the block's end goes there instead and the unit stays
// where it is (for a caller that reads on at a position of its own).
bool skip_data_block_v3(std::int32_t unit, std::int64_t* max_rec_len, std::int64_t* end = nullptr) {
  std::int64_t b = fio::position(unit).value_or(1);
  // The walk ends after the block's last record.
  auto finish = [&] {
    if (end != nullptr) {
      *end = b;
    } else {
      position_at(unit, b);
    }
    return true;
  };
  std::int64_t previous = 0;
  bool first = true;
  // Moves past a record whose framing and lead-in were checked: raises
  // max_rec_len, then checks its count of records to come against the
  // record before (false: the stop has been reported).
  auto passed = [&](std::int32_t length, std::int64_t nrec) {
    b += static_cast<std::int64_t>(length) + 8;
    if (max_rec_len != nullptr) *max_rec_len = std::max<std::int64_t>(*max_rec_len, length);
    if ((!first && nrec != previous - 1) || nrec < 1) {
      rweh::report_failure(tag_skip, __LINE__, "nrec problem");
      return false;
    }
    previous = nrec;
    return true;
  };
  // Records that the read buffer holds whole (within the file) are checked
  // where they lie, in the order of the walk below: a length that covers the
  // fixed fields, the lead-in, the trailing length, the records remaining. A
  // record that is not held, or too short, goes to the walk, which reports;
  // so does a first record of a long block, which may be stepped over.
  const std::int64_t size = file_size(unit);
  for (;;) {
    std::int32_t length = 0, trailing = 0;
    std::byte p[block_head_bytes + 1] = {};
    if (!framed_ends<block_head_bytes>(unit, b, size, length, p, trailing)) break;
    const har_records::payload_in in(std::span<const std::byte>(p, block_head_bytes));
    const std::int64_t nrec = in.i8(har_records::long_lead_in);
    if (first && nrec >= fewest_stepped_records) break;
    const std::string_view lead(reinterpret_cast<const char*>(p), har_records::long_lead_in);
    if (!blank_lead_in(p) && !rweh::check_read(tag_skip, place_block_head, 0, length, length, lead)) return false;
    if (trailing != length && !rweh::check_read(tag_skip, place_block_tail, 0, length, trailing, "")) return false;
    if (!passed(length, nrec)) return false;
    first = false;
    if (nrec == 1) return finish();
  }
  std::byte head[4 + block_head_bytes] = {};
  bool head_read = false;  // head holds the fixed fields of the record at b
  if (first) {
    // The first record's fixed fields serve both the step over a long block
    // and, when it is not taken, the first step of the walk.
    std::byte first[4 + block_fixed_bytes] = {};
    if (fio::peek_stream(unit, b, first) == 0) {
      if (step_over_uniform_block(unit, b, first, max_rec_len, end)) return true;
      std::copy(first, first + sizeof head, head);
      head_read = true;
    }
  }
  for (;; first = false) {
    // Only the record's fixed fields and its trailing length are read: the
    // walk over a large block reads a few bytes of each record, not the block.
    const int status = head_read ? 0 : fio::peek_stream(unit, b, head);
    head_read = false;
    const auto length = har_records::payload_in(head).i4(0);
    if (status != 0) {
      rweh::check_read(tag_skip, place_block_head, status, length, length, "");
      return false;
    }
    if (length < block_head_bytes) {
      rweh::report_failure(tag_skip, place_block_head, rweh::err_length_mismatch);
      return false;
    }
    if (!length_fits(unit, b, length, tag_skip, place_block_head)) return false;
    const std::string lead = har_records::payload_in(head).text(4, har_records::long_lead_in);
    if (!rweh::check_read(tag_skip, place_block_head, 0, length, length, lead)) return false;
    const std::int64_t nrec = har_records::payload_in(head).i8(12);
    // The trailing length and, when another record follows within the file,
    // that record's fixed fields are read together: one small read a record.
    const std::int64_t t = b + 4 + length;
    std::byte tail[4 + sizeof head] = {};
    const bool with_next = nrec > 1 && t + static_cast<std::int64_t>(sizeof tail) - 1 <= file_size(unit);
    const int ts = fio::peek_stream(unit, t, std::span<std::byte>(tail, with_next ? sizeof tail : 4));
    if (!rweh::check_read(tag_skip, place_block_tail, ts, length, har_records::payload_in(tail).i4(0), "")) return false;
    if (with_next) {
      std::copy(tail + 4, tail + sizeof tail, head);
      head_read = true;
    }
    if (!passed(length, nrec)) return false;
    if (nrec == 1) break;
  }
  return finish();
}

// Reads the element names of one labelled set (count names of 12
// characters) from the 1C records at the unit's position, appending them to
// joined.
bool read_set_elements(std::int32_t unit, header_index* hindex, std::int32_t count, std::string& joined) {
  constexpr std::int32_t width = har_records::set_name_width;
  // The names stand in the file: the count is checked against the bytes left
  // before it sizes anything.
  const std::int64_t left = file_size(unit) - fio::position(unit).value_or(1) + 1;
  if (count < 0 || static_cast<std::int64_t>(count) * width > left) {
    rweh::report_failure(tag_set_el, place_set_sizes, rweh::err_bad_size);
    return false;
  }
  // The names are read straight into their place at the end of joined.
  const std::size_t at = joined.size();
  joined.resize(at + static_cast<std::size_t>(count) * width, ' ');
  har_refs::scoped<indexing_types::indexer> index;
  const std::int32_t sizes[2] = {width, count};
  const std::int32_t start[2] = {1, 1};
  indexing_types::indexer_init(index, sizes, start, sizes);
  putheaders_v1::read_header_1c(
      unit, har_arrays::view1d<char>(joined.data() + at, static_cast<std::int64_t>(count) * width), index,
      hindex->max_rec_len);
  indexing_types::indexer_release(index);
  return true;
}

// The element list, first elements and set names of a labelled version-1
// header as gathered before the labelling sub-header is built (which copies
// them): kept by the indexing from one header to the next, so that each
// labelled header reuses their room instead of taking new heap blocks.
struct labelling_buffers {
  std::string joined;  // the element list: names of 12 characters one after another
  std::vector<std::int32_t> start;
  std::vector<std::string_view> setnames;
};

// What a parse of a header ends with: done, stopped (a check failed and
// its stop returned), or, for a parse into the table, a header that asks to
// be parsed into objects at once.
enum class walked { done, stopped, parse };

// Whether two arguments of a labelling name the same set (the case of letters
// and trailing blanks aside: every sameness the parse and the labels test).
bool repeats_a_set(const har_records::set_element_record& se) {
  auto same = [](std::string_view a, std::string_view b) {
    a = fixed_text::trim_right(a);
    b = fixed_text::trim_right(b);
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      if (lower(a[k]) != lower(b[k])) return false;
    }
    return true;
  };
  for (std::size_t a = 0; a < se.set_names.size(); ++a) {
    for (std::size_t b = 0; b < a; ++b) {
      if (same(se.set_names[a], se.set_names[b])) return true;
    }
  }
  return false;
}

// The key record of a version-3 header's next sub-header, at k, read and
// checked; false when a check failed and its stop returned. end: the key is
// the header's end key.
bool next_key(std::int32_t unit, std::int64_t k, har_records::record& rec, std::string& key, bool& end) {
  if (!har_records::read_record(unit, k, rec, tag_v3, place_key, har_records::short_lead_in)) return false;
  if (!har_records::decode_key(rec, key, tag_v3, place_key)) return false;
  if (fixed_text::trim_right(key).empty()) {
    termination::error_stop(tag_v3, "Problem blanks when subhead expected", termination::prog_err_id);
    return false;
  }
  end = key == har_records::end_key;
  return true;
}

// The records of a header as read: one set of buffers for the name,
// descriptor, set/element, key, meta and friends records, kept by the
// indexing from one header to the next.
struct header_records {
  har_records::descriptor_record d;
  har_records::set_element_record se;
  labelling_buffers labelling;
  create_header_methods::subheader_records subs;
};

// From q, where a header's last record ends, over the records that follow
// to the next name record (the only records of length 4) or the file's end,
// each record's lengths checked and the longest raising max_rec_len; q then
// holds where the next header starts, end where this one ends (set as the
// walk goes), at_end whether the file ends there. False when a check failed
// and its stop returned.
bool walk_to_next_name(std::int32_t unit, std::int64_t& q, std::int64_t& max_rec_len, std::int64_t& end,
                       bool& at_end) {
  const std::int64_t size = file_size(unit);
  for (;;) {
    end = q;  // the header ends where the next name record (or the file) starts
    if (q > size) {
      at_end = true;
      return true;
    }
    // A record whose ends are at hand, within the file, passes the checks of
    // its length field: its trailing length is all that is left.
    std::int32_t length = 0, trailing = 0;
    std::byte none[1] = {};
    if (framed_ends<0>(unit, q, size, length, none, trailing)) {
      max_rec_len = std::max<std::int64_t>(max_rec_len, length);
      if (trailing != length && !rweh::check_read(tag_next, place_walk_tail, 0, length, trailing, "")) return false;
      if (length == har_records::name_record_length) break;
      q += static_cast<std::int64_t>(length) + 8;
      continue;
    }
    const int st = har_records::read_length(unit, q, length);
    if (!rweh::check_read(tag_next, place_walk_length, st, length, length, "")) return false;
    if (!length_fits(unit, q, length, tag_next, place_walk_length)) return false;
    max_rec_len = std::max<std::int64_t>(max_rec_len, length);
    if (!trailing_matches(unit, q, length, tag_next, place_walk_tail)) return false;
    if (length == har_records::name_record_length) break;
    q += static_cast<std::int64_t>(length) + 8;
  }
  at_end = false;
  return true;
}

// ---- One parse of a header, with a choice of what it builds ----
// The parse reads and checks every record of a header in one order, with one
// set of places, messages and stops; a builder B takes what it finds: the
// header's objects (object_builder, for a unit that writes and for the
// objects of a header asked for), or the entry of a table (entry_builder,
// for the open of a file read only). B gives: name (the name record's text),
// ready(), named(p0), versioned(v), reads_index() (the header that readers
// of set elements raise the longest record of), max_rec_len(), end(),
// finished(); for version 1 v1_start, symbol_name, labelling, v1_shape; for
// version 3 subheader (before its block is walked) and values (after it);
// defers_repeated_sets: a labelling that names a set twice asks for objects.

// The set/element record of a version-1 "RE" header and the element names
// of its labelled sets. The record is read into rec and decoded into se,
// both kept by the indexing from one header to the next, as are the buffers
// of the labelling (lb).
template <typename B>
walked parse_set_el_v1(std::int32_t unit, B& b, const har_records::descriptor_record& d, std::int32_t& nd,
                       har_records::record& rec, har_records::set_element_record& se, labelling_buffers& lb) {
  if (!har_records::read_record(unit, std::nullopt, rec, tag_set_el, place_set_element, har_records::short_lead_in))
    return walked::stopped;
  if (!har_records::decode_set_element(rec, se, tag_set_el, place_set_element)) return walked::stopped;
  const auto n = static_cast<std::int32_t>(se.set_names.size());
  // Arguments beyond the descriptor's dimensions have no size on file.
  if (n > static_cast<std::int32_t>(d.dims.size())) {
    rweh::report_failure(tag_set_el, place_set_element, rweh::err_bad_size);
    return walked::stopped;
  }
  if (B::defers_repeated_sets && se.labelled && repeats_a_set(se)) return walked::parse;
  if (se.rank_flag) nd = n;
  b.symbol_name(se.coef_name);
  if (!se.labelled) return walked::done;

  std::string& joined = lb.joined;
  joined.clear();
  std::vector<std::int32_t>& start = lb.start;
  start.assign(static_cast<std::size_t>(n), 0);
  std::int32_t next = 1;
  std::int32_t nread = 0;
  std::size_t next_element = 0;
  for (std::int32_t a = 0; a < n; ++a) {
    const auto ua = static_cast<std::size_t>(a);
    const char status = se.statuses[ua];
    if (status == 'e') {
      if (next_element >= se.element_names.size()) {
        rweh::report_failure(tag_set_el, place_set_element, rweh::err_bad_size);
        return walked::stopped;
      }
      joined += se.element_names[next_element++];
      start[ua] = next++;
    } else if (status == 'k' || status == 'u') {
      std::int32_t j = -1;
      for (std::int32_t e = 0; e < a && j < 0; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if (se.statuses[ue] != 'e' && se.set_names[ue] == se.set_names[ua]) j = e;
      }
      if (j >= 0) {
        const auto uj = static_cast<std::size_t>(j);
        if (d.dims[uj] != d.dims[ua]) {
          termination::error_stop(tag_set_el, "Two sets with different different number of elements",
                                  termination::prog_err_id);
          return walked::stopped;
        }
        if (se.statuses[uj] != status) {
          kr_output::kr_to_out("t", 0, " Set '", std::string(fixed_text::trim_right(se.set_names[ua])),
                               "' on File was defined multiple times but elements status is inconsistent");
          kr_output::kr_to_out("t", 0, " Program will continue but you might want to investigate Header '",
                               b.reads_index()->header_name, "'.");
        }
        if (status == 'k') start[ua] = start[uj];
      } else if (status == 'k') {
        start[ua] = next;
        if (!read_set_elements(unit, b.reads_index(), d.dims[ua], joined)) return walked::stopped;
        next += d.dims[ua];
        ++nread;
      }
    } else {
      termination::error_stop(tag_set_el, "Bad ArgStatus", termination::user_err_id);
      return walked::stopped;
    }
  }
  // Every labelled set that the record counts must have been read.
  if (nread != se.nsets) {
    termination::error_stop(tag_set_el, "nunique /= nread", termination::prog_err_id);
    return walked::stopped;
  }
  b.labelling(lb, se, d, n);
  return walked::done;
}

template <typename B>
walked parse_header_v1(std::int32_t unit, B& b, const har_records::descriptor_record& d, header_records& records) {
  if (!har_records::check_consistency_v1(d)) return walked::stopped;
  const std::string type = fixed_text::pad(d.type, har_records::type_code_width);
  b.v1_start(d, type);
  auto nd = static_cast<std::int32_t>(d.dims.size());
  if (type == "RE") {
    const walked w = parse_set_el_v1(unit, b, d, nd, records.subs.rec, records.se, records.labelling);
    if (w != walked::done) return w;
  }
  b.v1_shape(d, type, nd, fio::position(unit).value_or(-1));
  return walked::done;
}

template <typename B>
bool parse_header_v3(std::int32_t unit, B& b, create_header_methods::subheader_records& records) {
  har_records::record& rec = records.rec;
  std::string key;
  // The position of the next key record: where the unit stands after the
  // marker, then the end of each sub-header's block as its walk finds it (the
  // key record is read at that position, so the unit is not moved there first).
  std::int64_t k = fio::position(unit).value_or(1);
  for (;;) {
    bool end = false;
    if (!next_key(unit, k, rec, key, end)) return false;
    if (end) return true;
    if (!create_header_methods::read_subheader_records(unit, records)) return false;
    const std::int64_t data_pos = fio::position(unit).value_or(-1);
    const bool has_block = records.meta.file_type != 'v';
    const bool is_data = m_str::equals_text(key, "DATA");
    if (!b.subheader(unit, key, is_data, k, data_pos, records)) return false;
    // A sub-header without a block ends where its data would start.
    if (!has_block) k = data_pos;
    if (is_data) {
      if (has_block && !skip_data_block_v3(unit, &b.max_rec_len(), &k)) return false;
    } else {
      // The block is walked first (its framing checked, its end found); its
      // values are then taken from its start, and the parse goes on after it.
      if (has_block && !skip_data_block_v3(unit, nullptr, &k)) return false;
      if (data_pos <= 0) position_at(unit, k);
      b.values(unit, key, data_pos, records.meta);
    }
  }
}

// Parses one header with the builder b. stream_known: the unit's stream
// access was checked for an earlier header of this indexing (the access of an
// open unit does not change), so its description is not fetched again. at:
// when given, the header starts there (instead of at the unit's position),
// and when another header follows, at receives where it starts and the unit
// is not moved there (the indexing reads each name record at its position).
template <typename B>
walked parse_header_with(std::int32_t unit, B& b, bool& eof, header_records& records, bool stream_known,
                         std::int64_t* at) {
  rweh::set_error_info(unit, "To be identified");
  if (!b.ready()) {
    termination::error_stop(tag_next, "Problem hinfo not associated", termination::prog_err_id);
    return walked::stopped;
  }
  const std::int64_t p0 = at != nullptr ? *at : fio::position(unit).value_or(1);
  if (!stream_known) {
    const std::optional<fio::open_spec> spec = fio::spec_of(unit);
    if (!spec || spec->access != fio::file_access::stream) {
      termination::error_stop(tag_next, "Problem access /= STREAM", termination::prog_err_id);
      return walked::stopped;
    }
  }

  // The name record.
  std::int32_t length = 0;
  const int status = har_records::read_length(unit, p0, length);
  if (!rweh::check_read(tag_next, place_name_length, status, length, length, "")) return walked::stopped;
  if (length != har_records::name_record_length) {
    har_records::report_not_header_file(unit);
    return walked::stopped;
  }
  har_records::record& rec = records.subs.rec;
  if (!har_records::read_record(unit, p0, rec, tag_next, place_name)) return walked::stopped;
  if (!har_records::decode_name(rec, b.name, tag_next, place_name)) return walked::stopped;
  rweh::set_error_info(unit, b.name);
  b.named(p0);

  // The descriptor (version 1) or the marker (version 3).
  har_records::descriptor_record& d = records.d;
  if (!har_records::read_record(unit, std::nullopt, rec, tag_main, place_descriptor, har_records::short_lead_in))
    return walked::stopped;
  if (!har_records::decode_descriptor(rec, d, tag_main, place_descriptor)) return walked::stopped;
  const std::int32_t version = har_records::header_version_of(d.type);
  if (version == 0) return walked::stopped;
  b.versioned(version);
  if (version == 3) {
    if (!parse_header_v3(unit, b, records.subs)) return walked::stopped;
  } else {
    const walked w = parse_header_v1(unit, b, d, records);
    if (w != walked::done) return w;
  }
  b.finished();

  // On to the next name record.
  std::int64_t q = fio::position(unit).value_or(1);
  if (!walk_to_next_name(unit, q, b.max_rec_len(), b.end(), eof)) return walked::stopped;
  if (eof) return walked::done;
  if (at != nullptr) {
    *at = q;
  } else {
    position_at(unit, q);
  }
  return walked::done;
}

// The builder of a header's objects.
struct object_builder {
  header_index* hindex;
  std::string name;
  har_refs::scoped<header_info> data;     // "DATA" of a version-1 header
  har_refs::scoped<header_info> current;  // the version-3 sub-header parsed last
  static constexpr bool defers_repeated_sets = false;

  bool ready() const { return hindex != nullptr; }
  void named(std::int64_t p0) {
    hindex->pos = p0;
    hindex->header_name.set(fixed_text::trim_right(name));  // in place: no temporary text moved in
  }
  void versioned(std::int32_t version) { hindex->headerversion = version; }
  header_index* reads_index() { return hindex; }
  std::int64_t& max_rec_len() { return hindex->max_rec_len; }
  std::int64_t& end() { return hindex->end_pos; }
  void finished() {}

  void v1_start(const har_records::descriptor_record& d, const std::string& type) {
    m_str::str lname_key;
    create_header_methods::set_header_lname_via_hindex(hindex, d.long_name, lname_key);
    header_info_types::header_info_init(data.ref());
    // The long name, and for labelled reals the symbol name and labelling.
    kr_list_str::create_list_str(data->friends_list, type == "RE" ? 3 : 1, "FriendsList");
    kr_list_str::list_str_append(data->friends_list, lname_key);
    dict::dict_str_header_info_set(hindex->hinfo_dict, data_key, data.get(), data_key_hash);
    data->role.set("DATA");  // as set_header_info stores a role
  }
  void symbol_name(std::string_view coef_name) {
    m_str::str key;
    create_header_methods::set_header_sname_via_hindex(hindex, coef_name, key);
    kr_list_str::list_str_append(data->friends_list, key);
  }
  void labelling(labelling_buffers& lb, const har_records::set_element_record& se,
                 const har_records::descriptor_record& d, std::int32_t n) {
    lb.setnames.assign(se.set_names.begin(), se.set_names.end());
    // The first n sizes of the descriptor (n was checked against their count).
    const std::span<const std::int32_t> arraydims(d.dims.data(), static_cast<std::size_t>(n));
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hindex(hindex, lb.setnames, se.statuses, lb.joined,
                                                            har_records::set_name_width, lb.start, arraydims,
                                                            se.element_positions, key);
    kr_list_str::list_str_append(data->friends_list, key);
  }
  void v1_shape(const har_records::descriptor_record& d, const std::string& type, std::int32_t nd,
                std::int64_t data_pos) {
    data->onfile_storage = d.storage;
    data->onfile_dtype = type;
    data->issparse = d.storage == "SPSE";
    data->data_type = type == "1C" ? 'c' : type == "2I" ? 'i' : 'r';
    if (type == "1C") {
      data->onfile_dim = har_arrays::dim_list{d.dims[0]};
      data->onfile_clen = d.dims[1];
    } else {
      data->onfile_dim = har_arrays::dim_list(d.dims.begin(), d.dims.begin() + nd);
    }
    data->data_pos = data_pos;
  }

  bool subheader(std::int32_t unit, std::string_view key, bool /*is_data*/, std::int64_t k, std::int64_t /*data_pos*/,
                 create_header_methods::subheader_records& records) {
    current = create_header_methods::subheader_from_records(unit, hindex, key, k, records);
    return current != nullptr && current->pos == k;
  }
  void values(std::int32_t unit, std::string_view key, std::int64_t /*data_pos*/,
              const har_records::meta_record& /*meta*/) {
    create_header_methods::store_subheader_data_from_file(unit, hindex, current.get(), m_str::equals_text(key, "HNAM"));
  }
};

// Parses one header into the objects of hindex; false when a check failed and
// its stop returned (see parse_header_with).
bool parse_header(std::int32_t unit, header_index* hindex, bool& eof, header_records& records,
                  bool stream_known = false, std::int64_t* at = nullptr) {
  object_builder b{hindex, {}, {}, {}};
  return parse_header_with(unit, b, eof, records, stream_known, at) == walked::done;
}

// Copies `count` bytes from position `from` of inunit to the end of outunit.
bool copy_bytes(std::int32_t inunit, std::int64_t from, std::int64_t count, std::int32_t outunit,
                std::vector<std::byte>& buffer) {
  while (count > 0) {
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size())));
    std::span<std::byte> chunk(buffer.data(), piece);
    const int rs = fio::read_stream(inunit, from, chunk);
    if (!rweh::check_read(tag_transfer, place_transfer, rs, 0, 0, "")) return false;
    const int ws = fio::write_stream(outunit, chunk);
    if (!rweh::check_write(tag_transfer, place_transfer, ws)) return false;
    from += static_cast<std::int64_t>(piece);
    count -= static_cast<std::int64_t>(piece);
  }
  return true;
}

// The step of read_real_runs to the record that holds value `want` of a
// block, from the record at b that follows one of `length` bytes and n values
// (`before` values stand in the records before b, `previous` is the records
// remaining of the record before b). When the records from b on hold n values
// each, the wanted value stands j = (want - before - 1) / n records further;
// the step to it is taken only when the trailing length just before it is
// `length` and its records remaining and first index are those of the j-th
// record on, and then b, before and previous become those of that record,
// whose framing the caller checks as it checks every record it reads.
// Otherwise nothing changes and the caller goes on record by record.
void step_to_record_of(std::int32_t unit, std::int64_t want, std::int32_t length, std::int64_t n, std::int64_t& b,
                       std::int64_t& before, std::int64_t& previous) {
  if (n < 1 || want <= before + n) return;  // in the record at b
  const std::int64_t j = (want - before - 1) / n;
  const std::int64_t stride = static_cast<std::int64_t>(length) + 8;
  // The record j further must exist (records remaining at least 1) and lie
  // inside the file.
  if (j > previous - 2 || j > (file_size(unit) - b) / stride) return;
  const std::int64_t at = b + j * stride;
  std::byte around[8 + block_fixed_bytes] = {};
  if (fio::peek_stream(unit, at - 4, around) != 0) return;
  const har_records::payload_in in(around);
  if (in.i4(0) != length || in.i8(16) != previous - 1 - j || in.i8(32) != before + j * n + 1) return;
  b = at;
  before += j * n;
  previous -= j;
}

// ---- Files of the older sequential layout ----
// Such a file carries Header Array headers among records of its own: a name
// record followed by counted blocks or by one record of the owner's. It says
// so in its XXWT, written in that layout's form (the name record, then one
// counted block with a fill of four blanks holding "4b") among its first six
// named records (records whose first four characters are not blank). Its
// index takes the Header Array headers and passes over the other records.

// The payload length of the framed record at pos, when the record lies whole
// in the file and its two lengths agree.
std::optional<std::int32_t> frame_at(std::int32_t unit, std::int64_t pos, std::int64_t size) {
  std::byte lead[4] = {};
  if (pos < 1 || pos + 7 > size || fio::peek_stream(unit, pos, lead) != 0) return std::nullopt;
  const std::int32_t length = har_records::payload_in(lead).i4(0);
  if (length < 0 || pos + 7 + static_cast<std::int64_t>(length) > size) return std::nullopt;
  std::byte tail[4] = {};
  if (fio::peek_stream(unit, pos + 4 + length, tail) != 0 || har_records::payload_in(tail).i4(0) != length)
    return std::nullopt;
  return length;
}

// Whether the file's XXWT, among its first six named records, is the older
// layout's record form holding "4b". The look stops after the first 64
// records, so that the data records of a large first header are not walked
// (the writers put XXWT among the file's first few small headers).
bool older_layout_file(std::int32_t unit, std::int64_t size) {
  constexpr std::int32_t max_named = 6;
  constexpr std::int32_t max_records = 64;
  constexpr std::int32_t xxwt_block = 4 + 12 + 2;  // fill, the three counters, the two characters
  std::int32_t named = 0;
  std::int64_t q = 1;
  for (std::int32_t records = 0; named < max_named && records < max_records; ++records) {
    const auto length = frame_at(unit, q, size);
    if (!length) return false;
    if (*length >= 4) {
      std::byte head[4] = {};
      if (fio::peek_stream(unit, q + 4, head) != 0) return false;
      const std::string name = har_records::payload_in(head).text(0, 4);
      if (name != "    ") {
        ++named;
        if (name == "XXWT" && *length == 4) {
          const std::int64_t next = q + 12;
          const auto block = frame_at(unit, next, size);
          if (!block || *block != xxwt_block) return false;
          std::byte body[xxwt_block] = {};
          if (fio::peek_stream(unit, next + 4, body) != 0) return false;
          const har_records::payload_in in(body);
          return in.text(0, 4) == "    " && in.i4(4) == 1 && in.i4(8) == 1 && in.i4(12) == 1 && in.text(16, 2) == "4b";
        }
      }
    }
    q += static_cast<std::int64_t>(*length) + 8;
  }
  return false;
}

// Whether the record at pos is the name record of a Header Array header: a
// record of four characters followed by a descriptor (four blanks, a type
// code of version 1 or 3, and the length its count of dimensions gives).
bool header_array_header_at(std::int32_t unit, std::int64_t pos, std::int64_t size) {
  const auto name = frame_at(unit, pos, size);
  if (!name || *name != har_records::name_record_length) return false;
  const std::int64_t d = pos + 12;
  const auto length = frame_at(unit, d, size);
  if (!length || *length < har_records::descriptor_fixed_length) return false;
  std::byte head[har_records::descriptor_fixed_length] = {};
  if (fio::peek_stream(unit, d + 4, head) != 0) return false;
  const har_records::payload_in in(head);
  if (in.text(0, 4) != "    ") return false;
  const har_records::type_class c = har_records::classify_type_code(in.text(4, 2));
  if (c != har_records::type_class::version1 && c != har_records::type_class::version3) return false;
  const std::int32_t ndim = in.i4(80);
  return ndim >= 0 && *length == har_records::descriptor_fixed_length + 4 * static_cast<std::int64_t>(ndim);
}

// From pos on, the start of the next Header Array header of an older-layout
// file; past the end when none is left. A record whose framing is broken is
// where the walk stops: the parse of a header there reports it.
std::int64_t next_header_array_header(std::int32_t unit, std::int64_t pos, std::int64_t size) {
  while (pos <= size) {
    const auto length = frame_at(unit, pos, size);
    if (!length || header_array_header_at(unit, pos, size)) return pos;
    pos += static_cast<std::int64_t>(*length) + 8;
  }
  return pos;
}

// ---- The table of a file opened only for reading ----
// The open parses every header as parse_header does (the same parse, with
// an entry of the table as what it builds), but makes no objects of the
// headers: their names, places and the shapes of their "DATA" sub-headers go
// into the unit's table, and each header's objects are parsed from the file
// when first asked for (har_files). The values of version-3 sub-headers other
// than "DATA" are checked as their load checks them (so that every check of
// the parse is made at the open) without being kept.

using data_container_types::data_args;
using har_files::header_table;

// Scratch objects of the walk: a header for the readers' longest record and
// messages, a sub-header into which the values of the sub-headers that
// check_values leaves to their load are loaded and dropped.
// The values loaded are made in an arena of the walk's own, given up and
// made afresh every so many loads: their room is taken and let go in blocks.
struct walk_scratch {
  header_index* hindex = nullptr;
  header_info* hinfo = nullptr;
  har_arena::arena* room = nullptr;
  std::int32_t loads = 0;
  static constexpr std::int32_t loads_per_arena = 256;
  walk_scratch() {
    header_index_types::header_index_init(hindex);
    header_info_types::header_info_init(hinfo);
    room = har_arena::make_arena();
  }
  walk_scratch(const walk_scratch&) = delete;
  walk_scratch& operator=(const walk_scratch&) = delete;
  ~walk_scratch() {
    header_info_types::header_info_release(hinfo);
    header_index_types::header_index_release(hindex);
    har_arena::release_arena(room);
  }
  // Loads the values of a sub-header described by meta from data_pos, as
  // the parse does, and drops them.
  void load(std::int32_t unit, const har_records::meta_record& meta, std::int64_t data_pos, bool is_hnam) {
    if (++loads % loads_per_arena == 0 && room != nullptr) {
      har_arena::release_arena(room);
      room = har_arena::make_arena();
    }
    const har_arena::arena_scope in(room);
    header_info* h = hinfo;
    data_container_types::data_container_destroy(h->in_data);
    h->data_type = meta.file_type;
    if (meta.file_type == 'c') {
      h->onfile_clen = meta.dims.front();
      h->onfile_dim.emplace(meta.dims.begin() + 1, meta.dims.end());
    } else {
      h->onfile_clen = 0;
      h->onfile_dim.emplace(meta.dims.begin(), meta.dims.end());
    }
    h->issparse = meta.storage == "SPSE";
    h->data_pos = data_pos;
    create_header_methods::store_subheader_data_from_file(unit, hindex, h, is_hnam);
    data_container_types::data_container_destroy(h->in_data);
  }
};

// The checks that the load of a version-3 sub-header's values
// (store_subheader_data_from_file) makes, in its order, made on the records
// without keeping the values, for a sub-header without a block or of strings
// whose sizes are all at least 1 (the strings are then checked as
// read_header_c_s reads them); false, with nothing done, leaves any other
// sub-header to the load. For "HNAM" of strings, name becomes the first
// string, as the load makes the header's name.
bool check_values(std::int32_t unit, const har_records::meta_record& meta, std::int64_t data_pos, bool is_hnam,
                  std::string& name) {
  const char type = meta.file_type;
  if (type != 'c' && type != 'v') return false;
  std::span<const std::int32_t> dims(meta.dims);
  if (type == 'c') {
    dims = dims.subspan(1);
    if (dims.empty() || std::any_of(dims.begin(), dims.end(), [](std::int32_t d) { return d < 1; })) return false;
  }
  const bool sparse = meta.storage == "SPSE";
  std::int64_t n = 0;
  if (!create_header_methods::subheader_count_fits(unit, dims, type, sparse, data_pos, n)) return true;
  if (data_pos > 0) position_at(unit, data_pos);
  if (type == 'c') har_data_write_s_c::check_header_c_s(unit, n, sparse, meta.dims.front(), is_hnam ? &name : nullptr);
  return true;
}

// The builder of a table's entry: the header's name, places and the shape of
// its "DATA"; nothing else is kept. The values of version-3 sub-headers other
// than "DATA" are checked (check_values) or loaded and dropped (walk_scratch).
struct entry_builder {
  header_table& t;
  header_table::entry& e;
  walk_scratch& sc;
  std::string& name;  // the header's name, replaced by its long name when an "HNAM" sub-header gives one
  static constexpr bool defers_repeated_sets = true;

  static bool ready() { return true; }
  void named(std::int64_t p0) {
    e.pos = p0;
    name.resize(fixed_text::trim_right(name).size());
    sc.hindex->max_rec_len = 0;
    sc.hindex->header_name.set(name);
  }
  void versioned(std::int32_t version) {
    e.version = version;
    sc.hindex->headerversion = version;
  }
  header_index* reads_index() { return sc.hindex; }
  std::int64_t& max_rec_len() { return e.max_rec_len; }
  std::int64_t& end() { return e.end; }
  void finished() { e.max_rec_len = std::max(e.max_rec_len, sc.hindex->max_rec_len); }

  static void v1_start(const har_records::descriptor_record&, const std::string&) {}
  static void symbol_name(std::string_view) {}
  static void labelling(labelling_buffers&, const har_records::set_element_record&,
                        const har_records::descriptor_record&, std::int32_t) {}
  void v1_shape(const har_records::descriptor_record& d, const std::string& type, std::int32_t nd,
                std::int64_t data_pos) {
    e.has_data = true;
    e.dtype[0] = type[0];
    e.dtype[1] = type[1];
    std::copy_n(fixed_text::pad(d.storage, 4).data(), 4, e.storage);
    e.sparse = d.storage == "SPSE";
    e.data_type = type == "1C" ? 'c' : type == "2I" ? 'i' : 'r';
    if (type == "1C") {
      e.clen = d.dims[1];
      t.set_dims(e, std::span<const std::int32_t>(d.dims).first(1));
    } else {
      t.set_dims(e, std::span<const std::int32_t>(d.dims).first(static_cast<std::size_t>(nd)));
    }
    e.data_pos = data_pos;
  }

  bool subheader(std::int32_t /*unit*/, std::string_view /*key*/, bool is_data, std::int64_t /*k*/,
                 std::int64_t data_pos, create_header_methods::subheader_records& records) {
    if (!is_data) return true;
    const har_records::meta_record& meta = records.meta;
    e.has_data = true;
    e.dtype[0] = '0';
    e.dtype[1] = '3';
    std::copy_n(fixed_text::pad(meta.storage, 4).data(), 4, e.storage);
    e.data_type = meta.file_type;
    e.sparse = meta.storage == "SPSE";
    e.data_pos = data_pos;
    if (meta.file_type == 'c') {
      e.clen = meta.dims.front();
      t.set_dims(e, std::span<const std::int32_t>(meta.dims).subspan(1));
    } else {
      e.clen = 0;
      t.set_dims(e, meta.dims);
    }
    return true;
  }
  void values(std::int32_t unit, std::string_view key, std::int64_t data_pos, const har_records::meta_record& meta) {
    const bool is_hnam = m_str::equals_text(key, "HNAM");
    if (check_values(unit, meta, data_pos, is_hnam, name)) return;
    sc.hindex->header_name.set(name);
    sc.load(unit, meta, data_pos, is_hnam);
    if (is_hnam) name = sc.hindex->header_name.view();
  }
};

// One header from *at into e, checked as parse_header checks it (the same
// parse); on success *at is where the next header starts and eof tells
// whether none follows.
walked walk_header(std::int32_t unit, header_table& t, header_table::entry& e, walk_scratch& sc,
                   header_records& records, bool stream_known, std::int64_t* at, bool& eof, std::string& name) {
  entry_builder b{t, e, sc, name};
  return parse_header_with(unit, b, eof, records, stream_known, at);
}

// The objects of the table's entry k, parsed from the file at its position
// into the unit's arena (the checks passed at the open: nothing is printed
// again while the file is as it was); the entry's pending registration is
// then made on them, and its sub-header kept for reuse.
header_index* make_entry_objects(std::int32_t unit, header_table& t, std::size_t k) {
  const har_files::unit_arena in(unit);
  har_refs::scoped<header_index> hindex;
  header_index_types::header_index_init(hindex.ref());
  header_records records;
  bool eof = false;
  std::int64_t at = t.entries[k].pos;
  // The unit stays where it was (the parse reads the header's records in turn).
  // So do the header and file that messages name (unless the parse stopped).
  const std::optional<std::int64_t> was = fio::position(unit);
  const rweh::error_context context = rweh::vars();
  const bool parsed = parse_header(unit, hindex.get(), eof, records, true, &at);
  if (!parsed) return nullptr;
  if (was) position_at(unit, *was);
  rweh::vars() = context;
  header_table::entry& e = t.entries[k];
  e.made = hindex.release_to_caller();
  data_args args;
  if (header_info* checked = t.take_pending(e, args)) {
    har_refs::scoped<header_info> data = subheader_of(e.made, data_key, data_key_hash);
    if (data != nullptr) header_info_types::set_header_data(data.get(), false, std::move(args));
    data_container_types::data_container_destroy(checked->in_data);
  }
  return e.made;
}

// Indexes the file into a table from p to its end (size s); false when a
// damaged header's stop returned.
bool index_into_table(std::int32_t unit, std::int64_t p, std::int64_t s) {
  har_files::vars().make_objects = make_entry_objects;
  auto table = std::make_unique<header_table>();
  header_table& t = *table;
  header_records records;
  walk_scratch sc;
  std::string name;
  bool eof = p > s;
  std::int64_t at = p;
  bool whole = true;
  for (bool first = true; !eof; first = false) {
    header_table::entry e;
    const walked w = walk_header(unit, t, e, sc, records, !first, &at, eof, name);
    if (w == walked::stopped) {
      whole = false;
      break;
    }
    if (w == walked::parse) {
      // Parsed into objects at once, from the start of the header.
      const har_files::unit_arena in(unit);
      har_refs::scoped<header_index> hindex;
      header_index_types::header_index_init(hindex.ref());
      if (!parse_header(unit, hindex.get(), eof, records, true, &at)) {
        whole = false;
        break;
      }
      header_table::entry made;
      made.pos = hindex->pos;
      made.end = hindex->end_pos;
      made.version = hindex->headerversion;
      const m_str::str entered = m_str::str_trim(hindex->header_name);
      made.made = hindex.release_to_caller();
      t.add(std::move(made), entered.view());
      continue;
    }
    t.add(std::move(e), name);
  }
  har_files::set_table(unit, std::move(table));
  return whole;
}

// The unit's table entry of the header while the header has no objects (an
// entry whose objects were made answers through them); null otherwise.
const header_table::entry* entry_without_objects(std::int32_t unit, std::string_view header) {
  const header_table* t = har_files::table_of(unit);
  if (t == nullptr) return nullptr;
  const std::int32_t k = t->find(header);
  if (k < 0) return nullptr;
  const header_table::entry& e = t->entries[static_cast<std::size_t>(k)];
  return e.made == nullptr ? &e : nullptr;
}

// The read of a pending registration of the unit's table, as read_header_data
// reads it on the objects; false when there is none.
bool read_from_table(std::int32_t unit, std::string_view header) {
  header_table* t = har_files::table_of(unit);
  if (t == nullptr) return false;
  const std::int32_t k = t->find(header);
  if (k < 0) return false;
  header_table::entry& e = t->entries[static_cast<std::size_t>(k)];
  data_args args;
  header_info* h = t->take_pending(e, args);
  if (h == nullptr) return false;
  rweh::set_error_info(unit, header);
  // As on the objects: the caller's array is let go after this one read.
  struct release_target {
    header_info* h;
    ~release_target() {
      if (!h->in_data.should_release) data_container_types::data_container_destroy(h->in_data);
    }
  } const release{h};
  if (e.data_pos < 0) {
    termination::error_stop(tag_read_data, "POS <0", termination::prog_err_id);
    return true;
  }
  if (e.end > e.data_pos) fio::expect_read(unit, e.data_pos, e.end - e.data_pos);
  position_at(unit, e.data_pos);
  if (e.version == 3) {
    har_data_read::read_data_v3(unit, h);
  } else {
    har_data_read::read_data_v1(unit, h, e.max_rec_len);
  }
  return true;
}

}  // namespace

void create_har_file_index(std::int32_t unit) {
  const std::int64_t p = fio::position(unit).value_or(1);
  const std::int64_t s = file_size(unit);
  // A file opened again from its start as it was when the unit's entry was
  // built from all of it (and unchanged in the entry since) keeps the entry.
  const std::optional<har_files::file_stamp> stamp = p == 1 ? har_files::stamp_of_unit(unit) : std::nullopt;
  // Another unit's index of this file is not kept past this open, through
  // which the file may change in ways its size and time may not show.
  if (stamp) har_files::forget_other_stamps(unit, *stamp);
  if (stamp && har_files::kept_file_stamp(unit) == stamp) return;
  har_files::ensure_har_file_index(unit);
  const bool older = p <= s && older_layout_file(unit, s);
  // A unit that only reads a file of today's layout is indexed into a table;
  // a writer's unit, whose headers change under it, into objects.
  const std::optional<fio::open_spec> spec = fio::spec_of(unit);
  if (!older && spec && spec->action == fio::file_action::read) {
    if (index_into_table(unit, p, s) && stamp) har_files::keep_file_stamp(unit, *stamp);
    return;
  }
  const har_files::unit_arena in(unit);  // the unit's objects in its arena
  // Positions count from 1: the file is at its end past its last byte (a
  // last byte alone is a record cut short, which the parse reports).
  bool eof = p > s;
  header_records records;  // buffers kept from one header to the next
  std::int64_t at = p;     // where the next header starts
  for (bool first = true; !eof; first = false) {
    if (older) {
      at = next_header_array_header(unit, at, s);
      if (at > s) break;
    }
    har_refs::scoped<header_index> hindex;
    header_index_types::header_index_init(hindex.ref());
    // The unit's access is checked with the first header.
    if (!parse_header(unit, hindex.get(), eof, records, !first, &at)) return;  // a damaged header whose stop returned ends the indexing
    har_files::add_header_to_har_file(unit, hindex.get());
  }
  if (stamp) har_files::keep_file_stamp(unit, *stamp);
}

void parse_next_header(std::int32_t unit, header_index* hindex, bool& eof) {
  header_records records;
  if (!parse_header(unit, hindex, eof, records)) eof = true;
}

void read_header_data(std::int32_t unit, std::string_view header, std::optional<std::string_view> subheader) {
  if (!subheader && read_from_table(unit, header)) return;
  rweh::set_error_info(unit, header);
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unit, header, hindex.ref(), 0);
  if (!hindex) return;
  m_str::str given;
  if (subheader) given = m_str::str_from_line_char(fixed_text::trim_right(*subheader));
  har_refs::scoped<header_info> hinfo =
      subheader ? subheader_of(hindex.get(), given) : subheader_of(hindex.get(), data_key, data_key_hash);
  if (!hinfo) {
    termination::error_stop(tag_read_data, "Subheader does not exist", termination::prog_err_id);
    return;
  }
  // A memory array registered by the caller is the target of this one read:
  // afterwards (also when the run ends during it) the sub-header refers to
  // nothing of the caller's any more, so the index never keeps a pointer into
  // memory the caller may free. Data the container owns stays.
  struct release_target {
    header_info* h;
    ~release_target() {
      if (!h->in_data.should_release) data_container_types::data_container_destroy(h->in_data);
    }
  } const release{hinfo.get()};
  if (hinfo->data_pos < 0) {
    termination::error_stop(tag_read_data, "POS <0", termination::prog_err_id);
    return;
  }
  // The read wants the bytes from the data to the header's end: they are
  // read at once, not a fixed window that may be several times larger.
  if (hindex->end_pos > hinfo->data_pos)
    fio::expect_read(unit, hinfo->data_pos, hindex->end_pos - hinfo->data_pos);
  position_at(unit, hinfo->data_pos);
  if (hindex->headerversion == 3) {
    har_data_read::read_data_v3(unit, hinfo.get());
  } else {
    har_data_read::read_data_v1(unit, hinfo.get(), hindex->max_rec_len);
  }
}

int read_real_runs(std::int32_t unit, std::string_view header,
                   std::span<const std::pair<std::int64_t, std::int64_t>> runs, std::span<float> out) {
  if constexpr (std::endian::native != std::endian::little) return 1;
  // The runs must be ascending, apart and fit the target; else the caller
  // reads the header whole.
  std::int64_t total = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].first < 1 || runs[r].second < 0) return 1;
    if (r > 0 && runs[r].first < runs[r - 1].first + runs[r - 1].second) return 1;
    total += runs[r].second;
  }
  if (total > static_cast<std::int64_t>(out.size())) return 1;

  // The header's place and the shape of its "DATA": from the table of a unit
  // that only reads while the header has no objects, else from the objects.
  std::int64_t data_pos = -1;
  if (const header_table::entry* e = entry_without_objects(unit, header); e != nullptr && e->has_data) {
    if (e->version != 3 || e->data_type != 'r' || e->sparse || e->data_pos < 0) return 1;
    data_pos = e->data_pos;
  } else {
    har_refs::scoped<header_index> hindex;
    har_files::get_header_index(unit, header, hindex.ref(), 0);
    if (!hindex || hindex->headerversion != 3) return 1;
    har_refs::scoped<header_info> hinfo = subheader_of(hindex.get(), data_key, data_key_hash);
    if (!hinfo || hinfo->data_type != 'r' || hinfo->issparse || hinfo->data_pos < 0) return 1;
    data_pos = hinfo->data_pos;
  }
  rweh::set_error_info(unit, header);

  constexpr std::int64_t fixed = 32;            // lead-in, records remaining, n, first index
  constexpr std::int64_t most_values = 10000;   // most values in a record a reader takes
  std::int64_t b = data_pos;
  std::int64_t before = 0;  // values in the records before the one at b
  std::int64_t previous = 0;
  std::size_t r = 0;        // current run
  std::int64_t done = 0;    // values of the current run placed
  float* to = out.data();
  for (bool first = true; r < runs.size(); first = false) {
    std::byte head[4 + fixed] = {};
    const int status = fio::peek_stream(unit, b, head);
    const har_records::payload_in in(head);
    const std::int32_t length = in.i4(0);
    if (status != 0) {
      rweh::check_read(tag_read_data, place_block_head, status, length, length, "");
      return -1;
    }
    if (!length_fits(unit, b, length, tag_read_data, place_block_head)) return -1;
    if (!rweh::check_read(tag_read_data, place_block_head, 0, length, length,
                          in.text(4, har_records::long_lead_in)))
      return -1;
    if (length < fixed) {
      rweh::report_failure(tag_read_data, place_block_head, rweh::err_length_mismatch);
      return -1;
    }
    const std::int64_t nrec = in.i8(12);
    const std::int64_t n = in.i8(20);
    if (n < 0 || n > most_values) {
      rweh::report_failure(tag_read_data, place_block_head, rweh::err_bad_size);
      return -1;
    }
    if (static_cast<std::int64_t>(length) != fixed + 4 * n) {
      rweh::report_failure(tag_read_data, place_block_head, rweh::err_length_mismatch);
      return -1;
    }
    if (!trailing_matches(unit, b, length, tag_read_data, place_block_tail)) return -1;
    if ((!first && nrec != previous - 1) || nrec < 1) {
      rweh::report_failure(tag_read_data, __LINE__, "nrec problem");
      return -1;
    }
    // The values of the current runs that this record holds, read straight
    // into the target.
    while (r < runs.size()) {
      const std::int64_t want = runs[r].first + done;  // next value wanted
      const std::int64_t left = runs[r].second - done;
      if (left == 0) {
        ++r;
        done = 0;
        continue;
      }
      if (want > before + n) break;  // in a later record
      const std::int64_t take = std::min(left, before + n - want + 1);
      const std::int64_t at = b + 4 + fixed + 4 * (want - before - 1);
      // Straight into the target, exactly these bytes, past the unit's buffer.
      const int rs = fio::peek_stream(unit, at, std::as_writable_bytes(std::span<float>(to, static_cast<std::size_t>(take))));
      if (rs != 0) {
        rweh::check_read(tag_read_data, place_block_head, rs, length, length, "");
        return -1;
      }
      to += take;
      done += take;
    }
    if (r == runs.size()) break;
    if (nrec == 1) {
      // The block ends before the last value wanted.
      rweh::report_failure(tag_read_data, place_block_head, rweh::err_bad_size);
      return -1;
    }
    before += n;
    previous = nrec;
    b += static_cast<std::int64_t>(length) + 8;
    step_to_record_of(unit, runs[r].first + done, length, n, b, before, previous);
  }
  return 0;
}

void transfer_header(std::string_view header, std::int32_t inunit, std::int32_t outunit) {
  if (!har_files::file_has_header(inunit, header)) {
    termination::error_stop(tag_transfer, "Header Not on Infile upon transfer", termination::user_err_id);
    return;
  }
  if (har_files::file_has_header(outunit, header)) {
    termination::error_stop(tag_transfer, "Header already on Outfile upon transfer", termination::user_err_id);
    return;
  }
  // The header's place and longest record: from the table of a unit that
  // only reads while the header has no objects, else from the objects.
  std::int64_t q = 0;
  std::int64_t max_rec_len = 0;
  if (const header_table::entry* e = entry_without_objects(inunit, header)) {
    q = e->pos;
    max_rec_len = e->max_rec_len;
  } else {
    har_refs::scoped<header_index> hindex;
    har_files::get_header_index(inunit, header, hindex, 0);
    if (hindex == nullptr) return;
    q = hindex->pos;
    max_rec_len = hindex->max_rec_len;
  }
  const std::int64_t w = file_size(outunit) + 1;
  // Records longer than the buffer are copied in pieces; the buffer is never
  // sized by a length read from the file beyond a fixed bound.
  std::vector<std::byte> buffer(static_cast<std::size_t>(std::clamp<std::int64_t>(max_rec_len, 33000, transfer_piece)));

  std::int32_t length = 0;
  const int status = har_records::read_length(inunit, q, length);
  if (!rweh::check_read(tag_transfer, place_transfer, status, length, length, "")) return;
  if (length != har_records::name_record_length) {
    termination::error_stop(tag_transfer, "Not at Header ???", termination::prog_err_id);
    return;
  }
  position_at(outunit, w);
  const std::int64_t insize = file_size(inunit);
  for (bool first = true;; first = false) {
    if (!first) {
      if (q > insize) break;
      if (har_records::read_length(inunit, q, length) != 0) break;  // the end of the input
      if (length == har_records::name_record_length) break;          // the next header
    }
    if (!length_fits(inunit, q, length, tag_transfer, place_transfer)) return;
    const std::int64_t bytes = static_cast<std::int64_t>(length) + 8;
    if (!copy_bytes(inunit, q, bytes, outunit, buffer)) return;
    q += bytes;
  }

  position_at(outunit, w);
  const har_files::unit_arena in(outunit);  // the copy's objects in the output's arena
  har_refs::scoped<header_index> copy;
  header_index_types::header_index_init(copy.ref());
  bool eof = false;
  header_records records;
  if (parse_header(outunit, copy.get(), eof, records)) har_files::add_header_to_har_file(outunit, copy.get());
}

}  // namespace read_header_methods
