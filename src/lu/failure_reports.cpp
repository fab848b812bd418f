// The explanations of the sparse package's statuses (lniflg).
#include "lu/failure_reports.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"

namespace lu_failures {

namespace {
// Turns a status code of the sparse solver into printed advice and then a stop, a warning or a
// plain return. The arguments are checked first, then the routine's name selects the branch that
// reads its code. Small lambdas hold the shared wording: some only print, while others end in
// status_stop. A stop may come back to the caller, so control has to leave right after it. The one
// state kept between calls is the singular flag, which is set before the stop.
qgsin1_state g;
// Exists for its initialiser, which registers the reset that puts the flag back to false.
const bool registered = run_state::add_reset([] { g = qgsin1_state{}; });
constexpr std::string_view tag = "LNIFLG";

using kr_output::out;
// Drops trailing blanks, so a padded name such as "ma48a  " still matches.
std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
using kr_output::num;

}  // namespace

qgsin1_state& qgsin1() { return g; }

// MA28A is judged by iflag alone and the MA48 routines by info[0] alone. Caller and calctp are
// compared untrimmed, so they must match exactly.
void lniflg(std::string_view caller, std::string_view whichr, std::int32_t iflag, std::span<const std::int32_t> info,
            std::string_view calctp, std::int32_t licn, std::string_view namec, std::int32_t lirn,
            std::string_view namer, std::int32_t minicn, std::int32_t minirn, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const std::string which = trim(whichr);
  if (which != "ma28a" && which != "ma48a" && which != "ma48b" && which != "ma48c") {
    termination::status_stop(tag, "E-Unexpected WHICHR", termination::prog_err_id, errmes);
    return;
  }
  // The MA48C branch uses neither calctp nor caller, so they are not checked for it.
  if (which != "ma48c") {
    if (calctp != "1" && calctp != "m") {
      termination::status_stop(tag, "E-Unexpected CALCTP", termination::prog_err_id, errmes);
      return;
    }
    if (caller != "qg" && caller != "mv" && caller != "ln") {
      termination::status_stop(tag, "E-Unexpected CALLER", termination::prog_err_id, errmes);
      return;
    }
  }
  // An empty span counts as status 0, which suits MA28A, whose branch never reads info. For a
  // failing MA48 status the span must reach the elements read below, up to info[9].
  const std::int32_t info1 = info.empty() ? 0 : info[0];
  // rank is true only for MA48A, which leaves the structural rank in INFO(10); for MA28A no rank
  // is printed.
  auto structural = [&](bool rank) {
    out("\\\\n  %% Left-hand-side matrix is STRUCTURALLY singular.");
    out("   This indicates that either the exogenous/endogenous split is not");
    out("    appropriate or else there is an error in the model implementation.");
    if (rank) out("   (Structural rank is " + num(info[9]) + ".)");
    // Set before the stop, which need not return here.
    g.lhsing = true;
    termination::status_stop(tag, lu_failures::lhs_structurally_singular, termination::user_err_id, errmes);
  };
  auto numerical = [&](bool rank) {
    out("\\\\n  %% Left-hand-side matrix is NUMERICALLY singular.");
    if (rank) out("  (Numerical rank seems to be " + num(info[4]) + ".)");
    g.lhsing = true;
    termination::status_stop(tag, lu_failures::lhs_numerically_singular, termination::user_err_id, errmes);
  };
  const std::string nc = trim(namec), nr = trim(namer);
  auto not_enough = [] {
    out("\\\\n  %% Not enough memory has been allocated to carry out");
    out("    the LU decomposition of the left-hand-side matrix.");
  };
  // For MA28A this names the one parameter with its present length; otherwise it names both
  // parameters with a single new value for the two.
  auto advice = [&](std::int64_t newval) {
    if (which == "ma28a") {
      out("\\\\n  The parameter " + nc + " must be increased\\\\n   from its present value of " + num(licn) + " to " +
          num(newval) + ".");
    } else {
      out("\\\\n  The parameters " + nr + " and " + nc + "\\\\n   must be increased from their present value to " +
          num(newval) + ".");
    }
  };
  // For sizes that are only a lower estimate. It prints and does not stop, so the caller must
  // follow it with verdict.
  auto uncertain = [&](std::int64_t newval) {
    not_enough();
    if (which == "ma28a") out("   (IFLAG returned from MA28A has the value " + num(iflag) + ".)");
    else out("   (INFO(1) returned from MA48A has the value " + num(info1) + ".)");
    advice(newval);
    out("  However the value " + num(newval) + " may not be large enough to ensure completion of");
    out("   the LU decomposition, so we suggest using a larger value if possible.");
  };
  auto verdict = [&](std::string text) {
    // The fixed words "E-Must increase " and " and/or " take 24 characters, which leaves 46 for
    // the two names together before the text is cut.
    if (text.size() > 70) text.resize(70);
    if (caller == "qg") {
      out("\\\\n  You should edit this QORVA-generated program to make this change or\\\\n   rerun QORVA and choose Code "
          "option CDM to set the desired values.");
      out("  In either case you must then recompile and relink\\\\n   the program before running it again.");
    }
    termination::status_stop(tag, text, termination::user_err_id, errmes);
  };
  // For a size known to be enough for this factorisation, so it lacks the caution of uncertain; in
  // a multi-step run later steps may still need more. It ends in the stop itself.
  auto one_size = [&](std::int64_t newval) {
    not_enough();
    if (which == "ma28a") out("    (IFLAG returned from MA28A has the value " + num(iflag) + ".)");
    else out("    (INFO(1) returned from MA48B has the value " + num(info1) + ".)");
    advice(newval);
    if (calctp == "m") {
      out("  (Increasing to this value will ensure completion of the LU decomposition");
      out("   for the current step of your multi-step calculation, but it may need to \\\\n   be more for subsequent "
          "steps.)");
    }
    verdict("E-Must increase " + nc);
  };
  if (which == "ma28a") {
    // Every case returns, so MA28A never reaches the MA48 code below.
    switch (iflag) {
      case 0: return;
      case -1: return structural(false);
      case -2: return numerical(false);
      case -5: return one_size(minicn);
      case -3:
      case -4:
      case -6:
        // The two lengths are tested separately, so one, both or neither may be reported. With
        // licn 1000 against 1500 and lirn 800 against 700, only the first is. The stop follows in
        // each case.
        if (licn < minicn) uncertain(minicn);
        if (lirn < minirn) {
          out("\\\\n  %% Not enough memory has been allocated to carry out\\\\n    the LU decomposition of the "
              "left-hand-side matrix.\\\\n   (IFLAG returned from MA28A has the value " + num(iflag) + ".)");
          // Written out here because advice would name namec and licn for MA28A.
          out("\\\\n  The parameter " + nr + " must be increased\\\\n   from its present value of " + num(lirn) + " to " +
              num(minirn) + ".");
          out("  However the value " + num(minirn) + " may not be large enough to ensure completion of");
          out("   the LU decomposition, so we suggest using a larger value if possible.");
        }
        return verdict("E-Must increase " + nc + " and/or " + nr);
      default:
        // Takes any other status, positive ones included.
        out("\\\\n  After call to MA28A, IFLAG = " + num(iflag) + ".");
        termination::status_stop(tag, "E--Problem detected in MA28A", termination::user_err_id, errmes);
        return;
    }
  }
  if (which == "ma48c") {
    if (info1 == 0) return;
    if (info1 == -8) {
      out("\\\\n %%WARNING. Iterative refinement in MA48C has not converged.\\\\n   The LHS matrix may be very "
          "ill-conditioned.");
      // Leaves the warning in errmes and returns, so the caller goes on with the solution it has.
      errmes.set("W-Iterative refinement in MA48C did not converge");
      termination::krwrn("in", "accuracy", 1);
      return;
    }
    out("\\\\n  After call to MA48C, INFO(1) = " + num(info1) + ".");
    termination::status_stop(tag, "E--Problem detected in MA48C", termination::user_err_id, errmes);
    return;
  }
  // Only ma48a and ma48b get this far.
  if (info1 == 0) return;
  if (which == "ma48a") {
    if (info1 == -4) return structural(true);
    if (info1 == 2) return numerical(true);
    if (info1 == -3) {
      // MA48A's suggested length is INFO(3), an estimate; MA48B's below is INFO(4) and goes to
      // one_size.
      uncertain(info[2]);
      return verdict("E-Must increase " + nc + " and/or " + nr);
    }
    // A note only: nothing is stopped and the singular flag stays as it was.
    if (info1 == 4) {
      out("  [After call to " + which + ", INFO(1) = " + num(info1) + ".]");
      return;
    }
  } else {
    if (info1 == 2) return numerical(true);
    if (info1 == -3) return one_size(info[3]);
  }
  // Reached by codes the branches above did not take, such as 4 from MA48B, which is harmless only
  // from MA48A.
  out("\\\\n  After call to " + which + ", INFO(1) = " + num(info1) + ".");
  termination::status_stop(tag, "E--Problem detected in MA48A/MA48B", termination::user_err_id, errmes);
}

}  // namespace lu_failures
