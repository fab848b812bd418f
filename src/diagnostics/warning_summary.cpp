// Range-check and assertion warning summary.
#include "diagnostics/warning_summary.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "tables/qgbas1.h"
#include "values/range_checks.h"

namespace {
// Resets the warning counters before a run and turns them into a closing summary after it. The two
// functions share no arguments: they meet in the global records of qgrcw1 and qgbas1, which the
// checks are to update in between. qgirwa must therefore come first, and calling it again discards
// the counts so far. qgerwa only reads these records.
constexpr std::string_view tag_qgirwa = "QGIRWA";
constexpr std::string_view tag_qgerwa = "QGERWA";
}  // namespace

void qgirwa(termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_qgirwa);
  auto& r = qgrcw1::vars();
  r.ninrw = r.nudrw = r.nexrw = 0;
  r.mxinrw = r.mxudrw = r.mxexrw = 5;
  auto& b = qgbas1::vars();
  b.mxaswn = 5;
  b.naswn = 0;
  b.mxassfailpos = 20;
}

void qgerwa(termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_qgerwa);
  const auto& r = qgrcw1::vars();
  // Widening the first operand makes both additions 64-bit: three counts of 1000000000 give
  // 3000000000 without overflow.
  const std::int64_t total = static_cast<std::int64_t>(r.ninrw) + r.nudrw + r.nexrw;
  if (total > 0) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n %%WARNING. There have been "), std::to_string(total),
                         std::string(" range-check warnings.\\\\n  [Search for '%% Test that ' in your log \\\\n"
                                     "    file to see the first few of each type of these warnings.]"));
    // With 2 initial and 1 extrapolated warnings this becomes " Initial Extrapolated" once
    // trimmed; all three kinds take 30 characters, well within the 80.
    std::string kinds = " ";
    if (r.ninrw > 0) kinds += "Initial ";
    if (r.nudrw > 0) kinds += "Updated ";
    if (r.nexrw > 0) kinds += "Extrapolated ";
    kr_output::kr_to_out("t", 0, std::string("  These warnings relate to the following types of values:\\\\n"),
                         std::string(fixed_text::trim_right(fixed_text::pad(kinds, 80))));
    termination::krwrn("in", 1);
  }
  // Independent of the block above: failed assertions are reported even when no range check
  // warned, and they do not call krwrn here.
  const auto& b = qgbas1::vars();
  if (b.naswn > 0) {
    kr_output::kr_to_out(
        "t", 0, std::string("\\\\n %%WARNING. There have been "), std::to_string(b.naswn),
        std::string(" warnings that an assertion failed.\\\\n  [Search for \"%% Assertion \" or \"%% This assertion\"\\\\n"
                    " in your log file to see the first few of these warnings.]"));
    kr_output::kr_to_out("t", 0,
                         std::string(" The values of the Coefficients and Variables involved in  these assertion "
                                     "failures are in Header Array file\\\\n  \""),
                         std::string(b.assertfailfilename.trimmed()), std::string("\"."));
  }
}
