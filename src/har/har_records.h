// The bytes of a Header Array file down to the header-level records.
//
// A Header Array file is a byte stream of headers, each a run of records; a
// record is an int4 length L, L payload bytes and the same int4 L again
// (little-endian, two's complement). The file is read and written at 1-based
// byte positions through the stream access of the file layer, never through
// its record layer. Positions kept in the index are those of a record's
// leading length field.
//
// Payload offsets below are counted from the first payload byte (the
// record's offset minus 4).
//
//   name        L = 4     name(4)
//   descriptor  L = 84+4n lead-in(4) type(2) storage(4) long name(70) ndim n dims(n x int4)
//   marker      a descriptor: "V4", "Ver4", the marker text, ndim 0 (L = 84)
//   set/element L = 36+17n+12e (version-1 "RE" only)
//   key / END   L = 8     lead-in(4) key(4)        ("END " closes a version-3 header)
//   meta        L = 28+4n lead-in(8) file type(1) transfer(1) storage(4) role(10) ndim n dims
//   friends     L = 12+4k lead-in(8) k keys(k x 4)
//
// Texts are raw bytes, blank-padded on the right and cut to their width; no
// character-set conversion (generated header names hold bytes 128 to 227).
//
// Reading checks every record (read_write_error_handler): the leading length
// is checked before it sizes anything (negative: "E-Record length mismatch ";
// reaching past the end of the file: "E-End of file during read"), and each
// decoder checks that the length agrees with the counts the record holds, so
// a damaged file ends in the two-line report and a fatal stop, never in a
// read past a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/m_str.h"
#include "textnum/untouched_allocator.h"

namespace har_records {

using byte_vec = std::vector<std::byte>;

// Largest value of a 4-byte length or count field.
inline constexpr std::int64_t max_int4 = 2147483647;

// Fixed parts of the header-level records (payload bytes without the sizes).
inline constexpr std::int32_t name_record_length = 4;
inline constexpr std::int32_t descriptor_fixed_length = 84;
inline constexpr std::int32_t key_record_length = 8;
inline constexpr std::int32_t meta_fixed_length = 28;
inline constexpr std::int32_t friends_fixed_length = 12;
inline constexpr std::int32_t set_element_fixed_length = 36;

// Lead-in widths.
inline constexpr std::size_t short_lead_in = 4;  // descriptor, marker, set/element, key, END
inline constexpr std::size_t long_lead_in = 8;   // meta, friends, version-3 data records

// Field widths.
inline constexpr std::size_t header_name_width = 4;
inline constexpr std::size_t type_code_width = 2;
inline constexpr std::size_t storage_width = 4;
inline constexpr std::size_t long_name_width = 70;
inline constexpr std::size_t role_width = 10;
inline constexpr std::size_t key_width = 4;
inline constexpr std::size_t set_name_width = 12;

// The version-3 marker and the closing key.
inline constexpr std::string_view marker_type = "V4";
inline constexpr std::string_view marker_storage = "Ver4";
inline constexpr std::string_view marker_long_name = "This record only distinguishes V1 and V3 headers";
inline constexpr std::string_view end_key = "END ";

// ---------------------------------------------------------------- payloads

// Builds a payload field by field (little-endian numbers, blank-padded texts).
class payload_out {
 public:
  payload_out& blanks(std::size_t n);
  payload_out& i4(std::int32_t v);
  payload_out& i8(std::int64_t v);
  payload_out& f4(float v);
  payload_out& f8(double v);
  // The text cut or blank-padded to width bytes.
  payload_out& text(std::string_view s, std::size_t width);
  payload_out& raw(std::span<const std::byte> b);
  void reserve(std::size_t n) { bytes_.reserve(n); }
  const byte_vec& bytes() const { return bytes_; }
  byte_vec take() { return std::move(bytes_); }

 private:
  byte_vec bytes_;
};

// Reads fields of a payload by payload offset. The caller keeps within the
// payload (the decoders below check the lengths first).
class payload_in {
 public:
  explicit payload_in(std::span<const std::byte> p) : p_(p) {}
  std::size_t size() const { return p_.size(); }
  std::int32_t i4(std::size_t off) const;
  std::int64_t i8(std::size_t off) const;
  float f4(std::size_t off) const;
  double f8(std::size_t off) const;
  std::string text(std::size_t off, std::size_t n) const;
  // The same bytes in place (valid as long as the payload is).
  std::string_view view(std::size_t off, std::size_t n) const;

 private:
  std::span<const std::byte> p_;
};

// Descriptor record of a version-1 header, or the version-3 marker.
struct descriptor_record {
  std::string type;       // 2 characters: "1C", "2I", "2R", "RE", "RL", "V4", ...
  std::string storage;    // 4 characters: "FULL", "SPSE", "Ver4"
  std::string long_name;  // 70 characters
  std::vector<std::int32_t> dims;  // ndim sizes
};
// The marker of a version-3 header.
descriptor_record marker_record();

// Meta record of a version-3 sub-header.
struct meta_record {
  char file_type = ' ';      // "c", "d", "i", "r", "v"
  char transfer_type = 't';
  std::string storage;       // 4 characters: "FULL" or "SPSE"
  std::string role;          // 10 characters
  std::vector<std::int32_t> dims;  // for "c": (string length, d1, ..., dk)
};

// Set/element record of a version-1 "RE" header (n arguments, e single elements).
struct set_element_record {
  std::int32_t nsets = 0;      // distinct labelled sets whose 1C groups follow
  bool rank_flag = false;      // the true number of dimensions is n
  std::string coef_name;       // 12 characters
  bool labelled = false;       // the arguments carry set and element labelling
  std::vector<std::string> set_names;  // n names of 12 characters
  std::string statuses;                // n characters "k", "u", "e"
  std::vector<std::int32_t> element_positions;  // n positions (0 unless "e")
  std::vector<std::string> element_names;       // e names of 12 characters
};

byte_vec name_payload(std::string_view name);
byte_vec descriptor_payload(const descriptor_record& d);
byte_vec key_payload(std::string_view key);
byte_vec meta_payload(const meta_record& m);
byte_vec friends_payload(std::span<const std::string> keys);
byte_vec set_element_payload(const set_element_record& s);

// --------------------------------------------------------- stream access

// Writes L, the payload and L at the 1-based position (the current position
// when absent); returns the I/O status. A payload longer than a 4-byte
// length can describe is refused with the file layer's record-length status.
int write_framed(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload);

// write_framed followed by read_write_error_handler::check_write. Returns
// true when the write passed.
bool write_record(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload,
                  std::string_view routine, std::int32_t place);

// ------------------------------------------------------- batched writing
//
// The records of one header are written one after another: while a
// write_batch is open on a unit, the records written there at the current
// position (write_framed, write_record, begin_record/end_record,
// write_records) are laid out framed in the unit's write buffer itself (see
// fio::stream_room; in a buffer of the batch's own where the file layer gives
// no room) and handed to the file layer together, without a copy, when the
// batch holds batch_bytes and when it finishes. The bytes on file are those of
// the records written one by one. A write at another position hands the held
// bytes over first.
//
// Failures: a hand-over that fails returns its status to the write that
// caused it (reported there by a checked write, as a failed write of that
// record); the last hand-over, by finish, reports a failure under the routine
// and place of the first checked record it held (held records that were all
// unchecked are not reported, as their writes were not).
class write_batch {
 public:
  // Opens a batch on unit whose first record goes at the 1-based position pos.
  // Only one batch is open at a time: a batch opened while another is open
  // finishes that one first (without a report).
  write_batch(std::int32_t unit, std::int64_t pos);
  // Hands over the bytes still held, without a report (a run that stops while
  // the header is written keeps what was written before, as unbatched).
  ~write_batch();
  write_batch(const write_batch&) = delete;
  write_batch& operator=(const write_batch&) = delete;
  // Hands over the bytes held and closes the batch; returns true when the
  // hand-over passed (a failure is reported as said above).
  bool finish();

 private:
  bool open_ = true;
};

// A place in the open batch to which it can go back: the records written
// after it, while they are all still held, are taken back by rewind_batch
// (as if never written). mark_batch gives one only when a batch is open on
// the unit and up to `room` more bytes fit behind the held ones without a
// hand-over, so that records of up to that many bytes written after it can
// be taken back.
struct batch_mark {
  std::int64_t start = 0;
  std::size_t used = 0;
  bool checked = false;
  std::string_view routine;
  std::int32_t place = 0;
};
std::optional<batch_mark> mark_batch(std::int32_t unit, std::size_t room);
// Takes back the records written since the mark; false (nothing done) when
// some of them were handed over already.
bool rewind_batch(std::int32_t unit, const batch_mark& mark);

// The 1-based position at which the next record on the unit goes: after the
// bytes held by an open batch, else the unit's position (none when the unit
// is not open).
std::optional<std::int64_t> next_position(std::int32_t unit);

// Builds one record in place at the unit's current position: begin_record
// gives room for its payload of exactly length bytes (in the open batch, or
// in a buffer of its own), which the caller fills whole; end_record frames
// and writes it and returns the I/O status (the checked form reports a
// failure under routine and place and returns true when the write passed).
// Only one record is built at a time.
std::byte* begin_record(std::int32_t unit, std::size_t length);
int end_record(std::int32_t unit);
bool end_record(std::int32_t unit, std::string_view routine, std::int32_t place);
// The same for a record whose length is known only when it is complete:
// room for at most max_length payload bytes, and the checked end with the
// length the caller filled (at most max_length). A record begun and never
// ended writes nothing.
std::byte* begin_record_up_to(std::int32_t unit, std::size_t max_length);
bool end_record(std::int32_t unit, std::size_t length, std::string_view routine, std::int32_t place);

// Most bytes a batch holds before it hands them over (the most the file
// layer stages at once, as large as its own buffer).
inline constexpr std::size_t batch_bytes = std::size_t{256} * 1024;

// Room for up to n bytes of framed records at the unit's current position in
// the open batch (held bytes handed over first when they would leave too
// little room; the status of that hand-over in status, 0 when none). nullptr
// when no batch is open on the unit or n exceeds what a batch holds: the
// caller then writes its records itself. commit_room takes the first used
// bytes of the room as written; a checked record among them is named by
// routine and place.
std::byte* batch_room(std::int32_t unit, std::size_t n, int& status);
void commit_room(std::size_t used, std::string_view routine, std::int32_t place);

// Writes bytes of whole framed records at the unit's current position
// (through the open batch when there is one); returns the I/O status.
int write_records(std::int32_t unit, std::span<const std::byte> framed);

// The header-level records built in place at the unit's current position
// (the bytes of the *_payload builders, without a payload vector). The name
// record's write is not checked (its status is returned); the others are
// checked under routine and place and return true when the write passed.
// A meta record's sizes are lead followed by dims.
int write_name_record(std::int32_t unit, std::string_view name);
bool write_descriptor_record(std::int32_t unit, std::string_view type, std::string_view storage,
                             std::string_view long_name, std::span<const std::int32_t> dims,
                             std::string_view routine, std::int32_t place);
bool write_key_record(std::int32_t unit, std::string_view key, std::string_view routine, std::int32_t place);
bool write_meta_record(std::int32_t unit, char file_type, char transfer_type, std::string_view storage,
                       std::string_view role, std::span<const std::int32_t> lead, std::span<const std::int32_t> dims,
                       std::string_view routine, std::int32_t place);
bool write_friends_record(std::int32_t unit, std::span<const m_str::str> keys, std::string_view routine,
                          std::int32_t place);

// The key, meta and friends records of a version-3 sub-header, written one
// after another (the bytes and reports of write_key_record, write_meta_record
// and write_friends_record called in turn: a failure is reported under the
// record that met it, and the records after it are not written). Where the
// open batch has room for all three without handing bytes over, they are laid
// out there in one step.
struct subheader_fields {
  std::string_view key;
  char file_type = ' ';
  char transfer_type = ' ';
  std::string_view storage;
  std::string_view role;
  std::span<const std::int32_t> lead;  // the meta record's sizes: lead, then dims
  std::span<const std::int32_t> dims;
  std::span<const m_str::str> friends;
};
struct subheader_places {
  std::string_view key_routine;
  std::int32_t key_place = 0;
  std::string_view routine;  // of the meta and friends records
  std::int32_t meta_place = 0;
  std::int32_t friends_place = 0;
};
bool write_subheader_records(std::int32_t unit, const subheader_fields& f, const subheader_places& at);

// A record's buffer: growing it leaves the new bytes as they are, since the
// record is read over them at once.
using read_buffer = untouched::vector<std::byte>;

// The payload bytes of a record as read: in the record's own buffer (kept
// from one record to the next), or, when the file layer's read buffer held
// the whole record, in that buffer, which saves copying every byte once more.
//
// In the second case the bytes are valid only until the next operation on
// the unit: a record is decoded or its values taken before anything else is
// read from, written to or done with its file (every reader of records does
// so: it reads a record, uses it, then reads the next into the same record).
// A record is moved, never copied.
class record_payload {
 public:
  record_payload() = default;
  record_payload(const record_payload&) = delete;
  record_payload& operator=(const record_payload&) = delete;
  record_payload(record_payload&& o) noexcept { *this = std::move(o); }
  record_payload& operator=(record_payload&& o) noexcept {
    const bool own = o.data_ == o.own_.data();
    own_ = std::move(o.own_);
    data_ = own ? own_.data() : o.data_;
    size_ = o.size_;
    o.clear();
    return *this;
  }

  const std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::byte* begin() const { return data_; }
  const std::byte* end() const { return data_ + size_; }
  operator std::span<const std::byte>() const { return {data_, size_}; }  // NOLINT(implicit)
  // True when the bytes lie in the file layer's buffer (valid until the next
  // operation on the unit).
  bool in_place() const { return size_ > 0 && data_ != own_.data(); }

  // No bytes (the own buffer keeps its room).
  void clear() {
    data_ = own_.data();
    size_ = 0;
  }
  // The record's own buffer, sized to n bytes as they are (for read_record to
  // fill); the payload is its first `length` bytes once set_own(length).
  read_buffer& own(std::size_t n) {
    own_.resize(n);
    data_ = own_.data();
    size_ = 0;
    return own_;
  }
  void set_own(std::size_t length) {
    data_ = own_.data();
    size_ = length;
  }
  // n bytes in the file layer's buffer.
  void set_view(const std::byte* p, std::size_t n) {
    data_ = p;
    size_ = n;
  }

 private:
  read_buffer own_;
  const std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

// One record as read.
struct record {
  std::int64_t pos = 0;     // position of its leading length field
  std::int32_t length = 0;  // L
  record_payload payload;   // L bytes
};

// Reads the record at pos (the current position when absent) and checks it
// under routine and place: status, end of file, a leading length that is
// negative or reaches past the end of the file (checked before the payload
// is read or any buffer sized), equal length fields, and a blank lead-in of
// lead_in bytes (0: no lead-in; a record shorter than its lead-in is a length
// mismatch). Leaves the unit after the record. Returns true when all passed;
// false only when a failure was reported and the stop returned.
bool read_record(std::int32_t unit, std::optional<std::int64_t> pos, record& rec, std::string_view routine,
                 std::int32_t place, std::size_t lead_in = 0);

// Reads only a leading length field (no check): returns the I/O status
// (fio::iostat_end when the file ends before it).
int read_length(std::int32_t unit, std::optional<std::int64_t> pos, std::int32_t& length);

// ---------------------------------------------------------------- decoding
// Each checks that the record's length agrees with the counts it holds
// ("E-Record length mismatch ") and that sizes and counts are not negative
// ("E-Bad size in record "), reporting under routine and place. They return
// false only when a failure was reported and the stop returned.

bool decode_name(const record& rec, std::string& name, std::string_view routine, std::int32_t place);
bool decode_descriptor(const record& rec, descriptor_record& d, std::string_view routine, std::int32_t place);
bool decode_key(const record& rec, std::string& key, std::string_view routine, std::int32_t place);
bool decode_meta(const record& rec, meta_record& m, std::string_view routine, std::int32_t place);
bool decode_friends(const record& rec, std::vector<std::string>& keys, std::string_view routine,
                    std::int32_t place);
bool decode_set_element(const record& rec, set_element_record& s, std::string_view routine,
                        std::int32_t place);

// Number of elements of the sizes in 64-bit arithmetic (1 for none); nullopt
// when a size is negative or the count exceeds 2147483647, the most a file
// can count.
std::optional<std::int64_t> element_count(std::span<const std::int32_t> dims);

// ---------------------------------------------------------------- versions

enum class type_class { version1, version3, retired, newer, unknown };

// What the type code of a header's second record says.
type_class classify_type_code(std::string_view code);

// The header version of a type code (1 or 3). Retired, newer and unknown
// codes stop the run under the tag "parse_main_header" (a newer one first
// writes its explanation); 0 when such a stop returned.
std::int32_t header_version_of(std::string_view code);

// The checks of a version-1 descriptor (tag "check_consistentcy_v1", class
// user_err_id). Returns true when it is consistent.
bool check_consistency_v1(const descriptor_record& d);

// The stop for a first record whose length is not 4: "Not a header array file
// or corrupted file " + the file's name (tag "parse_next_header", class user_err_id).
// A header's first record is therefore read in two steps: read_length (its
// status checked with check_read) and the test for 4, then read_record, so
// that a file of another kind gets this report rather than a record check's.
void report_not_header_file(std::int32_t unit);

}  // namespace har_records
