// Splitting the statement loops of the Auxiliary Statement file into temporary
// files of their own, every record checked (split_axs_loops), and giving each
// loop record the unit of its file (assign_loop_axs_files).

#include "runfiles/axs_splitting.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <random>
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "tables/qbqgcom1.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"

namespace axs_splitting {

namespace {
axs_splitting_state g;
const bool registered = run_state::add_reset([] { g = axs_splitting_state{}; });

constexpr std::string_view split_tag = "split_axs_loops";
constexpr std::string_view assign_tag = "assign_loop_axs_files";
constexpr std::string_view bad_read = "Bad Read in axs file";
// Tries at a fresh temporary name when a name is taken before it is created.
constexpr int name_tries = 10;

std::int32_t int_of(std::span<const std::byte, 4> b) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(std::to_integer<std::uint8_t>(b[k])) << (8 * k);
  return static_cast<std::int32_t>(u);
}

// Stops the run for a damaged Statement file, saying what is wrong.
void damaged(std::string_view name, std::string_view what, int ios, std::int32_t unit,
             termination::status_ref errmes) {
  kr_output::kr_to_out("t", 0, "\\\\n %% The Auxiliary Statement file ", kr_output::literal_text(name),
                       "\\\\n   is damaged: ", what, ".");
  errmes.set(bad_read);
  termination::error_stop(split_tag, errmes.view(), termination::read_err_id, ios, unit);
}

// An open that failed because the run holds as many files open as it may
// (or the system's table is full): said so, as every such open is, and the
// run stopped. false for any other failure.
bool out_of_open_files(std::string_view what, int ios, termination::status_ref errmes) {
  if (!say_out_of_open_files(what, ios)) return false;
  termination::status_stop(split_tag, "E-Run out of open files", termination::user_err_id, errmes);
  return true;
}

// Takes a unit and creates a fresh temporary loop file on it, exclusively.
bool new_loop_file(std::int32_t& unit, termination::status_ref errmes) {
  std::string desc = "AXSLP ";
  kruni2("new", unit, desc, errmes);
  // A fresh name in the system's temporary directory, created exclusively
  // (a name taken in the meantime is simply passed over).
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec);
  std::random_device rd;
  for (int t = 0; t < name_tries; ++t) {
    const auto name = (ec ? std::filesystem::path(".") : dir) /
                      ("kr" + std::to_string(rd()) + std::to_string(rd()) + "taxs");
    fio::open_spec spec;
    spec.name = name.string();
    spec.status = fio::file_status::new_file;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    const int ios = fio::open(unit, spec);
    if (ios == 0) return true;
    if (out_of_open_files("make a loop file of the Auxiliary Statement file", ios, errmes)) return false;
  }
  errmes.set("E-Unable to create a loop file of the Auxiliary Statement file");
  termination::error_stop(split_tag, errmes.view(), termination::user_err_id);
  return false;
}

bool write(std::int32_t unit, std::span<const std::byte> bytes, termination::status_ref errmes) {
  const int ios = fio::write_stream(unit, bytes);
  if (ios == 0) return true;
  termination::error_stop(split_tag, errmes.view(), termination::write_err_id, ios, unit);
  return false;
}

}  // namespace

axs_splitting_state& vars() { return g; }

void split_axs_loops(std::int32_t axsun, std::string_view axsfile, termination::status_ref errmes) {
  kr_callinfo::guard guard(split_tag);
  g.unit_list.clear();
  std::vector<std::int32_t> unit_stack;
  const std::string name(fixed_text::trim_right(axsfile));

  fio::open_spec spec;
  spec.name = name;
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  spec.action = fio::file_action::read;
  if (const int ios = fio::open(axsun, spec); ios != 0) {
    if (out_of_open_files("open \"" + kr_output::literal_text(name) + "\"", ios, errmes)) return;
    errmes.set("E-Unable to open essential file " + name);
    termination::error_stop(split_tag, errmes.view(), termination::user_err_id);
    return;
  }

  std::int32_t top = 0;
  if (!new_loop_file(top, errmes)) return;
  g.unit_list.push_back(top);
  unit_stack.push_back(top);

  std::vector<std::byte> buf(static_cast<std::size_t>(buffer_length) + 8);
  for (;;) {
    std::array<std::byte, 4> lb{};
    const auto at = fio::position(axsun).value_or(1);
    const auto size = fio::file_size(axsun).value_or(0);
    if (at > size) break;  // the end of the file, between records
    if (size - at + 1 < 4) {
      damaged(name, "the file ends inside a record length", fio::err_corrupt_file, axsun, errmes);
      return;
    }
    int ios = fio::read_stream(axsun, lb);
    if (ios != 0) {
      damaged(name, "a record length cannot be read", ios, axsun, errmes);
      return;
    }
    const std::int32_t len = int_of(lb);
    if (len < 0 || len > buffer_length) {
      damaged(name, "a record length of " + std::to_string(len) + " bytes is out of range", fio::err_record_length,
              axsun, errmes);
      return;
    }
    if (size - (at + 4) + 1 < static_cast<std::int64_t>(len) + 4) {
      damaged(name, "the file ends inside a record", fio::err_corrupt_file, axsun, errmes);
      return;
    }
    const auto payload = std::span<std::byte>(buf.data(), static_cast<std::size_t>(len) + 4);
    ios = fio::read_stream(axsun, payload);
    if (ios != 0) {
      damaged(name, "a record cannot be read", ios, axsun, errmes);
      return;
    }
    if (int_of(std::span<const std::byte, 4>(payload.data() + len, 4)) != len) {
      damaged(name, "a record's trailing length differs from its leading length", fio::err_corrupt_file, axsun,
              errmes);
      return;
    }
    // The whole framed record: leading length, payload, trailing length.
    std::vector<std::byte> rec(lb.size() + payload.size());
    std::copy(lb.begin(), lb.end(), rec.begin());
    std::copy(payload.begin(), payload.end(), rec.begin() + static_cast<std::ptrdiff_t>(lb.size()));
    if (!write(unit_stack.back(), rec, errmes)) return;
    if (len != action_length) continue;
    const auto kind = std::string{static_cast<char>(payload[4]), static_cast<char>(payload[5])};
    const auto flag = static_cast<char>(payload[10]);
    if (kind != "lp") continue;
    if (flag == 'b') {
      std::int32_t u = 0;
      if (!new_loop_file(u, errmes)) return;
      if (!write(u, rec, errmes)) return;
      g.unit_list.push_back(u);
      unit_stack.push_back(u);
    } else if (flag == 'e') {
      if (unit_stack.size() <= 1) {
        damaged(name, "a loop ends that has not begun", fio::err_corrupt_file, axsun, errmes);
        return;
      }
      unit_stack.pop_back();
    }
  }
  if (unit_stack.size() != 1) {
    damaged(name, "a loop has not ended at the end of the file", fio::err_corrupt_file, axsun, errmes);
    return;
  }

  // The throw-away top-level copy goes; the loop files are reopened as
  // sequential files, temporary copies deleted at the end of the run.
  for (std::size_t i = 0; i < g.unit_list.size(); ++i) {
    std::int32_t u = g.unit_list[i];
    const std::string fname = fio::name_of(u).value_or("");
    if (i == 0) {
      fio::close(u, true);
      krunit("end", u, errmes);
      continue;
    }
    fio::close(u, false);
    std::int32_t acrecl = 0;
    bool ok = false;
    opseq(u, fname, "old", "unformatted", 0, acrecl, ok, errmes);
    if (!ok) {
      errmes.set("E-Unable to open essential file " + fname);
      termination::error_stop(split_tag, errmes.view(), termination::user_err_id);
      return;
    }
    std::string blank = "      ";
    kruni2("tempcopy", u, blank, errmes);
    termination_types::set_file_handle(u, "AXS split", "delete");
  }
  g.unit_list[0] = axsun;
  fio::close(axsun, false);
}

void assign_loop_axs_files(std::int32_t numloop, termination::status_ref errmes) {
  kr_callinfo::guard guard(assign_tag);
  std::vector<std::int32_t> stack;
  std::size_t i = 0;
  if (g.unit_list.empty()) g.unit_list.push_back(0);
  stack.push_back(g.unit_list[0]);
  auto& loops = qbqgcom1::vars().loopigarray;
  for (std::int32_t k = 0; k < numloop && k < static_cast<std::int32_t>(loops.size()); ++k) {
    auto& rec = loops[static_cast<std::size_t>(k)];
    if (rec.beginendtype == 'b') {
      ++i;
      stack.push_back(i < g.unit_list.size() ? g.unit_list[i] : 0);
    } else if (rec.beginendtype == 'e') {
      if (!stack.empty()) stack.pop_back();
    }
    rec.switch_axsun = stack.empty() ? 0 : stack.back();
  }
  if (stack.size() != 1) {
    errmes.set("Stack not done");
    termination::error_stop(assign_tag, errmes.view(), termination::prog_err_id);
    return;
  }
}

}  // namespace axs_splitting
