// The file-level headers XXWT, the write type of a file, and XXNB, the fill
// length of its records (declared in seq_layout.h). Kept apart from the
// counted-block routines because writing them on a Header Array file goes
// through the Header Array file layer.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "textnum/install_constants.h"
#include "base/krbas1.h"
#include "base/kr_output.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_construct.h"
#include "har/har_container.h"
#include "har/har_files.h"
#include "har/har_records.h"
#include "har/har_writer.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"

namespace {

constexpr std::string_view krflwt_tag = "KRFLWT";
constexpr std::string_view xxwt = "XXWT";
constexpr std::string_view xxwt_long_name = "How this file is written - ha or 4b";
constexpr std::string_view krflnb_tag = "KRFLNB";
constexpr std::string_view xxnb = "XXNB";
constexpr std::string_view xxnb_long_name = "How many blanks before each non-header record on this file";
// The fill length of files without XXNB.
constexpr std::int32_t default_blanks = 4;
// The fill before each counted-block record of the older layout.
constexpr std::string_view four_blanks = "    ";
// Named records looked at before a file counts as one without XXWT.
constexpr std::int32_t maxheadtoread = 5;
// Bytes of a version-1 descriptor record of a 1C header up to its two sizes:
// fill, type, storage, long name, number of dimensions, two dimensions.
constexpr std::size_t descriptor_bytes = har_records::descriptor_fixed_length + 8;

// A file whose records contradict themselves, or that holds a value no
// valid file holds, is a damaged input: a user error naming the file.
void damaged_stop(std::int32_t unit, std::string_view text, termination::status_ref errmes) {
  std::string name;
  if (!fio::name_into(unit, name)) name = "(unnamed)";
  kr_output::kr_to_out("t", 0, "\\\\n %% The file \"", kr_output::literal_text(name), "\" is damaged.");
  termination::reading_run_file::named();
  termination::status_stop(krflwt_tag, text, termination::user_err_id, errmes);
}

// The write type's data record is read by the counted-block readers, whose
// stops on a record that contradicts itself say what is wrong but not where.
// While it is read the file is named before such a stop (as a damaged file,
// a user error), unless the caller reads this file as a run file of its own
// kind, which then names it.
class reading_headers {
 public:
  explicit reading_headers(std::int32_t unit) {
    const auto& files = termination::vars().run_files_read;
    if (files.empty() || files.back().unit != unit) reading_.emplace("a Header Array file", unit);
  }

 private:
  std::optional<termination::reading_run_file> reading_;
};

std::int32_t le32(const std::byte* b) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::to_integer<std::uint32_t>(b[i]);
  return static_cast<std::int32_t>(v);
}

// ---------------------------------------------------------------- writing

// XXWT as a version-1 Header Array character header of one string of two
// characters (version 1 whatever the writing choice, since that is the form
// the reading side looks for). The index owns its copy of the value.
void write_xxwt_header(std::int32_t unit, std::string_view value) {
  auto owned = data_container_types::make_owned<char>(2);
  owned.view(1) = value[0];
  owned.view(2) = value[1];
  data_container_types::data_args args;
  args.cdat = owned.view;
  args.should_release = true;
  args.owner = owned.owner;
  args.data_dim = har_arrays::dim_list{1};
  args.c_len = 2;
  create_header_methods::set_header_data_obj(unit, xxwt, 'c', std::nullopt, args);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, xxwt, xxwt_long_name, key);
  create_header_methods::add_header_friend(unit, xxwt, m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unit, xxwt, 1);
}

// XXWT in the older layout: its name record and one counted-block record.
void write_xxwt_4b(std::int32_t unit, std::string_view value, termination::status_ref errmes) {
  har_records::payload_out name;
  name.text(xxwt, 4);
  if (const int ios = fio::write_record(unit, name.bytes()); ios != 0) {
    termination::error_stop(krflwt_tag, errmes.view(), termination::write_err_id, ios, unit);
    return;
  }
  std::int32_t mmrlch = 0;
  std::string st(termination::status_width, ' ');
  krbnf1("mmrlch", mmrlch, st);
  wr1c1b(unit, 1, value, 2, 1, 1, mmrlch, four_blanks, errmes);
}

// ---------------------------------------------------------------- reading

// What was found after the name record "XXWT".
struct xxwt_shape {
  bool descriptor = false;  // a version-1 descriptor record precedes the data record
  std::int32_t nstrings = 1;
  std::int32_t strlen = 2;
};

// The receiving array for the strings of XXWT: sizes taken from the file are
// capped by the file's size, so that a damaged file never sizes a large buffer.
struct receiving_array {
  std::int32_t dim = 1;
  std::int32_t len = 2;
  std::vector<char> chars;
};

receiving_array receiving_for(const xxwt_shape& s, std::int64_t file_size) {
  receiving_array r;
  const std::int64_t fs = std::max<std::int64_t>(file_size, 1);
  r.len = static_cast<std::int32_t>(std::clamp<std::int64_t>(s.strlen, 0, fs));
  const std::int64_t most = std::max<std::int64_t>(1, fs / std::max<std::int32_t>(r.len, 1));
  r.dim = static_cast<std::int32_t>(std::clamp<std::int64_t>(s.nstrings, 1, most));
  r.chars.assign(static_cast<std::size_t>(r.dim) * static_cast<std::size_t>(r.len), ' ');
  return r;
}

xxwt_shape shape_of_descriptor(const std::byte* d) {
  xxwt_shape s;
  s.descriptor = true;
  s.nstrings = le32(d + har_records::descriptor_fixed_length);
  s.strlen = le32(d + har_records::descriptor_fixed_length + 4);
  return s;
}

// The write type stored after the name record "XXWT" on a sequential unit
// (positioned after the name record). False when a stop returned.
bool read_xxwt_sequential(std::int32_t unit, std::string& value, termination::status_ref errmes) {
  std::vector<std::byte> rec;
  if (const int ios = fio::read_record(unit, rec); ios != 0) {
    termination::read_stop(krflwt_tag, ios, unit, errmes);
    return false;
  }
  xxwt_shape shape;
  if (rec.size() >= har_records::descriptor_fixed_length) {
    if (rec.size() < descriptor_bytes) {
      termination::read_stop(krflwt_tag, fio::err_corrupt_file, unit, errmes);
      return false;
    }
    shape = shape_of_descriptor(rec.data());
  } else if (const int ios = fio::backspace(unit); ios != 0) {
    // The older form: the record read is already the data record.
    termination::read_stop(krflwt_tag, ios, unit, errmes);
    return false;
  }
  receiving_array r = receiving_for(shape, fio::file_size(unit).value_or(0));
  std::int32_t total = 0;
  const reading_headers reading(unit);
  r1c1bd(unit, r.dim, xxwt, r.chars, r.len, 1, total, four_blanks, krbas1::vars().tfilpb, errmes);
  value.assign(r.chars.data(), static_cast<std::size_t>(r.len));
  return true;
}

// The same on a stream unit, the name record ending just before pos.
bool read_xxwt_stream(std::int32_t unit, std::int64_t pos, std::string& value, termination::status_ref errmes) {
  std::array<std::byte, 4> lead{};
  if (const int ios = fio::read_stream(unit, pos, lead); ios != 0) {
    termination::read_stop(krflwt_tag, ios, unit, errmes);
    return false;
  }
  const std::int32_t length = le32(lead.data());
  xxwt_shape shape;
  if (length >= static_cast<std::int32_t>(har_records::descriptor_fixed_length)) {
    std::array<std::byte, descriptor_bytes> d{};
    std::array<std::byte, 4> tail{};
    if (const int ios = fio::read_stream(unit, pos + 4, d); ios != 0) {
      termination::read_stop(krflwt_tag, ios, unit, errmes);
      return false;
    }
    if (const int ios = fio::read_stream(unit, pos + 4 + length, tail); ios != 0) {
      termination::read_stop(krflwt_tag, ios, unit, errmes);
      return false;
    }
    if (le32(tail.data()) != length) {
      damaged_stop(unit, "Mismatch in records length", errmes);
      return false;
    }
    shape = shape_of_descriptor(d.data());
    pos += static_cast<std::int64_t>(length) + 8;
  }
  // xmrcbd reads from the unit's position: the start of the data record.
  if (const int ios = fio::read_stream(unit, pos, std::span<std::byte>()); ios != 0) {
    termination::read_stop(krflwt_tag, ios, unit, errmes);
    return false;
  }
  receiving_array r = receiving_for(shape, fio::file_size(unit).value_or(0));
  std::int32_t total = 0;
  const reading_headers reading(unit);
  xmrcbd(unit, r.dim, " ", r.chars, r.len, 1, shape.strlen, total, four_blanks, krbas1::vars().tfilpb, errmes);
  value.assign(r.chars.data(), static_cast<std::size_t>(r.len));
  return true;
}

// Looks at the records from the start of the file for XXWT. found is false
// when the file ended, or more than maxheadtoread named records passed,
// without it. False when a stop returned.
bool find_write_type(std::int32_t unit, bool stream, bool& found, std::string& value,
                     termination::status_ref errmes) {
  found = false;
  auto& tfilpb = krbas1::vars().tfilpb;
  std::int32_t named = 0;
  std::int64_t pos = 1;
  std::vector<std::byte> rec;
  for (;;) {
    if (stream) {
      std::array<std::byte, 4> lead{};
      std::array<std::byte, 4> first{};
      std::array<std::byte, 4> tail{};
      int ios = fio::read_stream(unit, pos, lead);
      if (ios == 0) ios = fio::read_stream(unit, pos + 4, first);
      const std::int32_t length = le32(lead.data());
      if (ios == 0 && length < 0) {
        // A negative length would never move on through the file.
        damaged_stop(unit, "Mismatch in records length", errmes);
        return false;
      }
      if (ios == 0) ios = fio::read_stream(unit, pos + 4 + length, tail);
      if (ios == fio::iostat_end) return true;
      if (ios != 0) {
        termination::read_stop(krflwt_tag, ios, unit, errmes);
        return false;
      }
      if (le32(tail.data()) != length) {
        damaged_stop(unit, "Mismatch in records length", errmes);
        return false;
      }
      tfilpb = std::string_view(reinterpret_cast<const char*>(first.data()), first.size());
      pos += static_cast<std::int64_t>(length) + 8;
    } else {
      const int ios = fio::read_record(unit, rec);
      if (ios == fio::iostat_end) return true;
      if (ios == 0 && rec.size() < 4) {
        termination::read_stop(krflwt_tag, fio::err_corrupt_file, unit, errmes);
        return false;
      }
      if (ios != 0) {
        termination::read_stop(krflwt_tag, ios, unit, errmes);
        return false;
      }
      tfilpb = std::string_view(reinterpret_cast<const char*>(rec.data()), 4);
    }
    if (tfilpb.blank()) continue;
    ++named;
    if (tfilpb.view() == xxwt) {
      found = true;
      return stream ? read_xxwt_stream(unit, pos, value, errmes) : read_xxwt_sequential(unit, value, errmes);
    }
    if (named > maxheadtoread) return true;
  }
}

}  // namespace

void krflwt(std::string_view action, std::int32_t thisunit, krrun::field_ref thisfilewritetype,
            termination::status_ref errmes) {
  if (action == "wr") {
    const std::string value = fixed_text::pad(thisfilewritetype.view(), 2);
    auto& v = krbas1::vars();
    v.putcv_write_log_report = false;
    if (value == "4b") {
      write_xxwt_4b(thisunit, value, errmes);
    } else {
      write_xxwt_header(thisunit, value);
    }
    v.putcv_write_log_report = true;
    if (value != "4b" && value != "ha")
      termination::status_stop(krflwt_tag, "E-Unexpected WriteType:" + value, termination::prog_err_id, errmes);
    return;
  }
  if (action == "rd") {
    const auto spec = fio::spec_of(thisunit);
    const bool stream = spec && spec->access == fio::file_access::stream;
    krrew(thisunit, errmes);
    bool found = false;
    std::string value;
    if (!find_write_type(thisunit, stream, found, value, errmes)) return;
    thisfilewritetype.set(found ? std::string_view(value) : std::string_view("4b"));
    const std::string got = fixed_text::pad(thisfilewritetype.view(), 2);
    if (got != "4b" && got != "ha") {
      damaged_stop(thisunit, "E-Unexpected WriteType:" + std::string(thisfilewritetype.view()), errmes);
      return;
    }
    krrew(thisunit, errmes);
    return;
  }
  termination::status_stop(krflwt_tag, "E-Unexpected ACTION:" + std::string(action), termination::prog_err_id, errmes);
}

void krflnb(std::string_view action, std::int32_t thisunit, std::int32_t& numberofblanks,
            termination::status_ref errmes) {
  if (action == "wr") {
    const std::array<std::int32_t, 1> value{numberofblanks};
    putiv(thisunit, xxnb, value, 1, 1, 1, 1, xxnb_long_name, errmes);
    return;
  }
  if (action == "rd") {
    if (!har_files::file_has_header(thisunit, xxnb)) {
      numberofblanks = default_blanks;
      return;
    }
    std::array<std::int32_t, 1> value{numberofblanks};
    std::string lname(xxnb_long_name.size(), ' ');
    getimc(thisunit, xxnb, value, 1, 1, 1, 1, lname, errmes);
    numberofblanks = value[0];
    return;
  }
  const std::string text = "E-Unexpected ACTION:" + std::string(action);
  errmes.set(text);
  termination::error_stop(krflnb_tag, text, termination::prog_err_id);
}
