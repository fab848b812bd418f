// krdphs: the duplicate-header policy and its end-of-run report.
#include "textnum/krdphs.h"

#include <optional>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace krdphs_data {
namespace {
krdphs_state g;
// The run-wide reset blanks the file name, so the next run records its own first file.
const bool reg = run_state::add_reset([] { g = krdphs_state{}; });
}  // namespace
krdphs_state& vars() { return g; }
}  // namespace krdphs_data

namespace {

constexpr std::string_view tag_krdphs = "KRDPHS";

// Exactly one lower-case letter passes; a blank text or "D" does not.
bool is_policy(std::string_view v) { return v == "d" || v == "k" || v == "w" || v == "i"; }

// A bad letter is replaced by its default before the stop, so the run-control text holds a valid
// setting if error_stop returns. When errmes already holds an error, the default is taken without
// a stop and the work goes on. A stop over dupfat that returns leaves dupocc unread and the
// recorded file name in place.
void set_action(krrun::field_ref dupfat, krrun::field_ref dupocc, krrun::field_ref errmes) {
  const std::string_view fat = fixed_text::trim_right(dupfat.view());
  if (is_policy(fat)) {
    krrun::krrcon(16) = fat[0];
  } else {
    krrun::krrcon(16) = 'd';
    if (!termination::is_error(errmes.view())) {
      termination::error_stop(tag_krdphs, "E-Unexpected DUPFAT value to set", termination::prog_err_id);
      return;
    }
  }
  // Setting the policy also forgets the recorded file, so the next "o" call records a first file
  // again.
  krdphs_data::vars().dupfil = std::string(512, ' ');
  const std::string_view occ = fixed_text::trim_right(dupocc.view());
  if (occ == "y" || occ == "n") {
    krrun::krrcon(18) = occ[0];
  } else if (!occ.empty()) {
    // Reached only for a text that is neither blank nor one of the two letters; a blank dupocc
    // leaves position 18 as it was.
    krrun::krrcon(18) = 'n';
    if (!termination::is_error(errmes.view())) {
      termination::error_stop(tag_krdphs, "E-Unexpected DUPOCC value to set", termination::prog_err_id);
      return;
    }
  }
}

// The flag is stored as given, without a check; a letter other than "y" or "n" is noticed by a
// later "?" call. The stop comes last, so the flag, the file name and the returned policy are all
// in place before it.
void occurred_action(krrun::field_ref dupfat, krrun::field_ref dupocc, std::int32_t dupun,
                     krrun::field_ref errmes) {
  krrun::krrcon(18) = dupocc.first();
  std::string& dupfil = krdphs_data::vars().dupfil;
  // A blank dupfil means that no file is recorded yet. Later files do not replace the first one,
  // and a unit without a name leaves the field blank for the next call to fill.
  if (fixed_text::trim_right(dupfil).empty()) {
    const std::optional<std::string> name = fio::name_of(dupun);
    if (name && !fixed_text::trim_right(*name).empty()) dupfil = fixed_text::pad(*name, 512);
  }
  const char policy = krrun::krrcon(16);
  // A field of size zero is passed over, so a caller can leave out an argument it has no use for.
  if (dupfat.size() > 0) dupfat.set(std::string_view(&policy, 1));
  if ((policy == 'd' || policy == 'k') && !termination::is_error(errmes.view())) {
    termination::error_stop(tag_krdphs, "E-Duplicate headers", termination::user_err_id);
    return;
  }
}

// Both letters are copied before they are checked. With a bad letter the caller therefore receives
// it as found, while the run-control position is reset for later calls. If the first stop returns,
// position 18 is not checked in this call.
void query_action(krrun::field_ref dupfat, krrun::field_ref dupocc, krrun::field_ref errmes) {
  const char policy = krrun::krrcon(16);
  const char occ = krrun::krrcon(18);
  if (dupfat.size() > 0) dupfat.set(std::string_view(&policy, 1));
  if (dupocc.size() > 0) dupocc.set(std::string_view(&occ, 1));
  if (!is_policy(std::string_view(&policy, 1))) {
    krrun::krrcon(16) = 'd';
    if (!termination::is_error(errmes.view())) {
      termination::error_stop(tag_krdphs, "E-Unexpected value in KRRCON(16:16)", termination::prog_err_id);
      return;
    }
  }
  if (occ != 'y' && occ != 'n') {
    krrun::krrcon(18) = 'n';
    if (!termination::is_error(errmes.view())) {
      termination::error_stop(tag_krdphs, "E-Unexpected value in KRRCON(18:18)", termination::prog_err_id);
      return;
    }
  }
}

void report_action(krrun::field_ref errmes) {
  const char policy = krrun::krrcon(16);
  // Only "warn" reports: "delete" and "keep" stopped the run at the first
  // duplicates, and "ignore" gives not even a warning.
  if (krrun::krrcon(18) != 'y' || policy != 'w') return;
  const std::string& dupfil = krdphs_data::vars().dupfil;
  kr_output::kr_to_out_1("t", 0, " ");
  kr_output::kr_to_out_1("t", 0, "%%WARNING. There have been duplicate headers on at least one file.");
  if (!fixed_text::trim_right(dupfil).empty()) {
    kr_output::kr_to_out_1("t", 0, "First such file is");
    kr_output::kr_to_out_1("t", 0, kr_output::literal_text(fixed_text::trim_right(dupfil)));
  }
  kr_output::kr_to_out_1("t", 0, "See the LOG file (if is one) for details.");
  kr_output::kr_to_out_1("t", 0, " ");
  termination::krwrn("in", "general", 1);
  // An earlier message in errmes is kept; the warning goes only into a blank field.
  if (errmes.size() > 0 && errmes.blank()) errmes.set("W-Have been duplicate headers");
}

}  // namespace

// The arguments an action does not use are not looked at: "m" needs only errmes, and dupun matters
// only to "o". The comparison is exact, so "s" followed by a blank counts as an unexpected action.
void krdphs(std::string_view action, krrun::field_ref dupfat, krrun::field_ref dupocc,
            std::int32_t dupun, krrun::field_ref errmes) {
  kr_callinfo::guard g(tag_krdphs);
  if (action == "s") {
    set_action(dupfat, dupocc, errmes);
  } else if (action == "o") {
    occurred_action(dupfat, dupocc, dupun, errmes);
  } else if (action == "?") {
    query_action(dupfat, dupocc, errmes);
  } else if (action == "m") {
    report_action(errmes);
  } else if (!termination::is_error(errmes.view())) {
    std::string text = "E-Unexpected ACTION=";
    text += action;
    termination::error_stop(tag_krdphs, text, termination::prog_err_id);
    return;
  }
}
