#include "har/har_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/m_str.h"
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
bool read_sizes(const payload_in& in, std::size_t off, std::int32_t ndim, std::vector<std::int32_t>& dims,
                std::string_view routine, std::int32_t place) {
  dims.resize(static_cast<std::size_t>(ndim));
  for (std::int32_t i = 0; i < ndim; ++i) {
    dims[static_cast<std::size_t>(i)] = in.i4(off + 4 * static_cast<std::size_t>(i));
  }
  if (!element_count(dims)) return bad_size(routine, place);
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
std::string payload_in::text(std::size_t off, std::size_t n) const {
  return std::string(reinterpret_cast<const char*>(p_.data() + off), n);
}

descriptor_record marker_record() {
  return descriptor_record{std::string(marker_type), std::string(marker_storage),
                           fixed_text::pad(marker_long_name, long_name_width), {}};
}

byte_vec name_payload(std::string_view name) { return payload_out().text(name, header_name_width).take(); }

byte_vec descriptor_payload(const descriptor_record& d) {
  payload_out out;
  out.reserve(descriptor_fixed_length + 4 * d.dims.size());
  out.blanks(short_lead_in)
      .text(d.type, type_code_width)
      .text(d.storage, storage_width)
      .text(d.long_name, long_name_width)
      .i4(static_cast<std::int32_t>(d.dims.size()));
  for (std::int32_t v : d.dims) out.i4(v);
  return out.take();
}

byte_vec key_payload(std::string_view key) { return payload_out().blanks(short_lead_in).text(key, key_width).take(); }

byte_vec meta_payload(const meta_record& m) {
  payload_out out;
  out.reserve(meta_fixed_length + 4 * m.dims.size());
  out.blanks(long_lead_in)
      .text(std::string_view(&m.file_type, 1), 1)
      .text(std::string_view(&m.transfer_type, 1), 1)
      .text(m.storage, storage_width)
      .text(m.role, role_width)
      .i4(static_cast<std::int32_t>(m.dims.size()));
  for (std::int32_t v : m.dims) out.i4(v);
  return out.take();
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

int write_framed(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload) {
  if (static_cast<std::int64_t>(payload.size()) > max_int4) return fio::err_record_length;
  const auto length = static_cast<std::int32_t>(payload.size());
  std::array<std::byte, 4> frame{};
  std::memcpy(frame.data(), &length, 4);
  if constexpr (std::endian::native != std::endian::little) std::reverse(frame.begin(), frame.end());
  constexpr std::size_t small = 512;
  if (payload.size() <= small) {
    // A short record goes to the file layer in one piece.
    std::array<std::byte, small + 8> framed;
    std::memcpy(framed.data(), frame.data(), 4);
    if (!payload.empty()) std::memcpy(framed.data() + 4, payload.data(), payload.size());
    std::memcpy(framed.data() + 4 + payload.size(), frame.data(), 4);
    const std::span<const std::byte> whole(framed.data(), payload.size() + 8);
    return pos ? fio::write_stream(unit, *pos, whole) : fio::write_stream(unit, whole);
  }
  // A long one is handed over in its three parts, without a copy of its payload.
  int status = pos ? fio::write_stream(unit, *pos, frame) : fio::write_stream(unit, frame);
  if (status == 0) status = fio::write_stream(unit, payload);
  if (status == 0) status = fio::write_stream(unit, frame);
  return status;
}

bool write_record(std::int32_t unit, std::optional<std::int64_t> pos, std::span<const std::byte> payload,
                  std::string_view routine, std::int32_t place) {
  return rweh::check_write(routine, place, write_framed(unit, pos, payload));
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

  // The length field is read through the unit's buffer (not peeked as
  // read_length does): the payload that follows then comes from the same fill.
  std::byte raw[4] = {};
  const int status = fio::read_stream(unit, rec.pos, raw);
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

  // The record's buffer is kept from one record to the next: a reader of a
  // block of equal records allocates it once. Its bytes are not cleared before
  // the read; a read that fails leaves them cleared, never as they were.
  read_buffer& body = rec.payload;
  try {
    body.resize(static_cast<std::size_t>(length) + 4);
  } catch (const std::bad_alloc&) {
    body.clear();
    termination::error_stop(routine, "Allocation would exceed memory limit", termination::prog_err_id);
    return false;
  }
  const int status2 = fio::read_stream(unit, rec.pos + 4, body);
  if (status2 != 0) std::fill(body.begin(), body.end(), std::byte{0});
  const std::int32_t trailing = get<std::int32_t>(body, static_cast<std::size_t>(length));
  body.resize(static_cast<std::size_t>(length));

  const std::size_t shown = std::min(lead_in, rec.payload.size());
  const std::string lead(reinterpret_cast<const char*>(rec.payload.data()), shown);
  bool ok = rweh::check_read(routine, place, status2, length, status2 == 0 ? trailing : length, lead);
  if (ok && rec.payload.size() < lead_in) ok = length_mismatch(routine, place);
  return ok;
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
  d.type = in.text(4, type_code_width);
  d.storage = in.text(6, storage_width);
  d.long_name = in.text(10, long_name_width);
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
  m.file_type = in.text(8, 1)[0];
  m.transfer_type = in.text(9, 1)[0];
  m.storage = in.text(10, storage_width);
  m.role = in.text(14, role_width);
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
  keys.clear();
  keys.reserve(static_cast<std::size_t>(k));
  for (std::int32_t i = 0; i < k; ++i) keys.push_back(in.text(12 + 4 * static_cast<std::size_t>(i), key_width));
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
  s.coef_name = in.text(16, set_name_width);
  s.labelled = in.i4(28) != 0;
  s.set_names.clear();
  s.element_positions.clear();
  s.element_names.clear();
  for (std::size_t a = 0; a < un; ++a) s.set_names.push_back(in.text(32 + 12 * a, set_name_width));
  s.statuses = in.text(32 + 12 * un, un);
  for (std::size_t a = 0; a < un; ++a) s.element_positions.push_back(in.i4(32 + 13 * un + 4 * a));
  for (std::size_t j = 0; j < static_cast<std::size_t>(e); ++j) {
    s.element_names.push_back(in.text(36 + 17 * un + 12 * j, set_name_width));
  }
  return true;
}

// ---------------------------------------------------------------- versions

type_class classify_type_code(std::string_view code) {
  const std::string c = fixed_text::pad(code, type_code_width);
  if (c == "1C" || c == "2I" || c == "2R" || c == "RE" || c == "RL") return type_class::version1;
  if (c == "V3" || c == "V4") return type_class::version3;
  if (c == "03" || c == "DE" || c == "DL") return type_class::retired;
  if (c[0] == 'V' && c[1] >= '0' && c[1] <= '9') return type_class::newer;
  return type_class::unknown;
}

std::int32_t header_version_of(std::string_view code) {
  const std::string c = fixed_text::pad(code, type_code_width);
  switch (classify_type_code(c)) {
    case type_class::version1:
      return 1;
    case type_class::version3:
      return 3;
    case type_class::retired:
      termination::error_stop(tag_parse_main_header, "Found previous attempted version " + c,
                              termination::prog_err_id);
      return 0;
    case type_class::newer:
      kr_output::kr_to_out("t", 0, "A more recent version of this program is required to read files containing version ",
                           std::string_view(c).substr(1, 1), " Headers.");
      termination::error_stop(tag_parse_main_header, "This program is too old to deal with files header Type " + c,
                              termination::user_err_id);
      return 0;
    case type_class::unknown:
      break;
  }
  termination::error_stop(tag_parse_main_header, "Unknown Header Type " + c, termination::user_err_id);
  return 0;
}

bool check_consistency_v1(const descriptor_record& d) {
  const std::string type = fixed_text::pad(d.type, type_code_width);
  const std::string storage = fixed_text::pad(d.storage, storage_width);
  const auto ndim = d.dims.size();
  bool ok = true;
  if (type == "1C" || type == "2I" || type == "2R") {
    if (ndim != 2) {
      termination::error_stop(tag_check_consistency_v1, "Number of dimensions on Header /= 2", termination::user_err_id);
      ok = false;
    }
    if (storage != "FULL") {
      termination::error_stop(tag_check_consistency_v1, "Storage Type /= FULL", termination::user_err_id);
      ok = false;
    }
  } else if (type == "RE" || type == "RL") {
    if (ndim != 7) {
      termination::error_stop(tag_check_consistency_v1, "Number of dimensions on Header /= 7", termination::user_err_id);
      ok = false;
    }
    if (storage != "FULL" && storage != "SPSE") {
      termination::error_stop(tag_check_consistency_v1, "Storage Type Unknown", termination::user_err_id);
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
