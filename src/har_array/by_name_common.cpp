// The helpers shared by the routines that read and write headers by name: the
// trimmed header name, the echo switch, the missing-header stop and the
// refusals.

#include "har_array/by_name_common.h"

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "har/har_files.h"

namespace by_name {

std::string_view trimmed(std::string_view header) { return fixed_text::trim_right(header); }

bool is_metadata_name(std::string_view header) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return header.size() >= 2 && upper(header[0]) == 'X' && upper(header[1]) == 'X';
}

bool echo_wanted(termination::status_ref errmes) {
  fixed_text::text<5> eha;
  kreha(eha, errmes);
  const std::string_view e = fixed_text::trim_right(eha.view());
  return e == "on" || e == "local";
}


bool header_present(std::int32_t unit, std::string_view header, std::string_view tag) {
  if (har_files::file_has_header(unit, header)) return true;
  kr_output::kr_to_out("t", 0, R"(\\n There is no header ')", trimmed(header), "' on the file.");
  termination::error_stop(tag, "E-HEADER NOT FOUND", termination::user_err_id);
  return false;
}

void refuse_read(std::string_view tag, std::string_view explanation) {
  kr_output::kr_to_out_1("t", 0, m_str::str(explanation));
  termination::error_stop(tag, "E-HEADER DOES NOT FIT ARRAY", termination::user_err_id);
}

}  // namespace by_name
