// The model identity item MODL: writing, reading and reporting it.
#include "results/model_identity.h"

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "textnum/numconv.h"

namespace {

// Writes, reads and reports the MODL item, choosing between a character header ("ha") and two
// plain records ("4b"). The "4b" record carries no field lengths, so reader and writer must pass
// model and identifier fields of the same sizes. Both read helpers check everything before they
// set an output, which is what lets a returned stop leave the caller's values unchanged.
constexpr std::string_view wmodel_tag = "WMODEL";
constexpr std::string_view rmodel_tag = "RMODEL";
constexpr std::string_view tmodel_tag = "TMODEL";
constexpr std::size_t string_length = 60;
// These blanks lead the "4b" data record, so this is also the offset of the model name when
// reading.
constexpr std::size_t fill_length = 4;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

void write_4b(std::int32_t unit, std::string_view model, std::int32_t version, std::string_view identifier,
              termination::status_ref errmes) {
  har_records::payload_out name;
  name.text("MODL", 4);
  // A failure here returns before the data record, so no data is written without its name in
  // front.
  if (const int ios = fio::write_record(unit, name.bytes()); ios != 0) {
    termination::error_stop(wmodel_tag, errmes.view(), termination::write_err_id, ios, unit);
    return;
  }
  har_records::payload_out data;
  data.blanks(fill_length).text(model, model.size()).i4(version).text(identifier, identifier.size());
  if (const int ios = fio::write_record(unit, data.bytes()); ios != 0) {
    termination::error_stop(wmodel_tag, errmes.view(), termination::write_err_id, ios, unit);
  }
}

void read_4b(std::int32_t unit, krrun::field_ref model, std::int32_t& version, krrun::field_ref identifier,
             termination::status_ref errmes) {
  std::string name(4, ' ');
  // The data is the record right after the name record, so the file must be positioned here before
  // the read.
  posfil(unit, "MODL", name, errmes);
  if (errmes.is_error()) return;
  std::vector<std::byte> payload;
  if (const int ios = fio::read_record(unit, payload); ios != 0) {
    termination::read_stop(rmodel_tag, ios, unit, errmes);
    return;
  }
  // With two 60-character fields this is 4 + 60 + 4 + 60 = 128 bytes, with the version at offset
  // 64 and the identifier at 68.
  const std::size_t need = fill_length + model.size() + 4 + identifier.size();
  // A longer record is accepted, and the bytes beyond need are ignored.
  if (payload.size() < need) {
    // A record too short for the caller's fields is a damaged item.
    termination::read_stop(rmodel_tag, fio::err_corrupt_file, unit, errmes);
    return;
  }
  const har_records::payload_in in(payload);
  model.set(in.text(fill_length, model.size()));
  version = in.i4(fill_length + model.size());
  identifier.set(in.text(fill_length + model.size() + 4, identifier.size()));
}

void read_ha(std::int32_t unit, krrun::field_ref model, std::int32_t& version, krrun::field_ref identifier,
             termination::status_ref errmes) {
  std::string strings(3 * string_length, ' ');
  std::string lname(70, ' ');
  // A local status receives the header read's outcome, so that a failure can be raised again under
  // this tag and as a user error.
  std::string st(termination::status_width, ' ');
  getcvc(unit, "MODL", std::span<char>(strings.data(), strings.size()), string_length, 3, 1, 3, string_length, lname,
         st);
  if (termination::is_error(st)) {
    termination::status_stop(rmodel_tag, st, termination::user_err_id, errmes);
    return;
  }
  // The version is the second string, characters 60 to 119 counted from 0. Its trailing blanks are
  // removed before conversion.
  const std::string text = trimmed(std::string_view(strings).substr(string_length, string_length));
  bool isint = false;
  std::int32_t v = 0;
  std::string cst(termination::status_width, ' ');
  krctai(text, isint, v, cst);
  if (termination::is_error(cst)) {
    termination::status_stop(rmodel_tag, cst, termination::user_err_id, errmes);
    return;
  }
  // Separate from the failure above: the conversion ran without an error status, but the text is
  // not a whole number.
  if (!isint) {
    termination::status_stop(rmodel_tag, "E-Problem getting model version number", termination::prog_err_id,
                              errmes);
    return;
  }
  // Reached only after the version has converted, so the three outputs change together or not at
  // all.
  model.set(std::string_view(strings).substr(0, string_length));
  version = v;
  identifier.set(std::string_view(strings).substr(2 * string_length, string_length));
}

}  // namespace

void wmodel(std::int32_t thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, termination::status_ref errmes) {
  kr_callinfo::guard guard(wmodel_tag);
  const std::string type = fixed_text::pad(writetype, 2);
  if (type == "ha") {
    // Filled with blanks first, so the digits sit in a field of full width. The length krpitc
    // returns is not needed.
    std::string version(string_length, ' ');
    std::int32_t length = 0;
    krpitc(modelversion, version, length, errmes);
    if (errmes.is_error()) return;
    // read_ha takes the fields from offsets 0, 60 and 120, which is why each one is brought to
    // string_length before joining.
    const std::string strings = fixed_text::pad(model, string_length) + version +
                                fixed_text::pad(modelidentifier, string_length);
    putcv(thisunit, "MODL", strings, string_length, 3, 1, 3, string_length, model_identity::long_name, errmes);
  } else if (type == "4b") {
    write_4b(thisunit, model, modelversion, modelidentifier, errmes);
  }
}

void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, krrun::field_ref model,
            std::int32_t& versio, krrun::field_ref modeli, termination::status_ref errmes) {
  // This value counts only when knowreadtype is true; otherwise the type found on the file
  // replaces it.
  std::string type = fixed_text::pad(readtype, 2);
  if (!knowreadtype) {
    fixed_text::text<2> wt;
    krflwt("rd", unit, wt, errmes);
    if (errmes.is_error()) return;
    type = std::string(wt.view());
  }
  if (type == "4b") {
    read_4b(unit, model, versio, modeli, errmes);
  } else if (type == "ha") {
    read_ha(unit, model, versio, modeli, errmes);
  }
}

void tmodel(std::int32_t unit, std::string_view model, std::int32_t versio, std::string_view modeli,
            termination::status_ref errmes) {
  // The unit is checked before any output, so a rejected one gets no partial report.
  tstlei(0, unit, "E 1 110", errmes);
  if (errmes.is_error()) return;
  // The name and identifier are trimmed so that the closing quote follows their last character
  // directly.
  kr_output::kr_to_out("u", unit, "\\\\n THE UNDERLYING MODEL IS '" + trimmed(model) + "'.\\\\n  VERSION NUMBER IS ",
                       std::to_string(versio), "\\\\n   IDENTIFIER IS \\\\b'" + trimmed(modeli) + "'");
}
