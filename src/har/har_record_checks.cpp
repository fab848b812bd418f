// The checks after every Header Array record read or written, the file and
// header they name, and the two-line report with the fatal stop when one fails.

#include "har/har_record_checks.h"

#include <optional>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace read_write_error_handler {

namespace {

// The context as recorded: the texts are made from the raw names only when
// they are asked for (a report), since the reader and writer record a
// context for every header they handle.
struct recorded_context {
  error_context texts;
  bool stale = false;      // the raw names are newer than the texts
  std::string file_name;   // name of the file open on the unit ("" for none)
  std::string header_name; // as given
  std::int32_t unit = 0;   // the unit the file is open on
};

recorded_context g;
const bool registered = run_state::add_reset([] { g = recorded_context{}; });

// The file system gives names of up to 300 characters here.
constexpr std::size_t file_name_width = 300;

std::string quoted(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q += '"';
  q += text;
  q += '"';
  return q;
}

}  // namespace

error_context& vars() {
  if (g.stale) {
    const std::string_view file = std::string_view(g.file_name).substr(0, file_name_width);
    g.texts.filename = m_str::str_from_line_char(quoted(fixed_text::trim_right(file)));
    g.texts.headname = m_str::str_from_line_char(quoted(fixed_text::trim_right(g.header_name)));
    g.stale = false;
  }
  return g.texts;
}

void set_error_info(std::int32_t unit, std::string_view header_name) {
  // The name goes into the text kept from the last call: no new string per header.
  fio::name_into(unit, g.file_name);
  g.unit = unit;
  g.header_name.assign(header_name);
  g.stale = true;
}

namespace {
// The two lines of the report: the file and header, and where it happened.
// A write that failed says so: the file was being written, not read.
void report_lines(std::string_view routine, std::int32_t place, bool write) {
  const error_context& context = vars();
  kr_output::kr_to_out("t", 0,
                       write ? R"( %%Error-Encountered error while writing file \\b)"
                             : R"( %%Error-Encountered error while reading file \\b)",
                       context.filename, R"(\\b at header )", context.headname);
  kr_output::kr_to_out("t", 0, "         This happened in routine ", fixed_text::trim_right(routine), " at line ",
                       m_str::str_from_int(place));
}
}  // namespace

void report_failure(std::string_view routine, std::int32_t place, std::string_view status_text) {
  const bool write = status_text == err_write;
  report_lines(routine, place, write);
  // A record that cannot be read, or that its own length and size fields
  // contradict, is a damaged input file: a user error. A failed write is a
  // write error of the file (a full disk, say).
  if (write) {
    termination::error_stop(routine, status_text, termination::write_err_id, 0, g.unit);
    return;
  }
  termination::error_stop(routine, status_text, termination::user_err_id);
}

void report_damaged(std::string_view routine, std::string_view status_text, std::string_view cause) {
  const error_context& context = vars();
  kr_output::kr_to_out("t", 0, R"(\\n %% The file \\b)", context.filename, R"(\\b is damaged at header )",
                       context.headname, ": ", cause);
  termination::reading_run_file::named();
  termination::error_stop(routine, status_text, termination::user_err_id);
}

bool check_read(std::string_view routine, std::int32_t place, int status, std::int32_t len_before,
                std::int32_t len_after, std::string_view lead_in) {
  bool ok = true;
  if (status > 0) {
    report_failure(routine, place, err_read);
    ok = false;
  }
  if (status < 0) {
    report_failure(routine, place, err_end_of_file);
    ok = false;
  }
  if (len_before != len_after) {
    report_failure(routine, place, err_length_mismatch);
    ok = false;
  }
  if (lead_in.find_first_not_of(' ') != std::string_view::npos) {
    report_failure(routine, place, err_nonblank);
    ok = false;
  }
  return ok;
}

bool check_write(std::string_view routine, std::int32_t place, int status) {
  if (status > 0) {
    report_lines(routine, place, true);
    termination::error_stop(routine, err_write, termination::write_err_id, status, g.unit);
    return false;
  }
  return true;
}

}  // namespace read_write_error_handler
