// The summary of equations not satisfied accurately.
#include "multistep/equations_summary.h"

#include <string>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "startup/krmanref.h"

namespace equations_summary {

namespace {

// Turns two warning counts into one of three closing messages and, when too many warnings count
// against the solution, into an error status. lnrens first picks the kind of message from
// automatic accuracy and the share of warnings in accepted subintervals, then prints it, and only
// then tests the limit, so the reader sees the summary before the error. Errors are handed back
// through errmes, and the caller has to act on them.
constexpr std::string_view tag = "LNRENS";

using kr_output::num;

// Sets the status before the trace line is written, since peretm is given the text out of errmes.
void error_return(std::string_view text, termination::status_ref errmes) {
  errmes.set(text);
  peretm(tag, errmes.view());
}

// Shared by the two kinds of summary in which some warnings still bear on the solution.
const char* const closing =
    "\\\\n The more of these not satisfied warnings there are,\\\\n   the more likely it is that the solution is not "
    "valid,\\\\n  indeed that one or more of the LHS matrices is not really invertible.";

}  // namespace

void lnrens(std::int32_t nwens, bool autacc, std::int32_t nwensalloksubint, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  enum class summary { plain, information, mixed };
  summary kind = summary::plain;
  if (autacc) {
    if (nwens <= 0) return;
    // With 12 warnings, 12 in accepted subintervals give the plain summary, 0 the information and
    // 5 the mixed one, which then reports the other 7 as redone.
    if (nwensalloksubint == nwens) {
      kind = summary::plain;
    } else if (nwensalloksubint <= 0) {
      kind = summary::information;
    } else {
      kind = summary::mixed;
    }
  } else {
    // This consistency check precedes the test for no warnings, so a stray count is reported even
    // when nwens is 0.
    if (nwensalloksubint != 0) {
      error_return("E-Expect NWENSAllOKSubint=0", errmes);
      return;
    }
    if (nwens <= 0) return;
  }
  switch (kind) {
    case summary::plain:
      kr_output::kr_to_out("t", 0, "\\\\n %%WARNING. There have been ", num(nwens),
                           " warnings about\\\\n  equations not being satisfied very accurately.");
      kr_output::kr_to_out("t", 0, closing);
      break;
    case summary::mixed:
      kr_output::kr_to_out("t", 0, "\\\\n %%WARNING. There have been ", num(nwensalloksubint),
                           " warnings about\\\\n   equations not being satisfied very accurately in\\\\n   "
                           "subintervals which were not redone.");
      // The difference makes sense only if nwensalloksubint does not exceed nwens, which the
      // caller has to ensure.
      kr_output::kr_to_out("t", 0, "\\\\n There were also ", num(nwens - nwensalloksubint),
                           " such warnings in subintervals which\\\\n  were redone. You can ignore warnings in "
                           "these\\\\n  redone subintervals since redone subintervals do not affect the solution.");
      kr_output::kr_to_out("t", 0, closing);
      break;
    case summary::information:
      kr_output::kr_to_out("t", 0, "\\\\n %%", "INFORMATION. Although there have been ", num(nwens),
                           " warnings about\\\\n  equations not being satisfied very accurately, all\\\\n  such "
                           "warnings were in subintervals which were redone.");
      kr_output::kr_to_out("t", 0, " So you can ignore all of these warnings since redone\\\\n  subintervals do not "
                                   "affect the solution.");
      break;
  }
  krmanref::manreftt("krd3.12.6.1", "[See Section 12.6.1 of KRD-3.]", errmes);
  // Warnings from redone subintervals do not count towards the limit: with automatic accuracy, 150
  // warnings of which 80 were in accepted subintervals end normally.
  const std::int32_t counted = autacc ? nwensalloksubint : nwens;
  // Exactly 100 counted warnings still pass.
  if (counted > warning_limit) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Because of the large number of not satisfied\\\\n   warnings, this program "
                                 "is ending with a fatal error.\\\\n  However ALL output files have been generated, "
                                 "so\\\\n   otherwise it is as if no error occurred.");
    kr_output::kr_to_out("t", 0, " %% We suggest you check your results VERY CAREFULLY\\\\n   since it is possible "
                                 "(even likely) they are not meaningful.");
    error_return("E-Too many equations not well satisfied", errmes);
  }
}

}  // namespace equations_summary
