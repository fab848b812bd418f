#include "modules/har/krtclf.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "modules/fileio/fio.h"
#include "modules/fixed_text.h"
#include "subs/base/kr_output.h"
#include "subs/base/termination_types.h"
#include "subs/startup/io_reports.h"
#include "subs/startup/krrun.h"
#include "subs/startup/unit_pool.h"

namespace krtclf_layout {

int marker_size(std::int64_t x) {
  if (x <= 63) return 1;
  if (x <= 16383) return 2;
  if (x <= 4194303) return 3;
  return 4;
}

}  // namespace krtclf_layout

namespace {

constexpr std::string_view krtclf_tag = "KRTCLF";

// Byte that starts every file in the variable-marker layout.
constexpr std::byte variable_file_start{253};
// Largest value a variable-marker marker can hold.
constexpr std::int64_t variable_marker_limit = (std::int64_t{1} << 30) - 1;
// Data bytes moved at a time, so that a damaged length never asks for a huge buffer.
constexpr std::size_t chunk_bytes = 65536;

enum class layout { fixed, variable };

struct layout_code {
  layout lay;
  bool test_only;
};

std::optional<layout_code> decode(std::string_view code) {
  const std::string_view c = fixed_text::trim_right(code);
  if (c == "fuj") return layout_code{layout::fixed, false};
  if (c == "fuq") return layout_code{layout::fixed, true};
  if (c == "lah") return layout_code{layout::variable, false};
  if (c == "laq") return layout_code{layout::variable, true};
  return std::nullopt;
}

std::string_view layout_name(layout lay) {
  return lay == layout::fixed ? "fixed-marker" : "variable-marker";
}

// How a piece of the work ended.
enum class outcome {
  ok,       // carried on / reached the end of the file
  refused,  // the file is not in the layout, or a marker does not agree
  stopped,  // a fatal stop returned under an error-handling context
};

// One converter run: the input unit, the output unit (0 when only reading) and
// the messages it may print.
struct session {
  std::string in_name;
  std::string out_name;   // intermediate file written while converting
  std::int32_t in_unit = 0;
  std::int32_t out_unit = 0;
  bool silent = false;
  termination::status_ref errmes;
  std::int64_t record = 0;  // number of the record being read

  void note(const std::string& message) const {
    if (!silent) kr_output::kr_to_out_1("t", 0, message);
  }

  // Reads bytes.size() bytes at the current position; got is how many came.
  int read(std::span<std::byte> bytes, std::size_t& got) const {
    const std::int64_t before = fio::position(in_unit).value_or(1);
    const int ios = fio::read_stream(in_unit, bytes);
    got = static_cast<std::size_t>(fio::position(in_unit).value_or(before) - before);
    return ios;
  }

  outcome read_error(int ios) {
    errmes.set("E-Read error");
    termination::error_stop(krtclf_tag, errmes.view(), termination::read_err_id, ios, in_unit);
    return outcome::stopped;
  }

  outcome end_inside_record() {
    errmes.set("E--END OF FILE DURING READ");
    termination::error_stop(krtclf_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, in_unit);
    return outcome::stopped;
  }

  outcome write_error(int ios) {
    errmes.set("E-WRITE ERROR");
    termination::error_stop(krtclf_tag, errmes.view(), termination::write_err_id, ios, out_unit);
    return outcome::stopped;
  }

  // Reads exactly bytes.size() bytes inside a record: the end of the file
  // there is an end of file during a read.
  outcome read_inside(std::span<std::byte> bytes) {
    std::size_t got = 0;
    const int ios = read(bytes, got);
    if (ios == fio::iostat_end) return end_inside_record();
    if (ios != 0) return read_error(ios);
    return outcome::ok;
  }

  outcome write(std::span<const std::byte> bytes) {
    if (out_unit == 0) return outcome::ok;
    const int ios = fio::write_stream(out_unit, bytes);
    if (ios != 0) return write_error(ios);
    return outcome::ok;
  }

  outcome not_in_layout(layout lay) {
    note(" (File \\\\b'" + in_name + "'\\\\b is not in the " + std::string(layout_name(lay)) + " layout.)");
    return outcome::refused;
  }
};

// The marker bytes of x: byte k holds bits 8k to 8k+7 of 4x + (count - 1).
std::vector<std::byte> variable_marker(std::int64_t x) {
  const int count = krtclf_layout::marker_size(x);
  const std::uint64_t v = static_cast<std::uint64_t>(x) * 4 + static_cast<std::uint64_t>(count - 1);
  std::vector<std::byte> bytes(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::byte>((v >> (8 * k)) & 0xFF);
  return bytes;
}

std::array<std::byte, 4> fixed_marker(std::int32_t length) {
  const auto v = static_cast<std::uint32_t>(length);
  return {static_cast<std::byte>(v & 0xFF), static_cast<std::byte>((v >> 8) & 0xFF),
          static_cast<std::byte>((v >> 16) & 0xFF), static_cast<std::byte>((v >> 24) & 0xFF)};
}

std::int32_t fixed_value(const std::array<std::byte, 4>& b) {
  const std::uint32_t v = std::to_integer<std::uint32_t>(b[0]) | (std::to_integer<std::uint32_t>(b[1]) << 8) |
                          (std::to_integer<std::uint32_t>(b[2]) << 16) |
                          (std::to_integer<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(v);
}

// Reads a leading marker. at_end is set when the file ends before its first
// byte (the end of the records); length receives the record length and size
// the marker's byte count.
outcome read_leading(session& s, layout lay, bool& at_end, std::int64_t& length, int& size) {
  at_end = false;
  if (lay == layout::fixed) {
    std::array<std::byte, 4> b{};
    std::size_t got = 0;
    const int ios = s.read(b, got);
    if (ios == fio::iostat_end && got == 0) {
      at_end = true;
      return outcome::ok;
    }
    if (ios == fio::iostat_end) return s.end_inside_record();
    if (ios != 0) return s.read_error(ios);
    length = fixed_value(b);
    size = 4;
    if (length < 0) {
      s.note(" (Record " + io_reports::number_text(s.record) + " of file \\\\b'" + s.in_name +
             "'\\\\b has a negative length.)");
      return outcome::refused;
    }
    return outcome::ok;
  }
  std::array<std::byte, 4> b{};
  std::size_t got = 0;
  const int ios = s.read(std::span<std::byte>(b.data(), 1), got);
  if (ios == fio::iostat_end) {
    at_end = true;
    return outcome::ok;
  }
  if (ios != 0) return s.read_error(ios);
  const int more = std::to_integer<int>(b[0]) & 3;
  if (more > 0) {
    if (outcome o = s.read_inside(std::span<std::byte>(b.data() + 1, static_cast<std::size_t>(more)));
        o != outcome::ok)
      return o;
  }
  std::uint64_t v = 0;
  for (int k = 0; k <= more; ++k) v |= std::to_integer<std::uint64_t>(b[static_cast<std::size_t>(k)]) << (8 * k);
  length = static_cast<std::int64_t>(v >> 2);
  size = more + 1;
  return outcome::ok;
}

// Reads and checks the trailing marker of a record of `length` data bytes
// whose leading marker took `lead` bytes.
outcome read_trailing(session& s, layout lay, std::int64_t length, int lead) {
  const std::string disagrees = " (Record " + io_reports::number_text(s.record) + " of file \\\\b'" + s.in_name +
                                "'\\\\b: its trailing marker does not agree with its leading marker.)";
  if (lay == layout::fixed) {
    std::array<std::byte, 4> b{};
    if (outcome o = s.read_inside(b); o != outcome::ok) return o;
    if (fixed_value(b) != length) {
      s.note(disagrees);
      return outcome::refused;
    }
    return outcome::ok;
  }
  const std::int64_t expected = length + lead;
  if (expected > variable_marker_limit) {
    s.note(disagrees);
    return outcome::refused;
  }
  const int count = krtclf_layout::marker_size(expected);
  std::array<std::byte, 4> b{};
  if (outcome o = s.read_inside(std::span<std::byte>(b.data(), static_cast<std::size_t>(count)));
      o != outcome::ok)
    return o;
  // Stored in reverse: the last byte read is byte 0 of the marker.
  std::uint64_t v = 0;
  for (int k = 0; k < count; ++k)
    v |= std::to_integer<std::uint64_t>(b[static_cast<std::size_t>(count - 1 - k)]) << (8 * k);
  const bool count_agrees = static_cast<int>(v & 3) == count - 1;
  const bool value_agrees = static_cast<std::int64_t>(v >> 2) - lead == length;
  if (!count_agrees || !value_agrees) {
    s.note(disagrees);
    return outcome::refused;
  }
  return outcome::ok;
}

outcome write_leading(session& s, layout lay, std::int64_t length) {
  if (lay == layout::fixed) {
    const auto m = fixed_marker(static_cast<std::int32_t>(length));
    return s.write(m);
  }
  return s.write(variable_marker(length));
}

outcome write_trailing(session& s, layout lay, std::int64_t length) {
  if (lay == layout::fixed) {
    const auto m = fixed_marker(static_cast<std::int32_t>(length));
    return s.write(m);
  }
  const std::int64_t lead = krtclf_layout::marker_size(length);
  std::vector<std::byte> m = variable_marker(length + lead);
  std::vector<std::byte> reversed(m.rbegin(), m.rend());
  return s.write(reversed);
}

// Whether a record of this length can be written in the target layout.
bool fits(layout lay, std::int64_t length) {
  if (lay == layout::fixed) return length <= 2147483647;
  return length + krtclf_layout::marker_size(length) <= variable_marker_limit;
}

// The test of the start of a file: "laq" wants the byte 253 and a first
// record of 4 bytes, "fuq" a first record of 4 bytes.
outcome test_start(session& s, layout lay) {
  if (lay == layout::variable) {
    std::array<std::byte, 1> first{};
    std::size_t got = 0;
    const int ios = s.read(first, got);
    if (ios != 0 && ios != fio::iostat_end) return s.read_error(ios);
    if (ios == fio::iostat_end || first[0] != variable_file_start) return s.not_in_layout(lay);
    std::array<std::byte, 4> b{};
    const int ios2 = s.read(std::span<std::byte>(b.data(), 1), got);
    if (ios2 != 0 && ios2 != fio::iostat_end) return s.read_error(ios2);
    if (ios2 == fio::iostat_end) return s.not_in_layout(lay);
    const int more = std::to_integer<int>(b[0]) & 3;
    if (more > 0) {
      const int ios3 = s.read(std::span<std::byte>(b.data() + 1, static_cast<std::size_t>(more)), got);
      if (ios3 != 0 && ios3 != fio::iostat_end) return s.read_error(ios3);
      if (ios3 == fio::iostat_end) return s.not_in_layout(lay);
    }
    std::uint64_t v = 0;
    for (int k = 0; k <= more; ++k) v |= std::to_integer<std::uint64_t>(b[static_cast<std::size_t>(k)]) << (8 * k);
    return (v >> 2) == 4 ? outcome::ok : s.not_in_layout(lay);
  }
  std::array<std::byte, 4> b{};
  std::size_t got = 0;
  const int ios = s.read(b, got);
  if (ios != 0 && ios != fio::iostat_end) return s.read_error(ios);
  if (ios == fio::iostat_end || fixed_value(b) != 4) return s.not_in_layout(lay);
  return outcome::ok;
}

// Reads the whole file in layout `from`, writing each record in layout `to`
// when an output file is open.
outcome convert(session& s, layout from, layout to) {
  if (from == layout::variable) {
    std::array<std::byte, 1> first{};
    std::size_t got = 0;
    const int ios = s.read(first, got);
    if (ios != 0 && ios != fio::iostat_end) return s.read_error(ios);
    if (ios == fio::iostat_end || first[0] != variable_file_start) return s.not_in_layout(from);
  }
  if (to == layout::variable) {
    const std::array<std::byte, 1> start{variable_file_start};
    if (outcome o = s.write(start); o != outcome::ok) return o;
  }
  std::vector<std::byte> buffer;
  try {
    buffer.resize(chunk_bytes);
  } catch (const std::bad_alloc&) {
    s.errmes.set("E-Insufficient memory");
    termination::error_stop(krtclf_tag, s.errmes.view(), termination::alloc_err_id, 5014);
    return outcome::stopped;
  }
  for (;;) {
    ++s.record;
    bool at_end = false;
    std::int64_t length = 0;
    int lead = 0;
    if (outcome o = read_leading(s, from, at_end, length, lead); o != outcome::ok) return o;
    if (at_end) return outcome::ok;
    if (s.out_unit != 0 && !fits(to, length)) {
      s.note(" (Record " + io_reports::number_text(s.record) + " of file \\\\b'" + s.in_name +
             "'\\\\b is too long for the " + std::string(layout_name(to)) + " layout.)");
      return outcome::refused;
    }
    if (outcome o = write_leading(s, to, length); o != outcome::ok) return o;
    for (std::int64_t left = length; left > 0;) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk_bytes)));
      const std::span<std::byte> part(buffer.data(), n);
      if (outcome o = s.read_inside(part); o != outcome::ok) return o;
      if (outcome o = s.write(part); o != outcome::ok) return o;
      left -= static_cast<std::int64_t>(n);
    }
    if (outcome o = read_trailing(s, from, length, lead); o != outcome::ok) return o;
    if (outcome o = write_trailing(s, to, length); o != outcome::ok) return o;
  }
}

// Takes a unit from the pool; false when the pool refused (the fatal stop
// returned under an error-handling context).
bool take_unit(std::string_view description, std::int32_t& unit, termination::status_ref errmes) {
  std::string st(termination::status_width, ' ');
  kruni2("new", unit, description, st);
  if (st[0] == 'E') {
    errmes.set(st);
    return false;
  }
  return true;
}

void give_back(std::int32_t unit) {
  std::string st(termination::status_width, ' ');
  krunit("end", unit, st);
}

// Closes a unit of the converter and takes it off the registry.
int close_unit(std::int32_t unit, bool delete_file) {
  const int ios = fio::close(unit, delete_file);
  termination_types::delete_file_handle(unit);
  give_back(unit);
  return ios;
}

// Removes an existing file of the output name; false when it cannot be removed.
bool remove_existing(const std::string& name) {
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(name, ec);
  if (ec || !std::filesystem::exists(st)) return true;
  if (std::filesystem::is_directory(st)) return false;
  return std::filesystem::remove(name, ec) && !ec;
}

// Creates, exclusively, the file the records are written to before they get
// the output name: the output name followed by ".part" or ".part2" to
// ".part9". Returns false when no such file could be created.
bool create_intermediate(session& s, const std::string& final_name) {
  for (int k = 1; k <= 9; ++k) {
    const std::string candidate = final_name + ".part" + (k == 1 ? std::string() : std::to_string(k));
    fio::open_spec spec;
    spec.name = candidate;
    spec.status = fio::file_status::new_file;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    spec.action = fio::file_action::readwrite;
    const int ios = fio::open(s.out_unit, spec);
    if (ios == 0) {
      s.out_name = candidate;
      // Deleted by a fatal stop that comes while it is being written.
      termination_types::add_file_handle(s.out_unit, "", "delete", candidate);
      return true;
    }
    if (ios != EEXIST) return false;
  }
  return false;
}

}  // namespace

void krtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
            std::string_view wrflnm, std::int32_t silent, std::int32_t& doneok, std::int32_t& result,
            termination::status_ref errmes) {
  doneok = 0;
  result = 0;
  const std::optional<layout_code> from = decode(rdfltp);
  if (!from) {
    errmes.set("E-Unexpected RDFLTP");
    termination::error_stop(krtclf_tag, errmes.view(), termination::prog_err_id);
    return;
  }
  std::optional<layout_code> to;
  if (!fixed_text::trim_right(wrfltp).empty()) {
    to = decode(wrfltp);
    if (!to) {
      errmes.set("E-Unexpected WRFLTP");
      termination::error_stop(krtclf_tag, errmes.view(), termination::prog_err_id);
      return;
    }
  }
  const bool writing = to.has_value() && !from->test_only;

  session s{.in_name = std::string(fixed_text::trim_right(rdflnm)), .out_name = {}, .errmes = errmes};
  s.silent = silent != 0;

  if (!take_unit("CNVRD ", s.in_unit, errmes)) return;
  fio::open_spec in_spec;
  in_spec.name = s.in_name;
  in_spec.status = fio::file_status::old;
  in_spec.access = fio::file_access::stream;
  in_spec.form = fio::file_form::unformatted;
  in_spec.action = fio::file_action::read;
  if (s.in_name.empty() || fio::open(s.in_unit, in_spec) != 0) {
    s.note(" (Unable to open file \\\\b'" + s.in_name + "'.)");
    give_back(s.in_unit);
    return;
  }
  termination_types::add_file_handle(s.in_unit, "", "keep", s.in_name);

  if (from->test_only) {
    const outcome o = test_start(s, from->lay);
    close_unit(s.in_unit, false);
    if (o == outcome::stopped) return;
    doneok = 1;
    result = o == outcome::ok ? 1 : 0;
    return;
  }

  const std::string final_name(fixed_text::trim_right(wrflnm));
  if (writing) {
    if (!remove_existing(final_name)) {
      s.note(" (Unable to delete existing file \\\\b'" + final_name + "'.)");
      close_unit(s.in_unit, false);
      return;
    }
    if (!take_unit("CNVWR ", s.out_unit, errmes)) {
      close_unit(s.in_unit, false);
      return;
    }
    if (final_name.empty() || !create_intermediate(s, final_name)) {
      s.note(" (Unable to create new file \\\\b'" + final_name + "'.)");
      give_back(s.out_unit);
      close_unit(s.in_unit, false);
      return;
    }
  }

  outcome o = convert(s, from->lay, writing ? to->lay : from->lay);
  close_unit(s.in_unit, false);
  if (writing) {
    if (o == outcome::ok) {
      const int ios = fio::close(s.out_unit, false);
      if (ios != 0) {
        // The unit is gone: a fatal stop could no longer delete the file.
        std::error_code ec;
        std::filesystem::remove(s.out_name, ec);
        o = s.write_error(ios);
      }
    }
    if (o == outcome::ok) {
      std::error_code ec;
      std::filesystem::rename(s.out_name, final_name, ec);
      if (ec) {
        s.note(" (Unable to create new file \\\\b'" + final_name + "'.)");
        o = outcome::refused;
      }
    }
    if (o != outcome::ok) {
      fio::close(s.out_unit, false);
      std::error_code ec;
      std::filesystem::remove(s.out_name, ec);
    }
    termination_types::delete_file_handle(s.out_unit);
    give_back(s.out_unit);
  }
  if (o == outcome::stopped) return;
  doneok = 1;
  result = o == outcome::ok ? 1 : 0;
}

void krlahtbf(std::string_view fname, std::int32_t& omess, termination::status_ref errmes) {
  if (!krtlf(errmes)) return;
  std::int32_t doneok = 0;
  std::int32_t result = 0;
  krtclf("laq", fname, " ", " ", 1, doneok, result, errmes);
  if (doneok == 1 && result == 1) omess = 22;
}
