// Shared steps of the result-file header writers and readers.
#include "results/header_io.h"

#include "base/fixed_text.h"
#include "base/install_constants.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"

namespace header_io {

std::optional<std::string> write_type(std::string_view tag, std::string_view writetype,
                                      termination::status_ref errmes) {
  const std::string type = fixed_text::pad(writetype.substr(0, std::min<std::size_t>(2, writetype.size())), 2);
  if (type == "ha" || type == "4b") return type;
  termination::status_stop(tag, "E-Unexpected WriteType:" + type, termination::prog_err_id, errmes);
  return std::nullopt;
}

std::string read_type(std::int32_t unit, bool knowreadtype, std::string_view readtype,
                      termination::status_ref errmes) {
  if (knowreadtype) return fixed_text::pad(readtype.substr(0, std::min<std::size_t>(2, readtype.size())), 2);
  fixed_text::text<2> wt;
  krflwt("rd", unit, wt, errmes);
  if (errmes.is_error()) return {};
  return std::string(wt.view());
}

bool name_record(std::string_view tag, std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  har_records::payload_out rec;
  rec.text(name, 4);
  if (const int ios = fio::write_record(unit, rec.bytes()); ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

bool find_record(std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  std::string tempch(name.size(), ' ');
  bool found = false;
  psfils(unit, name, tempch, found, errmes);
  return found;
}

std::int32_t int_capacity(termination::status_ref errmes) {
  std::int32_t v = 0;
  krbnf1("mmrli", v, errmes);
  return v;
}

std::int32_t char_capacity(termination::status_ref errmes) {
  std::int32_t v = 0;
  krbnf1("mmrlch", v, errmes);
  return v;
}

std::optional<std::string> descriptor(std::string_view tag, char whichvar, termination::status_ref errmes) {
  switch (whichvar) {
    case 'c': return fixed_text::pad("(condensed only)", 32);
    case 'b': return fixed_text::pad("(condensed+backsolved)", 32);
    case '?': return std::string(32, ' ');
    default: break;
  }
  termination::status_stop(tag, std::string("E-Unexpected WhichVar:") + whichvar, termination::prog_err_id, errmes);
  return std::nullopt;
}

std::string long_name(std::string_view text) { return fixed_text::pad(text.substr(0, std::min<std::size_t>(70, text.size())), 70); }

}  // namespace header_io
