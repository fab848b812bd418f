// The test and conversion of unformatted sequential files between this system's
// record layout and the Lahey layout (krtclf), and the quiet test on opening
// that tells whether a file is in the Lahey layout (krlahtbf).

#include "har_array/krtclf.h"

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

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "har_array/record_layouts.h"
#include "startup/unit_pool.h"

namespace {

constexpr std::string_view krtclf_tag = "KRTCLF";
constexpr std::string_view krlahtbf_tag = "KRLAHTBF";

// Width of the message field of krtclf.
constexpr std::size_t message_width = 80;

constexpr std::string_view empty_file = "This is an emtpy file";
constexpr std::string_view not_lahey = "This is not a Lahey file";
constexpr std::string_view not_fujitsu = "This is not a Fujitsu file";

enum class layout { lahey, fujitsu };

struct input_code {
  layout lay;
  bool quick;
};

std::optional<input_code> decode_input(std::string_view code) {
  const std::string_view c = fixed_text::trim_right(code);
  if (c == "lah") return input_code{layout::lahey, false};
  if (c == "laq") return input_code{layout::lahey, true};
  if (c == "fuj") return input_code{layout::fujitsu, false};
  if (c == "fuq") return input_code{layout::fujitsu, true};
  return std::nullopt;
}

std::optional<layout> decode_output(std::string_view code) {
  const std::string_view c = fixed_text::trim_right(code);
  if (c == "lah") return layout::lahey;
  if (c == "fuj") return layout::fujitsu;
  return std::nullopt;
}

std::array<std::byte, 4> length_bytes(std::int32_t length) {
  const auto v = static_cast<std::uint32_t>(length);
  return {static_cast<std::byte>(v & 0xFFU), static_cast<std::byte>((v >> 8) & 0xFFU),
          static_cast<std::byte>((v >> 16) & 0xFFU), static_cast<std::byte>((v >> 24) & 0xFFU)};
}

std::int32_t length_value(const std::array<std::byte, 4>& b) {
  const std::uint32_t v = std::to_integer<std::uint32_t>(b[0]) | (std::to_integer<std::uint32_t>(b[1]) << 8) |
                          (std::to_integer<std::uint32_t>(b[2]) << 16) |
                          (std::to_integer<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(v);
}

// Number of bytes of the end marker of a record of `length` payload bytes
// whose start marker had `n` further bytes.
int end_marker_bytes(std::int64_t length, int n) {
  const std::int64_t v = length + n;
  if (v <= 62) return 1;
  if (v <= 16382) return 2;
  if (v <= 4194302) return 3;
  return 4;
}

// How the reading of the input ended.
enum class flow {
  checks_end,  // came to the end of the checks (the whole file, a refusal or a mismatch)
  abandoned,   // a stop of the run returned to the routine under an error-handling context
};

// One run of the converter.
struct converter {
  explicit converter(termination::status_ref caller_status) : errmes(caller_status) {}

  layout in_lay = layout::lahey;
  bool quick = false;
  std::optional<layout> out_lay;
  bool silent = false;
  termination::status_ref errmes;
  std::string in_name;
  std::string out_name;   // the name the caller asked for
  std::string part_name;  // the file the records are written to first
  std::int32_t in_unit = 0;
  std::int32_t out_unit = 0;
  bool out_open = false;
  bool result = false;
  std::string message;  // the message field: blank or one of the three refusals

  void say(const std::string& text) const {
    if (!silent) kr_output::kr_to_out_1("t", 0, text);
  }

  // A read inside a record: a failure or the end of the file there stops the run.
  bool read_inside(std::span<std::byte> bytes) const {
    if (fio::read_stream(in_unit, bytes) == 0) return true;
    termination::error_stop(krtclf_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, in_unit);
    return false;
  }

  bool write_out(std::span<const std::byte> bytes) const {
    const int ios = fio::write_stream(out_unit, bytes);
    if (ios == 0) return true;
    termination::error_stop(krtclf_tag, errmes.view(), termination::write_err_id, ios, out_unit);
    return false;
  }

  // Stops the run when a record of `length` bytes cannot fit in what is left
  // of the input, so that a damaged length never sizes a buffer.
  bool fits_in_input(std::int64_t length) const {
    const std::int64_t size = fio::file_size(in_unit).value_or(0);
    const std::int64_t next = fio::position(in_unit).value_or(1);
    if (length <= size - (next - 1)) return true;
    termination::error_stop(krtclf_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, in_unit);
    return false;
  }

  flow refuse(std::string_view text) {
    message = text;
    return flow::checks_end;
  }

  std::string_view not_in_layout() const { return in_lay == layout::lahey ? not_lahey : not_fujitsu; }

  // Deletes an old file of the output name and opens the file the records go
  // to; false (with the message written) when there will be no output.
  bool open_output();
  // Checks the first byte of the input.
  std::optional<flow> check_start();
  // Copies the records; ends at the end of the checks.
  flow copy_records();
  // Closes the output, giving it its name when the whole input was converted.
  void finish_output(bool converted);
};

bool converter::open_output() {
  std::error_code ec;
  if (std::filesystem::equivalent(in_name, out_name, ec)) {
    // The input itself: it is never deleted.
    say("Unable to delete existing version of file \\\\b" + kr_output::literal_text(out_name));
    return false;
  }
  fio::open_spec old_spec;
  old_spec.name = out_name;
  old_spec.status = fio::file_status::old;
  old_spec.access = fio::file_access::stream;
  old_spec.form = fio::file_form::unformatted;
  old_spec.action = fio::file_action::read;
  if (!out_name.empty() && fio::open(out_unit, old_spec) == 0 && fio::close(out_unit, true) != 0) {
    say("Unable to delete existing version of file \\\\b" + kr_output::literal_text(out_name));
    return false;
  }
  // Whatever still stands under the name (a directory, a file that could not
  // be opened) would keep a new file from being made there.
  const bool name_taken = std::filesystem::exists(std::filesystem::symlink_status(out_name, ec));
  if (!out_name.empty() && !name_taken) {
    for (int k = 1; k <= 9 && !out_open; ++k) {
      const std::string candidate = out_name + ".part" + (k == 1 ? std::string() : std::to_string(k));
      fio::open_spec spec;
      spec.name = candidate;
      spec.status = fio::file_status::new_file;
      spec.access = fio::file_access::stream;
      spec.form = fio::file_form::unformatted;
      const int ios = fio::open(out_unit, spec);
      if (ios == 0) {
        out_open = true;
        part_name = candidate;
      } else if (ios != EEXIST) {
        break;
      }
    }
  }
  if (!out_open) {
    say("Unable to open new file \\\\b" + kr_output::literal_text(out_name));
    return false;
  }
  // Deleted by a stop of the run that comes while it is being written.
  termination_types::add_file_handle(out_unit, "", "delete", part_name);
  return true;
}

std::optional<flow> converter::check_start() {
  std::array<std::byte, 1> first{};
  const int ios = fio::read_stream(in_unit, first);
  if (ios == fio::iostat_end) return refuse(empty_file);
  if (ios != 0) return flow::checks_end;
  if (in_lay == layout::lahey) {
    if (first[0] != record_layouts::lahey_file_start) return refuse(not_lahey);
    return std::nullopt;
  }
  const int rew = fio::rewind(in_unit);
  if (rew != 0) {
    kr_output::kr_to_out_1("t", 0,
                           "\\\\n Error rewinding unit " + kr_output::num(in_unit) +
                               ". IOSTAT=" + kr_output::num(rew));
    errmes.set("E-Rewind error ");
    termination::error_stop(krtclf_tag, errmes.view(), termination::read_err_id, rew, in_unit);
    return flow::abandoned;
  }
  return std::nullopt;
}

flow converter::copy_records() {
  for (;;) {
    // The start length.
    std::int32_t length = 0;
    std::int32_t n = 0;
    if (in_lay == layout::lahey) {
      bool eof = false;
      get_rl(in_unit, silent, length, n, eof, errmes);
      if (eof) {
        result = true;
        return flow::checks_end;
      }
      if (length < 0) return flow::abandoned;
    } else {
      std::array<std::byte, 4> b{};
      const std::int64_t before = fio::position(in_unit).value_or(1);
      const int ios = fio::read_stream(in_unit, b);
      if (ios == fio::iostat_end && fio::position(in_unit).value_or(before) == before) {
        result = true;
        return flow::checks_end;
      }
      if (ios != 0) {
        // A length cut short is a file that ends inside a record.
        termination::error_stop(krtclf_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, in_unit);
        return flow::abandoned;
      }
      length = length_value(b);
    }

    if (quick) {
      result = length == 4;
      return result ? flow::checks_end : refuse(not_in_layout());
    }
    // No record of the Fujitsu layout has a negative length.
    if (length < 0) return refuse(not_fujitsu);

    // The payload must fit in what is left of the input.
    if (!fits_in_input(length)) return flow::abandoned;

    std::int32_t written_n = 0;
    if (out_open) {
      if (*out_lay == layout::lahey) {
        wr_lse(out_unit, "s", length, written_n, errmes);
        if (written_n < 0) return flow::abandoned;
      } else if (!write_out(length_bytes(length))) {
        return flow::abandoned;
      }
    }

    // The payload.
    std::vector<std::byte> buffer;
    try {
      buffer.resize(static_cast<std::size_t>(length > 0 ? length : 1));
    } catch (const std::bad_alloc&) {
      termination::error_stop(krtclf_tag, errmes.view(), termination::alloc_err_id, 5014);
      return flow::abandoned;
    }
    const std::span<std::byte> payload(buffer.data(), static_cast<std::size_t>(length));
    if (!read_inside(payload)) return flow::abandoned;
    if (out_open && !write_out(payload)) return flow::abandoned;
    buffer = {};

    // The end length.
    std::int64_t end_length = 0;
    if (in_lay == layout::lahey) {
      const int count = end_marker_bytes(length, n);
      std::array<std::byte, 4> b{};
      for (int i = 0; i < count; ++i) {
        if (!read_inside(std::span<std::byte>(b.data() + i, 1))) return flow::abandoned;
      }
      // Stored in reverse order: the byte read last is b0.
      if ((std::to_integer<int>(b[static_cast<std::size_t>(count - 1)]) & 3) != count - 1) return refuse(not_lahey);
      std::uint32_t coded = 0;
      for (int k = 0; k < count; ++k)
        coded |= std::to_integer<std::uint32_t>(b[static_cast<std::size_t>(count - 1 - k)]) << (8 * k);
      end_length = static_cast<std::int64_t>(coded >> 2) - n - 1;
    } else {
      std::array<std::byte, 4> b{};
      if (!read_inside(b)) return flow::abandoned;
      end_length = length_value(b);
    }
    if (end_length != length) return refuse(not_in_layout());

    if (out_open) {
      if (*out_lay == layout::lahey) {
        std::int32_t end_n = 0;
        wr_lse(out_unit, "e", length + written_n + 1, end_n, errmes);
        if (end_n < 0) return flow::abandoned;
      } else if (!write_out(length_bytes(length))) {
        return flow::abandoned;
      }
    }
  }
}

void converter::finish_output(bool converted) {
  if (!out_open) return;
  std::error_code ec;
  if (!converted) {
    fio::close(out_unit, true);
    std::filesystem::remove(part_name, ec);
    termination_types::delete_file_handle(out_unit);
    return;
  }
  const int ios = fio::close(out_unit, false);
  termination_types::delete_file_handle(out_unit);
  if (ios != 0) {
    // The last bytes did not reach the file.
    std::filesystem::remove(part_name, ec);
    result = false;
    termination::error_stop(krtclf_tag, errmes.view(), termination::write_err_id, ios, out_unit);
    return;
  }
  std::filesystem::rename(part_name, out_name, ec);
  if (ec) {
    std::filesystem::remove(part_name, ec);
    result = false;
    say("Unable to open new file \\\\b" + kr_output::literal_text(out_name));
  }
}

// Takes a unit from the pool; false when the pool refused and the stop
// returned, with the pool's status text in errmes.
bool take_unit(std::int32_t& unit, termination::status_ref errmes) {
  std::string st(termination::status_width, ' ');
  krunit("new", unit, st);
  if (!termination::is_error(st)) return true;
  errmes.set(st);
  return false;
}

void give_back(std::int32_t unit) {
  std::string st(termination::status_width, ' ');
  krunit("end", unit, st);
}

}  // namespace

void krtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
            std::string_view wrflnm, bool silent, bool& doneok, bool& result, termination::status_ref errmes) {
  kr_callinfo::guard guard(krtclf_tag);
  doneok = false;
  result = false;

  const std::optional<input_code> in = decode_input(rdfltp);
  if (!in) {
    errmes.set("E-Unexpected RDFLTP");
    termination::error_stop(krtclf_tag, errmes.view(), termination::prog_err_id);
    return;
  }
  std::optional<layout> out;
  if (!fixed_text::trim_right(wrfltp).empty()) {
    out = decode_output(wrfltp);
    if (!out) {
      errmes.set("E-Unexpected WRFLTP");
      termination::error_stop(krtclf_tag, errmes.view(), termination::prog_err_id);
      return;
    }
  }

  converter c(errmes);
  c.in_lay = in->lay;
  c.quick = in->quick;
  c.out_lay = out;
  c.silent = silent;
  c.in_name = fixed_text::trim_right(rdflnm);
  c.out_name = fixed_text::trim_right(wrflnm);

  if (!take_unit(c.in_unit, errmes)) return;
  if (!take_unit(c.out_unit, errmes)) {
    give_back(c.in_unit);
    return;
  }

  fio::open_spec in_spec;
  in_spec.name = c.in_name;
  in_spec.status = fio::file_status::old;
  in_spec.access = fio::file_access::stream;
  in_spec.form = fio::file_form::unformatted;
  in_spec.action = fio::file_action::read;
  if (c.in_name.empty() || fio::open(c.in_unit, in_spec) != 0) {
    c.say("Unable to open old file \\\\b" + kr_output::literal_text(c.in_name));
    doneok = true;
    give_back(c.in_unit);
    give_back(c.out_unit);
    return;
  }
  termination_types::add_file_handle(c.in_unit, "", "keep", c.in_name);

  flow f = flow::checks_end;
  const bool output_ready = !out || c.open_output();
  if (output_ready) {
    bool lead_written = true;
    if (c.out_open && *out == layout::lahey) {
      const std::array<std::byte, 1> start{record_layouts::lahey_file_start};
      lead_written = c.write_out(start);
    }
    if (!lead_written) {
      f = flow::abandoned;
    } else if (const std::optional<flow> early = c.check_start()) {
      f = *early;
    } else {
      f = c.copy_records();
    }
  }

  if (f == flow::checks_end) {
    doneok = true;
    if (!c.result && !c.silent && !c.message.empty()) {
      kr_output::kr_to_out_1("t", 0, "\\\\n " + fixed_text::pad(c.message, message_width) + ".\\\\n");
    }
  }

  fio::close(c.in_unit, false);
  termination_types::delete_file_handle(c.in_unit);
  c.finish_output(f == flow::checks_end && c.result && !c.quick);
  give_back(c.in_unit);
  give_back(c.out_unit);
  result = c.result;
  if (f == flow::abandoned) doneok = false;
}

void krlahtbf(std::string_view filnam, std::int32_t& omess, termination::status_ref errmes) {
  kr_callinfo::guard guard(krlahtbf_tag);
  if (!krtlf(errmes)) return;
  bool doneok = false;
  bool result = false;
  krtclf("laq", filnam, " ", " ", true, doneok, result, errmes);
  if (doneok && result) omess = 22;
}
