// The reports of memory and I/O failures (kraerr, krderr, kreofe, krrerr,
// krwerr, krtios), the error-return lines (peret, peretm) and the argument
// checks that stop the run (incpar, tsteqc, tsteqi, tstlei, with dcdev spelling
// out their codes).

#include "base/io_reports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "fileio/fio.h"

namespace {

using kr_output::num;

// Each tag names its routine to the call-info guard for the length of the call; krderr passes its
// own on to status_stop as well.
constexpr std::string_view kraerr_tag = "KRAERR";
constexpr std::string_view krderr_tag = "KRDERR";
constexpr std::string_view kreofe_tag = "KREOFE";
constexpr std::string_view krrerr_tag = "KRRERR";
constexpr std::string_view krwerr_tag = "KRWERR";

using kr_output::out;

// The unit's description and file name (krtun of the unit pool).
void describe_unit(std::int32_t unit) {
  base_hooks::call(base_hooks::hooks().krtun, "krtun", unit);
}

// The spelled-out form of a check code (empty for an empty code).
std::string dcdev_text(std::string_view errval) {
  // The split goes by raw length, trailing blanks included: one status letter, two characters of
  // type, the rest position. "E12" gives "E- TYPE:12" and "E12345" gives "E--TYPE:12
  // POSITION:345"; a single letter is returned unchanged.
  const std::size_t n = errval.size();
  if (n <= 1) return std::string(errval);
  if (n <= 3) return std::string(errval.substr(0, 1)) + "- TYPE:" + std::string(errval.substr(1));
  return std::string(errval.substr(0, 1)) + "--TYPE:" + std::string(errval.substr(1, 2)) +
         "  POSITION:" + std::string(errval.substr(3));
}

// A line built in a text of 79 characters: false when it does not fit.
bool fits79(const std::string& line) { return line.size() <= 79; }

// The text of a status value that the file layer knows by number.
std::string_view builtin_io_text(std::int32_t iostat) {
  // A number outside this table gives an empty text, which krtios takes as nothing to say.
  switch (iostat) {
    case -1: return "end-of-file condition occurred";
    case -2: return "end-of-record condition occurred (?nonadvancing read?)";
    case 5001: return "Tried formatted or unf read from opposite file type";
    case 5008: return "Tried to read past end-of-file record";
    case 5016: return "Attempted to read more data than exists in a record";
    default: return {};
  }
}

}  // namespace

void kraerr(std::int32_t astat, termination::status_ref errmes) {
  kr_callinfo::guard guard(kraerr_tag);
  // 5014 is the one status reported as a repeated allocation; every other value is reported as
  // lack of memory.
  if (astat == 5014) {
    out("\\\\n %% Trying to allocate something already allocated.");
  } else {
    out("\\\\n %% Unable to allocate sufficient memory.");
  }
  out(" (IOSTAT value is " + num(astat) + ".)");
  krtios(astat);
  errmes.set(astat == 5014
                 ? "E-Insufficient memory, or, trying to allocate something already allocated"
                 : "E-Insufficient memory");
}

void krderr(std::int32_t astat, termination::status_ref errmes) {
  kr_callinfo::guard guard(krderr_tag);
  if (astat == 1) {
    out("\\\\n %% Trying to deallocate something not allocated.");
  } else {
    out("\\\\n %% Error deallocating memory.");
  }
  out(" (IOSTAT value is " + num(astat) + ".)");
  krtios(astat);
  if (astat == 1) {
    termination::status_stop(krderr_tag, "E-Trying to deallocate something not allocated", termination::prog_err_id,
                             errmes);
    // When status_stop comes back, this return keeps the general deallocation status below from
    // replacing the specific one.
    return;
  }
  errmes.set("E-Deallocation error");
}

// Despite the word STOP in the text, this routine makes no stop call itself: it sets errmes and
// returns, so the caller has to act on the status.
void kreofe(std::int32_t unit, termination::status_ref errmes) {
  kr_callinfo::guard guard(kreofe_tag);
  out("\\\\n  **STOP since end of file reached during\\\\n    a read statement from unit number " +
      num(unit) + ".");
  describe_unit(unit);
  errmes.set("E--END OF FILE DURING READ");
}

void krrerr(std::int32_t unit, std::int32_t ios, termination::status_ref errmes) {
  // A read that failed because the unit's own buffered bytes could not be
  // written is a write error, and is reported as one.
  if (fio::write_failed(unit)) {
    // The hand-over comes before the guard is made, so the call info gets KRWERR without KRRERR
    // around it, and errmes ends as a write error.
    krwerr(unit, ios, errmes);
    return;
  }
  kr_callinfo::guard guard(krrerr_tag);
  out("\\\\n  **STOP since error during read from unit number " + num(unit) +
      ".\\\\n     (IOSTAT value is " + num(ios) + ".)");
  describe_unit(unit);
  krtios(ios);
  errmes.set("E-Read error");
}

void krwerr(std::int32_t unit, std::int32_t ios, termination::status_ref errmes) {
  kr_callinfo::guard guard(krwerr_tag);
  {
    // st only serves the call: nothing reads it afterwards, and errmes gets its own text at the
    // end.
    std::string st(termination::status_width, ' ');
    krswer(true, st);  // a write error has occurred
  }
  out("\\\\n  ** ERROR during write to unit number " + num(unit) +
      ".\\\\n     (IOSTAT value is " + num(ios) + ".) \\\\n Is the disk full?\\\\n");
  // ios can hold a system errno value or a code of the file layer, so both kinds are compared
  // here. A value matching none of them simply adds no line.
  if (ios == ENOSPC) out(" (No space is left on the device: the disk is full.)");
  if (ios == EFBIG) out(" (File too large: the file would pass the limit set on the size of files.)");
  if (ios == fio::err_changed_under_run) {
    out(" (The file was replaced or moved away by another hand during the run: what");
    out("  stands under its name now is left as it is.)");
  }
  describe_unit(unit);
  krtios(ios);
  // Both values mean that some part of the path is not there, so the folder is worth examining; a
  // unit without a known name skips that.
  if (ios == ENOENT || ios == ENOTDIR) {
    if (const auto name = fio::name_of(unit)) io_reports::say_missing_folder(*name, true);
  }
  errmes.set("E-WRITE ERROR");
}

// Prints at most one explanation, tried in this order: the working folder was removed, it was
// renamed (only with renamed_too), the file's own folder is absent. The working folder comes first
// because a relative name is resolved through it.
void io_reports::say_missing_folder(const std::string& name, bool renamed_too) {
  if (name.empty()) return;
  const std::filesystem::path dir = std::filesystem::path(name).parent_path();
  const auto& v = krbas1::vars();
  const std::string here = v.currentdirectoryknown ? std::string(fixed_text::trim(v.currentdirectory.view())) : ".";
  struct stat st {};
  // An absolute name does not depend on the working folder and goes straight to the last check.
  if (std::filesystem::path(name).is_relative() && ::stat(".", &st) == 0) {
    // The process keeps hold of its working folder even after removal, so stat on "." still
    // succeeds, and a link count of zero shows that the folder is gone.
    if (st.st_nlink == 0) {
      kr_output::kr_to_out("t", 0, "  The folder this run works in, '", kr_output::literal_text(here),
                           "', is no longer there: it was removed during the run.");
      return;
    }
    // Device and inode identify a folder whatever its name. If /a/b is renamed to /a/c during the
    // run, "." still reaches the same inode while the recorded /a/b is absent or is another
    // folder, so the two differ.
    struct stat was {};
    if (renamed_too && v.currentdirectoryknown &&
        (::stat(here.c_str(), &was) != 0 || was.st_dev != st.st_dev || was.st_ino != st.st_ino)) {
      // With the error code current_path does not throw; if it fails, the sentence ends without
      // the new name.
      std::error_code ec;
      const std::string now = std::filesystem::current_path(ec).string();
      kr_output::kr_to_out("t", 0, "  The folder this run works in, '", kr_output::literal_text(here),
                           "', is no longer there: it was renamed during the run",
                           ec ? std::string(".") : " (it is now '" + kr_output::literal_text(now) + "').");
      return;
    }
  }
  // No folder part, or a folder that exists, leaves nothing to report. Errors other than these
  // two, such as a denied permission, do not prove absence. errno is read only after this stat has
  // failed, so the order of the tests matters.
  if (dir.empty() || ::stat(dir.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) return;
  kr_output::kr_to_out("t", 0, "  The folder '", kr_output::literal_text(dir.string()),
                       "' of that file is not there: it was removed or renamed");
  out("  during the run, or never made.");
}

void krtios(std::int32_t iostat) {
  // The shared message text goes before the table, and it is not cleared here, so it must belong
  // to the failure being reported. With it blank, -1 prints the end-of-file text and 28 prints
  // nothing, not even the heading.
  std::string message(fixed_text::trim_right(krbas1::vars().iomsgstring.view()));
  if (message.empty()) message = std::string(builtin_io_text(iostat));
  if (message.empty()) return;
  out(" ");
  out("%% " + std::string(io_reports::io_library_name) + " error message is:");
  out(message);
  out(" ");
}

void peret(std::string_view subnam) {
  // The fixed part takes 31 characters, so a routine name of up to 48 fits.
  const std::string line = "  (ERROR RETURN FROM ROUTINE: " + std::string(subnam) + ")";
  out(fits79(line) ? line : std::string(" **ERROR during internal write in PERET."));
}

void peretm(std::string_view subnam, std::string_view errmes) {
  out(" ");
  const std::string line1 = "  (ERROR RETURN FROM ROUTINE: " + std::string(subnam) + ")";
  if (!fits79(line1)) {
    out(" **ERROR during internal write in PERETM.");
    // A name that is too long also drops the status line.
    return;
  }
  out(line1);
  std::string_view text = fixed_text::trim_right(errmes);
  // An all-blank status keeps one blank and prints as "( )"; an empty one prints as "()".
  if (text.empty()) text = errmes.substr(0, errmes.empty() ? 0 : 1);
  // The frame takes 4 characters, leaving 75 for the status text.
  const std::string line2 = "  (" + std::string(text) + ")";
  out(fits79(line2) ? line2 : std::string(" **ERROR during internal write in PERETM."));
}

void incpar(std::int64_t testva, std::int64_t parval, std::string_view parnam,
            termination::status_ref /*errmes*/) {
  // testva is the minimum and comes before the value tested: with a minimum of 10, 10 passes and 9
  // is reported.
  if (parval >= testva) return;
  out("\\\\n (Parameter problem with '" + std::string(fixed_text::trim_right(parnam)) +
      "'.)\\\\n (Current value is " + num(parval) + " but should be at least " +
      num(testva) + ".)\\\\n");
  termination::error_stop("INCPAR", "E-Parameter value problem", termination::prog_err_id);
}

void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval,
            termination::status_ref errmes) {
  // Unequal lengths only warn. The comparison below ignores trailing blanks, so "AB" and "AB  "
  // still count as equal.
  if (ch1.size() != ch2.size()) {
    out(" %%WARNING in subroutine 'TSTEQC'\\\\n  Unequal lengths " + num(static_cast<std::int64_t>(ch1.size())) +
        " and " + num(static_cast<std::int64_t>(ch2.size())) + ".");
    termination::krwrn("in", 1);
    // An error already held in errmes is not replaced by this warning.
    if (!errmes.is_error()) errmes.set("W-Warning in TSTEQC");
  }
  // errval has to be an error status itself, since it becomes the status of the stop; otherwise
  // the two texts are not compared at all.
  if (!termination::is_error(errval)) {
    out(" %%WARNING in subroutine 'TSTEQC'\\\\n  ERRVAL is \\\\b'" +
        std::string(fixed_text::trim_right(errval)) + "'.");
    termination::krwrn("in", 1);
    errmes.set_first('E');
    return;
  }
  if (!fixed_text::equal_padded(ch1, ch2)) {
    out("\\\\n %% Unequal character variables should have been equal.\\\\n  Their values are \\\\b'" +
        std::string(fixed_text::trim_right(ch1)) + "' and \\\\b'" +
        std::string(fixed_text::trim_right(ch2)) + "'.\\\\n");
    termination::status_stop("TSTEQC", dcdev_text(errval), termination::prog_err_id, errmes);
  }
}

void tsteqi(std::int32_t first, std::int32_t second, std::string_view errval,
            termination::status_ref errmes) {
  // Unlike tsteqc and tstlei, which warn about a bad errval, this check goes through status_stop
  // with the user error id.
  if (!termination::is_error(errval)) {
    termination::status_stop("TSTEQI", "E-invalid third argument in TSTEQI", termination::user_err_id, errmes);
    return;
  }
  if (first != second) {
    out("\\\\n %% Two unequal integers should have been equal.\\\\n  Their values are " +
        num(first) + " and " + num(second) + ".\\\\n");
    termination::status_stop("TSTEQI", dcdev_text(errval), termination::prog_err_id, errmes);
  }
}

void tstlei(std::int32_t first, std::int32_t second, std::string_view errval,
            termination::status_ref errmes) {
  if (!termination::is_error(errval)) {
    out(" %%WARNING in subroutine 'TSTLEI'\\\\n  ERRVAL is \\\\b'" +
        std::string(fixed_text::trim_right(errval)) + "'.");
    termination::krwrn("in", 1);
    errmes.set_first('E');
    return;
  }
  // Equal values pass: 3 and 3 are accepted, 4 and 3 are reported.
  if (first > second) {
    out("\\\\n %% One integer with value " + num(first) +
        "\\\\b  should not have been greater than " + num(second) + ".\\\\n");
    termination::status_stop("TSTLEI", dcdev_text(errval), termination::prog_err_id, errmes);
  }
}

void dcdev(std::string_view errval, termination::status_ref errmes) {
  // An empty code leaves errmes as it was.
  if (errval.empty()) return;
  errmes.set(dcdev_text(errval));
}
