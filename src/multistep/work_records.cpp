// Header records and counted vectors of the multi-step work files.
#include "multistep/work_records.h"

#include <algorithm>
#include <string>

#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/seq_layout.h"

namespace work_records {

namespace {

// Moves header records and real vectors to and from a unit, with the same four-character fill in
// front of the header data. A header is built as one payload and passes through put or get, which
// turn a failure into a stop and false; vectors go straight to the counted-block routines and
// report through errmes alone. The records do not say what they hold, so a reader must ask for
// them in the order and with the sizes they were written.
constexpr std::string_view fill = "    ";

bool put(std::string_view tag, std::int32_t unit, const har_records::payload_out& rec,
         termination::status_ref errmes) {
  if (const int ios = fio::write_record(unit, rec.bytes()); ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

bool get(std::string_view tag, std::int32_t unit, std::size_t need, std::vector<std::byte>& payload,
         termination::status_ref errmes) {
  int ios = fio::read_record(unit, payload);
  // A short record is treated as a corrupt file, so the offsets read later lie inside the payload;
  // a longer one passes.
  if (ios == 0 && payload.size() < need) ios = fio::err_corrupt_file;
  if (ios != 0) {
    termination::read_stop(tag, ios, unit, errmes);
    return false;
  }
  return true;
}

}  // namespace

bool write_header(std::string_view tag, std::int32_t unit, std::initializer_list<std::int32_t> values,
                  termination::status_ref errmes) {
  har_records::payload_out rec;
  rec.text(fill, 4);
  for (auto v : values) rec.i4(v);
  return put(tag, unit, rec, errmes);
}

bool read_header(std::string_view tag, std::int32_t unit, std::int32_t n, std::vector<std::int32_t>& values,
                 termination::status_ref errmes) {
  std::vector<std::byte> payload;
  if (!get(tag, unit, 4 + 4 * static_cast<std::size_t>(n), payload, errmes)) return false;
  const har_records::payload_in in(payload);
  // The old contents are dropped only after a good read. Integer k sits at byte 4 + 4k, so two
  // integers need 12 bytes and start at 4 and 8.
  values.clear();
  for (std::int32_t k = 0; k < n; ++k) values.push_back(in.i4(4 + 4 * static_cast<std::size_t>(k)));
  return true;
}

bool write_text(std::string_view tag, std::int32_t unit, std::string_view text, std::size_t width,
                termination::status_ref errmes) {
  har_records::payload_out rec;
  rec.text(fill, 4).text(text, width);
  return put(tag, unit, rec, errmes);
}

bool read_text(std::string_view tag, std::int32_t unit, std::size_t width, std::string& text,
               termination::status_ref errmes) {
  std::vector<std::byte> payload;
  if (!get(tag, unit, 4 + width, payload, errmes)) return false;
  text = har_records::payload_in(payload).text(4, width);
  return true;
}

void write_vector(std::int32_t unit, std::int32_t dim, std::span<const float> v, std::int32_t n, std::int32_t mmr,
                  termination::status_ref errmes) {
  // An empty v is replaced by a single zero, so that the array handed on has an element; the
  // dimension is likewise raised to at least 1 and n.
  const std::vector<float> one(1, 0.0f);
  const auto arr = v.empty() ? std::span<const float>(one) : v;
  wr1r1b(unit, std::max<std::int32_t>({dim, 1, n}), arr, 1, n, mmr, fill, errmes);
}

void read_vector(std::int32_t unit, std::int32_t dim, std::span<float> v, std::int32_t& n,
                 termination::status_ref errmes, std::string_view dimname) {
  std::string tf(4, ' ');
  // The limit given is the smaller of dim and the span's own size, so a dim larger than v does not
  // overstate the room.
  r1r1bd(unit, std::min<std::int32_t>(dim, static_cast<std::int32_t>(v.size())), dimname, v, 1, n, fill, tf, errmes);
}

}  // namespace work_records
