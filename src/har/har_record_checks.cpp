#include "har/har_record_checks.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace read_write_error_handler {

namespace {

error_context g;
const bool registered = run_state::add_reset([] { g = error_context{}; });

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

error_context& vars() { return g; }

void set_error_info(std::int32_t unit, std::string_view header_name) {
  const std::string name = fixed_text::pad(fio::name_of(unit).value_or(""), file_name_width);
  g.filename = m_str::str_from_line_char(quoted(fixed_text::trim_right(name)));
  g.headname = m_str::str_from_line_char(quoted(fixed_text::trim_right(header_name)));
}

void report_failure(std::string_view routine, std::int32_t place, std::string_view status_text) {
  kr_output::kr_to_out("t", 0, R"( %%Error-Encountered error while reading file \\b)", g.filename,
                       R"(\\b at header )", g.headname);
  kr_output::kr_to_out("t", 0, "         This happened in routine ", fixed_text::trim_right(routine), " at line ",
                       m_str::str_from_int(place));
  termination::error_stop(routine, status_text, termination::prog_err_id);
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
    report_failure(routine, place, err_write);
    return false;
  }
  return true;
}

}  // namespace read_write_error_handler
