// The report of the first arithmetic error of the action under way with the
// indices active at it (qgier), and the report of allowed divisions by zero
// (qbedz). The record they read is in aritherror_record.cpp.

#include "diagnostics/aritherror.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "diagnostics/assertions.h"
#include "startup/krmanref.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "textnum/numconv.h"

namespace {

// Prints what is known about an arithmetic error and then stops the run, and separately prints the
// counts of divisions by zero that were allowed. qgier takes the action, operands and active
// indices from the record in aritherror::vars(), so that record has to be filled before the call.
// The error code selects the opening, and lines_of_code turns it into the texts and the final
// status. The indices, the operand values and the closing lines follow, and the stop comes last
// because the whole report has to be out before it. qbedz uses none of this state: it prints from
// its arguments alone and never stops.
constexpr std::string_view tag_qgier = "QGIER";
constexpr std::string_view tag_qbedz = "QBEDZ";

// The arithmetic-problem checks of start-up report through qgier.
const bool g_hooks = [] {
  // Runs during static initialisation, before main, so the hook is in place by the time start-up
  // makes its checks. The bool only gives the lambda a variable to initialise.
  startup_hooks::hooks().qgier = &qgier;
  return true;
}();

// What the report prints and stops with for one error code.
struct code_lines {
  std::string_view first;   // the kind of error (empty: none)
  std::string_view value1;  // value line: text before V1 (empty: no value line)
  std::string_view value2;  // text between V1 and V2 (empty: V1 only); "V2": V2 only
  std::string_view status;
};

// Returns false for a code without texts and leaves c as it was. A new code needs its case here,
// or qgier stops with "E-Unexpected IER=" in place of the proper status. The value texts decide
// which operands are printed, so they must match what the record holds for that code.
bool lines_of_code(std::int32_t ier, code_lines& c) {
  switch (ier) {
    case 2: c = {"Division by zero when this is not allowed.", "    numerator=", "", "E-Division by zero"}; return true;
    case 3: c = {"Division of zero by zero when this is not allowed.", "", "", "E-Unexpected division of zero by zero"};
      return true;
    case 4:
      c = {"Division of a nonzero by zero when this is not allowed.", "    nonzero numerator=", "",
           "E-Unexpected division of nonzero by zero"};
      return true;
    case 11:
    case 21: c = {"Zero raised to the power zero.", "", "", "E-Zero raised to power zero"}; return true;
    case 12:
    // The base is known to be zero, so only the power, held as the second operand, is worth
    // printing; the mark "V2" selects it.
    case 22: c = {"Zero raised to a negative power.", "    power = ", "V2", "E-Zero raised to negative power"};
      return true;
    case 13:
    case 23:
      c = {"Negative number raised to the power zero.", "    negative number = ", "",
           "E-Negative number raised to power zero"};
      return true;
    case 14:
      c = {"Negative number raised to non-integer power.", "    negative = ", ", non-integer power= ",
           "E-Negative raised to non-integer power"};
      return true;
    case 24:
      c = {"Integer raised to negative power in an integer expression.", "    integer = ", ", negative power = ",
           "E-integer raised to negative power in int expression"};
      return true;
    case 31:
      c = {"Attempt to take square root of a negative number.", "    value of square root argument is ", "",
           "E-square root of a negative number"};
      return true;
    case 32:
      c = {"Attempt to take LOGE of zero or of a negative number.", "    value of LOGE argument is ", "",
           "E-loge of zero or of a negative number"};
      return true;
    case 33:
      c = {"Attempt to take LOG10 of zero or of a negative number.", "    value of LOG10 argument is ", "",
           "E-log10 of zero or of a negative number"};
      return true;
    case 34:
      c = {"Attempt to take LOGNORMAL of zero or of a negative number.", "    value of LOGNORMAL argument is ", "",
           "E-LOGNORMAL of zero or of a negative number"};
      return true;
    case 35:
      c = {"Attempt to take CUMLOGNORMAL of zero or of a negative number.", "    value of CUMLOGNORMAL argument is ",
           "", "E-CUMLOGNORMAL of zero or of a negative number"};
      return true;
    case aritherror::ier_after_calculation:
    // These two codes have no kind line and no value line, just a status; qgier skips both lines
    // when their texts are empty.
    case aritherror::ier_completing_update: c = {"", "", "", "E-Arithmetic error"}; return true;
    default: return false;
  }
}

using kr_output::real_text;

// The active indices at the error.
void index_lines() {
  const auto& a = aritherror::vars();
  const auto& q = qbqgcom1::vars();
  // The count may exceed what the record can hold, so it is limited to maxactiveind. The loop
  // below reads the index arrays from position 1 to n, not from 0.
  const std::int32_t n = std::min(a.numactiveind, aritherror::maxactiveind);
  if (n < 1) return;
  if (n == 1) {
    kr_output::kr_to_out_1("t", 0, "    (There is 1 active index)");
  } else {
    kr_output::kr_to_out("t", 0, std::string("    (There are "), std::to_string(n), std::string(" active indices)"));
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t setno = a.errorindsetno[static_cast<std::size_t>(i)];
    const std::int32_t pos = a.errorindval[static_cast<std::size_t>(i)];
    std::string set;
    // A set number outside the table, or a table that is not allocated, gives an empty set name,
    // so the line for the index still comes out.
    if (q.stnam && setno >= 1 && setno <= static_cast<std::int32_t>(q.stnam->size())) {
      set = std::string(table_store::at(q.stnam, setno).trimmed());
    }
    std::string element = aritherror::element_name(setno, pos);
    if (element.size() > 80) element.resize(80);
    kr_output::kr_to_out("t", 0, std::string("    index \""),
                         std::string(a.errorindname[static_cast<std::size_t>(i)].trimmed()),
                         std::string("\" from set \""), set, std::string("\", value \""), element,
                         std::string("\" (element "), std::to_string(pos), std::string(")"));
  }
}

}  // namespace

void qgier(std::int32_t ier, std::int32_t axtun, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgier);
  if (ier == 1) {
    termination::status_stop(tag_qgier, "E-Do not expect IER=1 here", termination::prog_err_id, errmes);
    return;
  }
  const auto& a = aritherror::vars();
  const std::string t1(a.currentaction.trimmed());
  const std::string t2(a.currentaction2.trimmed());
  // Codes from -99 upwards get the titled report with the index lines. Lower codes get a short
  // opening that continues an account of an error, and no index lines.
  const bool full = ier >= -99;
  const bool completing_update = ier == aritherror::ier_completing_update;

  // Opening.
  if (full) {
    kr_output::kr_to_out_1("t", 0, "\\\\n    Arithmetic error report\\\\n    -----------------------");
    kr_output::kr_to_out("t", 0, std::string("\\\\n %% Error doing "), t1, std::string(",\\\\n    "), t2,
                         std::string("."));
  } else if (completing_update) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n   This occurred while completing "), t1, std::string("."));
  } else {
    kr_output::kr_to_out("t", 0, std::string("\\\\n   This occurred doing "), t1, std::string(",\\\\n    "), t2,
                         std::string("."));
  }

  // The kind of error and its operands.
  code_lines c;
  // Looked up after the opening is printed, so even an unknown code leaves the name of the action
  // in the output before the internal error stops the run.
  if (!lines_of_code(ier, c)) {
    termination::status_stop(tag_qgier, "E-Unexpected IER=" + std::to_string(ier), termination::prog_err_id, errmes);
    return;
  }
  if (!c.first.empty()) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n    "), std::string(c.first),
                         std::string("\\\\n    This occurred first when:\\\\n"));
  }
  // Code 12 prints the second operand only, code 2 the first only, and code 14 both: with operands
  // -8 and 0.5 its line gives -8 after "negative = " and 0.5 after "non-integer power= ".
  if (!c.value1.empty()) {
    if (c.value2 == "V2") {
      kr_output::kr_to_out("t", 0, std::string(c.value1), real_text(a.errorrval2));
    } else if (c.value2.empty()) {
      kr_output::kr_to_out("t", 0, std::string(c.value1), real_text(a.errorrval1));
    } else {
      kr_output::kr_to_out("t", 0, std::string(c.value1), real_text(a.errorrval1), std::string(c.value2),
                           real_text(a.errorrval2));
    }
  }
  // If errmes already holds an error here, the rest is skipped: index lines, operand values,
  // closing lines and the final stop.
  if (errmes.is_error()) return;

  if (full) index_lines();

  // The values of the coefficients and variables involved: for an update
  // being completed those its updates read, for other actions those on the
  // right-hand side of its compiled expression.
  {
    const std::vector<std::int32_t> list = completing_update ? aritherror::update_operands(axtun, errmes)
                                                             : aritherror::expression_operands(ier, axtun, errmes);
    if (errmes.is_error()) return;
    assert_fail::write_list(list, assert_fail::origin::arithmetic_error, " ", errmes);
    if (errmes.is_error()) return;
  }

  // Names the action again, since the list of values may have pushed the opening far up. An update
  // being completed is left out; its opening named only the first part of the action.
  if (!completing_update) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n    This occurred doing "), t1, std::string(",\\\\n    "), t2,
                         std::string("."));
  }
  krmanref::manreftt("krd9.7.4", "[See section 7.4 of KRD-9.]", errmes);
  kr_output::kr_to_out_1(
      "t", 0,
      "\\\\n    If you have a log file search for \"Arithmetic error report\" to locate the\\\\n"
      "    start of the report.");
  kr_output::kr_to_out_1("t", 0,
                         "\\\\n    End of arithmetic error report\\\\n    ------------------------------");
  // Stops as a user error, unlike the two stops above for unexpected codes, which are internal
  // errors.
  termination::status_stop(tag_qgier, c.status, termination::user_err_id, errmes);
}

void qbedz(std::int32_t nzdz, float zdzval, std::int32_t nndz, float ndzval, std::string_view igtype,
           termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_qbedz);
  const bool formula = igtype == "fm";
  // Each kind of division is reported only when its count is positive, so with both counts 0
  // nothing is printed. Formulas get a note in brackets; for other kinds of statement the same
  // count is printed as a warning.
  if (nzdz > 0) {
    kr_output::kr_to_out(
        "t", 0,
        std::string(formula ? " (Number of ZERO DIVIDED BY ZERO operations was "
                            : "%%WARNING. Number of ZERO DIVIDED BY ZERO operations was "),
        std::to_string(nzdz), std::string(formula ? ".)\\\\n   ( Default value used was " : ".\\\\n   ( Default value used was "),
        real_text(zdzval), std::string(". )"));
  }
  if (nndz > 0) {
    if (formula) {
      kr_output::kr_to_out("t", 0, std::string("  < Number of NONZERO DIVIDED BY ZERO operations was "),
                           std::to_string(nndz), std::string(". >   < Default value used was "), real_text(ndzval),
                           std::string(". >"));
    } else {
      // Here the replacement value is fixed text, and ndzval is not used; it is printed for
      // formulas only. A change of the value used in the calculation has to be made in this text
      // too.
      kr_output::kr_to_out("t", 0, std::string("%%WARNING. Number of NONZERO DIVIDED BY ZERO operations was "),
                           std::to_string(nndz), std::string(". \\\\n   < Zero value replaced by "),
                           std::string("0.00001"), std::string(" >"));
    }
  }
}
