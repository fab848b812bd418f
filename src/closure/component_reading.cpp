// Typed component lists and the question for the components of one variable.
#include "closure/component_reading.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "cmdfile/component_lists.h"
#include "startup/answers.h"
#include "textnum/numconv.h"

namespace closure_lists {
namespace {

// Reads the component numbers for one variable from typed lines. chgcn asks how many components
// are wanted and passes that count to rdcmp, which reads lines and hands them to clcmp until the
// count is reached or a line is refused. comp and the running count nsofar carry the numbers from
// line to line.
constexpr std::int32_t longest_line = 200;

using kr_output::num;

}  // namespace

void clcmp(std::string_view action, std::string_view line, std::int32_t dcomp, std::string_view dname,
           std::span<std::int32_t> comp, std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar, bool& ok,
           bool& isinc, bool& fndend, std::int32_t& endpos, bool endni, bool endsco, bool dupok,
           termination::status_ref errmes) {
  clcmp2(action, line, false, "", 0, dcomp, dname, comp, skip, ntot, nsofar, ok, isinc, fndend, endpos, endni,
         endsco, dupok, errmes);
}

void rdcmp(std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp, std::int32_t ntot,
           std::int32_t skip, std::int32_t llinew, std::string& reply, termination::status_ref errmes) {
  kr_callinfo::guard g("RDCMP");
  if (llinew < 1) {
    tstlei(1, llinew, "E 1 105", errmes);
    return;
  }
  std::int32_t width = llinew;
  // A wider request is cut to 200 with a warning and the read goes ahead; errmes then holds the
  // warning text.
  if (llinew > longest_line) {
    kr_output::kr_to_out("t", 0, R"(\\n %%WARNING from routine 'RDCMP'.\\n Only the first )", num(longest_line),
                         R"( characters per line will be read.\\n)");
    termination::krwrn("in", 1);
    errmes.set("W-INPUT LINE SHORTENED IN RDCMP");
    width = longest_line;
  }
  std::int32_t nsofar = 0;
  bool first = true;
  while (true) {
    std::string line(static_cast<std::size_t>(width), ' ');
    krincs(line, errmes);
    std::string_view text = fixed_text::trim_right(line);
    // For a blank line the parser gets one blank, not an empty view.
    if (text.empty()) text = std::string_view(line).substr(0, 1);
    bool ok = true;
    bool isinc = true;
    bool fndend = false;
    std::int32_t endpos = 0;
    // "s" starts a list and "c" continues it, so numbers from earlier lines are kept. With ntot 5,
    // a line holding three numbers leaves nsofar at 3 and the loop reads on for the other two.
    clcmp(first ? "s" : "c", text, dcomp, dname, comp, skip, ntot, nsofar, ok, isinc, fndend, endpos, false,
          false, false, errmes);
    first = false;
    // A refusal ends the whole read, including lines that were already accepted.
    if (!ok) {
      reply = "no";
      return;
    }
    if (nsofar == ntot) break;
  }
  reply = "ok";
}

void chgcn(std::string_view vname, std::int32_t ncomp0, std::string_view desc, std::int32_t mmcomp,
           std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, std::int32_t llinew,
           std::int32_t& ncmp, bool& doneok, termination::status_ref errmes) {
  const std::string name(fixed_text::trim_right(vname));
  const std::string what(fixed_text::trim_right(desc));
  // A variable with nothing available has nothing to ask about: say so
  // instead of asking for a count between 1 and 0.
  if (ncomp0 < 1) {
    kr_output::kr_to_out("t", 0, R"(\\n No components of ')", name, "' are available to set ", what, ".");
    ncmp = 0;
    doneok = false;
    return;
  }
  kr_output::kr_to_out("t", 0, R"(\\n Type in the NUMBER of components of ')", name, "' you wish to set ", what,
                       ".");
  // The lower limit of 1 matters to rdcmp, which reads at least one line before it compares
  // counts.
  krbet(1, ncomp0, ncmp, errmes);
  kr_output::kr_to_out("t", 0, R"(\\n Type in the )", num(ncmp), " ACTUAL COMPONENT(S) of '" + name + "'",
                       " you wish to set " + what + ".");
  std::string reply = "  ";
  rdcmp(mmcomp, dname, comps, ncmp, skcomp, llinew, reply, errmes);
  doneok = reply != "no";
}

}  // namespace closure_lists
