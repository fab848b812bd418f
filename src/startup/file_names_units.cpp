// File names: free names for temporary files, and what file a unit has.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "startup/file_names_internal.h"
#include "startup/krjobs.h"
#include "startup/os_services.h"
#include "startup/unit_pool.h"
#include "textnum/fp_random.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace {

// Each routine enters its own tag through a kr_callinfo::guard at its start; the same tag goes
// with the stop or the error trace it raises, so the two must stay equal.
constexpr std::string_view tag_krtmn2 = "KRTMN2";
constexpr std::string_view tag_krtmpn = "KRTMPN";
constexpr std::string_view tag_krlahtmn = "KRLAHTMN";
constexpr std::string_view tag_krflatun = "KRFLATUN";
constexpr std::string_view tag_kriefn = "KRIEFN";
constexpr std::string_view tag_krfnrp = "KRFNRP";

constexpr std::size_t name_width = 512;
constexpr std::int32_t krlahtmn_tries = 999999;
// Longest line krfnrp writes to the report file.
constexpr std::size_t report_line_width = 612;
// Widest message kriefn keeps on one line.
constexpr std::size_t one_line_width = 71;

using file_names_internal::stop_with;

// The callers treat unknown differently: krtmn2 gives up its search, while krlahtmn goes on to
// another random name.
enum class name_state { free, taken, unknown };

// Whether a name is free: an existing entry of any kind (file or directory)
// takes it; an inquiry that fails for another reason than a missing entry
// leaves it unknown.
name_state state_of_name(std::string_view name) {
  // A file the run is writing stands beside its name until the run completes.
  if (fio::exists(name)) return name_state::taken;
  struct stat st {};
  if (::stat(std::string(name).c_str(), &st) == 0) return name_state::taken;
  // errno must be read straight after the failed stat. ENOTDIR counts as free because a part of
  // the path is no folder, so no entry can stand under that name; a refusal such as EACCES proves
  // nothing and gives unknown.
  return (errno == ENOENT || errno == ENOTDIR) ? name_state::free : name_state::unknown;
}

// The name of the file connected to a unit, as the I/O library's inquiry by
// unit gives it: blank for a unit without a named file; the inquiry itself
// fails (status err_bad_unit) only for a negative unit number.
int inquire_name(std::int32_t unit, std::string& name) {
  name.clear();
  if (unit < 0) return fio::err_bad_unit;
  // An unnamed file and a unit with no file both end here with status 0 and an empty name, so a
  // caller that needs a name must test the text as well as the status.
  name = fio::name_of(unit).value_or("");
  return 0;
}

// A value that cannot be formatted in six columns shows as six asterisks, so the message still
// goes out.
std::string i6(std::int64_t value) { return ffmt::format_int(value, "I6").value_or(std::string(6, '*')); }

// The two lines of a failed inquiry by unit.
void print_inquire_error(std::int32_t unit, int ios) {
  kr_output::kr_to_out("t", 0, "   ** INQUIRE ERROR on unit number ", i6(unit), ".");
  kr_output::kr_to_out("t", 0, "      (IOSTAT value is ", i6(ios), ".)");
}

}  // namespace

// ---- Temporary names ----------------------------------------------------------

void krtmn2(std::string_view suffix, std::string_view nothis, krrun::field_ref fname,
            termination::status_ref errmes) {
  // Tries the 99 names in order and returns the first free one. The working text keeps at least
  // five characters, so that work[3] and work[4] exist even when fname is shorter; the candidate
  // is then cut to the width of fname.
  kr_callinfo::guard g(tag_krtmn2);
  const std::size_t width = fname.size();
  // The try number goes into characters 4 and 5 of "krxxx".
  std::string work = fixed_text::pad("krxxx" + std::string(suffix), std::max<std::size_t>(width, 5));
  for (std::int32_t k = 1; k <= 99; ++k) {
    std::string digits(2, ' ');
    std::int32_t len = 0;
    krpitc(k, digits, len, errmes);
    // The digits stand at the left of their text, so a single digit goes into the fifth character
    // only: 7 gives "krxx7" and 42 gives "krx42".
    if (k < 10) {
      work[4] = digits[0];
    } else {
      work[3] = digits[0];
      work[4] = digits[1];
    }
    const std::string candidate = work.substr(0, width);
    bool same = false;
    // Texts of different lengths count as different without a comparison, so nothis excludes a
    // name only when it is as long as fname, blanks included.
    if (candidate.size() == nothis.size()) iccheq(candidate, nothis, same, errmes);
    if (same) continue;
    const name_state state = state_of_name(fixed_text::trim_right(candidate));
    if (state == name_state::free) {
      fname.set(candidate);
      return;
    }
    // A failed inquiry ends the search, and the caller gets the same fallback name as when all 99
    // are taken. No status text is set for either case.
    if (state == name_state::unknown) break;
  }
  work.replace(2, 3, "xxx");
  fname.set(work);
}

void krtmpn(std::string_view suffix, krrun::field_ref fname, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krtmpn);
  // Each candidate begins with "k", so a single blank excludes none of them.
  krtmn2(suffix, " ", fname, errmes);
}

void krlahtmn(std::string_view suffix, krrun::field_ref tmpnam, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krlahtmn);
  auto& v = krbas1::vars();
  if (!v.envvaluetempknown) {
    std::string env(name_width, ' ');
    std::int32_t lenv = -1;
    krgetenv("TEMP", env, lenv, errmes);
    // Set even when TEMP has no value, so the environment is asked once and a later change of TEMP
    // within the run is not seen.
    v.envvaluetempknown = true;
    // A negative length, such as the starting value -1, becomes 0 here; converted to an unsigned
    // size it would be huge and take in the whole blank text.
    v.envvaluetempasstring =
        std::string_view(env).substr(0, static_cast<std::size_t>(std::max<std::int32_t>(lenv, 0)));
  }
  const std::string_view stored = v.envvaluetempasstring.trimmed();
  const std::string dir = stored.empty() ? std::string(".") : std::string(stored);
  const char sep = file_names_internal::directory_separator(errmes);
  // The separator is added only where it is needed: "/tmp" and "/tmp/" both give "/tmp/kr", and an
  // unset TEMP gives "./kr".
  const std::string prefix = (dir.size() > 1 && dir.back() == sep ? dir : dir + sep) + "kr";

  // A directory that does not exist can hold no name: no point in trying.
  std::int32_t known = 0;
  std::int32_t isdir = 0;
  krjobs::krdirexists(dir, known, isdir, errmes);
  // With isdir 0 the loop is skipped and control goes straight to the messages and the stop.
  for (std::int32_t attempt = 1; isdir != 0 && attempt <= krlahtmn_tries; ++attempt) {
    const std::string candidate =
        fixed_text::pad(prefix + nd_random_number::random_str_ch19() + std::string(suffix), name_width);
    const std::string name(fixed_text::trim_right(candidate));
    if (state_of_name(name) != name_state::free) continue;
    // The name is free when this program can create the file exclusively.
    std::int32_t unit = 0;
    krunit("new", unit, errmes);
    fio::open_spec spec;
    spec.name = name;
    // This status makes the open fail if the file has come into being since the inquiry above.
    spec.status = fio::file_status::new_file;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::formatted;
    bool ok = fio::open(unit, spec) == 0;
    // Closing with true deletes the test file. If that fails the name is not used, and the next
    // try draws another.
    if (ok) ok = fio::close(unit, true) == 0;
    // Gives the unit back whether or not the open succeeded; otherwise failed tries would use up
    // the pool.
    krunit("end", unit, errmes);
    if (ok) {
      tmpnam.set(candidate);
      return;
    }
  }

  kr_output::kr_to_out_1("t", 0,
                         " \\\\n %% Unable to find a suitable name to use when\\\\n    converting binary file"
                         " - see section 15.2.1 of KRD-4.");
  kr_output::kr_to_out_1("t", 0,
                         " Please set Environment variable TEMP to point to a\\\\n   simple place such as"
                         " C:\\TEMP and try again.");
  if (!stored.empty()) {
    kr_output::kr_to_out("t", 0, " [At present, it seems that TEMP points to\\\\n   ", std::string(stored),
                         "]\\\\n");
  } else {
    kr_output::kr_to_out_1("t", 0, " [At present, it seems that TEMP is not set.]\\\\n");
  }
  stop_with(tag_krlahtmn, "E-Cannot find new temporary file name", termination::user_err_id, errmes);
}

// ---- Files on units -----------------------------------------------------------

void krflatun(std::int32_t thisunit, std::int32_t erroriffail, std::string_view typeerroriffail,
              std::int32_t& isfileattached, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krflatun);
  // Cleared first, so that each return without a file reports 0.
  isfileattached = 0;
  if (fio::is_open(thisunit)) {
    isfileattached = 1;
    return;
  }
  if (erroriffail == 0) return;
  const bool error_on_entry = errmes.is_error();
  const std::string unit_text = kr_output::num(thisunit);
  // An error already under way must not be replaced by a second stop, so this branch only prints,
  // with the routine's name in the message.
  if (error_on_entry || kristp(errmes)) {
    kr_output::kr_to_out("t", 0, "[KRFLATUN. %% There is no file connected to unit ", unit_text, "]");
    krtun(thisunit);
    return;
  }
  kr_output::kr_to_out("t", 0, "[ %% There is no file connected to unit ", unit_text, "]");
  krtun(thisunit);
  // Trailing blanks do not count but letter case does: "fatal " gives a user error, "FATAL" an
  // internal one.
  const bool fatal = fixed_text::trim_right(typeerroriffail) == "fatal";
  stop_with(tag_krflatun, "E-No file connected to unit",
            fatal ? termination::user_err_id : termination::prog_err_id, errmes);
}

void kriefn(std::int32_t outun, std::int32_t filun, std::string_view mes, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kriefn);
  const bool error_on_entry = errmes.is_error();
  std::string full;
  const int ios = inquire_name(filun, full);
  const std::string name(fixed_text::trim_right(full));
  // A unit without a named file has status 0, so the name is tested too; that case is then
  // reported below with an IOSTAT value of 0.
  if (ios == 0 && !name.empty()) {
    const std::size_t m = mes.size();
    const std::size_t l = name.size();
    const bool terminal = outun == 0;
    const std::string lead = terminal ? "(" : "! (";
    // The two extra characters are the "! " of a comment line. Brackets, quotes and full stop add
    // six more, so the longest single line has 77 characters either way. A message of 30 and a
    // name of 41 fit on one terminal line (71), but in a file they make 73 and are split.
    const std::size_t room = terminal ? m + l : m + l + 2;
    if (room <= one_line_width) {
      kr_output::kr_to_out("u", outun, lead, mes, " '", name, "'.)");
      return;
    }
    kr_output::kr_to_out("u", outun, lead, mes);
    // In a file the second line needs its own "!" to remain a comment.
    const std::string second = (terminal ? " '" : "! '") + name + "'.)";
    if (error_on_entry) {
      kr_output::kr_to_out_1("u", outun, second);
    } else {
      kr_output::kr_to_out(terminal ? "t" : "f", outun, " ", std::string(fixed_text::trim_right(second)));
    }
    return;
  }
  // With an error already set, nothing is reported and the first status text is kept.
  if (error_on_entry) return;
  kr_output::kr_to_out_1("t", 0, " ");
  print_inquire_error(filun, ios);
  krtios(ios);
  errmes.set("E-INQUIRE ERROR");
  peretm(tag_kriefn, "E-INQUIRE ERROR");
}

void krfnrp(std::string_view fldesc, std::int32_t flunit, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krfnrp);
  // Taken before krrpt is called, so that an error raised there can be told from one the caller
  // brought along.
  const bool error_on_entry = errmes.is_error();
  std::int32_t report_unit = 0;
  const bool in_use = krrpt(report_unit, errmes);
  if (!error_on_entry && errmes.is_error() && !kristp(errmes)) {
    peret(tag_krfnrp);
    return;
  }
  if (!in_use) return;
  std::string name;
  const int ios = inquire_name(flunit, name);
  // Only the status is tested, so a unit without a named file still gets its line, with nothing
  // after the equals sign; only a negative unit number reaches the report below.
  if (ios == 0) {
    std::string line = std::string(fldesc) + " = " + std::string(fixed_text::trim_right(name));
    // A name of 512 characters fits uncut beside a description of up to 97, since " = " takes
    // three.
    if (line.size() > report_line_width) line.resize(report_line_width);
    kr_output::kr_to_out_1("f", report_unit, line);
    return;
  }
  if (error_on_entry) return;
  kr_output::kr_to_out_1("t", 0, " ");
  print_inquire_error(flunit, ios);
  errmes.set("E-INQUIRE ERROR");
  peretm(tag_krfnrp, "E-INQUIRE ERROR");
}
