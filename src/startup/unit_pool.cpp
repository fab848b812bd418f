// The unit pool: taking and giving back units with their descriptions (kruni2,
// krunit), describing a unit (krtun), and the Header Array mark of a unit
// (setkrishafile, getkrishafile).

#include "startup/unit_pool.h"

#include <cstdint>
#include <optional>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "fileio/fio.h"
#include "textnum/numconv.h"

namespace {

constexpr std::string_view kruni2_tag = "KRUNI2";
constexpr std::string_view krunit_tag = "KRUNIT";
constexpr std::string_view krtun_tag = "KRTUN ";
constexpr std::string_view setkrishafile_tag = "SetKRIsHAFile";
constexpr std::string_view getkrishafile_tag = "GetKRISHAFile";

using krbas1::krunit_first;
using krbas1::krunit_slots;

// Trailing blanks of the action are ignored, so a padded "new   " matches "new"; leading blanks
// and case still count.
bool is_word(std::string_view action, std::string_view word) {
  return fixed_text::trim_right(action) == word;
}

// Slot index (0-based) of the unit: the first slot that holds it, in use or not.
std::optional<std::size_t> slot_of(std::int32_t unit) {
  // The in-use flag is not consulted, so a pool unit that is free is found as well; only a number
  // outside the table gives nullopt.
  const auto& v = krbas1::vars();
  for (std::size_t s = 0; s < v.krunitnumber.size(); ++s) {
    if (v.krunitnumber[s] == unit) return s;
  }
  return std::nullopt;
}

// Slot index of the unit among the slots in use.
std::optional<std::size_t> slot_in_use(std::int32_t unit) {
  // A slot keeps its number after "end", so the number alone does not show that the unit is handed
  // out; the flag must be tested with it.
  const auto& v = krbas1::vars();
  for (std::size_t s = 0; s < v.krunitnumber.size(); ++s) {
    if (v.unitalloc[s] && v.krunitnumber[s] == unit) return s;
  }
  return std::nullopt;
}

}  // namespace

void kruni2(std::string_view action, std::int32_t& unit, krrun::field_ref description,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(kruni2_tag);
  auto& v = krbas1::vars();

  // The numbers are filled in on each call, before any action looks at them, so the table needs no
  // separate set-up: slot 0 holds krunit_first and slot s holds krunit_first + s. The two lookups
  // above depend on this.
  for (std::int32_t s = 0; s < krunit_slots; ++s) v.krunitnumber[static_cast<std::size_t>(s)] = krunit_first + s;

  // Tested ahead of the width setting below, which would otherwise accept the leading "w" and hand
  // "?" to krchti as a number.
  if (is_word(action, "w?")) {
    kr_output::kr_to_out_1("t", 0, " KRUNI2 called with invalid action = (w?)");
    termination::status_stop(kruni2_tag, "E - bad KRUNIT action (w?)", termination::prog_err_id, errmes);
    return;
  }

  // Descriptions, widths and Header Array marks keep their old values here; "new" overwrites them
  // before a slot is used again.
  if (is_word(action, "begin")) {
    v.unitalloc.fill(false);
    v.istempcopyopen.fill('?');
    return;
  }

  if (is_word(action, "new")) {
    // The incoming value of unit is ignored. With slots 0 and 1 in use, the caller gets
    // krunit_first + 2. Each per-unit entry is set again, so nothing of the slot's previous holder
    // shows through.
    for (std::size_t s = 0; s < v.unitalloc.size(); ++s) {
      if (v.unitalloc[s]) continue;
      v.unitalloc[s] = true;
      v.undsc[s] = description.view().substr(0, 6);
      v.unitwidth[s] = 132;
      v.istempcopyopen[s] = 'n';
      v.krishafile[s] = false;
      unit = v.krunitnumber[s];
      return;
    }
    termination::status_stop(kruni2_tag, "E - No unit numbers left", termination::user_err_id, errmes);
    return;
  }

  // Any action that starts with "w" counts as a width setting, except "width" itself, which asks
  // for the width. The emptiness test must come first because action[0] is read next.
  const bool width_setting = !action.empty() && action[0] == 'w' && !is_word(action, "width");
  // The action is checked before the unit, so an unknown action is reported as such even when the
  // unit is wrong too.
  if (!width_setting && !is_word(action, "end") && !is_word(action, "width") && !is_word(action, "desc") &&
      !is_word(action, "tempcopy") && !is_word(action, "nottempc") && !is_word(action, "tempc?")) {
    termination::status_stop(kruni2_tag, "E - Unexpected Action - " + std::string(action), termination::user_err_id,
                             errmes);
    return;
  }

  const std::optional<std::size_t> found = slot_of(unit);
  if (!found) {
    termination::status_stop(kruni2_tag, "E - LUNIT does not exist", termination::user_err_id, errmes);
    return;
  }
  const std::size_t s = *found;

  // Only the pool's tables change: the file on the unit is not closed here, and the description
  // and width stay readable until "new" takes the slot again.
  if (is_word(action, "end")) {
    v.unitalloc[s] = false;
    v.istempcopyopen[s] = '?';
    v.krishafile[s] = false;
  } else if (is_word(action, "width")) {
    // The answer replaces the unit number in the caller's variable, so a caller that still needs
    // the number must pass a copy.
    unit = v.unitwidth[s];
  } else if (width_setting) {
    // A text without a number stops the run in krchti; when a context lets
    // the run go on, the width keeps its value.
    std::int32_t width = v.unitwidth[s];
    krchti(fixed_text::trim_right(action.substr(1)), width, errmes);
    // "w80" gives 80, while "w2000" is cut to 999.
    v.unitwidth[s] = width > 999 ? 999 : width;
  } else if (is_word(action, "desc")) {
    description.set(v.undsc[s].view());
  } else if (is_word(action, "tempcopy")) {
    v.istempcopyopen[s] = 'y';
  } else if (is_word(action, "nottempc")) {
    v.istempcopyopen[s] = 'n';
  } else {  // "tempc?"
    // The state is '?' after "begin" or "end", so asking about a unit that has not been handed out
    // since then ends in the report below.
    const char state = v.istempcopyopen[s];
    if (state == 'y' || state == 'n') {
      description.set(std::string(1, state));
      return;
    }
    kr_output::kr_to_out_1("t", 0, " ");
    kr_output::kr_to_out("t", 0, "KRUNI2. ACTION=tempc?. UNIT=",
                         ffmt::format_int(unit, "I6").value_or("******"), ". UNDESC=",
                         std::string(v.undsc[s].view()));
    // Set before the stop, because status_stop may return to the caller, who then finds "z" rather
    // than the old text.
    description.set("z");
    termination::status_stop(kruni2_tag, "E-Unexpected value \"" + std::string(1, state) + "\" in IsTempCopyOpen array",
                             termination::prog_err_id, errmes);
  }
}

void krunit(std::string_view action, std::int32_t& unit, termination::status_ref errmes) {
  kr_callinfo::guard guard(krunit_tag);
  // Refused here because krunit has no description to pass on: "desc" and "tempc?" would have
  // nowhere to put their answer. Other unknown actions go through and are reported by kruni2 under
  // its own tag.
  if (is_word(action, "desc") || is_word(action, "tempcopy") || is_word(action, "nottempc") ||
      is_word(action, "tempc?")) {
    termination::status_stop(krunit_tag, "E-Unexpected ACTION:" + std::string(action), termination::prog_err_id,
                             errmes);
    return;
  }
  kruni2(action, unit, "      ", errmes);
}

void krtun(std::int32_t unit) {
  kr_callinfo::guard guard(krtun_tag);
  std::string description(6, ' ');
  std::string status(termination::status_width, ' ');
  std::int32_t lunit = unit;
  kruni2("desc", lunit, description, status);
  // A blank first character means that kruni2 reported no error. A unit unknown to the pool, or
  // one with a blank description such as krunit hands out, skips this line but can still have its
  // file name printed.
  if (status[0] == ' ' && !fixed_text::trim_right(description).empty()) {
    kr_output::kr_to_out("t", 0, "  [Unit is ", description, "]");
  }
  // The file layer answers for connected units only; an unconnected unit's
  // access is undefined and nothing more is printed.
  const std::optional<fio::open_spec> spec = fio::spec_of(unit);
  if (!spec) return;
  const std::string name = fio::name_of(unit).value_or(std::string());
  kr_output::kr_to_out("t", 0, "  File is: ", std::string(fixed_text::trim_right(name)));
  kr_output::kr_to_out_1("t", 0, " ");
}

namespace krbas1_procedures {

void setkrishafile(std::int32_t unit, bool flag, termination::status_ref errmes) {
  // Looking only among slots in use keeps a mark from being put on a unit already given back. The
  // mark lasts until "end" clears it or "new" resets it.
  const std::optional<std::size_t> s = slot_in_use(unit);
  if (!s) {
    termination::status_stop(setkrishafile_tag, "E-Unit not allocated", termination::prog_err_id, errmes);
    return;
  }
  krbas1::vars().krishafile[*s] = flag;
}

void getkrishafile(std::int32_t unit, bool& flag, termination::status_ref errmes) {
  const std::optional<std::size_t> s = slot_in_use(unit);
  if (!s) {
    // The answer is set before the stop, so a caller that is allowed to go on never reads an unset
    // flag.
    flag = false;
    termination::status_stop(getkrishafile_tag, "E-Unit not allocated", termination::prog_err_id, errmes);
    return;
  }
  flag = krbas1::vars().krishafile[*s];
}

}  // namespace krbas1_procedures
