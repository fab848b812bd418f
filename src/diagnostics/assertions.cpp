// Failed assertions and the Assert Fail file.
#include "diagnostics/assertions.h"

#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "diagnostics/aritherror.h"
#include "fileio/fio.h"
#include "values/values_hooks.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace assert_fail {

namespace {

using table_store::at;

// Reports assertions that fail and writes the values of the coefficients and variables involved to
// the Assert Fail file. qgasf1 handles one failing position and counts it; qgasf2 closes the
// report of the assertion, has qgasfcv find its operands in csrig, and then stops or warns
// according to doasch. write_list does the writing and also accepts lists from arithmetic errors.
// The counters and the file's unit and name are shared through qgbas1, while the statement number
// comes from the aritherror record, which must therefore already describe the assertion.
constexpr std::int32_t max_headers = 9999;
constexpr std::size_t longname_width = 70;

std::string name_or_blank(std::string_view name) {
  const std::string_view t = fixed_text::trim_right(name);
  return t.empty() ? std::string(" ") : std::string(t);
}

}  // namespace

// I4.4 pads with zeros to four digits, so 7 becomes 0007; a number that does not fit gives four
// asterisks, which the limit of 9999 headers keeps write_list from reaching.
std::string header_name(std::int32_t n) { return ffmt::format_int(n, "I4.4").value_or("****"); }

// A positive entry is a coefficient number and a negative one a variable number, so 12 means
// coefficient 12 and -5 variable 5. Headers are numbered by a counter that continues from one call
// to the next, so later lists add to the numbering instead of starting again at 0001. An empty
// list writes and prints nothing.
void write_list(std::span<const std::int32_t> list, origin from, std::string_view label,
                termination::status_ref errmes) {
  const std::string_view tag = from == origin::assertion ? "QGASFCV" : "QGIER";
  const auto& q = qbqgcom1::vars();
  auto& b = qgbas1::vars();
  std::string first, last;
  std::int32_t written = 0;
  bool wrote_cs = false, wrote_vc = false, sorry = false;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const std::int32_t entry = list[k];
    const bool cs = entry > 0;
    const std::int32_t number = cs ? entry : -entry;
    const std::int32_t count = cs ? q.numcs : q.numvc;
    // Zero belongs to neither kind, and a number above the count would index past the name tables,
    // so this test has to come before the name is looked up.
    if (entry == 0 || number > count) {
      termination::status_stop(tag, "E-Unexpected ThisCVNO=" + std::to_string(entry), termination::prog_err_id,
                               errmes);
      return;
    }
    const std::string name = name_or_blank(cs ? at(q.csnam, number).view() : at(q.vcnam, number).view());
    if (b.numheadassertfailwritten > max_headers - 1) {
      // The message appears once per call, naming the first array left out; the remaining entries
      // are still checked for valid numbers.
      if (!sorry) {
        kr_output::kr_to_out("t", 0, std::string(" [Sorry unable to write values of \""), name,
                             std::string("\" - have run out of headers]"));
        sorry = true;
      }
      continue;
    }
    // The number is taken before the write, so a write that fails still uses it up and the next
    // array gets a new header.
    b.numheadassertfailwritten += 1;
    // The file holds a failure now: an error stop keeps it.
    if (b.numheadassertfailwritten == 1 && termination_types::find_file_handle(b.assertfailunit) != nullptr) {
      termination_types::set_file_handle(b.assertfailunit, "created", "keep");
      fio::keep_after_failure(b.assertfailunit);
    }
    const std::string header = header_name(b.numheadassertfailwritten);
    if (k == 0) {
      first = header;
    } else {
      last = header;
    }
    std::string longname = "Values of " + name;
    if (from == origin::assertion) longname += " in assertion " + name_or_blank(label);
    // The whole array as one header, as reals, without a text heading.
    values_hooks::call(values_hooks::hooks().qgwcuvv, "qgwcuvv", cs ? "cs" : "vc", number, "har", b.assertfailunit,
                       std::string_view(header), fixed_text::pad(longname, longname_width), false, true, errmes);
    if (errmes.is_error()) return;
    ++written;
    (cs ? wrote_cs : wrote_vc) = true;
  }
  if (written == 0) return;
  if (first.empty()) first = last;  // only when the list's first entry found no header
  const std::string file(b.assertfailfilename.trimmed());
  // With three arrays written from 0004 on, the text reads headers "0004" to "0006"; with one it
  // names that header alone.
  const std::string range =
      written == 1 ? "header \"" + first + "\"" : "headers \"" + first + "\" to \"" + last + "\"";
  if (from == origin::arithmetic_error) {
    const std::string kind = wrote_cs && wrote_vc ? "Coeff/Variable" : wrote_cs ? "Coefficient" : "Variable";
    kr_output::kr_to_out("t", 0, std::string(" [Have written "), kind, std::string(" values to "), range);
    kr_output::kr_to_out("t", 0, std::string("  of file \""), file, std::string("\".]"));
  } else {
    kr_output::kr_to_out("t", 0, std::string(" Have written coeff/var values to "), range,
                         std::string("\\\\n  of file \""), file, std::string("\"."));
  }
}

}  // namespace assert_fail

namespace {

using table_store::at;

constexpr std::string_view tag_qgasf1 = "QGASF1";
constexpr std::string_view tag_qgasf2 = "QGASF2";
constexpr std::string_view tag_qgasfcv = "QGASFCV";
constexpr std::int32_t csrig_marker = -100;

// The line of the running assertion in the model description file.
std::string assertion_line() {
  const auto& q = qbqgcom1::vars();
  const std::int32_t ig = aritherror::vars().currentigno;
  if (!q.iglno || ig < 1 || ig > static_cast<std::int32_t>(q.iglno->size())) return "0";
  return std::to_string(at(q.iglno, ig));
}

}  // namespace

void qgasf1(bool& assok, std::int32_t asnarg, std::string_view aslab, std::span<const std::int32_t> positions,
            std::span<const std::int32_t> setnos, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_qgasf1);
  auto& b = qgbas1::vars();
  // Counted before any decision about printing, because qgasf2 works out the number of suppressed
  // positions from this total.
  b.numassfailpos += 1;
  assok = false;
  bool print = true;
  // In warn mode, once the count of failed assertions is above mxaswn, the separate positions are
  // no longer listed.
  if (b.doasch == 'w' && b.naswn > b.mxaswn) print = false;
  // With mxassfailpos 10 and 13 failures, the first 10 are printed and qgasf2 then reports 3 more.
  if ((b.doasch == 'w' || b.doasch == 'y') && b.numassfailpos > b.mxassfailpos) print = false;
  if (!print) return;
  const std::string_view label = fixed_text::trim_right(aslab);
  if (label.empty()) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n %% The assertion at line number "), assertion_line(),
                         std::string(" does not hold"));
  } else {
    kr_output::kr_to_out("t", 0, std::string("\\\\n %% Assertion \""), std::string(label),
                         std::string("\" does not hold"));
  }
  if (asnarg <= 0) return;
  const auto n = static_cast<std::size_t>(asnarg);
  std::string names = n > 1 ? "(" : "";
  // The loop ends at the shortest of the three lengths, so a span with fewer entries than asnarg
  // is not read past its end.
  for (std::size_t k = 0; k < n && k < positions.size() && k < setnos.size(); ++k) {
    if (k > 0) names += ",";
    names += "\"" + aritherror::element_name(setnos[k], positions[k]) + "\"";
  }
  if (n > 1) names += ")";
  if (names.size() > 256) names.resize(256);
  kr_output::kr_to_out("t", 0, std::string("  when "), std::string(n == 1 ? "quantifier is" : "quantifiers are"),
                       std::string(" "), names, std::string("."));
}

void qgasf2(std::string_view caller, std::string_view aslab, bool& assok, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgasf2);
  auto& b = qgbas1::vars();
  // The second condition leaves the message out when qgasf1 was silent because of the warning
  // limit rather than the position limit.
  if (b.numassfailpos > b.mxassfailpos && !(b.doasch == 'w' && b.naswn > b.mxaswn)) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n [Suppressed another "),
                         std::to_string(static_cast<std::int64_t>(b.numassfailpos) - b.mxassfailpos),
                         std::string(" positions where assertion failed.]"));
  }
  const std::string label(fixed_text::trim_right(aslab));
  const std::string qvt(b.qvtfilename.trimmed());
  if (!label.empty()) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n Assertion \""), label, std::string("\" does not hold."));
    kr_output::kr_to_out("t", 0, std::string(" This Assertion is at line number "), assertion_line(),
                         std::string(" in the QVT file\\\\b  \""), qvt, std::string("\"."));
  } else {
    kr_output::kr_to_out("t", 0, std::string("\\\\n Assertion at line number "), assertion_line(),
                         std::string(" does not hold. QVT file is\\\\b  \""), qvt, std::string("\"."));
  }
  // The values are written before the stop below, which may end the run and would otherwise leave
  // the file without them.
  qgasfcv(caller, aritherror::vars().currentigno, aslab, errmes);
  if (errmes.is_error()) return;
  if (b.doasch != 'w') {
    termination::status_stop(tag_qgasf2, "E-Assertion does not hold", termination::user_err_id, errmes);
  }
  // Warn mode, or a stop that an error-handling context intercepted.
  if (b.doasch == 'w') assok = true;
  b.naswn += 1;
  termination::krwrn("in", 1, "failed assertion");
}

// An assertion's stretch of csrig begins with the marker -100, followed by its signed operand
// numbers; length counts the marker as well. A statement without such a stretch gets a message and
// no error status.
void qgasfcv(std::string_view /*caller*/, std::int32_t thisigno, std::string_view assertlabel,
             termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgasfcv);
  const auto& q = qbqgcom1::vars();
  const bool known = q.csrig && q.ncsrig && thisigno >= 1 && thisigno <= q.numig;
  std::int64_t start = 0;
  std::int32_t length = 0;
  if (known) {
    start = qbqgcom1::csrig_start(thisigno);
    length = at(q.ncsrig, thisigno);
  }
  // The whole stretch must lie inside csrig before its first element is read. Start 21 with length
  // 4 needs elements 21 to 24.
  const bool in_range = known && length >= 1 && start >= 1 &&
                        start + length - 1 <= static_cast<std::int64_t>(q.csrig->size());
  if (!in_range || at(q.csrig, start) != csrig_marker) {
    kr_output::kr_to_out_1("t", 0,
                           " %%  [Unable to write values - the formula is NOT\\\\n     an assertion OR no information "
                           "yet in csrig()]");
    return;
  }
  // A stretch holding just the marker means the assertion has no operands to write.
  if (length <= 1) return;
  // start counts from 1 and data() from 0, so adding start steps over the marker: for start 21 and
  // length 4 the list is elements 22 to 24.
  const std::span<const std::int32_t> list(q.csrig->data() + start, static_cast<std::size_t>(length - 1));
  assert_fail::write_list(list, assert_fail::origin::assertion, assertlabel, errmes);
}
