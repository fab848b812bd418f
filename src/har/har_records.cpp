// The header-level records of a Header Array file: building and decoding their
// payloads, writing framed records through a batch in the unit's write buffer,
// reading them with their lengths checked, and the header type codes.

#include "har/har_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_record_checks.h"

namespace har_records {

namespace rweh = read_write_error_handler;

namespace {

static_assert(std::endian::native == std::endian::little, "the file layout is little-endian");

template <typename T>
void put(byte_vec& b, T v) {
  std::byte raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  b.insert(b.end(), raw, raw + sizeof(T));
}

template <typename T>
T get(std::span<const std::byte> p, std::size_t off) {
  T v;
  std::memcpy(&v, p.data() + off, sizeof(T));
  return v;
}

// Stores payload fields at a cursor into room sized beforehand (the same
// bytes as payload_out).
struct field_cursor {
  std::byte* at;
  field_cursor& blanks(std::size_t n) {
    std::memset(at, ' ', n);
    at += n;
    return *this;
  }
  field_cursor& i4(std::int32_t v) {
    std::memcpy(at, &v, 4);
    at += 4;
    return *this;
  }
  field_cursor& text(std::string_view s, std::size_t width) {
    const std::size_t n = std::min(s.size(), width);
    if (n > 0) std::memcpy(at, s.data(), n);
    if (n < width) std::memset(at + n, ' ', width - n);
    at += width;
    return *this;
  }
};

std::size_t descriptor_length(std::size_t ndim) { return descriptor_fixed_length + 4 * ndim; }
void store_descriptor(std::byte* out, std::string_view type, std::string_view storage, std::string_view long_name,
                      std::span<const std::int32_t> dims) {
  field_cursor c{out};
  c.blanks(short_lead_in)
      .text(type, type_code_width)
      .text(storage, storage_width)
      .text(long_name, long_name_width)
      .i4(static_cast<std::int32_t>(dims.size()));
  for (std::int32_t v : dims) c.i4(v);
}

void store_key(std::byte* out, std::string_view key) { field_cursor{out}.blanks(short_lead_in).text(key, key_width); }

std::size_t meta_length(std::size_t ndim) { return meta_fixed_length + 4 * ndim; }
void store_meta(std::byte* out, char file_type, char transfer_type, std::string_view storage, std::string_view role,
                std::span<const std::int32_t> lead, std::span<const std::int32_t> dims) {
  field_cursor c{out};
  c.blanks(long_lead_in)
      .text(std::string_view(&file_type, 1), 1)
      .text(std::string_view(&transfer_type, 1), 1)
      .text(storage, storage_width)
      .text(role, role_width)
      .i4(static_cast<std::int32_t>(lead.size() + dims.size()));
  for (std::int32_t v : lead) c.i4(v);
  for (std::int32_t v : dims) c.i4(v);
}

constexpr std::string_view tag_parse_main_header = "parse_main_header";
constexpr std::string_view tag_check_consistency_v1 = "check_consistentcy_v1";
constexpr std::string_view tag_parse_next_header = "parse_next_header";

bool length_mismatch(std::string_view routine, std::int32_t place) {
  rweh::report_failure(routine, place, rweh::err_length_mismatch);
  return false;
}

bool bad_size(std::string_view routine, std::int32_t place) {
  rweh::report_failure(routine, place, rweh::err_bad_size);
  return false;
}

// Reads ndim int4 sizes from payload offset off, refusing negative sizes.
// The sizes are copied at once into the vector's room (kept from record to
// record when the vector is).
bool read_sizes(const payload_in& in, std::size_t off, std::int32_t ndim, std::vector<std::int32_t>& dims,
                std::string_view routine, std::int32_t place) {
  const auto n = static_cast<std::size_t>(ndim);
  dims.resize(n);
  if (n > 0) std::memcpy(dims.data(), in.view(off, 4 * n).data(), 4 * n);
  if (!element_count(dims)) return bad_size(routine, place);
  return true;
}

// Sets a decoded text field from the payload bytes v (which never lie in s).
// A text kept from record to record already has the field's width, so its
// bytes are overwritten in place; the general assignment is for the first.
void set_text(std::string& s, std::string_view v) {
  if (s.size() == v.size()) {
    std::memcpy(s.data(), v.data(), v.size());
  } else {
    s.assign(v);
  }
}

// Sets texts to the n texts of width bytes laid one after another from
// payload offset off. The texts already in the vector are overwritten in
// place; the vector grows by the texts beyond those.
// (The width is a constant of each record kind, so each copy is a fixed move.)
template <std::size_t width>
void set_texts(std::vector<std::string>& texts, const payload_in& in, std::size_t n, std::size_t off) {
  const std::size_t kept = std::min(texts.size(), n);
  texts.resize(kept);
  for (std::size_t i = 0; i < kept; ++i) set_text(texts[i], in.view(off + width * i, width));
  for (std::size_t i = kept; i < n; ++i) texts.emplace_back(in.view(off + width * i, width));
}

// True when the n bytes at p are all blanks. The lead-ins of 4 and 8 bytes
// are compared as one word each.
bool all_blank(const std::byte* p, std::size_t n) {
  if (n == 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w == 0x2020202020202020ULL;
  }
  if (n == 4) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w == 0x20202020U;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != std::byte{' '}) return false;
  }
  return true;
}

// The character at position i of a text cut or blank-padded to a field.
char padded_at(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : ' '; }

// True when the text, cut or blank-padded to the width of field, equals it.
bool padded_equals(std::string_view s, std::string_view field) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (padded_at(s, i) != field[i]) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- payloads

payload_out& payload_out::blanks(std::size_t n) {
  bytes_.insert(bytes_.end(), n, std::byte{' '});
  return *this;
}
payload_out& payload_out::i4(std::int32_t v) {
  put(bytes_, v);
  return *this;
}
payload_out& payload_out::i8(std::int64_t v) {
  put(bytes_, v);
  return *this;
}
payload_out& payload_out::f4(float v) {
  put(bytes_, v);
  return *this;
}
payload_out& payload_out::f8(double v) {
  put(bytes_, v);
  return *this;
}
payload_out& payload_out::text(std::string_view s, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes_.push_back(i < s.size() ? static_cast<std::byte>(static_cast<unsigned char>(s[i])) : std::byte{' '});
  }
  return *this;
}
payload_out& payload_out::raw(std::span<const std::byte> b) {
  bytes_.insert(bytes_.end(), b.begin(), b.end());
  return *this;
}

std::int32_t payload_in::i4(std::size_t off) const { return get<std::int32_t>(p_, off); }
std::int64_t payload_in::i8(std::size_t off) const { return get<std::int64_t>(p_, off); }
float payload_in::f4(std::size_t off) const { return get<float>(p_, off); }
double payload_in::f8(std::size_t off) const { return get<double>(p_, off); }
std::string payload_in::text(std::size_t off, std::size_t n) const { return std::string(view(off, n)); }
std::string_view payload_in::view(std::size_t off, std::size_t n) const {
  return {reinterpret_cast<const char*>(p_.data() + off), n};
}

descriptor_record marker_record() {
  return descriptor_record{std::string(marker_type), std::string(marker_storage),
                           fixed_text::pad(marker_long_name, long_name_width), {}};
}

byte_vec name_payload(std::string_view name) { return payload_out().text(name, header_name_width).take(); }

byte_vec descriptor_payload(const descriptor_record& d) {
  byte_vec out(descriptor_length(d.dims.size()));
  store_descriptor(out.data(), d.type, d.storage, d.long_name, d.dims);
  return out;
}

byte_vec key_payload(std::string_view key) {
  byte_vec out(key_record_length);
  store_key(out.data(), key);
  return out;
}

byte_vec meta_payload(const meta_record& m) {
  byte_vec out(meta_length(m.dims.size()));
  store_meta(out.data(), m.file_type, m.transfer_type, m.storage, m.role, {}, m.dims);
  return out;
}

byte_vec friends_payload(std::span<const std::string> keys) {
  payload_out out;
  out.reserve(friends_fixed_length + 4 * keys.size());
  out.blanks(long_lead_in).i4(static_cast<std::int32_t>(keys.size()));
  for (const std::string& k : keys) out.text(k, key_width);
  return out.take();
}

byte_vec set_element_payload(const set_element_record& s) {
  const std::size_t n = s.set_names.size();
  const std::size_t e = s.element_names.size();
  payload_out out;
  out.reserve(set_element_fixed_length + 17 * n + 12 * e);
  out.blanks(short_lead_in)
      .i4(s.nsets)
      .i4(s.rank_flag ? 1 : 0)
      .i4(static_cast<std::int32_t>(n))
      .text(s.coef_name, set_name_width)
      .i4(s.labelled ? 1 : 0);
  for (const std::string& name : s.set_names) out.text(name, set_name_width);
  for (std::size_t a = 0; a < n; ++a) out.text(a < s.statuses.size() ? s.statuses.substr(a, 1) : " ", 1);
  for (std::size_t a = 0; a < n; ++a) out.i4(a < s.element_positions.size() ? s.element_positions[a] : 0);
  out.i4(static_cast<std::int32_t>(e));
  for (const std::string& name : s.element_names) out.text(name, set_name_width);
  return out.take();
}

// --------------------------------------------------------- stream access

namespace {

constexpr std::size_t batch_first_capacity = std::size_t{16} * 1024;
// The size of the pieces in which the file layer writes a unit's buffer.
constexpr std::size_t write_piece_bytes = std::size_t{256} * 1024;

void store_length(std::byte* at, std::int32_t length) {
  std::memcpy(at, &length, 4);
  if constexpr (std::endian::native != std::endian::little) std::reverse(at, at + 4);
}

// The open batch and the buffers of records built in place. The held bytes
// are laid out in the unit's write buffer itself (staged there, see
// fio::stream_room), so that handing them over copies nothing; where the file
// layer gives no room, in a buffer of the batch's own, handed over by
// write_stream. The buffers are kept from header to header and never
// zero-filled: every byte handed over has been stored first.
struct batch_state {
  std::int32_t unit = -1;   // unit of the open batch, -1 when none is open
  std::int64_t start = 1;   // position of the first byte held
  std::byte* base = nullptr;  // the held bytes (valid until the next operation on the unit)
  bool staged = false;      // they lie in the unit's write buffer
  std::unique_ptr<std::byte[]> bytes;  // the batch's own buffer
  std::size_t capacity = 0;
  std::size_t used = 0;
  bool checked = false;     // a checked record is held: the first one's routine and place
  std::string_view routine;
  std::int32_t place = 0;
  // The record being built by begin_record.
  std::unique_ptr<std::byte[]> own;  // its buffer when it is not built in the batch
  std::size_t own_capacity = 0;
  std::size_t length = 0;
  bool in_batch = false;
  int pending = 0;  // status of a hand-over that making room for it caused
  // The bytes of a hand-over committed after the first part (commit_held).
  std::unique_ptr<std::byte[]> tail;
  std::size_t tail_capacity = 0;
};

batch_state b;
const bool batch_registered = run_state::add_reset([] { b = batch_state{}; });

void note_checked(std::string_view routine, std::int32_t place) {
  if (b.checked) return;
  b.checked = true;
  b.routine = routine;
  b.place = place;
}

// Commits the held bytes staged in the unit's write buffer. The file layer
// writes its buffer out when the next bytes do not fit behind it, so the
// pieces it writes start where the commits left it: held bytes that reach
// past a multiple of the buffer's size (in file offsets) are committed in two
// parts, the first ending there. The buffer then fills up to that offset
// exactly and is written as a whole piece at an aligned offset, as a program
// writing the file in pieces of that size does: the operating system takes
// such pieces in large pages, with much less work per byte than pieces that
// straddle them. The bytes on file, and the status, are those of one commit.
int commit_held() {
  const std::int64_t first = b.start - 1;  // 0-based offset of the first byte held
  const std::int64_t end = first + static_cast<std::int64_t>(b.used);
  const auto piece = static_cast<std::int64_t>(write_piece_bytes);
  const std::int64_t boundary = end / piece * piece;
  if (boundary <= first || boundary >= end) return fio::commit_stream(b.unit, b.start, b.used);
  const auto head = static_cast<std::size_t>(boundary - first);
  const std::size_t tail = b.used - head;
  // The tail is kept aside (the first commit gives the room up) and staged
  // again behind the head.
  std::byte* room = fio::stream_room(b.unit, b.used);
  if (room == nullptr) return fio::commit_stream(b.unit, b.start, b.used);
  if (b.tail_capacity < tail) {
    b.tail.reset(new std::byte[batch_bytes]);
    b.tail_capacity = batch_bytes;
  }
  std::memcpy(b.tail.get(), room + head, tail);
  const int status = fio::commit_stream(b.unit, b.start, head);
  const std::int64_t at = b.start + static_cast<std::int64_t>(head);
  int written = 0;
  if (std::byte* again = status == 0 ? fio::stream_room(b.unit, tail) : nullptr; again != nullptr) {
    std::memcpy(again, b.tail.get(), tail);
    written = fio::commit_stream(b.unit, at, tail);
  } else {
    written = fio::write_stream(b.unit, at, std::span<const std::byte>(b.tail.get(), tail));
  }
  return status != 0 ? status : written;
}

// Hands the held bytes to the file layer; returns its status.
int hand_over() {
  if (b.used == 0) {
    if (b.staged) fio::commit_stream(b.unit, b.start, 0);  // gives the room up
    return 0;
  }
  const int status = b.staged ? commit_held()
                              : fio::write_stream(b.unit, b.start, std::span<const std::byte>(b.base, b.used));
  b.start += static_cast<std::int64_t>(b.used);
  b.used = 0;
  b.checked = false;
  return status;
}

// Makes room for n more bytes (n <= batch_bytes) at b.base + b.used; returns
// the status of a hand-over it needed.
int make_room(std::size_t n) {
  int status = 0;
  if (b.used + n > batch_bytes) status = hand_over();
  if (b.staged) {
    if (std::byte* room = fio::stream_room(b.unit, b.used + n)) {
      b.base = room;
      return status;
    }
    // The unit is gone (its write buffer with it): the batch goes on in its
    // own buffer, whose hand-over then fails as the unit's writes do.
    b.staged = false;
    if (b.capacity < b.used) {
      b.bytes.reset(new std::byte[batch_bytes]);
      b.capacity = batch_bytes;
    }
    std::memset(b.bytes.get(), 0, b.used);
  }
  if (b.capacity - b.used < n) {
    const std::size_t want = std::max({b.used + n, std::min(batch_bytes, 2 * b.capacity), batch_first_capacity});
    std::unique_ptr<std::byte[]> grown(new std::byte[want]);
    if (b.used > 0) std::memcpy(grown.get(), b.bytes.get(), b.used);
    b.bytes = std::move(grown);
    b.capacity = want;
  }
  b.base = b.bytes.get();
  return status;
}

// The record written as it is, at pos or the current position: a short one
// in one piece, a long one in its three parts without a copy of its payload.
int write_direct(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload) {
  const auto length = static_cast<std::int32_t>(payload.size());
  std::array<std::byte, 4> frame{};
  store_length(frame.data(), length);
  constexpr std::size_t small = 512;
  if (payload.size() <= small) {
    std::array<std::byte, small + 8> framed;
    std::memcpy(framed.data(), frame.data(), 4);
    if (!payload.empty()) std::memcpy(framed.data() + 4, payload.data(), payload.size());
    std::memcpy(framed.data() + 4 + payload.size(), frame.data(), 4);
    const std::span<const std::byte> whole(framed.data(), payload.size() + 8);
    return pos ? fio::write_stream(unit, *pos, whole) : fio::write_stream(unit, whole);
  }
  int status = pos ? fio::write_stream(unit, *pos, frame) : fio::write_stream(unit, frame);
  if (status == 0) status = fio::write_stream(unit, payload);
  if (status == 0) status = fio::write_stream(unit, frame);
  return status;
}

// write_framed; held tells whether the record was left in the open batch.
int write_framed_held(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload,
                      bool& held) {
  held = false;
  if (static_cast<std::int64_t>(payload.size()) > max_int4) return fio::err_record_length;
  if (b.unit != unit) return write_direct(unit, pos, payload);
  const std::int64_t next = b.start + static_cast<std::int64_t>(b.used);
  const std::size_t framed = payload.size() + 8;
  if ((!pos || *pos == next) && framed <= batch_bytes) {
    const int status = make_room(framed);
    std::byte* at = b.base + b.used;
    store_length(at, static_cast<std::int32_t>(payload.size()));
    if (!payload.empty()) std::memcpy(at + 4, payload.data(), payload.size());
    store_length(at + 4 + payload.size(), static_cast<std::int32_t>(payload.size()));
    b.used += framed;
    held = true;
    return status;
  }
  // A record too long for the batch, or one written elsewhere: the held bytes
  // go first, and the batch goes on after the record.
  const int status = hand_over();
  const std::int64_t at = pos ? *pos : b.start;
  const int written = write_direct(unit, at, payload);
  b.start = at + static_cast<std::int64_t>(framed);
  return status != 0 ? status : written;
}

}  // namespace

write_batch::write_batch(std::int32_t unit, std::int64_t pos) {
  if (b.unit >= 0) {
    // A batch is open already: this one leaves the records to it.
    open_ = false;
    return;
  }
  b.unit = unit;
  b.start = pos;
  b.used = 0;
  b.checked = false;
  b.staged = true;  // until the file layer gives no room
}

write_batch::~write_batch() {
  if (!open_ || b.unit < 0) return;
  hand_over();
  b.unit = -1;
}

bool write_batch::finish() {
  if (!open_) return true;
  open_ = false;
  if (b.unit < 0) return true;
  const bool checked = b.checked;
  const std::string_view routine = b.routine;
  const std::int32_t place = b.place;
  const int status = hand_over();
  b.unit = -1;
  if (status > 0 && !checked) return false;
  return checked ? rweh::check_write(routine, place, status) : true;
}

std::optional<batch_mark> mark_batch(std::int32_t unit, std::size_t room) {
  if (b.unit != unit || b.used + room > batch_bytes) return std::nullopt;
  return batch_mark{b.start, b.used, b.checked, b.routine, b.place};
}

bool rewind_batch(std::int32_t unit, const batch_mark& mark) {
  if (b.unit != unit || b.start != mark.start || b.used < mark.used) return false;
  b.used = mark.used;
  b.checked = mark.checked;
  b.routine = mark.routine;
  b.place = mark.place;
  return true;
}

std::optional<std::int64_t> next_position(std::int32_t unit) {
  if (b.unit == unit) return b.start + static_cast<std::int64_t>(b.used);
  return fio::position(unit);
}

std::byte* begin_record(std::int32_t unit, std::size_t length) {
  b.length = length;
  b.pending = 0;
  b.in_batch = b.unit == unit && length + 8 <= batch_bytes;
  std::byte* at = nullptr;
  if (b.in_batch) {
    b.pending = make_room(length + 8);
    at = b.base + b.used;
  } else {
    if (b.own_capacity < length + 8) {
      b.own.reset(new std::byte[length + 8]);
      b.own_capacity = length + 8;
    }
    at = b.own.get();
  }
  store_length(at, static_cast<std::int32_t>(length));
  return at + 4;
}

int end_record(std::int32_t unit) {
  if (b.in_batch) {
    store_length(b.base + b.used + 4 + b.length, static_cast<std::int32_t>(b.length));
    b.used += b.length + 8;
    return b.pending;
  }
  bool held = false;
  return write_framed_held(unit, std::nullopt, std::span<const std::byte>(b.own.get() + 4, b.length), held);
}

bool end_record(std::int32_t unit, std::string_view routine, std::int32_t place) {
  const bool in_batch = b.in_batch;
  const int status = end_record(unit);
  if (in_batch) note_checked(routine, place);
  return rweh::check_write(routine, place, status);
}

std::byte* begin_record_up_to(std::int32_t unit, std::size_t max_length) {
  std::byte* payload = begin_record(unit, max_length);
  // Framed at the end, with the length then known.
  return payload;
}

bool end_record(std::int32_t unit, std::size_t length, std::string_view routine, std::int32_t place) {
  b.length = length;
  if (b.in_batch) {
    store_length(b.base + b.used, static_cast<std::int32_t>(length));
  } else {
    store_length(b.own.get(), static_cast<std::int32_t>(length));
  }
  return end_record(unit, routine, place);
}

std::byte* batch_room(std::int32_t unit, std::size_t n, int& status) {
  status = 0;
  if (b.unit != unit || n > batch_bytes) return nullptr;
  status = make_room(n);
  return b.base + b.used;
}

void commit_room(std::size_t used, std::string_view routine, std::int32_t place) {
  b.used += used;
  if (used > 0) note_checked(routine, place);
}

int write_records(std::int32_t unit, std::span<const std::byte> framed) {
  if (b.unit != unit) return fio::write_stream(unit, framed);
  if (framed.size() <= batch_bytes) {
    const int status = make_room(framed.size());
    if (!framed.empty()) std::memcpy(b.base + b.used, framed.data(), framed.size());
    b.used += framed.size();
    return status;
  }
  const int status = hand_over();
  const int written = fio::write_stream(unit, b.start, framed);
  b.start += static_cast<std::int64_t>(framed.size());
  return status != 0 ? status : written;
}

int write_framed(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload) {
  bool held = false;
  return write_framed_held(unit, pos, payload, held);
}

bool write_record(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload,
                  std::string_view routine, std::int32_t place) {
  bool held = false;
  const int status = write_framed_held(unit, pos, payload, held);
  if (held) note_checked(routine, place);
  return rweh::check_write(routine, place, status);
}

int write_name_record(std::int32_t unit, std::string_view name) {
  field_cursor{begin_record(unit, name_record_length)}.text(name, header_name_width);
  return end_record(unit);
}

bool write_descriptor_record(std::int32_t unit, std::string_view type, std::string_view storage,
                             std::string_view long_name, std::span<const std::int32_t> dims,
                             std::string_view routine, std::int32_t place) {
  store_descriptor(begin_record(unit, descriptor_length(dims.size())), type, storage, long_name, dims);
  return end_record(unit, routine, place);
}

bool write_key_record(std::int32_t unit, std::string_view key, std::string_view routine, std::int32_t place) {
  store_key(begin_record(unit, key_record_length), key);
  return end_record(unit, routine, place);
}

bool write_meta_record(std::int32_t unit, char file_type, char transfer_type, std::string_view storage,
                       std::string_view role, std::span<const std::int32_t> lead, std::span<const std::int32_t> dims,
                       std::string_view routine, std::int32_t place) {
  store_meta(begin_record(unit, meta_length(lead.size() + dims.size())), file_type, transfer_type, storage, role,
             lead, dims);
  return end_record(unit, routine, place);
}

bool write_friends_record(std::int32_t unit, std::span<const m_str::str> keys, std::string_view routine,
                          std::int32_t place) {
  field_cursor c{begin_record(unit, friends_fixed_length + 4 * keys.size())};
  c.blanks(long_lead_in).i4(static_cast<std::int32_t>(keys.size()));
  for (const m_str::str& k : keys) c.text(k.view(), key_width);
  return end_record(unit, routine, place);
}

bool write_subheader_records(std::int32_t unit, const subheader_fields& f, const subheader_places& at) {
  const std::size_t key_framed = key_record_length + 8;
  const std::size_t meta_payload = meta_length(f.lead.size() + f.dims.size());
  const std::size_t friends_payload = friends_fixed_length + 4 * f.friends.size();
  const std::size_t total = key_framed + meta_payload + 8 + friends_payload + 8;
  // One by one they would each find room without a hand-over exactly when
  // all three fit behind the held bytes.
  std::byte* room = nullptr;
  if (b.unit == unit && b.staged && b.used + total <= batch_bytes) room = fio::stream_room(unit, b.used + total);
  if (room == nullptr) {
    return write_key_record(unit, f.key, at.key_routine, at.key_place) &&
           write_meta_record(unit, f.file_type, f.transfer_type, f.storage, f.role, f.lead, f.dims, at.routine,
                             at.meta_place) &&
           write_friends_record(unit, f.friends, at.routine, at.friends_place);
  }
  b.base = room;
  std::byte* out = room + b.used;
  auto framed = [&](std::size_t length, auto&& store) {
    store_length(out, static_cast<std::int32_t>(length));
    store(out + 4);
    store_length(out + 4 + length, static_cast<std::int32_t>(length));
    out += length + 8;
  };
  framed(key_record_length, [&](std::byte* p) { store_key(p, f.key); });
  framed(meta_payload, [&](std::byte* p) {
    store_meta(p, f.file_type, f.transfer_type, f.storage, f.role, f.lead, f.dims);
  });
  framed(friends_payload, [&](std::byte* p) {
    field_cursor c{p};
    c.blanks(long_lead_in).i4(static_cast<std::int32_t>(f.friends.size()));
    for (const m_str::str& k : f.friends) c.text(k.view(), key_width);
  });
  b.used += total;
  note_checked(at.key_routine, at.key_place);
  return true;
}

int read_length(std::int32_t unit, std::optional<std::int64_t> pos, std::int32_t& length) {
  std::byte raw[4] = {};
  // A peek: walking from record to record reads only the length fields.
  const int status = fio::peek_stream(unit, pos ? *pos : fio::position(unit).value_or(1), raw);
  length = get<std::int32_t>(raw, 0);
  return status;
}

bool read_record(std::int32_t unit, std::optional<std::int64_t> pos, record& rec, std::string_view routine,
                 std::int32_t place, std::size_t lead_in) {
  rec.length = 0;
  rec.pos = pos ? *pos : fio::position(unit).value_or(1);

  // The checks of the read, its lengths and the payload's lead-in, as every
  // way below reads it.
  auto checked = [&](int status, std::int32_t length, std::int32_t trailing) {
    const std::size_t shown = std::min(lead_in, rec.payload.size());
    // A record that passes every test needs no call of the checks.
    if (status == 0 && trailing == length && shown == lead_in && all_blank(rec.payload.data(), shown)) return true;
    const std::string_view lead(reinterpret_cast<const char*>(rec.payload.data()), shown);
    bool ok = rweh::check_read(routine, place, status, length, trailing, lead);
    if (ok && rec.payload.size() < lead_in) ok = length_mismatch(routine, place);
    return ok;
  };
  // A record that the unit's read buffer holds whole, within the file, is
  // taken there in one step: its length is not negative and reaches no
  // further than the file, so only the read's own checks remain.
  const std::byte* held = nullptr;
  std::int32_t held_length = 0;
  int status = fio::view_framed(unit, rec.pos, held_length, held);
  if (status == 0 && held != nullptr) {
    rec.length = held_length;
    rec.payload.set_view(held, static_cast<std::size_t>(held_length));
    std::int32_t trailing = 0;
    std::memcpy(&trailing, held + held_length, 4);
    return checked(0, held_length, trailing);
  }

  // The length field is read through the unit's buffer (not peeked as
  // read_length does): the payload that follows then comes from the same fill.
  // (A failed view made the read's checks already: its status stands.)
  std::byte raw[4] = {};
  if (status == 0) status = fio::read_stream(unit, rec.pos, raw);
  const std::int32_t length = get<std::int32_t>(raw, 0);
  if (status != 0) {
    rec.payload.clear();
    rweh::check_read(routine, place, status, 0, 0, "");
    return false;
  }
  rec.length = length;
  // The length field is checked before it sizes anything: a negative length,
  // or one that reaches past the end of the file (a cut record).
  if (length < 0) {
    rec.payload.clear();
    return length_mismatch(routine, place);
  }
  const std::int64_t size = fio::file_size(unit).value_or(0);
  if (rec.pos + 8 + static_cast<std::int64_t>(length) - 1 > size) {
    rec.payload.clear();
    rweh::report_failure(routine, place, rweh::err_end_of_file);
    return false;
  }

  // The payload and the trailing length field, read in place when the unit's
  // read buffer holds them (the length field was just read through it), else
  // into the record's own buffer.
  const auto body_size = static_cast<std::size_t>(length) + 4;
  const std::byte* in_buffer = nullptr;
  if (fio::view_stream(unit, rec.pos + 4, body_size, in_buffer) == 0 && in_buffer != nullptr) {
    rec.payload.set_view(in_buffer, static_cast<std::size_t>(length));
    return checked(0, length,
                   get<std::int32_t>(std::span<const std::byte>(in_buffer, body_size), static_cast<std::size_t>(length)));
  }

  // The record's own buffer is kept from one record to the next: a reader of
  // a block of equal records allocates it once. Its bytes are not cleared
  // before the read; a read that fails leaves them cleared, never as they were.
  read_buffer* own = nullptr;
  try {
    own = &rec.payload.own(body_size);
  } catch (const std::bad_alloc&) {
    rec.payload.own(0);
    termination::out_of_memory(routine, "a record of " + std::to_string(body_size) + " bytes");
  }
  read_buffer& body = *own;
  const int status2 = fio::read_stream(unit, rec.pos + 4, body);
  if (status2 != 0) std::fill(body.begin(), body.end(), std::byte{0});
  const std::int32_t trailing = get<std::int32_t>(body, static_cast<std::size_t>(length));
  rec.payload.set_own(static_cast<std::size_t>(length));
  return checked(status2, length, status2 == 0 ? trailing : length);
}

// ---------------------------------------------------------------- decoding

std::optional<std::int64_t> element_count(std::span<const std::int32_t> dims) {
  std::int64_t n = 1;
  for (std::int32_t d : dims) {
    if (d < 0) return std::nullopt;
    n *= d;
    if (n > max_int4) return std::nullopt;
  }
  return n;
}

bool decode_name(const record& rec, std::string& name, std::string_view routine, std::int32_t place) {
  if (rec.length != name_record_length) return length_mismatch(routine, place);
  name = payload_in(rec.payload).text(0, header_name_width);
  return true;
}

bool decode_descriptor(const record& rec, descriptor_record& d, std::string_view routine, std::int32_t place) {
  const payload_in in(rec.payload);
  if (in.size() < static_cast<std::size_t>(descriptor_fixed_length)) return length_mismatch(routine, place);
  const std::int32_t ndim = in.i4(80);
  if (ndim < 0) return bad_size(routine, place);
  if (static_cast<std::int64_t>(in.size()) != descriptor_fixed_length + 4 * static_cast<std::int64_t>(ndim)) {
    return length_mismatch(routine, place);
  }
  // Assigned in place: a record kept from header to header reuses the room
  // of its texts (the long name is too long to be held inline).
  set_text(d.type, in.view(4, type_code_width));
  set_text(d.storage, in.view(6, storage_width));
  set_text(d.long_name, in.view(10, long_name_width));
  return read_sizes(in, 84, ndim, d.dims, routine, place);
}

bool decode_key(const record& rec, std::string& key, std::string_view routine, std::int32_t place) {
  if (rec.length != key_record_length) return length_mismatch(routine, place);
  key = payload_in(rec.payload).text(short_lead_in, key_width);
  return true;
}

bool decode_meta(const record& rec, meta_record& m, std::string_view routine, std::int32_t place) {
  const payload_in in(rec.payload);
  if (in.size() < static_cast<std::size_t>(meta_fixed_length)) return length_mismatch(routine, place);
  const std::int32_t ndim = in.i4(24);
  if (ndim < 0) return bad_size(routine, place);
  if (static_cast<std::int64_t>(in.size()) != meta_fixed_length + 4 * static_cast<std::int64_t>(ndim)) {
    return length_mismatch(routine, place);
  }
  m.file_type = in.view(8, 1)[0];
  m.transfer_type = in.view(9, 1)[0];
  set_text(m.storage, in.view(10, storage_width));
  set_text(m.role, in.view(14, role_width));
  return read_sizes(in, 28, ndim, m.dims, routine, place);
}

bool decode_friends(const record& rec, std::vector<std::string>& keys, std::string_view routine,
                    std::int32_t place) {
  const payload_in in(rec.payload);
  if (in.size() < static_cast<std::size_t>(friends_fixed_length)) return length_mismatch(routine, place);
  const std::int32_t k = in.i4(8);
  if (k < 0) return bad_size(routine, place);
  if (static_cast<std::int64_t>(in.size()) != friends_fixed_length + 4 * static_cast<std::int64_t>(k)) {
    return length_mismatch(routine, place);
  }
  set_texts<key_width>(keys, in, static_cast<std::size_t>(k), 12);
  return true;
}

bool decode_set_element(const record& rec, set_element_record& s, std::string_view routine,
                        std::int32_t place) {
  const payload_in in(rec.payload);
  const auto size = static_cast<std::int64_t>(in.size());
  if (size < set_element_fixed_length) return length_mismatch(routine, place);
  const std::int32_t n = in.i4(12);
  if (n < 0) return bad_size(routine, place);
  // The count e sits after the n arguments: it must lie inside the payload.
  const std::int64_t e_off = 32 + 17 * static_cast<std::int64_t>(n);
  if (e_off + 4 > size) return length_mismatch(routine, place);
  const std::int32_t e = in.i4(static_cast<std::size_t>(e_off));
  if (e < 0) return bad_size(routine, place);
  if (size != set_element_fixed_length + 17 * static_cast<std::int64_t>(n) + 12 * static_cast<std::int64_t>(e)) {
    return length_mismatch(routine, place);
  }
  const auto un = static_cast<std::size_t>(n);
  s.nsets = in.i4(4);
  s.rank_flag = in.i4(8) != 0;
  // A record kept from header to header reuses the room of its texts and lists.
  set_text(s.coef_name, in.view(16, set_name_width));
  s.labelled = in.i4(28) != 0;
  set_texts<set_name_width>(s.set_names, in, un, 32);
  s.statuses.assign(in.view(32 + 12 * un, un));
  s.element_positions.clear();
  for (std::size_t a = 0; a < un; ++a) s.element_positions.push_back(in.i4(32 + 13 * un + 4 * a));
  set_texts<set_name_width>(s.element_names, in, static_cast<std::size_t>(e), 36 + 17 * un);
  return true;
}

// ---------------------------------------------------------------- versions

// The code is taken as a field of two characters (cut or blank-padded) and
// told apart by its characters, without building the field.
type_class classify_type_code(std::string_view code) {
  const char a = padded_at(code, 0);
  const char b = padded_at(code, 1);
  switch (a) {
    case '1':
      if (b == 'C') return type_class::version1;
      break;
    case '2':
      if (b == 'I' || b == 'R') return type_class::version1;
      break;
    case 'R':
      if (b == 'E' || b == 'L') return type_class::version1;
      break;
    case 'V':
      if (b == '3' || b == '4') return type_class::version3;
      if (b >= '0' && b <= '9') return type_class::newer;
      break;
    case '0':
      if (b == '3') return type_class::retired;
      break;
    case 'D':
      if (b == 'E' || b == 'L') return type_class::retired;
      break;
    default:
      break;
  }
  return type_class::unknown;
}

std::int32_t header_version_of(std::string_view code) {
  // The field of two characters is built only for the reports of the stops.
  const auto field = [code] { return fixed_text::pad(code, type_code_width); };
  switch (classify_type_code(code)) {
    case type_class::version1:
      return 1;
    case type_class::version3:
      return 3;
    case type_class::retired:
      termination::error_stop(tag_parse_main_header, "Found previous attempted version " + field(),
                              termination::prog_err_id);
      return 0;
    case type_class::newer: {
      const std::string c = field();
      kr_output::kr_to_out("t", 0, "A more recent version of this program is required to read files containing version ",
                           std::string_view(c).substr(1, 1), " Headers.");
      termination::error_stop(tag_parse_main_header, "This program is too old to deal with files header Type " + c,
                              termination::user_err_id);
      return 0;
    }
    case type_class::unknown:
      break;
  }
  termination::error_stop(tag_parse_main_header, "Unknown Header Type " + field(), termination::user_err_id);
  return 0;
}

bool check_consistency_v1(const descriptor_record& d) {
  // The type and storage are compared as fields of 2 and 4 characters.
  const auto type_is = [&d](std::string_view t) { return padded_equals(d.type, t); };
  const auto storage_is = [&d](std::string_view t) { return padded_equals(d.storage, t); };
  const auto ndim = d.dims.size();
  bool ok = true;
  if (type_is("1C") || type_is("2I") || type_is("2R")) {
    if (ndim != 2) {
      rweh::report_damaged(tag_check_consistency_v1, "Number of dimensions on Header /= 2");
      ok = false;
    }
    if (!storage_is("FULL")) {
      rweh::report_damaged(tag_check_consistency_v1, "Storage Type /= FULL");
      ok = false;
    }
  } else if (type_is("RE") || type_is("RL")) {
    if (ndim != 7) {
      rweh::report_damaged(tag_check_consistency_v1, "Number of dimensions on Header /= 7");
      ok = false;
    }
    if (!storage_is("FULL") && !storage_is("SPSE")) {
      rweh::report_damaged(tag_check_consistency_v1, "Storage Type Unknown");
      ok = false;
    }
  }
  return ok;
}

void report_not_header_file(std::int32_t unit) {
  const std::string name = fio::name_of(unit).value_or("");
  termination::error_stop(tag_parse_next_header,
                          "Not a header array file or corrupted file " + std::string(fixed_text::trim_right(name)),
                          termination::user_err_id);
}

}  // namespace har_records
