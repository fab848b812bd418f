// Opening direct-access files (opdir, opdpfn) and the record length of their
// records (record_length).

#include "startup/file_direct.h"

#include <optional>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/krjobs.h"
#include "textnum/text_scan.h"

namespace file_direct {

// Opens direct-access files on a unit that the caller has already chosen. Control enters at
// opdpfn, which checks the two words and hands over to opdir; opdir works out the record length,
// makes room for a new file, opens it and registers the handle. Opdpfn then echoes the open or
// adds advice to the failure report. An unrecognised word goes to error_stop, while a failed open
// returns with the result flag false. Lengths are summed in 64 bits: 12 characters, 3 integers and
// 5 reals give 12 + 4 * 8 = 44 unformatted, but 12 formatted.
std::int64_t record_length(bool formatted, std::int32_t numc, std::int32_t numi, std::int32_t numr) {
  if (formatted) return numc;
  return std::int64_t{numc} + 4 * (std::int64_t{numi} + std::int64_t{numr});
}

}  // namespace file_direct

namespace {

constexpr std::string_view opdpfn_tag = "OPDPFN";
constexpr std::string_view opdir_tag = "OPDIR ";

// The status text of iccheq stays in a local that is dropped, so testing a word leaves the
// caller's errmes alone.
bool is_word(std::string_view text, std::string_view word) {
  bool answer = false;
  std::string st(termination::status_width, ' ');
  iccheq(text, word, answer, st);
  return answer;
}

// Status ("old" true, "new" false) and form ("formatted" true, "unformatted"
// false) words; nullopt when either is not recognised.
struct decoded {
  bool old;
  bool formatted;
};
std::optional<decoded> decode(std::string_view status, std::string_view form) {
  const bool old = is_word(status, "old");
  const bool fresh = is_word(status, "new");
  const bool formatted = is_word(form, "formatted");
  const bool unformatted = is_word(form, "unformatted");
  // Both words must be recognised. After that one flag per pair is enough: old false means "new",
  // formatted false means "unformatted".
  if ((!old && !fresh) || (!formatted && !unformatted)) return std::nullopt;
  return decoded{old, formatted};
}

}  // namespace

void opdir(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& result, termination::status_ref errmes) {
  // Set first, so that the returns below for a bad word or a failed open leave it false.
  result = false;
  const std::optional<decoded> d = decode(status, form);
  if (!d) {
    errmes.set("E-Unexpected STATUS or FORM");
    termination::error_stop(opdir_tag, errmes.view(), termination::user_err_id);
    return;
  }
  const std::int64_t recl = file_direct::record_length(d->formatted, numc, numi, numr);
  // nlfnam gives at least 1, even for a blank name; the min keeps substr within an empty one.
  const std::int32_t length = nlfnam(fname, 0, errmes);
  const std::string name(fname.substr(0, std::min<std::size_t>(static_cast<std::size_t>(length), fname.size())));

  fio::open_spec spec;
  spec.name = name;
  spec.access = fio::file_access::direct;
  spec.form = d->formatted ? fio::file_form::formatted : fio::file_form::unformatted;
  spec.recl = recl;
  if (d->old) {
    krjobs::ic_filename(name);
    spec.status = fio::file_status::old;
    spec.action = fio::file_action::read;
  } else {
    // An existing file of that name is deleted first (never one the run
    // reads: the open below then refuses it).
    fio::open_spec probe;
    // The probe opens the name as an existing file on the same unit. Success proves that the file
    // is there, and closing with true deletes it and frees the unit for the real open. A failed
    // probe is silent, because a missing file is the normal case.
    probe.name = name;
    probe.status = fio::file_status::old;
    probe.action = fio::file_action::read;
    if (!fio::is_input(name) && fio::open(unit, probe) == 0) {
      fio::close(unit, true);
      kr_output::kr_to_out("t", 0, R"(\\n  (Existing file \\b')", name, R"('\\b has been deleted.))");
    }
    spec.status = fio::file_status::new_file;
    spec.action = fio::file_action::readwrite;
  }
  const int ios = fio::open(unit, spec);
  // The handle is registered after a successful open and not before, so a failed one leaves no
  // entry behind.
  if (ios == 0) {
    result = true;
    termination_types::add_file_handle(unit, "", "keep", name);
    return;
  }
  opnofh(name, length, ios, errmes);
  kr_output::kr_to_out("t", 0, "     (IOSTAT value is ", kr_output::num(ios), ".)");
}

void opdpfn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& openok,
            termination::status_ref errmes) {
  openok = false;
  const std::optional<decoded> d = decode(status, ftype);
  if (!d) {
    errmes.set("E-UNEXPECTED STATUS OR TYPE");
    termination::error_stop(opdpfn_tag, errmes.view(), termination::user_err_id);
    return;
  }
  // Passes literals instead of the caller's text, so opdir's own decode sees exact words.
  opdir(unit, fname, d->old ? "old" : "new", d->formatted ? "formatted" : "unformatted", numc, numi, numr, openok,
        errmes);
  if (openok) {
    if (krefo(errmes)) kriefn(0, unit, d->old ? "Opened existing file" : "Opened new file", errmes);
    return;
  }
  kr_output::kr_to_out("t", 0, R"(\\n **UNABLE TO OPEN FILE \\b')", fixed_text::trim_right(fname), "'.");
  kr_output::kr_to_out_1("t", 0,
                         R"(\\n This may be because this file does not exist, or\\n  because this is not a legal file name, or\\n   for one of several other reasons.)");
}
