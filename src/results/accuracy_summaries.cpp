// The accuracy summaries of an extrapolated simulation as the character headers
// ACSV and ACSD: reset, written or copied between files (krwiacs).

#include "results/accuracy_summaries.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/krrun.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/new_files.h"
#include "tables/complementarity_table.h"

namespace accuracy_summaries {
namespace {

// Keeps the accuracy summary headers of a file in step with a store of text lines or with another
// file. krwiacs chooses by action: "i" empties the store, "w" passes its lines to write_summary,
// and "rw" copies the headers through copy_header without looking at the store. Lines have to be
// gathered between "i" and "w", since a count of zero writes no header. An echo_restore object
// spans the writing and the copying.
constexpr std::string_view tag = "KRWIACS";

// Puts the echo setting back however the routine ends.
class echo_restore {
 public:
  // A status text of its own is used here and in the destructor, so switching the echo does not
  // overwrite the caller's errmes, and a failure to switch goes unreported.
  echo_restore() {
    std::string st(termination::status_width, ' ');
    kreha(saved_, st);
    krseha("off", st);
  }
  ~echo_restore() {
    std::string st(termination::status_width, ' ');
    // The blank padding is taken off first; an all-blank value becomes an empty string.
    const auto end = saved_.find_last_not_of(' ');
    krseha(saved_.substr(0, end == std::string::npos ? 0 : end + 1), st);
  }
  // A copy would put the echo back twice, the first time too early.
  echo_restore(const echo_restore&) = delete;
  echo_restore& operator=(const echo_restore&) = delete;

 private:
  std::string saved_ = std::string(5, ' ');
};

// One summary as a character header: each line cut to the length of the
// longest line without trailing blanks (at least 1).
void write_summary(std::int32_t unit, std::string_view header, const std::vector<kraccsum::line132>& lines,
                   std::int32_t n, std::string_view lname, termination::status_ref errmes) {
  // Lines of trimmed length 40 and 72 give len 72, so both go out at 72 characters; blank lines
  // alone give 1.
  std::int32_t len = 1;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto t = fixed_text::trim_right(lines[static_cast<std::size_t>(i)].view());
    len = std::max(len, static_cast<std::int32_t>(t.size()));
  }
  // The lines are joined without separators, so the fixed length is what tells them apart.
  std::string arr;
  arr.reserve(static_cast<std::size_t>(n * len));
  for (std::int32_t i = 0; i < n; ++i) {
    arr += fixed_text::pad(lines[static_cast<std::size_t>(i)].view().substr(0, static_cast<std::size_t>(len)),
                           static_cast<std::size_t>(len));
  }
  putcv(unit, header, arr, len, n, 1, n, len, fixed_text::pad(lname, 70), errmes);
}

void copy_header(std::string_view header, std::int32_t readun, std::int32_t writeun,
                 termination::status_ref errmes) {
  std::string tempch(4, ' ');
  bool found = false;
  psfils(readun, header, tempch, found, errmes);
  // A header that the read file lacks is passed over without a stop.
  if (found) krtrhd(header, readun, writeun, errmes);
}

}  // namespace

void krwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto& s = kraccsum::vars();
  if (action == "i") {
    // Zero counts are enough to keep a later "w" from writing; the line arrays themselves are left
    // as they are.
    s.numvarsumstrings = 0;
    s.numdatasumstrings = 0;
    s.varaccsumtype = ' ';
    s.dataaccsumtype = ' ';
    return;
  }
  if (action != "w" && action != "rw") {
    termination::status_stop(tag, "E-Unexpected ACTION:" + std::string(action), termination::prog_err_id, errmes);
    return;
  }
  // Built after the returns for "i" and for a bad action, so those leave the echo alone; the
  // destructor covers the returns below.
  echo_restore echo;
  if (action == "rw") {
    copy_header("ACSV", readun, writeun, errmes);
    copy_header("ACSD", readun, writeun, errmes);
    return;
  }
  // The type letter is checked only when there are lines, so the blank set by "i" does not stop a
  // run without summaries.
  if (s.numvarsumstrings > 0 && s.varaccsumstrings) {
    if (s.varaccsumtype != '1' && s.varaccsumtype != 'o') {
      termination::status_stop(tag, "E-Unexpected VarAccSumType:" + std::string(1, s.varaccsumtype),
                               termination::prog_err_id, errmes);
      return;
    }
    write_summary(writeun, "ACSV", *s.varaccsumstrings, s.numvarsumstrings,
                  s.varaccsumtype == '1' ? "Variable Accuracy Summary" : "Overall Variable Accuracy Summary", errmes);
  }
  // Tested apart from the variable summary, so either header can be written without the other.
  if (s.numdatasumstrings > 0 && s.dataaccsumstrings) {
    if (s.dataaccsumtype != '1' && s.dataaccsumtype != 'o') {
      termination::status_stop(tag, "E-Unexpected DataAccSumType:" + std::string(1, s.dataaccsumtype),
                               termination::prog_err_id, errmes);
      return;
    }
    write_summary(writeun, "ACSD", *s.dataaccsumstrings, s.numdatasumstrings,
                  s.dataaccsumtype == '1' ? "Updated Data Accuracy Summary"
                                          : "Overall Updated Data Accuracy Summary",
                  errmes);
  }
}

}  // namespace accuracy_summaries
